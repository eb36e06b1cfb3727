/*
 * A modal search over document heads. The user picks a document kind and fills criteria on three
 * pages: head fields, customer address, and articles on the lines. The matching rows load into a
 * paged list, newest first. ImpostaTipoDocumento sets the kind's tables and query,
 * ComponiFiltroDocumenti turns each filled box into a condition joined with the caller's base
 * filter, and CaricaDocumenti runs the result. One instance at a time lives in istanzaGlobale.
 * Display runs it modally, releases it, and opens a chosen invoice through strDocumentoScelto,
 * which every cancelling path clears.
 */
#include "app/documents/frmdocumenticerca.h"

#include "app/core/caldeno.h"
#include "app/core/controlli.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modricerca.h"
#include "app/core/recordtoolbar.h"
#include "app/documents/frmfattureattive.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/connection.h"
#include "platform/ui/system.h"
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"
#include "platform/widgets/verticalmenu.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The one open dialog. QPointer turns null by itself once the dialog is deleted, and istanza()
// then builds a new one.
QPointer<frmDocumentiCerca> istanzaGlobale;

// The combo text that selects invoices, the only kind with a query; ImpostaTipoDocumento and
// Display compare against it.
const QString FattureAttive = QStringLiteral("Fatture attive");

// The invoices of the list: key, description and customer, with the current year's mark as
// the row's tag. DOCUMENTO_DATA, DOCUMENTO_NR and CODICE are there for the order. One row per
// invoice: a criterion on the lines is a condition of its own (see ComponiFiltroDocumenti).
SqlFragment queryFatture(int annoCorrente)
{
    // DOCUMENTO_DATA is a yyyyMMdd number. Characters 7-8, 5-6 and 1-4 of its text give the shown
    // day/month/year, and dividing it by 10000 leaves the year, which is compared with the bound
    // `annoCorrente`. The suffix is added after a slash only when DOCUMENTO_NR_VAR is neither null
    // nor empty, so number 12 with suffix B reads "Nr: 12/B".
    const QString testo = QStringLiteral(
            "SELECT 'FA-' || FATTURE_ATTIVE_TESTA.CODICE AS Univoco, "
            "'Fattura attiva Nr: ' || CAST(FATTURE_ATTIVE_TESTA.DOCUMENTO_NR AS TEXT) || "
            "CASE WHEN COALESCE(FATTURE_ATTIVE_TESTA.DOCUMENTO_NR_VAR, '') = '' THEN '' "
            "ELSE '/' || FATTURE_ATTIVE_TESTA.DOCUMENTO_NR_VAR END || "
            "' del ' || substr(CAST(FATTURE_ATTIVE_TESTA.DOCUMENTO_DATA AS TEXT), 7, 2) || '/' || "
            "substr(CAST(FATTURE_ATTIVE_TESTA.DOCUMENTO_DATA AS TEXT), 5, 2) || '/' || "
            "substr(CAST(FATTURE_ATTIVE_TESTA.DOCUMENTO_DATA AS TEXT), 1, 4) AS Documento, "
            "'FatturaAttiva' AS TipoDocumento, "
            "FATTURE_ATTIVE_TESTA.CLI_RAGIONE_SOCIALE AS \"Ragione Sociale\", "
            "FATTURE_ATTIVE_TESTA.CLI_CITTA AS Citta, "
            "CASE WHEN FATTURE_ATTIVE_TESTA.DOCUMENTO_DATA / 10000 = ? THEN 1 ELSE 0 END AS AnnoCorrente, "
            "FATTURE_ATTIVE_TESTA.DOCUMENTO_DATA, FATTURE_ATTIVE_TESTA.DOCUMENTO_NR, "
            "FATTURE_ATTIVE_TESTA.CODICE FROM FATTURE_ATTIVE_TESTA");
    // The year is the query's only bound value, so it changes only when ImpostaTipoDocumento
    // builds the query again.
    return SqlFragment{testo, {annoCorrente}};
}

// A look-up combo over `query`, showing `shown`, keyed by `key` and ordered by `order`;
// SegnalaLettureFallite makes its failed reads reported.
widgets::mkDBLV *lookUp(QWidget *parent, const char *name, const QString &query, const QString &shown,
                        const QString &key, const QString &order, int rows)
{
    auto *combo = new widgets::mkDBLV(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setNomequery(query);
    combo->setNomecampo(shown);
    combo->setNomechiave(key);
    combo->setOrderby(order);
    combo->setNrresult(rows);
    core::SegnalaLettureFallite(combo);
    return combo;
}

// The match operator that every free-text criterion uses through core::CondizioneTesto.
const QString SimileA = QStringLiteral("Simile a");

} // namespace

// Created on first use, with the main window as parent; caricata() returns the current dialog
// without creating one.
frmDocumentiCerca *frmDocumentiCerca::istanza()
{
    if (!istanzaGlobale)
        istanzaGlobale = new frmDocumentiCerca(frmMain::instance());
    return istanzaGlobale;
}

frmDocumentiCerca *frmDocumentiCerca::caricata()
{
    return istanzaGlobale;
}

frmDocumentiCerca::frmDocumentiCerca(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDocumentiCerca"));
    setWindowTitle(QStringLiteral("Cerca nei documenti"));
    setModal(true);
    costruisci();
    collegaEventi();
}

