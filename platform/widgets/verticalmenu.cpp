/*
 * Stacks any number of menus in one column, each a heading button above a list, and keeps only the
 * current menu's list visible. Menus and items are numbered from 1 on the public side and
 * converted to 0-based list indexes inside. User clicks on any list and calls to clickItem both go
 * through itemClicked. itemClicked finds the owning menu, selects the entry and emits
 * MenuItemClick.
 */
#include "platform/widgets/verticalmenu.h"

#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

namespace {
// Each entry keeps its key and tag in these two user roles, so item() reads them back from the
// list itself without a parallel container.
constexpr int KeyRole = Qt::UserRole;
constexpr int TagRole = Qt::UserRole + 1;
} // namespace

VerticalMenu::VerticalMenu(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    setFocusPolicy(Qt::StrongFocus);
}

int VerticalMenu::addMenu(const QString &caption, const QList<Item> &items)
{
    Menu menu;
    menu.heading = new QToolButton(this);
    menu.heading->setText(caption);
    menu.heading->setToolButtonStyle(Qt::ToolButtonTextOnly);
    menu.heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    menu.items = new QListWidget(this);
    menu.items->setObjectName(caption);
    for (const Item &item : items) {
        auto *entry = new QListWidgetItem(item.caption, menu.items);
        entry->setData(KeyRole, item.key);
        entry->setData(TagRole, item.tag);
        entry->setTextAlignment(Qt::AlignCenter);
    }
    connect(menu.items, &QListWidget::itemClicked, this, &VerticalMenu::itemClicked);
    // Taken before the append, so the first menu gets 1; the lambda captures it by value, so each
    // heading always selects its own menu.
    const int number = int(m_menus.size()) + 1;
    connect(menu.heading, &QToolButton::clicked, this, [this, number] { setCurrentMenu(number); });
    m_layout->addWidget(menu.heading);
    m_layout->addWidget(menu.items, 1);
    m_menus.append(menu);
    // Every added menu becomes the shown one and folds the others: after three calls to addMenu
    // only menu 3 is open.
    setCurrentMenu(number);
    return number;
}

int VerticalMenu::addMenu(const QString &caption, const QStringList &captions)
{
    QList<Item> items;
    for (const QString &c : captions)
        items.append({c, c, c});
    return addMenu(caption, items);
}

int VerticalMenu::itemsCount(int menu) const
{
    // Any menu number outside 1..count, 0 included, reports 0 items, which is what makes item,
    // setCurrentItem and clickItem reject it.
    return menu >= 1 && menu <= m_menus.size() ? m_menus.at(menu - 1).items->count() : 0;
}

VerticalMenu::Item VerticalMenu::item(int menu, int number) const
{
    // Since itemsCount gives 0 for a bad menu, this one check also keeps m_menus.at below in
    // range; a default Item is returned otherwise.
    if (number < 1 || number > itemsCount(menu))
        return {};
    const QListWidgetItem *entry = m_menus.at(menu - 1).items->item(number - 1);
    return {entry->text(), entry->data(KeyRole).toString(), entry->data(TagRole).toString()};
}

int VerticalMenu::currentItem() const
{
    if (m_current < 1)
        return 0;
    // currentRow is -1 when nothing is selected, which yields 0 here.
    return m_menus.at(m_current - 1).items->currentRow() + 1;
}

void VerticalMenu::setCurrentMenu(int menu)
{
    if (menu < 1 || menu > m_menus.size())
        return;
    m_current = menu;
    // Only the current menu shows its items: the other sections stay folded.
    for (int i = 0; i < m_menus.size(); ++i)
        m_menus.at(i).items->setVisible(i == menu - 1);
}

void VerticalMenu::setCurrentItem(int number)
{
    if (m_current >= 1 && number >= 1 && number <= itemsCount(m_current))
        m_menus.at(m_current - 1).items->setCurrentRow(number - 1);
}

void VerticalMenu::clickItem(int number)
{
    if (m_current < 1 || number < 1 || number > itemsCount(m_current))
        return;
    // Going through itemClicked gives a programmatic click the same selection and signal as a user
    // click.
    itemClicked(m_menus.at(m_current - 1).items->item(number - 1));
}

void VerticalMenu::itemClicked(QListWidgetItem *entry)
{
    for (int i = 0; i < m_menus.size(); ++i) {
        QListWidget *list = m_menus.at(i).items;
        // The owner is found by list pointer, so the menu number is the list's position in m_menus
        // plus one.
        if (entry->listWidget() != list)
            continue;
        list->setCurrentItem(entry);
        int menu = i + 1;
        int number = list->row(entry) + 1;
        // Both values are locals: a receiver may write through the pointers, but nothing here
        // reads them afterwards.
        emit MenuItemClick(&menu, &number);
        return;
    }
}

} // namespace widgets
