#pragma once

#include "app/core/gestioneerrori.h"
#include "platform/db/money.h"

#include "platform/db/sqlfragment.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class ADOjet_Conn;

// The document routines that keep an article's stock figures in order.
namespace documents {

// Re-chains the running quantities of one article from the moment (lData yyyymmdd, lOra
// hhnnss) on: every movement at or after it, oldest first (movements of one moment in the
// order of their ID), gets as quantity before the quantity after the one preceding it (0 for
// the first) and as quantity after that plus its own quantity moved; then the article's
// QUANTITA_DISPONIBILE becomes the last quantity after. Movements before the moment are only
// read. It begins no transaction: it runs inside the caller's, which it never ends. The
// article's row is claimed first (PrendiArticolo), so the chain is read without locks; the
// article's QUANTITA_DISPONIBILE is written only when it changes.
//
// False when a read or a write failed, with the cause in `errore` when one is given; what was
// written before the failure is left to the caller's roll-back. An article that no longer
// exists leaves its movements re-chained and nothing else written; `giacenzaDopo`, when given,
// gets the article's QUANTITA_DISPONIBILE as it stands afterwards, nothing when the article does
// not exist; `ivaArticolo`, when given, its IVA_CODICE as claimed.
bool RicalcolaGiacenzaArticolo(const QString &codiceArticolo, qint32 lData, qint32 lOra,
                               Errore *errore = nullptr,
                               std::optional<Money> *giacenzaDopo = nullptr, QString *ivaArticolo = nullptr);

// The query that opens MAGAZZINO to add a movement: the ID is Null, so it selects no row, and
// once the engine has told the table's columns it is not asked again.
SqlFragment NuovoMovimento();

// A quantity column of MAGAZZINO or ARTICOLI_ANAGRAFICA: the recordset reads it as money, so a
// value that is no amount has already failed its query.
Money QuantitaMagazzino(const QVariant &valore);

// The cause of a refusal when a stock quantity would not fit in an amount.
Errore GiacenzaFuoriScala();

// One movement of an article's chain as the re-chain reads it: its ID, its three quantities
// and its moment (ldata, lORA), the quantities before and after and the moment empty when Null.
struct AnelloCatena
{
    qint64 id = 0;
    std::optional<Money> prima;
    Money mosso;
    std::optional<Money> dopo;
    std::optional<qint32> data;
    std::optional<qint32> ora;
};

// How a chain's rows are held. Every writer of an article's chain claims the article's row
// first (PrendiArticolo): the chain of a claimed article is read without locks, and only the
// rows rewritten are claimed, each as its write reaches it, so that a row another workstation
// holds refuses the write at once instead of leaving it waiting. The chain of an article that
// has no row is claimed whole as it is read.
enum class PresaCatena { PerRiga, PerArticolo };

// Claims, for the caller's transaction, the row of ARTICOLI_ANAGRAFICA that `articolo` (a
// condition on that table) picks, as an edit claims it: on the server a row another workstation
// holds refuses at once. `giacenza` gets its QUANTITA_DISPONIBILE, nothing when no row was
// found; `ivaCodice`, when given, its IVA_CODICE. False when the read failed or was refused, with
// the cause in `errore` when one is given.
bool PrendiArticolo(ADOjet_Conn &ado, const SqlFragment &articolo, std::optional<Money> &giacenza,
                    Errore *errore = nullptr, QString *ivaCodice = nullptr);

// The movements that `query` selects (ID, QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO,
// QUANTITA_ATTUALE, ldata, lORA, in the chain's order), read at once, locked as an edit locks
// them unless the article is claimed. False when the read failed or a quantity read is no
// amount, with the cause in `errore` when one is given.
bool LeggiCatena(ADOjet_Conn &ado, const SqlFragment &query, QList<AnelloCatena> &catena,
                 Errore *errore = nullptr, PresaCatena presa = PresaCatena::PerRiga);

// The chain itself, over movements of one article in their order (date, time, ID): from
// `catena[da]` to the last, each movement gets `corrente` as its quantity before and that plus
// its quantity moved as its quantity after, which is then `corrente` for the next. The sign of
// a movement is in its quantity: its kind is not consulted. Only the rows whose figures change
// are written. Consecutive rows that both figures move by the same amounts (a movement added,
// changed or removed before them shifts the whole rest of the chain alike) are written by one
// statement over their stretch of the article's chain; the others one by one through one
// prepared statement. `catena` must hold consecutive movements of the article's chain (all of
// it from `catena[da]` on, or one slice of it), as read in the caller's transaction, held as
// `presa` says. False when a write failed, with the cause in `errore` when one is given;
// `corrente` is then the quantity before the first row of the failed write.
bool RiconcatenaMovimenti(ADOjet_Conn &ado, const QList<AnelloCatena> &catena, qsizetype da, Money &corrente,
                          Errore *errore = nullptr, PresaCatena presa = PresaCatena::PerRiga);

// How many movements one read of a chain asks for at most.
inline constexpr int MovimentiPerLettura = 4096;

// The movements of one article's chain from a point on, read a slice at a time in the chain's
// order and handed to `tratto` slice by slice, each one as soon as it is read, so that what
// `tratto` writes finds the rows' pages still in the engine's cache. `primi` is the condition
// on MAGAZZINO that picks the first movements (the article and where its chain starts),
// `articolo` the one that picks every movement of the article; a slice ends at the end of a
// date, so that the movements of one date, whatever their times, always come in one slice
// (one date with more movements than `righe` makes a longer slice). Together the slices are the
// movements that `primi` picks, in the order date, time, ID; an empty chain calls `tratto`
// never. Reads lock as LeggiCatena does with `presa`. False when a read failed (the cause in
// `errore` when one is given) or when `tratto` returned false.
bool PerTrattiDiCatena(ADOjet_Conn &ado, const SqlFragment &primi, const SqlFragment &articolo,
                       const std::function<bool(const QList<AnelloCatena> &)> &tratto,
                       Errore *errore = nullptr, int righe = MovimentiPerLettura,
                       PresaCatena presa = PresaCatena::PerRiga);

} // namespace documents
