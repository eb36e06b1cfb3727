/*
 * Builds the deadline prints: one deadline's card with its payments, and two registers of the
 * deadlines a filter selects. The grouped register breaks them down by year, month and day, with
 * sums at each level; the flat register has totals at the end. Each public function pairs a design
 * with a source and hands them to MostraReport. Design groups 0 to 2 and the detail are bound by
 * name to the source's levels in that same order. The detail query splits each date into the ANNO,
 * MESE and GIORNO text that the group levels use. All amount headings, group sums, row amounts and
 * totals take their x positions from one shared Colonne value, so they line up.
 */
#include "app/reports/stampescadenze.h"

#include "app/reports/anteprima.h"
#include "app/reports/layoutcomune.h"
#include "app/reports/sorgenticomuni.h"

namespace reports {

namespace {

// A yyyymmdd number as dd/mm/yyyy text.
QString dataTesto(const QString &colonna)
{
    // The number is cast to text once, and %1 stands for it in all three substrings. Characters
    // 7–8 give the day, 5–6 the month and 1–4 the year, joined with slashes.
    const QString t = QStringLiteral("CAST(%1 AS TEXT)").arg(colonna);
    return QStringLiteral("substr(%1, 7, 2) || '/' || substr(%1, 5, 2) || '/' || substr(%1, 1, 4)").arg(t);
}

// The deadlines of the filter by date, then by key, with the document they come from: its kind
// ("SCADENZA MANUALE" when no invoice joins), a blank, the number with its suffix and " del "
// with the invoice's date; a missing part reads as empty.
ReportLevel dettaglioScadenze(const QString &nome, const SqlFragment &filtro)
{
    // The year, month and day come out as text cut from the stored number; these are the values
    // the register's group levels use.
    const QString data = QStringLiteral("CAST(SCA.SCADENZA_DATA AS TEXT)");
    // Each part of the document text is guarded against NULL, so a deadline with no invoice still
    // reads "SCADENZA MANUALE " rather than nothing.
    ReportLevel l = livello(nome, QStringLiteral(
            "SELECT substr(%1, 1, 4) AS ANNO, substr(%1, 5, 2) AS MESE, substr(%1, 7, 2) AS GIORNO, "
            "(COALESCE(FAT.DOCUMENTO_TIPO, 'SCADENZA MANUALE') || ' ' "
            "|| COALESCE(CAST(FAT.DOCUMENTO_NR AS TEXT), '') "
            "|| CASE WHEN FAT.DOCUMENTO_NR_VAR IS NULL OR FAT.DOCUMENTO_NR_VAR = '' THEN '' "
            "ELSE '/' || FAT.DOCUMENTO_NR_VAR END "
            "|| CASE WHEN FAT.DOCUMENTO_DATA IS NULL THEN '' ELSE ' del ' || %2 END) AS Documento, "
            "SCA.RAGIONE_SOCIALE, SCA.DESCRIZIONE, SCA.SCADENZA_DATA AS DataScadenza, "
            "CASE WHEN SCA.ENTRATA=0 THEN 'Uscita' ELSE 'Entrata' END AS Tipo, "
            "SCA.SCADENZA_IMPORTO_ATTIVO AS Entrate, SCA.SCADENZA_IMPORTO_PASSIVO AS Uscite, SCA.ABBUONO, "
            "SCA.SCADENZA_IMPORTO_PAGATO AS Pagato, SCA.CODICE "
            "FROM SCADENZE AS SCA LEFT JOIN FATTURE_ATTIVE_TESTA AS FAT ON SCA.CODICE_TABELLA_ORIGINE = FAT.CODICE")
                       .arg(data, dataTesto(QStringLiteral("FAT.DOCUMENTO_DATA"))),
            clausola(filtro), QStringLiteral("ORDER BY SCA.SCADENZA_DATA, SCA.CODICE"));
    // Sorting by date keeps each year's, month's and day's rows together. The code orders rows
    // that fall on the same date. A NULL ENTRATA fails the "= 0" test, so it reads as "Entrata".
    l.amounts = {QStringLiteral("Entrate"), QStringLiteral("Uscite"), QStringLiteral("ABBUONO"),
                 QStringLiteral("Pagato")};
    return l;
}

// The four amounts of a group, summed over the level below.
QList<ReportSum> sommeGruppo()
{
    // Each pair is the sum's name and the column it adds up. Only the rebate's name (Abbuono)
    // differs from its column (ABBUONO), which is why importi takes that column as a parameter.
    return {{QStringLiteral("Entrate"), QStringLiteral("Entrate")},
            {QStringLiteral("Uscite"), QStringLiteral("Uscite")},
            {QStringLiteral("Pagato"), QStringLiteral("Pagato")},
            {QStringLiteral("Abbuono"), QStringLiteral("ABBUONO")}};
}

// The register's columns, across a landscape page.
struct Colonne
{
    // Four columns 24 mm wide, starting 24.25 mm apart, so 0.25 mm separates them. The last one
    // ends at 276.75 mm.
    double entrate = mm(180);
    double uscite = mm(204.25);
    double pagato = mm(228.5);
    double abbuono = mm(252.75);
    double importo = mm(24);
};

// The one set of positions that every band of both registers reads.
const Colonne colonne;

// The four amounts of a row; `prefisso` tells the levels apart in the text dump.
void importi(ReportBand &band, const QString &prefisso, double y, double altezza, const QString &abbuono,
             const QFont &font)
{
    // Item names are the prefix plus the amount's name, for example "AnnoEntrate" or
    // "GiornoPagato". Rows pass an empty prefix, so their items take the bare names.
    const struct
    {
        const char *nome;
        QString colonna;
        double x;
    } campi[] = {{"Entrate", QStringLiteral("Entrate"), colonne.entrate},
                 {"Uscite", QStringLiteral("Uscite"), colonne.uscite},
                 {"Pagato", QStringLiteral("Pagato"), colonne.pagato},
                 {"Abbuono", abbuono, colonne.abbuono}};
    // Every amount is shown in euro format at the band's given y and height.
    for (const auto &c : campi)
        campo(band, prefisso + QString::fromLatin1(c.nome), {c.x, y, colonne.importo, altezza}, c.colonna,
              Format::Euro, font);
}

// The headings sit at the same x and width as the amounts under them, 6 mm high and right-aligned.
void intestazioniImporti(ReportBand &band, double y)
{
    const Qt::Alignment destra = Qt::AlignRight | Qt::AlignVCenter;
    intestazioneColonna(band, QStringLiteral("lblEntrate"), {colonne.entrate, y, colonne.importo, mm(6)},
                        QStringLiteral("Entrate"), destra);
    intestazioneColonna(band, QStringLiteral("lblAbbuono"), {colonne.abbuono, y, colonne.importo, mm(6)},
                        QStringLiteral("Abbuono"), destra);
    intestazioneColonna(band, QStringLiteral("lblPagato"), {colonne.pagato, y, colonne.importo, mm(6)},
                        QStringLiteral("Pagato"), destra);
    intestazioneColonna(band, QStringLiteral("lblUscite"), {colonne.uscite, y, colonne.importo, mm(6)},
                        QStringLiteral("Uscite"), destra);
}

// ---------------------------------------------------------------------------- one deadline

ReportSource sorgenteDettaglio(const QString &codice)
{
    // No text, only the one bound value. Both queries carry their own "= ?" test, and each takes
    // the deadline's code from it.
    const SqlFragment dellaScadenza{QString(), {codice}};
    ReportLevel scadenza = livello(
            QStringLiteral("cmdScadenzaDettaglio"),
            QStringLiteral(
                    "SELECT CODICE, RAGIONE_SOCIALE, DESCRIZIONE, ANNOTAZIONI, ORIGINE, SCADENZA_IMPORTO_PAGATO, "
                    "ABBUONO, "
                    "CASE WHEN ENTRATA=0 THEN 'Uscita (Ciclo Passivo)' ELSE 'Entrata (Ciclo Attivo)' END AS ENTRATA, "
                    "SCADENZA_DATA AS DataScadenza, "
                    "CASE WHEN ENTRATA=0 THEN SCADENZA_IMPORTO_PASSIVO ELSE SCADENZA_IMPORTO_ATTIVO END AS Importo "
                    "FROM SCADENZE WHERE CODICE = ?"),
            dellaScadenza);
    // The fields in the card that are read as money: paid, rebate and the amount chosen by
    // direction.
    scadenza.amounts = {QStringLiteral("SCADENZA_IMPORTO_PAGATO"), QStringLiteral("ABBUONO"),
                        QStringLiteral("Importo")};

    // The payments are linked to the deadline through CODICE against CODICE_SCADENZA, and sorted
    // by movement date, then code.
    ReportLevel pagamenti = livelloSotto(
            QStringLiteral("cmdScadenzaDettaglioPagamenti"),
            QStringLiteral("SELECT CODICE_SCADENZA, DESCRIZIONE, MOVIMENTO_DATA, MOVIMENTO_IMPORTO, "
                           "MASTRINO_DESCRIZIONE, RISORSA_DESCRIZIONE, ANNOTAZIONI "
                           "FROM SCADENZE_PAGAMENTI WHERE CODICE_SCADENZA = ?"),
            dellaScadenza, QStringLiteral("ORDER BY MOVIMENTO_DATA, CODICE"), QStringLiteral("CODICE"),
            QStringLiteral("CODICE_SCADENZA"));
    pagamenti.amounts = {QStringLiteral("MOVIMENTO_IMPORTO")};

    ReportSource s;
    s.levels = {scadenza, pagamenti};
    return s;
}

// A portrait card. Labels are 28 mm wide and the values fill the rest of the width.
ReportDesign progettoDettaglio()
{
    const double w = LarghezzaVerticale;
    const double e = mm(28);
    ReportDesign d;
    d.name = QStringLiteral("rptScadenzaDettaglio");
    d.caption = QStringLiteral("Dettaglio Scadenza");

    // The page header is the height titolo returns, plus 1 mm.
    d.pageHeader.height = titolo(d.pageHeader, QStringLiteral("Dettaglio scadenza"), QString(), w) + mm(1);

    // Group 0 is bound to the deadline level by name. Its header holds the card, and each detail
    // row is one payment.
    ReportBand &h = d.group(0, QStringLiteral("cmdScadenzaDettaglio")).header;
    // The header's rows sit at 0, 6.5, 12 and 17.5 mm. The subject, details and notes may grow
    // past one line.
    voce(h, QStringLiteral("lblSoggetto"), QStringLiteral("Soggetto:"), 0, 0, e, QStringLiteral("RAGIONE_SOCIALE"),
         w - e, carattere(11, true))
            .canGrow = true;
    ReportItem &dettagli = voce(h, QStringLiteral("lblDettagli"), QStringLiteral("Dettagli:"), 0, mm(6.5), e,
                                QStringLiteral("DESCRIZIONE"), w - e);
    dettagli.canGrow = true;
    dettagli.alignment = Qt::AlignLeft | Qt::AlignTop;
    ReportItem &note = voce(h, QStringLiteral("lblNote"), QStringLiteral("Note:"), 0, mm(12), e,
                            QStringLiteral("ANNOTAZIONI"), w - e);
    note.canGrow = true;
    note.alignment = Qt::AlignLeft | Qt::AlignTop;
    voce(h, QStringLiteral("lblOrigine"), QStringLiteral("Origine:"), 0, mm(17.5), e, QStringLiteral("ORIGINE"),
         mm(70));
    campo(h, QStringLiteral("ENTRATA"), {mm(110), mm(17.5), w - mm(110), mm(5)}, QStringLiteral("ENTRATA"),
          Format::Plain, carattere(9, true))
            .alignment = Qt::AlignRight | Qt::AlignVCenter;

    const double y = mm(25);
    // The tinted band starts 1 mm above the amounts and is 13 mm high, covering both rows at y and
    // y + 5.5 mm.
    fascia(h, QStringLiteral("fasciaImporti"), {0, y - mm(1), w, mm(13)}, AzzurroSottogruppo);
    voce(h, QStringLiteral("lblDataScadenza"), QStringLiteral("DataScadenza:"), mm(2), y, mm(26),
         QStringLiteral("DataScadenza"), QStringLiteral("DataScadenza"), mm(22), Format::Date, carattere(9, true));
    voce(h, QStringLiteral("lblImporto"), QStringLiteral("Importo:"), mm(58), y, mm(16), QStringLiteral("Importo"),
         QStringLiteral("Importo"), mm(28), Format::Euro, carattere(9, true));
    voce(h, QStringLiteral("lblAbbuono"), QStringLiteral("Abbuono: "), mm(58), y + mm(5.5), mm(16),
         QStringLiteral("Abbuono"), QStringLiteral("ABBUONO"), mm(28), Format::Euro);
    voce(h, QStringLiteral("lblImportoPagato"), QStringLiteral("Importo pagato: "), mm(122), y, mm(30),
         QStringLiteral("SCADENZA_IMPORTO_PAGATO"), QStringLiteral("SCADENZA_IMPORTO_PAGATO"), mm(36), Format::Euro,
         carattere(9, true));

    sezione(h, QStringLiteral("Pagamenti"), QStringLiteral("Pagamenti"), mm(41), w);
    // 49 mm leaves room under the "Pagamenti" section heading placed at 41 mm.
    h.height = mm(49);

    // One payment: its description, date and amount, the ledger account and the resource it
    // went through, and its note.
    ReportBand &p = d.detail;
    // The item is named DESCRIZIONE_PAGAMENTO because the card header already has items reading
    // the same column name from the deadline level.
    voce(p, QStringLiteral("lblDescrizione"), QStringLiteral("Descrizione"), mm(2), 0, mm(22),
         QStringLiteral("DESCRIZIONE_PAGAMENTO"), QStringLiteral("DESCRIZIONE"), mm(86), Format::Plain, carattere(9, true))
            .canGrow = true;
    voce(p, QStringLiteral("lblData"), QStringLiteral("Data:"), mm(112), 0, mm(10), QStringLiteral("MOVIMENTO_DATA"),
         QStringLiteral("MOVIMENTO_DATA"), mm(22), Format::Date);
    voce(p, QStringLiteral("lblImportoPagamento"), QStringLiteral("Importo:"), mm(146), 0, mm(15),
         QStringLiteral("MOVIMENTO_IMPORTO"), QStringLiteral("MOVIMENTO_IMPORTO"), mm(29), Format::Euro,
         carattere(9, true));
    voce(p, QStringLiteral("lblMastrino"), QStringLiteral("Mastrino:"), mm(2), mm(5.5), mm(22),
         QStringLiteral("MASTRINO_DESCRIZIONE"), mm(70));
    voce(p, QStringLiteral("lblRisorsa"), QStringLiteral("Risorsa:"), mm(96), mm(5.5), mm(16),
         QStringLiteral("RISORSA_DESCRIZIONE"), w - mm(112));
    ReportItem &annotazione = voce(p, QStringLiteral("lblAnnotazione"), QStringLiteral("Annotazione:"), mm(2), mm(11),
                                   mm(22), QStringLiteral("ANNOTAZIONI_PAGAMENTO"), QStringLiteral("ANNOTAZIONI"),
                                   w - mm(24));
    annotazione.canGrow = true;
    annotazione.alignment = Qt::AlignLeft | Qt::AlignTop;
    // A light rule at 17 mm closes each payment. The 18.5 mm band leaves 1.5 mm under it.
    riga(p, QStringLiteral("lnPagamento"), mm(17), w, 8).borderColor = QColor(0xb8, 0xc2, 0xd0);
    p.height = mm(18.5);
    return d;
}

// ---------------------------------------------------------------------------- registers

ReportSource sorgenteScadenziario(const SqlFragment &filtro)
{
    // Three group levels, by year, month and day, each summing the four amounts of the level below
    // it, then the rows. The design's groups 0 to 2 take these names in this order.
    ReportSource s;
    s.levels = {raggruppamento(QStringLiteral("cmdScadenzeElenco"), QStringLiteral("ANNO"), sommeGruppo()),
                raggruppamento(QStringLiteral("cmdScadenzeElenco_Mese"), QStringLiteral("MESE"), sommeGruppo()),
                raggruppamento(QStringLiteral("cmdScadenzeElenco_Giorno"), QStringLiteral("GIORNO"), sommeGruppo()),
                dettaglioScadenze(QStringLiteral("cmdScadenzeElenco_Dettaglio"), filtro)};
    return s;
}

// A register on a landscape sheet: the title over its first page, the bar of the column
// headings at the top of every page.
ReportDesign registro(const QString &nome)
{
    // The title goes in the report header, so it prints once. The heading bar goes in the page
    // header, so it repeats on every page.
    const double w = LarghezzaOrizzontale;
    ReportDesign d;
    d.name = nome;
    d.caption = QStringLiteral("Scadenziario");
    d.orientation = QPageLayout::Landscape;
    d.reportHeader.height = titolo(d.reportHeader, QStringLiteral("Elenco Scadenze"), QString(), w);
    barraColonne(d.pageHeader, 0, mm(6), w);
    return d;
}

// A text column of a register's row: small print that wraps.
void testoRegistro(ReportBand &band, const QString &colonna, double x, double larghezza)
{
    // As high as a register row. Long text grows downward rather than being cut off.
    campo(band, colonna, {x, 0, larghezza, mm(4.8)}, colonna, Format::Plain, carattere(8)).canGrow = true;
}

ReportDesign progettoScadenziario()
{
    const double w = LarghezzaOrizzontale;
    ReportDesign d = registro(QStringLiteral("rptScadenziario"));
    intestazioneColonna(d.pageHeader, QStringLiteral("lblOrigine"), {mm(1), 0, mm(47), mm(6)},
                        QStringLiteral("Origine"));
    intestazioneColonna(d.pageHeader, QStringLiteral("lblMovimento"), {mm(49), 0, mm(19), mm(6)},
                        QStringLiteral("Movimento"));
    intestazioneColonna(d.pageHeader, QStringLiteral("lblRagioneSociale"), {mm(69), 0, mm(52), mm(6)},
                        QStringLiteral("RagioneSociale"));
    intestazioneColonna(d.pageHeader, QStringLiteral("lblDettagli"), {mm(122), 0, mm(55), mm(6)},
                        QStringLiteral("Dettagli"));
    intestazioniImporti(d.pageHeader, 0);
    d.pageHeader.height = mm(7);

    // The year band is shaded dark, with its sums in bold 9 point. The month band is indented 4 mm
    // and the day band 8 mm, each in smaller print.
    ReportBand &anno = d.group(0, QStringLiteral("cmdScadenzeElenco")).header;
    anno.height = mm(9);
    fascia(anno, QStringLiteral("fasciaAnno"), {0, mm(1.5), w, mm(6.5)}, BluGruppo);
    etichetta(anno, QStringLiteral("lblAnno"), {mm(1.5), mm(1.5), mm(12), mm(6.5)}, QStringLiteral("Anno"),
              carattere(10.5, true));
    campo(anno, QStringLiteral("ANNO"), {mm(14), mm(1.5), mm(30), mm(6.5)}, QStringLiteral("ANNO"), Format::Plain,
          carattere(10.5, true));
    importi(anno, QStringLiteral("Anno"), mm(1.5), mm(6.5), QStringLiteral("Abbuono"), carattere(9, true));

    ReportBand &mese = d.group(1, QStringLiteral("cmdScadenzeElenco_Mese")).header;
    mese.height = mm(7);
    fascia(mese, QStringLiteral("fasciaMese"), {mm(4), mm(1), w - mm(4), mm(5.5)}, AzzurroSottogruppo);
    campo(mese, QStringLiteral("MESE"), {mm(5), mm(1), mm(7), mm(5.5)}, QStringLiteral("MESE"), Format::Plain,
          carattere(9.5, true));
    // Named ANNO_MESE so it does not clash with the year header's ANNO item, although it reads the
    // same ANNO column.
    campo(mese, QStringLiteral("ANNO_MESE"), {mm(12), mm(1), mm(20), mm(5.5)}, QStringLiteral("ANNO"), Format::Plain,
          carattere(9.5, true));
    importi(mese, QStringLiteral("Mese"), mm(1), mm(5.5), QStringLiteral("Abbuono"), carattere(8.5, true));

    ReportBand &giorno = d.group(2, QStringLiteral("cmdScadenzeElenco_Giorno")).header;
    giorno.height = mm(5.5);
    campo(giorno, QStringLiteral("GIORNO"), {mm(8), mm(0.5), mm(20), mm(5)}, QStringLiteral("GIORNO"), Format::Plain,
          carattere(9, true));
    importi(giorno, QStringLiteral("Giorno"), mm(0.5), mm(5), QStringLiteral("Abbuono"), carattere(8, true));
    // A faint rule under each day's sums separates them from that day's rows.
    riga(giorno, QStringLiteral("lnGiorno"), mm(5.5), w, 6).borderColor = QColor(0xd0, 0xd6, 0xde);

    ReportBand &r = d.detail;
    r.height = mm(4.8);
    const QFont font = carattere(8);
    testoRegistro(r, QStringLiteral("Documento"), mm(1), mm(47));
    campo(r, QStringLiteral("Tipo"), {mm(49), 0, mm(19), mm(4.8)}, QStringLiteral("Tipo"), Format::Plain, font);
    testoRegistro(r, QStringLiteral("RAGIONE_SOCIALE"), mm(69), mm(52));
    testoRegistro(r, QStringLiteral("DESCRIZIONE"), mm(122), mm(55));
    // The rows' rebate reads the query's ABBUONO column, while the group bands read their sum
    // named Abbuono.
    importi(r, QString(), 0, mm(4.8), QStringLiteral("ABBUONO"), font);
    return d;
}

// A single level with no groups. Its four totals are named Tot... and are matched by the footer
// fields below.
ReportSource sorgenteScadenziarioNoGruppo(const SqlFragment &filtro)
{
    ReportSource s;
    s.levels = {dettaglioScadenze(QStringLiteral("cmdScadenzeElencoNoGruppo"), filtro)};
    s.totals = {{QStringLiteral("TotEntrate"), QStringLiteral("Entrate")},
                {QStringLiteral("TotUscite"), QStringLiteral("Uscite")},
                {QStringLiteral("TotAbbuono"), QStringLiteral("ABBUONO")},
                {QStringLiteral("TotPagato"), QStringLiteral("Pagato")}};
    return s;
}

ReportDesign progettoScadenziarioNoGruppo()
{
    const double w = LarghezzaOrizzontale;
    ReportDesign d = registro(QStringLiteral("rptScadenziarioNoGruppo"));
    intestazioneColonna(d.pageHeader, QStringLiteral("lblOrigine"), {mm(22), 0, mm(48), mm(6)},
                        QStringLiteral("Origine"));
    intestazioneColonna(d.pageHeader, QStringLiteral("lblRagioneSociale"), {mm(71), 0, mm(50), mm(6)},
                        QStringLiteral("RagioneSociale"));
    intestazioneColonna(d.pageHeader, QStringLiteral("lblDettagli"), {mm(122), 0, mm(55), mm(6)},
                        QStringLiteral("Dettagli"));
    intestazioniImporti(d.pageHeader, 0);
    // A date column comes first here in place of the grouped register's "Movimento" column, and
    // the other columns shift right to make room.
    intestazioneColonna(d.pageHeader, QStringLiteral("lblData"), {mm(1), 0, mm(20), mm(6)}, QStringLiteral("Data"));
    d.pageHeader.height = mm(7.5);

    ReportBand &r = d.detail;
    r.height = mm(4.8);
    const QFont font = carattere(8);
    campo(r, QStringLiteral("DataScadenza"), {mm(1), 0, mm(20), mm(4.8)}, QStringLiteral("DataScadenza"),
          Format::Date, font);
    testoRegistro(r, QStringLiteral("Documento"), mm(22), mm(48));
    testoRegistro(r, QStringLiteral("RAGIONE_SOCIALE"), mm(71), mm(50));
    testoRegistro(r, QStringLiteral("DESCRIZIONE"), mm(122), mm(55));
    importi(r, QString(), 0, mm(4.8), QStringLiteral("ABBUONO"), font);

    ReportBand &t = d.reportFooter;
    t.height = mm(10);
    // A heavier rule across the full width, 1.5 mm into the footer, above the totals.
    riga(t, QStringLiteral("lnTotali"), mm(1.5), w, 20);
    etichetta(t, QStringLiteral("lblTotali"), {mm(122), mm(2.5), mm(55), mm(6)}, QStringLiteral("Totali"),
              carattere(9.5, true), Qt::AlignRight | Qt::AlignVCenter);
    const QFont grassetto = carattere(8.5, true);
    campo(t, QStringLiteral("TotEntrate"), {colonne.entrate, mm(2.5), colonne.importo, mm(6)},
          QStringLiteral("TotEntrate"), Format::Euro, grassetto);
    campo(t, QStringLiteral("TotUscite"), {colonne.uscite, mm(2.5), colonne.importo, mm(6)},
          QStringLiteral("TotUscite"), Format::Euro, grassetto);
    campo(t, QStringLiteral("TotAbbuono"), {colonne.abbuono, mm(2.5), colonne.importo, mm(6)},
          QStringLiteral("TotAbbuono"), Format::Euro, grassetto);
    campo(t, QStringLiteral("TotPagato"), {colonne.pagato, mm(2.5), colonne.importo, mm(6)},
          QStringLiteral("TotPagato"), Format::Euro, grassetto);
    return d;
}

} // namespace

void StampaScadenzaDettaglio(const QString &codiceScadenza, int modo)
{
    // The int mode goes through modoDi before reaching MostraReport. The registers use
    // MostraReport's default mode.
    MostraReport(progettoDettaglio(), sorgenteDettaglio(codiceScadenza), modoDi(modo));
}

void StampaScadenziario(const SqlFragment &filtro)
{
    MostraReport(progettoScadenziario(), sorgenteScadenziario(filtro));
}

void StampaScadenziarioNoGruppo(const SqlFragment &filtro)
{
    MostraReport(progettoScadenziarioNoGruppo(), sorgenteScadenziarioNoGruppo(filtro));
}

} // namespace reports
