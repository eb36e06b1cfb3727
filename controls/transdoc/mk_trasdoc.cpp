/*
 * Builds one line card, lays it out in twips and switches it between a closed and an open size as
 * the focus enters and leaves it. buildParts stores each part's twips rectangle as a "twips"
 * property; placeParts turns those rectangles into pixels at the current DPI. loadValues, which
 * Connetti also goes through, fills the card through the setters, and each setter reports its
 * change to the host by name. Text in the quantity box reaches onQuantityChanged through the box's
 * Change signal, and that method keeps the entered quantity and Evaso up to date. Enter in the box
 * raises Invio.
 */
#include "controls/transdoc/mk_trasdoc.h"

#include "platform/controlkit/twips.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/txteuroqv.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

#include <optional>

namespace mkTrasformaDocumenti {

namespace {

constexpr controlkit::OleColor CaptionGrey = controlkit::oleRgb(128, 128, 128);
constexpr controlkit::OleColor ListinoColor = controlkit::oleRgb(0, 128, 128);
constexpr controlkit::OleColor QuantityText = controlkit::oleRgb(0, 0, 255);
constexpr controlkit::OleColor QuantityBack = controlkit::oleRgb(255, 255, 238);
// Row heights in twips: a caption row is 210 high and a value row 300.
constexpr int CaptionHeight = 210;
constexpr int ValueHeight = 300;
// Frames: shadow at 45,45 and border at 0,0 both 9060 wide, background at 30,30 9000 wide.
constexpr int FrameWidth = 9060;
constexpr int BackWidth = 9000;
// How much less high than the control the shadow and border are, and the background inside them.
constexpr int FrameShrink = 45;
// Worked: closed, 630 high, gives frames 585 high and a background 525 high; open, 1620 high,
// gives 1575 and 1515.
constexpr int BackShrink = 105;
// setOrdine gives the packaging label this width, narrower than the 5670 that buildParts gives it.
constexpr int ConfezioniOrderWidth = 5580;

// Message text of the box that loadValues shows when an amount column holds something that is no
// amount.
const QString TypeMismatch = QStringLiteral("Tipo non corrispondente");

// The Window colour shows only on widgets that fill their background; buildParts turns that on for
// the three frames.
void setBackground(QWidget *w, controlkit::OleColor color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, controlkit::toQColor(color, pal));
    w->setPalette(pal);
}

// Sets both roles, so one call colours a label's text and an edit's text alike.
void setForeground(QWidget *w, controlkit::OleColor color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, controlkit::toQColor(color, pal));
    pal.setColor(QPalette::Text, controlkit::toQColor(color, pal));
    w->setPalette(pal);
}

// A null value gives an empty string instead of any text QVariant would make of it.
QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// An amount from a loose value: a number, or a text in the Italian form or with a point.
// A number beyond the amounts' range is none.
std::optional<Money> amountOf(const QVariant &value)
{
    // An absent value loads as the default Money(), which the quantity check treats as zero, so a
    // null column is never refused.
    if (value.isNull())
        return Money();
    // A value that already holds a Money, as Connetti passes it, goes to db::readAmount instead of
    // the numeric cases.
    if (value.metaType() == QMetaType::fromType<Money>())
        return db::readAmount(value);
    // Turns an amount outside Money's range into none, so a too-large integer or double is refused
    // like a text that is no number.
    const auto entro = [](Money amount) {
        return amount.inRange() ? std::optional<Money>(amount) : std::nullopt;
    };
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return entro(Money::fromWhole(value.toLongLong()));
    // Compared with Money::MaxUnits first, so only values within it reach the signed conversion.
    case QMetaType::ULongLong:
        return value.toULongLong() > quint64(Money::MaxUnits) ? std::nullopt
                                                              : entro(Money::fromWhole(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return entro(Money::fromDouble(value.toDouble()));
    // A text goes straight to Money::parse, and its result is returned as it is, without entro.
    case QMetaType::QString:
        return Money::parse(value.toString());
    // Any other type, a bool or a date for example, is none, and loadValues then shows the
    // mismatch box.
    default:
        return std::nullopt;
    }
}

} // namespace

const QString mk_TrasDoc::ErrorTitle = QStringLiteral("OCX Trasforma documenti");
const QString mk_TrasDoc::LoadErrorTitle = QStringLiteral("OCX TraformaDocumenti (Connetti)");

