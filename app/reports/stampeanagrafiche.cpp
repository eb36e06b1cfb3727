/*
 * Builds four registry prints: the article catalogue, the address book, the subject list and one
 * subject's card. Each print is a pair of a data source and a design, and MostraReport shows the
 * two together. A source is a list of SQL levels, and their names and order reappear as the
 * design's group names and indexes, with the last level filling the detail band. The list prints
 * apply the caller's one filter in every level, either as that level's clause or inside an IN
 * sub-query, so a heading only prints when it holds filtered rows. The card instead binds one
 * subject code, and reads that subject's own contacts first into text set in its design.
 */
#include "app/reports/stampeanagrafiche.h"

#include "app/core/gestioneerrori.h"
#include "app/reports/anteprima.h"
#include "app/reports/connessionereport.h"
#include "app/reports/layoutcomune.h"
#include "app/reports/sorgenticomuni.h"
#include "platform/db/query.h"

#include <QPainter>
#include <QPainterPath>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace reports {

namespace {

// The same clause closing the sub-query that it ends.
SqlFragment clausolaChiusa(const SqlFragment &filtro)
{
    // Callers leave an "IN (SELECT ... FROM table" open before this clause, and the appended ")"
    // balances it. For example, the category level reads "WHERE CODICE IN (SELECT DISTINCT
    // CODICE_CATEGORIA FROM ARTICOLI_ANAGRAFICA" + filter + ")" and then its ORDER BY. Without the
    // bracket the statement would not parse.
    SqlFragment out = clausola(filtro);
    out.append(QStringLiteral(")"));
    return out;
}

// The means of contact (`colonne` of REPERIBILI) of the subjects that the filter keeps, under
// their subject.
ReportLevel reperibiliDeiSoggetti(const QString &nome, const QString &colonne, const SqlFragment &filtro)
{
    // The filter runs against SOGGETTI_ANAGRAFICA inside the sub-query, so the contacts kept are
    // exactly those of the subjects that the parent level lists with the same filter. The two
    // CODICE_SOGGETTO names passed last tie each contact row to its subject row.
    return livelloSotto(nome,
                        QStringLiteral("SELECT %1 FROM REPERIBILI WHERE CODICE_SOGGETTO IN "
                                       "(SELECT CODICE_SOGGETTO FROM SOGGETTI_ANAGRAFICA")
                                .arg(colonne),
                        clausolaChiusa(filtro), QStringLiteral("ORDER BY ConstReperibile, Numero, CODICE"),
                        QStringLiteral("CODICE_SOGGETTO"), QStringLiteral("CODICE_SOGGETTO"));
}

// A text column that reads as empty when Null.
QString testo(const QString &colonna)
{
    // In SQL, "||" with a Null operand yields Null, so without COALESCE a single missing part
    // would blank the whole concatenated text.
    return QStringLiteral("COALESCE(%1, '')").arg(colonna);
}

// "CAP Città (Provincia) Regione Stato": Null parts count as empty, and no province drops the
// brackets.
QString cittaCompleta()
{
    // For example, Cap 20100, Citta Milano, Provincia MI, Regione Null and Stato Italia give
    // "20100 Milano (MI)  Italia": the empty region keeps both of its separating spaces. The ELSE
    // branch only runs when Provincia is non-empty, so its bare column cannot be Null there.
    return testo(QStringLiteral("Cap")) + QStringLiteral(" || ' ' || ") + testo(QStringLiteral("Citta"))
           + QStringLiteral(" || CASE WHEN COALESCE(Provincia, '') = '' THEN '' "
                            "ELSE ' (' || Provincia || ')' END || ' ' || ")
           + testo(QStringLiteral("Regione")) + QStringLiteral(" || ' ' || ") + testo(QStringLiteral("Stato"));
}

// Our own drawings: an address book with rings and tabs, and a person's bust.
QImage disegnoRubrica()
{
    // Later shapes paint over earlier ones, so the order of the steps below sets what stays
    // visible.
    return disegno(240, 240, [](QPainter &p) {
        const QColor blu(0x3b, 0x62, 0x9c);
        p.setPen(Qt::NoPen);
        const QColor schede[] = {QColor(0xe0, 0x8a, 0x3c), QColor(0x5a, 0xa8, 0x6a), QColor(0xc9, 0x4f, 0x4f)};
        // Each tab spans x 190 to 224 at y 40, 96 and 152. The cover drawn next ends at x 208,
        // leaving only the right 16 units of each tab showing.
        for (int i = 0; i < 3; ++i) {
            p.setBrush(schede[i]);
            p.drawRoundedRect(QRectF(190, 40 + i * 56, 34, 40), 8, 8);
        }
        p.setBrush(blu);
        p.drawRoundedRect(QRectF(40, 14, 168, 212), 14, 14);
        p.setBrush(QColor(0x2c, 0x4a, 0x78));
        // A darker strip over the cover's left 26 units forms the spine. It is square-cornered, so
        // it also squares the cover's rounded left corners.
        p.drawRect(QRectF(40, 14, 26, 212));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(88, 58, 96, 110), 10, 10);
        p.setBrush(blu);
        p.drawEllipse(QPointF(136, 96), 18, 18);
        // The curve leaves (104,156) and returns to (168,156) with both control points at y 118,
        // so its top lies at y 127.5. That leaves a gap below the head, which ends at y 114.
        QPainterPath busto;
        busto.moveTo(104, 156);
        busto.cubicTo(104, 118, 168, 118, 168, 156);
        busto.closeSubpath();
        p.drawPath(busto);
        // The rings are stroked last, over the spine, and the pen set here is the only outline in
        // the picture, since every fill above uses NoPen. The five lines run at y 40, 80, 120, 160
        // and 200.
        p.setPen(QPen(QColor(0xb8, 0xc2, 0xd0), 9, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(26, 40 + i * 40), QPointF(60, 40 + i * 40));
    });
}

QImage disegnoPersona()
{
    // The same figure on a 96 square: the head spans y 10 to 50, and the shoulders peak at y 57.5
    // (0.25·92 + 0.75·46).
    return disegno(96, 96, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3b, 0x62, 0x9c));
        p.drawEllipse(QPointF(48, 30), 20, 20);
        QPainterPath busto;
        busto.moveTo(10, 92);
        busto.cubicTo(10, 46, 86, 46, 86, 92);
        busto.closeSubpath();
        p.drawPath(busto);
    });
}