// The global is cleared only while it still names this dialog, so a newer instance stays
// registered.
frmDocumentiCerca::~frmDocumentiCerca()
{
    if (istanzaGlobale == this)
        istanzaGlobale = nullptr;
}

void frmDocumentiCerca::costruisci()
{
    // 8745 x 6900 twips at 15 twips a pixel.
    setMinimumSize(583, 460);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // Each button carries its key both as object name and as data, and its triggered signal calls
    // the member function passed in.
    const auto pulsante = [this](const QString &testo, const QString &chiave, const QString &tip,
                                 void (frmDocumentiCerca::*azione)()) {
        QAction *a = Toolbar1->addAction(testo);
        a->setObjectName(chiave);
        a->setData(chiave);
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, azione);
    };
    pulsante(QStringLiteral("&Annulla"), QStringLiteral("Annulla"),
             QStringLiteral("Annulla e chiude la maschera"), &frmDocumentiCerca::Annulla);
    pulsante(QStringLiteral("&Conferma"), QStringLiteral("Conferma"),
             QStringLiteral("Conferma il filtro e chiude la maschera"),
             &frmDocumentiCerca::ConfermaDocumento);
    Toolbar1->addSeparator();
    pulsante(QStringLiteral("&Filtra"), QStringLiteral("Filtra"), QStringLiteral("Applica Filtro"),
             &frmDocumentiCerca::Filtra);
    Toolbar1->addSeparator();
    pulsante(QStringLiteral("&Pulisci"), QStringLiteral("Pulisci"),
             QStringLiteral("Ripristina tutte le caselle di testo e di selezione"),
             &frmDocumentiCerca::PulisciCriteri);

    // The kinds are filled in by Display on each run, not here.
    cboTipoDocumento = new QComboBox(this);
    cboTipoDocumento->setObjectName(QStringLiteral("cboTipoDocumento"));

    // The three entries stand for the three tab pages; MostraSezione reads the clicked entry as a
    // 1-based page number.
    vMenu = new widgets::VerticalMenu(this);
    vMenu->setObjectName(QStringLiteral("vMenu"));
    vMenu->addMenu(QStringLiteral("Filtri"),
                   QStringList{QStringLiteral("Filtro"), QStringLiteral("Città"),
                               QStringLiteral("Articoli")});

    sstCerca = new QTabWidget(this);
    sstCerca->setObjectName(QStringLiteral("sstCerca"));

    // Page 1: customer, VAT code, payment, date, number, code, VAT number, current year.
    auto *filtro = new QWidget;
    auto *f1 = new QFormLayout(filtro);
    cboRagioneSociale = lookUp(filtro, "cboRagioneSociale",
                               QStringLiteral("Select CODICE_SOGGETTO,RAGIONE_SOCIALE "
                                              "from soggetti_anagrafica"),
                               QStringLiteral("RAGIONE_SOCIALE"), QStringLiteral("CODICE_SOGGETTO"),
                               QStringLiteral("RAGIONE_SOCIALE"), 50);
    // The VAT code is both the shown text and the key, so the criterion uses the text.
    cboIVA = lookUp(filtro, "cboIVA", QStringLiteral("SELECT CODICE, DESCRIZIONE, ALIQUOTA FROM CODICI_IVA"),
                    QStringLiteral("CODICE"), QStringLiteral("CODICE"), QStringLiteral("CODICE"), 0);
    cboIVA->setElencocampi(QStringLiteral("CODICE,DESCRIZIONE,ALIQUOTA"));
    cboIVA->setWidthpercent(QStringLiteral("30,50,20"));
    cboPagamento = lookUp(filtro, "cboPagamento",
                          QStringLiteral("SELECT Codice,CAT as Categoria FROM TipiPagamenti"),
                          QStringLiteral("Codice"), QStringLiteral("Codice"), QStringLiteral("Codice"), 0);
    cboPagamento->setElencocampi(QStringLiteral("Codice,Categoria"));
    cboPagamento->setWidthpercent(QStringLiteral("70,28"));
    // It searches by the chosen row's key: a text that names no row gives way to the choice.
    cboPagamento->setCombolocked(true);
    cboPagamento->setRestoresChoice(true);
    // The order matters: index 1, "Fino a", is what PulisciCriteri restores, and only "Intervallo"
    // shows the second date.
    cboCondData = new QComboBox(filtro);
    cboCondData->setObjectName(QStringLiteral("cboCondData"));
    cboCondData->addItems({QStringLiteral("Uguale a"), QStringLiteral("Fino a"),
                           QStringLiteral("Partire da"),
                           QStringLiteral("Intervallo")});
    txtDataDal = new NewDataControlMarnok::NewDataControl(filtro);
    txtDataDal->setObjectName(QStringLiteral("txtDataDal"));
    lblData = new QLabel(QStringLiteral("AL:"), filtro);
    lblData->setObjectName(QStringLiteral("lblData"));
    txtDataAl = new NewDataControlMarnok::NewDataControl(filtro);
    txtDataAl->setObjectName(QStringLiteral("txtDataAl"));
    auto *riga = new QHBoxLayout;
    riga->addWidget(cboCondData);
    riga->addWidget(txtDataDal);
    riga->addWidget(lblData);
    riga->addWidget(txtDataAl);
    riga->addStretch();
    // No decimals: the number box holds whole document numbers only.
    txtNrDocumento = new widgets::txtEuroQV(filtro);
    txtNrDocumento->setObjectName(QStringLiteral("txtNrDocumento"));
    txtNrDocumento->setNrdecimali(0);
    txtCodiceDocumento = new QLineEdit(filtro);
    txtCodiceDocumento->setObjectName(QStringLiteral("txtCodiceDocumento"));
    txtPartitaIva = new QLineEdit(filtro);
    txtPartitaIva->setObjectName(QStringLiteral("txtPartitaIva"));
    chkAnnoCorrente = new widgets::mk_CheckBox(QStringLiteral("Documenti nell'anno corrente"), filtro);
    chkAnnoCorrente->setObjectName(QStringLiteral("chkAnnoCorrente"));
    f1->addRow(QStringLiteral("Ragione Sociale:"), cboRagioneSociale);
    f1->addRow(QStringLiteral("Cod. I.V.A.:"), cboIVA);
    f1->addRow(QStringLiteral("Pagamento:"), cboPagamento);
    f1->addRow(QStringLiteral("Data documento:"), riga);
    f1->addRow(QStringLiteral("Nr:"), txtNrDocumento);
    f1->addRow(QStringLiteral("Codice documento:"), txtCodiceDocumento);
    f1->addRow(QStringLiteral("Partita I.V.A.:"), txtPartitaIva);
    f1->addRow(chkAnnoCorrente);
    sstCerca->addTab(filtro, QStringLiteral("Filtro"));

    // Page 2: address and city. The city table has no key of its own: the rows are keyed
    // by their shown text, which is all the search reads.
    auto *avanzato = new QWidget;
    auto *f2 = new QGridLayout(avanzato);
    txtIndirizzo = new QLineEdit(avanzato);
    txtIndirizzo->setObjectName(QStringLiteral("txtIndirizzo"));
    // The city list has no ORDER BY of its own.
    cboCitta = lookUp(avanzato, "cboCitta", QStringLiteral("SELECT Citta FROM Citta"),
                      QStringLiteral("Citta"), QStringLiteral("Citta"), QString(), 50);
    cboCAP = lookUp(avanzato, "cboCAP", QStringLiteral("SELECT CAP FROM Citta"), QStringLiteral("CAP"),
                    QStringLiteral("CAP"), QStringLiteral("CAP"), 50);
    cboProvincia = lookUp(avanzato, "cboProvincia", QStringLiteral("SELECT Provincia FROM Citta"),
                          QStringLiteral("Provincia"), QStringLiteral("Provincia"),
                          QStringLiteral("Provincia"), 50);
    cboRegione = lookUp(avanzato, "cboRegione", QStringLiteral("SELECT Regione FROM Citta"),
                        QStringLiteral("Regione"), QStringLiteral("Regione"), QStringLiteral("Regione"), 50);
    cboStato = lookUp(avanzato, "cboStato", QStringLiteral("SELECT Stato,IdStato FROM Citta"),
                      QStringLiteral("Stato"), QStringLiteral("Stato"), QStringLiteral("Stato"), 50);
    cboStato->setElencocampi(QStringLiteral("Stato,IdStato"));
    cboStato->setWidthpercent(QStringLiteral("70,28"));
    f2->addWidget(new QLabel(QStringLiteral("Indirizzo:")), 0, 0);
    f2->addWidget(txtIndirizzo, 0, 1, 1, 3);
    f2->addWidget(new QLabel(QStringLiteral("Citta:")), 1, 0);
    f2->addWidget(cboCitta, 1, 1, 1, 3);
    f2->addWidget(new QLabel(QStringLiteral("C.A.P.:")), 2, 0);
    f2->addWidget(cboCAP, 2, 1);
    f2->addWidget(new QLabel(QStringLiteral("Provincia:")), 2, 2);
    f2->addWidget(cboProvincia, 2, 3);
    f2->addWidget(new QLabel(QStringLiteral("Regione:")), 3, 0);
    f2->addWidget(cboRegione, 3, 1);
    f2->addWidget(new QLabel(QStringLiteral("Stato:")), 3, 2);
    f2->addWidget(cboStato, 3, 3);
    f2->setRowStretch(4, 1);
    sstCerca->addTab(avanzato, QStringLiteral("Filtro Avanzato"));

    // Page 3: articles of the lines.
    auto *articoli = new QWidget;
    auto *f3 = new QFormLayout(articoli);
    // The category combo gets a table name instead of a query.
    cboCategoria = lookUp(articoli, "cboCategoria", QString(), QStringLiteral("NOME_CATEGORIA"),
                          QStringLiteral("CODICE"), QStringLiteral("NOME_CATEGORIA"), 50);
    cboCategoria->setNometabella(QStringLiteral("ARTICOLI_CATEGORIE"));
    cboSubCategoria = lookUp(articoli, "cboSubCategoria",
                             QStringLiteral("SELECT * FROM ARTICOLI_SUBCATEGORIE"),
                             QStringLiteral("NOME_SUBCATEGORIA"), QStringLiteral("CODICE"),
                             QStringLiteral("NOME_SUBCATEGORIA"), 50);
    // They search by the chosen row's key: a text that names no row gives way to the choice, and
    // the code tells apart the rows of one name.
    for (widgets::mkDBLV *c : {cboCategoria, cboSubCategoria}) {
        c->setHidecolumnheaders(true);
        c->setCombolocked(true);
        c->setRestoresChoice(true);
        c->setElencocampi(QStringLiteral("CODICE"));
    }
    cboNomeArticolo = lookUp(articoli, "cboNomeArticolo",
                             QStringLiteral("SELECT Codice,Descrizione,NOME_CATEGORIA,NOME_SUBCATEGORIA "
                                            " FROM ARTICOLI_ANAGRAFICA"),
                             QStringLiteral("DESCRIZIONE"), QStringLiteral("CODICE"),
                             QStringLiteral("DESCRIZIONE"), 40);
    cboNomeArticolo->setElencocampi(QStringLiteral("DESCRIZIONE,NOME_CATEGORIA,NOME_SUBCATEGORIA"));
    cboNomeArticolo->setWidthpercent(QStringLiteral("40,29,29"));
    cboNomeArticolo->setMaxlength(100);
    // Customer and article names are shown at the longer name length.
    for (widgets::mkDBLV *nomi : {cboRagioneSociale, cboNomeArticolo})
        nomi->setVisibleLength(widgets::mkDBLV::NameLength);
    f3->addRow(QStringLiteral("Categoria:"), cboCategoria);
    f3->addRow(QStringLiteral("Subcategoria:"), cboSubCategoria);
    f3->addRow(QStringLiteral("Nome:"), cboNomeArticolo);
    sstCerca->addTab(articoli, QStringLiteral("Tab 2"));

    lstvwSoggetti = new widgets::QV_ListBox(this);
    lstvwSoggetti->setObjectName(QStringLiteral("lstvwSoggetti"));
    lstvwSoggetti->setFullrowselect(true);

    auto *tipo = new QHBoxLayout;
    tipo->addWidget(new QLabel(QStringLiteral("Cerca in ...")));
    tipo->addWidget(cboTipoDocumento, 1);
    auto *criteri = new QHBoxLayout;
    criteri->addWidget(vMenu);
    criteri->addWidget(sstCerca, 1);
    // Top to bottom: toolbar, kind selector, menu with pages, then the list, which takes the spare
    // height.
    auto *layout = new QVBoxLayout(this);
    RecordToolbar::dress(Toolbar1);
    layout->addWidget(Toolbar1);
    layout->addLayout(tipo);
    layout->addLayout(criteri);
    layout->addWidget(lstvwSoggetti, 1);
}

