/*
 * Builds the warehouse prints. Each public entry pairs a ReportDesign, which holds the bands and
 * their items, with a ReportSource, which holds the SQL levels, their amount columns and the
 * report totals, and passes both to MostraReport. The two halves are tied only by names. Detail
 * fields take the source's column names, footer fields take the names in source.totals, and group
 * bands take the name of a source level. The stock situation and both grouped prints put the same
 * fixed available-quantity condition in front of the caller's filter. The category and supplier
 * prints share one design and one source, filled from a Raggruppamento record.
 */
#include "app/reports/stampemagazzino.h"

#include "app/reports/anteprima.h"
#include "app/reports/layoutcomune.h"
#include "app/reports/sorgenticomuni.h"
#include "app/warehouse/registralistemagazzino.h"
#include "platform/ui/system.h"

#include <QLocale>

#include <algorithm>

namespace reports {

using warehouse::ProdottoSql;

namespace {

// Spaces on both sides, so that a filter made of " AND ..." conditions can follow it directly.
const QString DisponibileNonZero = QStringLiteral(" WHERE QUANTITA_DISPONIBILE <> 0 ");

// The Italian texts are UTF-8 literals, for example "Quantità" and "TOTALE €", so they are read as
// UTF-8 rather than Latin-1.
QString s(const char *testo)
{
    return QString::fromUtf8(testo);
}

// The stock situation's condition: the fixed one, then the window's conditions.
SqlFragment condizioneSituazione(const SqlFragment &filtro)
{
    // The fixed condition carries no bound values, so the filter's values are the only ones. With
    // an empty filter only the available-quantity test remains.
    SqlFragment where{DisponibileNonZero, {}};
    where.append(filtro);
    return where;
}

// The colour of the rules drawn by filetto.
const QColor GrigioFiletto(0x55, 0x55, 0x55);
// The background of a group's header band in the grouped situation prints.
const QColor AzzurroGruppo(0xe8, 0xee, 0xf4);

// A subtitle under the list's title, always in the 9-point font given here.
void sottotitolo(ReportBand &band, const QString &nome, const QRectF &rect, const QString &testo)
{
    etichetta(band, nome, rect, testo, carattere(9, false, true));
}

// The lists' rules: thin and dark grey.
ReportItem &filetto(ReportBand &band, const QString &nome, double y, double x, double larghezza,
                    double spessore = 10)
{
    // riga takes the width before the x position, while filetto takes x before width. The default
    // thickness of 10 is used inside groups; headings and totals pass 15.
    ReportItem &l = riga(band, nome, y, larghezza, spessore, x);
    l.borderColor = GrigioFiletto;
    return l;
}

// A label and its amount on one line of a footer, the label right-aligned against the amount.
void rigaTotale(ReportBand &band, const QString &nomeEtichetta, const QString &testo, const QString &nomeValore,
                bool campoDati, double y, double xValore, double larghezzaValore, double larghezzaEtichetta)
{
    // Every line of a footer is bold, both label and amount.
    const QFont font = carattere(9, true);
    const Qt::Alignment destra = Qt::AlignRight | Qt::AlignVCenter;
    // The label ends 100 to the left of the amount. In the situation footer, an amount at 10500
    // with a 5000-wide label puts the label from 5400 to 10400.
    etichetta(band, nomeEtichetta, {xValore - larghezzaEtichetta - 100, y, larghezzaEtichetta, AltezzaRigaElenco},
              testo, font, destra);
    const QRectF valore(xValore, y, larghezzaValore, AltezzaRigaElenco);
    // When campoDati is false, the amount is a fixed label holding placeholder text under the name
    // nomeValore. The caller then sets its text through d.item(nomeValore), as rptSottoScorta
    // does.
    if (campoDati)
        campo(band, nomeValore, valore, nomeValore, Format::Euro, font).alignment = destra;
    else
        etichetta(band, nomeValore, valore, s("TOTALE IMPORTO"), font, destra);
}

// The list's column headings at `y` over its fields, and the rule under them that closes the page
// header; one line of detail per row.
void colonneElenco(ReportDesign &d, double y, double larghezza, const QList<Colonna> &elenco)
{
    // The headings go in the page header at y. Their fields go in the detail, at the same x and
    // width.
    colonne(d.pageHeader, y, d.detail, elenco);
    // The rule sits 30 below the heading line. The page header ends 60 below the rule.
    const double yFiletto = y + AltezzaRigaElenco + 30;
    filetto(d.pageHeader, QStringLiteral("linIntestazione"), yFiletto, 0, larghezza, 15);
    d.pageHeader.height = yFiletto + 60;
    // The detail is one list line high, whatever the columns.
    d.detail.height = AltezzaRigaElenco;
}

// A list's design: the name, the preview's caption, the title with the page counter at the
// top of every page. A list that is not across the sheet is as wide as a portrait one and takes
// the orientation of the printer set-up.
ReportDesign elenco(const QString &nome, const QString &caption, const QString &titolo, bool orizzontale)
{
    // Orientation is set only for landscape. A portrait list keeps the design's default, so only
    // the title's width changes.
    ReportDesign d;
    d.name = nome;
    d.caption = caption;
    if (orizzontale)
        d.orientation = QPageLayout::Landscape;
    titoloEPagina(d.pageHeader, orizzontale ? LarghezzaOrizzontale : LarghezzaVerticale, titolo);
    return d;
}

// ------------------------------------------------------------------------------ movements

ReportDesign rptMovimenti()
{
    ReportDesign d = elenco(QStringLiteral("rptMovimenti"), s("Elenco movimenti di magazzino"),
                            s("Elenco movimenti di magazzino"), true);
    const double w = LarghezzaOrizzontale;
    ReportBand &h = d.pageHeader;
    // The lblFiltro label added next holds a placeholder copy of the subtitle. StampaMovimenti
    // replaces it with the filter's description before showing the report.
    sottotitolo(h, QStringLiteral("lblElenco"), {0, 420, 6000, 260}, s("(Elenco completo e dettagliato)"));
    // A description of several conditions takes more than one line.
    etichetta(h, QStringLiteral("lblFiltro"), {0, 700, w, 280}, s("(Elenco completo e dettagliato)"),
              carattere(9, true), Qt::AlignLeft | Qt::AlignTop)
        .canGrow = true;

    // The four quantity columns stand each under one "Q.ta" of the heading above them.
    const QString quantita = s("  Q.ta         Q.ta             Q.ta         Q.ta");
    // A size up from the headings below, so that each column is wide enough for its heading.
    const QFont fontQuantita = carattere(10, true);
    // Each "Q.ta" in the heading gives one centre: the width of the text before it plus half the
    // word's width, measured from the heading's left. The heading has four, so there are four
    // centres.
    const QString qta = QStringLiteral("Q.ta");
    QList<double> centri;
    // The search restarts one character after the last match, so each occurrence is found once.
    for (qsizetype i = quantita.indexOf(qta); i >= 0; i = quantita.indexOf(qta, i + 1))
        centri.append(larghezzaTesto(fontQuantita, quantita.left(i)) + larghezzaTesto(fontQuantita, qta) / 2);
    // passo becomes the smallest gap between neighbouring centres. It starts at 1e9 so that the
    // first real gap replaces it.
    double passo = 1e9;
    for (int i = 1; i < centri.size(); ++i)
        passo = std::min(passo, centri.at(i) - centri.at(i - 1));
    // A column fits inside the narrowest gap with 60 to spare, and is never wider than 1100.
    // Centres 1000 apart give 940; centres 1500 apart give 1100.
    const double wq = std::min(1100.0, passo - 60);
    // Columns are placed from the right edge. The movement cost takes the last 1700, and the
    // article cost takes 1500 after a 100 gap, so it starts at w - 3300.
    const double xCostoMovimento = w - 1700;
    const double xCostoArticolo = xCostoMovimento - 100 - 1500;
    // The heading is placed so that the last quantity column's right edge, xq + last centre +
    // wq/2, ends 150 before the article cost.
    const double xq = xCostoArticolo - 150 - centri.last() - wq / 2;
    // The heading's box is its text width plus 200, so the text is not clipped.
    intestazioneColonna(h, QStringLiteral("lblQuantita"),
                        {xq, 980, larghezzaTesto(fontQuantita, quantita) + 200, 260}, quantita)
        .font = fontQuantita;

    // The space from 2000, where the type column ends, to 100 before the quantities is shared out:
    // 40% for the article, 28% for the category, and the rest for the supplier. With a = 10000,
    // the article takes 2000–6000, the category 6000–8800, and the supplier 8800–12000.
    const double a = xq - 100 - 2000;
    const double wArticolo = a * 0.40, wCategoria = a * 0.28;
    const double xCategoria = 2000 + wArticolo, xFornitore = xCategoria + wCategoria;
    // The left edge of quantity column i, centred under the i-th "Q.ta". Minima, Preced.,
    // Movimento and Attuale take centres 0 to 3 in that order.
    const auto q = [&](int i) { return xq + centri.at(i) - wq / 2; };
    const Qt::Alignment centro = Qt::AlignHCenter;
    colonneElenco(d, 1240, w,
            {{QStringLiteral("lblData"), s("Data"), QStringLiteral("DATA"), Format::Plain, 0, 950},
             {QStringLiteral("lblTipoMovimento"), s("Tipo"), QStringLiteral("TIPO_MOVIMENTO"), Format::Plain, 1000,
              950},
             {QStringLiteral("lblArticolo"), s("Articolo"), QStringLiteral("DESCRIZIONE_ARTICOLO"), Format::Plain,
              2000, wArticolo - 80, true},
             {QStringLiteral("lblCategoria"), s("Categoria"), QStringLiteral("NOME_CATEGORIA"), Format::Plain,
              xCategoria, wCategoria - 80, true},
             {QStringLiteral("lblFornitore"), s("Fornitore"), QStringLiteral("NOME_FORNITORE"), Format::Plain,
              xFornitore, xq - 100 - xFornitore, true},
             {QStringLiteral("lblMinima"), s("Minima"), QStringLiteral("SCORTA_MINIMA"), Format::Plain, q(0), wq,
              false, centro},
             {QStringLiteral("lblPrecedente"), s("Preced."), QStringLiteral("QUANTITA_PRECEDENTE"), Format::Plain,
              q(1), wq, false, centro},
             {QStringLiteral("lblMovimento"), s("Movimento"), QStringLiteral("QUANTITA_MOVIMENTO"), Format::Plain,
              q(2), wq, false, centro},
             {QStringLiteral("lblAttuale"), s("Attuale"), QStringLiteral("QUANTITA_ATTUALE"), Format::Plain, q(3),
              wq, false, centro},
             {QStringLiteral("lblCostoArticolo"), s("Costo articolo"), QStringLiteral("COSTO_ARTICOLO"),
              Format::Euro, xCostoArticolo, 1500},
             {QStringLiteral("lblCostoMovimento"), s("Costo Movimento"), QStringLiteral("COSTO_MOVIMENTO"),
              Format::Euro, xCostoMovimento, 1700}});

    // The rule starts 3000 left of the article cost and runs to the right edge. It covers the
    // labels, which span xCostoArticolo - 1500 to xCostoArticolo + 1500, as well as the amounts.
    ReportBand &f = d.reportFooter;
    filetto(f, QStringLiteral("linTotali"), 80, xCostoArticolo - 3000, w - xCostoArticolo + 3000, 15);
    // The three amount names match the names in datiMovimenti's source.totals; a renamed field
    // loses its value.
    rigaTotale(f, QStringLiteral("lblTotaleMovimenti"), s("TOTALE MOVIMENTI"), QStringLiteral("TOTALE_MOVIMENTI"),
               true, 150, xCostoMovimento, 1700, 3000);
    rigaTotale(f, QStringLiteral("lblTotaleCarico"), s("TOTALE CARICO"), QStringLiteral("G_TOTALE_CARICO"), true,
               150 + AltezzaRigaElenco, xCostoMovimento, 1700, 3000);
    rigaTotale(f, QStringLiteral("lblTotaleScarico"), s("TOTALE SCARICO"), QStringLiteral("G_TOTALE_SCARICO"), true,
               150 + 2 * AltezzaRigaElenco, xCostoMovimento, 1700, 3000);
    // Three lines from 150 down, with 50 to spare below the last.
    f.height = 200 + 3 * AltezzaRigaElenco;
    return d;
}

// filtro goes to the level unchanged, so it must be a whole " WHERE ..." clause or empty.
ReportSource datiMovimenti(const SqlFragment &filtro)
{
    const QString carico = QStringLiteral("TIPO_MOVIMENTO = 'CARICO'");
    // The leading minus turns the sign of the quantity-times-cost product, so a load counts
    // against the sales in COSTO_MOVIMENTO.
    const QString valoreCarico =
        QStringLiteral("-") + ProdottoSql(QStringLiteral("QUANTITA_MOVIMENTO"), QStringLiteral("COSTO_ARTICOLO"));
    const QString valoreVendita =
        ProdottoSql(QStringLiteral("QUANTITA_MOVIMENTO"), QStringLiteral("PREZZO_ARTICOLO"));
    // A load is valued at its cost with the sign turned, anything else at its price; only loads
    // and unloads enter their own totals, every movement the overall one.
    ReportLevel l = livello(
        QStringLiteral("dteMovimenti"),
        QStringLiteral("SELECT DATA, TIPO_MOVIMENTO, DESCRIZIONE_ARTICOLO, QUANTITA_ATTUALE, SCORTA_MINIMA, "
                       "NOME_CATEGORIA, NOME_SUBCATEGORIA, RAGIONE_SOCIALE AS NOME_FORNITORE, "
                       "QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, "
                       "CASE WHEN %1 THEN COSTO_ARTICOLO ELSE PREZZO_ARTICOLO END AS COSTO_ARTICOLO, "
                       "CASE WHEN %1 THEN %2 ELSE 0 END AS TOTALE_CARICO, "
                       "CASE WHEN TIPO_MOVIMENTO = 'SCARICO' THEN %3 ELSE 0 END AS TOTALE_SCARICO, "
                       "CASE WHEN %1 THEN %2 ELSE %3 END AS COSTO_MOVIMENTO "
                       "FROM MAGAZZINO ")
            .arg(carico, valoreCarico, valoreVendita),
        // Newest first; movements of one moment by their number, newest first too.
        filtro, QStringLiteral("ORDER BY ldata DESC, lORA DESC, ID DESC"));
    // The numeric columns of a row, among them the three that the totals below sum.
    l.amounts = {QStringLiteral("QUANTITA_ATTUALE"),    QStringLiteral("SCORTA_MINIMA"),
                 QStringLiteral("QUANTITA_PRECEDENTE"), QStringLiteral("QUANTITA_MOVIMENTO"),
                 QStringLiteral("COSTO_ARTICOLO"),      QStringLiteral("TOTALE_CARICO"),
                 QStringLiteral("TOTALE_SCARICO"),      QStringLiteral("COSTO_MOVIMENTO")};
    ReportSource source;
    source.levels = {l};
    // Each pair is a footer field's name and the row column it totals. The load and unload sums
    // are prefixed G_ because TOTALE_CARICO and TOTALE_SCARICO are already row columns.
    source.totals = {{QStringLiteral("TOTALE_MOVIMENTI"), QStringLiteral("COSTO_MOVIMENTO")},
                     {QStringLiteral("G_TOTALE_CARICO"), QStringLiteral("TOTALE_CARICO")},
                     {QStringLiteral("G_TOTALE_SCARICO"), QStringLiteral("TOTALE_SCARICO")}};
    return source;
}

// ------------------------------------------------------------------------------ stock situation

ReportDesign rptSituazione()
{
    // A landscape list with fixed columns. The last column runs from 13900 to the right edge.
    ReportDesign d = elenco(QStringLiteral("rptSituazione"), s("Situazione di magazzino"),
                            s("Situazione di magazzino"), true);
    const double w = LarghezzaOrizzontale;
    ReportBand &h = d.pageHeader;
    sottotitolo(h, QStringLiteral("lblElenco"), {0, 420, 6000, 260}, s("Elenco articoli presenti in magazzino"));
    colonneElenco(d, 800, w,
            {{QStringLiteral("lblArticolo"), s("Articolo"), QStringLiteral("DESCRIZIONE"), Format::Plain, 0, 4300,
              true},
             {QStringLiteral("lblCategoria"), s("Categoria"), QStringLiteral("CATEGORIA"), Format::Plain, 4400, 3300,
              true},
             {QStringLiteral("lblQuantita"), s("Q.ta"), QStringLiteral("QUANTITA_DISPONIBILE"), Format::Plain, 7800,
              1000, false, Qt::AlignRight},
             {QStringLiteral("lblCostoUnitario"), s("Costo unitario"), QStringLiteral("COSTO_IMPONIBILE"),
              Format::Euro, 8900, 1500},
             {QStringLiteral("lblValoreCarico"), s("Valore carico"), QStringLiteral("CARICO"), Format::Euro, 10500,
              1700},
             {QStringLiteral("lblPrezzo"), s("Prezzo"), QStringLiteral("PREZZO_IMPONIBILE"), Format::Euro, 12300,
              1500},
             {QStringLiteral("lblValoreVendita"), s("Valore vendita"), QStringLiteral("VENDITA"), Format::Euro, 13900,
              w - 13900}});

    ReportBand &f = d.reportFooter;
    filetto(f, QStringLiteral("linTotali"), 80, 4400, w - 4400, 15);
    // The load total sits under "Valore carico" at 10500, and the sale total under "Valore
    // vendita" at 13900. The labels are 5000 wide and end 100 before them.
    rigaTotale(f, QStringLiteral("lblTotaleCarico"), s("Totale valore imponibile di Carico"),
               QStringLiteral("TOTALE_CARICO"), true, 150, 10500, 1700, 5000);
    rigaTotale(f, QStringLiteral("lblTotaleVendita"), s("Totale valore imponibile teorico di vendita"),
               QStringLiteral("TOTALE_SCARICO"), true, 150 + AltezzaRigaElenco, 13900, w - 13900, 5000);
    f.height = 200 + 2 * AltezzaRigaElenco;
    return d;
}

// Rows tied on description are ordered by code, so equal descriptions keep a fixed order between
// runs.
ReportSource datiSituazione(const SqlFragment &filtro)
{
    // A missing category or sub-category name counts as empty in the joined text.
    ReportLevel l = livello(
        QStringLiteral("dteSituazione"),
        QStringLiteral("SELECT CODICE, DESCRIZIONE, "
                       "COALESCE(NOME_CATEGORIA, '') || ' ' || COALESCE(NOME_SUBCATEGORIA, '') AS CATEGORIA, "
                       "QUANTITA_DISPONIBILE, COSTO_IMPONIBILE, %1 AS CARICO, PREZZO_IMPONIBILE, "
                       "%2 AS VENDITA FROM ARTICOLI_ANAGRAFICA")
            .arg(ProdottoSql(QStringLiteral("QUANTITA_DISPONIBILE"), QStringLiteral("COSTO_IMPONIBILE")),
                 ProdottoSql(QStringLiteral("QUANTITA_DISPONIBILE"), QStringLiteral("PREZZO_IMPONIBILE"))),
        condizioneSituazione(filtro), QStringLiteral("ORDER BY DESCRIZIONE, CODICE"));
    // The quantity, both unit values and both products; CARICO and VENDITA are the ones summed
    // below.
    l.amounts = {QStringLiteral("QUANTITA_DISPONIBILE"), QStringLiteral("COSTO_IMPONIBILE"), QStringLiteral("CARICO"),
                 QStringLiteral("PREZZO_IMPONIBILE"), QStringLiteral("VENDITA")};
    ReportSource source;
    source.levels = {l};
    source.totals = {{QStringLiteral("TOTALE_CARICO"), QStringLiteral("CARICO")},
                     {QStringLiteral("TOTALE_SCARICO"), QStringLiteral("VENDITA")}};
    return source;
}

// The stock value grouped by category or by supplier: one design with the names of either.
struct Raggruppamento
{
    // The name given to the design.
    QString report;
    // The preview's caption; the printed title is the same for both groupings.
    QString caption;
    QString sottotitolo;
    QString livelloGruppo;  // RAGGRUPPA_CATEGORIA, RAGGRUPPA_FORNITORE
    // The name of the article level that sits under the group level.
    QString livelloArticoli; // Command1, Command2
    QString campoGruppo;    // NOME_CATEGORIA, NOME_FORNITORE
    QString codiceGruppo;   // CODICE_CATEGORIA, CODICE_FORNITORE
    QString sommaGruppo;    // SOMMA_VALORE, SOMMA_FORNITORE
    QString campoAltro;     // the detail's other name: NOME_FORNITORE, NOME_CATEGORIA
    QString etichettaAltro; // its heading
    bool etichettaTotale;   // "TOTALE €" over the group sums
};

// Built once, on first use. Each call returns the same object, so a design and a source made from
// it use the same names.
const Raggruppamento &perCategoria()
{
    static const Raggruppamento r{QStringLiteral("rptSituazioneCategorie"),
                                  s("Situazione Attuale di Magazzino raggruppato per categorie articoli"),
                                  s("(Raggruppato per Categorie Articoli)"),
                                  QStringLiteral("RAGGRUPPA_CATEGORIA"),
                                  QStringLiteral("Command1"),
                                  QStringLiteral("NOME_CATEGORIA"),
                                  QStringLiteral("CODICE_CATEGORIA"),
                                  QStringLiteral("SOMMA_VALORE"),
                                  QStringLiteral("NOME_FORNITORE"),
                                  s("Fornitore"),
                                  true};
    return r;
}

// Like perCategoria, with category and supplier swapped, and with no "TOTALE €" heading over the
// group sums.
const Raggruppamento &perFornitore()
{
    static const Raggruppamento r{QStringLiteral("rptSituazioneFornitori"),
                                  s("Situazione Attuale di Magazzino raggruppato per fornitori"),
                                  s("(Raggruppato per Fornitori)"),
                                  QStringLiteral("RAGGRUPPA_FORNITORE"),
                                  QStringLiteral("Command2"),
                                  QStringLiteral("NOME_FORNITORE"),
                                  QStringLiteral("CODICE_FORNITORE"),
                                  QStringLiteral("SOMMA_FORNITORE"),
                                  QStringLiteral("NOME_CATEGORIA"),
                                  s("Categoria"),
                                  false};
    return r;
}

// A portrait page. The value column runs from 9100 to the right edge, and the group sums and the
// grand total sit under it.
ReportDesign rptRaggruppato(const Raggruppamento &r)
{
    ReportDesign d = elenco(r.report, r.caption, s("Situazione di magazzino"), false);
    const double w = LarghezzaVerticale;
    const double xValore = 9100, wValore = w - xValore;
    ReportBand &h = d.pageHeader;
    sottotitolo(h, QStringLiteral("lblRaggruppamento"), {0, 420, 6000, 260}, r.sottotitolo);
    intestazioneColonna(h, QStringLiteral("lblGruppo"), {0, 760, 3000, AltezzaRigaElenco}, s("CATEGORIA"));
    if (r.etichettaTotale)
        intestazioneColonna(h, QStringLiteral("lblTotaleGruppo"), {xValore, 760, wValore, AltezzaRigaElenco},
                            s("TOTALE €"), Qt::AlignRight | Qt::AlignVCenter);
    colonneElenco(d, 1030, w,
            {{QStringLiteral("lblArticolo"), s("Articolo"), QStringLiteral("DESCRIZIONE"), Format::Plain, 200, 3250,
              true},
             {QStringLiteral("lblAltro"), r.etichettaAltro, r.campoAltro, Format::Plain, 3500, 2500, true},
             {QStringLiteral("lblQuantita"), s("Q.ta disponibile"), QStringLiteral("QUANTITA_DISPONIBILE"),
              Format::Plain, 6050, 1500, false, Qt::AlignRight},
             {QStringLiteral("lblCostoUnitario"), s("Costo unitario"), QStringLiteral("COSTO_IMPONIBILE"),
              Format::Euro, 7650, 1350},
             {QStringLiteral("lblValore"), s("Valore totale"), QStringLiteral("VALORE"), Format::Euro, xValore,
              wValore}});

    // Group 0 is bound by name to the source's first level, so livelloGruppo has to match the name
    // datiRaggruppati gives that level.
    GroupBands &g = d.group(0, r.livelloGruppo);
    // The tinted band sits 60 into the header and is 300 high. The group name inside it is
    // indented 100 on each side and may wrap.
    fascia(g.header, QStringLiteral("sfondoGruppo"), {0, 60, w, 300}, AzzurroGruppo);
    campo(g.header, r.campoGruppo, {100, 80, w - 200, 260}, r.campoGruppo, Format::Plain, carattere(9, true))
        .canGrow = true;
    g.header.height = 400;
    // The group footer's rule runs from the unit-cost column to the right edge. The group's sum
    // sits under it, in the value column.
    filetto(g.footer, QStringLiteral("linGruppo"), 30, 7650, w - 7650);
    campo(g.footer, r.sommaGruppo, {xValore, 60, wValore, AltezzaRigaElenco}, r.sommaGruppo, Format::Euro,
          carattere(8, true));
    g.footer.height = 60 + AltezzaRigaElenco + 60;

    // The rule starts at 5000. The label is 3900 wide and ends 100 before 9100, so it spans
    // 5100–9000, inside the rule.
    ReportBand &f = d.reportFooter;
    filetto(f, QStringLiteral("linTotale"), 80, 5000, w - 5000, 15);
    // SOMMA_TOTALE is the sum of the group sums, as set in datiRaggruppati.
    rigaTotale(f, QStringLiteral("lblTotaleValorizzazione"), s("Totale valorizzazione"), QStringLiteral("SOMMA_TOTALE"),
               true, 150, xValore, wValore, 3900);
    f.height = 200 + AltezzaRigaElenco;
    return d;
}

// Two levels: the groups, each summing VALORE into sommaGruppo, then the articles of each group.
ReportSource datiRaggruppati(const Raggruppamento &r, const SqlFragment &filtro)
{
    const ReportLevel gruppo =
        raggruppamento(r.livelloGruppo, r.campoGruppo, {{r.sommaGruppo, QStringLiteral("VALORE")}});
    // A missing name and an empty one make one group; the empty group comes first, then the
    // names in order, each group's articles by description. Upper case, so that the engines order
    // names that differ in letter case alike.
    ReportLevel articoli = livello(
        r.livelloArticoli,
        QStringLiteral("SELECT CODICE, DESCRIZIONE, %1, COALESCE(%2, '') AS %2, %3, "
                       "QUANTITA_DISPONIBILE, COSTO_IMPONIBILE, %4 AS VALORE FROM ARTICOLI_ANAGRAFICA")
            .arg(r.codiceGruppo, r.campoGruppo, r.campoAltro,
                 ProdottoSql(QStringLiteral("QUANTITA_DISPONIBILE"), QStringLiteral("COSTO_IMPONIBILE"))),
        condizioneSituazione(filtro),
        QStringLiteral("ORDER BY UPPER(COALESCE(ARTICOLI_ANAGRAFICA.%1, '')), ARTICOLI_ANAGRAFICA.DESCRIZIONE, "
                       "ARTICOLI_ANAGRAFICA.CODICE")
            .arg(r.campoGruppo));
    articoli.amounts = {QStringLiteral("QUANTITA_DISPONIBILE"), QStringLiteral("COSTO_IMPONIBILE"),
                        QStringLiteral("VALORE")};
    ReportSource source;
    source.levels = {gruppo, articoli};
    // The grand total adds the group sums, not the rows.
    source.totals = {{QStringLiteral("SOMMA_TOTALE"), r.sommaGruppo}};
    return source;
}

// ------------------------------------------------------------------------------ under stock

ReportDesign rptSottoScorta(const warehouse::RiepilogoSottoscorta &riepilogo, const QString &data)
{
    // A landscape list titled "Ordine articoli". Its header shows the print date and the caller's
    // counts, which come as ready text.
    ReportDesign d =
        elenco(QStringLiteral("rptSottoScorta"), s("Sottoscorta"), s("Ordine articoli"), true);
    const double w = LarghezzaOrizzontale;
    ReportBand &h = d.pageHeader;
    intestazioneColonna(h, QStringLiteral("lblTipoElenco"), {0, 420, 500, 260}, s("Tipo"));
    sottotitolo(h, QStringLiteral("lblElenco"), {520, 420, 5000, 260}, s("(Elenco completo e dettagliato)"));
    intestazioneColonna(h, QStringLiteral("lblDataTesto"), {w - 2900, 420, 550, 260}, s("Data"));
    etichetta(h, QStringLiteral("lblData"), {w - 2300, 420, 2300, 260}, data);

    intestazioneColonna(h, QStringLiteral("lblTotaleRighe"), {0, 720, 1300, 260}, s("Totale righe"));
    // nrRighe and nrArticoli are printed as given; no count is made here.
    etichetta(h, QStringLiteral("lblNrRighe"), {1300, 720, 1200, 260}, riepilogo.nrRighe);
    intestazioneColonna(h, QStringLiteral("lblTotaleArticoli"), {2700, 720, 1500, 260}, s("Totale Articoli"));
    etichetta(h, QStringLiteral("lblNrArticoli"), {4200, 720, 1500, 260}, riepilogo.nrArticoli);

    // The reorder value column runs from 13900 to the right edge. The footer amounts sit under it.
    const double xRiordino = 13900, wRiordino = w - xRiordino;
    colonneElenco(d, 1080, w,
            {{QStringLiteral("lblArticolo"), s("Articolo"), QStringLiteral("DESCRIZIONE"), Format::Plain, 0, 5000,
              true},
             {QStringLiteral("lblFornitore"), s("Fornitore"), QStringLiteral("FORNITORE"), Format::Plain, 5100, 3300,
              true},
             {QStringLiteral("lblCategoria"), s("Categoria"), QStringLiteral("CATEGORIA"), Format::Plain, 8500, 2600,
              true},
             {QStringLiteral("lblCosto"), s("Costo"), QStringLiteral("COSTO"), Format::Euro, 11200, 1400},
             {QStringLiteral("lblQuantitaRiordino"), s("Quantità"), QStringLiteral("DIFFERENZA"), Format::Plain,
              12700, 1100, false, Qt::AlignRight},
             {QStringLiteral("lblCostoMovimento"), s("Costo Movimento"), QStringLiteral("RIORDINO"), Format::Euro,
              xRiordino, wRiordino}});

    ReportBand &f = d.reportFooter;
    // The rule starts 4000 left of the reorder column and spans the 3000-wide labels as well as
    // the amounts.
    filetto(f, QStringLiteral("linTotali"), 80, xRiordino - 4000, wRiordino + 4000, 15);
    // campoDati is false: this source has no totals, so the three amounts are placeholder labels
    // filled in from riepilogo below.
    rigaTotale(f, QStringLiteral("lblImponibile"), s("Totale Imponibile"), QStringLiteral("lblTotaleImponibile"),
               false, 150, xRiordino, wRiordino, 3000);
    rigaTotale(f, QStringLiteral("lblIva"), s("Totale IVA"), QStringLiteral("lblTotaleIva"), false,
               150 + AltezzaRigaElenco, xRiordino, wRiordino, 3000);
    rigaTotale(f, QStringLiteral("lblRiordino"), s("Totale Riordino"), QStringLiteral("lblTotaleRiordino"), false,
               150 + 2 * AltezzaRigaElenco, xRiordino, wRiordino, 3000);
    // These names must match the ones passed to rigaTotale just above. The items have to exist
    // before d.item looks them up.
    d.item(QStringLiteral("lblTotaleImponibile"))->text = riepilogo.imponibile;
    d.item(QStringLiteral("lblTotaleIva"))->text = riepilogo.iva;
    d.item(QStringLiteral("lblTotaleRiordino"))->text = riepilogo.totale;
    f.height = 200 + 3 * AltezzaRigaElenco;
    return d;
}

// filtro is the whole WHERE clause. The query adds none of its own, so an empty filter lists every
// article.
ReportSource datiSottoscorta(const SqlFragment &filtro)
{
    // What is missing counts positive here: minimum less available.
    const QString mancante = QStringLiteral("(SCORTA_MINIMA-QUANTITA_DISPONIBILE)");
    ReportLevel l = livello(
        QStringLiteral("dteSottoscorta"),
        QStringLiteral("SELECT CODICE, DESCRIZIONE, NOME_CATEGORIA AS CATEGORIA, COSTO_IMPONIBILE AS COSTO, "
                       "IVA_ALIQUOTA, NOME_FORNITORE AS FORNITORE, %1 AS DIFFERENZA, %2 AS RIORDINO "
                       "FROM ARTICOLI_ANAGRAFICA ")
            .arg(mancante, ProdottoSql(mancante, QStringLiteral("COSTO_IMPONIBILE"), 2)),
        filtro, QStringLiteral("ORDER BY DESCRIZIONE, CODICE"));
    // Only the cost, the missing quantity and its value are amounts; the source has no report
    // totals.
    l.amounts = {QStringLiteral("COSTO"), QStringLiteral("DIFFERENZA"), QStringLiteral("RIORDINO")};
    ReportSource source;
    source.levels = {l};
    return source;
}

} // namespace

void StampaMovimenti(const SqlFragment &filtro, const QString &testoFiltro)
{
    ReportDesign d = rptMovimenti();
    // An empty description reads "senza alcun filtro applicato", so the header shows "Elenco
    // movimenti senza alcun filtro applicato".
    const QString testo = testoFiltro.isEmpty() ? s("senza alcun filtro applicato") : testoFiltro;
    d.item(QStringLiteral("lblFiltro"))->text = s("Elenco movimenti ") + testo;
    MostraReport(d, datiMovimenti(filtro));
}

void StampaSituazione(const SqlFragment &filtro)
{
    MostraReport(rptSituazione(), datiSituazione(filtro));
}

void StampaSituazioneCategorie(const SqlFragment &filtro)
{
    // The same record builds both halves, so the group and level names line up.
    MostraReport(rptRaggruppato(perCategoria()), datiRaggruppati(perCategoria(), filtro));
}

void StampaSituazioneFornitori(const SqlFragment &filtro)
{
    MostraReport(rptRaggruppato(perFornitore()), datiRaggruppati(perFornitore(), filtro));
}

void StampaSottoscorta(const SqlFragment &filtro, const warehouse::RiepilogoSottoscorta &riepilogo)
{
    // The day, the full Italian month name and the year, separated by slashes. The date is passed
    // to the header as text.
    const QString oggi = QLocale(QLocale::Italian, QLocale::Italy)
                             .toString(platform::clock().today(), QStringLiteral("dd/MMMM/yyyy"));
    MostraReport(rptSottoScorta(riepilogo, oggi), datiSottoscorta(filtro));
}

} // namespace reports