// ---------------------------------------------------------------------------- catalogue

ReportSource sorgenteArticoli(const SqlFragment &filtro)
{
    // Categories and sub-categories that hold at least one article of the filter, then the
    // filter's articles under their sub-category.
    const ReportLevel categorie = livello(
            QStringLiteral("dteArticoli"),
            QStringLiteral("SELECT CODICE AS CODICE_CATEGORIA, NOME_CATEGORIA FROM ARTICOLI_CATEGORIE "
                           "WHERE CODICE IN (SELECT DISTINCT CODICE_CATEGORIA FROM ARTICOLI_ANAGRAFICA"),
            clausolaChiusa(filtro), QStringLiteral("ORDER BY NOME_CATEGORIA, CODICE"));
    // Aliasing CODICE to CODICE_CATEGORIA lets both levels name the linking column alike. The same
    // closed filter keeps sub-categories without filtered articles out.
    const ReportLevel subcategorie = livelloSotto(
            QStringLiteral("dteArticoliSubCategorie"),
            QStringLiteral("SELECT CODICE AS CODICE_SUBCATEGORIA, NOME_SUBCATEGORIA, CODICE_CATEGORIA "
                           "FROM ARTICOLI_SUBCATEGORIE "
                           "WHERE CODICE IN (SELECT DISTINCT CODICE_SUBCATEGORIA FROM ARTICOLI_ANAGRAFICA"),
            clausolaChiusa(filtro), QStringLiteral("ORDER BY NOME_SUBCATEGORIA, CODICE"),
            QStringLiteral("CODICE_CATEGORIA"), QStringLiteral("CODICE_CATEGORIA"));
    // No sub-query is opened here, so the plain clause is used. Every article links to its
    // sub-category by CODICE_SUBCATEGORIA.
    ReportLevel articoli = livelloSotto(
            QStringLiteral("dteArticoliElenco"),
            QStringLiteral("SELECT CODICE, DESCRIZIONE, CODICE_CATEGORIA, CODICE_SUBCATEGORIA, NOME_FORNITORE, "
                           "QUANTITA_DISPONIBILE, COSTO_IMPONIBILE, SCORTA_MINIMA, PREZZO_IVATO, INATTIVO "
                           "FROM ARTICOLI_ANAGRAFICA"),
            clausola(filtro), QStringLiteral("ORDER BY DESCRIZIONE, CODICE"), QStringLiteral("CODICE_SUBCATEGORIA"),
            QStringLiteral("CODICE_SUBCATEGORIA"));
    // These are the four columns that progettoArticoli prints right-aligned. Keep the two lists in
    // step when a column is added.
    articoli.amounts = {QStringLiteral("QUANTITA_DISPONIBILE"), QStringLiteral("COSTO_IMPONIBILE"),
                        QStringLiteral("SCORTA_MINIMA"), QStringLiteral("PREZZO_IVATO")};

    ReportSource s;
    s.levels = {categorie, subcategorie, articoli};
    return s;
}

