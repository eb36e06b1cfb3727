/*
 * Implements the Qt SQL driver over SQLCipher. CipherDriver owns the sqlite3 connection: it opens
 * and keys it, runs transactions and catalogue look-ups, and keeps prepared statements keyed by
 * their SQL text. CipherResult prepares one statement per query, binds values from buffers it owns
 * and steps through the rows. A forward-only result reads rows live; a scrollable one caches them
 * in m_rows. Each result enrols in the driver's m_results, so close() can finalize its statement
 * before the connection goes, and a finished statement goes back through keepStatement for a later
 * prepare of the same text.
 */
#include "platform/sqlcipher/qsqlcipherdriver.h"

#include "platform/sqlcipher/unicase.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QStringList>
#include <QTime>

#include <sqlcipher/sqlite3.h>

namespace sqlcipher {

namespace {

// Used when no BUSY_TIMEOUT option is given, or when its value is not a non-negative number.
constexpr int defaultBusyTimeoutMs = 5000;
// When this many statements are kept, the whole cache is emptied before the next one is stored;
// single entries are never evicted.
constexpr int keptStatementsLimit = 200;

QString errorText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Column type as Qt sees it, from the declared type by SQLite's affinity rules.
QMetaType metaTypeFor(const char *declared)
{
    // A column with no declared type, such as an expression, gives an invalid QMetaType, so that
    // record() can fall back on the storage class of the value.
    if (!declared || !*declared)
        return QMetaType();
    const QByteArray type = QByteArray(declared).toUpper();
    // The order of the checks follows SQLite's affinity rules, and "INT" wins wherever it appears:
    // "BIGINT" and even "FLOATING POINT" give qint64, while "VARCHAR(20)" gives QString.
    if (type.contains("INT"))
        return QMetaType::fromType<qint64>();
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
        return QMetaType::fromType<QString>();
    if (type.contains("BLOB"))
        return QMetaType::fromType<QByteArray>();
    if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB"))
        return QMetaType::fromType<double>();
    // Checked only after the affinity rules and only as a prefix, so "BOOLEAN" gives bool.
    // Anything else left, such as "DECIMAL" or "NUMERIC", falls to double.
    if (type.startsWith("BOOL"))
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<double>(); // NUMERIC affinity
}

QMetaType metaTypeForStorage(int storage)
{
    switch (storage) {
    case SQLITE_INTEGER:
        return QMetaType::fromType<qint64>();
    case SQLITE_FLOAT:
        return QMetaType::fromType<double>();
    case SQLITE_BLOB:
        return QMetaType::fromType<QByteArray>();
    case SQLITE_TEXT:
        return QMetaType::fromType<QString>();
    default:
        return QMetaType();
    }
}

// UTF-16 to UTF-8 into a buffer that keeps its capacity between executions.
void toUtf8(QStringView text, std::string &out)
{
    // Each UTF-16 unit needs at most 3 bytes, and a surrogate pair needs 4 for its 2 units, so
    // size*3 always fits. Resizing the same string keeps its capacity between calls.
    out.resize(std::size_t(text.size()) * 3);
    char *o = out.data();
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
            continue;
        }
        // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, which is written as 4 bytes.
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c < 0xDC00 && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
                *o++ = char(0xF0 | (c >> 18));
                *o++ = char(0x80 | ((c >> 12) & 0x3F));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
                continue;
            }
            // The replacement character is then written as 3 bytes by the lines below.
            c = 0xFFFD; // a lone surrogate
        }
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    }
    // Trims the buffer to the bytes actually written; the capacity stays.
    out.resize(std::size_t(o - out.data()));
}

bool isNullValue(const QVariant &value)
{
    // A QVariant holding a null QString or QByteArray is bound as SQL Null, while an empty but
    // non-null string "" is bound as empty text.
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    default:
        return false;
    }
}

// Runs a query on the connection and returns the rows, for the catalogue look-ups.
QList<QVariantList> selectRows(sqlite3 *db, const QString &sql)
{
    QList<QVariantList> rows;
    sqlite3_stmt *stmt = nullptr;
    // The length is passed in bytes, two per UTF-16 unit. A closed connection or a failing prepare
    // yields an empty list, so a catalogue look-up then finds nothing.
    if (!db || sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * 2), &stmt, nullptr) != SQLITE_OK
        || !stmt)
        return rows;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < columns; ++i) {
            // Only Null and integer values keep their kind; every other storage class is read
            // through sqlite3_column_text as a string.
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL:
                row.append(QVariant());
                break;
            case SQLITE_INTEGER:
                row.append(qint64(sqlite3_column_int64(stmt, i)));
                break;
            default:
                row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                             sqlite3_column_bytes(stmt, i)));
            }
        }
        rows.append(row);
    }
    sqlite3_finalize(stmt);
    return rows;
}

} // namespace

// ---------------------------------------------------------------- driver

CipherDriver::CipherDriver(QObject *parent)
    : QSqlDriver(parent)
{
}

