#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace db {

// The logical types of the columns. Texts compare ignoring case on both engines
// (SQLite: COLLATE UNICASE; PostgreSQL: citext).
enum class ColumnType {
    Text,    // text(n): at most n characters
    Memo,    // long text
    Int32,
    Int64,
    Money,   // INTEGER ten-thousandths, read back as Money
    Flag,    // INTEGER 0/1
    Double,
    Date,    // INTEGER yyyymmdd
    Blob,    // long binary, read back as QByteArray
};

struct Column
{
    QString name;
    ColumnType type = ColumnType::Text;
    int length = 0;          // Text only
    bool nullable = true;
    QVariant defaultValue;   // invalid: no default
    bool numberedByEngine = false; // see autoNumber()
    int version = 0;         // the schema version that adds it to an existing table; 0: the table's

    static Column text(const QString &name, int length) { return make(name, ColumnType::Text, length); }
    static Column memo(const QString &name) { return make(name, ColumnType::Memo); }
    static Column int32(const QString &name) { return make(name, ColumnType::Int32); }
    static Column int64(const QString &name) { return make(name, ColumnType::Int64); }
    static Column money(const QString &name) { return make(name, ColumnType::Money); }
    static Column flag(const QString &name) { return make(name, ColumnType::Flag); }
    static Column real(const QString &name) { return make(name, ColumnType::Double); }
    static Column date(const QString &name) { return make(name, ColumnType::Date); }
    static Column blob(const QString &name) { return make(name, ColumnType::Blob); }
    // A whole number (Int64) that the engine gives each new row, rising and never reused, not
    // even after the last row is deleted: SQLite INTEGER PRIMARY KEY AUTOINCREMENT, PostgreSQL
    // an identity.
    // It must be the table's whole primary key; inserts leave it out.
    static Column autoNumber(const QString &name)
    {
        Column c = make(name, ColumnType::Int64);
        c.nullable = false;
        c.numberedByEngine = true;
        return c;
    }

    static Column make(const QString &name, ColumnType type, int length = 0)
    {
        Column c;
        c.name = name;
        c.type = type;
        c.length = length;
        return c;
    }

    Column &notNull() { nullable = false; return *this; }
    Column &defaultsTo(const QVariant &value) { defaultValue = value; return *this; }
    // Added by schema version `v` to tables that an earlier version created; a table created
    // later has it from the start.
    Column &since(int v) { version = v; return *this; }
};

struct Index
{
    QString name;
    QStringList columns;
    bool unique = false;
    int version = 0; // the schema version that adds it to an existing table; 0: the table's
    int dropVersion = 0; // the schema version that removes it; 0: kept
};

// One table, defined once in the module that writes it and rendered for both engines.
//
//     TableDef("CODICI_IVA", 1)
//         .add(Column::text("CODICE", 10).notNull())
//         .add(Column::money("ALIQUOTA").notNull().defaultsTo(Money()))
//         .primaryKey({"CODICE"})
//         .seed({{"CODICE", "22"}, {"ALIQUOTA", QVariant::fromValue(Money::fromWhole(22))}});
struct TableDef
{
    QString name;
    int version = 1;               // the schema version that brings the table
    QList<Column> columns;
    QStringList key;               // primary key
    QList<QStringList> uniques;
    QList<Index> indexes;
    QList<QVariantMap> seedRows;   // column name -> value; missing columns take their default
    // PostgreSQL: how full (in per cent) rows fill each page, the rest left free so that a row
    // rewritten in place keeps to its page; 0: the engine's own. fillFactorVersion: the schema
    // version that sets it on an existing table, which it rewrites.
    int fillFactor = 0;
    int fillFactorVersion = 0;

    TableDef() = default;
    explicit TableDef(const QString &tableName, int sinceVersion = 1)
        : name(tableName), version(sinceVersion) {}