ReportDesign progettoArticoli()
{
    const double w = LarghezzaOrizzontale;
    const Qt::Alignment destra = Qt::AlignRight | Qt::AlignVCenter;
    struct Colonna
    {
        const char *etichetta;
        const char *titolo;
        const char *campo; // the field and the column it shows
        Format formato;
        double x, larghezza;
        bool aDestra;      // numbers to the right; texts to the left, wrapping
    };
    // One table drives both the header labels and the detail fields, so each caption sits at
    // exactly its column's x and width. The columns run from 7 to 276 in the units that mm
    // returns.
    const Colonna colonne[] = {
        {"lblArticolo", "Articolo", "DESCRIZIONE", Format::Plain, mm(7), mm(96), false},
        {"lblFornitore", "Fornitore", "NOME_FORNITORE", Format::Plain, mm(105), mm(62), false},
        {"lblAttuale", "Attuale", "QUANTITA_DISPONIBILE", Format::Whole, mm(168), mm(20), true},
        {"lblMinima", "Min.", "SCORTA_MINIMA", Format::Plain, mm(189), mm(20), true},
        {"lblCosto", "Costo Imp.", "COSTO_IMPONIBILE", Format::Euro, mm(211), mm(31), true},
        {"lblPrezzo", "Prezzo Ivato", "PREZZO_IVATO", Format::Euro, mm(244), mm(32), true},
    };

    ReportDesign d;
    d.name = QStringLiteral("rptArticoli");
    d.caption = QStringLiteral("Anteprima di stampa Articoli");
    d.orientation = QPageLayout::Landscape;

    // titolo returns the y below the title block, where the column bar starts. The page header's
    // height adds 7 to that y: the bar's 6 plus 1.
    double y = titolo(d.pageHeader, QStringLiteral("Anagrafica Articoli"),
                      QStringLiteral("(Elenco articoli ATTIVI inseriti nel database)"), w);
    barraColonne(d.pageHeader, y, mm(6), w);
    for (const Colonna &c : colonne) {
        intestazioneColonna(d.pageHeader, QString::fromLatin1(c.etichetta), {c.x, y, c.larghezza, mm(6)},
                            QString::fromLatin1(c.titolo), c.aDestra ? destra : Qt::AlignLeft | Qt::AlignVCenter);
    }
    d.pageHeader.height = y + mm(7);

    // Group 0 takes the first level's name, "dteArticoli", and group 1 takes the second's.
    // Renaming a level in sorgenteArticoli means renaming it here too.
    GroupBands &categoria = d.group(0, QStringLiteral("dteArticoli"));
    categoria.header.height = mm(9);
    fascia(categoria.header, QStringLiteral("fasciaCategoria"), {0, mm(1.5), w, mm(6.5)}, BluGruppo);
    campo(categoria.header, QStringLiteral("NOME_CATEGORIA"), {mm(1.5), mm(1.5), w - mm(3), mm(6.5)},
          QStringLiteral("NOME_CATEGORIA"), Format::Plain, carattere(10.5, true));

    GroupBands &subcategoria = d.group(1, QStringLiteral("dteArticoliSubCategorie"));
    subcategoria.header.height = mm(7);
    fascia(subcategoria.header, QStringLiteral("fasciaSubCategoria"), {mm(3), mm(1), w - mm(3), mm(5.5)},
           AzzurroSottogruppo);
    campo(subcategoria.header, QStringLiteral("NOME_SUBCATEGORIA"), {mm(4), mm(1), w - mm(5), mm(5.5)},
          QStringLiteral("NOME_SUBCATEGORIA"), Format::Plain, carattere(9, true, true));
    subcategoria.footer.height = mm(1.5);

    d.detail.height = mm(5);
    // Numbers keep one line and align right. Texts grow downward instead, so a long description or
    // supplier name wraps and pushes the row taller.
    for (const Colonna &c : colonne) {
        const QString nome = QString::fromLatin1(c.campo);
        ReportItem &f = campo(d.detail, nome, {c.x, 0, c.larghezza, mm(5)}, nome, c.formato, carattere(8.5));
        if (c.aDestra)
            f.alignment = destra;
        else
            f.canGrow = true;
    }
    return d;
}

