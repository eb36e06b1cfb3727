#pragma once

#include "app/core/finestre.h"
#include "app/core/listaimmagini.h"
#include "app/core/unitadilavoro.h"
#include "app/masterdata/campisoggetto.h"
#include "app/masterdata/copiascelta.h"
#include "platform/widgets/listitem.h"

#include <QString>

#include <memory>
#include <optional>

class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class RecordToolbar;

namespace db {
class Recordset;
}
namespace widgets {
class ImageList;
class QV_ListBox;
class VerticalMenu;
class mkDBLV;
class mkToolbarEdit;
class mk_CheckBox;
class qvCboPagamenti;
class txtEuroQV;
} // namespace widgets
namespace NewDataControlMarnok {
class NewDataControl;
}

class frmSoggetti;

// Opening and writing the subject card's record.
namespace masterdata {

// Puts the card in its browse state (bSfoglia) or in its edit state on a new (bNuovo) or the
// shown subject. The edit state begins the card's own transaction; a new subject is inserted
// at once with only its key, inside it. False when the begin was refused (the data-access
// object told the user why), the new row could not be made, or the row could not be reopened
// locked (gone, or held by another workstation: the update-error box, and the transaction is
// rolled back); the card then stays browsing with nothing open.
bool ApriSchedaSoggetto(frmSoggetti &frm, bool bNuovo, bool bSfoglia, std::unique_ptr<db::Recordset> &rs);

// What the card copies of the rows chosen in its boxes during the edit (the type's cycle
// letters, the VAT code's description and rate, the payment type's description), taken as those
// rows are stored now, for the save to write and the card to show. A type or VAT code deleted
// since the choice is refused in the box's words and gives false, nothing changed; so does a
// failed read, after its error box. A payment type deleted since is kept as chosen, as the
// payment box keeps a code it no longer lists.
bool PrendiCopieScelte(frmSoggetti &frm);

// Writes the card's fields into its locked row, offering first to add a city combination the
// city table lacks. The key of the row written, or an empty text after a failure (reported,
// and the card's transaction rolled back). rs is closed and released.
QString SalvaSchedaSoggetto(frmSoggetti &frm, std::unique_ptr<db::Recordset> &rs);

// A subject of type CONTATTO with nothing but a name; its key, or an empty text when the name
// is empty or the write failed (reported).
QString CreaContattoRapido(const QString &nome);

} // namespace masterdata

// The subject card: customers, suppliers and contacts, one at a time out of the list of all
// subjects by name, with its sections (main data, means of contact, addresses, bank, deadlines,
// documents) chosen in the section menu.
class frmSoggetti : public ChildForm, public masterdata::CampiSoggetto
{
    Q_OBJECT

public:
    explicit frmSoggetti(QWidget *parent = nullptr);
    ~frmSoggetti() override;

    // Adds the card's window button, shows the card in front and moves it to that subject.
    void CercaCliente(const QString &codice);

    // The record toolbar's commands by key ("Primo", "Aggiungi", "Conferma" ...).
    void tlbBase_ButtonClick(const QString &key);
    // The section menu's click (menu and item from 1, by reference).
    void vMenu_MenuItemClick(int *MenuNumber, int *MenuItem);
    // Shows section `item` (1 to 6) as a click in the menu does.
    void mostraSezione(int item);

    bool inModifica() const { return bModificaSoggetto; }
    int sezione() const { return iSezione; }

    // The sub-list toolbars' clicks (1 add, 2 edit, 3 delete, 4 confirm, 5 cancel).
    void tlbContatti_ButtonClick(int Button);
    void tlbDepElenco_ButtonClick(int Button);
    void tlbDepContatti_ButtonClick(int Button);
    // A row clicked in the address list: its means of contact are listed.
    void lstvwDepositiElenco_ItemClick(const widgets::ListItem &item);

    // The deadline toolbar ("ORIGINE", "PAGA", "VISUALIZZA") and the opening of a document.
    void tlbScadenze_ButtonClick(const QString &key);
    void lstvwDocumenti_DblClick();

    // Header and window frame.
    widgets::mkDBLV *cboTipologia = nullptr;
    widgets::mk_CheckBox *chkTipologia = nullptr;
    QLabel *imgTipo = nullptr;
    widgets::mkDBLV *cboRagioneSociale = nullptr;
    QLabel *lblCodice = nullptr;
    widgets::VerticalMenu *vMenu = nullptr;
    QTabWidget *sstClienti = nullptr;
    RecordToolbar *tlbBase = nullptr;

    // Anagrafica (address, VAT and payment fields: CampiSoggetto; so are the bank's).
    QGroupBox *fraLocked0 = nullptr;
    NewDataControlMarnok::NewDataControl *txtDataNascita1 = nullptr;
    widgets::txtEuroQV *txtFatturato = nullptr;
    QPlainTextEdit *txtNote = nullptr;
    QCheckBox *chkInattivo = nullptr;

    // Recapiti.
    QGroupBox *fraLocked1 = nullptr;
    widgets::mkToolbarEdit *tlbContatti = nullptr;
    QComboBox *ImgCboReperibile = nullptr;
    QLineEdit *txtNumeroRep = nullptr;
    QLineEdit *txtDescRep = nullptr;
    widgets::QV_ListBox *lstvwElencoReper = nullptr;
    widgets::ImageList *imlReperibili = nullptr;

