/*
 * Implements an address entry control whose city, postcode, province, region and state boxes
 * complete themselves from a CITTA table while the user types. Each CityBox forwards its key,
 * focus and text events to the owning ucCitta with its index, and ucCitta keeps m_values in step
 * and runs the look-ups. EnterFocus snapshots the boxes and opens the shared look-up connection
 * that completion, the homonym check and Enter/Esc use while focus is inside. ExitFocus offers to
 * archive data not found in the table, then closes that connection. Properties are read from and
 * written to a property bag, and each change is reported to the host through PropertyChanged.
 */
#include "controls/city/uccitta.h"

#include "controls/city/cittadb.h"
#include "controls/city/frmelenco.h"
#include "platform/controlkit/keys.h"
#include "platform/controlkit/twips.h"
#include "platform/ui/prompter.h"
#include "platform/ui/system.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace mkCitta {

namespace {

// The three arrays run in parallel and are indexed by the box index passed to CityBox, so their
// order must match the Box enumeration.
const char *const BoxNames[] = {"txtIndirizzo", "txtCivico", "txtCitta", "txtCAP",
                                "txtProvincia", "txtRegione", "txtStato", "txtIdStato"};
const char *const BoxProperties[] = {"Indirizzo", "Civico", "Citta", "CAP",
                                     "Provincia", "Regione", "Stato", "IdStato"};
// Limits enforced only on keystrokes in CityBox::event; for example the province box takes at most
// 2 typed characters.
const int BoxMaxLength[] = {150, 30, 150, 10, 2, 50, 50, 4};

const QString Tooltip = QStringLiteral("Un Doppio Click per modificare il testo della casella");
const QString InfoSearching =
    QStringLiteral("Ricerca città: Premere \"Invio\" per Confermare  oppure \"Esc\" per Annullare");
const QString InfoNotFound =
    QStringLiteral("I dati inseriti non sono in archivio, confermare per archiviare i nuovi dati");
const QString InfoArchived =
    QStringLiteral("Inserimento effettuato con successo, disponibile per i prossimi inserimenti");

constexpr controlkit::OleColor CaptionColor = 0x00004000; // dark green
// Widths of the address box in twips: 825 + 6435 reaches 7260 and covers the "Nr:" caption at
// 6315, while 825 + 5280 ends at 6105, leaving room for the caption and the number box.
constexpr int IndirizzoWide = 6435;
constexpr int IndirizzoNarrow = 5280;

const QString SelectCitta = QStringLiteral("SELECT * FROM CITTA WHERE ");

} // namespace

// ---------------------------------------------------------------------------------------------
// CityBox

CityBox::CityBox(ucCitta *owner, int index)
    : QLineEdit(owner)
    , m_owner(owner)
    , m_index(index)
{
    // The name and its length limit both come from the arrays at this index.
    setObjectName(QString::fromLatin1(BoxNames[index]));
    setToolTip(Tooltip);
    // Every edit, typed or set in code, reaches the owner with the box index, which keeps m_values
    // in step.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_owner->boxTextChanged(m_index, text);
    });
}

// Press and release are handled separately so that completion runs on release, once the typed
// character is already in the text.
bool CityBox::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Marks that this box saw the press, so the matching release counts as typing here.
        m_keyDownHere = true;
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_owner->boxKeyPress(m_index, key)) {
            // Enter and Esc are used up here: their release must not look up what Esc restored.
            m_keyDownHere = false;
            return true;
        }
        // The length limit binds typing only: a host may set a longer text.
        const QString typed = key->text();
        // For example the province box holding "MI" with nothing selected refuses "X" (2 - 0 + 1 =
        // 3 > 2), but after focus-in selects all it accepts it (2 - 2 + 1 = 1).
        if (!typed.isEmpty() && typed.at(0).isPrint() && !isReadOnly()
            && text().length() - selectedText().length() + typed.length() > BoxMaxLength[m_index])
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        // The base class handles the release first, so the owner sees the box in its final state.
        const bool result = QLineEdit::event(event);
        // A release whose press went elsewhere (the Tab that brought the focus here) is not typing.
        if (m_keyDownHere && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
            m_keyDownHere = false;
            m_owner->boxKeyRelease(m_index, static_cast<QKeyEvent *>(event));
        }
        return result;
    }
    return QLineEdit::event(event);
}

void CityBox::focusInEvent(QFocusEvent *event)
{
    // A fresh focus forgets any press seen before, so a release left over from the press that
    // moved focus here is ignored.
    m_keyDownHere = false;
    QLineEdit::focusInEvent(event);
    // Called after the base class so that selectAll in boxFocusIn is not undone by the default
    // focus handling.
    m_owner->boxFocusIn(m_index);
}

void CityBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_owner->boxFocusOut(m_index, event->reason());
}

// ---------------------------------------------------------------------------------------------
// Construction and layout

