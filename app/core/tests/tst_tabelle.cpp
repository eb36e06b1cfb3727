/*
 * Creates the program's tables on each test engine and holds them to lists written out here:
 * tables and columns, built-in rows, unique and required keys, the engine-numbered movement ID,
 * column defaults and widths, and SQLite query plans. createTables is the shared first step: it
 * registers every table through warehouse::RegistraTutteLeTabelle into a db::Schema and passes
 * that schema to db::createSchema. Each test then reads back through rows, run or planOf.
 * expectedColumns is the one table list that tablesAndColumns, builtInRows and
 * registeringTwiceIsRefused compare against. Plan tests run on SqlCipher only, since they read
 * SQLite's EXPLAIN QUERY PLAN.
 */
#include "app/core/tabelle/warehouse.h"
#include "platform/db/query.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/rows.h"
#include "platform/db/testsupport/testdatabase.h"

#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// A new database made with the program's tables, checked against what the tables must hold:
// the lists below are written out here, not read from the definitions.
class tst_Tabelle : public QObject
{
    Q_OBJECT

private slots:
    // A _data slot calling addEngineRows gives its test one row per engine; the _data slots
    // defined below build their own rows.
    void tablesAndColumns_data() { db::testing::addEngineRows(); }
    void tablesAndColumns();
    void builtInRows_data() { db::testing::addEngineRows(); }
    void builtInRows();
    void keysAreUniqueAndRequired_data();
    void keysAreUniqueAndRequired();
    void movementsAreNumberedByTheEngine_data() { db::testing::addEngineRows(); }
    void movementsAreNumberedByTheEngine();
    void aCounterMustBeTheWholeKey_data();
    void aCounterMustBeTheWholeKey();
    void defaults_data();
    void defaults();
    void ibanColumnsHoldTheLongestIban_data();
    void ibanColumnsHoldTheLongestIban();
    void lookUpsUseAnIndex_data();
    void lookUpsUseAnIndex();
    void movementTotalsReadOnlyAnIndex_data();
    void movementTotalsReadOnlyAnIndex();
    void movementArticleLookUpReadsOnlyAnIndex_data();
    void movementArticleLookUpReadsOnlyAnIndex();
    void registeringTwiceIsRefused();
};

