#pragma once

#include "app/core/bloccoriga.h"
#include "app/core/finestre.h"
#include "app/core/gestioneerrori.h"
#include "app/core/rigacaricata.h"
#include "app/masterdata/copiascelta.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/widgets/qvlistbox.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class RecordToolbar;

namespace widgets {
class ImageList;
class QV_ListBox;
class mkDBLV;
class mk_CheckBox;
class txtEuroQV;
struct ListItem;
} // namespace widgets

namespace masterdata {

// What the article card calls in the warehouse, which sits above master data in the
// dependency order: the warehouse fills these at start-up. An empty entry does nothing.
struct ServiziArticoli
{
    std::function<void()> AvviaCaricoMagazzino;  // frmMagazzinoAggiungi.Avvia
    std::function<void()> AvviaScaricoMagazzino; // frmMagazzinoSottrai.Avvia
};

ServiziArticoli &serviziArticoli();

// The notice of a confirm that finds the article changed by another window or workstation since
// it was shown: nothing was written, and the window now shows the article as stored.
void AvvisoArticoloModificato();

} // namespace masterdata

// The article card "Elenco Articoli": the list of the articles, and one article at a time
// added, edited or deleted. The VAT and gross amounts of the cost and of the price are worked
// out from the net amounts and the rate of the chosen VAT code. The card holds no transaction
// while the user edits: each write is one piece on its own or, when another window holds the
// one transaction, becomes part of it.
// The stock on hand is shown only: the stock routines keep it.
class frmArticoli : public ChildForm
{
    Q_OBJECT

public:
    explicit frmArticoli(QWidget *parent = nullptr);
    ~frmArticoli() override;

    // Shows the card (adding its window button when it has none) and selects the article
    // with that key, when one is given.
    void CercaArticolo(const QString &pCodAli);

    // The record toolbar's click handling, by the button's key.
    void tlbBase_ButtonClick(QAction *Button);

    // VAT of a net amount at a whole-percent rate: rate times amount, divided by 100 and
    // rounded to cents, halves to the even cent.
    static Money CalcolaImportoIva(Money imponibile, int aliquota);
    // The same, or nothing when the VAT or the amount with it does not fit in an amount.
    static std::optional<Money> CalcolaImportoIvaEntro(Money imponibile, int aliquota);

    // True while an article is being added or edited.
    bool inModifica() const;

    widgets::QV_ListBox *lstvwReperibile = nullptr;
    widgets::ImageList *imglstReperibile = nullptr;
    RecordToolbar *tlbBase = nullptr;
    QFrame *fraEnabled = nullptr;
    QLabel *lblCodice = nullptr;
    QLineEdit *txtDescrizione = nullptr;
    widgets::mkDBLV *cboCategoria = nullptr;
    widgets::mkDBLV *cboSubcategoria = nullptr;
    widgets::mkDBLV *cboFornitore = nullptr;
    widgets::mkDBLV *cboCodiceIva = nullptr;
    QLabel *lblDescrizioneIva = nullptr;
    QLabel *lblAliquotaIva = nullptr;
    QLineEdit *txtUnitaMisura = nullptr;
    widgets::mk_CheckBox *chkInattivo = nullptr;
    widgets::txtEuroQV *txtCostoImponibile = nullptr;
    QLabel *lblCostoIva = nullptr;
    widgets::txtEuroQV *txtCostoIvato = nullptr;
    widgets::txtEuroQV *txtPrezzoImponibile = nullptr;
    QLabel *lblPrezzoIva = nullptr;
    widgets::txtEuroQV *txtPrezzoIvato = nullptr;
    widgets::txtEuroQV *txtScortaMinima = nullptr;
    widgets::txtEuroQV *txtQuantitaDisponibile = nullptr;
    QPlainTextEdit *txtNote = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Image1 = nullptr;

protected:
    void Form_Load() override;
    bool modificaImpedisceChiusura() override;
    QWidget *elencoIniziale() const override { return lstvwReperibile; }
    void closeEvent(QCloseEvent *event) override;

private:
    void creaControlli();
    void collegaEventi();

    void AggiornaElenco();
    void CaricaElenco();
    bool SalvaRecord();
    void EliminaRecord();
    bool ModificaRecord();
    bool NuovoRecord();
    void CalcolaIva();

    void cboCategoria_RowChosen(const QString &Key);
    void cboCategoria_SelectionCleared();
    void cboSubcategoria_RowChosen(const QString &Key);
    void cboFornitore_RowChosen(const QString &Key, const widgets::ListItem &Item);
    void cboCodiceIva_RowChosen(const widgets::ListItem &Item);
    void cboCodiceIva_SelectionCleared();

    void restringiSubcategorie(const QString &codiceCategoria);
    // The article's row into the edit area, as stored: every column, or those of `diverse`
    // (upper-cased) with what goes with them (a choice's key and name, the VAT code's description
    // and rate, the amounts worked out at the rate), the others left as the user typed them.
    void mostraArticolo(const db::Recordset &rs, const QStringList &diverse = {});
    // A row of another table whose code the article stores, with the box that names it and the
    // card's words for a row that is no more: the copy the article takes of it when the user
    // chose it in this edit, none otherwise.
    struct CopiaScelta
    {
        std::optional<core::Copia> copia;
        QString tabella;
        QString colonnaChiave;
        QString chiave; // the article's column holding the code
        widgets::mkDBLV *casella;
        QString scomparsa;
    };
    // Each row whose code `campi` writes, with its copy when the user chose it in this edit (all
    // of a new article's).
    QList<CopiaScelta> copieScelte(const core::Campi &campi) const;
    void mostraAreaModifica();
    void tornaAllaConsultazione();
    void abbandonaModifica();
    // The article the card acts on was deleted on another workstation: one box says so, and the
    // list reads again. `nonTrovato`: the article to edit was not found, which the box says first.
    void articoloEliminato(bool nonTrovato = false);
    bool attivi() const;
    // Runs a write as one piece, in a transaction of its own or, inside another window's
    // transaction, in a savepoint of it: a failure undoes only the write. False when the write,
    // its begin or its end failed: *mostrato tells that the begin's refusal has already been
    // shown, *causa holds why the work could not be confirmed.
    bool scriviProtetto(const std::function<bool()> &scrittura, bool *mostrato, std::optional<Errore> *causa);

    // The edit recordset: open only while an article is added or edited.
    std::unique_ptr<db::Recordset> m_rs;
    // The edited article, claimed against other workstations while the edit lasts.
    BloccoRiga m_blocco;
    // The edited row as loaded (when the edit began, or when a "Conferma" last found it changed):
    // "Conferma" writes nothing over values that another window or workstation has changed since.
    core::RigaCaricata m_caricata;
    // The boxes the user chose a row in during this edit: only their copies are taken again.
    masterdata::Scelte m_scelte;
    // While set, the amounts are shown as given, not worked out.
    bool m_riempimento = false;
};
