/*
 * Draws chosen items of a window's menus itself, working as a proxy style. Each chosen item is
 * recorded with its position (top menu, item, optional nested item), its caption, picture,
 * colours, shortcut and status-bar message, and its action is marked with a property. A menu
 * holding a recorded item is given this style, so Qt asks it for that menu's item sizes and
 * painting; unmarked items fall back to the base style. The record list keeps a placeholder record
 * 0, counted as empty while it has no action, and the first added item fills it. Hovering an item
 * puts its message into a chosen label, and hovering the bar clears the label.
 */
#include "app/core/menus/clsmenuextended.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <algorithm>

using namespace core;

namespace {

// Marks an action this object draws, and keeps the item data it was given.
const char kOwnerDrawn[] = "clsMenuExtended_ownerDrawn";
const char kItemData[] = "clsMenuExtended_itemData";

// A colour reference passed as the key colour to DrawPictureTransparent whenever an item's own
// picture is drawn.
constexpr ColorRef kLightGrey = 0xC0C0C0u;
// Room a desktop menu adds to an owner-drawn item's measured width for its check mark;
// the caption's rectangle counts on it.
constexpr qint32 kCheckMarkAllowance = 12;

// Only actions marked by MakeOwnItem carry this property; a null action counts as unmarked.
bool isOwnerDrawn(const QAction *action)
{
    return action && action->property(kOwnerDrawn).toBool();
}

// The part before the first tab: "Salva\tCtrl+S" gives "Salva", and a text without a tab comes
// back whole.
QString withoutAccelerator(const QString &text)
{
    return text.section(QLatin1Char('\t'), 0, 0);
}

} // namespace

clsMenuExtended::clsMenuExtended()
{
    m_BarStartColor = GetSysColor(COLOR_ACTIVECAPTION);
    // Family codes 4 and 5 had gradient captions; nothing here reports one of them.
    const qint16 family = WindowsVersion();
    m_BarEndColor = (family == 4 || family == 5) ? GetSysColor(COLOR_GRADIENTACTIVECAPTION)
                                                 : 0x80000005u;
    m_BarTextColor = GetSysColor(COLOR_CAPTIONTEXT);
    // findRecord, BmpItemText, WidthItem, WidthText, DrawMenuItem and ShowItemMessage all test
    // listEmpty before they scan, and AddMenuOwnerDraw fills this record before it appends any
    // other.
    m_Items.resize(1); // the list counts as empty while record 0 has no item
}

clsMenuExtended::~clsMenuExtended()
{
    // Menus outliving this object go back to the application's style.
    for (const QPointer<QMenu> &menu : std::as_const(m_Menus)) {
        // Only menus still alive and still using this style are reset; a menu deleted in the
        // meantime reads null through its QPointer.
        if (menu && menu->style() == this)
            menu->setStyle(nullptr);
    }
}

QWidget *clsMenuExtended::ParenthWnd() const
{
    return m_ParenthWnd.data();
}

void clsMenuExtended::setParenthWnd(QWidget *vData)
{
    m_ParenthWnd = vData;
    // UniqueConnection keeps repeated calls, both here and in adopt, from connecting the same bar
    // twice.
    if (QMenuBar *bar = ownerMenuBar())
        connect(bar, &QMenuBar::hovered, this, &clsMenuExtended::menuBarHovered,
                Qt::UniqueConnection);
}

QLabel *clsMenuExtended::MessageControl() const
{
    return m_MessageControl.data();
}

void clsMenuExtended::setMessageControl(QLabel *newStatusBar)
{
    m_MessageControl = newStatusBar;
}

QMenuBar *clsMenuExtended::ownerMenuBar() const
{
    if (!m_ParenthWnd)
        return nullptr;
    // menuBar() of a main window would make one; only an existing bar counts.
    if (auto *main = qobject_cast<QMainWindow *>(m_ParenthWnd.data()))
        return qobject_cast<QMenuBar *>(main->menuWidget());
    // For any other owner, the first menu bar among its descendants.
    return m_ParenthWnd->findChild<QMenuBar *>();
}