// ---------------------------------------------------------------------------- address book

ReportSource sorgenteRubrica(const SqlFragment &filtro)
{
    // Citta is computed by cittaCompleta and ordered with CODICE_SOGGETTO as the tie-break, so
    // subjects with the same name keep a stable order.
    const ReportLevel soggetti = livello(
            QStringLiteral("cmdRubrica"),
            QStringLiteral("SELECT RAGIONE_SOCIALE, INDIRIZZO AS Indirizzo, %1 AS Citta, CODICE_SOGGETTO "
                           "FROM SOGGETTI_ANAGRAFICA")
                    .arg(cittaCompleta()),
            clausola(filtro), QStringLiteral("ORDER BY RAGIONE_SOCIALE, CODICE_SOGGETTO"));
    // Every means of contact of the subject, its own and those of its addresses.
    ReportSource s;
    // The contacts level receives the same filter as the subjects level, so no contact prints
    // under a subject that was filtered out.
    s.levels = {soggetti, reperibiliDeiSoggetti(QStringLiteral("cmdRubricaNumeri"),
                                                QStringLiteral("CODICE_SOGGETTO, ConstReperibile, Numero"), filtro)};
    return s;
}

ReportDesign progettoRubrica()
{
    const double w = LarghezzaVerticale;
    ReportDesign d;
    d.name = QStringLiteral("rptRubrica");
    d.caption = QStringLiteral("Rubrica");

    // The report header holds the address-book picture, the title and a rule beneath them. The
    // page header carries only the numbering.
    d.reportHeader.height = mm(22);
    d.reportHeader.add(ReportItem::image(QStringLiteral("imgRubrica"), {0, 0, mm(17), mm(17)}, disegnoRubrica()));
    etichetta(d.reportHeader, QStringLiteral("lblTipo"), {mm(21), mm(3), w - mm(21), mm(11)},
              QStringLiteral("Rubrica Soggetti"), carattere(20, true));
    riga(d.reportHeader, QStringLiteral("lnTitolo"), mm(19), w, 25);

    d.pageHeader.height = mm(7);
    numerazione(d.pageHeader, w, 0);

    GroupBands &soggetto = d.group(0, QStringLiteral("cmdRubrica"));
    soggetto.header.height = mm(17);
    // A light rule at the top of every subject header separates one subject from the one before
    // it.
    riga(soggetto.header, QStringLiteral("lnSoggetto"), mm(0.5), w, 8).borderColor = QColor(0xb8, 0xc2, 0xd0);
    soggetto.header.add(ReportItem::image(QStringLiteral("imgSoggetto"), {0, mm(2), mm(5), mm(5)}, disegnoPersona()));
    ReportItem &nome = campo(soggetto.header, QStringLiteral("RAGIONE_SOCIALE"), {mm(7), mm(1.5), w - mm(7), mm(6)},
                             QStringLiteral("RAGIONE_SOCIALE"), Format::Plain, carattere(10.5, true));
    // A long company name wraps instead of being cut, and the header grows to fit it.
    nome.canGrow = true;
    campo(soggetto.header, QStringLiteral("Indirizzo"), {mm(7), mm(7.5), w - mm(7), mm(4.5)},
          QStringLiteral("Indirizzo"));
    campo(soggetto.header, QStringLiteral("Citta"), {mm(7), mm(12), w - mm(7), mm(4.5)}, QStringLiteral("Citta"));
    soggetto.footer.height = mm(2);

    d.detail.height = mm(4.8);
    campo(d.detail, QStringLiteral("ConstReperibile"), {mm(12), 0, mm(45), mm(4.8)}, QStringLiteral("ConstReperibile"),
          Format::Plain, carattere(8, true))
            .color = GrigioDidascalia;
    campo(d.detail, QStringLiteral("Numero"), {mm(60), 0, w - mm(60), mm(4.8)}, QStringLiteral("Numero"),
          Format::Plain, carattere(9));
    return d;
}

// ---------------------------------------------------------------------------- subject list