mk_TrasDoc::mk_TrasDoc(QWidget *parent)
    : controlkit::UserControl(parent)
{
    setObjectName(QStringLiteral("mk_TrasDoc"));
    // Must run first: the focus proxy below and setOpen both use parts that buildParts creates.
    buildParts();
    // Clicking anywhere on the card puts the cursor into the quantity box.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(txtQtaInserire);
    // Lays the card out at the closed height and gives it the closed colours.
    setOpen(false);
}

mk_TrasDoc::~mk_TrasDoc() = default;

QLabel *mk_TrasDoc::makeLabel(const QString &name, const QString &caption, int left, int top, int width,
                              int height, bool caption_)
{
    auto *label = new QLabel(caption, FraSfondo);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // placeParts reads this rectangle to place and size the label, so a part without it is never
    // moved.
    label->setProperty("twips", QRect(left, top, width, height));
    if (caption_)
        setForeground(label, CaptionGrey);
    return label;
}

void mk_TrasDoc::buildParts()
{
    fraOmbra = new QFrame(this);
    fraOmbra->setObjectName(QStringLiteral("fraOmbra"));
    fraBordo = new QFrame(this);
    fraBordo->setObjectName(QStringLiteral("fraBordo"));
    FraSfondo = new QFrame(this);
    FraSfondo->setObjectName(QStringLiteral("FraSfondo"));
    // Without auto-fill the palette colours that setBackground sets would not be painted.
    for (QFrame *f : {fraOmbra, fraBordo, FraSfondo})
        f->setAutoFillBackground(true);
    setBackground(fraOmbra, ShadowColor);

    makeLabel(QStringLiteral("lblCodiceArticoloDesc"), QStringLiteral("Codice Articolo"), 60, 0, 2025,
              CaptionHeight, true);
    makeLabel(QStringLiteral("lblNomeArticoloDesc"), QStringLiteral("Nome Articolo"), 2100, 0, 4590,
              CaptionHeight, true);
    lblQuantitaDescrizione = makeLabel(QStringLiteral("lblQuantitaDescrizione"), QStringLiteral("Rimanenza"),
                                       6705, 0, 990, CaptionHeight, true);
    lblQtaTotali = makeLabel(QStringLiteral("lblQtaTotali"), QStringLiteral("Qta Inserire"), 7695, 0, 1215,
                             CaptionHeight);
    // Not a grey caption, so its text colour is set to black here.
    setForeground(lblQtaTotali, controlkit::oleRgb(0, 0, 0));

    lblCodiceArticolo = makeLabel(QStringLiteral("lblCodiceArticolo"), QStringLiteral("Codice Articolo"), 60,
                                  210, 2025, ValueHeight);
    lblNomeArticolo = makeLabel(QStringLiteral("lblNomeArticolo"), QStringLiteral("Nome Articolo"), 2100, 210,
                                4590, ValueHeight);
    lblQtaRimanenza = makeLabel(QStringLiteral("lblQtaRimanenza"), QStringLiteral("0"), 6705, 210, 990,
                                ValueHeight);

    txtQtaInserire = new widgets::txtEuroQV(FraSfondo);
    txtQtaInserire->setObjectName(QStringLiteral("txtQtaInserire"));
    txtQtaInserire->setNrdecimali(-1);
    // Gets a twips rectangle like the labels, so placeParts places the box with them.
    txtQtaInserire->setProperty("twips", QRect(7710, 210, 1215, ValueHeight));
    {
        QPalette pal = txtQtaInserire->palette();
        pal.setColor(QPalette::Text, controlkit::toQColor(QuantityText));
        pal.setColor(QPalette::Base, controlkit::toQColor(QuantityBack));
        txtQtaInserire->setPalette(pal);
    }
    // Change drives the quantity rule, and KeyPress routes printable keys to the same handler that
    // Enter uses.
    connect(txtQtaInserire, &widgets::txtEuroQV::Change, this, &mk_TrasDoc::onQuantityChanged);
    connect(txtQtaInserire, &widgets::txtEuroQV::KeyPress, this, &mk_TrasDoc::onKeyPress);
    // The box reports only printable keys; Enter is watched here.
    txtQtaInserire->installEventFilter(this);

    // Rows from here down show only when the card is open. Worked: the closed background is 525
    // high, so this row at 510 shows 15 twips and the row at 705 is cut off, while the open
    // background of 1515 holds everything down to 1095 + 300 = 1395.
    lblQtaOrdinatiDesc = makeLabel(QStringLiteral("lblQtaOrdinatiDesc"), QStringLiteral("Ordinati"), 5685,
                                   510, 990, CaptionHeight, true);
    lblQtaSpeditiDesc = makeLabel(QStringLiteral("lblQtaSpeditiDesc"), QStringLiteral("Spediti"), 6705, 510,
                                  990, CaptionHeight, true);
    lblPrezzoDesc = makeLabel(QStringLiteral("lblPrezzoDesc"), QStringLiteral("Prezzo unitario"), 7680, 510,
                              1215, CaptionHeight, true);

    lblDescConfezioni = makeLabel(QStringLiteral("lblDescConfezioni"), QStringLiteral("Confezioni um e qta"),
                                  60, 705, 5670, ValueHeight);
    lblQtaOrdinati = makeLabel(QStringLiteral("lblQtaOrdinati"), QStringLiteral("0"), 5685, 705, 990,
                               ValueHeight);
    lblQtaSpediti = makeLabel(QStringLiteral("lblQtaSpediti"), QStringLiteral("0"), 6705, 705, 990,
                              ValueHeight);
    lblPrezzo = makeLabel(QStringLiteral("lblPrezzo"), QStringLiteral("0"), 7710, 705, 1215, ValueHeight);

    lblDocumento = makeLabel(QStringLiteral("lblDocumento"), QStringLiteral("Nr e data ordine"), 60, 1095,
                             4275, ValueHeight);
    QFont verdana = lblDocumento->font();
    verdana.setFamily(QStringLiteral("Verdana"));
    lblDocumento->setFont(verdana);
    lblListinoDesc = makeLabel(QStringLiteral("lblListinoDesc"), QStringLiteral("Listino:"), 4590, 1140, 675,
                               315);
    setForeground(lblListinoDesc, ListinoColor);
    lblListino = makeLabel(QStringLiteral("lblListino"), QStringLiteral("NomeListino"), 5370, 1095, 3555,
                           ValueHeight);
}

