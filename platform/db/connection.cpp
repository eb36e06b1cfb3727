#include "platform/db/connection.h"

#include "platform/db/query.h"
#include "platform/db/sessioneserver.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace db {

namespace {

// Seconds a connect waits for the server.
constexpr int ConnectTimeout = 10;

bool isSqliteDriver(const QString &driver)
{
    return driver == QLatin1String("QSQLCIPHER") || driver == QLatin1String("QSQLITE");
}

bool needsQuotes(const QString &value)
{
    if (value.isEmpty())
        return false;
    return value.contains(u';') || value.startsWith(u'"') || value.startsWith(u'\'')
           || value.front().isSpace() || value.back().isSpace();
}

QString quoted(const QString &value)
{
    if (!needsQuotes(value))
        return value;
    QString escaped = value;
    escaped.replace(u'"', QLatin1String("\"\""));
    return u'"' + escaped + u'"';
}

QString scrubbed(QString text, const QString &password)
{
    if (!password.isEmpty())
        text.replace(password, QLatin1String("***"));
    return text;
}

// A failed connect as the client library told it at PQERRORS_VERBOSE: the server's SQLSTATE
// follows the severity ("<severity>:  <SQLSTATE>: <message>") and a line of its own names where in
// the server the failure was raised ("<label>:  <function>, <file>:<line>"). The text is given as
// the driver shows it, without either; the state is empty when no server gave one.
struct Refusal
{
    QString state;
    QString text;
};

Refusal refusalOf(const char *message)
{
    static const QRegularExpression coded(QStringLiteral("^(.*?:  )([0-9A-Z]{5}): "));
    static const QRegularExpression location(QStringLiteral("^\\S[^:]*:  (\\w+, )?[\\w.-]+:\\d+$"));
    Refusal refusal;
    QStringList lines;
    for (QString line : QString::fromUtf8(message).split(u'\n')) {
        if (location.match(line).hasMatch())
            continue;
        if (const QRegularExpressionMatch m = coded.match(line); m.hasMatch()) {
            refusal.state = m.captured(2);
            line.remove(m.capturedStart(2), m.capturedLength(2) + 2);
        }
        lines.append(line);
    }
    refusal.text = lines.join(u'\n').trimmed();
    return refusal;
}

// connect_timeout as the client library reads it: 0 or less (or none) waits with no limit, and
// less than 2 s is 2 s. Milliseconds; -1 for no limit. A value it cannot read gets the program's
// own time here: the driver's connect that follows a successful probe tells the client library's
// complaint.
qint64 timeoutOf(const QString &options)
{
    qint64 seconds = ConnectTimeout;
    for (const QString &option : options.split(u';', Qt::SkipEmptyParts)) {
        if (option.section(u'=', 0, 0).trimmed() != QLatin1String("connect_timeout"))
            continue;
        bool ok = false;
        const int value = option.section(u'=', 1).trimmed().toInt(&ok);
        if (ok)
            seconds = value <= 0 ? -1 : std::max(value, 2);
    }
    return seconds < 0 ? -1 : seconds * 1000;
}

// One connect to the server through the client library, with the driver's parameters, that
// tells why it failed without reading any of the engine's words (they come in the desktop's or
// the server's language): the server's SQLSTATE when it refused, and otherwise whether a server
// answered at all. The driver keeps neither, so the program connects through it only after this
// one succeeded, and a failed start makes this one attempt. The time allowed runs over the whole
// attempt. None on success (the probe's session is closed again); `error` then stays invalid.
OpenFailure probeServer(const ConnectionText &conn, const QString &options, QSqlError *error)
{
    std::vector<std::pair<QByteArray, QByteArray>> params;
    // Values go as they are: a password may begin or end with a space.
    auto add = [&params](const QString &key, const QString &value) {
        if (!value.isEmpty())
            params.emplace_back(key.toUtf8(), value.toUtf8());
    };
    add(QStringLiteral("host"), conn.host);
    if (conn.port > 0)
        add(QStringLiteral("port"), QString::number(conn.port));
    add(QStringLiteral("dbname"), conn.database);
    add(QStringLiteral("user"), conn.user);
    add(QStringLiteral("password"), conn.password);
    for (const QString &option : options.split(u';', Qt::SkipEmptyParts))
        add(option.section(u'=', 0, 0).trimmed(), option.section(u'=', 1).trimmed());
    std::vector<const char *> keys;
    std::vector<const char *> values;
    for (const auto &[key, value] : params) {
        keys.push_back(key.constData());
        values.push_back(value.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    PGconn *c = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!c)
        return OpenFailure::Other;
    PQsetErrorVerbosity(c, PQERRORS_VERBOSE);
    // Past these states a server has answered at that host and port.
    const auto reached = [](ConnStatusType s) {
        return s != CONNECTION_STARTED && s != CONNECTION_NEEDED && s != CONNECTION_BAD;
    };
    bool answered = false;
    const qint64 timeout = timeoutOf(options);
    const QDeadlineTimer deadline = timeout < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                : QDeadlineTimer(timeout);
    PostgresPollingStatusType step = PQstatus(c) == CONNECTION_BAD ? PGRES_POLLING_FAILED
                                                                    : PGRES_POLLING_WRITING;
    bool timedOut = false;
    while (step != PGRES_POLLING_OK && step != PGRES_POLLING_FAILED) {
        answered = answered || reached(PQstatus(c));
        pollfd wait{PQsocket(c), short(step == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const qint64 left = deadline.isForever() ? -1 : std::max<qint64>(deadline.remainingTime(), 0);
        const int ready = ::poll(&wait, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = true; // no answer in time
            break;
        }
        step = PQconnectPoll(c);
    }
    answered = answered || reached(PQstatus(c));
    const Refusal refusal = refusalOf(PQerrorMessage(c));
    const bool passwordAsked = PQconnectionNeedsPassword(c);
    const bool open = step == PGRES_POLLING_OK;
    PQfinish(c);
    if (open)
        return OpenFailure::None;

    *error = QSqlError(QString(), refusal.text, QSqlError::ConnectionError, refusal.state);
    if (refusal.state == QLatin1String("28P01") || passwordAsked)
        return OpenFailure::Credentials; // invalid password, or none given
    if (refusal.state == QLatin1String("28000"))
        return OpenFailure::Refused; // pg_hba.conf admits no such user, database and address
    if (refusal.state == QLatin1String("3D000"))
        return OpenFailure::NoDatabase; // invalid catalog name
    if (refusal.state.isEmpty() && (!answered || timedOut))
        return OpenFailure::Unreachable;
    return OpenFailure::Other;
}

// Whether the database the connection is open on holds any table of its own schema.
bool hasTables(const QSqlDatabase &db)
{
    const QString sql = engineOf(db) == Engine::PostgreSQL
            ? QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                             "WHERE table_schema = current_schema()")
            : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'");
    QSqlQuery q(db);
    const bool ok = q.exec(sql);
    // Unknown counts as having tables: the weaker claim.
    return !ok || !q.next() || q.value(0).toInt() > 0;
}

} // namespace

std::optional<ConnectionText> ConnectionText::parse(const QString &text, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<ConnectionText> {
        if (error)
            *error = QStringLiteral("Testo di connessione non valido: ") + why;
        return std::nullopt;
    };

    // Messages name a known key at most and otherwise the part's place: any text of the
    // connection, even what looks like a key, may be a piece of the password.
    static const QStringList known{QStringLiteral("Driver"),   QStringLiteral("File"),
                                   QStringLiteral("Host"),     QStringLiteral("Port"),
                                   QStringLiteral("Database"), QStringLiteral("User"),
                                   QStringLiteral("Password"), QStringLiteral("Options")};
    auto knownName = [](const QString &key) {
        for (const QString &name : known) {
            if (name.compare(key, Qt::CaseInsensitive) == 0)
                return name;
        }
        return QString();
    };

    ConnectionText result;
    QStringList seen;
    qsizetype i = 0;
    int part = 0;
    const qsizetype n = text.size();
    while (i < n) {
        ++part;
        // key
        const qsizetype eq = text.indexOf(u'=', i);
        const qsizetype semi = text.indexOf(u';', i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            const QString rest = text.mid(i, semi < 0 ? -1 : semi - i).trimmed();
            if (!rest.isEmpty())
                return fail(QStringLiteral("manca '=' nella parte %1.").arg(part));
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        const QString rawKey = text.mid(i, eq - i).trimmed();
        if (rawKey.isEmpty())
            return fail(QStringLiteral("manca il nome prima di '=' nella parte %1.").arg(part));
        const QString name = knownName(rawKey);
        if (name.isEmpty())
            return fail(QStringLiteral("chiave sconosciuta nella parte %1.").arg(part));
        const QString key = name.toLower();
        i = eq + 1;
        while (i < n && text.at(i).isSpace())
            ++i;

        // value, plain or quoted
        QString value;
        if (i < n && (text.at(i) == u'"' || text.at(i) == u'\'')) {
            const QChar quote = text.at(i++);
            bool closed = false;
            while (i < n) {
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                return fail(
                    QStringLiteral("il valore di \"%1\" non ha le virgolette di chiusura.").arg(name));
            while (i < n && text.at(i).isSpace())
                ++i;
            if (i < n && text.at(i) != u';')
                return fail(QStringLiteral("testo dopo le virgolette nel valore di \"%1\".").arg(name));
        } else {
            const qsizetype end = text.indexOf(u';', i);
            value = text.mid(i, end < 0 ? -1 : end - i).trimmed();
            i = end < 0 ? n : end;
        }
        if (i < n && text.at(i) == u';')
            ++i;

        if (seen.contains(key))
            return fail(QStringLiteral("\"%1\" compare due volte.").arg(name));
        seen.append(key);

        if (key == QLatin1String("driver")) {
            result.driver = value.toUpper();
        } else if (key == QLatin1String("file")) {
            result.file = value;
        } else if (key == QLatin1String("host")) {
            result.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            if (!ok || port < 1 || port > 65535)
                return fail(QStringLiteral("\"Port\" non è un numero da 1 a 65535."));
            result.port = port;
        } else if (key == QLatin1String("database")) {
            result.database = value;
        } else if (key == QLatin1String("user")) {
            result.user = value;
        } else if (key == QLatin1String("password")) {
            result.password = value;
        } else {
            result.options = value;
        }
    }

    if (result.driver.isEmpty())
        return fail(QStringLiteral("manca \"Driver\"."));
    if (isSqliteDriver(result.driver)) {
        if (result.file.isEmpty())
            return fail(QStringLiteral("manca \"File\"."));
    } else if (result.driver == QLatin1String("QPSQL")) {
        if (result.database.isEmpty())
            return fail(QStringLiteral("manca \"Database\"."));
    } else {
        return fail(QStringLiteral("\"Driver\" non supportato: sono ammessi QSQLCIPHER, QSQLITE e QPSQL."));
    }
    return result;
}

QString ConnectionText::toString() const
{
    QStringList parts;
    auto add = [&parts](const char *key, const QString &value) {
        if (!value.isEmpty())
            parts.append(QLatin1String(key) + u'=' + quoted(value));
    };
    add("Driver", driver);
    add("File", file);
    add("Host", host);
    if (port > 0)
        add("Port", QString::number(port));
    add("Database", database);
    add("User", user);
    add("Password", password);
    add("Options", options);
    return parts.join(u';');
}

QString ConnectionText::describe() const
{
    if (engine() == Engine::SQLite)
        return file;
    QString where = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (port > 0)
        where += u':' + QString::number(port);
    return (user.isEmpty() ? QString() : user + u'@') + where + u'/' + database;
}

Engine ConnectionText::engine() const
{
    return driver == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite;
}

Engine engineOf(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite;
}

ConnectionText readOnlyTextOf(const QSqlDatabase &db)
{
    ConnectionText text;
    text.driver = db.driverName();
    text.password = db.password();
    if (engineOf(db) == Engine::SQLite) {
        text.file = db.databaseName();
        text.options = QStringLiteral("QSQLITE_OPEN_READONLY");
    } else {
        text.host = db.hostName();
        text.port = std::max(db.port(), 0);
        text.database = db.databaseName();
        text.user = db.userName();
        text.options = db.connectOptions();
    }
    return text;
}

QSqlError openDatabase(const ConnectionText &conn, const QString &connectionName,
                       const QString &requiredTable, OpenFailure *failure)
{
    OpenFailure kind = OpenFailure::None;
    const QString what = QStringLiteral("Impossibile aprire il database %1").arg(conn.describe());
    if (!QSqlDatabase::isDriverAvailable(conn.driver)) {
        if (failure)
            *failure = OpenFailure::Other;
        return QSqlError(what, QStringLiteral("Il driver %1 non è disponibile.").arg(conn.driver),
                         QSqlError::ConnectionError);
    }
    closeDatabase(connectionName);

    QSqlError error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(conn.driver, connectionName);
        QString options = conn.options;
        if (conn.engine() == Engine::SQLite) {
            db.setDatabaseName(conn.file);
        } else {
            db.setHostName(conn.host);
            if (conn.port > 0)
                db.setPort(conn.port);
            db.setDatabaseName(conn.database);
            db.setUserName(conn.user);
            // An unreachable server must not hang the program for minutes.
            if (!options.contains(QLatin1String("connect_timeout")))
                options += (options.isEmpty() ? "" : ";")
                           + QStringLiteral("connect_timeout=%1").arg(ConnectTimeout);
        }
        // The project's driver checks the table itself, before its open writes to the file.
        const bool driverChecks = conn.driver == QLatin1String("QSQLCIPHER");
        if (!requiredTable.isEmpty() && driverChecks)
            options += (options.isEmpty() ? "" : ";") + QStringLiteral("REQUIRE_TABLE=") + requiredTable;
        db.setPassword(conn.password);
        db.setConnectOptions(options);
        QSqlError raw;
        if (conn.engine() == Engine::PostgreSQL && failure)
            kind = probeServer(conn, options, &raw);
        if (raw.isValid()) {
            // Told by the probe: the driver does not try again.
        } else if (!db.open()) {
            raw = db.lastError();
            if (conn.engine() == Engine::PostgreSQL) {
                kind = OpenFailure::Other; // a probe, when asked for, was let in
            } else if ((raw.nativeErrorCode().toInt() & 0xFF) == 26) { // SQLITE_NOTADB
                kind = OpenFailure::WrongKey;
            } else if (!requiredTable.isEmpty() && driverChecks
                       && raw.databaseText().startsWith(QLatin1String("no such table"))) {
                kind = OpenFailure::WithoutTable;
            } else {
                kind = OpenFailure::Other;
            }
        } else if (!requiredTable.isEmpty() && !driverChecks) {
            // Opening writes nothing on these engines, so reading the table after it is early
            // enough.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT 1 FROM %1 WHERE 1 = 0").arg(requiredTable))) {
                raw = probe.lastError();
                const bool missing = raw.nativeErrorCode() == QLatin1String("42P01")
                                     || raw.databaseText().startsWith(QLatin1String("no such table"));
                kind = !missing          ? OpenFailure::Other
                       : hasTables(db) ? OpenFailure::WithoutTable
                                       : OpenFailure::NoTables;
            }
        }
        if (raw.isValid()) {
            QString detail = scrubbed(raw.databaseText(), conn.password);
            if (detail.isEmpty())
                detail = scrubbed(raw.driverText(), conn.password);
            error = QSqlError(what, detail.trimmed(), QSqlError::ConnectionError,
                              scrubbed(raw.nativeErrorCode(), conn.password));
            db.close();
        }
    }
    if (error.isValid())
        QSqlDatabase::removeDatabase(connectionName);
    if (failure)
        *failure = kind;
    return error;
}

bool connectionLost(const QSqlDatabase &db)
{
    // The driver counts a lost session as not open: the client library's handle tells it from a
    // connection that was closed (which has none).
    if (!db.isValid())
        return false;
    PGconn *const conn = sessioneServer(db.driver());
    if (!conn)
        return false;
    // The server's last words (its notice of ending the session, then the closed socket) wait
    // in the socket until something reads them: what is there is read without waiting, and the
    // client library marks the session lost when it reads the end. A session busy with a
    // statement is not read. The few rounds bound a server that keeps sending.
    const PGTransactionStatusType state = PQtransactionStatus(conn);
    if (state == PQTRANS_ACTIVE || state == PQTRANS_UNKNOWN)
        return PQstatus(conn) == CONNECTION_BAD;
    for (int giro = 0; giro < 4 && PQstatus(conn) == CONNECTION_OK; ++giro) {
        pollfd socket{PQsocket(conn), POLLIN, 0};
        if (poll(&socket, 1, 0) != 1 || !PQconsumeInput(conn))
            break;
    }
    return PQstatus(conn) == CONNECTION_BAD;
}

void closeDatabase(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    // Its kept statements belong to the session that ends.
    forgetStatements(connectionName);
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace db
