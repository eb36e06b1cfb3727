#pragma once

// Owner-drawn menu items: chosen items of a window's menus are drawn with a side bar
// (gradient, picture and upright caption), a picture column, check pictures, a solid or
// gradient highlight, captioned separators, shortcut text and greyed embossed text, over an
// optional tiled background; the item's message goes to a status-bar panel while it is
// highlighted. The object is the style of the menus that hold such items: Qt asks it to measure
// and draw them, and their hover signals bring the item messages.

#include "app/core/menus/menudisegno.h"

#include <QList>
#include <QPointer>
#include <QProxyStyle>
#include <QVector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPaintDevice;
class QWidget;

// One owner-drawn item.
struct OwnerDrawItem
{
    qint16 MenuPos = 0;               // top-level menu in the owner's menu bar
    qint16 ItemPos = 0;               // position in that menu
    qint16 SubMenu = 0;               // -1, or the position in the nested menu at ItemPos
    core::Picture Pict;        // drawn 16 x 16
    QString sText;                    // caption; a leading "-" makes a captioned separator
    core::ColorRef ForeColor = 0;  // caption colour when not selected; 0 = system
    QAction *ItemID = nullptr;        // the menu item (for a nested menu's entry, its action)
    bool ShowImage = false;           // the item has a picture column
    QString TextAngle;                // side-bar caption of the item's menu
    QString ShortCut;                 // drawn at the right of the caption
    QString sbMsg;                    // status-bar message while highlighted
};

class clsMenuExtended : public QProxyStyle
{
    Q_OBJECT

public:
    // Geometry of one item draw, from the item rectangle.
    struct ItemMetrics
    {
        qint32 BarOffset = 0;
        qint32 ImageColumn = 0;
        core::MenuRect textRect;
        QPoint pictureCell;
    };

    static constexpr qint32 kBarWidth = 21;

    clsMenuExtended();
    ~clsMenuExtended() override;

    void AddMenuOwnerDraw(qint16 MenuPos, qint16 ItemPos, qint16 SubMenu, QString &sText,
                          const core::Picture &Pict = {}, core::ColorRef ForeColor = 0,
                          bool *ShowImage = nullptr, const QString &TextAngle = {},
                          const QString &ShortCut = {}, const QString &sbMsg = {});
    bool ChangeMenuOwnerDraw(qint16 MenuPos, qint16 ItemPos, qint16 SubMenu,
                             const core::Picture &Pict, const QString &sText,
                             core::ColorRef ForeColor = 0, bool ShowImage = false,
                             const QString &TextAngle = {}, const QString &sbMsg = {});
    QAction *MakeOwnItem(qint16 MenuPos, qint16 ItemPos, qint16 SubMenu, const QString &sText,
                         qint32 ItemData = 0);
    QString BmpItemText(qint32 MenuPos, qint32 ItemPos, qint16 SubMenu) const;
    qint32 WidthItem(QAction *ItemID, qint32 &lHeight) const;
    qint32 WidthText(QAction *ItemID, QPaintDevice *hdc = nullptr) const;

    QPaintDevice *ParentHDC() const { return m_ParentHDC; }
    void setParentHDC(QPaintDevice *vData) { m_ParentHDC = vData; }
    qint32 FocusStyle() const { return m_FocusStyle; }
    void setFocusStyle(qint32 vData) { m_FocusStyle = vData; }
    core::Picture CheckedPicture() const { return m_CheckedPicture; }
    void setCheckedPicture(const core::Picture &newPicture) { m_CheckedPicture = newPicture; }
    QWidget *ParenthWnd() const;
    void setParenthWnd(QWidget *vData);
    QString BarTextFont() const { return m_BarTextFont; }
    void setBarTextFont(const QString &vData) { m_BarTextFont = vData; }
    qint32 BarTextStyle() const { return m_BarTextStyle; }
    void setBarTextStyle(qint32 vData) { m_BarTextStyle = vData; }
    core::ColorRef BarTextColor() const { return m_BarTextColor; }
    void setBarTextColor(core::ColorRef vData) { m_BarTextColor = vData; }
    core::ColorRef BarEndColor() const { return m_BarEndColor; }
    void setBarEndColor(core::ColorRef ldata) { m_BarEndColor = ldata; }
    core::ColorRef BarStartColor() const { return m_BarStartColor; }
    void setBarStartColor(core::ColorRef vData) { m_BarStartColor = vData; }
    qint32 BarTextAlign() const { return m_BarTextAlign; }
    void setBarTextAlign(qint32 vNewValue) { m_BarTextAlign = vNewValue; }
    core::Picture BarPicture() const { return m_BarPicture; }
    void setBarPicture(const core::Picture &vNewValue) { m_BarPicture = vNewValue; }
    qint32 SeparatorStyle() const { return m_SeparatorStyle; }
    void setSeparatorStyle(qint32 vNewValue) { m_SeparatorStyle = vNewValue; }
    QLabel *MessageControl() const;
    void setMessageControl(QLabel *newStatusBar);
    core::Picture CheckPicture() const { return m_CheckPicture; }
    void setCheckPicture(const core::Picture &newPicture) { m_CheckPicture = newPicture; }
    core::ColorRef MenuTextColor() const { return m_MenuTextColor; }
    void setMenuTextColor(core::ColorRef lNewColor) { m_MenuTextColor = lNewColor; }
    core::ColorRef MenuBackColor() const { return m_MenuBackColor; }
    void setMenuBackColor(core::ColorRef lNewColor) { m_MenuBackColor = lNewColor; }
    bool GradientHighlight() const { return m_GradientHighlight; }
    void setBackgroundPicture(const core::Picture &sPic);
    void ClearBackgroundPicture();
    void setGradientHighlight(bool bGradient) { m_GradientHighlight = bGradient; }
    core::Picture CheckSelected() const { return m_CheckSelected; }
    void setCheckSelected(const core::Picture &newPicture) { m_CheckSelected = newPicture; }
    bool BarVisible() const { return m_BarVisible; }
    void setBarVisible(bool bNewValue) { m_BarVisible = bNewValue; }