QSize mk_TrasDoc::sizeHint() const
{
    // At 96 dpi, 15 twips make one pixel: 9090 × 630 gives 606 × 42 pixels closed, and 1620 gives
    // 108 open.
    const int dpi = controlkit::dpiOf(this);
    return {controlkit::twipsToPixels(Width, dpi),
            controlkit::twipsToPixels(m_open ? OpenHeight : ClosedHeight, dpi)};
}

void mk_TrasDoc::placeParts()
{
    const int dpi = controlkit::dpiOf(this);
    auto px = [dpi](int twips) { return controlkit::twipsToPixels(twips, dpi); };
    const int height = m_open ? OpenHeight : ClosedHeight;
    const int frameHeight = height - FrameShrink;
    // Resizes the card itself as well, so the host sees the new height.
    resize(px(Width), px(height));
    controlkit::setTwipsGeometry(fraOmbra, 45, 45, FrameWidth, frameHeight, dpi);
    controlkit::setTwipsGeometry(fraBordo, 0, 0, FrameWidth, frameHeight, dpi);
    controlkit::setTwipsGeometry(FraSfondo, 30, 30, BackWidth, height - BackShrink, dpi);
    // Direct children only, so widgets inside the quantity box keep the layout the box gives them.
    const QList<QWidget *> parts = FraSfondo->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : parts) {
        const QVariant twips = w->property("twips");
        if (!twips.isValid())
            continue;
        controlkit::setTwipsGeometry(w, twips.toRect(), dpi);
    }
}

void mk_TrasDoc::setOpen(bool open)
{
    m_open = open;
    // Layout comes before the colours. Both depend only on m_open, which must be set first.
    placeParts();
    setBackground(fraOmbra, ShadowColor);
    setBackground(fraBordo, open ? OpenBorderColor : ClosedBorderColor);
    setBackground(FraSfondo, open ? OpenBackColor : ClosedBackColor);
}

void mk_TrasDoc::EnterFocus()
{
    // setOpen runs before the signal, so a handler of Apertura already finds the card at its open
    // size.
    setOpen(true);
    emit Apertura();
}

void mk_TrasDoc::ExitFocus()
{
    setOpen(false);
    emit Chiusura();
}

