/*
 * Shows, a page at a time, the articles whose available quantity is below a positive minimum
 * stock, with what restocking them is worth, and prints a reorder summary. ApplicaFiltro turns the
 * filter widget's choices into strFiltro. CaricaSottoscorta appends the under-stock test to
 * strFiltro and feeds the paged list, which runs CalcolaTotali once the first rows are drawn.
 * strFiltro is then the whole WHERE clause, shared by the list query, the totals query and the
 * printout. Aggiorna clears every filter and reloads; Stampa works out the summary and hands it,
 * with the filter, to the registered print callback.
 */
#include "app/warehouse/frmmagazzinosottoscorta.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modricerca.h"
#include "app/core/recordtoolbar.h"
#include "app/warehouse/filtroarticoli.h"
#include "app/warehouse/registralistemagazzino.h"
#include "platform/db/connection.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/ui/cursoreattesa.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Both tests are needed: SCORTA_MINIMA>0 keeps articles with no minimum out even when their stock
// has gone negative (minimum 0, available -3 would otherwise match).
const QString SottoScorta = QStringLiteral("(SCORTA_MINIMA>0) AND (QUANTITA_DISPONIBILE<SCORTA_MINIMA)");

// A look-up over the articles' own columns.
warehouse::FiltroArticoli::Sorgente daArticoli(const QString &chiave, const QString &mostrato)
{
    // The look-up reads its key and shown columns straight from ARTICOLI_ANAGRAFICA, so it offers
    // only values that some article carries.
    return {QStringLiteral("SELECT %1,%2 FROM ARTICOLI_ANAGRAFICA").arg(chiave, mostrato), chiave, mostrato,
            chiave + u',' + mostrato};
}

QLabel *etichetta(const QString &nome, const QString &testo)
{
    auto *l = new QLabel(testo);
    l->setObjectName(nome);
    return l;
}

} // namespace