CipherDriver::~CipherDriver()
{
    // close() finalizes each result's statement while they are still listed. Detaching afterwards
    // keeps their later destructors and finalize calls from reaching this deleted driver.
    close();
    for (CipherResult *result : std::as_const(m_results))
        result->detachFromDriver();
}

bool CipherDriver::hasFeature(DriverFeature feature) const
{
    // QuerySize is not reported, which matches size() always returning -1.
    switch (feature) {
    case Transactions:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LastInsertId:
    case LowPrecisionNumbers:
    case FinishQuery:
        return true;
    default:
        // Named placeholders are turned into positional ones by QSqlResult.
        return false;
    }
}

QSqlError CipherDriver::makeError(const QString &text, int type) const
{
    // Without a connection there is no native text and no code to add.
    if (!m_db)
        return QSqlError(text, QString(), QSqlError::ErrorType(type));
    return QSqlError(text, errorText(m_db), QSqlError::ErrorType(type),
                     QString::number(sqlite3_extended_errcode(m_db)));
}

bool CipherDriver::failOpen(const QString &text, const QString &nativeText, int code)
{
    // A negative code leaves the error's code text empty.
    setLastError(QSqlError(text, nativeText, QSqlError::ConnectionError,
                           code >= 0 ? QString::number(code) : QString()));
    // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed here, and a later
    // open starts with m_db null.
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    setOpenError(true);
    return false;
}

bool CipherDriver::open(const QString &db, const QString &, const QString &password, const QString &, int,
                        const QString &options)
{
    // Reopening first closes the connection, which also finalizes every result's statement.
    if (isOpen())
        close();

    bool readOnly = false;
    int busyTimeout = defaultBusyTimeoutMs;
    QString requiredTable;
    // For example "OPEN_READONLY; BUSY_TIMEOUT=200" gives a read-only connection that waits 200 ms
    // for locks. The QSQLITE_ names are taken as aliases of the same options.
    const QStringList optionList = options.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &raw : optionList) {
        const QString option = raw.trimmed();
        if (option == QLatin1String("OPEN_READONLY") || option == QLatin1String("QSQLITE_OPEN_READONLY")) {
            readOnly = true;
        } else if (option.startsWith(QLatin1String("BUSY_TIMEOUT="))
                   || option.startsWith(QLatin1String("QSQLITE_BUSY_TIMEOUT="))) {
            bool ok = false;
            const int ms = option.mid(option.indexOf(QLatin1Char('=')) + 1).trimmed().toInt(&ok);
            if (ok && ms >= 0)
                busyTimeout = ms;
        } else if (option.startsWith(QLatin1String("REQUIRE_TABLE="))) {
            requiredTable = option.mid(option.indexOf(QLatin1Char('=')) + 1).trimmed();
        } else if (!option.isEmpty()) {
            // Only the name: an option's value is never written to the log.
            qWarning("QSQLCIPHER: opzione di connessione sconosciuta: %s",
                     qPrintable(option.section(QLatin1Char('='), 0, 0)));
        }
    }

    // These checks come after the options are parsed, so a bad REQUIRE_TABLE is reported only when
    // a path and a password are given.
    if (db.isEmpty())
        return failOpen(QStringLiteral("Percorso del database mancante"));
    if (password.isEmpty())
        return failOpen(QStringLiteral("Password del database mancante"));
    // The name goes into SQL as it stands: only a plain identifier is taken.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // "articoli" is accepted, while "main.articoli" or anything with quotes or spaces is refused,
    // because the name is pasted into the probe query below.
    if (!requiredTable.isEmpty() && !identifier.match(requiredTable).hasMatch())
        return failOpen(QStringLiteral("Nome di tabella non valido nell'opzione REQUIRE_TABLE"));

    // A database that must already hold a table must already exist: it is never created.
    const int create = requiredTable.isEmpty() ? SQLITE_OPEN_CREATE : 0;
    // Read-only never creates the file. Read-write creates it only when no table is required.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | create))
        | SQLITE_OPEN_NOMUTEX; // a Qt connection lives in one thread
    // The path is passed as UTF-8, which is what sqlite3_open_v2 expects.
    int rc = sqlite3_open_v2(db.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString native = m_db ? errorText(m_db) : QString::fromUtf8(sqlite3_errstr(rc));
        const int code = m_db ? sqlite3_extended_errcode(m_db) : rc;
        return failOpen(QStringLiteral("Impossibile aprire il database %1").arg(db), native, code);
    }
    // Extended codes make every later error code carry its detail, which the NOTADB check below
    // strips off with & 0xFF.
    sqlite3_extended_result_codes(m_db, 1);

    // The UTF-8 copy of the key is overwritten with zeros once SQLCipher has taken it.
    QByteArray key = password.toUtf8();
    rc = sqlite3_key(m_db, key.constData(), int(key.size()));
    key.fill('\0');
    if (rc != SQLITE_OK)
        return failOpen(QStringLiteral("Impossibile impostare la chiave del database"), errorText(m_db),
                        sqlite3_extended_errcode(m_db));
    sqlite3_busy_timeout(m_db, busyTimeout);

    // The key is only checked when a page is read: read now, so a wrong password fails here.
    rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The low byte is the primary code: SQLITE_NOTADB means the key does not decrypt the file
        // or the file is not a database at all.
        const int code = sqlite3_extended_errcode(m_db);
        const QString text = (code & 0xFF) == SQLITE_NOTADB
            ? QStringLiteral("Password del database errata o file non valido: %1").arg(db)
            : QStringLiteral("Impossibile leggere il database %1").arg(db);
        return failOpen(text, errorText(m_db), code);
    }

    // Checked before anything below writes to the file (WAL rewrites its header): an empty file
    // or a database of something else is refused as it was found.
    if (!requiredTable.isEmpty()) {
        // The probe is only prepared, never stepped, so nothing is read or written; preparing
        // fails when the table does not exist. Finalizing a null statement does nothing.
        const QByteArray probe = "SELECT 1 FROM " + requiredTable.toLatin1() + " LIMIT 0";
        sqlite3_stmt *statement = nullptr;
        rc = sqlite3_prepare_v2(m_db, probe.constData(), -1, &statement, nullptr);
        sqlite3_finalize(statement);
        if (rc != SQLITE_OK)
            return failOpen(
                QStringLiteral("Il database %1 non contiene la tabella %2").arg(db, requiredTable),
                errorText(m_db), sqlite3_extended_errcode(m_db));
    }

    // Each step runs only while the one before succeeded: the UNICASE functions, foreign keys, the
    // page cache and then WAL. The first failure closes the connection through failOpen.
    rc = registerUnicase(m_db);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    // Every page read from the file is decrypted: a cache of up to 128 MiB rather than SQLite's 2
    // keeps the pages of a long history of movements decrypted between one save and the next, and
    // the chain of a busy article (read, then written back) stays in it on ten years of data. The
    // cache grows only as pages are read.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "PRAGMA cache_size=-131072", nullptr, nullptr, nullptr);
    // WAL is skipped on a read-only connection, since switching to it writes to the file.
    if (rc == SQLITE_OK && !readOnly)
        rc = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return failOpen(QStringLiteral("Impossibile preparare la connessione al database"), errorText(m_db),
                        sqlite3_extended_errcode(m_db));

    setOpen(true);
    setOpenError(false);
    return true;
}

