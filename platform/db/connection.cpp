#include "platform/db/connection.h"

#include "platform/db/query.h"
#include "platform/db/sessioneserver.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace db {

namespace {

// Seconds a connect waits for each address of the server.
constexpr int ConnectTimeout = 10;
// The server's port where a host of a list leaves it empty.
constexpr int DefaultPort = 5432;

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

// A value in the driver's connection text: between single quotes, with a backslash before a
// backslash or a quote of its own.
QString quotedForDriver(QString value)
{
    value.replace(u'\\', QLatin1String("\\\\"));
    value.replace(u'\'', QLatin1String("\\'"));
    return u'\'' + value + u'\'';
}

// The connection text that the PostgreSQL driver hands to the client library when `db` opens:
// host, dbname, user and password each when not empty, port when set, then the connection's
// options with every ';' made a space. The probe connects with this very text, so that it reaches
// what the driver reaches and reads the options as the driver's client library reads them.
QByteArray driverConnectionText(const QSqlDatabase &db)
{
    QString text;
    const auto add = [&text](const char *key, const QString &value) {
        if (value.isEmpty())
            return;
        if (!text.isEmpty())
            text += u' ';
        text += QLatin1String(key) + u'=' + quotedForDriver(value);
    };
    add("host", db.hostName());
    add("dbname", db.databaseName());
    add("user", db.userName());
    add("password", db.password());
    if (db.port() != -1)
        text += QStringLiteral(" port=") + quotedForDriver(QString::number(db.port()));
    if (!db.connectOptions().isEmpty())
        text += u' ' + QString(db.connectOptions()).replace(u';', u' ');
    return text.toUtf8();
}

// The client library's keywords and values, in its order: those of a connection text (nothing
// for a keyword the text leaves out), or its defaults (the environment's, else its own).
using Keywords = std::vector<std::pair<QByteArray, std::optional<QByteArray>>>;

Keywords keywordsOf(PQconninfoOption *options)
{
    Keywords keywords;
    for (PQconninfoOption *o = options; o && o->keyword; ++o) {
        keywords.emplace_back(QByteArray(o->keyword),
                              o->val ? std::optional<QByteArray>(QByteArray(o->val)) : std::nullopt);
    }
    PQconninfoFree(options);
    return keywords;
}

std::optional<QByteArray> valueOf(const Keywords &keywords, const char *keyword)
{
    for (const auto &[key, value] : keywords) {
        if (key == keyword)
            return value;
    }
    return std::nullopt;
}

// A connection text with `keywords` given; a value, even an empty one, between quotes.
QByteArray connectionTextOf(const Keywords &keywords)
{
    QByteArray text;
    for (const auto &[key, value] : keywords) {
        if (!value)
            continue;
        QByteArray quoted = *value;
        quoted.replace('\\', "\\\\").replace('\'', "\\'");
        text += (text.isEmpty() ? "" : " ") + key + "='" + quoted + '\'';
    }
    return text;
}

Keywords with(Keywords keywords, const char *keyword, const std::optional<QByteArray> &value)
{
    for (auto &[key, old] : keywords) {
        if (key == keyword)
            old = value;
    }
    return keywords;
}

// A whole number as the client library reads one of its settings: spaces around it allowed,
// nothing else. Nothing when it does not read it.
std::optional<int> clientInteger(const QByteArray &value)
{
    const char *begin = value.constData();
    char *end = nullptr;
    errno = 0;
    const long number = std::strtol(begin, &end, 10);
    if (end == begin || errno != 0 || number != long(int(number)))
        return std::nullopt;
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end != '\0')
        return std::nullopt;
    return int(number);
}

// The seconds a connect waits for each address, as the client library reads connect_timeout:
// 0 or less (or none) waits with no limit, and less than 2 is 2. Nothing when it does not read
// the value (an empty one included): the client library then refuses the connect.
std::optional<int> timeoutOf(const std::optional<QByteArray> &value)
{
    if (!value)
        return 0;
    const std::optional<int> seconds = clientInteger(*value);
    if (!seconds)
        return std::nullopt;
    return *seconds <= 0 ? 0 : std::max(*seconds, 2);
}

// How one connect to one address ended.
enum class Reach {
    Open,       // the server let the session in
    Answered,   // the connection was made and the connect failed on it: the client library stops there
    NotReached, // no connection was made (refused, no route, a name that does not resolve)
    TimedOut,   // nothing that ended the connect within its time
};

