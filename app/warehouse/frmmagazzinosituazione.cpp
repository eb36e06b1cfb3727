/*
 * Shows the articles whose available quantity is not zero, with their stock, cost and sale values,
 * and three totals under the list. The filter controls (category, sub-category, supplier and
 * description) rebuild one condition, `strFiltro`, which the window keeps. The same condition is
 * appended to the list query, to the totals query and to whatever the print procedures receive, so
 * all three read the same articles. The list loads a page at a time. The totals are computed only
 * after the list's first drawing.
 */
#include "app/warehouse/frmmagazzinosituazione.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modricerca.h"
#include "app/core/recordtoolbar.h"
#include "app/warehouse/filtroarticoli.h"
#include "app/warehouse/registralistemagazzino.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/ui/cursoreattesa.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Every query starts its WHERE clause here, so each condition in `strFiltro` begins with " AND "
// and can simply be appended after it.
const QString ConDisponibile = QStringLiteral("WHERE QUANTITA_DISPONIBILE <> 0 ");
// These two look-up queries are limited to articles in stock. They are passed to `FiltraCombo`
// each time a category, sub-category or supplier is chosen or cleared.
const QString ArticoloSql =
    QStringLiteral("SELECT CODICE,DESCRIZIONE FROM ARTICOLI_ANAGRAFICA WHERE QUANTITA_DISPONIBILE<>0");
const QString SubcategoriaSql = QStringLiteral(
    "SELECT NOME_SUBCATEGORIA, CODICE_SUBCATEGORIA FROM ARTICOLI_ANAGRAFICA WHERE QUANTITA_DISPONIBILE<>0");

// Each label gets an object name, so it can be found by name, as the totals labels are.
QLabel *etichetta(const QString &nome, const QString &testo)
{
    auto *l = new QLabel(testo);
    l->setObjectName(nome);
    return l;
}

// " AND campo LIKE '%testo%'", the text bound.
SqlFragment eContiene(const QString &campo, const QString &testo)
{
    // The " AND " prefix sits in the fragment's text, and the bound condition is added after it.
    // An empty `testo` is never passed here: `ApplicaFiltro` calls this only for a combo that has
    // text.
    SqlFragment f{QStringLiteral(" AND "), {}};
    return f.append(core::CondizioneTesto(QStringLiteral("Simile a"), campo, testo));
}

} // namespace

