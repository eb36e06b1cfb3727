/*
 * Runs the subject card: a browse recordset rsElenco over SOGGETTI_ANAGRAFICA joined with the
 * subject type, a header showing its current row, and six sections switched by the vertical menu
 * instead of tabs. tlbBase_ButtonClick is the hub for moving, searching, adding, editing,
 * confirming, cancelling, refreshing and deleting; keyboard shortcuts and other handlers call it
 * with a button name. An add or edit goes through masterdata::ApriSchedaSoggetto with rsScheda,
 * under the flags bNuovoSoggetto and bModificaSoggetto that most handlers check first; Conferma
 * saves and commits m_unita, Annulla undoes both. Each section reads its data when shown, keyed by
 * the code in lblCodice.
 */
#include "app/masterdata/frmsoggetti.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/caricaimmagini.h"
#include "app/core/connessione.h"
#include "app/core/controlli.h"
#include "app/core/eliminataaltrove.h"
#include "app/core/frmmain.h"
#include "app/core/frmavvisotransazione.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "app/core/tabelle/masterdata.h"
#include "app/masterdata/avvisipagamenti.h"
#include "app/masterdata/campisoggetto.h"
#include "app/masterdata/codiceiva.h"
#include "app/masterdata/contattiadd.h"
#include "app/masterdata/frmsoggetticerca.h"
#include "app/masterdata/frmsoggettiservizi.h"
#include "app/masterdata/limiticampi.h"
#include "app/masterdata/statoscadenze.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/ui/system.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/mktoolbaredit.h"
#include "platform/widgets/multilinetextbox.h"
#include "platform/widgets/qvcbopagamenti.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"
#include "platform/widgets/verticalmenu.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// Told whenever the card needs a current browse row and has none.
const char *const TrasportoNonRiuscito
        = "Trasporto dati non riuscito, si consiglia di aggiornare la finestra";
const char *const SuggerimentoTesto = "Un Doppio Click per modificare il testo della casella";

// Shorthand for the shared connection; every caller here expects core::ado() to return one.
ADOjet_Conn &ado()
{
    return *core::ado();
}

// What a text box takes around its text: frame and inner margins.
constexpr int MargineCasella = 12;

// The tooltip for boxes whose text is edited with a double click.
QString suggerimento()
{
    return QString::fromUtf8(SuggerimentoTesto);
}

} // namespace

