/*
 * A child window for browsing and editing payment types in TipiPagamenti. The browse recordset
 * rsTipi fills the main fields and the "Scadenze" page, while the editing recordset rsTipo holds a
 * new row or a claimed existing one. The toolbar and the keys go through tlbBase_ButtonClick.
 * ApriTipoPagamento switches the controls between browsing and editing, and Conferma runs the
 * checks and then SalvaTipoPagamento inside one unit of work. Saving rereads the stored row and
 * refuses when it has changed or gone, or when a category change reaches a type that is in use.
 * bNuovo, bInModifica, the claim m_blocco, the loaded row m_caricata and the choice record
 * m_scelte carry the edit from one method to the next.
 */
#include "app/payments/frmpagamentianagrafica.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/controlli.h"
#include "app/core/eliminataaltrove.h"
#include "app/core/frmavvisotransazione.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "app/core/tabelle/masterdata.h"
#include "app/core/unitadilavoro.h"
#include "app/masterdata/copiascelta.h"
#include "app/masterdata/limiticampi.h"
#include "app/payments/frmpagamenticerca.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/txteuroqv.h"
#include "platform/widgets/verticalmenu.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

// The browse list: every type, with the columns MostraTipo shows. It has no ORDER BY, so Primo and
// Avanti follow whatever order the engine returns.
const QString ElencoTipi
        = QStringLiteral("SELECT CAT, CAT_DESCR, CODICE, DESCRIZIONE,fINATTIVO from TipiPagamenti");
// The code box and the name box share this list. Each box sorts by its own column, and both use
// Codice as the key.
const QString ElencoCodici = QStringLiteral("Select Codice,Descrizione FROM TipiPagamenti");
// The first entry of cboGiorno, at index 0. ControllaGiornoScadenza compares against this text and
// resets the combo to index 0, and mostraGiorno falls back to it.
const QString Nessuno = QStringLiteral("Nessuno");

// The connection object can be null, so the callers below test it before they use it.
ADOjet_Conn *ado()
{
    return core::ado();
}

// The display text of a column value, taken through core::Nz so that a Null column does not reach
// toString directly.
QString testo(const QVariant &valore)
{
    return core::Nz(valore).toString();
}

// The whole part of the number a box holds.
qint64 parteIntera(const widgets::txtEuroQV *box)
{
    // Integer division drops the fraction toward zero: a box holding 2.75 gives 2, and one holding
    // -2.75 gives -2.
    return box->value().units() / Money::Scale;
}

// What the table keeps of a box: its whole number cut to its first `cifre` characters.
int primiCaratteri(const widgets::txtEuroQV *box, int cifre)
{
    // The cut is made on the decimal text, sign included. For example, 123456 with five characters
    // becomes "12345", which is 12345, and -12345 becomes "-1234", which is -1234.
    return QString::number(parteIntera(box)).left(cifre).toInt();
}

// The cause given for a failed step. The recordset's own error comes first, then the connection's
// last error, and a fixed error 91 only when neither of them has one.
Errore causa(const db::Recordset *rs)
{
    if (rs && rs->lastError().isValid())
        return Errore(rs->lastError());
    ADOjet_Conn *a = ado();
    if (a && a->lastError())
        return *a->lastError();
    return Errore(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
}

// A missing value counts as 0. A value of 0 checks the first button (Giorni), and any other value
// checks the second (Mesi), matching how SalvaTipoPagamento stores them.
void selezionaOpzione(QRadioButton *opzioni[2], const QVariant &valore)
{
    const int indice = valore.isValid() ? valore.toInt() : 0;
    opzioni[indice == 0 ? 0 : 1]->setChecked(true);
}

// The box of the data to correct before a type is saved, one line each.
void mostraCorrezioni(const QStringList &righe)
{
    // Each correction goes on its own tab-indented line under the heading, so every problem found
    // is reported in a single box.
    QString testo = QStringLiteral("Correggere i seguenti dati prima di procedere.\n\n");
    for (const QString &riga : righe)
        testo += QLatin1Char('\t') + riga + QLatin1Char('\n');
    MsgBox(testo, MsgButtons::OkOnly, MsgIcon::Information);
}

void mostraGiorno(QComboBox *box, const QString &giorno)
{
    const int indice = box->findText(giorno);
    // A text the combo does not list, such as an empty stored day, shows index 0, which is
    // Nessuno.
    box->setCurrentIndex(indice < 0 ? 0 : indice);
}

} // namespace

// Only the controls are built here. The data is read in Form_Load.
frmPagamentiAnagrafica::frmPagamentiAnagrafica(QWidget *parent)
    : ChildForm(parent)
{
    // vMenu_MenuItemClick rewrites this title with the page and the record position.
    setWindowTitle(QStringLiteral("Tipi di pagamenti "));
    creaControlli();
}

frmPagamentiAnagrafica::~frmPagamentiAnagrafica() = default;