frmMagazzinoSottoscorta::frmMagazzinoSottoscorta(QWidget *parent)
    : ListaFiltroArticoli(parent)
{
    setObjectName(QStringLiteral("frmMagazzinoSottoscorta"));
    setWindowTitle(QStringLiteral("Elenco articoli sottoscorta"));

    // Aggiorna, Chiudi and Stampa are the keys ToolbarMain_ButtonClick dispatches on.
    ToolbarMain = new RecordToolbar(this);
    ToolbarMain->setObjectName(QStringLiteral("ToolbarMain"));
    ToolbarMain->addButton(QStringLiteral("Aggiorna"), QStringLiteral("Aggiorna"),
                           QStringLiteral("Aggiorna tutta la finestra"));
    ToolbarMain->addButton(QStringLiteral("Chiudi"), QStringLiteral("Chiudi"), QStringLiteral("Esci"));
    ToolbarMain->addButton(QStringLiteral("Stampa"), QStringLiteral("Stampa"),
                           QStringLiteral("Stampa elenco"));
    connect(ToolbarMain, &RecordToolbar::ButtonClick, this,
            &frmMagazzinoSottoscorta::ToolbarMain_ButtonClick);

    QLabel *titolo = titoloLista(QStringLiteral("Articoli SottoScorta "));

    using warehouse::FiltroArticoli;
    // Category, sub-category and supplier come from the articles' own columns; the article look-up
    // also reads NOME_FORNITORE, which is set as its extra column just below.
    filtroArticoli = new FiltroArticoli(FiltroArticoli::Sorgenti{
        daArticoli(QStringLiteral("CODICE_CATEGORIA"), QStringLiteral("NOME_CATEGORIA")),
        daArticoli(QStringLiteral("CODICE_SUBCATEGORIA"), QStringLiteral("NOME_SUBCATEGORIA")),
        daArticoli(QStringLiteral("CODICE_FORNITORE"), QStringLiteral("NOME_FORNITORE")),
        {QStringLiteral("SELECT CODICE,DESCRIZIONE,NOME_FORNITORE FROM ARTICOLI_ANAGRAFICA"),
         QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("CODICE,DESCRIZIONE")}});
    // These combos are kept so that ApplicaFiltro can read their text and tag on every change.
    cboCategoria = filtroArticoli->categoria();
    cboSubcategoria = filtroArticoli->subcategoria();
    cboFornitore = filtroArticoli->fornitore();
    cboDescrizione = filtroArticoli->articolo();
    // The supplier tells apart the articles of one name.
    cboDescrizione->setElencocampi(QStringLiteral("NOME_FORNITORE"));
    filtroArticoli->articoloPerChiave();

    lstvwMovimenti = new widgets::QV_ListBox;
    lstvwMovimenti->setObjectName(QStringLiteral("lstvwMovimenti"));
    // A further page that cannot be read is told as the list's own failure is.
    connect(lstvwMovimenti, &widgets::QV_ListBox::pageReadFailed, this,
            [this] { core::ErroreGenerico(Errore(lstvwMovimenti->lastSqlError())); });
    lstvwMovimenti->setFullrowselect(true);
    lstvwMovimenti->setHottracking(true);
    lstvwMovimenti->setAllowcolumnreorder(true);
    // The quantities (SCORTA, DISPONIBILE, DIFFERENZA) are typed as money too, so they are read
    // with the same fixed decimals as the amounts; these names must match the aliases in
    // CaricaSottoscorta's SELECT.
    const auto money = db::ColumnType::Money;
    lstvwMovimenti->setColumnTypes({{QStringLiteral("COSTO"), money},
                                    {QStringLiteral("PREZZO"), money},
                                    {QStringLiteral("SCORTA"), money},
                                    {QStringLiteral("DISPONIBILE"), money},
                                    {QStringLiteral("DIFFERENZA"), money},
                                    {QStringLiteral("RIORDINO"), money},
                                    {QStringLiteral("RIORDINO_IVA"), money}});

    // The totals show zero until the first CalcolaTotali replaces them.
    const QString zero = QStringLiteral("€ 0,00");
    lblRiordino = etichetta(QStringLiteral("lblRiordino"), zero);
    lblRiordinoIva = etichetta(QStringLiteral("lblRiordinoIva"), zero);
    lblRiordinoIvato = etichetta(QStringLiteral("lblRiordinoIvato"), zero);
    lblNrRighe = etichetta(QStringLiteral("lblNrRighe"), QStringLiteral("0"));

    auto *totali = new QGridLayout;
    totali->addWidget(new QLabel(QStringLiteral("Imponibile Riordino")), 0, 0);
    totali->addWidget(new QLabel(QStringLiteral("Riordino IVA")), 0, 1);
    totali->addWidget(new QLabel(QStringLiteral("Totale Riordino")), 0, 2);
    totali->addWidget(new QLabel(QStringLiteral("Nr righe")), 0, 3);
    totali->addWidget(lblRiordino, 1, 0);
    totali->addWidget(lblRiordinoIva, 1, 1);
    totali->addWidget(lblRiordinoIvato, 1, 2);
    totali->addWidget(lblNrRighe, 1, 3);

    auto *main = new QVBoxLayout(this);
    main->addWidget(titolo);
    main->addWidget(filtroArticoli);
    main->addWidget(lstvwMovimenti, 1);
    main->addLayout(totali);
    main->addWidget(ToolbarMain);

    // A pick stores the chosen key in that combo's tag, yet only the article combo's tag is read
    // back; the other three filter on their text. Clearing a combo refilters the same way.
    connect(filtroArticoli, &FiltroArticoli::scelto, this,
            [this](widgets::mkDBLV *c, const QString &chiave) {
                c->setTag(chiave);
                ApplicaFiltro();
            });
    connect(filtroArticoli, &FiltroArticoli::cancellato, this, &frmMagazzinoSottoscorta::ApplicaFiltro);
}

