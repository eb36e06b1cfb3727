#include "app/core/bloccoriga.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Two 32-bit halves of the lock's key: the table (unquoted names ignore case) and the key
// text (lower-cased, as case-insensitive text compares). The casts keep the citext overloads
// of upper/lower out of the choice.
const QString ChiaveAdvisory = QStringLiteral(
        "hashtext(upper(CAST(? AS text))), hashtext(lower(CAST(? AS text)))");

} // namespace

BloccoRiga::~BloccoRiga()
{
    rilascia();
}

QString BloccoRiga::chiaveComposta(const QStringList &valori)
{
    return valori.join(QChar(0x1f));
}

bool BloccoRiga::acquisisci(const QSqlDatabase &db, const QString &tabella, const QString &chiave)
{
    rilascia();
    m_errore = Errore();
    // An empty key names no row: there is nothing to claim, on either engine. (On the server
    // a null key would also make the lock's answer null, which is no answer at all.)
    if (chiave.isEmpty()) {
        m_errore = Errore::nessunRecordCorrente();
        return false;
    }
    if (db::engineOf(db) != db::Engine::PostgreSQL) {
        m_attivo = true;
        m_server = false;
        return true;
    }
    db::PooledQuery q(db);
    if (!db::exec(q, QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(ChiaveAdvisory),
                  {tabella, chiave})
        || !q.next()) {
        m_errore = Errore(q.lastError());
        return false;
    }
    if (!q.value(0).toBool()) {
        m_errore = Errore::recordInModifica();
        return false;
    }
    m_connessione = db.connectionName();
    m_tabella = tabella;
    m_chiave = chiave;
    m_server = true;
    m_attivo = true;
    return true;
}

void BloccoRiga::rilascia()
{
    if (!m_attivo)
        return;
    m_attivo = false;
    if (!m_server)
        return;
    m_server = false;
    // A connection already closed has ended its session, and the lock with it.
    const QSqlDatabase db = QSqlDatabase::database(m_connessione, false);
    if (!db.isValid() || !db.isOpen())
        return;
    db::PooledQuery q(db);
    if (!db::exec(q, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(ChiaveAdvisory),
                  {m_tabella, m_chiave})) {
        qWarning("Sblocco del record non riuscito: %s", qPrintable(q.lastError().text()));
    }
}
