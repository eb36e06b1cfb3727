/*
 * Runs the subject search dialog. One shared instance is created by istanza and destroyed at the
 * end of Display. It turns the criteria widgets into a bound WHERE fragment over
 * SOGGETTI_ANAGRAFICA, counts the matches and lists up to 100 of them by name. The last fragment
 * is kept in a file-level static, read through masterdata::filtroSoggetti, and its text is copied
 * into core's strFiltroSoggetti, where the print items and later callers read it. Display must run
 * first: it binds the look-up combos, resets the criteria and only then lets ApplicaFiltro query.
 * Every close goes through scarica, after which Display releases the connections and the instance,
 * and opens the card of a subject picked from the list.
 */
#include "app/masterdata/frmsoggetticerca.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/controlli.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modricerca.h"
#include "app/core/recordtoolbar.h"
#include "app/masterdata/frmsoggettiservizi.h"
#include "platform/controlkit/keys.h"
#include "platform/controlkit/twips.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/verticalmenu.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace masterdata {

namespace {
// Function-local static, so the fragment is built on first use and outlives every dialog instance;
// filtroSoggetti hands out a read-only view of it and impostaFiltro is the only writer in this
// file.
SqlFragment &filtroCorrente()
{
    static SqlFragment filtro;
    return filtro;
}
} // namespace

const SqlFragment &filtroSoggetti()
{
    return filtroCorrente();
}

} // namespace masterdata

namespace {

// QPointer becomes null by itself when the dialog is destroyed, so istanza never returns a
// dangling pointer after deleteLater has run.
QPointer<frmSoggettiCerca> istanzaGlobale;

const QString Titolo = QStringLiteral("Ricerca Soggetti");
const QString Ignora = QStringLiteral("Ignora");
const QString ListaSoggetti = QStringLiteral("lstvwSoggetti");

// The last condition goes to both places: the program-wide text and the bound form that the
// print commands take.
void impostaFiltro(const SqlFragment &filtro)
{
    // Both stores are written together so that the bound fragment and the plain text never
    // disagree; values bound with "?" travel only in the fragment.
    masterdata::filtroCorrente() = filtro;
    core::vars().strFiltroSoggetti = filtro.text;
}

void svuotaFiltro()
{
    // An empty fragment means "no condition": its text is empty, so the count and list queries get
    // no WHERE at all.
    impostaFiltro(SqlFragment());
}

// Every text criterion but the name matches anywhere in its column, also a value chosen from
// a look-up combo; the typed text matches literally.
SqlFragment contiene(const QString &campo, const QString &testo)
{
    return core::CondizioneTesto(QStringLiteral("Simile a"), campo, testo);
}

} // namespace

frmSoggettiCerca::frmSoggettiCerca(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSoggettiCerca"));
    setWindowTitle(Titolo);
    setModal(true);
    creaInterfaccia();
    creaTastiControlloAlt();
}

frmSoggettiCerca::~frmSoggettiCerca() = default;

frmSoggettiCerca *frmSoggettiCerca::istanza()
{
    if (!istanzaGlobale)
        istanzaGlobale = new frmSoggettiCerca(frmMain::instance());
    return istanzaGlobale;
}

frmSoggettiCerca *frmSoggettiCerca::caricata()
{
    return istanzaGlobale;
}

widgets::mkDBLV *frmSoggettiCerca::creaCombo(const QString &name)
{
    auto *combo = new widgets::mkDBLV(this);
    combo->setObjectName(name);
    combo->setNrresult(20);
    // Picking a row in any look-up combo reruns the search at once, unlike typed text, which waits
    // for Enter or the Filtra button.
    connect(combo, &widgets::mkDBLV::rowChosen, this, [this] { ApplicaFiltro(); });
    core::SegnalaLettureFallite(combo);
    return combo;
}

