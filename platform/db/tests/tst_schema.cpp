/*
 * Qt Test suite for the db schema layer, run against SQLite and PostgreSQL. It checks that table
 * definitions render to the expected DDL for each engine and that invalid definitions are refused
 * before any database is touched. It checks that createSchema, upgradeSchema and applySchema
 * build, upgrade and record versions inside transactions, including index replacement, fill
 * factors, concurrent starts and bounded lock waits. Most tests take one data row per engine, open
 * a fresh database through VENDARO_TEST_DATABASE and read results through the `column` helper. The
 * threaded tests use Postazione to act as separate workstations, each with its own named
 * connection.
 */
#include "platform/db/lockrefusal.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "support/exampletables.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

#include <memory>

// QTest::addColumn and QFETCH can carry only registered metatypes, so the engine and table
// definitions used as data columns are declared here.
Q_DECLARE_METATYPE(db::Engine)
Q_DECLARE_METATYPE(db::TableDef)

class tst_Schema : public QObject
{
    Q_OBJECT

private slots:
    void ddl_data();
    void ddl();
    void badDefinitions_data();
    void badDefinitions();
    // Each data function that only calls addEngineRows gives its test one row per engine, with a
    // QString column "engine" that the test fetches.
    void createAndUpgrade_data() { db::testing::addEngineRows(); }
    void createAndUpgrade();
    void upgradeAddsColumns_data() { db::testing::addEngineRows(); }
    void upgradeAddsColumns();
    void upgradeAddsIndexes_data() { db::testing::addEngineRows(); }
    void upgradeAddsIndexes();
    void upgradeReplacesAnIndex_data();
    void upgradeReplacesAnIndex();
    void replacingAnIndexKeepsTheTableReadable_data() { db::testing::addEngineRows(); }
    void replacingAnIndexKeepsTheTableReadable();
    // No data function: this test and upgradeWaitsBounded open only a PostgreSQL database, because
    // they rely on server locks and pg_stat_activity.
    void aDropTurnedAwayWaitsForTheNextStart();
    void fillFactor_data() { db::testing::addEngineRows(); }
    void fillFactor();
    void upgradeAtOnce_data() { db::testing::addEngineRows(); }
    void upgradeAtOnce();
    void upgradeWaitsBounded();
    void createIsOneTransaction_data() { db::testing::addEngineRows(); }
    void createIsOneTransaction();
    void textRules_data() { db::testing::addEngineRows(); }
    void textRules();
    void moneyRoundTrip_data() { db::testing::addEngineRows(); }
    void moneyRoundTrip();
};

// Runs sql with positional values through db::exec and returns the first column of every row as
// text. For example, "SELECT COUNT(*) FROM movimenti" on an empty table gives {"0"}.
static QStringList column(QSqlDatabase database, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(database);
    // On failure it returns a single "ERROR: ..." entry rather than an empty list, so a failing
    // QCOMPARE prints the driver's message instead of looking like a query with no rows.
    if (!db::exec(q, sql, values))
        return {"ERROR: " + q.lastError().text()};
    QStringList result;
    while (q.next())
        result.append(q.value(0).toString());
    return result;
}

// Expected DDL for the two example tables, one list per table: the CREATE TABLE first, then its
// indexes. Text columns get TEXT COLLATE UNICASE plus a length CHECK on SQLite and citext on
// PostgreSQL. Money and 64-bit integers are INTEGER on SQLite and BIGINT on PostgreSQL, and REAL
// and BLOB become DOUBLE PRECISION and BYTEA.
void tst_Schema::ddl_data()
{
    QTest::addColumn<db::Engine>("engine");
    QTest::addColumn<QStringList>("categorie");
    QTest::addColumn<QStringList>("movimenti");

    QTest::newRow("sqlite")
            << db::Engine::SQLite
            << QStringList{"CREATE TABLE CATEGORIE (\n"
                           "    CODICE TEXT COLLATE UNICASE NOT NULL CHECK (length(CODICE) <= 10),\n"
                           "    DESCRIZIONE TEXT COLLATE UNICASE NOT NULL "
                           "CHECK (length(DESCRIZIONE) <= 50),\n"
                           "    ICONA BLOB,\n"
                           "    PRIMARY KEY (CODICE),\n"
                           "    UNIQUE (DESCRIZIONE)\n"
                           ")"}
            << QStringList{"CREATE TABLE Movimenti (\n"
                           "    CODICE TEXT COLLATE UNICASE NOT NULL CHECK (length(CODICE) <= 20),\n"
                           "    CATEGORIA TEXT COLLATE UNICASE CHECK (length(CATEGORIA) <= 10),\n"
                           "    DATA INTEGER NOT NULL,\n"
                           "    IMPORTO INTEGER NOT NULL DEFAULT 0,\n"
                           "    SALDATO INTEGER NOT NULL DEFAULT 0,\n"
                           "    QUANTITA REAL,\n"
                           "    NUMERO INTEGER DEFAULT 1,\n"
                           "    PROGRESSIVO INTEGER,\n"
                           "    NOTE TEXT COLLATE UNICASE,\n"
                           "    PRIMARY KEY (CODICE)\n"
                           ")",
                           "CREATE INDEX IX_MOVIMENTI_DATA ON Movimenti (DATA, NUMERO)"};
    QTest::newRow("postgres")
            << db::Engine::PostgreSQL
            << QStringList{"CREATE TABLE CATEGORIE (\n"
                           "    CODICE citext NOT NULL CHECK (length(CODICE) <= 10),\n"
                           "    DESCRIZIONE citext NOT NULL CHECK (length(DESCRIZIONE) <= 50),\n"
                           "    ICONA BYTEA,\n"
                           "    PRIMARY KEY (CODICE),\n"
                           "    UNIQUE (DESCRIZIONE)\n"
                           ")"}
            << QStringList{"CREATE TABLE Movimenti (\n"
                           "    CODICE citext NOT NULL CHECK (length(CODICE) <= 20),\n"
                           "    CATEGORIA citext CHECK (length(CATEGORIA) <= 10),\n"
                           "    DATA INTEGER NOT NULL,\n"
                           "    IMPORTO BIGINT NOT NULL DEFAULT 0,\n"
                           "    SALDATO INTEGER NOT NULL DEFAULT 0,\n"
                           "    QUANTITA DOUBLE PRECISION,\n"
                           "    NUMERO INTEGER DEFAULT 1,\n"
                           "    PROGRESSIVO BIGINT,\n"
                           "    NOTE citext,\n"
                           "    PRIMARY KEY (CODICE)\n"
                           ")",
                           "CREATE INDEX IX_MOVIMENTI_DATA ON Movimenti (DATA, NUMERO)"};
}