QString mk_TrasDoc::plainText(Money amount)
{
    // Every point becomes a comma, so the text uses a decimal comma where the SQL text had a
    // point.
    return amount.toSqlText().replace(u'.', u',');
}

// ---------------------------------------------------------------------------------------------
// Loading a line

void mk_TrasDoc::Connetti(const QString &pCodArt, const QString &pNomeArt, const QString &pCodOrdTesta,
                          const QString &pCodOrdCorpo, Money pQtaRimanenza, Money pQtaOrdinati,
                          Money pQtaSpediti, const QString &pConfDesc, const QString &Doc_Desc,
                          const QString &pListinoNome, Money pPrezzoArt, bool pOrdine)
{
    // Index order that loadValues expects: 0 code, 1 name, 2 head key, 3 line key, 4 remaining, 5
    // ordered, 6 shipped, 7 packaging, 8 document, 9 price list, 10 price, 11 order flag. Amounts
    // go in as Money so amountOf takes its Money branch.
    loadValues({pCodArt, pNomeArt, pCodOrdTesta, pCodOrdCorpo, QVariant::fromValue(pQtaRimanenza),
                QVariant::fromValue(pQtaOrdinati), QVariant::fromValue(pQtaSpediti), pConfDesc, Doc_Desc,
                pListinoNome, QVariant::fromValue(pPrezzoArt), pOrdine});
}

void mk_TrasDoc::loadValues(const QVariantList &values)
{
    // QList::value gives an invalid QVariant past the end, so a short list loads empty texts and
    // zero amounts. Only the two keys refuse it.
    auto at = [&values](int i) { return values.value(i); };
    if (textOf(at(2)).isEmpty() || textOf(at(3)).isEmpty()) {
        platform::prompter().msgBox(QStringLiteral("Errore caricamento dati!\nCodice documento assente!"),
                                    platform::MsgButtons::OkOnly, platform::MsgIcon::Critical, ErrorTitle);
        // Only the background with its labels is hidden. Shadow, border and every value from the
        // earlier load stay as they are.
        FraSfondo->hide();
        return;
    }
    // A card that refused an earlier load shows its content again.
    FraSfondo->show();

    // Column by column, so that a value that is no amount stops the load where it is.
    auto amount = [&](int i, Money *out) {
        const std::optional<Money> a = amountOf(at(i));
        if (!a) {
            platform::prompter().msgBox(TypeMismatch, platform::MsgButtons::OkOnly,
                                        platform::MsgIcon::Information, LoadErrorTitle);
            return false;
        }
        *out = *a;
        return true;
    };
    Money money;
    // Values are written as they are read. Worked: if column 5 is no amount, code, name and
    // remaining quantity come from the new row, while the ordered quantity and everything after it
    // keep the earlier load's values.
    setPCodiceArticolo(textOf(at(0)));
    setPNomeArticolo(textOf(at(1)));
    if (!amount(4, &money))
        return;
    setPQuantitaRimanenza(money);
    if (!amount(5, &money))
        return;
    setPQuantitaOrdinati(money);
    if (!amount(6, &money))
        return;
    setPQuantitaSpediti(money);
    setPDocumentoDesc(textOf(at(8)));
    setPListinoNome(textOf(at(9)));
    if (!amount(10, &money))
        return;
    setPPrezzoArticolo(money);

    // The entry rule runs on this write and enters the whole remaining quantity.
    txtQtaInserire->setText(plainText(m_qtaRimanenza));

    // These are written only after the box write, so the quantity rule above runs while the keys
    // of the earlier load are still in place.
    setPConfezioniDesc(textOf(at(7)));
    setPCodiceOrdineCorpo(textOf(at(3)));
    setPCodiceOrdineTesta(textOf(at(2)));
    // The flag only: the captions stay as the last order switch left them.
    m_ordine = at(11).toBool();
    PropertyChanged(QStringLiteral("Ordine"));
    // Set to true whatever the box rule left. Worked: with a remaining quantity of -2, the box is
    // corrected to 0 and the rule computes false, then this write makes it true.
    setEvaso(true);
}

// ---------------------------------------------------------------------------------------------
// The quantity box