QMenu *clsMenuExtended::subMenuAt(QWidget *menu, qint32 position) const
{
    // Gives the nested menu at a position of a menu or bar. It gives null for a null widget, for a
    // position out of range, or for an action that opens no menu.
    if (!menu || position < 0)
        return nullptr;
    const QList<QAction *> actions = menu->actions();
    if (position >= actions.size())
        return nullptr;
    return actions.at(position)->menu();
}

void clsMenuExtended::adopt(QMenu *menu)
{
    if (!menu)
        return;
    // A menu is added to the list only once, when it first takes this style, so the destructor can
    // give each one back.
    if (menu->style() != this) {
        menu->setStyle(this);
        m_Menus.append(menu);
    }
    connect(menu, &QMenu::hovered, this, &clsMenuExtended::menuHovered, Qt::UniqueConnection);
    if (QMenuBar *bar = ownerMenuBar()) // the bar may have come after the owner was set
        connect(bar, &QMenuBar::hovered, this, &clsMenuExtended::menuBarHovered,
                Qt::UniqueConnection);
}

bool clsMenuExtended::listEmpty() const
{
    return m_Items.isEmpty() || m_Items.first().ItemID == nullptr;
}

int clsMenuExtended::findRecord(qint16 MenuPos, qint16 ItemPos, qint16 SubMenu) const
{
    // The first record whose three positions all match wins.
    if (listEmpty())
        return -1;
    for (int i = 0; i < m_Items.size(); ++i) {
        const OwnerDrawItem &item = m_Items.at(i);
        if (item.MenuPos == MenuPos && item.ItemPos == ItemPos && item.SubMenu == SubMenu)
            return i;
    }
    return -1;
}

void clsMenuExtended::AddMenuOwnerDraw(qint16 MenuPos, qint16 ItemPos, qint16 SubMenu,
                                       QString &sText, const Picture &Pict, ColorRef ForeColor,
                                       bool *ShowImage, const QString &TextAngle,
                                       const QString &ShortCut, const QString &sbMsg)
{
    if (!m_ParenthWnd)
        return;
    // A null ShowImage pointer means no picture column. For a separator, the caller's flag is also
    // written back as false.
    bool showImage = ShowImage ? *ShowImage : false;
    if (sText.startsWith(QLatin1Char('-'))) {
        showImage = false; // a separator has no picture column
        if (ShowImage)
            *ShowImage = false;
    }
    // An item that is already recorded is updated in place instead of being added twice; the
    // record's shortcut is left as it was.
    if (findRecord(MenuPos, ItemPos, SubMenu) >= 0) {
        ChangeMenuOwnerDraw(MenuPos, ItemPos, SubMenu, Pict, sText, ForeColor, showImage,
                            TextAngle, sbMsg);
        return;
    }
    // MakeOwnItem sees the caption with its marker. A leading '>', '!' or '|' is then stripped
    // before the caption is stored, while '-' stays so that the drawing code can still tell a
    // separator.
    QAction *id = MakeOwnItem(MenuPos, ItemPos, SubMenu, sText, 0);
    if (sText.startsWith(QLatin1Char('>')) || sText.startsWith(QLatin1Char('!'))
        || sText.startsWith(QLatin1Char('|')))
        sText.remove(0, 1);

    OwnerDrawItem item;
    item.MenuPos = MenuPos;
    item.ItemPos = ItemPos;
    item.SubMenu = SubMenu;
    item.Pict = Pict;
    item.sText = sText;
    item.ForeColor = ForeColor;
    item.ItemID = id;
    item.ShowImage = showImage;
    item.TextAngle = TextAngle;
    item.ShortCut = ShortCut;
    item.sbMsg = sbMsg;
    // While the list holds only the empty placeholder, the item goes into record 0 instead of
    // becoming a second record.
    if (listEmpty())
        m_Items[0] = item;
    else
        m_Items.append(item);
}