namespace {

using Columns = QMap<QString, QStringList>;

// Maps each table name to every column it must have, 17 tables in all; the table lists of several
// tests come from its keys, so a new table must be added here too. The names keep their written
// case, and the comparisons upper-case them.
const Columns &expectedColumns()
{
    static const Columns columns = {
        {"ARTICOLI_CATEGORIE", {"CODICE", "NOME_CATEGORIA"}},
        {"ARTICOLI_SUBCATEGORIE", {"CODICE", "CODICE_CATEGORIA", "NOME_CATEGORIA", "NOME_SUBCATEGORIA"}},
        {"CODICI_IVA", {"CODICE", "DESCRIZIONE", "ALIQUOTA"}},
        {"SOGGETTI_TIPO", {"TipoSoggetto", "Azione", "Icona"}},
        {"REPERIBILI_COSTANTI", {"ConstReperibile", "Icona"}},
        {"ARTICOLI_ANAGRAFICA",
         {"CODICE", "INATTIVO", "DESCRIZIONE", "CODICE_CATEGORIA", "NOME_CATEGORIA", "CODICE_SUBCATEGORIA",
          "NOME_SUBCATEGORIA", "UM", "CODICE_FORNITORE", "NOME_FORNITORE", "COSTO_IMPONIBILE", "COSTO_IVA",
          "COSTO_IVATO", "PREZZO_IMPONIBILE", "PREZZO_IVA", "PREZZO_IVATO", "IVA_CODICE", "IVA_DESCRIZIONE",
          "IVA_ALIQUOTA", "SCORTA_MINIMA", "QUANTITA_DISPONIBILE", "NOTES"}},
        {"SOGGETTI_ANAGRAFICA",
         {"CODICE_SOGGETTO", "RAGIONE_SOCIALE", "TipoSoggetto", "TipoSoggettoAction", "INDIRIZZO", "Citta",
          "Cap", "Provincia", "Regione", "Stato", "IdStato", "PIVA", "CF", "IVA_CODICE", "IVA_DESCRIZIONE",
          "IVA_ALIQUOTA", "CodicePagamento", "DescPagamento", "DataNascita", "Fatturato", "Notes",
          "Inattivo", "BancaNome", "BancaAgenzia", "BancaAbi", "BancaCab", "BancaIban"}},
        {"Citta", {"CODICE", "Citta", "Provincia", "CAP", "Regione", "Stato", "IDStato"}},
        {"REPERIBILI",
         {"CODICE", "CODICE_SOGGETTO", "CODICE_DEPOSITO", "ConstReperibile", "Numero", "Descrizione"}},
        {"SOGGETTI_INDIRIZZI",
         {"CODICE", "CODICE_SOGGETTO", "Intestazione", "Indirizzo", "Citta", "Provincia", "CAP", "Regione",
          "Stato", "IDStato", "Notes"}},
        {"CAT_PAGA", {"CAT", "DESCRIZIONE", "CODICE", "RIBA"}},
        {"TipiPagamenti",
         {"Codice", "Descrizione", "CAT", "CAT_DESCR", "fINATTIVO", "NrRate", "FREQ_SCAD", "GoM_FREQ_SCAD",
          "INIZIO_SCAD", "GoM_INIZIO_SCAD", "GiornoScad", "Notes", "UtenteADD", "UtenteMOD", "DataADD",
          "DataMOD", "I_MESE", "II_MESE", "GIORNO_MESI_SLITTATI", "SLITTA_SCADENZE_SU_SLITTATE", "NO_SABATO",
          "NO_DOMENICA", "IVA", "SCONTO", "COSTO", "FREQ_COSTO", "CAT_RIBA"}},
        {"SCADENZE",
         {"CODICE", "SCADENZA_DATA", "SCADENZA_IMPORTO_ATTIVO", "SCADENZA_IMPORTO_PASSIVO",
          "SCADENZA_IMPORTO_PAGATO", "ABBUONO", "SALDATA", "ENTRATA", "RIBA", "RIBA_EMESSA",
          "CODICE_SOGGETTO", "RAGIONE_SOCIALE", "ORIGINE", "TABELLA_ORIGINE", "CODICE_TABELLA_ORIGINE",
          "DESCRIZIONE", "ANNOTAZIONI", "NOTE_ORIGINE", "AVVISA", "CODICE_RISORSA", "DESCRIZIONE_RISORSA",
          "CODICE_MASTRINO", "DESCRIZIONE_MASTRINO", "RIPROPONI", "RIPROPONI_INTERVALLO",
          "RIPROPONI_QUANTITA"}},
        {"SCADENZE_PAGAMENTI",
         {"CODICE", "CODICE_SCADENZA", "DESCRIZIONE", "CODICE_SOGGETTO", "RAGIONE_SOCIALE", "MOVIMENTO_DATA",
          "MOVIMENTO_IMPORTO", "CODICE_PRIMA_NOTA", "MASTRINO_CODICE", "MASTRINO_DESCRIZIONE",
          "RISORSA_CODICE", "RISORSA_DESCRIZIONE", "ANNOTAZIONI", "ENTRATA", "ABBUONO"}},
        {"FATTURE_ATTIVE_TESTA",
         {"CODICE", "DOCUMENTO_NR", "DOCUMENTO_NR_VAR", "DOCUMENTO_DATA", "DOCUMENTO_CAUSALE",
          "DOCUMENTO_TIPO", "DOCUMENTO_SPEDITO", "CLI_CODICE_SOGGETTO", "CLI_RAGIONE_SOCIALE",
          "CLI_INDIRIZZO", "CLI_CITTA", "CLI_CAP", "CLI_PROVINCIA", "CLI_REGIONE", "CLI_STATO",
          "CLI_STATO_ID", "CLI_IVA_CODICE", "CLI_IVA_DESCRIZIONE", "CLI_IVA_ALIQUOTA", "CLI_PARTITA_IVA",
          "CLI_CODICE_FISCALE", "BANCA_CLI_ABI", "BANCA_CLI_CAB", "BANCA_CLI_IBAN", "BANCA_CLI_NOME",
          "BANCA_CLI_FILIALE", "CLI_PAGAMENTO_CODICE", "CLI_PAGAMENTO_DESCRIZIONE", "TRASPORTO_A_CURA",
          "NOTES", "SCADENZE_MANUALI"}},
        {"FATTURE_ATTIVE_CORPO",
         {"CODICE", "CODICE_FATTURA_TESTA", "ORIGINE", "ARTICOLO_CATEGORIA_CODICE",
          "ARTICOLO_CATEGORIA_NOME", "ARTICOLO_SUBCATEGORIA_CODICE", "ARTICOLO_SUBCATEGORIA_NOME",
          "ARTICOLO_CODICE_FORNITORE", "ARTICOLO_NOME_FORNITORE", "ARTICOLO_CODICE", "ARTICOLO_NOME",
          "ARTICOLO_UM", "IVA_CODICE", "IVA_DESCRIZIONE", "IVA_ALIQUOTA", "QTA", "COSTO_UNITARIO",
          "COSTO_RIGA", "PREZZO_UNITARIO", "PREZZO_RIGA", "NR_RIGA"}},
        {"MAGAZZINO",
         {"ID", "DATA", "ldata", "ORA", "lORA", "TIPO_MOVIMENTO", "CODICE_ARTICOLO", "DESCRIZIONE_ARTICOLO",
          "ARTICOLO_UM", "CODICE_CATEGORIA", "NOME_CATEGORIA", "CODICE_SUBCATEGORIA", "NOME_SUBCATEGORIA",
          "CODICE_SOGGETTO", "RAGIONE_SOCIALE", "COSTO_ARTICOLO", "COSTO_IVA", "COSTO_IVATO",
          "PREZZO_ARTICOLO", "PREZZO_IVA", "PREZZO_IVATO", "IVA_CODICE", "IVA_DESCRIZIONE", "IVA_ALIQUOTA",
          "SCORTA_MINIMA", "Notes", "QUANTITA_PRECEDENTE", "QUANTITA_MOVIMENTO", "QUANTITA_ATTUALE",
          "CODICE_ORIGINE_TESTA", "CODICE_ORIGINE_CORPO"}},
    };
    return columns;
}

// Takes the list by value and returns it upper-cased and sorted, so two lists compare equal
// whatever order and letter case the names arrive in; e.g. {"Citta", "CODICE"} becomes {"CITTA",
// "CODICE"}.
QStringList upperSorted(QStringList names)
{
    for (QString &n : names)
        n = n.toUpper();
    names.sort();
    return names;
}

// An invalid QSqlError means success, which is what every caller checks; a false from
// RegistraTutteLeTabelle becomes an error saying a table was registered twice, and nothing is
// created.
QSqlError createTables(QSqlDatabase database)
{
    db::Schema schema;
    if (!warehouse::RegistraTutteLeTabelle(schema))
        return QSqlError(QStringLiteral("a table was registered twice"), QString());
    return db::createSchema(database, schema);
}

// The tables of the connection's own schema, without the engine's and the schema's own.
QStringList tablesOf(QSqlDatabase database, db::Engine engine)
{
    QSqlQuery q(database);
    // PostgreSQL lists the tables through information_schema, limited to current_schema() so that
    // other schemas' tables stay out; SQLite lists them from sqlite_master.
    const bool ok = q.exec(engine == db::Engine::PostgreSQL
                                   ? QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                    "WHERE table_schema = current_schema()")
                                   : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!ok)
        return {"ERROR: " + q.lastError().text()};
    QStringList names;
    while (q.next()) {
        const QString name = q.value(0).toString().toUpper();
        // Names are upper-cased first, so the schema's version table and SQLite's own sequence
        // table are dropped whatever their case; expectedColumns lists neither.
        if (name != QLatin1String("VERSIONI_SCHEMA") && name != QLatin1String("SQLITE_SEQUENCE"))
            names.append(name);
    }
    names.sort();
    return names;
}