struct Attempt
{
    Reach reach = Reach::NotReached;
    QString message; // the client library's text at PQERRORS_VERBOSE
    bool passwordAsked = false;
};

// One connect with the client library's own asynchronous calls, waited for as its blocking
// connect waits for one address: until the whole second `seconds` after the start (no limit for 0).
Attempt connectOnce(const QByteArray &text, int seconds)
{
    Attempt result;
    PGconn *c = PQconnectStart(text.constData());
    if (!c)
        return result;
    PQsetErrorVerbosity(c, PQERRORS_VERBOSE);
    // Past these states the connection to the address was made.
    const auto made = [](ConnStatusType s) {
        return s != CONNECTION_STARTED && s != CONNECTION_NEEDED && s != CONNECTION_BAD;
    };
    bool connected = false;
    const std::time_t finish = seconds > 0 ? std::time(nullptr) + seconds : std::time_t(-1);
    PostgresPollingStatusType step = PQstatus(c) == CONNECTION_BAD ? PGRES_POLLING_FAILED
                                                                    : PGRES_POLLING_WRITING;
    bool timedOut = false;
    while (step != PGRES_POLLING_OK && step != PGRES_POLLING_FAILED) {
        connected = connected || made(PQstatus(c));
        int wait = -1;
        if (finish != std::time_t(-1)) {
            const std::time_t now = std::time(nullptr);
            wait = finish > now ? int(finish - now) * 1000 : 0;
        }
        pollfd socket{PQsocket(c), short(step == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = ::poll(&socket, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            timedOut = true;
            break;
        }
        if (ready < 0) {
            connected = true; // the wait itself failed: nothing says another address would do better
            break;
        }
        step = PQconnectPoll(c);
    }
    connected = connected || made(PQstatus(c));
    result.message = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    result.passwordAsked = PQconnectionNeedsPassword(c);
    result.reach = step == PGRES_POLLING_OK ? Reach::Open
                   : timedOut              ? Reach::TimedOut
                   : connected             ? Reach::Answered
                                           : Reach::NotReached;
    PQfinish(c);
    return result;
}

// A listening socket on loopback that never accepts: a connect to it is always made, so the
// client library's start of a connect to it fails only over its settings.
class Listener
{
public:
    Listener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), size) == 0
            && ::listen(m_socket, 4) == 0
            && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

QList<QByteArray> listOf(const std::optional<QByteArray> &value)
{
    return value && !value->isEmpty() ? value->split(',') : QList<QByteArray>();
}

QByteArray repeated(const QByteArray &item, qsizetype count)
{
    QList<QByteArray> items(count, item);
    return items.join(',');
}

// The settings of a connect as the client library has them once it has read its service file, its
// environment and its defaults; nothing where it cannot read them (a service it does not find, for
// one). It reads them as a connect starts, and refuses a value of sslmode it does not know before
// it connects anywhere: such a start tells its reading of every other keyword, without a
// connection made or a name looked up.
std::optional<Keywords> clientSettings(const Keywords &given)
{
    const QByteArray unknownMode("?");
    PGconn *c = PQconnectStart(connectionTextOf(with(given, "sslmode", unknownMode)).constData());
    if (!c)
        return std::nullopt;
    Keywords settings = keywordsOf(PQconninfo(c));
    PQfinish(c);
    // The value given comes back only from settings it has read.
    if (valueOf(settings, "sslmode") != unknownMode)
        return std::nullopt;
    return settings;
}

// One host of the settings' list, or one address of a host name: its name, its address and its
// port, each as the settings give it (nothing for a name or an address they leave out).
struct Host
{
    std::optional<QByteArray> name;
    std::optional<QByteArray> address;
    QByteArray port;
};

// The hosts of the settings in the client library's order: as many as addresses where the settings
// give them, else as names, else one; one port for all of them, or one each.
std::vector<Host> hostsOf(const Keywords &settings)
{
    const QList<QByteArray> names = listOf(valueOf(settings, "host"));
    const QList<QByteArray> addresses = listOf(valueOf(settings, "hostaddr"));
    const QList<QByteArray> ports = listOf(valueOf(settings, "port"));
    const qsizetype count = !addresses.isEmpty() ? addresses.size() : !names.isEmpty() ? names.size() : 1;
    std::vector<Host> hosts;
    for (qsizetype i = 0; i < count; ++i) {
        Host host;
        if (!names.isEmpty())
            host.name = names.value(i);
        if (!addresses.isEmpty())
            host.address = addresses.value(i);
        host.port = ports.size() == 1 ? ports.value(0) : ports.value(i);
        hosts.push_back(host);
    }
    return hosts;
}

// The given keywords, the connect made to `host` alone.
Keywords at(const Keywords &given, const Host &host)
{
    return with(with(with(given, "host", host.name), "hostaddr", host.address), "port", host.port);
}

// Whether the client library takes `address` as a host's address: a numeric one.
bool isNumericAddress(const QByteArray &address)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo *found = nullptr;
    const bool numeric = ::getaddrinfo(address.constData(), nullptr, &hints, &found) == 0;
    if (found)
        ::freeaddrinfo(found);
    return numeric;
}