bool clsMenuExtended::ChangeMenuOwnerDraw(qint16 MenuPos, qint16 ItemPos, qint16 SubMenu,
                                          const Picture &Pict, const QString &sText,
                                          ColorRef ForeColor, bool ShowImage,
                                          const QString &TextAngle, const QString &sbMsg)
{
    if (!m_ParenthWnd)
        return false;
    const int index = findRecord(MenuPos, ItemPos, SubMenu);
    if (index < 0)
        return false;
    OwnerDrawItem &item = m_Items[index];
    // A null picture, an empty text or a zero colour leaves the stored value in place. The picture
    // flag, the angle text and the message are replaced whatever their value.
    if (!Pict.isNull())
        item.Pict = Pict;
    if (!sText.isEmpty())
        item.sText = sText;
    if (ForeColor != 0)
        item.ForeColor = ForeColor;
    item.ShowImage = ShowImage;
    item.TextAngle = TextAngle;
    item.sbMsg = sbMsg;
    // The action is marked again with the new caption, so a caption that starts with '-' turns it
    // into a separator; the action this call returns is not stored.
    MakeOwnItem(MenuPos, ItemPos, SubMenu, sText, 0);
    return true;
}

QAction *clsMenuExtended::MakeOwnItem(qint16 MenuPos, qint16 ItemPos, qint16 SubMenu,
                                      const QString &sText, qint32 ItemData)
{
    if (!m_ParenthWnd)
        return nullptr;
    // The bar's entry at MenuPos gives the top menu. With SubMenu -1 the item is entry ItemPos of
    // that menu; otherwise it is entry SubMenu of the nested menu at ItemPos. Example: (1, 3, -1)
    // marks the fourth action of the second top menu.
    QMenu *top = subMenuAt(ownerMenuBar(), MenuPos);
    QMenu *atPos = subMenuAt(top, ItemPos);
    QMenu *containing = SubMenu == -1 ? top : atPos;
    const qint32 position = SubMenu == -1 ? ItemPos : SubMenu;
    if (!containing || position < 0 || position >= containing->actions().size())
        return nullptr; // a wrong position finds no item, as the menu would
    // The containing menu takes this style, so Qt sends the sizing and painting of its items here.
    adopt(containing);

    if (sText.startsWith(QLatin1Char('>'))) {
        // The entry that opens the nested menu, found by position.
        QAction *entry = containing->actions().value(ItemPos);
        if (!entry || !atPos)
            return nullptr;
        entry->setProperty(kOwnerDrawn, true);
        entry->setProperty(kItemData, ItemData);
        return atPos->menuAction();
    }
    QAction *id = containing->actions().at(position);
    id->setProperty(kOwnerDrawn, true);
    id->setProperty(kItemData, ItemData);
    if (sText.startsWith(QLatin1Char('-'))) {
        // A separator takes no clicks and is reported greyed; it keeps its caption line.
        id->setSeparator(true);
        id->setEnabled(false);
        // Qt would otherwise hide separators at a menu's ends and merge separators that stand in a
        // row; a separator drawn with a caption must stay visible.
        containing->setSeparatorsCollapsible(false);
    }
    return id;
}

QString clsMenuExtended::BmpItemText(qint32 MenuPos, qint32 ItemPos, qint16 SubMenu) const
{
    if (listEmpty())
        return QString();
    // Matches on all three positions, with MenuPos and ItemPos widened to 32 bits; the stored
    // caption already has its marker stripped.
    for (const OwnerDrawItem &item : m_Items) {
        if (item.MenuPos == MenuPos && item.ItemPos == ItemPos && item.SubMenu == SubMenu)
            return item.sText;
    }
    return QString();
}

