#pragma once

#include "app/core/avviso.h"
#include "app/core/esito.h"

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace widgets {
class QV_ListBox;
}

namespace documents {

class FatturaMostrata;

// The "Scadenze" tab of the invoice card: the deadlines the invoice created, with their state,
// and the buttons that add, change, delete, show and pay one, and that restore the automatic
// deadlines. The first manual change asks before the invoice's deadlines become manual.
class SchedaScadenzeFattura : public QWidget
{
    Q_OBJECT

public:
    explicit SchedaScadenzeFattura(const FatturaMostrata &fattura, QWidget *parent = nullptr);

    // The invoice whose deadlines the tab shows and changes.
    void setCodiceFattura(const QString &codice);
    // Refills the list of the invoice's deadlines (not while the card adds or edits), the focus
    // on its first button.
    void CaricaScadenze();
    // Reads the list again where the focus is, as each showing of the tab does: a payment may
    // have been made on another workstation. The selected row stays selected while the list
    // shows the same invoice.
    void Rileggi();

    void cmdAggiungiScadenza_Click();
    void cmdModificaScadenza_Click();
    void cmdEliminaScadenza_Click();
    void cmdApriScadenza_Click();
    void cmdPagaScadenza_Click();
    void cmdRipristinaScadenze_Click();

    widgets::QV_ListBox *lstvwScadenze = nullptr;
    QPushButton *cmdAggiungiScadenza = nullptr;
    QPushButton *cmdModificaScadenza = nullptr;
    QPushButton *cmdEliminaScadenza = nullptr;
    QPushButton *cmdApriScadenza = nullptr;
    QPushButton *cmdPagaScadenza = nullptr;
    QPushButton *cmdRipristinaScadenze = nullptr;

signals:
    // The invoice's deadlines may have changed: a dialog saved one, a payment was made or the
    // automatic ones were restored.
    void scadenzeCambiate();

protected:
    // The pay button hands the focus back to the list when it loses it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Asks the warning of the first manual change when the deadlines are still automatic.
    bool confermaScadenzeManuali(const QString &domanda);
    // What a deadline dialog writes with a deadline added, changed or deleted by hand, in its unit
    // of work: the invoice's head taken, `controllo` (when given) run under that claim, then the
    // mark that the invoice's deadlines are by hand. An invoice gone refuses, with `eliminata` set
    // for the card to be told once the dialog has closed.
    core::ConAvvisi<Esito<>> scriviConScadenza(bool *eliminata,
                                                const std::function<core::ConAvvisi<Esito<>>()> &controllo);
    // After a deadline dialog: the list again when it wrote, or the card told of an invoice gone.
    void dopoDialogo(bool scritta, bool eliminata);
    QString codiceScadenzaScelta() const;
    // Whether the invoice is still stored, asked before each button acts (FatturaPresente).
    bool fatturaPresente() const;
    // The list again after a change, and the word that it changed.
    void ricarica();
    // The list and the buttons' state, the focus left where it is.
    void riempi();
    // A payment of one of the listed deadlines changed in another window.
    void pagamentiCambiati(const QString &codiceScadenza);

    const FatturaMostrata &m_fattura;
    QString m_codice;
    QString m_caricata; // the invoice whose deadlines the list holds
};

} // namespace documents
