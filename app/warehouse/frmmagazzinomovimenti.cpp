/*
 * Lists the stock movements a filter selects and shows the chosen article's stock data and the
 * filter's load and unload totals; it also deletes a movement and opens the load and unload
 * windows. ApplicaFiltro turns the filter controls into strFiltro and strDescrizioneFiltro.
 * CaricaMovimenti binds the paged list to strFiltro, blanks the totals and asks for CalcolaTotali
 * after the list first paints. CalcolaTotali counts on the working connection while a transaction
 * is open, and otherwise in a worker thread through ContatoreTotali. m_generazione and
 * ContatoreTotali::ultima discard the counts of a filter that has since been replaced.
 * EliminaMovimento runs the quantity recalculation, deletes the row and adjusts the article's
 * stock on hand inside one UnitaDiLavoro, then reloads the list.
 */
#include "app/warehouse/frmmagazzinomovimenti.h"

#include "app/core/adojet_conn.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modricerca.h"
#include "app/core/recordtoolbar.h"
#include "app/core/unitadilavoro.h"
#include "app/warehouse/filtroarticoli.h"
#include "app/warehouse/registralistemagazzino.h"
#include "app/warehouse/ricalcolomovimenti.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/connection.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/ui/cursoreattesa.h"
#include "platform/ui/prompter.h"
#include "platform/ui/system.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSqlDatabase>
#include <QThread>
#include <QVBoxLayout>

#include <array>
#include <atomic>
#include <optional>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// The supplier tells apart the articles of one name.
const QString ArticoloSql = QStringLiteral(
    "SELECT CODICE_ARTICOLO,DESCRIZIONE_ARTICOLO,RAGIONE_SOCIALE AS NOME_FORNITORE FROM MAGAZZINO");
// Serves as the sub-category look-up's source and, with ArticoloSql, is handed to FiltraCombo each
// time a filter box other than the article is chosen or cleared.
const QString SubcategoriaSql =
    QStringLiteral("SELECT NOME_SUBCATEGORIA, CODICE_SUBCATEGORIA FROM MAGAZZINO");

// Draws a 16×16 transparent pixmap holding an antialiased 12-pixel disc in the given colour,
// outlined in a darker shade of it; this gives each movement type its list picture.
QIcon segno(const QColor &colore)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colore);
    painter.setPen(colore.darker());
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

// The object name is set so that the label can be found by name; the text is optional.
QLabel *etichetta(const QString &nome, const QString &testo = {})
{
    auto *l = new QLabel(testo);
    l->setObjectName(nome);
    return l;
}

// The contains-match of the filters: the name copied into the movements holds the text.
SqlFragment contiene(const QString &campo, const QString &testo)
{
    return core::CondizioneTesto(QStringLiteral("Simile a"), campo, testo);
}

} // namespace

// The load and unload sums of a filter's movements (loads, then unloads: imponibile, IVA,
// ivato), or why they could not be counted.
struct SommeMovimenti
{
    // Indexed as NomiSomme is: 0–2 are the load imponibile, IVA and ivato, and 3–5 are the same
    // three for unloads.
    std::array<Money, 6> valori;
    // Set only when the sums query cannot be opened; valori then keep their default values.
    std::optional<Errore> errore;
    bool senzaConnessione = false; // the counting connection could not be opened
};

namespace {

// These are the column aliases of the sums query and the names read back from it, and their order
// fixes each sum's slot in SommeMovimenti::valori.
const QStringList NomiSomme = {QStringLiteral("CARICO"),  QStringLiteral("CARICO_IVA"),
                               QStringLiteral("CARICO_IVATO"), QStringLiteral("SCARICO"),
                               QStringLiteral("SCARICO_IVA"), QStringLiteral("SCARICO_IVATO")};

// The six sums over MAGAZZINO; the caller appends the filter.
SqlFragment queryTotali()
{
    const QString carico = QStringLiteral("TIPO_MOVIMENTO='CARICO'");
    // Movements of type FATTURA are counted with the unloads.
    const QString scarico = QStringLiteral("(TIPO_MOVIMENTO='SCARICO') OR (TIPO_MOVIMENTO='FATTURA')");
    const QString campi[] = {QStringLiteral("COSTO_ARTICOLO"), QStringLiteral("COSTO_IVA"),
                             QStringLiteral("COSTO_IVATO")};
    QStringList somme;
    // For i below 3 the load condition is used, and otherwise the unload one; campi[i % 3] picks
    // the column. For example, i = 4 gives SUM(CASE WHEN (…SCARICO…) OR (…FATTURA…) THEN
    // COSTO_IVA*QUANTITA_MOVIMENTO ELSE 0 END) AS SCARICO_IVA, so unloads are also valued at the
    // cost columns.
    for (int i = 0; i < NomiSomme.size(); ++i)
        somme << QStringLiteral("SUM(CASE WHEN %1 THEN %2*QUANTITA_MOVIMENTO ELSE 0 END) AS %3")
                     .arg(i < 3 ? carico : scarico, campi[i % 3], NomiSomme.at(i));
    // The trailing space lets the caller append its filter directly. The fragment binds no values
    // of its own.
    return {QStringLiteral("SELECT ") + somme.join(QStringLiteral(", "))
                + QStringLiteral(" FROM MAGAZZINO "),
            {}};
}

// Counts the sums on `cnn`, in the thread that opened it.
SommeMovimenti contaSomme(const QSqlDatabase &cnn, const SqlFragment &totali)
{
    SommeMovimenti somme;
    // Every sum is read as Money.
    db::RecordsetOptions tipi;
    for (const QString &nome : NomiSomme)
        tipi.columnTypes.insert(nome, db::ColumnType::Money);
    db::Recordset rs;
    // When the query fails, only the error is returned and every sum stays at its default.
    if (!rs.open(cnn, totali, tipi)) {
        somme.errore = Errore(rs.lastError());
        return somme;
    }
    for (int i = 0; i < NomiSomme.size(); ++i) {
        // With no current row, each sum shows as zero. Each value is converted through
        // DaSommaProdotti.
        somme.valori[size_t(i)] =
            rs.hasCurrentRow() ? warehouse::DaSommaProdotti(rs.value(NomiSomme.at(i))) : Money();
    }
    return somme;
}

} // namespace