qint32 clsMenuExtended::WidthItem(QAction *ItemID, qint32 &lHeight) const
{
    qint32 result = 0;
    if (!listEmpty()) {
        for (const OwnerDrawItem &item : m_Items) {
            if (item.ItemID != ItemID)
                continue;
            QString text = item.sText;
            if (!item.ShortCut.isEmpty())
                text += QStringLiteral("  ") + item.ShortCut;
            // The paint device m_ParentHDC sets the resolution the font is measured at.
            const QFontMetrics metrics(SystemMenuFont(), m_ParentHDC);
            const QRect size = metrics.boundingRect(QRect(0, 0, 0, 0),
                                                    Qt::AlignLeft | Qt::TextShowMnemonic, text);
            // Example: a text box of 80 by 16 gives a width of 107 and an lHeight of 23, and with
            // the side bar shown the result is 129. An action with no record leaves lHeight
            // untouched and gives 0, or 22 with the bar.
            result = size.width() + 27;
            lHeight = size.height() + 7;
            break;
        }
    }
    return result + (m_BarVisible ? 22 : 0);
}

qint32 clsMenuExtended::WidthText(QAction *ItemID, QPaintDevice *hdc) const
{
    Q_UNUSED(hdc) // measured on ParentHDC, as the menus are
    if (listEmpty())
        return 0;
    for (const OwnerDrawItem &item : m_Items) {
        if (item.ItemID != ItemID)
            continue;
        const QFontMetrics metrics(SystemMenuFont(), m_ParentHDC);
        // Measures the caption without its last character, in the same font and on the same device
        // as WidthItem; an action with no record gives 0.
        const QRect size = metrics.boundingRect(QRect(0, 0, 0, 0),
                                                Qt::AlignLeft | Qt::TextShowMnemonic,
                                                item.sText.left(item.sText.size() - 1));
        return size.width() + size.left();
    }
    return 0;
}

void clsMenuExtended::setBackgroundPicture(const Picture &sPic)
{
    ClearBackgroundPicture();
    QImage image;
    // Only a bitmap picture is used. Any other type, or a failed conversion, ends with the
    // background cleared and both sizes at 0.
    if (sPic.Type == Picture::Bitmap)
        image = sPic.bitmap.toImage();
    m_BackWidth = image.width();
    m_BackHeight = image.height();
    if (m_BackWidth >= 1 && m_BackHeight >= 1) {
        m_BackImage = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (!m_BackImage.isNull())
            return;
    }
    ClearBackgroundPicture();
}

void clsMenuExtended::ClearBackgroundPicture()
{
    m_BackImage = QImage();
    m_BackWidth = 0;
    m_BackHeight = 0;
}

clsMenuExtended::ItemMetrics clsMenuExtended::Metrics(const MenuRect &item, bool barVisible,
                                                      bool showImage, qint32 itemHeight)
{
    ItemMetrics metrics;
    metrics.BarOffset = barVisible ? 22 : 0;
    metrics.ImageColumn = showImage ? kBarWidth + 1 : 0;
    // Example: for item (0, 20, 200, 40), bar shown, no picture and height 22, the text rectangle
    // is (25, 23, 186, 45). The picture cell is at x = 0 / 2 - 8 + 22 = 14 and y = 20 / 2 + 20 - 8
    // = 22, so a 16-pixel picture is centred in its column and row.
    metrics.textRect = {item.left + metrics.ImageColumn + 3 + metrics.BarOffset, item.top + 3,
                        item.right - 14, item.top + 3 + itemHeight};
    metrics.pictureCell = QPoint(metrics.ImageColumn / 2 - 8 + metrics.BarOffset,
                                 (item.bottom - item.top) / 2 + item.top - 8);
    return metrics;
}

QAction *clsMenuExtended::ownerDrawnAction(const QWidget *menu, const QString &optionText) const
{
    // Qt names no action when it measures; the menu's own text of the item tells it.
    const QString wanted = withoutAccelerator(optionText);
    // The first marked action whose text before any tab equals the option's text; two marked items
    // with the same caption both resolve to the first.
    for (QAction *action : menu->actions()) {
        if (isOwnerDrawn(action) && withoutAccelerator(action->text()) == wanted)
            return action;
    }
    return nullptr;
}