frmMagazzinoSituazione::frmMagazzinoSituazione(QWidget *parent)
    : ListaFiltroArticoli(parent)
{
    setObjectName(QStringLiteral("frmMagazzinoSituazione"));
    setWindowTitle(QStringLiteral("Situazione di magazzino"));

    ToolbarMain = new RecordToolbar(this);
    ToolbarMain->setObjectName(QStringLiteral("ToolbarMain"));
    ToolbarMain->addButton(QStringLiteral("Aggiorna"), QStringLiteral("Aggiorna"),
                           QStringLiteral("Aggiorna tutta la finestra"));
    ToolbarMain->addButton(QStringLiteral("Filtra"), QStringLiteral("Filtra"),
                           QStringLiteral("Avvia filtro in base ai criteri selezionati"));
    QAction *stampa = ToolbarMain->addButton(QStringLiteral("Stampa"), QStringLiteral("Stampa"),
                                             QStringLiteral("Stampa elenco"));
    ToolbarMain->addButton(QStringLiteral("Chiudi"), QStringLiteral("Chiudi"), QStringLiteral("Esci"));
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuStampa"));
    // The key of each entry is its object name and also the key given to `stampa`. Keys other than
    // "Categoria" and "Fornitore" print the availability list.
    const QList<std::pair<QString, QString>> voci{
        {QStringLiteral("Disponibilita"), QStringLiteral("Magazzino disponibilità")},
        {QStringLiteral("Categoria"), QStringLiteral("Magazzino per Categoria")},
        {QStringLiteral("Fornitore"), QStringLiteral("Magazzino per Fornitore")}};
    for (const auto &[chiave, testo] : voci) {
        QAction *voce = menu->addAction(testo);
        voce->setObjectName(chiave);
        // `chiave` is captured by value, because the loop variable does not outlive the loop.
        connect(voce, &QAction::triggered, this, [this, chiave] { this->stampa(chiave); });
    }
    // The Stampa button keeps a menu for the other printouts. A plain click on it goes through
    // `ToolbarMain_ButtonClick` and prints by availability.
    stampa->setMenu(menu);
    connect(ToolbarMain, &RecordToolbar::ButtonClick, this,
            &frmMagazzinoSituazione::ToolbarMain_ButtonClick);

    const QString titoloTesto = QStringLiteral("Situazione di magazzino ");
    QLabel *titolo = titoloLista(titoloTesto);
    auto *titolo2 = etichetta(QStringLiteral("Label2"), titoloTesto);

    using warehouse::FiltroArticoli;
    const QString gruppoCategoria = QStringLiteral("CODICE_CATEGORIA,NOME_CATEGORIA");
    const QString gruppoSubcategoria = QStringLiteral("CODICE_SUBCATEGORIA,NOME_SUBCATEGORIA");
    // Category and sub-category read their choices from MAGAZZINO and take grouping columns and a
    // true flag. Supplier and article read from ARTICOLI_ANAGRAFICA, limited to articles in stock,
    // with no grouping.
    filtroArticoli = new FiltroArticoli(FiltroArticoli::Sorgenti{
        {QStringLiteral("SELECT CODICE_CATEGORIA,NOME_CATEGORIA FROM MAGAZZINO"),
         QStringLiteral("CODICE_CATEGORIA"), QStringLiteral("NOME_CATEGORIA"), gruppoCategoria, true},
        {QStringLiteral("SELECT NOME_SUBCATEGORIA, CODICE_SUBCATEGORIA FROM MAGAZZINO"),
         QStringLiteral("CODICE_SUBCATEGORIA"), QStringLiteral("NOME_SUBCATEGORIA"), gruppoSubcategoria, true},
        {QStringLiteral("SELECT CODICE_FORNITORE, NOME_FORNITORE FROM  ARTICOLI_ANAGRAFICA "
                        "WHERE QUANTITA_DISPONIBILE<>0"),
         QStringLiteral("CODICE_FORNITORE"), QStringLiteral("NOME_FORNITORE"), {}},
        {ArticoloSql, QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), {}}});
    // These are the filter widget's own combos. `ApplicaFiltro` reads their texts to build the
    // condition.
    cboCategoria = filtroArticoli->categoria();
    cboSubcategoria = filtroArticoli->subcategoria();
    cboFornitore = filtroArticoli->fornitore();
    cboDescrizione = filtroArticoli->articolo();

    imlRubrica = new widgets::ImageList(this);
    imlRubrica->setObjectName(QStringLiteral("imlRubrica"));
    lstvwMovimenti = new widgets::QV_ListBox;
    lstvwMovimenti->setObjectName(QStringLiteral("lstvwMovimenti"));
    // A further page that cannot be read is told as the list's own failure is.
    connect(lstvwMovimenti, &widgets::QV_ListBox::pageReadFailed, this,
            [this] { core::ErroreGenerico(Errore(lstvwMovimenti->lastSqlError())); });
    lstvwMovimenti->setFullrowselect(true);
    const auto money = db::ColumnType::Money;
    // These columns are read as money values; the text columns keep the default type.
    lstvwMovimenti->setColumnTypes({{QStringLiteral("Qta Disponibile"), money},
                                    {QStringLiteral("Costo Imponibile"), money},
                                    {QStringLiteral("Prezzo Imponibile"), money},
                                    {QStringLiteral("Valore Carico"), money},
                                    {QStringLiteral("Valore Vendita"), money}});

    // The starting texts match the ones `AzzeraFiltri` puts back before reloading.
    lblTotaleNrArticoli = etichetta(QStringLiteral("lblTotaleNrArticoli"), QStringLiteral("0"));
    lblTotaleCostoImponibile = etichetta(QStringLiteral("lblTotaleCostoImponibile"), QStringLiteral("0,00"));
    lblTotalePrezzoImponibile =
        etichetta(QStringLiteral("lblTotalePrezzoImponibile"), QStringLiteral("0,00"));

    auto *totali = new QGridLayout;
    totali->addWidget(new QLabel(QStringLiteral("Totale articoli in carico")), 0, 0);
    totali->addWidget(lblTotaleNrArticoli, 0, 1);
    totali->addWidget(new QLabel(QStringLiteral("Totale imponibile valorizzazione")), 1, 0);
    totali->addWidget(lblTotaleCostoImponibile, 1, 1);
    totali->addWidget(new QLabel(QStringLiteral("Totale imponibile vendita teorica")), 2, 0);
    totali->addWidget(lblTotalePrezzoImponibile, 2, 1);

    auto *main = new QVBoxLayout(this);
    main->addWidget(titolo);
    main->addWidget(filtroArticoli);
    main->addWidget(titolo2);
    main->addWidget(lstvwMovimenti, 1);
    main->addLayout(totali);
    main->addWidget(ToolbarMain);

    // A category, sub-category or supplier narrows the look-ups below it; each choice filters.
    const auto filtra = [this](widgets::mkDBLV *c) {
        // A chosen description does not narrow the other look-ups; it only filters the list.
        if (c != cboDescrizione)
            filtroArticoli->FiltraCombo(SubcategoriaSql, ArticoloSql, QStringLiteral("NOME_FORNITORE"));
        ApplicaFiltro();
    };
    // Both choosing and clearing go through the same path, so clearing a combo also removes its
    // condition and reloads.
    connect(filtroArticoli, &FiltroArticoli::scelto, this, filtra);
    connect(filtroArticoli, &FiltroArticoli::cancellato, this, filtra);
}