using db::testing::rows;

bool run(QSqlDatabase database, const QString &sql, const QVariantList &values = {})
{
    // Runs a statement and returns only whether it succeeded, without logging, because several
    // tests expect it to fail.
    QSqlQuery q(database);
    return db::exec(q, sql, values);
}

// The steps of SQLite's plan for `sql`, each of its values bound as a text.
QStringList planOf(QSqlDatabase database, const QString &sql)
{
    QSqlQuery q(database);
    // Every '?' in sql is counted as a parameter and bound to the text "X", so sql must hold no
    // other '?'. Column 3 of EXPLAIN QUERY PLAN is a step's text, e.g. "SEARCH TABLE MAGAZZINO
    // USING ...".
    if (!db::exec(q, "EXPLAIN QUERY PLAN " + sql, QVariantList(sql.count(u'?'), QVariant("X"))))
        return {"ERROR: " + q.lastError().text()};
    QStringList plan;
    while (q.next())
        plan.append(q.value(3).toString());
    return plan;
}

} // namespace

void tst_Tabelle::tablesAndColumns()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    // Each test starts from the empty database VENDARO_TEST_DATABASE gives it and creates every
    // table itself.
    const QSqlError error = createTables(conn);
    QVERIFY2(!error.isValid(), qPrintable(error.text()));

    // The tables found must be exactly those listed, no more and no fewer, once both sides are
    // upper-cased and sorted.
    QCOMPARE(tablesOf(conn, database.engine()), upperSorted(expectedColumns().keys()));
    for (auto it = expectedColumns().begin(); it != expectedColumns().end(); ++it) {
        QSqlQuery q(conn);
        // With WHERE 1 = 0 the query returns no rows, but its record still names every column.
        QVERIFY2(q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(it.key())),
                 qPrintable(q.lastError().text()));
        QStringList actual;
        for (int i = 0; i < q.record().count(); ++i)
            actual.append(q.record().fieldName(i));
        // The table's name leads each list, so that a difference names its table.
        QCOMPARE(QStringList(it.key()) + upperSorted(actual),
                 QStringList(it.key()) + upperSorted(it.value()));
    }
}