ReportSource sorgenteElencoSoggetti(const SqlFragment &filtro)
{
    // IndirizzoCompleto joins the Null-safe address to the full city. For example, "Via Roma 1"
    // becomes "Via Roma 1 20100 Milano (MI)  Italia".
    const ReportLevel soggetti = livello(
            QStringLiteral("cmdSoggettiElenco"),
            QStringLiteral("SELECT TIPOSOGGETTO, CODICE_SOGGETTO, RAGIONE_SOCIALE, %1 || ' ' || %2 "
                           "AS IndirizzoCompleto FROM SOGGETTI_ANAGRAFICA")
                    .arg(testo(QStringLiteral("INDIRIZZO")), cittaCompleta()),
            clausola(filtro), QStringLiteral("ORDER BY TIPOSOGGETTO, RAGIONE_SOCIALE, CODICE_SOGGETTO"));
    ReportSource s;
    // The grouping level on TIPOSOGGETTO comes first and becomes design group 0. The subjects'
    // ORDER BY starts with TIPOSOGGETTO, so each type's subjects arrive together under one
    // heading.
    s.levels = {raggruppamento(QStringLiteral("cmdSoggettiElenco_Raggruppam"), QStringLiteral("TIPOSOGGETTO")),
                soggetti,
                reperibiliDeiSoggetti(QStringLiteral("cmdSoggettiReperibili"),
                                      QStringLiteral("ConstReperibile, Numero, CODICE_SOGGETTO, Descrizione"),
                                      filtro)};
    return s;
}

ReportDesign progettoElencoSoggetti()
{
    const double w = LarghezzaVerticale;
    ReportDesign d;
    d.name = QStringLiteral("rptClientiElenco");
    d.caption = QStringLiteral("Anteprima di stampa Anagrafica Soggetti");

    const double y = titolo(d.pageHeader, QStringLiteral("Anagrafica Soggetti"), QString(), w);
    barraColonne(d.pageHeader, y, mm(6), w);
    intestazioneColonna(d.pageHeader, QStringLiteral("lblRagioneSociale"), {mm(1), y, mm(68), mm(6)},
                        QStringLiteral("Ragione Sociale"));
    intestazioneColonna(d.pageHeader, QStringLiteral("lblIndirizzo"), {mm(72), y, mm(90), mm(6)},
                        QStringLiteral("Indirizzo"));
    intestazioneColonna(d.pageHeader, QStringLiteral("lblNatoIl"), {mm(164), y, mm(25), mm(6)},
                        QStringLiteral("Nato il"));
    d.pageHeader.height = y + mm(7);

    GroupBands &tipo = d.group(0, QStringLiteral("cmdSoggettiElenco_Raggruppam"));
    tipo.header.height = mm(9.5);
    fascia(tipo.header, QStringLiteral("fasciaTipo"), {0, mm(1.5), w, mm(6.5)}, BluGruppo);
    campo(tipo.header, QStringLiteral("TIPOSOGGETTO"), {mm(1.5), mm(1.5), w - mm(3), mm(6.5)},
          QStringLiteral("TIPOSOGGETTO"), Format::Plain, carattere(10.5, true));

    // Both texts can grow: a wrapped name or address makes the 5.5 header taller instead of
    // overlapping the contacts below it.
    GroupBands &soggetto = d.group(1, QStringLiteral("cmdSoggettiElenco"));
    soggetto.header.height = mm(5.5);
    campo(soggetto.header, QStringLiteral("RAGIONE_SOCIALE"), {mm(1), mm(0.5), mm(69), mm(5)},
          QStringLiteral("RAGIONE_SOCIALE"), Format::Plain, carattere(9, true))
            .canGrow = true;
    campo(soggetto.header, QStringLiteral("IndirizzoCompleto"), {mm(72), mm(0.5), w - mm(72), mm(5)},
          QStringLiteral("IndirizzoCompleto"))
            .canGrow = true;
    soggetto.footer.height = mm(2);
    riga(soggetto.footer, QStringLiteral("lnSoggetto"), mm(1), w, 8).borderColor = QColor(0xd0, 0xd6, 0xde);

    d.detail.height = mm(4.5);
    campo(d.detail, QStringLiteral("ConstReperibile"), {mm(8), 0, mm(40), mm(4.5)}, QStringLiteral("ConstReperibile"),
          Format::Plain, carattere(7.5, true))
            .color = GrigioDidascalia;
    campo(d.detail, QStringLiteral("Numero"), {mm(50), 0, mm(55), mm(4.5)}, QStringLiteral("Numero"), Format::Plain,
          carattere(8.5));
    campo(d.detail, QStringLiteral("Descrizione"), {mm(107), 0, w - mm(107), mm(4.5)}, QStringLiteral("Descrizione"),
          Format::Plain, carattere(8.5, false, true));
    return d;
}

