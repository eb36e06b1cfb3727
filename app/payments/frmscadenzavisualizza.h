#pragma once

#include "app/payments/serviziscadenze.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace widgets {
class QV_ListBox;
}

// "Dettaglio Scadenza": one deadline, read only, with its payments and allowances; prints it,
// opens, changes or deletes a payment through the payment dialog and, opened for deletion,
// deletes the deadline. Modal; the one instance is released when it closes. The deletion goes in a
// unit of work of its own (a savepoint when another window holds the program's transaction).
class frmScadenzaVisualizza : public QDialog
{
    Q_OBJECT

public:
    static frmScadenzaVisualizza *istanza();
    static frmScadenzaVisualizza *caricata();

    // True after the deadline was deleted, or after a payment was changed or deleted through
    // the dialog; callers then refresh their lists. A key that finds no deadline is reported
    // and gives false.
    bool Display(const QString &sCodiceScadenza, bool bElimina);
    // What the caller writes with the deletion in its unit of work, before it (for the Display
    // called next).
    void setScritturaCollegata(payments::ScritturaCollegata scrittura);

    void cmdApriPagamento_Click();
    void cmdModificaPagamento_Click();
    void cmdEliminaPagamento_Click();
    void cmdStampa_Click();
    void cmdCancella_Click();
    void cmdChiudi_Click();

    QLabel *lblOrigineScadenza = nullptr;
    QCheckBox *chkCiclo = nullptr;
    QLabel *lblsoggetto = nullptr;
    QLabel *lblDescrizione = nullptr;
    QLabel *lblAnnotazioni = nullptr;
    QCheckBox *chkSaldato = nullptr;
    QLabel *lblDataScadenza = nullptr;
    QLabel *lblImportoScadenza = nullptr;
    QLabel *lblImportoPagato = nullptr;
    QLabel *lblAbbuono = nullptr;
    widgets::QV_ListBox *lstvwDettaglioPagamenti = nullptr;
    QPushButton *cmdApriPagamento = nullptr;
    QPushButton *cmdModificaPagamento = nullptr;
    QPushButton *cmdEliminaPagamento = nullptr;
    QPushButton *cmdStampa = nullptr;
    QPushButton *cmdCancella = nullptr;
    QPushButton *cmdChiudi = nullptr;

private:
    explicit frmScadenzaVisualizza(QWidget *parent = nullptr);
    ~frmScadenzaVisualizza() override;

    void costruisci();
    // Shows the deadline's own fields and amounts; false, after the box, when it is not found.
    bool CaricaScadenza();
    void CaricaPagamenti();
    // After the payment dialog changed a payment: the deadline and its payments read again.
    void Ricarica();
    void rilascia();

    QString m_codiceScadenza;
    bool m_elimina = false;
    bool m_modificata = false;
    bool m_conPagamenti = false;
    payments::ScritturaCollegata m_collegata;
};