ucCitta::ucCitta(QWidget *parent)
    : controlkit::UserControl(parent)
{
    setObjectName(QStringLiteral("ucCitta"));

    const char *const captions[] = {"Indirizzo:", "Nr:", "Città:", "CAP:", "Prov:", "Reg:", "Stato:"};
    QPalette captionPalette = palette();
    // Only the first two captions, address and number, get this colour.
    captionPalette.setColor(QPalette::WindowText, controlkit::toQColor(CaptionColor));
    for (int i = 0; i < 7; ++i) {
        lblLabels[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        lblLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        if (i < 2)
            lblLabels[i]->setPalette(captionPalette);
    }
    for (int i = 0; i < BoxCount; ++i)
        m_boxes[i] = new CityBox(this, i);

    cmdRicerca = new QPushButton(this);
    cmdRicerca->setObjectName(QStringLiteral("cmdRicerca"));
    cmdRicerca->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdRicerca->setAutoDefault(false);
    cmdRicerca->installEventFilter(this);
    connect(cmdRicerca, &QPushButton::clicked, this, &ucCitta::CercaCitta);

    lblInfo = new QLabel(InfoSearching, this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setAutoFillBackground(true);
    QFont infoFont = lblInfo->font();
    infoFont.setBold(true);
    infoFont.setPointSizeF(8.25);
    lblInfo->setFont(infoFont);
    showInfo(InfoBlue, InfoSearching);

    // Tab order of the design: the boxes with the search button after the city.
    QWidget *order[] = {m_boxes[BoxIndirizzo], m_boxes[BoxCivico], m_boxes[BoxCitta], cmdRicerca,
                        m_boxes[BoxCAP], m_boxes[BoxProvincia], m_boxes[BoxRegione], m_boxes[BoxStato],
                        m_boxes[BoxIdStato]};
    // Chains each widget to the next, placing the search button between city and postcode.
    for (int i = 0; i + 1 < int(std::size(order)); ++i)
        setTabOrder(order[i], order[i + 1]);
    // Focus given to the control itself lands in the address box.
    setFocusProxy(m_boxes[BoxIndirizzo]);

    // The number box starts hidden, matching the false default of CivicoVisibile.
    m_boxes[BoxCivico]->hide();
    layoutParts();
    applyColors();
    setHeightTwips(DesignHeight);
}

ucCitta::~ucCitta() = default;

QSize ucCitta::sizeHint() const
{
    // Width always follows the design width at the current DPI; the height reported is whatever
    // setHeightTwips last fixed.
    const int dpi = controlkit::dpiOf(this);
    return {controlkit::twipsToPixels(DesignWidth, dpi), height()};
}

void ucCitta::setHeightTwips(int twips)
{
    // The host cannot give the control another size.
    const int dpi = controlkit::dpiOf(this);
    // Fixing both dimensions is what keeps the host from resizing; the height switches between
    // DesignHeight and FocusHeight as focus enters and leaves.
    setFixedSize(controlkit::twipsToPixels(DesignWidth, dpi), controlkit::twipsToPixels(twips, dpi));
}

void ucCitta::layoutParts()
{
    // Each call places a widget by left, top, width and height in twips, converted for this
    // control.
    const controlkit::TwipsPlacement place(this);
    place(lblLabels[0], 0, 60, 720, 255);
    // The address box shrinks only while the number box is shown.
    place(m_boxes[BoxIndirizzo], 825, 15, m_civicoVisibile ? IndirizzoNarrow : IndirizzoWide, 285);
    place(lblLabels[1], 6315, 60, 210, 195);
    place(m_boxes[BoxCivico], 6615, 15, 645, 285);
    place(lblLabels[2], 0, 345, 720, 255);
    place(m_boxes[BoxCitta], 825, 300, 4590, 285);
    place(cmdRicerca, 5565, 285, 315, 315);
    place(lblLabels[3], 5745, 345, 525, 255);
    place(m_boxes[BoxCAP], 6330, 300, 930, 285);
    place(lblLabels[4], 0, 645, 720, 255);
    place(m_boxes[BoxProvincia], 825, 585, 570, 285);
    place(lblLabels[5], 1590, 645, 510, 255);
    place(m_boxes[BoxRegione], 2175, 585, 2445, 285);
    place(lblLabels[6], 4710, 645, 585, 255);
    place(m_boxes[BoxStato], 5385, 585, 1395, 285);
    place(m_boxes[BoxIdStato], 6810, 585, 435, 285);
    place(lblInfo, 0, 900, 7320, 225);
    // The "Nr:" caption keeps its text's size, above the address box when the number is hidden.
    lblLabels[1]->raise();
}

void ucCitta::applyColors()
{
    // Colours go to the boxes only; captions and the info strip keep their own palettes.
    for (CityBox *box : m_boxes) {
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, controlkit::toQColor(m_backColor, pal));
        pal.setColor(QPalette::Text, controlkit::toQColor(m_foreColor, pal));
        box->setPalette(pal);
    }
}

void ucCitta::applyEnabledAndLocked()
{
    // Calls the QWidget version explicitly: calling the unqualified setEnabled would reach
    // ucCitta::setEnabled, which calls back into this method.
    QWidget::setEnabled(m_enabled);
    for (CityBox *box : m_boxes) {
        box->setEnabled(m_enabled);
        // Locked leaves the boxes enabled but read-only, so text can still be selected.
        box->setReadOnly(m_locked);
    }
}

// The info strip always shows white text; only its background colour changes.
void ucCitta::showInfo(controlkit::OleColor color, const QString &caption)
{
    QPalette pal = lblInfo->palette();
    pal.setColor(QPalette::Window, controlkit::toQColor(color));
    pal.setColor(QPalette::WindowText, Qt::white);
    lblInfo->setPalette(pal);
    lblInfo->setText(caption);
}

// ---------------------------------------------------------------------------------------------
// Properties

void ucCitta::setEnabled(bool enabled)
{
    m_enabled = enabled;
    applyEnabledAndLocked();
    PropertyChanged(QStringLiteral("Enabled"));
}

void ucCitta::setLocked(bool locked)
{
    m_locked = locked;
    applyEnabledAndLocked();
    PropertyChanged(QStringLiteral("Locked"));
}

void ucCitta::setConnectionString(const QString &value)
{
    m_connectionString = value;
    PropertyChanged(QStringLiteral("ConnectionString"));
}

void ucCitta::setIdCitta(const QString &value)
{
    m_idCitta = value;
    PropertyChanged(QStringLiteral("IdCitta"));
}

// The address is returned as typed; every other box is returned upper-cased, even a value loaded
// lowercase from the property bag.
QString ucCitta::stored(Box box) const
{
    return box == BoxIndirizzo ? m_values[box] : m_values[box].toUpper();
}

void ucCitta::setStored(Box box, const QString &value, const char *property)
{
    // Stored in the same case the getter returns; setting the box text then fires boxTextChanged,
    // which stores the same value again.
    m_values[box] = box == BoxIndirizzo ? value : value.toUpper();
    m_boxes[box]->setText(m_values[box]);
    PropertyChanged(QString::fromLatin1(property));
}

void ucCitta::boxTextChanged(int index, const QString &text)
{
    // Keeps the stored values in step with the boxes without notifying the host; only the setters
    // raise PropertyChanged.
    m_values[index] = index == BoxIndirizzo ? text : text.toUpper();
}

QString ucCitta::Indirizzo() const { return stored(BoxIndirizzo); }
void ucCitta::setIndirizzo(const QString &value) { setStored(BoxIndirizzo, value, "Indirizzo"); }
QString ucCitta::Civico() const { return stored(BoxCivico); }
void ucCitta::setCivico(const QString &value) { setStored(BoxCivico, value, "Civico"); }
QString ucCitta::Citta() const { return stored(BoxCitta); }
void ucCitta::setCitta(const QString &value) { setStored(BoxCitta, value, "Citta"); }
QString ucCitta::Provincia() const { return stored(BoxProvincia); }
void ucCitta::setProvincia(const QString &value) { setStored(BoxProvincia, value, "Provincia"); }
QString ucCitta::CAP() const { return stored(BoxCAP); }
void ucCitta::setCAP(const QString &value) { setStored(BoxCAP, value, "CAP"); }
QString ucCitta::Regione() const { return stored(BoxRegione); }
void ucCitta::setRegione(const QString &value) { setStored(BoxRegione, value, "Regione"); }
QString ucCitta::Stato() const { return stored(BoxStato); }
void ucCitta::setStato(const QString &value) { setStored(BoxStato, value, "Stato"); }
QString ucCitta::IdStato() const { return stored(BoxIdStato); }
void ucCitta::setIdStato(const QString &value) { setStored(BoxIdStato, value, "IdStato"); }

// With address "A", number empty, CAP "1", city "B", province "C", state "D" and state id empty,
// the result is "A\r\n1 B (C)\r\nD".
QString ucCitta::IndirizzoCompleto() const
{
    QString text = Indirizzo();
    // Emptiness is tested on the raw stored values, while the parts added come from the
    // upper-casing getters.
    if (!m_values[BoxCivico].isEmpty())
        text += QStringLiteral(", ") + Civico();
    text += QStringLiteral("\r\n") + CAP() + QLatin1Char(' ') + Citta();
    if (!m_values[BoxProvincia].isEmpty())
        text += QStringLiteral(" (") + Provincia() + QLatin1Char(')');
    text += QStringLiteral("\r\n") + Stato();
    if (!m_values[BoxIdStato].isEmpty())
        text += QStringLiteral(" (") + IdStato() + QLatin1Char(')');
    return text;
}

QString ucCitta::IndirizzoCivico() const
{
    // When both parts are empty this returns the empty number.
    if (Indirizzo().isEmpty())
        return Civico();
    if (Civico().isEmpty())
        return Indirizzo();
    return Indirizzo() + QStringLiteral(", ") + Civico();
}

void ucCitta::setBackColor(controlkit::OleColor color)
{
    m_backColor = color;
    applyColors();
    PropertyChanged(QStringLiteral("BackColor"));
}

void ucCitta::setForeColor(controlkit::OleColor color)
{
    m_foreColor = color;
    applyColors();
    PropertyChanged(QStringLiteral("ForeColor"));
}

void ucCitta::setCivicoVisibile(bool visible)
{
    // The flag has to be set before layoutParts, which reads it to choose the address box width.
    m_civicoVisibile = visible;
    m_boxes[BoxCivico]->setVisible(visible);
    layoutParts();
    PropertyChanged(QStringLiteral("CivicoVisibile"));
}

// Clears the eight boxes and their stored values; the city id and the snapshot used by Esc are
// left as they are.
void ucCitta::Pulisci()
{
    for (Box box :
         {BoxCAP, BoxCitta, BoxCivico, BoxIdStato, BoxIndirizzo, BoxProvincia, BoxRegione, BoxStato})
        m_boxes[box]->setText(QString());
    // A box already empty fires no change, so its stored value is cleared here too.
    for (QString &value : m_values)
        value.clear();
}

// Goes through the public setters, so the host gets one PropertyChanged for each of the eight
// values.
void ucCitta::CaricaDati(const QString &sIndirizzo, const QString &sCivico, const QString &sCitta,
                         const QString &sCAP, const QString &sProvincia, const QString &sRegione,
                         const QString &sStato, const QString &sIdStato)
{
    setIndirizzo(sIndirizzo);
    setCivico(sCivico);
    setCitta(sCitta);
    setCAP(sCAP);
    setProvincia(sProvincia);
    setRegione(sRegione);
    setStato(sStato);
    setIdStato(sIdStato);
}

// ---------------------------------------------------------------------------------------------
// Property bag

void ucCitta::InitProperties()
{
    // Restores the defaults that WriteProperties compares against, then refreshes layout, colours,
    // state and height to match.
    m_enabled = true;
    m_locked = false;
    m_civicoVisibile = false;
    m_backColor = DefaultBackColor;
    m_foreColor = DefaultForeColor;
    m_connectionString.clear();
    m_idCitta.clear();
    for (QString &value : m_values)
        value.clear();
    m_boxes[BoxCivico]->hide();
    layoutParts();
    applyColors();
    applyEnabledAndLocked();
    setHeightTwips(DesignHeight);
}

void ucCitta::ReadProperties(const controlkit::PropertyBag &bag)
{
    // Missing string properties read as empty.
    auto text = [&bag](const char *key) {
        return bag.ReadProperty(QString::fromLatin1(key), QString()).toString();
    };
    m_backColor = bag.ReadProperty(QStringLiteral("BackColor"), DefaultBackColor).toUInt();
    m_foreColor = bag.ReadProperty(QStringLiteral("ForeColor"), DefaultForeColor).toUInt();
    m_enabled = bag.ReadProperty(QStringLiteral("Enabled"), true).toBool();
    m_civicoVisibile = bag.ReadProperty(QStringLiteral("CivicoVisibile"), false).toBool();
    m_locked = bag.ReadProperty(QStringLiteral("Locked"), false).toBool();
    m_connectionString = text("ConnectionString");
    m_idCitta = text("IdCitta");
    // Only stored: the boxes show them once the host sets them again.
    m_values[BoxIndirizzo] = text("Indirizzo");
    m_values[BoxCivico] = text("Civico");
    m_values[BoxCitta] = text("Citta");
    m_values[BoxProvincia] = text("Provincia");
    m_values[BoxCAP] = text("CAP");
    m_values[BoxRegione] = text("Regione");
    m_values[BoxStato] = text("Stato");
    // The number box visibility and the address width follow the flag read from the bag.
    m_boxes[BoxCivico]->setVisible(m_civicoVisibile);
    layoutParts();
    applyColors();
    applyEnabledAndLocked();
}

void ucCitta::WriteProperties(controlkit::PropertyBag &bag) const
{
    // Each property is written with the same default that ReadProperties uses for it.
    const QString empty;
    bag.WriteProperty(QStringLiteral("Enabled"), m_enabled, true);
    bag.WriteProperty(QStringLiteral("CivicoVisibile"), m_civicoVisibile, false);
    bag.WriteProperty(QStringLiteral("Locked"), m_locked, false);
    bag.WriteProperty(QStringLiteral("ConnectionString"), m_connectionString, empty);
    bag.WriteProperty(QStringLiteral("IdCitta"), m_idCitta, empty);
    bag.WriteProperty(QStringLiteral("Indirizzo"), m_values[BoxIndirizzo], empty);
    bag.WriteProperty(QStringLiteral("Civico"), m_values[BoxCivico], empty);
    bag.WriteProperty(QStringLiteral("Citta"), m_values[BoxCitta], empty);
    bag.WriteProperty(QStringLiteral("Provincia"), m_values[BoxProvincia], empty);
    bag.WriteProperty(QStringLiteral("CAP"), m_values[BoxCAP], empty);
    bag.WriteProperty(QStringLiteral("Regione"), m_values[BoxRegione], empty);
    bag.WriteProperty(QStringLiteral("Stato"), m_values[BoxStato], empty);
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, DefaultBackColor);
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, DefaultForeColor);
}

