#pragma once

#include "app/core/gestioneerrori.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QSqlQuery;

// The program's one data-access object over the one connection (core's objADOjet).
//
// It alone keeps the rule of at most one open transaction: a single flag, changed only through
// GestioneCommit. A window whose own begin was refused (another window's transaction is open)
// never commits or rolls back that transaction: it writes inside a savepoint of its own
// (ApriSavepoint / ConfermaSavepoint / AnnullaSavepoint, or SavepointGuard), which every
// roll-back goes through.
//
// The openers hand out recordsets that belong to the caller (core::ChiudiRecordset closes
// and releases them). Failures of the database or of a file never throw: the member returns its
// failure value (false, nullptr, -1) and lastError() holds the cause, number and text, for the
// caller's error box. Refusals that the object reports itself (a second begin, a closed
// recordset...) show their box and leave lastError() empty.
class ADOjet_Conn
{
public:
    // The actions of GestioneCommit.
    enum TransactionAction {
        BeginTransaction = 0,
        CommitTransaction = 1,
        RollbackTransaction = 2,
        AskTransaction = 3,
    };

    class SavepointGuard;
    class UnitaIndivisibile;

    ADOjet_Conn() = default;
    ~ADOjet_Conn();
    ADOjet_Conn(const ADOjet_Conn &) = delete;
    ADOjet_Conn &operator=(const ADOjet_Conn &) = delete;

    // True while a connection is bound and open. Nothing reads it.
    bool Connesso = false;

    // Begin, commit, roll back, or whether a transaction is open; any other value does
    // nothing and gives false. A begin while one is open, and a commit or roll back while none
    // is, are refused with their box. A failure of the engine's own call leaves the flag as it
    // was and gives false with lastError(). A server session that has ended took its transaction
    // with it: the flag is lowered then, so a later begin fails on the engine, not on the rule.
    bool GestioneCommit(TransactionAction TipoTransazione);
    // Why a claim, which holds its rows until the transaction ends, cannot be taken now: nothing
    // while the one transaction is open; the lost connection (Errore::connessionePersa) when the
    // server's session has ended and taken the transaction with it; otherwise a call with no unit
    // of work (Errore::senzaUnitaDiLavoro).
    std::optional<Errore> SenzaTransazione();
    // The box a begin gets while a transaction is open, for a window that then works in a
    // savepoint of it.
    void AvvisoTransazioneAttiva();

    // Savepoints inside the one open transaction, for the windows that did not begin it.
    // ApriSavepoint gives the new savepoint's name (each one different), or an empty text when
    // no transaction is open or the engine refused. Savepoints nest: confirming or undoing one
    // also ends every savepoint opened after it. When the transaction ends, its savepoints end
    // with it, and confirming or undoing them afterwards fails.
    QString ApriSavepoint();
    bool ConfermaSavepoint(const QString &nome);
    bool AnnullaSavepoint(const QString &nome);

    // The connection's cursor location: "adUseServer" (the start) or "adUseClient". Writing
    // any other text shows "Cursore non riconosciuto!" and changes nothing.
    QString strCursorLocation() const;
    void setStrCursorLocation(const QString &vData);

    // A read-only recordset for lists, counts and look-ups. `options` may name the table, key
    // and column types; the cursor location and read-only flag are the opener's.
    std::unique_ptr<db::Recordset> Recordset(const SqlFragment &strQuery, bool CursoreLatoServer,
                                             const db::RecordsetOptions &options = {});
    // The record being added or edited, with the wait window shown while it opens.
    // On PostgreSQL, inside the transaction, its rows are claimed as an edit (db::Claim::Edit,
    // NOWAIT): a row that another workstation holds makes it fail at once with the engine's message.
    std::unique_ptr<db::Recordset> RSLock(const SqlFragment &strQuery,
                                          const db::RecordsetOptions &options = {});
    // RSLock without the wait window.
    std::unique_ptr<db::Recordset> RSLockHIDE(const SqlFragment &strQuery,
                                              const db::RecordsetOptions &options = {});
    // A long stretch of rows that a routine reads once, in order, and rewrites in part through
    // statements of its own: each row goes to `riga` as a forward-only query reads it, and the
    // query is finished before this returns. The rows are locked as RSLockHIDE locks them.
    // False with lastError() when the read fails.
    bool LeggiBloccato(const SqlFragment &strQuery, const std::function<void(const QSqlQuery &)> &riga);
    // The bound connection as it is, for the statements such a routine prepares itself.
    const QSqlDatabase &database() const { return m_db; }
    // An updatable client-side recordset for rows a form changes or deletes in a loop. Without
    // a connection it is a recordset that was never opened.
    std::unique_ptr<db::Recordset> RSDeleteReady(const SqlFragment &strQuery,
                                                 const db::RecordsetOptions &options = {});