// Compares renderDdl for both example tables with the expected statements, then checks how a
// single default renders inside a column line.
void tst_Schema::ddl()
{
    QFETCH(db::Engine, engine);
    QFETCH(QStringList, categorie);
    QFETCH(QStringList, movimenti);
    QCOMPARE(db::renderDdl(example::categorie(), engine), categorie);
    QCOMPARE(db::renderDdl(example::movimenti(), engine), movimenti);

    // Defaults are literals: a text default with an apostrophe, a money default in units.
    db::TableDef t("T");
    // A text default containing an apostrophe and a money default built from 123456 units: the
    // expected output doubles the quote ('l''x') and writes the money default as the bare unit
    // count, placed before the length CHECK.
    t.add(db::Column::text("A", 5).defaultsTo("l'x")).add(db::Column::money("M").defaultsTo(
            QVariant::fromValue(Money::fromUnits(123456))));
    // section('\n', 1, 2) skips the "CREATE TABLE T (" line and keeps the two column lines, each
    // with its trailing separator except the last.
    QCOMPARE(db::renderDdl(t, engine).first().section('\n', 1, 2),
             QString("    A %1 DEFAULT 'l''x' CHECK (length(A) <= 5),\n    M %2 DEFAULT 123456")
                     .arg(engine == db::Engine::SQLite ? "TEXT COLLATE UNICASE" : "citext",
                          engine == db::Engine::SQLite ? "INTEGER" : "BIGINT"));
}