    // Indirizzi.
    QFrame *fraDepositi = nullptr;
    QGroupBox *fraLocked3 = nullptr;
    QLineEdit *txtDepIntestazione = nullptr;
    QLineEdit *txtDepIndirizzo = nullptr;
    widgets::mkDBLV *cboDepCitta = nullptr;
    widgets::mkDBLV *cboDepCAP = nullptr;
    widgets::mkDBLV *cboDepProv = nullptr;
    widgets::mkDBLV *cboDepRegione = nullptr;
    widgets::mkDBLV *cboDepStato = nullptr;
    QLineEdit *txtDepIDStato = nullptr;
    QPlainTextEdit *txtDepNote = nullptr;
    QLabel *lblDepositi = nullptr;
    QLabel *txtToolbarDepositiContatti = nullptr;
    widgets::mkToolbarEdit *tlbDepElenco = nullptr;
    widgets::mkToolbarEdit *tlbDepContatti = nullptr;
    widgets::QV_ListBox *lstvwDepositiElenco = nullptr;
    widgets::QV_ListBox *lstvwDepContatti = nullptr;

    // Banca.
    QGroupBox *fraBanca = nullptr;

    // Scadenze and Documenti: the invoices' module fills these lists by name.
    QToolBar *tlbScadenze = nullptr;
    QComboBox *cboFSaldati = nullptr;
    widgets::QV_ListBox *lstvwScadenze = nullptr;
    widgets::ImageList *imlstICONE = nullptr;
    QComboBox *cboAnnoDocumenti = nullptr;
    widgets::QV_ListBox *lstvwDocumenti = nullptr;
    QPushButton *cmdDocumentiOrigine = nullptr;

protected:
    void Form_Load() override;
    // Each return to the card reads the deadline section again (rileggiScadenze).
    void Form_Activate() override;
    bool modificaImpedisceChiusura() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend bool masterdata::ApriSchedaSoggetto(frmSoggetti &, bool, bool, std::unique_ptr<db::Recordset> &);
    friend QString masterdata::SalvaSchedaSoggetto(frmSoggetti &, std::unique_ptr<db::Recordset> &);
    friend bool masterdata::PrendiCopieScelte(frmSoggetti &);

    void creaIntestazione();
    QWidget *creaAnagrafica();
    QWidget *creaRecapiti();
    QWidget *creaIndirizzi();
    QWidget *creaBanca();
    QWidget *creaScadenze();
    QWidget *creaDocumenti();
    void collega();

    // The browse list.
    void ApriElenco(const std::optional<QString> &tipo = std::nullopt);
    QString codiceCorrente() const;
    bool vaiACodice(const QString &codice);
    void MostraRecord();
    void svuotaIntestazione();
    void CaricaAnagrafica();
    // The section's boxes from a row of the subject, as stored.
    void mostraAnagrafica(const db::Recordset &rs);
    // True when the card has a subject whose section can be loaded; otherwise says so.
    bool soggettoDaCaricare();
    void CaricaBanca();
    // The deadline and document lists, filled by the invoices' module for the subject shown.
    void caricaScadenze();
    // The deadlines read again, as each showing of the section does (a payment may have been
    // made on another workstation): the selected row stays selected while they are the same
    // subject's.
    void rileggiScadenze();
    void caricaDocumenti();
    void EliminaSoggetto();
    // The subject the card acts on was deleted on another workstation: one box says so.
    static void AvvisaSoggettoEliminato();
    void muovi(int direzione, bool mostra);
    bool tastoScheda(int key, Qt::KeyboardModifiers modifiers);
    void aggiornaTitolo(const QString &suffisso);

    void cboTipologia_ItemClick(const QString &key, const widgets::ListItem &item);
    void chkTipologia_Click();
    void cboRagioneSociale_GotFocus();
    void cboRagioneSociale_ItemClick(const QString &key);
    void cittaScelta(widgets::mkDBLV *combo, const widgets::ListItem &item);
    void cittaDepositoScelta(widgets::mkDBLV *combo, const widgets::ListItem &item);
    void validaCodiceFiscale();
    void validaPartitaIva();

    // Means of contact and addresses.
    void CaricaIcone();
    void CaricaReperibili();
    void riempiReperibili();
    void chiudiReperibile();
    void CaricaDepositi();
    void ImpostaModificaReperibile(bool bModifica);
    void ImpostaModificaDeposito(bool bModifica);
    void PulisciDeposito();
    void disponiListeDepositi(bool affiancate);
    void txtDescRep_KeyPress(int key, bool *consumed);
    void txtDepIntestazione_KeyPress(int key, bool *consumed);

    std::unique_ptr<db::Recordset> rsElenco;
    std::unique_ptr<db::Recordset> rsScheda;
    std::unique_ptr<db::Recordset> rsReperibileDeposito;
    std::optional<QString> m_filtroTipo; // the type the browse list is narrowed to
    int iSezione = 0;
    bool bNuovoSoggetto = false;
    bool bModificaSoggetto = false;
    // The card's transaction, from Aggiungi or Modifica to Conferma or Annulla.
    std::optional<UnitaDiLavoro> m_unita;
    // Undoes the card's transaction and lets it go, and with it all it holds (the subject's row, a
    // city added and that city's lock): done before any box that ends an edit, so that nothing
    // stays held while the box is open. The engine's refusal to undo, for that box to follow.
    std::optional<Errore> annullaUnita();
    // The boxes the user chose a row in during the edit: only their copies are taken again.
    masterdata::Scelte m_scelte;
    bool bNuovoReperibile = false;
    bool bModificaDeposito = false;
    ListaImmagini m_immaginiReperibili;
    QBoxLayout *m_listeDepositi = nullptr;
    QString m_scadenzeDi; // the subject whose deadlines the section's list holds
};