frmMagazzinoSottoscorta::~frmMagazzinoSottoscorta() = default;

QWidget *frmMagazzinoSottoscorta::elencoIniziale() const
{
    return lstvwMovimenti;
}

// The base's load counts as the first fill; filter changes pass false.
void frmMagazzinoSottoscorta::CaricaLista()
{
    CaricaSottoscorta(true);
}

void frmMagazzinoSottoscorta::CaricaSottoscorta(bool primoCaricamento)
{
    // With no user condition, the under-stock test opens the WHERE clause; otherwise it is ANDed
    // onto the clause ApplicaFiltro built.
    if (strFiltro.isEmpty())
        strFiltro.append(QStringLiteral(" WHERE ") + SottoScorta);
    else
        strFiltro.append(QStringLiteral(" AND ") + SottoScorta + u' ');

    using warehouse::ProdottoSql;
    // Every row shown has available below minimum, so this difference is negative, and so are
    // DIFFERENZA, RIORDINO and RIORDINO_IVA: available 2, minimum 5 gives -3.
    const QString differenza = QStringLiteral("(QUANTITA_DISPONIBILE-SCORTA_MINIMA)");
    // The articles under their stock are usually few and lie scattered along the description
    // index: SQLite finds them by reading the table through and sorting them, rather than by
    // walking the whole index for a page ('+' keeps the column's collation, so the order).
    const QSqlDatabase cnn = core::vars().cnnDatabase;
    const QString descrizione = db::engineOf(cnn) == db::Engine::SQLite
                                    ? QStringLiteral("+DESCRIZIONE AS DESCRIZIONE")
                                    : QStringLiteral("DESCRIZIONE");
    // RIORDINO and RIORDINO_IVA are each row's difference times unit cost, rounded in SQL to two
    // decimals, as the list formats amounts.
    SqlFragment lista{
        QStringLiteral("SELECT CODICE, ") + descrizione
            + QStringLiteral(", NOME_CATEGORIA AS CATEGORIA,  NOME_SUBCATEGORIA AS "
                       "SUBCATEGORIA, COSTO_IMPONIBILE AS COSTO, PREZZO_IMPONIBILE AS PREZZO, "
                       "NOME_FORNITORE AS FORNITORE, SCORTA_MINIMA AS SCORTA, QUANTITA_DISPONIBILE AS "
                       "DISPONIBILE, QUANTITA_DISPONIBILE-SCORTA_MINIMA AS DIFFERENZA, UM, ")
            + ProdottoSql(differenza, QStringLiteral("COSTO_IMPONIBILE"), 2)
            + QStringLiteral(" AS RIORDINO, ")
            + ProdottoSql(differenza, QStringLiteral("COSTO_IVA"), 2)
            + QStringLiteral(" AS RIORDINO_IVA FROM ARTICOLI_ANAGRAFICA "),
        {}};
    // The filter goes last, after the FROM clause, and already holds the under-stock test.
    lista.append(strFiltro);
    // By description, a page at a time; the key orders articles of one description.
    if (!lstvwMovimenti->ConnettiPaginato(cnn, lista, {QStringLiteral("DESCRIZIONE"), QStringLiteral("CODICE")},
                                          QStringLiteral("CODICE,DESCRIZIONE,CATEGORIA,SUBCATEGORIA,COSTO,PREZZO,"
                                                         "FORNITORE,SCORTA,UM,DISPONIBILE,DIFFERENZA,RIORDINO,"
                                                         "RIORDINO_IVA"),
                                          false, QString(), QString(),
                                          widgets::QV_ListBox::SixthColumn::Picture, &primoCaricamento)) {
        // On failure, the totals are not recomputed and keep their last values.
        core::ErroreGenerico(Errore(lstvwMovimenti->lastSqlError()));
        return;
    }
    lstvwMovimenti->setColumnWidthText(QStringLiteral("18,8,7,7,7,10,7,6,7,7,7,7"));
    // The totals read every article of the filter: the rows come first.
    lstvwMovimenti->dopoIlPrimoDisegno(this, [this] { CalcolaTotali(); });
}

