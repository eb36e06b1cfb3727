/*
 * Keeps the program's one transaction as a flag over a bound QSqlDatabase, changed only by
 * GestioneCommit, with savepoints nested inside it for windows that did not begin it. On
 * PostgreSQL inside that transaction, reads and opens go through guarded, which wraps them in a
 * savepoint so a failed statement is undone alone instead of aborting the transaction. The openers
 * build caller-owned recordsets, and the locking ones append a claim clause when lockedQuery
 * judges the query lockable. Most public members first clear lastError, then record any cause
 * through fail and return their failure value. Pictures are copied between files and fields in
 * 2048-byte blocks, and the navigation, bookmark and search helpers keep a recordset on a real
 * row.
 */
#include "app/core/adojet_conn.h"

#include "app/core/frmattesa.h"
#include "app/core/frmavvisi.h"
#include "app/core/generale.h"
#include "platform/db/connection.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/query.h"
#include "platform/ui/prompter.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <utility>

namespace {

// Block size in bytes for copying pictures: a 5000-byte file goes as a leading fragment of 5000 %
// 2048 = 904 bytes, then 5000 / 2048 = 2 whole blocks.
constexpr qint64 Blocco = 2048;
// Pictures above this size show their progress in the notice window.
constexpr qint64 SogliaAvviso = 614400;
// Reading a picture out reports its progress from this block on.
constexpr qint64 PrimoBloccoAvvisato = 301;

// Title of the boxes that refuse a misuse of the one transaction.
const char TitoloDll[] = "ADOjet_Conn.dll";

// The cause given when a recordset pointer passed in is null.
Errore oggettoNonImpostato()
{
    return Errore(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
}

// The cause connected() records when no valid connection is bound.
Errore nessunaConnessione()
{
    return Errore(3704, QStringLiteral("Operazione non consentita se l'oggetto è chiuso: "
                                       "nessuna connessione al database"));
}

// A box with only an OK button, used for refusals that leave lastError() empty.
void avviso(const QString &testo, platform::MsgIcon icona, const QString &titolo = {})
{
    platform::prompter().msgBox(testo, platform::MsgButtons::OkOnly, icona, titolo);
}

// Whether a claim may follow the query: one table, no grouping, no aggregates, no claim of its own.
bool lockable(const QString &sql)
{
    // Static, so the pattern is compiled once and shared by every call. A match anywhere in the
    // text makes the query unlockable, including a match inside a subquery or a string literal.
    // The leading \b keeps a name such as ACCOUNT( from matching COUNT(.
    static const QRegularExpression excluded(
            QStringLiteral("\\b(DISTINCT|GROUP\\s+BY|HAVING|FOR\\s+(NO\\s+KEY\\s+)?UPDATE|FOR\\s+(KEY\\s+)?SHARE)\\b"
                           "|\\b(COUNT|SUM|MIN|MAX|AVG)\\s*\\("),
            QRegularExpression::CaseInsensitiveOption);
    // A query for which db::singleSourceTable finds no single table is never locked.
    return !db::singleSourceTable(sql).isEmpty() && !excluded.match(sql).hasMatch();
}

// Set, open, and not both BOF and EOF, which is how this code tells that a recordset has at least
// one row.
bool usable(const db::Recordset *rs)
{
    return rs && rs->isOpen() && !(rs->isBOF() && rs->isEOF());
}

// For example, progresso(4096, 700000) gives "4096 byte di 700000 totali!".
QString progresso(qint64 byte, qint64 totale)
{
    return QString::number(byte) + QLatin1String(" byte di ") + QString::number(totale)
           + QLatin1String(" totali!");
}

// Creates every missing folder of the path's folder part (up to its last '/').
bool assicuraCartella(const QString &fileName, Errore *errore)
{
    // Only '/' counts as a separator. A name with no '/' needs no folder and passes. For
    // "a/b/c.png" the folder "a/b/" is made, and mkpath also succeeds when it already exists.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return true;
    const QString cartella = fileName.left(slash + 1);
    if (QDir().mkpath(cartella))
        return true;
    *errore = Errore(76, QStringLiteral("Impossibile trovare o creare il percorso ") + cartella);
    return false;
}

} // namespace

// Closing here lowers the transaction flag and empties the savepoint list along with the
// connection.
ADOjet_Conn::~ADOjet_Conn()
{
    Chiudi();
}

// Records the cause and gives false, so a failure path can `return fail(...)`, and the move
// members can use it as the right operand of `||`.
bool ADOjet_Conn::fail(const Errore &errore)
{
    m_errore = errore;
    return false;
}

// Checks validity only, not openness: a bound but closed connection passes here and fails later on
// the engine's call.
bool ADOjet_Conn::connected()
{
    if (m_db.isValid())
        return true;
    return fail(nessunaConnessione());
}

// Runs one statement outside any recordset, such as the savepoint commands. On failure it keeps
// that query's own error.
bool ADOjet_Conn::execute(const QString &sql)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    return fail(Errore(q.lastError()));
}