void CipherDriver::close()
{
    if (!m_db)
        return;
    // Each live result hands its statement back to the cache, which is then finalized as a whole,
    // so no statement outlives the sqlite3 handle.
    for (CipherResult *result : std::as_const(m_results))
        result->finalize();
    dropStatements();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    setOpen(false);
    setOpenError(false);
}

QVariant CipherDriver::handle() const
{
    // Callers get the raw sqlite3 pointer as a void*; it is null while the connection is closed.
    return QVariant::fromValue(static_cast<void *>(m_db));
}

sqlite3_stmt *CipherDriver::takeStatement(const QString &sql)
{
    // Taking the statement removes it from the cache, so two results never step the same
    // statement. When nothing is kept under that text, prepare compiles a new one.
    return m_statements.take(sql);
}

void CipherDriver::keepStatement(const QString &sql, sqlite3_stmt *statement)
{
    // Reset and clear happen first, because the texts bound with SQLITE_STATIC point into the
    // result's buffers, which may not outlive it.
    sqlite3_reset(statement);
    // The bound texts live in the result that bound them.
    sqlite3_clear_bindings(statement);
    // A second statement for text already kept, or one returned after the connection closed, is
    // finalized instead of stored.
    if (!m_db || m_statements.contains(sql)) {
        sqlite3_finalize(statement);
        return;
    }
    if (m_statements.size() >= keptStatementsLimit)
        dropStatements();
    m_statements.insert(sql, statement);
}

void CipherDriver::dropStatements()
{
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
}

QSqlResult *CipherDriver::createResult() const
{
    return new CipherResult(this);
}

bool CipherDriver::runSimple(const char *sql, const QString &failureText)
{
    if (!m_db) {
        setLastError(
            QSqlError(failureText, QStringLiteral("Database chiuso"), QSqlError::TransactionError));
        return false;
    }
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        setLastError(makeError(failureText, QSqlError::TransactionError));
        return false;
    }
    return true;
}

bool CipherDriver::beginTransaction()
{
    // IMMEDIATE takes the write lock now, so two writers never dead-lock half-way.
    return runSimple("BEGIN IMMEDIATE", QStringLiteral("Impossibile iniziare la transazione"));
}

bool CipherDriver::commitTransaction()
{
    return runSimple("COMMIT", QStringLiteral("Impossibile confermare la transazione"));
}

bool CipherDriver::rollbackTransaction()
{
    return runSimple("ROLLBACK", QStringLiteral("Impossibile annullare la transazione"));
}