void tst_Tabelle::builtInRows()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    const QSqlError error = createTables(conn);
    QVERIFY2(!error.isValid(), qPrintable(error.text()));

    // Only these two tables come with rows. rows() joins each row's values with '|' and shows a
    // Null as NULL, so "CLIENTE|A|NULL" is a row whose Icona is Null.
    QCOMPARE(rows(conn, "SELECT TipoSoggetto, Azione, Icona FROM SOGGETTI_TIPO ORDER BY TipoSoggetto"),
             QStringList({"CLIENTE|A|NULL", "CONTATTO|C|NULL", "FORNITORE|P|NULL"}));
    QCOMPARE(rows(conn, "SELECT ConstReperibile, Icona FROM REPERIBILI_COSTANTI ORDER BY ConstReperibile"),
             QStringList({"CELLULARE|NULL", "FAX|NULL", "POSTA ELETTRONICA|NULL", "TELEFONO|NULL"}));

    // Every other table starts empty.
    for (const QString &table : expectedColumns().keys()) {
        if (table == QLatin1String("SOGGETTI_TIPO") || table == QLatin1String("REPERIBILI_COSTANTI"))
            continue;
        QCOMPARE(QStringList(table) + rows(conn, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)),
                 QStringList({table, "0"}));
    }
}

void tst_Tabelle::keysAreUniqueAndRequired_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    // The key of every table except MAGAZZINO, whose ID is a counter and is checked by
    // movementsAreNumberedByTheEngine.
    const QList<std::pair<QString, QString>> keys = {
        {"ARTICOLI_CATEGORIE", "CODICE"},   {"ARTICOLI_SUBCATEGORIE", "CODICE"},
        {"CODICI_IVA", "CODICE"},           {"SOGGETTI_TIPO", "TipoSoggetto"},
        {"REPERIBILI_COSTANTI", "ConstReperibile"}, {"ARTICOLI_ANAGRAFICA", "CODICE"},
        {"SOGGETTI_ANAGRAFICA", "CODICE_SOGGETTO"}, {"Citta", "CODICE"},
        {"REPERIBILI", "CODICE"},           {"SOGGETTI_INDIRIZZI", "CODICE"},
        {"CAT_PAGA", "CAT"},                {"TipiPagamenti", "Codice"},
        {"SCADENZE", "CODICE"},             {"SCADENZE_PAGAMENTI", "CODICE"},
        {"FATTURE_ATTIVE_TESTA", "CODICE"}, {"FATTURE_ATTIVE_CORPO", "CODICE"},
    };
    for (const QString &engine : db::testing::engines()) {
        for (const auto &[table, key] : keys)
            QTest::newRow(qPrintable(engine + '/' + table)) << engine << table << key;
    }
}

void tst_Tabelle::keysAreUniqueAndRequired()
{
    QFETCH(QString, engine);
    QFETCH(QString, table);
    QFETCH(QString, key);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    const QSqlError error = createTables(conn);
    QVERIFY2(!error.isValid(), qPrintable(error.text()));

    // Only the key column is inserted, so every other column of each table must accept being left
    // out.
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, key);
    // Traced: K1 goes in, a second K1 and a Null key are refused, K2 goes in, and exactly two rows
    // remain, so the refused inserts left nothing behind.
    QVERIFY(run(conn, insert, {"K1"}));
    QVERIFY(!run(conn, insert, {"K1"}));
    QVERIFY(!run(conn, insert, {QVariant()}));
    QVERIFY(run(conn, insert, {"K2"}));
    QCOMPARE(rows(conn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IN ('K1', 'K2')").arg(table, key)),
             QStringList("2"));
}