// False when nothing is bound, without asking db::engineOf.
bool ADOjet_Conn::isPostgres() const
{
    return m_db.isValid() && db::engineOf(m_db) == db::Engine::PostgreSQL;
}

// ---------------------------------------------------------------------------------------------
// The one transaction

bool ADOjet_Conn::GestioneCommit(TransactionAction TipoTransazione)
{
    // Cleared first, so lastError() afterwards belongs to this call only. Refusals shown in a box
    // leave it empty.
    m_errore.reset();
    switch (TipoTransazione) {
    case BeginTransaction:
        // A flag still raised after the server session ended is stale: sessionePersa lowers it,
        // and the begin goes on to the engine.
        if (bTransazioneAttiva && !sessionePersa()) {
            AvvisoTransazioneAttiva();
            return false;
        }
        if (!connected())
            return false;
        // The flag is raised only after the engine accepts, so a failed begin records no
        // transaction.
        if (!m_db.transaction())
            return fail(Errore(m_db.lastError()));
        bTransazioneAttiva = true;
        return true;

    case CommitTransaction:
    case RollbackTransaction: {
        const bool commit = TipoTransazione == CommitTransaction;
        // A box refusal, with no lastError(): the flag shows nothing to end.
        if (!bTransazioneAttiva) {
            avviso(QLatin1String(commit ? "Impossibile Confermare" : "Impossibile Annullare")
                           + QStringLiteral(" una transazione senza che sia stata precedentemente Avviata!\n"
                                            "Segnalare subito al programmatore e riavviare il programma!"),
                   platform::MsgIcon::Critical, QString::fromLatin1(TitoloDll));
            return false;
        }
        if (!connected())
            return false;
        if (commit) {
            if (!confermaTransazione())
                return false;
        } else if (!m_db.rollback()) {
            // Copied before sessionePersa runs, so the roll-back's own error is what gets
            // reported. The flag stays raised unless the session turns out to be lost.
            const Errore errore(m_db.lastError());
            sessionePersa();
            return fail(errore);
        }
        // Reached only on success: a failed commit on a live session leaves the flag up, so the
        // caller can still roll back.
        bTransazioneAttiva = false;
        m_savepoints.clear(); // they ended with the transaction
        db::releaseRetiredStatements(m_db);
        return true;
    }

    case AskTransaction:
        // The server rolled back what a session that ended held: no transaction is open any more.
        if (bTransazioneAttiva)
            sessionePersa();
        // The answer comes after a possible lowering, so a lost session reads as no transaction.
        return bTransazioneAttiva;

    // Any other value does nothing and leaves lastError() empty.
    default:
        return false;
    }
}

// While the link is up, nothing changes and the answer is false.
bool ADOjet_Conn::sessionePersa()
{
    if (!db::connectionLost(m_db))
        return false;
    bTransazioneAttiva = false;
    m_savepoints.clear();
    return true;
}

bool ADOjet_Conn::confermaTransazione()
{
    // A session already lost takes no COMMIT: the server rolled the work back.
    const bool inviato = !db::connectionLost(m_db);
    if (m_db.commit())
        return true;
    // Read before sessionePersa is called.
    Errore errore(m_db.lastError());
    // A COMMIT whose reply never came: the server may have carried it out before the link
    // dropped.
    errore.esitoIgnoto = sessionePersa() && inviato;
    // Three cases: link up before the commit and down after it gives esitoIgnoto true; link
    // already down before gives inviato false, so false; link still up gives sessionePersa false,
    // so false.
    return fail(errore);
}

std::optional<Errore> ADOjet_Conn::SenzaTransazione()
{
    // A live open transaction means a claim may be taken: no reason is returned.
    if (GestioneCommit(AskTransaction))
        return std::nullopt;
    // No transaction while the link is up: the caller simply has no unit of work.
    if (!db::connectionLost(m_db))
        return Errore::senzaUnitaDiLavoro();
    const QSqlError motivo = m_db.lastError();
    // Link lost: the text is the engine's last error when there is one, otherwise a fixed text,
    // with number 0.
    Errore persa(0, motivo.isValid() ? motivo.text() : QStringLiteral("Connessione al database non disponibile"));
    persa.connessionePersa = true;
    return persa;
}