// The totals sum unrounded products over every matching article, not just the loaded page, so they
// can differ by cents from the sum of the rounded RIORDINO cells. Built on negative differences,
// they come out negative too.
void frmMagazzinoSottoscorta::CalcolaTotali()
{
    SqlFragment totali{QStringLiteral("SELECT COUNT(*)AS CONTA, "
                                      "SUM((QUANTITA_DISPONIBILE-SCORTA_MINIMA)*COSTO_IMPONIBILE) AS "
                                      "TOTALE, "
                                      "SUM((QUANTITA_DISPONIBILE-SCORTA_MINIMA)*COSTO_IVA) AS TOTALE_IVA, "
                                      "SUM((QUANTITA_DISPONIBILE-SCORTA_MINIMA)*COSTO_IVATO) AS "
                                      "TOTALE_IVATO FROM ARTICOLI_ANAGRAFICA "),
                       {}};
    totali.append(strFiltro);
    ADOjet_Conn *ado = core::ado();
    db::RecordsetOptions tipi;
    // Computed sums carry no table type, so they are typed as money here for DaSommaProdotti to
    // read.
    for (const char *campo : {"TOTALE", "TOTALE_IVA", "TOTALE_IVATO"})
        tipi.columnTypes.insert(QString::fromLatin1(campo), db::ColumnType::Money);
    std::unique_ptr<db::Recordset> rs = ado->Recordset(totali, false, tipi);
    // A query that fails or returns no row reports the error and leaves the labels as they were.
    if (!rs || !rs->isOpen() || !rs->hasCurrentRow()) {
        core::ErroreGenerico(ado->lastError().value_or(Errore()));
        return;
    }
    using warehouse::DaSommaProdotti;
    const auto euro = [](Money m) { return QStringLiteral("€ ") + warehouse::TestoImporto(m); };
    lblRiordino->setText(euro(DaSommaProdotti(rs->value(QStringLiteral("TOTALE")))));
    lblRiordinoIva->setText(euro(DaSommaProdotti(rs->value(QStringLiteral("TOTALE_IVA")))));
    lblRiordinoIvato->setText(euro(DaSommaProdotti(rs->value(QStringLiteral("TOTALE_IVATO")))));
    // COUNT(*) counts articles, not pieces.
    lblNrRighe->setText(QString::number(rs->value(QStringLiteral("CONTA")).toLongLong()));
    rs->close();
}

void frmMagazzinoSottoscorta::ApplicaFiltro()
{
    // Nothing is rebuilt or reloaded while articoloAssestato() is false.
    if (!filtroArticoli->articoloAssestato())
        return;
    QList<SqlFragment> condizioni;
    // The article filters by exact code, taken from the tag set on pick. Supplier, category and
    // sub-category match their text with "Simile a", and an empty text adds nothing.
    if (!cboDescrizione->tag().isEmpty())
        condizioni.append(SqlFragment{QStringLiteral("CODICE=?"), {cboDescrizione->tag()}});
    const auto contiene = [&condizioni](const char *campo, const QString &testo) {
        if (!testo.isEmpty()) {
            condizioni.append(core::CondizioneTesto(QStringLiteral("Simile a"),
                                                    QString::fromLatin1(campo), testo));
        }
    };
    contiene("NOME_FORNITORE", cboFornitore->text());
    contiene("NOME_CATEGORIA", cboCategoria->text());
    contiene("NOME_SUBCATEGORIA", cboSubcategoria->text());
    // strFiltro is replaced, not appended to, which drops the previous fill's under-stock test
    // before CaricaSottoscorta adds it again.
    strFiltro = core::ComponiWhere(condizioni);
    CaricaSottoscorta(false);
}

