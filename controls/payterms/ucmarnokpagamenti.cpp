/*
 * A panel that shows one payment type and its category as two look-up boxes, two number boxes, a
 * pair of option buttons and labels that turn the type's values into sentences. Each public setter
 * stores a property, updates the widget that shows it and emits PropertyChanged, while the box
 * handlers store what the user types back into the same properties. Typing in a look-up box runs a
 * LIKE query on each key release and loads the first match through CaricaCategoria or
 * CaricaPagamento. Pressing Enter counts the matches and opens a pick list when more than one
 * fits. Database reads go through m_connessione, which is opened on demand from the connection
 * text, and each payment row is checked column by column in Pagamento::leggi before anything is
 * shown. The property bag methods save and restore the stored values.
 */
#include "controls/payterms/ucmarnokpagamenti.h"

#include "controls/payterms/frasi.h"
#include "controls/payterms/frmelenco.h"
#include "platform/controlkit/keys.h"
#include "platform/controlkit/twips.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <limits>

namespace mkMarnokPagamenti {

namespace {

// The columns a payment type is read from, in the order of the properties they fill.
const QString ColonnePagamento = QStringLiteral(
        "CODICE, CAT, CAT_DESCR, CAT_RIBA, COSTO, DESCRIZIONE, FREQ_COSTO, FREQ_SCAD, GoM_FREQ_SCAD, "
        "GIORNO_MESI_SLITTATI, GiornoScad, INIZIO_SCAD, GoM_INIZIO_SCAD, IVA, NO_DOMENICA, NO_SABATO, "
        "NrRate, I_MESE, SCONTO, II_MESE, SLITTA_SCADENZE_SU_SLITTATE");
// Read by CaricaCategoria, which needs all four columns to hold text; a Null in any of them stops
// the load.
const QString ColonneCategoria = QStringLiteral("CODICE, CAT, DESCRIZIONE, RIBA");

// Builds the error for a Null in a column that must hold text, naming the table and column in the
// message, e.g. TipiPagamenti.CODICE.
Errore erroreNull(const QString &tabella, const QString &colonna)
{
    return {QStringLiteral("94"),
            QStringLiteral("Utilizzo non valido di Null (%1.%2)").arg(tabella, colonna), TitoloComponente};
}

// A text column read as stored: a Null cannot be shown.
bool testo(const QSqlRecord &r, const QString &tabella, const QString &colonna, QString *out, Errore *e)
{
    const QVariant v = r.value(colonna);
    // On a Null, *out keeps its old value and *e is filled; on success *e is left untouched, so a
    // caller can chain several reads and report only the first failure.
    if (v.isNull()) {
        *e = erroreNull(tabella, colonna);
        return false;
    }
    *out = v.toString();
    return true;
}

// A text column with the empty text for a Null.
QString testoNz(const QSqlRecord &r, const QString &colonna)
{
    const QVariant v = r.value(colonna);
    // Unlike testo, this never fails, so descriptions and the day and month texts read through it
    // show as empty instead of stopping the load.
    return v.isNull() ? QString() : v.toString();
}

// A whole-number column. A Null has no number unless a default is given.
bool intero(const QSqlRecord &r, const QString &colonna, qint16 *out, Errore *e, bool nullZero = false)
{
    const QVariant v = r.value(colonna);
    // Only NrRate is read with nullZero set, so a Null there reads as 0, while a Null in any other
    // number column stops the load with the mismatch error below.
    if (v.isNull()) {
        if (nullZero) {
            *out = 0;
            return true;
        }
        *e = {QStringLiteral("13"),
              QStringLiteral("Tipo non corrispondente (TipiPagamenti.%1)").arg(colonna), TitoloComponente};
        return false;
    }
    // The value is read as 64-bit first so that the range check runs before narrowing: 40000 is
    // above 32767 and gives the overflow error, while 300 becomes qint16 300.
    const qlonglong n = v.toLongLong();
    if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max()) {
        *e = {QStringLiteral("6"), QStringLiteral("Overflow (TipiPagamenti.%1)").arg(colonna),
              TitoloComponente};
        return false;
    }
    *out = qint16(n);
    return true;
}

// Numbers as the user's (Italian) number format writes them: decimal comma, no grouping.
QString testoNumero(const QString &plain)
{
    // Only points are swapped, e.g. "12.50" becomes "12,50", and text without a point passes
    // unchanged; this is the form txtScontoPagamento_Change parses back with the Italian locale.
    QString s = plain;
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

} // namespace

// One payment type's values, in the order the properties are set: each number before its
// unit, Sunday's flag before Saturday's, so that the sentences come out as the design has them.
struct ucMarnokPagamenti::Pagamento
{
    QString codice;
    // Built from the COSTO column's whole number through Money::fromUnits, with no 16-bit range
    // check.
    Money costo;
    QString descrizione;
    // Used as an index into optPagamentoCosto once setFrequenzaCosto has brought it to 0 or 1.
    qint16 frequenzaCosto = 0;
    qint16 frequenzaScadenza = 0;
    qint16 frequenzaScadenzaGoM = 0;
    QString giornoMesiSlittati;
    QString giornoScadenza;
    qint16 inizioScadenza = 0;
    qint16 inizioScadenzaGoM = 0;
    qint16 iva = 0;
    bool noDomenica = false;
    bool noSabato = false;
    // Holds 0 when the NrRate column is Null.
    qint16 nrRate = 0;
    QString primoMese;
    double sconto = 0;
    QString secondoMese;
    bool slitta = false;