QStringList CipherDriver::tables(QSql::TableType type) const
{
    QStringList where;
    // Each requested kind adds one condition, and they are joined with OR: Tables|Views gives
    // "(type = 'table' AND substr(name, 1, 7) <> 'sqlite_') OR type = 'view'".
    if (type & QSql::Tables)
        where << QStringLiteral("(type = 'table' AND substr(name, 1, 7) <> 'sqlite_')");
    if (type & QSql::Views)
        where << QStringLiteral("type = 'view'");
    if (type & QSql::SystemTables)
        where << QStringLiteral("(type = 'table' AND substr(name, 1, 7) = 'sqlite_')");
    QStringList names;
    if (where.isEmpty())
        return names;
    const auto rows = selectRows(m_db,
                                 QStringLiteral("SELECT name FROM sqlite_master WHERE %1 ORDER BY name")
                                     .arg(where.join(QLatin1String(" OR "))));
    for (const QVariantList &row : rows)
        names << row.at(0).toString();
    // sqlite_master has no row about itself, so it is added by hand whenever system tables are
    // asked for.
    if ((type & QSql::SystemTables) && !names.contains(QLatin1String("sqlite_master")))
        names << QStringLiteral("sqlite_master");
    return names;
}

QList<CipherDriver::Column> CipherDriver::tableInfo(const QString &table) const
{
    QList<Column> columns;
    // Delimiters are stripped, and the name is then quoted again part by part, so both main.t and
    // "main"."t" become "main"."t".
    const QString name = escapeIdentifier(stripDelimiters(table, TableName), TableName);
    const auto rows = selectRows(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(name));
    // cid, name, type, notnull, dflt_value, pk
    for (const QVariantList &row : rows)
        columns.append({row.at(1).toString(), row.at(2).toString(), row.at(3).toInt() != 0, row.at(4),
                        row.at(5).toInt()});
    return columns;
}

QSqlRecord CipherDriver::record(const QString &table) const
{
    QSqlRecord rec;
    const QList<Column> columns = tableInfo(table);
    // The number of key columns is counted first, so the auto value below goes only to a lone key
    // column.
    int keyColumns = 0;
    for (const Column &c : columns)
        keyColumns += c.pkOrder > 0;
    for (const Column &c : columns) {
        QSqlField field(c.name, metaTypeFor(c.type.toUtf8().constData()), table);
        field.setRequired(c.notNull);
        // The auto value is set only when the column is the only key and is typed exactly INTEGER,
        // because only then is it the rowid. An "INT PRIMARY KEY" column or a composite key gets
        // none.
        if (c.defaultValue.isValid())
            field.setDefaultValue(c.defaultValue);
        // A lone INTEGER PRIMARY KEY is the rowid, which SQLite fills by itself.
        field.setAutoValue(keyColumns == 1 && c.pkOrder == 1
                           && c.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0);
        rec.append(field);
    }
    return rec;
}

QSqlIndex CipherDriver::primaryIndex(const QString &table) const
{
    QSqlIndex index(table);
    QList<Column> columns = tableInfo(table);
    // Columns are sorted by their place in the key: non-key columns, with 0, come first and are
    // skipped, so a composite key's fields are appended in key order.
    std::sort(columns.begin(), columns.end(),
              [](const Column &a, const Column &b) { return a.pkOrder < b.pkOrder; });
    for (const Column &c : std::as_const(columns)) {
        if (c.pkOrder > 0)
            index.append(QSqlField(c.name, metaTypeFor(c.type.toUtf8().constData()), table));
    }
    return index;
}

QString CipherDriver::escapeIdentifier(const QString &identifier, IdentifierType type) const
{
    // An empty name, or one already quoted, is returned as it is.
    if (identifier.isEmpty() || isIdentifierEscaped(identifier, type))
        return identifier;
    const auto quote = [](QString part) {
        // Inner quotes are doubled, so my"t becomes "my""t".
        return QLatin1Char('"') + part.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    };
    if (type == TableName && identifier.contains(QLatin1Char('.'))) {
        QStringList parts = identifier.split(QLatin1Char('.'));
        for (QString &part : parts)
            part = quote(part);
        return parts.join(QLatin1Char('.'));
    }
    return quote(identifier);
}

QString CipherDriver::formatValue(const QSqlField &field, bool trimStrings) const
{
    if (field.isNull())
        return QStringLiteral("NULL");
    switch (field.metaType().id()) {
    case QMetaType::QByteArray:
        // A blob becomes a hex literal: the bytes 01 FF give X'01ff'.
        return QLatin1String("X'") + QString::fromLatin1(field.value().toByteArray().toHex())
            + QLatin1Char('\'');
    case QMetaType::Bool:
        return field.value().toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QSqlDriver::formatValue(field, trimStrings);
    }
}

// ---------------------------------------------------------------- result

CipherResult::CipherResult(const CipherDriver *driver)
    : QSqlResult(driver)
    , m_driver(const_cast<CipherDriver *>(driver))
{
    // Enrolling in the driver's list lets close() finalize this result's statement before the
    // connection goes.
    m_driver->m_results.append(this);
}

