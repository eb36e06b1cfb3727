#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QAction;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolBar;

namespace widgets {
class mkDBLV;
class txtEuroQV;
struct ListItem;
} // namespace widgets

// "Inserisci Libero in fattura": adds to a saved sales invoice a line typed by the user, priced
// or descriptive only, or modifies such a line. Not modal and above the main window; one
// instance.
class frmDocumentiInserisciLibero : public QWidget
{
    Q_OBJECT

public:
    // Opens the window (or reuses the open one) for the invoice `codiceTesta`: a new line when
    // `codiceRiga` is empty, that line otherwise. `ivaCodice` is proposed for a new line.
    static frmDocumentiInserisciLibero *Avvia(const QString &ivaCodice, const QString &codiceTesta,
                                              const QString &codiceRiga);
    static frmDocumentiInserisciLibero *istanza();

    ~frmDocumentiInserisciLibero() override;

    void ToolbarMain_ButtonClick(QAction *Button);
    QAction *pulsante(const QString &key) const;

    QRadioButton *optTipoInserimento[2] = {nullptr, nullptr};
    QPlainTextEdit *txtArticolo = nullptr;
    QGroupBox *fraDettagli = nullptr;
    QLineEdit *txtUM = nullptr;
    widgets::txtEuroQV *txtQuantitaArticoli = nullptr;
    widgets::txtEuroQV *txtPrezzoArticolo = nullptr;
    widgets::mkDBLV *cboIva = nullptr;
    QLabel *lblTitolo = nullptr;
    QLabel *lblIvaDescrizione = nullptr;
    QLabel *lblIvaAliquota = nullptr;
    QToolBar *ToolbarMain = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    frmDocumentiInserisciLibero();

    void creaControlli();
    void CaricaRigaLibera();
    void SalvaRigaLibera();
    void PulisciRigaLibera();

    bool modifica() const { return !m_codiceRiga.isEmpty(); }

    QString m_codiceTesta;
    QString m_codiceRiga;
    std::optional<int> m_aliquota; // the rate shown, when it is a whole number
};
