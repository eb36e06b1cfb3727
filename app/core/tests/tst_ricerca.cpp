/*
 * Tests the builders that turn a search operator word and the user's text into an SqlFragment: SQL
 * text with ? placeholders plus the values to bind. ComponiWhere joins fragments into a WHERE
 * clause. Every condition is run against the same eight-row table in in-memory SQLite and, when an
 * environment variable names a server, in a PostgreSQL database created for the run, and both
 * engines must return the same rows. Unknown operators give an empty fragment, which selects every
 * row. Unusable numbers throw ValoreNonValidoRicerca.
 */
#include "app/core/modricerca.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

using namespace core;

using Ids = QList<int>;

namespace {

// The fixture: one row per case that an operator must tell apart. IMPORTO holds
// ten-thousandths, DATA yyyymmdd numbers, NUM whole numbers.
struct Row
{
    int id;
    const char *nome;
    qint64 importo;
    int num;
    int data;
};

// Each row covers a case that the expected id lists depend on: apostrophes, SQL text, literal %
// and _, negative amounts, and dates on both sides of a year boundary.
const Row Rows[] = {
    {1, "L'Aquila", 125000, 5, 20090101},     // 12.5
    {2, "Laghi", 1125000, 10, 20090115},      // 112.5
    {3, "Roma", 125500, 15, 20090131},        // 12.55
    {4, "100% lana", -125000, 20, 20090201},  // -12.5
    {5, "a_b", 0, 40172, 20091225},           // 40172: 25/12/2009 counted from 30/12/1899
    {6, "x' OR '1'='1", 120000, 25, 20081231}, // 12
    {7, "ab", 1200000, 30, 20100101},         // 120
    {8, "Bari", 5, 35, 20090301},             // 0.0005
};

// The result when a condition is empty and the query has no WHERE clause.
const Ids All{1, 2, 3, 4, 5, 6, 7, 8};

// "Driver=QPSQL;Host=...;Port=...;Database=...;User=...;Password=..." (keys in any case).
QMap<QString, QString> parseConnection(const QString &text)
{
    // Keys are trimmed and lowercased, while values are kept as given; a part with no '=', or one
    // starting with '=', is skipped, and a repeated key keeps its last value.
    QMap<QString, QString> parts;
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0)
            parts.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1));
    }
    return parts;
}

} // namespace

class TestRicerca : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void testo_data();
    void testo();
    void valuta_data();
    void valuta();
    void valutaNonNumerica_data();
    void valutaNonNumerica();
    void intero_data();
    void intero();
    void interoNonValido();
    void data_data();
    void data();
    void fragments();
    void componiWhere();

private:
    void fill(QSqlDatabase db);
    void expect(const SqlFragment &condition, const Ids &expected);
    Ids select(QSqlDatabase db, const SqlFragment &where);

    QStringList m_connections;
    QString m_pgDatabase;
};

void TestRicerca::initTestCase()
{
    // SQLite is always used, so every test runs on at least one engine.
    QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sqlite"));
    sqlite.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY2(sqlite.open(), qPrintable(sqlite.lastError().text()));
    fill(sqlite);
    m_connections << QStringLiteral("sqlite");

    const QString pg = qEnvironmentVariable("VENDARO_TEST_PG");
    if (pg.isEmpty()) {
        // Under CI a missing server setting fails the run, while locally it only skips PostgreSQL.
        if (qEnvironmentVariable("CI") == u"true")
            QFAIL("VENDARO_TEST_PG is not set");
        qWarning("VENDARO_TEST_PG is not set: PostgreSQL is not tried");
        return;
    }
    const QMap<QString, QString> parts = parseConnection(pg);
    auto open = [&](const QString &name, const QString &database) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(parts.value(QStringLiteral("host")));
        db.setPort(parts.value(QStringLiteral("port"), QStringLiteral("5432")).toInt());
        db.setUserName(parts.value(QStringLiteral("user")));
        db.setPassword(parts.value(QStringLiteral("password")));
        db.setDatabaseName(database);
        return db;
    };
    QSqlDatabase admin = open(QStringLiteral("pgadmin"), parts.value(QStringLiteral("database")));
    if (!admin.open()) {
        if (qEnvironmentVariable("CI") == u"true")
            QFAIL(qPrintable(admin.lastError().text()));
        qWarning("PostgreSQL not reachable: %s", qPrintable(admin.lastError().text()));
        return;
    }
    // A unique database name per run, so parallel or interrupted runs do not collide; the Id128
    // form has no braces or dashes, so it can be used as an identifier after the prefix.
    m_pgDatabase = QStringLiteral("tst_ricerca_") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlQuery create(admin);
    QVERIFY2(create.exec(QStringLiteral("CREATE DATABASE ") + m_pgDatabase),
             qPrintable(create.lastError().text()));
    QSqlDatabase pgdb = open(QStringLiteral("pg"), m_pgDatabase);
    QVERIFY2(pgdb.open(), qPrintable(pgdb.lastError().text()));
    fill(pgdb);
    m_connections << QStringLiteral("pg");
}