CipherResult::~CipherResult()
{
    // Destroying the result hands its statement back to the driver's cache, or finalizes it once
    // the driver is gone.
    finalize();
    if (m_driver)
        m_driver->m_results.removeOne(this);
}

void CipherResult::finalize()
{
    if (m_stmt) {
        // A statement is kept only while the driver lives and its SQL text is known; otherwise it
        // is finalized here.
        if (m_driver && !m_sql.isEmpty())
            m_driver->keepStatement(m_sql, m_stmt);
        else
            sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    // Every piece of per-query state is reset, including m_recordReady, so the next query rebuilds
    // its record.
    m_sql.clear();
    m_columns = 0;
    m_rowPending = false;
    m_done = true;
    m_recordReady = false;
    clearRows();
    setActive(false);
}

void CipherResult::detachFromDriver()
{
    m_driver = nullptr;
}

void CipherResult::clearRows()
{
    m_rows.clear();
    m_lastRow.clear();
    m_onLastRowCopy = false;
}

void CipherResult::setStatementError(const QString &text, int rc)
{
    sqlite3 *db = m_driver ? m_driver->connection() : nullptr;
    const QString native = db ? errorText(db) : QString::fromUtf8(sqlite3_errstr(rc));
    setLastError(QSqlError(text, native, QSqlError::StatementError, QString::number(rc)));
}

void CipherResult::bindValue(int pos, const QVariant &value, QSql::ParamType type)
{
    // Re-binding a positional input at a position already bound since the last prepare only
    // replaces the value in the list, skipping QSqlResult's bookkeeping. m_known records which
    // positions have been bound through this method.
    QList<QVariant> &values = boundValues();
    if (type == QSql::In && pos >= 0 && pos < values.size() && std::size_t(pos) < m_known.size()
        && m_known[std::size_t(pos)] && bindingSyntax() == PositionalBinding
        && bindValueType(pos) == QSql::In) {
        values[pos] = value;
        return;
    }
    QSqlResult::bindValue(pos, value, type);
    if (pos >= 0) {
        if (m_known.size() <= std::size_t(pos))
            m_known.resize(std::size_t(pos) + 1);
        m_known[std::size_t(pos)] = true;
    }
}

bool CipherResult::prepare(const QString &query)
{
    // Finalizing first may hand the previous statement back to the cache before this query looks
    // it up.
    finalize();
    m_known.clear();
    sqlite3 *db = m_driver ? m_driver->connection() : nullptr;
    if (!db) {
        setLastError(QSqlError(QStringLiteral("Impossibile preparare l'istruzione"),
                               QStringLiteral("Database chiuso"), QSqlError::ConnectionError));
        return false;
    }
    // A kept statement for the same text is reused without compiling, and its column count is read
    // again from it.
    m_stmt = m_driver->takeStatement(query);
    if (m_stmt) {
        m_sql = query;
        m_columns = sqlite3_column_count(m_stmt);
        return true;
    }
    const void *tail = nullptr;
    const int bytes = int(query.size() * 2);
    // The length is in bytes, two per UTF-16 unit. tail marks where the first statement ends.
    int rc = sqlite3_prepare16_v2(db, query.utf16(), bytes, &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        setStatementError(QStringLiteral("Impossibile preparare l'istruzione"),
                          sqlite3_extended_errcode(db));
        finalize();
        return false;
    }
    // Text that holds only blanks or comments compiles to no statement, with SQLITE_OK.
    if (!m_stmt) {
        setLastError(QSqlError(QStringLiteral("Impossibile preparare l'istruzione"),
                               QStringLiteral("Istruzione vuota"), QSqlError::StatementError));
        return false;
    }
    // One statement per execution: whatever follows may only be blanks, ';' or comments.
    const auto *rest = static_cast<const char16_t *>(tail);
    const auto *end = reinterpret_cast<const char16_t *>(query.utf16()) + query.size();
    // The rest of the text is compiled as well: any further statement, or an error, refuses the
    // whole query. "SELECT 1; -- note" passes, while "SELECT 1; SELECT 2" fails.
    if (rest && rest < end) {
        sqlite3_stmt *extra = nullptr;
        rc = sqlite3_prepare16_v2(db, rest, int((end - rest) * 2), &extra, nullptr);
        if (extra || rc != SQLITE_OK) {
            sqlite3_finalize(extra);
            finalize();
            setLastError(QSqlError(QStringLiteral("Impossibile preparare l'istruzione"),
                                   QStringLiteral("Una sola istruzione SQL per esecuzione"),
                                   QSqlError::StatementError));
            return false;
        }
    }
    m_sql = query;
    m_columns = sqlite3_column_count(m_stmt);
    return true;
}

bool CipherResult::bindAll()
{
    const int params = sqlite3_bind_parameter_count(m_stmt);
    const QList<QVariant> &values = boundValues();
    // The count must match exactly: two '?' with one value fails with "attesi 2, forniti 1".
    if (values.size() != params) {
        setLastError(QSqlError(QStringLiteral("Impossibile eseguire l'istruzione"),
                               QStringLiteral("Numero di parametri errato: attesi %1, forniti %2")
                                   .arg(params)
                                   .arg(values.size()),
                               QSqlError::StatementError));
        return false;
    }
    // There is one buffer per parameter position; buffers only grow, so repeated executions reuse
    // their capacity.
    if (m_textBuffers.size() < std::size_t(params))
        m_textBuffers.resize(std::size_t(params));
    // Blob copies live in m_blobs until the next bindAll, because they are bound with
    // SQLITE_STATIC and SQLite reads them in place.
    m_blobs.clear();
    for (int i = 0; i < params; ++i) {
        const QVariant &value = values.at(i);
        // SQLite numbers its parameters from 1, while the bound values are indexed from 0.
        const int pos = i + 1;
        int rc;
        if (isNullValue(value)) {
            rc = sqlite3_bind_null(m_stmt, pos);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(m_stmt, pos, value.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
            case QMetaType::Long:
            case QMetaType::ULong:
                rc = sqlite3_bind_int64(m_stmt, pos, value.toLongLong());
                break;
            case QMetaType::ULongLong: {
                const qulonglong u = value.toULongLong();
                // Values above the qint64 maximum, such as 2^63, are bound as a double, which
                // keeps only 53 bits of precision.
                rc = u <= qulonglong(std::numeric_limits<qint64>::max())
                    ? sqlite3_bind_int64(m_stmt, pos, qint64(u))
                    : sqlite3_bind_double(m_stmt, pos, double(u));
                break;
            }
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, pos, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                m_blobs.push_back(value.toByteArray());
                const QByteArray &blob = m_blobs.back();
                rc = sqlite3_bind_blob(m_stmt, pos, blob.constData(), int(blob.size()), SQLITE_STATIC);
                break;
            }
            default: {
                // Dates, times and date-times go in ISO form, with times to the millisecond; any
                // other type goes through QVariant::toString.
                std::string &buffer = m_textBuffers[std::size_t(i)];
                switch (value.typeId()) {
                case QMetaType::QString:
                    toUtf8(*static_cast<const QString *>(value.constData()), buffer);
                    break;
                case QMetaType::QDate:
                    toUtf8(value.toDate().toString(Qt::ISODate), buffer);
                    break;
                case QMetaType::QTime:
                    toUtf8(value.toTime().toString(Qt::ISODateWithMs), buffer);
                    break;
                case QMetaType::QDateTime:
                    toUtf8(value.toDateTime().toString(Qt::ISODateWithMs), buffer);
                    break;
                default:
                    toUtf8(value.toString(), buffer);
                }
                // The bound pointer stays valid until this position's buffer is rewritten by the
                // next bindAll.
                rc = sqlite3_bind_text(m_stmt, pos, buffer.data(), int(buffer.size()), SQLITE_STATIC);
            }
            }
        }
        if (rc != SQLITE_OK) {
            setStatementError(QStringLiteral("Impossibile assegnare il parametro %1").arg(pos), rc);
            return false;
        }
    }
    return true;
}