void frmMagazzinoSottoscorta::AzzeraFiltri()
{
    strFiltro = SqlFragment();
    // With the combos cleared, ApplicaFiltro reloads with only the under-stock test.
    filtroArticoli->azzera();
    ApplicaFiltro();
}

void frmMagazzinoSottoscorta::StampaSottoscorta()
{
    const warehouse::ServiziListeMagazzino &servizi = warehouse::serviziListeMagazzino();
    if (!servizi.StampaSottoscorta)
        return; // no report registered for this print: nothing to do
    // The printout counts what is missing (minimum less available), each article's VAT at
    // its own rate; an article without a VAT code counts at 0%.
    const QString mancante = QStringLiteral("(SCORTA_MINIMA-QUANTITA_DISPONIBILE)");
    const QString costo = mancante + QStringLiteral("*COSTO_IMPONIBILE");
    // Unlike the list, the print counts the shortfall as positive. Short 3 at cost 10 with a 22%
    // rate gives IMPONIBILE 30, IVA 30×22 brought down by the extra factor 100 to 6,60, and TOTALE
    // 30×122, that is 36,60.
    SqlFragment riepilogo{
        QStringLiteral("SELECT COUNT(*)AS CONTA, SUM(%1) AS NR_ARTICOLI, SUM(%2) AS IMPONIBILE, "
                       "SUM(%2*COALESCE(IVA_ALIQUOTA,0)) AS IVA, "
                       "SUM(%2*(100+COALESCE(IVA_ALIQUOTA,0))) AS TOTALE FROM ARTICOLI_ANAGRAFICA ")
            .arg(mancante, costo),
        {}};
    riepilogo.append(strFiltro);
    ADOjet_Conn *ado = core::ado();
    db::RecordsetOptions tipi;
    for (const char *campo : {"NR_ARTICOLI", "IMPONIBILE", "IVA", "TOTALE"})
        tipi.columnTypes.insert(QString::fromLatin1(campo), db::ColumnType::Money);
    std::unique_ptr<db::Recordset> rs = ado->Recordset(riepilogo, false, tipi);
    if (!rs || !rs->isOpen() || !rs->hasCurrentRow()) {
        core::ErroreGenerico(ado->lastError().value_or(Errore()));
        return;
    }
    using namespace warehouse;
    const auto euro = [](Money m) { return QStringLiteral("€ ") + TestoImporto(m); };
    // The rate is in whole percent: those sums carry two more decimals.
    const auto percento = [](const QVariant &v) { return DaSommaProdotti(v, Money::Scale * 100); };
    // CONTA is rows; NR_ARTICOLI is the summed shortfall in pieces, shown as a plain number such
    // as "12" or "2,5".
    warehouse::RiepilogoSottoscorta r;
    r.imponibile = euro(DaSommaProdotti(rs->value(QStringLiteral("IMPONIBILE"))));
    r.iva = euro(percento(rs->value(QStringLiteral("IVA"))));
    r.totale = euro(percento(rs->value(QStringLiteral("TOTALE"))));
    r.nrRighe = QString::number(rs->value(QStringLiteral("CONTA")).toLongLong());
    r.nrArticoli = TestoNumero(DaSomma(rs->value(QStringLiteral("NR_ARTICOLI"))));
    rs->close();
    // The callback gets the whole WHERE clause, under-stock test included, and the strings already
    // formatted.
    servizi.StampaSottoscorta(strFiltro, r);
}

void frmMagazzinoSottoscorta::ToolbarMain_ButtonClick(QAction *button)
{
    const QString key = button->objectName();
    // Aggiorna resets every filter rather than just reloading; any key not listed is ignored.
    if (key == u"Aggiorna")
        AzzeraFiltri();
    else if (key == u"Chiudi")
        Unload();
    else if (key == u"Stampa")
        StampaSottoscorta();
}