// The addresses of a host name in the resolver's order, each numeric; none when it does not resolve.
QList<QByteArray> addressesOf(const QByteArray &name, int port)
{
    QList<QByteArray> addresses;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(name.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return addresses;
    for (addrinfo *a = found; a; a = a->ai_next) {
        char numeric[NI_MAXHOST];
        if (::getnameinfo(a->ai_addr, a->ai_addrlen, numeric, sizeof numeric, nullptr, 0,
                          NI_NUMERICHOST) == 0)
            addresses.append(QByteArray(numeric));
    }
    ::freeaddrinfo(found);
    return addresses;
}

// The driver's options with its connect made to go through `route` in order: the lists of hosts,
// addresses and ports written in place of any it had, every value quoted. Empty where a value would
// not reach the client library as written (the driver makes each ';' a space).
QString optionsThrough(const QString &options, const std::vector<Host> &route)
{
    PQconninfoOption *parsed = PQconninfoParse(QString(options).replace(u';', u' ').toUtf8().constData(),
                                               nullptr);
    if (!parsed)
        return {};
    QList<QByteArray> names, addresses, ports;
    for (const Host &host : route) {
        names.append(host.name.value_or(QByteArray()));
        addresses.append(host.address.value_or(QByteArray()));
        ports.append(host.port);
    }
    // A list of nothing but empty items is no list: the client library then takes none.
    const auto list = [](const QList<QByteArray> &items) {
        const bool empty = std::all_of(items.begin(), items.end(),
                                       [](const QByteArray &item) { return item.isEmpty(); });
        return empty ? QByteArray() : items.join(',');
    };
    Keywords through = with(keywordsOf(parsed), "host", list(names));
    through = with(through, "hostaddr", list(addresses));
    through = with(through, "port", list(ports));
    const QByteArray text = connectionTextOf(through);
    return text.contains(';') ? QString() : QString::fromUtf8(text);
}

// The client library's own verdict on the settings of a connect, before any: the start of a
// connect with every keyword as given, but each host's address and each port those of a listener
// on loopback (as many of them as the settings have, so that the lists are matched as given). It
// fails only where the client library refuses a keyword's value, a service it does not find, or
// hosts, addresses and ports that do not pair up. Empty when it accepts them.
QString settingsRefusal(const Keywords &given, qsizetype hosts, qsizetype ports)
{
    const Listener listener;
    if (listener.port() == 0)
        return {}; // nothing to check against: the connects tell
    Keywords probe = with(given, "hostaddr", repeated("127.0.0.1", hosts));
    probe = with(probe, "port", repeated(QByteArray::number(listener.port()), ports));
    PGconn *c = PQconnectStart(connectionTextOf(probe).constData());
    if (!c)
        return {};
    const QString refusal = PQstatus(c) == CONNECTION_BAD
            ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QString();
    PQfinish(c);
    return refusal;
}

// Whether the driver's options set connect_timeout as the client library reads them, its service
// file and environment included. Options it cannot read are left as they were typed, for it to
// say what is wrong with them.
bool setsConnectTimeout(const QString &options)
{
    PQconninfoOption *parsed = PQconninfoParse(QString(options).replace(u';', u' ').toUtf8().constData(),
                                               nullptr);
    if (!parsed)
        return true;
    const std::optional<Keywords> settings = clientSettings(keywordsOf(parsed));
    return !settings || valueOf(*settings, "connect_timeout").has_value();
}

// The driver's options with the program's own connect_timeout where neither they, the service file
// nor the environment give one, so that an unreachable server does not hang the program for
// minutes. It goes first: the driver writes the options after its own values, each in quotes, so
// nothing takes it as a value of its own, where an option that the options leave blank at their
// end (`application_name=`) would read a text written after it as its value.
QString withConnectTimeout(const QString &options)
{
    if (setsConnectTimeout(options))
        return options;
    const QString own = QStringLiteral("connect_timeout=%1").arg(ConnectTimeout);
    return options.isEmpty() ? own : own + u';' + options;
}

// What the probe found, and whether the driver's own connect then decides.
struct Probe
{
    OpenFailure failure = OpenFailure::None; // what a failed open is told as
    bool driverDecides = true;               // the driver connects, and its outcome decides
    QString options;                         // the driver's options to connect with; empty: its own
};

// Connects to the server through the client library as the driver's client library connects, so
// that a failed start can be told without reading any of the engine's words (they come in the
// desktop's or the server's language): the server's SQLSTATE when it refused, and otherwise
// whether a server answered at all. The driver keeps neither.
//
// The text is the driver's own, and the settings are the client library's reading of it, after
// its service file and its environment; a text, a service or a value it refuses is a fault of the
// settings. Hosts are then tried as its blocking connect tries them: each host of the list in turn,
// each address of a host name in the order the resolver gives them, each with connect_timeout of
// its own; an address that takes no connection, or ends nothing in its time, passes to the next,
// and the first where a connection was made decides. Its asynchronous calls, which alone give the
// server's SQLSTATE, neither apply connect_timeout nor move to the next address when it runs out:
// each address is connected to on its own, the text's keywords kept and only the host, its address
// and its port written, each as the settings give it (the name kept, for the password file and the
// certificate). A host whose address or port the client library does not take is passed over, as
// it passes it over. A failed start is one attempt, of at most connect_timeout per address.
//
// Final, with `error` set: a refusal of the settings, a refusal the server gave with a SQLSTATE
// told apart, and no server answering (a fault of the settings where a host was passed over for
// them). Anything else (a success included) the driver's connect decides, made to start where the
// server answered, so that it waits on no silent address a second time.
Probe probeServer(const QSqlDatabase &db, QSqlError *error)
{
    // `error` keeps what the probe met also where the driver decides: should the driver fail
    // too, it tells the failure with the server's code, which the driver keeps not.
    const auto fail = [error](OpenFailure failure, const QString &message, bool driverDecides = false,
                              const QString &options = {}) {
        const Refusal refusal = refusalOf(message.toUtf8().constData());
        *error = QSqlError(QString(), refusal.text, QSqlError::ConnectionError, refusal.state);
        return Probe{failure, driverDecides, options};
    };

    char *parseError = nullptr;
    PQconninfoOption *parsed = PQconninfoParse(driverConnectionText(db).constData(), &parseError);
    if (!parsed) {
        const QString message = parseError ? QString::fromUtf8(parseError).trimmed() : QString();
        PQfreemem(parseError);
        return fail(OpenFailure::BadOptions, message);
    }
    const Keywords given = keywordsOf(parsed);
    const std::optional<Keywords> settings = clientSettings(given);
    const std::vector<Host> hosts = hostsOf(settings ? *settings : given);
    const qsizetype ports = listOf(valueOf(settings ? *settings : given, "port")).size();
    if (const QString refusal
        = settingsRefusal(given, qsizetype(hosts.size()), std::max<qsizetype>(ports, 1));
        !refusal.isEmpty())
        return fail(OpenFailure::BadOptions, refusal);
    if (!settings) // nothing known of them: the driver's connect tells
        return Probe{};
    const std::optional<int> seconds = timeoutOf(valueOf(*settings, "connect_timeout"));
    if (!seconds) // the client library's blocking connect refuses it at once, in its own words
        return Probe{OpenFailure::BadOptions, true, {}};

    QStringList messages;
    bool passedOver = false;
    for (size_t i = 0; i < hosts.size(); ++i) {
        const Host &host = hosts[i];
        const std::optional<int> number = host.port.isEmpty() ? std::optional(DefaultPort)
                                                              : clientInteger(host.port);
        const bool hasAddress = host.address && !host.address->isEmpty();
        const bool taken = number && *number >= 1 && *number <= 65535
                           && (!hasAddress || isNumericAddress(*host.address));

        // The connects of this host: one per address of a host name, else the host as given.
        std::vector<Host> stops;
        const bool isName = !hasAddress && host.name && !host.name->isEmpty()
                            && !host.name->startsWith('/') && !host.name->startsWith('@');
        if (isName && taken) {
            for (const QByteArray &address : addressesOf(*host.name, *number))
                stops.push_back(Host{host.name, address, host.port});
        }
        if (stops.empty()) // the client library tells what it makes of it
            stops.push_back(host);

        for (size_t k = 0; k < stops.size(); ++k) {
            const Attempt attempt = connectOnce(connectionTextOf(at(given, stops[k])), *seconds);
            if (!attempt.message.isEmpty())
                messages.append(attempt.message);
            if (!number) // a port the client library cannot read ends its connect
                return fail(OpenFailure::BadOptions, messages.join(u'\n'));
            if (!taken) { // an address or a port it does not take: it passes to the next host
                passedOver = true;
                continue;
            }
            if (attempt.reach == Reach::Open || attempt.reach == Reach::Answered) {
                // The driver starts here and goes on as the client library would.
                std::vector<Host> route(stops.begin() + qsizetype(k), stops.end());
                route.insert(route.end(), hosts.begin() + qsizetype(i) + 1, hosts.end());
                const QString options = optionsThrough(db.connectOptions(), route);
                if (attempt.reach == Reach::Open)
                    return Probe{OpenFailure::None, true, options};
                const QString message = messages.join(u'\n');
                const QString state = refusalOf(message.toUtf8().constData()).state;
                if (state == QLatin1String("28P01") || attempt.passwordAsked)
                    return fail(OpenFailure::Credentials, message); // invalid password, or none given
                if (state == QLatin1String("28000"))
                    return fail(OpenFailure::Refused, message); // pg_hba.conf admits no such session
                if (state == QLatin1String("3D000"))
                    return fail(OpenFailure::NoDatabase, message); // invalid catalog name
                return fail(OpenFailure::Other, message, true, options);
            }
        }
    }
    return fail(passedOver ? OpenFailure::BadOptions : OpenFailure::Unreachable, messages.join(u'\n'));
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

std::optional<ConnectionText> ConnectionText::parse(const QString &text, QString *error, bool *unknownKey)
{
    if (unknownKey)
        *unknownKey = false;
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
        if (name.isEmpty()) {
            if (unknownKey)
                *unknownKey = true;
            return fail(QStringLiteral("chiave sconosciuta nella parte %1.").arg(part));
        }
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
            options = withConnectTimeout(options);
        }
        // The project's driver checks the table itself, before its open writes to the file.
        const bool driverChecks = conn.driver == QLatin1String("QSQLCIPHER");
        if (!requiredTable.isEmpty() && driverChecks)
            options += (options.isEmpty() ? "" : ";") + QStringLiteral("REQUIRE_TABLE=") + requiredTable;
        db.setPassword(conn.password);
        db.setConnectOptions(options);
        QSqlError raw;
        QSqlError probed;
        Probe found;
        if (conn.engine() == Engine::PostgreSQL && failure)
            found = probeServer(db, &probed);
        if (!found.options.isEmpty())
            db.setConnectOptions(found.options);
        if (!found.driverDecides) {
            raw = probed;
            kind = found.failure; // told by the probe: the driver does not try again
        } else if (!db.open()) {
            // The driver keeps no code of a failed connect: where the probe failed too, its
            // refusal (with the server's code) tells the failure.
            raw = probed.isValid() ? probed : db.lastError();
            if (conn.engine() == Engine::PostgreSQL) {
                // A probe, when asked for, let the driver decide: its failure is told as the
                // probe found it where the probe knew it, else as the driver's own.
                kind = found.failure == OpenFailure::None ? OpenFailure::Other : found.failure;
            } else if ((raw.nativeErrorCode().toInt() & 0xFF) == 26) { // SQLITE_NOTADB
                kind = OpenFailure::WrongKey;
            } else if (!requiredTable.isEmpty() && driverChecks
                       && raw.databaseText().startsWith(QLatin1String("no such table"))) {
                kind = OpenFailure::WithoutTable;
            } else {
                kind = OpenFailure::Other;
            }
        } else {
            if (conn.engine() == Engine::PostgreSQL) {
                // No statement waits without end for what another workstation holds, the first
                // read of the required table included: the claims refuse at once, and any other
                // wait ends after SessionLockTimeoutMs with the claims' refusal (55P03).
                QSqlQuery set(db);
                if (!set.exec(QStringLiteral("SET lock_timeout = %1").arg(SessionLockTimeoutMs))) {
                    raw = set.lastError();
                    kind = OpenFailure::Other;
                }
            }
            if (!raw.isValid() && !requiredTable.isEmpty() && !driverChecks) {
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

bool isSessionEnded(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("57P01") || code == QLatin1String("57P02") || code == QLatin1String("57P03");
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