// Lives in the window's counting thread and counts there, on a connection of its own opened on
// the first count (again when the working connection has moved to another database).
class ContatoreTotali : public QObject
{
public:
    // nome is the Qt connection name. conta opens and reads through it, and the window's
    // thread-finished handler closes it.
    explicit ContatoreTotali(const QString &nomeConnessione) : nome(nomeConnessione) {}

    SommeMovimenti conta(const db::ConnectionText &testo, const SqlFragment &totali)
    {
        // The connection is opened on the first count and again whenever the working connection's
        // text differs from the one last opened. Resetting first means that a failed open is
        // retried on the next count.
        if (!m_aperta || *m_aperta != testo) {
            m_aperta.reset();
            // A valid result from openDatabase is taken as a failed open. The count then reports
            // senzaConnessione, and the window counts on its own connection instead.
            if (db::openDatabase(testo, nome, QStringLiteral("MAGAZZINO")).isValid()) {
                SommeMovimenti nessuna;
                nessuna.senzaConnessione = true;
                return nessuna;
            }
            m_aperta = testo;
        }
        // The connection already opened under nome is fetched with open = false, so it is not
        // reopened.
        return contaSomme(QSqlDatabase::database(nome, false), totali);
    }

    // It is const because the window's thread-finished handler reads it directly.
    const QString nome;
    // The number of the latest count asked for: an older one still waiting is skipped.
    std::atomic_int ultima{0};

private:
    // Holds the connection text last opened successfully; it is empty before the first count and
    // after a failed open.
    std::optional<db::ConnectionText> m_aperta;
};

frmMagazzinoMovimenti::frmMagazzinoMovimenti(QWidget *parent)
    : ListaFiltroArticoli(parent)
{
    setObjectName(QStringLiteral("frmMagazzinoMovimenti"));
    setWindowTitle(QStringLiteral("Movimenti Articoli"));
    creaControlli();
}

frmMagazzinoMovimenti::~frmMagazzinoMovimenti()
{
    // A count still running finishes first; its answer is dropped with the window.
    if (m_threadTotali) {
        m_threadTotali->quit();
        // Waiting lets the finished handler close the counting connection in its thread. Only
        // after that is the counter, which has no parent once moved to that thread, deleted.
        m_threadTotali->wait();
        delete m_contatore;
    }
}