void ADOjet_Conn::AvvisoTransazioneAttiva()
{
    avviso(QStringLiteral("Impossibile avviare una transazione senza che sia stata "
                          "precedentemente chiusa!\n"
                          "Confermare o Annullare l'operazione in corso, prima di avviare questa!"),
           platform::MsgIcon::Information, QString::fromLatin1(TitoloDll));
}

QString ADOjet_Conn::ApriSavepoint()
{
    // Shared by every object and never reset, so names do not repeat across transactions. The
    // first name uses 1.
    static std::atomic<int> numero{0};
    m_errore.reset();
    if (!connected())
        return {};
    // A savepoint needs a live transaction. A lost session records that cause; any other case
    // records a fixed text.
    if (const std::optional<Errore> senza = SenzaTransazione()) {
        // Ended with the server's session, or never begun.
        fail(senza->connessionePersa ? *senza
                                     : Errore(0, QStringLiteral("Nessuna transazione attiva: impossibile aprire "
                                                                "un punto di salvataggio")));
        return {};
    }
    const QString nome = QStringLiteral("vendaro_sp_%1").arg(++numero);
    // Listed only after the engine accepts. On a refusal, execute has already recorded the
    // engine's error.
    if (!execute(QStringLiteral("SAVEPOINT ") + nome))
        return {};
    m_savepoints.append(nome);
    return nome;
}

bool ADOjet_Conn::ConfermaSavepoint(const QString &nome)
{
    m_errore.reset();
    // An unknown name fails without touching the engine. That covers a transaction that has ended,
    // or a savepoint already ended together with an earlier one.
    const qsizetype at = m_savepoints.indexOf(nome);
    if (at < 0) {
        return fail(Errore(0, QStringLiteral("Il punto di salvataggio %1 non è più aperto: la "
                                             "transazione che lo conteneva è terminata").arg(nome)));
    }
    if (!execute(QStringLiteral("RELEASE SAVEPOINT ") + nome))
        return false;
    // Drops this savepoint and every later one, which releasing it also ends. With [sp_1, sp_2,
    // sp_3], confirming sp_2 (at = 1) leaves [sp_1].
    m_savepoints.resize(at);
    return true;
}

bool ADOjet_Conn::AnnullaSavepoint(const QString &nome)
{
    m_errore.reset();
    const qsizetype at = m_savepoints.indexOf(nome);
    if (at < 0) {
        return fail(Errore(0, QStringLiteral("Il punto di salvataggio %1 non è più aperto: la "
                                             "transazione che lo conteneva è terminata").arg(nome)));
    }
    // Rolling back to a savepoint keeps it on both engines: release it as well.
    if (!execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome)
        || !execute(QStringLiteral("RELEASE SAVEPOINT ") + nome)) {
        // A failure of either command lowers the flag when the session is lost. Otherwise the list
        // is kept as it was.
        sessionePersa();
        return false;
    }
    // Same trimming as ConfermaSavepoint: this savepoint and every later one leave the list.
    m_savepoints.resize(at);
    db::releaseRetiredStatements(m_db);
    return true;
}

bool ADOjet_Conn::guarded(const std::function<bool()> &work)
{
    // Outside the transaction, on any other engine, or inside an UnitaIndivisibile, the work runs
    // bare.
    if (!bTransazioneAttiva || !isPostgres() || m_indivisibili > 0)
        return work();
    const QString nome = ApriSavepoint();
    // The savepoint could not be opened: the work never runs, and lastError() is ApriSavepoint's.
    if (nome.isEmpty())
        return false;
    // Work that succeeded still fails here if the release is refused, and then the savepoint stays
    // listed.
    if (work())
        return ConfermaSavepoint(nome);
    // Saved because AnnullaSavepoint clears m_errore. It is restored so the caller sees why the
    // work failed, not how the undo went.
    const std::optional<Errore> causa = m_errore;
    AnnullaSavepoint(nome);
    m_errore = causa;
    return false;
}

// An empty name means nothing was opened, and isOpen() is false.
ADOjet_Conn::SavepointGuard::SavepointGuard(ADOjet_Conn &ado)
    : m_ado(ado)
    , m_nome(ado.ApriSavepoint())
{
}

// An unconfirmed savepoint is undone, and the result is ignored.
ADOjet_Conn::SavepointGuard::~SavepointGuard()
{
    if (isOpen())
        annulla();
}

bool ADOjet_Conn::SavepointGuard::conferma()
{
    if (!isOpen())
        return false;
    // The name is cleared before the call, so a later conferma, annulla or the destructor does
    // nothing more, even if this call fails.
    const QString nome = std::exchange(m_nome, QString());
    return m_ado.ConfermaSavepoint(nome);
}