void frmDocumentiCerca::collegaEventi()
{
    using widgets::mkDBLV;
    // Combos whose shown text is the criterion.
    for (mkDBLV *c : {cboRagioneSociale, cboIVA, cboCitta, cboCAP, cboProvincia, cboRegione, cboStato,
                      cboNomeArticolo}) {
        // Choosing a row reloads at once. Clearing the choice also empties the text, which is what
        // ComponiFiltroDocumenti reads for these boxes.
        connect(c, &mkDBLV::rowChosen, this, [this] { CaricaDocumenti(); });
        connect(c, &mkDBLV::selectionCleared, this, [this, c] {
            c->setText(QString());
            CaricaDocumenti();
        });
    }
    // Payment searches by key. The chosen row's key goes into the tag, which
    // ComponiFiltroDocumenti binds; the text only tells whether the box is filled.
    connect(cboPagamento, &mkDBLV::rowChosen, this, [this](QString *Key, widgets::ListItem *) {
        cboPagamento->setTag(*Key);
        CaricaDocumenti();
    });
    connect(cboPagamento, &mkDBLV::selectionCleared, this, [this] {
        cboPagamento->setText(QString());
        cboPagamento->setTag(QString());
        CaricaDocumenti();
    });
    for (mkDBLV *c : {cboCategoria, cboSubCategoria}) {
        // A category or subcategory choice also narrows the lists of the boxes below it
        // (AggiornaQueryCombo) before the reload.
        connect(c, &mkDBLV::rowChosen, this, [this, c](QString *Key, widgets::ListItem *) {
            c->setTag(*Key);
            AggiornaQueryCombo();
            CaricaDocumenti();
        });
        connect(c, &mkDBLV::selectionCleared, this, [this, c] {
            c->setTag(QString());
            c->setText(QString());
            AggiornaQueryCombo();
            CaricaDocumenti();
        });
    }
    connect(chkAnnoCorrente, &widgets::mk_CheckBox::Click, this, [this] { CaricaDocumenti(); });
    for (QLineEdit *box : {txtCodiceDocumento, txtIndirizzo, txtPartitaIva})
        connect(box, &QLineEdit::returnPressed, this, [this] { CaricaDocumenti(); });
    // Enter (key 13) in the number box or in either date box reloads the list; any other key just
    // edits.
    connect(txtNrDocumento, &widgets::txtEuroQV::KeyPress, this, [this](int *KeyAscii) {
        if (*KeyAscii == 13)
            CaricaDocumenti();
    });
    for (NewDataControlMarnok::NewDataControl *d : {txtDataDal, txtDataAl}) {
        connect(d, &NewDataControlMarnok::NewDataControl::KeyPress, this, [this](qint16 *KeyAscii) {
            if (*KeyAscii == 13)
                CaricaDocumenti();
        });
    }
    connect(cboCondData, &QComboBox::activated, this, [this] { cboCondData_Click(); });
    connect(cboTipoDocumento, &QComboBox::activated, this, [this] {
        ImpostaTipoDocumento();
        CaricaDocumenti();
    });
    connect(vMenu, &widgets::VerticalMenu::MenuItemClick, this,
            [this](int *, int *MenuItem) { MostraSezione(*MenuItem); });
    // A page reached by its tab header shows its look-ups too, as one chosen in the menu does.
    connect(sstCerca, &QTabWidget::currentChanged, this, [this](int indice) {
        // currentChanged gives -1 when there is no current page; nothing is shown then.
        if (indice >= 0)
            Mostracbo(indice);
    });
    connect(lstvwSoggetti, &widgets::QV_ListBox::DblClick, this, &frmDocumentiCerca::ScegliDocumento);
    // A further page that cannot be read is told as the list's own failure is.
    connect(lstvwSoggetti, &widgets::QV_ListBox::pageReadFailed, this,
            [this] { core::ErroreAggiornamento(Errore(lstvwSoggetti->lastSqlError())); });
    // Enter in the list picks the selected row, the same as a double-click.
    connect(lstvwSoggetti, &widgets::QV_ListBox::KeyDown, this, [this](int *KeyCode, int) {
        if (*KeyCode == 13) {
            *KeyCode = 0;
            ScegliDocumento();
        }
    });

    // Ctrl+Alt+letter presses the toolbar's buttons, Shift may be held too.
    const QList<QPair<int, void (frmDocumentiCerca::*)()>> tasti
            = {{Qt::Key_A, &frmDocumentiCerca::Annulla},
               {Qt::Key_C, &frmDocumentiCerca::ConfermaDocumento},
               {Qt::Key_F, &frmDocumentiCerca::Filtra},
               {Qt::Key_P, &frmDocumentiCerca::PulisciCriteri}};
    for (const auto &[tasto, azione] : tasti)
        core::tastoCtrlAlt(this, tasto, [this, azione](Qt::KeyboardModifiers) { (this->*azione)(); });
    // MostraSezione takes a 1-based page, so currentIndex+2 is the next page and currentIndex+0
    // the previous one, wrapping round. On the third of three pages (index 2) Tab gives 4, which
    // wraps to page 1. On the first page (index 0) Shift+Tab gives 0, which wraps to page 3.
    core::tastoCtrlAlt(this, Qt::Key_Tab, [this](Qt::KeyboardModifiers modifiers) {
        MostraSezione(sstCerca->currentIndex() + (modifiers.testFlag(Qt::ShiftModifier) ? 0 : 2));
    });
    // Shift+Tab usually arrives as Key_Backtab, so that key also goes to the previous page.
    core::tastoCtrlAlt(this, Qt::Key_Backtab,
                       [this](Qt::KeyboardModifiers) { MostraSezione(sstCerca->currentIndex()); });
}