// Each row is a definition that Schema::add accepts but that applySchema must refuse with the
// exact Italian message. Names with spaces or semicolons are refused, and column names that differ
// only in case count as duplicates. A column or index added "since" a version must come strictly
// after the table's own version. An added column must be nullable or have a default and stay out
// of the key, and an added index must not be unique.
void tst_Schema::badDefinitions_data()
{
    QTest::addColumn<db::TableDef>("table");
    QTest::addColumn<QString>("error");

    QTest::newRow("table name") << db::TableDef("T; DROP").add(db::Column::int32("A"))
                                << "nome di tabella non valido: \"T; DROP\"";
    QTest::newRow("column name") << db::TableDef("T").add(db::Column::int32("A B"))
                                 << "nome di colonna non valido in T: \"A B\"";
    QTest::newRow("text without length") << db::TableDef("T").add(db::Column::text("A", 0))
                                         << "la colonna di testo T.A non ha lunghezza";
    QTest::newRow("key not a column") << db::TableDef("T").add(db::Column::int32("A")).primaryKey({"B"})
                                      << "la tabella T non ha la colonna B";
    QTest::newRow("seed not a column") << db::TableDef("T").add(db::Column::int32("A")).seed({{"Z", 1}})
                                       << "la tabella T non ha la colonna Z";
    // An amount beyond the range is no default and no built-in value: nothing stores it.
    QTest::newRow("money default beyond the range")
            << db::TableDef("T").add(db::Column::money("M").defaultsTo(1e300))
            << "il valore predefinito di T.M non è un importo";
    // The seed value is passed as a qlonglong number of units, which the existing comment above
    // counts as beyond what a money column can hold.
    QTest::newRow("money seed beyond the range")
            << db::TableDef("T").add(db::Column::money("M")).seed({{"M", qlonglong(1'000'000'000'000'000)}})
            << "il valore di T.M tra le righe iniziali non è un importo";
    QTest::newRow("twice") << db::TableDef("T").add(db::Column::int32("A")).add(db::Column::int64("a"))
                           << "colonna T.a definita due volte";
    const QString aggiunta = "la colonna T.B aggiunta dalla versione %1 deve essere facoltativa o avere "
                             "un valore predefinito, fuori dalla chiave, e seguire la versione della tabella";
    QTest::newRow("added column required without default")
            << db::TableDef("T").add(db::Column::int32("A")).add(db::Column::int32("B").notNull().since(2))
            << aggiunta.arg(2);
    QTest::newRow("added column in the key")
            << db::TableDef("T").add(db::Column::int32("A")).add(db::Column::int32("B").since(2))
                       .primaryKey({"A", "B"})
            << aggiunta.arg(2);
    QTest::newRow("added column not after the table")
            << db::TableDef("T", 2).add(db::Column::int32("A")).add(db::Column::int32("B").since(2))
            << aggiunta.arg(2);
    const QString indice = "l'indice T.IX_T_A aggiunto dalla versione %1 deve seguire la versione della "
                           "tabella e non essere univoco";
    QTest::newRow("added index not after the table")
            << db::TableDef("T", 2).add(db::Column::int32("A")).indexSince(2, "IX_T_A", {"A"}) << indice.arg(2);
    // indexSince offers no way to ask for a unique index, so the lambda builds the table and sets
    // the unique flag on the last index directly.
    QTest::newRow("added index unique")
            << [] {
                   db::TableDef t("T");
                   t.add(db::Column::int32("A")).indexSince(2, "IX_T_A", {"A"});
                   t.indexes.last().unique = true;
                   return t;
               }()
            << indice.arg(2);
    const QString tolto = "l'indice T.IX_T_A tolto dalla versione %1 deve seguire la versione della "
                          "tabella e quella che lo aggiunge";
    QTest::newRow("dropped index with its table")
            << db::TableDef("T", 2).add(db::Column::int32("A")).index("IX_T_A", {"A"})
                       .dropIndexSince(2, "IX_T_A")
            << tolto.arg(2);
    // The drop names the index in lower case and still matches the upper-case addition, so index
    // names are compared without regard to case; the drop sharing the addition's version 2 is the
    // fault.
    QTest::newRow("dropped index with its addition")
            << db::TableDef("T").add(db::Column::int32("A")).indexSince(2, "IX_T_A", {"A"})
                       .dropIndexSince(2, "ix_t_a")
            << tolto.arg(2);
    // Indexes removed go last in an upgrade, so that another one of the same name would go with them.
    QTest::newRow("index name given again")
            << db::TableDef("T").add(db::Column::int32("A")).indexSince(2, "IX_T_A", {"A"})
                       .dropIndexSince(3, "IX_T_A").indexSince(4, "ix_t_a", {"A"})
            << "indice T.ix_t_a definito due volte";
    // A fill factor needs a value from 10 to 100, a version later than the table's own, and a
    // primary key. The three rows below each break one of these conditions.
    const QString riempimento = "il fattore di riempimento di T deve essere tra 10 e 100, seguire la "
                                "versione della tabella e avere una chiave primaria";
    QTest::newRow("fill factor without a key")
            << db::TableDef("T").add(db::Column::int32("A")).fillFactorSince(2, 50) << riempimento;
    QTest::newRow("fill factor out of range")
            << db::TableDef("T").add(db::Column::int32("A")).primaryKey({"A"}).fillFactorSince(2, 5)
            << riempimento;
    QTest::newRow("fill factor not after the table")
            << db::TableDef("T", 2).add(db::Column::int32("A")).primaryKey({"A"}).fillFactorSince(2, 50)
            << riempimento;
}

// Applies each bad definition and compares the error's databaseText with the expected message.
void tst_Schema::badDefinitions()
{
    QFETCH(db::TableDef, table);
    QFETCH(QString, error);
    db::Schema schema;
    // The first add succeeds and adding the same table again is refused, so a duplicate table is
    // caught by Schema::add itself rather than by validation.
    QVERIFY(schema.add(table));
    QVERIFY(!schema.add(table));
    // Checked before anything touches a database.
    QSqlDatabase none;
    // A default-constructed QSqlDatabase has no driver, so the expected message can only come from
    // checking the definition before any statement is run.
    QCOMPARE(db::applySchema(none, schema).databaseText(), error);
}

// Creates the example schema (version 1) on an empty database, checks its seed rows, then grows
// the schema to version 2 with a new table and applies it twice to show that the upgrade and its
// seed happen only once.
void tst_Schema::createAndUpgrade()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();

    db::Schema schema = example::schema();
    QCOMPARE(schema.latestVersion(), 1);
    QCOMPARE(db::createSchema(conn, schema).text(), QString());
    QCOMPARE(db::appliedVersions(conn), QList<int>{1});
    // GEN and SRV are the seed rows of CATEGORIE. Lower-case table names also work in these
    // queries, because the DDL uses unquoted identifiers.
    QCOMPARE(column(conn, "SELECT CODICE FROM CATEGORIE ORDER BY CODICE"), QStringList({"GEN", "SRV"}));
    QCOMPARE(column(conn, "SELECT COUNT(*) FROM movimenti"), QStringList{"0"});

    // A second creation is refused: the database is no longer empty.
    QCOMPARE(db::createSchema(conn, schema).databaseText(), "il database non è vuoto");

    // Version 2 brings a table; applying again adds only that, and seeds nothing twice.
    schema.add(db::TableDef("NOTE_LIBERE", 2)
                       .add(db::Column::int32("ID").notNull())
                       .primaryKey({"ID"})
                       .seed({{"ID", 5}}));
    QCOMPARE(schema.latestVersion(), 2);
    QCOMPARE(db::applySchema(conn, schema).text(), QString());
    QCOMPARE(db::appliedVersions(conn), QList<int>({1, 2}));
    // applySchema on a database at version 1 creates only the version-2 table and its seed.
    // CATEGORIE still has its two rows, so version-1 seeds are not inserted again.
    QCOMPARE(column(conn, "SELECT ID FROM note_libere"), QStringList{"5"});
    QCOMPARE(column(conn, "SELECT COUNT(*) FROM CATEGORIE"), QStringList{"2"});
    QCOMPARE(db::applySchema(conn, schema).text(), QString());
    QCOMPARE(column(conn, "SELECT COUNT(*) FROM NOTE_LIBERE"), QStringList{"1"});

    // The defaults of the definition are the database's.
    QSqlQuery q(conn);
    // Only the key and the required date are given, so IMPORTO, NUMERO and SALDATO must take the
    // defaults from the definition: 0, 1 and 0.
    QVERIFY(db::exec(q, "INSERT INTO MOVIMENTI (CODICE, DATA) VALUES (?, ?)", {"M1", 20240131}));
    QCOMPARE(column(conn, "SELECT IMPORTO FROM MOVIMENTI"), QStringList{"0"});
    QCOMPARE(column(conn, "SELECT NUMERO FROM MOVIMENTI"), QStringList{"1"});
    QCOMPARE(column(conn, "SELECT SALDATO FROM MOVIMENTI"), QStringList{"0"});
}

// Upgrades a version-1 database holding one row to a version that adds two columns, then shows
// that a failing version rolls back completely and that a new database gets the columns directly.
void tst_Schema::upgradeAddsColumns()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    QCOMPARE(db::createSchema(conn, example::schema()).text(), QString());
    QSqlQuery q(conn);
    QVERIFY(db::exec(q, "INSERT INTO MOVIMENTI (CODICE, DATA) VALUES (?, ?)", {"M1", 20240131}));

    // Version 2 adds two columns to a table of version 1, one of them with a default.
    db::Schema schema;
    schema.add(example::categorie());
    schema.add(example::movimenti()
                       .add(db::Column::int32("RIGA").since(2))
                       .add(db::Column::text("SIGLA", 3).notNull().defaultsTo("ab").since(2)));
    QCOMPARE(schema.latestVersion(), 2);
    QCOMPARE(db::upgradeSchema(conn, schema).text(), QString());
    QCOMPARE(db::appliedVersions(conn), QList<int>({1, 2}));
    // The existing row gets NULL in the nullable RIGA (shown as '-') and the default 'ab' in the
    // required SIGLA.
    QCOMPARE(column(conn, "SELECT CODICE || '|' || COALESCE(CAST(RIGA AS TEXT), '-') || '|' || SIGLA"
                          " FROM MOVIMENTI"),
             QStringList{"M1|-|ab"});
    QCOMPARE(column(conn, "SELECT COUNT(*) FROM CATEGORIE"), QStringList{"2"});
    // The added text column keeps the length check.
    QVERIFY(!db::exec(q, "UPDATE MOVIMENTI SET SIGLA = ?", {"abcd"}));
    // Up to date: nothing is done, not even a transaction.
    QCOMPARE(db::upgradeSchema(conn, schema).text(), QString());
    QCOMPARE(db::appliedVersions(conn), QList<int>({1, 2}));

    // A version that fails half-way leaves the database as it was.
    db::Schema guasto;
    guasto.add(example::categorie());
    guasto.add(example::movimenti()
                       .add(db::Column::int32("RIGA").since(2))
                       .add(db::Column::text("SIGLA", 3).notNull().defaultsTo("ab").since(2))
                       .add(db::Column::int32("ALTRA").since(3)));
    guasto.add(db::TableDef("ZETA", 3).add(db::Column::text("A", 3).notNull()).unique({"A"})
                       .seed({{"A", "abc"}}).seed({{"A", "ABC"}}));
    // isValid() here means the upgrade reported an error. The checks that follow show that version
    // 3, column ALTRA and table ZETA are all absent.
    QVERIFY(db::upgradeSchema(conn, guasto).isValid());
    QCOMPARE(db::appliedVersions(conn), QList<int>({1, 2}));
    QVERIFY(!conn.record("MOVIMENTI").contains("ALTRA"));
    QVERIFY(!conn.tables().contains("zeta", Qt::CaseInsensitive));

    // A new database gets the added columns with their table.
    VENDARO_TEST_DATABASE(nuovo, engine);
    QSqlDatabase conn2 = nuovo.db();
    // The schema is still at version 2, so createSchema builds MOVIMENTI with RIGA and SIGLA
    // already present and records versions 1 and 2 at once.
    QCOMPARE(db::createSchema(conn2, schema).text(), QString());
    QCOMPARE(db::appliedVersions(conn2), QList<int>({1, 2}));
    QSqlQuery q2(conn2);
    QVERIFY(db::exec(q2, "INSERT INTO MOVIMENTI (CODICE, DATA, RIGA) VALUES (?, ?, ?)", {"M1", 20240131, 7}));
    QCOMPARE(column(conn2, "SELECT CAST(RIGA AS TEXT) || '|' || SIGLA FROM MOVIMENTI"),
             QStringList{"7|ab"});
}

// The indexes a later version brings reach a database made before it, and come with the table
// in a database made after.
void tst_Schema::upgradeAddsIndexes()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    db::Schema due;
    due.add(example::categorie());
    due.add(example::movimenti().add(db::Column::int32("RIGA").since(2)));
    QCOMPARE(db::createSchema(conn, due).text(), QString());
    QCOMPARE(db::appliedVersions(conn), QList<int>({1, 2}));

    db::Schema tre;
    tre.add(example::categorie());
    tre.add(example::movimenti()
                    .add(db::Column::int32("RIGA").since(2))
                    .indexSince(3, "IX_MOVIMENTI_CATEGORIA", {"CATEGORIA", "CODICE"}));
    QCOMPARE(tre.latestVersion(), 3);
    const bool pg = database.engine() == db::Engine::PostgreSQL;
    // Lists every index whose name starts with IX_ as "NAME:definition". The '!' escape makes the
    // underscore literal in LIKE, and ORDER BY 1 sorts by the upper-cased name, so
    // IX_MOVIMENTI_CATEGORIA comes before IX_MOVIMENTI_DATA.
    const QString indici = pg ? "SELECT upper(indexname) || ':' || indexdef FROM pg_indexes "
                                "WHERE upper(indexname) LIKE 'IX!_%' ESCAPE '!' ORDER BY 1"
                              : "SELECT upper(name) || ':' || sql FROM sqlite_master WHERE type = 'index' "
                                "AND name LIKE 'IX!_%' ESCAPE '!' ORDER BY 1";
    QCOMPARE(column(conn, indici).size(), 1); // IX_MOVIMENTI_DATA
    QCOMPARE(db::upgradeSchema(conn, tre).text(), QString());
    QCOMPARE(db::appliedVersions(conn), QList<int>({1, 2, 3}));
    const QStringList dopo = column(conn, indici);
    QCOMPARE(dopo.size(), 2);
    QVERIFY2(dopo.first().startsWith("IX_MOVIMENTI_CATEGORIA:"), qPrintable(dopo.first()));
    QVERIFY2(dopo.first().contains("(CATEGORIA, CODICE)", Qt::CaseInsensitive), qPrintable(dopo.first()));
    QVERIFY2(dopo.last().startsWith("IX_MOVIMENTI_DATA:"), qPrintable(dopo.last()));

    VENDARO_TEST_DATABASE(nuovo, engine);
    QSqlDatabase conn2 = nuovo.db();
    // A database created directly at version 3 must get the new index with the table, giving the
    // same two indexes.
    QCOMPARE(db::createSchema(conn2, tre).text(), QString());
    QCOMPARE(db::appliedVersions(conn2), QList<int>({1, 2, 3}));
    const QStringList nuovi = column(conn2, indici);
    QCOMPARE(nuovi.size(), 2);
    QVERIFY2(nuovi.first().startsWith("IX_MOVIMENTI_CATEGORIA:"), qPrintable(nuovi.first()));
}

// For each engine, the database starts at version 2 (without the old index), at version 3 (with
// it), or at 0, meaning it is created directly at version 4.
void tst_Schema::upgradeReplacesAnIndex_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("versione"); // the database's before the upgrade; 0: made anew
    for (const QString &engine : db::testing::engines()) {
        for (const int versione : {2, 3, 0})
            QTest::addRow("%s, %d", qPrintable(engine), versione) << engine << versione;
    }
}

