#pragma once

#include "platform/controlkit/editfinish.h"
#include "platform/controlkit/olecolor.h"
#include "platform/controlkit/usercontrol.h"

#include <QDate>
#include <QFont>
#include <QLineEdit>
#include <QPixmap>
#include <QRect>

#include <optional>

class QLabel;
class QTimer;

namespace NewDataControlMarnok {

class NewDataControl;

// One of the three date boxes: hands its keys, mouse and focus events to the control first.
class DateBox final : public QLineEdit
{
    Q_OBJECT

public:
    DateBox(NewDataControl *owner, int index);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    NewDataControl *m_owner;
    int m_index;
    bool m_focusClick = false;    // the focus came with a click whose press is still to arrive
    bool m_holdSelection = false; // that press is down: the whole text stays selected
};

// Where the five parts of the control lie, in twips, for a control of a given size.
struct DateLayout
{
    QRect day;
    QRect label1;
    QRect month;
    QRect label2;
    QRect year;
};

// The date-entry control: day, month and year boxes that a host reads and sets as a dd/MM/yyyy
// text or as a yyyymmdd number. A host's action started while the focus is inside (a shortcut, a
// toolbar button) finds the date checked as leaving the control leaves it (see
// controlkit::EditFinisher).
class NewDataControl : public controlkit::UserControl, public controlkit::EditFinisher
{
    Q_OBJECT
    Q_PROPERTY(QString Data READ Data WRITE setData)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(lbBorderStyleTypes BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(bool ForzaData READ ForzaData WRITE setForzaData)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(m_MousePointer MousePointer READ MousePointer WRITE setMousePointer)
    Q_PROPERTY(QPixmap MouseIcon READ MouseIcon WRITE setMouseIcon)

public:
    enum lbBorderStyleTypes { None = 0, FixedSingle = 1 };
    Q_ENUM(lbBorderStyleTypes)
    enum m_MousePointer {
        vbDefault = 0, vbArrow = 1, vbCrosshair = 2, vbIbeam = 3, vbIconPointer = 4, vbSizePointer = 5,
        vbSizeNESW = 6, vbSizeNS = 7, vbSizeNWSE = 8, vbSizeWE = 9, vbUpArrow = 10, vbHourglass = 11,
        vbNoDrop = 12, vbArrowHourglass = 13, vbArrowQuestion = 14, vbSizeAll = 15, vbCustom = 99
    };
    Q_ENUM(m_MousePointer)

    static constexpr controlkit::OleColor DefaultBackColor = 0xDEEEFF;
    static constexpr controlkit::OleColor DefaultForeColor = 0xFF0000;
    static constexpr controlkit::OleColor DisabledLabelColor = 0x808080;
    static constexpr int FlashInterval = 300;
    static constexpr int FlashTicks = 6;

    explicit NewDataControl(QWidget *parent = nullptr);
    ~NewDataControl() override;

    // The value.
    QString Data();
    void setData(const QString &value);
    Q_INVOKABLE qint32 NumeroDaData() const { return m_numero; }
    Q_INVOKABLE void DataDaNumero(qint32 sNumero);

    // Appearance and behaviour.
    controlkit::OleColor BackColor() const { return m_backColor; }
    void setBackColor(controlkit::OleColor color);
    controlkit::OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(controlkit::OleColor color);
    QFont Font() const { return m_font; }
    void setFont(const QFont &font);
    lbBorderStyleTypes BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(lbBorderStyleTypes style);
    bool Locked() const { return m_locked; }
    void setLocked(bool locked);
    bool ForzaData() const { return m_forzaData; }
    void setForzaData(bool forced);
    m_MousePointer MousePointer() const { return m_mousePointer; }
    void setMousePointer(m_MousePointer pointer);
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap &icon);

    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void DisplayAboutBox();

    // While the focus is inside: the box being typed in, the year and the date are completed and
    // checked as leaving the control does; a forced-valid control flashes at a partial date. The
    // focus stays where it is.
    void finishEdit() override;

    void InitProperties() override;
    void ReadProperties(const controlkit::PropertyBag &bag) override;
    void WriteProperties(controlkit::PropertyBag &bag) const override;

    // The geometry of the parts for a control W twips wide and H twips high.
    static DateLayout computeLayout(int width, int height);

    QSize sizeHint() const override;

signals:
    void Click();
    void DblClick();
    void KeyDown(qint16 *KeyCode, qint16 *Shift);
    void KeyPress(qint16 *KeyAscii);
    void KeyUp(qint16 *KeyCode, qint16 *Shift);
    void MouseDown(qint16 *Button, qint16 *Shift, float *x, float *Y);
    void MouseMove(qint16 *Button, qint16 *Shift, float *x, float *Y);
    void MouseUp(qint16 *Button, qint16 *Shift, float *x, float *Y);
    void Change();
    // Declared for hosts that connect to it; the control never raises it.
    void Validate(bool *Cancel);

protected:
    void EnterFocus() override;
    void ExitFocus() override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class DateBox;

    // What a box does with a key press after the control has seen it.
    struct KeyVerdict
    {
        bool consumed = false;
        int replacement = 0; // a character the host typed in place of the key's own
    };
    KeyVerdict boxKeyPress(int index, QKeyEvent *event);
    void boxKeyRelease(int index, QKeyEvent *event);
    void boxFocusIn(int index);
    void boxFocusOut(int index);
    bool keyFromBox(QKeyEvent *event);
    void raiseMouse(int kind, QMouseEvent *event, QWidget *source);

    void VerificaData();
    void CompletaAnno();
    // The year completed and the date checked, as the control is left; true when a forced-valid
    // control holds a typed date that is no date, which it then flashes.
    bool completaEVerifica();
    void insertToday();
    void clearBoxes();
    void navigate(int index, int keyCode);
    void step(int index, bool up);
    std::optional<QString> IncrementaValore(int kind, int value);
    std::optional<QString> DecrementaValore(int kind, int value);
    bool CorreggiGiorno(int newMonth);
    void focusBox(int index);

    void onFlashTick();
    void applyLook(bool inverted);
    void applyEnabledLook();
    void applyFont();
    void applyCursor();
    void layoutParts();
    QDate today() const;

    DateBox *txtData[3];
    QLabel *Label1;
    QLabel *Label2;
    QTimer *tmrFlash;

    QString m_data;
    qint32 m_numero = 0;
    controlkit::OleColor m_backColor = DefaultBackColor;
    controlkit::OleColor m_foreColor = DefaultForeColor;
    QFont m_font;
    lbBorderStyleTypes m_borderStyle = FixedSingle;
    bool m_locked = false;
    bool m_forzaData = false;
    qint16 m_flashCount = 0;
    m_MousePointer m_mousePointer = vbDefault;
    QPixmap m_mouseIcon;
    bool m_doubleClicked = false;
};

} // namespace NewDataControlMarnok