// Builds the toolbar, the filters, the article panel, the totals and the movements list, lays them
// out from top to bottom, and wires their events.
void frmMagazzinoMovimenti::creaControlli()
{
    ToolbarMain = new RecordToolbar(this);
    ToolbarMain->setObjectName(QStringLiteral("ToolbarMain"));
    // The first argument of each button is the key that ToolbarMain_ButtonClick compares with the
    // action's object name, so "Carica" and "Scarica" must stay as written.
    ToolbarMain->addButton(QStringLiteral("Aggiorna"), QStringLiteral("Aggiorna"),
                           QStringLiteral("Aggiorna tutta la finestra"));
    ToolbarMain->addButton(QStringLiteral("Filtra"), QStringLiteral("Filtra"),
                           QStringLiteral("Avvia filtro in base ai criteri selezionati"));
    ToolbarMain->addButton(QStringLiteral("Elimina"), QStringLiteral("Elimina"),
                           QStringLiteral("Elimina il carico relativo al movimento selezionato"));
    ToolbarMain->addButton(QStringLiteral("Carica"), QStringLiteral("Carico"),
                           QStringLiteral("Carica magazzino"));
    ToolbarMain->addButton(QStringLiteral("Scarica"), QStringLiteral("Scarico"),
                           QStringLiteral("Scarica magazzino"));
    ToolbarMain->addButton(QStringLiteral("Stampa"), QStringLiteral("Stampa"),
                           QStringLiteral("Stampa elenco"));
    ToolbarMain->addButton(QStringLiteral("Chiudi"), QStringLiteral("Chiudi"), QStringLiteral("Esci"));
    connect(ToolbarMain, &RecordToolbar::ButtonClick, this,
            &frmMagazzinoMovimenti::ToolbarMain_ButtonClick);

    QLabel *titolo = titoloLista(QStringLiteral("Riepilogo Movimenti "));

    txtDataDal = new NewDataControlMarnok::NewDataControl;
    txtDataDal->setObjectName(QStringLiteral("txtDataDal"));
    txtDataAl = new NewDataControlMarnok::NewDataControl;
    txtDataAl->setObjectName(QStringLiteral("txtDataAl"));
    lblData = etichetta(QStringLiteral("lblData"), QStringLiteral(" al "));
    cboCondData = new QComboBox;
    cboCondData->setObjectName(QStringLiteral("cboCondData"));
    // ApplicaFiltro compares these texts, and CondizioneData receives them, so renaming an entry
    // changes the filter. AzzeraFiltri goes back to index 0, "Uguale a".
    cboCondData->addItems({QStringLiteral("Uguale a"), QStringLiteral("Fino a"),
                           QStringLiteral("Partire da"), QStringLiteral("Intervallo")});
    cboTipoMovimento = new QComboBox;
    cboTipoMovimento->setObjectName(QStringLiteral("cboTipoMovimento"));
    // "TUTTE" adds no type condition; any other entry is bound as it reads into TIPO_MOVIMENTO=?.
    cboTipoMovimento->addItems({QStringLiteral("TUTTE"), QStringLiteral("CARICO"),
                                QStringLiteral("SCARICO"), QStringLiteral("FATTURA")});
    // Only "Intervallo" shows the second date; cboCondData_Click keeps this in step.
    txtDataAl->setVisible(false);
    lblData->setVisible(false);

    using warehouse::FiltroArticoli;
    // There are four sources, in the order category, sub-category, supplier and article. Each
    // gives its query, key column, shown column and column list.
    filtroArticoli = new FiltroArticoli(
        FiltroArticoli::Sorgenti{
            {QStringLiteral("SELECT CODICE_CATEGORIA,NOME_CATEGORIA FROM MAGAZZINO"),
             QStringLiteral("CODICE_CATEGORIA"), QStringLiteral("NOME_CATEGORIA"),
             QStringLiteral("CODICE_CATEGORIA,NOME_CATEGORIA"), true},
            {SubcategoriaSql, QStringLiteral("CODICE_SUBCATEGORIA"), QStringLiteral("NOME_SUBCATEGORIA"),
             QStringLiteral("CODICE_SUBCATEGORIA,NOME_SUBCATEGORIA"), true},
            {QStringLiteral("SELECT CODICE_SOGGETTO, RAGIONE_SOCIALE, IVA_CODICE, "
                            "IVA_DESCRIZIONE, IVA_ALIQUOTA FROM MAGAZZINO"),
             QStringLiteral("CODICE_SOGGETTO"), QStringLiteral("RAGIONE_SOCIALE"),
             QStringLiteral("CODICE_SOGGETTO,RAGIONE_SOCIALE"), true},
            {ArticoloSql, QStringLiteral("CODICE_ARTICOLO"), QStringLiteral("DESCRIZIONE_ARTICOLO"),
             QStringLiteral("CODICE_ARTICOLO,DESCRIZIONE_ARTICOLO"), true}},
        1);
    // Every look-up box the filter owns gets the same drop-down size limits.
    for (widgets::mkDBLV *c : filtroArticoli->lookUps()) {
        c->setMaxwidth(3825);
        c->setMaxheight(6660);
    }
    cboCategoria = filtroArticoli->categoria();
    cboSubcategoria = filtroArticoli->subcategoria();
    cboFornitore = filtroArticoli->fornitore();
    cboDescrizione = filtroArticoli->articolo();
    // NOME_FORNITORE is the alias ArticoloSql gives RAGIONE_SOCIALE, shown beside each
    // description.
    cboDescrizione->setElencocampi(QStringLiteral("NOME_FORNITORE"));
    filtroArticoli->articoloPerChiave();

    lblDescrizione = etichetta(QStringLiteral("lblDescrizione"));
    lblFornitore = etichetta(QStringLiteral("lblFornitore"));
    // These starting texts are the ones azzeraArticolo restores.
    lblScortaMinima = etichetta(QStringLiteral("lblScortaMinima"), QStringLiteral("0"));
    const QString zero = QStringLiteral("0,00");
    lblCosto = etichetta(QStringLiteral("lblCosto"), zero);
    lblCostoIva = etichetta(QStringLiteral("lblCostoIva"), zero);
    lblCostoIvato = etichetta(QStringLiteral("lblCostoIvato"), zero);
    lblPrezzo = etichetta(QStringLiteral("lblPrezzo"), zero);
    lblPrezzoIva = etichetta(QStringLiteral("lblPrezzoIva"), zero);
    lblPrezzoIvato = etichetta(QStringLiteral("lblPrezzoIvato"), zero);
    lblTotaleCarico = etichetta(QStringLiteral("lblTotaleCarico"), zero);
    lblTotaleCaricoIva = etichetta(QStringLiteral("lblTotaleCaricoIva"), zero);
    lblTotaleCaricoImporto = etichetta(QStringLiteral("lblTotaleCaricoImporto"), zero);
    lblTotaleScarico = etichetta(QStringLiteral("lblTotaleScarico"), zero);
    lblTotaleScaricoIva = etichetta(QStringLiteral("lblTotaleScaricoIva"), zero);
    lblTotaleScaricoIvato = etichetta(QStringLiteral("lblTotaleScaricoIvato"), zero);
    lblTotaleDifferenza = etichetta(QStringLiteral("lblTotaleDifferenza"), zero);
    lblTotaleDifferenzaIva = etichetta(QStringLiteral("lblTotaleDifferenzaIva"), zero);
    lblTotaleDifferenzaIvato = etichetta(QStringLiteral("lblTotaleDifferenzaIvato"), zero);

    imlRubrica = new widgets::ImageList(this);
    imlRubrica->setObjectName(QStringLiteral("imlRubrica"));
    // The keys match the TIPO_MOVIMENTO values that the list's TIPO column carries, so each row
    // finds its picture.
    imlRubrica->add(QStringLiteral("CARICO"), segno(QColor(0x40, 0xa0, 0x50)));
    imlRubrica->add(QStringLiteral("SCARICO"), segno(QColor(0xd0, 0x40, 0x40)));
    imlRubrica->add(QStringLiteral("FATTURA"), segno(QColor(0x3a, 0x7b, 0xd5)));
    imlRubrica->add(QStringLiteral("Uguale"), segno(QColor(0x90, 0x90, 0x90)));

    lstvwMovimenti = new widgets::QV_ListBox;
    lstvwMovimenti->setObjectName(QStringLiteral("lstvwMovimenti"));
    // A further page that cannot be read is told as the list's own failure is.
    connect(lstvwMovimenti, &widgets::QV_ListBox::pageReadFailed, this,
            [this] { core::ErroreGenerico(Errore(lstvwMovimenti->lastSqlError())); });
    lstvwMovimenti->setFullrowselect(true);
    lstvwMovimenti->setHottracking(true);
    lstvwMovimenti->setAllowcolumnreorder(true);
    const auto money = db::ColumnType::Money;
    // Types are keyed by the aliases of CaricaMovimenti's query. The quantity columns PRECEDENTE,
    // MOVIMENTO and ATTUALE are read as Money, as the amounts are.
    lstvwMovimenti->setColumnTypes({{QStringLiteral("DATA"), db::ColumnType::Date},
                                    {QStringLiteral("COSTO"), money},
                                    {QStringLiteral("IVA"), money},
                                    {QStringLiteral("IMPORTO"), money},
                                    {QStringLiteral("TOTALE IMPONIBILE"), money},
                                    {QStringLiteral("PRECEDENTE"), money},
                                    {QStringLiteral("MOVIMENTO"), money},
                                    {QStringLiteral("ATTUALE"), money}});

    // Filters.
    QGridLayout *filtri = filtroArticoli->griglia();
    filtri->addWidget(new QLabel(QStringLiteral("Data:")), 0, 0);
    auto *date = new QHBoxLayout;
    date->addWidget(cboCondData);
    date->addWidget(txtDataDal);
    date->addWidget(lblData);
    date->addWidget(txtDataAl);
    date->addStretch();
    filtri->addLayout(date, 0, 1);
    filtri->addWidget(new QLabel(QStringLiteral("Tipo:")), 0, 2);
    filtri->addWidget(cboTipoMovimento, 0, 3);

    // The chosen article.
    auto *articolo = new QGridLayout;
    articolo->addWidget(lblDescrizione, 0, 0, 1, 2);
    articolo->addWidget(lblFornitore, 0, 2, 1, 2);
    articolo->addWidget(new QLabel(QStringLiteral("Scorta minima:")), 0, 4);
    articolo->addWidget(lblScortaMinima, 0, 5);
    articolo->addWidget(new QLabel(QStringLiteral(" IVA ")), 1, 2);
    articolo->addWidget(new QLabel(QStringLiteral("Ivato ")), 1, 3);
    articolo->addWidget(new QLabel(QStringLiteral("Costo")), 2, 0);
    articolo->addWidget(lblCosto, 2, 1);
    articolo->addWidget(lblCostoIva, 2, 2);
    articolo->addWidget(lblCostoIvato, 2, 3);
    articolo->addWidget(new QLabel(QStringLiteral("Prezzo")), 3, 0);
    articolo->addWidget(lblPrezzo, 3, 1);
    articolo->addWidget(lblPrezzoIva, 3, 2);
    articolo->addWidget(lblPrezzoIvato, 3, 3);

    // Totals.
    auto *totali = new QGridLayout;
    totali->addWidget(new QLabel(QStringLiteral("Totale Carico")), 0, 0);
    totali->addWidget(lblTotaleCarico, 0, 1);
    totali->addWidget(lblTotaleCaricoIva, 0, 2);
    totali->addWidget(lblTotaleCaricoImporto, 0, 3);
    totali->addWidget(new QLabel(QStringLiteral("Totale Scarico")), 1, 0);
    totali->addWidget(lblTotaleScarico, 1, 1);
    totali->addWidget(lblTotaleScaricoIva, 1, 2);
    totali->addWidget(lblTotaleScaricoIvato, 1, 3);
    totali->addWidget(new QLabel(QStringLiteral("Differenza")), 2, 0);
    totali->addWidget(lblTotaleDifferenza, 2, 1);
    totali->addWidget(lblTotaleDifferenzaIva, 2, 2);
    totali->addWidget(lblTotaleDifferenzaIvato, 2, 3);

    auto *testa = new QHBoxLayout;
    testa->addLayout(articolo, 1);
    testa->addLayout(totali);

    auto *main = new QVBoxLayout(this);
    main->addWidget(titolo);
    main->addWidget(filtroArticoli);
    main->addLayout(testa);
    main->addWidget(lstvwMovimenti, 1);
    main->addWidget(ToolbarMain);

    // Events.
    using widgets::mkDBLV;
    // The second date is shown or hidden first, so that the refilter reads the operator as now
    // shown.
    connect(cboCondData, &QComboBox::currentIndexChanged, this, [this] {
        cboCondData_Click();
        ApplicaFiltro();
    });
    connect(cboTipoMovimento, &QComboBox::currentIndexChanged, this,
            &frmMagazzinoMovimenti::ApplicaFiltro);
    for (auto *casella : {txtDataDal, txtDataAl}) {
        // Enter, code 13, in either date box refilters; other keys pass untouched.
        connect(casella, &NewDataControlMarnok::NewDataControl::KeyPress, this, [this](qint16 *key) {
            if (*key == 13)
                ApplicaFiltro();
        });
    }
    // Enter in the article box takes the typed name as "Filtra" does: a name several articles bear
    // is refused there, before anything is read again.
    connect(cboDescrizione, &mkDBLV::KeyPress, this, [this](int *KeyAscii) {
        if (*KeyAscii != 13)
            return;
        *KeyAscii = 0;
        filtroArticoli->articoloAssestato();
    });
    connect(filtroArticoli, &FiltroArticoli::scelto, this, [this](mkDBLV *c, const QString &chiave) {
        if (c == cboDescrizione) {
            cboDescrizione_RowChosen(chiave);
            return;
        }
        // For category, sub-category and supplier, the chosen key is kept in the Tag, but
        // ApplicaFiltro filters on the box's text. After this the look-ups are narrowed and the
        // list is refiltered.
        c->setTag(chiave);
        filtroArticoli->FiltraCombo(SubcategoriaSql, ArticoloSql, QStringLiteral("RAGIONE_SOCIALE"));
        ApplicaFiltro();
    });
    // Clearing the article only drops the article and its panel; clearing any other box narrows
    // the look-ups again before refiltering.
    connect(filtroArticoli, &FiltroArticoli::cancellato, this, [this](mkDBLV *c) {
        if (c == cboDescrizione) {
            cboDescrizione_SelectionCleared();
            return;
        }
        filtroArticoli->FiltraCombo(SubcategoriaSql, ArticoloSql, QStringLiteral("RAGIONE_SOCIALE"));
        ApplicaFiltro();
    });
}

