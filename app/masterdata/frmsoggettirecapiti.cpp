// The subject card's means of contact ("Recapiti") and delivery addresses ("Indirizzi"): every
// change is written inside the card's transaction, and stands or falls with its confirm.

#include "app/core/tabelle/masterdata.h"
#include "app/masterdata/frmsoggetti.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/caricaimmagini.h"
#include "app/core/eliminataaltrove.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "app/masterdata/campisoggetto.h"
#include "app/masterdata/contattiadd.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/mktoolbaredit.h"
#include "platform/widgets/multilinetextbox.h"
#include "platform/widgets/qvlistbox.h"
#include "platform/widgets/verticalmenu.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

using masterdata::casella;

// Precondition: a connection exists, because the pointer from core::ado() is dereferenced without
// a check.
ADOjet_Conn &ado()
{
    return *core::ado();
}

widgets::mkDBLV *comboDeposito(QWidget *parent, const QString &name, const QString &campo,
                               const QString &altri, const QString &larghezze, int maxLength,
                               bool senzaIntestazioni)
{
    // The shared city look-up is reused with one extra setting, the header choice, and its own
    // colours for the delivery-address fields.
    auto *combo = masterdata::comboCitta(parent, name, campo, altri, larghezze, maxLength);
    combo->setHidecolumnheaders(senzaIntestazioni);
    combo->setStyleSheet(QStringLiteral("QLineEdit { color: blue; background-color: #ffffe0; }"));
    return combo;
}

// Deletes one contact by its key. A contact already gone was deleted on another workstation
// (before this card began its edit, which then holds the subject): told, once.
void eliminaContatto(const QString &chiave)
{
    // EseguiContando returns one affected-row count per statement. Example: a key already deleted
    // elsewhere gives {0}, so value(0) is 0 and the "deleted elsewhere" notice is shown instead of
    // an error.
    const Esito<QList<int>> eliminati
            = core::EseguiContando({{QStringLiteral("DELETE FROM REPERIBILI WHERE CODICE=?"), {chiave}}});
    if (!eliminati)
        core::ErroreDati(eliminati.causa());
    else if (eliminati->value(0) == 0)
        frmContattiADD::AvvisaContattoEliminato();
}

void avvisaDepositoEliminato()
{
    core::AvvisaEliminataAltrove(
            QStringLiteral("Il deposito è stato eliminato su un'altra postazione."));
}

} // namespace