bool ADOjet_Conn::SavepointGuard::annulla()
{
    if (!isOpen())
        return false;
    const QString nome = std::exchange(m_nome, QString());
    return m_ado.AnnullaSavepoint(nome);
}

// ---------------------------------------------------------------------------------------------
// Cursor location

QString ADOjet_Conn::strCursorLocation() const
{
    return m_cursorLocation == db::CursorLocation::Client ? QStringLiteral("adUseClient")
                                                          : QStringLiteral("adUseServer");
}

void ADOjet_Conn::setStrCursorLocation(const QString &vData)
{
    // Only these two exact texts are matched, and the match is case-sensitive.
    if (vData == QLatin1String("adUseClient"))
        m_cursorLocation = db::CursorLocation::Client;
    else if (vData == QLatin1String("adUseServer"))
        m_cursorLocation = db::CursorLocation::Server;
    else
        platform::MsgBox(QStringLiteral("Cursore non riconosciuto!"));
}

// ---------------------------------------------------------------------------------------------
// Openers

bool ADOjet_Conn::openInto(db::Recordset &rs, const SqlFragment &query, const db::RecordsetOptions &options)
{
    // Through guarded, so on PostgreSQL inside the transaction a failed open is undone to its own
    // savepoint.
    return guarded([&] {
        if (rs.open(m_db, query, options))
            return true;
        return fail(Errore(rs.lastError()));
    });
}

SqlFragment ADOjet_Conn::lockedQuery(const SqlFragment &query) const
{
    // SQLite needs nothing: one program on the file, and transactions begin IMMEDIATE. On the
    // server a second workstation must be refused at once rather than overwrite the edit. An edit
    // changes no key, so it lets through the saves that store the row's code; a deletion claims
    // the row more strongly (PrendiCodice). The strengths are db::Claim's.
    if (!bTransazioneAttiva || !isPostgres() || !lockable(query.text))
        return query;
    // A copy, so the caller's fragment and its bound values stay as given.
    SqlFragment locked = query;
    // Trimmed and stripped of one trailing ';' so the claim lands inside the statement: "SELECT *
    // FROM t ;" becomes "SELECT * FROM t" plus the clause.
    locked.text = locked.text.trimmed();
    if (locked.text.endsWith(QLatin1Char(';')))
        locked.text.chop(1);
    locked.text += db::claimClause(m_db, db::Claim::Edit);
    return locked;
}

std::unique_ptr<db::Recordset> ADOjet_Conn::Recordset(const SqlFragment &strQuery, bool CursoreLatoServer,
                                                      const db::RecordsetOptions &options)
{
    m_errore.reset();
    if (!connected())
        return nullptr;
    // The caller's options are copied; the cursor and the read-only flag are always this opener's.
    db::RecordsetOptions o = options;
    o.cursor = CursoreLatoServer ? db::CursorLocation::Server : db::CursorLocation::Client;
    o.readOnly = true;
    // Handed to the caller. On failure the caller gets nullptr and lastError() holds the cause.
    auto rs = std::make_unique<db::Recordset>();
    if (!openInto(*rs, strQuery, o))
        return nullptr;
    return rs;
}

std::unique_ptr<db::Recordset> ADOjet_Conn::openLocked(const SqlFragment &query, db::RecordsetOptions options,
                                                       db::CursorLocation cursor)
{
    // Always writable. The claim is added only when lockedQuery finds the conditions met;
    // otherwise this is a plain updatable set.
    options.cursor = cursor;
    options.readOnly = false;
    auto rs = std::make_unique<db::Recordset>();
    if (!openInto(*rs, lockedQuery(query), options))
        return nullptr;
    return rs;
}

std::unique_ptr<db::Recordset> ADOjet_Conn::RSLock(const SqlFragment &strQuery,
                                                   const db::RecordsetOptions &options)
{
    m_errore.reset();
    if (!connected())
        return nullptr;
    // QPointer becomes null if the window is destroyed during the open, and the closing step below
    // is then skipped.
    QPointer<frmAttesa> attesa = frmAttesa::instance();
    attesa->Avvia();
    attesa->lblAttesa->setVisible(true);
    // Painted before the open may wait on a lock. Not through the event loop: a save opens
    // many locked records, and no other event of the program may run in the middle of it.
    attesa->paintNow();

    // Repeats the reset and the connection check, which change nothing after the ones above.
    std::unique_ptr<db::Recordset> rs = RSLockHIDE(strQuery, options);

    // Closed whether the open worked or not.
    if (attesa) {
        attesa->lblAttesa->setVisible(false);
        frmAttesa::nascondi();
    }
    return rs;
}