void frmDocumentiCerca::Display(const QString &tipoDocumento, const SqlFragment &filtroBase)
{
    // The caller's base filter holds for every load of this run; ComponiFiltroDocumenti adds it to
    // whatever the boxes ask for.
    m_filtroBase = filtroBase;
    // Cleared first, so a dialog closed without a choice opens nothing afterwards.
    core::vars().strDocumentoScelto.clear();

    // Filling the emptied combo makes its first kind current. The loop then moves to the kind
    // named by `tipoDocumento`, ignoring case; a name not in the list leaves "Ordini attivi".
    cboTipoDocumento->clear();
    cboTipoDocumento->addItems({QStringLiteral("Ordini attivi"), QStringLiteral("DDT attivi"), FattureAttive,
                                QStringLiteral("DDT passivi")});
    for (int i = 0; i < cboTipoDocumento->count(); ++i) {
        if (cboTipoDocumento->itemText(i).compare(tipoDocumento, Qt::CaseInsensitive) == 0) {
            cboTipoDocumento->setCurrentIndex(i);
            break;
        }
    }

    // setCurrentIndex(0) does not signal when page 0 is already current, so Mostracbo(0) is called
    // directly to show the first page's look-ups.
    sstCerca->setCurrentIndex(0);
    Mostracbo(0);
    // The criteria are cleared, the look-ups get the connection, and the kind's query is set, all
    // before the first load, which needs m_query.
    PulisciCriteri();
    CollegaCombo();
    ImpostaTipoDocumento();
    CaricaDocumenti();

    core::AdattaDialogo(this);
    // Blocks until the dialog is accepted or closed.
    exec();

    // The instance ends here; the chosen invoice opens in the invoice card.
    rilascia();
    // Invoice rows have Univoco keys beginning "FA-", so the first two characters tell an invoice
    // choice; no other kind opens anything here.
    const QString scelto = core::vars().strDocumentoScelto;
    if (scelto.left(2) == QLatin1String("FA")) {
        documents::CercaDocumento(1, 1);
    }
}