void mk_TrasDoc::onQuantityChanged()
{
    // Skipped during a correction written back below. The nested call then only records the
    // corrected value.
    if (!m_correcting) {
        const Money typed = txtQtaInserire->value();
        // Worked: remaining 10, typed 12: a message is shown, the box is set back to "10", and
        // Evaso ends true.
        if (typed > m_qtaRimanenza) {
            platform::prompter().msgBox(
                    QStringLiteral("Non è possibile inserire una quantità maggiore di quella residua"),
                    platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
            m_correcting = true;
            txtQtaInserire->setText(plainText(m_qtaRimanenza));
            m_correcting = false;
        } else if (typed < Money()) {
            platform::prompter().msgBox(QStringLiteral("Non è possibile inserire una quantità negativa!"),
                                        platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
            m_correcting = true;
            txtQtaInserire->setText(QStringLiteral("0"));
            m_correcting = false;
        }
    }
    // Runs on every change, corrections included, so the stored quantity always matches what the
    // box finally shows.
    m_qtaInserire = txtQtaInserire->value();
    // Evaso is true only when the entered quantity equals the remaining quantity exactly.
    m_evaso = m_qtaInserire == m_qtaRimanenza;
    PropertyChanged(QStringLiteral("Evaso"));
}

void mk_TrasDoc::onKeyPress(int *keyAscii)
{
    // 13 is the carriage return code. Setting it to 0 keeps the key from the box, and Invio tells
    // the host that Enter was pressed.
    if (*keyAscii == 13) {
        *keyAscii = 0;
        emit Invio();
    }
}

bool mk_TrasDoc::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtQtaInserire && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter are consumed here (true), so the box never receives them. Both go
        // through onKeyPress as code 13.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            int code = 13;
            onKeyPress(&code);
            return true;
        }
    }
    // Every other event, and events of other objects, go on to the base filter unchanged.
    return controlkit::UserControl::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Properties

void mk_TrasDoc::setPCodiceArticolo(const QString &value)
{
    // Each setter from here stores the value, shows it in its label where it has one (amounts
    // through plainText), and reports the change to the host by name.
    m_codiceArticolo = value;
    lblCodiceArticolo->setText(value);
    PropertyChanged(QStringLiteral("pCodiceArticolo"));
}

void mk_TrasDoc::setPNomeArticolo(const QString &value)
{
    m_nomeArticolo = value;
    lblNomeArticolo->setText(value);
    PropertyChanged(QStringLiteral("pNomeArticolo"));
}

void mk_TrasDoc::setPQuantitaRimanenza(Money value)
{
    m_qtaRimanenza = value;
    lblQtaRimanenza->setText(plainText(value));
    PropertyChanged(QStringLiteral("pQuantitaRimanenza"));
}

void mk_TrasDoc::setPQuantitaOrdinati(Money value)
{
    m_qtaOrdinati = value;
    lblQtaOrdinati->setText(plainText(value));
    PropertyChanged(QStringLiteral("pQuantitaOrdinati"));
}

void mk_TrasDoc::setPQuantitaSpediti(Money value)
{
    m_qtaSpediti = value;
    lblQtaSpediti->setText(plainText(value));
    PropertyChanged(QStringLiteral("pQuantitaSpediti"));
}

void mk_TrasDoc::setPConfezioniDesc(const QString &value)
{
    m_confezioniDesc = value;
    lblDescConfezioni->setText(value);
    PropertyChanged(QStringLiteral("pConfezioniDesc"));
}

void mk_TrasDoc::setPDocumentoDesc(const QString &value)
{
    m_documentoDesc = value;
    lblDocumento->setText(value);
    PropertyChanged(QStringLiteral("pDocumentoDesc"));
}

void mk_TrasDoc::setPListinoNome(const QString &value)
{
    m_listinoNome = value;
    lblListino->setText(value);
    PropertyChanged(QStringLiteral("pListinoNome"));
}

void mk_TrasDoc::setPPrezzoArticolo(Money value)
{
    m_prezzo = value;
    lblPrezzo->setText(plainText(value));
    PropertyChanged(QStringLiteral("pPrezzoArticolo"));
}

void mk_TrasDoc::setPQuantitaInserire(Money value)
{
    // Only the stored value changes: the box keeps its text, and the next change in the box
    // overwrites this value.
    m_qtaInserire = value;
    PropertyChanged(QStringLiteral("pQuantitaInserire"));
}