// ---------------------------------------------------------------------------- subject card

ReportSource sorgenteScheda(const QString &codice)
{
    // The fragment carries no text, only the bound code. Each level's own "WHERE CODICE_SOGGETTO =
    // ?" consumes that one value.
    const SqlFragment delSoggetto{QString(), {codice}};
    const ReportLevel soggetto = livello(
            QStringLiteral("cmdSoggetto"),
            QStringLiteral("SELECT CODICE_SOGGETTO, TipoSoggetto, RAGIONE_SOCIALE, INDIRIZZO AS Indirizzo, Citta, "
                           "Provincia, Cap AS CAP, Regione, Stato, PIVA, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, "
                           "CodicePagamento, DescPagamento, CF, Notes "
                           "FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO = ?"),
            delSoggetto);
    // The addresses hang under the single subject row by CODICE_SOGGETTO, ordered by heading and
    // then by key.
    const ReportLevel indirizzi = livelloSotto(
            QStringLiteral("cmdSoggettoIndirizzi"),
            QStringLiteral("SELECT CODICE, CODICE_SOGGETTO, Intestazione, Indirizzo, Citta, CAP, Provincia, Regione, "
                           "Stato FROM SOGGETTI_INDIRIZZI WHERE CODICE_SOGGETTO = ?"),
            delSoggetto, QStringLiteral("ORDER BY Intestazione, CODICE"), QStringLiteral("CODICE_SOGGETTO"),
            QStringLiteral("CODICE_SOGGETTO"));
    // The contacts link to an address through the address's CODICE matching their CODICE_DEPOSITO.
    // The subject's own contacts, with CODICE_DEPOSITO '0', reach the card instead through
    // reperibiliPropri.
    const ReportLevel reperibili = livelloSotto(
            QStringLiteral("cmdSoggettoInirizziReperibili"),
            QStringLiteral("SELECT CODICE, CODICE_DEPOSITO, Numero, ConstReperibile, Descrizione "
                           "FROM REPERIBILI WHERE CODICE_SOGGETTO = ?"),
            delSoggetto, QStringLiteral("ORDER BY ConstReperibile, Numero, CODICE"), QStringLiteral("CODICE"),
            QStringLiteral("CODICE_DEPOSITO"));

    ReportSource s;
    s.levels = {soggetto, indirizzi, reperibili};
    return s;
}

