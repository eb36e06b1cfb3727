/*
 * Prints an invoice of FATTURE_ATTIVE_TESTA. StampaFattura reads the header, the totals, the VAT
 * summary, the deadlines and the paid state in one read snapshot, and loads the lines as a report
 * tree; rptFatture then builds the design and the preview gets both. The design is built in code:
 * a page header with the customer boxes and column heads, a 300-twip detail band per line, a page
 * footer whose VAT and deadline boxes grow with their rows, and, for a paid invoice, a report
 * footer with the stamp. DatiStampa is filled in order: taxable amount, then VAT summary, then
 * deadlines. Positions and sizes are in twips.
 */
#include "app/reports/stampafattura.h"

#include "app/core/caldeno.h"
#include "app/core/connessione.h"
#include "app/core/crypt.h"
#include "app/core/esito.h"
#include "app/core/fileutil.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/documents/righefattura.h"
#include "app/documents/totali.h"
#include "app/reports/anteprima.h"
#include "app/reports/connessionereport.h"
#include "app/reports/layoutcomune.h"
#include "app/reports/letturareport.h"
#include "app/reports/sorgenticomuni.h"
#include "platform/db/recordset.h"
#include "platform/ui/cursoreattesa.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <memory>

namespace reports {

namespace {

using reports::ReportBand;
using reports::ReportDesign;
using reports::ReportItem;

// The origin table that SCADENZE rows name for this invoice; both deadline queries match on it
// together with the invoice code.
const QString TabellaTesta = QStringLiteral("FATTURE_ATTIVE_TESTA");

// The rows of a query read on `cnn`; nothing, with the cause in `errore`, when it fails.
std::unique_ptr<db::Recordset> leggi(const QSqlDatabase &cnn, const SqlFragment &query, Errore *errore,
                                     db::RecordsetOptions tipi = {})
{
    // Set over whatever the caller passes, so every read here is read-only; the caller's other
    // options, such as column types, are kept.
    tipi.readOnly = true;
    auto rs = std::make_unique<db::Recordset>();
    if (!rs->open(cnn, query, tipi)) {
        fallito(errore, Errore(rs->lastError()));
        // The cause reaches errore through fallito and the caller sees only the null pointer, so
        // each caller tests the pointer and then returns errore.
        return nullptr;
    }
    return rs;
}

QString testo(const QVariant &valore)
{
    return core::Nz(valore).toString();
}

// The non-empty parts joined by one blank.
QString unisci(const QStringList &parti)
{
    // For example {"20100", "", "B"} gives "20100 B": empty parts add no double blanks, and
    // all-empty parts give an empty text.
    QStringList piene;
    for (const QString &p : parti) {
        if (!p.isEmpty())
            piene << p;
    }
    return piene.join(u' ');
}

// The invoice's amounts as its card computes them.
Esito<documents::TotaliDocumento> totaliFattura(const QSqlDatabase &cnn, const QString &codiceFattura)
{
    // Both the taxable total and the VAT summary come from this call, over the rows of
    // FATTURE_ATTIVE_CORPO whose CODICE_FATTURA_TESTA is the invoice code.
    return documents::CalcolaTotaliDocumento(cnn, codiceFattura, QStringLiteral("FATTURE_ATTIVE_CORPO"),
                                                QStringLiteral("CODICE_FATTURA_TESTA"));
}

QString leggiImpostazione(const QString &nome)
{
    // Each call reads the program's key under HKEY_LOCAL_MACHINE anew; nothing is kept between
    // calls.
    return core::LeggiRegistro(core::HKEY_LOCAL_MACHINE, QString::fromLatin1(core::ChiaveProgramma), nome)
        .toString();
}

// The invoice's lines in the card's order.
reports::ReportSource sorgenteRighe(const QString &codiceFattura)
{
    reports::ReportSource source;
    // One level with no parent. QTA is stored scaled by 10000 and comes out as a fraction (25000
    // gives 2.5), and IVA becomes text with a percent sign, so the detail band prints both as
    // Plain. The order is OrdineRigheFattura.
    source.levels = {reports::livello(
        QStringLiteral("cmdFattureAttive"),
        QStringLiteral(
            "SELECT ARTICOLO_CODICE, ARTICOLO_NOME, ARTICOLO_UM, CAST(QTA AS DOUBLE PRECISION) / 10000 AS QTA, "
            "PREZZO_RIGA, PREZZO_UNITARIO AS PREZZO, CAST(IVA_ALIQUOTA AS VARCHAR(11)) || '%' AS IVA "
            "FROM FATTURE_ATTIVE_CORPO"),
        SqlFragment{QStringLiteral(" WHERE CODICE_FATTURA_TESTA = ?"), {codiceFattura}},
        QStringLiteral("ORDER BY ") + QString::fromLatin1(documents::OrdineRigheFattura))};
    return source;
}

// ---- the design -----------------------------------------------------------------------------

const QColor Grigio(0xE0, 0xE0, 0xE0);
const QColor Menta(0xDD, 0xFF, 0xEE);
const QColor Filetto(0xC0, 0xC0, 0xC0);
const QColor Verde(0x00, 0x80, 0x00);

constexpr double AltezzaRiga = 225; // a row of the VAT summary and of the deadlines

QFont sans(double punti, bool grassetto = false)
{
    return reports::carattere(punti, grassetto);
}

// The small captions over the boxes, narrow so that the longer ones fit their box.
QFont serif(double punti = 6, bool grassetto = false)
{
    // Stretch 87 draws the glyphs at 87% of their width; the captions' height stays the 165 twips
    // didascalia gives them.
    QFont f = reports::carattere(QStringLiteral("DejaVu Serif"), punti, grassetto);
    f.setStretch(87);
    return f;
}

// A tax code holds 16 letters and digits in its box.
QFont stretto(double punti)
{
    QFont f = sans(punti);
    // Condensed is QFont's stretch of 75, narrower than the captions' 87.
    f.setStretch(QFont::Condensed);
    return f;
}

// Holds the band by reference, so it must not outlive the design being built. Every helper adds
// one item to that band and returns it, so the caller can still set canGrow, fill or font on it.
class Banda
{
public:
    explicit Banda(ReportBand &banda) : m_banda(banda) {}