void mk_TrasDoc::setPCodiceOrdineTesta(const QString &value)
{
    // The two keys have no label. They are only stored and reported.
    m_codiceTesta = value;
    PropertyChanged(QStringLiteral("pCodiceOrdineTesta"));
}

void mk_TrasDoc::setPCodiceOrdineCorpo(const QString &value)
{
    m_codiceCorpo = value;
    PropertyChanged(QStringLiteral("pCodiceOrdineCorpo"));
}

void mk_TrasDoc::setEvaso(bool value)
{
    m_evaso = value;
    PropertyChanged(QStringLiteral("Evaso"));
}

void mk_TrasDoc::setOrdine(bool value)
{
    m_ordine = value;
    // True shows the order details and the "Rimanenza" caption. False hides the price and the
    // ordered and shipped quantities.
    lblQuantitaDescrizione->setText(value ? QStringLiteral("Rimanenza") : QStringLiteral("Quantità"));
    QRect r = lblDescConfezioni->property("twips").toRect();
    r.setWidth(ConfezioniOrderWidth);
    // Only the stored rectangle changes here. The placeParts call below applies it to the label.
    lblDescConfezioni->setProperty("twips", r);
    for (QLabel *l : {lblPrezzo, lblPrezzoDesc, lblQtaOrdinati, lblQtaSpediti, lblQtaOrdinatiDesc,
                      lblQtaSpeditiDesc})
        l->setVisible(value);
    placeParts();
    PropertyChanged(QStringLiteral("Ordine"));
}

bool mk_TrasDoc::Enabled() const
{
    // WA_ForceDisabled is set only by an explicit setEnabled(false) on this widget, so a disabled
    // parent does not change the result.
    return !testAttribute(Qt::WA_ForceDisabled);
}

void mk_TrasDoc::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    PropertyChanged(QStringLiteral("Enabled"));
}

// ---------------------------------------------------------------------------------------------
// Property bag

namespace {

Money readMoney(const controlkit::PropertyBag &bag, const QString &key)
{
    // Falls back to the default amount both when the key is missing and when its value is no
    // amount.
    const QVariant v = bag.ReadProperty(key, QVariant::fromValue(Money()));
    return amountOf(v).value_or(Money());
}

} // namespace

void mk_TrasDoc::InitProperties()
{
    // Enabled goes through QWidget directly, so, as with the fields below, no change is reported
    // and no label is touched.
    QWidget::setEnabled(true);
    m_qtaInserire = Money();
    m_codiceTesta.clear();
    m_codiceCorpo.clear();
    m_prezzo = Money();
    m_evaso = false;
    m_ordine = false;
}

void mk_TrasDoc::ReadProperties(const controlkit::PropertyBag &bag)
{
    QWidget::setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    m_qtaInserire = readMoney(bag, QStringLiteral("pQuantitaInserire"));
    m_codiceTesta = bag.ReadProperty(QStringLiteral("pCodiceOrdineTesta"), QString()).toString();
    m_codiceCorpo = bag.ReadProperty(QStringLiteral("pCodiceOrdineCorpo"), QString()).toString();
    m_prezzo = readMoney(bag, QStringLiteral("pPrezzoArticolo"));
    m_evaso = bag.ReadProperty(QStringLiteral("Evaso"), false).toBool();
    // Fields are written directly: Ordine comes back without setOrdine, so captions and detail
    // visibility stay as they were.
    m_ordine = bag.ReadProperty(QStringLiteral("Ordine"), false).toBool();
}

void mk_TrasDoc::WriteProperties(controlkit::PropertyBag &bag) const
{
    // Writes the same seven values that ReadProperties reads, each with the default that
    // ReadProperties falls back to.
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.WriteProperty(QStringLiteral("pQuantitaInserire"), QVariant::fromValue(m_qtaInserire),
                      QVariant::fromValue(Money()));
    bag.WriteProperty(QStringLiteral("pCodiceOrdineTesta"), m_codiceTesta, QString());
    bag.WriteProperty(QStringLiteral("pCodiceOrdineCorpo"), m_codiceCorpo, QString());
    bag.WriteProperty(QStringLiteral("pPrezzoArticolo"), QVariant::fromValue(m_prezzo),
                      QVariant::fromValue(Money()));
    bag.WriteProperty(QStringLiteral("Evaso"), m_evaso, false);
    bag.WriteProperty(QStringLiteral("Ordine"), m_ordine, false);
}

} // namespace mkTrasformaDocumenti