// ---------------------------------------------------------------------------------------------
// Boxes

void ucCitta::boxFocusIn(int index)
{
    // Remembered so that ExitFocus can tell whether the last focused part was a box or the search
    // button.
    m_activePart = m_boxes[index];
    // Selecting everything lets the first keystroke replace the whole value, which the length
    // check in CityBox::event relies on.
    m_boxes[index]->selectAll();
}

void ucCitta::boxFocusOut(int index, Qt::FocusReason reason)
{
    // Another window coming to the front (a message box, the pick list) is no leaving.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // Leaving a box upper-cases its text; setText fires boxTextChanged, so the stored value
    // follows the displayed one.
    CityBox *box = m_boxes[index];
    switch (index) {
    case BoxCitta:
        // The city box runs the homonym check, which also writes its upper-cased text back.
        ControllaOmonimi();
        break;
    case BoxCAP:
    case BoxCivico:
        box->setText(m_values[index].toUpper());
        break;
    default:
        // This branch also covers the address box, so leaving it upper-cases the address text and,
        // through boxTextChanged, its stored value.
        box->setText(box->text().toUpper());
        break;
    }
}

// Records the search button as the active part when it takes focus, so ExitFocus skips its checks
// while the button was the last part focused.
bool ucCitta::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmdRicerca && event->type() == QEvent::FocusIn)
        m_activePart = cmdRicerca;
    return controlkit::UserControl::eventFilter(watched, event);
}