// The example schema up to version `fino`: version 3 brings an index, version 4 replaces it.
static db::Schema conIndiceSostituito(int fino)
{
    // Every variant carries RIGA from version 2, so the versions are continuous and the latest
    // version equals `fino` when it is 2, 3 or 4.
    db::TableDef movimenti = example::movimenti().add(db::Column::int32("RIGA").since(2));
    if (fino >= 3)
        movimenti.indexSince(3, "IX_MOVIMENTI_CATEGORIA", {"CATEGORIA"});
    if (fino >= 4) {
        // The new index and the drop of the old one share version 4, so a single upgrade step both
        // creates and removes.
        movimenti.indexSince(4, "IX_MOVIMENTI_CATEGORIA_CODICE", {"CATEGORIA", "CODICE"})
                .dropIndexSince(4, "IX_MOVIMENTI_CATEGORIA");
    }
    db::Schema s;
    s.add(example::categorie());
    s.add(movimenti);
    return s;
}

// Version 4 replaces the index version 3 brought: the database loses it whether it had it or
// not, gets the new one, and a database made after never had the old one.
void tst_Schema::upgradeReplacesAnIndex()
{
    QFETCH(QString, engine);
    QFETCH(int, versione);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    // A plain function pointer, so that schema(n) reads as "the schema up to version n".
    const auto schema = conIndiceSostituito;
    const bool pg = database.engine() == db::Engine::PostgreSQL;
    const QString indici = pg ? "SELECT upper(indexname) || ':' || indexdef FROM pg_indexes "
                                "WHERE upper(indexname) LIKE 'IX!_%' ESCAPE '!' ORDER BY 1"
                              : "SELECT upper(name) || ':' || sql FROM sqlite_master WHERE type = 'index' "
                                "AND name LIKE 'IX!_%' ESCAPE '!' ORDER BY 1";
    if (versione != 0) {
        QCOMPARE(db::createSchema(conn, schema(versione)).text(), QString());
        // Version 3 holds IX_MOVIMENTI_CATEGORIA plus IX_MOVIMENTI_DATA, which gives 2. Version 2
        // holds only the DATA index, which gives 1.
        QCOMPARE(column(conn, indici).size(), versione == 3 ? 2 : 1);
    }
    const db::Schema quattro = schema(4);
    QCOMPARE(quattro.latestVersion(), 4);
    // With versione 0 the database is still empty, so it is created at version 4 rather than
    // upgraded.
    QCOMPARE((versione == 0 ? db::createSchema(conn, quattro) : db::upgradeSchema(conn, quattro)).text(),
             QString());
    QCOMPARE(db::appliedVersions(conn), QList<int>({1, 2, 3, 4}));
    const QStringList dopo = column(conn, indici);
    QCOMPARE(dopo.size(), 2);
    QVERIFY2(dopo.first().startsWith("IX_MOVIMENTI_CATEGORIA_CODICE:"), qPrintable(dopo.first()));
    QVERIFY2(dopo.first().contains("(CATEGORIA, CODICE)", Qt::CaseInsensitive), qPrintable(dopo.first()));
    QVERIFY2(dopo.last().startsWith("IX_MOVIMENTI_DATA:"), qPrintable(dopo.last()));
}