void TestRicerca::cleanupTestCase()
{
    if (!m_pgDatabase.isEmpty()) {
        // PostgreSQL refuses to drop a database that still has open connections, so the test
        // connection is closed first and the drop is issued through the admin connection.
        QSqlDatabase::database(QStringLiteral("pg")).close();
        QSqlQuery drop(QSqlDatabase::database(QStringLiteral("pgadmin")));
        if (!drop.exec(QStringLiteral("DROP DATABASE ") + m_pgDatabase))
            qWarning("%s", qPrintable(drop.lastError().text()));
    }
}

void TestRicerca::fill(QSqlDatabase db)
{
    QSqlQuery q(db);
    QVERIFY2(q.exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NOME VARCHAR(50), "
                                   "IMPORTO BIGINT, NUM INTEGER, DATA INTEGER)")),
             qPrintable(q.lastError().text()));
    // One prepared insert is reused for every row, and its values are bound by position in column
    // order.
    QVERIFY(q.prepare(
        QStringLiteral("INSERT INTO T (ID, NOME, IMPORTO, NUM, DATA) VALUES (?, ?, ?, ?, ?)")));
    for (const Row &row : Rows) {
        q.addBindValue(row.id);
        q.addBindValue(QString::fromUtf8(row.nome));
        q.addBindValue(row.importo);
        q.addBindValue(row.num);
        q.addBindValue(row.data);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
}

Ids TestRicerca::select(QSqlDatabase db, const SqlFragment &where)
{
    QSqlQuery q(db);
    // where.text is either empty or starts with " WHERE", so it can be appended directly.
    if (!q.prepare(QStringLiteral("SELECT ID FROM T") + where.text + QStringLiteral(" ORDER BY ID"))) {
        qWarning("%s", qPrintable(q.lastError().text()));
        // {-1} can never equal an expected list, so a failed query fails the comparison in expect
        // and leaves a warning.
        return {-1};
    }
    for (const QVariant &value : where.values)
        q.addBindValue(value);
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(where.text), qPrintable(q.lastError().text()));
        return {-1};
    }
    Ids ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

// Runs the condition on every engine and compares the rows it selects.
void TestRicerca::expect(const SqlFragment &condition, const Ids &expected)
{
    // Checks that placeholders and values match in number before running, so a mismatch is
    // reported as such and not as an engine error.
    QCOMPARE(condition.text.count(u'?'), condition.values.size());
    for (const QString &name : std::as_const(m_connections)) {
        const Ids got = select(QSqlDatabase::database(name), ComponiWhere({condition}));
        QVERIFY2(got == expected, qPrintable(name + QStringLiteral(": ") + condition.text));
    }
}