frmMagazzinoSituazione::~frmMagazzinoSituazione() = default;

QWidget *frmMagazzinoSituazione::elencoIniziale() const
{
    return lstvwMovimenti;
}

void frmMagazzinoSituazione::CaricaLista()
{
    // The icons are set before each load, because `ConnettiPaginato` shows a picture in the sixth
    // column.
    lstvwMovimenti->setSmallIcons(imlRubrica);
    CaricaSituazione();
}

void frmMagazzinoSituazione::CaricaSituazione()
{
    using warehouse::ProdottoSql;
    // The text is the base query followed by `ConDisponibile`, and `strFiltro` is appended to it.
    // For example, a category text "Vini" gives "... FROM ARTICOLI_ANAGRAFICA WHERE
    // QUANTITA_DISPONIBILE <> 0 " followed by " AND " and the bound condition on NOME_CATEGORIA.
    SqlFragment lista{
        QStringLiteral("SELECT CODICE,Descrizione, NOME_CATEGORIA AS Categoria, NOME_SUBCATEGORIA AS "
                       "SubCategoria, NOME_FORNITORE AS Fornitore, QUANTITA_DISPONIBILE AS \"Qta "
                       "Disponibile\", COSTO_IMPONIBILE AS \"Costo Imponibile\", PREZZO_IMPONIBILE AS "
                       "\"Prezzo Imponibile\",")
            + ProdottoSql(QStringLiteral("QUANTITA_DISPONIBILE"), QStringLiteral("COSTO_IMPONIBILE"))
            + QStringLiteral(" AS \"Valore Carico\", UM, ")
            + ProdottoSql(QStringLiteral("QUANTITA_DISPONIBILE"), QStringLiteral("PREZZO_IMPONIBILE"))
            + QStringLiteral(" AS \"Valore Vendita\" From ARTICOLI_ANAGRAFICA ") + ConDisponibile,
        {}};
    lista.append(strFiltro);
    // By description, a page at a time; the key orders articles of one description.
    if (!lstvwMovimenti->ConnettiPaginato(core::vars().cnnDatabase, lista,
                                          {QStringLiteral("Descrizione"), QStringLiteral("CODICE")},
                                          QStringLiteral("CODICE,Descrizione,Categoria,SubCategoria,Fornitore,UM,"
                                                         "Qta Disponibile,Costo Imponibile,Prezzo Imponibile,"
                                                         "Valore Carico,Valore Vendita"),
                                          false, QString(), QString(), widgets::QV_ListBox::SixthColumn::Picture)) {
        // On failure the method returns before the widths are set and before the totals are
        // scheduled, so the labels keep their last values.
        core::ErroreGenerico(Errore(lstvwMovimenti->lastSqlError()));
        return;
    }
    lstvwMovimenti->setColumnWidthText(QStringLiteral("19,10,9,9,7,9,9,9,9,9"));
    // The totals read every article of the filter: the rows come first.
    lstvwMovimenti->dopoIlPrimoDisegno(this, [this] { CalcolaTotali(); });
}

