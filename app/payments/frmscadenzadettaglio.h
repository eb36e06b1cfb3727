#pragma once

#include "app/core/rigacaricata.h"
#include "app/payments/serviziscadenze.h"
#include "platform/db/money.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace db {
class Recordset;
}
namespace NewDataControlMarnok {
class NewDataControl;
}
namespace widgets {
class mkDBLV;
class txtEuroQV;
} // namespace widgets

// "Edit scadenze": adds or edits one deadline, modally, and writes it through SalvaScadenza in a
// unit of work of its own (a savepoint when another window holds the program's transaction). Each
// entry point works on a freshly loaded dialog (the one instance is released when it closes) and
// returns true when the deadline was written.
class frmScadenzaDettaglio : public QDialog
{
    Q_OBJECT

public:
    // The dialog's one instance, created on first use.
    static frmScadenzaDettaglio *istanza();
    // The instance while there is one, else nullptr.
    static frmScadenzaDettaglio *caricata();

    // A free deadline, not tied to a document.
    bool DisplayAggiungiManuale();
    // A deadline added by hand to a document; the subject and the cycle are the document's.
    bool DisplayAggiungiDaDocumento(const QString &sOrigine, const QString &sOrigineTabella,
                                    const QString &sOrigineCodice, const QString &sCodiceSoggetto,
                                    const QString &sRagioneSociale, bool bEntrata, const QString &sNrFattura,
                                    const QDate &dDataFattura, const QString &sTipoDocumento);
    // An existing deadline; a key that finds none is reported and gives false.
    bool DisplayModifica(const QString &sCodiceScadenza);
    // What the caller writes with the deadline in the save's unit of work, before it (for the
    // entry point called next).
    void setScritturaCollegata(payments::ScritturaCollegata scrittura);
    // The subject and, when not null, the description of the document a deadline is added to, as
    // the caller's write found them stored: it shows them when it refuses a document changed since
    // the dialog opened, and the next Conferma takes them. The description shown is replaced only
    // while it is still the one proposed: one the user typed stays.
    void MostraDocumento(const QString &sCodiceSoggetto, const QString &sRagioneSociale,
                         const QString &sDescrizione);
    // The description a deadline added to a document proposes: "<kind> Nr <number> del dd/MM/yyyy".
    static QString DescrizioneDocumento(const QString &sTipoDocumento, const QString &sNrFattura,
                                        const QDate &dDataFattura);

    void cmdConferma_Click();
    void cmdAnnulla_Click();
    void cmdRagiioneSocialeNuova_Click();
    void chkEntrata_Click();
    void chkUscita_Click();

    widgets::mkDBLV *cboRagioneSociale = nullptr;
    QPushButton *cmdRagiioneSocialeNuova = nullptr;
    QLabel *lblCodiceSoggetto = nullptr; // the code of the subject taken: names are not unique
    QLabel *lblOrigine = nullptr;
    QLineEdit *txtDescrizione = nullptr;
    NewDataControlMarnok::NewDataControl *txtDataScadenza = nullptr;
    widgets::txtEuroQV *txtImportoScadenza = nullptr;
    QLabel *lblImportoDescrizione = nullptr;
    QCheckBox *chkEntrata = nullptr;
    QCheckBox *chkUscita = nullptr;
    QCheckBox *chkRiba = nullptr;
    QCheckBox *chkSaldato = nullptr;
    QLabel *lblImportoPagato = nullptr;
    QLabel *lblAbbuono = nullptr;
    QPlainTextEdit *txtNote = nullptr;
    QPlainTextEdit *txtNoteOrigine = nullptr;
    QLabel *lblAvviso = nullptr;
    QPushButton *cmdConferma = nullptr;
    QPushButton *cmdAnnulla = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    explicit frmScadenzaDettaglio(QWidget *parent = nullptr);
    ~frmScadenzaDettaglio() override;

    void costruisci();
    bool mostra();
    void chkSaldato_Change();
    void RicalcolaAbbuono();
    void impostaPagato(Money importo);
    void impostaAbbuono(Money importo);
    void dimenticaSoggetto();
    void mostraCodiceSoggetto();
    enum class Salvataggio {
        Salvata,
        Eliminata, // deleted on another workstation: nothing written, not yet told
        Rifiutata, // the stored figures no longer allow the change: told, and shown
        Fallita,   // told by its error box
    };
    // Writes the deadline; every box it shows comes after its unit of work has ended.
    Salvataggio salva(payments::DatiScadenza s);
    // Shows the columns of the stored row `salvata` that differ from what the dialog loaded, and
    // its amount and due date too when `conImportoEData`, keeping what the user typed in the
    // others; the dialog's next Conferma starts from the row as stored.
    void mostraSalvata(const db::Recordset &salvata, const QStringList &diverse, bool conImportoEData);
    // Shows the paid total, allowance and settled flag of the deadline's rows.
    void mostraTotali(Money pagato, Money abbuono, Money importo);
    // The boxes of an existing deadline: its subject and cycle stay as stored, and a paid deadline
    // keeps its due date and amount.
    void bloccaEsistente();
    void applicaBloccoPagata();

    bool m_nuova = false;
    bool m_confermata = false;
    QString m_codiceScadenza;
    QString m_tabellaOrigine;
    QString m_codiceOrigine;
    Money m_pagato;
    Money m_abbuono;
    Money m_abbuonoCaricato; // the allowance the deadline had when it was read
    // The deadline as read: the user's changes are told from it, and another workstation's by
    // the program's write-back rule.
    core::RigaCaricata m_caricata;
    std::unique_ptr<db::Recordset> rsModifica;
    payments::ScritturaCollegata m_collegata;
    QString m_descrizioneProposta; // the description last proposed for the document
};