std::unique_ptr<db::Recordset> ADOjet_Conn::RSLockHIDE(const SqlFragment &strQuery,
                                                       const db::RecordsetOptions &options)
{
    m_errore.reset();
    if (!connected())
        return nullptr;
    // The locked record uses a server-side cursor.
    return openLocked(strQuery, options, db::CursorLocation::Server);
}

bool ADOjet_Conn::LeggiBloccato(const SqlFragment &strQuery, const std::function<void(const QSqlQuery &)> &riga)
{
    m_errore.reset();
    if (!connected())
        return false;
    return guarded([&] {
        // Forward-only with high precision: numeric values arrive without conversion to double,
        // and rows are read once.
        db::PooledQuery q(m_db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db::exec(q, lockedQuery(strQuery)))
            return fail(Errore(q.lastError()));
        // Each row goes to `riga` while the query stands on it, so `riga` must take what it needs
        // there.
        while (q.next())
            riga(q);
        // Tells a next() that stopped on an error apart from one that reached the end.
        if (q.lastError().isValid())
            return fail(Errore(q.lastError()));
        return true;
    });
}

std::unique_ptr<db::Recordset> ADOjet_Conn::RSDeleteReady(const SqlFragment &strQuery,
                                                          const db::RecordsetOptions &options)
{
    m_errore.reset();
    // Without a connection the caller gets an unopened recordset rather than nullptr, and
    // lastError() is set by connected().
    if (!connected())
        return std::make_unique<db::Recordset>();
    // Client-side, so the form can move back and forth over the rows it deletes.
    return openLocked(strQuery, options, db::CursorLocation::Client);
}

// ---------------------------------------------------------------------------------------------
// Statements in one piece

bool ADOjet_Conn::TransactQuery(const QList<SqlFragment> &matQuery)
{
    m_errore.reset();
    if (!connected())
        return false;

    // Stops at the first failing statement. Each statement runs on a pooled query of its own.
    const auto runAll = [&] {
        for (const SqlFragment &statement : matQuery) {
            db::PooledQuery q(m_db);
            if (!db::exec(q, statement))
                return fail(Errore(q.lastError()));
        }
        return true;
    };

    if (bTransazioneAttiva) {
        // A unit undone whole at its first failure needs no savepoint of its own.
        if (m_indivisibili > 0)
            return runAll();
        // Inside the one transaction: all or nothing of these statements, while the owner's
        // work stays as the owner leaves it.
        const QString nome = ApriSavepoint();
        if (nome.isEmpty())
            return false;
        if (runAll() && ConfermaSavepoint(nome))
            return true;
        const std::optional<Errore> causa = m_errore;
        AnnullaSavepoint(nome);
        m_errore = causa;
        return false;
    }

    // No transaction open: a transaction of its own, without raising bTransazioneAttiva, so
    // GestioneCommit never sees it.
    if (!m_db.transaction())
        return fail(Errore(m_db.lastError()));
    // Committed through confermaTransazione, so a commit with an unknown outcome is marked.
    if (runAll() && confermaTransazione())
        return true;
    const std::optional<Errore> causa = m_errore;
    // The roll-back's result is ignored; the cause that got here is what is reported.
    m_db.rollback();
    db::releaseRetiredStatements(m_db);
    m_errore = causa;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Pictures

bool ADOjet_Conn::SalvaImmagineSuDB(db::Recordset *lRs, const QString &fld, const QString &OldImage,
                                    const QString &FileName, const QString &CampoAggiunto,
                                    const QVariant &ValoreAggiunto)
{
    m_errore.reset();
    if (!lRs)
        return fail(oggettoNonImpostato());
    // OldImage given but no current row: a box, false, and no lastError().
    if (!OldImage.isEmpty() && (lRs->isBOF() || lRs->isEOF())) {
        const QString testo = QStringLiteral(" non ha trovato la corrispondenza nel database "
                                             "(Tipologia-Immagini)");
        avviso(OldImage + testo, platform::MsgIcon::Exclamation);
        return false;
    }

    // An empty FileName leaves `fld` untouched, and only CampoAggiunto is set.
    if (!FileName.isEmpty()) {
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly)) {
            frmAvvisi::release();
            return fail(Errore(file));
        }
        const qint64 lunghezza = file.size();
        // For 700000 bytes: 341 blocks and a 1632-byte fragment (700000 − 341 × 2048). A notice is
        // shown since 700000 > 614400.
        const qint64 blocchi = lunghezza / Blocco;
        const bool avvisa = lunghezza > SogliaAvviso;
        if (avvisa)
            frmAvvisi::instance()->ShowMe(QStringLiteral("Caricamento Immagine"), QString());

        // The leading fragment first, then whole blocks: the field ends with the file's bytes.
        QByteArray dati;
        dati.reserve(lunghezza);
        bool letto = true;
        const qint64 frammento = lunghezza % Blocco;
        if (frammento > 0) {
            const QByteArray parte = file.read(frammento);
            // A short read stops the block loop and is reported below.
            letto = parte.size() == frammento;
            dati += parte;
        }
        for (qint64 i = 1; letto && i <= blocchi; ++i) {
            if (avvisa && frmAvvisi::isLoaded())
                frmAvvisi::instance()->lblTesto->setText(progresso(Blocco * i, lunghezza));
            const QByteArray parte = file.read(Blocco);
            letto = parte.size() == Blocco;
            dati += parte;
        }
        // Released on every way out, before any failure is returned.
        frmAvvisi::release();
        if (!letto) {
            // The file's own error when the device reports one; otherwise the read simply came up
            // short.
            return fail(file.error() != QFileDevice::NoError
                                ? Errore(file)
                                : Errore(62, QStringLiteral("Input oltre la fine del file ") + FileName));
        }
        // An empty file leaves the field as it was instead of writing empty data.
        if (lunghezza > 0 && !lRs->setValue(fld, dati))
            return fail(Errore(lRs->lastError()));
    } else {
        frmAvvisi::release();
    }

    if (!CampoAggiunto.isEmpty() && !lRs->setValue(CampoAggiunto, ValoreAggiunto))
        return fail(Errore(lRs->lastError()));
    return true;
}