    ReportItem &riquadro(const QString &nome, const QRectF &r, const QColor &fondo, double bordo = 10)
    {
        // Fill as given and border width 10 by default; the border colour is set black after the
        // box is made. The signature areas pass a width of 0.
        ReportItem &i = m_banda.add(ReportItem::box(nome, r, bordo, fondo));
        i.borderColor = Qt::black;
        return i;
    }

    ReportItem &filetto(const QString &nome, const QRectF &r, const QColor &colore = Filetto)
    {
        // Callers pass a rectangle with one side zero: {x, y, 0, h} for a column rule, {x, y, w,
        // 0} for a row rule.
        ReportItem &i = m_banda.add(ReportItem::line(nome, r, 10));
        i.borderColor = colore;
        return i;
    }

    ReportItem &didascalia(const QString &nome, double x, double y, double w, const QString &t,
                           Qt::Alignment allineamento = Qt::AlignLeft)
    {
        // Every caption is 165 twips tall in the 6-point narrow serif, and vertical centring is
        // added to whatever horizontal alignment the caller gives.
        return etichetta(nome, {x, y, w, 165}, t, serif(), allineamento | Qt::AlignVCenter);
    }

    ReportItem &etichetta(const QString &nome, const QRectF &r, const QString &t, const QFont &f,
                          Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter)
    {
        return reports::etichetta(m_banda, nome, r, t, f, allineamento);
    }

    ReportItem &campo(const QString &nome, double x, double w, const QString &campo, reports::Format formato,
                      Qt::Alignment allineamento)
    {
        // Every field sits 30 twips below the band's top and is 225 tall, so it ends at 255,
        // inside the 300-twip detail band and above the row rule at 300.
        ReportItem &i = reports::campo(m_banda, nome, {x, 30, w, 225}, campo, formato, sans(8));
        i.alignment = allineamento | Qt::AlignVCenter;
        return i;
    }