bool ucCitta::boxKeyPress(int index, QKeyEvent *event)
{
    Q_UNUSED(index)
    switch (controlkit::asciiCode(event)) {
    case 13:
        handleEnter();
        return true;
    case 27:
        RipristinaValori();
        return true;
    default:
        return false;
    }
}

void ucCitta::boxKeyRelease(int index, QKeyEvent *event)
{
    // Completion runs on release, after the key has changed the text.
    const int keyCode = controlkit::virtualKey(event);
    // A key that only moves the cursor or deletes must not re-complete the text.
    if (TastoNavigazione(keyCode))
        return;
    switch (index) {
    case BoxCitta:
        CompletaCitta();
        break;
    case BoxCAP:
    case BoxProvincia:
    case BoxRegione:
    case BoxStato:
        CompletaAltro(Box(index));
        break;
    default:
        break;
    }
}

// Backspace and Delete are included so that deleting a completed tail does not bring it straight
// back.
bool ucCitta::TastoNavigazione(int keyCode)
{
    using namespace controlkit::vk;
    switch (keyCode) {
    case Back:
    case Return:
    case Shift:
    case End:
    case Home:
    case Left:
    case Right:
    case Delete:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Look-ups

CityConnection *ucCitta::connection(std::unique_ptr<CityConnection> *temporary, bool withoutEntry)
{
    // While focus is inside, the look-up opened by EnterFocus is shared with every caller.
    if (m_lookup)
        return m_lookup.get();
    // Focus entry refused (locked) or failed (and said so): the checks stay quiet.
    if (m_connectionString.isEmpty() || (focusInside() && !withoutEntry))
        return nullptr;
    // A connection that does not open was reported on entering, or by the pick list, which
    // opens its own first: saying it again for every statement helps nobody.
    QSqlError error;
    *temporary = CityConnection::open(m_connectionString, &error);
    // Returns null when the open failed, so every caller must check for it.
    return temporary->get();
}

// Fills the city columns and the city id; the address and number are left alone.
void ucCitta::putCityRow(const CityRow &row)
{
    setIdCitta(row.codice);
    setCitta(row.citta);
    setCAP(row.cap);
    setProvincia(row.provincia);
    setRegione(row.regione);
    setStato(row.stato);
    setIdStato(row.idStato);
}

void ucCitta::CompletaCitta()
{
    // Without the look-up connection (no connection string, or it did not open) there is
    // nothing to complete from; the user was told on entering.
    if (!m_lookup)
        return;
    CityBox *box = m_boxes[BoxCitta];
    // The typed prefix is kept upper-cased, matching how the city box stores its value.
    m_typedText = box->text().toUpper();
    m_typedLength = int(m_typedText.length());
    m_filter = m_lookup->like(QStringLiteral("CITTA"));
    std::optional<CityRow> row;
    QSqlError error;
    // Searches on the typed text followed by the % wildcard; for "ROM" the first matching row
    // fills the boxes.
    if (!m_lookup->firstRow(SelectCitta + m_filter, {m_typedText + QLatin1Char('%')}, &row, &error)) {
        reportError(error, m_lookup->db().driverName());
        return;
    }
    if (row) {
        putCityRow(*row);
        m_found = true;
        MostraEsitoRicerca(true);
        // If "ROM" became "ROMA", this selects from 3 for 1 character, so the next keystroke
        // replaces the completed tail.
        box->setSelection(m_typedLength, int(box->text().length()) - m_typedLength);
    } else if (m_found) {
        setIdCitta(QString());
        setCAP(QString());
        setProvincia(QString());
        setRegione(QString());
        setStato(QString());
        setIdStato(QString());
        m_found = false;
        MostraEsitoRicerca(false);
        // The cursor goes back to the end of the typed prefix.
        box->setCursorPosition(m_typedLength);
    }
}

void ucCitta::CompletaAltro(Box which)
{
    if (!m_lookup)
        return;
    CityBox *box = m_boxes[which];
    // Unlike the city, this prefix keeps the case it was typed in.
    m_typedText = box->text();
    m_typedLength = int(m_typedText.length());
    const char *column = which == BoxCAP ? "CAP"
                         : which == BoxProvincia ? "PROVINCIA"
                         : which == BoxRegione ? "REGIONE"
                                                : "STATO";
    m_filter = m_lookup->like(QString::fromLatin1(column));
    std::optional<CityRow> row;
    QSqlError error;
    if (!m_lookup->firstRow(SelectCitta + m_filter, {m_typedText + QLatin1Char('%')}, &row, &error)) {
        reportError(error, m_lookup->db().driverName());
        return;
    }
    // The boxes from this one on follow the row; those before it stay as typed.
    const Box filled[] = {BoxCAP, BoxProvincia, BoxRegione, BoxStato, BoxIdStato};
    // Maps a box to the row column that fills it; any box not listed falls through to the state
    // id.
    auto columnOf = [](const CityRow &r, Box b) {
        switch (b) {
        case BoxCAP: return r.cap;
        case BoxProvincia: return r.provincia;
        case BoxRegione: return r.regione;
        case BoxStato: return r.stato;
        default: return r.idStato;
        }
    };
    // Province comes after the postcode in the filling order of each look-up.
    const int first = which == BoxCAP ? 0 : which == BoxProvincia ? 1 : which == BoxRegione ? 2 : 3;
    if (row) {
        // Only a postcode match is taken as identifying the city, so the other columns clear the
        // id.
        setIdCitta(which == BoxCAP ? row->codice : QString());
        for (int i = first; i < 5; ++i)
            m_boxes[filled[i]]->setText(columnOf(*row, filled[i]));
        m_found = true;
    } else {
        setIdCitta(QString());
        // Clears only the boxes after the one typed in; for the province box that means region,
        // state and state id.
        if (which == BoxCAP)
            setProvincia(QString());
        if (which == BoxCAP || which == BoxProvincia)
            setRegione(QString());
        if (which != BoxStato)
            setStato(QString());
        setIdStato(QString());
        m_found = false;
    }
    // Selects the completed tail after the typed prefix, as for the city.
    box->setSelection(m_typedLength, int(box->text().length()) - m_typedLength);
    SetFocusSicuro(box);
}

void ucCitta::MostraEsitoRicerca(bool found)
{
    // A match brings back the blue searching prompt; a miss shows the red not-found notice.
    if (found)
        showInfo(InfoBlue, InfoSearching);
    else
        showInfo(InfoRed, InfoNotFound);
}

void ucCitta::ControllaOmonimi()
{
    // Compared upper-cased, as the snapshot from the boxes holds it.
    m_values[BoxCitta] = m_values[BoxCitta].toUpper();
    // When nothing differs from the snapshot, the check has already run or the data is unchanged,
    // so no query is made.
    if (m_values[BoxCitta] == m_saved.citta && m_values[BoxCAP] == m_saved.cap
        && m_values[BoxProvincia] == m_saved.provincia && m_values[BoxRegione] == m_saved.regione
        && m_values[BoxStato] == m_saved.stato && m_values[BoxIdStato] == m_saved.idStato)
        return;
    std::unique_ptr<CityConnection> temporary;
    if (CityConnection *conn = connection(&temporary, false)) {
        qint64 count = 0;
        QSqlError error;
        if (!conn->scalar(QStringLiteral("SELECT COUNT(CODICE) AS CONTA FROM CITTA WHERE CITTA = ?"),
                          {m_values[BoxCitta]}, &count, &error)) {
            reportError(error, conn->db().driverName());
        } else if (count > 1) {
            // The temporary connection is released before the pick list, which opens its own
            // connection.
            temporary.reset();
            // The list only opens when more than one row carries this exact city name.
            ScegliCitta(m_values[BoxCitta]);
        }
    }
    // Updating the snapshot keeps the check from running again until the city changes; Esc then
    // restores this city.
    m_saved.citta = m_values[BoxCitta];
    m_boxes[BoxCitta]->setText(m_values[BoxCitta]);
}

void ucCitta::CercaCitta()
{
    CityBox *box = m_boxes[BoxCitta];
    QString search = box->text();
    // Drops the tail that completion selected, so the search uses only what was typed; "ROMA" with
    // "A" selected searches "ROM".
    if (box->hasSelectedText())
        search.remove(box->selectionStart(), box->selectedText().length());
    box->setText(search);
    ScegliCitta(search);
}

void ucCitta::ScegliCitta(const QString &citta)
{
    // An empty code means the list was closed without a choice.
    const QString code = frmElenco::Display(citta, m_connectionString, window());
    // The host's window takes the activation back from the closed list.
    if (!QApplication::activeWindow() && window()->isVisible())
        QApplication::setActiveWindow(window());
    if (code.isEmpty())
        return;
    std::unique_ptr<CityConnection> temporary;
    // A locked control still fills its boxes from the list.
    CityConnection *conn = connection(&temporary, true);
    if (!conn)
        return;
    std::optional<CityRow> row;
    QSqlError error;
    if (!conn->firstRow(QStringLiteral("SELECT * FROM CITTA WHERE CODICE = ?"), {code}, &row, &error)) {
        reportError(error, conn->db().driverName());
        return;
    }
    // The temporary connection is released before the boxes are filled.
    temporary.reset();
    if (!row) {
        setIdCitta(QString());
        setCAP(QString());
        setProvincia(QString());
        setRegione(QString());
        setStato(QString());
        setIdStato(QString());
        MostraEsitoRicerca(false);
        return;
    }
    putCityRow(*row);
    MostraEsitoRicerca(true);
    // Focus goes to the last box, so the synthetic Tab that follows moves it to the next widget
    // after the control.
    SetFocusSicuro(m_boxes[BoxIdStato]);
    platform::waiter().wait(0.002);
    sendTab();
}

// Esc restores the snapshot taken on entry or after archiving; address and number are not
// restored.
void ucCitta::RipristinaValori()
{
    setIdCitta(m_saved.idCitta);
    // setText fires boxTextChanged, so the stored values follow the restored texts.
    m_boxes[BoxCitta]->setText(m_saved.citta);
    m_boxes[BoxProvincia]->setText(m_saved.provincia);
    m_boxes[BoxCAP]->setText(m_saved.cap);
    m_boxes[BoxRegione]->setText(m_saved.regione);
    m_boxes[BoxStato]->setText(m_saved.stato);
    m_boxes[BoxIdStato]->setText(m_saved.idStato);
}

// Counts the six city boxes that are not empty: none gives 0, all six give 2 and anything in
// between gives 1, so three filled boxes give 1.
int ucCitta::ControllaCampi() const
{
    int filled = 0;
    for (Box box : {BoxCitta, BoxCAP, BoxProvincia, BoxRegione, BoxStato, BoxIdStato}) {
        if (!m_boxes[box]->text().isEmpty())
            ++filled;
    }
    return filled == 0 ? 0 : filled == 6 ? 2 : 1;
}

QVariantList ucCitta::valuesAsStored() const
{
    // Order and cut lengths match the six placeholders of findStored and the INSERT columns after
    // the key; the postcode is cut to 5 characters even though 10 can be typed, and the state id
    // is not upper-cased.
    return {m_boxes[BoxCitta]->text().toUpper().left(150),  m_boxes[BoxCAP]->text().toUpper().left(5),
            m_boxes[BoxProvincia]->text().toUpper().left(2), m_boxes[BoxRegione]->text().toUpper().left(50),
            m_boxes[BoxStato]->text().toUpper().left(50),   m_boxes[BoxIdStato]->text().left(4)};
}

// Uses the look-up connection, so callers must check m_lookup first; on a query error this reports
// it and returns false.
bool ucCitta::findStored(std::optional<CityRow> *row)
{
    QSqlError error;
    if (!m_lookup->firstRow(QStringLiteral("SELECT * FROM CITTA WHERE CITTA = ? AND CAP = ? AND PROVINCIA = ?"
                                           " AND REGIONE = ? AND STATO = ? AND IDSTATO = ?"),
                            valuesAsStored(), row, &error)) {
        reportError(error, m_lookup->db().driverName());
        return false;
    }
    return true;
}

bool ucCitta::EsisteInArchivio()
{
    // Without a connection nothing can be checked or archived: nothing to ask either.
    if (!m_lookup)
        return true;
    // Compared as the row would keep them, so that a city just archived from a box holding
    // more than its column takes is found, not offered again.
    std::optional<CityRow> row;
    if (!findStored(&row))
        return true;
    return row.has_value();
}

void ucCitta::ArchiviaCitta()
{
    if (!m_lookup)
        return;
    // Looked up in the form the row keeps them, so that a row this control appended before is
    // found again even when a box holds more than its column takes.
    std::optional<CityRow> row;
    if (!findStored(&row))
        return;
    // An existing row only lends its id; no new row is added.
    if (row) {
        setIdCitta(row->codice);
    } else {
        // The new row's key comes from GeneraCodiceCitta and becomes the control's city id once
        // the insert succeeds.
        const QString key = GeneraCodiceCitta();
        QSqlError error;
        if (!m_lookup->execute(
                QStringLiteral("INSERT INTO CITTA (CODICE, CITTA, CAP, PROVINCIA, REGIONE, STATO,"
                               " IDSTATO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{key} + valuesAsStored(), &error)) {
            reportError(error, m_lookup->db().driverName());
            return;
        }
        setIdCitta(key);
        showInfo(InfoGreen, InfoArchived);
    }
    // Runs whether the row was found or inserted, so Esc now restores the archived values.
    saveValues();
}

void ucCitta::saveValues()
{
    // The snapshot holds the box texts as shown, which is what ControllaOmonimi and
    // RipristinaValori compare and restore.
    m_saved.idCitta = m_idCitta;
    m_saved.citta = m_boxes[BoxCitta]->text();
    m_saved.provincia = m_boxes[BoxProvincia]->text();
    m_saved.cap = m_boxes[BoxCAP]->text();
    m_saved.regione = m_boxes[BoxRegione]->text();
    m_saved.stato = m_boxes[BoxStato]->text();
    m_saved.idStato = m_boxes[BoxIdStato]->text();
}

void ucCitta::SetFocusSicuro(QWidget *widget)
{
    // Focus is moved only to a widget that is visible and enabled; otherwise nothing happens.
    if (widget && widget->isVisible() && widget->isEnabled())
        widget->setFocus(Qt::OtherFocusReason);
}

void ucCitta::sendTab()
{
    // Falls back to the window's focus widget when the application reports none.
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = window()->focusWidget();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(target, &press);
    // The press may have moved focus, so the release goes to whatever widget holds focus after it.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    if (QWidget *now = QApplication::focusWidget())
        QApplication::sendEvent(now, &release);
}

void ucCitta::handleEnter()
{
    // With all six boxes filled, Enter archives without asking and leaves the control through a
    // synthetic Tab.
    switch (ControllaCampi()) {
    case 2:
        ArchiviaCitta();
        SetFocusSicuro(m_boxes[BoxIdStato]);
        sendTab();
        break;
    case 1:
        // With some boxes filled Enter asks first; with none it does nothing.
        if (platform::prompter().msgBox(QStringLiteral("I campi relativi all'indirizzo non sono completi!\r\n"
                                                       "Proseguire con la memorizzazione?"),
                                        platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                                        QStringLiteral("Controllo campi città"))
            == platform::MsgResult::Yes) {
            ArchiviaCitta();
            sendTab();
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Focus of the whole control

void ucCitta::EnterFocus()
{
    // A disabled or locked control refuses entry straight away; ExitFocus then restores the height
    // and returns before its checks.
    if (!m_enabled || m_locked) {
        ExitFocus();
        return;
    }
    // Without a connection string the control keeps its design height and opens no look-up.
    if (m_connectionString.isEmpty()) {
        platform::prompter().msgBox(QStringLiteral("Stringa di Connessione asente"),
                                    platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        return;
    }
    showInfo(InfoBlue, InfoSearching);
    setHeightTwips(FocusHeight);
    // The snapshot taken here is what Esc restores and what the homonym check compares against.
    saveValues();
    // Any connection left over from an earlier entry is dropped before a new one is opened.
    m_lookup.reset();
    QSqlError error;
    m_lookup = CityConnection::open(m_connectionString, &error);
    if (m_lookup) {
        // The table must be there for the look-ups; reading no row proves it.
        qint64 none = 0;
        // A query that can return no row succeeds only if the table exists; if it fails the
        // look-up is dropped and completion stays off.
        if (!m_lookup->scalar(QStringLiteral("SELECT COUNT(*) FROM CITTA WHERE 1 = 0"), {}, &none, &error))
            m_lookup.reset();
    }
    if (!m_lookup)
        reportError(error, QStringLiteral("mkCitta"));
}

void ucCitta::ExitFocus()
{
    // The height always shrinks back, even when the checks below are skipped.
    setHeightTwips(DesignHeight);
    // While the search button was the last part focused, the checks are skipped and the look-up
    // stays open.
    if (m_activePart == cmdRicerca)
        return;
    if (!m_enabled || m_locked)
        return;
    switch (ControllaCampi()) {
    case 2:
        // The question is only asked when the data is not already in the table; EsisteInArchivio
        // answers true when it cannot check.
        if (!EsisteInArchivio()
            && platform::prompter().msgBox(QStringLiteral("I dati inseriti non risultano in archivio!\r\n\r\n"
                                                          "Premere \"OK\" per archiviare i dati inseriti\r\n"
                                                          "Premere \"Annulla\" per lasciare i dati senza "
                                                          "memorizzare in archivio"),
                                           platform::MsgButtons::OkCancel, platform::MsgIcon::Information,
                                           QStringLiteral("Gestione Città"))
                   == platform::MsgResult::Ok)
            ArchiviaCitta();
        break;
    case 1:
        if (!EsisteInArchivio() && platform::prompter().msgBox(
                                       QStringLiteral("Le caselle non riusltano completamente compilate!\r\n"
                                                      "Archiviare i dati incompleti?"),
                                       platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                                       QStringLiteral("Gestione Città")) == platform::MsgResult::Yes)
            ArchiviaCitta();
        break;
    default:
        break;
    }
    // Closing the look-up turns completion off until the next EnterFocus.
    m_lookup.reset();
}

} // namespace mkCitta