void frmPagamentiAnagrafica::creaControlli()
{
    // 9000 x 6600 twips.
    setMinimumSize(600, 440);
    resize(760, 520);

    // tlbBase_ButtonClick dispatches on each action's objectName. A button renamed here must also
    // be renamed in the comparisons there.
    tlbBase = new RecordToolbar({"Primo", "Indietro", "Avanti", "Ultimo", "Elimina", "Aggiungi", "Modifica",
                                 "Aggiorna", "Chiudi", "Conferma", "Annulla"},
                                this);
    tlbBase->setObjectName(QStringLiteral("tlbBase"));
    connect(tlbBase, &RecordToolbar::ButtonClick, this,
            [this](QAction *button) { tlbBase_ButtonClick(button->objectName()); });
    // The keyboard shortcuts reach the same dispatcher as the mouse clicks.
    core::installToolbarKeys(this, tlbBase,
                             [this](QAction *button) { tlbBase_ButtonClick(button->objectName()); });

    vMenu = new widgets::VerticalMenu(this);
    vMenu->setObjectName(QStringLiteral("vMenu"));
    // One menu with two items. Item 1 (Scadenze) is stack page 0 and item 2 (Cerca) is stack page
    // 1, because iSezione is the item minus one.
    vMenu->addMenu(
            QStringLiteral("Pagamenti"),
            QList<widgets::VerticalMenu::Item>{{QStringLiteral("Scadenze"), QStringLiteral("Scadenze"), {}},
                                               {QStringLiteral("Cerca"), QStringLiteral("Cerca"), {}}});
    // The window starts on menu 1, item 1, the Scadenze page.
    vMenu->setCurrentMenu(1);
    vMenu->setCurrentItem(1);
    connect(vMenu, &widgets::VerticalMenu::MenuItemClick, this,
            [this](int *menu, int *item) { vMenu_MenuItemClick(*menu, *item); });

    // The main section.
    tabPagamenti = new QFrame(this);
    tabPagamenti->setObjectName(QStringLiteral("tabPagamenti"));
    tabPagamenti->setFrameShape(QFrame::StyledPanel);
    // Every look-up box is built the same way: its list query, sort column, shown column and key
    // column, at most 20 results, and a report of failed reads.
    auto combo = [this](const QString &name, const QString &query, const QString &orderby,
                        const QString &shown, const QString &key) {
        auto *c = new widgets::mkDBLV(tabPagamenti);
        c->setObjectName(name);
        c->setNomequery(query);
        c->setOrderby(orderby);
        c->setNomecampo(shown);
        c->setNomechiave(key);
        c->setNrresult(20);
        core::SegnalaLettureFallite(c);
        return c;
    };
    // The category box shows and keys on CAT, and lists DESCRIZIONE as its second column. The
    // rowChosen handler copies that column into lblCatDesc.
    cboCategoria
            = combo(QStringLiteral("cboCategoria"), QStringLiteral("SELECT CAT, DESCRIZIONE FROM CAT_PAGA"),
                    QStringLiteral("CAT"), QStringLiteral("CAT"), QStringLiteral("CAT"));
    cboCategoria->setElencocampi(QStringLiteral("DESCRIZIONE"));
    cboCategoria->setWidthpercent(QStringLiteral("40,60"));
    cboCategoria->setHidecolumnheaders(true);
    cboCategoria->setMaxlength(masterdata::width::PaymentCategory);
    lblCatDesc = new QLabel(tabPagamenti);
    lblCatDesc->setObjectName(QStringLiteral("lblCatDesc"));
    // The code box shows Codice and accepts at most the width of a payment code.
    cboCodice = combo(QStringLiteral("cboCodice"), ElencoCodici, QStringLiteral("Codice"),
                      QStringLiteral("Codice"), QStringLiteral("Codice"));
    cboCodice->setElencocampi(QStringLiteral("Descrizione"));
    cboCodice->setWidthpercent(QStringLiteral("35,65"));
    cboCodice->setMaxlength(masterdata::width::PaymentCode);
    // The name box shows Descrizione but keys on Codice. A choice in either box therefore moves
    // the list by code.
    cboNome = combo(QStringLiteral("cboNome"), ElencoCodici, QStringLiteral("Descrizione"),
                    QStringLiteral("Descrizione"), QStringLiteral("Codice"));
    cboNome->setMaxlength(masterdata::width::PaymentDescription);
    chkInattivo = new widgets::mk_CheckBox(QStringLiteral("Inattivo"), tabPagamenti);
    chkInattivo->setObjectName(QStringLiteral("chkInattivo"));

    auto *principale = new QGridLayout(tabPagamenti);
    principale->addWidget(new QLabel(QStringLiteral("Categoria:")), 0, 0);
    principale->addWidget(cboCategoria, 0, 1);
    principale->addWidget(lblCatDesc, 0, 2, 1, 2);
    principale->addWidget(new QLabel(QStringLiteral("Codice:")), 1, 0);
    principale->addWidget(cboCodice, 1, 1);
    principale->addWidget(chkInattivo, 1, 3);
    principale->addWidget(new QLabel(QStringLiteral("Descrizone:")), 2, 0);
    principale->addWidget(cboNome, 2, 1, 1, 3);
    principale->setColumnStretch(1, 1);
    principale->setColumnStretch(2, 1);

    // Page 0, "Scadenze".
    fraLocked1 = new QGroupBox;
    // This frame is the whole Scadenze page. ApriTipoPagamento enables it only while a type is
    // being edited.
    fraLocked1->setObjectName(QStringLiteral("fraLocked(1)"));
    fraLocked1->setFlat(true);
    auto *dettagli = new QGroupBox(QStringLiteral("Dettagli delle scadenze che compongono il pagamento"),
                                   fraLocked1);
    // Whole-number boxes with no decimals, capped at MassimoIntero. SalvaTipoPagamento still cuts
    // their value to the table's width.
    auto numero = [](const QString &name, const QString &hint) {
        auto *box = new widgets::txtEuroQV;
        box->setObjectName(name);
        box->setNrdecimali(0);
        box->setToolTip(hint);
        masterdata::Limita(box, masterdata::MassimoIntero);
        return box;
    };
    // Builds a Giorni/Mesi pair in an array of two: index 0 is Giorni and index 1 is Mesi, as the
    // table stores them. Mesi starts checked.
    auto unita = [](QRadioButton *opzioni[2], const char *name) {
        auto *gruppo = new QWidget;
        auto *riga = new QHBoxLayout(gruppo);
        riga->setContentsMargins(0, 0, 0, 0);
        const QStringList testi = {QStringLiteral("Giorni"), QStringLiteral("Mesi")};
        for (int i = 0; i < 2; ++i) {
            opzioni[i] = new QRadioButton(testi.at(i), gruppo);
            opzioni[i]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
            riga->addWidget(opzioni[i]);
        }
        opzioni[1]->setChecked(true);
        return gruppo;
    };
    txtNrRate = numero(QStringLiteral("txtNrRate"), QStringLiteral("Numero delle rate di questo pagamento"));
    txtFreqScad
            = numero(QStringLiteral("txtFreqScad"), QStringLiteral("frequenza fra una scadenza e l'altra"));
    txtInizio = numero(QStringLiteral("txtInizio"), QStringLiteral("Inizio della prima scadenza"));
    core::NomeCampo(txtNrRate, QStringLiteral("Nr Totale rate"));
    core::NomeCampo(txtFreqScad, QStringLiteral("In scadenza ogni"));
    core::NomeCampo(txtInizio, QStringLiteral("Prima scadenza"));
    QWidget *intervallo = unita(optIntervallo, "optIntervallo");
    QWidget *inizio = unita(optInizio, "optInizio");
    // Index 0 is Nessuno, index 1 is Fine Mese, and indices 2 to 32 are the days 1 to 31. The day
    // is stored and found back by its text, not by its index.
    cboGiorno = new QComboBox;
    cboGiorno->setObjectName(QStringLiteral("cboGiorno"));
    cboGiorno->setToolTip(QStringLiteral(
            "Giorno delle scadenze, se diverso da Data Fattura, la scadenza passa al mese successivo"));
    cboGiorno->addItems({Nessuno, QStringLiteral("Fine Mese")});
    for (int giorno = 1; giorno <= 31; ++giorno)
        cboGiorno->addItem(QString::number(giorno));
    txtNote = new QLineEdit;
    txtNote->setObjectName(QStringLiteral("txtNote"));
    // The notes box accepts at most the width of the Notes column.
    txtNote->setMaxLength(masterdata::width::Notes);
    txtNote->setToolTip(QStringLiteral("eventuali note aggiuntive"));

    auto *piano = new QGridLayout(dettagli);
    piano->addWidget(new QLabel(QStringLiteral("Nr Totale rate:")), 0, 0);
    piano->addWidget(txtNrRate, 0, 1);
    piano->addWidget(new QLabel(QStringLiteral("In scadenza ogni:")), 1, 0);
    piano->addWidget(txtFreqScad, 1, 1);
    piano->addWidget(intervallo, 1, 2);
    auto *prima = new QGroupBox(QStringLiteral("Prima scadenza"));
    auto *primaRiga = new QHBoxLayout(prima);
    primaRiga->addWidget(new QLabel(QStringLiteral("decorre fra:")));
    primaRiga->addWidget(txtInizio);
    primaRiga->addWidget(inizio);
    piano->addWidget(prima, 2, 0, 1, 3);
    piano->addWidget(new QLabel(QStringLiteral("Giorno di Scadenza")), 3, 0);
    piano->addWidget(cboGiorno, 3, 1);
    piano->addWidget(new QLabel(QStringLiteral("Note:")), 4, 0);
    piano->addWidget(txtNote, 4, 1, 1, 2);
    piano->setColumnStretch(2, 1);
    auto *pagina0 = new QVBoxLayout(fraLocked1);
    pagina0->addWidget(dettagli);
    pagina0->addStretch(1);

    // Page 1, "Cerca".
    paginaCerca = new frmPagamentiCerca;
    paginaCerca->setObjectName(QStringLiteral("Cerca"));
    // A code chosen on the Cerca page moves the browse list to that type. The type is shown only
    // when Cerca returns 0.
    connect(paginaCerca, &frmPagamentiCerca::tipoScelto, this, [this](const QString &codice) {
        if (ADOjet_Conn *a = ado(); a && rsTipi
            && a->Cerca(rsTipi.get(), db::Criterion::equal(QStringLiteral("Codice"), codice), true) == 0) {
            MostraTipo();
        }
    });

    // The stack index is iSezione: 0 is the Scadenze page and 1 is the Cerca page.
    sstPagamenti = new QStackedWidget(this);
    sstPagamenti->setObjectName(QStringLiteral("sstPagamenti"));
    sstPagamenti->addWidget(fraLocked1);
    sstPagamenti->addWidget(paginaCerca);

    auto *destra = new QVBoxLayout;
    destra->addWidget(tabPagamenti);
    destra->addWidget(sstPagamenti, 1);
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(vMenu);
    corpo->addLayout(destra, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tlbBase);
    layout->addLayout(corpo, 1);

    // Switching any interval or start option to Giorni or Mesi rechecks whether a due day may be
    // set.
    for (QRadioButton *opzione : {optIntervallo[0], optIntervallo[1], optInizio[0], optInizio[1]})
        connect(opzione, &QRadioButton::clicked, this, &frmPagamentiAnagrafica::ControllaGiornoScadenza);

    using widgets::ListItem;
    // Marking CAT as chosen is what makes SalvaTipoPagamento write the category and copy its
    // stored name.
    connect(cboCategoria, &widgets::mkDBLV::rowChosen, this, [this](QString *Key, ListItem *Item) {
        m_scelte.segna(QStringLiteral("CAT"));
        cboCategoria->setText(*Key);
        lblCatDesc->setText(Item->SubItems(1));
    });
    // The description is cleared only when the box text is empty as well, so a category that is
    // still typed keeps its name.
    connect(cboCategoria, &widgets::mkDBLV::selectionCleared, this, [this] {
        if (cboCategoria->text().isEmpty())
            lblCatDesc->clear();
    });
    for (widgets::mkDBLV *box : {cboCodice, cboNome}) {
        // This fires only while browsing, because setReportChoice follows bSfoglia for these
        // boxes. MostraTipo is called even when Cerca finds nothing, and it shows the current row.
        connect(box, &widgets::mkDBLV::rowChosen, this, [this](QString *Key, ListItem *) {
            if (ADOjet_Conn *a = ado(); a && rsTipi)
                a->Cerca(rsTipi.get(), db::Criterion::equal(QStringLiteral("Codice"), *Key), true);
            MostraTipo();
        });
    }
    // Only typed characters are filtered: Enter and the other control keys keep their work.
    connect(cboCodice, &widgets::mkDBLV::KeyPress, this, [](int *KeyAscii) {
        // The key is clamped to 0x7FFF so that it fits the qint16 that FiltraTastoCodice takes.
        if (*KeyAscii >= 32)
            *KeyAscii = core::FiltraTastoCodice(qint16(qMin(*KeyAscii, 0x7FFF)));
    });
    // The code box's leaving is checked before the box's own handling.
    cboCodice->lineEdit()->installEventFilter(this);
    // Ctrl+Alt+Tab, forwards or back: two pages, the next and the previous one are the other.
    for (const int tasto : {Qt::Key_Tab, Qt::Key_Backtab}) {
        // There are only two pages, so both directions toggle: from page 0 the handler asks for
        // item 2, and from page 1 for item 1.
        core::tastoCtrlAlt(this, tasto,
                           [this](Qt::KeyboardModifiers) { vMenu_MenuItemClick(1, iSezione == 0 ? 2 : 1); });
    }
}