    // False, with the cause, for a row the panel cannot show.
    bool leggi(const QSqlRecord &r, Errore *e)
    {
        const QString t = QStringLiteral("TipiPagamenti");
        // Columns are read in order and the first failure returns at once, leaving the fields read
        // so far already set; every caller then drops the Pagamento without showing it.
        if (!testo(r, t, QStringLiteral("CODICE"), &codice, e))
            return false;
        // COSTO is checked here rather than through intero because it is kept whole in a Money
        // instead of a qint16.
        const QVariant c = r.value(QStringLiteral("COSTO"));
        if (c.isNull()) {
            *e = {QStringLiteral("13"), QStringLiteral("Tipo non corrispondente (TipiPagamenti.COSTO)"),
                  TitoloComponente};
            return false;
        }
        costo = Money::fromUnits(c.toLongLong());
        descrizione = testoNz(r, QStringLiteral("DESCRIZIONE"));
        if (!intero(r, QStringLiteral("FREQ_COSTO"), &frequenzaCosto, e)
            || !intero(r, QStringLiteral("FREQ_SCAD"), &frequenzaScadenza, e)
            || !intero(r, QStringLiteral("GoM_FREQ_SCAD"), &frequenzaScadenzaGoM, e))
            return false;
        giornoMesiSlittati = testoNz(r, QStringLiteral("GIORNO_MESI_SLITTATI"));
        giornoScadenza = testoNz(r, QStringLiteral("GiornoScad"));
        if (!intero(r, QStringLiteral("INIZIO_SCAD"), &inizioScadenza, e)
            || !intero(r, QStringLiteral("GoM_INIZIO_SCAD"), &inizioScadenzaGoM, e)
            || !intero(r, QStringLiteral("IVA"), &iva, e)
            || !intero(r, QStringLiteral("NrRate"), &nrRate, e, true))
            return false;
        // The flags and SCONTO cannot fail: through QVariant a Null converts to false or 0.
        noDomenica = r.value(QStringLiteral("NO_DOMENICA")).toBool();
        noSabato = r.value(QStringLiteral("NO_SABATO")).toBool();
        primoMese = testoNz(r, QStringLiteral("I_MESE"));
        sconto = r.value(QStringLiteral("SCONTO")).toDouble(); // a Null reads as 0
        secondoMese = testoNz(r, QStringLiteral("II_MESE"));
        slitta = r.value(QStringLiteral("SLITTA_SCADENZE_SU_SLITTATE")).toBool();
        return true;
    }
};

ucMarnokPagamenti::ucMarnokPagamenti(QWidget *parent)
    : controlkit::UserControl(parent)
    , m_connessione(QStringLiteral("mkMarnokPagamenti"))
{
    setObjectName(QStringLiteral("ucMarnokPagamenti"));
    setAutoFillBackground(true);
    // Keys go to the boxes; the panel itself takes the focus only when none can.
    setFocusPolicy(Qt::NoFocus);
    // creaControlli has to run first, because applyBackColor and applyForeColor walk the frames,
    // option buttons and labels it creates.
    creaControlli();
    applyBackColor();
    applyForeColor();
    resize(sizeHint());
}

ucMarnokPagamenti::~ucMarnokPagamenti() = default;

QSize ucMarnokPagamenti::sizeHint() const
{
    // The design size is kept in twips and converted to pixels at this widget's DPI, in the same
    // units that every place() call in creaControlli uses.
    return controlkit::twipsSize(DesignWidth, DesignHeight, controlkit::dpiOf(this));
}

void ucMarnokPagamenti::creaControlli()
{
    // Every widget below is laid out through place() with twips values in the order left, top,
    // width, height, so positions inside a frame count from that frame's corner.
    const controlkit::TwipsPlacement place(this);
    auto verdana = [](double points, bool bold) {
        QFont f(QStringLiteral("Verdana"));
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    };
    const QFont bold825 = verdana(8.25, true);
    const QFont bold9 = verdana(9, true);

    auto label = [&](QWidget *in, const QString &name, const QString &text, int l, int t, int w, int h) {
        auto *lbl = new QLabel(text, in);
        lbl->setObjectName(name);
        lbl->setTextFormat(Qt::PlainText);
        place(lbl, l, t, w, h);
        return lbl;
    };
    auto valore = [&](QWidget *in, const QString &name, const QString &text, int l, int t, int w, int h,
                      const QFont &font) {
        QLabel *lbl = label(in, name, text, l, t, w, h);
        lbl->setFont(font);
        return lbl;
    };
    // These frames are boxes drawn behind value labels; no pointer to them is kept, so nothing
    // later changes them.
    auto rettangolo = [&](QWidget *in, int l, int t, int w, int h) {
        auto *r = new QFrame(in);
        r->setFrameShape(QFrame::Box);
        r->setLineWidth(1);
        place(r, l, t, w, h);
    };
    auto cornice = [&](const QString &name, const QString &title, int l, int t, int w, int h) {
        auto *f = new QGroupBox(title, this);
        f->setObjectName(name);
        f->setAutoFillBackground(true);
        place(f, l, t, w, h);
        return f;
    };
    // Every box made here sends its events through eventFilter, which handles typing, Enter and
    // focus for all four boxes.
    auto casella = [&](QWidget *in, const QString &name, int l, int t, int w, int h) {
        auto *box = new QLineEdit(in);
        box->setObjectName(name);
        place(box, l, t, w, h);
        box->installEventFilter(this);
        return box;
    };
    const QString tooltip = QStringLiteral("Premere \"Invio\" per aprire l'elenco di ricerca");

    // Category and payment code.
    label(this, QStringLiteral("lblLabels_3"), QStringLiteral("Categoria Pagamento:"), 60, 105, 1650, 255);
    txtCatPagamento = casella(this, QStringLiteral("txtCatPagamento"), 1650, 15, 2685, 300);
    txtCatPagamento->setToolTip(tooltip);
    rettangolo(this, 4320, 15, 4725, 300);
    lblPagamentoCatDesc = valore(this, QStringLiteral("lblPagamentoCatDesc"),
                                 QStringLiteral("lblPagamentoCatDESC"), 4395, 60, 4620, 225, bold825);
    label(this, QStringLiteral("lblLabels_0"), QStringLiteral("Nome Pagamento:"), 60, 435, 1650, 255);
    txtTipoPagamento = casella(this, QStringLiteral("txtTipoPagamento"), 1650, 360, 2685, 300);
    txtTipoPagamento->setToolTip(tooltip);
    rettangolo(this, 4320, 360, 4725, 300);
    lblPagamentoDESC = valore(this, QStringLiteral("lblPagamentoDESC"), QStringLiteral("lblPagamentoDESC"),
                              4395, 405, 4620, 225, bold825);
    // Only the two look-up boxes get a fixed white background and black text; applyBackColor and
    // applyForeColor never set a line edit's palette, so these colours stay.
    for (QLineEdit *box : {txtCatPagamento, txtTipoPagamento}) {
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        box->setPalette(pal);
    }

    // Structure of the payment.
    fraStrutturaPagamento = cornice(QStringLiteral("fraStrutturaPagamento"),
                                    QStringLiteral("Struttura del pagamento"), 75, 810, 8895, 1395);
    QWidget *s = fraStrutturaPagamento;
    rettangolo(s, 285, 240, 8520, 300);
    lblRiBa = valore(s, QStringLiteral("lblRiBa"), QStringLiteral("RiBa"), 345, 270, 8370, 225, bold825);
    label(s, QStringLiteral("lblNrRateEtichetta_0"), QStringLiteral("Verranno create"), 210, 630, 1245, 270);
    lblNrRate = valore(s, QStringLiteral("lblNrRate"), QStringLiteral("0"), 1605, 600, 525, 270, bold9);
    lblNrRate->setFrameShape(QFrame::Box);
    lblNrRate->setAlignment(Qt::AlignCenter);
    label(s, QStringLiteral("lblNrRateEtichetta_1"), QStringLiteral("rate"), 2250, 630, 315, 270);
    label(s, QStringLiteral("lblLabels_2"), QStringLiteral(", con prima scadenza fra"), 2535, 630, 1875,
          270);
    rettangolo(s, 4335, 600, 1500, 300);
    lblInizio = valore(s, QStringLiteral("lblInizio"), QStringLiteral("Inizio"), 4365, 630, 555, 225, bold9);
    lblInizio->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblPagamentoEtichettaPrimaScadenza = valore(s, QStringLiteral("lblPagamentoEtichettaPrimaScadenza"),
                                                QStringLiteral("-"), 4950, 630, 840, 225, bold9);
    label(s, QStringLiteral("lblLabels_4"), QStringLiteral("ogni"), 5880, 630, 540, 270)
            ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblGiornoScad = valore(s, QStringLiteral("lblGiornoScad"), QStringLiteral("Inizio"), 6570, 600, 1095,
                           300, bold9);
    lblGiornoScad->setFrameShape(QFrame::Box);
    lblGiornoScad->setAlignment(Qt::AlignCenter);
    lblGiornoScadDesc = label(s, QStringLiteral("lblGiornoScadDesc"), QStringLiteral("del mese"), 7725, 630,
                              1080, 270);
    label(s, QStringLiteral("lblLabels_8"), QStringLiteral("con una frequenza di"), 210, 1035, 1650, 255);
    rettangolo(s, 1830, 975, 1500, 300);
    lblPagamentoFrequenza = valore(s, QStringLiteral("lblPagamentoFrequenza"), QStringLiteral("Inizio"),
                                   1875, 1005, 600, 225, bold9);
    lblPagamentoFrequenza->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblPagamentoEtichettaFrequenzaScadenza
            = valore(s, QStringLiteral("lblPagamentoEtichettaFrequenzaScadenza"), QStringLiteral("-"), 2535,
                     1005, 825, 225, bold9);
    lblWeekEnd = label(s, QStringLiteral("lblWeekEnd"), QStringLiteral("Week-end"), 3465, 1035, 5175, 180);

    // Months whose deadlines are shifted.
    fraMesiEsclusi = cornice(QStringLiteral("fraMesiEsclusi"), QStringLiteral("Esclusione mesi"), 75, 2310,
                             8895, 1365);
    QWidget *m = fraMesiEsclusi;
    // The run of spaces separates "di" from "e" so that the first month's box, drawn over the
    // label from 3225 twips, sits between the two words.
    lblEsclusioneMesiDesc = label(m, QStringLiteral("lblEsclusioneMesiDesc"),
                                  QStringLiteral("saranno slittate le scadenze dei mesi di")
                                          + QString(64, u' ') + QStringLiteral("e"),
                                  210, 300, 5895, 255);
    rettangolo(m, 3225, 240, 2400, 300);
    lblPagamento_I_Mese = valore(m, QStringLiteral("lblPagamento_I_Mese"),
                                 QStringLiteral("lblPagamentoCatCodice"), 3255, 285, 2250, 225, bold9);
    lblPagamento_I_Mese->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rettangolo(m, 6090, 225, 2400, 300);
    lblPagamento_II_Mese = valore(m, QStringLiteral("lblPagamento_II_Mese"),
                                  QStringLiteral("lblPagamentoCatCodice"), 6150, 285, 2250, 225, bold9);
    lblPagamento_II_Mese->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label(m, QStringLiteral("lblLabels_5"),
          QStringLiteral("Il giorno di scadenza delle rate sarà spostato al"), 210, 675, 3465, 255);
    rettangolo(m, 3615, 615, 2010, 300);
    lblPagamentoGiornoScadEsclusione
            = valore(m, QStringLiteral("lblPagamentoGiornoScadEsclusione"),
                     QStringLiteral("lblPagamentoGiornoScadEsclusione"), 3690, 660, 1830, 225, bold9);
    rettangolo(m, 285, 975, 8520, 300);
    lblSlittaSlittate = valore(m, QStringLiteral("lblSlittaSlittate"), QStringLiteral("Sliita successivi"),
                               345, 1005, 8370, 225, bold825);

    // Discount and collection cost.
    fraCosti = cornice(QStringLiteral("fraCosti"), QStringLiteral("Gestione economica"), 75, 3795, 8880,
                       1080);
    QWidget *c = fraCosti;
    label(c, QStringLiteral("lblLabels_6"),
          QStringLiteral("Con questo pagamento è previsto uno sconto aggiuntivo del"), 210, 285, 4290, 255)
            ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    txtScontoPagamento = casella(c, QStringLiteral("txtScontoPagamento"), 4650, 210, 975, 345);
    label(c, QStringLiteral("lblLabels_1"), QStringLiteral("%"), 5700, 285, 180, 195);
    label(c, QStringLiteral("lblLabels_7"), QStringLiteral("Spese di Incasso:  €"), 210, 705, 2085, 255);
    txtSpeseIncasso = casella(c, QStringLiteral("txtSpeseIncasso"), 1770, 600, 1395, 345);
    for (QLineEdit *box : {txtScontoPagamento, txtSpeseIncasso}) {
        box->setText(QStringLiteral("0"));
        box->setAlignment(Qt::AlignCenter);
        box->setFont(bold9);
    }
    // The group's ids are 0 and 1, the same values m_frequenzaCosto takes, so a click can store
    // the id directly.
    grpPagamentoCosto = new QButtonGroup(this);
    const QString opzioni[2]
            = {QStringLiteral("per ongi rata"), QStringLiteral("Unica per tutte le scadenze")};
    const int sinistra[2] = {3570, 5505};
    const int larghezza[2] = {1560, 3060};
    for (int i = 0; i < 2; ++i) {
        optPagamentoCosto[i] = new QRadioButton(opzioni[i], c);
        optPagamentoCosto[i]->setObjectName(QStringLiteral("optPagamentoCosto_%1").arg(i));
        optPagamentoCosto[i]->setFont(verdana(9, false));
        optPagamentoCosto[i]->setAutoFillBackground(true);
        place(optPagamentoCosto[i], sinistra[i], 675, larghezza[i], 210);
        grpPagamentoCosto->addButton(optPagamentoCosto[i], i);
    }
    // Button 0 starts checked, matching the 0 that InitProperties and azzeraPagamento give
    // m_frequenzaCosto.
    optPagamentoCosto[0]->setChecked(true);

    // VAT.
    fraIva = cornice(QStringLiteral("fraIva"), QStringLiteral("Gestione dell'I.V.A."), 75, 4965, 8880, 690);
    lblIVA = label(fraIva, QStringLiteral("lblIVA"), QStringLiteral("Gestione IVA:"), 210, 255, 8580, 255);

    // Tab moves through the four boxes and then the two options; labels take no focus.
    setTabOrder(txtCatPagamento, txtTipoPagamento);
    setTabOrder(txtTipoPagamento, txtScontoPagamento);
    setTabOrder(txtScontoPagamento, txtSpeseIncasso);
    setTabOrder(txtSpeseIncasso, optPagamentoCosto[0]);
    setTabOrder(optPagamentoCosto[0], optPagamentoCosto[1]);

    connect(txtCatPagamento, &QLineEdit::textChanged, this, &ucMarnokPagamenti::txtCatPagamento_Change);
    connect(txtTipoPagamento, &QLineEdit::textChanged, this, &ucMarnokPagamenti::txtTipoPagamento_Change);
    connect(txtScontoPagamento, &QLineEdit::textChanged, this,
            &ucMarnokPagamenti::txtScontoPagamento_Change);
    connect(txtSpeseIncasso, &QLineEdit::textChanged, this, &ucMarnokPagamenti::txtSpeseIncasso_Change);
    // A click stores the id without calling setFrequenzaCosto, since the button is already
    // checked. Qt does not send idClicked when code calls setChecked, so setFrequenzaCosto never
    // loops back here.
    connect(grpPagamentoCosto, &QButtonGroup::idClicked, this, [this](int id) {
        m_frequenzaCosto = qint16(id);
        PropertyChanged(QStringLiteral("FrequenzaCosto"));
    });
}

// ---------------------------------------------------------------------------------------------
// Colours and state

void ucMarnokPagamenti::applyBackColor()
{
    // The stored OLE colour is turned into a QColor against the application palette. The frames
    // and option buttons fill their own backgrounds, so each one is painted here as well as the
    // panel.
    const QColor color = controlkit::toQColor(m_backColor, QApplication::palette());
    QList<QWidget *> parts = {this, fraCosti, fraIva, fraMesiEsclusi, fraStrutturaPagamento,
                              optPagamentoCosto[0], optPagamentoCosto[1]};
    for (QWidget *w : parts) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, color);
        w->setPalette(pal);
    }
}