    // The records, the line height of the last measure and the background copy's size.
    const QVector<OwnerDrawItem> &Items() const { return m_Items; }
    qint32 ItemHeight() const { return m_ItemHeight; }
    qint32 BackWidth() const { return m_BackWidth; }
    qint32 BackHeight() const { return m_BackHeight; }

    static ItemMetrics Metrics(const core::MenuRect &item, bool barVisible, bool showImage,
                               qint32 itemHeight);

    // Qt measures and draws the owner-drawn items of the menus this object styles.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private slots:
    // A highlighted item (a menu item, or an entry of the menu bar) shows its message.
    void menuHovered(QAction *action);
    void menuBarHovered(QAction *action);

private:
    QMenuBar *ownerMenuBar() const;
    QMenu *subMenuAt(QWidget *menu, qint32 position) const;
    void adopt(QMenu *menu);
    int findRecord(qint16 MenuPos, qint16 ItemPos, qint16 SubMenu) const;
    bool listEmpty() const;
    QAction *ownerDrawnAction(const QWidget *menu, const QString &optionText) const;
    void DrawMenuItem(QPainter *painter, QAction *itemID, const core::MenuRect &rect,
                      bool disabled, bool selected, bool checked) const;
    void ShowItemMessage(QAction *action);
    void DrawSeparatorEtched(QPainter *hdc, const core::MenuRect &rect,
                             const QString &sText, const QString &TextAngle,
                             qint32 ImageColumn) const;
    void DrawSeparatorFilled(QPainter *hdc, const core::MenuRect &rect,
                             const QString &sText, const QString &TextAngle, qint32 ImageColumn,
                             const QColor &textColour) const;

    QVector<OwnerDrawItem> m_Items;
    QPointer<QWidget> m_ParenthWnd;
    QPaintDevice *m_ParentHDC = nullptr;
    bool m_BarVisible = true;
    core::ColorRef m_BarStartColor = 0;
    core::ColorRef m_BarEndColor = 0;
    core::ColorRef m_BarTextColor = 0;
    QString m_BarTextFont = QStringLiteral("Arial");
    qint32 m_BarTextStyle = 0;
    qint32 m_BarTextAlign = 0;
    core::Picture m_BarPicture;
    core::ColorRef m_MenuTextColor = 0;
    core::ColorRef m_MenuBackColor = 0;
    bool m_GradientHighlight = false;
    qint32 m_FocusStyle = core::BDR_RAISEDINNER;
    qint32 m_SeparatorStyle = 0;
    core::Picture m_CheckedPicture;
    core::Picture m_CheckSelected;
    core::Picture m_CheckPicture;
    QPointer<QLabel> m_MessageControl;
    QImage m_BackImage;  // private copy of the background picture
    qint32 m_BackWidth = 0;
    qint32 m_BackHeight = 0;
    // Measuring and drawing run in Qt's const style calls, yet they keep these as they go.
    mutable qint32 m_ItemHeight = 20;
    mutable qint32 m_BarWidth = kBarWidth;
    mutable qint32 m_LastItemBottom = 0;
    QList<QPointer<QMenu>> m_Menus;  // the menus this object styles
};