frmSoggetti::frmSoggetti(QWidget *parent)
    : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmSoggetti"));
    setWindowTitle(QStringLiteral("Anagrafica Soggetti "));
    // The card is never smaller than 9000 x 6000 twips.
    setMinimumSize(600, 400);

    // Toolbar on top, header below it, then the section menu beside the pages.
    auto *layout = new QVBoxLayout(this);
    tlbBase = new RecordToolbar(this);
    tlbBase->addButtons({"Primo", "Indietro"});
    // Cerca is added by itself to give it a caption with its accelerator and a tooltip.
    tlbBase->addButton(QStringLiteral("Cerca"), QStringLiteral("C&erca"),
                       QStringLiteral("Apre la maschera di ricerca soggetti"));
    tlbBase->addButtons({"Avanti", "Ultimo", "-", "Elimina", "Aggiungi", "Modifica", "-", "Aggiorna",
                         "Chiudi", "Conferma", "Annulla", "-", "Scheda"});
    layout->addWidget(tlbBase);

    // Creates the header widgets the grid below places; it must run first.
    creaIntestazione();
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("sstFisso"));
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Tipologia"), header), 0, 0);
    auto *tipo = new QHBoxLayout;
    tipo->addWidget(cboTipologia, 1);
    tipo->addWidget(chkTipologia);
    grid->addLayout(tipo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Codice:"), header), 0, 2);
    grid->addWidget(lblCodice, 0, 3);
    // The type icon spans both header rows, next to type, code and name.
    grid->addWidget(imgTipo, 0, 4, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ragione Sociale:"), header), 1, 0);
    grid->addWidget(cboRagioneSociale, 1, 1, 1, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    layout->addWidget(header);

    auto *body = new QHBoxLayout;
    vMenu = new widgets::VerticalMenu(this);
    vMenu->setObjectName(QStringLiteral("vMenu"));
    vMenu->setStyleSheet(QStringLiteral("background-color: #1f4e9c; color: white;"));
    vMenu->addMenu(QStringLiteral("Soggetto"),
                   QStringList{QStringLiteral("Anagrafica"), QStringLiteral("Recapiti"),
                               QStringLiteral("Indirizzi"), QStringLiteral("Banca"),
                               QStringLiteral("Scadenze"), QStringLiteral("Documenti")});
    vMenu->setCurrentItem(1); // the first item counts as chosen before any click
    vMenu->setFixedWidth(110);
    body->addWidget(vMenu);

    // The pages are added in menu order, so a menu item number minus one is the page index, as
    // vMenu_MenuItemClick relies on.
    sstClienti = new QTabWidget(this);
    sstClienti->setObjectName(QStringLiteral("sstClienti"));
    sstClienti->tabBar()->hide(); // the section menu switches the sections
    sstClienti->addTab(creaAnagrafica(), QStringLiteral("Anagrafica"));
    sstClienti->addTab(creaRecapiti(), QStringLiteral("Dettagli"));
    sstClienti->addTab(creaIndirizzi(), QStringLiteral("Indirizzi"));
    sstClienti->addTab(creaBanca(), QStringLiteral("Banca"));
    sstClienti->addTab(creaScadenze(), QStringLiteral("Scadenze"));
    sstClienti->addTab(creaDocumenti(), QStringLiteral("Documenti"));
    body->addWidget(sstClienti, 1);
    layout->addLayout(body, 1);

    // Connections come last, after every page has created the widgets they link.
    collega();
    resize(780, 560);
}

// A card destroyed without its close still leaves no transaction of its own behind: m_unita
// undoes it.
frmSoggetti::~frmSoggetti() = default;

// Undoes the card's unit of work when one is open and returns why the undo failed, if it did;
// m_unita is dropped either way, so a second call finds nothing and returns no error.
std::optional<Errore> frmSoggetti::annullaUnita()
{
    std::optional<Errore> rifiuto;
    if (m_unita && !m_unita->annulla())
        rifiuto = m_unita->causa();
    m_unita.reset();
    return rifiuto;
}

void frmSoggetti::creaIntestazione()
{
    // The type look-up, locked to its list.
    cboTipologia = masterdata::comboBloccato(this, QStringLiteral("cboTipologia"), QStringLiteral("TipoSoggetto"),
                                             QStringLiteral("TipoSoggetto"), 20);
    cboTipologia->setNomequery(QStringLiteral("SELECT TipoSoggetto,Azione FROM SOGGETTI_TIPO"));
    cboTipologia->setOrderby(QStringLiteral("TipoSoggetto"));
    // The chosen type's Azione value rides as the box's tag, as TipoSoggettoAction does in
    // MostraRecord.
    cboTipologia->setNometag(QStringLiteral("Azione"));

    chkTipologia = new widgets::mk_CheckBox(this);
    chkTipologia->setObjectName(QStringLiteral("chkTipologia"));
    // Enabled only while the browse list is narrowed to one type; see cboTipologia_ItemClick and
    // chkTipologia_Click.
    chkTipologia->setEnabled(false);

    imgTipo = new QLabel(this);
    imgTipo->setObjectName(QStringLiteral("imgTipo"));
    // MostraRecord scales the type icon to this fixed size.
    imgTipo->setFixedSize(36, 36);

    cboRagioneSociale = new widgets::mkDBLV(this);
    cboRagioneSociale->setObjectName(QStringLiteral("cboRagioneSociale"));
    // The whole table by default; cboRagioneSociale_GotFocus narrows the query to one type while
    // the type filter is on.
    cboRagioneSociale->setNomequery(
            QStringLiteral("SELECT CODICE_SOGGETTO,RAGIONE_SOCIALE FROM SOGGETTI_ANAGRAFICA"));
    cboRagioneSociale->setNomecampo(QStringLiteral("RAGIONE_SOCIALE"));
    cboRagioneSociale->setNomechiave(QStringLiteral("CODICE_SOGGETTO"));
    core::SegnalaLettureFallite(cboRagioneSociale);
    cboRagioneSociale->setOrderby(QStringLiteral("RAGIONE_SOCIALE"));
    cboRagioneSociale->setHidecolumnheaders(true);
    cboRagioneSociale->setMaxlength(masterdata::width::SubjectName);
    cboRagioneSociale->setNrresult(20);

    lblCodice = new QLabel(this);
    lblCodice->setObjectName(QStringLiteral("lblCodice"));
    lblCodice->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

QWidget *frmSoggetti::creaAnagrafica()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    fraLocked0 = new QGroupBox(page);
    fraLocked0->setObjectName(QStringLiteral("fraLocked0"));
    outer->addWidget(fraLocked0);
    auto *form = new QGridLayout(fraLocked0);

    // Creates the address boxes placed in the grid below, so it must run before the rows are
    // added.
    creaCampiIndirizzo(fraLocked0, suggerimento());
    // The country name holds up to 50 characters, its code 4: each box as wide as they need.
    const QFontMetrics caratteri(fraLocked0->font());
    // With an average character width of 7 pixels the country box is 7 × 50 + 12 = 362 pixels
    // wide.
    cboStato->lineEdit()->setMinimumWidth(caratteri.averageCharWidth() * 50 + MargineCasella);
    // W is among the widest letters, so four of them fit any code; at 11 pixels each that is 4 ×
    // 11 + 12 = 56 pixels.
    txtIDStato->setFixedWidth(caratteri.horizontalAdvance(QStringLiteral("WWWW")) + MargineCasella);
    creaCampiFiscali(fraLocked0, suggerimento());

    // The VAT look-up reads CODICI_IVA ordered by description; its three columns match the code,
    // description and rate the choice handler copies.
    creaCampiIva(fraLocked0);
    cboIva->setNometabella(QStringLiteral("CODICI_IVA"));
    cboIva->setOrderby(QStringLiteral("DESCRIZIONE"));
    cboIva->setWidthpercent(QStringLiteral("25,52,20"));

    // Creates the payment look-up and its description label used in the grid.
    creaCampiPagamento(fraLocked0);

    txtDataNascita1 = new NewDataControlMarnok::NewDataControl(fraLocked0);
    txtDataNascita1->setObjectName(QStringLiteral("txtDataNascita1"));
    txtFatturato = new widgets::txtEuroQV(fraLocked0);
    txtFatturato->setObjectName(QStringLiteral("txtFatturato"));
    // The turnover starts at zero and is bounded only by the largest Money value.
    txtFatturato->setValue(Money());
    txtFatturato->setToolTip(suggerimento());
    masterdata::Limita(txtFatturato, Money::max());
    core::NomeCampo(txtFatturato, QStringLiteral("Fatturato"));
    // The maximum length is set through the concrete MultiLineTextBox before it is kept as
    // txtNote.
    auto *note = new widgets::MultiLineTextBox(fraLocked0);
    note->setMaxLength(masterdata::width::Notes);
    txtNote = note;
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNote->setToolTip(suggerimento());
    chkInattivo = new QCheckBox(QStringLiteral("Inattivo"), fraLocked0);
    chkInattivo->setObjectName(QStringLiteral("chkInattivo"));

    // r counts grid rows and advances after the last widget of each row.
    int r = 0;
    form->addWidget(new QLabel(QStringLiteral("Indirizzo:")), r, 0);
    form->addWidget(txtIndirizzo, r++, 1, 1, 5);
    form->addWidget(new QLabel(QStringLiteral("Città - CAP:")), r, 0);
    form->addWidget(cboCitta, r, 1, 1, 3);
    form->addWidget(cboCAP, r++, 4, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Prov-Reg-Stato:")), r, 0);
    form->addWidget(cboProvincia, r, 1);
    form->addWidget(cboRegione, r, 2, 1, 2);
    form->addWidget(cboStato, r, 4);
    form->addWidget(txtIDStato, r++, 5);
    form->addWidget(new QLabel(QStringLiteral("Partita IVA:")), r, 0);
    form->addWidget(txtPartitaIva, r, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Cod. Fiscale:")), r, 3);
    form->addWidget(txtCodiceFiscale, r++, 4, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("IVA:")), r, 0);
    form->addWidget(cboIva, r, 1);
    form->addWidget(lblIVADesc, r, 2, 1, 3);
    form->addWidget(lblIVAPerc, r++, 5);
    form->addWidget(new QLabel(QStringLiteral("Tipo Pagamento:")), r, 0);
    form->addWidget(cboTipoPagamento, r, 1, 1, 2);
    form->addWidget(lblPagamentoDESC, r++, 3, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Data di nascita:")), r, 0);
    form->addWidget(txtDataNascita1, r, 1);
    form->addWidget(new QLabel(QStringLiteral("Fatturato:")), r, 3);
    form->addWidget(txtFatturato, r++, 4, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Note:")), r, 0, Qt::AlignTop);
    form->addWidget(txtNote, r++, 1, 1, 5);
    form->addWidget(chkInattivo, r++, 1);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(2, 1);
    form->setColumnStretch(4, 1);
    // r ends at 9: rows 0 to 6 hold the fields, 7 the notes and 8 the check box, so r - 2 = 7 lets
    // the notes row grow.
    form->setRowStretch(r - 2, 1);
    return page;
}

QWidget *frmSoggetti::creaBanca()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    fraBanca = new QGroupBox(QStringLiteral("Banca d'appoggio "), page);
    fraBanca->setObjectName(QStringLiteral("fraBanca"));
    auto *form = new QFormLayout(fraBanca);
    // Creates the bank boxes before the form rows place them.
    creaCampiBanca(fraBanca, suggerimento());
    form->addRow(QStringLiteral("Nome:"), txtNomeBanca);
    form->addRow(QStringLiteral("Agenzia:"), txtAgenziaBanca);
    form->addRow(QStringLiteral("ABI:"), txtABIBanca);
    form->addRow(QStringLiteral("CAB:"), txtCABBanca);
    form->addRow(QStringLiteral("IBAN:"), txtIbanBanca);
    outer->addWidget(fraBanca);
    outer->addStretch(1);
    return page;
}

QWidget *frmSoggetti::creaScadenze()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    tlbScadenze = new QToolBar(page);
    tlbScadenze->setObjectName(QStringLiteral("tlbScadenze"));
    tlbScadenze->addWidget(new QLabel(QStringLiteral("Visualizza:"), tlbScadenze));
    cboFSaldati = new QComboBox(tlbScadenze);
    cboFSaldati->setObjectName(QStringLiteral("cboFSaldati"));
    cboFSaldati->addItems({QStringLiteral("Tutte"), QStringLiteral("Pagare"), QStringLiteral("Pagate")});
    tlbScadenze->addWidget(cboFSaldati);
    // Each button's key, caption and tooltip; the key, not the caption, reaches
    // tlbScadenze_ButtonClick.
    const struct
    {
        const char *key, *caption, *toolTip;
    } buttons[] = {{"ORIGINE", "Origine   ", "Visualizza la fattura"},
                   {"PAGA", "Paga", "Salda la scadenza"},
                   {"VISUALIZZA", "Visualizza", "visiualizza la scadenza"}};
    for (const auto &b : buttons) {
        QAction *action = tlbScadenze->addAction(QString::fromLatin1(b.caption));
        action->setObjectName(QString::fromLatin1(b.key));
        action->setToolTip(QString::fromLatin1(b.toolTip));
        const QString key = QString::fromLatin1(b.key);
        // The key is captured by value, so each action reports its own key.
        connect(action, &QAction::triggered, this, [this, key] { tlbScadenze_ButtonClick(key); });
    }
    RecordToolbar::dress(tlbScadenze);
    layout->addWidget(tlbScadenze);

    // Owned by the card and filled with the icons Form_Load hands to the deadlines list; PAGA
    // compares an item's icon key with SALDATA.
    imlstICONE = new widgets::ImageList(this);
    masterdata::AggiungiIcone(imlstICONE);
    lstvwScadenze = new widgets::QV_ListBox(page);
    lstvwScadenze->setObjectName(QStringLiteral("lstvwScadenze"));
    lstvwScadenze->setFullrowselect(true);
    lstvwScadenze->setAllowcolumnreorder(true);
    lstvwScadenze->setHideselection(false);
    lstvwScadenze->setCursor(Qt::PointingHandCursor);
    layout->addWidget(lstvwScadenze, 1);
    return page;
}

QWidget *frmSoggetti::creaDocumenti()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Anno:"), page));
    cboAnnoDocumenti = new QComboBox(page);
    cboAnnoDocumenti->setObjectName(QStringLiteral("cboAnnoDocumenti"));
    row->addWidget(cboAnnoDocumenti);
    row->addStretch(1);
    cmdDocumentiOrigine = new QPushButton(QStringLiteral("Origine"), page);
    cmdDocumentiOrigine->setObjectName(QStringLiteral("cmdDocumentiOrigine"));
    row->addWidget(cmdDocumentiOrigine);
    layout->addLayout(row);
    // A double click on a row and the Origine button both run lstvwDocumenti_DblClick.
    lstvwDocumenti = new widgets::QV_ListBox(page);
    lstvwDocumenti->setObjectName(QStringLiteral("lstvwDocumenti"));
    lstvwDocumenti->setFullrowselect(true);
    lstvwDocumenti->setAllowcolumnreorder(true);
    lstvwDocumenti->setHideselection(false);
    lstvwDocumenti->setCursor(Qt::PointingHandCursor);
    layout->addWidget(lstvwDocumenti, 1);
    return page;
}

void frmSoggetti::collega()
{
    // The action is turned into its object name, so shortcuts and internal calls can use the same
    // handler with a plain name.
    connect(tlbBase, &RecordToolbar::ButtonClick, this,
            [this](QAction *button) { tlbBase_ButtonClick(button->objectName()); });
    connect(vMenu, &widgets::VerticalMenu::MenuItemClick, this, &frmSoggetti::vMenu_MenuItemClick);
    // The look-up passes key and row by pointer; both are dereferenced here.
    connect(cboTipologia, &widgets::mkDBLV::rowChosen, this,
            [this](QString *key, widgets::ListItem *item) { cboTipologia_ItemClick(*key, *item); });
    connect(chkTipologia, &widgets::mk_CheckBox::Click, this, &frmSoggetti::chkTipologia_Click);
    connect(cboRagioneSociale, &widgets::mkDBLV::rowChosen, this,
            [this](QString *key, widgets::ListItem *) { cboRagioneSociale_ItemClick(*key); });
    // The five address look-ups share one handler, which fills the boxes that follow the one
    // chosen.
    for (widgets::mkDBLV *combo : {cboCitta, cboCAP, cboProvincia, cboRegione, cboStato}) {
        connect(combo, &widgets::mkDBLV::rowChosen, this,
                [this, combo](QString *, widgets::ListItem *item) { cittaScelta(combo, *item); });
    }
    for (widgets::mkDBLV *combo : {cboDepCitta, cboDepCAP, cboDepProv, cboDepRegione, cboDepStato}) {
        connect(combo, &widgets::mkDBLV::rowChosen, this,
                [this, combo](QString *, widgets::ListItem *item) { cittaDepositoScelta(combo, *item); });
    }
    // A VAT code picked from the list is marked as chosen in m_scelte; the box shows the code and
    // the labels its description (column 1) and rate (column 2).
    connect(cboIva, &widgets::mkDBLV::rowChosen, this, [this](QString *key, widgets::ListItem *item) {
        m_scelte.segna(QStringLiteral("IVA_CODICE"));
        cboIva->setText(*key);
        lblIVADesc->setText(item->SubItems(1));
        lblIVAPerc->setText(item->SubItems(2));
    });
    // A payment picked from the list is marked in m_scelte, and its code and description are
    // shown.
    connect(cboTipoPagamento, &widgets::qvCboPagamenti::PagamentoScelto, this,
            [this](const QString &codice, const QString &descrizione) {
                m_scelte.segna(QStringLiteral("CodicePagamento"));
                cboTipoPagamento->setCodicePagamento(codice);
                lblPagamentoDESC->setText(descrizione);
            });
    // Leaving the payment box with no code clears the description too.
    connect(cboTipoPagamento, &widgets::qvCboPagamenti::LostFocus, this, [this] {
        if (cboTipoPagamento->CodicePagamento().isEmpty())
            lblPagamentoDESC->clear();
    });
    connect(tlbContatti, &widgets::mkToolbarEdit::ButtonClick, this, &frmSoggetti::tlbContatti_ButtonClick);
    connect(tlbDepElenco, &widgets::mkToolbarEdit::ButtonClick, this,
            &frmSoggetti::tlbDepElenco_ButtonClick);
    connect(tlbDepContatti, &widgets::mkToolbarEdit::ButtonClick, this,
            &frmSoggetti::tlbDepContatti_ButtonClick);
    connect(lstvwDepositiElenco, &widgets::QV_ListBox::ItemClick, this,
            [this](widgets::ListItem *item) { lstvwDepositiElenco_ItemClick(*item); });
    // A new paid or unpaid filter reloads the deadlines only when they are on screen.
    connect(cboFSaldati, &QComboBox::activated, this, [this] {
        if (lstvwScadenze->isVisible())
            caricaScadenze();
    });
    // A payment of a listed deadline made in another window: the states shown are read again,
    // without taking the focus.
    connect(&masterdata::avvisiPagamenti(), &masterdata::AvvisiPagamenti::pagamentiCambiati, this,
            [this](const QString &codiceScadenza) {
                // Only a deadline this list shows matters; other subjects' payments are ignored.
                if (!lstvwScadenze->isVisible() || !lstvwScadenze->holdsKey(codiceScadenza))
                    return;
                // Reloads keeping the selected row when the subject is the same.
                rileggiScadenze();
            });
    // Picking a year reloads the documents.
    connect(cboAnnoDocumenti, &QComboBox::activated, this, [this] {
        caricaDocumenti();
    });
    connect(lstvwDocumenti, &widgets::QV_ListBox::DblClick, this, &frmSoggetti::lstvwDocumenti_DblClick);
    connect(cmdDocumentiOrigine, &QPushButton::clicked, this, &frmSoggetti::lstvwDocumenti_DblClick);

    // The boxes whose focus and keys the card follows, seen before the boxes' own handling.
    new KindComboKeys(ImgCboReperibile);
    // Focus on the name box sets its look-up query; leaving tax code or VAT number checks them;
    // key presses in the two description boxes reach their handlers.
    for (QWidget *box : std::initializer_list<QWidget *>{cboRagioneSociale->lineEdit(), txtCodiceFiscale,
                                                         txtPartitaIva, txtDescRep, txtDepIntestazione})
        box->installEventFilter(this);
    // The card's Ctrl+Alt keys: the sections and the toolbar's buttons.
    for (const int tasto : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_P, Qt::Key_N, Qt::Key_V, Qt::Key_U, Qt::Key_E,
                            Qt::Key_L, Qt::Key_A, Qt::Key_M, Qt::Key_C, Qt::Key_R, Qt::Key_S}) {
        // Each key is registered for Ctrl+Alt; tastoScheda decides what it does.
        core::tastoCtrlAlt(this, tasto, [this, tasto](Qt::KeyboardModifiers modifiers) {
            tastoScheda(tasto, modifiers);
        });
    }
}

// ---- load, browse list, header -------------------------------------------------------------

void frmSoggetti::Form_Load()
{
    // The base form loads first, then the browse list opens without a type filter.
    ChildForm::Form_Load();
    ApriElenco();

    // The icons are loaded before the deadlines list is given the image list.
    CaricaIcone();
    lstvwScadenze->setSmallIcons(imlstICONE);
    // The contact kinds fill their combo with images, and it starts with no kind selected.
    CaricaTipiContatto(ImgCboReperibile, m_immaginiReperibili);
    ImgCboReperibile->setCurrentIndex(-1);

    // The look-ups read through the program's shared database connection.
    const QSqlDatabase cnn = core::vars().cnnDatabase;
    cboRagioneSociale->setConnessione(cnn);
    cboTipologia->setConnessione(cnn);
    cboTipoPagamento->setConnessione(cnn);

    // The deadlines start on the first filter, Tutte.
    cboFSaldati->setCurrentIndex(0);
    cboAnnoDocumenti->clear();
    cboAnnoDocumenti->addItem(QStringLiteral("Tutti"));
    // Years run from the first listed one up to one past the current year, after the Tutti entry.
    const int anno = platform::clock().now().date().year();
    for (int a = 2009; a <= anno + 1; ++a)
        cboAnnoDocumenti->addItem(QString::number(a));
    cboAnnoDocumenti->setCurrentIndex(0);

    // The card opens on the last subject; with no rows it just shows the first section.
    if (ado().MuoviUltimo(rsElenco.get()))
        MostraRecord();
    else
        sstClienti->setCurrentIndex(0);
    // The same call Conferma and Annulla make on leaving an edit, made here before any edit
    // starts.
    masterdata::ApriSchedaSoggetto(*this, false, true, rsScheda);
}

void frmSoggetti::ApriElenco(const std::optional<QString> &tipo)
{
    // The previous list is closed before the new one replaces it.
    core::ChiudiRecordset(rsElenco);
    // A LEFT JOIN keeps subjects whose type has no SOGGETTI_TIPO row; their type columns come back
    // empty.
    SqlFragment sql{
            QStringLiteral("SELECT CODICE_SOGGETTO, RAGIONE_SOCIALE, Indirizzo, Citta, CAP, Inattivo, "
                           "Icona, Provincia, Regione, Stato,IdStato, PIVA, CF, CodicePagamento, "
                           "SA.TipoSoggetto, TipoSoggettoAction,DescPagamento, IVA_CODICE,"
                           "IVA_DESCRIZIONE,IVA_ALIQUOTA, Notes, Fatturato FROM SOGGETTI_ANAGRAFICA SA "
                           "LEFT JOIN SOGGETTI_TIPO AS ST ON SA.TipoSoggetto=ST.TipoSoggetto"),
            {}};
    // The type is a bound parameter; the ORDER BY is added after any WHERE.
    if (tipo) {
        sql.text += QStringLiteral(" WHERE SA.TipoSoggetto=?");
        sql.values.append(*tipo);
    }
    sql.text += QStringLiteral(" order by RAGIONE_SOCIALE");
    // Names the table and its key for the recordset.
    db::RecordsetOptions options;
    options.table = QStringLiteral("SOGGETTI_ANAGRAFICA");
    options.key = {QStringLiteral("CODICE_SOGGETTO")};
    rsElenco = ado().Recordset(sql, false, options);
    // Recorded even when opening failed; Aggiorna and cboRagioneSociale_ItemClick reopen
    // unfiltered when it is set.
    m_filtroTipo = tipo;
    // Reported only when the connection has an error; a missing recordset without one stays
    // silent.
    if (!rsElenco && ado().lastError())
        core::ErroreGenerico(*ado().lastError());
}

QString frmSoggetti::codiceCorrente() const
{
    // Empty when there is no list or it stands on no row.
    return rsElenco && rsElenco->hasCurrentRow()
                   ? rsElenco->value(QStringLiteral("CODICE_SOGGETTO")).toString()
                   : QString();
}

bool frmSoggetti::vaiACodice(const QString &codice)
{
    // The search starts from the first row; no list, an empty code or an empty list give false.
    if (!rsElenco || codice.isEmpty() || !rsElenco->moveFirst())
        return false;
    return rsElenco->find(db::Criterion::equal(QStringLiteral("CODICE_SOGGETTO"), codice));
}

// Used when a refresh leaves no rows: the header shows no subject.
void frmSoggetti::svuotaIntestazione()
{
    cboRagioneSociale->setText(QString());
    lblCodice->clear();
    cboTipologia->setText(QString());
    cboTipologia->setTag(QString());
    imgTipo->clear();
}

void frmSoggetti::MostraRecord()
{
    // Without a current row nothing is shown but the message.
    if (!rsElenco || !rsElenco->hasCurrentRow()) {
        MsgBox(QString::fromUtf8(TrasportoNonRiuscito));
        return;
    }
    cboRagioneSociale->setText(core::Testo(*rsElenco, QStringLiteral("RAGIONE_SOCIALE")));
    lblCodice->setText(core::Testo(*rsElenco, QStringLiteral("CODICE_SOGGETTO")));
    cboTipologia->setText(core::Testo(*rsElenco, QStringLiteral("TipoSoggetto")));
    cboTipologia->setTag(core::Testo(*rsElenco, QStringLiteral("TipoSoggettoAction")));
    // The type's icon straight from its bytes; a type without one shows none.
    QPixmap icona;
    const QByteArray bytes = rsElenco->value(QStringLiteral("Icona")).toByteArray();
    // Empty bytes, or bytes that are not a readable image, leave the icon blank.
    if (!bytes.isEmpty() && icona.loadFromData(bytes))
        imgTipo->setPixmap(
                icona.scaled(imgTipo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        imgTipo->clear();
    // The menu handler takes pointers and may rewrite them, so local copies are passed; re-running
    // it makes the shown section follow the new subject.
    int menu = vMenu->currentMenu();
    int item = vMenu->currentItem();
    vMenu_MenuItemClick(&menu, &item);
}

void frmSoggetti::CaricaAnagrafica()
{
    // Skipped while adding or editing, so typed values are not overwritten by stored ones.
    if (bNuovoSoggetto || bModificaSoggetto || !soggettoDaCaricare())
        return;
    // Read by the code in the header, not from rsElenco.
    std::unique_ptr<db::Recordset> rsSezione = ado().Recordset(
            {QStringLiteral(
                     "SELECT Indirizzo,Citta,CAP,Provincia,Regione,Stato,IdStato,INATTIVO,PIVA,CF,"
                     "CodicePagamento,DescPagamento,IVA_CODICE,IVA_DESCRIZIONE,IVA_ALIQUOTA,DataNascita,"
                     "Fatturato,Notes FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO=?"),
             {lblCodice->text()}},
            false);
    // A failed read leaves the boxes as they were, telling the connection's error when there is
    // one.
    if (!rsSezione) {
        if (ado().lastError())
            core::ErroreGenerico(*ado().lastError());
        return;
    }
    // No row found leaves the boxes as they were.
    if (rsSezione->hasCurrentRow())
        mostraAnagrafica(*rsSezione);
    core::ChiudiRecordset(rsSezione);
}

void frmSoggetti::mostraAnagrafica(const db::Recordset &rs)
{
    txtIndirizzo->setText(core::Testo(rs, QStringLiteral("Indirizzo")));
    cboCAP->setText(core::Testo(rs, QStringLiteral("CAP")));
    cboCitta->setText(core::Testo(rs, QStringLiteral("Citta")));
    cboProvincia->setText(core::Testo(rs, QStringLiteral("Provincia")));
    cboRegione->setText(core::Testo(rs, QStringLiteral("Regione")));
    cboStato->setText(core::Testo(rs, QStringLiteral("Stato")));
    txtIDStato->setText(core::Testo(rs, QStringLiteral("IdStato")));
    txtPartitaIva->setText(core::Testo(rs, QStringLiteral("PIVA")));
    txtCodiceFiscale->setText(core::Testo(rs, QStringLiteral("CF")));
    cboTipoPagamento->setCodicePagamento(core::Testo(rs, QStringLiteral("CodicePagamento")));
    lblPagamentoDESC->setText(core::Testo(rs, QStringLiteral("DescPagamento")));
    cboIva->setText(core::Testo(rs, QStringLiteral("IVA_CODICE")));
    lblIVADesc->setText(core::Testo(rs, QStringLiteral("IVA_DESCRIZIONE")));
    lblIVAPerc->setText(core::Testo(rs, QStringLiteral("IVA_ALIQUOTA")));
    // The birth date is stored as a number; zero or less shows an empty date.
    const int nascita = rs.value(QStringLiteral("DataNascita")).toInt();
    txtDataNascita1->setData(nascita > 0 ? core::NumeroInData(nascita) : QString());
    // A value the recordset returns invalid empties the box instead of showing zero.
    const QVariant fatturato = rs.value(QStringLiteral("Fatturato"));
    if (fatturato.isValid())
        txtFatturato->setValue(db::amountOrZero(fatturato));
    else
        txtFatturato->clear();
    txtNote->setPlainText(core::Testo(rs, QStringLiteral("Notes")));
    // Any nonzero value counts as inactive.
    chkInattivo->setChecked(rs.value(QStringLiteral("INATTIVO")).toInt() != 0);
}

void frmSoggetti::caricaScadenze()
{
    // The loading service may be absent, and then the list is left as it is.
    if (masterdata::serviziSoggetti().CaricaScadenzeSoggetto)
        masterdata::serviziSoggetti().CaricaScadenzeSoggetto(*lstvwScadenze, lblCodice->text(),
                                                             cboFSaldati->currentText());
    // Recorded even without the service, so rileggiScadenze knows which subject the list was last
    // loaded for.
    m_scadenzeDi = lblCodice->text();
}

void frmSoggetti::rileggiScadenze()
{
    // The selection is kept only for the same subject: loaded for code S1 with S1 still in the
    // header, the selected deadline is restored; for another subject, or before any load, it is
    // not.
    const bool stesso = !m_scadenzeDi.isNull() && m_scadenzeDi == lblCodice->text();
    if (stesso)
        lstvwScadenze->rememberSelection();
    caricaScadenze();
    if (stesso)
        lstvwScadenze->restoreSelection();
}

void frmSoggetti::Form_Activate()
{
    ChildForm::Form_Activate();
    // A payment made meanwhile on another workstation, or in another window, shows at once.
    if (iSezione == 4 && !bNuovoSoggetto && !bModificaSoggetto && !lblCodice->text().isEmpty())
        rileggiScadenze();
}

void frmSoggetti::caricaDocumenti()
{
    // The year box passes its text, Tutti or a year, to the service.
    if (masterdata::serviziSoggetti().CaricaDocumentiSoggetto)
        masterdata::serviziSoggetti().CaricaDocumentiSoggetto(*lstvwDocumenti, lblCodice->text(),
                                                              cboAnnoDocumenti->currentText());
}

bool frmSoggetti::soggettoDaCaricare()
{
    // While adding or editing, the sections belong to the record the card holds, which the
    // browse list does not have yet when it is new: only a browse without a row has nothing.
    if (bNuovoSoggetto || bModificaSoggetto || (rsElenco && rsElenco->hasCurrentRow()))
        return true;
    MsgBox(QString::fromUtf8(TrasportoNonRiuscito));
    return false;
}

void frmSoggetti::CaricaBanca()
{
    if (!soggettoDaCaricare())
        return;
    // The five bank columns of the subject in the header.
    std::unique_ptr<db::Recordset> rs = ado().Recordset(
            {QStringLiteral(
                     "SELECT BancaNome,BancaAgenzia,BancaAbi,BancaCab,BancaIban FROM SOGGETTI_ANAGRAFICA "
                     "WHERE CODICE_SOGGETTO=?"),
             {lblCodice->text()}},
            false);
    if (!rs) {
        if (ado().lastError())
            core::ErroreGenerico(*ado().lastError());
        return;
    }
    // No row found empties all five boxes.
    const bool riga = rs->hasCurrentRow();
    txtNomeBanca->setText(riga ? core::Testo(*rs, QStringLiteral("BancaNome")) : QString());
    txtAgenziaBanca->setText(riga ? core::Testo(*rs, QStringLiteral("BancaAgenzia")) : QString());
    txtABIBanca->setText(riga ? core::Testo(*rs, QStringLiteral("BancaAbi")) : QString());
    txtCABBanca->setText(riga ? core::Testo(*rs, QStringLiteral("BancaCab")) : QString());
    txtIbanBanca->setText(riga ? core::Testo(*rs, QStringLiteral("BancaIban")) : QString());
    core::ChiudiRecordset(rs);
}

// ---- sections ------------------------------------------------------------------------------

void frmSoggetti::mostraSezione(int item)
{
    // Clicks the item in menu 1, so the section handler runs as for a user's click.
    vMenu->setCurrentMenu(1);
    vMenu->clickItem(item);
}

void frmSoggetti::aggiornaTitolo(const QString &suffisso)
{
    QString caption = QStringLiteral("Anagrafica Soggetti ") + suffisso;
    // Without a list both numbers are 0, and negatives are clamped to 0: the 3rd of 40 subjects
    // gives "Record 3 su 40".
    const int posizione = rsElenco ? rsElenco->absolutePosition() : 0;
    const int conta = rsElenco ? ado().RecordConta(rsElenco.get()) : 0;
    caption += QStringLiteral(". Record ") + QString::number(qMax(posizione, 0)) + QStringLiteral(" su ")
               + QString::number(qMax(conta, 0));
    // With the type filter on, the type's name closes the title.
    if (chkTipologia->value() != 0)
        caption += QStringLiteral(" di ") + cboTipologia->text() + QStringLiteral(".");
    setWindowTitle(caption);
    // The main window's status bar is brought up to date.
    if (frmMain *main = frmMain::instance())
        main->BarraDiStato();
}

void frmSoggetti::vMenu_MenuItemClick(int *MenuNumber, int *MenuItem)
{
    const bool modifica = bNuovoSoggetto || bModificaSoggetto;
    // Without a subject, and outside an add, only the first section is allowed: the caller's
    // values are rewritten to menu 1, item 1.
    if (lblCodice->text().isEmpty() && !bNuovoSoggetto) {
        *MenuNumber = 1;
        *MenuItem = 1;
        vMenu->setCurrentMenu(1);
        vMenu->setCurrentItem(1);
        return;
    }
    // During an add or edit the other sections need a name and a type first.
    if (modifica && (cboRagioneSociale->text().isEmpty() || cboTipologia->text().isEmpty())) {
        MsgBox(QStringLiteral(
                       "Inserire i dati della sezione principale, prima di procedere con le altre sezioni!"),
               MsgButtons::OkOnly, MsgIcon::Exclamation);
        vMenu->setCurrentItem(iSezione + 1); // the menu stays on the section shown
        return;
    }
    // Menu items are 1-based and pages 0-based, clamped to the six pages: item 9 gives 5.
    iSezione = qBound(0, *MenuItem - 1, 5);
    vMenu->setCurrentMenu(*MenuNumber);
    vMenu->setCurrentItem(*MenuItem);

    // The title is reset before the section's suffix is added.
    setWindowTitle(QStringLiteral("Anagrafica Soggetti "));
    sstClienti->setCurrentIndex(iSezione);
    QString suffisso;
    switch (iSezione) {
    case 0:
        suffisso = QStringLiteral("(Anagrafica)");
        CaricaAnagrafica();
        if (modifica)
            core::SetFocusSicuro(txtIndirizzo);
        else if (cboRagioneSociale->isVisible())
            core::SetFocusSicuro(cboRagioneSociale->lineEdit());
        break;
    case 1:
        suffisso = QStringLiteral("(Dettagli)");
        CaricaReperibili();
        if (lstvwElencoReper->isVisible())
            core::SetFocusSicuro(modifica ? static_cast<QWidget *>(tlbContatti) : lstvwElencoReper);
        break;
    case 2:
        suffisso = QStringLiteral("(Indirizzi)");
        CaricaDepositi();
        if (lstvwDepositiElenco->isVisible())
            core::SetFocusSicuro(modifica ? static_cast<QWidget *>(tlbDepElenco) : lstvwDepositiElenco);
        break;
    case 3:
        suffisso = QStringLiteral("(Banca d'appoggio)");
        CaricaBanca();
        core::SetFocusSicuro(txtNomeBanca);
        break;
    case 4:
        // During an add or edit this page is switched to but nothing is loaded and the title is
        // not rebuilt.
        if (modifica)
            return;
        suffisso = QStringLiteral("(Scadenze)");
        rileggiScadenze();
        break;
    // Index 5, the Documenti page.
    default:
        if (modifica)
            return;
        suffisso = QStringLiteral("(Documenti)");
        caricaDocumenti();
        break;
    }
    aggiornaTitolo(suffisso);
}

// ---- record toolbar ------------------------------------------------------------------------

void frmSoggetti::muovi(int direzione, bool mostra)
{
    // 0 first, 1 back, 2 forward, any other value last; with mostra false the list moves but the
    // card is not redrawn.
    bool mosso = false;
    switch (direzione) {
    case 0: mosso = ado().MuoviPrimo(rsElenco.get()); break;
    case 1: mosso = ado().MuoviIndietro(rsElenco.get()); break;
    case 2: mosso = ado().MuoviAvanti(rsElenco.get()); break;
    default: mosso = ado().MuoviUltimo(rsElenco.get()); break;
    }
    if (mosso && mostra)
        MostraRecord();
}

void frmSoggetti::CercaCliente(const QString &codice)
{
    // The card is adopted into the program's windows when not yet loaded.
    if (!core::loaded(objectName()))
        core::adopt(this);
    // One button per window: an open card already has its own.
    bool haPulsante = false;
    // Scans the main toolbar for a button named as this window, adding one only when none exists.
    if (frmMain *main = frmMain::instance()) {
        for (const QAction *button : main->tlbLista->actions())
            haPulsante = haPulsante || button->objectName() == objectName();
    }
    if (!haPulsante)
        core::AggiungiPulsanteFinestra(objectName());
    mostra();
    // With a code, the list moves to that subject and shows it.
    if (!codice.isEmpty() && rsElenco) {
        ado().Cerca(rsElenco.get(), db::Criterion::equal(QStringLiteral("CODICE_SOGGETTO"), codice), true);
        MostraRecord();
    }
}

void frmSoggetti::tlbBase_ButtonClick(const QString &key)
{
    ADOjet_Conn &a = ado();
    if (key == QLatin1String("Primo")) {
        muovi(0, true);
    } else if (key == QLatin1String("Indietro")) {
        muovi(1, true);
    } else if (key == QLatin1String("Avanti")) {
        muovi(2, true);
    } else if (key == QLatin1String("Ultimo")) {
        muovi(3, true);
    } else if (key == QLatin1String("Cerca")) {
        // A choice left from an earlier search must not move the card.
        core::vars().strSoggettoScelto.clear();
        // The search window's choice is read from strSoggettoScelto as soon as Display returns; no
        // choice leaves the card where it was.
        frmSoggettiCerca::istanza()->Display(SqlFragment{});
        const QString scelto = core::vars().strSoggettoScelto;
        if (!scelto.isEmpty() && rsElenco) {
            a.Cerca(rsElenco.get(), db::Criterion::equal(QStringLiteral("CODICE_SOGGETTO"), scelto), true);
            MostraRecord();
        }
    } else if (key == QLatin1String("Elimina")) {
        EliminaSoggetto();
    } else if (key == QLatin1String("Aggiungi")) {
        // The first section is shown before the add starts.
        int menu = 1;
        int item = 1;
        vMenu_MenuItemClick(&menu, &item);
        // bNuovoSoggetto is set only for the opening call; the add then runs under
        // bModificaSoggetto, true only if the opening succeeded.
        bNuovoSoggetto = true;
        const bool aperto = masterdata::ApriSchedaSoggetto(*this, true, false, rsScheda);
        bNuovoSoggetto = false;
        bModificaSoggetto = aperto;
        if (aperto) {
            vMenu->setCurrentItem(1);
            iSezione = 0;
            sstClienti->setCurrentIndex(0);
            core::SetFocusSicuro(cboRagioneSociale->lineEdit());
        }
    } else if (key == QLatin1String("Modifica")) {
        // Editing needs a current row and a code in the header.
        if (!rsElenco || rsElenco->isEOF() || lblCodice->text().isEmpty())
            return;
        bModificaSoggetto = true;
        // A failed opening leaves the card in browse state.
        if (!masterdata::ApriSchedaSoggetto(*this, false, false, rsScheda))
            bModificaSoggetto = false;
    } else if (key == QLatin1String("Conferma")) {
        // Nothing to confirm outside an edit unless rsScheda is still open.
        if (!bModificaSoggetto && !rsScheda)
            return;
        if (!core::ControllaCampi(this))
            return;
        // A typed type or VAT code is stored only as the listed row it names; the type may be left
        // empty.
        const core::Voce tipologia = core::ControllaVoce(
                cboTipologia, core::Verifica::Digitata, QStringLiteral("La tipologia inserita non esiste!"));
        // An unknown or ambiguous type stops the confirm; an empty one is allowed.
        if (tipologia != core::Voce::Valida && tipologia != core::Voce::Vuota)
            return;
        // An invalid VAT code sends the user to the Anagrafica section, where its box is.
        if (!masterdata::ControllaCodiceIvaDigitato(cboIva)) {
            mostraSezione(1);
            core::SetFocusSicuro(cboIva);
            return;
        }
        QString codice;
        if (!rsScheda) {
            // The edit lost its row: there is nothing to write, so the edit ends as a cancel.
            tlbBase_ButtonClick(QStringLiteral("Annulla"));
            return;
        }
        // Without a current row the code becomes "0", and the search after the refresh looks for
        // that value.
        if (!rsScheda->hasCurrentRow()) {
            MsgBox(QStringLiteral("Il record non è in posizione corretta!"), MsgButtons::OkOnly,
                   MsgIcon::Critical);
            codice = QStringLiteral("0");
        } else {
            // PrendiCopieScelte runs before the save and its failure stops the confirm.
            if (!masterdata::PrendiCopieScelte(*this)) {
                // The server's session ended, and the card's transaction with it: the edit ends.
                if (core::ConnessionePersa())
                    tlbBase_ButtonClick(QStringLiteral("Annulla"));
                return;
            }
            // An empty code from the save means nothing was stored.
            codice = masterdata::SalvaSchedaSoggetto(*this, rsScheda);
            const bool salvato = !codice.isEmpty();
            // The edit flags are cleared and the card reset whether or not the save worked; a
            // failed save then stops here.
            bNuovoSoggetto = false;
            bModificaSoggetto = false;
            masterdata::ApriSchedaSoggetto(*this, false, true, rsScheda);
            if (!salvato)
                return;
            if (m_unita && !m_unita->conferma()) {
                // A commit the engine refused: the work is undone, not left half open, and then
                // told.
                const std::optional<Errore> rifiuto = m_unita->causa();
                annullaUnita();
                if (rifiuto)
                    core::ErroreDati(*rifiuto);
                tlbBase_ButtonClick(QStringLiteral("Aggiorna"));
                return;
            }
        }
        // After the refresh the saved subject is shown only when Cerca returns 0.
        tlbBase_ButtonClick(QStringLiteral("Aggiorna"));
        if (rsElenco
            && a.Cerca(rsElenco.get(), db::Criterion::equal(QStringLiteral("CODICE_SOGGETTO"), codice),
                       false)
                       == 0)
            MostraRecord();
    } else if (key == QLatin1String("Annulla")) {
        // The pending row is dropped and its recordset closed first.
        if (rsScheda && rsScheda->isOpen()) {
            rsScheda->cancelUpdate();
            core::ChiudiRecordset(rsScheda);
        }
        // A failed undo during an edit is told and leaves the card in edit state; outside an edit
        // it is not shown.
        if (const std::optional<Errore> rifiuto = annullaUnita(); rifiuto && bModificaSoggetto) {
            core::ErroreDati(*rifiuto);
            return;
        }
        // Back to browse state, then the list is read again.
        bNuovoSoggetto = false;
        bModificaSoggetto = false;
        masterdata::ApriSchedaSoggetto(*this, false, true, rsScheda);
        tlbBase_ButtonClick(QStringLiteral("Aggiorna"));
    } else if (key == QLatin1String("Aggiorna")) {
        // Code, position and end-of-list are taken before the list is reread, to find the place
        // again after.
        const QString codice = codiceCorrente();
        const int posizione = rsElenco ? rsElenco->absolutePosition() : 0;
        const bool eraDopo = rsElenco && rsElenco->isEOF();
        // The refresh also takes the type filter away.
        if (m_filtroTipo || !rsElenco)
            ApriElenco();
        else if (!rsElenco->requery() && rsElenco->lastError().isValid())
            core::ErroreAggiornamento(Errore(rsElenco->lastError()));
        // With no rows the header is emptied and nothing is shown.
        if (!rsElenco || rsElenco->rowCount() == 0) {
            svuotaIntestazione();
            return;
        }
        bool mostra = true;
        // Back to the same subject when it still exists; otherwise to the old position clamped to
        // the new size, e.g. position 12 in a list now of 10 rows gives 10, and 0 gives 1.
        if (!vaiACodice(codice)) {
            if (!codice.isEmpty())
                rsElenco->setAbsolutePosition(qBound(1, posizione, rsElenco->rowCount()));
            else if (eraDopo)
                rsElenco->moveLast();
            else
                rsElenco->moveFirst();
        }
        if (mostra)
            MostraRecord();
    } else if (key == QLatin1String("Chiudi")) {
        Unload();
    } else if (key == QLatin1String("Scheda")) {
        // The print service may be absent; without a code nothing is printed.
        if (!lblCodice->text().isEmpty() && masterdata::serviziSoggetti().StampaSchedaSoggetto)
            masterdata::serviziSoggetti().StampaSchedaSoggetto(lblCodice->text());
    }
}

void frmSoggetti::EliminaSoggetto()
{
    // No delete while adding or editing.
    if (bNuovoSoggetto || bModificaSoggetto)
        return;
    const QString codice = lblCodice->text();
    if (codice.isEmpty())
        return;
    // Stops when core::IntegritaFornitore returns true.
    if (core::IntegritaFornitore(codice))
        return;
    // The confirmation defaults to No.
    if (MsgBox(QStringLiteral("Confermare l'eliminazione di ") + cboRagioneSociale->text()
                       + QStringLiteral("?"),
               MsgButtons::YesNo, MsgIcon::Question, QString(), platform::DefaultNo)
        == MsgResult::No)
        return;
    // All or nothing; inside another window's transaction this is a savepoint of it, and goes
    // with that window: the notice says so first.
    frmAvvisoTransazione::showBeforeEdit(ado().GestioneCommit(ADOjet_Conn::AskTransaction));
    // The contacts of the subject's addresses go first, as their subquery reads SOGGETTI_INDIRIZZI
    // before the addresses themselves are deleted; index 1 is the subject's own row.
    const QList<SqlFragment> statements = {
            {QStringLiteral("DELETE FROM REPERIBILI WHERE CODICE_DEPOSITO IN (SELECT CODICE FROM "
                            "SOGGETTI_INDIRIZZI "
                            "WHERE CODICE_SOGGETTO = ?)"),
             {codice}},
            {QStringLiteral("DELETE FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO=?"), {codice}},
            {QStringLiteral("DELETE FROM REPERIBILI WHERE CODICE_SOGGETTO=?"), {codice}},
            {QStringLiteral("DELETE FROM SOGGETTI_INDIRIZZI WHERE CODICE_SOGGETTO=?"), {codice}},
    };
    // The reference kind is Fornitore, and the index passed is that of the SOGGETTI_ANAGRAFICA
    // delete.
    const Esito<QList<int>> eliminati = core::EliminaSeNonUsata(
            {QStringLiteral("SOGGETTI_ANAGRAFICA"), QStringLiteral("CODICE_SOGGETTO"), codice,
             core::Riferimento::Fornitore},
            statements, 1);
    // A failure is told and the list is not reread.
    if (!eliminati) {
        core::ErroreDati(eliminati.causa());
        return;
    }
    // Already deleted on another workstation: told, and the list reads again.
    if (eliminati->value(1) == 0)
        AvvisaSoggettoEliminato();
    tlbBase_ButtonClick(QStringLiteral("Aggiorna"));
}

void frmSoggetti::AvvisaSoggettoEliminato()
{
    core::AvvisaEliminataAltrove(QStringLiteral("Il soggetto è stato eliminato su un'altra postazione."));
}

// ---- header look-ups and checks ------------------------------------------------------------

void frmSoggetti::cboTipologia_ItemClick(const QString &key, const widgets::ListItem &item)
{
    // The chosen row's tag is the type's Azione value.
    cboTipologia->setTag(item.Tag);
    // While editing, picking a type only marks it as chosen; the list is not filtered.
    if (bNuovoSoggetto || bModificaSoggetto) {
        m_scelte.segna(QStringLiteral("TipoSoggetto"));
        return;
    }
    // The current subject is remembered, to return to it when the type has none.
    const QString precedente = codiceCorrente();
    ApriElenco(key);
    // Some subjects of this type: the filter check box is enabled and set, and the first one
    // shown.
    if (rsElenco && rsElenco->moveFirst()) {
        chkTipologia->setEnabled(true);
        chkTipologia->setValue(1);
        chkTipologia->setToolTip(QString());
        MostraRecord();
    } else {
        // None of this type: the unfiltered list reopens on the previous subject, or its first
        // row, and the check box is cleared.
        MsgBox(QStringLiteral("Nessun ") + key + QStringLiteral(" trovato!"), MsgButtons::OkOnly,
               MsgIcon::Information);
        ApriElenco();
        if (!vaiACodice(precedente) && rsElenco)
            rsElenco->moveFirst();
        chkTipologia->setValue(0);
        if (rsElenco && rsElenco->hasCurrentRow())
            MostraRecord();
    }
    // The focus goes back to the type box.
    if (cboTipologia->isVisible())
        core::SetFocusSicuro(cboTipologia->lineEdit());
}

void frmSoggetti::chkTipologia_Click()
{
    if (bNuovoSoggetto || bModificaSoggetto)
        return;
    // Checked: the filter stays as it is.
    if (chkTipologia->value() != 0) {
        chkTipologia->setEnabled(true);
        chkTipologia->setToolTip(QString());
        return;
    }
    // Unchecked: the filter ends, the list reopens from its first row and the box is disabled.
    ApriElenco();
    if (rsElenco && rsElenco->moveFirst())
        MostraRecord();
    chkTipologia->setEnabled(false);
    // The tooltip gives the row count with the type's name: 120 rows and type X read "120 X
    // presenti".
    chkTipologia->setToolTip(QString::number(rsElenco ? qMax(0, ado().RecordConta(rsElenco.get())) : 0)
                             + QStringLiteral(" ") + cboTipologia->text() + QStringLiteral(" presenti"));
}

void frmSoggetti::cboRagioneSociale_GotFocus()
{
    // While the type filter is on, the name look-up offers only subjects of that type, bound as a
    // parameter.
    if (chkTipologia->value() != 0) {
        cboRagioneSociale->setListQuery({QStringLiteral("SELECT CODICE_SOGGETTO,RAGIONE_SOCIALE FROM "
                                                        "SOGGETTI_ANAGRAFICA WHERE TIPOSOGGETTO=?"),
                                         {cboTipologia->text()}});
    } else {
        cboRagioneSociale->setListQuery(
                {QStringLiteral("SELECT CODICE_SOGGETTO,RAGIONE_SOCIALE FROM SOGGETTI_ANAGRAFICA"), {}});
    }
}

void frmSoggetti::cboRagioneSociale_ItemClick(const QString &key)
{
    // While editing, picking a name does not move the card.
    if (bNuovoSoggetto || bModificaSoggetto)
        return;
    // The type filter is dropped before searching, so a subject of any type can be found.
    chkTipologia->setValue(0);
    // The box no longer says the list is narrowed, so it no longer is.
    if (m_filtroTipo)
        ApriElenco();
    if (!rsElenco)
        return;
    // The search starts from the first row when the list has no current one.
    if (!rsElenco->hasCurrentRow())
        rsElenco->moveFirst();
    ado().Cerca(rsElenco.get(), db::Criterion::equal(QStringLiteral("CODICE_SOGGETTO"), key), true);
    MostraRecord();
}

void frmSoggetti::cittaScelta(widgets::mkDBLV *combo, const widgets::ListItem &item)
{
    // Each level's row carries the levels below it from column 1 on: a city row has province at 1,
    // CAP at 2, region at 3, country at 4 and country code at 5; a CAP row starts at province.
    if (combo == cboCitta) {
        cboCAP->setText(item.SubItems(2));
        cboProvincia->setText(item.SubItems(1));
        cboRegione->setText(item.SubItems(3));
        cboStato->setText(item.SubItems(4));
        txtIDStato->setText(item.SubItems(5));
    } else if (combo == cboCAP) {
        cboProvincia->setText(item.SubItems(1));
        cboRegione->setText(item.SubItems(2));
        cboStato->setText(item.SubItems(3));
        txtIDStato->setText(item.SubItems(4));
    } else if (combo == cboProvincia) {
        cboRegione->setText(item.SubItems(1));
        cboStato->setText(item.SubItems(2));
        txtIDStato->setText(item.SubItems(3));
    } else if (combo == cboRegione) {
        cboStato->setText(item.SubItems(1));
        txtIDStato->setText(item.SubItems(2));
    } else if (combo == cboStato) {
        txtIDStato->setText(item.SubItems(1));
    }
}

void frmSoggetti::cittaDepositoScelta(widgets::mkDBLV *combo, const widgets::ListItem &item)
{
    // The same columns as cittaScelta, for the address section's boxes.
    if (combo == cboDepCitta) {
        cboDepCAP->setText(item.SubItems(2));
        cboDepProv->setText(item.SubItems(1));
        cboDepRegione->setText(item.SubItems(3));
        cboDepStato->setText(item.SubItems(4));
        txtDepIDStato->setText(item.SubItems(5));
    } else if (combo == cboDepCAP) {
        cboDepProv->setText(item.SubItems(1));
        cboDepRegione->setText(item.SubItems(2));
        cboDepStato->setText(item.SubItems(3));
        txtDepIDStato->setText(item.SubItems(4));
    } else if (combo == cboDepProv) {
        cboDepRegione->setText(item.SubItems(1));
        cboDepStato->setText(item.SubItems(2));
        txtDepIDStato->setText(item.SubItems(3));
    } else if (combo == cboDepRegione) {
        cboDepStato->setText(item.SubItems(1));
        txtDepIDStato->setText(item.SubItems(2));
    } else if (combo == cboDepStato) {
        txtDepIDStato->setText(item.SubItems(1));
    }
}

namespace {

// The general numeric test: sign, decimal separator and exponent accepted, blanks around.
bool leggeComeNumero(const QString &text)
{
    return masterdata::numeroDi(text).has_value();
}

} // namespace

void frmSoggetti::validaCodiceFiscale()
{
    // Checked only while adding or editing; the messages advise but never block.
    if (!bNuovoSoggetto && !bModificaSoggetto)
        return;
    const QString cf = txtCodiceFiscale->text();
    // A code read as a number is refused as not alphanumeric; otherwise its length must be 16:
    // "12345" gets the first message, "ABC" the second.
    if (leggeComeNumero(cf))
        MsgBox(QStringLiteral("Il codice fiscale dovrebbe essere alfanumerico"), MsgButtons::OkOnly,
               MsgIcon::Information);
    else if (cf.size() != 16)
        MsgBox(QStringLiteral("Codice Fiscale dovrebbe contenere 16 caratteri"), MsgButtons::OkOnly,
               MsgIcon::Information);
    // Upper-cased in every case, even after a message.
    txtCodiceFiscale->setText(cf.toUpper());
}

void frmSoggetti::validaPartitaIva()
{
    // Checked only while adding or editing; the messages advise and the text is not changed.
    if (!bNuovoSoggetto && !bModificaSoggetto)
        return;
    const QString piva = txtPartitaIva->text();
    // A number must have 11 characters: "1234567890" has 10 and gets the length message.
    if (leggeComeNumero(piva)) {
        if (piva.size() != 11)
            MsgBox(QStringLiteral("La partita iva dovrebbe contenere 11 numeri"), MsgButtons::OkOnly,
                   MsgIcon::Information);
    } else {
        MsgBox(QStringLiteral("La partita iva dovrebbe contenere solo numeri!"), MsgButtons::OkOnly,
               MsgIcon::Information);
    }
}

// ---- keyboard and close --------------------------------------------------------------------

bool frmSoggetti::tastoScheda(int key, Qt::KeyboardModifiers modifiers)
{
    const bool modifica = bNuovoSoggetto || bModificaSoggetto;
    // Menu items are page index plus one: Tab from index 2 gives item 4, from index 3 gives 5,
    // which wraps to 1; Backtab from index 0 gives 0, then the page count 6, which wraps to 1.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const bool indietro = key == Qt::Key_Backtab || modifiers.testFlag(Qt::ShiftModifier);
        int item = sstClienti->currentIndex() + (indietro ? 0 : 2);
        if (item == 0)
            item = sstClienti->count();
        if (item > 4)
            item = 1;
        int menu = 1;
        vMenu_MenuItemClick(&menu, &item);
        return true;
    }
    switch (key) {
    // While editing the list moves but the card is not redrawn.
    case Qt::Key_P: muovi(0, !modifica); return true;
    case Qt::Key_N: muovi(1, !modifica); return true;
    case Qt::Key_V: muovi(2, !modifica); return true;
    case Qt::Key_U: muovi(3, !modifica); return true;
    case Qt::Key_E:
        if (!modifica)
            tlbBase_ButtonClick(QStringLiteral("Cerca"));
        return true;
    case Qt::Key_L:
        if (!modifica)
            tlbBase_ButtonClick(QStringLiteral("Elimina"));
        return true;
    // A cancels while editing and adds otherwise; C confirms while editing and closes otherwise.
    case Qt::Key_A:
        tlbBase_ButtonClick(modifica ? QStringLiteral("Annulla") : QStringLiteral("Aggiungi"));
        return true;
    case Qt::Key_M:
        if (!modifica)
            tlbBase_ButtonClick(QStringLiteral("Modifica"));
        return true;
    case Qt::Key_C:
        tlbBase_ButtonClick(modifica ? QStringLiteral("Conferma") : QStringLiteral("Chiudi"));
        return true;
    case Qt::Key_R:
        if (!modifica)
            tlbBase_ButtonClick(QStringLiteral("Aggiorna"));
        return true;
    case Qt::Key_S:
        if (!modifica)
            tlbBase_ButtonClick(QStringLiteral("Scheda"));
        return true;
    // Any other key is left unhandled.
    default: return false;
    }
}

bool frmSoggetti::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Entering the name box sets its query for the current type filter.
    if (type == QEvent::FocusIn && watched == cboRagioneSociale->lineEdit()) {
        cboRagioneSociale_GotFocus();
    } else if (type == QEvent::FocusOut && watched == txtCodiceFiscale) {
        validaCodiceFiscale();
    } else if (type == QEvent::FocusOut && watched == txtPartitaIva) {
        validaPartitaIva();
    } else if (type == QEvent::KeyPress && (watched == txtDescRep || watched == txtDepIntestazione)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        bool consumed = false;
        if (watched == txtDescRep)
            txtDescRep_KeyPress(key, &consumed);
        else
            txtDepIntestazione_KeyPress(key, &consumed);
        if (consumed)
            return true;
    }
    // Everything else goes to the base form.
    return ChildForm::eventFilter(watched, event);
}

bool frmSoggetti::modificaImpedisceChiusura()
{
    // Returning true keeps the window open; during an edit the user is asked unless the program is
    // closing, and No keeps it open.
    if (bNuovoSoggetto || bModificaSoggetto) {
        if (!core::vars().bChiusuraInCorso
            && MsgBox(QStringLiteral("Chiudere la Maschera ora e annullare le modifiche?"),
                      MsgButtons::YesNo, MsgIcon::Question, QString(), platform::DefaultNo)
                       == MsgResult::No)
            return true;
        // The pending rows are dropped and the unit of work released, which undoes it.
        if (rsScheda) {
            rsScheda->cancelUpdate();
            core::ChiudiRecordset(rsScheda);
        }
        if (rsReperibileDeposito) {
            rsReperibileDeposito->cancelUpdate();
            core::ChiudiRecordset(rsReperibileDeposito);
        }
        m_unita.reset();
        bNuovoSoggetto = false;
        bModificaSoggetto = false;
    }
    // The browse list is closed whether or not an edit was open.
    core::ChiudiRecordset(rsElenco);
    if (rsReperibileDeposito) {
        rsReperibileDeposito->cancelUpdate();
        core::ChiudiRecordset(rsReperibileDeposito);
    }
    return false;
}

// ---- deadlines and documents ---------------------------------------------------------------

void frmSoggetti::tlbScadenze_ButtonClick(const QString &key)
{
    const masterdata::ServiziSoggetti &servizi = masterdata::serviziSoggetti();
    if (key == QLatin1String("ORIGINE")) {
        // A deadline must be selected; its tag names the document it came from.
        if (lstvwScadenze->selectedKey().isEmpty())
            return;
        const QString link = lstvwScadenze->SelectedItem().Tag;
        if (link.isEmpty()) {
            MsgBox(QStringLiteral("Questa scadenza è stata creata manualmente e non è collegata ad alcun "
                                  "documento."),
                   MsgButtons::OkOnly, MsgIcon::Information);
        } else if (link.startsWith(QLatin1String("FA"))) {
            core::vars().strDocumentoScelto = link;
            if (servizi.CercaDocumento)
                servizi.CercaDocumento(1, 4);
        } else {
            MsgBox(QStringLiteral("Origine non riconosciuta!"), MsgButtons::OkOnly, MsgIcon::Exclamation);
        }
    } else if (key == QLatin1String("PAGA")) {
        // Not with an empty list, no selection, or a deadline whose icon says it is paid.
        if (lstvwScadenze->ListItems().Count() == 0)
            return;
        const widgets::ListItem item = lstvwScadenze->SelectedItem();
        if (item.isNull())
            return;
        if (item.SmallIcon == QLatin1String("SALDATA")) {
            MsgBox(QStringLiteral("La scadenza risulta saldata!"), MsgButtons::OkOnly, MsgIcon::Information);
            return;
        }
        if (servizi.PagaScadenza)
            servizi.PagaScadenza(lstvwScadenze->selectedKey());
        // After paying, the list reloads keeping the selected deadline.
        lstvwScadenze->rememberSelection();
        caricaScadenze();
        lstvwScadenze->restoreSelection();
    } else if (key == QLatin1String("VISUALIZZA")) {
        const QString codice = lstvwScadenze->selectedKey();
        if (codice.isEmpty())
            return;
        // The service may be absent; the focus returns to the list either way.
        if (servizi.VisualizzaScadenza)
            servizi.VisualizzaScadenza(codice);
        core::SetFocusSicuro(lstvwScadenze);
    }
}

void frmSoggetti::lstvwDocumenti_DblClick()
{
    if (lstvwDocumenti->ListItems().Count() == 0)
        return;
    const QString link = lstvwDocumenti->SelectedItem().Tag;
    // The tag is stored as the chosen document even when it does not start with FA; only those are
    // opened.
    core::vars().strDocumentoScelto = link;
    if (link.left(2) == QLatin1String("FA") && masterdata::serviziSoggetti().CercaDocumento)
        masterdata::serviziSoggetti().CercaDocumento(2, 1);
}
