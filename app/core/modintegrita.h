#pragma once

#include "app/core/esito.h"
#include "platform/db/lockrefusal.h"

#include <QList>
#include <QString>
#include <QVariant>

class ADOjet_Conn;

// The checks run before a master-data row is deleted: the database declares no relations, so
// each check counts the rows that still carry the code. True: the code is in use, the delete
// must stop, and the user has been told which tables use it and how many rows. False: no row
// uses it and nothing was shown.
//
// The code reaches the count as a bound value, so a code holding an apostrophe counts as it
// is. A count that fails shows the error box with its cause and answers true: a delete must
// not go ahead on a check that could not be made.
namespace core {

// The rows that may name a code, one set for each check.
enum class Riferimento {
    TipoSoggetto,
    Fornitore,
    CategoriaArticoli,    // the articles and the sub-categories of the category
    SubcategoriaArticoli,
    CodiceIva,
    CambioCodiceIva,      // a VAT code whose key changes: the articles and the subjects that name it
    Articolo,
    Reperibile,
    CategoriaPagamenti,
    Pagamento,
};

bool IntegritaTipoSoggetto(const QString &codice);
bool IntegritaFornitore(const QString &codice);
// Counts both the articles and the sub-categories of the category before it answers.
bool IntegritaCategoriaArticoli(const QString &codice);
bool IntegritaSubcategoriaArticoli(const QString &codice);
bool IntegritaCodiceIva(const QString &codice);
bool IntegritaArticolo(const QString &codice);
bool IntegritaReperibile(const QString &codice);
bool IntegritaCategoriaPagamenti(const QString &codice);
// Modo 0: before a payment type is deleted, counting the subjects and the invoices that name it;
// any other modo: before its category is changed, counting the subjects alone,
// with the message saying so.
bool IntegritaPagamento(const QString &codice, qint16 modo = 0);

// The same count made again inside the caller's unit of work, where the deletion happens, after
// the row to delete was claimed (PrendiCodice): every save that stores the code claims the row too
// (TieniRiferimento), so none is under way, and every save that stored it is committed
// and counted. The check's message when a row names the code, shown by nobody yet; an empty text
// when none does; with `cambioCategoria`, the message that refuses moving a payment type used by
// the subjects to another category. A count that fails gives its cause.
Esito<QString> RiferimentiNellUnita(Riferimento riferimento, const QString &codice,
                                    bool cambioCategoria = false);
// The box of a check that found rows naming the code, with its message.
void AvvisaRiferimenti(const QString &messaggio);

// A reference holds as the server holds its own foreign keys: by the row named, never by whole
// tables. A save that stores a code holds its row shared (TieniRiferimento: db::Claim::Reference),
// so that other saves and edits of the row pass and its deletion does not; a save that copies
// columns whose renames are carried into the copies holds it against the rename as well
// (PrendiCopia: db::Claim::Copy), other saves still passing; the deletion, or a change the rows
// naming it rest on (a payment type moved to another category), holds it exclusively
// (PrendiCodice: db::Claim::Delete), so that no save of the code passes.
//
// Inside the caller's unit of work, the row of `tabella` whose `colonna` holds `codice`, held
// exclusively until the unit ends. True when it is stored; false when it is gone. On the file the
// one writer holds every row from the begin: the row is only read. A row a window edits refuses at
// once (Errore::recordInModifica), one a save is storing the code of says so
// (Errore::codiceInSalvataggio). With no unit of work open nothing is read: the lost connection
// when the server's session has ended, else number 5 (ADOjet_Conn::SenzaTransazione), as for every
// claim below. Table and column are the program's own names.
Esito<bool> PrendiCodice(ADOjet_Conn &ado, const QString &tabella, const QString &colonna,
                         const QVariant &codice);
// The claim of a save that stores `codice`, inside its unit of work: true when the row is stored
// (held until the unit ends), false when it is gone, for the save to write nothing and say so. An
// empty code names no row and holds nothing (true). A row being deleted on another workstation
// refuses at once (Errore::codiceInEliminazione).
Esito<bool> TieniRiferimento(ADOjet_Conn &ado, const QString &tabella, const QString &colonna,
                             const QVariant &codice);

// TieniRiferimento's claim as a column of a statement the caller sends anyway: "(SELECT 1 FROM
// tabella WHERE colonna=espressione ...)", Null when the row is gone, the row held as
// TieniRiferimento holds it when not. `espressione` is the caller's SQL: a bound "?" or a column of
// its own statement. Outside a unit of work the row is held for that statement alone.
QString SqlTieniRiferimento(const ADOjet_Conn &ado, const QString &tabella, const QString &colonna,
                            const QString &espressione);

// A code a save stores, with the table and column of the row that owns it.
struct CodiceRiferito
{
    QString tabella;
    QString colonna;
    QVariant codice;
};
// The claims of a save that stores several codes, in one statement: the position of the first
// whose row is gone, -1 when every row is stored (each held as TieniRiferimento holds it). Empty
// codes name no row; with none left nothing is read.
Esito<qsizetype> TieniRiferimenti(ADOjet_Conn &ado, const QList<CodiceRiferito> &codici);

// On the server, the row `riga` (a SELECT of one row by the bound `valori`, the program's own
// text) that a claim of strength `presa` did not get: false when it is gone; otherwise the refusal
// that names what holds it against that claim, a deletion (Errore::codiceInEliminazione), an edit
// (Errore::recordInModifica) or a save storing its code (Errore::codiceInSalvataggio).
Esito<bool> RigaNonPresa(ADOjet_Conn &ado, const QString &riga, const QVariantList &valori, db::Claim presa);

} // namespace core
