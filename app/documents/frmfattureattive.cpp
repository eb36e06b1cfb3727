/*
 * Browses and edits the heads of the invoices stored in FATTURE_ATTIVE_TESTA, one invoice at a
 * time, with four sections: customer data, lines, amounts and deadlines, the last three held by
 * their own tab widgets. The list rsFatture holds only codes. The code of its current row goes
 * into lblUnivoco and to every tab, and from there the head and the customer are read and shown
 * (CaricaFattura, then vMenu_MenuItemClick, then CaricaDatiCliente and the section's own loading).
 * Adding or editing goes through ImpostaModalitaDocumento, which opens the work unit m_unita and
 * holds the head in rsTesta; Conferma or Annulla then ends it, and both end in
 * TornaInConsultazione. The flags bNuovo, bInModifica and iSezione, and the code shown in
 * lblUnivoco, are the state that every handler reads before it acts.
 */
#include "app/documents/frmfattureattive.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/connessione.h"
#include "app/core/controlli.h"
#include "app/core/crypt.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "app/core/tabelle/masterdata.h"
#include "app/documents/avvisifatture.h"
#include "app/documents/eliminafattura.h"
#include "app/documents/frmdocumenticerca.h"
#include "app/documents/numerazione.h"
#include "app/documents/schedaimportifattura.h"
#include "app/documents/schedarighefattura.h"
#include "app/documents/schedascadenzefattura.h"
#include "app/masterdata/campisoggetto.h"
#include "app/masterdata/codiceiva.h"
#include "app/masterdata/limiticampi.h"
#include "app/masterdata/statoscadenze.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/ui/system.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/mktoolbaredit.h"
#include "platform/widgets/qvcbopagamenti.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/txteuroqv.h"
#include "platform/widgets/verticalmenu.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace documents {

// One instance for the whole program, built on its first call; the Stampa button calls its
// StampaFattura hook only when that hook has been set.
ServiziFattureAttive &serviziFattureAttive()
{
    static ServiziFattureAttive servizi;
    return servizi;
}

// Forwards a search result to the card when core::instance finds one; with no card, nothing
// happens.
void CercaDocumento(int sezione, int voce)
{
    if (auto *card = core::instance<frmFattureAttive>())
        card->CercaDocumento(sezione, voce);
}

} // namespace documents

namespace {

// The trailing space lets the section suffix follow, as in "Fatture Attive (Importi). Record 3 su
// 10".
const QString Titolo = QStringLiteral("Fatture Attive ");
// The table named to the list's options, to the numbering proposal and to the number check, so
// that all three work on the same heads.
const QString TabellaTesta = QStringLiteral("FATTURE_ATTIVE_TESTA");

// Can return null: every caller checks it before using the connection.
ADOjet_Conn *ado()
{
    return core::ado();
}

using documents::avvisoTransazione;
using documents::causaDaMostrare;
using masterdata::casella;
using masterdata::comboBloccato;
using masterdata::etichetta;

// A round mark with a letter, for the origins of the lines.
QIcon segno(const QColor &colore, const QString &lettera)
{
    // A 16 x 16 transparent pixmap; the circle is drawn 1 pixel in from the edge with a diameter
    // of 14, outlined in a darker shade of its fill, and the letter is white, bold and 9 pixels
    // high, centred on the whole square.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colore.darker(150), 1));
    p.setBrush(colore);
    p.drawEllipse(1, 1, 14, 14);
    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, lettera);
    return QIcon(pixmap);
}

// The general numeric test of the number box and the rate label.
bool numerico(const QString &text)
{
    // True only when masterdata::numeroDi yields a value. The edit checks use it for the document
    // number and the VAT rate label.
    return masterdata::numeroDi(text).has_value();
}

} // namespace

// The widgets are all built before collega() connects them, because the handlers use the members
// that these steps assign; connecting them first would reach null pointers.
frmFattureAttive::frmFattureAttive(QWidget *parent)
    : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmFattureAttive"));
    setWindowTitle(Titolo);
    // Never smaller than 10980 x 8640 twips.
    setMinimumSize(732, 576);

    tlbBase = new RecordToolbar(this);
    // These keys are the strings that tlbBase_ButtonClick and tastoScheda dispatch on; Cerca is
    // placed between Indietro and Avanti.
    tlbBase->addButtons({"Primo", "Indietro"});
    tlbBase->addButton(QStringLiteral("Cerca"), QStringLiteral("C&erca"), QStringLiteral("Cerca Documento"));
    tlbBase->addButtons({"Avanti", "Ultimo", "Elimina", "Aggiungi", "Modifica", "Aggiorna", "Chiudi", "Conferma",
                         "Annulla"});
    tlbBase->addButton(QStringLiteral("Stampa"), QStringLiteral("&Stampa"), QStringLiteral("Stampa documento"));

    vMenu = new widgets::VerticalMenu(this);
    vMenu->setObjectName(QStringLiteral("vMenu"));
    vMenu->setStyleSheet(QStringLiteral("background-color: #1f4e9c; color: white;"));
    // One menu of four items. Item number voce maps to tab index voce - 1 and to iSezione, so the
    // item order must match the order of the tabs added below.
    vMenu->addMenu(QStringLiteral("Fattura"),
                   QList<widgets::VerticalMenu::Item>{
                           {QStringLiteral("Cliente"), QStringLiteral("Cliente"), QStringLiteral("Cliente")},
                           {QStringLiteral("Articoli"), QStringLiteral("Articoli"), QStringLiteral("Articoli")},
                           {QStringLiteral("Riepilogo"), QStringLiteral("Riepilogo"), QStringLiteral("Riepilogo")},
                           {QStringLiteral("Scadenze"), QStringLiteral("Scadenze"), QStringLiteral("Scadenze")}});
    // Starts on item 1, the customer section, which matches tab 0.
    vMenu->setCurrentMenu(1);
    vMenu->setCurrentItem(1);
    vMenu->setFixedWidth(110);

    creaIcone();
    sstDocumento = new QTabWidget(this);
    sstDocumento->setObjectName(QStringLiteral("sstDocumento"));
    // The tabs are added in the menu's order: Anagrafica 0, Articoli 1, Riepilogo 2, Scadenze 3.
    // The tab and section code relies on index = item - 1.
    sstDocumento->addTab(creaAnagrafica(), QStringLiteral("Anagrafica"));
    schedaRighe = new documents::SchedaRigheFattura(*this);
    sstDocumento->addTab(schedaRighe, QStringLiteral("Articoli"));
    schedaImporti = new documents::SchedaImportiFattura(*this);
    sstDocumento->addTab(schedaImporti, QStringLiteral("Riepilogo"));
    schedaScadenze = new documents::SchedaScadenzeFattura(*this);
    sstDocumento->addTab(schedaScadenze, QStringLiteral("Scadenze"));

    auto *destra = new QVBoxLayout;
    destra->addWidget(creaIntestazione());
    destra->addWidget(sstDocumento, 1);
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(vMenu);
    corpo->addLayout(destra, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tlbBase);
    layout->addLayout(corpo, 1);

    // Connected last, once every widget the lambdas use exists.
    collega();
    resize(860, 640);
}

// A card destroyed without its close still leaves no transaction behind: m_unita undoes it.
frmFattureAttive::~frmFattureAttive() = default;

// ---- building ------------------------------------------------------------------------------