bool CipherResult::exec()
{
    clearRows();
    m_rowPending = false;
    m_done = true;
    // -1 stands until an executed statement that returns no columns sets the count.
    m_changes = -1;
    setAt(QSql::BeforeFirstRow);
    setActive(false);
    sqlite3 *db = m_driver ? m_driver->connection() : nullptr;
    if (!m_stmt || !db) {
        setLastError(QSqlError(QStringLiteral("Impossibile eseguire l'istruzione"),
                               QStringLiteral("Istruzione non preparata o database chiuso"),
                               QSqlError::StatementError));
        return false;
    }
    // The statement must be reset before it can be bound again; a previous execution may have left
    // it mid-way.
    sqlite3_reset(m_stmt);
    if (!bindAll())
        return false;
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE, so the total is
    // compared: a CREATE TABLE run right after inserting 3 rows reports 0, not 3.
    const int before = sqlite3_total_changes(db);
    const int rc = sqlite3_step(m_stmt);
    // A kept statement is prepared again by the engine when the schema changed since.
    m_columns = sqlite3_column_count(m_stmt);
    // The first row has already been stepped. m_rowPending makes the next step() hand it out
    // without stepping again.
    if (rc == SQLITE_ROW) {
        m_rowPending = true;
        m_done = false;
        setSelect(true);
        setActive(true);
        return true;
    }
    if (rc == SQLITE_DONE) {
        // A statement with columns but no rows is still a select, only an empty one. The reset
        // releases its read lock right away.
        setSelect(m_columns > 0);
        if (!isSelect())
            m_changes = sqlite3_total_changes(db) != before ? sqlite3_changes(db) : 0;
        sqlite3_reset(m_stmt);
        setActive(true);
        return true;
    }
    setStatementError(QStringLiteral("Impossibile eseguire l'istruzione"), rc);
    // After a failure, the reset puts the statement back in a state where it can be run again.
    sqlite3_reset(m_stmt);
    return false;
}

bool CipherResult::reset(const QString &query)
{
    // A plain exec(text): no values are bound.
    clear();
    m_known.clear();
    return prepare(query) && exec();
}