bool ADOjet_Conn::SalvaImmagineSuFile(db::Recordset *pRsOrigine, const QString &fld, const QString &FileName)
{
    m_errore.reset();
    Errore errore;
    // The folder is made before the recordset is checked, so it may exist even when no file is
    // written.
    if (!assicuraCartella(FileName, &errore))
        return fail(errore);
    if (!pRsOrigine)
        return fail(oggettoNonImpostato());
    // Past the last row: true, and no file is written.
    if (pRsOrigine->isEOF())
        return true;
    // An unknown field, or no current row outside an edit, fails. value(fld) is read only to fill
    // lastError().
    if (pRsOrigine->fieldIndex(fld) < 0
        || (!pRsOrigine->hasCurrentRow() && pRsOrigine->editMode() == db::EditMode::None)) {
        pRsOrigine->value(fld); // leaves the reason in lastError()
        return fail(Errore(pRsOrigine->lastError()));
    }
    const QByteArray dati = pRsOrigine->value(fld).toByteArray();
    if (dati.isEmpty())
        return true; // a Null (or empty) field writes no file

    QFile file(FileName);
    // An existing file is replaced: Truncate empties it before writing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(Errore(file));
    const qint64 dimensione = dati.size();
    const bool avvisa = dimensione > SogliaAvviso;
    if (avvisa)
        frmAvvisi::instance()->ShowMe(QStringLiteral("Prelievo Immagine"), QString());

    // Same layout as reading: the fragment first. For 700000 bytes, 1632 bytes are written, then
    // 341 blocks, with progress from block 301 showing the bytes written before that block.
    qint64 scritti = dimensione % Blocco;
    bool ok = scritti == 0 || file.write(dati.constData(), scritti) == scritti;
    const qint64 blocchi = dimensione / Blocco;
    for (qint64 i = 1; ok && i <= blocchi; ++i) {
        if (avvisa && i >= PrimoBloccoAvvisato && frmAvvisi::isLoaded())
            frmAvvisi::instance()->lblTesto->setText(progresso(scritti, dimensione));
        ok = file.write(dati.constData() + scritti, Blocco) == Blocco;
        scritti += Blocco;
    }
    frmAvvisi::release();
    // Flushed before closing, so a write error still held in the buffer is caught and the partial
    // file removed.
    if (ok)
        ok = file.flush();
    if (!ok) {
        const Errore causa(file);
        file.close();
        file.remove(); // no half picture left behind
        return fail(causa);
    }
    file.close();
    return true;
}

Errore connessioneNulla()
{
    return Errore(0, QStringLiteral("Connessione nulla!"));
}

// The recordset's own error comes first, then the missing object, then the object's last cause.
Errore causaDi(const ADOjet_Conn *ado, const db::Recordset *rs)
{
    if (rs && rs->lastError().isValid())
        return Errore(rs->lastError());
    if (!ado)
        return connessioneNulla();
    return ado->lastError().value_or(Errore(0, QStringLiteral("Recordset non disponibile")));
}

