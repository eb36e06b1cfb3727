/*
 * Gives the city control its own database access. CityConnection::open parses the host's
 * connection text, refuses a SQLite file that does not exist, and opens a connection under a fresh
 * process-unique name; the destructor closes that connection again. firstRow, scalar and execute
 * each run a bound statement through db::exec on that named connection, and on failure return
 * false with the query's QSqlError. GeneraCodiceCitta builds new city keys from the volume serial
 * and the current time, and keeps a mutex-guarded set of every key already given. errorText and
 * reportError turn a QSqlError into the control's message box text, and show lock refusals as
 * their reason alone.
 */
#include "controls/city/cittadb.h"

#include "platform/db/connection.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/query.h"
#include "platform/ui/prompter.h"
#include "platform/ui/system.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace mkCitta {

namespace {

QString textOf(const QSqlQuery &query, const QString &column)
{
    // indexOf gives -1 when the result has no such column, so a table lacking the column yields an
    // empty text instead of a read at index -1.
    const int index = query.record().indexOf(column);
    if (index < 0)
        return QString();
    const QVariant value = query.value(index);
    // A SQL Null and a missing column both come back as an empty QString, so callers cannot tell
    // either one from a stored empty value.
    return value.isNull() ? QString() : value.toString();
}

// Each column is looked up by name, so the order of columns in the SELECT does not matter, and any
// column absent from the result stays empty.
CityRow rowOf(const QSqlQuery &query)
{
    CityRow row;
    row.codice = textOf(query, QStringLiteral("CODICE"));
    row.citta = textOf(query, QStringLiteral("CITTA"));
    row.cap = textOf(query, QStringLiteral("CAP"));
    row.provincia = textOf(query, QStringLiteral("PROVINCIA"));
    row.regione = textOf(query, QStringLiteral("REGIONE"));
    row.stato = textOf(query, QStringLiteral("STATO"));
    row.idStato = textOf(query, QStringLiteral("IDSTATO"));
    return row;
}

QString nextConnectionName()
{
    static QAtomicInteger<int> counter;
    // fetchAndAddRelaxed returns the value from before the increment, so the names run mkCitta-1,
    // mkCitta-2 and so on. The atomic keeps the names distinct when several threads open
    // connections at once.
    return QStringLiteral("mkCitta-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace

std::unique_ptr<CityConnection> CityConnection::open(const QString &connectionString, QSqlError *error)
{
    QString why;
    // On a malformed text, parse fills `why` with the reason, and that reason becomes the driver
    // text of the returned error.
    const std::optional<db::ConnectionText> conn = db::ConnectionText::parse(connectionString, &why);
    if (!conn) {
        *error = QSqlError(QStringLiteral("Stringa di connessione non valida"), why,
                           QSqlError::ConnectionError);
        return nullptr;
    }
    // A host's mistyped path must not leave a new empty database behind.
    if (conn->engine() == db::Engine::SQLite && !QFileInfo::exists(conn->file)) {
        *error = QSqlError(QStringLiteral("Impossibile aprire il database %1").arg(conn->describe()),
                           QStringLiteral("Il file non esiste."), QSqlError::ConnectionError);
        return nullptr;
    }
    // The constructor is private, so open is the only way to obtain a CityConnection.
    std::unique_ptr<CityConnection> result(new CityConnection);
    result->m_name = nextConnectionName();
    result->m_postgres = conn->engine() == db::Engine::PostgreSQL;
    *error = db::openDatabase(*conn, result->m_name);
    // On failure, error already holds openDatabase's result and is handed back as it is.
    if (error->isValid()) {
        result->m_name.clear(); // nothing to close
        return nullptr;
    }
    return result;
}

CityConnection::~CityConnection()
{
    // m_name is empty after a failed open, so only connections that really opened are closed here.
    if (!m_name.isEmpty())
        db::closeDatabase(m_name);
}

QSqlDatabase CityConnection::db() const
{
    // The false argument looks the connection up without opening it again; it was opened once, in
    // open.
    return QSqlDatabase::database(m_name, false);
}

// For example, like("CITTA") gives "CITTA LIKE ? ESCAPE ''" on PostgreSQL and "CITTA LIKE ?" on
// other engines; the caller binds the pattern.
QString CityConnection::like(const QString &column) const
{
    // PostgreSQL takes a backslash as escape unless told otherwise; SQLite has none.
    return column + (m_postgres ? QStringLiteral(" LIKE ? ESCAPE ''") : QStringLiteral(" LIKE ?"));
}

bool CityConnection::firstRow(const QString &sql, const QVariantList &values, std::optional<CityRow> *row,
                              QSqlError *error) const
{
    // The row is cleared first, so a failure or an empty result leaves no row. A return of true
    // with no row means the statement ran but matched nothing.
    row->reset();
    QSqlQuery query(db());
    // Only the first row is ever read, so the query never needs to scroll back.
    query.setForwardOnly(true);
    if (!db::exec(query, sql, values)) {
        *error = query.lastError();
        return false;
    }
    if (query.next())
        *row = rowOf(query);
    return true;
}

bool CityConnection::scalar(const QString &sql, const QVariantList &values, qint64 *result,
                            QSqlError *error) const
{
    *result = 0;
    QSqlQuery query(db());
    query.setForwardOnly(true);
    if (!db::exec(query, sql, values)) {
        *error = query.lastError();
        return false;
    }
    // With no row, or with a Null first value (toLongLong gives 0), the result stays 0 and the
    // call still succeeds.
    if (query.next())
        *result = query.value(0).toLongLong();
    return true;
}

// Runs a statement without reading any rows it returns, and returns false with the query's error
// when it fails.
bool CityConnection::execute(const QString &sql, const QVariantList &values, QSqlError *error) const
{
    QSqlQuery query(db());
    if (!db::exec(query, sql, values)) {
        *error = query.lastError();
        return false;
    }
    return true;
}

QString GeneraCodiceCitta()
{
    // Two keys of the same control are at least this far apart.
    platform::waiter().wait(0.03);
    QDateTime moment = platform::clock().now();
    // Without a readable serial, the first part of the key is 0. For example, a serial of
    // 0xFFFFFFFF reads as -1 and is written as 1.
    const std::optional<quint32> serial = platform::machineId().volumeSerial();
    // The serial read as a signed number, written without its sign.
    const qint64 serialDigits = serial ? qAbs(qint64(qint32(*serial))) : 0;

    // A clock set back (or one that stands still) must not give a key twice: move on by a
    // millisecond until the key is new.
    static QMutex mutex;
    static QSet<QString> given;
    // The lock is held from the lookup until the insert, so two threads cannot hand out the same
    // key.
    QMutexLocker lock(&mutex);
    QString key;
    for (;;) {
        // The milliseconds are padded to three digits, so 7 ms ends the key in HHmmss007; the key
        // is the serial, a dash, the date, a dash, then the time and milliseconds.
        key = QStringLiteral("%1-%2-%3%4")
                  .arg(serialDigits)
                  .arg(moment.toString(QStringLiteral("yyyyMMdd")),
                       moment.toString(QStringLiteral("HHmmss")))
                  .arg(moment.time().msec(), 3, 10, QLatin1Char('0'));
        if (!given.contains(key))
            break;
        // A key already given moves the moment on by one millisecond. Each step produces a
        // different text, so the loop ends at the first key not yet in the set.
        moment = moment.addMSecs(1);
    }
    // The set keeps every key for the life of the process.
    given.insert(key);
    return key;
}

QString errorText(const QSqlError &error, const QString &source)
{
    // A row another workstation holds is no fault: its reason alone.
    if (db::isLockRefusal(error))
        return db::lockRefusalText();
    // Uses the driver's own error code when there is one, otherwise the numeric
    // QSqlError::ErrorType, for example 2 for a statement error.
    QString number = error.nativeErrorCode();
    if (number.isEmpty())
        number = QString::number(int(error.type()));
    QString description = error.driverText();
    // The driver and database texts are joined with " - " only when both exist; either one alone
    // stands by itself.
    if (!error.databaseText().isEmpty())
        description += (description.isEmpty() ? QString() : QStringLiteral(" - ")) + error.databaseText();
    // The three lines are separated by CR LF.
    return QStringLiteral("Errore Nr: ") + number + QStringLiteral("\r\nDescrizione: ") + description
           + QStringLiteral("\r\nOrigine: ") + source;
}

void reportError(const QSqlError &error, const QString &source)
{
    // Lock refusals get the information icon and every other error gets the exclamation icon; both
    // kinds use ErrorTitle as the box title.
    platform::prompter().msgBox(errorText(error, source), platform::MsgButtons::OkOnly,
                                db::isLockRefusal(error) ? platform::MsgIcon::Information
                                                         : platform::MsgIcon::Exclamation,
                                ErrorTitle);
}

} // namespace mkCitta