// ---------------------------------------------------------------- opening and closing

QWidget *frmMagazzinoMovimenti::elencoIniziale() const
{
    return lstvwMovimenti;
}

void frmMagazzinoMovimenti::CaricaLista()
{
    // The picture list is attached before the first load so that the type pictures show from the
    // first page; true marks that first load.
    lstvwMovimenti->setSmallIcons(imlRubrica);
    CaricaMovimenti(true);
}

// ---------------------------------------------------------------- the list and its totals

void frmMagazzinoMovimenti::CaricaMovimenti(bool primoCaricamento)
{
    // Pages are read on the working connection.
    const QSqlDatabase cnn = core::vars().cnnDatabase;
    // ID comes first and is the key that selectedKey returns when deleting. ldata and lORA are
    // read for the ordering, and TIPO feeds the text-and-picture column. ProdottoSql gives cost
    // times quantity as TOTALE IMPONIBILE.
    SqlFragment lista{
        QStringLiteral("SELECT ID,ldata,lORA,TIPO_MOVIMENTO AS TIPO,ldata AS DATA,ORA,NOME_CATEGORIA AS CATEGORIA,"
                       "NOME_SUBCATEGORIA AS SUBCATEGORIA,RAGIONE_SOCIALE AS FORNITORE,"
                       "DESCRIZIONE_ARTICOLO AS DESCRIZIONE,COSTO_ARTICOLO AS COSTO,"
                       "COSTO_IVA AS IVA, ARTICOLO_UM AS UM,COSTO_IVATO AS IMPORTO,")
            + warehouse::ProdottoSql(QStringLiteral("COSTO_ARTICOLO"),
                                            QStringLiteral("QUANTITA_MOVIMENTO"))
            + QStringLiteral(" AS \"TOTALE IMPONIBILE\","
                             "QUANTITA_PRECEDENTE AS PRECEDENTE,QUANTITA_MOVIMENTO AS MOVIMENTO,"
                             "QUANTITA_ATTUALE AS ATTUALE FROM MAGAZZINO "),
        {}};
    // strFiltro is the WHERE part that ApplicaFiltro composed; it is empty after AzzeraFiltri.
    lista.append(strFiltro);
    // Movements of one moment keep the order they were written in, as the chain does. The
    // list reads them a page at a time.
    if (!lstvwMovimenti->ConnettiPaginato(
            cnn, lista, {QStringLiteral("ldata"), QStringLiteral("lORA"), QStringLiteral("ID")},
            QStringLiteral("ID,DATA,ORA,DESCRIZIONE,COSTO,IVA,IMPORTO,UM,MOVIMENTO,TOTALE IMPONIBILE,"
                           "PRECEDENTE,ATTUALE"),
            false, QString(), QStringLiteral("TIPO"), widgets::QV_ListBox::SixthColumn::TextAndPicture,
            &primoCaricamento)) {
        // When the list cannot be bound, the totals are neither blanked nor counted.
        core::ErroreGenerico(Errore(lstvwMovimenti->lastSqlError()));
        return;
    }
    // There are eleven widths, one for each shown column in the order listed above.
    lstvwMovimenti->setColumnWidthText(QStringLiteral("11,8,18,8,7,9,7,8,8,8,8"));
    // Empty until the count of this filter arrives: never another filter's totals.
    for (QLabel *l : {lblTotaleCarico, lblTotaleCaricoIva, lblTotaleCaricoImporto, lblTotaleScarico,
                      lblTotaleScaricoIva, lblTotaleScaricoIvato, lblTotaleDifferenza,
                      lblTotaleDifferenzaIva, lblTotaleDifferenzaIvato})
        l->clear();
    // The totals run over every movement of the filter: the rows come first.
    lstvwMovimenti->dopoIlPrimoDisegno(this, [this] { CalcolaTotali(); });
}