// ---------------------------------------------------------------- opening and closing

void frmPagamentiAnagrafica::Form_Load()
{
    // The due-day combo starts on Nessuno before any type is shown.
    mostraGiorno(cboGiorno, Nessuno);
    fraLocked1->setVisible(true);
    // The list must be open before MuoviUltimo can move to the last type and show it.
    ApriElencoTipi();
    if (ADOjet_Conn *a = ado(); a && a->MuoviUltimo(rsTipi.get()))
        MostraTipo();
    // Opening in browse mode sets the toolbar, disables the editable parts and releases any claim.
    ApriTipoPagamento(false, true, rsTipo);
    ChildForm::Form_Load();
}

void frmPagamentiAnagrafica::Form_Activate()
{
    ChildForm::Form_Activate();
    // Each activation puts the focus back on the category box.
    core::SetFocusSicuro(cboCategoria);
}

bool frmPagamentiAnagrafica::modificaImpedisceChiusura()
{
    // Keeping the window open requires an edit in progress, a program that is not closing and a No
    // answer from the user. In every other case the edit is dropped.
    if (inModifica() && !core::vars().bChiusuraInCorso
        && MsgBox(QStringLiteral("Chiudere la Maschera ora e annullare le modifiche?"), MsgButtons::YesNo,
                  MsgIcon::Question, QString(), platform::DefaultNo)
                == platform::MsgResult::No) {
        return true;
    }
    // The edit is dropped and the claim released before the list is closed, so no pending row or
    // lock outlives the window.
    abbandonaTipo();
    bNuovo = false;
    bInModifica = false;
    core::ChiudiRecordset(rsTipi);
    return false;
}