void tst_Tabelle::movementsAreNumberedByTheEngine()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    const QSqlError error = createTables(conn);
    QVERIFY2(!error.isValid(), qPrintable(error.text()));

    // The stock forms add a row to the empty result of this query and leave ID to the engine.
    db::Schema schema;
    warehouse::RegistraTutteLeTabelle(schema);
    db::RecordsetOptions options;
    options.schema = &schema;
    for (const char *article : {"A1", "A2", "A3"}) {
        db::Recordset rs;
        // ID=0 matches no row, since the numbers start at 1, so the recordset opens empty and
        // addNew starts the first row.
        QVERIFY2(rs.open(conn, "SELECT * FROM MAGAZZINO WHERE ID=0", {}, options),
                 qPrintable(rs.lastError().text()));
        QVERIFY2(rs.addNew(), qPrintable(rs.lastError().text()));
        QVERIFY(rs.setValue("CODICE_ARTICOLO", QString::fromLatin1(article)));
        QVERIFY(rs.setValue("TIPO_MOVIMENTO", "CARICO"));
        QVERIFY2(rs.update(), qPrintable(rs.lastError().text()));
        // The new row knows its number at once, so it can be changed without a requery.
        QCOMPARE(rs.value("ID").toLongLong(), qlonglong(article[1] - '0'));
        // The second update must change the row just inserted; had it inserted another row, a
        // CARICO row would remain and the DISTINCT check below would show it.
        QVERIFY(rs.setValue("TIPO_MOVIMENTO", "SCARICO"));
        QVERIFY2(rs.update(), qPrintable(rs.lastError().text()));
    }
    QCOMPARE(rows(conn, "SELECT DISTINCT TIPO_MOVIMENTO FROM MAGAZZINO"), QStringList("SCARICO"));
    const QStringList ids = rows(conn, "SELECT ID, CODICE_ARTICOLO FROM MAGAZZINO ORDER BY ID");
    QCOMPARE(ids, QStringList({"1|A1", "2|A2", "3|A3"}));

    // A deleted last number is not given again.
    QVERIFY(run(conn, "DELETE FROM MAGAZZINO WHERE ID = 3"));
    // ID is left out, so the engine picks it; after 3 is deleted, A4 gets 4, not 3 again.
    QVERIFY(run(conn, "INSERT INTO MAGAZZINO (CODICE_ARTICOLO) VALUES (?)", {"A4"}));
    QCOMPARE(rows(conn, "SELECT ID FROM MAGAZZINO WHERE CODICE_ARTICOLO = ?", {"A4"}), QStringList("4"));
}

void tst_Tabelle::aCounterMustBeTheWholeKey_data()
{
    QTest::addColumn<QStringList>("key");
    QTest::addColumn<bool>("withDefault");
    QTest::addColumn<bool>("accepted");
    // Only an ID that alone forms the primary key and has no default is accepted as a counter; the
    // other three cases must fail with one and the same message.
    QTest::newRow("whole key") << QStringList("ID") << false << true;
    QTest::newRow("part of the key") << QStringList({"ID", "CODICE"}) << false << false;
    QTest::newRow("not the key") << QStringList("CODICE") << false << false;
    QTest::newRow("with a default") << QStringList("ID") << true << false;
}

void tst_Tabelle::aCounterMustBeTheWholeKey()
{
    QFETCH(QStringList, key);
    QFETCH(bool, withDefault);
    QFETCH(bool, accepted);
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QSqlDatabase conn = database.db();

    db::Column counter = db::Column::autoNumber("ID");
    if (withDefault)
        counter.defaultsTo(1);
    db::Schema schema;
    schema.add(db::TableDef("CONTATI")
                       .add(counter)
                       .add(db::Column::text("CODICE", 10).notNull())
                       .primaryKey(key));
    // The refusal comes back from db::createSchema itself, its message in databaseText().
    const QSqlError error = db::createSchema(conn, schema);
    QCOMPARE(error.isValid(), !accepted);
    if (!accepted) {
        QCOMPARE(error.databaseText(),
                 QStringLiteral("il contatore CONTATI.ID deve essere l'intera chiave primaria, "
                                "senza valore predefinito"));
    }
}

void tst_Tabelle::defaults_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("expected");

    struct Case
    {
        const char *name;
        const char *table;
        const char *key;
        const char *columns;
        const char *expected;
    };
    // rows() shows a Null as NULL, so an empty field between two bars is an empty value, not a
    // Null.
    const Case cases[] = {
        // What the payment-terms panel needs of rows this program makes.
        {"category", "CAT_PAGA", "CAT", "RIBA", "NO"},
        {"payment type, panel columns", "TipiPagamenti", "Codice",
         "I_MESE, II_MESE, GIORNO_MESI_SLITTATI, SLITTA_SCADENZE_SU_SLITTATE, NO_SABATO, NO_DOMENICA, IVA, "
         "SCONTO, COSTO, FREQ_COSTO, CAT_RIBA",
         "||Nessuno|0|0|0|0|0|0|0|NO"},
        {"payment type, plan", "TipiPagamenti", "Codice",
         "NrRate, FREQ_SCAD, GoM_FREQ_SCAD, INIZIO_SCAD, GoM_INIZIO_SCAD, GiornoScad, fINATTIVO",
         "1|0|1|0|1|Nessuno|0"},
        // The amount column a deadline does not use counts as 0.
        {"deadline", "SCADENZE", "CODICE",
         "SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PASSIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA, "
         "RIBA_EMESSA",
         "0|0|0|0|0|0"},
        {"payment", "SCADENZE_PAGAMENTI", "CODICE", "ABBUONO, ENTRATA", "0|0"},
        // A line leaves what it does not write Null: a Null rate marks a descriptive line.
        {"invoice line", "FATTURE_ATTIVE_CORPO", "CODICE",
         "IVA_ALIQUOTA, QTA, PREZZO_UNITARIO, PREZZO_RIGA, ARTICOLO_UM", "NULL|NULL|NULL|NULL|NULL"},
        {"invoice head", "FATTURE_ATTIVE_TESTA", "CODICE",
         "DOCUMENTO_NR_VAR, SCADENZE_MANUALI, DOCUMENTO_SPEDITO, CLI_IVA_ALIQUOTA", "|0|0|NULL"},
        {"subject", "SOGGETTI_ANAGRAFICA", "CODICE_SOGGETTO", "RAGIONE_SOCIALE, Inattivo, DataNascita",
         "NULL|0|NULL"},
        {"article", "ARTICOLI_ANAGRAFICA", "CODICE", "INATTIVO, QUANTITA_DISPONIBILE, IVA_ALIQUOTA",
         "NO|0|NULL"},
    };
    for (const QString &engine : db::testing::engines()) {
        for (const Case &c : cases) {
            QTest::newRow(qPrintable(engine + '/' + c.name))
                    << engine << c.table << c.key << c.columns << c.expected;
        }
    }
}