// Another workstation reads the movements at each step of an upgrade that replaces their index: it
// is answered while the new index is built (on the server building it stops writes only) and up
// to the version's record; the old index goes last, and from its drop to the commit the server
// holds the table whole, so that a read there waits and is refused.
void tst_Schema::replacingAnIndexKeepsTheTableReadable()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    QCOMPARE(db::createSchema(conn, conIndiceSostituito(3)).text(), QString());
    QSqlQuery q(conn);
    QVERIFY(db::exec(q, "INSERT INTO MOVIMENTI (CODICE, CATEGORIA, DATA) VALUES (?, ?, ?)",
                     {"M1", "GEN", 20240131}));
    const bool pg = database.engine() == db::Engine::PostgreSQL;
    // A second connection to the same database plays the other workstation. On PostgreSQL its
    // lock_timeout of 200 ms makes a blocked read fail with the lock-refusal state instead of
    // hanging the upgrade.
    db::testing::AltraConnessione altra(database);
    QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
    QSqlDatabase lettore = altra.db();
    if (pg)
        QCOMPARE(column(lettore, "SELECT set_config('lock_timeout', '200ms', false)"), QStringList{"200ms"});

    QStringList passi;
    // The statement hook is global: each schema statement is passed to it, and this one records
    // the reader's row count, or the native error code of its failed read, next to each statement.
    db::setSchemaStatementHook([&passi, &lettore](const QString &statement) {
        // Only index statements and the version record matter for readability, so every other
        // statement is ignored.
        if (!statement.contains(" INDEX ") && !statement.startsWith("INSERT INTO VERSIONI_SCHEMA"))
            return;
        QSqlQuery letta(lettore);
        passi << statement + " | "
                        + (letta.exec("SELECT COUNT(*) FROM MOVIMENTI") && letta.next()
                                   ? letta.value(0).toString()
                                   : letta.lastError().nativeErrorCode());
    });
    // Clears the global hook even when a check below returns early, so later tests are not
    // affected by a hook that captures this test's locals.
    const auto senzaGancio = qScopeGuard([] { db::setSchemaStatementHook({}); });
    QCOMPARE(db::upgradeSchema(conn, conIndiceSostituito(4)).text(), QString());
    // The expected order is: new index, then version record, then drop of the old index. On
    // PostgreSQL the read at the drop is refused; on SQLite it still counts 1.
    QCOMPARE(passi, (QStringList{
                            "CREATE INDEX IF NOT EXISTS IX_MOVIMENTI_CATEGORIA_CODICE ON Movimenti "
                            "(CATEGORIA, CODICE) | 1",
                            "INSERT INTO VERSIONI_SCHEMA (VERSIONE) VALUES (?) | 1",
                            "DROP INDEX IF EXISTS IX_MOVIMENTI_CATEGORIA | "
                                    + QString(pg ? db::LockNotAvailableState : "1"),
                    }));
    QCOMPARE(db::appliedVersions(conn), QList<int>({1, 2, 3, 4}));
    // Once the upgrade has committed, the reader can read the table again.
    QCOMPARE(column(lettore, "SELECT COUNT(*) FROM MOVIMENTI"), QStringList{"1"});
}

namespace {

// A workstation starting: a connection of its own, in a thread of its own, that brings the
// database up to the schema.
class Postazione : public QThread
{
public:
    // Copies the connection settings, the connection name and the schema, so that run() reads
    // nothing shared with the test thread except the name it was given.
    Postazione(const db::ConnectionText &testo, const QString &nome, const db::Schema &schema)
        : m_testo(testo), m_nome(nome), m_schema(schema) {}