void ucMarnokPagamenti::applyForeColor()
{
    const QColor color = controlkit::toQColor(m_foreColor, QApplication::palette());
    QList<QWidget *> parts = {this, fraCosti, fraIva, fraMesiEsclusi, fraStrutturaPagamento,
                              optPagamentoCosto[0], optPagamentoCosto[1]};
    // Labels are collected on every call, so every QLabel under the panel, including those inside
    // frames, takes the fore colour; ButtonText covers the option buttons' captions.
    for (QLabel *label : findChildren<QLabel *>())
        parts << label;
    for (QWidget *w : parts) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, color);
        pal.setColor(QPalette::ButtonText, color);
        w->setPalette(pal);
    }
}

void ucMarnokPagamenti::setBackColor(controlkit::OleColor color)
{
    // The value is stored before it is applied, because applyBackColor reads m_backColor.
    m_backColor = color;
    applyBackColor();
    PropertyChanged(QStringLiteral("BackColor"));
}

void ucMarnokPagamenti::setForeColor(controlkit::OleColor color)
{
    m_foreColor = color;
    applyForeColor();
    PropertyChanged(QStringLiteral("ForeColor"));
}

void ucMarnokPagamenti::setEnabled(bool enabled)
{
    // Disabling the panel disables every child box and button with it; while Enabled() is false,
    // EnterFocus returns at once.
    QWidget::setEnabled(enabled);
    PropertyChanged(QStringLiteral("Enabled"));
}