void tst_Tabelle::defaults()
{
    QFETCH(QString, engine);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, columns);
    QFETCH(QString, expected);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    const QSqlError error = createTables(conn);
    QVERIFY2(!error.isValid(), qPrintable(error.text()));

    // Only the key is given, so every column read back holds its default. E.g. for "payment type,
    // panel columns", I_MESE and II_MESE read empty, GIORNO_MESI_SLITTATI reads Nessuno, the next
    // seven read 0, and CAT_RIBA reads NO. This row is the table's only one, so the SELECT needs
    // no WHERE.
    QVERIFY(run(conn, QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, key), {"K1"}));
    QCOMPARE(rows(conn, QStringLiteral("SELECT %1 FROM %2").arg(columns, table)), QStringList(expected));
}

void tst_Tabelle::ibanColumnsHoldTheLongestIban_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    // The two columns that hold an IBAN, on each engine.
    for (const QString &engine : db::testing::engines()) {
        QTest::newRow(qPrintable(engine + "/subject"))
                << engine << "SOGGETTI_ANAGRAFICA" << "CODICE_SOGGETTO" << "BancaIban";
        QTest::newRow(qPrintable(engine + "/invoice head"))
                << engine << "FATTURE_ATTIVE_TESTA" << "CODICE" << "BANCA_CLI_IBAN";
    }
}

// An IBAN has up to 34 characters (an Italian one 27): every column that holds one takes them
// all and refuses a longer text.
void tst_Tabelle::ibanColumnsHoldTheLongestIban()
{
    QFETCH(QString, engine);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, column);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    const QSqlError error = createTables(conn);
    QVERIFY2(!error.isValid(), qPrintable(error.text()));

    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, key, column);
    const QString italiano = QStringLiteral("IT60X0542811101000000123456");
    // "GB" padded with '7' up to 34 characters, the longest allowed; one more '7' makes 35, which
    // must be refused. SQLite does not enforce a declared VARCHAR length, so on SqlCipher the
    // refusal cannot come from the declared length alone.
    const QString massimo = QStringLiteral("GB").leftJustified(34, u'7');
    QVERIFY(run(conn, insert, {"K1", italiano}));
    QVERIFY(run(conn, insert, {"K2", massimo}));
    QVERIFY(!run(conn, insert, {"K3", massimo + u'7'}));
    // Ordered by key, K1 then K2 come back as written, and the refused K3 left no row.
    QCOMPARE(rows(conn, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(column, table, key)),
             QStringList({italiano, massimo}));
}