bool frmPagamentiAnagrafica::eventFilter(QObject *watched, QEvent *event)
{
    // The event always goes on to the line edit, because the filter returns false. It only adds
    // the duplicate-code check.
    if (watched == cboCodice->lineEdit() && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A focus loss to a popup, such as the box's own drop-down, or to another window is not
        // the user leaving the box, so no check is made.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            cboCodice_Validate();
    }
    return false;
}

// ---------------------------------------------------------------- browse

void frmPagamentiAnagrafica::ApriElencoTipi()
{
    // strSQL is shared with CaricaScadenzeTipo, which overwrites it.
    strSQL = ElencoTipi;
    // The previous list is closed before the new one replaces it.
    core::ChiudiRecordset(rsTipi);
    if (ADOjet_Conn *a = ado()) {
        rsTipi = a->Recordset(SqlFragment{strSQL, {}}, false);
        // Types that cannot be read are told, never shown as a card without any.
        if (!rsTipi)
            core::ErroreAggiornamento(a->lastError().value_or(Errore()));
    }
    // The code and name boxes list from the program's connection. The category box gets a
    // connection only while editing.
    cboCodice->setConnessione(core::vars().cnnDatabase);
    cboNome->setConnessione(core::vars().cnnDatabase);
}

bool frmPagamentiAnagrafica::suUnaRiga()
{
    // Having a current row is enough to show or load a type.
    if (rsTipi && rsTipi->hasCurrentRow())
        return true;
    // With no type at all there is nothing to transfer: nothing is said.
    if (rsTipi && rsTipi->rowCount() > 0) {
        MsgBox(QStringLiteral("Trasporto dati non riuscito, si consiglia di aggiornare la finestra"),
               MsgButtons::OkOnly, MsgIcon::Exclamation);
    }
    return false;
}

// Does nothing while editing, so the fields the user is changing are never overwritten from the
// list.
void frmPagamentiAnagrafica::MostraTipo()
{
    if (inModifica() || !suUnaRiga())
        return;
    const db::Recordset &rs = *rsTipi;
    cboCategoria->setText(testo(rs[QStringLiteral("CAT")]));
    lblCatDesc->setText(testo(rs[QStringLiteral("CAT_DESCR")]));
    cboCodice->setText(testo(rs[QStringLiteral("CODICE")]));
    cboNome->setText(testo(rs[QStringLiteral("DESCRIZIONE")]));
    chkInattivo->setValue(rs[QStringLiteral("fINATTIVO")].toBool() ? 1 : 0);
    // Reopening the current page reloads the Scadenze fields for the new type. qMax keeps the menu
    // and the item at 1 or above when neither is set yet.
    vMenu_MenuItemClick(qMax(1, vMenu->currentMenu()), qMax(1, vMenu->currentItem()));
}

void frmPagamentiAnagrafica::CaricaScadenzeTipo()
{
    if (inModifica() || !suUnaRiga())
        return;
    // The details are read by the code the box shows, not from rsTipi, because the browse list
    // does not carry these columns.
    strSQL = QStringLiteral("SELECT * from TipiPagamenti  WHERE Codice=?");
    ADOjet_Conn *a = ado();
    std::unique_ptr<db::Recordset> rs
            = a ? a->Recordset(SqlFragment{strSQL, {cboCodice->text()}}, false) : nullptr;
    // When the code is not found or the read fails, the page keeps the values it showed before.
    if (rs && rs->hasCurrentRow()) {
        txtNrRate->setText(testo(rs->value(QStringLiteral("NrRate"))));
        txtFreqScad->setText(testo(rs->value(QStringLiteral("FREQ_SCAD"))));
        selezionaOpzione(optIntervallo, rs->value(QStringLiteral("GoM_FREQ_SCAD")));
        txtInizio->setText(testo(rs->value(QStringLiteral("INIZIO_SCAD"))));
        selezionaOpzione(optInizio, rs->value(QStringLiteral("GoM_INIZIO_SCAD")));
        mostraGiorno(cboGiorno, testo(rs->value(QStringLiteral("GiornoScad"))));
        txtNote->setText(testo(rs->value(QStringLiteral("Notes"))));
    }
    core::ChiudiRecordset(rs);
}

void frmPagamentiAnagrafica::AggiornaTipi()
{
    ADOjet_Conn *a = ado();
    if (!a || !rsTipi)
        return;
    // The bookmark is taken before the requery so that the same type can be found again
    // afterwards.
    vSegnalibro = a->SegnalibroCrea(rsTipi.get());
    // A requery that fails without an error goes on as if it had read the list.
    if (!rsTipi->requery() && rsTipi->lastError().isValid()) {
        // The card keeps what it shows: a failed reading is no card without types.
        core::ErroreAggiornamento(Errore(rsTipi->lastError()));
        return;
    }
    // When the bookmark cannot be restored and no row is current, the list is empty.
    if (a->SegnalibroSetta(rsTipi.get(), vSegnalibro) || rsTipi->hasCurrentRow()) {
        // The remembered type, or (when it is gone) the one the list now stands on.
        MostraTipo();
        return;
    }
    // While editing, the fields the user is changing stay as they are.
    if (inModifica())
        return;
    // No type left: the card shows none.
    for (widgets::mkDBLV *box : {cboCategoria, cboCodice, cboNome})
        box->setText(QString());
    lblCatDesc->clear();
    chkInattivo->setValue(0);
    vMenu_MenuItemClick(1, 1);
}

void frmPagamentiAnagrafica::vMenu_MenuItemClick(int sezione, int voce)
{
    // Without a code, and when not adding, only the first page is reachable. Selecting Cerca is
    // turned into Scadenze.
    if (cboCodice->text().isEmpty() && !bNuovo) {
        sezione = 1;
        voce = 1;
    } else if (inModifica()
               && (cboCategoria->text().isEmpty() || cboCodice->text().isEmpty()
                   || cboNome->text().isEmpty())) {
        // While editing, the other page opens only when the category, code and name are all filled
        // in.
        MsgBox(QStringLiteral(
                       "Inserire i dati della sezione principale, prima di procedere con le altre sezioni!"),
               MsgButtons::OkOnly, MsgIcon::Exclamation);
        return;
    }
    // The item becomes a page index clamped to 0..1. Item 2 gives 1 (Cerca), and items 0 and 1
    // give 0.
    iSezione = qint16(qBound(0, voce - 1, 1));
    vMenu->setCurrentMenu(sezione);
    vMenu->setCurrentItem(iSezione + 1);
    QString caption = QStringLiteral("Tipi di pagamenti ");
    sstPagamenti->setCurrentIndex(iSezione);
    if (iSezione == 1) {
        caption += QStringLiteral("(Cerca)");
        // The search page is reset each time it is shown.
        paginaCerca->ImpostaRicerca();
        if (inModifica())
            core::SetFocusSicuro(paginaCerca->chkAbilita[0]);
        else
            core::SetFocusSicuro(cboCategoria);
    } else {
        caption += QStringLiteral("(Scadenze)");
        // Showing the Scadenze page reloads it for the type now shown. CaricaScadenzeTipo returns
        // at once while editing.
        CaricaScadenzeTipo();
        if (inModifica())
            core::SetFocusSicuro(txtNrRate);
        else
            core::SetFocusSicuro(cboCategoria);
    }
    // Negative positions and counts show as 0, for example "Tipi di pagamenti (Scadenze). Record 0
    // su 0" on an empty list.
    const int posizione = rsTipi ? qMax(0, rsTipi->absolutePosition()) : 0;
    const int totale = rsTipi ? qMax(0, rsTipi->recordCount()) : 0;
    caption += QStringLiteral(". Record %1 su %2").arg(posizione).arg(totale);
    setWindowTitle(caption);
    // The main window's status bar is refreshed to match the new page and record.
    if (frmMain *main = frmMain::instance())
        main->BarraDiStato();
}