    // Written by run() and meant to be read only after wait() returns. It holds the open error or
    // the upgrade error text, and is empty when both succeed.
    QString esito; // empty when it started

protected:
    void run() override
    {
        // The connection is opened inside run(), because a Qt database connection may be used only
        // from the thread that created it.
        if (const QSqlError aperta = db::openDatabase(m_testo, m_nome); aperta.isValid()) {
            esito = aperta.text();
            return;
        }
        {
            QSqlDatabase conn = QSqlDatabase::database(m_nome, false);
            esito = db::upgradeSchema(conn, m_schema).text();
        }
        db::closeDatabase(m_nome);
    }

private:
    db::ConnectionText m_testo;
    QString m_nome;
    db::Schema m_schema;
};

// A schema one version past the example's base where the column RIGA and the index
// IX_MOVIMENTI_RIGA both arrive at `versione`. conRiga(2) therefore adds one column and one index.
db::Schema conRiga(int versione)
{
    db::Schema schema;
    schema.add(example::categorie());
    schema.add(example::movimenti()
                       .add(db::Column::int32("RIGA").since(versione))
                       .indexSince(versione, "IX_MOVIMENTI_RIGA", {"RIGA"}));
    return schema;
}

// Server sessions of the database's other connections waiting for a lock.
int inAttesa(const QSqlDatabase &conn)
{
    // Returns -1 when the query fails, for instance on SQLite where pg_stat_activity does not
    // exist, so checks such as "> 0" or "== 2" then fail or keep waiting.
    QSqlQuery q(conn);
    if (!q.exec("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                "AND wait_event_type = 'Lock'") || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace

// On the server, another workstation reading the movements through the whole upgrade turns the
// old index's drop away at once: the new index and the version stay, the old index too, and the
// next start drops it once nobody holds the table. A drop that waited would stop every reader of
// the table behind it: a third workstation's read, which the server gives up after a second,
// is answered while the drop is tried.
void tst_Schema::aDropTurnedAwayWaitsForTheNextStart()
{
    VENDARO_TEST_DATABASE(database, db::testing::Postgres);
    QSqlDatabase conn = database.db();
    QCOMPARE(db::createSchema(conn, conIndiceSostituito(3)).text(), QString());
    const QString indici = "SELECT upper(indexname) FROM pg_indexes WHERE upper(indexname) LIKE 'IX!_%' "
                           "ESCAPE '!' ORDER BY 1";
    db::testing::AltraConnessione altra(database);
    QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
    QSqlDatabase lettore = altra.db();
    // The reader's open transaction keeps a lock on MOVIMENTI from this read until the commit
    // further down, which is what turns the drop away.
    QVERIFY(lettore.transaction());
    QCOMPARE(column(lettore, "SELECT COUNT(*) FROM MOVIMENTI"), QStringList{"0"});
    // The third connection gets a one-second statement_timeout. If its read were queued behind a
    // waiting drop it would be cancelled, and the comparison on "0" would then show an ERROR entry
    // instead.
    const QString terza = database.connectionName() + "_terza";
    const QSqlError aperta = db::openDatabase(database.connection(), terza);
    const auto chiudi = qScopeGuard([&terza] { db::closeDatabase(terza); });
    QVERIFY2(!aperta.isValid(), qPrintable(aperta.text()));
    QSqlDatabase ultimo = QSqlDatabase::database(terza, false);
    QCOMPARE(column(ultimo, "SELECT set_config('statement_timeout', '1s', false)"), QStringList{"1s"});

    // The upgrade to version 4 runs on its own connection in a thread, while the main thread keeps
    // the reader's transaction open.
    Postazione avvio(database.connection(), database.connectionName() + "_avvio", conIndiceSostituito(4));
    avvio.start();
    // Joins the thread on any early return. Destroying a QThread that is still running would abort
    // the test process.
    const auto finita = qScopeGuard([&avvio] { avvio.wait(); });
    // The read goes once the drop waits for the table, or once the start is over.
    QTRY_VERIFY_WITH_TIMEOUT(avvio.isFinished() || inAttesa(conn) > 0, 20000);
    QCOMPARE(column(ultimo, "SELECT COUNT(*) FROM MOVIMENTI"), QStringList{"0"});
    QVERIFY(avvio.wait(60000));
    QCOMPARE(avvio.esito, QString());
    QCOMPARE(db::appliedVersions(conn), QList<int>({1, 2, 3, 4}));
    // The start succeeded and recorded version 4 with the new index, but the old index is still
    // present because its drop was turned away.
    QCOMPARE(column(conn, indici), (QStringList{"IX_MOVIMENTI_CATEGORIA", "IX_MOVIMENTI_CATEGORIA_CODICE",
                                                "IX_MOVIMENTI_DATA"}));
    QVERIFY(lettore.commit());

    // With the reader committed, an upgrade at the same version 4 finds the table free and drops
    // the leftover old index, without recording any version again.
    QCOMPARE(db::upgradeSchema(conn, conIndiceSostituito(4)).text(), QString());
    QCOMPARE(db::appliedVersions(conn), QList<int>({1, 2, 3, 4}));
    QCOMPARE(column(conn, indici), (QStringList{"IX_MOVIMENTI_CATEGORIA_CODICE", "IX_MOVIMENTI_DATA"}));
}

// A fill factor that a later version sets rewrites a server table made before it, its rows kept,
// and comes with the table in a database made after; the file has no such setting.
void tst_Schema::fillFactor()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    QCOMPARE(db::createSchema(conn, example::schema()).text(), QString());
    QSqlQuery q(conn);
    // Two rows are inserted in a single statement, so that the upgrade's rewrite can be checked to
    // keep every row.
    QVERIFY(db::exec(q, "INSERT INTO MOVIMENTI (CODICE, DATA) VALUES (?, ?), (?, ?)",
                     {"M2", 20240131, "M1", 20240201}));

    db::Schema due;
    due.add(example::categorie());
    due.add(example::movimenti().fillFactorSince(2, 60));
    QCOMPARE(due.latestVersion(), 2);
    const bool pg = database.engine() == db::Engine::PostgreSQL;
    // Reads the table's storage options from pg_class, with '-' when there are none. The name is
    // lower case because PostgreSQL folds unquoted identifiers.
    const QString opzioni = "SELECT COALESCE(array_to_string(reloptions, ','), '-') FROM pg_class "
                            "WHERE relname = 'movimenti'";
    if (pg)
        QCOMPARE(column(conn, opzioni), QStringList{"-"});
    QCOMPARE(db::upgradeSchema(conn, due).text(), QString());
    QCOMPARE(db::appliedVersions(conn), QList<int>({1, 2}));
    // The same two rows survive the upgrade that sets the fill factor.
    QCOMPARE(column(conn, "SELECT CODICE || '|' || CAST(DATA AS TEXT) FROM MOVIMENTI ORDER BY CODICE"),
             (QStringList{"M1|20240201", "M2|20240131"}));
    if (pg)
        QCOMPARE(column(conn, opzioni), QStringList{"fillfactor=60"});

    VENDARO_TEST_DATABASE(nuovo, engine);
    QSqlDatabase conn2 = nuovo.db();
    QCOMPARE(db::createSchema(conn2, due).text(), QString());
    QCOMPARE(db::appliedVersions(conn2), QList<int>({1, 2}));
    if (pg)
        QCOMPARE(column(conn2, opzioni), QStringList{"fillfactor=60"});
    // Only PostgreSQL renders the option, as a WITH clause after the closing parenthesis; on
    // SQLite the statement ends at the table's closing parenthesis.
    QVERIFY(db::renderDdl(due.tables().last(), database.engine()).first().endsWith(
            pg ? ")\n) WITH (fillfactor=60)" : ")\n)"));
}

// Two workstations started at the same moment on a database one version behind: one upgrades,
// the other waits for it and finds the version there; both start. On the server both meet a
// third workstation's open work on the table first, so that both are in the middle of it.
void tst_Schema::upgradeAtOnce()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    QCOMPARE(db::createSchema(conn, example::schema()).text(), QString());
    const bool pg = database.engine() == db::Engine::PostgreSQL;
    // On PostgreSQL a third connection holds MOVIMENTI in an open transaction, so both starting
    // workstations block on the same table before either can finish.
    db::testing::AltraConnessione terza(database);
    QVERIFY(terza.isOpen());
    QSqlDatabase aperta = terza.db();
    if (pg) {
        QVERIFY(aperta.transaction());
        QCOMPARE(column(aperta, "SELECT COUNT(*) FROM MOVIMENTI"), QStringList{"0"});
    }

    const db::Schema due = conRiga(2);
    Postazione prima(database.connection(), database.connectionName() + "_prima", due);
    Postazione seconda(database.connection(), database.connectionName() + "_seconda", due);
    prima.start();
    seconda.start();
    if (pg) {
        // Waits until exactly two sessions wait for a lock, meaning both workstations are blocked,
        // then commits to release them together.
        QTRY_COMPARE(inAttesa(conn), 2);
        QVERIFY(aperta.commit());
    }
    QVERIFY(prima.wait(60000));
    QVERIFY(seconda.wait(60000));
    QCOMPARE(prima.esito, QString());
    QCOMPARE(seconda.esito, QString());
    QCOMPARE(db::appliedVersions(conn), QList<int>({1, 2}));
    // COUNT(RIGA) returns "0" only if the column exists; had it been missing, `column` would have
    // returned an ERROR entry.
    QCOMPARE(column(conn, "SELECT COUNT(RIGA) FROM MOVIMENTI"), QStringList{"0"});
}

// On the server an upgrade waits a bounded time for a table that another workstation's open work
// holds, then gives up whole with the engine's refusal for a lock; a rewrite that changes no
// column is not waited for: it is left, with its version, to a start that finds the table free.
void tst_Schema::upgradeWaitsBounded()
{
    VENDARO_TEST_DATABASE(database, db::testing::Postgres);
    QSqlDatabase conn = database.db();
    QCOMPARE(db::createSchema(conn, example::schema()).text(), QString());
    QSqlQuery q(conn);
    QVERIFY(db::exec(q, "INSERT INTO MOVIMENTI (CODICE, DATA) VALUES (?, ?)", {"M1", 20240131}));
    // Only so that a wait without bound ends too.
    QVERIFY(q.exec("SET statement_timeout = '20s'"));

    db::testing::AltraConnessione altra(database);
    QVERIFY(altra.isOpen());
    QSqlDatabase aperta = altra.db();
    QVERIFY(aperta.transaction());
    QCOMPARE(column(aperta, "SELECT COUNT(*) FROM MOVIMENTI"), QStringList{"1"});

    // The other connection's open transaction holds the table, and adding a column cannot proceed
    // without it, so the upgrade fails with the lock-not-available state.
    const QSqlError e = db::upgradeSchema(conn, conRiga(2));
    QCOMPARE(e.nativeErrorCode(), QString::fromLatin1(db::LockNotAvailableState));
    QVERIFY(db::isLockRefusal(e));
    // The failed upgrade leaves no trace: the version is still 1 and column riga does not exist.
    QCOMPARE(db::appliedVersions(conn), QList<int>({1}));
    QCOMPARE(column(conn, "SELECT COUNT(*) FROM information_schema.columns "
                          "WHERE table_name = 'movimenti' AND column_name = 'riga'"),
             QStringList{"0"});

    db::Schema riempi;
    riempi.add(example::categorie());
    riempi.add(example::movimenti().fillFactorSince(2, 60));
    const QString opzioni = "SELECT COALESCE(array_to_string(reloptions, ','), '-') FROM pg_class "
                            "WHERE relname = 'movimenti'";
    // The fill-factor-only version reports no error. Its option is already set while version 2 is
    // not recorded, so the rewrite is left for a later start.
    QCOMPARE(db::upgradeSchema(conn, riempi).text(), QString());
    QCOMPARE(db::appliedVersions(conn), QList<int>({1}));
    QCOMPARE(column(conn, opzioni), QStringList{"fillfactor=60"});

    QVERIFY(aperta.commit());
    // After the commit the same upgrade completes, records version 2 and keeps the existing row.
    QCOMPARE(db::upgradeSchema(conn, riempi).text(), QString());
    QCOMPARE(db::appliedVersions(conn), QList<int>({1, 2}));
    QCOMPARE(column(conn, "SELECT CODICE FROM MOVIMENTI"), QStringList{"M1"});
}

void tst_Schema::createIsOneTransaction()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();

    // ZETA belongs to version 1 itself, so its seed failure must undo the creation of the example
    // tables as well.
    db::Schema schema = example::schema();
    // The second table's seed breaks the unique description: nothing may remain.
    schema.add(db::TableDef("ZETA", 1).add(db::Column::text("A", 3).notNull()).unique({"A"})
                       .seed({{"A", "abc"}}).seed({{"A", "ABC"}}));
    const QSqlError e = db::createSchema(conn, schema);
    QVERIFY(e.isValid());
    // driverText carries the "Errore nella struttura del database" prefix followed by the
    // statement that failed, while databaseText carries the engine's own message.
    QVERIFY2(e.driverText().startsWith(
                     "Errore nella struttura del database: INSERT INTO ZETA (A) VALUES (?)"),
             qPrintable(e.driverText()));
    QVERIFY(!e.databaseText().isEmpty());
    const QString tables = database.engine() == db::Engine::PostgreSQL
            ? "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()"
            : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'";
    // No table remains, not even the version table, so appliedVersions returns an empty list.
    QCOMPARE(column(conn, tables), QStringList{"0"});
    QCOMPARE(db::appliedVersions(conn), QList<int>());
}

// Checks that text columns compare, match, sort and enforce uniqueness without regard to case,
// accented letters included, and that length limits count characters.
void tst_Schema::textRules()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    QCOMPARE(db::createSchema(conn, example::schema()).text(), QString());

