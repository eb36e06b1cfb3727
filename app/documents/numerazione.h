#pragma once

#include "app/core/esito.h"
#include "platform/ui/prompter.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class QSqlDatabase;

// The numbering of a document table, per year: the next number of a new document and the
// check that a head's number and date fit among the documents of its year.
namespace documents {

// The head tables whose numbering these routines keep. Table names are never taken from the
// user: a name not in this list is refused before any SQL is built.
bool TabellaTestaAmmessa(const QString &tabella);

// The number for a new document and the date it is proposed with.
struct NuovoNumeroDocumento
{
    qint32 numero = 0;
    QString data; // today as dd/mm/yyyy
};

// The number for a new document of the year: the year's highest DOCUMENTO_NR plus one, 1 for
// a year without documents (a suffix plays no part: "12/A" counts as 12), with today's date.
// A year written with fewer than four digits, and a year whose highest number is already the
// column's largest, are refused with their box (a failure already shown). A database failure
// or a table that is not a document head table gives its cause, for the caller's error box.
Esito<NuovoNumeroDocumento> ProssimoNumeroDocumento(qint16 anno, const QString &tabella);

// Holds the numbering of a head table's year on `cnn` until its transaction ends, so that one
// workstation's number check and head write see everything another wrote before: a second
// workstation's check of the same year waits for the first one's commit or roll-back. Holders
// keep it only while the program works (never while a box waits for the user), so the wait is
// short: after AttesaNumerazioneMillisecondi the failure is a refusal by lock, "La numerazione
// delle fatture è in uso su un'altra postazione: riprovare.". On the embedded engine the
// transaction's write lock already keeps workstations apart and nothing is taken. Taken inside a
// savepoint, it ends when that is undone; a failed wait spoils the transaction as any failed
// statement does on the server, so callers take it in a savepoint.
inline constexpr int AttesaNumerazioneMillisecondi = 2000;
Esito<> BloccaNumerazione(const QSqlDatabase &cnn, const QString &tabella, qint32 anno);

// Whether a head (key `codice`, its own row left out) may be saved with this number, date
// (yyyymmdd, 0 when none) and suffix: the number and date must be given, no document of the
// same year may be out of order with them (a number not above with a later date, or a number
// not below with an earlier date), and no other document of the year may have the same
// number and suffix. Before counting it holds the year's numbering (BloccaNumerazione) for the
// open transaction, in which the caller then writes the head.
// The result is empty when the head may be saved, else the text of the refusal's box, not shown
// yet: the caller first lets the numbering go (undoing the savepoint it took it in), then shows
// it (MostraRifiutoNumero), so that no box waiting for the user holds the other workstations.
// A database failure, a numbering still busy, or a table that is not a document head table
// gives its cause, without a box.
Esito<QString> ControllaNumeroDocumento(const QString &tabella, const QString &codice, qint32 numero,
                                        qint32 data, const QString &suffisso);
// The exclamation box of a refusal of ControllaNumeroDocumento.
void MostraRifiutoNumero(const QString &testo);

// What a save shows while it holds the year's numbering, which lasts until its transaction
// ends: while this lives, each box that only tells something (a single OK button) is kept
// instead of shown, and is shown, in order, when this is destroyed, after the holder has let
// the numbering go. So no box of the routines a save calls waits for the user while the other
// workstations' saves wait for the numbering. A box that asks something, and an input box, must
// not be asked while the numbering is held: a Debug build stops there (an assertion); a release
// build shows it at once, as its answer is needed.
class AvvisiRinviati final : public platform::Prompter
{
public:
    AvvisiRinviati();
    ~AvvisiRinviati() override;
    AvvisiRinviati(const AvvisiRinviati &) = delete;
    AvvisiRinviati &operator=(const AvvisiRinviati &) = delete;

protected:
    platform::MsgResult show(const platform::Message &message) override;
    QString ask(const platform::InputRequest &request) override;

private:
    platform::Prompter *m_precedente;
    QList<platform::Message> m_avvisi;
};

} // namespace documents