void frmDocumentiCerca::rilascia()
{
    if (istanzaGlobale == this)
        istanzaGlobale = nullptr;
    // Deleted later, by the event loop, after Display has returned.
    deleteLater();
}

void frmDocumentiCerca::ImpostaTipoDocumento()
{
    const QString tipo = cboTipoDocumento->currentText();
    // The other kinds belong to the suite's other programs: their tables are not in this
    // database, so they list nothing.
    if (tipo == FattureAttive) {
        m_tabellaTesta = QStringLiteral("FATTURE_ATTIVE_TESTA");
        m_tabellaCorpo = QStringLiteral("FATTURE_ATTIVE_CORPO");
        // The year is taken now from the platform clock and bound into the query.
        m_query = queryFatture(platform::clock().today().year());
    } else if (tipo == u"Ordini attivi") {
        m_tabellaTesta = QStringLiteral("ORDINI_ATTIVI_TESTA");
        m_tabellaCorpo = QStringLiteral("ORDINI_ATTIVI_CORPO");
        // An empty query makes CaricaDocumenti load nothing for this kind; a text matching no
        // branch leaves the previous tables and query.
        m_query = {};
    } else if (tipo == u"DDT attivi") {
        m_tabellaTesta = QStringLiteral("DDT_ATTIVI_TESTA");
        m_tabellaCorpo = QStringLiteral("DDT_ATTIVI_CORPO");
        m_query = {};
    } else if (tipo == u"DDT passivi") {
        m_tabellaTesta = QStringLiteral("DDT_PASSIVI_TESTA");
        m_tabellaCorpo = QStringLiteral("DDT_PASSIVI_CORPO");
        m_query = {};
    }
}

