#include "platform/db/schema.h"

#include "platform/db/lockrefusal.h"
#include "platform/db/money.h"
#include "platform/db/query.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace db {

namespace {

bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString sqlType(const Column &c, Engine engine)
{
    const bool pg = engine == Engine::PostgreSQL;
    switch (c.type) {
    case ColumnType::Text:
    case ColumnType::Memo:
        return pg ? QStringLiteral("citext") : QStringLiteral("TEXT COLLATE UNICASE");
    case ColumnType::Int32:
    case ColumnType::Flag:
    case ColumnType::Date:
        return QStringLiteral("INTEGER");
    case ColumnType::Int64:
    case ColumnType::Money:
        return pg ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    case ColumnType::Double:
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    case ColumnType::Blob:
        return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
    return {};
}

// An amount as a definition gives it: Money, a double or a whole number of units of currency.
Money amountOfDefinition(const QVariant &v)
{
    if (v.metaType().id() == qMetaTypeId<Money>())
        return v.value<Money>();
    return v.metaType().id() == QMetaType::Double ? Money::fromDouble(v.toDouble())
                                                  : Money::fromWhole(v.toLongLong());
}

// Default values come from the program's own definitions, never from input, but are
// still written as proper literals.
QString literal(const Column &c, const QVariant &v)
{
    switch (c.type) {
    case ColumnType::Text:
    case ColumnType::Memo: {
        QString s = v.toString();
        s.replace(u'\'', QLatin1String("''"));
        return u'\'' + s + u'\'';
    }
    case ColumnType::Money:
        return QString::number(amountOfDefinition(v).units());
    case ColumnType::Flag:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ColumnType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case ColumnType::Int32:
    case ColumnType::Int64:
    case ColumnType::Date:
        return QString::number(v.toLongLong());
    case ColumnType::Blob:
        break;
    }
    return QStringLiteral("NULL");
}

QString problemsOf(const TableDef &t)
{
    if (!isIdentifier(t.name))
        return QStringLiteral("nome di tabella non valido: \"%1\"").arg(t.name);
    if (t.columns.isEmpty())
        return QStringLiteral("la tabella %1 non ha colonne").arg(t.name);
    QSet<QString> seen;
    for (const Column &c : t.columns) {
        if (!isIdentifier(c.name))
            return QStringLiteral("nome di colonna non valido in %1: \"%2\"").arg(t.name, c.name);
        if (seen.contains(c.name.toUpper()))
            return QStringLiteral("colonna %1.%2 definita due volte").arg(t.name, c.name);
        seen.insert(c.name.toUpper());
        if (c.type == ColumnType::Text && c.length <= 0)
            return QStringLiteral("la colonna di testo %1.%2 non ha lunghezza").arg(t.name, c.name);
        if (c.type == ColumnType::Money && c.defaultValue.isValid()
            && !amountOfDefinition(c.defaultValue).inRange())
            return QStringLiteral("il valore predefinito di %1.%2 non è un importo").arg(t.name, c.name);
        if (c.version != 0
            && (c.version <= t.version || c.numberedByEngine || t.key.contains(c.name, Qt::CaseInsensitive)
                || (!c.nullable && !c.defaultValue.isValid()))) {
            // What ALTER TABLE ... ADD COLUMN can add on both engines.
            return QStringLiteral("la colonna %1.%2 aggiunta dalla versione %3 deve essere "
                                  "facoltativa o avere un valore predefinito, fuori dalla chiave, "
                                  "e seguire la versione della tabella").arg(t.name, c.name).arg(c.version);
        }
        if (c.numberedByEngine
            && (t.key.size() != 1 || t.key.first().compare(c.name, Qt::CaseInsensitive) != 0
                || c.type != ColumnType::Int64 || c.defaultValue.isValid())) {
            return QStringLiteral("il contatore %1.%2 deve essere l'intera chiave primaria, senza "
                                  "valore predefinito").arg(t.name, c.name);
        }
    }
    if (t.fillFactor != 0
        && (t.fillFactor < 10 || t.fillFactor > 100 || t.fillFactorVersion <= t.version || t.key.isEmpty())) {
        return QStringLiteral("il fattore di riempimento di %1 deve essere tra 10 e 100, seguire la "
                              "versione della tabella e avere una chiave primaria").arg(t.name);
    }
    QList<QStringList> lists = t.uniques;
    lists.append(t.key);
    QSet<QString> indexNames;
    for (const Index &ix : t.indexes) {
        if (!isIdentifier(ix.name))
            return QStringLiteral("nome di indice non valido in %1: \"%2\"").arg(t.name, ix.name);
        // An upgrade drops the indexes it removes last: a name removed cannot come back.
        if (indexNames.contains(ix.name.toUpper()))
            return QStringLiteral("indice %1.%2 definito due volte").arg(t.name, ix.name);
        indexNames.insert(ix.name.toUpper());
        if (ix.version != 0 && (ix.version <= t.version || ix.unique))
            return QStringLiteral("l'indice %1.%2 aggiunto dalla versione %3 deve seguire la versione "
                                  "della tabella e non essere univoco").arg(t.name, ix.name).arg(ix.version);
        if (ix.dropVersion != 0 && ix.dropVersion <= std::max(t.version, ix.version))
            return QStringLiteral("l'indice %1.%2 tolto dalla versione %3 deve seguire la versione "
                                  "della tabella e quella che lo aggiunge")
                    .arg(t.name, ix.name)
                    .arg(ix.dropVersion);
        lists.append(ix.columns);
    }
    for (const QStringList &names : lists) {
        for (const QString &name : names) {
            if (!t.column(name))
                return QStringLiteral("la tabella %1 non ha la colonna %2").arg(t.name, name);
        }
    }
    for (const QVariantMap &row : t.seedRows) {
        for (auto it = row.begin(); it != row.end(); ++it) {
            const Column *c = t.column(it.key());
            if (!c)
                return QStringLiteral("la tabella %1 non ha la colonna %2").arg(t.name, it.key());
            if (c->type == ColumnType::Money && it.value().isValid()
                && !amountOfDefinition(it.value()).inRange())
                return QStringLiteral("il valore di %1.%2 tra le righe iniziali non è un importo")
                        .arg(t.name, c->name);
        }
    }
    return {};
}

QSqlError schemaError(const QString &text)
{
    return QSqlError(QStringLiteral("Errore nella struttura del database"), text,
                     QSqlError::StatementError);
}

QSqlError failed(const QSqlQuery &q, const QString &statement)
{
    const QSqlError e = q.lastError();
    return QSqlError(QStringLiteral("Errore nella struttura del database: ") + statement,
                     e.databaseText(), QSqlError::StatementError, e.nativeErrorCode());
}

// The tables of the connection's own schema, upper-cased.
QSet<QString> existingTables(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString sql = engineOf(db) == Engine::PostgreSQL
            ? QStringLiteral("SELECT table_name FROM information_schema.tables "
                             "WHERE table_schema = current_schema()")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'");
    QSet<QString> names;
    if (q.exec(sql)) {
        while (q.next())
            names.insert(q.value(0).toString().toUpper());
    }
    return names;
}

// The columns of one table of the connection's own schema, upper-cased. The name is a checked
// identifier.
QSet<QString> existingColumns(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const bool pg = engineOf(db) == Engine::PostgreSQL;
    const bool ok = pg ? exec(q, QStringLiteral("SELECT column_name FROM information_schema.columns "
                                                "WHERE table_schema = current_schema() AND table_name = ?"),
                              {table.toLower()})
                       : q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    QSet<QString> names;
    if (ok) {
        while (q.next())
            names.insert(q.value(pg ? 0 : 1).toString().toUpper());
    }
    return names;
}

std::function<void(const QString &)> &statementHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

QSqlError run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    if (!exec(q, sql, values))
        return failed(q, sql);
    if (statementHook())
        statementHook()(sql);
    return {};
}

QSqlError prepareEngine(QSqlDatabase &db)
{
    if (engineOf(db) != Engine::PostgreSQL)
        return {};
    if (QSqlError e = run(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")); e.isValid())
        return e;
    return checkCaseFolding(db);
}

// Whether a session other than this one holds a lock of any kind on the table (PostgreSQL).
QSqlError usedElsewhere(QSqlDatabase &db, const QString &table, bool *inUse)
{
    QSqlQuery q(db);
    const QString sql = QStringLiteral(
            "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'relation' AND pid <> pg_backend_pid() "
            "AND database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
            "AND relation = to_regclass(?)");
    if (!exec(q, sql, {table.toLower()}) || !q.next())
        return failed(q, sql);
    *inUse = q.value(0).toLongLong() > 0;
    return {};
}

QSqlError insertSeeds(QSqlDatabase &db, const TableDef &t)
{
    for (const QVariantMap &row : t.seedRows) {
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            const Column *c = t.column(it.key());
            names.append(c->name);
            marks.append(QStringLiteral("?"));
            QVariant v = it.value();
            if (c->type == ColumnType::Money && v.isValid())
                v = QVariant::fromValue(amountOfDefinition(v));
            values.append(v);
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(t.name, names.join(QLatin1String(", ")),
                                         marks.join(QLatin1String(", ")));
        if (QSqlError e = run(db, sql, values); e.isValid())
            return e;
    }
    return {};
}

// The names (upper-case) of the indexes the database holds.
QSet<QString> existingIndexes(const QSqlDatabase &db)
{
    QSet<QString> names;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString sql = engineOf(db) == Engine::PostgreSQL
            ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'");
    if (q.exec(sql)) {
        while (q.next())
            names.insert(q.value(0).toString().toUpper());
    }
    return names;
}

// Whether the schema removes an index that the database still holds.
bool holdsRemovedIndex(const QSqlDatabase &db, const Schema &schema)
{
    const QSet<QString> indexes = existingIndexes(db);
    for (const TableDef &t : schema.tables()) {
        for (const Index &ix : t.indexes) {
            if (ix.dropVersion != 0 && indexes.contains(ix.name.toUpper()))
                return true;
        }
    }
    return false;
}

// Drops those of `names` that the database holds. On the server a drop that meets another
// session's work on the table (it needs the whole table) gives way at once: while it waited,
// every other session's read of the table would wait behind it. What was built and recorded
// before it is kept, and the next start drops it; the index costs nothing meanwhile.
QSqlError dropIndexes(QSqlDatabase &db, const QStringList &names)
{
    const QSet<QString> indexes = existingIndexes(db);
    const bool server = engineOf(db) == Engine::PostgreSQL;
    for (const QString &index : names) {
        if (!indexes.contains(index.toUpper()))
            continue;
        std::optional<QString> wait;
        if (server) {
            if (QSqlError e = run(db, QStringLiteral("SAVEPOINT drop_index")); e.isValid())
                return e;
            // For the drop alone: rolling back to the savepoint restores the start's wait too.
            QSqlError refused;
            wait = waitForNoLock(db, &refused);
            if (!wait)
                return refused;
        }
        const QSqlError e = run(db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(index));
        if (!server) {
            if (e.isValid())
                return e;
            continue;
        }
        if (e.isValid() && !isLockRefusal(e))
            return e;
        if (!e.isValid()) {
            QSqlError refused;
            if (!restoreLockWait(db, *wait, &refused))
                return refused;
        }
        const QString end = e.isValid() ? QStringLiteral("ROLLBACK TO SAVEPOINT drop_index")
                                        : QStringLiteral("RELEASE SAVEPOINT drop_index");
        if (QSqlError ended = run(db, end); ended.isValid())
            return ended;
    }
    return {};
}

} // namespace

const Column *TableDef::column(const QString &columnName) const
{
    for (const Column &c : columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

namespace {

// The definition of an ordinary column, as CREATE TABLE and ADD COLUMN write it.
QString columnDdl(const Column &c, Engine engine)
{
    QString line = c.name + u' ' + sqlType(c, engine);
    if (!c.nullable)
        line += QLatin1String(" NOT NULL");
    if (c.defaultValue.isValid() && c.type != ColumnType::Blob)
        line += QLatin1String(" DEFAULT ") + literal(c, c.defaultValue);
    if (c.type == ColumnType::Text)
        line += QStringLiteral(" CHECK (length(%1) <= %2)").arg(c.name).arg(c.length);
    return line;
}

// Every version the schema's tables and columns name, ascending.
QList<int> versionsOf(const Schema &schema)
{
    QList<int> versions;
    const auto add = [&versions](int v) {
        if (v != 0 && !versions.contains(v))
            versions.append(v);
    };
    for (const TableDef &t : schema.tables()) {
        add(t.version);
        for (const Column &c : t.columns)
            add(c.version);
        for (const Index &ix : t.indexes) {
            add(ix.version);
            add(ix.dropVersion);
        }
        add(t.fillFactorVersion);
    }
    std::sort(versions.begin(), versions.end());
    return versions;
}

} // namespace

QStringList renderDdl(const TableDef &t, Engine engine)
{
    QStringList lines;
    bool keyInline = false;
    for (const Column &c : t.columns) {
        if (c.numberedByEngine) {
            // SQLite numbers only an INTEGER PRIMARY KEY declared on the column itself;
            // AUTOINCREMENT keeps it from reusing the number of a deleted last row.
            if (engine == Engine::SQLite) {
                lines.append(c.name + QLatin1String(" INTEGER PRIMARY KEY AUTOINCREMENT"));
                keyInline = true;
            } else {
                lines.append(c.name + QLatin1String(" BIGINT GENERATED BY DEFAULT AS IDENTITY"));
            }
            continue;
        }
        lines.append(columnDdl(c, engine));
    }
    if (!t.key.isEmpty() && !keyInline)
        lines.append(QStringLiteral("PRIMARY KEY (%1)").arg(t.key.join(QLatin1String(", "))));
    for (const QStringList &u : t.uniques)
        lines.append(QStringLiteral("UNIQUE (%1)").arg(u.join(QLatin1String(", "))));

    QStringList statements;
    QString storage;
    if (t.fillFactor != 0 && engine == Engine::PostgreSQL)
        storage = QStringLiteral(" WITH (fillfactor=%1)").arg(t.fillFactor);
    statements.append(QStringLiteral("CREATE TABLE %1 (\n    %2\n)%3")
                              .arg(t.name, lines.join(QLatin1String(",\n    ")), storage));
    for (const Index &ix : t.indexes) {
        if (ix.dropVersion != 0)
            continue; // a table made now is made as the latest version has it
        statements.append(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                  .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ix.name,
                                       t.name, ix.columns.join(QLatin1String(", "))));
    }
    return statements;
}

bool Schema::add(const TableDef &table)
{
    if (this->table(table.name))
        return false;
    m_tables.append(table);
    return true;
}

const TableDef *Schema::table(const QString &name) const
{
    for (const TableDef &t : m_tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

int Schema::latestVersion() const
{
    int latest = 0;
    for (const TableDef &t : m_tables) {
        latest = std::max(latest, t.version);
        for (const Column &c : t.columns)
            latest = std::max(latest, c.version);
        for (const Index &ix : t.indexes)
            latest = std::max({latest, ix.version, ix.dropVersion});
        latest = std::max(latest, t.fillFactorVersion);
    }
    return latest;
}

Schema &registry()
{
    static Schema schema;
    return schema;
}

void setSchemaStatementHook(std::function<void(const QString &statement)> hook)
{
    statementHook() = std::move(hook);
}

QList<int> appliedVersions(const QSqlDatabase &db)
{
    QList<int> versions;
    if (!existingTables(db).contains(QLatin1String(VersionTable)))
        return versions;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT VERSIONE FROM %1 ORDER BY VERSIONE").arg(VersionTable))) {
        while (q.next())
            versions.append(q.value(0).toInt());
    }
    return versions;
}

QSqlError applySchema(QSqlDatabase &db, const Schema &schema)
{
    // Statements prepared before may describe the tables as they were.
    forgetStatements(db.connectionName());
    for (const TableDef &t : schema.tables()) {
        if (const QString problem = problemsOf(t); !problem.isEmpty())
            return schemaError(problem);
    }
    if (QSqlError e = prepareEngine(db); e.isValid())
        return e;

    QSet<QString> existing = existingTables(db);
    if (!existing.contains(QLatin1String(VersionTable))) {
        const QSqlError e = run(db, QStringLiteral("CREATE TABLE %1 (VERSIONE INTEGER NOT NULL PRIMARY KEY)")
                                            .arg(VersionTable));
        if (e.isValid())
            return e;
    }
    const QList<int> applied = appliedVersions(db);

    const QList<int> versions = versionsOf(schema);
    QSet<QString> created; // tables made by this run, each with its whole definition
    // The indexes that this run's versions remove. They go last, just before the caller commits:
    // dropping one holds its table whole (on the server nobody may read it) up to the commit,
    // while building the index that takes its place only stops others writing to the table.
    QStringList removed;
    for (int version : versions) {
        if (applied.contains(version))
            continue;
        bool complete = true;
        for (const TableDef &t : schema.tables()) {
            if (t.version >= version || !existing.contains(t.name.toUpper()))
                continue;
            // Its rows are written again by its key's order, which the table keeps, so that the
            // pages they were on get the room as well.
            // Setting the fill factor keeps the table open to every other session's work; the
            // rewrite holds it whole, so it is done only while no other session uses the table,
            // else left, with its version unrecorded, to a later start.
            if (t.fillFactorVersion == version && engineOf(db) == Engine::PostgreSQL
                && !created.contains(t.name.toUpper())) {
                const QString setting = QStringLiteral("ALTER TABLE %1 SET (fillfactor=%2)")
                                                .arg(t.name).arg(t.fillFactor);
                if (QSqlError e = run(db, setting); e.isValid())
                    return e;
                bool inUse = false;
                if (QSqlError e = usedElsewhere(db, t.name, &inUse); e.isValid())
                    return e;
                if (inUse) {
                    complete = false;
                } else if (QSqlError e = run(db, QStringLiteral("CLUSTER %1 USING %2_pkey")
                                                           .arg(t.name, t.name.toLower()));
                           e.isValid()) {
                    return e;
                }
            }
            // A table of an earlier version gets this version's columns, unless it has them:
            // a table created after them was made with every column.
            const QSet<QString> columns = existingColumns(db, t.name);
            for (const Column &c : t.columns) {
                if (c.version != version || columns.contains(c.name.toUpper()))
                    continue;
                const QString statement = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                                  .arg(t.name, columnDdl(c, engineOf(db)));
                if (QSqlError e = run(db, statement); e.isValid())
                    return e;
            }
            // Likewise its indexes: a table created after them has them already. An index that a
            // later version removes is not built, as that version is applied in this run too.
            for (const Index &ix : t.indexes) {
                if (ix.dropVersion == version) {
                    removed.append(ix.name);
                    continue;
                }
                if (ix.version != version || ix.dropVersion != 0)
                    continue;
                const QString indexed = ix.columns.join(QLatin1String(", "));
                const QString statement = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                                  .arg(ix.name, t.name, indexed);
                if (QSqlError e = run(db, statement); e.isValid())
                    return e;
            }
        }
        for (const TableDef &t : schema.tables()) {
            if (t.version != version || existing.contains(t.name.toUpper()))
                continue;
            for (const QString &statement : renderDdl(t, engineOf(db))) {
                if (QSqlError e = run(db, statement); e.isValid())
                    return e;
            }
            if (QSqlError e = insertSeeds(db, t); e.isValid())
                return e;
            existing.insert(t.name.toUpper());
            created.insert(t.name.toUpper());
        }
        if (!complete)
            continue;
        const QSqlError e = run(db, QStringLiteral("INSERT INTO %1 (VERSIONE) VALUES (?)").arg(VersionTable),
                                {version});
        if (e.isValid())
            return e;
    }
    // Also those of versions recorded before, whose drop another workstation's work turned away.
    for (const TableDef &t : schema.tables()) {
        for (const Index &ix : t.indexes) {
            if (ix.dropVersion != 0 && applied.contains(ix.dropVersion))
                removed.append(ix.name);
        }
    }
    return dropIndexes(db, removed);
}

namespace {

// How long a start waits on the server for another workstation's upgrade, and for a table that
// another workstation's open work holds. A change of a table's columns waits behind such work,
// and every later statement on that table waits behind the change: the wait is kept short, and
// ends in a refusal (LockNotAvailableState) that the start reports.
constexpr char waitForUpgrade[] = "60s";
constexpr char waitForTable[] = "3s";

// Takes the server's lock of the schema, held to the end of the transaction, so that one
// workstation at a time upgrades and the others find its versions recorded.
QSqlError lockSchema(QSqlDatabase &db)
{
    if (engineOf(db) != Engine::PostgreSQL)
        return {}; // the file's transactions begin by taking its only writer's lock
    const QString timeout = QStringLiteral("SELECT set_config('lock_timeout', ?, true)");
    if (QSqlError e = run(db, timeout, {QString::fromLatin1(waitForUpgrade)}); e.isValid())
        return e;
    const QString lock = QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(CAST(? AS text)), 0)");
    if (QSqlError e = run(db, lock, {QString::fromLatin1(VersionTable)}); e.isValid())
        return e;
    return run(db, timeout, {QString::fromLatin1(waitForTable)});
}

QSqlError applyInTransaction(QSqlDatabase &db, const Schema &schema)
{
    if (!db.transaction()) {
        const QSqlError e = db.lastError();
        return QSqlError(QStringLiteral("Impossibile avviare la transazione"), e.databaseText(),
                         QSqlError::TransactionError, e.nativeErrorCode());
    }
    QSqlError e = lockSchema(db);
    if (!e.isValid())
        e = applySchema(db, schema);
    if (!e.isValid() && !db.commit())
        e = db.lastError();
    if (e.isValid())
        db.rollback();
    return e;
}

} // namespace

QSqlError upgradeSchema(QSqlDatabase &db, const Schema &schema)
{
    const QList<int> applied = appliedVersions(db);
    const QList<int> versions = versionsOf(schema);
    if (std::all_of(versions.begin(), versions.end(), [&](int v) { return applied.contains(v); })
        && !holdsRemovedIndex(db, schema)) {
        return {};
    }
    return applyInTransaction(db, schema);
}

QSqlError createSchema(QSqlDatabase &db, const Schema &schema)
{
    if (!existingTables(db).isEmpty())
        return schemaError(QStringLiteral("il database non è vuoto"));
    return applyInTransaction(db, schema);
}

QSqlError checkCaseFolding(const QSqlDatabase &db)
{
    if (engineOf(db) != Engine::PostgreSQL)
        return {};
    // citext compares through lower(): a database whose character type is plain C
    // would treat "città" and "CITTÀ" as different.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT lower(U&'\\00C0') = U&'\\00E0', current_setting('lc_ctype')")))
        return failed(q, q.lastQuery());
    if (q.next() && !q.value(0).toBool()) {
        return schemaError(QStringLiteral("il database ha LC_CTYPE=%1, per il quale \"À\" non è la "
                                          "maiuscola di \"à\" e \"CITTÀ\" non è uguale a \"città\"; "
                                          "crearlo con LC_CTYPE='C.UTF-8'").arg(q.value(1).toString()));
    }
    return {};
}

} // namespace db