bool CipherResult::step()
{
    // A row already stepped by exec is consumed first.
    if (m_rowPending) {
        m_rowPending = false;
        return true;
    }
    if (m_done || !m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // Once the statement is done or fails it is reset, and every later call returns false until
    // the next exec.
    m_done = true;
    if (rc != SQLITE_DONE)
        setStatementError(QStringLiteral("Impossibile leggere i dati"), rc);
    sqlite3_reset(m_stmt);
    return false;
}

QVariant CipherResult::columnValue(int field) const
{
    switch (sqlite3_column_type(m_stmt, field)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, field)));
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(m_stmt, field);
        // Under the low-precision policies a real is truncated: 2.7 becomes 2 as an int or as a
        // qint64.
        switch (numericalPrecisionPolicy()) {
        case QSql::LowPrecisionInt32:
            return QVariant(int(d));
        case QSql::LowPrecisionInt64:
            return QVariant(qint64(d));
        default:
            return QVariant(d);
        }
    }
    case SQLITE_TEXT: {
        const QUtf8StringView text(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, field)),
                                   sqlite3_column_bytes(m_stmt, field));
        // A column often gives the text of the row before (a date, a kind, a name): that one is
        // shared rather than made again.
        if (size_t(field) >= m_lastTexts.size())
            m_lastTexts.resize(size_t(m_columns));
        // m_lastTexts grows to m_columns the first time a column past its end is read. When the
        // bytes match the previous row's value, the same QString is returned and its data is
        // shared: a column holding "V" in ten rows builds that string once.
        QString &last = m_lastTexts[size_t(field)];
        if (last.isNull() || QAnyStringView(last) != QAnyStringView(text))
            last = text.toString();
        return QVariant(last);
    }
    case SQLITE_BLOB: {
        const char *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, field));
        const int size = sqlite3_column_bytes(m_stmt, field);
        // A zero-length blob has a null data pointer; passing "" with size 0 still gives an empty,
        // non-null QByteArray.
        return QVariant(QByteArray(data ? data : "", size));
    }
    default:
        // A Null comes back as a null QVariant of the declared type, or invalid when there is no
        // declared type.
        return QVariant(metaTypeFor(sqlite3_column_decltype(m_stmt, field)));
    }
}

void CipherResult::cacheCurrentRow(QVariantList &row) const
{
    // The row is resized to the statement's current column count, which exec refreshes after each
    // step.
    row.resize(m_columns);
    for (int i = 0; i < m_columns; ++i)
        row[i] = columnValue(i);
}

bool CipherResult::fetch(int row)
{
    if (!isActive() || !isSelect() || row < 0)
        return false;
    // A forward-only result cannot go back. Once past the row, after the end, or on the copy made
    // by fetchLast, it succeeds only when asked for the row it is already on.
    if (isForwardOnly()) {
        if (at() == QSql::AfterLastRow || row < at() || m_onLastRowCopy)
            return row == at() && row >= 0;
        while (at() < row) {
            if (!step()) {
                setAt(QSql::AfterLastRow);
                return false;
            }
            setAt(at() + 1);
        }
        return true;
    }
    // A scrollable result reads and caches rows up to the one asked for: fetch(3) with one cached
    // row steps three more times.
    while (m_rows.size() <= row && step()) {
        m_rows.append(QVariantList());
        cacheCurrentRow(m_rows.last());
    }
    if (row >= m_rows.size()) {
        setAt(QSql::AfterLastRow);
        return false;
    }
    setAt(row);
    return true;
}

bool CipherResult::fetchNext()
{
    if (at() == QSql::AfterLastRow)
        return false;
    if (isForwardOnly()) {
        // A forward-only result steps the live statement. Reading past the end, or moving on from
        // fetchLast's copy, leaves the result after the last row.
        if (!isActive() || !isSelect() || m_onLastRowCopy || !step()) {
            setAt(QSql::AfterLastRow);
            return false;
        }
        setAt(at() + 1);
        return true;
    }
    return fetch(at() + 1);
}

bool CipherResult::fetchFirst()
{
    // Once a forward-only result has moved, fetchFirst succeeds only when it is still on row 0.
    if (isForwardOnly() && at() != QSql::BeforeFirstRow)
        return at() == 0;
    return fetch(0);
}

bool CipherResult::fetchLast()
{
    if (!isActive() || !isSelect())
        return false;
    if (!isForwardOnly()) {
        // A scrollable result caches every remaining row, then moves to the last one.
        while (step()) {
            m_rows.append(QVariantList());
            cacheCurrentRow(m_rows.last());
        }
        if (m_rows.isEmpty()) {
            setAt(QSql::AfterLastRow);
            return false;
        }
        setAt(int(m_rows.size() - 1));
        return true;
    }
    // Forward-only: read to the end, keeping a copy of the latest row.
    if (at() == QSql::AfterLastRow)
        return false;
    if (m_onLastRowCopy)
        return true;
    // The current row is copied before stepping, because stepping past it loses its values. Each
    // step then copies again, so index ends on the last row: from BeforeFirstRow (-1) over 3 rows
    // it reaches 2.
    int index = at();
    if (index >= 0)
        cacheCurrentRow(m_lastRow);
    while (step()) {
        cacheCurrentRow(m_lastRow);
        ++index;
    }
    if (index < 0) {
        setAt(QSql::AfterLastRow);
        return false;
    }
    // From here on, data() and isNull() read m_lastRow, since the statement has already stepped
    // past its end.
    m_onLastRowCopy = true;
    setAt(index);
    return true;
}