void ucMarnokPagamenti::Refresh()
{
    repaint();
}

void ucMarnokPagamenti::setConnectionString(const QString &value)
{
    // Setting the same text again keeps the open connection; only a different text closes it.
    if (value != m_connectionString)
        m_connessione.chiudi(); // the next read opens the new one
    m_connectionString = value;
    PropertyChanged(QStringLiteral("ConnectionString"));
}

// ---------------------------------------------------------------------------------------------
// Properties shown in the boxes

void ucMarnokPagamenti::setCodice(const QString &value)
{
    m_codice = value;
    txtTipoPagamento->setText(value); // a change stores the box's text upper-cased
    PropertyChanged(QStringLiteral("Codice"));
}

void ucMarnokPagamenti::setCategoria(const QString &value)
{
    m_categoria = value;
    // When the box text changes, txtCatPagamento_Change runs and stores it upper-cased, so "abc"
    // ends up in m_categoria as "ABC".
    txtCatPagamento->setText(value);
    PropertyChanged(QStringLiteral("Categoria"));
}

void ucMarnokPagamenti::txtCatPagamento_Change()
{
    // Runs on every text change, whether typed or set by code, so it also runs when
    // CaricaCategoria and ConfermaCategoria write into the box.
    m_categoria = txtCatPagamento->text().toUpper();
    PropertyChanged(QStringLiteral("Categoria"));
}

void ucMarnokPagamenti::txtTipoPagamento_Change()
{
    m_codice = txtTipoPagamento->text().toUpper();
    PropertyChanged(QStringLiteral("Codice"));
}

void ucMarnokPagamenti::setSconto(double value)
{
    m_sconto = value;
    // The box gets the text with a decimal comma, e.g. a value written as "7.5" shows as "7,5",
    // and the box's textChanged handler then parses it back into m_sconto.
    txtScontoPagamento->setText(testoNumero(decimal::fromDouble(value)));
    PropertyChanged(QStringLiteral("Sconto"));
}

void ucMarnokPagamenti::setCosto(double value)
{
    // A double is first turned into Money; rows read from the database skip this step and pass
    // their exact value to setCostoEsatto.
    setCostoEsatto(Money::fromDouble(value));
}

void ucMarnokPagamenti::setCostoEsatto(Money value)
{
    m_costo = value;
    txtSpeseIncasso->setText(testoNumero(value.toSqlText()));
    PropertyChanged(QStringLiteral("Costo"));
}

void ucMarnokPagamenti::txtScontoPagamento_Change()
{
    bool ok = false;
    // The Italian locale reads the comma as the decimal mark, so "12,5" gives 12.5; an empty or
    // unreadable box stores 0.
    const double value = QLocale(QLocale::Italian).toDouble(txtScontoPagamento->text(), &ok);
    m_sconto = ok ? value : 0;
    PropertyChanged(QStringLiteral("Sconto"));
}

void ucMarnokPagamenti::txtSpeseIncasso_Change()
{
    // Any text Money::parse cannot read is stored as a default Money.
    m_costo = Money::parse(txtSpeseIncasso->text()).value_or(Money());
    PropertyChanged(QStringLiteral("Costo"));
}

void ucMarnokPagamenti::setFrequenzaCosto(qint16 value)
{
    // Any value other than 0 or 1 becomes 0, e.g. 5 stores 0 and checks the first option, which
    // keeps the index inside the two-button array.
    m_frequenzaCosto = (value == 0 || value == 1) ? value : 0;
    optPagamentoCosto[m_frequenzaCosto]->setChecked(true);
    PropertyChanged(QStringLiteral("FrequenzaCosto"));
}

// ---------------------------------------------------------------------------------------------
// Properties told in words

void ucMarnokPagamenti::setCategoriaDescrizione(const QString &value)
{
    m_categoriaDescrizione = value;
    lblPagamentoCatDesc->setText(value);
    PropertyChanged(QStringLiteral("CategoriaDescrizione"));
}

void ucMarnokPagamenti::setCategoriaRiba(const QString &value)
{
    m_categoriaRiba = value;
    // The RiBa label shows a sentence built by frasi::riba from the stored value, not the value
    // itself; Pulisci and CaricaDaCodice pass "NO" when there is no category.
    lblRiBa->setText(frasi::riba(value));
    PropertyChanged(QStringLiteral("CategoriaRiba"));
}

void ucMarnokPagamenti::setDescrizione(const QString &value)
{
    m_descrizione = value;
    lblPagamentoDESC->setText(value);
    PropertyChanged(QStringLiteral("Descrizione"));
}

void ucMarnokPagamenti::setNrRate(qint16 value)
{
    m_nrRate = value;
    lblNrRate->setText(QString::number(value));
    PropertyChanged(QStringLiteral("NrRate"));
}

