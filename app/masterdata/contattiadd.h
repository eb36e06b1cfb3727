#pragma once

#include "app/core/listaimmagini.h"

#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace db {
class Recordset;
}

// What writing a means of contact came to.
enum class ScritturaContatto {
    Scritta,       // the row is written
    TipoScomparso, // the kind was deleted since the list was read: nothing written, told
    Fallita,       // nothing written; the failure's box has been shown
};

// Writes the means of contact that `rs` holds (a new row, or one held for writing) in a unit of
// its own, a savepoint of the subject card's transaction: the kind `tipo` is claimed in it when
// the row does not store it yet, and `scrivi` sets the columns and writes the row. A kind gone
// writes nothing; its box, and the box of a failure, come once the unit is undone.
ScritturaContatto ScriviContatto(db::Recordset &rs, const QString &tipo, const std::function<bool()> &scrivi);

// Fills the kind combo from the kinds stored now, "Qualsiasi" left out: it is no kind.
void CaricaTipiContatto(QComboBox *combo, const ListaImmagini &immagini);
// Selects the row's kind `tipo`; one the list lacks (renamed elsewhere) is added, so that the row
// keeps what it holds.
void SelezionaTipoContatto(QComboBox *combo, const QString &tipo);
// After a kind was found gone: the kinds as stored now, none of them selected, so that the next
// confirm stores only a kind the user chooses.
void RiempiTipiContatto(QComboBox *combo, const ListaImmagini &immagini);
// False, after its box and with the focus on the combo, when the combo offers kinds and none is
// chosen.
bool TipoContattoScelto(QComboBox *combo);

// The contact-kind combo's keys: a kind is chosen, never typed. Only the arrow keys and Tab
// reach it; any other key moves on as Tab does and typed characters are dropped.
class KindComboKeys : public QObject
{
    Q_OBJECT

public:
    explicit KindComboKeys(QComboBox *combo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The contact editor "Aggiungi Contatti": one means of contact of a delivery address, created or
// changed. ShowMe prepares it; the caller then shows it modally. It writes the REPERIBILI row
// itself on the shared connection, inside the subject card's transaction.
class frmContattiADD : public QDialog
{
    Q_OBJECT

public:
    explicit frmContattiADD(QWidget *parent = nullptr);
    ~frmContattiADD() override;

    // A contact the user acts on was deleted on another workstation: one box says so.
    // `nonTrovato`: the contact to change was not found, which the box says first.
    static void AvvisaContattoEliminato(bool nonTrovato = false);

    // New row: NomeID "CODICE_DEPOSITO", IDReperibile "0", IDSezione the address key. Change:
    // NomeID empty, IDReperibile the row's key, IDSezione "0". False when the row to change is
    // gone (deleted on another workstation, which is told): there is then nothing to show.
    bool ShowMe(const QString &NomeID, const QString &IDReperibile, const QString &IDSezione,
                const QString &CodSog);

    void cmdConferma_Click();
    void cmdAnnulla_Click();

    QComboBox *ImgCboReperibile = nullptr;
    QLineEdit *txtNumeroRep = nullptr;
    QLineEdit *txtDescRep = nullptr;
    QPushButton *cmdConferma = nullptr;
    QPushButton *cmdAnnulla = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void CaricaIcone();
    void rilascia();

    QString m_IDReperibile;
    QString m_IDSezione;
    QString m_NomeID;
    QString m_CodSog;
    std::unique_ptr<db::Recordset> rsReperibile;
    ListaImmagini imlReperibili;
};
