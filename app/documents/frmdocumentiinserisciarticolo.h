#pragma once

#include "app/documents/finestrariga.h"
#include "app/masterdata/sceltaarticolo.h"
#include "platform/db/money.h"

#include <QDate>
#include <QString>

#include <optional>

class QAction;
class QLabel;

namespace widgets {
class mkDBLV;
class mkTxtOra;
class txtEuroQV;
struct ListItem;
} // namespace widgets

namespace documents {
// The columns of an article that the window shows: in the article registry and, with other
// names, copied into an invoice line.
struct ColonneArticolo
{
    const char *nomeFornitore;
    const char *codiceFornitore;
    const char *nomeCategoria;
    const char *codiceCategoria;
    const char *nomeSubcategoria;
    const char *codiceSubcategoria;
    const char *um;
    const char *codice;
    const char *descrizione;
    const char *prezzo;
    const char *costo;
    const char *disponibile; // the article's stock on hand; none in a line
    const char *quantita;    // the line's quantity; none in the article
};

// Reloads the line list of the open sales-invoice card; nothing when the card is not open.
void AggiornaCardFattura();
} // namespace documents

// "Inserisci articolo da anagrafica": adds to a saved sales invoice a line taken from the article
// registry, or modifies such a line, with its stock movement. Not modal and above the main
// window, so the card stays usable behind it; one instance.
class frmDocumentiInserisciArticolo : public documents::FinestraRigaUnica<frmDocumentiInserisciArticolo>
{
    Q_OBJECT

public:
    // Opens the window (or reuses the open one) for the invoice `codiceTesta` dated `data`:
    // a new line when `codiceRiga` is empty, that line otherwise. `ivaCodice`, the invoice's
    // VAT code, is proposed for a new line only. Nothing, after the box, when another
    // workstation is changing that line.
    static frmDocumentiInserisciArticolo *Avvia(const QString &ivaCodice, const QString &codiceTesta,
                                                const QDate &data, const QString &codiceRiga);

    void ToolbarMain_ButtonClick(QAction *Button) override;

    widgets::mkDBLV *cboCategoria = nullptr;
    widgets::mkDBLV *cboSubcategoria = nullptr;
    widgets::mkDBLV *cboFornitore = nullptr;
    widgets::mkDBLV *cboDescrizione = nullptr;
    widgets::mkDBLV *cboIva = nullptr;
    QLabel *lblCategoria = nullptr;
    QLabel *lblSubCategoria = nullptr;
    QLabel *lblFornitore = nullptr;
    QLabel *lblUM = nullptr;
    QLabel *lblCosto = nullptr;
    QLabel *lblIvaDescrizione = nullptr;
    QLabel *lblIvaAliquota = nullptr;
    QLabel *lblQuantitaAttuale = nullptr;
    QLabel *lblInformazione = nullptr;
    widgets::txtEuroQV *txtPrezzo = nullptr;
    widgets::txtEuroQV *txtInserimentoQuantita = nullptr;
    widgets::mkTxtOra *txtOra = nullptr;

protected:
    void chiusura() override;

private:
    friend class documents::FinestraRigaUnica<frmDocumentiInserisciArticolo>;
    frmDocumentiInserisciArticolo();

    void creaControlli();
    void collegaEventi();
    void AggiornaFiltriArticolo();
    void cboDescrizione_RowChosen(const QString &Key);
    void cboIva_RowChosen(const widgets::ListItem &Item);
    void cboIva_SelectionCleared();
    void CaricaRigaArticolo();
    // Shows the columns `colonne` of `riga` (every one when none is named; the article's key and
    // description only when named, a chosen article's being the picker's own), an article or a
    // line's copies of one, and keeps the values behind the labels and the references a
    // confirmation compares with.
    void MostraArticolo(const core::RigaCaricata &riga, const documents::ColonneArticolo &c,
                        const QStringList &colonne = {});
    void ControllaRigaArticolo();
    void SalvaRigaArticolo(bool aggiornaArticolo);

    bool modifica() const { return !m_codiceRiga.isEmpty(); }

    masterdata::SceltaArticolo m_scelta;
    QString m_codiceTesta;
    QDate m_data;
    QString m_codiceRiga;
    // The values behind the labels, kept as they were read.
    QString m_codiceCategoria, m_codiceSubcategoria, m_codiceFornitore;
    Money m_costo;
    std::optional<int> m_aliquota;
    Money m_disponibile;
    // What a confirmation compares with: the article's list price (none when it has none) and
    // VAT code, or those of the line being modified.
    std::optional<Money> m_prezzoRiferimento;
    QString m_ivaRiferimento;
    // The article as read when it was chosen, or when the line to modify was loaded: what a save
    // copies from it, or writes into it, goes only while it is still stored so.
    core::RigaCaricata m_articolo;
};