void ucMarnokPagamenti::setInizioScadenza(qint16 value)
{
    // The unit word stays: it is worked out only when the unit is set.
    m_inizioScadenza = value;
    lblInizio->setText(QString::number(value));
    PropertyChanged(QStringLiteral("InizioScadenza"));
}

void ucMarnokPagamenti::setInizioScadenzaGoM(qint16 value)
{
    m_inizioScadenzaGoM = value;
    // The unit word is built from the unit and the number already stored in m_inizioScadenza, so
    // setInizioScadenza has to run before this to get a matching word.
    lblPagamentoEtichettaPrimaScadenza->setText(frasi::unita(value, m_inizioScadenza));
    PropertyChanged(QStringLiteral("InizioScadenzaGoM"));
}

void ucMarnokPagamenti::setFrequenzaScadenza(qint16 value)
{
    m_frequenzaScadenza = value;
    lblPagamentoFrequenza->setText(QString::number(value));
    PropertyChanged(QStringLiteral("FrequenzaScadenza"));
}

void ucMarnokPagamenti::setFrequenzaScadenzaGoM(qint16 value)
{
    m_frequenzaScadenzaGoM = value;
    // As with the first deadline, the unit word reads m_frequenzaScadenza, so the number must be
    // set before its unit.
    lblPagamentoEtichettaFrequenzaScadenza->setText(frasi::unita(value, m_frequenzaScadenza));
    PropertyChanged(QStringLiteral("FrequenzaScadenzaGoM"));
}

void ucMarnokPagamenti::setGiornoScadenza(const QString &value)
{
    m_giornoScadenza = value;
    lblGiornoScad->setText(value);
    // The word after the day is chosen from the day text by frasi::suffissoGiorno, so the two
    // labels always change together.
    lblGiornoScadDesc->setText(frasi::suffissoGiorno(value));
    PropertyChanged(QStringLiteral("GiornoScadenza"));
}

void ucMarnokPagamenti::setPrimoMeseSlittato(const QString &value)
{
    m_primoMeseSlittato = value;
    lblPagamento_I_Mese->setText(value);
    PropertyChanged(QStringLiteral("PrimoMeseSlittato"));
}

void ucMarnokPagamenti::setSecondoMeseSlittato(const QString &value)
{
    m_secondoMeseSlittato = value;
    lblPagamento_II_Mese->setText(value);
    PropertyChanged(QStringLiteral("SecondoMeseSlittato"));
}

void ucMarnokPagamenti::setGiornoMesiSlittati(const QString &value)
{
    m_giornoMesiSlittati = value;
    lblPagamentoGiornoScadEsclusione->setText(frasi::giornoMesiSlittati(value));
    PropertyChanged(QStringLiteral("GiornoMesiSlittati"));
}

void ucMarnokPagamenti::setSlittaScadenzeSuSlittate(bool value)
{
    m_slittaScadenzeSuSlittate = value;
    lblSlittaSlittate->setText(frasi::slittamento(value));
    PropertyChanged(QStringLiteral("SlittaScadenzeSuSlittate"));
}

void ucMarnokPagamenti::setNO_Sabato(bool value)
{
    m_noSabato = value;
    // Both week-end setters rebuild the one lblWeekEnd sentence from both flags, reading the other
    // flag from its member, so the text always reflects the latest value of each.
    lblWeekEnd->setText(frasi::weekEndDaSabato(value, m_noDomenica));
    PropertyChanged(QStringLiteral("NO_Sabato"));
}

void ucMarnokPagamenti::setNO_Domenica(bool value)
{
    m_noDomenica = value;
    lblWeekEnd->setText(frasi::weekEndDaDomenica(value, m_noSabato));
    PropertyChanged(QStringLiteral("NO_Domenica"));
}

void ucMarnokPagamenti::setIVA(qint16 value)
{
    // Values outside 0 to 4 become 0, e.g. 7 stores and shows 0; frasi::iva and WriteProperties
    // only ever see the clamped value.
    m_iva = (value >= 0 && value <= 4) ? value : 0;
    lblIVA->setText(frasi::iva(m_iva));
    PropertyChanged(QStringLiteral("IVA"));
}

// ---------------------------------------------------------------------------------------------
// Loading and clearing

void ucMarnokPagamenti::impostaPagamento(const Pagamento &p)
{
    // Each number is set before its GoM unit, and NO_Domenica before NO_Sabato, so every sentence
    // that reads another member is built from the new values. Reversing a pair would leave a unit
    // word built from the previous number.
    setCodice(p.codice);
    setCostoEsatto(p.costo);
    setDescrizione(p.descrizione);
    setFrequenzaCosto(p.frequenzaCosto);
    setFrequenzaScadenza(p.frequenzaScadenza);
    setFrequenzaScadenzaGoM(p.frequenzaScadenzaGoM);
    setGiornoMesiSlittati(p.giornoMesiSlittati);
    setGiornoScadenza(p.giornoScadenza);
    setInizioScadenza(p.inizioScadenza);
    setInizioScadenzaGoM(p.inizioScadenzaGoM);
    setIVA(p.iva);
    setNO_Domenica(p.noDomenica);
    setNO_Sabato(p.noSabato);
    setNrRate(p.nrRate);
    setPrimoMeseSlittato(p.primoMese);
    setSconto(p.sconto);
    setSecondoMeseSlittato(p.secondoMese);
    setSlittaScadenzeSuSlittate(p.slitta);
}

void ucMarnokPagamenti::azzeraPagamento()
{
    // A default Pagamento holds empty texts, zero numbers, false flags and a default Money, so
    // every payment property shows its cleared state.
    impostaPagamento(Pagamento());
}

void ucMarnokPagamenti::Pulisci()
{
    // The category code has no widget, so clearing it only sends its property change; the empty
    // category then empties txtCatPagamento through setCategoria.
    m_categoriaCodice.clear();
    PropertyChanged(QStringLiteral("Categoria_Codice"));
    setCategoria(QString());
    setCategoriaDescrizione(QString());
    setCategoriaRiba(QStringLiteral("NO"));
    azzeraPagamento();
}

void ucMarnokPagamenti::CaricaDaCodice(const QString &strCodicePagamento)
{
    // An empty code leaves the panel as it is. A failed read, which leggiPagamento has already
    // reported, also changes nothing.
    if (strCodicePagamento.isEmpty())
        return;
    QSqlRecord record;
    bool trovato = false;
    if (!leggiPagamento(strCodicePagamento, &record, &trovato))
        return;
    Pagamento p;
    QString cat, catDescr, catRiba;
    if (trovato) {
        const QString t = QStringLiteral("TipiPagamenti");
        Errore e;
        // The category columns must hold text. A Null in any of them, or in a payment column that
        // leggi checks, reports the error and returns before any property changes.
        if (!testo(record, t, QStringLiteral("CAT"), &cat, &e)
            || !testo(record, t, QStringLiteral("CAT_DESCR"), &catDescr, &e)
            || !testo(record, t, QStringLiteral("CAT_RIBA"), &catRiba, &e) || !p.leggi(record, &e)) {
            segnalaErrore(e);
            return;
        }
    } else {
        // An unknown code clears the category and the payment and shows the RiBa sentence for
        // "NO".
        catRiba = QStringLiteral("NO");
    }
    // Categoria_Codice is cleared even for a found row, since ColonnePagamento reads no
    // CAT_PAGA.CODICE to fill it.
    m_categoriaCodice.clear();
    PropertyChanged(QStringLiteral("Categoria_Codice"));
    setCategoria(cat);
    setCategoriaDescrizione(catDescr);
    setCategoriaRiba(catRiba);
    impostaPagamento(p);
}

