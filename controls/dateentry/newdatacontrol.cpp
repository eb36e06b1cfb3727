/*
 * Implements a date-entry control of three digit boxes, day, month and year, between two slash
 * labels, keeping the entered date as a dd/mm/yyyy text and as a yyyymmdd number. Each DateBox
 * hands its keys, focus changes and mouse events to its owner: boxKeyPress filters characters and
 * raises the host's key events, boxKeyRelease moves between boxes or steps values with the arrows,
 * and VerificaData rebuilds the text and number after each change. With ForzaData set, leaving a
 * partial or impossible date starts a flashing timer and keeps the focus inside. The property bag
 * stores look and behaviour, and a loaded control always starts empty.
 */
#include "controls/dateentry/newdatacontrol.h"

#include "controls/dateentry/frmabout.h"
#include "platform/controlkit/keys.h"
#include "platform/controlkit/twips.h"
#include "platform/ui/system.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>

namespace NewDataControlMarnok {

namespace {

// Position of each DateBox in txtData; a box passes it back to the owner in every callback.
enum BoxIndex { DayBox = 0, MonthBox = 1, YearBox = 2 };
// Which box IncrementaValore and DecrementaValore are stepping.
enum StepKind { Giorno, Mese, Anno };
enum MouseKind { MouseDownKind, MouseMoveKind, MouseUpKind };

QString twoDigits(int value)
{
    // Zero-padded to at least two digits: 5 gives "05", while 123 stays "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString fourDigits(int value)
{
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

bool allDigits(const QString &text)
{
    // An empty text passes, so callers check the length themselves.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A box's number, when its text is one.
std::optional<int> numberIn(const QString &text)
{
    bool ok = false;
    // Trimmed first, so " 7" reads as 7; an empty or non-numeric text gives nullopt.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Two-digit years as the system reads them in a date text.
int expandYear(int year)
{
    // 0 to 29 become 2000 to 2029 and 30 to 99 become 1930 to 1999, others stay: 24 gives 2024, 45
    // gives 1945.
    if (year >= 0 && year < 30)
        return 2000 + year;
    if (year >= 30 && year < 100)
        return 1900 + year;
    return year;
}

bool realDate(int day, int month, int year)
{
    // Lets the stepping check a box that still holds a two-digit year: a year of 24 is checked as
    // 2024.
    return QDate::isValid(expandYear(year), month, day);
}

// Reads a date text day first, as the system reads date texts under Italian settings:
// "5/6/24", "05/06/2024", "5-6-2024", "5.6.2024"; without a year, the current year.
std::optional<QDate> readDateText(const QString &text, const QDate &today)
{
    // Compiled once; a run of slashes, hyphens, dots or spaces counts as one separator.
    static const QRegularExpression separators(QStringLiteral("[/\\-. ]+"));
    const QStringList parts = text.trimmed().split(separators, Qt::SkipEmptyParts);
    // Day and month are required and a fourth part rejects the text.
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    for (const QString &part : parts) {
        if (!allDigits(part) || part.size() > 4)
            return std::nullopt;
    }
    const int day = parts.at(0).toInt();
    const int month = parts.at(1).toInt();
    int year = today.year();
    if (parts.size() == 3)
        year = parts.at(2).size() <= 2 ? expandYear(parts.at(2).toInt()) : parts.at(2).toInt();
    const QDate date(year, month, day);
    // An impossible date such as 31/4 gives nullopt, and setData then empties the boxes.
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

Qt::CursorShape cursorShapeOf(NewDataControl::m_MousePointer pointer)
{
    switch (pointer) {
    case NewDataControl::vbArrow: return Qt::ArrowCursor;
    case NewDataControl::vbCrosshair: return Qt::CrossCursor;
    case NewDataControl::vbIbeam: return Qt::IBeamCursor;
    case NewDataControl::vbIconPointer: return Qt::ArrowCursor;
    case NewDataControl::vbSizePointer: return Qt::SizeAllCursor;
    case NewDataControl::vbSizeNESW: return Qt::SizeBDiagCursor;
    case NewDataControl::vbSizeNS: return Qt::SizeVerCursor;
    case NewDataControl::vbSizeNWSE: return Qt::SizeFDiagCursor;
    case NewDataControl::vbSizeWE: return Qt::SizeHorCursor;
    case NewDataControl::vbUpArrow: return Qt::UpArrowCursor;
    case NewDataControl::vbHourglass: return Qt::WaitCursor;
    case NewDataControl::vbNoDrop: return Qt::ForbiddenCursor;
    case NewDataControl::vbArrowHourglass: return Qt::BusyCursor;
    case NewDataControl::vbArrowQuestion: return Qt::WhatsThisCursor;
    case NewDataControl::vbSizeAll: return Qt::SizeAllCursor;
    // Shapes with no match, including the default and custom pointers that applyCursor handles
    // itself, end as the arrow.
    default: return Qt::ArrowCursor;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DateBox

DateBox::DateBox(NewDataControl *owner, int index)
    : QLineEdit(owner)
    , m_owner(owner)
    , m_index(index)
{
    setObjectName(QStringLiteral("txtData_%1").arg(index));
    // Day and month take two characters, the year four.
    setMaxLength(index == YearBox ? 4 : 2);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setTextMargins(0, 0, 0, 0);
    // The Tab key never stops in a box: the control as a whole is the tab stop.
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

// Keys are caught here rather than in keyPressEvent so that Tab arrives too; QWidget's own event
// handling would use Tab to move the focus first.
bool DateBox::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const NewDataControl::KeyVerdict verdict = m_owner->boxKeyPress(m_index, key);
        // A key the host changed in KeyPress is fed to the line edit as the new character instead
        // of the typed one.
        if (verdict.replacement != 0) {
            QKeyEvent replaced = controlkit::keyEventForAscii(verdict.replacement, key->modifiers());
            QLineEdit::keyPressEvent(&replaced);
        }
        // A consumed key ends here; any other goes to the line edit's normal handling below.
        if (verdict.consumed)
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        // The line edit handles the release first; the owner then navigates and re-checks the
        // date, and the event ends here.
        QLineEdit::event(event);
        m_owner->boxKeyRelease(m_index, static_cast<QKeyEvent *>(event));
        return true;
    }
    return QLineEdit::event(event);
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The focus arrives before the click's press: that press must not put the caret over the
    // selection made here, or typing would land in the middle of the old text.
    m_focusClick = event->reason() == Qt::MouseFocusReason;
    // The owner selects the whole text, so the first typed digit replaces it.
    m_owner->boxFocusIn(m_index);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    m_focusClick = false;
    m_holdSelection = false;
    m_owner->boxFocusOut(m_index);
    QLineEdit::focusOutEvent(event);
}

void DateBox::mousePressEvent(QMouseEvent *event)
{
    m_owner->raiseMouse(MouseDownKind, event, this);
    if (m_focusClick) {
        m_focusClick = false;
        // The focusing press is swallowed only if the box really got the focus, which keeps the
        // selection made at focus-in.
        m_holdSelection = hasFocus();
        if (m_holdSelection)
            return;
    }
    QLineEdit::mousePressEvent(event);
}

void DateBox::mouseMoveEvent(QMouseEvent *event)
{
    m_owner->raiseMouse(MouseMoveKind, event, this);
    // No drag selection while the focusing click is held.
    if (!m_holdSelection)
        QLineEdit::mouseMoveEvent(event);
}

void DateBox::mouseReleaseEvent(QMouseEvent *event)
{
    m_owner->raiseMouse(MouseUpKind, event, this);
    // Any release ends the hold, so the next press and drag behave normally.
    m_holdSelection = false;
    QLineEdit::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------
// NewDataControl: construction, properties

NewDataControl::NewDataControl(QWidget *parent)
    : controlkit::UserControl(parent)
{
    setObjectName(QStringLiteral("NewDataControl"));
    // The control itself is the tab stop; the boxes take only click focus and focusInEvent passes
    // the focus on to the day box.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    for (int i = 0; i < 3; ++i)
        txtData[i] = new DateBox(this, i);
    Label1 = new QLabel(QStringLiteral("/"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("/"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel *label : {Label1, Label2}) {
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
    }
    tmrFlash = new QTimer(this);
    tmrFlash->setObjectName(QStringLiteral("tmrFlash"));
    // Idle until completaEVerifica starts it; onFlashTick stops it again.
    tmrFlash->setInterval(FlashInterval);
    connect(tmrFlash, &QTimer::timeout, this, &NewDataControl::onFlashTick);

    m_font = ambientFont();
    applyFont();
    applyLook(false);
    applyCursor();
    // One pixel inside the frame that paintEvent draws.
    const int border = m_borderStyle == FixedSingle ? 1 : 0;
    setContentsMargins(border, border, border, border);
    resize(sizeHint());
}

NewDataControl::~NewDataControl()
{
    tmrFlash->stop();
    // Deletes the library's about box unless it is on screen, since it stays alive between
    // displays.
    frmAbout::release();
}

QSize NewDataControl::sizeHint() const
{
    const int border = m_borderStyle == FixedSingle ? 2 : 0;
    const int dpi = controlkit::dpiOf(this);
    // One inch, 1440 twips, plus the border: 96 + 2 pixels wide at 96 DPI; the height is the
    // font's line height plus 4 pixels.
    return {controlkit::twipsToPixels(1440, dpi) + border,
            QFontMetrics(m_font).height() + 4 + border};
}

void NewDataControl::setBackColor(controlkit::OleColor color)
{
    m_backColor = color;
    // applyLook(false) also ends any inverted flash colours.
    applyLook(false);
    update();
    PropertyChanged(QStringLiteral("BackColor"));
}

void NewDataControl::setForeColor(controlkit::OleColor color)
{
    m_foreColor = color;
    applyLook(false);
    PropertyChanged(QStringLiteral("ForeColor"));
}

void NewDataControl::setFont(const QFont &font)
{
    m_font = font;
    applyFont();
    PropertyChanged(QStringLiteral("Font"));
}

void NewDataControl::setBorderStyle(lbBorderStyleTypes style)
{
    m_borderStyle = style;
    const int border = style == FixedSingle ? 1 : 0;
    setContentsMargins(border, border, border, border);
    layoutParts();
    update();
    PropertyChanged(QStringLiteral("BorderStyle"));
}

void NewDataControl::setLocked(bool locked)
{
    m_locked = locked;
    // Read-only stops typing; the control still takes the focus.
    for (DateBox *box : txtData)
        box->setReadOnly(locked);
    PropertyChanged(QStringLiteral("Locked"));
}

void NewDataControl::setForzaData(bool forced)
{
    m_forzaData = forced;
    PropertyChanged(QStringLiteral("ForzaData"));
}

void NewDataControl::setMousePointer(m_MousePointer pointer)
{
    m_mousePointer = pointer;
    applyCursor();
    PropertyChanged(QStringLiteral("MousePointer"));
}

void NewDataControl::setMouseIcon(const QPixmap &icon)
{
    m_mouseIcon = icon;
    applyCursor();
    PropertyChanged(QStringLiteral("MouseIcon"));
}

void NewDataControl::Refresh()
{
    update();
}

void NewDataControl::DisplayAboutBox()
{
    frmAbout::display();
}

void NewDataControl::changeEvent(QEvent *event)
{
    // The host toggled the widget: the slash labels turn grey or back, and the change is reported.
    if (event->type() == QEvent::EnabledChange) {
        applyEnabledLook();
        PropertyChanged(QStringLiteral("Enabled"));
    }
    controlkit::UserControl::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Property bag

void NewDataControl::InitProperties()
{
    m_font = ambientFont();
    m_locked = false;
    m_forzaData = false;
    for (DateBox *box : txtData) {
        box->clear();
        box->setReadOnly(false);
    }
    m_data.clear();
    m_numero = 0;
    // Applied through the lets, so the host saves them with the form.
    setBorderStyle(FixedSingle);
    setBackColor(DefaultBackColor);
    setForeColor(DefaultForeColor);
    applyFont();
}

void NewDataControl::ReadProperties(const controlkit::PropertyBag &bag)
{
    m_backColor = bag.ReadProperty(QStringLiteral("BackColor"), DefaultBackColor).toUInt();
    m_foreColor = bag.ReadProperty(QStringLiteral("ForeColor"), DefaultForeColor).toUInt();
    const QVariant font = bag.ReadProperty(QStringLiteral("Font"), ambientFont());
    m_font = font.canConvert<QFont>() ? font.value<QFont>() : ambientFont();
    // Any stored value other than None reads as FixedSingle.
    m_borderStyle = bag.ReadProperty(QStringLiteral("BorderStyle"), int(FixedSingle)).toInt() == None
                        ? None : FixedSingle;
    m_locked = bag.ReadProperty(QStringLiteral("Locked"), false).toBool();
    m_forzaData = bag.ReadProperty(QStringLiteral("ForzaData"), false).toBool();
    // No default: a missing icon gives a null pixmap, and applyCursor then ignores it.
    m_mouseIcon = bag.ReadProperty(QStringLiteral("MouseIcon")).value<QPixmap>();
    m_mousePointer = m_MousePointer(bag.ReadProperty(QStringLiteral("MousePointer"), 0).toInt());

    // Whatever was saved as "Data" and "NumeroDaData", a loaded control starts empty.
    for (DateBox *box : txtData) {
        box->clear();
        box->setReadOnly(m_locked);
    }
    m_data.clear();
    m_numero = 0;
    applyLook(false);
    applyFont();
    applyCursor();
    const int border = m_borderStyle == FixedSingle ? 1 : 0;
    setContentsMargins(border, border, border, border);
    layoutParts();
    update();

    // Set last; changeEvent reports Enabled only if it really changed, so applyEnabledLook runs
    // anyway for the labels.
    setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    applyEnabledLook();
}

void NewDataControl::WriteProperties(controlkit::PropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, DefaultBackColor);
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, DefaultForeColor);
    bag.WriteProperty(QStringLiteral("Font"), m_font, ambientFont());
    bag.WriteProperty(QStringLiteral("BorderStyle"), int(m_borderStyle), int(FixedSingle));
    bag.WriteProperty(QStringLiteral("Locked"), m_locked, false);
    // Saved, though ReadProperties ignores it and every loaded control starts empty.
    bag.WriteProperty(QStringLiteral("Data"), m_data, QString());
    // Its default is a text, so the number is stored even when it is 0.
    bag.WriteProperty(QStringLiteral("NumeroDaData"), m_numero, QString());
    bag.WriteProperty(QStringLiteral("ForzaData"), m_forzaData, false);
    bag.WriteProperty(QStringLiteral("MouseIcon"), m_mouseIcon.isNull() ? QVariant() : QVariant(m_mouseIcon),
                      QVariant());
    bag.WriteProperty(QStringLiteral("MousePointer"), int(m_mousePointer), 0);
    bag.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
}

// ---------------------------------------------------------------------------------------------
// Value

QDate NewDataControl::today() const
{
    return platform::clock().today();
}

QString NewDataControl::Data()
{
    // Reading has side effects: the year is completed, and a valid date raises PropertyChanged and
    // Change.
    CompletaAnno();
    VerificaData();
    return m_data;
}

void NewDataControl::setData(const QString &value)
{
    // "5/6/24" fills 05, 06 and 2024, and VerificaData then makes m_data "05/06/2024" and m_numero
    // 20240605.
    if (const std::optional<QDate> date = readDateText(value, today())) {
        txtData[DayBox]->setText(twoDigits(date->day()));
        txtData[MonthBox]->setText(twoDigits(date->month()));
        txtData[YearBox]->setText(fourDigits(date->year()));
    } else {
        clearBoxes();
    }
    // The same text again only refills the boxes: no re-check, no event.
    if (value != m_data) {
        m_data = value;
        PropertyChanged(QStringLiteral("Data"));
        // Replaces m_data with the dd/mm/yyyy text, or empties it when the boxes make no date.
        VerificaData();
    }
}

void NewDataControl::DataDaNumero(qint32 sNumero)
{
    const QString digits = QString::number(sNumero);
    // Only eight digits are split, as yyyymmdd: 20240605 fills 05, 06 and 2024; other lengths, 0
    // among them, empty the boxes.
    if (digits.size() != 8) {
        clearBoxes();
    } else {
        txtData[DayBox]->setText(digits.right(2));
        txtData[MonthBox]->setText(digits.mid(4, 2));
        txtData[YearBox]->setText(digits.left(4));
    }
    VerificaData();
    // A number that makes no date, such as 20240231, leaves m_numero at 0, and the boxes are
    // emptied so no impossible date stays shown.
    if (m_numero == 0) {
        clearBoxes();
        m_data.clear();
        VerificaData();
    }
}

void NewDataControl::VerificaData()
{
    const QString day = txtData[DayBox]->text();
    const QString month = txtData[MonthBox]->text();
    const QString year = txtData[YearBox]->text();
    QDate date;
    // Only a full entry counts, two, two and four digits: a lone "5" in the day box or a two-digit
    // year gives no date.
    if (day.size() == 2 && month.size() == 2 && year.size() == 4 && allDigits(day + month + year))
        date = QDate(year.toInt(), month.toInt(), day.toInt());
    if (!date.isValid()) {
        // A partial or invalid entry clears both outputs and raises no event.
        m_data.clear();
        m_numero = 0;
        return;
    }
    m_data = twoDigits(date.day()) + QLatin1Char('/') + twoDigits(date.month()) + QLatin1Char('/')
             + fourDigits(date.year());
    // 5 June 2024 gives 2024 * 10000 + 6 * 100 + 5 = 20240605.
    m_numero = date.year() * 10000 + date.month() * 100 + date.day();
    PropertyChanged(QStringLiteral("Data"));
    // Raised after every successful check, even when the date did not change.
    emit Change();
}

void NewDataControl::CompletaAnno()
{
    DateBox *box = txtData[YearBox];
    QString year = box->text();
    // A single digit is padded first: "7" becomes "07", then a two-digit year.
    if (year.size() == 1)
        year.prepend(QLatin1Char('0'));
    if (year.size() == 2) {
        if (const std::optional<int> value = numberIn(year)) {
            // From 2080 on the limit passes 99 and every two-digit year falls in this century.
            const int limit = today().year() % 100 + 20;
            // With the current year 2024 the limit is 44: "43" becomes 2043 and "44" becomes 1944.
            year.prepend(*value < limit ? QStringLiteral("20") : QStringLiteral("19"));
        }
    } else if (!year.isEmpty() && year.size() < 4 && allDigits(year)) {
        // Three digits are zero-padded: "124" becomes "0124".
        year = fourDigits(year.toInt());
    }
    // Only a changed text is written back.
    if (year != box->text())
        box->setText(year);
}

void NewDataControl::clearBoxes()
{
    for (DateBox *box : txtData)
        box->clear();
}

void NewDataControl::insertToday()
{
    const QDate date = today();
    txtData[DayBox]->setText(twoDigits(date.day()));
    txtData[MonthBox]->setText(twoDigits(date.month()));
    txtData[YearBox]->setText(fourDigits(date.year()));
    PropertyChanged(QStringLiteral("Data"));
    VerificaData();
}

// ---------------------------------------------------------------------------------------------
// Keyboard

NewDataControl::KeyVerdict NewDataControl::boxKeyPress(int index, QKeyEvent *event)
{
    KeyVerdict verdict;
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // Shift+Tab counts as backwards too; the focus always leaves the whole control and never
        // moves between boxes.
        const bool backwards = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        moveFocusOut(!backwards);
        verdict.consumed = true;
        return verdict;
    }
    qint16 keyCode = qint16(controlkit::virtualKey(event));
    qint16 shift = qint16(controlkit::shiftMask(event->modifiers()));
    // Insert fills in today's date and Delete empties all three boxes; neither raises KeyDown.
    if (keyCode == controlkit::vk::Insert) {
        insertToday();
        verdict.consumed = true;
        return verdict;
    }
    if (keyCode == controlkit::vk::Delete) {
        clearBoxes();
        PropertyChanged(QStringLiteral("Data"));
        VerificaData();
        verdict.consumed = true;
        return verdict;
    }
    emit KeyDown(&keyCode, &shift);

    const qint16 typed = qint16(controlkit::asciiCode(event));
    if (typed == 0)
        return verdict; // no character: the box moves its caret and the like
    qint16 ascii = typed;
    // The host's handler may change the character, or set it to 0 to cancel it; the checks below
    // use its result.
    emit KeyPress(&ascii);
    // Enter completes the year as it is pressed, so "24" already reads "2024" when the release
    // re-checks the date.
    if (index == YearBox && ascii == 13)
        CompletaAnno();
    // Digits, Backspace (8), Tab (9) and Enter (13) pass; anything else, a cancelled key included,
    // is stopped.
    const bool passes = (ascii >= '0' && ascii <= '9') || ascii == 8 || ascii == 9 || ascii == 13;
    if (!passes && event->key() == Qt::Key_Escape) {
        // Types nothing, but stays the host window's key (a dialog's cancel).
        return verdict;
    }
    if (!passes || ascii == 9 || ascii == 13) {
        // Cancelled, or a key the box has no use for: it goes no further (Enter would otherwise
        // reach the host window's default button).
        verdict.consumed = true;
    } else if (ascii != typed) {
        verdict.consumed = true;
        verdict.replacement = ascii;
    }
    // A passing key left unchanged is not consumed and reaches the line edit as typed.
    return verdict;
}

void NewDataControl::boxKeyRelease(int index, QKeyEvent *event)
{
    // Windows reports one key-up for a held key; Tab only moves the focus.
    if (event->isAutoRepeat() || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return;
    qint16 keyCode = qint16(controlkit::virtualKey(event));
    qint16 shift = qint16(controlkit::shiftMask(event->modifiers()));
    emit KeyUp(&keyCode, &shift);
    // Runs on the release, after the box holds the new text: the second digit of a day moves the
    // focus to the month.
    navigate(index, keyCode);
    // Every release re-checks, so Change fires as soon as the year box completes a real date.
    VerificaData();
}

void NewDataControl::navigate(int index, int keyCode)
{
    using namespace controlkit;
    switch (index) {
    case DayBox:
        switch (keyCode) {
        case vk::Return:
        case vk::Right: focusBox(MonthBox); break;
        // Left from the day wraps to the year, and Right from the year wraps to the day.
        case vk::Left: focusBox(YearBox); break;
        case vk::Up: step(DayBox, true); break;
        case vk::Down: step(DayBox, false); break;
        default:
            // Any other key that leaves two characters in the day moves on, such as typing "1"
            // then "2".
            if (txtData[DayBox]->text().size() == 2)
                focusBox(MonthBox);
            break;
        }
        break;
    case MonthBox:
        switch (keyCode) {
        case vk::Return:
        case vk::Right: focusBox(YearBox); break;
        case vk::Left: focusBox(DayBox); break;
        case vk::Up: step(MonthBox, true); break;
        case vk::Down: step(MonthBox, false); break;
        default:
            if (txtData[MonthBox]->text().size() == 2)
                focusBox(YearBox);
            break;
        }
        break;
    case YearBox:
        switch (keyCode) {
        case vk::Left: focusBox(MonthBox); break;
        case vk::Right: focusBox(DayBox); break;
        case vk::Up: step(YearBox, true); break;
        case vk::Down: step(YearBox, false); break;
        default: break; // Enter completed the year when it was typed
        }
        break;
    }
}

void NewDataControl::focusBox(int index)
{
    txtData[index]->setFocus(Qt::OtherFocusReason);
}

void NewDataControl::step(int index, bool up)
{
    DateBox *box = txtData[index];
    int value = 0;
    // An empty or non-numeric box starts from the current year for the year, otherwise from 0
    // going up (giving 01) or 1 going down (giving the last day or month 12).
    if (const std::optional<int> number = numberIn(box->text()))
        value = *number;
    else if (index == YearBox)
        value = today().year();
    else
        value = up ? 0 : 1;
    const int kind = index == DayBox ? Giorno : index == MonthBox ? Mese : Anno;
    const std::optional<QString> text = up ? IncrementaValore(kind, value) : DecrementaValore(kind, value);
    // A step that cannot be made leaves the text as it was, still selected.
    if (text)
        box->setText(*text);
    box->selectAll();
}

std::optional<QString> NewDataControl::IncrementaValore(int kind, int value)
{
    switch (kind) {
    case Giorno: {
        const int month = numberIn(txtData[MonthBox]->text()).value_or(today().month());
        const int year = numberIn(txtData[YearBox]->text()).value_or(today().year());
        // Past the month's end wraps to 01: 30 stepped up in April gives 01, as 31/04 is no date;
        // an empty month or year counts as today's.
        return realDate(value + 1, month, year) ? twoDigits(value + 1) : QStringLiteral("01");
    }
    case Mese: {
        // A box holding more than 12 wraps like 12 does, so the step always reaches a month.
        const int month = value >= 12 || value < 0 ? 1 : value + 1;
        // The day is pulled back first: 31/01/2023 stepped up on the month gives 28/02/2023. With
        // no usable day the month does not move.
        if (!CorreggiGiorno(month))
            return std::nullopt;
        return twoDigits(month);
    }
    default:
        // A two-digit 99 wraps to "00"; 100 and above count on, 2024 to 2025.
        if (value == 99)
            return QStringLiteral("00");
        if (value >= 9999)
            return std::nullopt; // a fifth digit would never make a date
        return twoDigits(value + 1);
    }
}

std::optional<QString> NewDataControl::DecrementaValore(int kind, int value)
{
    switch (kind) {
    case Giorno: {
        // Above 1 the day simply counts down, with no check against the month.
        if (value > 1)
            return twoDigits(value - 1);
        // From 01 (or below) to the last day of the month.
        const int month = numberIn(txtData[MonthBox]->text()).value_or(today().month());
        const int year = numberIn(txtData[YearBox]->text()).value_or(today().year());
        for (int day = 31; day >= 1; --day) {
            if (realDate(day, month, year))
                return twoDigits(day);
        }
        return std::nullopt;
    }
    case Mese: {
        // Month 1, or anything outside 2 to 12, steps down to 12.
        const int month = value >= 2 && value <= 12 ? value - 1 : 12;
        if (!CorreggiGiorno(month))
            return std::nullopt;
        return twoDigits(month);
    }
    default:
        // Year 0 goes to "99"; others count down, 2024 to 2023.
        if (value == 0)
            return QStringLiteral("99");
        return twoDigits(value - 1);
    }
}

bool NewDataControl::CorreggiGiorno(int newMonth)
{
    const std::optional<int> day = numberIn(txtData[DayBox]->text());
    // No number, or a day below 1, blocks the month step.
    if (!day || *day < 1)
        return false;
    const int year = numberIn(txtData[YearBox]->text()).value_or(today().year());
    int corrected = *day;
    // Lowers the day until it exists in the new month, writing each attempt: 31 moving into April
    // writes 30 and stops.
    while (!realDate(corrected, newMonth, year)) {
        --corrected;
        if (corrected < 1)
            return false;
        txtData[DayBox]->setText(twoDigits(corrected));
    }
    return true;
}

bool NewDataControl::keyFromBox(QKeyEvent *event)
{
    // A key a box leaves alone (a read-only box ignores digits) goes on to the host, not to the
    // control's own surface, whose events are for keys that reach the surface itself.
    if (QApplication::focusWidget() == this)
        return false;
    // An ignored key goes on to the parent widget, the host.
    event->ignore();
    return true;
}

void NewDataControl::keyPressEvent(QKeyEvent *event)
{
    if (keyFromBox(event))
        return;
    qint16 keyCode = qint16(controlkit::virtualKey(event));
    qint16 shift = qint16(controlkit::shiftMask(event->modifiers()));
    emit KeyDown(&keyCode, &shift);
    qint16 ascii = qint16(controlkit::asciiCode(event));
    if (ascii != 0)
        emit KeyPress(&ascii);
}

void NewDataControl::keyReleaseEvent(QKeyEvent *event)
{
    if (keyFromBox(event))
        return;
    // A held key raises one KeyUp.
    if (event->isAutoRepeat())
        return;
    qint16 keyCode = qint16(controlkit::virtualKey(event));
    qint16 shift = qint16(controlkit::shiftMask(event->modifiers()));
    emit KeyUp(&keyCode, &shift);
}

// ---------------------------------------------------------------------------------------------
// Focus and the forced-valid mode

void NewDataControl::boxFocusIn(int index)
{
    txtData[index]->selectAll();
}

void NewDataControl::boxFocusOut(int index)
{
    // The year is completed by CompletaAnno instead, which also gives it a century.
    if (index == YearBox)
        return;
    DateBox *box = txtData[index];
    // A lone digit becomes two on leaving: "5" becomes "05".
    if (box->text().size() == 1 && allDigits(box->text()))
        box->setText(box->text().rightJustified(2, QLatin1Char('0')));
}

void NewDataControl::focusInEvent(QFocusEvent *event)
{
    controlkit::UserControl::focusInEvent(event);
    // The control is the tab stop; typing happens in the day box. A click here fell on the
    // control's own surface, so no press will reach the day box.
    const Qt::FocusReason reason = event->reason() == Qt::MouseFocusReason ? Qt::OtherFocusReason
                                                                            : event->reason();
    txtData[DayBox]->setFocus(reason);
}

void NewDataControl::EnterFocus()
{
    if (QApplication::focusWidget() != txtData[DayBox])
        txtData[DayBox]->setFocus(Qt::OtherFocusReason);
}

bool NewDataControl::completaEVerifica()
{
    CompletaAnno();
    VerificaData();
    // Nothing to enforce when ForzaData is off or the date is valid.
    if (!m_forzaData || m_numero != 0)
        return false;
    bool typed = false;
    for (const DateBox *box : txtData)
        typed = typed || !box->text().isEmpty();
    // Three empty boxes count as a deliberate blank and are allowed.
    if (!typed)
        return false;
    // A running flash is not restarted, but the result still says the date must be fixed.
    if (!tmrFlash->isActive())
        tmrFlash->start();
    return true;
}

void NewDataControl::ExitFocus()
{
    // A partly typed or impossible date may not be left behind: flash and stay.
    if (completaEVerifica())
        txtData[DayBox]->setFocus(Qt::OtherFocusReason);
}

void NewDataControl::finishEdit()
{
    // The control's own leaving has done it when the focus is elsewhere.
    QWidget *focus = QApplication::focusWidget();
    // Acts only while the focus is still inside the control.
    if (!focus || !isAncestorOf(focus))
        return;
    for (int index = DayBox; index <= YearBox; ++index) {
        // The focused box gets the padding its focus-out would have given.
        if (QApplication::focusWidget() == txtData[index])
            boxFocusOut(index);
    }
    completaEVerifica();
}

void NewDataControl::onFlashTick()
{
    ++m_flashCount;
    // Each tick compares the day box's background with BackColor and swaps, so ticks alternate
    // inverted and normal; the look stays as the last tick left it.
    const bool normal = txtData[DayBox]->palette().color(QPalette::Base)
                        == controlkit::toQColor(m_backColor, palette());
    applyLook(normal);
    if (m_flashCount >= FlashTicks) {
        tmrFlash->stop();
        m_flashCount = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Look and layout

void NewDataControl::applyLook(bool inverted)
{
    const QColor back = controlkit::toQColor(m_backColor, palette());
    const QColor fore = controlkit::toQColor(m_foreColor, palette());
    const QColor grey = controlkit::toQColor(DisabledLabelColor);
    // Inverted swaps background and text, for the flash.
    const QColor background = inverted ? fore : back;
    const QColor text = inverted ? back : fore;
    for (DateBox *box : txtData) {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, background);
        p.setColor(QPalette::Text, text);
        // Disabled text is grey whatever the flash state.
        p.setColor(QPalette::Disabled, QPalette::Text, grey);
        box->setPalette(p);
    }
    for (QLabel *label : {Label1, Label2}) {
        QPalette p = label->palette();
        p.setColor(QPalette::Window, background);
        p.setColor(QPalette::WindowText, isEnabled() ? text : grey);
        label->setPalette(p);
    }
}

void NewDataControl::applyEnabledLook()
{
    const QColor labelText = isEnabled() ? controlkit::toQColor(m_foreColor, palette())
                                         : controlkit::toQColor(DisabledLabelColor);
    for (QLabel *label : {Label1, Label2}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, labelText);
        label->setPalette(p);
    }
}

void NewDataControl::applyFont()
{
    // Qualified, because this class's setFont would store the font and call applyFont again.
    QWidget::setFont(m_font);
    for (DateBox *box : txtData)
        box->setFont(m_font);
    Label1->setFont(m_font);
    Label2->setFont(m_font);
}

void NewDataControl::applyCursor()
{
    // A custom pointer without an icon falls back to the default cursor.
    if (m_mousePointer == vbCustom && !m_mouseIcon.isNull())
        setCursor(QCursor(m_mouseIcon));
    else if (m_mousePointer == vbDefault || m_mousePointer == vbCustom)
        unsetCursor();
    else
        setCursor(cursorShapeOf(m_mousePointer));
}

DateLayout NewDataControl::computeLayout(int width, int height)
{
    // u = (W + 60) / 62, halves to the even neighbour.
    const int total = width + 60;
    // 62 units make 13 + 5 + 13 + 5 + 26. Width 1440 gives total 1500, u = 24 with rest 12, and 24
    // < 62 keeps 24: parts of 312, 120, 312, 120 and 624 twips.
    int u = total / 62;
    const int twiceRest = 2 * (total % 62);
    if (twiceRest > 62 || (twiceRest == 62 && u % 2 == 1))
        ++u;
    DateLayout layout;
    layout.day = QRect(0, 0, 13 * u, height);
    layout.label1 = QRect(layout.day.left() + layout.day.width(), 0, 5 * u, height);
    layout.month = QRect(layout.label1.left() + layout.label1.width(), 0, 13 * u, height);
    layout.label2 = QRect(layout.month.left() + layout.month.width(), 0, 5 * u, height);
    layout.year = QRect(layout.label2.left() + layout.label2.width(), 0, 26 * u, height);
    return layout;
}

void NewDataControl::layoutParts()
{
    const int dpi = controlkit::dpiOf(this);
    const QRect client = contentsRect();
    const DateLayout layout = computeLayout(controlkit::pixelsToTwips(client.width(), dpi),
                                            controlkit::pixelsToTwips(client.height(), dpi));
    // Edges are converted, not widths, so neighbouring parts never leave a gap between them.
    const auto place = [&](QWidget *part, const QRect &twips) {
        const int left = controlkit::twipsToPixels(twips.left(), dpi);
        const int right = controlkit::twipsToPixels(twips.left() + twips.width(), dpi);
        // Every part takes the full client height; the twips height is not used.
        part->setGeometry(client.left() + left, client.top(), right - left, client.height());
    };
    place(txtData[DayBox], layout.day);
    place(Label1, layout.label1);
    place(txtData[MonthBox], layout.month);
    place(Label2, layout.label2);
    place(txtData[YearBox], layout.year);
}

void NewDataControl::resizeEvent(QResizeEvent *event)
{
    controlkit::UserControl::resizeEvent(event);
    // The parts follow each new size.
    layoutParts();
}

void NewDataControl::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // The whole widget, border included, is filled with BackColor; the boxes and labels paint over
    // it.
    painter.fillRect(rect(), controlkit::toQColor(m_backColor, palette()));
    if (m_borderStyle == FixedSingle) {
        painter.setPen(QPen(Qt::black, 1));
        // Adjusted so the right and bottom lines fall inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// ---------------------------------------------------------------------------------------------
// Mouse

void NewDataControl::raiseMouse(int kind, QMouseEvent *event, QWidget *source)
{
    // The source is the widget that received the event, a box or the control itself.
    controlkit::MouseArgs a = controlkit::mouseArgs(event, source);
    switch (kind) {
    case MouseDownKind: emit MouseDown(&a.button, &a.shift, &a.x, &a.y); break;
    case MouseMoveKind: emit MouseMove(&a.button, &a.shift, &a.x, &a.y); break;
    default: emit MouseUp(&a.button, &a.shift, &a.x, &a.y); break;
    }
}

void NewDataControl::mousePressEvent(QMouseEvent *event)
{
    raiseMouse(MouseDownKind, event, this);
    // Only the press is also handed to the base class.
    controlkit::UserControl::mousePressEvent(event);
}

void NewDataControl::mouseMoveEvent(QMouseEvent *event)
{
    raiseMouse(MouseMoveKind, event, this);
}

void NewDataControl::mouseReleaseEvent(QMouseEvent *event)
{
    raiseMouse(MouseUpKind, event, this);
    // The release that ends a double click is no click of its own.
    const bool click = !m_doubleClicked && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_doubleClicked = false;
    // Click needs a left release inside the control's own rect.
    if (click)
        emit Click();
}

void NewDataControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    m_doubleClicked = true;
    emit DblClick();
}

} // namespace NewDataControlMarnok