// ---------------------------------------------------------------------------------------------
// The connection

void ADOjet_Conn::Connetti(const QSqlDatabase &ac)
{
    // Bound even when invalid, so connected() then fails. The transaction flag and savepoints are
    // left as they were.
    m_db = ac;
    if (!ac.isValid()) {
        Connesso = false;
        avviso(connessioneNulla().descrizione, platform::MsgIcon::Exclamation,
               QStringLiteral("ADOCONN.DLL"));
        return;
    }
    Connesso = ac.isOpen();
}

void ADOjet_Conn::Chiudi()
{
    // Statements are forgotten before the close, and only for an open connection.
    if (m_db.isValid() && m_db.isOpen()) {
        db::forgetStatements(m_db.connectionName());
        m_db.close();
    }
    m_db = QSqlDatabase();
    Connesso = false;
    bTransazioneAttiva = false; // closing ends the transaction
    m_savepoints.clear();
}

QSqlDatabase ADOjet_Conn::Connessione()
{
    // AskTransaction may first lower a flag left by a lost session.
    if (GestioneCommit(AskTransaction)) {
        avviso(QStringLiteral("Risulta una transazione attiva\n"
                              "Confermare o annullare le operazioni di memorizzazione prima di procedere!"),
               platform::MsgIcon::Information);
        return QSqlDatabase();
    }
    return m_db;
}

// ---------------------------------------------------------------------------------------------
// Rows and positions

bool ADOjet_Conn::MuoviPrimo(db::Recordset *lRs)
{
    m_errore.reset();
    if (!usable(lRs))
        return false;
    // A refused move records the recordset's error through fail.
    return lRs->moveFirst() || fail(Errore(lRs->lastError()));
}

bool ADOjet_Conn::MuoviUltimo(db::Recordset *lRs)
{
    m_errore.reset();
    if (!usable(lRs))
        return false;
    return lRs->moveLast() || fail(Errore(lRs->lastError()));
}

bool ADOjet_Conn::MuoviIndietro(db::Recordset *lRs)
{
    m_errore.reset();
    if (!usable(lRs))
        return false;
    // From BOF the move goes to the first row. On the first row, movePrevious lands on BOF, and
    // moveFirst brings it back.
    bool ok = lRs->isBOF() ? lRs->moveFirst() : lRs->movePrevious();
    if (ok && lRs->isBOF())
        ok = lRs->moveFirst();
    return ok || fail(Errore(lRs->lastError()));
}

bool ADOjet_Conn::MuoviAvanti(db::Recordset *lRs)
{
    m_errore.reset();
    if (!usable(lRs))
        return false;
    // The mirror of MuoviIndietro: from EOF, or after stepping past the last row, the move lands
    // on the last row.
    bool ok = lRs->isEOF() ? lRs->moveLast() : lRs->moveNext();
    if (ok && lRs->isEOF())
        ok = lRs->moveLast();
    return ok || fail(Errore(lRs->lastError()));
}

bool ADOjet_Conn::RecordVuoto(db::Recordset *lRs)
{
    m_errore.reset();
    if (!lRs)
        return fail(oggettoNonImpostato());
    if (!lRs->isOpen()) {
        avviso(QStringLiteral("Il RecordSet è chiuso"), platform::MsgIcon::Exclamation,
               QStringLiteral("ADOjet_Conn (RecordVuoto)"));
        return false;
    }
    // Empty only when both BOF and EOF hold.
    return lRs->isBOF() && lRs->isEOF();
}