// ---------------------------------------------------------------- modes

bool frmPagamentiAnagrafica::ApriTipoPagamento(bool nuovo, bool bSfoglia, std::unique_ptr<db::Recordset> &rs)
{
    // The toolbar is switched to the mode's buttons before anything else, and before any early
    // return.
    core::ImpostaModificaToolbar(bSfoglia, tlbBase);
    ADOjet_Conn *a = ado();
    if (!bSfoglia) {
        // Before every edit, the transaction notice gets the connection's answer to
        // AskTransaction.
        frmAvvisoTransazione::showBeforeEdit(a && a->GestioneCommit(ADOjet_Conn::AskTransaction));
        // The common way out of a failed edit: it closes rs, shows the error through the given
        // box, clears both flags and reopens in browse mode, which cannot recurse any further. It
        // returns false to the caller.
        auto tornaAllaConsultazione
                = [&](void (*box)(const Errore &, const QString &), const Errore &errore) {
                      core::ChiudiRecordset(rs);
                      box(errore, QString());
                      bNuovo = false;
                      bInModifica = false;
                      ApriTipoPagamento(false, true, rs);
                      return false;
                  };
        if (nuovo) {
            // A new type starts from a locked TipiPagamenti recordset queried with an empty code.
            // The recordset moves to its last row when it has rows, and then addNew begins the new
            // row.
            rs = a ? a->RSLock(SqlFragment{QStringLiteral("SELECT * FROM TipiPagamenti WHERE Codice=?"),
                                           {QString()}})
                   : nullptr;
            if (rs && rs->rowCount() > 0)
                rs->moveLast();
            // A missing recordset or a refused addNew sends the window back to browsing with the
            // cause.
            if (!rs || !rs->addNew())
                return tornaAllaConsultazione(core::ErroreDati, causa(rs.get()));
        } else {
            // Claimed before it is read, so that what the card shows is not older than the claim.
            if (!m_blocco.acquisisci(core::vars().cnnDatabase, QStringLiteral("TipiPagamenti"),
                                     cboCodice->text()))
                return tornaAllaConsultazione(core::ErroreAggiornamento, m_blocco.errore());
            // The row is read only after the claim succeeds, by the code the box shows.
            rs = a ? a->RSLock(SqlFragment{QStringLiteral("SELECT * FROM TipiPagamenti WHERE Codice=?"),
                                           {cboCodice->text()}})
                   : nullptr;
            if (!rs)
                return tornaAllaConsultazione(core::ErroreDati, causa(nullptr));
            if (!rs->hasCurrentRow()) {
                // Deleted on another workstation: told, nothing of it is shown, and the card goes
                // back to browsing the types as stored.
                tornaAllaConsultazione([](const Errore &, const QString &) { avvisaTipoEliminato(); },
                                       Errore());
                // After the notice, the list is requeried so that the deleted type is no longer
                // offered.
                AggiornaTipi();
                return false;
            }
        }
    }

    // While editing, the inactive flag and the Scadenze page can be changed.
    chkInattivo->setEnabled(!bSfoglia);
    fraLocked1->setEnabled(!bSfoglia);
    // While editing, the category must be one of the listed ones, and only its choices are
    // reported.
    cboCategoria->setListOnly(!bSfoglia);
    cboCategoria->setReportChoice(!bSfoglia);
    for (widgets::mkDBLV *box : {cboCodice, cboNome}) {
        // The code and name boxes are list-only and report their choices only while browsing,
        // where a choice navigates. While editing they take free text.
        box->setListOnly(bSfoglia);
        box->setRestoresChoice(bSfoglia);
        box->setReportChoice(bSfoglia);
    }
    // Browsing and new types have no loaded row to compare against. An edit sets one in
    // mostraTipoInModifica.
    if (bSfoglia || nuovo)
        m_caricata = core::RigaCaricata();
    if (bSfoglia) {
        // Back in browse mode, the claim is released and the category box loses its connection, so
        // it lists nothing.
        m_blocco.rilascia();
        cboCategoria->setConnessione(QSqlDatabase());
        // The code box is unlocked here, after the Modifica button locked it for the edit.
        cboCodice->setLocked(false);
        return true;
    }

    cboCategoria->setConnessione(core::vars().cnnDatabase);
    // Starts a fresh record of what the user chooses during this edit.
    m_scelte.inizia(nuovo);
    if (nuovo) {
        for (widgets::mkDBLV *box : {cboCategoria, cboCodice, cboNome})
            box->setText(QString());
        lblCatDesc->clear();
        chkInattivo->setValue(0);
        // A new type starts with one rate, a frequency of 0 and a first due date after 0, both
        // counted in months, and no due day.
        txtNrRate->setText(QStringLiteral("1"));
        txtFreqScad->setText(QStringLiteral("0"));
        optIntervallo[1]->setChecked(true);
        txtInizio->setText(QStringLiteral("0"));
        optInizio[1]->setChecked(true);
        cboGiorno->setCurrentIndex(0);
        cboGiorno->setEnabled(true);
        txtNote->clear();
    } else {
        mostraTipoInModifica(*rs);
    }
    // Every edit opens on the Scadenze page, whichever page was showing.
    iSezione = 0;
    vMenu->setCurrentItem(1);
    sstPagamenti->setCurrentIndex(0);
    return true;
}

void frmPagamentiAnagrafica::mostraTipoInModifica(const db::Recordset &r)
{
    // The category's box shows its name beside it.
    for (const char *colonna : {"CAT", "CODICE", "DESCRIZIONE", "FINATTIVO", "NRRATE", "FREQ_SCAD",
                                "GOM_FREQ_SCAD", "INIZIO_SCAD", "GOM_INIZIO_SCAD", "GIORNOSCAD", "NOTES"})
        mostraColonna(QLatin1String(colonna), r);
    // The row as loaded is what RileggiRiga compares against when the type is saved.
    m_caricata = core::RigaCaricata(r);
}