void TestRicerca::testo_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Ids>("expected");

    QTest::newRow("Uguale a") << "Uguale a" << "Roma" << Ids{3};
    QTest::newRow("Uguale a, apostrophe") << "Uguale a" << "L'Aquila" << Ids{1};
    QTest::newRow("Uguale a, SQL in the value") << "Uguale a" << "x' OR '1'='1" << Ids{6};
    QTest::newRow("Uguale a, another injection") << "Uguale a" << "' OR 1=1 --" << Ids{};
    QTest::newRow("Inizia con") << "Inizia con" << "La" << Ids{2};
    QTest::newRow("Inizia con, apostrophe") << "Inizia con" << "L'" << Ids{1};
    // "Simile a" matches anywhere in the text, with % and _ in the value taken literally: "%"
    // finds only "100% lana".
    QTest::newRow("Simile a") << "Simile a" << "ag" << Ids{2};
    QTest::newRow("Simile a, SQL in the value") << "Simile a" << "' OR '1'='1" << Ids{6};
    QTest::newRow("Simile a, literal %") << "Simile a" << "%" << Ids{4};
    QTest::newRow("Simile a, literal _") << "Simile a" << "_" << Ids{5};
    QTest::newRow("Simile a, a_b is not ab") << "Simile a" << "a_b" << Ids{5};
    // '!' is the escape character and is escaped too, so it matches only a literal '!', which no
    // name contains.
    QTest::newRow("Simile a, escape char") << "Simile a" << "!" << Ids{};
    QTest::newRow("Inizia con, literal %") << "Inizia con" << "100%" << Ids{4};
    // The pattern only adds % after the value, so a literal leading % matches no name.
    QTest::newRow("Inizia con, % alone") << "Inizia con" << "%" << Ids{};
    QTest::newRow("Diverso da") << "Diverso da" << "Roma" << Ids{1, 2, 4, 5, 6, 7, 8};
    // "L'Aquila" already has a lowercase a, so row 6 is the only name without one.
    QTest::newRow("Non contiene") << "Non contiene" << "a" << Ids{6};
    QTest::newRow("Non contiene, literal %") << "Non contiene" << "%" << Ids{1, 2, 3, 5, 6, 7, 8};
    QTest::newRow("Non contiene, literal _") << "Non contiene" << "_" << Ids{1, 2, 3, 4, 6, 7, 8};
    QTest::newRow("unknown word") << "Ignora" << "Roma" << All;
    QTest::newRow("empty word") << "" << "Roma" << All;
}

void TestRicerca::testo()
{
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(Ids, expected);

    const SqlFragment condition = CondizioneTesto(op, QStringLiteral("NOME"), value);
    // Every row expecting all ids must come from an empty condition rather than from a condition
    // that happens to match everything.
    if (expected == All && op != u"Diverso da")
        QVERIFY(condition.isEmpty());
    // The value is bound, never spliced into the SQL; values under three characters are exempt
    // because they can occur by chance, as "!" does in "ESCAPE '!'".
    QVERIFY(!condition.text.contains(value) || value.size() < 3);
    expect(condition, expected);
}

void TestRicerca::valuta_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Ids>("expected");

    QTest::newRow("Uguale a 12,5") << "Uguale a" << "12,5" << Ids{1};
    // A dot followed by one digit is read as a decimal point here, while "1.000" below reads as
    // one thousand, above every amount.
    QTest::newRow("Uguale a 12.5") << "Uguale a" << "12.5" << Ids{1};
    QTest::newRow("Uguale a -12,50") << "Uguale a" << "-12,50" << Ids{4};
    QTest::newRow("Uguale a 0,0005") << "Uguale a" << "0,0005" << Ids{8};
    // 12,5 is 125000 ten-thousandths, and rows 1, 4, 5, 6 and 8 hold at most that.
    QTest::newRow("Fino a 12,5") << "Fino a" << "12,5" << Ids{1, 4, 5, 6, 8};
    QTest::newRow("Partire da 12,5") << "Partire da" << "12,5" << Ids{1, 2, 3, 7};
    QTest::newRow("Partire da 1.000") << "Partire da" << "1.000" << Ids{};
    // "Simile a" matches the value against the amount's decimal text: 12,5 is found in 12.5,
    // 112.5, 12.55 and -12.5.
    QTest::newRow("Simile a 12,5") << "Simile a" << "12,5" << Ids{1, 2, 3, 4};
    QTest::newRow("Simile a 12") << "Simile a" << "12" << Ids{1, 2, 3, 4, 6, 7};
    QTest::newRow("Simile a -12,5") << "Simile a" << "-12,5" << Ids{4};
    QTest::newRow("Simile a 0,0005") << "Simile a" << "0,0005" << Ids{8};
    // "0" matches 0, 120 and 0.0005, which shows that 12.5 is not written with trailing zeros.
    QTest::newRow("Simile a 0") << "Simile a" << "0" << Ids{5, 7, 8};
    QTest::newRow("Simile a 2,55") << "Simile a" << "2,55" << Ids{3};
    QTest::newRow("unknown word") << "Intervallo" << "12,5" << All;
}