void frmSoggettiCerca::creaInterfaccia()
{
    auto *layout = new QVBoxLayout(this);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // Each button's objectName is its key: Toolbar1_ButtonClick and pulsante find buttons by that
    // name, not by caption, so captions can change freely.
    const auto aggiungi = [this](const QString &key, const QString &caption, const QString &tip) {
        QAction *action = Toolbar1->addAction(caption);
        action->setObjectName(key);
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, [this, action] { Toolbar1_ButtonClick(action); });
    };
    aggiungi(QStringLiteral("Annulla"), QStringLiteral("&Annulla"),
             QStringLiteral("Annulla e chiude la maschera"));
    aggiungi(QStringLiteral("Conferma"), QStringLiteral("&Conferma"),
             QStringLiteral("Conferma il filtro e chiude la maschera"));
    Toolbar1->addSeparator();
    aggiungi(QStringLiteral("Filtra"), QStringLiteral("&Filtra"), QStringLiteral("Applica Filtro"));
    Toolbar1->addSeparator();
    aggiungi(QStringLiteral("Pulisci"), QStringLiteral("&Pulisci"),
             QStringLiteral("Ripristina tutte le caselle di testo e di selezione"));
    Toolbar1->addSeparator();
    // The buttons added above sit at action positions 1, 2, 4 and 6, counting the separators;
    // creaTastiControlloAlt relies on those positions, so adding or moving an action here shifts
    // its shortcuts.
    RecordToolbar::dress(Toolbar1);
    layout->addWidget(Toolbar1);

    auto *centro = new QHBoxLayout;
    VerticalMenu1 = new widgets::VerticalMenu(this);
    VerticalMenu1->setObjectName(QStringLiteral("VerticalMenu1"));
    VerticalMenu1->addMenu(QStringLiteral("Filtri"), QStringList{QStringLiteral("Filtro"),
                                                                 QStringLiteral("Città"),
                                                                 QStringLiteral("Stampa"),
                                                                 QStringLiteral("Rubrica")});
    VerticalMenu1->setFixedWidth(controlkit::twipsToPixels(1400));
    // MenuItemClick passes its indices by pointer; they are read at once and passed by value.
    connect(VerticalMenu1, &widgets::VerticalMenu::MenuItemClick, this,
            [this](int *menu, int *item) { VerticalMenu1_MenuItemClick(*menu, *item); });
    centro->addWidget(VerticalMenu1);

    sstSoggetti = new QTabWidget(this);
    sstSoggetti->setObjectName(QStringLiteral("sstSoggetti"));
    centro->addWidget(sstSoggetti, 1);
    layout->addLayout(centro);

    const auto etichetta = [](QGridLayout *grid, int row, const QString &text) {
        grid->addWidget(new QLabel(text), row, 0);
    };
    const auto casella = [this](const QString &name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        return box;
    };
    const auto elenco = [this](const QString &name, const QStringList &items) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        box->addItems(items);
        return box;
    };

    // Section "Filtro".
    auto *generale = new QWidget;
    auto *g = new QGridLayout(generale);
    // The three comparisons offered for the turnover; CondizioneValuta receives the chosen text.
    const QStringList condizioniValore{QStringLiteral("Uguale a"), QStringLiteral("Fino a"),
                                       QStringLiteral("Partire da")};
    // The name is the only text criterion whose comparison the user chooses; PulisciCriteri resets
    // it to index 2, "Simile a".
    cboCondNome = elenco(QStringLiteral("cboCondNome"),
                         {QStringLiteral("Uguale a"), QStringLiteral("Inizia con"),
                          QStringLiteral("Simile a"), QStringLiteral("Diverso da"),
                          QStringLiteral("Non contiene")});
    txtNome = casella(QStringLiteral("txtNome"));
    etichetta(g, 0, QStringLiteral("Ragione Sociale:"));
    g->addWidget(cboCondNome, 0, 1);
    g->addWidget(txtNome, 0, 2);

    cboTipologia = creaCombo(QStringLiteral("cboTipologia"));
    cboTipologia->setNomequery(QStringLiteral("SELECT TipoSoggetto FROM SOGGETTI_TIPO"));
    cboTipologia->setOrderby(QStringLiteral("TipoSoggetto"));
    cboTipologia->setNomecampo(QStringLiteral("TipoSoggetto"));
    cboTipologia->setNomechiave(QStringLiteral("TipoSoggetto"));
    etichetta(g, 1, QStringLiteral("Tipologia:"));
    g->addWidget(cboTipologia, 1, 1, 1, 2);

    cboIva = creaCombo(QStringLiteral("cboIva"));
    cboIva->setNometabella(QStringLiteral("Codici_IVA"));
    cboIva->setOrderby(QStringLiteral("Codice"));
    cboIva->setNomecampo(QStringLiteral("Codice"));
    cboIva->setNomechiave(QStringLiteral("Codice"));
    cboIva->setElencocampi(QStringLiteral("Descrizione,Aliquota"));
    cboIva->setHidecolumnheaders(true);
    cboIva->setWidthpercent(QStringLiteral("30,55,15"));
    etichetta(g, 2, QStringLiteral("C. I.V.A.:"));
    g->addWidget(cboIva, 2, 1, 1, 2);

    cboPagamento = creaCombo(QStringLiteral("cboPagamento"));
    cboPagamento->setNomequery(QStringLiteral("SELECT Codice,CAT as Categoria FROM TipiPagamenti"));
    cboPagamento->setOrderby(QStringLiteral("Codice"));
    cboPagamento->setNomecampo(QStringLiteral("Codice"));
    cboPagamento->setNomechiave(QStringLiteral("Codice"));
    cboPagamento->setElencocampi(QStringLiteral("Categoria"));
    cboPagamento->setHidecolumnheaders(true);
    etichetta(g, 3, QStringLiteral("Pagamento:"));
    g->addWidget(cboPagamento, 3, 1, 1, 2);

    txtIVA = casella(QStringLiteral("txtIVA"));
    etichetta(g, 4, QStringLiteral("Partita. I.V.A.:"));
    g->addWidget(txtIVA, 4, 1, 1, 2);

    txtCodiceFiscale = casella(QStringLiteral("txtCodiceFiscale"));
    etichetta(g, 5, QStringLiteral("Cod. Fiscale:"));
    g->addWidget(txtCodiceFiscale, 5, 1, 1, 2);

    cboCondFatturato = elenco(QStringLiteral("cboCondFatturato"), condizioniValore);
    txtFatturato = casella(QStringLiteral("txtFatturato"));
    etichetta(g, 6, QStringLiteral("Fatturato:"));
    g->addWidget(cboCondFatturato, 6, 1);
    g->addWidget(txtFatturato, 6, 2);

    // Index 2 ("Ignora") adds no condition; "SI" and "NO" are turned into conditions on Inattivo
    // in componiCondizioni.
    cboInattivi = elenco(QStringLiteral("cboInattivi"),
                         {QStringLiteral("SI"), QStringLiteral("NO"), Ignora});
    etichetta(g, 7, QStringLiteral("Invattivi:"));
    g->addWidget(cboInattivi, 7, 1);
    g->setRowStretch(8, 1);
    g->setColumnStretch(2, 1);
    sstSoggetti->addTab(generale, QStringLiteral("Filtro"));

    // Section "Città": the combos offer the values that subjects already carry.
    auto *indirizzo = new QWidget;
    auto *c = new QGridLayout(indirizzo);
    // Each address combo offers the distinct values already stored in that column, grouped so each
    // appears once.
    const auto comboSoggetti = [this](const QString &name, const QString &campo) {
        widgets::mkDBLV *combo = creaCombo(name);
        combo->setNomequery(QStringLiteral("SELECT %1 FROM SOGGETTI_ANAGRAFICA").arg(campo));
        combo->setGroupby(campo);
        combo->setNomecampo(campo);
        combo->setNomechiave(campo);
        return combo;
    };
    cboCitta = comboSoggetti(QStringLiteral("cboCitta"), QStringLiteral("Citta"));
    etichetta(c, 0, QStringLiteral("Citta:"));
    c->addWidget(cboCitta, 0, 1);
    cboCAP = comboSoggetti(QStringLiteral("cboCAP"), QStringLiteral("CAP"));
    etichetta(c, 1, QStringLiteral("C.A.P.:"));
    c->addWidget(cboCAP, 1, 1);
    cboProvincia = comboSoggetti(QStringLiteral("cboProvincia"), QStringLiteral("Provincia"));
    etichetta(c, 2, QStringLiteral("Provincia:"));
    c->addWidget(cboProvincia, 2, 1);
    cboRegione = comboSoggetti(QStringLiteral("cboRegione"), QStringLiteral("Regione"));
    etichetta(c, 3, QStringLiteral("Regione:"));
    c->addWidget(cboRegione, 3, 1);
    cboStato = creaCombo(QStringLiteral("cboStato"));
    // Stato is grouped together with IDStato, so two subjects with the same country name but
    // different codes give two rows.
    cboStato->setNomequery(QStringLiteral("SELECT Stato,IDStato FROM SOGGETTI_ANAGRAFICA"));
    cboStato->setGroupby(QStringLiteral("Stato,IDStato"));
    cboStato->setNomecampo(QStringLiteral("Stato"));
    cboStato->setNomechiave(QStringLiteral("Stato"));
    cboStato->setElencocampi(QStringLiteral("IDStato"));
    cboStato->setHidecolumnheaders(true);
    cboStato->setWidthpercent(QStringLiteral("80,20"));
    etichetta(c, 4, QStringLiteral("Stato:"));
    c->addWidget(cboStato, 4, 1);
    txtIndirizzo = casella(QStringLiteral("txtIndirizzo"));
    etichetta(c, 5, QStringLiteral("Indirizzo:"));
    c->addWidget(txtIndirizzo, 5, 1);
    c->setRowStretch(6, 1);
    c->setColumnStretch(1, 1);
    sstSoggetti->addTab(indirizzo, QStringLiteral("Città"));

    // The design's third tab is never shown: the strip refuses it.
    sstSoggetti->addTab(new QWidget, QString());
    // The hidden page keeps index 2 in use; sstSoggetti_Click sends the strip back to the previous
    // page if index 2 is ever reached.
    sstSoggetti->setTabVisible(2, false);
    connect(sstSoggetti, &QTabWidget::currentChanged, this, &frmSoggettiCerca::sstSoggetti_Click);

    auto *conta = new QHBoxLayout;
    // Read-only, frameless and out of the focus chain, so it acts as a caption beside the count.
    Text1 = casella(QStringLiteral("Text1"));
    Text1->setText(QStringLiteral("Soggetti filtrati:"));
    Text1->setReadOnly(true);
    Text1->setFrame(false);
    Text1->setFocusPolicy(Qt::NoFocus);
    txtNrSoggetti = casella(QStringLiteral("txtNrSoggetti"));
    txtNrSoggetti->setReadOnly(true);
    txtNrSoggetti->setFocusPolicy(Qt::NoFocus);
    conta->addWidget(Text1);
    conta->addWidget(txtNrSoggetti);
    conta->addStretch(1);
    layout->addLayout(conta);

    lstvwSoggetti = new widgets::QV_ListBox(this);
    lstvwSoggetti->setObjectName(ListaSoggetti);
    lstvwSoggetti->setFullrowselect(true);
    lstvwSoggetti->setHideselection(false);
    lstvwSoggetti->setAllowcolumnreorder(true);
    layout->addWidget(lstvwSoggetti, 1);

    // The Click of the two drop-down lists and Enter in the three text boxes run the filter;
    // the tax code, the turnover and its comparison wait for the next run.
    connect(cboCondNome, &QComboBox::currentIndexChanged, this, [this] { ApplicaFiltro(); });
    connect(cboInattivi, &QComboBox::currentIndexChanged, this, [this] { ApplicaFiltro(); });
    for (QLineEdit *box : {txtNome, txtIVA, txtIndirizzo})
        connect(box, &QLineEdit::returnPressed, this, [this] { ApplicaFiltro(); });
    connect(lstvwSoggetti, &widgets::QV_ListBox::DblClick, this, [this] { scegliDallaLista(); });
    // Return in the list chooses the row, as a double-click does; *keyAscii is set to 0 before the
    // dialog closes.
    connect(lstvwSoggetti, &widgets::QV_ListBox::KeyPress, this, [this](int *keyAscii) {
        if (*keyAscii == controlkit::vk::Return) {
            *keyAscii = 0;
            scegliDallaLista();
        }
    });

    setMinimumSize(controlkit::twipsToPixels(8600), controlkit::twipsToPixels(4140));
    resize(controlkit::twipsToPixels(9600), controlkit::twipsToPixels(7200));
}