    // Runs the statements in order, all or nothing: in a transaction of their own, or, when
    // the one transaction is open, in a savepoint of it (its owner's work is neither committed
    // nor rolled back), unless an UnitaIndivisibile is open. False with lastError() when any
    // of them fails.
    bool TransactQuery(const QList<SqlFragment> &matQuery);

    // The file FileName into the picture field `fld` of the current row (not written back:
    // the caller updates the row), with a progress notice above 614,400 bytes; then
    // CampoAggiunto, when given, takes ValoreAggiunto. With OldImage given and no current row
    // it shows that no row matched and changes nothing (false, no lastError()).
    bool SalvaImmagineSuDB(db::Recordset *lRs, const QString &fld, const QString &OldImage,
                           const QString &FileName, const QString &CampoAggiunto = {},
                           const QVariant &ValoreAggiunto = {});
    // The picture field `fld` of the current row into the file FileName (replaced), creating
    // its folder; past the last row or with a Null or empty field no file is written.
    bool SalvaImmagineSuFile(db::Recordset *pRsOrigine, const QString &fld, const QString &FileName);

    // Part of the data-access object's public members that callers may name; it does nothing.
    void Info() {}

    // Binds the connection; an invalid one is refused with "Connessione nulla!".
    void Connetti(const QSqlDatabase &ac);
    // Closes and lets go of the connection; an open transaction ends with it.
    void Chiudi();
    // The connection, or an invalid one (after a notice) while a transaction is open.
    QSqlDatabase Connessione();

    // Moves that never leave the recordset before the first or after the last row; false
    // without a move when the recordset is unset, closed or empty.
    bool MuoviPrimo(db::Recordset *lRs);
    bool MuoviIndietro(db::Recordset *lRs);
    bool MuoviAvanti(db::Recordset *lRs);
    bool MuoviUltimo(db::Recordset *lRs);

    // True when the open recordset has no rows; a closed one gives false after a notice.
    bool RecordVuoto(db::Recordset *lRs);
    // The number of rows, counted again by the query when the cursor is server-side (the
    // recordset does not move); -1 for a closed client-side recordset.
    int RecordConta(db::Recordset *lRs);

    // The current row's bookmark; Empty (an invalid QVariant) on a server-side recordset or
    // without a current row.
    QVariant SegnalibroCrea(db::Recordset *lRs);
    // Back to a bookmark, true when it moved. An Empty bookmark only brings a recordset standing
    // past its last (first) row to the last (first) row, and gives false on a row. On a
    // client-side set a bookmark beyond the row count goes to the last row; on a server-side set
    // a bookmark that leaves no current row goes to the first. False on an unset, closed or empty
    // recordset, or with lastError() when the bookmark is not the recordset's.
    bool SegnalibroSetta(db::Recordset *lRs, const QVariant &Bmk);

    // Find first / find next: the same criterion as the last call steps to the next match, a
    // new one starts again from the first row; the search wraps around. 0 found, 1 not found
    // (the row stays where it was; with Messaggio a notice says so), -1 no current row.
    qint16 Cerca(db::Recordset *lRs, const db::Criterion &Filtro, bool Messaggio = true);

    // Reads the recordset again, keeping the current row; failures are ignored.
    void Aggiorna(db::Recordset *lRs);

    // The cause of the last failure, when the last call failed.
    const std::optional<Errore> &lastError() const { return m_errore; }