SqlFragment frmDocumentiCerca::ComponiFiltroDocumenti()
{
    // Starts afresh on each call and clears any chosen document, since the list it was picked from
    // is about to change.
    m_filtro = {};
    core::vars().strDocumentoScelto.clear();
    // `h` and `c` qualify fields with the head and line tables, which the correlated EXISTS below
    // needs to tell the two apart.
    const QString h = m_tabellaTesta + u'.';
    const QString c = m_tabellaCorpo + u'.';
    const auto uguale = [](const QString &campo, const QString &valore) {
        return SqlFragment{campo + QStringLiteral(" = ?"), {valore}};
    };
    const auto simile = [](const QString &campo, const QString &valore) {
        return core::CondizioneTesto(SimileA, campo, valore);
    };

    QList<SqlFragment> condizioni;
    // Free-text criteria are "Simile a" matches through CondizioneTesto; exact codes use uguale.
    if (!cboRagioneSociale->text().isEmpty())
        condizioni << simile(h + QStringLiteral("CLI_RAGIONE_SOCIALE"), cboRagioneSociale->text());
    // Checked is value 1; the year is compared with the head's date divided by 10000.
    if (chkAnnoCorrente->value() == 1) {
        condizioni << SqlFragment{h + QStringLiteral("DOCUMENTO_DATA / 10000 = ?"),
                                  {platform::clock().today().year()}};
    }
    if (!cboIVA->text().isEmpty())
        condizioni << uguale(h + QStringLiteral("CLI_IVA_CODICE"), cboIVA->text());
    // The box is tested on its text but binds its tag, the key of the chosen row.
    if (!cboPagamento->text().isEmpty())
        condizioni << uguale(h + QStringLiteral("CLI_PAGAMENTO_CODICE"), cboPagamento->tag());
    // A date criterion needs a start date (NumeroDaData at least 1). For "Intervallo" with no end
    // date, today is written into the end box, so the range runs from the start date to today and
    // the box shows it.
    if (txtDataDal->NumeroDaData() >= 1) {
        const QString operatore = cboCondData->currentText();
        if (operatore == u"Intervallo" && txtDataAl->NumeroDaData() == 0)
            txtDataAl->DataDaNumero(core::DataInNumero(platform::clock().today()));
        condizioni << core::CondizioneData(operatore, h + QStringLiteral("DOCUMENTO_DATA"),
                                           core::NumeroInData(txtDataDal->NumeroDaData()),
                                           core::NumeroInData(txtDataAl->NumeroDaData()));
    }
    // Only a number above zero is searched; the value's units divided by 10000, as an integer,
    // give the number that is bound.
    if (txtNrDocumento->value() > Money()) {
        condizioni << SqlFragment{h + QStringLiteral("DOCUMENTO_NR = ?"),
                                  {QVariant::fromValue<qint64>(txtNrDocumento->value().units() / 10000)}};
    }
    if (!txtCodiceDocumento->text().isEmpty())
        condizioni << simile(h + QStringLiteral("CODICE"), txtCodiceDocumento->text());
    if (!txtPartitaIva->text().isEmpty())
        condizioni << simile(h + QStringLiteral("CLI_PARTITA_IVA"), txtPartitaIva->text());
    if (!txtIndirizzo->text().isEmpty())
        condizioni << simile(h + QStringLiteral("CLI_INDIRIZZO"), txtIndirizzo->text());
    const QList<QPair<widgets::mkDBLV *, QString>> citta = {{cboCitta, QStringLiteral("CLI_CITTA")},
                                                             {cboCAP, QStringLiteral("CLI_CAP")},
                                                             {cboProvincia, QStringLiteral("CLI_PROVINCIA")},
                                                             {cboRegione, QStringLiteral("CLI_REGIONE")},
                                                             {cboStato, QStringLiteral("CLI_STATO")}};
    // Each address combo that holds text adds a "Simile a" match on its customer field of the
    // head.
    for (const auto &[combo, campo] : citta) {
        if (!combo->text().isEmpty())
            condizioni << simile(h + campo, combo->text());
    }
    // The criteria on the lines hold together on one line of the invoice.
    QList<SqlFragment> righe{
            SqlFragment{c + QStringLiteral("CODICE_FATTURA_TESTA = ") + h + QStringLiteral("CODICE"), {}}};
    // `righe` starts with the join to the head, so holding more than one entry means a line
    // criterion is set; category and subcategory bind their chosen keys.
    if (!cboCategoria->text().isEmpty())
        righe << uguale(c + QStringLiteral("ARTICOLO_CATEGORIA_CODICE"), cboCategoria->tag());
    if (!cboSubCategoria->text().isEmpty())
        righe << uguale(c + QStringLiteral("ARTICOLO_SUBCATEGORIA_CODICE"), cboSubCategoria->tag());
    if (!cboNomeArticolo->text().isEmpty()) {
        const QString nome = c + QStringLiteral("ARTICOLO_NOME");
        const SqlFragment contiene = simile(nome, cboNomeArticolo->text());
        // On the server LIKE on a case-insensitive column is the same match as ILIKE on its text,
        // but only the latter is estimated from the column's statistics: with it the planner
        // knows when an article is on most invoices and reads them newest first, stopping at
        // the first page, instead of matching every line of the archive.
        if (db::engineOf(core::vars().cnnDatabase) == db::Engine::PostgreSQL)
            righe << SqlFragment{QStringLiteral("CAST(%1 AS TEXT) ILIKE ? ESCAPE '!'").arg(nome),
                                 contiene.values};
        else
            righe << contiene;
    }
    // With, say, only an article name, this adds EXISTS (SELECT 1 FROM the line table plus
    // ComponiWhere over the join and the name match), so a head qualifies when one of its lines
    // matches.
    if (righe.size() > 1) {
        condizioni << SqlFragment{QStringLiteral("EXISTS (SELECT 1 FROM ") + m_tabellaCorpo, {}}
                              .append(core::ComponiWhere(righe))
                              .append(QStringLiteral(")"));
    }

    m_filtro = core::ComponiWhere(condizioni);
    // The base filter is one condition of its own, whatever it holds.
    if (!m_filtroBase.isEmpty()) {
        m_filtro.append(m_filtro.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND ("));
        m_filtro.append(m_filtroBase);
        m_filtro.append(QStringLiteral(")"));
    }
    return m_filtro;
}

void frmDocumentiCerca::CaricaDocumenti()
{
    // A kind without a query (every kind except invoices) reads nothing and leaves the list as it
    // is.
    if (m_query.isEmpty())
        return;
    // The boxes that search by the chosen row's key: a name typed with the focus still in one is
    // taken as leaving the box takes it; one that names a listed row has searched through its choice.
    const std::pair<widgets::mkDBLV *, QString> caselle[] = {
            {cboPagamento, QStringLiteral("Più pagamenti hanno questo codice: sceglierlo dall'elenco!")},
            {cboCategoria, QStringLiteral("Più categorie hanno questo nome: sceglierla dall'elenco!")},
            {cboSubCategoria, QStringLiteral("Più subcategorie hanno questo nome: sceglierla dall'elenco!")},
    };
    // AssestaFiltro is asked for each key box in turn; the first box it does not settle, with that
    // box's ambiguity text, stops the load.
    for (const auto &[casella, ambigua] : caselle) {
        if (!core::AssestaFiltro(casella, ambigua))
            return;
    }
    // A core::ValoreNonValidoRicerca raised while the query is built or run is shown in the
    // refresh-error box, and the load stops.
    try {
        SqlFragment query = m_query;
        query.append(ComponiFiltroDocumenti());
        // Newest first, read a page at a time.
        const QStringList ordine{QStringLiteral("DOCUMENTO_DATA DESC"), QStringLiteral("DOCUMENTO_NR DESC"),
                                 QStringLiteral("CODICE DESC")};
        // Reads a page at a time in `ordine`, shows the four named columns and takes AnnoCorrente
        // as each row's tag; a failed connect shows the list's SQL error.
        if (!lstvwSoggetti->ConnettiPaginato(
                    core::vars().cnnDatabase, query, ordine,
                    QStringLiteral("Univoco,Documento,Ragione Sociale,Citta"), false,
                    QStringLiteral("AnnoCorrente"), QString(), widgets::QV_ListBox::SixthColumn::Picture)) {
            core::ErroreAggiornamento(Errore(lstvwSoggetti->lastSqlError()));
            return;
        }
        // Column widths are set only after a successful connect.
        lstvwSoggetti->setColumnWidthText(QStringLiteral("40,30,30"));
    } catch (const core::ValoreNonValidoRicerca &e) {
        core::ErroreAggiornamento(Errore(e.numero(), e.descrizione()));
    }
}

void frmDocumentiCerca::CollegaCombo()
{
    // All eleven look-ups read through the program's database connection; Display sets it again on
    // each run.
    for (widgets::mkDBLV *c : {cboRagioneSociale, cboIVA, cboPagamento, cboCitta, cboCAP, cboProvincia,
                               cboRegione, cboStato, cboCategoria, cboSubCategoria, cboNomeArticolo})
        c->setConnessione(core::vars().cnnDatabase);
}

void frmDocumentiCerca::Mostracbo(int indice)
{
    // Focus moves to the menu, then only the look-ups of page `indice` (0, 1 or 2, in the order
    // costruisci adds the pages) stay visible.
    core::SetFocusSicuro(vMenu);
    for (widgets::mkDBLV *c : {cboRagioneSociale, cboIVA, cboPagamento})
        c->setVisible(indice == 0);
    for (widgets::mkDBLV *c : {cboCitta, cboCAP, cboProvincia, cboRegione, cboStato})
        c->setVisible(indice == 1);
    for (widgets::mkDBLV *c : {cboCategoria, cboSubCategoria, cboNomeArticolo})
        c->setVisible(indice == 2);
}

void frmDocumentiCerca::MostraSezione(int voce)
{
    // `voce` is 1-based and wraps: below 1 it becomes the last page, above the page count it
    // becomes the first. `primo` lists each page's first box in page order, so voce-1 indexes both
    // the pages and `primo`.
    if (voce < 1)
        voce = sstCerca->count();
    else if (voce > sstCerca->count())
        voce = 1;
    sstCerca->setCurrentIndex(voce - 1);
    Mostracbo(voce - 1);
    widgets::mkDBLV *const primo[] = {cboRagioneSociale, cboCitta, cboCategoria};
    core::SetFocusSicuro(primo[voce - 1]);
}

void frmDocumentiCerca::AggiornaQueryCombo()
{
    const QString articoli
            = QStringLiteral("SELECT CODICE,DESCRIZIONE,NOME_CATEGORIA,NOME_SUBCATEGORIA "
                             "FROM ARTICOLI_ANAGRAFICA");
    const QString categoria = cboCategoria->tag();
    const QString sub = cboSubCategoria->tag();
    // Four cases from the two tags. With no category, every subcategory is listed; the article
    // list is narrowed by whichever of the category and subcategory keys is set. With both set,
    // the category is bound first and the subcategory second, in placeholder order.
    if (categoria.isEmpty()) {
        cboSubCategoria->setListQuery({QStringLiteral("SELECT * FROM ARTICOLI_SUBCATEGORIE"), {}});
        if (sub.isEmpty())
            cboNomeArticolo->setListQuery({articoli, {}});
        else
            cboNomeArticolo->setListQuery(
                    {articoli + QStringLiteral(" WHERE CODICE_SUBCATEGORIA = ?"), {sub}});
    } else {
        cboSubCategoria->setListQuery(
                {QStringLiteral("SELECT * FROM ARTICOLI_SUBCATEGORIE WHERE CODICE_CATEGORIA = ?"),
                 {categoria}});
        if (sub.isEmpty()) {
            cboNomeArticolo->setListQuery(
                    {articoli + QStringLiteral(" WHERE CODICE_CATEGORIA = ?"), {categoria}});
        } else {
            cboNomeArticolo->setListQuery(
                    {articoli + QStringLiteral(" WHERE CODICE_CATEGORIA = ? AND CODICE_SUBCATEGORIA = ?"),
                     {categoria, sub}});
        }
    }
}

void frmDocumentiCerca::cboCondData_Click()
{
    // Only "Intervallo" shows the "AL:" label and the end date; any change of condition reloads
    // the list.
    const bool intervallo = cboCondData->currentText() == u"Intervallo";
    lblData->setVisible(intervallo);
    txtDataAl->setVisible(intervallo);
    CaricaDocumenti();
}

void frmDocumentiCerca::PulisciCriteri()
{
    // Clears every box and the tags of the key boxes, and sets the date condition back to "Fino a"
    // with the end date hidden; the list is not reloaded here.
    chkAnnoCorrente->setValue(0);
    for (widgets::mkDBLV *c : {cboRagioneSociale, cboIVA, cboPagamento, cboCitta, cboCAP, cboProvincia,
                               cboRegione, cboStato, cboCategoria, cboSubCategoria, cboNomeArticolo})
        c->setText(QString());
    for (widgets::mkDBLV *c : {cboPagamento, cboCategoria, cboSubCategoria})
        c->setTag(QString());
    cboCondData->setCurrentIndex(1);
    lblData->setVisible(false);
    txtDataAl->setVisible(false);
    txtDataDal->setData(QString());
    txtDataAl->setData(QString());
    txtNrDocumento->setText(QString());
    txtCodiceDocumento->clear();
    txtPartitaIva->clear();
    txtIndirizzo->clear();
}

void frmDocumentiCerca::Filtra()
{
    CaricaDocumenti();
}

void frmDocumentiCerca::ConfermaDocumento()
{
    // An empty list does nothing, and the dialog closes only when a selected row gave a non-empty
    // key.
    if (lstvwSoggetti->rowCount() == 0)
        return;
    core::vars().strDocumentoScelto = lstvwSoggetti->selectedKey();
    if (!core::vars().strDocumentoScelto.isEmpty())
        accept();
}

void frmDocumentiCerca::ScegliDocumento()
{
    // Double-click or Enter: the selected key becomes the chosen document and the dialog is
    // accepted.
    if (lstvwSoggetti->rowCount() == 0)
        return;
    core::vars().strDocumentoScelto = lstvwSoggetti->selectedKey();
    accept();
}

void frmDocumentiCerca::dimentica()
{
    // Every way out without a choice passes through here, so Display finds strDocumentoScelto
    // empty and opens nothing.
    m_filtro = {};
    core::vars().strDocumentoScelto.clear();
}

void frmDocumentiCerca::Annulla()
{
    dimentica();
    QDialog::reject();
}

// Escape closes as the close box does.
void frmDocumentiCerca::reject()
{
    dimentica();
    QDialog::reject();
}

void frmDocumentiCerca::closeEvent(QCloseEvent *event)
{
    // Closing through the window's close box clears the choice too, before the dialog closes.
    dimentica();
    QDialog::closeEvent(event);
}