// Appends the same strFiltro the list uses, so the totals cover every movement the list can page
// through and not only the rows read so far.
void frmMagazzinoMovimenti::CalcolaTotali()
{
    SqlFragment totali = queryTotali();
    totali.append(strFiltro);
    // Each call takes a new generation. For example, if filters are applied at generations 5 and 6
    // in quick succession, job 5 finds ultima = 6 and returns before counting. If job 5 had
    // already started, its answer reaches the window while m_generazione is 6 and is dropped.
    const int generazione = ++m_generazione;
    const QSqlDatabase lavoro = core::vars().cnnDatabase;
    // Rows written in an open transaction exist only on the working connection.
    if (core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction)) {
        mostraTotali(contaSomme(lavoro, totali));
        return;
    }
    if (!m_threadTotali) {
        // The thread and counter are created on the first count made outside a transaction. The
        // connection name includes the window's address in hex, so two open windows never share
        // it.
        m_contatore = new ContatoreTotali(QStringLiteral("totaliMovimenti_%1").arg(quintptr(this), 0, 16));
        m_threadTotali = new QThread(this);
        // After this move, the lambdas queued to m_contatore run in the counting thread.
        m_contatore->moveToThread(m_threadTotali);
        // The connection ends in the thread that opened it.
        connect(m_threadTotali, &QThread::finished, m_contatore,
                [contatore = m_contatore] { db::closeDatabase(contatore->nome); }, Qt::DirectConnection);
        m_threadTotali->start();
    }
    // It is stored before the job is queued, so any older job still waiting sees the newer number
    // and skips itself.
    m_contatore->ultima.store(generazione);
    // conta compares this text with the one last opened to decide whether to reopen.
    const db::ConnectionText testo = db::readOnlyTextOf(lavoro);
    QMetaObject::invokeMethod(m_contatore, [this, contatore = m_contatore, generazione, testo, totali] {
        if (contatore->ultima.load() != generazione)
            return; // a newer filter is waiting behind this one
        // primaDelConteggio, when set, is run in the counting thread with the generation just
        // before counting.
        if (primaDelConteggio())
            primaDelConteggio()(generazione);
        const SommeMovimenti somme = contatore->conta(testo, totali);
        // The result is handed back to the window's thread through a queued call; every captured
        // value is a copy.
        QMetaObject::invokeMethod(
            this, [this, generazione, somme, totali] {
                if (generazione != m_generazione)
                    return; // the count of a filter since replaced
                // Without a connection of their own the totals are counted here, as a last resort.
                mostraTotali(somme.senzaConnessione ? contaSomme(core::vars().cnnDatabase, totali)
                                                    : somme);
            },
            Qt::QueuedConnection);
    });
}