QSize clsMenuExtended::sizeFromContents(ContentsType type, const QStyleOption *option,
                                        const QSize &size, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    // Only items of a QMenu that resolve to a marked action are sized here.
    if (type != CT_MenuItem || !item || !qobject_cast<const QMenu *>(widget))
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    QAction *action = ownerDrawnAction(widget, item->text);
    if (!action)
        return QProxyStyle::sizeFromContents(type, option, size, widget);

    qint32 height = m_ItemHeight;
    const qint32 width = WidthItem(action, height);
    // The measured height is kept in m_ItemHeight, which the drawing code uses for the text row,
    // the picture column, the focus edge and the side bar.
    m_ItemHeight = height;
    const QString text = action->text();
    // A separator line of Qt comes in 2 pixels high; a text line is its own height.
    qint32 itemHeight = std::max(size.height(), QFontMetrics(SystemMenuFont()).height());
    // An empty text gets 8 pixels less than a text line. A text starting with '-' keeps Qt's
    // height or the font's, whichever is larger. Any other text takes the measured height.
    if (text.isEmpty())
        itemHeight = m_ItemHeight - 8;
    else if (!text.startsWith(QLatin1Char('-')))
        itemHeight = m_ItemHeight;
    // Example: a measured width of 129 becomes 141 once the check-mark allowance is added.
    return QSize(width + kCheckMarkAllowance, itemHeight);
}