void ucMarnokPagamenti::segnalaErrore(const Errore &errore)
{
    mostraErrore(errore, TitoloControllo);
}

bool ucMarnokPagamenti::apriConnessione()
{
    // Each failure is reported here through segnalaErrore, so callers only need to return.
    Errore e;
    if (m_connessione.apri(m_connectionString, &e))
        return true;
    segnalaErrore(e);
    return false;
}

bool ucMarnokPagamenti::leggiPagamento(const QString &codice, QSqlRecord *record, bool *trovato)
{
    if (!apriConnessione())
        return false;
    QSqlQuery q(m_connessione.db());
    Errore e;
    // The code is bound as a parameter. Only the first returned row is used, and when there is no
    // row the caller's record is left as it was.
    if (!m_connessione.esegui(q, QStringLiteral("SELECT ") + ColonnePagamento
                                         + QStringLiteral(" FROM TipiPagamenti WHERE CODICE = ?"),
                              {codice}, &e)) {
        segnalaErrore(e);
        return false;
    }
    *trovato = q.next();
    if (*trovato)
        *record = q.record();
    return true;
}

bool ucMarnokPagamenti::leggiCategoria(const QString &codice, QSqlRecord *record, bool *trovato)
{
    if (!apriConnessione())
        return false;
    QSqlQuery q(m_connessione.db());
    Errore e;
    if (!m_connessione.esegui(q, QStringLiteral("SELECT ") + ColonneCategoria
                                         + QStringLiteral(" FROM CAT_PAGA WHERE CODICE = ?"),
                              {codice}, &e)) {
        segnalaErrore(e);
        return false;
    }
    *trovato = q.next();
    if (*trovato)
        *record = q.record();
    return true;
}

