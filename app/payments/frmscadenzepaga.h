#pragma once

#include "app/core/gestioneerrori.h"
#include "app/core/rigacaricata.h"
#include "platform/db/money.h"

#include <QDialog>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace NewDataControlMarnok {
class NewDataControl;
}
namespace widgets {
class mk_CheckBox;
class txtEuroQV;
} // namespace widgets

// "Paga scadenza": records a payment of one deadline, with an optional allowance, and shows,
// changes or deletes one payment or allowance row. Modal; each entry point works on a new
// dialog that is released when it closes, and tells its caller nothing (callers refresh their
// own lists).
class frmScadenzePaga : public QDialog
{
    Q_OBJECT

public:
    // A row of SCADENZE_PAGAMENTI, read only; button Chiudi.
    static void DisplayVisualizza(const QString &CODICE);
    // A row of SCADENZE_PAGAMENTI, read only, with Elimina and Annulla.
    static void DisplayElimina(const QString &CODICE);
    // A row of SCADENZE_PAGAMENTI for editing, with Conferma and Annulla.
    static void DisplayModifica(const QString &CODICE);
    // A new payment of the SCADENZE row, with Conferma and Annulla.
    static void DisplayDaScadenza(const QString &CODICE);

    // The dialog while one of the entry points shows it; nullptr otherwise.
    static frmScadenzePaga *current();

    // True when the fields may be written; otherwise the failed rules in one box.
    bool CheckDati();

    void cmdConferma_Click();
    void cmdElimina_Click();
    void chkSaldato_Click();

    // Controls, by the form's names.
    QLabel *lblRagioneSociale = nullptr;
    QLineEdit *txtDescrizione = nullptr;
    QLineEdit *txtNote = nullptr;
    QGroupBox *fraScadenza = nullptr;
    widgets::mk_CheckBox *chkEntrata = nullptr;
    widgets::mk_CheckBox *chkUscita = nullptr;
    QLabel *lblDataScadenza = nullptr;
    QLabel *lblImportoScadenza = nullptr;
    QLabel *lblPagato = nullptr;
    QLabel *lblAbbuono = nullptr;
    QLabel *lblResiduo = nullptr;
    QGroupBox *fraPagamento = nullptr;
    NewDataControlMarnok::NewDataControl *txtDataPagamento = nullptr;
    QLabel *lblImportoDesc = nullptr;
    widgets::txtEuroQV *txtImportoPagamento = nullptr;
    QLabel *lblAbbuonoDesc = nullptr;
    widgets::txtEuroQV *txtAbbuono = nullptr;
    widgets::mk_CheckBox *chkSaldato = nullptr;
    QPushButton *cmdConferma = nullptr;
    QPushButton *cmdAnnulla = nullptr;
    QPushButton *cmdElimina = nullptr;
    QPushButton *cmdChiudi = nullptr;

private:
    explicit frmScadenzePaga(QWidget *parent = nullptr);
    ~frmScadenzePaga() override;

    void costruisci();
    // Loads an existing row; false (after its message) when the key finds none.
    bool CaricaPagamento(const QString &CODICE);
    bool caricaScadenza(const QString &CODICE);
    // Shows the box of the row's kind, the allowance box for an allowance row, with its label.
    void mostraTipoRiga();
    void mostraTotali();
    // Takes the deadline's amounts and the row's into the dialog's figures and labels, as its
    // opening does: the checks and the allowance total rest on them.
    void impostaImporti();
    // After a refusal: the deadline as stored and, for an existing row, the columns of the row
    // stored otherwise than the dialog loaded them, keeping what the user typed in the rest; the
    // next Conferma starts from them.
    void mostraSalvati(const core::Rilettura &scadenza, const core::Rilettura *pagamento);
    bool SalvaAbbuono();
    bool RicalcolaTotaliScadenza();
    // After the click's work has been undone: the error box of its cause, or else the box of
    // the row found gone (`nonTrovato`, when given).
    void falliscePosting(const QString &nonTrovato = QString());

    static void esegui(frmScadenzePaga *form);

    QString strCodicePagamento;
    QString strCodiceScadenza;
    QString strCodiceSoggetto;
    QString strRagioneSociale;
    QString strDataScadenza;
    bool bRigaAbbuono = false;
    Money curImportoRiga;
    Money curImportoScadenza;
    Money curPagato;
    Money curAbbuono;
    Money curResiduo;
    QString strCodicePrimaNota;
    bool bModifica = false;
    // The deadline as the dialog read it (for an existing row, its amounts and date only), and the
    // row shown: what the program's write-back rule compares the rows as stored with.
    core::RigaCaricata m_scadenza;
    core::RigaCaricata m_pagamento;
    // The cause of the last failed write, for the data-error box.
    std::optional<Errore> m_causa;
};
