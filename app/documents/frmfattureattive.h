#pragma once

#include "app/core/finestre.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/testadocumento.h"
#include "app/masterdata/campisoggetto.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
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

namespace documents {

// What the invoice card calls in a module built above it: the printed invoice. An empty entry
// does nothing.
struct ServiziFattureAttive
{
    // StampaFattura(invoice key).
    std::function<void(const QString &codiceFattura)> StampaFattura;
};

ServiziFattureAttive &serviziFattureAttive();

// frmFattureAttive.CercaDocumento through the window registry: opens the card when it is not
// open and shows the invoice named by Generale's strDocumentoScelto on item `voce`.
void CercaDocumento(int sezione, int voce);

} // namespace documents

// "Fatture Attive": the sales-invoice card. Steps through the invoices of the current year (or of
// all years) ordered by year and number, shows one at a time with its customer, lines, amounts
// and deadlines, and adds, edits, deletes, searches and prints them. From "Aggiungi" or
// "Modifica" to "Conferma" or "Annulla" the card holds the program's one transaction.
class frmFattureAttive : public ChildForm, public masterdata::CampiSoggetto
{
    Q_OBJECT

public:
    explicit frmFattureAttive(QWidget *parent = nullptr);
    ~frmFattureAttive() override;

    // Shows the invoice whose key follows "FA-" in strDocumentoScelto on the tab of item `voce`;
    // nothing while the card adds or edits.
    void CercaDocumento(int sezione, int voce);
    // Refills the line list of the shown invoice (browse mode only).
    void MuoviArticoli(bool bModifica);

    void tlbBase_ButtonClick(const QString &key);
    // Section handling: item `voce` (1 to 4) of the section menu shows tab voce - 1.
    void vMenu_MenuItemClick(int sezione, int voce);
    void chkAnnoCorrente_Click();
    // The line toolbar: 1 refill, 2 change, 3 delete.
    void tlbArticoli_ButtonClick(int button);
    void cmdAggiungiArticolo_Click();
    void cmdAggiungiLibero_Click();
    void cmdAggiungiScadenza_Click();
    void cmdModificaScadenza_Click();
    void cmdEliminaScadenza_Click();
    void cmdApriScadenza_Click();
    void cmdPagaScadenza_Click();
    void cmdRipristinaScadenze_Click();

    bool inModifica() const { return bNuovo || bInModifica; }
    // Whether the card holds the program's transaction.
    bool transazioneAperta() const { return m_unita && m_unita->isAperta(); }

    bool bNuovo = false;
    bool bInModifica = false;
    qint16 iSezione = 0;

    // Head strip.
    QFrame *tabPagamenti = nullptr;
    QLabel *lblUnivoco = nullptr;
    widgets::txtEuroQV *txtNrDoucmento = nullptr;
    QLineEdit *txtVarNrDocumento = nullptr;
    NewDataControlMarnok::NewDataControl *txtDataDocumento = nullptr;
    QLineEdit *txtTipoDocumento = nullptr;
    QLineEdit *txtCausale = nullptr;
    widgets::mk_CheckBox *chkSpedito = nullptr;
    widgets::mk_CheckBox *chkAnnoCorrente = nullptr;
    QLabel *lblRagioneSociale = nullptr;

    widgets::VerticalMenu *vMenu = nullptr;
    QTabWidget *sstDocumento = nullptr;
    RecordToolbar *tlbBase = nullptr;
    widgets::ImageList *imlElencoArticoli = nullptr;

    // Tab 0, "Anagrafica" (address, VAT, payment and bank fields: CampiSoggetto).
    QGroupBox *fraLocked0 = nullptr;
    widgets::mkDBLV *cboCodice = nullptr;
    widgets::mkDBLV *cboRagioneSociale = nullptr;
    QComboBox *cboTrasportoACura = nullptr;
    QLineEdit *txtNote = nullptr;

    // Tab 1, "Articoli".
    widgets::mkToolbarEdit *tlbArticoli = nullptr;
    widgets::QV_ListBox *lstvwArticoli = nullptr;
    QPushButton *cmdAggiungiArticolo = nullptr;
    QPushButton *cmdAggiungiLibero = nullptr;

    // Tab 2, "Riepilogo".
    QLabel *lblImportiImponibileArticoli = nullptr;
    QLabel *lblImportiImponibileArticoliCOSTO = nullptr;
    widgets::QV_ListBox *lstvwLegendaIVA = nullptr;
    QLabel *lblImportiTotaleImponibile = nullptr;
    QLabel *lblImportiTotaleIva = nullptr;
    QLabel *lblImportiTotaleDocumento = nullptr;

    // Tab 3, "Scadenze".
    widgets::QV_ListBox *lstvwScadenze = nullptr;
    QPushButton *cmdAggiungiScadenza = nullptr;
    QPushButton *cmdModificaScadenza = nullptr;
    QPushButton *cmdEliminaScadenza = nullptr;
    QPushButton *cmdApriScadenza = nullptr;
    QPushButton *cmdPagaScadenza = nullptr;
    QPushButton *cmdRipristinaScadenze = nullptr;

protected:
    void Form_Load() override;
    bool modificaImpedisceChiusura() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *creaIntestazione();
    QWidget *creaAnagrafica();
    QWidget *creaArticoli();
    QWidget *creaRiepilogo();
    QWidget *creaScadenze();
    void creaIcone();
    void collega();

    void ApriElenco();
    void CaricaFattura();
    void CaricaDatiCliente();
    void CaricaImporti();
    void CaricaScadenze();
    void mostraTesta(const documents::TestaDocumento &testa);
    void mostraCliente(const documents::ClienteDocumento &cliente);
    // The copy of a subject into the customer fields (address, tax, VAT, bank, payment).
    void copiaSoggetto(const documents::ClienteDocumento &soggetto);
    void CaricaClienteFattura(const QString &codiceSoggetto);
    documents::TestaDocumento testaMostrata() const;
    documents::ClienteDocumento clienteMostrato() const;
    void PulisciDocumento();
    void svuotaCard();
    void AbilitaControlliRighe();
    // Leaves new or edit mode: the card's unit of work, if still open, is undone.
    void TornaInConsultazione();
    // The date in the head strip; invalid when the box holds no date.
    QDate dataDocumento() const;
    void aggiornaTitolo(const QString &suffisso);
    void mostraScheda(int indice);

    bool ImpostaModalitaDocumento(bool nuovo, bool sfoglia);
    bool ControllaDatiFattura();
    void Conferma();
    void Annulla();
    void Aggiorna();
    void muovi(const QString &key, bool carica);
    void EliminaFattura();
    bool EliminaRigaFattura(const QString &codiceRiga, const QString &origine);
    void cboSoggetto_RowChosen(const QString &key);
    bool tastoScheda(int key, Qt::KeyboardModifiers modifiers);
    // Asks the warning of the first manual change when the deadlines are still automatic.
    bool confermaScadenzeManuali(const QString &domanda);
    void segnaScadenzeManuali();
    QString codiceScadenzaScelta() const;

    std::unique_ptr<db::Recordset> rsFatture;
    std::unique_ptr<db::Recordset> rsTesta;
    QVariant vSegnalibro;
    // The card's transaction, from "Aggiungi" or "Modifica" to "Conferma" or "Annulla".
    std::optional<UnitaDiLavoro> m_unita;
    bool m_cambioScheda = false; // the tab strip is being moved by the card itself
};