QWidget *frmFattureAttive::creaIntestazione()
{
    // Builds the head strip: code, number and suffix, date, type, reason, the shipped mark and the
    // customer's name. Its boxes stay read-only until edit mode unlocks them.
    tabPagamenti = new QFrame(this);
    tabPagamenti->setObjectName(QStringLiteral("tabPagamenti"));
    tabPagamenti->setFrameShape(QFrame::StyledPanel);

    lblUnivoco = etichetta(tabPagamenti, QStringLiteral("lblUnivoco"));
    lblUnivoco->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtNrDoucmento = new widgets::txtEuroQV(tabPagamenti);
    txtNrDoucmento->setObjectName(QStringLiteral("txtNrDoucmento"));
    // A whole number with no decimals, capped at masterdata::MassimoIntero; it is read back
    // through value() in testaMostrata and ControllaNumero.
    txtNrDoucmento->setNrdecimali(0);
    txtNrDoucmento->setReadOnly(true);
    txtNrDoucmento->setFixedWidth(80);
    masterdata::Limita(txtNrDoucmento, masterdata::MassimoIntero);
    core::NomeCampo(txtNrDoucmento, QStringLiteral("Documento Nr"));
    txtVarNrDocumento = casella(tabPagamenti, QStringLiteral("txtVarNrDocumento"),
                                masterdata::width::DocumentSuffix);
    txtVarNrDocumento->setReadOnly(true);
    txtVarNrDocumento->setFixedWidth(50);
    txtDataDocumento = new NewDataControlMarnok::NewDataControl(tabPagamenti);
    txtDataDocumento->setObjectName(QStringLiteral("txtDataDocumento"));
    // Disabled while browsing; ImpostaModalitaDocumento enables it only for editing.
    txtDataDocumento->setEnabled(false);
    txtDataDocumento->setFixedWidth(120);
    txtTipoDocumento = casella(tabPagamenti, QStringLiteral("txtTipoDocumento"),
                               masterdata::width::DocumentText);
    // Defaults shown until mostraTesta writes the stored type and reason.
    txtTipoDocumento->setText(QStringLiteral("Fattura Immediata"));
    txtCausale = casella(tabPagamenti, QStringLiteral("txtCausale"), masterdata::width::DocumentText);
    txtCausale->setText(QStringLiteral("Vendita"));
    // Read-only while browsing; it becomes editable only in edit mode.
    chkSpedito = new widgets::mk_CheckBox(QStringLiteral("Documento Spedito (non più modificabile)"), tabPagamenti);
    chkSpedito->setObjectName(QStringLiteral("chkSpedito"));
    chkSpedito->setEnabled(false);
    chkAnnoCorrente = new widgets::mk_CheckBox(QStringLiteral("Anno Corrente"), tabPagamenti);
    chkAnnoCorrente->setObjectName(QStringLiteral("chkAnnoCorrente"));
    lblRagioneSociale = etichetta(tabPagamenti, QStringLiteral("lblRagioneSociale"));
    QFont grassetto = lblRagioneSociale->font();
    grassetto.setBold(true);
    lblRagioneSociale->setFont(grassetto);
    // The shown texts never size the strip's columns: the head keeps one layout whatever
    // invoice, mode or window size.
    for (QLabel *testo : {lblUnivoco, lblRagioneSociale})
        testo->setSizePolicy(QSizePolicy::Ignored, testo->sizePolicy().verticalPolicy());

    auto *grid = new QGridLayout(tabPagamenti);
    grid->addWidget(new QLabel(QStringLiteral("Codice documento:")), 0, 0);
    grid->addWidget(lblUnivoco, 0, 1, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("Documento Nr:")), 1, 0);
    auto *numero = new QHBoxLayout;
    numero->addWidget(txtNrDoucmento);
    numero->addWidget(new QLabel(QStringLiteral("/")));
    numero->addWidget(txtVarNrDocumento);
    numero->addStretch(1);
    grid->addLayout(numero, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data:")), 1, 2);
    grid->addWidget(txtDataDocumento, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Tipo:")), 1, 4);
    grid->addWidget(txtTipoDocumento, 1, 5, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Causale:")), 2, 0);
    grid->addWidget(txtCausale, 2, 1, 1, 3);
    grid->addWidget(chkAnnoCorrente, 2, 4, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Ragione Sociale:")), 3, 0);
    grid->addWidget(lblRagioneSociale, 3, 1, 1, 4);
    grid->addWidget(chkSpedito, 3, 5, 1, 2, Qt::AlignRight);
    // The boxes of fixed size keep their place: only the type box takes the width left.
    grid->setColumnStretch(6, 1);
    return tabPagamenti;
}

// Builds the customer section. All of it sits in fraLocked0, which starts disabled, so while
// browsing nothing in it can be changed; ImpostaModalitaDocumento enables the group for editing.
QWidget *frmFattureAttive::creaAnagrafica()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    fraLocked0 = new QGroupBox(page);
    fraLocked0->setObjectName(QStringLiteral("fraLocked(0)"));
    fraLocked0->setEnabled(false);
    outer->addWidget(fraLocked0);

    // The code combo lists code, name and subject type, with two half-width columns.
    cboCodice = comboBloccato(fraLocked0, QStringLiteral("cboCodice"), QStringLiteral("CODICE_SOGGETTO"),
                              QStringLiteral("CODICE_SOGGETTO"), 100);
    cboCodice->setNomequery(
            QStringLiteral("SELECT CODICE_SOGGETTO, RAGIONE_SOCIALE, TipoSoggetto FROM SOGGETTI_ANAGRAFICA"));
    cboCodice->setElencocampi(QStringLiteral("RAGIONE_SOCIALE"));
    cboCodice->setWidthpercent(QStringLiteral("50,50"));
    // Both combos are keyed by CODICE_SOGGETTO, so a choice in either hands the subject code to
    // cboSoggetto_RowChosen.
    cboRagioneSociale = comboBloccato(fraLocked0, QStringLiteral("cboRagioneSociale"),
                                      QStringLiteral("RAGIONE_SOCIALE"), QStringLiteral("CODICE_SOGGETTO"), 100);
    // Address and city tell apart the customers of one name.
    cboRagioneSociale->setNomequery(
            QStringLiteral("SELECT CODICE_SOGGETTO,Ragione_Sociale,INDIRIZZO,Citta FROM SOGGETTI_ANAGRAFICA"));
    cboRagioneSociale->setElencocampi(QStringLiteral("INDIRIZZO,Citta"));
    cboRagioneSociale->setVisibleLength(widgets::mkDBLV::NameLength);

    // These helpers create the address, VAT, tax, payment and bank widgets that the grid below
    // places, so they must run first; cboIva is set up right after creaCampiIva because only then
    // does it exist.
    creaCampiIndirizzo(fraLocked0);
    creaCampiIva(fraLocked0);
    // VAT codes are listed with their rate and description, ordered by code.
    cboIva->setNomequery(QStringLiteral("SELECT CODICE,ALIQUOTA,DESCRIZIONE FROM CODICI_IVA"));
    cboIva->setOrderby(QStringLiteral("CODICE"));
    cboIva->setWidthpercent(QStringLiteral("30,48,20"));
    creaCampiFiscali(fraLocked0);
    creaCampiPagamento(fraLocked0);
    cboTrasportoACura = new QComboBox(fraLocked0);
    cboTrasportoACura->setObjectName(QStringLiteral("cboTrasportoACura"));
    cboTrasportoACura->addItems({QStringLiteral("Mittente"), QStringLiteral("Vettore"), QStringLiteral("Destinatario")});
    // Index 2 is "Destinatario", the same default that PulisciDocumento and a new invoice restore.
    cboTrasportoACura->setCurrentIndex(2);
    creaCampiBanca(fraLocked0);
    txtNote = casella(fraLocked0, QStringLiteral("txtNote"), masterdata::width::Notes);

    // A grid of seven columns (0 to 6). r moves on with the last widget of each row, so a row can
    // be inserted without renumbering the rest.
    auto *form = new QGridLayout(fraLocked0);
    int r = 0;
    form->addWidget(new QLabel(QStringLiteral("Codice Cliente:")), r, 0);
    form->addWidget(cboCodice, r, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Ragione Sociale:")), r, 3);
    form->addWidget(cboRagioneSociale, r++, 4, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Indirizzo:")), r, 0);
    form->addWidget(txtIndirizzo, r++, 1, 1, 6);
    form->addWidget(new QLabel(QStringLiteral("Città - CAP:")), r, 0);
    form->addWidget(cboCitta, r, 1, 1, 4);
    form->addWidget(cboCAP, r++, 5, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Prov-Reg-Stato:")), r, 0);
    form->addWidget(cboProvincia, r, 1);
    form->addWidget(cboRegione, r, 2, 1, 2);
    form->addWidget(cboStato, r, 4, 1, 2);
    form->addWidget(txtIDStato, r++, 6);
    form->addWidget(new QLabel(QStringLiteral("IVA:")), r, 0);
    form->addWidget(cboIva, r, 1);
    form->addWidget(lblIVADesc, r, 2, 1, 4);
    form->addWidget(lblIVAPerc, r++, 6);
    form->addWidget(new QLabel(QStringLiteral("Partita IVA:")), r, 0);
    form->addWidget(txtPartitaIva, r, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Codice Fiscale:")), r, 3);
    form->addWidget(txtCodiceFiscale, r++, 4, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Tipo Pagamento:")), r, 0);
    form->addWidget(cboTipoPagamento, r, 1, 1, 2);
    form->addWidget(lblPagamentoDESC, r++, 3, 1, 4);
    form->addWidget(new QLabel(QStringLiteral("Trasporto a cura:")), r, 0);
    form->addWidget(cboTrasportoACura, r++, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Nome Banca:")), r, 0);
    form->addWidget(txtNomeBanca, r, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Agenzia Banca:")), r, 3);
    form->addWidget(txtAgenziaBanca, r++, 4, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("ABI:")), r, 0);
    form->addWidget(txtABIBanca, r, 1);
    form->addWidget(new QLabel(QStringLiteral("CAB:")), r, 2);
    form->addWidget(txtCABBanca, r, 3);
    form->addWidget(new QLabel(QStringLiteral("IBAN:")), r, 4);
    form->addWidget(txtIbanBanca, r++, 5, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Note:")), r, 0);
    form->addWidget(txtNote, r++, 1, 1, 6);
    // The empty stretching row below the last one keeps the fields at the top.
    form->setRowStretch(r, 1);
    for (int c : {1, 2, 4, 5})
        form->setColumnStretch(c, 1);
    return page;
}

// Fills the list icons: the shared icons first, then eight round marks keyed by the strings below.
// FATTURATO and FATTURA share the letter F, and ACCETTATO and ANAGRAFICA share A; their colours
// tell them apart.
void frmFattureAttive::creaIcone()
{
    imlElencoArticoli = new widgets::ImageList(this);
    imlElencoArticoli->setObjectName(QStringLiteral("imlElencoArticoli"));
    masterdata::AggiungiIcone(imlElencoArticoli);
    const struct
    {
        const char *key;
        QColor colore;
        const char *lettera;
    } segni[] = {{"FATTURATO", QColor(0x2e, 0x7d, 0x32), "F"}, {"LAVORAZIONE", QColor(0xef, 0x6c, 0x00), "L"},
                 {"ACCETTATO", QColor(0x00, 0x83, 0x8f), "A"},  {"DDT", QColor(0x6a, 0x1b, 0x9a), "D"},
                 {"ORDINE", QColor(0x45, 0x5a, 0x64), "O"},     {"MANUALE", QColor(0x79, 0x55, 0x48), "M"},
                 {"FATTURA", QColor(0x1f, 0x4e, 0x9c), "F"},    {"ANAGRAFICA", QColor(0x15, 0x65, 0xc0), "A"}};
    for (const auto &s : segni)
        imlElencoArticoli->add(QString::fromLatin1(s.key), segno(s.colore, QString::fromLatin1(s.lettera)));
}

void frmFattureAttive::collega()
{
    // The button's objectName is the key string the dispatcher compares.
    connect(tlbBase, &RecordToolbar::ButtonClick, this,
            [this](QAction *button) { tlbBase_ButtonClick(button->objectName()); });
    // The menu signal passes pointers; they are dereferenced here so that the handler takes plain
    // numbers.
    connect(vMenu, &widgets::VerticalMenu::MenuItemClick, this,
            [this](int *menu, int *item) { vMenu_MenuItemClick(*menu, *item); });
    // A tab picked on the strip goes through the section handling like the menu's items.
    connect(sstDocumento, &QTabWidget::currentChanged, this, [this](int indice) {
        // m_cambioScheda is set while mostraScheda moves the strip itself, and picking the tab
        // already shown is ignored; either case would otherwise run the section handling again.
        if (m_cambioScheda || indice == iSezione)
            return;
        // Tab index + 1 is the menu item. Afterwards the strip is put back on iSezione's tab, so a
        // switch that the handler refused (edit mode, missing head data) leaves the strip on the
        // section still current.
        vMenu_MenuItemClick(1, indice + 1);
        mostraScheda(iSezione);
    });
    connect(chkAnnoCorrente, &widgets::mk_CheckBox::Click, this, &frmFattureAttive::chkAnnoCorrente_Click);

    using widgets::ListItem;
    // Both combos share one handler, which receives the subject code as key.
    connect(cboCodice, &widgets::mkDBLV::rowChosen, this,
            [this](QString *key, ListItem *) { cboSoggetto_RowChosen(*key); });
    connect(cboRagioneSociale, &widgets::mkDBLV::rowChosen, this,
            [this](QString *key, ListItem *) { cboSoggetto_RowChosen(*key); });
    // A chosen VAT code fills the code box and the two labels from the chosen row's sub-items.
    connect(cboIva, &widgets::mkDBLV::rowChosen, this, [this](QString *key, ListItem *item) {
        cboIva->setText(*key);
        lblIVADesc->setText(item->SubItems(1));
        lblIVAPerc->setText(item->SubItems(2));
    });
    // With no code, the rate label shows 0; ControllaDatiFattura still refuses the save, because
    // the code text is empty.
    connect(cboIva, &widgets::mkDBLV::selectionCleared, this, [this] {
        cboIva->setText(QString());
        lblIVADesc->clear();
        lblIVAPerc->setText(QStringLiteral("0"));
    });
    connect(cboTipoPagamento, &widgets::qvCboPagamenti::PagamentoScelto, this,
            [this](const QString &codice, const QString &descrizione) {
                cboTipoPagamento->setCodicePagamento(codice);
                lblPagamentoDESC->setText(descrizione);
            });
    connect(cboTipoPagamento, &widgets::qvCboPagamenti::LostFocus, this, [this] {
        // Leaving the payment combo with no code clears the description, so no description is left
        // from an earlier choice.
        if (cboTipoPagamento->CodicePagamento().isEmpty())
            lblPagamentoDESC->clear();
    });
    // The shown invoice deleted on another workstation: the card reads its list again and shows
    // the invoice that took its place.
    connect(&documents::avvisiFatture(), &documents::AvvisiFatture::fatturaEliminata, this,
            [this](const QString &codice) {
                // Only while browsing, only for the invoice shown, and only with a list open. The
                // current position is passed so that the invoice now at that place is the one
                // shown.
                if (!inModifica() && codice == lblUnivoco->text() && rsFatture)
                    MostraFatturaSostituta(rsFatture->absolutePosition());
            });
    // The shown invoice found changed on another workstation (marked shipped): the card shows
    // its head as stored, and the tab shown follows it (a shipped invoice's lines locked).
    connect(&documents::avvisiFatture(), &documents::AvvisiFatture::testaCambiata, this,
            [this](const QString &codice) {
                if (!inModifica() && codice == lblUnivoco->text())
                    CaricaFattura();
            });

    // The card's Ctrl+Alt keys: the sections and the toolbar's buttons.
    for (const int tasto : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_P, Qt::Key_N, Qt::Key_V, Qt::Key_U, Qt::Key_E,
                            Qt::Key_L, Qt::Key_A, Qt::Key_M, Qt::Key_C, Qt::Key_R}) {
        core::tastoCtrlAlt(this, tasto, [this, tasto](Qt::KeyboardModifiers modifiers) {
            tastoScheda(tasto, modifiers);
        });
    }
}

// ---- opening and the key list --------------------------------------------------------------

void frmFattureAttive::Form_Load()
{
    // The base form's loading runs first, then the card's defaults.
    ChildForm::Form_Load();
    // The list starts filtered to the current year.
    chkAnnoCorrente->setValue(1);
    schedaRighe->lstvwArticoli->setSmallIcons(imlElencoArticoli);
    schedaRighe->lstvwArticoli->setIcons(imlElencoArticoli);
    schedaScadenze->lstvwScadenze->setSmallIcons(imlElencoArticoli);
    // Browsing mode: toolbar for navigation, boxes read-only and the combos with no live
    // connection.
    ImpostaModalitaDocumento(false, true);
    // Called directly so that the list is opened and its last invoice shown on load.
    chkAnnoCorrente_Click();
}

void frmFattureAttive::Form_Activate()
{
    ChildForm::Form_Activate();
    // A payment made meanwhile on another workstation, or in another window, shows at once.
    if (iSezione == 3 && !lblUnivoco->text().isEmpty())
        schedaScadenze->Rileggi();
}

bool frmFattureAttive::ApriElenco()
{
    // Any earlier list is closed before a new one is opened, so a failed open leaves rsFatture
    // empty rather than stale.
    core::ChiudiRecordset(rsFatture);
    ADOjet_Conn *a = ado();
    if (!a)
        return false;
    // Only codes are read; each invoice's head is read on its own by CaricaFattura.
    SqlFragment sql{QStringLiteral("SELECT CODICE FROM FATTURE_ATTIVE_TESTA"), {}};
    // DOCUMENTO_DATA is stored as a number whose digits above the last four are the year, so
    // integer division by 10000 leaves the year, which is compared with today's.
    if (chkAnnoCorrente->value() != 0)
        sql.append(SqlFragment{QStringLiteral(" WHERE DOCUMENTO_DATA / 10000 = ?"),
                               {platform::clock().today().year()}});
    // Year first, then number: with the filter off, the invoices of each year follow one another
    // in numbering order.
    sql.append(QStringLiteral(" ORDER BY DOCUMENTO_DATA / 10000, DOCUMENTO_NR"));
    db::RecordsetOptions opzioni;
    opzioni.table = TabellaTesta;
    // The key column lets searches and bookmarks locate rows by CODICE.
    opzioni.key = {QStringLiteral("CODICE")};
    rsFatture = a->Recordset(sql, false, opzioni);
    // Without a recorded error, a null list is reported to no one; the caller only sees false.
    if (!rsFatture && a->lastError())
        core::ErroreGenerico(*a->lastError());
    return rsFatture != nullptr;
}

void frmFattureAttive::chkAnnoCorrente_Click()
{
    // Invoices that cannot be read are told by that failure alone, never as "no document".
    if (!ApriElenco())
        return;
    // With the list ordered by year and number, the last row is the most recent invoice.
    if (ADOjet_Conn *a = ado())
        a->MuoviUltimo(rsFatture.get());
    CaricaFattura();
}

// ---- showing the invoice -------------------------------------------------------------------

void frmFattureAttive::svuotaCard()
{
    // Clears the head and customer, and puts a single space in the name label.
    PulisciDocumento();
    lblRagioneSociale->setText(QStringLiteral(" "));
}

// lblUnivoco is where the card keeps its current code. Every tab is given the same code, so all
// sections read one invoice; an empty code leaves them with none.
void frmFattureAttive::mostraCodice(const QString &codice)
{
    lblUnivoco->setText(codice);
    schedaRighe->setCodiceFattura(codice);
    schedaImporti->setCodiceFattura(codice);
    schedaScadenze->setCodiceFattura(codice);
}

void frmFattureAttive::PulisciDocumento()
{
    mostraCodice(QString());
    txtDataDocumento->setData(QString());
    // The cast is needed because a braced list takes one pointer type and the number box has its
    // own widget type.
    for (QLineEdit *box : {static_cast<QLineEdit *>(txtNrDoucmento), txtVarNrDocumento, txtTipoDocumento,
                           txtCausale, txtIndirizzo, txtIDStato, txtPartitaIva, txtCodiceFiscale, txtNomeBanca,
                           txtAgenziaBanca, txtABIBanca, txtCABBanca, txtIbanBanca, txtNote})
        box->clear();
    for (widgets::mkDBLV *combo :
         {cboCodice, cboRagioneSociale, cboCitta, cboCAP, cboProvincia, cboRegione, cboStato, cboIva})
        combo->setText(QString());
    // The tags hold the chosen subject code; they are cleared apart from the text so that no
    // earlier choice stays.
    cboCodice->setTag(QString());
    cboRagioneSociale->setTag(QString());
    cboTipoPagamento->setCodicePagamento(QString());
    lblIVADesc->clear();
    lblIVAPerc->clear();
    lblPagamentoDESC->clear();
    // The shipped mark and the tabs' lists are left as they are; mostraNessunaFattura clears those
    // as well.
    cboTrasportoACura->setCurrentIndex(2);
}

void frmFattureAttive::mostraScheda(int indice)
{
    // Set around the change so that the strip's currentChanged handler ignores a move made by the
    // card itself.
    m_cambioScheda = true;
    sstDocumento->setCurrentIndex(indice);
    m_cambioScheda = false;
}

void frmFattureAttive::mostraTesta(const documents::TestaDocumento &testa)
{
    txtNrDoucmento->setText(QString::number(testa.numero));
    txtVarNrDocumento->setText(testa.suffisso);
    // The stored date is a number; DataDaNumero turns it into the shown date.
    txtDataDocumento->DataDaNumero(testa.data);
    txtCausale->setText(testa.causale);
    chkSpedito->setValue(testa.spedito ? 1 : 0);
    txtTipoDocumento->setText(testa.tipo);
}

// Copies only the subject's own data. Transport and notes belong to the invoice and are set by
// mostraCliente, so choosing another customer in edit mode keeps them.
void frmFattureAttive::copiaSoggetto(const documents::ClienteDocumento &c)
{
    cboCodice->setText(c.codiceSoggetto);
    cboRagioneSociale->setText(c.ragioneSociale);
    // The name stands for this client among others of the same name.
    cboRagioneSociale->setTag(c.codiceSoggetto);
    txtIndirizzo->setText(c.indirizzo);
    cboCitta->setText(c.citta);
    cboCAP->setText(c.cap);
    cboProvincia->setText(c.provincia);
    cboRegione->setText(c.regione);
    cboStato->setText(c.stato);
    txtIDStato->setText(c.statoId);
    cboIva->setText(c.ivaCodice);
    lblIVADesc->setText(c.ivaDescrizione);
    lblIVAPerc->setText(c.ivaAliquota);
    txtPartitaIva->setText(c.partitaIva);
    txtCodiceFiscale->setText(c.codiceFiscale);
    txtABIBanca->setText(c.bancaAbi);
    txtCABBanca->setText(c.bancaCab);
    txtIbanBanca->setText(c.bancaIban);
    txtNomeBanca->setText(c.bancaNome);
    txtAgenziaBanca->setText(c.bancaFiliale);
    cboTipoPagamento->setCodicePagamento(c.pagamentoCodice);
    lblPagamentoDESC->setText(c.pagamentoDescrizione);
}

void frmFattureAttive::mostraCliente(const documents::ClienteDocumento &c)
{
    copiaSoggetto(c);
    // The name in the head is indented by two spaces.
    lblRagioneSociale->setText(QStringLiteral("  ") + c.ragioneSociale);
    // findText gives -1 for a text that is not one of the three entries, and index -1 leaves the
    // combo with no selection.
    const int trasporto = cboTrasportoACura->findText(c.trasporto);
    cboTrasportoACura->setCurrentIndex(trasporto);
    txtNote->setText(c.note);
}

// The inverse of mostraTesta: builds the head from the boxes, as saving and the number check read
// it.
documents::TestaDocumento frmFattureAttive::testaMostrata() const
{
    documents::TestaDocumento t;
    // value() is an amount; integer division of its units by Money::Scale drops the fraction,
    // leaving the whole document number.
    t.numero = qint32(txtNrDoucmento->value().units() / Money::Scale);
    t.suffisso = txtVarNrDocumento->text();
    // The date turned back into its stored number; the section check treats 0 as no date.
    t.data = txtDataDocumento->NumeroDaData();
    t.causale = txtCausale->text();
    t.tipo = txtTipoDocumento->text();
    t.spedito = chkSpedito->value() != 0;
    return t;
}

QString frmFattureAttive::numeroMostrato() const
{
    // The number with its suffix after a slash: 12 with suffix "bis" gives "12/bis", and with no
    // suffix just "12".
    QString numero = txtNrDoucmento->text();
    if (!txtVarNrDocumento->text().isEmpty())
        numero += QLatin1Char('/') + txtVarNrDocumento->text();
    return numero;
}

// Everything the save writes about the customer, read from the boxes, including the rate as the
// label shows it.
documents::ClienteDocumento frmFattureAttive::clienteMostrato() const
{
    documents::ClienteDocumento c;
    c.codiceSoggetto = cboCodice->text();
    c.ragioneSociale = cboRagioneSociale->text();
    c.indirizzo = txtIndirizzo->text();
    c.citta = cboCitta->text();
    c.cap = cboCAP->text();
    c.provincia = cboProvincia->text();
    c.regione = cboRegione->text();
    c.stato = cboStato->text();
    c.statoId = txtIDStato->text();
    c.ivaCodice = cboIva->text();
    c.ivaDescrizione = lblIVADesc->text();
    c.ivaAliquota = lblIVAPerc->text();
    c.partitaIva = txtPartitaIva->text();
    c.codiceFiscale = txtCodiceFiscale->text();
    c.pagamentoCodice = cboTipoPagamento->CodicePagamento();
    c.pagamentoDescrizione = lblPagamentoDESC->text();
    c.trasporto = cboTrasportoACura->currentText();
    c.bancaNome = txtNomeBanca->text();
    c.bancaFiliale = txtAgenziaBanca->text();
    c.bancaAbi = txtABIBanca->text();
    c.bancaCab = txtCABBanca->text();
    c.bancaIban = txtIbanBanca->text();
    c.note = txtNote->text();
    return c;
}

void frmFattureAttive::CaricaFattura()
{
    // No list, or no current row (an empty list, or past its end): the card is cleared and kept on
    // the customer section.
    if (!rsFatture || !rsFatture->hasCurrentRow()) {
        MsgBox(QStringLiteral("Nessun documento disponibile!"), MsgButtons::OkOnly, MsgIcon::Information);
        svuotaCard();
        iSezione = 0;
        vMenu->setCurrentItem(1);
        mostraScheda(0);
        aggiornaTitolo(QStringLiteral("(Anagrafica)"));
        return;
    }
    // The code is shown, and handed to the tabs, before the head is read, so every section follows
    // the new row.
    mostraCodice(rsFatture->value(QStringLiteral("CODICE")).toString());
    // Three outcomes: a failed read, no row (deleted meanwhile) or the head.
    const auto testa = documents::LeggiTestaDocumento(lblUnivoco->text());
    if (!testa) {
        // On a read failure, the code stays shown but the head boxes keep their earlier values.
        core::ErroreGenerico(testa.causa());
        return;
    }
    if (!*testa) {
        // Deleted on another workstation since the list was read: the card moves on.
        documents::AvvisaFatturaEliminata(lblUnivoco->text());
        return;
    }
    mostraTesta(**testa);
    // Runs the current section's handling again, which reads the customer and reloads that section
    // for this invoice.
    vMenu_MenuItemClick(vMenu->currentMenu(), vMenu->currentItem());
}

bool frmFattureAttive::CaricaDatiCliente()
{
    // Like the head, three outcomes: a failed read, no row, or the customer data.
    const auto cliente = documents::LeggiClienteDocumento(lblUnivoco->text());
    if (!cliente) {
        core::ErroreGenerico(cliente.causa());
        // A failed read is told and still returns true, so the caller goes on with the section;
        // only a deleted invoice returns false and stops it.
        return true;
    }
    if (!*cliente) {
        documents::AvvisaFatturaEliminata(lblUnivoco->text());
        return false;
    }
    mostraCliente(**cliente);
    return true;
}

void frmFattureAttive::aggiornaTitolo(const QString &suffisso)
{
    ADOjet_Conn *a = ado();
    // Both are clamped to 0, so a list with no current row reads "Record 0 su 0" rather than a
    // negative position.
    const int posizione = rsFatture ? qMax(0, rsFatture->absolutePosition()) : 0;
    const int conta = rsFatture && a ? qMax(0, a->RecordConta(rsFatture.get())) : 0;
    setWindowTitle(Titolo + suffisso + QStringLiteral(". Record %1 su %2").arg(posizione).arg(conta));
    // The main window's status bar is refreshed after the title changes.
    if (frmMain *main = frmMain::instance())
        main->BarraDiStato();
}

void frmFattureAttive::vMenu_MenuItemClick(int sezione, int voce)
{
    Q_UNUSED(sezione);
    // Clamped to the four items: 0 becomes 1 and 7 becomes 4.
    voce = qBound(1, voce, 4);
    // During an edit only the customer section can be reached; the menu is put back on the section
    // still shown.
    if (inModifica() && voce > 1) {
        vMenu->setCurrentItem(iSezione + 1);
        return;
    }
    // With no invoice shown and none being added, only the customer section is offered.
    if (lblUnivoco->text().isEmpty() && !bNuovo) {
        iSezione = 0;
        vMenu->setCurrentItem(1);
        mostraScheda(0);
        return;
    }
    // In edit mode this point is reached only for item 1, since the others returned above. It
    // refuses while the code, the date or a numeric document number is still missing.
    if (inModifica()
        && (lblUnivoco->text().isEmpty() || txtDataDocumento->NumeroDaData() == 0
            || !numerico(txtNrDoucmento->text()))) {
        MsgBox(QStringLiteral("Inserire i dati della sezione principale, prima di procedere con le altre sezioni!"),
               MsgButtons::OkOnly, MsgIcon::Exclamation);
        return;
    }
    // Item to section: item 3 gives iSezione 2, the amounts.
    iSezione = qint16(voce - 1);
    vMenu->setCurrentMenu(1);
    vMenu->setCurrentItem(voce);
    mostraScheda(iSezione);
    setWindowTitle(Titolo);
    // An invoice deleted on another workstation: the card has moved on to the one in its place.
    if (!inModifica() && rsFatture && rsFatture->hasCurrentRow() && !CaricaDatiCliente())
        return;
    QString suffisso;
    switch (iSezione) {
    case 0:
        suffisso = QStringLiteral("(Anagrafica)");
        if (inModifica())
            core::SetFocusSicuro(cboRagioneSociale->lineEdit());
        break;
    case 1:
        suffisso = QStringLiteral("(Elenco articoli)");
        // Lines are shown again for this invoice; focus goes to the free-line button only on an
        // unshipped invoice while browsing.
        MuoviArticoli();
        if (chkSpedito->value() == 0 && !inModifica())
            core::SetFocusSicuro(schedaRighe->cmdAggiungiLibero);
        break;
    case 2:
        suffisso = QStringLiteral("(Importi)");
        schedaImporti->CaricaImporti();
        break;
    default:
        suffisso = QStringLiteral("(Scadenze)");
        schedaScadenze->CaricaScadenze();
        core::SetFocusSicuro(schedaScadenze->cmdAggiungiScadenza);
        break;
    }
    aggiornaTitolo(suffisso);
}

// ---- lines ---------------------------------------------------------------------------------

void frmFattureAttive::MuoviArticoli()
{
    // The lines' tab does the work; the card only keeps the entry point.
    schedaRighe->MuoviArticoli();
}

// ---- modes ---------------------------------------------------------------------------------

bool frmFattureAttive::ImpostaModalitaDocumento(bool nuovo, bool sfoglia)
{
    // The toolbar is switched first; every failure below switches it back to browsing.
    core::ImpostaModificaToolbar(sfoglia, tlbBase);
    ADOjet_Conn *a = ado();
    // Edit mode: it needs a connection and a work unit of the card's own, then the head, new or
    // held, before any box is unlocked.
    if (!sfoglia) {
        if (!a) {
            core::ImpostaModificaToolbar(true, tlbBase);
            return false;
        }
        // A unit opened for this edit alone; it is kept in m_unita for the whole edit, and
        // discarding it undoes what was not committed.
        UnitaDiLavoro unita = UnitaDiLavoro::propria(*a);
        if (!unita) {
            core::ImpostaModificaToolbar(true, tlbBase);
            return false;
        }
        m_unita = std::move(unita);
        // A new invoice gets a freshly generated code; an edit keeps the one shown.
        const QString codice = nuovo ? core::GeneraCodice() : lblUnivoco->text();
        Errore errore;
        bool eliminata = false;
        // Any head still held from before is closed first.
        core::ChiudiRecordset(rsTesta);
        if (nuovo) {
            rsTesta = documents::ApriTestaDocumento(nuovo, codice, &errore);
        } else if (Esito<core::Rilettura> letta = documents::RileggiTestaDocumento(codice); !letta) {
            errore = letta.causa();
        } else {
            eliminata = letta->eliminata();
            rsTesta = letta->prendiSalvata();
        }
        if (!rsTesta) {
            // Nothing to edit (the row is gone, or another workstation holds it): the transaction
            // ends here, before any box, and the card stays browsing. A head deleted on another
            // workstation moves the card on to the invoice in its place.
            core::ChiudiRecordset(rsTesta);
            m_unita.reset();
            core::ImpostaModificaToolbar(true, tlbBase);
            bNuovo = false;
            bInModifica = false;
            if (eliminata)
                documents::AvvisaFatturaEliminata(codice);
            else
                core::ErroreAggiornamento(errore);
            return false;
        }
        // Shown only once the head is held, so the tabs follow the code being edited.
        mostraCodice(codice);
    }

    vMenu->setEnabled(sfoglia);
    // Set in both modes; for an existing invoice, mostraTesta below writes the stored reason over
    // it.
    txtCausale->setText(QStringLiteral("Vendita"));
    txtNrDoucmento->setReadOnly(sfoglia);
    txtVarNrDocumento->setReadOnly(sfoglia);
    txtDataDocumento->setEnabled(!sfoglia);
    chkAnnoCorrente->setEnabled(sfoglia);
    chkSpedito->setEnabled(!sfoglia);
    fraLocked0->setEnabled(!sfoglia);
    // The lines' toolbar works only while browsing; during a head edit it is locked.
    schedaRighe->tlbArticoli->setEnabled(sfoglia);

    // A default-built QSqlDatabase is no connection, so the combos cannot list anything while
    // browsing; editing gives them the program's database.
    const QSqlDatabase cnn = sfoglia ? QSqlDatabase() : core::vars().cnnDatabase;
    for (widgets::mkDBLV *combo :
         {cboCodice, cboRagioneSociale, cboIva, cboCitta, cboCAP, cboProvincia, cboRegione, cboStato})
        combo->setConnessione(cnn);
    cboTipoPagamento->setConnessione(cnn);
    if (sfoglia)
        return true;

    if (nuovo) {
        // The numbering proposal is for today's year. A failed proposal is told, and the boxes
        // take a default-built number instead.
        const Esito<documents::NuovoNumeroDocumento> proposto = documents::ProssimoNumeroDocumento(
                qint16(platform::clock().today().year()), TabellaTesta);
        if (!proposto)
            core::ErroreGenerico(proposto.causa());
        const documents::NuovoNumeroDocumento numero
                = proposto ? *proposto : documents::NuovoNumeroDocumento();
        txtNrDoucmento->setText(QString::number(numero.numero));
        txtDataDocumento->setData(numero.data);
        txtVarNrDocumento->clear();
        lblRagioneSociale->clear();
        // The document type comes from the program's registry key, and "Fattura Immediata" is used
        // when that value is empty.
        QString tipo = core::LeggiRegistro(core::HKEY_LOCAL_MACHINE, QString::fromLatin1(core::ChiaveProgramma),
                                           QStringLiteral("TipoDocumento"))
                               .toString();
        txtTipoDocumento->setText(tipo.isEmpty() ? QStringLiteral("Fattura Immediata") : tipo);
        // An empty customer clears every subject box in one call.
        copiaSoggetto({});
        cboCodice->setTag(QString());
        txtNote->clear();
        cboTrasportoACura->setCurrentIndex(2);
        schedaRighe->lstvwArticoli->clearRows();
        schedaImporti->svuota();
        // A new invoice starts unshipped.
        chkSpedito->setValue(0);
    } else {
        // The head as stored now that it is held, every column the save writes: what another
        // workstation stored since the card showed it (the kind and the shipped mark, the
        // transport and the notes as well) is shown, and written back as it is unless changed here.
        mostraTesta(documents::TestaDaRecordset(*rsTesta));
        mostraCliente(documents::ClienteDaRecordset(*rsTesta));
    }
    return true;
}

bool frmFattureAttive::ControllaDatiFattura()
{
    // The generic field checks run before the document-specific ones below.
    if (!core::ControllaCampi(this))
        return false;
    // A document number is never negative.
    const Money valore = txtNrDoucmento->value();
    // Zero is allowed here; only values below zero are refused.
    if (valore < Money()) {
        core::ValoreNonValido(txtNrDoucmento, QStringLiteral("Documento Nr"));
        return false;
    }
    {
        // Held only while the number is counted: the boxes below wait for the user without it.
        ADOjet_Conn *a = ado();
        if (!a)
            return false;
        // Opened inside this block, so the numbering is let go at its end, before any message
        // below.
        ADOjet_Conn::SavepointGuard numerazione(*a);
        if (!numerazione.isOpen()) {
            core::ErroreGenerico(a->lastError().value_or(Errore()));
            return false;
        }
        // On a refusal, ControllaNumero has already undone the savepoint and told the user.
        if (!ControllaNumero(numerazione))
            return false;
    }
    // This local lambda shadows the member of the same name: it only brings the card back to the
    // customer section.
    auto mostraTesta = [this] {
        iSezione = 0;
        vMenu->setCurrentItem(1);
        mostraScheda(0);
    };
    // Always returns false, so every check can end with return rifiuta(...).
    auto rifiuta = [mostraTesta](const QString &testo, QWidget *controllo, widgets::mkDBLV *tendina) {
        MsgBox(testo, MsgButtons::OkOnly, MsgIcon::Exclamation);
        mostraTesta();
        if (tendina)
            tendina->openDropDown();
        core::SetFocusSicuro(controllo);
        return false;
    };
    // A typed code or name counts only as the listed client it names, whose data it then loads;
    // a name several clients bear only as the chosen one among them; of a failed reading only
    // the failure is told.
    core::Voce cliente = core::ControllaVoce(cboCodice, core::Verifica::Digitata);
    // A valid code has its name checked as well.
    if (cliente == core::Voce::Valida) {
        cliente = core::ControllaVoce(cboRagioneSociale, core::Verifica::Digitata);
    } else if (cliente == core::Voce::Vuota && cboRagioneSociale->textTyped()) {
        // No code, a name typed: one that several clients bear is told as such; one that names a
        // client chooses it, and stands as the code it brings.
        const core::Voce nome = core::ControllaVoce(cboRagioneSociale, core::Verifica::Digitata);
        // For example, no code and a name typed that two clients share gives Ambigua; a name that
        // only one client bears is Valida, and the code it filled in is then checked.
        if (nome == core::Voce::Ambigua || nome == core::Voce::Fallita)
            cliente = nome;
        else if (nome == core::Voce::Valida)
            cliente = core::ControllaVoce(cboCodice, core::Verifica::Digitata);
    }
    // The failure has already been told; no further message.
    if (cliente == core::Voce::Fallita)
        return false;
    if (cliente == core::Voce::Ambigua)
        return rifiuta(QStringLiteral("Più clienti hanno questo nome: sceglierlo dall'elenco!"),
                       cboRagioneSociale->lineEdit(), cboRagioneSociale);
    // Anything else left (nothing given, or an unknown client) asks for the client to be chosen.
    if (cliente != core::Voce::Valida)
        return rifiuta(QStringLiteral("Selezionate il Cliente prima di memorizzare l'ordine"), cboCodice->lineEdit(),
                       cboCodice);
    // A typed code takes the table's description and rate.
    if (!masterdata::ControllaCodiceIvaDigitato(cboIva)) {
        mostraTesta();
        core::SetFocusSicuro(cboIva->lineEdit());
        return false;
    }
    // Either no VAT code or a rate label that is not numeric, for example one left empty.
    if (cboIva->text().isEmpty() || !numerico(lblIVAPerc->text()))
        return rifiuta(QStringLiteral("Selezionate il codice IVA del cliente"), cboIva->lineEdit(), cboIva);
    if (txtTipoDocumento->text().isEmpty())
        return rifiuta(QStringLiteral("Inserite il Tipo di documento, esempio [Fattura, Fattura Attiva, Fattura "
                                      "Immediata ....]"),
                       txtTipoDocumento, nullptr);
    return true;
}

bool frmFattureAttive::ControllaNumero(ADOjet_Conn::SavepointGuard &numerazione)
{
    // The check returns an empty text when the number is allowed, the refusal text when it is not,
    // or a failure.
    const Esito<QString> ammesso = documents::ControllaNumeroDocumento(
            TabellaTesta, lblUnivoco->text(), qint32(txtNrDoucmento->value().units() / Money::Scale),
            txtDataDocumento->NumeroDaData(), txtVarNrDocumento->text());
    if (ammesso && ammesso->isEmpty())
        return true;
    // The savepoint is undone before any message, so the numbering is not held while the user
    // reads it.
    numerazione.annulla();
    if (!ammesso)
        core::ErroreGenerico(ammesso.causa());
    else
        documents::MostraRifiutoNumero(*ammesso);
    core::SetFocusSicuro(txtNrDoucmento);
    return false;
}

void frmFattureAttive::Conferma()
{
    // Outside an edit, there is nothing to confirm.
    if (!inModifica())
        return;
    ADOjet_Conn *a = ado();
    if (!a || !ControllaDatiFattura())
        return;
    // The number is checked again and the year's numbering kept until the head is written and
    // committed, so that no other workstation saves the same number meanwhile (one may have
    // taken it since the checks). A refusal lets it go at once, undoing this savepoint, and
    // the card stays in its mode for another number.
    ADOjet_Conn::SavepointGuard numerazione(*a);
    if (!numerazione.isOpen()) {
        core::ErroreGenerico(a->lastError().value_or(Errore()));
        return;
    }
    // An edit that keeps the stored number, suffix and date changes nothing another
    // workstation's check counts: it is written without the numbering, so that the boxes of the
    // deadlines' regeneration never hold it.
    const documents::TestaDocumento testa = testaMostrata();
    const auto salvato = [this](const char *campo) { return rsTesta->value(QString::fromLatin1(campo)); };
    // A new row (Add mode) never counts as the same number; an existing one does only when its
    // number, suffix and date all match the stored values.
    const bool stessoNumero = rsTesta && rsTesta->editMode() != db::EditMode::Add && rsTesta->hasCurrentRow()
                              && salvato("DOCUMENTO_NR").toLongLong() == testa.numero
                              && salvato("DOCUMENTO_NR_VAR").toString() == testa.suffisso
                              && salvato("DOCUMENTO_DATA").toLongLong() == testa.data;
    if (!stessoNumero && !ControllaNumero(numerazione))
        return;
    // From here the numbering, once taken, is held until the transaction ends: the boxes that
    // tell something meanwhile (the paid deadlines' refusal, the deadlines' regeneration) wait
    // until it is let go, and so do the card's own.
    std::optional<documents::AvvisiRinviati> avvisi;
    // The deferred messages exist only while the numbering is held; with the same number they are
    // shown at once.
    if (!stessoNumero)
        avvisi.emplace();
    // The numbering is undone first and only then are the deferred messages released, so no
    // message waits while it is held.
    const auto lasciaNumerazione = [&numerazione, &avvisi] {
        numerazione.annulla();
        avvisi.reset();
    };
    const QString codice = lblUnivoco->text();
    // With no head held, nothing is written and the card goes straight to the refresh below.
    if (rsTesta) {
        // An existing row that lost its current position cannot be written.
        if (rsTesta->editMode() != db::EditMode::Add && !rsTesta->hasCurrentRow()) {
            lasciaNumerazione();
            MsgBox(QStringLiteral("Il record non è in posizione corretta!"), MsgButtons::OkOnly, MsgIcon::Critical);
        } else {
            // A shipped invoice whose flag was kept refuses the save with a box, while the box
            // is marked: nothing is written, so the numbering is let go first.
            const bool spedito = documents::SpeditoNonModificabile(*rsTesta, testa);
            if (spedito)
                lasciaNumerazione();
            documents::CodiceTestaAssente assente = documents::CodiceTestaAssente::Nessuno;
            // The save reports which referenced code, if any, was missing.
            const core::ConAvvisi<Esito<>> salvataggio
                    = documents::SalvaDocumento(rsTesta, codice, testa, clienteMostrato(), &assente);
            const Esito<> &scritto = salvataggio.esito;
            // A customer, VAT code or payment type deleted elsewhere since it was chosen wrote
            // nothing: the card stays in its mode with what was typed, its head taken again, for
            // another choice to be confirmed.
            if (!scritto && assente != documents::CodiceTestaAssente::Nessuno) {
                lasciaNumerazione();
                Errore causa;
                // The head is opened again for the same code and mode. Only when this succeeds
                // does the card stay in edit mode; otherwise the failure goes on below as an
                // ordinary error.
                rsTesta = documents::ApriTestaDocumento(bNuovo, codice, &causa);
                if (rsTesta) {
                    salvataggio.mostraAvvisi();
                    CodiceScomparso(assente);
                    return;
                }
            }
            std::optional<Errore> errore;
            // The savepoint keeps what was written, and the unit is committed; a refused commit is
            // kept as the error to show.
            if (scritto) {
                numerazione.conferma();
                if (m_unita && !m_unita->conferma())
                    errore = m_unita->causa().value_or(Errore());
            } else {
                numerazione.annulla();
                errore = causaDaMostrare(scritto.causa());
            }
            // A commit refused by the engine, and a failed save, are undone here; then the
            // numbering is free and the boxes are shown.
            TornaInConsultazione();
            avvisi.reset();
            // The shipped mark is shown red only while the messages are on screen, then set back.
            if (spedito)
                chkSpedito->setStyleSheet(QStringLiteral("background-color: #ff0000;"));
            salvataggio.mostraAvvisi();
            if (spedito)
                chkSpedito->setStyleSheet(QString());
            if (errore)
                core::ErroreDati(*errore);
        }
    }
    // A session the server ended (a COMMIT left without reply included) leaves the card showing
    // the invoice as typed, as every other lost connection does: the list can be read no more,
    // and going back to its position would show another invoice's code beside this one's data.
    if (core::ConnessionePersa())
        return;
    Aggiorna();
    // The saved code is searched in the list read again, and the invoice is loaded when the search
    // returns 0.
    if (rsFatture
        && a->Cerca(rsFatture.get(), db::Criterion::equal(QStringLiteral("CODICE"), codice), false) == 0)
        CaricaFattura();
}

// Brings the card back to the customer section, with focus on the box whose code went missing, so
// that another one can be chosen.
void frmFattureAttive::CodiceScomparso(documents::CodiceTestaAssente quale)
{
    iSezione = 0;
    vMenu->setCurrentItem(1);
    mostraScheda(0);
    switch (quale) {
    case documents::CodiceTestaAssente::Pagamento:
        // The list is read again: the type gone is offered no more.
        cboTipoPagamento->setConnessione(cboTipoPagamento->Connessione());
        core::SetFocusSicuro(cboTipoPagamento);
        break;
    case documents::CodiceTestaAssente::Iva:
        core::SetFocusSicuro(cboIva->lineEdit());
        break;
    case documents::CodiceTestaAssente::Cliente:
        core::SetFocusSicuro(cboCodice->lineEdit());
        break;
    case documents::CodiceTestaAssente::Nessuno:
        break;
    }
}

void frmFattureAttive::Annulla()
{
    // Pending changes are dropped before the held head is closed.
    if (rsTesta && rsTesta->isOpen()) {
        rsTesta->cancelUpdate();
        core::ChiudiRecordset(rsTesta);
    }
    // When the rollback fails with a cause, that cause is told and the card stays in edit mode,
    // without returning to browsing.
    if (m_unita && m_unita->isAperta() && !m_unita->annulla() && m_unita->causa()) {
        core::ErroreDati(*m_unita->causa());
        return;
    }
    TornaInConsultazione();
    Aggiorna();
}

// Ends the edit: resetting m_unita ends the work unit, the flags are cleared and the card goes
// back to browsing.
void frmFattureAttive::TornaInConsultazione()
{
    m_unita.reset();
    bNuovo = false;
    bInModifica = false;
    core::SetFocusSicuro(vMenu);
    ImpostaModalitaDocumento(false, true);
}

void frmFattureAttive::Aggiorna()
{
    ADOjet_Conn *a = ado();
    if (!a || !rsFatture)
        return;
    // A bookmark is taken before the list is read again, so the same invoice can be found
    // afterwards.
    vSegnalibro = a->SegnalibroCrea(rsFatture.get());
    if (!rsFatture->requery() && rsFatture->lastError().isValid())
        core::ErroreAggiornamento(Errore(rsFatture->lastError()));
    // Back on the bookmark, the invoice is read again. If it cannot be found and the list is now
    // empty, the card is cleared; with rows left, the card is left as it is.
    if (a->SegnalibroSetta(rsFatture.get(), vSegnalibro))
        CaricaFattura();
    else if (!rsFatture->hasCurrentRow() && !lblUnivoco->text().isEmpty())
        // Nothing to return to (the list is empty): the card shows no invoice.
        svuotaCard();
}

void frmFattureAttive::muovi(const QString &key, bool carica)
{
    ADOjet_Conn *a = ado();
    if (!a)
        return;
    // Any key other than the first three moves to the last row.
    bool mosso = false;
    if (key == QLatin1String("Primo"))
        mosso = a->MuoviPrimo(rsFatture.get());
    else if (key == QLatin1String("Indietro"))
        mosso = a->MuoviIndietro(rsFatture.get());
    else if (key == QLatin1String("Avanti"))
        mosso = a->MuoviAvanti(rsFatture.get());
    else
        mosso = a->MuoviUltimo(rsFatture.get());
    // With carica false (the keys during an edit), only the list moves and the typed boxes are
    // kept.
    if (mosso && carica)
        CaricaFattura();
}

void frmFattureAttive::EliminaFattura()
{
    ADOjet_Conn *a = ado();
    const QString codice = lblUnivoco->text();
    // Only while browsing, with an invoice shown and at least one row in the list.
    if (!a || inModifica() || codice.isEmpty() || a->RecordConta(rsFatture.get()) < 1)
        return;
    if (!documents::FatturaPresente(codice))
        return;
    // A recorded payment refuses the deletion before the question is asked; the deletion checks
    // again once it holds the invoice and its deadlines.
    if (const documents::PassoFattura senzaPagamenti = documents::ControllaPagamentiFattura(codice);
        !senzaPagamenti.esito) {
        senzaPagamenti.mostraAvvisi();
        if (const std::optional<Errore> causa = causaDaMostrare(senzaPagamenti.esito.causa()))
            core::ErroreOperazione(*causa, QStringLiteral("Cancellazione Fattura"),
                                   QStringLiteral("Cancellazione Fattura"));
        return;
    }
    if (platform::prompter().msgBox(QStringLiteral("Eliminare definitivamente la fattura selezionata?"),
                                    MsgButtons::YesNo, MsgIcon::Question, QString(), 2)
        != MsgResult::Yes)
        return;
    // Taken before the deletion so that the invoice now in its place can be shown.
    const int posizione = rsFatture->absolutePosition();
    // A unit of its own, or one nested in a unit already open; no unit, nothing deleted.
    UnitaDiLavoro unita = UnitaDiLavoro::propriaOAnnidata(*a, avvisoTransazione);
    if (!unita)
        return;
    const core::ConAvvisi<Esito<bool>> risultato = documents::EliminaFatturaDati(codice);
    const Esito<bool> &eliminata = risultato.esito;
    const auto erroreCancellazione = [](const Errore &causa) {
        core::ErroreOperazione(causa, QStringLiteral("Cancellazione Fattura"),
                               QStringLiteral("Cancellazione Fattura"));
    };
    // A failure, or false for an invoice already gone, undoes the unit. A false result is told as
    // a deleted invoice; a failure is told with its cause.
    if (!eliminata || !*eliminata) {
        // Told once the unit has been undone.
        unita.annulla();
        risultato.mostraAvvisi();
        if (eliminata)
            documents::AvvisaFatturaEliminata(codice);
        else if (const std::optional<Errore> causa = causaDaMostrare(eliminata.causa()))
            erroreCancellazione(*causa);
        return;
    }
    if (!unita.conferma()) {
        // The cause is read before the rollback, which comes before the messages.
        const Errore causa = unita.causa().value_or(Errore());
        unita.annulla();
        risultato.mostraAvvisi();
        erroreCancellazione(causa);
        return;
    }
    risultato.mostraAvvisi();
    MsgBox(QStringLiteral("Cancellazione avvenuta con successo!"), MsgButtons::OkOnly, MsgIcon::Information);
    // The list is read again and the invoice now at that position is shown.
    MostraFatturaSostituta(posizione);
}

// Clears every section, tabs included, and the shipped mark.
void frmFattureAttive::mostraNessunaFattura()
{
    PulisciDocumento();
    lblRagioneSociale->setText(QStringLiteral(" "));
    chkSpedito->setValue(0);
    schedaRighe->lstvwArticoli->clearRows();
    schedaImporti->svuota();
    schedaScadenze->lstvwScadenze->clearRows();
    // With an empty code and no new invoice, this keeps the card on the customer section.
    vMenu_MenuItemClick(1, 1);
    aggiornaTitolo(QStringLiteral("(Anagrafica)"));
}

void frmFattureAttive::MostraFatturaSostituta(int posizione)
{
    if (!rsFatture)
        return;
    // Its row is gone from the list read again: the invoice now at its place is the one after
    // it, or the last one when it was the last.
    if (!rsFatture->requery() && rsFatture->lastError().isValid()) {
        core::ErroreAggiornamento(Errore(rsFatture->lastError()));
        return;
    }
    if (rsFatture->rowCount() == 0) {
        mostraNessunaFattura();
        return;
    }
    // The position is clamped to the rows left. For example, position 10 in a list of 9 rows shows
    // row 9, and position 0 shows row 1.
    rsFatture->setAbsolutePosition(qBound(1, posizione, rsFatture->rowCount()));
    CaricaFattura();
}

// ---- record toolbar ------------------------------------------------------------------------

void frmFattureAttive::tlbBase_ButtonClick(const QString &key)
{
    ADOjet_Conn *a = ado();
    if (key == QLatin1String("Primo") || key == QLatin1String("Indietro") || key == QLatin1String("Avanti")
        || key == QLatin1String("Ultimo")) {
        muovi(key, true);
    } else if (key == QLatin1String("Cerca")) {
        frmDocumentiCerca::istanza()->Display(QStringLiteral("FATTURE attive"), SqlFragment{});
    } else if (key == QLatin1String("Elimina")) {
        EliminaFattura();
    } else if (key == QLatin1String("Aggiungi")) {
        if (inModifica())
            return;
        // The section is switched while still browsing, before bNuovo is set, so the switch is not
        // refused.
        vMenu_MenuItemClick(1, 1);
        bNuovo = true;
        // On failure the flag is cleared here as well, and the card stays browsing.
        if (!ImpostaModalitaDocumento(true, false)) {
            bNuovo = false;
            return;
        }
        core::SetFocusSicuro(txtNrDoucmento);
    } else if (key == QLatin1String("Modifica")) {
        // Editing needs browsing, an open list on a row and an invoice shown.
        if (inModifica() || !rsFatture || rsFatture->isEOF() || lblUnivoco->text().isEmpty())
            return;
        if (!documents::FatturaPresente(lblUnivoco->text()))
            return;
        // The section is switched before bInModifica is set, for the same reason as for Aggiungi.
        vMenu_MenuItemClick(1, 1);
        bInModifica = true;
        if (!ImpostaModalitaDocumento(false, false)) {
            bInModifica = false;
            return;
        }
        // Runs the customer section in edit mode, which checks the head and puts focus on the
        // name.
        vMenu_MenuItemClick(vMenu->currentMenu(), vMenu->currentItem());
    } else if (key == QLatin1String("Chiudi")) {
        Unload();
    } else if (key == QLatin1String("Aggiorna")) {
        // The shown invoice deleted on another workstation is told, as on the card's other
        // paths, and the card moves on to the invoice in its place instead of refreshing.
        const QString codice = lblUnivoco->text();
        if (!inModifica() && !codice.isEmpty() && !documents::FatturaPresente(codice))
            return;
        Aggiorna();
    } else if (key == QLatin1String("Conferma")) {
        Conferma();
    } else if (key == QLatin1String("Annulla")) {
        if (inModifica())
            Annulla();
    } else if (key == QLatin1String("Stampa")) {
        // A list both before its first row and after its last row is empty.
        if (!a || !rsFatture || (rsFatture->isBOF() && rsFatture->isEOF()))
            return;
        if (!documents::FatturaPresente(lblUnivoco->text()))
            return;
        if (const auto &stampa = documents::serviziFattureAttive().StampaFattura)
            stampa(lblUnivoco->text());
    }
    // A session the server ended took the edit's transaction with it: nothing can be confirmed
    // any more, so the card leaves its editing (the failure's box has told the user).
    if (inModifica() && core::ConnessionePersa())
        TornaInConsultazione();
}

// ---- CercaDocumento ------------------------------------------------------------------------

void frmFattureAttive::CercaDocumento(int sezione, int voce)
{
    // A search never replaces an invoice being edited.
    if (inModifica())
        return;
    mostra();
    ADOjet_Conn *a = ado();
    if (!a)
        return;
    // The list is opened without the year filter, so a chosen invoice of any year can be found.
    core::ChiudiRecordset(rsFatture);
    db::RecordsetOptions opzioni;
    opzioni.table = TabellaTesta;
    opzioni.key = {QStringLiteral("CODICE")};
    rsFatture = a->Recordset(SqlFragment{QStringLiteral("SELECT CODICE FROM FATTURE_ATTIVE_TESTA"), {}}, false, opzioni);
    QString &scelto = core::vars().strDocumentoScelto;
    if (!scelto.isEmpty() && rsFatture) {
        // The code searched is the chosen value after its first three characters.
        a->Cerca(rsFatture.get(), db::Criterion::equal(QStringLiteral("CODICE"), scelto.mid(3)), true);
        CaricaFattura();
        // Cleared once used, so it is not applied a second time.
        scelto.clear();
        // The year box is made to match the invoice shown: ticked only when its year is the
        // current one.
        chkAnnoCorrente->setValue(txtDataDocumento->NumeroDaData() / 10000 == platform::clock().today().year() ? 1
                                                                                                             : 0);
        vMenu_MenuItemClick(sezione, voce);
    }
    // The window's button is added to the main toolbar only if none with this card's name is
    // already there.
    bool haPulsante = false;
    if (frmMain *main = frmMain::instance()) {
        for (const QAction *button : main->tlbLista->actions())
            haPulsante = haPulsante || button->objectName() == objectName();
    }
    if (!haPulsante)
        core::AggiungiPulsanteFinestra(objectName());
    mostra();
}

// ---- keyboard and closing ------------------------------------------------------------------

bool frmFattureAttive::tastoScheda(int key, Qt::KeyboardModifiers modifiers)
{
    const bool modifica = inModifica();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Shift+Tab arrives either as Backtab or as Tab with Shift held.
        const bool indietro = key == Qt::Key_Backtab || modifiers.testFlag(Qt::ShiftModifier);
        // Items are 1-based and iSezione 0-based, so +2 is the next item and +0 the previous one.
        // Forward from Scadenze (3) gives 5, which wraps to 1; back from Anagrafica (0) gives 0,
        // which wraps to 4.
        int voce = iSezione + (indietro ? 0 : 2);
        if (voce < 1)
            voce = 4;
        if (voce > 4)
            voce = 1;
        vMenu_MenuItemClick(1, voce);
        return true;
    }
    auto premi = [this](const char *pulsante) { tlbBase_ButtonClick(QString::fromLatin1(pulsante)); };
    // During an edit the moves do not load the invoice, A cancels instead of adding, C confirms
    // instead of closing, and the other keys are swallowed.
    switch (key) {
    case Qt::Key_P: muovi(QStringLiteral("Primo"), !modifica); return true;
    case Qt::Key_N: muovi(QStringLiteral("Indietro"), !modifica); return true;
    case Qt::Key_V: muovi(QStringLiteral("Avanti"), !modifica); return true;
    case Qt::Key_U: muovi(QStringLiteral("Ultimo"), !modifica); return true;
    case Qt::Key_E:
        if (!modifica)
            premi("Cerca");
        return true;
    case Qt::Key_L:
        if (!modifica)
            premi("Elimina");
        return true;
    case Qt::Key_A: premi(modifica ? "Annulla" : "Aggiungi"); return true;
    case Qt::Key_M:
        if (!modifica)
            premi("Modifica");
        return true;
    case Qt::Key_C: premi(modifica ? "Conferma" : "Chiudi"); return true;
    case Qt::Key_R:
        if (!modifica)
            premi("Aggiorna");
        return true;
    default: return false;
    }
}

// Returns true to keep the window open. When closing goes on during an edit, the held head is
// closed and the work unit dropped before the list is closed.
bool frmFattureAttive::modificaImpedisceChiusura()
{
    if (inModifica()) {
        if (core::ChiudiConModificaInCorso(rsTesta))
            return true;
        core::ChiudiRecordset(rsTesta);
        // The card's transaction is rolled back, as "Annulla" does.
        m_unita.reset();
        bNuovo = false;
        bInModifica = false;
    }
    core::ChiudiRecordset(rsFatture);
    return false;
}

// ---- customer copy -------------------------------------------------------------------------

void frmFattureAttive::CaricaClienteFattura(const QString &codiceSoggetto)
{
    // Reads a subject from the master data. A failed read is told with its cause, and a missing
    // subject with an empty error.
    const auto soggetto = documents::ClienteDaSoggetto(codiceSoggetto);
    if (!soggetto) {
        core::ErroreAggiornamento(soggetto.causa());
        return;
    }
    if (!*soggetto) {
        core::ErroreAggiornamento(Errore());
        return;
    }
    // Only the subject's data are copied; the invoice's transport and notes stay.
    copiaSoggetto(**soggetto);
}

void frmFattureAttive::cboSoggetto_RowChosen(const QString &key)
{
    // The code combo's tag records the chosen subject, whichever of the two combos it was chosen
    // from.
    cboCodice->setTag(key);
    CaricaClienteFattura(key);
    // The message is shown only while editing a stored invoice, not while adding a new one.
    if (bInModifica)
        MsgBox(QStringLiteral("Il documento è stato modificato con tutti i dati relativi al soggetto inserito!"),
               MsgButtons::OkOnly, MsgIcon::Information);
}
