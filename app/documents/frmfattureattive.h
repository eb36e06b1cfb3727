#pragma once

#include "app/core/adojet_conn.h"
#include "app/core/finestre.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/fatturamostrata.h"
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
class QTabWidget;
class RecordToolbar;

namespace db {
class Recordset;
}
namespace widgets {
class ImageList;
class VerticalMenu;
class mkDBLV;
class mk_CheckBox;
class qvCboPagamenti;
class txtEuroQV;
} // namespace widgets
namespace NewDataControlMarnok {
class NewDataControl;
}

namespace documents {

class SchedaImportiFattura;
class SchedaRigheFattura;
class SchedaScadenzeFattura;

// What the invoice card calls in a module built above it: the printed invoice. An empty entry
// does nothing.
struct ServiziFattureAttive
{
    // StampaFattura(invoice key).
    std::function<void(const QString &codiceFattura)> StampaFattura;
};

ServiziFattureAttive &serviziFattureAttive();

// frmFattureAttive.CercaDocumento through the window registry: opens the card when it is not
// open and shows the invoice named by core's strDocumentoScelto on item `voce`.
void CercaDocumento(int sezione, int voce);

} // namespace documents

// "Fatture Attive": the sales-invoice card. Steps through the invoices of the current year (or of
// all years) ordered by year and number, shows one at a time with its customer, lines, amounts
// and deadlines, and adds, edits, deletes, searches and prints them. From "Aggiungi" or
// "Modifica" to "Conferma" or "Annulla" the card holds the program's one transaction. The card
// keeps the head strip, the customer tab, the modes and the navigation; the lines, the amounts
// and the deadlines are tabs of their own that read the shown invoice through FatturaMostrata.
class frmFattureAttive : public ChildForm,
                         public masterdata::CampiSoggetto,
                         private documents::FatturaMostrata
{
    Q_OBJECT

public:
    explicit frmFattureAttive(QWidget *parent = nullptr);
    ~frmFattureAttive() override;

    // Shows the invoice whose key follows "FA-" in strDocumentoScelto on the tab of item `voce`;
    // nothing while the card adds or edits.
    void CercaDocumento(int sezione, int voce);
    // Refills the line list of the shown invoice (browse mode only).
    void MuoviArticoli();

    void tlbBase_ButtonClick(const QString &key);
    // Section handling: item `voce` (1 to 4) of the section menu shows tab voce - 1.
    void vMenu_MenuItemClick(int sezione, int voce);
    void chkAnnoCorrente_Click();

    bool inModifica() const override { return bNuovo || bInModifica; }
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

    // Tabs 1 to 3: "Articoli", "Riepilogo", "Scadenze".
    documents::SchedaRigheFattura *schedaRighe = nullptr;
    documents::SchedaImportiFattura *schedaImporti = nullptr;
    documents::SchedaScadenzeFattura *schedaScadenze = nullptr;

protected:
    void Form_Load() override;
    // Each return to the card reads the shown deadlines again (Rileggi).
    void Form_Activate() override;
    bool modificaImpedisceChiusura() override;

private:
    QWidget *creaIntestazione();
    QWidget *creaAnagrafica();
    void creaIcone();
    void collega();

    // False, after the box, when the invoices cannot be read.
    bool ApriElenco();
    void CaricaFattura();
    // False when the head is gone (deleted on another workstation): after its box the card has
    // moved on to the invoice in its place.
    bool CaricaDatiCliente();
    void mostraTesta(const documents::TestaDocumento &testa);
    void mostraCliente(const documents::ClienteDocumento &cliente);
    // The copy of a subject into the customer fields (address, tax, VAT, bank, payment).
    void copiaSoggetto(const documents::ClienteDocumento &soggetto);
    void CaricaClienteFattura(const QString &codiceSoggetto);
    documents::TestaDocumento testaMostrata() const override;
    documents::ClienteDocumento clienteMostrato() const override;
    QString numeroMostrato() const override;
    // The invoice key in the head strip, and the key the tabs work on.
    void mostraCodice(const QString &codice);
    void PulisciDocumento();
    void svuotaCard();
    // Leaves new or edit mode: the card's unit of work, if still open, is undone.
    void TornaInConsultazione();
    void aggiornaTitolo(const QString &suffisso);
    void mostraScheda(int indice);

    bool ImpostaModalitaDocumento(bool nuovo, bool sfoglia);
    bool ControllaDatiFattura();
    // The number check, holding the year's numbering in `numerazione` from then on; a refusal
    // lets it go before its box.
    bool ControllaNumero(ADOjet_Conn::SavepointGuard &numerazione);
    void Conferma();
    // After a save refused for a code gone since it was chosen: the customer section, the box of
    // that code with its list read again, for another choice.
    void CodiceScomparso(documents::CodiceTestaAssente quale);
    void Annulla();
    void Aggiorna();
    void muovi(const QString &key, bool carica);
    void EliminaFattura();
    // The card with no invoice, on its first section.
    void mostraNessunaFattura();
    // The shown invoice is gone, deleted here or on another workstation: the list is read again
    // and the card shows the invoice now at `posizione` (1-based, where the gone one was), the
    // last one when the list got shorter than that, none when it is empty.
    void MostraFatturaSostituta(int posizione);
    void cboSoggetto_RowChosen(const QString &key);
    bool tastoScheda(int key, Qt::KeyboardModifiers modifiers);

    std::unique_ptr<db::Recordset> rsFatture;
    std::unique_ptr<db::Recordset> rsTesta;
    QVariant vSegnalibro;
    // The card's transaction, from "Aggiungi" or "Modifica" to "Conferma" or "Annulla".
    std::optional<UnitaDiLavoro> m_unita;
    bool m_cambioScheda = false; // the tab strip is being moved by the card itself
};