QAction *frmSoggettiCerca::pulsante(const QString &key) const
{
    // A plain scan of the toolbar actions, separators included, comparing object names; an unknown
    // key gives nullptr, which Toolbar1_ButtonClick ignores.
    const QList<QAction *> actions = Toolbar1->actions();
    for (QAction *action : actions) {
        if (action->objectName() == key)
            return action;
    }
    return nullptr;
}

// Order matters: the combos get their connection before PulisciCriteri. m_criteriPronti is set
// only after the reset, so the signals fired by the reset reach ApplicaFiltro while it only clears
// the count.
void frmSoggettiCerca::Display(const SqlFragment &filtroBase)
{
    m_filtroBase = filtroBase;
    m_filtroAvviato = true;
    // The previous search's filter is dropped first, so an early close leaves no stale condition
    // behind.
    svuotaFiltro();
    sstSoggetti->setCurrentIndex(0);

    const QSqlDatabase db = core::vars().cnnDatabase;
    for (widgets::mkDBLV *combo :
         {cboTipologia, cboIva, cboPagamento, cboCitta, cboCAP, cboProvincia, cboRegione, cboStato})
        combo->setConnessione(db);
    PulisciCriteri();
    sstSoggetti->setCurrentIndex(0);
    m_criteriPronti = true;
    // With an empty base the list starts empty and waits for criteria; with a base the subjects it
    // allows are shown at once.
    if (!m_filtroBase.isEmpty())
        ApplicaFiltro();

    core::AdattaDialogo(this);
    // The result of exec is not used: what happened is read afterwards from m_apriScheda and the
    // shared variables.
    exec();

    // The instance ends with the dialog, and lets the connection go at once: the next search
    // starts afresh.
    for (widgets::mkDBLV *combo :
         {cboTipologia, cboIva, cboPagamento, cboCitta, cboCAP, cboProvincia, cboRegione, cboStato})
        combo->setConnessione(QSqlDatabase());
    // The global is cleared only if it still points here, so a newer instance made meanwhile is
    // left alone.
    if (istanzaGlobale == this)
        istanzaGlobale = nullptr;
    if (frmMain *main = frmMain::instance())
        main->BarraDiStato();
    // A row chosen from the list brings up the subject card once the dialog has gone.
    if (m_apriScheda)
        masterdata::CercaCliente(core::vars().strSoggettoScelto);
    // deleteLater rather than delete, because Display is still running on this object.
    deleteLater();
}