ReportDesign progettoScheda(const QString &reperibili)
{
    const double w = LarghezzaVerticale;
    const double e = mm(28); // captions' width
    ReportDesign d;
    d.name = QStringLiteral("rptSoggetto");
    d.caption = QStringLiteral("Scheda Soggetto");

    // The page header's height is the y that titolo returns plus 1.
    d.pageHeader.height = titolo(d.pageHeader, QStringLiteral("Scheda Personale"), QString(), w) + mm(1);

    GroupBands &soggetto = d.group(0, QStringLiteral("cmdSoggetto"));
    ReportBand &h = soggetto.header;
    h.name = QStringLiteral("Soggetto_Intestazione");
    campo(h, QStringLiteral("TipoSoggetto"), {0, 0, w, mm(5)}, QStringLiteral("TipoSoggetto"), Format::Plain,
          carattere(8.5, true))
            .color = GrigioDidascalia;
    sezione(h, QStringLiteral("Anagrafica"), QStringLiteral("Anagrafica"), mm(6), w);
    // y advances down the subject header block by block. Every later row, section and the header's
    // final height depend on the steps added to it.
    double y = mm(13);
    voce(h, QStringLiteral("lblRagioneSociale"), QStringLiteral("RagioneSociale:"), 0, y, e,
         QStringLiteral("RAGIONE_SOCIALE"), w - e, carattere(11, true));
    // This takes the value item that voce has just added last and lets the company name wrap.
    h.items.last().canGrow = true;
    y += mm(6.5);
    voce(h, QStringLiteral("lblIndirizzo"), QStringLiteral("Indirizzo:"), 0, y, e, QStringLiteral("Indirizzo"), w - e);
    y += mm(5.5);
    voce(h, QStringLiteral("lblCitta"), QStringLiteral("Citta:"), 0, y, e, QStringLiteral("Citta"), mm(62));
    voce(h, QStringLiteral("lblCAP"), QStringLiteral("C.A.P.:"), mm(92), y, mm(14), QStringLiteral("CAP"), mm(22));
    voce(h, QStringLiteral("lblProvincia"), QStringLiteral("Provincia:"), mm(130), y, mm(19),
         QStringLiteral("Provincia"), mm(41));
    y += mm(5.5);
    voce(h, QStringLiteral("lblRegione"), QStringLiteral("Regione:"), 0, y, e, QStringLiteral("Regione"), mm(62));
    voce(h, QStringLiteral("lblStato"), QStringLiteral("Stato:"), mm(92), y, mm(14), QStringLiteral("Stato"), mm(84));
    y += mm(7);
    // The subject's own means of contact, one per line.
    ReportItem &contatti = etichetta(h, QStringLiteral("lblReperibili"), {e, y, w - e, mm(5)}, reperibili,
                                     carattere(9), Qt::AlignLeft | Qt::AlignTop);
    // The text arrives with one line per contact, so this label grows to as many lines as the
    // subject has contacts.
    contatti.canGrow = true;
    y += mm(7);
    sezione(h, QStringLiteral("Commerciale"), QStringLiteral("Commerciale"), y, w);
    y += mm(7.5);
    voce(h, QStringLiteral("lblPartitaIva"), QStringLiteral("Partita I.V.A.:"), 0, y, e, QStringLiteral("PIVA"),
         mm(62));
    voce(h, QStringLiteral("lblCodiceFiscale"), QStringLiteral("Codice Fiscale:"), mm(92), y, mm(28),
         QStringLiteral("CF"), mm(70));
    y += mm(5.5);
    voce(h, QStringLiteral("lblIva"), QStringLiteral("I.V.A.:"), 0, y, e, QStringLiteral("IVA_CODICE"), mm(20));
    voce(h, QStringLiteral("lblDescrizioneIva"), QStringLiteral("Descrizione:"), mm(50), y, mm(22),
         QStringLiteral("IVA_DESCRIZIONE"), mm(80));
    voce(h, QStringLiteral("lblAliquota"), QStringLiteral("Aliquota:"), mm(154), y, mm(17),
         QStringLiteral("IVA_ALIQUOTA"), mm(10));
    // The rate is right-aligned so that it sits against the "%" label placed right after it.
    h.items.last().alignment = Qt::AlignRight | Qt::AlignVCenter;
    etichetta(h, QStringLiteral("lblPercento"), {mm(182), y, mm(6), mm(5)}, QStringLiteral("%"));
    y += mm(5.5);
    voce(h, QStringLiteral("lblPagamento"), QStringLiteral("Pagamento:"), 0, y, e, QStringLiteral("CodicePagamento"),
         mm(20));
    voce(h, QStringLiteral("lblDescrizionePagamento"), QStringLiteral("Descrizione:"), mm(50), y, mm(22),
         QStringLiteral("DescPagamento"), w - mm(72));
    y += mm(8);
    sezione(h, QStringLiteral("AltriIndirizzi"), QStringLiteral("Altri Indirizzi"), y, w);
    // The header ends just below the "Altri Indirizzi" section title, so the address groups print
    // under it.
    h.height = y + mm(7.5);

    // The subject group's footer prints after all of its addresses and their contacts, so the
    // notes close the card.
    ReportBand &note = soggetto.footer;
    note.height = mm(14);
    riga(note, QStringLiteral("lnNote"), mm(2), w, 10);
    etichetta(note, QStringLiteral("lblNote"), {0, mm(4), e, mm(5)}, QStringLiteral("Note Soggetto:"), carattere(8))
            .color = GrigioDidascalia;
    ReportItem &testoNote = campo(note, QStringLiteral("Notes"), {e, mm(4), w - e, mm(5)}, QStringLiteral("Notes"));
    testoNote.canGrow = true;
    testoNote.alignment = Qt::AlignLeft | Qt::AlignTop;

    // Group 1 repeats once for each address, with that address's contacts in the detail band. Its
    // labels are indented by r.
    GroupBands &indirizzo = d.group(1, QStringLiteral("cmdSoggettoIndirizzi"));
    ReportBand &a = indirizzo.header;
    const double r = mm(4); // indent
    const double ea = mm(24);
    voce(a, QStringLiteral("lblIntestazione"), QStringLiteral("Intestazione:"), r, mm(1), ea,
         QStringLiteral("Intestazione"), w - r - ea, carattere(9, true));
    voce(a, QStringLiteral("lblIndirizzoSede"), QStringLiteral("Indirizzo:"), r, mm(6), ea, QStringLiteral("Indirizzo"),
         w - r - ea);
    voce(a, QStringLiteral("lblCittaSede"), QStringLiteral("Citta:"), r, mm(11), ea, QStringLiteral("Citta"), mm(60));
    voce(a, QStringLiteral("lblCAPSede"), QStringLiteral("CAP:"), mm(92), mm(11), mm(12), QStringLiteral("CAP"),
         mm(22));
    voce(a, QStringLiteral("lblProvinciaSede"), QStringLiteral("Prov:"), mm(130), mm(11), mm(12),
         QStringLiteral("Provincia"), mm(48));
    voce(a, QStringLiteral("lblRegioneSede"), QStringLiteral("Regione:"), r, mm(16), ea, QStringLiteral("Regione"),
         mm(60));
    voce(a, QStringLiteral("lblStatoSede"), QStringLiteral("Stato:"), mm(92), mm(16), mm(12), QStringLiteral("Stato"),
         mm(86));
    a.height = mm(21.5);
    indirizzo.footer.height = mm(3);

    d.detail.height = mm(4.8);
    campo(d.detail, QStringLiteral("ConstReperibile"), {mm(12), 0, mm(40), mm(4.8)}, QStringLiteral("ConstReperibile"),
          Format::Plain, carattere(8, true))
            .color = GrigioDidascalia;
    campo(d.detail, QStringLiteral("Numero"), {mm(54), 0, mm(55), mm(4.8)}, QStringLiteral("Numero"));
    campo(d.detail, QStringLiteral("Descrizione"), {mm(111), 0, w - mm(111), mm(4.8)}, QStringLiteral("Descrizione"),
          Format::Plain, carattere(8.5, false, true));
    return d;
}

