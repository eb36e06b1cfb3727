/*
 * Turns database failures into the number, description and origin that the error boxes show, and
 * gives each object one named connection of its own. `apri` parses the host's connection text,
 * refuses a missing SQLite file and opens the connection under the object's name. `esegui` runs
 * bound statements on that connection and turns a failure into an `Errore` through `daSql`. The
 * name is built in the constructor and is what `db()` looks up, so `apri` must succeed before
 * `db()` or `esegui` can be used. `chiudi`, which the destructor calls again, does nothing once
 * the connection is closed.
 */
#include "controls/payterms/connessione.h"

#include "platform/db/connection.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/query.h"
#include "platform/ui/prompter.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <atomic>

namespace mkMarnokPagamenti {

Errore Errore::daSql(const QSqlError &error, const QString &origine)
{
    Errore e;
    // A driver that reports no native code still yields a number, "0", so `testo` never prints an
    // empty "Errore Nr".
    e.numero = error.nativeErrorCode().isEmpty() ? QStringLiteral("0") : error.nativeErrorCode();
    const QString driver = error.driverText().trimmed();
    const QString database = error.databaseText().trimmed();
    // Joins only what adds something: driver "A" with database "" gives "A", "A" with "A" gives
    // "A", and "A" with "B" gives "A: B".
    if (driver.isEmpty() || database.isEmpty() || driver == database)
        e.descrizione = driver.isEmpty() ? database : driver;
    else
        e.descrizione = driver + QLatin1String(": ") + database;
    e.origine = origine;
    // A row another workstation holds is no fault: told in the program's words.
    if (db::isLockRefusal(error))
        e.descrizione = db::lockRefusalText();
    return e;
}

bool Errore::rifiutoDaBlocco() const
{
    // Holds only when `daSql` stored the lock state as the native code; errors built by hand with
    // "0" never match.
    return numero == QLatin1String(db::LockNotAvailableState);
}

QString Errore::testo() const
{
    if (rifiutoDaBlocco())
        return descrizione;
    return QLatin1String("Errore Nr: ") + numero + QLatin1String("\nDescrizione: ") + descrizione
           + QLatin1String("\nOrigine: ") + origine;
}

void mostraErrore(const Errore &errore, const QString &titolo)
{
    // The same test that shortens the text also picks the icon, so a refusal by lock reads as a
    // notice and not as a fault.
    platform::prompter().msgBox(errore.testo(), platform::MsgButtons::OkOnly,
                                errore.rifiutoDaBlocco() ? platform::MsgIcon::Information
                                                         : platform::MsgIcon::Exclamation,
                                titolo);
}

Connessione::Connessione(const QString &prefisso)
{
    // The counter is shared by every prefix and process-wide, so two objects built with prefix "p"
    // get "p_1" and "p_2" even on different threads.
    static std::atomic<int> counter{0};
    m_name = prefisso + QLatin1Char('_') + QString::number(++counter);
}

Connessione::~Connessione()
{
    chiudi();
}

bool Connessione::apri(const QString &testoConnessione, Errore *errore)
{
    // Same text and still open means the connection is reused; a connection dropped by the
    // database falls through and is reopened.
    if (m_open && testoConnessione == m_testo && db().isOpen())
        return true;
    // Releases the old name before the same name is opened again for the new text.
    chiudi();
    QString parseError;
    const std::optional<db::ConnectionText> conn = db::ConnectionText::parse(testoConnessione, &parseError);
    if (!conn) {
        // Never the text itself: it may hold a password.
        *errore = {QStringLiteral("0"), parseError, TitoloComponente};
        return false;
    }
    // A component must not leave an empty database file behind a mistyped path.
    if (conn->engine() == db::Engine::SQLite && !QFileInfo::exists(conn->file)) {
        *errore = {QStringLiteral("0"), QStringLiteral("File di database non trovato: ") + conn->file,
                   conn->driver};
        return false;
    }
    const QSqlError e = db::openDatabase(*conn, m_name);
    if (e.isValid()) {
        *errore = Errore::daSql(e, conn->driver);
        return false;
    }
    // The text is kept only after a successful open, so a failed `apri` leaves `m_open` false and
    // the next call tries again.
    m_testo = testoConnessione;
    m_open = true;
    return true;
}

void Connessione::chiudi()
{
    if (!m_open)
        return;
    m_open = false;
    m_testo.clear();
    db::closeDatabase(m_name);
}

QSqlDatabase Connessione::db() const
{
    // Passing false looks the connection up without trying to open it when it is closed.
    return QSqlDatabase::database(m_name, false);
}

bool Connessione::esegui(QSqlQuery &query, const QString &sql, const QVariantList &valori, Errore *errore)
{
    // Forward-only, since callers only step through rows once with `next()`.
    query.setForwardOnly(true);
    if (db::exec(query, sql, valori))
        return true;
    *errore = Errore::daSql(query.lastError(), db().driverName());
    return false;
}

} // namespace mkMarnokPagamenti