void tst_Tabelle::lookUpsUseAnIndex_data()
{
    // Each look-up holds only '?' parameters, which planOf binds, so every statement can be
    // planned as written.
    QTest::addColumn<QString>("sql");

    // The look-ups of the program that must not read a whole table of ten years.
    const char *const lookUps[][2] = {
        {"article chain before a moment",
         "SELECT QUANTITA_ATTUALE FROM MAGAZZINO WHERE CODICE_ARTICOLO=? AND ((ldata=? AND lORA<?) "
         "OR (ldata<?)) ORDER BY ldata DESC, lORA DESC"},
        {"article chain from a moment",
         "SELECT QUANTITA_PRECEDENTE FROM MAGAZZINO WHERE CODICE_ARTICOLO=? AND ((ldata=? AND lORA>=?) "
         "OR (ldata>?)) ORDER BY ldata, lORA"},
        {"movements of a period", "SELECT ID FROM MAGAZZINO WHERE ldata>=? AND ldata<=?"},
        {"movement of an invoice line", "SELECT ID FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO=?"},
        {"movements of an article", "SELECT COUNT(*) FROM MAGAZZINO WHERE CODICE_ARTICOLO=?"},
        {"year's highest invoice number",
         "SELECT MAX(DOCUMENTO_NR) FROM FATTURE_ATTIVE_TESTA WHERE DOCUMENTO_DATA>=? AND DOCUMENTO_DATA<=?"},
        {"invoices of a customer", "SELECT CODICE FROM FATTURE_ATTIVE_TESTA WHERE CLI_CODICE_SOGGETTO=?"},
        {"lines of an invoice", "SELECT CODICE FROM FATTURE_ATTIVE_CORPO WHERE CODICE_FATTURA_TESTA=?"},
        {"deadlines of an invoice",
         "SELECT CODICE FROM SCADENZE WHERE TABELLA_ORIGINE=? AND CODICE_TABELLA_ORIGINE=?"},
        {"deadlines of a subject", "SELECT CODICE FROM SCADENZE WHERE CODICE_SOGGETTO=?"},
        {"deadlines of a period", "SELECT CODICE FROM SCADENZE WHERE SCADENZA_DATA BETWEEN ? AND ?"},
        {"payments of a deadline", "SELECT CODICE FROM SCADENZE_PAGAMENTI WHERE CODICE_SCADENZA=?"},
        {"payment types of a category", "SELECT COUNT(*) FROM TIPIPAGAMENTI WHERE CAT=?"},
        {"category by its second code", "SELECT * FROM CAT_PAGA WHERE CODICE=?"},
        {"subjects of a type", "SELECT COUNT(*) FROM SOGGETTI_ANAGRAFICA WHERE TipoSoggetto=?"},
        {"subjects of a payment type", "SELECT COUNT(*) FROM SOGGETTI_ANAGRAFICA WHERE CodicePagamento=?"},
        {"contacts of a subject",
         "SELECT CODICE FROM REPERIBILI WHERE CODICE_SOGGETTO=? AND CODICE_DEPOSITO=?"},
        {"contacts of an address", "SELECT CODICE FROM REPERIBILI WHERE CODICE_DEPOSITO=?"},
        {"contacts of a kind", "SELECT COUNT(*) FROM REPERIBILI WHERE ConstReperibile=?"},
        {"addresses of a subject", "SELECT CODICE FROM SOGGETTI_INDIRIZZI WHERE CODICE_SOGGETTO=?"},
        {"articles of a category", "SELECT COUNT(*) FROM ARTICOLI_ANAGRAFICA WHERE CODICE_CATEGORIA=?"},
        {"articles of a sub-category",
         "SELECT COUNT(*) FROM ARTICOLI_ANAGRAFICA WHERE CODICE_SUBCATEGORIA=?"},
        {"articles of a supplier", "SELECT COUNT(*) FROM ARTICOLI_ANAGRAFICA WHERE CODICE_FORNITORE=?"},
        {"articles of a VAT code", "SELECT COUNT(*) FROM ARTICOLI_ANAGRAFICA WHERE IVA_CODICE=?"},
        {"sub-categories of a category",
         "SELECT COUNT(*) FROM ARTICOLI_SUBCATEGORIE WHERE CODICE_CATEGORIA=?"},
        {"cities of a name", "SELECT COUNT(*) FROM Citta WHERE Citta=?"},
    };
    for (const auto &[name, sql] : lookUps)
        QTest::newRow(name) << QString::fromLatin1(sql);
}

// On SQLite, whose plan does not depend on how many rows the tables hold yet.
void tst_Tabelle::lookUpsUseAnIndex()
{
    QFETCH(QString, sql);
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QSqlDatabase conn = database.db();
    const QSqlError error = createTables(conn);
    QVERIFY2(!error.isValid(), qPrintable(error.text()));

    const QStringList plan = planOf(conn, sql);
    // The first word after FROM is the table that must be searched; for both article chain
    // look-ups it is MAGAZZINO.
    static const QRegularExpression from(QStringLiteral("FROM (\\w+)"));
    // "SEARCH TABLE T USING INDEX ..." (newer engines leave out TABLE); a "SCAN" reads it all.
    const QString table = from.match(sql).captured(1);
    // The match ignores case because a query may name a table in another case than its definition,
    // as TIPIPAGAMENTI does for TipiPagamenti.
    const QRegularExpression search(QStringLiteral("^SEARCH (TABLE )?%1 USING ").arg(table),
                                    QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression scan(QStringLiteral("^SCAN "));
    // At least one step must search that table, and no step may scan anything; on failure, the
    // whole plan is printed with its steps joined by " / ".
    QVERIFY2(!plan.filter(search).isEmpty(), qPrintable(plan.join(" / ")));
    QVERIFY2(plan.filter(scan).isEmpty(), qPrintable(plan.join(" / ")));
}

void tst_Tabelle::movementTotalsReadOnlyAnIndex_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("piano");
    // The expected list is the whole plan: one step naming IX_MAGAZZINO_TOTALI as a covering
    // index, which SQLite reports only when every column the query uses is in that index.
    QTest::newRow("tutti") << "" << "SCAN TABLE MAGAZZINO USING COVERING INDEX IX_MAGAZZINO_TOTALI";
    QTest::newRow("un articolo")
            << " WHERE (CODICE_ARTICOLO=?)"
            << "SEARCH TABLE MAGAZZINO USING COVERING INDEX IX_MAGAZZINO_TOTALI (CODICE_ARTICOLO=?)";
}