void frmMagazzinoMovimenti::mostraTotali(const SommeMovimenti &somme)
{
    // On an error the box is shown and the labels stay blank, as CaricaMovimenti left them.
    if (somme.errore) {
        core::ErroreGenerico(*somme.errore);
        return;
    }
    const auto &[c, ci, cv, s, si, sv] = somme.valori;
    using warehouse::TestoImporto;
    lblTotaleCarico->setText(TestoImporto(c));
    lblTotaleCaricoIva->setText(TestoImporto(ci));
    lblTotaleCaricoImporto->setText(TestoImporto(cv));
    lblTotaleScarico->setText(TestoImporto(s));
    lblTotaleScaricoIva->setText(TestoImporto(si));
    lblTotaleScaricoIvato->setText(TestoImporto(sv));
    // The totals are added rather than subtracted: unload movements carry the opposite sign of
    // quantity, so, for example, 100,00 loaded and -30,00 unloaded show a Differenza of 70,00.
    lblTotaleDifferenza->setText(TestoImporto(c + s));
    lblTotaleDifferenzaIva->setText(TestoImporto(ci + si));
    lblTotaleDifferenzaIvato->setText(TestoImporto(cv + sv));
    // Emitted only after all nine labels hold the new totals.
    emit totaliMostrati();
}

// A single static function is shared by every window and is empty unless assigned. CalcolaTotali
// calls it in the counting thread before each count.
std::function<void(int)> &frmMagazzinoMovimenti::primaDelConteggio()
{
    static std::function<void(int)> seam;
    return seam;
}

// ---------------------------------------------------------------- the filter

void frmMagazzinoMovimenti::ApplicaFiltro()
{
    // When the typed article name is not settled, nothing is rebuilt or reloaded.
    if (!filtroArticoli->articoloAssestato())
        return;
    QList<SqlFragment> condizioni;
    QString descrizione;
    // An empty from-date adds no date condition at all, whatever the operator shows.
    const QString dal = txtDataDal->Data();
    if (!dal.isEmpty()) {
        const QString operatore = cboCondData->currentText();
        // A range with no usable end date ends today. For example, from 01/03/2024 with an empty
        // second box fills that box with today's date and filters up to it.
        if (operatore == u"Intervallo" && core::TestoDataInNumero(txtDataAl->Data()) == 0)
            txtDataAl->setData(platform::clock().today().toString(QStringLiteral("dd/MM/yyyy")));
        const QString al = txtDataAl->Data();
        condizioni.append(core::CondizioneData(operatore, QStringLiteral("ldata"), dal, al));
        if (operatore == u"Uguale a")
            descrizione += QStringLiteral("Data uguale a ") + dal + QStringLiteral(", ");
        else if (operatore == u"Fino a")
            descrizione += QStringLiteral("Data fino al ") + dal + QStringLiteral(", ");
        else if (operatore == u"Partire da")
            descrizione += QStringLiteral("Data a partire dal ") + dal + QStringLiteral(", ");
        else if (operatore == u"Intervallo")
            descrizione += QStringLiteral("Data a partire dal") + dal + QStringLiteral(" fino al ") + al
                           + QStringLiteral(", ");
    }
    // The article is matched exactly by the key kept in its Tag. Supplier, category and
    // sub-category are contains-matches on the names copied into the movements, so partial text
    // selects too.
    if (!cboDescrizione->tag().isEmpty()) {
        condizioni.append(SqlFragment{QStringLiteral("CODICE_ARTICOLO=?"), {cboDescrizione->tag()}});
        descrizione += QStringLiteral("con Articolo: ") + cboDescrizione->text() + QStringLiteral(", ");
    }
    if (!cboFornitore->text().isEmpty()) {
        condizioni.append(contiene(QStringLiteral("RAGIONE_SOCIALE"), cboFornitore->text()));
        descrizione += QStringLiteral("dal fornitore: ") + cboFornitore->text() + QStringLiteral(", ");
    }
    if (!cboCategoria->text().isEmpty()) {
        condizioni.append(contiene(QStringLiteral("NOME_CATEGORIA"), cboCategoria->text()));
        descrizione += QStringLiteral("della categoria: ") + cboCategoria->text() + QStringLiteral(", ");
    }
    if (!cboSubcategoria->text().isEmpty()) {
        condizioni.append(contiene(QStringLiteral("NOME_SUBCATEGORIA"), cboSubcategoria->text()));
        descrizione += QStringLiteral("della subcategoria: ") + cboSubcategoria->text()
                       + QStringLiteral(", ");
    }
    // The type condition is bound as a parameter and named last in the description.
    if (cboTipoMovimento->currentText() != u"TUTTE") {
        condizioni.append(
            SqlFragment{QStringLiteral("TIPO_MOVIMENTO=?"), {cboTipoMovimento->currentText()}});
        descrizione += QStringLiteral("relative a ") + cboTipoMovimento->currentText();
    }
    // The filter and its description are stored together, so Stampa prints the same selection the
    // list shows.
    strFiltro = core::ComponiWhere(condizioni);
    strDescrizioneFiltro = descrizione;
    // false marks the reload as a later one, not the first load.
    CaricaMovimenti(false);
}


