#pragma once

#include <QString>

class QFileDevice;
class QSqlError;

// A failure as the error boxes report it: its number and its description.
struct Errore
{
    long numero = 0;
    QString descrizione;
    // The engine's own code when it is not a number (PostgreSQL's state, such as "55P03");
    // the boxes show it in place of `numero`.
    QString codice;
    // The user has already been told of this failure by a box of its own (a refusal such as
    // "Con queste scadenze risultano almeno parzialmente pagate!"): the error boxes below show
    // nothing more for it, and callers report it no further.
    bool mostrato = false;
    // The program's session with the database server had ended when this failure was met (the
    // server ended it, restarted or went away): no statement works any more, and the server has
    // rolled back the open work. The boxes tell it in the program's words (AvvisoConnessionePersa).
    bool connessionePersa = false;
    // With connessionePersa: the session ended while a COMMIT sent on it awaited its reply, so the
    // server may have stored the work before the link dropped, or not.
    bool esitoIgnoto = false;

    Errore() = default;
    Errore(long numero, const QString &descrizione);
    // The database's own error code (SQLite's result code in `numero`, PostgreSQL's state in
    // `codice`) and the database's message, or the driver's when the database gave none.
    explicit Errore(const QSqlError &error);
    // The file's error number and message.
    explicit Errore(const QFileDevice &file);

    // The error's number as the boxes show it after "Errore Nr. ".
    QString numeroMostrato() const;

    // A row or lock that another workstation holds: the engine's refusal (PostgreSQL's
    // "lock not available", whatever statement met it) in the program's words.
    static Errore recordInModifica();
    // The same refusal when what holds the row is a save on another workstation that is storing
    // its code (the row's deletion must wait for that save to end), in words that say so.
    static Errore codiceInSalvataggio();
    // The refusal of a save whose code another workstation is deleting (or changing the key of):
    // the save must wait for that deletion to end, in words that say so.
    static Errore codiceInEliminazione();
    bool isRecordInModifica() const;

    // A failure whose own box has been shown.
    static Errore giaMostrato();
    // A claim asked for with no unit of work open (number 5): it would end with its own statement.
    static Errore senzaUnitaDiLavoro();
    // An operation that needs a row and has none (number 3021).
    static Errore nessunRecordCorrente();
};

// The shared error boxes of the program's error handlers. Each shows nothing for an error
// already shown (Errore::mostrato), and a refusal by lock as RifiutoDaBlocco does.
namespace core {

// What another workstation holds (a row, the year's numbering) is no fault of the program: the
// user reads the reason alone in an information box, without the error's number, the advice to
// restart or to call for help. True once shown; false, showing nothing, for any other failure.
// The windows' own error boxes ask it first.
// A lost connection is told the same way first, by AvvisoConnessionePersa.
bool RifiutoDaBlocco(const Errore &errore);

// A failure met after the session with the server ended: one box says that what was not
// confirmed was not saved (for a COMMIT without reply, that nobody knows whether it was, and to
// look for the document once started again) and that the program must be started again once the
// server answers, with the engine's text below it. It is shown once for each thing the user does
// (the further failures of the same click or key say nothing more). True once told; false, showing nothing,
// for any other failure.
bool AvvisoConnessionePersa(const Errore &errore);

// The support address printed at the foot of the boxes.
inline constexpr char indirizzoAssistenza[] = "assistenza@vendaro.it";

void ErroreGenerico(const Errore &errore);
// A form failed to refresh itself; `contesto` is a line of its own when not empty.
void ErroreAggiornamento(const Errore &errore, const QString &contesto = {});
// A transfer of data failed.
void ErroreDati(const Errore &errore, const QString &contesto = {});
// An empty `titolo` gives "Intercettazione errori".
void ErroreOperazione(const Errore &errore, const QString &testo, const QString &titolo = {});
// A save of the stock or line windows failed: the number, "Errore nel prelievo dati, controllare
// i dati inseriti e riprovare!" and the cause below, in a plain box.
void ErrorePrelievoDati(const Errore &errore);

} // namespace core

// Keeps `causa` where the caller asked for it (`errore` may be null) and gives false.
bool fallito(Errore *errore, const Errore &causa);
// Shows the data error box for `errore` and gives false.
bool erroreDati(const Errore &errore);