// Columns are matched by upper-case name, and a name not listed here is ignored. The same method
// shows the columns that a reread found different.
void frmPagamentiAnagrafica::mostraColonna(const QString &colonna, const db::Recordset &r)
{
    const QString valore = testo(r[colonna]);
    if (colonna == u"CAT") {
        cboCategoria->setText(valore);
        lblCatDesc->setText(testo(r[QStringLiteral("CAT_DESCR")]));
        // The stored category is not a choice the user made, so it is forgotten here. The save
        // leaves it as stored unless the user chooses again.
        m_scelte.dimentica(colonna);
    } else if (colonna == u"CAT_DESCR") {
        // Beside the category it names, not beside another one the user chose.
        if (cboCategoria->text() == testo(r[QStringLiteral("CAT")]))
            lblCatDesc->setText(valore);
    } else if (colonna == u"CODICE") {
        cboCodice->setText(valore);
    } else if (colonna == u"DESCRIZIONE") {
        cboNome->setText(valore);
    } else if (colonna == u"FINATTIVO") {
        chkInattivo->setValue(r[colonna].toBool() ? 1 : 0);
    } else if (colonna == u"NRRATE") {
        txtNrRate->setText(valore);
    } else if (colonna == u"FREQ_SCAD") {
        txtFreqScad->setText(valore);
    } else if (colonna == u"GOM_FREQ_SCAD") {
        selezionaOpzione(optIntervallo, r[colonna]);
    } else if (colonna == u"INIZIO_SCAD") {
        txtInizio->setText(valore);
    } else if (colonna == u"GOM_INIZIO_SCAD") {
        selezionaOpzione(optInizio, r[colonna]);
    } else if (colonna == u"GIORNOSCAD") {
        mostraGiorno(cboGiorno, valore);
    } else if (colonna == u"NOTES") {
        txtNote->setText(valore);
    }
}

// Returns Salvato, Eliminato, Rifiutato (already told, the edit goes on) or Fallito. On Fallito,
// errore holds the cause to show, or nullopt when a box has already told it.
frmPagamentiAnagrafica::Salvataggio
frmPagamentiAnagrafica::SalvaTipoPagamento(std::unique_ptr<db::Recordset> &rs, std::optional<Errore> *errore)
{
    *errore = causa(rs.get());
    if (!rs || !rs->isOpen())
        return Salvataggio::Fallito;
    // Only a row begun by addNew counts as new. An existing type goes through the reread below
    // instead.
    const bool nuovo = rs->editMode() == db::EditMode::Add;
    // The code is stored in upper case. The counts are cut to 4 or 5 characters, the two options
    // are stored as 0 for Giorni and 1 for Mesi, and the due day is stored as the combo's text.
    core::Campi campi = {
            {QStringLiteral("Codice"), cboCodice->text().toUpper()},
            {QStringLiteral("Descrizione"), cboNome->text()},
            {QStringLiteral("fINATTIVO"), chkInattivo->value() != 0},
            {QStringLiteral("NrRate"), primiCaratteri(txtNrRate, 4)},
            {QStringLiteral("FREQ_SCAD"), primiCaratteri(txtFreqScad, 5)},
            {QStringLiteral("GoM_FREQ_SCAD"), optIntervallo[0]->isChecked() ? 0 : 1},
            {QStringLiteral("INIZIO_SCAD"), primiCaratteri(txtInizio, 5)},
            {QStringLiteral("GoM_INIZIO_SCAD"), optInizio[0]->isChecked() ? 0 : 1},
            {QStringLiteral("GiornoScad"), cboGiorno->currentText()},
            {QStringLiteral("Notes"), txtNote->text()},
    };
    // The category's name is the categories window's to carry into the types: an edit in which no
    // category was chosen leaves both as stored, so that a rename or a move made meanwhile is not
    // written back over. A category chosen is written as its row stores it now, held until the
    // unit ends: a rename made since it was chosen is what the type copies, never the name listed
    // then.
    if (m_scelte.scelta(QStringLiteral("CAT")))
        campi.append({QStringLiteral("CAT"), cboCategoria->text()});
    // Describes how a chosen category copies CAT_PAGA's CAT and DESCRIZIONE into the type's CAT
    // and CAT_DESCR. When a copy is given, PrendiCopia reads that category inside the unit.
    const std::optional<core::Copia> copia = masterdata::CopiaScelta(
            {QStringLiteral("CAT_PAGA"),
             QStringLiteral("CAT"),
             QStringLiteral("CAT"),
             {{QStringLiteral("CAT"), QStringLiteral("CAT")},
              {QStringLiteral("DESCRIZIONE"), QStringLiteral("CAT_DESCR")}}},
            campi, m_scelte);
    ADOjet_Conn *a = ado();
    if (!a)
        return Salvataggio::Fallito;
    // One unit of work, in a savepoint while another window holds the transaction, so that a
    // refusal undoes only itself; on the server the rows read stay locked from their reading to
    // the write.
    UnitaDiLavoro unita = a->GestioneCommit(ADOjet_Conn::AskTransaction) ? UnitaDiLavoro::annidata(*a)
                                                                       : UnitaDiLavoro::propria(*a);
    if (!unita) {
        // A refusal with the engine's cause has had its box already.
        *errore = unita.causa() ? std::nullopt : std::optional<Errore>(causa(rs.get()));
        return Salvataggio::Fallito;
    }
    if (copia) {
        const Esito<core::Rilettura> categoria = core::PrendiCopia(*a, *copia, campi);
        if (!categoria) {
            *errore = categoria.causa();
            return Salvataggio::Fallito;
        }
        // A category deleted since it was chosen undoes the unit and is reported as a correction.
        // The edit then goes on.
        if (categoria->eliminata()) {
            unita.annulla();
            *errore = std::nullopt;
            mostraCorrezioni({QStringLiteral("La Categoria del pagamento inserita non esiste.")});
            return Salvataggio::Rifiutato;
        }
    }
    if (nuovo) {
        // A new row takes the fields directly, with no reread, because there is no stored row to
        // compare against.
        if (const Esito<> scritto = core::ScriviCampi(*rs, campi); !scritto) {
            *errore = scritto.causa();
            return Salvataggio::Fallito;
        }
    } else {
        // The name of a category chosen anew is the category's as stored now: what the type
        // held before it is not the user's to keep.
        QStringList confrontate = core::Colonne(campi);
        confrontate.removeAll(QStringLiteral("CAT_DESCR"));
        // Rereads the stored type and compares the columns being written with the values loaded
        // when the edit began.
        Esito<core::Rilettura> scritta = core::RileggiRiga(*a, m_caricata, confrontate);
        if (!scritta) {
            *errore = scritta.causa();
            return Salvataggio::Fallito;
        }
        if (scritta->eliminata()) {
            unita.annulla();
            *errore = std::nullopt;
            return Salvataggio::Eliminato;
        }
        if (scritta->modificata()) {
            // Nothing written: the card shows what differs from what it loaded as stored, keeps
            // what the user typed in the rest, and goes on from the type as stored.
            unita.annulla();
            rs->cancelUpdate();
            // From here on, the stored row is the one edited, so the next Conferma compares
            // against it.
            rs = scritta->prendiSalvata();
            for (const QString &colonna : scritta->diverse())
                mostraColonna(colonna, *rs);
            m_caricata = scritta->comeSalvata();
            // The interval and start options may have been reloaded, so the due-day rule is
            // applied again.
            ControllaGiornoScadenza();
            MsgBox(QStringLiteral("Il tipo di pagamento è stato modificato da un'altra finestra o postazione: "
                                  "i dati salvati sono stati ricaricati."),
                   MsgButtons::OkOnly, MsgIcon::Exclamation);
            *errore = std::nullopt;
            return Salvataggio::Rifiutato;
        }
        // A type the subjects use keeps its category: checked before the save, and again here,
        // with the type held against every subject save that would take it up before the write.
        const QString categoria = testo(masterdata::ValoreCampo(campi, QStringLiteral("CAT")));
        // An empty category, or one equal to the stored one when case is ignored, skips the usage
        // check.
        if (!categoria.isEmpty()
            && categoria.compare(testo(scritta->salvata()->value(QStringLiteral("CAT"))), Qt::CaseInsensitive)
                       != 0) {
            const QString tipo = testo(scritta->salvata()->value(QStringLiteral("Codice")));
            // The type is held before its references are counted, so no subject save can take it
            // up between the count and the write.
            const Esito<bool> tenuto = core::PrendiCodice(*a, QStringLiteral("TipiPagamenti"),
                                                          QStringLiteral("Codice"), tipo);
            if (!tenuto) {
                *errore = tenuto.causa();
                return Salvataggio::Fallito;
            }
            const Esito<QString> usato = core::RiferimentiNellUnita(core::Riferimento::Pagamento, tipo, true);
            if (!usato) {
                *errore = usato.causa();
                return Salvataggio::Fallito;
            }
            // Any reference undoes the unit, and the references are listed to the user.
            if (!usato->isEmpty()) {
                unita.annulla();
                *errore = std::nullopt;
                core::AvvisaRiferimenti(*usato);
                return Salvataggio::Rifiutato;
            }
        }
        if (const Esito<> scritto = scritta->scrivi(campi); !scritto) {
            *errore = scritto.causa();
            return Salvataggio::Fallito;
        }
    }
    // A refused commit gives the unit's own cause when it has one, and otherwise the default
    // cause.
    if (!unita.conferma()) {
        *errore = unita.causa() ? *unita.causa() : causa(rs.get());
        return Salvataggio::Fallito;
    }
    // The editing recordset is closed only after a successful commit.
    core::ChiudiRecordset(rs);
    return Salvataggio::Salvato;
}

