#pragma once

#include "app/core/finestre.h"
#include "app/core/rigacaricata.h"
#include "app/masterdata/sceltaarticolo.h"
#include "platform/db/money.h"
// Complete for the loaded row's stored copy (core::Rilettura).
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"

#include <QString>
#include <QStringList>

#include <optional>

class QAction;
class UnitaDiLavoro;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QToolBar;

namespace NewDataControlMarnok {
class NewDataControl;
}

namespace widgets {
class mkDBLV;
class mkTxtOra;
class txtEuroQV;
struct ListItem;
} // namespace widgets

// What the stock load and the stock unload share: the article picked through three filters,
// its stock data, the quantity, the VAT, the date and time of the movement, and the save that
// writes one movement, the article's stock on hand and the re-chained running quantities in
// one transaction. The two differ in which amount the user types (the purchase cost for a
// load, the sale price for an unload), in the sign of the quantity and in their texts.
class CaricoScaricoForm : public ChildForm
{
    Q_OBJECT

public:
    ~CaricoScaricoForm() override;

    // Connects the look-up boxes and sets the date and time to now; everything else typed
    // stays, ready for another movement of the same article.
    void Avvia();

    // The toolbar's click handling, by the button's key.
    void ToolbarMain_ButtonClick(QAction *Button);
    QAction *pulsante(const QString &key) const;

    // The Tag a label keeps (the category, sub-category and supplier keys).
    static QString tag(const QLabel *label);

    widgets::mkDBLV *cboCategoria = nullptr;
    widgets::mkDBLV *cboSubcategoria = nullptr;
    widgets::mkDBLV *cboFornitore = nullptr;
    widgets::mkDBLV *cboDescrizione = nullptr;
    widgets::mkDBLV *cboIva = nullptr;
    widgets::txtEuroQV *txtInserimentoQuantita = nullptr;
    NewDataControlMarnok::NewDataControl *txtData = nullptr;
    widgets::mkTxtOra *txtOra = nullptr;
    QLineEdit *txtNote = nullptr;
    QLabel *lblTitolo = nullptr;
    QLabel *lblDescrizione = nullptr;
    QLabel *lblCategoria = nullptr;
    QLabel *lblSubCategoria = nullptr;
    QLabel *lblFornitore = nullptr;
    QLabel *lblUnitaMisura = nullptr;
    QLabel *lblIvaDescrizione = nullptr;
    QLabel *lblIvaAliquota = nullptr;
    QLabel *lblScortaMinima = nullptr;
    QLabel *lblQuantitaAttuale = nullptr;
    QLabel *lblInformazione = nullptr;
    QToolBar *ToolbarMain = nullptr;

protected:
    enum class Verso { Carico, Scarico };

    CaricoScaricoForm(Verso verso, QWidget *parent);

    void Form_Load() override;
    void closeEvent(QCloseEvent *event) override;

    // The amount typed with its VAT and total (cost for a load, price for an unload) and the
    // article's other stored amount, shown.
    widgets::txtEuroQV *txtImporto = nullptr;
    widgets::txtEuroQV *txtImportoIva = nullptr;
    widgets::txtEuroQV *txtImportoIvato = nullptr;
    QLabel *lblAltro = nullptr;
    QLabel *lblAltroIva = nullptr;
    QLabel *lblAltroIvato = nullptr;

private:
    // An amount with its VAT and total.
    struct Importo
    {
        Money imponibile, iva, ivato;
        // As the "#,##0.00" labels show it.
        Importo comeMostrato() const;
    };
    struct Valori;

    void creaControlli();
    void collegaEventi();

    void AggiornaElencoArticoli();
    void RicalcolaIva();
    void ControllaInserimento();
    void SalvaMovimento();
    // Writes the movement, and on "Sì" the typed amount and VAT into the article read again under
    // its claim, the stock on hand and the re-chained running quantities.
    Esito<> scriviMovimento(const Valori &v, std::optional<platform::MsgResult> risposta,
                            core::Rilettura &articolo);
    // The unit given rolled back first, then the error box.
    void fallimento(const Errore &errore, UnitaDiLavoro *unita = nullptr);
    void NuovoArticolo();

    void cboDescrizione_RowChosen(const QString &Key);
    // Shows the article's stock data, amounts and VAT as `r` stores them (those of `colonne` alone,
    // when given, keeping what the user typed in the others) and remembers `r` as the article the
    // user decides on.
    void mostraArticolo(const db::Recordset &r, const std::optional<QStringList> &colonne = std::nullopt);
    // Remembers `r` as the article the user decides on, and its VAT as the VAT boxes' tags.
    void ricordaArticolo(const db::Recordset &r);
    // Shows the article's other amount as remembered.
    void mostraAltro();
    // The article's columns a save takes: those it may write into the article (the typed amount's
    // three, the VAT, the other amount's VAT and total) and those the movement copies (the other
    // amount, description, unit, minimum stock, category, sub-category and supplier). Not the
    // stock on hand, which the re-chain sets from the movements.
    QStringList colonneArticolo() const;
    // "PREZZO" for a load, "COSTO" for an unload: the article's amount the user does not type.
    QString tipoAltro() const;
    // That amount, its VAT and total as remembered.
    Importo altroRicordato() const;
    // The chosen article's amount as last read (cost for a load, price for an unload), which the
    // question before saving compares with; none when it has none or no article is chosen.
    std::optional<Money> importoAnagrafica() const;
    // The article `codice` as the user decides on it: as last read, or by its key alone when it
    // was not found when chosen.
    core::RigaCaricata articoloCaricato(const QString &codice) const;
    // After a refusal because another window or workstation changed the article: the columns
    // that differ from what was loaded shown as stored, then the article card's message.
    void mostraCambiato(const db::Recordset &salvato, const QStringList &diverse);
    void cboIva_RowChosen(const widgets::ListItem &Item);
    void cboIva_SelectionCleared();

    bool carico() const { return m_verso == Verso::Carico; }

    Verso m_verso;
    masterdata::SceltaArticolo m_scelta;
    // The article as last read: a save finding one of colonneArticolo() changed writes nothing.
    core::RigaCaricata m_articolo;
};

// "Aggiungi in Magazzino": a stock load valued at its purchase cost.
class frmMagazzinoAggiungi : public CaricoScaricoForm
{
    Q_OBJECT

public:
    explicit frmMagazzinoAggiungi(QWidget *parent = nullptr);

    widgets::txtEuroQV *txtCosto = nullptr;
    widgets::txtEuroQV *txtCostoIva = nullptr;
    widgets::txtEuroQV *txtCostoIvato = nullptr;
    QLabel *lblPrezzo = nullptr;
    QLabel *lblPrezzoIva = nullptr;
    QLabel *lblPrezzoIvato = nullptr;
};