void TestRicerca::valuta()
{
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(Ids, expected);

    const SqlFragment condition = CondizioneValuta(op, QStringLiteral("IMPORTO"), value);
    // For amounts only "Intervallo" is unknown, so only that row yields an empty fragment.
    QCOMPARE(condition.isEmpty(), op == u"Intervallo");
    expect(condition, expected);
}

void TestRicerca::valutaNonNumerica_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");

    QTest::newRow("letters") << "Uguale a" << "abc";
    QTest::newRow("SQL") << "Fino a" << "1) OR (1=1";
    QTest::newRow("empty") << "Partire da" << "";
    QTest::newRow("two commas") << "Simile a" << "1,2,3";
    // The value is checked before the operator, so an unknown operator with bad text still throws.
    QTest::newRow("unknown word too") << "Ignora" << "x";
}

void TestRicerca::valutaNonNumerica()
{
    QFETCH(QString, op);
    QFETCH(QString, value);

    try {
        CondizioneValuta(op, QStringLiteral("IMPORTO"), value);
        QFAIL("no failure");
    } catch (const ValoreNonValidoRicerca &failure) {
        // The exception carries the number and description asserted here, along with the raw text
        // as given.
        QCOMPARE(failure.numero(), 13);
        QCOMPARE(failure.descrizione(), QStringLiteral("Tipo non corrispondente"));
        QCOMPARE(failure.valore(), value);
    }
}

void TestRicerca::intero_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<Ids>("expected");

    QTest::newRow("Uguale a") << "Uguale a" << "10" << "" << Ids{2};
    QTest::newRow("Fino a") << "Fino a" << "15" << "" << Ids{1, 2, 3};
    QTest::newRow("Partire da") << "Partire da" << "30" << "abc" << Ids{5, 7, 8};
    QTest::newRow("Intervallo") << "Intervallo" << "10" << "20" << Ids{2, 3, 4};
    // Blanks around the numbers are ignored.
    QTest::newRow("Intervallo, blanks") << "Intervallo" << " 10 " << "20 " << Ids{2, 3, 4};
    QTest::newRow("a date is its day number") << "Uguale a" << "25/12/2009" << "" << Ids{5};
    // A date is turned into its day number, 40172 for 25/12/2009, so the range 36 to 40172 selects
    // only row 5.
    QTest::newRow("Intervallo to a date") << "Intervallo" << "36" << "25/12/2009" << Ids{5};
    QTest::newRow("unknown word") << "Simile a" << "10" << "" << All;
}

void TestRicerca::intero()
{
    QFETCH(QString, op);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(Ids, expected);

    expect(CondizioneIntero(op, QStringLiteral("NUM"), first, second), expected);
}

void TestRicerca::interoNonValido()
{
    // Decimals, empty text, SQL and impossible dates such as 31 February are all rejected, in
    // either position.
    const QStringList bad{QStringLiteral("abc"), QStringLiteral("1,5"), QStringLiteral(""),
                          QStringLiteral("1 OR 1=1"), QStringLiteral("31/02/2009")};
    for (const QString &value : bad) {
        QVERIFY_THROWS_EXCEPTION(ValoreNonValidoRicerca, CondizioneIntero("Uguale a", "NUM", value, "1"));
        QVERIFY_THROWS_EXCEPTION(ValoreNonValidoRicerca, CondizioneIntero("Intervallo", "NUM", "1", value));
    }
    // A value the operator does not use is not looked at.
    QCOMPARE(CondizioneIntero("Fino a", "NUM", "5", "abc").values, QVariantList{qint64(5)});
}