    TableDef &add(const Column &column) { columns.append(column); return *this; }
    TableDef &primaryKey(const QStringList &names) { key = names; return *this; }
    TableDef &unique(const QStringList &names) { uniques.append(names); return *this; }
    TableDef &index(const QString &indexName, const QStringList &names, bool isUnique = false)
    {
        indexes.append({indexName, names, isUnique});
        return *this;
    }
    // An index that schema version `v` adds to tables an earlier version created; a table
    // created later has it from the start.
    TableDef &indexSince(int v, const QString &indexName, const QStringList &names)
    {
        indexes.append({indexName, names, false, v});
        return *this;
    }
    // The index named is removed by schema version `v` from tables an earlier version created;
    // a table created later never has it.
    TableDef &dropIndexSince(int v, const QString &indexName)
    {
        for (Index &ix : indexes) {
            if (ix.name.compare(indexName, Qt::CaseInsensitive) == 0)
                ix.dropVersion = v;
        }
        return *this;
    }
    TableDef &seed(const QVariantMap &row) { seedRows.append(row); return *this; }
    // The fill factor, set by schema version `v` on a table an earlier version created (which
    // needs a primary key to be rewritten by); a table created later has it from the start.
    TableDef &fillFactorSince(int v, int percent)
    {
        fillFactorVersion = v;
        fillFactor = percent;
        return *this;
    }

    // Case-insensitive, as the engines treat unquoted names; nullptr when absent.
    const Column *column(const QString &columnName) const;
};

// The statements that create one table with its indexes, for one engine. Identifiers are
// never quoted, so that mixed-case names in queries match on both engines.
QStringList renderDdl(const TableDef &table, Engine engine);

// A set of table definitions with numbered versions. The program's own is `registry()`,
// to which each subsystem module adds its tables at start-up; tests build their own.
class Schema
{
public:
    // Fails (returns false) when a table of the same name is already there.
    bool add(const TableDef &table);
    const TableDef *table(const QString &name) const; // case-insensitive
    const QList<TableDef> &tables() const { return m_tables; }
    int latestVersion() const; // 0 when empty
    void clear() { m_tables.clear(); }

private:
    QList<TableDef> m_tables;
};

Schema &registry();

// The table that records which schema versions a database has.
inline constexpr const char *VersionTable = "VERSIONI_SCHEMA";

// The versions recorded in the database, ascending; empty when it has none.
QList<int> appliedVersions(const QSqlDatabase &db);

// Brings the database up to the schema's latest version: for each version not yet
// recorded, in ascending order, creates its tables that are missing, inserts their seed
// rows, adds its columns and indexes that existing tables lack, gives existing tables its fill
// factors (PostgreSQL: rewriting them, so that their pages get the room) and records the
// version. A rewrite is done only while no other session uses the table; otherwise its version
// stays unrecorded and a later run does it (every step of a version may run again). The indexes
// that the versions remove are dropped last, after the indexes that replace them are built: on
// the server other sessions go on reading a table while an index of it is built, but not from
// its drop to the end of the transaction. Runs in the caller's transaction, if any.
QSqlError applySchema(QSqlDatabase &db, const Schema &schema);

// Applies the versions of the schema that the database has not recorded yet, all of them in
// one transaction that is rolled back on any failure; touches nothing when it has them all.
// On PostgreSQL one workstation at a time upgrades, under a lock of the server that the others
// wait for before they read the versions again. A table that another session's open work holds
// is waited for a few seconds only: the failure then has LockNotAvailableState as its code.
QSqlError upgradeSchema(QSqlDatabase &db, const Schema &schema);

// Creates the whole schema in an empty database inside one transaction, which is rolled
// back on any failure. Refuses a database that already holds tables. On PostgreSQL it
// first creates the citext extension and checks that the database folds accented letters.
QSqlError createSchema(QSqlDatabase &db, const Schema &schema);

// For tests that look at the database from another connection while it is being brought up to a
// schema: called after each statement that createSchema, upgradeSchema or applySchema has run,
// with its text, inside their transaction. An empty one (the default) is not called.
void setSchemaStatementHook(std::function<void(const QString &statement)> hook);

// PostgreSQL: refuses a database whose character type does not fold accented letters, which
// the case-blind text columns need; createSchema checks it too. Nothing on SQLite.
QSqlError checkCaseFolding(const QSqlDatabase &db);

} // namespace db