    ReportItem &immagine(const QString &nome, const QRectF &r, const QImage &picture)
    {
        return m_banda.add(ReportItem::image(nome, r, picture));
    }

private:
    ReportBand &m_banda;
};

// A picture fitted in a box of the given size in twips, its proportions kept and centred.
QImage adatta(const QImage &sorgente, const QSizeF &riquadro)
{
    // A null source gives a null image, not a blank transparent one.
    if (sorgente.isNull())
        return {};
    constexpr double TwipsPerPunto = 5; // 288 dots per inch
    // At 5 twips per dot the header's 5400 x 2580 logo box gives a 1080 x 516 picture; the picture
    // takes the box's shape and the source is scaled inside it.
    QImage out(qRound(riquadro.width() / TwipsPerPunto), qRound(riquadro.height() / TwipsPerPunto),
               QImage::Format_ARGB32_Premultiplied);
    // The transparent ground shows wherever the scaled source leaves the box uncovered, at the
    // sides or above and below.
    out.fill(Qt::transparent);
    const QImage scalata = sorgente.scaled(out.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&out);
    // Integer halves centre it: a 900-wide scaled source in a 1080-wide picture starts at x 90.
    p.drawImage((out.width() - scalata.width()) / 2, (out.height() - scalata.height()) / 2, scalata);
    return out;
}

// Builds the page header: logo, recipient and destination boxes, the declaration of intent, the
// document box with number, date and page, the customer strip and the column heads. Only the
// header record's texts vary; every position is fixed.
void intestazionePagina(ReportDesign &d, const ContenutoFattura &c)
{
    const TestataStampa &t = c.testata;
    d.pageHeader.name = QStringLiteral("Section2");
    // Deep enough for the column heads' strip, which ends at 4920 (4560 + 360).
    d.pageHeader.height = 5205;
    Banda b(d.pageHeader);

    // The logo from the settings when one was loaded, else the main window's; either is fitted to
    // the same 5400 x 2580 box.
    b.immagine(QStringLiteral("imgLogo"), {0, 0, 5400, 2580},
               adatta(c.logo.isNull() ? LogoPredefinito() : c.logo, {5400, 2580}));

    b.riquadro(QStringLiteral("cornDestinatario"), {5505, 345, 5130, 1545}, {});
    b.didascalia(QStringLiteral("lblDestinatario"), 5550, 405, 2000, QStringLiteral("DESTINATARIO"));
    b.etichetta(QStringLiteral("lblRagioneSociale"), {5760, 615, 4815, 375}, t.ragioneSociale, sans(10, true),
                Qt::AlignLeft | Qt::AlignTop).canGrow = true;
    b.etichetta(QStringLiteral("lblIndirizzo"), {5760, 1020, 4815, 210}, t.indirizzo, sans(9),
                Qt::AlignLeft | Qt::AlignTop).canGrow = true;
    b.etichetta(QStringLiteral("lblCITTA"), {5760, 1245, 4815, 450}, t.citta, sans(9), Qt::AlignLeft | Qt::AlignTop)
        .canGrow = true;

    b.riquadro(QStringLiteral("cornDestinazione"), {5520, 1950, 5130, 1185}, {});
    b.didascalia(QStringLiteral("lblDestinazione"), 5550, 1995, 2500, QStringLiteral("LUOGO DI DESTINAZIONE"));
    // The destination, intent and customer code labels get no text from the header record and
    // print empty.
    b.etichetta(QStringLiteral("lblLuogoDestinazioneIndirizzo"), {5775, 2265, 4815, 210}, {}, sans(9));
    b.etichetta(QStringLiteral("lblLuogoDestinazioneCitta"), {5775, 2550, 4815, 210}, {}, sans(9));

    b.riquadro(QStringLiteral("cornIntento"), {60, 2625, 2370, 945}, {});
    b.etichetta(QStringLiteral("lblDichiarazioneIntento"), {75, 2640, 2340, 240},
                QStringLiteral("Dichiarazione di intento"), sans(9), Qt::AlignCenter)
        .fill = Grigio;
    b.etichetta(QStringLiteral("lblIntento"), {90, 2880, 2325, 645}, {}, sans(8));

    b.riquadro(QStringLiteral("cornDocumento"), {2460, 2625, 2925, 945}, {});
    b.etichetta(QStringLiteral("lblDocumentoTipo"), {2475, 2640, 2895, 270}, t.documentoTipo, sans(9),
                Qt::AlignCenter)
        .fill = Grigio;
    b.didascalia(QStringLiteral("lblNumeroDataPagina"), 2505, 2970, 2850,
                 QStringLiteral("  NUMERO           DATA              PAG"));
    b.etichetta(QStringLiteral("lblNrDocumento"), {2505, 3210, 885, 285}, t.nrDocumento, sans(9, true),
                Qt::AlignCenter);
    b.etichetta(QStringLiteral("lblDataDocumento"), {3465, 3210, 1230, 285}, t.dataDocumento, sans(9, true),
                Qt::AlignCenter);
    // The layout replaces %p and %P when it paints, so on the second of five pages this reads "2
    // di 5".
    b.etichetta(QStringLiteral("lblPagina"), {4710, 3210, 660, 285}, QStringLiteral("%p di %P"), sans(8),
                Qt::AlignCenter);

    b.etichetta(QStringLiteral("lblCausaleTitolo"), {5520, 3195, 1575, 270}, QStringLiteral("CAUSALE"), sans(9),
                Qt::AlignCenter)
        .fill = Grigio;
    b.etichetta(QStringLiteral("lblCausale"), {7140, 3210, 3420, 240}, t.causale, sans(9, true), Qt::AlignCenter);

    b.riquadro(QStringLiteral("fasciaCliente"), {45, 3630, 10590, 840}, Menta);
    // One caption per customer column, each over its value label at y 3855; the strip runs from 45
    // to 10635.
    const struct { const char *nome; double x, w; const char *testo; } colonne[] = {
        {"lblTitoloCodiceCliente", 60, 1680, "COD CLIENTE"},
        {"lblTitoloPartitaIVA", 1770, 1590, "PARTITA IVA"},
        {"lblTitoloCodiceFiscale", 3390, 1515, "COD. FISCALE"},
        {"lblTitoloPagamento", 4935, 2805, "PAGAMENTO"},
        {"lblTitoloBanca", 7770, 2835, "BANCA D'APPOGGIO"},
    };
    for (const auto &col : colonne)
        b.didascalia(QString::fromLatin1(col.nome), col.x, 3645, col.w, QString::fromUtf8(col.testo), Qt::AlignHCenter)
            .fill = Grigio;
    b.etichetta(QStringLiteral("lblCodiceCliente"), {90, 3855, 1650, 600}, {}, sans(8));
    b.etichetta(QStringLiteral("lblPartitaIVA"), {1785, 3855, 1575, 600}, t.partitaIva, stretto(8));
    b.etichetta(QStringLiteral("lblCodiceFiscale"), {3405, 3855, 1500, 600}, t.codiceFiscale, stretto(8));
    b.etichetta(QStringLiteral("lblModalitaPagamento"), {4965, 3855, 2790, 600}, t.pagamento, sans(8)).canGrow = true;
    b.etichetta(QStringLiteral("lblBanca"), {7800, 3855, 2820, 600}, t.banca, sans(8)).canGrow = true;

    b.riquadro(QStringLiteral("fasciaColonne"), {45, 4560, 10590, 360}, Grigio);
    b.etichetta(QStringLiteral("lblColDescrizione"), {105, 4650, 5900, 210},
                QStringLiteral("    DESCRIZIONE ARTICOLO"), sans(8));
    b.etichetta(QStringLiteral("lblColUM"), {6105, 4650, 360, 210}, QStringLiteral("U.M."), sans(8),
                Qt::AlignCenter);
    b.etichetta(QStringLiteral("lblColQta"), {6510, 4650, 540, 210}, QStringLiteral("Q.ta"), sans(8),
                Qt::AlignCenter);
    b.etichetta(QStringLiteral("lblColPrezzo"), {7110, 4650, 1425, 210}, QStringLiteral("Prezzo Un."), sans(8),
                Qt::AlignRight | Qt::AlignVCenter);
    b.etichetta(QStringLiteral("lblColImporto"), {8685, 4650, 1380, 210}, QStringLiteral("Importo netto"), sans(8),
                Qt::AlignRight | Qt::AlignVCenter);
    b.etichetta(QStringLiteral("lblColIva"), {10140, 4650, 480, 210}, QStringLiteral("I.V.A."), sans(8),
                Qt::AlignCenter);
    // These x positions repeat the detail band's inner column rules, so the dividers of the heads
    // line up with those of every row.
    for (double x : {6090, 6480, 7065, 8595, 10110})
        b.filetto(QStringLiteral("filettoColonne"), {x, 4560, 0, 360}, Qt::black);
}

// One detail band per invoice line, its fields bound to the columns that sorgenteRighe selects;
// the description is the field marked canGrow.
void dettaglio(ReportDesign &d)
{
    using reports::Format;
    d.detail.name = QStringLiteral("Section1");
    d.detail.height = 300;
    Banda b(d.detail);
    b.campo(QStringLiteral("txtDescrizioneArticolo"), 105, 5955, QStringLiteral("ARTICOLO_NOME"), Format::Plain,
            Qt::AlignLeft)
        .canGrow = true;
    b.campo(QStringLiteral("txtUM"), 6090, 360, QStringLiteral("ARTICOLO_UM"), Format::Plain, Qt::AlignHCenter);
    b.campo(QStringLiteral("txtQuantitaSpediti"), 6495, 540, QStringLiteral("QTA"), Format::Plain,
            Qt::AlignHCenter);
    b.campo(QStringLiteral("TextBox1"), 7095, 1425, QStringLiteral("PREZZO"), Format::Euro, Qt::AlignRight);
    b.campo(QStringLiteral("TextBox3"), 8670, 1425, QStringLiteral("PREZZO_RIGA"), Format::Euro, Qt::AlignRight);
    b.campo(QStringLiteral("TextBox2"), 10125, 480, QStringLiteral("IVA"), Format::Plain, Qt::AlignHCenter);
    // Rules at both outer edges (45 and 10635) and between the columns, with one under the row,
    // build a grid as the rows follow one another.
    for (double x : {45, 6090, 6480, 7065, 8595, 10110, 10635})
        b.filetto(QStringLiteral("filettoRiga"), {x, 0, 0, 300});
    b.filetto(QStringLiteral("filettoSotto"), {45, 300, 10590, 0});
}

// Builds the page footer: transport, carrier and goods strips, the deadlines, the amounts, the VAT
// summary, the totals, the three footer lines and the banner. The deadlines and VAT boxes take one
// 225-twip row per entry with 30 twips below the last; whichever overflows its base box more sets
// crescita, and everything under them moves down by it.
void piePagina(ReportDesign &d, const ContenutoFattura &c)
{
    const DatiStampa &s = c.dati;
    // The VAT summary and the deadlines box grow with their rows, and push what lies below.
    const double crescita = std::max({0.0, 2775 + s.ivaCodice.size() * AltezzaRiga + 30 - 3510,
                                      2250 + s.scadenzaData.size() * AltezzaRiga + 30 - 3600});
    d.pageFooter.name = QStringLiteral("Section3");
    // With 5 VAT groups and 3 deadlines: 2775 + 5*225 + 30 - 3510 = 420 and 2250 + 3*225 + 30 -
    // 3600 = -645, so crescita is 420 and the footer is 5490. Up to 3 groups and 5 deadlines fit
    // with no growth.
    d.pageFooter.height = 5070 + crescita;
    Banda b(d.pageFooter);
    // Money to text with two decimals through FormattaNumero, as the deadline amounts are.
    const auto importo = [](const Money &m) { return core::FormattaNumero(QVariant::fromValue(m), 2); };

    b.etichetta(QStringLiteral("lblConai"), {1560, 45, 6000, 195},
                QStringLiteral("CONTRIBUTO AMBIENTALE CONAI ASSOLTO OVE DOVUTO"), sans(6.75, true));

    // Transport, carriers and goods: captions over value labels that get no text here, except who
    // carries the goods.
    b.riquadro(QStringLiteral("fasciaTrasporto"), {15, 270, 10170, 465}, Menta);
    b.riquadro(QStringLiteral("firmaConducente"), {7140, 450, 3000, 255}, Grigio, 0);
    b.didascalia(QStringLiteral("lblTitoloPorto"), 60, 285, 2900, QStringLiteral("PORTO"));
    b.didascalia(QStringLiteral("lblTitoloTrasportoACura"), 3030, 285, 1860, QStringLiteral("TRASPORTO A CURA DEL"));
    b.didascalia(QStringLiteral("lblTitoloDataOraTrasporto"), 4950, 285, 2150,
                 QStringLiteral("DATA E ORA TRASPORTO"));
    b.didascalia(QStringLiteral("lblTitoloFirmaConducente"), 8190, 285, 1950, QStringLiteral("FIRMA DEL CONDUCENTE"));
    b.etichetta(QStringLiteral("lblPorto"), {60, 450, 2900, 255}, {}, sans(8));
    b.etichetta(QStringLiteral("lblTrasportoACura"), {3000, 450, 1860, 255}, c.testata.trasportoACura, sans(8),
                Qt::AlignRight | Qt::AlignVCenter);
    b.etichetta(QStringLiteral("lblDataOraTrasporto"), {4935, 450, 2100, 255}, {}, sans(8));

    b.riquadro(QStringLiteral("fasciaVettori"), {15, 765, 10170, 675}, Menta);
    b.riquadro(QStringLiteral("firmaVettore"), {7125, 1050, 3000, 345}, Grigio, 0);
    b.didascalia(QStringLiteral("lblTitoloVettori"), 30, 780, 4800,
                 QStringLiteral(" RAGIONE SOCIALE - INDIRIZZO - LOCALITA' DEI VETTORI"));
    b.didascalia(QStringLiteral("lblTitoloInizioTrasporto"), 4935, 780, 2150,
                 QStringLiteral("DATA E ORA INIZIO TRASPORTO"));
    b.didascalia(QStringLiteral("lblTitoloFirmaVettore"), 8235, 780, 1900, QStringLiteral("FIRMA DEL VETTORE"));
    b.etichetta(QStringLiteral("lblVettore"), {75, 945, 4800, 450}, {}, sans(8));
    b.etichetta(QStringLiteral("lblInizioTrasporto"), {4965, 975, 2100, 255}, {}, sans(8));

    b.riquadro(QStringLiteral("fasciaBeni"), {15, 1470, 10170, 480}, Menta);
    b.riquadro(QStringLiteral("firmaDestinatario"), {5520, 1485, 4635, 450}, Grigio, 0);
    b.didascalia(QStringLiteral("lblTitoloAspetto"), 75, 1485, 3000, QStringLiteral("ASPETTO ESTERIORE DEI BENI"));
    b.didascalia(QStringLiteral("lblTitoloPeso"), 3150, 1485, 1050, QStringLiteral("PESO"));
    b.didascalia(QStringLiteral("lblTitoloColli"), 4260, 1485, 1200, QStringLiteral("NUMERO COLLI"));
    b.didascalia(QStringLiteral("lblTitoloFirmaDestinatario"), 6795, 1485, 3300,
                 QStringLiteral("TIMBRO E FIRMA DEL DESTINATARIO"));
    b.etichetta(QStringLiteral("lblAspettoEsterioreBeni"), {75, 1620, 3000, 255}, {}, sans(8));
    b.etichetta(QStringLiteral("lblPeso"), {3150, 1620, 1050, 255}, {}, sans(8));
    b.etichetta(QStringLiteral("lblNrColli"), {4260, 1620, 1200, 255}, {}, sans(8));

    // Deadlines.
    b.riquadro(QStringLiteral("riquadroScadenze"), {15, 1995, 3180, 1605 + crescita}, Menta);
    b.didascalia(QStringLiteral("lblTitoloScadenzaData"), 105, 2025, 1230, QStringLiteral("DATA  SCADENZA"));
    b.didascalia(QStringLiteral("lblTitoloScadenzaImporto"), 1380, 2025, 1770, QStringLiteral("IMPORTO SCADENZA"),
                 Qt::AlignRight);
    // Rows 225 apart from 2250. scadenzaImporto has one entry per date because
    // CaricaScadenzeStampa appends both together, and at(i) relies on it.
    for (int i = 0; i < s.scadenzaData.size(); ++i) {
        const double y = 2250 + i * AltezzaRiga;
        b.etichetta(QStringLiteral("lblScadenzaData"), {105, y, 1230, AltezzaRiga}, s.scadenzaData.at(i), sans(8));
        b.etichetta(QStringLiteral("lblScadenzaImporto"), {1380, y, 1770, AltezzaRiga}, s.scadenzaImporto.at(i),
                    sans(8), Qt::AlignRight | Qt::AlignVCenter);
    }

    // Amounts.
    b.riquadro(QStringLiteral("fasciaImporti"), {3315, 1995, 6855, 450}, Menta);
    b.didascalia(QStringLiteral("lblTitoloTotaleMerce"), 3330, 2010, 1500, QStringLiteral("TOTALE MERCE"));
    b.didascalia(QStringLiteral("lblTitoloSconto"), 4920, 2010, 1300, QStringLiteral("SCONTO"));
    b.didascalia(QStringLiteral("lblTitoloTotaleNetto"), 6255, 2010, 1300, QStringLiteral("TOTALE NETTO"));
    b.didascalia(QStringLiteral("lblTitoloSpeseIncasso"), 7635, 2010, 1050, QStringLiteral("SPESE INCASSO"));
    b.didascalia(QStringLiteral("lblTitoloSpeseTrasporto"), 8730, 2010, 1420, QStringLiteral("SP. ACC. TRASPORTO"));
    b.etichetta(QStringLiteral("lblTotaleMerce"), {3330, 2175, 1500, 240}, importo(s.totaleMerce), sans(8));
    b.etichetta(QStringLiteral("lblSconto"), {4920, 2175, 1300, 240}, {}, sans(8));
    b.etichetta(QStringLiteral("lblTotaleNetto"), {6255, 2175, 1300, 240}, importo(s.totaleNetto), sans(8),
                Qt::AlignRight | Qt::AlignVCenter);
    b.etichetta(QStringLiteral("lblSpeseIncasso"), {7620, 2175, 1050, 240}, {}, sans(8));
    b.etichetta(QStringLiteral("lblSpeseAccessoireTrasporto"), {8715, 2175, 1420, 240}, {}, sans(8));

    // VAT summary: one row per group, the five columns aligned.
    b.riquadro(QStringLiteral("riquadroIva"), {3315, 2475, 6855, 1035 + crescita}, Menta);
    b.didascalia(QStringLiteral("lblTitoloIvaCodice"), 3345, 2505, 1410, QStringLiteral("CODICE"));
    b.didascalia(QStringLiteral("lblTitoloIvaDescrizione"), 4800, 2505, 2175, QStringLiteral("DESCRIZIONE"));
    b.didascalia(QStringLiteral("lblTitoloIvaImponibile"), 7035, 2505, 1080, QStringLiteral("IMPONIBILE"),
                 Qt::AlignRight);
    b.didascalia(QStringLiteral("lblTitoloIvaAliquota"), 8220, 2505, 480, QStringLiteral("ALIQ."), Qt::AlignHCenter);
    b.didascalia(QStringLiteral("lblTitoloIvaImporto"), 8760, 2505, 1380, QStringLiteral("IMPORTO"), Qt::AlignRight);
    // The five VAT lists were filled together by CalcolaRiepilogoIva, so index i is one group in
    // each of them; rows start at 2775, 225 apart.
    for (int i = 0; i < s.ivaCodice.size(); ++i) {
        const double y = 2775 + i * AltezzaRiga;
        b.etichetta(QStringLiteral("lblIvaCodice"), {3345, y, 1410, AltezzaRiga}, s.ivaCodice.at(i), sans(8));
        b.etichetta(QStringLiteral("lblIvaDescrizione"), {4800, y, 2175, AltezzaRiga}, s.ivaDescrizione.at(i),
                    sans(6));
        b.etichetta(QStringLiteral("lblIvaImponibile"), {7035, y, 1080, AltezzaRiga}, s.ivaImponibile.at(i), sans(8),
                    Qt::AlignRight | Qt::AlignVCenter);
        b.etichetta(QStringLiteral("lblIvaAliquota"), {8220, y, 480, AltezzaRiga}, s.ivaAliquota.at(i), sans(8),
                    Qt::AlignCenter);
        b.etichetta(QStringLiteral("lblIvaImporto"), {8760, y, 1380, AltezzaRiga}, s.ivaImporto.at(i), sans(8),
                    Qt::AlignRight | Qt::AlignVCenter);
    }

    // Totals.
    const double g = crescita;
    // From here down every y adds crescita, so the totals, the green bar, the footer lines and the
    // banner move down by exactly what the two boxes grew.
    b.riquadro(QStringLiteral("fasciaTotali"), {3300, 3540 + g, 6870, 525}, Menta);
    b.didascalia(QStringLiteral("lblTitoloTotaleImponibile"), 3315, 3555 + g, 1440,
                 QStringLiteral("TOT.  IMPONIBILE  IVA"));
    b.didascalia(QStringLiteral("lblTitoloTotaleIva"), 4800, 3555 + g, 1320, QStringLiteral("TOT.  IMPORTO  IVA"));
    b.didascalia(QStringLiteral("lblTitoloNonSoggetto"), 6165, 3555 + g, 1440, QStringLiteral("NON  SOGGETTO  IVA"));
    b.didascalia(QStringLiteral("lblTitoloTotaleFattura"), 7680, 3555 + g, 2400, QStringLiteral("TOTALE FATTURA"),
                 Qt::AlignRight)
        .font = serif(6, true);
    b.etichetta(QStringLiteral("lblTotaleImponibile"), {3315, 3720 + g, 1440, 285}, importo(s.totaleImponibile),
                sans(8), Qt::AlignRight | Qt::AlignVCenter);
    b.etichetta(QStringLiteral("lblTotaleIva"), {4800, 3720 + g, 1320, 285}, importo(s.totaleIva), sans(8),
                Qt::AlignRight | Qt::AlignVCenter);
    b.etichetta(QStringLiteral("lblNONimponibile"), {6165, 3720 + g, 1440, 285}, {}, sans(8));
    b.etichetta(QStringLiteral("lblTotaleFattura"), {7680, 3720 + g, 2400, 285}, importo(s.totaleFattura),
                sans(10, true), Qt::AlignRight | Qt::AlignVCenter);

    // A 45-twip box with no border, filled, draws a bar across the page.
    b.riquadro(QStringLiteral("barraVerde"), {0, 4125 + g, 10605, 45}, Verde, 0);
    // Three centred lines from the settings Riga1 to Riga3; value(i) gives an empty text if
    // righePiede holds fewer, and only the first is bold.
    const double righe[] = {4230, 4455, 4710};
    for (int i = 0; i < 3; ++i) {
        b.etichetta(QStringLiteral("lblRiga%1").arg(i + 1), {105, righe[i] + g, 10440, 225},
                    c.righePiede.value(i), sans(8, i == 0), Qt::AlignCenter);
    }
    // The banner box runs from 75 to 4050 + crescita along the right edge, and the picture is
    // fitted to that same size, so it lengthens with the footer.
    b.immagine(QStringLiteral("imgBanner"), {10305, 75, 240, 3975 + g}, adatta(c.banner, {240, 3975 + g}));
}

} // namespace

// Sets only totaleNetto, the taxable amount of the invoice's totals. CalcolaRiepilogoIva reads it,
// so this call comes first; on failure dati is left as it was and the cause is returned.
Esito<> CalcolaImponibiliStampa(const QSqlDatabase &cnn, const QString &codiceFattura, DatiStampa &dati)
{
    const Esito<documents::TotaliDocumento> t = totaliFattura(cnn, codiceFattura);
    if (!t)
        return t.causa();
    dati.totaleNetto = t->imponibile;
    return {};
}

Esito<> CalcolaRiepilogoIva(const QSqlDatabase &cnn, const QString &codiceFattura, DatiStampa &dati)
{
    // Copied before the totals are read, so totaleImponibile is set from totaleNetto even when
    // that read fails.
    dati.totaleImponibile = dati.totaleNetto;
    // The same groups, rounding and totals as the invoice card shows.
    const Esito<documents::TotaliDocumento> t = totaliFattura(cnn, codiceFattura);
    if (!t)
        return t.causa();
    // Each group is appended to the five lists and totaleIva adds to what it held, so one call per
    // DatiStampa gives one set of groups. The listed column shows r.iva, while the sum adds
    // r.importoIva.
    for (const documents::RigaLegendaIva &r : t->legenda) {
        dati.ivaCodice << r.codice;
        dati.ivaDescrizione << r.descrizione;
        dati.ivaImponibile << r.imponibile;
        dati.ivaAliquota << r.aliquota;
        dati.ivaImporto << r.iva;
        dati.totaleIva += r.importoIva;
    }
    // For example 100.00 taxable with 22.00 of VAT gives 122.00.
    dati.totaleFattura = dati.totaleImponibile + dati.totaleIva;
    return {};
}

Esito<> CaricaScadenzeStampa(const QSqlDatabase &cnn, const QString &codiceFattura, DatiStampa &dati)
{
    Errore errore;
    db::RecordsetOptions tipi;
    // The amount column is read as Money, so FormattaNumero formats it the way it formats the
    // totals.
    tipi.columnTypes = {{QStringLiteral("SCADENZA_IMPORTO_ATTIVO"), db::ColumnType::Money}};
    std::unique_ptr<db::Recordset> rs = leggi(
        cnn,
        {QStringLiteral("SELECT SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO FROM SCADENZE WHERE TABELLA_ORIGINE = ? "
                        "AND CODICE_TABELLA_ORIGINE = ? ORDER BY SCADENZA_DATA, CODICE"),
         {TabellaTesta, codiceFattura}},
        &errore, tipi);
    if (!rs)
        return errore;
    // Runs while a move succeeds and a row is current; an invoice with no deadlines leaves both
    // lists empty and the deadlines box at its base height.
    for (bool riga = rs->moveFirst(); riga && rs->hasCurrentRow(); riga = rs->moveNext()) {
        dati.scadenzaData << reports::formatValue(rs->value(QStringLiteral("SCADENZA_DATA")),
                                                  reports::Format::Date);
        dati.scadenzaImporto << core::FormattaNumero(rs->value(QStringLiteral("SCADENZA_IMPORTO_ATTIVO")),
                                                     2);
    }
    rs->close();
    return {};
}

Esito<bool> VerificaTimbroPagato(const QSqlDatabase &cnn, const QString &codiceFattura)
{
    // StampaPagato: 1 never stamps, 2 always does, any other non-zero number never does, and 0 or
    // a value that is not a number decides from the deadlines. QLocale::c() reads a dot as the
    // decimal mark whatever the user's locale.
    const QString impostazione = leggiImpostazione(QStringLiteral("StampaPagato")).trimmed();
    bool numero = false;
    const double scelta = QLocale::c().toDouble(impostazione, &numero);
    if (numero && scelta == 1)
        return false;
    if (numero && scelta == 2)
        return true;
    if (numero && scelta != 0)
        return false;
    // Automatic: paid when no deadline of the invoice is still open.
    Errore errore;
    std::unique_ptr<db::Recordset> rs = leggi(
        cnn,
        {QStringLiteral("SELECT COUNT(*) AS APERTE FROM SCADENZE WHERE TABELLA_ORIGINE = ? "
                        "AND CODICE_TABELLA_ORIGINE = ? AND (SALDATA IS NULL OR SALDATA <> 1)"),
         {TabellaTesta, codiceFattura}},
        &errore);
    if (!rs)
        return errore;
    // An invoice with no deadline rows also has zero open ones and prints as paid; a count query
    // that gives no row prints it unpaid.
    const bool pagata = rs->moveFirst() && rs->hasCurrentRow() && rs->value(QStringLiteral("APERTE")).toLongLong() == 0;
    rs->close();
    return pagata;
}

Esito<bool> VerificaTimbroPagato(const QString &codiceFattura)
{
    // Opens the shared report connection first; its error, if there is one, is the result and no
    // query runs.
    const QSqlError aperta = reports::ApriConnessioneReport();
    if (aperta.isValid())
        return Errore(aperta);
    return VerificaTimbroPagato(reports::dteCnn(), codiceFattura);
}

Esito<std::optional<TestataStampa>> LeggiTestata(const QSqlDatabase &cnn, const QString &codiceFattura)
{
    Errore errore;
    std::unique_ptr<db::Recordset> rs = leggi(
        cnn,
        {QStringLiteral("SELECT DOCUMENTO_NR, DOCUMENTO_NR_VAR, DOCUMENTO_DATA, CLI_RAGIONE_SOCIALE, "
                        "DOCUMENTO_CAUSALE, DOCUMENTO_TIPO, CLI_INDIRIZZO, CLI_CAP, CLI_CITTA, CLI_PROVINCIA, "
                        "CLI_STATO, CLI_PARTITA_IVA, CLI_CODICE_FISCALE, CLI_PAGAMENTO_DESCRIZIONE, "
                        "BANCA_CLI_NOME, BANCA_CLI_FILIALE, TRASPORTO_A_CURA FROM FATTURE_ATTIVE_TESTA "
                        "WHERE CODICE = ?"),
         {codiceFattura}},
        &errore);
    if (!rs)
        return errore;
    // No row for the code is not an error: the empty optional leads StampaFattura to
    // ErroreAggiornamento instead of ErroreGenerico.
    if (!rs->moveFirst() || !rs->hasCurrentRow()) {
        rs->close();
        return std::optional<TestataStampa>();
    }
    const auto v = [&rs](const char *colonna) { return testo(rs->value(QString::fromLatin1(colonna))); };
    TestataStampa t;
    const QString variante = v("DOCUMENTO_NR_VAR");
    // Number and variant joined by a slash: 125 and A give "125/A", and no variant gives "125".
    t.nrDocumento = v("DOCUMENTO_NR") + (variante.isEmpty() ? QString() : u'/' + variante);
    t.dataDocumento = reports::formatValue(rs->value(QStringLiteral("DOCUMENTO_DATA")), reports::Format::Date);
    t.ragioneSociale = v("CLI_RAGIONE_SOCIALE");
    t.causale = v("DOCUMENTO_CAUSALE");
    t.documentoTipo = v("DOCUMENTO_TIPO");
    t.indirizzo = v("CLI_INDIRIZZO");
    const QString provincia = v("CLI_PROVINCIA");
    // The province is put in parentheses only when present, and unisci drops empty parts, so a
    // missing part leaves no stray "()" or double blank.
    t.citta = unisci({v("CLI_CAP"), v("CLI_CITTA"),
                      provincia.isEmpty() ? QString() : u'(' + provincia + u')', v("CLI_STATO")});
    t.partitaIva = v("CLI_PARTITA_IVA");
    t.codiceFiscale = v("CLI_CODICE_FISCALE");
    t.pagamento = v("CLI_PAGAMENTO_DESCRIZIONE");
    t.banca = unisci({v("BANCA_CLI_NOME"), v("BANCA_CLI_FILIALE")});
    t.trasportoACura = v("TRASPORTO_A_CURA");
    rs->close();
    return std::optional<TestataStampa>(t);
}

QImage LogoPredefinito()
{
    // Without a main window the result is null, and the header's logo item gets a null picture
    // too.
    if (frmMain *main = frmMain::instance())
        return main->imgLogoFattura.toImage();
    return {};
}

QImage TimbroPagata()
{
    // A red rubber stamp, slightly turned, on a transparent ground.
    constexpr int larghezza = 711, altezza = 390;
    // Drawn on a 711 x 390 picture through disegno; the origin moves to its centre so the turn of
    // -12 degrees, counter-clockwise on the page, pivots there.
    return reports::disegno(larghezza, altezza, [](QPainter &p) {
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(larghezza / 2.0, altezza / 2.0);
        p.rotate(-12);
        const QColor rosso(0xC8, 0x10, 0x1E, 0xE0);
        // Outer frame 600 x 200 centred on the origin; the inner one lies 18 in on each side, 564
        // x 164.
        const QRectF esterno(-300, -100, 600, 200);
        p.setPen(QPen(rosso, 14));
        p.drawRoundedRect(esterno, 26, 26);
        p.setPen(QPen(rosso, 4));
        p.drawRoundedRect(esterno.adjusted(18, 18, -18, -18), 14, 14);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(112);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 8);
        QPainterPath scritta;
        // Text added at the origin stands on its baseline; translating by minus its bounding box's
        // centre puts the middle of the word on the stamp's centre.
        scritta.addText(0, 0, f, QStringLiteral("PAGATA"));
        const QRectF r = scritta.boundingRect();
        p.translate(-r.center());
        p.fillPath(scritta, rosso);
    });
}