QWidget *frmSoggetti::creaRecapiti()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // The contact edit row: a type combo, a number and a description, above the list of the
    // subject's own contacts.
    fraLocked1 = new QGroupBox(page);
    fraLocked1->setObjectName(QStringLiteral("fraLocked1"));
    auto *grid = new QGridLayout(fraLocked1);
    tlbContatti = new widgets::mkToolbarEdit(fraLocked1);
    tlbContatti->setObjectName(QStringLiteral("tlbContatti"));
    RecordToolbar::dress(tlbContatti);
    ImgCboReperibile = new QComboBox(fraLocked1);
    ImgCboReperibile->setObjectName(QStringLiteral("ImgCboReperibile"));
    txtNumeroRep = casella(fraLocked1, QStringLiteral("txtNumeroRep"), masterdata::width::ContactNumber);
    txtDescRep = casella(fraLocked1, QStringLiteral("txtDescRep"), masterdata::width::ContactDescription);
    grid->addWidget(tlbContatti, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Tipo:"), fraLocked1), 1, 0);
    grid->addWidget(ImgCboReperibile, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Numero:"), fraLocked1), 1, 2);
    grid->addWidget(txtNumeroRep, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Descrizione:"), fraLocked1), 2, 0);
    grid->addWidget(txtDescRep, 2, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    layout->addWidget(fraLocked1);

    lstvwElencoReper = new widgets::QV_ListBox(page);
    lstvwElencoReper->setObjectName(QStringLiteral("lstvwElencoReper"));
    lstvwElencoReper->setFullrowselect(true);
    layout->addWidget(lstvwElencoReper, 1);
    // One image list for the form, filled by CaricaIcone and shared by the subject's contact list
    // and the address contact list.
    imlReperibili = new widgets::ImageList(this);
    // The page starts read-only; only the contact toolbar's Add or Edit unlocks the fields.
    ImpostaModificaReperibile(false);
    return page;
}

QWidget *frmSoggetti::creaIndirizzi()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    // The address fields sit in their own frame, and ImpostaModificaDeposito enables them only
    // during an address edit.
    fraDepositi = new QFrame(page);
    fraDepositi->setObjectName(QStringLiteral("fraDepositi"));
    auto *fraLayout = new QVBoxLayout(fraDepositi);
    fraLayout->setContentsMargins(0, 0, 0, 0);
    fraLocked3 = new QGroupBox(fraDepositi);
    fraLocked3->setObjectName(QStringLiteral("fraLocked3"));
    auto *grid = new QGridLayout(fraLocked3);
    txtDepIntestazione = casella(fraLocked3, QStringLiteral("txtDepIntestazione"),
                                 masterdata::width::DeliveryAddress);
    txtDepIndirizzo
            = casella(fraLocked3, QStringLiteral("txtDepIndirizzo"), masterdata::width::DeliveryAddress);
    cboDepCitta = comboDeposito(fraLocked3, QStringLiteral("cboDepCitta"), QStringLiteral("Citta"),
                                QStringLiteral("Provincia,CAP,Regione,Stato,IDStato"),
                                QStringLiteral("20,20,10,20,20,10"), masterdata::width::City, false);
    cboDepCAP = comboDeposito(fraLocked3, QStringLiteral("cboDepCAP"), QStringLiteral("CAP"),
                              QStringLiteral("Provincia,Regione,Stato,IDStato"),
                              QStringLiteral("45,45,45,45,40"), masterdata::width::Postcode, false);
    // The last three combos hide their column headers; city and CAP show them.
    cboDepProv
            = comboDeposito(fraLocked3, QStringLiteral("cboDepProv"), QStringLiteral("Provincia"),
                            QStringLiteral("Regione,Stato,IDStato"), QStringLiteral("30,30,25,15"),
                            masterdata::width::Province, true);
    cboDepRegione = comboDeposito(fraLocked3, QStringLiteral("cboDepRegione"), QStringLiteral("Regione"),
                                  QStringLiteral("Stato,IDStato"), QStringLiteral("40,40,20"),
                                  masterdata::width::Region, true);
    cboDepStato = comboDeposito(fraLocked3, QStringLiteral("cboDepStato"), QStringLiteral("Stato"),
                                QStringLiteral("IDStato"), QStringLiteral("75,25"),
                                masterdata::width::Country, true);
    txtDepIDStato = casella(fraLocked3, QStringLiteral("txtDepIDStato"), masterdata::width::CountryCode);
    // A multi-line box capped at the stored notes width, so typed notes always fit the column.
    auto *note = new widgets::MultiLineTextBox(fraLocked3);
    note->setMaxLength(masterdata::width::Notes);
    txtDepNote = note;
    txtDepNote->setObjectName(QStringLiteral("txtDepNote"));
    txtDepNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDepNote->setMaximumHeight(60);
    grid->addWidget(new QLabel(QStringLiteral("Intestazione:")), 0, 0);
    grid->addWidget(txtDepIntestazione, 0, 1, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Indirizzo:")), 1, 0);
    grid->addWidget(txtDepIndirizzo, 1, 1, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Città:")), 2, 0);
    grid->addWidget(cboDepCitta, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("CAP:")), 2, 4);
    grid->addWidget(cboDepCAP, 2, 5);
    grid->addWidget(new QLabel(QStringLiteral("Prov:")), 3, 0);
    grid->addWidget(cboDepProv, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Regione:")), 3, 2);
    grid->addWidget(cboDepRegione, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("Stato:")), 3, 4);
    auto *stato = new QHBoxLayout;
    stato->addWidget(cboDepStato, 1);
    stato->addWidget(txtDepIDStato);
    grid->addLayout(stato, 3, 5);
    grid->addWidget(new QLabel(QStringLiteral("Note:")), 4, 0, Qt::AlignTop);
    grid->addWidget(txtDepNote, 4, 1, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    fraLayout->addWidget(fraLocked3);
    layout->addWidget(fraDepositi);

    // The two lists, one above the other while browsing and side by side while editing; each
    // with its heading and toolbar, shown only while the card edits.
    auto *liste = new QBoxLayout(QBoxLayout::TopToBottom);
    // Builds one column: a heading and an edit toolbar in a bar, with the list under it taking the
    // spare height. The heading, toolbar and list are handed back through the reference
    // parameters.
    auto colonna = [this, page](QLabel *&heading, const QString &name, const QString &caption,
                                widgets::mkToolbarEdit *&toolbar, const QString &toolbarName,
                                widgets::QV_ListBox *&list, const QString &listName, const QString &colore) {
        auto *column = new QVBoxLayout;
        auto *bar = new QWidget(page);
        auto *barLayout = new QHBoxLayout(bar);
        barLayout->setContentsMargins(0, 0, 0, 0);
        heading = new QLabel(caption, bar);
        heading->setObjectName(name);
        toolbar = new widgets::mkToolbarEdit(bar);
        toolbar->setObjectName(toolbarName);
        RecordToolbar::dress(toolbar);
        barLayout->addWidget(heading);
        barLayout->addStretch(1);
        barLayout->addWidget(toolbar);
        column->addWidget(bar);
        list = new widgets::QV_ListBox(page);
        list->setObjectName(listName);
        list->setFullrowselect(true);
        list->setStyleSheet(
                QStringLiteral("QTreeView { background-color: #ffffe0; color: %1; }").arg(colore));
        column->addWidget(list, 1);
        return column;
    };
    // Address list in blue, on top (or on the left when side by side), with the same stretch as
    // the contact list.
    liste->addLayout(colonna(lblDepositi, QStringLiteral("lblDepositi"), QStringLiteral("D E P O S I T I"),
                             tlbDepElenco, QStringLiteral("tlbDepElenco"), lstvwDepositiElenco,
                             QStringLiteral("lstvwDepositiElenco"), QStringLiteral("blue")),
                     1);
    liste->addLayout(colonna(txtToolbarDepositiContatti, QStringLiteral("txtToolbarDepositiContatti"),
                             QStringLiteral("C O N T A T T I"), tlbDepContatti,
                             QStringLiteral("tlbDepContatti"), lstvwDepContatti,
                             QStringLiteral("lstvwDepContatti"), QStringLiteral("darkred")),
                     1);
    layout->addLayout(liste, 1);
    // Kept so disponiListeDepositi can switch the direction of this layout alone.
    m_listeDepositi = liste;
    // The address contacts are always edited in their own dialog, so this toolbar never enters its
    // edit look.
    tlbDepContatti->setEditenabled(false);
    ImpostaModificaDeposito(false);
    return page;
}

void frmSoggetti::CaricaIcone()
{
    // Reads every contact type and its icon; ConstReperibile is the key that the lists use to pick
    // an image.
    std::unique_ptr<db::Recordset> rs
            = ado().Recordset({QStringLiteral("SELECT * FROM REPERIBILI_COSTANTI"), {}}, false);
    // The images are detached from the list before they are cleared and reattached only after a
    // successful load, so a failed read leaves the list with no icons.
    lstvwElencoReper->setSmallIcons(nullptr);
    lstvwElencoReper->setIcons(nullptr);
    imlReperibili->clear();
    m_immaginiReperibili.clear();
    m_immaginiReperibili.larghezza = 16;
    m_immaginiReperibili.altezza = 16;
    if (!rs) {
        core::ErroreGenerico(ado().lastError().value_or(Errore()));
        return;
    }
    if (core::CaricaImmaginiLista(m_immaginiReperibili, rs.get(), QStringLiteral("Icona"),
                                  QStringLiteral("ConstReperibile"))) {
        for (const QString &chiave : m_immaginiReperibili.chiavi())
            imlReperibili->add(chiave.toUpper(), QIcon(m_immaginiReperibili.immagine(chiave)));
        lstvwElencoReper->setSmallIcons(imlReperibili);
        lstvwElencoReper->setIcons(imlReperibili);
    }
    // Closed on every path after a successful read, whether or not images were loaded.
    core::ChiudiRecordset(rs);
}

void frmSoggetti::CaricaReperibili()
{
    if (!soggettoDaCaricare())
        return;
    riempiReperibili();
}

void frmSoggetti::riempiReperibili()
{
    // CODICE_DEPOSITO '0' marks contacts that belong to the subject itself rather than to one of
    // its addresses. The Tipo column drives icons only when CaricaIcone has attached images.
    if (!lstvwElencoReper->Connetti(
                core::vars().cnnDatabase,
                {QStringLiteral("SELECT CODICE, ConstReperibile AS Tipo, Descrizione, Numero "
                                "FROM REPERIBILI WHERE CODICE_SOGGETTO=? AND CODICE_DEPOSITO='0'"),
                 {lblCodice->text()}},
                QString(), false, QString(),
                lstvwElencoReper->SmallIcons() ? QStringLiteral("Tipo") : QString()))
        core::ErroreAggiornamento(Errore(lstvwElencoReper->lastSqlError()));
}

void frmSoggetti::ImpostaModificaReperibile(bool bModifica)
{
    // While a contact is being edited, the side menu is hidden and the card's main toolbar
    // disabled, so the card cannot be left or saved halfway through.
    vMenu->setVisible(!bModifica);
    tlbBase->setEnabled(!bModifica);
    ImgCboReperibile->setEnabled(bModifica);
    txtNumeroRep->setReadOnly(!bModifica);
    txtDescRep->setReadOnly(!bModifica);
}

// Shared end of every contact action: releases the locked row, locks the fields again, reloads the
// list from the database and empties the edit row.
void frmSoggetti::chiudiReperibile()
{
    if (rsReperibileDeposito)
        core::ChiudiRecordset(rsReperibileDeposito);
    ImpostaModificaReperibile(false);
    riempiReperibili();
    ImgCboReperibile->setCurrentIndex(-1);
    txtNumeroRep->clear();
    txtDescRep->clear();
}

void frmSoggetti::tlbContatti_ButtonClick(int Button)
{
    // Contacts can change only while the card is editing or creating a subject; otherwise the
    // toolbar is pushed back out of its edit look.
    if (!bModificaSoggetto && !bNuovoSoggetto) {
        tlbContatti->setEditenabled(false);
        return;
    }
    switch (Button) {
    case widgets::mkToolbarEdit::Aggiungi: {
        bNuovoReperibile = true;
        core::ChiudiRecordset(rsReperibileDeposito);
        // Opening a query by an empty key gives an updatable recordset with the table's columns,
        // into which addNew places the new row.
        rsReperibileDeposito
                = ado().RSLock({QStringLiteral("SELECT * FROM REPERIBILI WHERE CODICE=?"), {QString()}});
        if (!rsReperibileDeposito || !rsReperibileDeposito->addNew()) {
            core::ErroreDati(ado().lastError().value_or(Errore()));
            core::ChiudiRecordset(rsReperibileDeposito);
            bNuovoReperibile = false;
            tlbContatti->setEditenabled(false);
            return;
        }
        // A new contact starts on the first type offered, or on none when the combo is empty.
        ImgCboReperibile->setCurrentIndex(ImgCboReperibile->count() > 0 ? 0 : -1);
        txtNumeroRep->clear();
        txtDescRep->clear();
        ImpostaModificaReperibile(true);
        if (ImgCboReperibile->isVisible())
            core::SetFocusSicuro(ImgCboReperibile);
        break;
    }
    case widgets::mkToolbarEdit::Modifica: {
        bNuovoReperibile = false;
        const QString chiave = lstvwElencoReper->selectedKey();
        if (chiave.isEmpty()) {
            MsgBox(QStringLiteral("Nessun dato da modificare!"), MsgButtons::OkOnly, MsgIcon::Information);
            tlbContatti->setEditenabled(false);
            return;
        }
        core::ChiudiRecordset(rsReperibileDeposito);
        rsReperibileDeposito
                = ado().RSLock({QStringLiteral("SELECT * FROM REPERIBILI WHERE CODICE=?"), {chiave}});
        // A recordset with no current row means the read worked but the row is gone.
        if (rsReperibileDeposito && rsReperibileDeposito->hasCurrentRow()) {
            SelezionaTipoContatto(ImgCboReperibile,
                                  core::Testo(*rsReperibileDeposito, QStringLiteral("ConstReperibile")));
            txtNumeroRep->setText(core::Testo(*rsReperibileDeposito, QStringLiteral("Numero")));
            txtDescRep->setText(core::Testo(*rsReperibileDeposito, QStringLiteral("Descrizione")));
            ImpostaModificaReperibile(true);
            if (ImgCboReperibile->isVisible())
                core::SetFocusSicuro(ImgCboReperibile);
        } else {
            // A read that found no row: deleted on another workstation. A failed read has had
            // its box.
            if (rsReperibileDeposito)
                frmContattiADD::AvvisaContattoEliminato(true);
            else
                core::ErroreDati(ado().lastError().value_or(Errore()));
            tlbContatti->setEditenabled(false);
            chiudiReperibile();
        }
        break;
    }
    case widgets::mkToolbarEdit::Elimina: {
        const QString chiave = lstvwElencoReper->selectedKey();
        if (chiave.isEmpty()) {
            MsgBox(QStringLiteral("Non risultano Dati pronti per l'eliminazione!"), MsgButtons::OkOnly,
                   MsgIcon::Information);
            tlbContatti->setEditenabled(false);
            return;
        }
        const widgets::ListItem item = lstvwElencoReper->SelectedItem();
        if (MsgBox(QStringLiteral("Eliminare ") + item.Text + QStringLiteral(": ") + item.SubItems(2)
                           + QStringLiteral("?"),
                   MsgButtons::YesNo, MsgIcon::Question, QString(), platform::DefaultNo)
            == MsgResult::No) {
            tlbContatti->setEditenabled(false);
            return;
        }
        eliminaContatto(chiave);
        chiudiReperibile();
        break;
    }
    case widgets::mkToolbarEdit::Conferma: {
        // At least one of number and description is required; the edit stays open so the user can
        // fill one in.
        if (txtNumeroRep->text().isEmpty() && txtDescRep->text().isEmpty()) {
            MsgBox(QStringLiteral("Inserire valore o descrizione prima di memorizzare!"), MsgButtons::OkOnly,
                   MsgIcon::Information);
            tlbContatti->setEditenabled(true); // the edit goes on
            return;
        }
        // Without a recordset nothing can be written, so the edit is just closed.
        if (!rsReperibileDeposito) {
            chiudiReperibile();
            return;
        }
        if (!TipoContattoScelto(ImgCboReperibile)) {
            tlbContatti->setEditenabled(true); // the edit goes on
            return;
        }
        db::Recordset &rs = *rsReperibileDeposito;
        const QString tipo = ImgCboReperibile->currentText();
        // ScriviContatto receives the write as a callable. Each setValue runs only if the previous
        // ones succeeded, and update runs last. A new contact gets a generated CODICE.
        const ScritturaContatto scritta = ScriviContatto(rs, tipo, [&] {
            bool ok = true;
            if (bNuovoReperibile)
                ok = rs.setValue(QStringLiteral("CODICE"), core::GeneraCodice());
            return ok && rs.setValue(QStringLiteral("ConstReperibile"), tipo)
                   && rs.setValue(QStringLiteral("Numero"), txtNumeroRep->text())
                   && rs.setValue(QStringLiteral("Descrizione"), txtDescRep->text())
                   && rs.setValue(QStringLiteral("CODICE_SOGGETTO"), lblCodice->text())
                   && rs.setValue(QStringLiteral("CODICE_DEPOSITO"), QStringLiteral("0")) && rs.update();
        });
        if (scritta != ScritturaContatto::Scritta) {
            // When the chosen type no longer exists, the type combo is refilled and focused so
            // another type can be picked; in every failure case the edit stays open.
            if (scritta == ScritturaContatto::TipoScomparso) {
                RiempiTipiContatto(ImgCboReperibile, m_immaginiReperibili);
                core::SetFocusSicuro(ImgCboReperibile);
            }
            tlbContatti->setEditenabled(true); // the edit goes on
            return;
        }
        bNuovoReperibile = false;
        chiudiReperibile();
        break;
    }
    case widgets::mkToolbarEdit::Annulla:
        bNuovoReperibile = false;
        // Any pending change on the locked row is dropped before the row is released.
        if (rsReperibileDeposito)
            rsReperibileDeposito->cancelUpdate();
        chiudiReperibile();
        break;
    default: break;
    }
}

void frmSoggetti::txtDescRep_KeyPress(int key, bool *consumed)
{
    const bool invio = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Only Enter and Esc are handled; every other key reaches the box untouched.
    if (!invio && key != Qt::Key_Escape)
        return;
    *consumed = true;
    if (tlbContatti->editenabled()) {
        if (invio) {
            // The same check as the Conferma branch, made here so that an empty edit is reported
            // without clicking the button.
            if (txtNumeroRep->text().isEmpty() && txtDescRep->text().isEmpty()) {
                MsgBox(QStringLiteral("Inserire valore o descrizione prima di memorizzare!"),
                       MsgButtons::OkOnly, MsgIcon::Information);
                return;
            }
            tlbContatti->clickButton(widgets::mkToolbarEdit::Conferma);
        } else {
            tlbContatti->clickButton(widgets::mkToolbarEdit::Annulla);
        }
        tlbContatti->setEditenabled(false);
    } else if (invio) {
        // Enter outside an edit starts a new contact, so contacts can be entered one after another
        // from the keyboard.
        tlbContatti->clickButton(widgets::mkToolbarEdit::Aggiungi);
    }
}

// ---- addresses -----------------------------------------------------------------------------

void frmSoggetti::CaricaDepositi()
{
    // Lists the subject's delivery addresses. Depending on the result it shows the selected
    // address's contacts, or clears the contact list when there are no addresses or the read
    // failed.
    if (!soggettoDaCaricare())
        return;
    const bool caricati = lstvwDepositiElenco->Connetti(
            core::vars().cnnDatabase,
            {QStringLiteral("SELECT CODICE, Intestazione, Indirizzo, Citta, Provincia "
                            "FROM SOGGETTI_INDIRIZZI WHERE CODICE_SOGGETTO=?"),
             {lblCodice->text()}},
            QString(), false);
    // Width text for the address columns, applied even when the load failed.
    lstvwDepositiElenco->setColumnWidthText(QStringLiteral("30,30,30,10"));
    if (!caricati) {
        // Told once: the contacts of no address are read after it.
        lstvwDepContatti->ListItems().Clear();
        core::ErroreAggiornamento(Errore(lstvwDepositiElenco->lastSqlError()));
    } else if (lstvwDepositiElenco->ListItems().Count() == 0) {
        lstvwDepositiElenco->ListItems().Clear();
        lstvwDepContatti->ListItems().Clear();
    } else {
        // With rows present, the contact list follows the selected address at once.
        lstvwDepositiElenco_ItemClick(lstvwDepositiElenco->SelectedItem());
    }
}

void frmSoggetti::lstvwDepositiElenco_ItemClick(const widgets::ListItem &item)
{
    // List keys carry a prefix of KeyPrefixLength characters; removing it gives the stored CODICE
    // used as CODICE_DEPOSITO.
    const QString chiave = item.Key.mid(widgets::QV_ListBox::KeyPrefixLength);
    // The shared image list is attached once, when icons have been loaded and the list has none
    // yet.
    if (imlReperibili->count() > 0 && !lstvwDepContatti->SmallIcons()) {
        lstvwDepContatti->setSmallIcons(imlReperibili);
        lstvwDepContatti->setIcons(imlReperibili);
    }
    if (!lstvwDepContatti->Connetti(
                core::vars().cnnDatabase,
                {QStringLiteral("SELECT CODICE, ConstReperibile, Descrizione, Numero FROM REPERIBILI "
                                "WHERE CODICE_DEPOSITO=?"),
                 {chiave}},
                QString(), false, QString(), QStringLiteral("ConstReperibile")))
        core::ErroreAggiornamento(Errore(lstvwDepContatti->lastSqlError()));
    lstvwDepContatti->setColumnWidthText(QStringLiteral("20,25,55"));
}

void frmSoggetti::ImpostaModificaDeposito(bool bModifica)
{
    // Only the address fields unlock; the side menu and the main toolbar follow the same rule as
    // for contacts.
    fraLocked3->setEnabled(bModifica);
    vMenu->setVisible(!bModifica);
    tlbBase->setEnabled(!bModifica);
}

void frmSoggetti::disponiListeDepositi(bool affiancate)
{
    // Editing, the address fields fill the top and the two lists stand side by side.
    if (m_listeDepositi)
        m_listeDepositi->setDirection(affiancate ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void frmSoggetti::PulisciDeposito()
{
    txtDepIntestazione->clear();
    txtDepIndirizzo->clear();
    for (widgets::mkDBLV *combo : {cboDepCitta, cboDepCAP, cboDepProv, cboDepRegione, cboDepStato})
        combo->setText(QString());
    txtDepIDStato->clear();
    txtDepNote->clear();
}

void frmSoggetti::tlbDepElenco_ButtonClick(int Button)
{
    // Addresses change only while an existing subject is being edited, and only the five toolbar
    // buttons are handled.
    if (!bModificaSoggetto || Button < 1 || Button > 5)
        return;
    // The buttons numbered up to Elimina are refused while an address edit is open; only the
    // remaining buttons can end it.
    if (Button <= widgets::mkToolbarEdit::Elimina && bModificaDeposito)
        return;
    switch (Button) {
    case widgets::mkToolbarEdit::Aggiungi:
        core::ChiudiRecordset(rsReperibileDeposito);
        // As for contacts, an empty key gives an updatable recordset for addNew.
        rsReperibileDeposito = ado().RSLock(
                {QStringLiteral("SELECT * FROM SOGGETTI_INDIRIZZI WHERE CODICE=?"), {QString()}});
        if (!rsReperibileDeposito || !rsReperibileDeposito->addNew()) {
            core::ErroreDati(ado().lastError().value_or(Errore()));
            core::ChiudiRecordset(rsReperibileDeposito);
            tlbDepElenco->setEditenabled(false);
            return;
        }
        PulisciDeposito();
        bModificaDeposito = true;
        ImpostaModificaDeposito(true);
        core::SetFocusSicuro(txtDepIndirizzo);
        break;
    case widgets::mkToolbarEdit::Modifica: {
        const QString chiave = lstvwDepositiElenco->selectedKey();
        if (chiave.isEmpty()) {
            MsgBox(QStringLiteral("Nessun deposito selezionato!"), MsgButtons::OkOnly, MsgIcon::Information);
            tlbDepElenco->setEditenabled(false);
            return;
        }
        core::ChiudiRecordset(rsReperibileDeposito);
        rsReperibileDeposito = ado().RSLock(
                {QStringLiteral("SELECT * FROM SOGGETTI_INDIRIZZI WHERE CODICE=?"), {chiave}});
        // A null recordset is a failed read; a recordset with no current row means the address was
        // deleted meanwhile.
        if (!rsReperibileDeposito || !rsReperibileDeposito->hasCurrentRow()) {
            // Gone meanwhile (deleted on another workstation): told, nothing is loaded, nothing
            // can be written, and the list shows what is stored. A failed read has had its box.
            if (rsReperibileDeposito)
                avvisaDepositoEliminato();
            else
                core::ErroreDati(ado().lastError().value_or(Errore()));
            core::ChiudiRecordset(rsReperibileDeposito);
            tlbDepElenco->setEditenabled(false);
            CaricaDepositi();
            return;
        }
        const db::Recordset &rs = *rsReperibileDeposito;
        txtDepIntestazione->setText(core::Testo(rs, QStringLiteral("Intestazione")));
        txtDepIndirizzo->setText(core::Testo(rs, QStringLiteral("Indirizzo")));
        cboDepCitta->setText(core::Testo(rs, QStringLiteral("Citta")));
        cboDepProv->setText(core::Testo(rs, QStringLiteral("Provincia")));
        cboDepCAP->setText(core::Testo(rs, QStringLiteral("CAP")));
        cboDepRegione->setText(core::Testo(rs, QStringLiteral("Regione")));
        cboDepStato->setText(core::Testo(rs, QStringLiteral("Stato")));
        txtDepIDStato->setText(core::Testo(rs, QStringLiteral("IDStato")));
        // The notes column is named Notes, unlike the labels on the card.
        txtDepNote->setPlainText(core::Testo(rs, QStringLiteral("Notes")));
        bModificaDeposito = true;
        ImpostaModificaDeposito(true);
        core::SetFocusSicuro(txtDepIndirizzo);
        break;
    }
    case widgets::mkToolbarEdit::Elimina: {
        const QString chiave = lstvwDepositiElenco->selectedKey();
        if (chiave.isEmpty()) {
            MsgBox(QStringLiteral("Nessun deposito selezionato!"), MsgButtons::OkOnly, MsgIcon::Information);
            return;
        }
        if (MsgBox(QStringLiteral("Eliminare il Deposito selezionato e tutti i relativi contatti?"),
                   MsgButtons::YesNo, MsgIcon::Question, QString(), platform::DefaultNo)
            != MsgResult::Yes)
            return;
        // Both or neither, inside the card's transaction.
        const Esito<QList<int>> eliminati = core::EseguiContando(
                {{QStringLiteral("DELETE FROM REPERIBILI WHERE CODICE_DEPOSITO=?"), {chiave}},
                 {QStringLiteral("DELETE FROM SOGGETTI_INDIRIZZI WHERE CODICE=?"), {chiave}}},
                1);
        if (!eliminati)
            core::ErroreDati(eliminati.causa());
        else if (eliminati->value(1) == 0)
            avvisaDepositoEliminato();
        CaricaDepositi();
        break;
    }
    case widgets::mkToolbarEdit::Conferma: {
        if (!bModificaDeposito || !rsReperibileDeposito)
            return;
        db::Recordset &rs = *rsReperibileDeposito;
        bool ok = true;
        // An empty CODICE marks a row added through Aggiungi, which gets a generated key; an
        // edited row keeps its key.
        if (core::Nz(rs.value(QStringLiteral("CODICE"))).toString().isEmpty())
            ok = rs.setValue(QStringLiteral("CODICE"), core::GeneraCodice());
        const QList<std::pair<const char *, QString>> campi = {{"Intestazione", txtDepIntestazione->text()},
                                                               {"Indirizzo", txtDepIndirizzo->text()},
                                                               {"Citta", cboDepCitta->text()},
                                                               {"Provincia", cboDepProv->text()},
                                                               {"CAP", cboDepCAP->text()},
                                                               {"Regione", cboDepRegione->text()},
                                                               {"Stato", cboDepStato->text()},
                                                               {"IDStato", txtDepIDStato->text()},
                                                               {"Notes", txtDepNote->toPlainText()},
                                                               {"CODICE_SOGGETTO", lblCodice->text()}};
        // Once ok is false the remaining setValue calls are skipped, so the error shown is the
        // first one.
        for (const auto &[campo, valore] : campi)
            ok = ok && rs.setValue(QString::fromLatin1(campo), valore);
        ok = ok && rs.update();
        // On failure the row stays locked and the edit stays open, so the user can correct the
        // values and confirm again.
        if (!ok) {
            core::ErroreDati(Errore(rs.lastError()));
            tlbDepElenco->setEditenabled(true);
            return;
        }
        core::ChiudiRecordset(rsReperibileDeposito);
        bModificaDeposito = false;
        ImpostaModificaDeposito(false);
        PulisciDeposito();
        CaricaDepositi();
        break;
    }
    case widgets::mkToolbarEdit::Annulla:
        if (!bModificaDeposito)
            return;
        // Cancelling drops unsaved values and releases the row; the list is not reloaded, since
        // nothing was written.
        if (rsReperibileDeposito) {
            rsReperibileDeposito->cancelUpdate();
            core::ChiudiRecordset(rsReperibileDeposito);
        }
        bModificaDeposito = false;
        ImpostaModificaDeposito(false);
        PulisciDeposito();
        break;
    default: break;
    }
}

void frmSoggetti::txtDepIntestazione_KeyPress(int key, bool *consumed)
{
    const bool invio = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!invio && key != Qt::Key_Escape)
        return;
    *consumed = true;
    // During an edit, Enter confirms and Esc cancels. Outside an edit, Enter starts a new address
    // and Esc does nothing except move the focus.
    if (tlbDepElenco->editenabled()) {
        tlbDepElenco->clickButton(invio ? widgets::mkToolbarEdit::Conferma
                                        : widgets::mkToolbarEdit::Annulla);
        tlbDepElenco->setEditenabled(false);
    } else if (invio) {
        tlbDepElenco->clickButton(widgets::mkToolbarEdit::Aggiungi);
    }
    // Focus goes back to the toolbar in every handled case.
    core::SetFocusSicuro(tlbDepElenco);
}

void frmSoggetti::tlbDepContatti_ButtonClick(int Button)
{
    // The contacts of an address are edited in their own dialog: the toolbar never stays in
    // its edit look.
    tlbDepContatti->setEditenabled(false);
    // Address contacts can be changed only while an existing subject is being edited and no
    // address edit is open.
    if (!bModificaSoggetto || bModificaDeposito)
        return;
    const QString deposito = lstvwDepositiElenco->selectedKey();
    if (deposito.isEmpty()) {
        MsgBox(QStringLiteral("Nessun deposito selezionato!"), MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    switch (Button) {
    case widgets::mkToolbarEdit::Aggiungi: {
        frmContattiADD dialog(this);
        // A new contact is attached to the selected address. The arguments are passed in the order
        // ShowMe expects for an addition; editing passes the contact key in the second place
        // instead.
        if (dialog.ShowMe(QStringLiteral("CODICE_DEPOSITO"), QStringLiteral("0"), deposito,
                          lblCodice->text()))
            dialog.exec();
        break;
    }
    case widgets::mkToolbarEdit::Modifica: {
        const QString chiave = lstvwDepContatti->selectedKey();
        if (chiave.isEmpty()) {
            MsgBox(QStringLiteral("Non risultano Dati pronti per la modifica!"), MsgButtons::OkOnly,
                   MsgIcon::Information);
            return;
        }
        frmContattiADD dialog(this);
        if (dialog.ShowMe(QString(), chiave, QStringLiteral("0"), lblCodice->text()))
            dialog.exec();
        break;
    }
    case widgets::mkToolbarEdit::Elimina: {
        const QString chiave = lstvwDepContatti->selectedKey();
        if (chiave.isEmpty()) {
            MsgBox(QStringLiteral("Non risultano Dati pronti per l'eliminazione!"), MsgButtons::OkOnly,
                   MsgIcon::Information);
            return;
        }
        const widgets::ListItem item = lstvwDepContatti->SelectedItem();
        if (MsgBox(QStringLiteral("Eliminare ") + item.Text + QStringLiteral(": ") + item.SubItems(2)
                           + QStringLiteral("?"),
                   MsgButtons::YesNo, MsgIcon::Question, QString(), platform::DefaultNo)
            != MsgResult::Yes)
            return;
        // Deletes the contact directly, with the same "deleted elsewhere" handling as the
        // subject's own contacts.
        eliminaContatto(chiave);
        break;
    }
    default: break;
    }
    // CaricaDepositi reloads the address list, so the selection is saved around it; the contacts
    // are then reloaded for the restored address, which may differ from the row selected right
    // after the reload.
    lstvwDepositiElenco->rememberSelection();
    CaricaDepositi();
    lstvwDepositiElenco->restoreSelection();
    if (!lstvwDepositiElenco->SelectedItem().isNull())
        lstvwDepositiElenco_ItemClick(lstvwDepositiElenco->SelectedItem());
    core::SetFocusSicuro(tlbDepContatti);
}