void frmSoggettiCerca::PulisciCriteri()
{
    cboCondNome->setCurrentIndex(2); // "Simile a"
    txtNome->clear();
    txtIVA->clear();
    txtIndirizzo->clear();
    for (widgets::mkDBLV *combo :
         {cboTipologia, cboIva, cboPagamento, cboCitta, cboProvincia, cboCAP, cboRegione, cboStato})
        combo->setText(QString());
    cboInattivi->setCurrentIndex(2); // "Ignora"
}

// Returns false, with the error already shown, only when the turnover cannot be parsed; *where is
// then left untouched. Each filled criterion adds one condition, and core::ComponiWhere joins
// them.
bool frmSoggettiCerca::componiCondizioni(SqlFragment *where) const
{
    QList<SqlFragment> condizioni;
    const auto seNonVuoto = [&condizioni](const QString &campo, const QString &testo) {
        if (!testo.isEmpty())
            condizioni.append(contiene(campo, testo));
    };
    if (!txtNome->text().isEmpty()) {
        // The name is the only criterion that uses the comparison chosen in cboCondNome; every
        // other text goes through contiene.
        condizioni.append(core::CondizioneTesto(cboCondNome->currentText(),
                                                QStringLiteral("RAGIONE_SOCIALE"), txtNome->text()));
    }
    seNonVuoto(QStringLiteral("TipoSoggetto"), cboTipologia->text());
    seNonVuoto(QStringLiteral("IVA_CODICE"), cboIva->text());
    if (!txtFatturato->text().isEmpty()) {
        try {
            condizioni.append(core::CondizioneValuta(
                    cboCondFatturato->currentText(), QStringLiteral("Fatturato"), txtFatturato->text()));
        } catch (const core::ValoreNonValidoRicerca &e) {
            // The error box is shown here, so callers only need to stop when false comes back.
            core::ErroreGenerico(Errore(e.numero(), e.descrizione()));
            return false;
        }
    }
    seNonVuoto(QStringLiteral("CodicePagamento"), cboPagamento->text());
    seNonVuoto(QStringLiteral("PIVA"), txtIVA->text());
    seNonVuoto(QStringLiteral("CF"), txtCodiceFiscale->text());
    if (cboInattivi->currentText() != Ignora) {
        // "SI" keeps only inactive subjects (Inattivo not zero) and "NO" only active ones; the
        // fragment has no bound values.
        condizioni.append(SqlFragment{cboInattivi->currentText() == u"SI" ? QStringLiteral("Inattivo<>0")
                                                                          : QStringLiteral("Inattivo=0"),
                                      {}});
    }
    seNonVuoto(QStringLiteral("Indirizzo"), txtIndirizzo->text());
    seNonVuoto(QStringLiteral("Citta"), cboCitta->text());
    seNonVuoto(QStringLiteral("CAP"), cboCAP->text());
    seNonVuoto(QStringLiteral("Provincia"), cboProvincia->text());
    seNonVuoto(QStringLiteral("Regione"), cboRegione->text());
    seNonVuoto(QStringLiteral("Stato"), cboStato->text());

    *where = core::ComponiWhere(condizioni);
    // The base condition is kept whole, so that an OR of its own cannot widen the search.
    if (!m_filtroBase.isEmpty()) {
        where->append(where->isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND ("));
        where->append(m_filtroBase);
        where->append(QStringLiteral(")"));
    }
    return true;
}

// Builds the filter from the criteria and counts the subjects it finds. A value that cannot
// be read, or a failing count, is shown in the error box and gives false; a bad value leaves
// the previous filter, its count and its list as they were.
bool frmSoggettiCerca::ComponiFiltro()
{
    // Example: where " WHERE x" gives the count query "SELECT COUNT(*) AS Conta FROM
    // SOGGETTI_ANAGRAFICA WHERE x", with where's values bound.
    SqlFragment where;
    if (!componiCondizioni(&where))
        return false;
    // Stored before counting, so a failed count still leaves the new filter in place, even though
    // the count box stays empty.
    impostaFiltro(where);
    txtNrSoggetti->clear();
    // No condition at all: the count box is left empty and no query runs, which ConfermaScelta
    // treats as an unrestricted search.
    if (where.isEmpty())
        return true;

    ADOjet_Conn *ado = core::ado();
    // Without a connection the method returns false and shows nothing.
    if (!ado)
        return false;
    SqlFragment conta{QStringLiteral("SELECT COUNT(*) AS Conta FROM SOGGETTI_ANAGRAFICA") + where.text,
                      where.values};
    std::unique_ptr<db::Recordset> rs = ado->Recordset(conta, false);
    if (!rs) {
        if (ado->lastError())
            core::ErroreGenerico(*ado->lastError());
        return false;
    }
    // The count is read back by its alias and shown as text; ConfermaScelta later parses this text
    // to decide whether anything matched.
    txtNrSoggetti->setText(rs->value(QStringLiteral("conta")).toString());
    rs->close();
    return true;
}

void frmSoggettiCerca::ApplicaFiltro()
{
    // Calls coming from widget signals before Display has finished its reset only clear the count,
    // so no query runs on half-set criteria or on combos without a connection.
    if (!m_filtroAvviato || !m_criteriPronti) {
        txtNrSoggetti->clear();
        return;
    }
    if (!ComponiFiltro())
        return;
    // Read back from the shared store, which ComponiFiltro has just written.
    const SqlFragment &filtro = masterdata::filtroSoggetti();
    const SqlFragment elenco{
            QStringLiteral("SELECT CODICE_SOGGETTO,Ragione_Sociale,TipoSoggetto FROM SOGGETTI_ANAGRAFICA")
                    + filtro.text + QStringLiteral(" ORDER BY Ragione_Sociale LIMIT 100"),
            filtro.values};
    if (!lstvwSoggetti->Connetti(core::vars().cnnDatabase, elenco,
                                 QStringLiteral("CODICE_SOGGETTO,Ragione_Sociale,TipoSoggetto"), false))
        core::ErroreGenerico(Errore(lstvwSoggetti->lastSqlError()));
    // Width text for the first two columns of the list, applied after each reload.
    lstvwSoggetti->setColumnWidthText(QStringLiteral("60,30"));
}

// Confirms the current criteria. A non-empty filter that matches nothing, or whose count is
// missing, shows a message, empties the filter and keeps the dialog open; an empty filter is
// accepted as it is.
void frmSoggettiCerca::ConfermaScelta()
{
    if (!ComponiFiltro())
        return;
    if (!masterdata::filtroSoggetti().isEmpty()) {
        bool numero = false;
        const int conta = txtNrSoggetti->text().toInt(&numero);
        if (!numero || conta == 0) {
            platform::MsgBox(QStringLiteral("Nessun soggetto restituito dal filtro utilizzato!"),
                             platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
            svuotaFiltro();
            return;
        }
    }
    // The choice is the row selected in the list as it was last loaded; with an empty list
    // strSoggettoScelto keeps its previous value.
    if (lstvwSoggetti->rowCount() > 0)
        core::vars().strSoggettoScelto = lstvwSoggetti->selectedKey();
    scarica();
}

// Narrows the shared filter to the one chosen code, bound as a value, so the print items and
// callers see exactly that subject; m_apriScheda makes Display open its card after the dialog
// closes.
void frmSoggettiCerca::scegliDallaLista()
{
    if (lstvwSoggetti->rowCount() == 0)
        return;
    const QString codice = lstvwSoggetti->selectedKey();
    core::vars().strSoggettoScelto = codice;
    impostaFiltro(SqlFragment{QStringLiteral(" WHERE CODICE_SOGGETTO = ?"), {codice}});
    m_apriScheda = true;
    scarica();
}

void frmSoggettiCerca::Toolbar1_ButtonClick(QAction *button)
{
    if (!button)
        return;
    const QString key = button->objectName();
    // Keys are the object names given in creaInterfaccia.
    if (key == u"Conferma") {
        ConfermaScelta();
    } else if (key == u"Filtra") {
        ApplicaFiltro();
    } else if (key == u"Pulisci") {
        PulisciCriteri();
    } else if (key == u"Annulla") {
        // Annulla empties the filter but not strSoggettoScelto; reject, used by the close box and
        // Esc, empties both.
        svuotaFiltro();
        scarica();
    }
}

void frmSoggettiCerca::VerticalMenu1_MenuItemClick(int, int menuItem)
{
    ServiziPrincipali &servizi = serviziPrincipali();
    // Items are numbered from 1 in menu order: Filtro, Città, Stampa, Rubrica.
    switch (menuItem) {
    case 1:
        sstSoggetti->setCurrentIndex(0);
        setWindowTitle(Titolo + QStringLiteral(" [Filtro]"));
        core::SetFocusSicuro(cboTipologia);
        break;
    case 2:
        sstSoggetti->setCurrentIndex(1);
        setWindowTitle(Titolo + QStringLiteral(" [Città]"));
        core::SetFocusSicuro(cboCitta);
        break;
    case 3:
        // Printing runs only when the list shows rows and the service has been registered; it is
        // given the shared filter as last stored.
        if (lstvwSoggetti->rowCount() > 0 && servizi.StampaElencoSoggetti)
            servizi.StampaElencoSoggetti(masterdata::filtroSoggetti(), 1);
        break;
    case 4:
        if (lstvwSoggetti->rowCount() > 0 && servizi.StampaRubrica)
            servizi.StampaRubrica(masterdata::filtroSoggetti(), 1);
        break;
    default:
        break;
    }
}

void frmSoggettiCerca::sstSoggetti_Click(int tab)
{
    // Index 2 is the hidden page: selecting it sends the strip back to the last visible page, and
    // only visible pages are remembered.
    if (tab == 2) {
        sstSoggetti->setCurrentIndex(m_tabPrecedente);
        return;
    }
    m_tabPrecedente = tab;
}

void frmSoggettiCerca::reject()
{
    svuotaFiltro();
    core::vars().strSoggettoScelto.clear();
    scarica();
}

void frmSoggettiCerca::scarica()
{
    // Every close ends as Accepted; callers tell the outcome apart by strSoggettoScelto and the
    // shared filter, not by the dialog result.
    done(QDialog::Accepted);
}

// Keys held with Ctrl and Alt together, Shift or not.
void frmSoggettiCerca::creaTastiControlloAlt()
{
    // Enter chooses only where the focus is on the list; elsewhere the key goes to the control.
    for (const int invio : {Qt::Key_Return, Qt::Key_Enter})
        core::tastoCtrlAlt(lstvwSoggetti, invio, [this](Qt::KeyboardModifiers) { scegliDallaLista(); });
    // Ctrl+Alt+Esc works like the Annulla button, found by its key, so the filter is emptied but
    // the previous choice stays.
    core::tastoCtrlAlt(this, Qt::Key_Escape, [this](Qt::KeyboardModifiers) {
        Toolbar1_ButtonClick(pulsante(QStringLiteral("Annulla")));
    });
    for (const int tab : {Qt::Key_Tab, Qt::Key_Backtab}) {
        core::tastoCtrlAlt(this, tab, [this](Qt::KeyboardModifiers) {
            // Toggles between the two criteria pages through the menu, so the title and focus
            // follow as with a click: on page 0 it picks item 2 (Città), otherwise item 1.
            VerticalMenu1->clickItem(sstSoggetti->currentIndex() == 0 ? 2 : 1);
        });
    }
    // Toolbar positions 1, 2, 4 and 6; the design's E and S name buttons this toolbar lacks.
    const QList<std::pair<int, int>> posizioni
            = {{Qt::Key_A, 1}, {Qt::Key_C, 2}, {Qt::Key_F, 4}, {Qt::Key_P, 6}};
    for (const auto &[tasto, posizione] : posizioni) {
        core::tastoCtrlAlt(this, tasto, [this, posizione = posizione](Qt::KeyboardModifiers) {
            // Example: Ctrl+Alt+F maps to position 4, which is action index 3, the Filtra button.
            // A position past the end gives nullptr from value(), which Toolbar1_ButtonClick
            // ignores.
            Toolbar1_ButtonClick(Toolbar1->actions().value(posizione - 1));
        });
    }
}
