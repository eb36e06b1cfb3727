#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QToolButton;
class QVBoxLayout;

namespace widgets {

// The section menu on the left of the cards and dialogs: one or more menus, each a heading
// with a column of items. Clicking an item raises MenuItemClick with the menu's number and the
// item's number, both counted from 1 and passed by reference (pointers, valid only during the
// direct call), as the forms expect.
class VerticalMenu : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        QString caption;
        QString key;
        QString tag;
    };

    explicit VerticalMenu(QWidget *parent = nullptr);

    // Appends a menu with its items; returns its number (from 1).
    int addMenu(const QString &caption, const QList<Item> &items);
    // Items whose key and tag are their caption.
    int addMenu(const QString &caption, const QStringList &captions);

    int menusCount() const { return int(m_menus.size()); }
    int itemsCount(int menu) const;
    Item item(int menu, int number) const;

    // The menu shown and the item last chosen in it (0 when none).
    int currentMenu() const { return m_current; }
    int currentItem() const;
    void setCurrentMenu(int menu);
    // Marks the item as chosen, without raising the event.
    void setCurrentItem(int number);

    // Acts as a click of the user on the item of the current menu.
    void clickItem(int number);

signals:
    void MenuItemClick(int *MenuNumber, int *MenuItem);

private:
    struct Menu
    {
        QToolButton *heading = nullptr;
        QListWidget *items = nullptr;
    };

    void itemClicked(QListWidgetItem *item);

    QList<Menu> m_menus;
    int m_current = 0;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace widgets
