#pragma once

#include "app/documents/finestrariga.h"

#include <QString>

#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace widgets {
class mkDBLV;
class txtEuroQV;
struct ListItem;
} // namespace widgets

// "Inserisci Libero in fattura": adds to a saved sales invoice a line typed by the user, priced
// or descriptive only, or modifies such a line. Not modal and above the main window; one
// instance.
class frmDocumentiInserisciLibero : public documents::FinestraRigaUnica<frmDocumentiInserisciLibero>
{
    Q_OBJECT

public:
    // Opens the window (or reuses the open one) for the invoice `codiceTesta`: a new line when
    // `codiceRiga` is empty, that line otherwise. `ivaCodice` is proposed for a new line.
    // Nothing, after the box, when another workstation is changing that line.
    static frmDocumentiInserisciLibero *Avvia(const QString &ivaCodice, const QString &codiceTesta,
                                              const QString &codiceRiga);

    void ToolbarMain_ButtonClick(QAction *Button) override;

    QRadioButton *optTipoInserimento[2] = {nullptr, nullptr};
    QPlainTextEdit *txtArticolo = nullptr;
    QGroupBox *fraDettagli = nullptr;
    QLineEdit *txtUM = nullptr;
    widgets::txtEuroQV *txtQuantitaArticoli = nullptr;
    widgets::txtEuroQV *txtPrezzoArticolo = nullptr;
    widgets::mkDBLV *cboIva = nullptr;
    QLabel *lblIvaDescrizione = nullptr;
    QLabel *lblIvaAliquota = nullptr;

protected:
    void chiusura() override;

private:
    friend class documents::FinestraRigaUnica<frmDocumentiInserisciLibero>;
    frmDocumentiInserisciLibero();

    void creaControlli();
    void CaricaRigaLibera();
    // Shows the columns `colonne` of the line `riga` (every one when none is named).
    void MostraRigaLibera(const core::RigaCaricata &riga, const QStringList &colonne = {});
    void SalvaRigaLibera();
    void PulisciRigaLibera();

    bool modifica() const { return !m_codiceRiga.isEmpty(); }

    QString m_codiceTesta;
    QString m_codiceRiga;
    std::optional<int> m_aliquota; // the rate shown, when it is a whole number
};