bool ucMarnokPagamenti::conta(const QString &sql, const QVariantList &valori, int *conteggio)
{
    if (!apriConnessione())
        return false;
    QSqlQuery q(m_connessione.db());
    Errore e;
    if (!m_connessione.esegui(q, sql, valori, &e)) {
        segnalaErrore(e);
        return false;
    }
    *conteggio = q.next() ? q.value(QStringLiteral("CONTA")).toInt() : 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Type-ahead

bool ucMarnokPagamenti::TastoNavigazione(int keyCode)
{
    using namespace controlkit::vk;
    // Keys listed here move the cursor or edit without starting a look-up on release. Return is
    // listed, so its release after eventFilter has handled the press does not start a second
    // look-up.
    switch (keyCode) {
    case Back:
    case Return:
    case End:
    case Home:
    case Left:
    case Right:
    case Shift:
    case Delete:
        return true;
    default:
        return false;
    }
}

bool ucMarnokPagamenti::connessioneLookup()
{
    // Only once the focus has entered the panel with a connection text; a failure is told once
    // and stops the type-ahead until the focus enters again.
    if (!m_lookupPronto || m_connectionString.isEmpty())
        return false;
    // A failed open is reported once by apriConnessione; clearing m_lookupPronto makes later key
    // releases return quietly.
    if (!apriConnessione()) {
        m_lookupPronto = false;
        return false;
    }
    return true;
}

void ucMarnokPagamenti::CompletaCategoria()
{
    if (!connessioneLookup())
        return;
    // The typed text is upper-cased and its length kept so that CaricaCategoria can select what
    // the match adds, e.g. "ab" is searched as "AB%" and length 2 is kept.
    m_testoDigitato = txtCatPagamento->text().toUpper();
    m_lunghezzaDigitata = int(m_testoDigitato.size());
    QSqlQuery q(m_connessione.db());
    Errore e;
    if (!m_connessione.esegui(q, QStringLiteral("SELECT ") + ColonneCategoria
                                         + QStringLiteral(" FROM CAT_PAGA WHERE CAT LIKE ? ORDER BY CAT"),
                              {m_testoDigitato + QLatin1Char('%')}, &e)) {
        segnalaErrore(e);
        return;
    }
    // Only the first match in CAT order is loaded; further matches are left for ConfermaCategoria
    // when Enter is pressed.
    if (q.next()) {
        const QSqlRecord record = q.record();
        CaricaCategoria(&record);
    } else {
        CaricaCategoria(nullptr);
    }
}

void ucMarnokPagamenti::CaricaCategoria(const QSqlRecord *record)
{
    if (record) {
        const QString t = QStringLiteral("CAT_PAGA");
        QString codice, cat, descrizione, riba;
        Errore e;
        // All four columns must hold text; a Null reports the error and returns before the payment
        // is emptied.
        if (!testo(*record, t, QStringLiteral("CODICE"), &codice, &e)
            || !testo(*record, t, QStringLiteral("CAT"), &cat, &e)
            || !testo(*record, t, QStringLiteral("DESCRIZIONE"), &descrizione, &e)
            || !testo(*record, t, QStringLiteral("RIBA"), &riba, &e)) {
            segnalaErrore(e);
            return;
        }
        m_categoriaCodice = codice;
        PropertyChanged(QStringLiteral("Categoria_Codice"));
        // setCategoria writes the whole match into the box. This does not start another look-up,
        // since look-ups run only on key release.
        setCategoria(cat);
        setCategoriaDescrizione(descrizione);
        setCategoriaRiba(riba);
        m_trovato = true;
        // What the user did not type stays selected, so that the next key replaces it.
        const int from = qMin(m_lunghezzaDigitata, int(txtCatPagamento->text().size()));
        txtCatPagamento->setSelection(from, int(txtCatPagamento->text().size()) - from);
    } else if (m_trovato) {
        m_categoriaCodice.clear();
        PropertyChanged(QStringLiteral("Categoria_Codice"));
        setCategoria(QString());
        setCategoriaDescrizione(QString());
        setCategoriaRiba(QString());
        m_trovato = false;
    }
    // A category look-up always empties the payment type.
    azzeraPagamento();
}

void ucMarnokPagamenti::CompletaCodice()
{
    if (!connessioneLookup())
        return;
    m_testoDigitato = txtTipoPagamento->text().toUpper();
    m_lunghezzaDigitata = int(m_testoDigitato.size());
    QSqlQuery q(m_connessione.db());
    Errore e;
    if (!m_connessione.esegui(
                q,
                QStringLiteral("SELECT ") + ColonnePagamento
                        + QStringLiteral(" FROM TipiPagamenti WHERE CODICE LIKE ? ORDER BY CODICE"),
                {m_testoDigitato + QLatin1Char('%')}, &e)) {
        segnalaErrore(e);
        return;
    }
    if (q.next()) {
        const QSqlRecord record = q.record();
        CaricaPagamento(&record);
    } else {
        CaricaPagamento(nullptr);
    }
}

void ucMarnokPagamenti::CaricaPagamento(const QSqlRecord *record)
{
    if (record) {
        Pagamento p;
        Errore e;
        // A row that leggi rejects reports the error and leaves the panel as it was.
        if (!p.leggi(*record, &e)) {
            segnalaErrore(e);
            return;
        }
        impostaPagamento(p);
        m_trovato = true;
        // Selects the part of the found code beyond the typed length, as in CaricaCategoria: typed
        // "R" with code "RD30" selects "D30".
        const int from = qMin(m_lunghezzaDigitata, int(txtTipoPagamento->text().size()));
        txtTipoPagamento->setSelection(from, int(txtTipoPagamento->text().size()) - from);
    } else if (m_trovato) {
        azzeraPagamento();
        m_trovato = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Enter and the pick lists

void ucMarnokPagamenti::ConfermaCategoria()
{
    // The count is made on m_categoria, the whole box text including the completion. With
    // categories ABX and ABXY, typing "AB" completes to ABX, "ABX%" counts 2 and the list opens.
    int n = 0;
    if (conta(QStringLiteral("SELECT COUNT(CODICE) AS CONTA FROM CAT_PAGA WHERE CAT LIKE ?"),
              {m_categoria + QLatin1Char('%')}, &n)
        && n > 1) {
        // The completion the user did not type goes; what is left is the list's start.
        if (txtCatPagamento->hasSelectedText())
            txtCatPagamento->del();
        ScegliCategoria();
    }
    // After a pick, CaricaCategoria has already set m_categoria to the chosen category. After
    // del(), m_categoria has followed the box to the typed part, so a list closed with no pick
    // leaves just that. Without the list, this rewrites the same text and drops the selection.
    txtCatPagamento->setText(m_categoria);
}

void ucMarnokPagamenti::ScegliCategoria()
{
    // An empty code from the list returns with no change; otherwise the row is read again from
    // CAT_PAGA and loaded as a found or missing category.
    const QString codice = frmElencoCategorie::Display(txtCatPagamento->text(), m_connectionString, this);
    if (codice.isEmpty())
        return;
    QSqlRecord record;
    bool trovato = false;
    if (leggiCategoria(codice, &record, &trovato))
        CaricaCategoria(trovato ? &record : nullptr);
}

void ucMarnokPagamenti::ConfermaCodice()
{
    int n = 0;
    // Unlike CompletaCodice, which searches every category, this count only takes codes whose CAT
    // equals m_categoria.
    if (conta(QStringLiteral(
                      "SELECT COUNT(CODICE) AS CONTA FROM TipiPagamenti WHERE CAT = ? AND CODICE LIKE ?"),
              {m_categoria, m_codice + QLatin1Char('%')}, &n)
        && n > 1) {
        if (txtTipoPagamento->hasSelectedText())
            txtTipoPagamento->del();
        ScegliCodice();
    }
    txtTipoPagamento->setText(m_codice);
}

void ucMarnokPagamenti::ScegliCodice()
{
    const QString codice
            = frmElencoCodici::Display(txtTipoPagamento->text(), m_categoria, m_connectionString, this);
    if (codice.isEmpty())
        return;
    QSqlRecord record;
    bool trovato = false;
    if (leggiPagamento(codice, &record, &trovato))
        CaricaPagamento(trovato ? &record : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Focus and keys

void ucMarnokPagamenti::EnterFocus()
{
    // While disabled, entering the panel neither checks nor opens the connection.
    if (!Enabled())
        return;
    if (m_connectionString.isEmpty()) {
        m_lookupPronto = false;
        platform::prompter().msgBox(QStringLiteral("Stringa di Connessione asente"),
                                    platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation,
                                    TitoloComponente);
        return;
    }
    // A fresh look-up over the current connection text.
    m_connessione.chiudi();
    m_lookupPronto = true;
    if (!apriConnessione())
        m_lookupPronto = false;
}

bool ucMarnokPagamenti::eventFilter(QObject *watched, QEvent *event)
{
    // Only the four boxes built by casella are handled here; any other watched object goes
    // straight to the base filter.
    const bool lookupBox = watched == txtCatPagamento || watched == txtTipoPagamento;
    const bool numberBox = watched == txtScontoPagamento || watched == txtSpeseIncasso;
    if (!lookupBox && !numberBox)
        return controlkit::UserControl::eventFilter(watched, event);
    auto *box = static_cast<QLineEdit *>(watched);

    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const int ascii = controlkit::asciiCode(key);
        if (numberBox) {
            // Digits, the decimal comma and Backspace only; keys that type nothing pass.
            const bool allowed = ascii == 0 || ascii == controlkit::vk::Back || ascii == controlkit::vk::Tab
                                 || (ascii >= '0' && ascii <= '9') || ascii == ',';
            // Returning true drops the key, so letters and points never reach the box; the comma
            // is the only decimal mark the box accepts.
            return !allowed;
        }
        // Enter confirms the box and moves the focus on; returning true keeps the key from
        // reaching the box.
        if (ascii == controlkit::vk::Return) {
            if (box == txtCatPagamento) {
                ConfermaCategoria();
                txtTipoPagamento->setFocus(Qt::OtherFocusReason);
            } else {
                ConfermaCodice();
                txtScontoPagamento->setFocus(Qt::OtherFocusReason);
            }
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeated releases are skipped, so a held key starts one look-up when it is let go
        // rather than one per repeat.
        if (lookupBox && !key->isAutoRepeat() && !TastoNavigazione(controlkit::virtualKey(key))) {
            if (box == txtCatPagamento)
                CompletaCategoria();
            else
                CompletaCodice();
        }
        break;
    }
    case QEvent::FocusIn:
        if (lookupBox)
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut:
        if (box == txtCatPagamento) {
            m_categoria = txtCatPagamento->text().toUpper();
            PropertyChanged(QStringLiteral("Categoria"));
        } else if (box == txtTipoPagamento && QApplication::focusWidget() != txtCatPagamento) {
            m_codice = txtTipoPagamento->text().toUpper();
            PropertyChanged(QStringLiteral("Codice"));
        }
        break;
    default:
        break;
    }
    // Events handled above still pass through the base filter and on to the box, except those
    // already returned as true.
    return controlkit::UserControl::eventFilter(watched, event);
}

void ucMarnokPagamenti::keyPressEvent(QKeyEvent *event)
{
    // Only keys the panel itself receives; its boxes keep theirs.
    if (QApplication::focusWidget() != this) {
        controlkit::UserControl::keyPressEvent(event);
        return;
    }
    // KeyDown and KeyPress are given pointers, so handlers receive the key and shift values as
    // variables. KeyPress is sent only for keys that type a character, where ascii is not 0.
    qint16 keyCode = qint16(controlkit::virtualKey(event));
    qint16 shift = qint16(controlkit::shiftMask(event->modifiers()));
    emit KeyDown(&keyCode, &shift);
    qint16 ascii = qint16(controlkit::asciiCode(event));
    if (ascii != 0)
        emit KeyPress(&ascii);
}

void ucMarnokPagamenti::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeated releases go to the base class, so KeyUp is sent once per key.
    if (QApplication::focusWidget() != this || event->isAutoRepeat()) {
        controlkit::UserControl::keyReleaseEvent(event);
        return;
    }
    qint16 keyCode = qint16(controlkit::virtualKey(event));
    qint16 shift = qint16(controlkit::shiftMask(event->modifiers()));
    emit KeyUp(&keyCode, &shift);
}

// ---------------------------------------------------------------------------------------------
// Property bag

void ucMarnokPagamenti::InitProperties()
{
    // Only the stored values are reset: the boxes and labels keep their texts, and the colours and
    // the enabled state are not changed.
    m_connectionString.clear();
    m_codice.clear();
    m_categoria.clear();
    m_categoriaCodice.clear();
    m_categoriaDescrizione.clear();
    m_categoriaRiba.clear();
    m_descrizione.clear();
    m_frequenzaScadenza = m_frequenzaScadenzaGoM = m_nrRate = 0;
    m_inizioScadenza = m_inizioScadenzaGoM = 0;
    m_giornoScadenza.clear();
    m_primoMeseSlittato.clear();
    m_secondoMeseSlittato.clear();
    m_giornoMesiSlittati.clear();
    m_slittaScadenzeSuSlittate = m_noSabato = m_noDomenica = false;
    m_iva = 0;
    m_sconto = 0;
    m_costo = Money();
    m_frequenzaCosto = 0;
}

void ucMarnokPagamenti::ReadProperties(const controlkit::PropertyBag &bag)
{
    auto text
            = [&bag](const char *key) { return bag.ReadProperty(QLatin1String(key), QString()).toString(); };
    auto number
            = [&bag](const char *key) { return qint16(bag.ReadProperty(QLatin1String(key), 0).toInt()); };
    auto flag = [&bag](const char *key) { return bag.ReadProperty(QLatin1String(key), false).toBool(); };

    // Colours and the enabled state show at once; the other values are only kept, and the
    // boxes and labels keep their texts until a property is set.
    m_backColor = bag.ReadProperty(QStringLiteral("BackColor"), DefaultBackColor).toUInt();
    applyBackColor();
    m_foreColor = bag.ReadProperty(QStringLiteral("ForeColor"), DefaultForeColor).toUInt();
    applyForeColor();
    QWidget::setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    m_codice = text("Codice");
    m_categoria = text("Categoria");
    m_categoriaCodice = text("Categoria_Codice");
    m_categoriaDescrizione = text("CategoriaDescrizione");
    m_categoriaRiba = text("CategoriaRiba");
    // The connection is closed only when the saved text differs, as in setConnectionString; no
    // PropertyChanged is sent for any value read here.
    if (m_connectionString != text("ConnectionString"))
        m_connessione.chiudi();
    m_connectionString = text("ConnectionString");
    m_descrizione = text("Descrizione");
    m_frequenzaScadenza = number("FrequenzaScadenza");
    m_frequenzaScadenzaGoM = number("FrequenzaScadenzaGoM");
    m_nrRate = number("NrRate");
    m_inizioScadenza = number("InizioScadenza");
    m_inizioScadenzaGoM = number("InizioScadenzaGoM");
    m_giornoScadenza = text("GiornoScadenza");
    m_primoMeseSlittato = text("PrimoMeseSlittato");
    m_secondoMeseSlittato = text("SecondoMeseSlittato");
    m_giornoMesiSlittati = text("GiornoMesiSlittati");
    m_slittaScadenzeSuSlittate = flag("SlittaScadenzeSuSlittate");
    m_noSabato = flag("NO_Sabato");
    m_noDomenica = flag("NO_Domenica");
    // IVA and FrequenzaCosto are stored as read: the 0 to 4 and 0 to 1 ranges are applied only by
    // setIVA and setFrequenzaCosto.
    m_iva = number("IVA");
    m_sconto = bag.ReadProperty(QStringLiteral("Sconto"), 0.0).toDouble();
    // Costo is saved as a double and turned back into Money through the same conversion setCosto
    // uses.
    m_costo = Money::fromDouble(bag.ReadProperty(QStringLiteral("Costo"), 0.0).toDouble());
    m_frequenzaCosto = number("FrequenzaCosto");
}

void ucMarnokPagamenti::WriteProperties(controlkit::PropertyBag &bag) const
{
    const QString empty;
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, DefaultBackColor);
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, DefaultForeColor);
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.WriteProperty(QStringLiteral("Codice"), m_codice, empty);
    bag.WriteProperty(QStringLiteral("Categoria"), m_categoria, empty);
    bag.WriteProperty(QStringLiteral("Categoria_Codice"), m_categoriaCodice, empty);
    bag.WriteProperty(QStringLiteral("CategoriaDescrizione"), m_categoriaDescrizione, empty);
    bag.WriteProperty(QStringLiteral("CategoriaRiba"), m_categoriaRiba, empty);
    bag.WriteProperty(QStringLiteral("ConnectionString"), m_connectionString, empty);
    bag.WriteProperty(QStringLiteral("Descrizione"), m_descrizione, empty);
    bag.WriteProperty(QStringLiteral("FrequenzaScadenza"), m_frequenzaScadenza, 0);
    bag.WriteProperty(QStringLiteral("FrequenzaScadenzaGoM"), m_frequenzaScadenzaGoM, 0);
    bag.WriteProperty(QStringLiteral("NrRate"), m_nrRate, 0);
    bag.WriteProperty(QStringLiteral("InizioScadenza"), m_inizioScadenza, 0);
    bag.WriteProperty(QStringLiteral("InizioScadenzaGoM"), m_inizioScadenzaGoM, 0);
    bag.WriteProperty(QStringLiteral("GiornoScadenza"), m_giornoScadenza, empty);
    bag.WriteProperty(QStringLiteral("PrimoMeseSlittato"), m_primoMeseSlittato, empty);
    bag.WriteProperty(QStringLiteral("SecondoMeseSlittato"), m_secondoMeseSlittato, empty);
    bag.WriteProperty(QStringLiteral("GiornoMesiSlittati"), m_giornoMesiSlittati, empty);
    bag.WriteProperty(QStringLiteral("SlittaScadenzeSuSlittate"), m_slittaScadenzeSuSlittate, false);
    bag.WriteProperty(QStringLiteral("NO_Sabato"), m_noSabato, false);
    bag.WriteProperty(QStringLiteral("NO_Domenica"), m_noDomenica, false);
    bag.WriteProperty(QStringLiteral("IVA"), m_iva, 0);
    bag.WriteProperty(QStringLiteral("Sconto"), m_sconto, 0.0);
    bag.WriteProperty(QStringLiteral("Costo"), m_costo.toDouble(), 0.0);
    bag.WriteProperty(QStringLiteral("FrequenzaCosto"), m_frequenzaCosto, 0);
}

} // namespace mkMarnokPagamenti