// The content is fixed into the design: header texts, footer rows and growth, logo, banner and
// stamp, so each invoice gets its own design.
ReportDesign rptFatture(const ContenutoFattura &contenuto)
{
    ReportDesign d;
    d.name = QString::fromLatin1(NomeReport);
    d.caption = QString::fromUtf8(TitoloAnteprima);
    d.orientation = QPageLayout::Portrait;
    d.reportHeader.name = QStringLiteral("Section4");
    intestazionePagina(d, contenuto);
    dettaglio(d);
    piePagina(d, contenuto);
    d.reportFooter.name = QStringLiteral("coda");
    // Hidden, the stamp takes no room after the last line.
    if (contenuto.pagata) {
        // 1950 twips, the stamp picture's own height, placed across x 3855 to 7410.
        d.reportFooter.height = 1950;
        d.reportFooter.add(ReportItem::image(QStringLiteral("imgPagata"), {3855, 0, 3555, 1950}, TimbroPagata()));
    }
    return d;
}

void StampaFattura(const QString &codiceFattura)
{
    Errore errore;
    std::optional<TestataStampa> testata;
    ContenutoFattura c;
    std::optional<reports::ReportTree> righe;
    {
        // The wait cursor and the read snapshot both end at the closing brace, before any message
        // or the preview appears.
        platform::CursoreAttesa attesa;
        // Every read of the print in one snapshot: a line saved in another window's open
        // transaction reaches neither the lines nor the totals, and all of them once committed.
        const reports::LetturaReport lettura;
        const QSqlDatabase cnn = lettura.cnn();
        if (lettura.errore().isValid())
            errore = Errore(lettura.errore());
        else if (const Esito<std::optional<TestataStampa>> letta = LeggiTestata(cnn, codiceFattura); !letta)
            errore = letta.causa();
        else
            testata = *letta;
        // Starts as a failure so nothing runs when no header was read; each later step runs only
        // if the one before succeeded.
        Esito<> cifre = Errore();
        if (testata)
            cifre = CalcolaImponibiliStampa(cnn, codiceFattura, c.dati);
        if (cifre)
            cifre = CalcolaRiepilogoIva(cnn, codiceFattura, c.dati);
        if (cifre)
            cifre = CaricaScadenzeStampa(cnn, codiceFattura, c.dati);
        // Without a header cifre still holds its starting failure; the test keeps that from
        // replacing the header's own cause.
        if (testata && !cifre)
            errore = cifre.causa();
        if (cifre) {
            // Asked within the same snapshot, so the stamp agrees with the deadlines just read.
            const Esito<bool> pagata = VerificaTimbroPagato(cnn, codiceFattura);
            if (!pagata)
                errore = pagata.causa();
            if (pagata) {
                // c.pagata alone decides whether rptFatture adds the stamp footer.
                c.pagata = *pagata;
                QSqlError letturaRighe;
                // The lines are loaded only once the figures and the stamp state are known; any
                // earlier failure leaves righe empty.
                righe = reports::ReportTree::load(cnn, sorgenteRighe(codiceFattura), &letturaRighe);
                if (!righe)
                    errore = Errore(letturaRighe);
            }
        }
    }
    // No header: a cause with a number, a text or a code is shown as it is, and an empty one means
    // no invoice row was found, shown through ErroreAggiornamento.
    if (!testata) {
        if (errore.numero != 0 || !errore.descrizione.isEmpty() || !errore.codice.isEmpty())
            core::ErroreGenerico(errore);
        else
            core::ErroreAggiornamento(Errore());
        return;
    }
    // The header was read, so a later step failed and errore holds that step's cause.
    if (!righe) {
        core::ErroreGenerico(errore);
        return;
    }
    c.testata = *testata;
    // Read at every print: a change in the options reaches the next print.
    c.righePiede = {leggiImpostazione(QStringLiteral("Riga1")), leggiImpostazione(QStringLiteral("Riga2")),
                    leggiImpostazione(QStringLiteral("Riga3"))};
    // The logo path is used only when the file exists; otherwise c.logo stays null and the header
    // falls back to LogoPredefinito.
    const QString logo = leggiImpostazione(QStringLiteral("Logo"));
    if (!logo.isEmpty() && core::EsisteFileFS(logo))
        c.logo = QImage(logo);
    // Without a main window c.banner stays null and adatta gives the banner item a null picture.
    if (frmMain *main = frmMain::instance()) {
        // The banner runs up the page's right edge.
        c.banner = main->imgBanner.toImage().transformed(QTransform().rotate(-90));
    }
    // The lines' tree is moved out of righe, which is not used after this call.
    reports::MostraReport(rptFatture(c), std::move(*righe));
}

} // namespace reports