int ADOjet_Conn::RecordConta(db::Recordset *lRs)
{
    m_errore.reset();
    if (!lRs) {
        fail(oggettoNonImpostato());
        return -1;
    }
    // A client-side set counts its own rows; a closed one gives -1 with no lastError().
    if (lRs->cursorLocation() == db::CursorLocation::Client)
        return lRs->isOpen() ? lRs->recordCount() : -1;

    // A server-side set cannot count: the query runs again on a client-side set of its own,
    // and the caller's recordset does not move.
    db::RecordsetOptions options = lRs->options();
    options.cursor = db::CursorLocation::Client;
    options.readOnly = true;
    db::Recordset conta;
    // The recordset's own connection is preferred; the bound one is the fallback.
    const QSqlDatabase connessione = lRs->database().isValid() ? lRs->database() : m_db;
    const bool ok = guarded([&] {
        if (conta.open(connessione, lRs->source(), options))
            return true;
        return fail(Errore(conta.lastError()));
    });
    // The count of the separate set; the caller's set never moved.
    return ok ? conta.recordCount() : -1;
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

QVariant ADOjet_Conn::SegnalibroCrea(db::Recordset *lRs)
{
    m_errore.reset();
    if (!lRs) {
        fail(oggettoNonImpostato());
        return QVariant();
    }
    // Server-side sets give no bookmark here, whatever their position.
    if (lRs->cursorLocation() == db::CursorLocation::Server)
        return QVariant(); // server-side sets never give bookmarks
    if (!lRs->isOpen() || lRs->isBOF() || lRs->isEOF())
        return QVariant();
    return lRs->bookmark();
}

bool ADOjet_Conn::SegnalibroSetta(db::Recordset *lRs, const QVariant &Bmk)
{
    m_errore.reset();
    if (!usable(lRs))
        return false;
    // An invalid QVariant stands for an Empty bookmark.
    const bool vuoto = !Bmk.isValid();
    bool ok = true;
    if (vuoto && lRs->isEOF()) {
        ok = lRs->moveLast();
    } else if (vuoto && lRs->isBOF()) {
        ok = lRs->moveFirst();
    } else if (!vuoto) {
        if (lRs->cursorLocation() == db::CursorLocation::Client) {
            // Read as a number against the row count: with 10 rows, a bookmark of 12 goes to the
            // last row.
            if (lRs->recordCount() < Bmk.toLongLong())
                ok = lRs->moveLast();
            else
                ok = lRs->moveToBookmark(Bmk);
        } else {
            ok = lRs->moveToBookmark(Bmk);
            // A server-side bookmark that leaves no current row falls back to the first row.
            if (ok && (lRs->isBOF() || lRs->isEOF()))
                ok = lRs->moveFirst();
        }
    } else {
        return false; // Empty and on a row: stay
    }
    return ok || fail(Errore(lRs->lastError()));
}

// ---------------------------------------------------------------------------------------------
// Search and refresh

qint16 ADOjet_Conn::Cerca(db::Recordset *lRs, const db::Criterion &Filtro, bool Messaggio)
{
    m_errore.reset();
    // No current row: -1 without lastError().
    if (!lRs || !lRs->isOpen() || !lRs->hasCurrentRow())
        return -1;
    if (lRs->fieldIndex(Filtro.column) < 0) {
        fail(Errore(3265,
                    QStringLiteral("Impossibile trovare l'elemento %1 nell'insieme").arg(Filtro.column)));
        return -1;
    }
    // The starting row, returned to when nothing is found or the find fails.
    const QVariant segnalibro = lRs->bookmark();

    // A failed find ends anywhere but past the last row.
    const auto cerca = [&](bool dalPrimo) {
        const bool mosso = dalPrimo ? lRs->moveFirst() : lRs->moveNext();
        if (!mosso)
            return false;
        return lRs->find(Filtro);
    };
    // The same criterion as the last call continues from the next row; a new one starts from the
    // first. The stored criterion is updated whatever the result.
    const bool stesso = strUltimoFiltro && *strUltimoFiltro == Filtro;
    bool trovato = cerca(!stesso);
    strUltimoFiltro = Filtro;
    // A search that ran past the last row starts over from the first row.
    if (!trovato && lRs->isEOF())
        trovato = cerca(true); // wrap around
    // Not found, yet not past the end: the find itself failed, so its error is recorded and the
    // row restored.
    if (!trovato && !lRs->isEOF()) {
        fail(Errore(lRs->lastError()));
        lRs->moveToBookmark(segnalibro);
        return -1;
    }
    if (trovato)
        return 0;

    if (Messaggio) {
        avviso(QStringLiteral("Nessun elemento trovato.\nFine della ricerca!"),
               platform::MsgIcon::Information, QStringLiteral("ADOjet_Conn DLL Engine"));
    }
    // Not found: the row returns to where it was and 1 is returned, with no lastError().
    lRs->moveToBookmark(segnalibro);
    return 1;
}

void ADOjet_Conn::Aggiorna(db::Recordset *lRs)
{
    if (!lRs || !lRs->isOpen())
        return;
    const bool suRiga = lRs->hasCurrentRow();
    const QVariant segnalibro = suRiga ? lRs->bookmark() : QVariant();
    // Without a current row nothing is read again.
    if (!suRiga)
        return;
    const std::optional<Errore> prima = m_errore;
    // The requery runs in a savepoint when needed, and its result is ignored.
    guarded([&] { return lRs->requery(); });
    if (segnalibro.isValid())
        lRs->moveToBookmark(segnalibro);
    m_errore = prima; // every failure here is ignored
}