void TestRicerca::data_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<Ids>("expected");

    QTest::newRow("Uguale a") << "Uguale a" << "25/12/2009" << "" << Ids{5};
    QTest::newRow("Fino a") << "Fino a" << "31/12/2008" << "" << Ids{6};
    // A two-digit year is read as 2009, and dates are compared as yyyymmdd integers: from 20090201
    // on.
    QTest::newRow("Partire da, short year") << "Partire da" << "1/2/09" << "" << Ids{4, 5, 7, 8};
    QTest::newRow("Intervallo January") << "Intervallo" << "1/1/2009" << "31/1/2009" << Ids{1, 2, 3};
    // Unlike whole numbers, a bad date does not throw: an unreadable first bound leaves only the
    // upper limit, which also brings in row 6 from 2008, while an unreadable second bound selects
    // nothing.
    QTest::newRow("Intervallo, first not a date") << "Intervallo" << "abc" << "31/1/2009"
                                                  << Ids{1, 2, 3, 6};
    QTest::newRow("Intervallo, second not a date") << "Intervallo" << "1/1/2009" << "" << Ids{};
    QTest::newRow("Uguale a, SQL as date") << "Uguale a" << "1 OR 1=1" << "" << Ids{};
    QTest::newRow("unknown word") << "Simile a" << "1/1/2009" << "" << All;
}

void TestRicerca::data()
{
    QFETCH(QString, op);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(Ids, expected);

    expect(CondizioneData(op, QStringLiteral("DATA"), first, second), expected);
}

void TestRicerca::fragments()
{
    const SqlFragment text = CondizioneTesto("Inizia con", "RAGIONE_SOCIALE", "L'Aquila");
    QCOMPARE(text.text, QStringLiteral("RAGIONE_SOCIALE LIKE ? ESCAPE '!'"));
    // "Inizia con" only appends %, and the apostrophe stays unescaped because the value is bound.
    QCOMPARE(text.values, QVariantList{QStringLiteral("L'Aquila%")});

    const SqlFragment like = CondizioneTesto("Simile a", "NOME", "5% di_sconto!");
    // Each %, _ and ! gets a '!' before it, and the whole value is wrapped in %.
    QCOMPARE(like.values, QVariantList{QStringLiteral("%5!% di!_sconto!!%")});

    const SqlFragment amount = CondizioneValuta("Fino a", "COSTO_IMPONIBILE", "12,5");
    QCOMPARE(amount.text, QStringLiteral("COSTO_IMPONIBILE <= ?"));
    // The amount is bound as a qint64 in ten-thousandths: 12,5 becomes 125000.
    QCOMPARE(amount.values, QVariantList{qint64(125000)});

    const SqlFragment date = CondizioneData("Intervallo", "ldata", "1/1/2009", "31/1/2009");
    QCOMPARE(date.text, QStringLiteral("ldata >= ? AND ldata <= ?"));
    // Dates are bound as int yyyymmdd values, while whole numbers below are bound as qint64.
    QCOMPARE(date.values, (QVariantList{20090101, 20090131}));

    const SqlFragment whole = CondizioneIntero("Partire da", "H.DOCUMENTO_DATA", "20090101", "");
    QCOMPARE(whole.text, QStringLiteral("H.DOCUMENTO_DATA >= ?"));
    QCOMPARE(whole.values, QVariantList{qint64(20090101)});
}

void TestRicerca::componiWhere()
{
    QVERIFY(ComponiWhere({}).isEmpty());
    // Empty fragments are skipped, so a list of only empty fragments produces no WHERE clause.
    QVERIFY(ComponiWhere({SqlFragment(), SqlFragment()}).isEmpty());

    const SqlFragment name = CondizioneTesto("Simile a", "NOME", "a");
    const SqlFragment number = CondizioneIntero("Intervallo", "NUM", "5", "25");
    const SqlFragment where = ComponiWhere({name, SqlFragment(), number});
    // Non-empty fragments are joined with AND, and their values are concatenated in the same
    // order.
    QCOMPARE(where.text, QStringLiteral(" WHERE NOME LIKE ? ESCAPE '!' AND NUM >= ? AND NUM <= ?"));
    QCOMPARE(where.values, (QVariantList{QStringLiteral("%a%"), qint64(5), qint64(25)}));
    for (const QString &connection : std::as_const(m_connections))
        QCOMPARE(select(QSqlDatabase::database(connection), where), (Ids{1, 2, 3, 4}));
}

QTEST_GUILESS_MAIN(TestRicerca)
#include "tst_ricerca.moc"