void frmPagamentiAnagrafica::avvisaTipoEliminato()
{
    core::AvvisaEliminataAltrove(
            QStringLiteral("Il tipo di pagamento è stato eliminato su un'altra postazione."));
}

void frmPagamentiAnagrafica::abbandonaTipo()
{
    // A pending addNew or edit is cancelled before the recordset is closed, and the claim is
    // released last.
    if (rsTipo && rsTipo->isOpen())
        rsTipo->cancelUpdate();
    core::ChiudiRecordset(rsTipo);
    m_blocco.rilascia();
}

// ---------------------------------------------------------------- toolbar

void frmPagamentiAnagrafica::tlbBase_ButtonClick(const QString &key)
{
    ADOjet_Conn *a = ado();
    // The four moves share one path: a type is shown only when the move actually changed the row.
    if (key == u"Primo" || key == u"Indietro" || key == u"Avanti" || key == u"Ultimo") {
        if (!a)
            return;
        bool mosso = false;
        if (key == u"Primo")
            mosso = a->MuoviPrimo(rsTipi.get());
        else if (key == u"Indietro")
            mosso = a->MuoviIndietro(rsTipi.get());
        else if (key == u"Avanti")
            mosso = a->MuoviAvanti(rsTipi.get());
        else
            mosso = a->MuoviUltimo(rsTipi.get());
        if (mosso)
            MostraTipo();
    } else if (key == u"Aggiungi") {
        // The page is switched while the window is still browsing, and only then is the new-type
        // flag set.
        vMenu_MenuItemClick(1, 1);
        bNuovo = true;
        if (ApriTipoPagamento(true, false, rsTipo))
            core::SetFocusSicuro(cboCategoria);
    } else if (key == u"Modifica") {
        // With no type shown there is nothing to edit, and nothing is claimed.
        if (!rsTipi || !rsTipi->hasCurrentRow() || cboCodice->text().isEmpty())
            return;
        // The flag is set before the claim, because tornaAllaConsultazione clears it again if the
        // edit cannot open.
        bInModifica = true;
        if (!ApriTipoPagamento(false, false, rsTipo))
            return;
        // An existing type's code never changes.
        cboCodice->setLocked(true);
        // Applies the due-day rule to the options just loaded.
        ControllaGiornoScadenza();
    } else if (key == u"Elimina") {
        EliminaTipo();
    } else if (key == u"Conferma") {
        // Conferma does nothing while browsing.
        if (inModifica())
            Conferma();
    } else if (key == u"Annulla") {
        Annulla();
    } else if (key == u"Aggiorna") {
        AggiornaTipi();
    } else if (key == u"Chiudi") {
        Unload();
    }
}

// Checks run in order: the field checks, the type's own data, the recordset's position, then the
// save. After a save, the window browses again and returns to the saved code.
void frmPagamentiAnagrafica::Conferma()
{
    if (!core::ControllaCampi(this))
        return;
    if (!ControllaDatiTipo())
        return;
    // The code is kept before the save, because the reopening and the requery below rewrite
    // cboCodice.
    const QString codice = cboCodice->text();
    // A save needs a row being added or a current row to write on.
    if (!rsTipo || !(rsTipo->editMode() == db::EditMode::Add || rsTipo->hasCurrentRow())) {
        MsgBox(QStringLiteral("Il record non è in posizione corretta!"), MsgButtons::OkOnly,
               MsgIcon::Critical);
        return;
    }
    std::optional<Errore> errore;
    switch (SalvaTipoPagamento(rsTipo, &errore)) {
    case Salvataggio::Salvato:
        break;
    case Salvataggio::Eliminato:
        // Nothing left to edit: told, and the card browses the types as stored.
        avvisaTipoEliminato();
        Annulla();
        return;
    case Salvataggio::Rifiutato:
        // Told; the edit goes on for the user to correct and confirm again, or cancel.
        return;
    case Salvataggio::Fallito:
        // Fallito with no cause has already had its box.
        if (errore)
            core::ErroreDati(*errore);
        return;
    }
    bNuovo = false;
    bInModifica = false;
    ApriTipoPagamento(false, true, rsTipo);
    AggiornaTipi();
    // Here Cerca is called with false, unlike the choices in the boxes.
    if (ADOjet_Conn *a = ado(); a && rsTipi
        && a->Cerca(rsTipi.get(), db::Criterion::equal(QStringLiteral("Codice"), codice), false) == 0) {
        MostraTipo();
    }
}