void frmMagazzinoSituazione::CalcolaTotali()
{
    // This is the same source, WHERE clause and filter as the list, so the sums cover every
    // article that matches, not only the loaded page.
    SqlFragment totali{QStringLiteral("SELECT SUM(QUANTITA_DISPONIBILE) AS TotaleArticoli, "
                                      "SUM(QUANTITA_DISPONIBILE *  COSTO_IMPONIBILE) AS TotaleCarico, "
                                      "SUM(QUANTITA_DISPONIBILE *  PREZZO_IMPONIBILE) AS TotaleVendita "
                                      "From ARTICOLI_ANAGRAFICA ")
                           + ConDisponibile,
                       {}};
    totali.append(strFiltro);
    ADOjet_Conn *ado = core::ado();
    db::RecordsetOptions tipi;
    // All three sums are read as money values, before `DaSomma` and `DaSommaProdotti` turn them
    // into the label texts.
    for (const char *campo : {"TotaleArticoli", "TotaleCarico", "TotaleVendita"})
        tipi.columnTypes.insert(QString::fromLatin1(campo), db::ColumnType::Money);
    std::unique_ptr<db::Recordset> rs = ado->Recordset(totali, false, tipi);
    // A missing recordset, a closed one or one with no row is reported. `value_or` supplies a
    // default `Errore` when the connection gives none.
    if (!rs || !rs->isOpen() || !rs->hasCurrentRow()) {
        core::ErroreGenerico(ado->lastError().value_or(Errore()));
        return;
    }
    using namespace warehouse;
    lblTotaleNrArticoli->setText(TestoNumero(DaSomma(rs->value(QStringLiteral("TotaleArticoli")))));
    lblTotaleCostoImponibile->setText(
        TestoImporto(DaSommaProdotti(rs->value(QStringLiteral("TotaleCarico")))));
    lblTotalePrezzoImponibile->setText(
        TestoImporto(DaSommaProdotti(rs->value(QStringLiteral("TotaleVendita")))));
    // The recordset is closed once its single row has been read.
    rs->close();
}

void frmMagazzinoSituazione::ApplicaFiltro()
{
    // The condition is rebuilt from scratch on each call. A combo with empty text adds nothing, so
    // with every combo empty `strFiltro` stays empty and only `ConDisponibile` applies.
    strFiltro = SqlFragment();
    if (!cboDescrizione->text().isEmpty())
        strFiltro.append(SqlFragment{QStringLiteral(" AND DESCRIZIONE=? "), {cboDescrizione->text()}});
    if (!cboFornitore->text().isEmpty())
        strFiltro.append(eContiene(QStringLiteral("NOME_FORNITORE"), cboFornitore->text()));
    if (!cboCategoria->text().isEmpty())
        strFiltro.append(eContiene(QStringLiteral("NOME_CATEGORIA"), cboCategoria->text()));
    if (!cboSubcategoria->text().isEmpty())
        strFiltro.append(eContiene(QStringLiteral("NOME_SUBCATEGORIA"), cboSubcategoria->text()));
    // The list is reloaded, and the totals are recomputed after it is drawn.
    CaricaSituazione();
}


void frmMagazzinoSituazione::AzzeraFiltri()
{
    // The condition is cleared before the combos are emptied. `ApplicaFiltro` rebuilds it anyway
    // from the now-empty texts.
    strFiltro = SqlFragment();
    filtroArticoli->azzera();
    // The labels show zero until `CalcolaTotali` runs after the reloaded list is drawn.
    lblTotaleCostoImponibile->setText(QStringLiteral("0,00"));
    lblTotaleNrArticoli->setText(QStringLiteral("0"));
    lblTotalePrezzoImponibile->setText(QStringLiteral("0,00"));
    ApplicaFiltro();
}

void frmMagazzinoSituazione::stampa(const QString &chiave)
{
    const warehouse::ServiziListeMagazzino &servizi = warehouse::serviziListeMagazzino();
    // "Categoria" and "Fornitore" choose their own procedures; any other key prints the
    // availability list.
    const auto &procedura = chiave == u"Categoria"   ? servizi.StampaSituazioneCategorie
                            : chiave == u"Fornitore" ? servizi.StampaSituazioneFornitori
                                                     : servizi.StampaSituazione;
    // A procedure that is not set means the click prints nothing. The one that is set gets the
    // current condition, not the combos' texts.
    if (procedura)
        procedura(strFiltro);
}

void frmMagazzinoSituazione::ToolbarMain_ButtonClick(QAction *button)
{
    const QString key = button->objectName();
    // Buttons are told apart by object name. "Aggiorna" clears every filter and reloads, while
    // "Filtra" applies what the combos hold.
    if (key == u"Aggiorna")
        AzzeraFiltri();
    else if (key == u"Filtra")
        ApplicaFiltro();
    else if (key == u"Stampa")
        stampa(QStringLiteral("Disponibilita"));
    else if (key == u"Chiudi")
        Unload();
}