// "kind number description", one line each, of the subject's own means of contact (those not
// of an address). Nothing when the connection or the query fails.
std::optional<QString> reperibiliPropri(const QString &codice, QSqlError *errore)
{
    *errore = reports::ApriConnessioneReport();
    // A valid QSqlError means the report connection failed to open, and the caller then receives
    // that error.
    if (errore->isValid())
        return std::nullopt;
    QSqlQuery q(reports::dteCnn());
    // Rows are only read once, in order, so a forward-only query suffices.
    q.setForwardOnly(true);
    if (!db::exec(q, QStringLiteral("SELECT ConstReperibile, Numero, Descrizione FROM REPERIBILI "
                                    "WHERE CODICE_SOGGETTO = ? AND CODICE_DEPOSITO = '0' "
                                    "ORDER BY ConstReperibile, Numero, CODICE"),
                  {codice})) {
        *errore = q.lastError();
        return std::nullopt;
    }
    QString testo;
    while (q.next()) {
        // Each row gives "kind number description" and a newline. A Null column reads as empty, so
        // its spaces remain, and the text ends with a newline.
        testo += q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString()
                 + u'\n';
    }
    // A subject without its own contacts yields an empty string, not nullopt, so its card still
    // prints.
    return testo;
}

} // namespace

void StampaArticoli(const SqlFragment &filtro, int modo)
{
    // Each list print builds a fresh design and source, then hands modoDi's reading of the
    // caller's mode to MostraReport.
    MostraReport(progettoArticoli(), sorgenteArticoli(filtro), modoDi(modo));
}

void StampaRubrica(const SqlFragment &filtro, int modo)
{
    MostraReport(progettoRubrica(), sorgenteRubrica(filtro), modoDi(modo));
}

void StampaElencoSoggetti(const SqlFragment &filtro, int modo)
{
    MostraReport(progettoElencoSoggetti(), sorgenteElencoSoggetti(filtro), modoDi(modo));
}

void StampaSchedaSoggetto(const QString &codiceSoggetto)
{
    QSqlError errore;
    const std::optional<QString> reperibili = reperibiliPropri(codiceSoggetto, &errore);
    // A failed read of the contacts shows the error box and opens no preview.
    if (!reperibili) {
        core::ErroreGenerico(Errore(errore));
        return;
    }
    // The card passes no mode, so MostraReport uses its own default.
    MostraReport(progettoScheda(*reperibili), sorgenteScheda(codiceSoggetto));
}

} // namespace reports