QVariant CipherResult::data(int field)
{
    // The field must be in range and the result must be on a row; otherwise the value is invalid.
    if (field < 0 || field >= m_columns || at() < 0)
        return QVariant();
    if (!isForwardOnly())
        return at() < m_rows.size() ? m_rows.at(at()).at(field) : QVariant();
    if (m_onLastRowCopy)
        return m_lastRow.at(field);
    // A forward-only result reads the live statement, which gives nothing once it is done.
    return m_done ? QVariant() : columnValue(field);
}

bool CipherResult::isNull(int field)
{
    if (field < 0 || field >= m_columns || at() < 0)
        return true;
    if (!isForwardOnly())
        return at() >= m_rows.size() || m_rows.at(at()).at(field).isNull();
    if (m_onLastRowCopy)
        return m_lastRow.at(field).isNull();
    // A finished statement, or a Null in the current row, counts as Null.
    return m_done || sqlite3_column_type(m_stmt, field) == SQLITE_NULL;
}

int CipherResult::size()
{
    // SQLite does not know the number of rows before stepping through them all, so no size is
    // given.
    return -1;
}

int CipherResult::numRowsAffected()
{
    return m_changes;
}

QSqlRecord CipherResult::record() const
{
    if (!m_stmt || !isSelect())
        return QSqlRecord();
    if (!m_recordReady) {
        m_record.clear();
        // The storage class is used as a fallback only while the statement sits on a row, because
        // sqlite3_column_type means something only then. The record is cached until finalize.
        const bool onRow = !m_done && (m_rowPending || at() >= 0) && !m_onLastRowCopy;
        for (int i = 0; i < m_columns; ++i) {
            const char *declared = sqlite3_column_decltype(m_stmt, i);
            QMetaType type = metaTypeFor(declared);
            if (!type.isValid() && onRow)
                type = metaTypeForStorage(sqlite3_column_type(m_stmt, i));
            m_record.append(QSqlField(QString::fromUtf8(sqlite3_column_name(m_stmt, i)), type));
        }
        m_recordReady = true;
    }
    return m_record;
}

QVariant CipherResult::lastInsertId() const
{
    sqlite3 *db = m_driver ? m_driver->connection() : nullptr;
    if (isActive() && db) {
        // The rowid belongs to the whole connection: it is the last insert made by any statement
        // on it. 0 means no insert has happened, which gives an invalid QVariant.
        const qint64 id = sqlite3_last_insert_rowid(db);
        if (id)
            return QVariant(id);
    }
    return QVariant();
}

void CipherResult::detachFromResultSet()
{
    // The reset releases the statement's read lock while keeping it prepared for the next exec.
    if (m_stmt)
        sqlite3_reset(m_stmt);
    m_rowPending = false;
    m_done = true;
}

QVariant CipherResult::handle() const
{
    // Only a forward-only result offers the db::EngineRows interface; a scrollable one gives an
    // invalid QVariant.
    if (!isForwardOnly())
        return QVariant();
    return QVariant::fromValue(static_cast<db::EngineRows *>(const_cast<CipherResult *>(this)));
}

bool CipherResult::nextRow(db::EngineValue *values)
{
    // The same conditions as fetchNext apply. values must hold at least m_columns entries.
    if (!isActive() || !isSelect() || m_onLastRowCopy || !step())
        return false;
    for (int i = 0; i < m_columns; ++i) {
        db::EngineValue &v = values[i];
        // One look-up of the column, then its value's own accessors: each sqlite3_column_*
        // call finds the column again.
        sqlite3_value *value = sqlite3_column_value(m_stmt, i);
        // Text and blob pointers point into SQLite's own memory and stay valid only until the next
        // step, reset or finalize.
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            v.kind = db::EngineValue::Integer;
            v.integer = sqlite3_value_int64(value);
            break;
        case SQLITE_FLOAT:
            v.kind = db::EngineValue::Real;
            v.real = sqlite3_value_double(value);
            break;
        case SQLITE_TEXT:
            v.kind = db::EngineValue::Text;
            v.bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
            v.size = sqlite3_value_bytes(value);
            break;
        case SQLITE_BLOB:
            v.kind = db::EngineValue::Blob;
            v.bytes = static_cast<const char *>(sqlite3_value_blob(value));
            v.size = sqlite3_value_bytes(value);
            break;
        default:
            v.kind = db::EngineValue::Null;
        }
    }
    return true;
}

} // namespace sqlcipher