void frmPagamentiAnagrafica::Annulla()
{
    // The pending row and the claim are dropped before the flags are cleared and the window goes
    // back to browsing.
    abbandonaTipo();
    bNuovo = false;
    bInModifica = false;
    ApriTipoPagamento(false, true, rsTipo);
    // The list is requeried so that the browse view shows the types as stored.
    AggiornaTipi();
}

// ---------------------------------------------------------------- checks

bool frmPagamentiAnagrafica::cboCodice_Validate()
{
    // Only a new type with a typed code is checked. The method returns true when the code already
    // exists.
    if (!bNuovo || !rsTipo || cboCodice->text().isEmpty())
        return false;
    ADOjet_Conn *a = ado();
    std::unique_ptr<db::Recordset> rs = a
            ? a->Recordset(SqlFragment{QStringLiteral("SELECT count(Codice) AS Numero FROM TipiPagamenti "
                                                      "WHERE Codice=?"),
                                       {cboCodice->text()}},
                           false)
            : nullptr;
    // A failed count reads as 0, so the code is let through.
    const int numero = rs && rs->hasCurrentRow() ? rs->value(QStringLiteral("Numero")).toInt() : 0;
    core::ChiudiRecordset(rs);
    if (numero <= 0)
        return false;
    MsgBox(QStringLiteral("Il codice inserito è già esistente"), MsgButtons::OkOnly, MsgIcon::Information);
    // Taken back once the focus change under way has ended; taking it inside it would make
    // the two boxes pass it to and fro.
    QTimer::singleShot(0, cboCodice, [box = cboCodice] { box->lineEdit()->setFocus(Qt::OtherFocusReason); });
    return true;
}

void frmPagamentiAnagrafica::ControllaGiornoScadenza()
{
    // Only an edit can change the options, so browsing leaves the combo alone.
    if (!inModifica())
        return;
    // Giorni for either the interval or the start forces the due day to Nessuno and disables the
    // combo. The message appears only when a day other than Nessuno was set.
    if (optInizio[0]->isChecked() || optIntervallo[0]->isChecked()) {
        if (cboGiorno->currentText() != Nessuno) {
            MsgBox(QStringLiteral(
                           "effettuando il calcolo delle scadenze con i giorni,\n"
                           "il giorno di scadenza non potrà essere diverso dal giorno della data fattura!"),
                   MsgButtons::OkOnly, MsgIcon::Information);
        }
        cboGiorno->setCurrentIndex(0);
        cboGiorno->setEnabled(false);
    } else {
        cboGiorno->setEnabled(true);
    }
}

bool frmPagamentiAnagrafica::ControllaDatiTipo()
{
    // A typed category counts only as the listed one it names.
    const core::Voce categoria = core::ControllaVoce(cboCategoria, core::Verifica::Digitata);
    if (categoria == core::Voce::Fallita)
        return false; // only the failure is told
    const bool categoriaElencata = categoria == core::Voce::Valida;
    // Changing the category of an edited type is first put to IntegritaPagamento on the loaded
    // code. A true result stops the save.
    if (categoriaElencata && bInModifica && !m_caricata.isEmpty()
        && cboCategoria->text() != testo(m_caricata.valore(QStringLiteral("CAT")))
        && core::IntegritaPagamento(testo(m_caricata.valore(QStringLiteral("Codice"))), 1)) {
        return false;
    }
    QStringList righe;
    auto riga = [&righe](const QString &testo) { righe.append(testo); };
    if (categoria == core::Voce::Vuota)
        riga(QStringLiteral("Inserire la Categoria del pagamento."));
    else if (!categoriaElencata)
        riga(QStringLiteral("La Categoria del pagamento inserita non esiste."));
    if (cboCodice->text().isEmpty())
        riga(QStringLiteral("Inserire il Codice del pagamento."));
    if (cboNome->text().isEmpty())
        riga(QStringLiteral("Inserire il Nome del pagamento."));
    // The rate count and the frequency are checked as whole numbers. For example, 3 rates with a
    // frequency of 0 need correcting, while 1 rate with a frequency of 0 is accepted.
    const qint64 rate = parteIntera(txtNrRate);
    if (rate < 1)
        riga(QStringLiteral("Il numero di rate non puo essere minore di 1."));
    if (rate > 1 && parteIntera(txtFreqScad) < 1)
        riga(QStringLiteral("La frequenza delle scadenze non può essere minore di 1."));
    // With nothing to correct, the save goes on. Otherwise every problem is shown in one box.
    if (righe.isEmpty())
        return true;
    mostraCorrezioni(righe);
    return false;
}

void frmPagamentiAnagrafica::EliminaTipo()
{
    const QString codice = cboCodice->text();
    if (codice.isEmpty())
        return;
    // The type's usage is checked through IntegritaPagamento before any question is asked. A true
    // result stops the deletion.
    if (core::IntegritaPagamento(codice, 0))
        return;
    // The question defaults to No, so only an explicit Yes deletes.
    if (MsgBox(QStringLiteral("Confermare l'eliminazione di ") + codice + QStringLiteral("?"),
               MsgButtons::YesNo, MsgIcon::Question, QString(), platform::DefaultNo)
        != platform::MsgResult::Yes) {
        return;
    }
    // Inside another window's transaction the deletion goes with it: the notice says so first.
    ADOjet_Conn *a = ado();
    frmAvvisoTransazione::showBeforeEdit(a && a->GestioneCommit(ADOjet_Conn::AskTransaction));
    // EliminaSeNonUsata deletes the type by code only when the payment references allow it.
    const Esito<QList<int>> eliminati = core::EliminaSeNonUsata(
            {QStringLiteral("TipiPagamenti"), QStringLiteral("Codice"), codice,
             core::Riferimento::Pagamento});
    if (!eliminati)
        core::ErroreDati(eliminati.causa());
    else if (eliminati->value(0) == 0)
        avvisaTipoEliminato();
    // The list is requeried in every case, whether the type was deleted, already gone or failed.
    AggiornaTipi();
}