int clsMenuExtended::pixelMetric(PixelMetric metric, const QStyleOption *option,
                                 const QWidget *widget) const
{
    // Items run from the menu's edges, as the side bar is drawn from (0, 0).
    if (qobject_cast<const QMenu *>(widget)
        && (metric == PM_MenuHMargin || metric == PM_MenuVMargin || metric == PM_MenuPanelWidth))
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void clsMenuExtended::drawControl(ControlElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    const auto *menu = qobject_cast<const QMenu *>(widget);
    if (element != CE_MenuItem || !item || !menu) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The option names no action, so the action is found at the centre of the item's rectangle.
    QAction *action = menu->actionAt(item->rect.center());
    if (!isOwnerDrawn(action)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect r = item->rect;
    const MenuRect rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    const bool disabled = !(item->state & State_Enabled);
    const bool selected = item->state & State_Selected;
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    DrawMenuItem(painter, action, rect, disabled, selected, checked);
    if (action->menu()) {
        // The menu itself draws the arrow of a nested menu's entry, in the margin left for it.
        QStyleOption arrow(*option);
        // The arrow box is 14 pixels, or the item height if that is smaller, less 4. For a
        // 23-pixel item that gives a 10 by 10 box, 3 pixels in from the right edge and centred
        // vertically.
        const int size = std::min(r.height(), 14) - 4;
        arrow.rect = QRect(r.right() - size - 3, r.center().y() - size / 2, size, size);
        arrow.palette.setColor(QPalette::ButtonText,
                               FromColorRef(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT
                                                                 : COLOR_MENUTEXT)));
        proxy()->drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
}

void clsMenuExtended::DrawMenuItem(QPainter *painter, QAction *itemID, const MenuRect &rect,
                                   bool disabled, bool selected, bool checked) const
{
    // CurrentDC points at the painter only while this item is drawn; both ways out set it back to
    // null.
    m_BarWidth = kBarWidth;
    CurrentDC = painter;
    painter->save();
    const qint32 L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const bool hasBackground = !m_BackImage.isNull();

    int index = 0;
    bool found = false;
    if (!listEmpty()) {
        for (int i = 0; i < m_Items.size(); ++i) {
            if (m_Items.at(i).ItemID == itemID) {
                index = i;
                found = true;
                break;
            }
        }
    }
    // The background is tiled before the record is looked up, so a marked item with no record
    // still gets it. With the bar shown, the tiling starts to the right of the bar.
    if (hasBackground)
        TileBitmap(painter, m_BarVisible ? L + m_BarWidth : L, T, R - L, B - T, m_BackImage,
                   m_BackWidth, m_BackHeight);
    if (!found) {
        painter->restore();
        CurrentDC = nullptr;
        return;
    }
    const OwnerDrawItem &record = m_Items.at(index);
    const bool separator = record.sText.startsWith(QLatin1Char('-'));

    // The menu the item lives in: the top menu, or the nested one at ItemPos. Its items size the
    // side bar further down.
    QMenu *popup = subMenuAt(ownerMenuBar(), record.MenuPos);
    if (record.SubMenu != -1)
        popup = subMenuAt(popup, record.ItemPos);
    const QList<QAction *> popupItems = popup ? popup->actions() : QList<QAction *>();

    if (m_ParenthWnd)
        painter->setFont(m_ParenthWnd->font());

    // Brush, pen and text colour.
    ColorRef fill;
    QColor textColour = painter->pen().color();
    // A separator in filled style takes the inactive caption colours, and a disabled item without
    // a background keeps the painter's pen colour. An unselected item uses its own colour or the
    // menu text colour. A selected item uses the set highlight colours, where 0 means the system
    // ones.
    if (separator && m_SeparatorStyle == 1) {
        fill = GetSysColor(COLOR_INACTIVECAPTION);
        textColour = FromColorRef(GetSysColor(COLOR_INACTIVECAPTIONTEXT));
    } else if (disabled && !hasBackground) {
        fill = GetSysColor(COLOR_MENU);
    } else if (!selected) {
        fill = GetSysColor(COLOR_MENU);
        textColour = FromColorRef(record.ForeColor != 0 ? record.ForeColor
                                                        : GetSysColor(COLOR_MENUTEXT));
    } else {
        fill = m_MenuBackColor != 0 ? m_MenuBackColor : GetSysColor(COLOR_HIGHLIGHT);
        textColour = FromColorRef(m_MenuTextColor != 0 ? m_MenuTextColor
                                                       : GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    painter->setBrush(FromColorRef(fill));
    painter->setPen(NewPen(1, fill));
    const QPen shapePen = painter->pen();

    const ItemMetrics metrics = Metrics(rect, m_BarVisible, record.ShowImage, m_ItemHeight);
    const qint32 BarOffset = metrics.BarOffset;
    const qint32 ImageColumn = metrics.ImageColumn;

    // Picture column.
    if (!selected && record.ShowImage) {
        qint32 x1 = L;
        if (m_BarVisible)
            x1 = hasBackground ? BarOffset + L : BarOffset + L + m_BarWidth;
        const qint32 x2 = m_ItemHeight + 2;
        // std::min and std::max put the two x values in order, so the column rectangle is never
        // inverted, whichever one is larger.
        DrawRectangle(std::min(x1, x2), T, std::max(x1, x2), B);
    }

    // Highlight (or plain fill) of the item.
    if (!separator) {
        const bool hasPict = !record.Pict.isNull();
        const bool hasArt = !record.TextAngle.isEmpty() || hasPict;
        const bool gradient = selected && m_GradientHighlight && !disabled;
        qint32 X;
        // The highlight starts past the picture column for an item with a picture, angle text or a
        // check mark. With a gradient or a background, however, angle text alone does not push it
        // past the column.
        if (hasArt && (gradient || hasBackground))
            X = BarOffset + L + (hasPict ? ImageColumn : 0);
        else if (hasArt || checked)
            X = ImageColumn + L + BarOffset;
        else
            X = BarOffset + L;
        // An unselected or disabled item leaves the background showing; otherwise the item is
        // filled plainly.
        if (gradient)
            FillBandGradient(painter, {X, T, R, B}, GetSysColor(COLOR_HIGHLIGHT),
                             GetSysColor(COLOR_MENU), false);
        else if (!hasBackground || (selected && !disabled))
            DrawRectangle(X, T, R, B);
    }

    // Text.
    const MenuRect textRect = metrics.textRect;
    // Enabled items draw the caption on the left and the shortcut on the right of the same
    // rectangle. Separators reach the next branch because MakeOwnItem disables them, and their
    // caption is drawn in 12-pixel bold Verdana. Other disabled items are drawn embossed.
    if (!disabled) {
        painter->setPen(textColour);
        DrawTextInRect(painter, record.sText, textRect, DT_LEFT);
        DrawTextInRect(painter, record.ShortCut, textRect, DT_RIGHT);
        painter->setPen(shapePen);
    } else if (separator) {
        const QFont previous = painter->font();
        QFont verdana(QStringLiteral("Verdana"));
        verdana.setPixelSize(12);
        verdana.setWeight(QFont::Bold);
        painter->setFont(verdana);
        if (m_SeparatorStyle == 1)
            DrawSeparatorFilled(painter, rect, record.sText, record.TextAngle, ImageColumn,
                                textColour);
        else
            DrawSeparatorEtched(painter, rect, record.sText, record.TextAngle, ImageColumn);
        painter->setFont(previous);
    } else {
        MenuRect embossed = textRect;
        DrawTextEmbossed(painter, record.sText, embossed, DT_LEFT, false);
        DrawTextEmbossed(painter, record.ShortCut, embossed, DT_RIGHT, false);
    }
    painter->setBrush(Qt::NoBrush);

    // Pictures in the picture cell.
    const bool hasPict = !record.Pict.isNull();
    if (!separator && (hasPict || record.ShowImage)) {
        const qint32 x = metrics.pictureCell.x();
        const qint32 y = metrics.pictureCell.y();
        // A checked item first draws the check background (the selected one when the item is
        // selected or disabled) 3 pixels left of and 2 pixels above the cell. It then draws the
        // stock check picture, or its own picture, over that background.
        if (checked) {
            const Picture &back = (selected || disabled) ? m_CheckSelected : m_CheckedPicture;
            const QSize own = back.pixelSize();
            DrawPicture(painter, x - 3, y - 2, own.width(), own.height(), back, 0, 0);
            if (record.ShowImage) {
                if (!hasPict)
                    DrawPictureTransparent(painter, x, y, 16, 16, m_CheckPicture, 0, 0,
                                           GetSysColor(COLOR_MENU), disabled);
                else
                    DrawPictureTransparent(painter, x, y, 16, 16, record.Pict, 0, 0, kLightGrey,
                                           disabled);
            }
        } else if (record.ShowImage && hasPict) {
            DrawPictureTransparent(painter, x, y, 16, 16, record.Pict, 0, 0, kLightGrey, disabled);
        }
        // Only a selected, enabled and unchecked item that shows its own picture gets the focus
        // edge around the picture column.
        if (selected && !disabled && !checked && hasPict && record.ShowImage)
            DrawEdge(painter, {BarOffset + L, T, BarOffset + L + m_BarWidth, T + m_ItemHeight},
                     m_FocusStyle, BF_RECT);
    }

    // The side bar of the whole menu, repainted by every item.
    if (m_BarVisible && !separator) {
        qint32 firstTop = 0;
        // Walks every item of the menu to find the top of the first item and the lowest bottom; a
        // bottom of 0 or less keeps the previous m_LastItemBottom.
        for (int k = 0; popup && k < popupItems.size(); ++k) {
            const QRect geometry = popup->actionGeometry(popupItems.at(k));
            if (k == 0)
                firstTop = geometry.top();
            const qint32 bottom = geometry.top() + geometry.height();
            if (bottom > 0)
                m_LastItemBottom = bottom;
        }
        // In a nested menu the bar is the item height times the number of items. In a top menu it
        // runs from the first item's top to the last bottom.
        const qint32 barHeight = record.SubMenu != -1
            ? m_ItemHeight * qint32(popupItems.size())
            : m_LastItemBottom - firstTop;
        // Clipping is turned off so that each item can paint the bar from (0, 0) over the whole
        // menu height, not only beside itself.
        painter->setClipping(false);
        PaintSideBar(painter, {0, 0, m_BarWidth, barHeight}, record.TextAngle, m_BarTextFont, 10,
                     m_BarStartColor, m_BarEndColor, m_BarTextColor, this);
    }

    painter->restore();
    CurrentDC = nullptr;
}

void clsMenuExtended::DrawSeparatorEtched(QPainter *hdc, const MenuRect &rect,
                                          const QString &sText, const QString &TextAngle,
                                          qint32 ImageColumn) const
{
    const qint32 L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const qint32 cx = QFontMetrics(hdc->font()).horizontalAdvance(sText);
    // Example: R = 200 and a text width of 60 give start = 70; the left line ends at 71 and the
    // right line runs from 130 to 199. With a one-character text the left line runs to R - 2
    // instead.
    const qint32 start = R / 2 - cx / 2;
    const qint32 middle = (B - T) / 2 + T;
    DrawEdge(hdc,
             {TextAngle.isEmpty() ? L + 1 : L + ImageColumn + 1, middle,
              sText.size() != 1 ? start + 1 : R - 2, middle + 1},
             EDGE_ETCHED, BF_TOP);
    // The caption drawn leaves out the leading '-', though cx measures the whole text.
    MenuRect caption{0, T + 1, R, T + m_ItemHeight + 3};
    DrawTextEmbossed(hdc, sText.mid(1), caption, DT_CENTER | DT_VCENTER, true);
    DrawEdge(hdc, {start + cx, middle, 2 * start + cx - 1, middle}, EDGE_ETCHED, BF_TOP);
}

void clsMenuExtended::DrawSeparatorFilled(QPainter *hdc, const MenuRect &rect,
                                          const QString &sText, const QString &TextAngle,
                                          qint32 ImageColumn, const QColor &textColour) const
{
    // The box starts past the picture column when the separator has angle text, and reaches one
    // pixel further on each side. The caption, without its '-', is centred over the item height
    // plus 3.
    const qint32 x1 = TextAngle.isEmpty() ? rect.left : rect.left + ImageColumn;
    DrawRectangle(x1 - 1, rect.top, rect.right + 1, rect.bottom);
    const QPen previous = hdc->pen();
    hdc->setPen(textColour);
    DrawTextInRect(hdc, sText.mid(1), {0, rect.top, rect.right, rect.top + m_ItemHeight + 3},
                   DT_CENTER | DT_VCENTER);
    hdc->setPen(previous);
}

void clsMenuExtended::menuHovered(QAction *action)
{
    // With no label to write to, nothing is shown.
    if (!m_MessageControl)
        return;
    ShowItemMessage(action);
}

void clsMenuExtended::menuBarHovered(QAction *action)
{
    // Moving onto the bar clears the message, whichever entry is hovered.
    Q_UNUSED(action)
    if (m_MessageControl)
        m_MessageControl->setText(QString());
}

void clsMenuExtended::ShowItemMessage(QAction *action)
{
    QString caption = action ? action->text().trimmed() : QString();
    // A trailing NUL is dropped and anything after a tab is ignored before the caption is matched
    // against the stored captions. The first match gives its message, and no match clears the
    // label, so records that share a caption all show the first one's message.
    if (caption.endsWith(QChar(0)))
        caption.chop(1);
    caption = withoutAccelerator(caption);
    QString message;
    if (!listEmpty()) {
        for (const OwnerDrawItem &item : std::as_const(m_Items)) {
            if (item.sText == caption) {
                message = item.sbMsg;
                break;
            }
        }
    }
    m_MessageControl->setText(message);
}