void frmMagazzinoMovimenti::AzzeraFiltri()
{
    // The filter text is cleared before the controls are put back.
    strFiltro = SqlFragment();
    filtroArticoli->azzera();
    azzeraArticolo();
    // One refill for the whole reset, not one for each control put back.
    {
        const QSignalBlocker b1(cboTipoMovimento);
        const QSignalBlocker b2(cboCondData);
        cboTipoMovimento->setCurrentIndex(0);
        cboCondData->setCurrentIndex(0);
    }
    // The combos' signals were blocked, so the second date's visibility is updated here by hand.
    cboCondData_Click();
    txtDataDal->setData(QString());
    txtDataAl->setData(QString());
    // The single refill for the whole reset.
    ApplicaFiltro();
}

void frmMagazzinoMovimenti::cboCondData_Click()
{
    const bool intervallo = cboCondData->currentText() == u"Intervallo";
    txtDataAl->setVisible(intervallo);
    lblData->setVisible(intervallo);
}

void frmMagazzinoMovimenti::azzeraArticolo()
{
    // Puts back the panel's starting texts from creaControlli.
    lblDescrizione->clear();
    lblFornitore->clear();
    lblScortaMinima->setText(QStringLiteral("0"));
    for (QLabel *l : {lblCosto, lblCostoIva, lblCostoIvato, lblPrezzo, lblPrezzoIva, lblPrezzoIvato})
        l->setText(QStringLiteral("0,00"));
}