    // Lives as long as this object: a holder that may outlive it (the unit of work a window
    // keeps while the user edits) notices through it that the object is gone.
    std::weak_ptr<const void> presenza() const { return m_presenza; }
    // A failure met where no box may be shown (a window being torn down), kept until the next
    // unit of work begun on this object shows it.
    void rinviaCausa(const Errore &causa) { m_causaRinviata = causa; }
    std::optional<Errore> prendiCausaRinviata() { return std::exchange(m_causaRinviata, std::nullopt); }

private:
    bool fail(const Errore &errore);
    bool connected();
    bool execute(const QString &sql);
    bool isPostgres() const;
    // True when the server's session has ended; the transaction and its savepoints ended with
    // it (the server rolled them back), so the flag is lowered and the one-transaction rule
    // refuses no later begin for them.
    bool sessionePersa();
    // Commits the connection's transaction: every COMMIT of the program goes through here. On a
    // failure the cause tells whether the outcome is unknown: the session ended while the COMMIT
    // awaited its reply (the server may have carried it out), as against a session already lost
    // before it, which took no COMMIT.
    bool confermaTransazione();
    // Runs `work` so that its failure cannot spoil the open transaction (PostgreSQL aborts a
    // whole transaction at the first failed statement): inside one, in a savepoint, unless an
    // UnitaIndivisibile says the whole unit is undone at its first failure anyway.
    bool guarded(const std::function<bool()> &work);
    bool openInto(db::Recordset &rs, const SqlFragment &query, const db::RecordsetOptions &options);
    SqlFragment lockedQuery(const SqlFragment &query) const;
    std::unique_ptr<db::Recordset> openLocked(const SqlFragment &query, db::RecordsetOptions options,
                                              db::CursorLocation cursor);

    QSqlDatabase m_db;
    bool bTransazioneAttiva = false;
    std::optional<db::Criterion> strUltimoFiltro;
    db::CursorLocation m_cursorLocation = db::CursorLocation::Server;
    QStringList m_savepoints; // open savepoints, oldest first
    std::optional<Errore> m_errore;
    std::optional<Errore> m_causaRinviata;
    std::shared_ptr<const int> m_presenza = std::make_shared<const int>(0);
    int m_indivisibili = 0; // UnitaIndivisibile scopes alive
};

// The refusal of a routine that finds no data-access object (or an invalid connection).
Errore connessioneNulla();
// The cause of a failure met through `ado`: the recordset's own error when it has one, then
// "Connessione nulla!" without an object, its last error, or "Recordset non disponibile" when it
// recorded none.
Errore causaDi(const ADOjet_Conn *ado, const db::Recordset *rs = nullptr);
inline Errore causaDi(const ADOjet_Conn &ado)
{
    return causaDi(&ado);
}

// A savepoint for one handler's work: opened on construction, undone on leaving the scope
// unless confirmed.
class ADOjet_Conn::SavepointGuard
{
public:
    explicit SavepointGuard(ADOjet_Conn &ado);
    ~SavepointGuard();
    SavepointGuard(const SavepointGuard &) = delete;
    SavepointGuard &operator=(const SavepointGuard &) = delete;

    // False when it could not be opened (the cause is in the object's lastError()).
    bool isOpen() const { return !m_nome.isEmpty(); }
    QString nome() const { return m_nome; }
    bool conferma();
    bool annulla();

private:
    ADOjet_Conn &m_ado;
    QString m_nome;
};

// For a unit of work that is undone as a whole at its first failed statement (its transaction
// rolled back, or its savepoint undone, which on the server also lifts the abort): while this
// lives, the reads and the TransactQuery statements inside the transaction go without a
// savepoint each, which would cost two round trips to the server and save nothing. Never around
// work that reads on after a failed statement, such as a refused lock the window reports before it
// carries on.
class ADOjet_Conn::UnitaIndivisibile
{
public:
    explicit UnitaIndivisibile(ADOjet_Conn &ado)
        : m_ado(ado)
    {
        ++m_ado.m_indivisibili;
    }
    ~UnitaIndivisibile() { --m_ado.m_indivisibili; }
    UnitaIndivisibile(const UnitaIndivisibile &) = delete;
    UnitaIndivisibile &operator=(const UnitaIndivisibile &) = delete;

private:
    ADOjet_Conn &m_ado;
};