// The movement list's load and unload sums never read the rows themselves: on ten years of
// movements the rows outgrow the page cache, and an article's sums would read every page.
void tst_Tabelle::movementTotalsReadOnlyAnIndex()
{
    QFETCH(QString, filtro);
    QFETCH(QString, piano);
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QSqlDatabase conn = database.db();
    const QSqlError error = createTables(conn);
    QVERIFY2(!error.isValid(), qPrintable(error.text()));
    // filtro is appended after FROM MAGAZZINO; its '?' is bound by planOf like any other.
    const QString sql = QStringLiteral(
            "SELECT "
            "SUM(CASE WHEN TIPO_MOVIMENTO='CARICO' THEN COSTO_ARTICOLO*QUANTITA_MOVIMENTO ELSE 0 END), "
            "SUM(CASE WHEN TIPO_MOVIMENTO='SCARICO' THEN COSTO_IVA*QUANTITA_MOVIMENTO ELSE 0 END), "
            "SUM(COSTO_IVATO*QUANTITA_MOVIMENTO) FROM MAGAZZINO") + filtro;
    // Any further step, such as a temporary b-tree or a read of the table's rows, makes the lists
    // differ and fails the test.
    QCOMPARE(planOf(conn, sql), QStringList{piano});
}

void tst_Tabelle::movementArticleLookUpReadsOnlyAnIndex_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("piano");
    // The steps of the movement list's article look-up over its query, which lists a supplier
    // of each article's movements.
    const QString elenco = QStringLiteral("(SELECT CODICE_ARTICOLO,DESCRIZIONE_ARTICOLO,RAGIONE_SOCIALE AS "
                                          "NOME_FORNITORE FROM MAGAZZINO) lst WHERE DESCRIZIONE_ARTICOLO "
                                          "COLLATE UNICASE ");
    // Each expected plan is a single search of IX_MAGAZZINO_DESCRIZIONE_FORNITORE, so the subquery
    // over MAGAZZINO adds no step of its own, and the index alone answers the look-up, supplier
    // name included.
    const QString indice = QStringLiteral("SEARCH TABLE MAGAZZINO USING COVERING INDEX "
                                          "IX_MAGAZZINO_DESCRIZIONE_FORNITORE ");
    // The three look-ups step through the list: the next description after a given one, then the
    // next code within one description, then the supplier for one description and code.
    QTest::newRow("nome seguente") << "SELECT MIN(DESCRIZIONE_ARTICOLO) FROM " + elenco + "> ?"
                                   << indice + "(DESCRIZIONE_ARTICOLO>?)";
    QTest::newRow("codice seguente")
            << "SELECT MIN(CODICE_ARTICOLO) FROM " + elenco + "= ? AND CODICE_ARTICOLO > ?"
            << indice + "(DESCRIZIONE_ARTICOLO=? AND CODICE_ARTICOLO>?)";
    QTest::newRow("fornitore")
            << "SELECT MIN(NOME_FORNITORE) FROM " + elenco + "= ? AND CODICE_ARTICOLO = ?"
            << indice + "(DESCRIZIONE_ARTICOLO=? AND CODICE_ARTICOLO=?)";
}

// The article look-up of the movement list reads one index, never the rows themselves: on ten
// years of movements a row fetched for each article listed costs more than the whole look-up.
void tst_Tabelle::movementArticleLookUpReadsOnlyAnIndex()
{
    QFETCH(QString, sql);
    QFETCH(QString, piano);
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QSqlDatabase conn = database.db();
    const QSqlError error = createTables(conn);
    QVERIFY2(!error.isValid(), qPrintable(error.text()));
    QCOMPARE(planOf(conn, sql), QStringList{piano});
}

void tst_Tabelle::registeringTwiceIsRefused()
{
    db::Schema schema;
    // The first registration succeeds with one table per entry of expectedColumns, 17 in all; the
    // second must return false and leave the count at 17, so a repeated registration adds nothing.
    QVERIFY(warehouse::RegistraTutteLeTabelle(schema));
    QCOMPARE(schema.tables().size(), expectedColumns().size());
    QVERIFY(!warehouse::RegistraTutteLeTabelle(schema));
    QCOMPARE(schema.tables().size(), expectedColumns().size());
}

// Runs with a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(tst_Tabelle)
#include "tst_tabelle.moc"