// Reads the article card by its key. The panel and the Tag change only when the card is found, and
// then the list is refiltered on that key.
void frmMagazzinoMovimenti::cboDescrizione_RowChosen(const QString &codice)
{
    ADOjet_Conn *ado = core::ado();
    std::unique_ptr<db::Recordset> rsArticolo = ado->Recordset(
        SqlFragment{QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE=?"), {codice}}, false);
    // A read that cannot be opened shows the error's number and description, and leaves the Tag
    // and panel as they were.
    if (!rsArticolo || !rsArticolo->isOpen()) {
        const Errore e = ado->lastError().value_or(Errore());
        platform::prompter().msgBox(e.numeroMostrato() + u'\n' + e.descrizione);
        return;
    }
    if (!rsArticolo->hasCurrentRow())
        return; // the movements still name an article the table no longer holds
    cboDescrizione->setTag(codice);
    // A missing value shows as empty text.
    const auto testo = [&rsArticolo](const char *campo) {
        const QVariant v = rsArticolo->value(QString::fromLatin1(campo));
        return v.isValid() ? v.toString() : QString();
    };
    const auto importo = [&rsArticolo](const char *campo) {
        return warehouse::TestoImporto(
            warehouse::DaSomma(rsArticolo->value(QString::fromLatin1(campo))));
    };
    lblDescrizione->setText(testo("DESCRIZIONE"));
    lblFornitore->setText(testo("NOME_FORNITORE"));
    // Minimum stock is shown as a number, not as an amount; a missing value shows empty.
    const QVariant scorta = rsArticolo->value(QStringLiteral("SCORTA_MINIMA"));
    lblScortaMinima->setText(scorta.isValid()
                                 ? warehouse::TestoNumero(warehouse::DaSomma(scorta))
                                 : QString());
    lblCosto->setText(importo("COSTO_IMPONIBILE"));
    lblCostoIva->setText(importo("COSTO_IVA"));
    lblCostoIvato->setText(importo("COSTO_IVATO"));
    lblPrezzo->setText(importo("PREZZO_IMPONIBILE"));
    lblPrezzoIva->setText(importo("PREZZO_IVA"));
    lblPrezzoIvato->setText(importo("PREZZO_IVATO"));
    rsArticolo->close();
    // Refilters now that the Tag holds the chosen key.
    ApplicaFiltro();
}

void frmMagazzinoMovimenti::cboDescrizione_SelectionCleared()
{
    // Both the text and the Tag are cleared, so ApplicaFiltro drops the article condition.
    cboDescrizione->setText(QString());
    cboDescrizione->setTag(QString());
    azzeraArticolo();
    ApplicaFiltro();
}

// ---------------------------------------------------------------- the toolbar

void frmMagazzinoMovimenti::ToolbarMain_ButtonClick(QAction *button)
{
    // The key is the clicked action's object name, set by addButton's first argument.
    const QString key = button->objectName();
    if (key == u"Aggiorna") {
        AzzeraFiltri();
    } else if (key == u"Filtra") {
        ApplicaFiltro();
    } else if (key == u"Elimina") {
        EliminaMovimento();
    } else if (key == u"Carica" || key == u"Scarica") {
        const bool carico = key == u"Carica";
        // Opens frmMagazzinoAggiungi for a load or frmMagazzinoSottrai for an unload, under the
        // title shown.
        core::ApriFinestra(
            carico ? QStringLiteral("Carico magazzino") : QStringLiteral("Scarico magazzino"),
            carico ? QStringLiteral("frmMagazzinoAggiungi") : QStringLiteral("frmMagazzinoSottrai"));
        // The status bar is refreshed only when a main window exists.
        if (frmMain *main = frmMain::instance())
            main->BarraDiStato();
    } else if (key == u"Stampa") {
        // Printing is an optional service. It receives the current filter and its description, so
        // the print matches the list.
        if (serviziPrincipali().StampaMovimenti)
            serviziPrincipali().StampaMovimenti(strFiltro, strDescrizioneFiltro);
    } else if (key == u"Chiudi") {
        Unload();
    }
}

// ---------------------------------------------------------------- deleting a movement

void frmMagazzinoMovimenti::EliminaMovimento()
{
    // Does nothing when the list is empty or no row is selected.
    if (lstvwMovimenti->rowCount() == 0)
        return;
    const widgets::ListItem riga = lstvwMovimenti->SelectedItem();
    if (riga.isNull())
        return;
    // The item's text carries the movement type. Invoice movements are refused here, before any
    // question is asked.
    if (riga.Text == u"FATTURA") {
        platform::prompter().msgBox(
            QStringLiteral("Questo movimento è stato generato da una fattura!\n"
                           "Per eliminarlo è necessario aprire la fattura ed eliminare la riga "
                           "corrispondente!"),
            MsgButtons::OkOnly, MsgIcon::Exclamation);
        return;
    }
    // The default button is No.
    if (platform::prompter().msgBox(QStringLiteral("Confermare la cancellazione del movimento selezionato?"),
                                    MsgButtons::YesNo, MsgIcon::Question, QString(), platform::DefaultNo)
        == MsgResult::No) {
        return;
    }

    ADOjet_Conn *ado = core::ado();
    // When another window holds the one transaction, the deletion works in a savepoint of
    // its own (after the usual notice) and never commits or rolls back that window's work.
    UnitaDiLavoro unita = UnitaDiLavoro::propriaOAnnidata(*ado, [ado] { ado->AvvisoTransazioneAttiva(); });
    // When no unit of work can be obtained, nothing is changed.
    if (!unita)
        return;
    const auto annulla = [&] { unita.annulla(); };
    // Undoes the unit first. A refusal because of a lock gets no critical box; any other error is
    // shown with its number and description.
    const auto critico = [&](const Errore &e) {
        annulla();
        if (core::RifiutoDaBlocco(e))
            return;
        platform::prompter().msgBox(
            e.numeroMostrato() + u'\n' + e.descrizione
                + QStringLiteral("\n\nERRORE CRITICO, POTREBBE ESSERSI VERIFICATA UNA INCONGRUENZA DI "
                                 "DATI\nContattare il programmatore!"),
            MsgButtons::OkOnly, MsgIcon::Critical);
    };

    // The selected key is the row's ID, the list's first column.
    const qint64 id = lstvwMovimenti->selectedKey().toLongLong();
    // The recalculation runs for this movement inside the unit, before the row is deleted; any
    // error undoes the whole deletion.
    if (const std::optional<Errore> errore = warehouse::RicalcolaQuantitaMovimenti(id, true)) {
        critico(*errore);
        return;
    }

    std::unique_ptr<db::Recordset> rs =
        ado->RSLock(SqlFragment{QStringLiteral("SELECT * FROM MAGAZZINO WHERE ID=?"), {id}});
    if (!rs || !rs->isOpen()) {
        critico(ado->lastError().value_or(Errore()));
        return;
    }
    if (!rs->hasCurrentRow()) {
        // Deleted on another workstation since the list was read: told as the other refusals of
        // the deletion are, and the list shows what is stored.
        rs.reset();
        annulla();
        platform::prompter().msgBox(QStringLiteral("Riga di magazzino non trovata!\n"
                                                   "Il movimento è stato eliminato su un'altra postazione."));
        CaricaMovimenti(false);
        return;
    }
    // The quantity, type and article are read before the row is deleted, because they are needed
    // afterwards.
    const Money movimento = warehouse::DaSomma(rs->value(QStringLiteral("QUANTITA_MOVIMENTO")));
    const QString tipo = rs->value(QStringLiteral("TIPO_MOVIMENTO")).toString();
    const QString articolo = rs->value(QStringLiteral("CODICE_ARTICOLO")).toString();
    if (!rs->deleteCurrent()) {
        critico(Errore(rs->lastError()));
        return;
    }
    rs.reset();

    std::unique_ptr<db::Recordset> rsArt = ado->RSLock(
        SqlFragment{QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE=?"), {articolo}});
    if (!rsArt || !rsArt->isOpen()) {
        critico(ado->lastError().value_or(Errore()));
        return;
    }
    // The refusals below are told once the deletion is undone, so that nothing stays held while
    // their box shows.
    if (!rsArt->hasCurrentRow()) {
        rsArt.reset();
        annulla();
        platform::prompter().msgBox(
            QStringLiteral("Non è stata trovata corrispondenza nella angrafica articoli!"));
        return;
    }
    // The stored type is checked after the deletion and undone through annulla. Only CARICO and
    // SCARICO may change the stock on hand.
    if (tipo != u"CARICO" && tipo != u"SCARICO") {
        rsArt.reset();
        annulla();
        platform::prompter().msgBox(QStringLiteral("Tipo di movimento(CARICO/SCARICO) non corretto"));
        return;
    }
    // The movement's quantity is taken out with its sign. For example, a stock on hand of 50 with
    // a deleted load of 10 becomes 40.
    const Money disponibile =
        warehouse::DaSomma(rsArt->value(QStringLiteral("QUANTITA_DISPONIBILE"))) - movimento;
    if (!rsArt->setValue(QStringLiteral("QUANTITA_DISPONIBILE"), QVariant::fromValue(disponibile))
        || !rsArt->update()) {
        critico(Errore(rsArt->lastError()));
        return;
    }
    rsArt.reset();
    // A commit that fails goes through critico like every other failure.
    if (!unita.conferma()) {
        critico(unita.causa().value_or(Errore()));
        return;
    }
    // Reloads the list, which also recounts the totals for the current filter.
    CaricaMovimenti(false);
}