    QSqlQuery q(conn);
    const char *insert = "INSERT INTO MOVIMENTI (CODICE, CATEGORIA, DATA) VALUES (?, ?, 20240101)";
    QVERIFY(db::exec(q, insert, {"m1", "CITTÀ"}));
    QVERIFY(db::exec(q, insert, {"m2", "beta"}));
    QVERIFY(db::exec(q, insert, {"m3", "Alfa"}));
    QVERIFY(db::exec(q, insert, {"m4", "GAMMA"}));
    QVERIFY(db::exec(q, insert, {"m5", "delta"}));

    const QString byCategory = "SELECT CODICE FROM MOVIMENTI WHERE CATEGORIA %1 ? ORDER BY CODICE";
    // 'città' equals the stored 'CITTÀ' under both = and LIKE, so the case folding also covers À.
    QCOMPARE(column(conn, byCategory.arg("="), {"città"}), QStringList{"m1"});
    QCOMPARE(column(conn, byCategory.arg("LIKE"), {"citt%"}), QStringList{"m1"});
    QCOMPARE(column(conn, byCategory.arg("LIKE"), {"%À"}), QStringList{"m1"});
    QCOMPARE(column(conn, byCategory.arg("="), {"ALFA"}), QStringList{"m3"});
    // The ordering ignores case: Alfa, beta, delta, GAMMA rather than upper-case values first. The
    // <> comparison with 'CITTà' excludes the stored 'CITTÀ'.
    QCOMPARE(column(conn, "SELECT CATEGORIA FROM MOVIMENTI WHERE CATEGORIA <> ? ORDER BY CATEGORIA",
                    {"CITTà"}),
             QStringList({"Alfa", "beta", "delta", "GAMMA"}));
    QCOMPARE(column(conn, "SELECT CODICE FROM MOVIMENTI WHERE CODICE IN (?, ?) ORDER BY CODICE",
                    {"M2", "M4"}),
             QStringList({"m2", "m4"}));
    // upper() must turn the accented à into À as well.
    QCOMPARE(column(conn, "SELECT upper(CATEGORIA) FROM MOVIMENTI WHERE CODICE = ?", {"M1"}),
             QStringList{"CITTÀ"});

    // Unique codes refuse a spelling that differs only in case, accented letters included.
    QVERIFY(!db::exec(q, insert, {"M1", "x"}));
    QVERIFY(db::exec(q, "INSERT INTO CATEGORIE (CODICE, DESCRIZIONE) VALUES (?, ?)", {"abc", "città"}));
    QVERIFY(!db::exec(q, "INSERT INTO CATEGORIE (CODICE, DESCRIZIONE) VALUES (?, ?)", {"ABC", "altra"}));
    QVERIFY(!db::exec(q, "INSERT INTO CATEGORIE (CODICE, DESCRIZIONE) VALUES (?, ?)", {"xyz", "CITTÀ"}));

    // text(n) holds n characters, counted as characters.
    QVERIFY(db::exec(q, "INSERT INTO CATEGORIE (CODICE, DESCRIZIONE) VALUES (?, ?)",
                     {"àèìòùàèìòù", "d1"}));
    QVERIFY(!db::exec(q, "INSERT INTO CATEGORIE (CODICE, DESCRIZIONE) VALUES (?, ?)", {"abcdefghijk", "d2"}));
}

void tst_Schema::moneyRoundTrip()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    QCOMPARE(db::createSchema(conn, example::schema()).text(), QString());

    // The amounts cover an ordinary value, the smallest negative step, the largest qint64 unit
    // count and the negated maximum, so both ends of the stored range round-trip.
    const QList<Money> amounts = {*Money::parse(u"12,3456"), *Money::parse(u"-0,0001"),
                                  Money::fromUnits(std::numeric_limits<qint64>::max()), -Money::max()};
    QSqlQuery q(conn);
    for (int i = 0; i < amounts.size(); ++i) {
        QVERIFY(db::exec(q, "INSERT INTO MOVIMENTI (CODICE, DATA, IMPORTO) VALUES (?, 20240101, ?)",
                         {QString("m%1").arg(i), QVariant::fromValue(amounts.at(i))}));
    }
    // 12,3456 is stored as the integer 123456: the column holds a unit count, not a decimal.
    QCOMPARE(column(conn, "SELECT IMPORTO FROM MOVIMENTI WHERE CODICE = 'm0'"), QStringList{"123456"});

    db::Schema schema = example::schema();
    db::Recordset rs;
    db::RecordsetOptions options;
    // Passing the schema lets the Recordset type IMPORTO as Money from the column definition.
    options.schema = &schema;
    QVERIFY(rs.open(conn, "SELECT CODICE, IMPORTO FROM MOVIMENTI ORDER BY CODICE", {}, options));
    for (int i = 0; i < amounts.size(); ++i) {
        // ORDER BY CODICE returns m0 to m3 in insertion order, so row i matches amounts[i]. The
        // lookups "IMPORTO" and "importo" both find the column.
        QCOMPARE(rs.value("IMPORTO").metaType(), QMetaType::fromType<Money>());
        QCOMPARE(rs.value("importo").value<Money>(), amounts.at(i));
        rs.moveNext();
    }
    QCOMPARE(amounts.first().toString(4), "12,3456");

    // A sum is typed by the caller.
    options.columnTypes.insert("TOTALE", db::ColumnType::Money);
    QVERIFY(rs.open(conn, "SELECT SUM(IMPORTO) AS TOTALE FROM MOVIMENTI WHERE CODICE IN ('m0', 'm1')", {},
                    options));
    // The sum of m0 and m1 is 12,3456 + (-0,0001) = 12,3455, read back as Money under the
    // mixed-case name "Totale".
    QCOMPARE(rs.value("Totale").value<Money>(), *Money::parse(u"12,3455"));
}

// Runs the suite with a QCoreApplication and no GUI. The moc include is needed because tst_Schema,
// a Q_OBJECT class, is defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_Schema)
#include "tst_schema.moc"
