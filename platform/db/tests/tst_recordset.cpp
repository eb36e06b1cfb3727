/*
 * Tests db::Recordset, a cursor over SQL results, against each engine the test database offers,
 * together with the free helpers it relies on: source-table detection, the no-row query check,
 * Criterion matching and amount reading. Most engine tests start from OPEN_FILLED, which creates
 * the example schema and five MOVIMENTI rows through fill(). They then open a Recordset with
 * options() pointing at m_schema, so key columns, defaults and money types come from that
 * definition. Writes are checked both through the set and by plain queries through codes() and
 * valueOf(). The block-memory tests use db::detail hooks to inspect and limit the pool the set
 * keeps its rows in.
 */
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/db/recordset.h"
#include "platform/db/testsupport/testdatabase.h"
#include "support/exampletables.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <limits>
#include <tuple>

using db::Criterion;
using db::Recordset;

// Registers Criterion as a Qt meta-type so criterion_data can store it in a QTest column and
// QFETCH can read it back.
Q_DECLARE_METATYPE(db::Criterion)

class tst_Recordset : public QObject
{
    Q_OBJECT

private slots:
    void sourceTable_data();
    void sourceTable();
    void selectsNoRow_data();
    void selectsNoRow();
    // Each engine-driven data function only adds one row per engine through addEngineRows; the
    // matching test reads it with QFETCH(QString, engine) and builds its database for that engine.
    void setToAddToAsksColumnsOnce_data() { db::testing::addEngineRows(); }
    void setToAddToAsksColumnsOnce();
    void criterion_data();
    void criterion();
    void amounts_data();
    void amounts();

    void positions_data() { db::testing::addEngineRows(); }
    void positions();
    void emptyAndServerSide_data() { db::testing::addEngineRows(); }
    void emptyAndServerSide();
    void fieldsAndTypes_data() { db::testing::addEngineRows(); }
    void fieldsAndTypes();
    void sumsAndAliases_data() { db::testing::addEngineRows(); }
    void sumsAndAliases();
    void bookmarks_data() { db::testing::addEngineRows(); }
    void bookmarks();
    void findSteps_data() { db::testing::addEngineRows(); }
    void findSteps();
    void requeryKeepsRow_data() { db::testing::addEngineRows(); }
    void requeryKeepsRow();
    void addNewAndCancel_data() { db::testing::addEngineRows(); }
    void addNewAndCancel();
    void editAndUpdate_data() { db::testing::addEngineRows(); }
    void editAndUpdate();
    void deleteRows_data() { db::testing::addEngineRows(); }
    void deleteRows();
    void refusedWrites_data() { db::testing::addEngineRows(); }
    void refusedWrites();
    void longBinary_data() { db::testing::addEngineRows(); }
    void longBinary();
    void valuesReadBack_data();
    void valuesReadBack();
    void manyRows_data() { db::testing::addEngineRows(); }
    void manyRows();
    void reusedBlocks_data() { db::testing::addEngineRows(); }
    void reusedBlocks();
    void moves_data() { db::testing::addEngineRows(); }
    void moves();
    void outOfMemory_data() { db::testing::addEngineRows(); }
    void engineNumberedKey_data() { db::testing::addEngineRows(); }
    void engineNumberedKey();
    void outOfMemory();

private:
    // The example schema each test opens its sets against; options() hands out its address, so it
    // has to outlive every Recordset, which it does as a member of the test object that runs all
    // the slots.
    db::Schema m_schema = example::schema();
    // Default options for a set, with only the schema filled in; tests that need a read-only set,
    // a server cursor, column types or a given table copy these and change one field.
    db::RecordsetOptions options() const
    {
        db::RecordsetOptions o;
        o.schema = &m_schema;
        return o;
    }
};

// MOVIMENTI with m1..m5: categories, amounts 1,1000..5,5000 and dates 20240101..05.
static bool fill(QSqlDatabase conn, const db::Schema &schema)
{
    // createSchema returns an error object that is valid only when creation failed, so a valid
    // error stops the fill with false.
    if (db::createSchema(conn, schema).isValid())
        return false;
    // The categories differ in case and accents: "Città", "CITTÀ mare" and "città" all match a
    // case-blind like on CITTÀ*, which is why findSteps expects m1, m3 and m5.
    const QStringList categories = {"Città", "alfa", "CITTÀ mare", "beta", "città"};
    QSqlQuery q(conn);
    for (int i = 0; i < categories.size(); ++i) {
        // Row i gets code m(i+1), date 20240101+i and (i+1)*11000 units, so m2 holds 22000 units
        // and m1 to m4 add up to 110000, numbers later tests compare against.
        const QVariantList values = {QString("m%1").arg(i + 1), categories.at(i), 20240101 + i,
                                     QVariant::fromValue(Money::fromUnits((i + 1) * 11000))};
        if (!db::exec(q, "INSERT INTO MOVIMENTI (CODICE, CATEGORIA, DATA, IMPORTO) VALUES (?, ?, ?, ?)",
                      values)) {
            // The driver's message is logged before returning false, so a failed
            // QVERIFY(fill(...)) shows why the insert was refused.
            qWarning() << q.lastError().text();
            return false;
        }
    }
    return true;
}

// Reads every CODICE straight from the connection, sorted, without going through a Recordset, so
// tests see what really reached the table; a failing query gives an empty list.
static QStringList codes(QSqlDatabase conn)
{
    QSqlQuery q(conn);
    QStringList result;
    q.exec("SELECT CODICE FROM MOVIMENTI ORDER BY CODICE");
    while (q.next())
        result.append(q.value(0).toString());
    return result;
}

// Runs one bound query and returns the first column of its first row; on a failed query or no row
// it returns the text "no row", which differs from every number, text and Null the tests expect,
// so the comparison fails visibly.
static QVariant valueOf(QSqlDatabase conn, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(conn);
    if (!db::exec(q, sql, values) || !q.next())
        return QStringLiteral("no row");
    return q.value(0);
}

// Declares database and conn in the calling test and fills the schema; because QVERIFY returns
// from the enclosing function on failure, it fits only void test slots, and each use needs its own
// scope.
#define OPEN_FILLED(engine)                                                                      \
    VENDARO_TEST_DATABASE(database, engine);                                                     \
    QSqlDatabase conn = database.db();                                                           \
    QVERIFY(fill(conn, m_schema))

void tst_Recordset::sourceTable_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");

    QTest::newRow("plain") << "SELECT * FROM MOVIMENTI" << "MOVIMENTI";
    // The table name comes back as the SQL spells it, "Movimenti" here, not as the schema does;
    // the alias, ORDER BY 1, a function in the column list and FOR UPDATE NOWAIT do not hide it.
    QTest::newRow("where, order") << "select CODICE from Movimenti where DATA > ? order by DATA"
                                  << "Movimenti";
    QTest::newRow("alias") << "SELECT M.CODICE FROM MOVIMENTI AS M WHERE M.DATA = ?" << "MOVIMENTI";
    QTest::newRow("bare alias") << "SELECT M.CODICE FROM MOVIMENTI M ORDER BY 1" << "MOVIMENTI";
    QTest::newRow("function in the columns") << "SELECT upper(CODICE) AS C FROM MOVIMENTI" << "MOVIMENTI";
    QTest::newRow("for update") << "SELECT * FROM MOVIMENTI WHERE CODICE = ? FOR UPDATE NOWAIT"
                                << "MOVIMENTI";
    QTest::newRow("in list") << "SELECT * FROM MOVIMENTI WHERE CODICE IN (?, ?) AND upper(NOTE) = ?"
                             << "MOVIMENTI";
    // A statement that reads from more than one table, by join, comma list, sub-query or union,
    // yields an empty name.
    QTest::newRow("join") << "SELECT * FROM MOVIMENTI M JOIN CATEGORIE C ON C.CODICE = M.CATEGORIA" << "";
    QTest::newRow("comma") << "SELECT * FROM MOVIMENTI, CATEGORIE" << "";
    QTest::newRow("comma after alias") << "SELECT * FROM MOVIMENTI M, CATEGORIE C" << "";
    QTest::newRow("sub-query")
            << "SELECT * FROM MOVIMENTI WHERE CATEGORIA IN (SELECT CODICE FROM CATEGORIE)" << "";
    QTest::newRow("union") << "SELECT CODICE FROM MOVIMENTI UNION SELECT CODICE FROM CATEGORIE" << "";
}

void tst_Recordset::sourceTable()
{
    QFETCH(QString, sql);
    QFETCH(QString, table);
    // Pure text analysis with no database, so these rows run once and not once per engine.
    QCOMPARE(db::singleSourceTable(sql), table);
}

void tst_Recordset::selectsNoRow_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("none");

    // The rows marked true have a single equality bound to a Null QVariant, a null QString or a
    // null QByteArray, which can match nothing; an empty string and 0 are values and may match.
    const QString key = QStringLiteral("SELECT * FROM MOVIMENTI WHERE CODICE=?");
    QTest::newRow("no value") << key << QVariantList{QVariant()} << true;
    QTest::newRow("null text") << key << QVariantList{QString()} << true;
    QTest::newRow("null bytes") << key << QVariantList{QByteArray()} << true;
    // Lower case, doubled spaces and a trailing FOR UPDATE NOWAIT or FOR NO KEY UPDATE NOWAIT
    // still count as the same shape of query.
    QTest::newRow("locked, spaced") << "select *  from Movimenti where ID = ? FOR UPDATE NOWAIT"
                                    << QVariantList{QVariant()} << true;
    QTest::newRow("an edit's claim") << "select *  from Movimenti where ID = ? FOR NO KEY UPDATE NOWAIT"
                                    << QVariantList{QVariant()} << true;
    QTest::newRow("empty text") << key << QVariantList{QStringLiteral("")} << false;
    QTest::newRow("a key") << key << QVariantList{QStringLiteral("m1")} << false;
    QTest::newRow("zero") << key << QVariantList{0} << false;
    // Each false row has no condition, a second condition joined by OR, an operator other than =,
    // or an aggregate such as COUNT(*), which yields a row even when nothing matches.
    QTest::newRow("no condition") << "SELECT * FROM MOVIMENTI" << QVariantList{} << false;
    QTest::newRow("two conditions") << "SELECT * FROM MOVIMENTI WHERE CODICE=? OR DATA=?"
                                    << QVariantList{QVariant(), 20240101} << false;
    QTest::newRow("or null") << "SELECT * FROM MOVIMENTI WHERE CODICE=? OR 1=1" << QVariantList{QVariant()}
                             << false;
    QTest::newRow("not equal") << "SELECT * FROM MOVIMENTI WHERE CODICE<>?" << QVariantList{QVariant()}
                               << false;
    QTest::newRow("is null") << "SELECT * FROM MOVIMENTI WHERE CODICE IS ?" << QVariantList{QVariant()}
                             << false;
    QTest::newRow("a count") << "SELECT COUNT(*) FROM MOVIMENTI WHERE CODICE=?" << QVariantList{QVariant()}
                             << false;
}

void tst_Recordset::selectsNoRow()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(bool, none);
    // The text and its bound values go in together as an SqlFragment, so the answer depends on the
    // values and not only on the SQL.
    QCOMPARE(db::selectsNoRow(SqlFragment{sql, values}), none);
}

// A set opened only to add a row asks the engine for its columns the first time on the
// connection; later ones take them as kept, until the connection's statements are forgotten.
void tst_Recordset::setToAddToAsksColumnsOnce()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);
    // This text with a Null key is one that selectsNoRow_data reports as selecting no row.
    const QString sql = QStringLiteral("SELECT * FROM MOVIMENTI WHERE CODICE=?");
    // Names are upper-cased so the comparisons with defined and with AGGIUNTA do not depend on how
    // each engine spells them.
    const auto columns = [&](Recordset &rs) {
        QStringList names;
        for (int i = 0; i < rs.fieldCount(); ++i)
            names.append(rs.fieldName(i).toUpper());
        return names;
    };
    // Opens with a Null key, expects zero rows, adds one row with the given code and date 20250101
    // and returns the set's columns; any failing step returns the error text as a one-element
    // list, which then fails the comparisons below with the reason shown.
    const auto add = [&](const QString &code) {
        Recordset rs;
        if (!rs.open(conn, sql, {QVariant()}, options()) || rs.recordCount() != 0 || !rs.addNew()
            || !rs.setValue("CODICE", code) || !rs.setValue("DATA", 20250101) || !rs.update())
            return QStringList{rs.lastError().text()};
        return columns(rs);
    };
    // The first add on this connection takes its columns from the engine, so NOTE is among them
    // although the row never sets it.
    const QStringList defined = add("n1");
    QVERIFY2(defined.contains("CODICE") && defined.contains("NOTE"), qPrintable(defined.join(',')));
    // value_or(QSqlRecord()) turns an absent entry into a record with 0 fields, so a missing cache
    // fails the count comparison instead of throwing bad_optional_access.
    QCOMPARE(db::keptColumns(conn, sql).value_or(QSqlRecord()).count(), defined.size());

    // The same text with a value to find always asks.
    Recordset read;
    QVERIFY(read.open(conn, sql, {QStringLiteral("n1")}, options()));
    // n1 was written by the first add, so exactly one row comes back, and its columns must match
    // the ones that add saw.
    QCOMPARE(read.recordCount(), 1);
    QCOMPARE(columns(read), defined);
    read.close();

    // A column added behind the program's back: the kept columns still serve, so the engine was
    // not asked; the row is written all the same.
    QSqlQuery q(conn);
    // Plain SQL outside any Recordset: nothing tells the kept columns that MOVIMENTI now has one
    // more.
    QVERIFY2(q.exec("ALTER TABLE MOVIMENTI ADD COLUMN AGGIUNTA INTEGER"), qPrintable(q.lastError().text()));
    // Getting defined, without AGGIUNTA, shows the kept record served; the date check then shows
    // the insert still worked with the narrower column list.
    QCOMPARE(add("n2"), defined);
    QCOMPARE(valueOf(conn, "SELECT DATA FROM MOVIMENTI WHERE CODICE = ?", {"n2"}).toInt(), 20250101);

    // Once the statements are forgotten (the tables changed), the engine is asked again.
    db::forgetStatements(conn.connectionName());
    // Forgetting by connection name leaves no columns kept for this text.
    QVERIFY(!db::keptColumns(conn, sql));
    // The new columns are defined plus AGGIUNTA at the end, in the order the engine now reports
    // them.
    QCOMPARE(add("n3"), defined + QStringList{"AGGIUNTA"});
    // All three adds wrote rows; in code order n1 to n3 follow the five rows from fill.
    QCOMPARE(codes(conn), (QStringList{"m1", "m2", "m3", "m4", "m5", "n1", "n2", "n3"}));
}

void tst_Recordset::criterion_data()
{
    QTest::addColumn<Criterion>("criterion");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("matches");

    // Equality ignores case, non-ASCII letters included, but not accents: CITTÀ equals città,
    // citta does not.
    QTest::newRow("equal ignores case") << Criterion::equal("C", "CITTÀ") << QVariant("città") << true;
    QTest::newRow("equal differs") << Criterion::equal("C", "citta") << QVariant("città") << false;
    // In like patterns both * and % stand for any run of characters at either end; without one the
    // pattern must match the whole value, and _ is compared as an ordinary character.
    QTest::newRow("like prefix *") << Criterion::like("C", "cit*") << QVariant("CITTÀ") << true;
    QTest::newRow("like prefix %") << Criterion::like("C", "CITT%") << QVariant("città di mare") << true;
    QTest::newRow("like both ends") << Criterion::like("C", "*DI*") << QVariant("città di mare") << true;
    QTest::newRow("like whole") << Criterion::like("C", "città") << QVariant("città di mare") << false;
    QTest::newRow("like underscore is a letter") << Criterion::like("C", "a_c") << QVariant("abc") << false;
    // A Null value matches no operator, NotEqual included, so a Null column is never found by a
    // criterion.
    QTest::newRow("null never matches") << Criterion::equal("C", "x") << QVariant() << false;
    QTest::newRow("not equal null") << Criterion{"C", Criterion::Op::NotEqual, "x"} << QVariant() << false;
    // Against a money value an integer criterion counts as stored units, so 12344 is below 12345
    // units and Greater holds, while the double 1.2344 gives no match.
    QTest::newRow("money equal") << Criterion::equal("I", QVariant::fromValue(Money::fromUnits(12345)))
                                 << QVariant::fromValue(Money::fromUnits(12345)) << true;
    QTest::newRow("money with stored units") << Criterion{"I", Criterion::Op::Greater, 12344}
                                             << QVariant::fromValue(Money::fromUnits(12345)) << true;
    QTest::newRow("money with double") << Criterion{"I", Criterion::Op::Greater, 1.2344}
                                       << QVariant::fromValue(Money::fromUnits(12345)) << false;
    QTest::newRow("integer less") << Criterion{"D", Criterion::Op::Less, 20240102} << QVariant(20240101)
                                  << true;
    // int and qlonglong of the same value compare equal, so a criterion need not match the
    // engine's integer width.
    QTest::newRow("integer vs longlong") << Criterion::equal("D", 5) << QVariant(qlonglong(5)) << true;
    QTest::newRow("text greater") << Criterion{"C", Criterion::Op::GreaterOrEqual, "B"} << QVariant("beta")
                                  << true;
}

void tst_Recordset::criterion()
{
    QFETCH(Criterion, criterion);
    QFETCH(QVariant, value);
    QFETCH(bool, matches);
    QCOMPARE(criterion.matches(value), matches);
    QVERIFY(criterion == criterion);
    // Equality between criteria ignores the case of the column but not the operator: a lower-cased
    // copy stays equal, and swapping Like and Equal makes it differ.
    Criterion other = criterion;
    other.column = other.column.toLower();
    QVERIFY(other == criterion);
    other.op = other.op == Criterion::Op::Like ? Criterion::Op::Equal : Criterion::Op::Like;
    QVERIFY(other != criterion);
}

void tst_Recordset::amounts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("error"); // empty: an amount

    // units is what both readAmount and amountOrZero must give; rows with an error expect no value
    // from readAmount and 0 from amountOrZero.
    QTest::newRow("amount") << QVariant::fromValue(Money::fromUnits(-12345)) << qint64(-12345) << QString();
    // A Null, typed or not, reads as 0 units without an error.
    QTest::newRow("Null") << QVariant() << qint64(0) << QString();
    QTest::newRow("typed Null") << QVariant(QMetaType::fromType<qlonglong>()) << qint64(0) << QString();
    // A plain integer is taken as stored units, so 125000 stays 125000 and is not scaled.
    QTest::newRow("integer: ten-thousandths") << QVariant(qlonglong(125000)) << qint64(125000) << QString();
    // Decimal text is accepted only when its fraction is zero: "16500.000" gives 16500 units,
    // while "1.5", comma-decimal text and doubles are refused with the value in the message.
    QTest::newRow("decimal text") << QVariant("16500.000") << qint64(16500) << QString();
    QTest::newRow("decimal text with a fraction")
            << QVariant("1.5") << qint64(0) << QString("Il valore 1.5 non è un importo");
    QTest::newRow("junk text") << QVariant("abc") << qint64(0) << QString("Il valore abc non è un importo");
    QTest::newRow("amount as the user writes it")
            << QVariant("12,50") << qint64(0) << QString("Il valore 12,50 non è un importo");
    QTest::newRow("double") << QVariant(12.5) << qint64(0) << QString("Il valore 12.5 non è un importo");
    // Any other type, a date here, is refused the same way, with the value shown as text.
    QTest::newRow("date") << QVariant(QDate(2024, 1, 5)) << qint64(0)
                          << QString("Il valore 2024-01-05 non è un importo");
}

void tst_Recordset::amounts()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, units);
    QFETCH(QString, error);

    // why starts as a marker text, so the test can tell that a successful read leaves it untouched
    // and a refusal overwrites it.
    QString why = QStringLiteral("unchanged");
    const std::optional<Money> read = db::readAmount(value, &why);
    QCOMPARE(read.has_value(), error.isEmpty());
    // value_or with -1 units makes a missing amount show as -1, which no success row expects.
    QCOMPARE(read.value_or(Money::fromUnits(-1)).units(), error.isEmpty() ? units : -1);
    QCOMPARE(why, error.isEmpty() ? QStringLiteral("unchanged") : error);

    // Where there is no refusal to give, a value that is no amount is 0 and is logged.
    if (!error.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, error.toUtf8().constData());
    // For refused values the warning registered above must appear, so this line also checks that
    // amountOrZero logs the same message readAmount returned, as well as yielding 0.
    QCOMPARE(db::amountOrZero(value).units(), units);
}

void tst_Recordset::positions()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);

    Recordset rs;
    // CODICE < 'm4' keeps m1 to m3; the default cursor knows this count of 3 at once, unlike the
    // server cursor in emptyAndServerSide.
    QVERIFY(rs.open(conn, "SELECT * FROM MOVIMENTI WHERE CODICE < ? ORDER BY CODICE", {"m4"}, options()));
    QCOMPARE(rs.recordCount(), 3);
    QVERIFY(!rs.isBOF() && !rs.isEOF());
    // Positions count from 1; BOF and EOF have their own constants instead of 0 or count+1.
    QCOMPARE(rs.absolutePosition(), 1);
    QCOMPARE(rs.value("CODICE").toString(), "m1");

    // Stepping back from the first row succeeds and lands on BOF, where reading a field gives an
    // invalid QVariant and sets the no-current-record error; only a second step back fails.
    QVERIFY(rs.movePrevious());
    QVERIFY(rs.isBOF() && !rs.isEOF());
    QCOMPARE(rs.absolutePosition(), Recordset::PosBOF);
    QVERIFY(!rs.value("CODICE").isValid());
    QCOMPARE(rs.lastError().text(), "BOF o EOF è True oppure il record corrente è stato eliminato: "
                                    "l'operazione richiede un record corrente");
    QVERIFY(!rs.movePrevious());
    QCOMPARE(rs.lastError().text(), "Il recordset è già prima del primo record (BOF)");
    QVERIFY(rs.moveNext());
    QCOMPARE(rs.value("CODICE").toString(), "m1");

    // From the last row one moveNext reaches EOF successfully, a further one fails, and
    // movePrevious from EOF returns to the last row, m3.
    QVERIFY(rs.moveLast());
    QCOMPARE(rs.absolutePosition(), 3);
    QVERIFY(rs.moveNext());
    QVERIFY(rs.isEOF() && !rs.isBOF());
    QCOMPARE(rs.absolutePosition(), Recordset::PosEOF);
    QVERIFY(!rs.moveNext());
    QCOMPARE(rs.lastError().text(), "Il recordset è già dopo l'ultimo record (EOF)");
    QVERIFY(rs.isEOF());
    QVERIFY(rs.movePrevious());
    QCOMPARE(rs.value("CODICE").toString(), "m3");

    // A position past the count, 4 of 3, fails and keeps the row the set was on, m2.
    QVERIFY(rs.setAbsolutePosition(2));
    QCOMPARE(rs.value("CODICE").toString(), "m2");
    QVERIFY(!rs.setAbsolutePosition(4));
    QCOMPARE(rs.value("CODICE").toString(), "m2");
    QVERIFY(rs.moveFirst());
    // Field names are looked up without regard to case.
    QCOMPARE(rs.value("codice").toString(), "m1");

    // Closing resets the set to its unopened state: neither BOF nor EOF, count -1, and moves fail
    // with the closed-set error.
    rs.close();
    QVERIFY(!rs.isOpen());
    QVERIFY(!rs.isBOF() && !rs.isEOF());
    QCOMPARE(rs.recordCount(), -1);
    QVERIFY(!rs.moveFirst());
    QCOMPARE(rs.lastError().text(), "Il recordset è chiuso");
}

void tst_Recordset::emptyAndServerSide()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);

    Recordset rs;
    // No row has code "nessuno", so the set is BOF and EOF at once from the start, reports
    // position BOF, has no bookmark and refuses moveFirst and moveLast.
    QVERIFY(rs.open(conn, "SELECT * FROM MOVIMENTI WHERE CODICE = ?", {"nessuno"}, options()));
    QVERIFY(rs.isBOF() && rs.isEOF());
    QCOMPARE(rs.recordCount(), 0);
    QCOMPARE(rs.absolutePosition(), Recordset::PosBOF);
    QVERIFY(!rs.moveFirst());
    QVERIFY(!rs.moveLast());
    QCOMPARE(rs.lastError().text(), "Il recordset è vuoto");
    QVERIFY(!rs.bookmark().isValid());
    QCOMPARE(rs.fieldCount(), 9); // the columns are known even without rows

    db::RecordsetOptions server = options();
    // A server-side cursor reports -1 as recordCount, yet rowCount gives the 5 rows and bookmarks
    // still work across moves.
    server.cursor = db::CursorLocation::Server;
    QVERIFY(rs.open(conn, "SELECT * FROM MOVIMENTI ORDER BY CODICE", {}, server));
    QCOMPARE(rs.recordCount(), -1);
    QCOMPARE(rs.rowCount(), 5);
    QVERIFY(rs.moveLast());
    const QVariant last = rs.bookmark();
    QVERIFY(rs.moveFirst());
    QVERIFY(rs.moveToBookmark(last));
    QCOMPARE(rs.value("CODICE").toString(), "m5");

    // A failing query reports the database's own message.
    QVERIFY(!rs.open(conn, "SELECT NIENTE FROM MOVIMENTI"));
    // The failed open leaves the set closed although it was open before; driverText holds the
    // set's own message and databaseText the engine's, which names the unknown column.
    QVERIFY(!rs.isOpen());
    QCOMPARE(rs.lastError().driverText(), "Impossibile leggere i dati");
    QVERIFY2(rs.lastError().databaseText().contains("NIENTE", Qt::CaseInsensitive),
             qPrintable(rs.lastError().databaseText()));
}

void tst_Recordset::fieldsAndTypes()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);
    QSqlQuery q(conn);
    // m2 gets values fill leaves Null, among them 5000000000 for PROGRESSIVO, above the largest
    // int32, to check 64-bit reads.
    QVERIFY(db::exec(q, "UPDATE MOVIMENTI SET SALDATO = 1, QUANTITA = 2.5, PROGRESSIVO = ?, NOTE = ? "
                        "WHERE CODICE = 'm2'", {Q_INT64_C(5000000000), "nota"}));

    Recordset rs;
    // Columns and table are spelled in mixed case and "M2" is bound, yet row m2 is found, so the
    // key compares without case.
    QVERIFY(rs.open(conn, "SELECT codice, Importo, DATA, SALDATO, QUANTITA, NUMERO, PROGRESSIVO, NOTE "
                          "FROM movimenti WHERE CODICE = ?", {"M2"}, options()));
    // sourceTable keeps the SQL's spelling, while keyColumns comes from the schema.
    QCOMPARE(rs.sourceTable(), "movimenti");
    QCOMPARE(rs.keyColumns(), QStringList{"CODICE"});
    // Names as the definition spells them, whatever the engine reports.
    QCOMPARE(rs.fieldName(0), "CODICE");
    QCOMPARE(rs.fieldName(1), "IMPORTO");
    // PROGRESSIVO is the seventh selected column, index 6; an unknown name gives -1.
    QCOMPARE(rs.fieldIndex("progressivo"), 6);
    QCOMPARE(rs.fieldIndex("NESSUNO"), -1);

    QCOMPARE(rs.value("CODICE"), QVariant("m2"));
    // IMPORTO comes back as Money because the schema types it so; m2 holds 22000 units from fill.
    QCOMPARE(rs.value("IMPORTO").value<Money>(), Money::fromUnits(22000));
    QCOMPARE(rs.value("DATA"), QVariant(20240102));
    QCOMPARE(rs.value("SALDATO"), QVariant(1));
    QCOMPARE(rs.value("QUANTITA"), QVariant(2.5));
    // NUMERO was never set for m2, so 1 is the column's default, which addNewAndCancel also sees
    // on a new row.
    QCOMPARE(rs.value("NUMERO"), QVariant(1));
    QCOMPARE(rs.value("PROGRESSIVO"), QVariant(Q_INT64_C(5000000000)));
    QCOMPARE(rs["NOTE"], QVariant("nota"));
    QCOMPARE(rs.fieldType(1), db::ColumnType::Money);

    QVERIFY(rs.open(conn, "SELECT CODICE, NOTE, QUANTITA FROM MOVIMENTI WHERE CODICE = ?", {"m1"},
                    options()));
    // m1 has no NOTE or QUANTITA and both read as Null; an unknown field reads as invalid and sets
    // the missing-field error.
    QVERIFY(rs.isNull("NOTE"));
    QCOMPARE(rs.value("QUANTITA"), QVariant());
    QVERIFY(!rs.value("ASSENTE").isValid());
    QCOMPARE(rs.lastError().text(), "Il campo ASSENTE non è nel recordset");
}

// Computed columns come back in each engine's own form (PostgreSQL sums a BIGINT into a
// NUMERIC); typed as money they read exactly, and a value that is no amount is an error.
void tst_Recordset::sumsAndAliases()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);
    QSqlQuery q(conn);
    // Beyond a double's exact integers: a sum read through a double would lose the last units.
    QVERIFY(db::exec(q, "UPDATE MOVIMENTI SET IMPORTO = ? WHERE CODICE = 'm5'",
                     {Q_INT64_C(9007199254740993)}));
    // columnTypes keys match result names without case: Totale and importo_riga type TOTALE and
    // IMPORTO_RIGA, and NESSUNO is typed too.
    db::RecordsetOptions o = options();
    o.columnTypes = {{"Totale", db::ColumnType::Money}, {"importo_riga", db::ColumnType::Money},
                     {"NESSUNO", db::ColumnType::Money}};
    Recordset rs;
    // The third column sums only rows with code "assente", of which there are none, so it is Null
    // although typed as money.
    QVERIFY(rs.open(conn, "SELECT SUM(IMPORTO) AS TOTALE, MAX(IMPORTO) AS IMPORTO_RIGA, "
                          "SUM(CASE WHEN CODICE = ? THEN IMPORTO END) AS NESSUNO FROM MOVIMENTI",
                    {"assente"}, o));
    // The sum is 9007199254740993 plus 11000+22000+33000+44000 from m1 to m4, that is 110000 more,
    // read without loss.
    QCOMPARE(rs.value("TOTALE").value<Money>().units(), Q_INT64_C(9007199254740993) + 110000);
    QCOMPARE(rs.value("IMPORTO_RIGA").value<Money>().units(), Q_INT64_C(9007199254740993));
    QVERIFY(rs.isNull("NESSUNO"));

    // The money type given for an alias also serves a plain column read under it: m2's 22000
    // units.
    QVERIFY(rs.open(conn, "SELECT CODICE, IMPORTO AS IMPORTO_RIGA FROM MOVIMENTI WHERE CODICE = ?", {"m2"},
                    o));
    QCOMPARE(rs.value("IMPORTO_RIGA").value<Money>(), Money::fromUnits(22000));

    // What is no amount fails the query instead of reading as 0.
    QVERIFY(!rs.open(conn, "SELECT CODICE, 'abc' AS totale FROM MOVIMENTI", {}, o));
    // The text "abc" in a money-typed column fails the open; the message puts the column name
    // first and ends with the generic read error.
    QVERIFY(!rs.isOpen());
    QCOMPARE(rs.lastError().text(), "totale: Il valore abc non è un importo Impossibile leggere i dati");
}

void tst_Recordset::bookmarks()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);

    Recordset rs;
    QVERIFY(rs.open(conn, "SELECT * FROM MOVIMENTI ORDER BY CODICE", {}, options()));
    // In code order position 3 is m3.
    QVERIFY(rs.setAbsolutePosition(3));
    const QVariant third = rs.bookmark();
    QVERIFY(third.isValid());
    QVERIFY(rs.moveFirst());
    const QVariant first = rs.bookmark();
    QVERIFY(first != third);

    // A deleted row before it and a new row after it do not change where it leads.
    QVERIFY(rs.deleteCurrent());
    // The deleted current row has no bookmark.
    QVERIFY(!rs.bookmark().isValid());
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("CODICE", "m9"));
    QVERIFY(rs.setValue("DATA", 20240109));
    QVERIFY(rs.update());
    QVERIFY(rs.moveToBookmark(third));
    QCOMPARE(rs.value("CODICE").toString(), "m3");

    // The deleted row's bookmark is gone; a failed move leaves the row where it was.
    QVERIFY(!rs.moveToBookmark(first));
    QCOMPARE(rs.lastError().text(), "Segnalibro non valido");
    QCOMPARE(rs.value("CODICE").toString(), "m3");
    // Walks to EOF with moveNext; at EOF the bookmark is invalid, yet a saved one still leads
    // back.
    while (!rs.isEOF())
        QVERIFY(rs.moveNext());
    QCOMPARE(rs.absolutePosition(), Recordset::PosEOF);
    QVERIFY(!rs.bookmark().isValid());
    QVERIFY(rs.moveToBookmark(third));
    // With m1 deleted, m3 is the second row, so the bookmark follows the row and not its position.
    QCOMPARE(rs.absolutePosition(), 2);
}

void tst_Recordset::findSteps()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);

    Recordset rs;
    QVERIFY(rs.open(conn, "SELECT CODICE, CATEGORIA, IMPORTO FROM MOVIMENTI ORDER BY CODICE", {}, options()));
    // The column is named in lower case and the pattern in upper case with À; matching ignores
    // both.
    const Criterion citta = Criterion::like("categoria", "CITTÀ*");

    // Forward from the current row, the current row included; the next call steps on.
    QStringList found;
    // A second find from a matching row stays on it, so the loop below must move before each
    // further find.
    QVERIFY(rs.find(citta));
    found << rs.value("CODICE").toString();
    QVERIFY(rs.find(citta));
    QCOMPARE(rs.value("CODICE").toString(), "m1");
    // moveNext from m5 reaches EOF and returns true; find there returns false, which ends the loop
    // with the set at EOF.
    while (rs.moveNext() && rs.find(citta))
        found << rs.value("CODICE").toString();
    QCOMPARE(found, QStringList({"m1", "m3", "m5"}));
    QVERIFY(rs.isEOF());

    QVERIFY(rs.moveFirst());
    QVERIFY(rs.find(Criterion::equal("CATEGORIA", "BETA")));
    QCOMPARE(rs.value("CODICE").toString(), "m4");
    QVERIFY(rs.moveFirst());
    // Money::parse reads "3,3" as 33000 units, so the first row at or above it is m3 with 33000.
    QVERIFY(rs.find({"IMPORTO", Criterion::Op::GreaterOrEqual, QVariant::fromValue(*Money::parse(u"3,3"))}));
    QCOMPARE(rs.value("CODICE").toString(), "m3");

    QVERIFY(rs.moveLast());
    // From m5 no later row is alfa; the failed find leaves the set at EOF, not on the row it
    // started from.
    QVERIFY(!rs.find(Criterion::equal("CATEGORIA", "alfa")));
    QVERIFY(rs.isEOF());
    QVERIFY(rs.movePrevious());
    QVERIFY(rs.movePrevious());
    // An unknown column fails before any move, leaving the set on m4 with the missing-field error.
    QVERIFY(!rs.find(Criterion::equal("ASSENTE", 1)));
    QCOMPARE(rs.lastError().text(), "Il campo ASSENTE non è nel recordset");
    QCOMPARE(rs.value("CODICE").toString(), "m4");
}

void tst_Recordset::requeryKeepsRow()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);

    Recordset rs;
    QVERIFY(rs.open(conn, "SELECT CODICE, IMPORTO FROM MOVIMENTI ORDER BY CODICE", {}, options()));
    // mark is the bookmark of m3, third in code order.
    QVERIFY(rs.setAbsolutePosition(3));
    const QVariant mark = rs.bookmark();

    // Another writer adds a row before it, removes one and changes this one.
    QSqlQuery q(conn);
    QVERIFY(db::exec(q, "INSERT INTO MOVIMENTI (CODICE, DATA) VALUES (?, 20240101)", {"m0"}));
    QVERIFY(db::exec(q, "DELETE FROM MOVIMENTI WHERE CODICE = ?", {"m1"}));
    // "M3" finds m3 as the key compares without case; IMPORTO 5 means 5 units.
    QVERIFY(db::exec(q, "UPDATE MOVIMENTI SET IMPORTO = 5 WHERE CODICE = ?", {"M3"}));

    // requery rereads m0, m2, m3, m4 and m5 and stays on the row with the same key; m3 is third
    // again because m0 came in as m1 left.
    QVERIFY(rs.requery());
    QCOMPARE(rs.recordCount(), 5);
    QCOMPARE(rs.value("CODICE").toString(), "m3");
    QCOMPARE(rs.value("IMPORTO").value<Money>(), Money::fromUnits(5));
    QCOMPARE(rs.absolutePosition(), 3);
    QVERIFY(rs.moveFirst());
    // The bookmark taken before requery still leads to m3.
    QVERIFY(rs.moveToBookmark(mark));
    QCOMPARE(rs.value("CODICE").toString(), "m3");

    // When the current row is gone the first row is current.
    QVERIFY(db::exec(q, "DELETE FROM MOVIMENTI WHERE CODICE = ?", {"m3"}));
    // With m3 gone the set falls back to its first row, m0.
    QVERIFY(rs.requery());
    QCOMPARE(rs.value("CODICE").toString(), "m0");

    // From EOF it starts at the first row; an emptied set is BOF and EOF.
    QVERIFY(rs.moveLast() && rs.moveNext());
    QVERIFY(rs.requery());
    QCOMPARE(rs.absolutePosition(), 1);
    QVERIFY(db::exec(q, "DELETE FROM MOVIMENTI"));
    QVERIFY(rs.requery());
    QVERIFY(rs.isBOF() && rs.isEOF());

    // Refused while an edit is pending.
    QVERIFY(rs.addNew());
    // While addNew is pending, requery fails with its own message.
    QVERIFY(!rs.requery());
    QCOMPARE(rs.lastError().text(), "Impossibile rileggere i dati durante una modifica");
}

void tst_Recordset::addNewAndCancel()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);

    Recordset rs;
    // DATA >= 20240104 keeps m4 and m5; the table is spelled Movimenti and sourceTable returns it
    // that way.
    QVERIFY(rs.open(conn, "SELECT * FROM Movimenti WHERE DATA >= ? ORDER BY CODICE", {20240104}, options()));
    QCOMPARE(rs.sourceTable(), "Movimenti");
    QVERIFY(rs.moveLast());

    // A new row starts from the definition's defaults and is written only by update().
    QVERIFY(rs.addNew());
    // During Add the position is PosUnknown and the fields hold schema defaults: zero Money,
    // SALDATO 0, NUMERO 1, and CODICE, which has none, reads invalid.
    QCOMPARE(rs.editMode(), db::EditMode::Add);
    QCOMPARE(rs.absolutePosition(), Recordset::PosUnknown);
    QCOMPARE(rs.value("IMPORTO").value<Money>(), Money());
    QCOMPARE(rs.value("SALDATO"), QVariant(0));
    QCOMPARE(rs.value("NUMERO"), QVariant(1));
    QVERIFY(!rs.value("CODICE").isValid());
    QVERIFY(rs.setValue("codice", "n1"));
    QVERIFY(rs.setValue("DATA", 20250101));
    // "12,3456" parses to 123456 units, the number read back from the table below.
    QVERIFY(rs.setValue("IMPORTO", QVariant::fromValue(*Money::parse(u"12,3456"))));
    // true for SALDATO is stored and read back as 1.
    QVERIFY(rs.setValue("SALDATO", true));
    QVERIFY(rs.setValue("NOTE", "l'ultima"));
    // After update the new row is current as the third row, position 3, without any requery.
    QVERIFY(rs.update());
    QCOMPARE(rs.editMode(), db::EditMode::None);
    QCOMPARE(rs.recordCount(), 3);
    QCOMPARE(rs.absolutePosition(), 3);
    QCOMPARE(rs.value("CODICE").toString(), "n1");
    QCOMPARE(rs.value("SALDATO"), QVariant(1));
    // The lookup binds "N1", so the key compares without case here as well.
    QCOMPARE(valueOf(conn, "SELECT IMPORTO FROM MOVIMENTI WHERE CODICE = ?", {"N1"}).toLongLong(), 123456);
    QCOMPARE(valueOf(conn, "SELECT SALDATO FROM MOVIMENTI WHERE CODICE = ?", {"n1"}).toInt(), 1);
    QCOMPARE(valueOf(conn, "SELECT NOTE FROM MOVIMENTI WHERE CODICE = ?", {"n1"}).toString(), "l'ultima");

    // Cancelled: back on the row that was current, nothing written.
    QVERIFY(rs.moveFirst());
    // addNew from m4 then cancel returns to m4, the row current before addNew.
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("CODICE", "n2"));
    rs.cancelUpdate();
    QCOMPARE(rs.editMode(), db::EditMode::None);
    QCOMPARE(rs.value("CODICE").toString(), "m4");
    QCOMPARE(rs.recordCount(), 3);
    QCOMPARE(codes(conn), QStringList({"m1", "m2", "m3", "m4", "m5", "n1"}));

    // Cancelled from EOF: back at EOF.
    QVERIFY(rs.moveLast() && rs.moveNext());
    QVERIFY(rs.addNew());
    rs.cancelUpdate();
    QVERIFY(rs.isEOF());

    // A refused insert keeps the new row pending with the database's reason.
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("CODICE", "M1"));
    QVERIFY(rs.setValue("DATA", 20250101));
    QVERIFY(!rs.update());
    QCOMPARE(rs.lastError().driverText(), "Impossibile aggiungere la riga a Movimenti");
    QVERIFY(!rs.lastError().databaseText().isEmpty());
    QCOMPARE(rs.editMode(), db::EditMode::Add);
    QVERIFY(rs.setValue("CODICE", "n3"));
    // Moving away writes the pending row.
    QVERIFY(rs.moveFirst());
    QCOMPARE(codes(conn), QStringList({"m1", "m2", "m3", "m4", "m5", "n1", "n3"}));
}

void tst_Recordset::editAndUpdate()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);

    Recordset rs;
    QVERIFY(rs.open(conn, "SELECT CODICE, DATA, IMPORTO, NOTE FROM MOVIMENTI ORDER BY CODICE", {}, options()));
    // Position 2 is m2, holding 22000 units.
    QVERIFY(rs.setAbsolutePosition(2));
    // A double is no amount: refused, and no edit starts.
    QVERIFY(!rs.setValue("IMPORTO", 0.1));
    QCOMPARE(rs.lastError().text(), "IMPORTO: Il valore 0.1 non è un importo");
    QCOMPARE(rs.editMode(), db::EditMode::None);
    QVERIFY(rs.setValue("IMPORTO", 7)); // a whole number into a money field is the stored count
    QCOMPARE(rs.editMode(), db::EditMode::InProgress);
    QCOMPARE(rs.value("IMPORTO").value<Money>(), Money::fromUnits(7));
    // cancelUpdate restores the value read, and the table was never touched.
    rs.cancelUpdate();
    QCOMPARE(rs.value("IMPORTO").value<Money>(), Money::fromUnits(22000));
    QCOMPARE(valueOf(conn, "SELECT IMPORTO FROM MOVIMENTI WHERE CODICE = 'm2'", {}).toLongLong(), 22000);

    // Two fields set and one update write both; NOTE is Null on every other row, so exactly one
    // row has a note.
    QVERIFY(rs.setValue("IMPORTO", QVariant::fromValue(Money::fromUnits(1000))));
    QVERIFY(rs.setValue("NOTE", "rivista"));
    QVERIFY(rs.update());
    QCOMPARE(valueOf(conn, "SELECT IMPORTO FROM MOVIMENTI WHERE CODICE = 'm2'", {}).toLongLong(), 1000);
    QCOMPARE(valueOf(conn, "SELECT NOTE FROM MOVIMENTI WHERE CODICE = 'm2'", {}).toString(), "rivista");
    QCOMPARE(valueOf(conn, "SELECT COUNT(*) FROM MOVIMENTI WHERE NOTE IS NOT NULL", {}).toInt(), 1);

    // The key itself may change: the row is found by the key it had.
    QVERIFY(rs.setValue("CODICE", "k2"));
    // Setting NOTE to an invalid QVariant writes Null.
    QVERIFY(rs.setValue("NOTE", QVariant()));
    QVERIFY(rs.moveNext()); // writes it
    // k2 sorts before m1 in the table, yet the set keeps its own order, so movePrevious from m3
    // returns to k2.
    QCOMPARE(codes(conn), QStringList({"k2", "m1", "m3", "m4", "m5"}));
    QVERIFY(valueOf(conn, "SELECT NOTE FROM MOVIMENTI WHERE CODICE = 'k2'", {}).isNull());
    QVERIFY(rs.movePrevious());
    QCOMPARE(rs.value("CODICE").toString(), "k2");

    // A row that another writer removed is reported, and the edit stays pending.
    QSqlQuery q(conn);
    // Deleted as "K2", matching k2 without case, outside the set.
    QVERIFY(db::exec(q, "DELETE FROM MOVIMENTI WHERE CODICE = ?", {"K2"}));
    QVERIFY(rs.setValue("NOTE", "persa"));
    // The update finds no row under the key, reports it and keeps InProgress; moveNext, which
    // writes first, fails too and leaves the set on k2.
    QVERIFY(!rs.update());
    QCOMPARE(rs.lastError().text(), "La riga di MOVIMENTI da aggiornare non è più nel database");
    QCOMPARE(rs.editMode(), db::EditMode::InProgress);
    QVERIFY(!rs.moveNext());
    QCOMPARE(rs.value("CODICE").toString(), "k2");
    // Only cancelUpdate drops the pending edit so the set can move on.
    rs.cancelUpdate();
    QVERIFY(rs.moveNext());
    QCOMPARE(rs.value("CODICE").toString(), "m3");
}

void tst_Recordset::deleteRows()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);

    Recordset rs;
    QVERIFY(rs.open(conn, "SELECT CODICE, DATA FROM MOVIMENTI ORDER BY CODICE", {}, options()));
    // Position 2 is m2; deleteCurrent removes it from the table at once and the count drops to 4.
    QVERIFY(rs.setAbsolutePosition(2));
    QVERIFY(rs.deleteCurrent());
    QCOMPARE(codes(conn), QStringList({"m1", "m3", "m4", "m5"}));
    QCOMPARE(rs.recordCount(), 4);
    // The deleted row stays current, unreadable, until the next move.
    QVERIFY(!rs.isBOF() && !rs.isEOF());
    QVERIFY(!rs.value("CODICE").isValid());
    // Deleting the row already deleted fails.
    QVERIFY(!rs.deleteCurrent());
    QVERIFY(rs.moveNext());
    QCOMPARE(rs.value("CODICE").toString(), "m3");
    QVERIFY(rs.deleteCurrent());
    // After m3 is deleted, movePrevious lands on m1, since m2 is gone too.
    QVERIFY(rs.movePrevious());
    QCOMPARE(rs.value("CODICE").toString(), "m1");

    // The usual loop removes everything.
    QVERIFY(rs.moveFirst());
    // Each pass deletes the current row and moves on; the last moveNext reaches EOF, and with no
    // rows left the set is BOF and EOF at once.
    while (!rs.isEOF()) {
        QVERIFY(rs.deleteCurrent());
        QVERIFY(rs.moveNext());
    }
    QVERIFY(rs.isBOF() && rs.isEOF());
    QCOMPARE(codes(conn), QStringList());

    // A row added to the emptied set reads back its own values, and so does a second one
    // after it is deleted in turn.
    for (const char *code : {"n1", "n2"}) {
        QVERIFY(rs.addNew());
        QVERIFY(rs.setValue("CODICE", code));
        QVERIFY(rs.setValue("DATA", 20240110));
        QVERIFY(rs.update());
        // Each time the set holds only the new row, so the count and the position are both 1.
        QCOMPARE(rs.recordCount(), 1);
        const QVariant mark = rs.bookmark();
        QVERIFY(rs.moveFirst());
        QVERIFY(rs.moveToBookmark(mark));
        QCOMPARE(rs.absolutePosition(), 1);
        QCOMPARE(rs.value("CODICE").toString(), code);
        QVERIFY(rs.deleteCurrent());
        QVERIFY(rs.moveNext());
    }
    QCOMPARE(codes(conn), QStringList());

    // A row that another writer removed first is reported.
    QSqlQuery q(conn);
    // A row added outside the set appears only after requery; removing it outside then makes the
    // set's delete fail while the row stays readable in the set.
    QVERIFY(db::exec(q, "INSERT INTO MOVIMENTI (CODICE, DATA) VALUES (?, 1)", {"z"}));
    QVERIFY(rs.requery());
    QVERIFY(db::exec(q, "DELETE FROM MOVIMENTI"));
    QVERIFY(!rs.deleteCurrent());
    QCOMPARE(rs.lastError().text(), "La riga di MOVIMENTI da eliminare non è più nel database");
    QCOMPARE(rs.value("CODICE").toString(), "z");
}

void tst_Recordset::refusedWrites()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);

    Recordset rs;
    db::RecordsetOptions readOnly = options();
    // A read-only set refuses setValue, addNew and deleteCurrent alike.
    readOnly.readOnly = true;
    QVERIFY(rs.open(conn, "SELECT * FROM MOVIMENTI", {}, readOnly));
    QVERIFY(!rs.setValue("NOTE", "x"));
    QCOMPARE(rs.lastError().text(), "Il recordset è di sola lettura");
    QVERIFY(!rs.addNew());
    QVERIFY(!rs.deleteCurrent());

    // A join has no single source table, so any write is refused.
    QVERIFY(rs.open(conn, "SELECT M.CODICE, C.DESCRIZIONE FROM MOVIMENTI M LEFT JOIN CATEGORIE C "
                          "ON C.CODICE = M.CATEGORIA", {}, options()));
    QVERIFY(!rs.setValue("CODICE", "x"));
    QCOMPARE(rs.lastError().text(), "Il recordset non ha una tabella di origine da aggiornare");

    // Only NOTE is selected; without the key column CODICE the set cannot name the row to delete.
    QVERIFY(rs.open(conn, "SELECT NOTE FROM MOVIMENTI", {}, options()));
    QVERIFY(!rs.deleteCurrent());
    QCOMPARE(rs.lastError().text(), "Il recordset non contiene la chiave della tabella MOVIMENTI");

    // A table and key given by the caller, for a table without a definition.
    QSqlQuery q(conn);
    QVERIFY(q.exec("CREATE TABLE LIBERA (A INTEGER NOT NULL PRIMARY KEY, B INTEGER)"));
    QVERIFY(q.exec("INSERT INTO LIBERA VALUES (1, 10)"));
    db::RecordsetOptions given = options();
    // table and key in the options supply what the schema lacks for LIBERA; the SQL's alias L does
    // not get in the way.
    given.table = "LIBERA";
    given.key = {"A"};
    QVERIFY(rs.open(conn, "SELECT * FROM LIBERA L WHERE A > ?", {0}, given));
    QVERIFY(rs.setValue("B", 11));
    QVERIFY(rs.update());
    QCOMPARE(valueOf(conn, "SELECT B FROM LIBERA", {}).toInt(), 11);

    // An amount whose computation left the range is written in no column, typed or not, and a
    // stored value below the range is read as no amount.
    const Money fuori = Money::max() + Money::fromUnits(1);
    QVERIFY(!rs.setValue("B", QVariant::fromValue(fuori)));
    // PostgreSQL names the column of a table without a definition in lower case.
    QCOMPARE(rs.lastError().text().section(u':', 1), " L'importo è fuori dall'intervallo ammesso");
    // cancelUpdate drops any pending edit before the reopen; the table still holds 11.
    rs.cancelUpdate();
    QCOMPARE(valueOf(conn, "SELECT B FROM LIBERA", {}).toInt(), 11);
    QVERIFY(rs.open(conn, "SELECT * FROM MOVIMENTI WHERE CODICE = 'm1'", {}, options()));
    QVERIFY(!rs.setValue("IMPORTO", QVariant::fromValue(fuori)));
    QCOMPARE(rs.lastError().text(), "IMPORTO: L'importo è fuori dall'intervallo ammesso");
    // The minimum qint64 is written by plain SQL; valuesReadBack reads -9223372036854775807 units
    // back, so this single value below it is the one outside the range.
    QVERIFY(q.exec(QStringLiteral("UPDATE MOVIMENTI SET IMPORTO = %1 WHERE CODICE = 'm1'")
                           .arg(std::numeric_limits<qint64>::min())));
    // The open fails: the generic read error is the driverText, and the range message, with the
    // column first, is the databaseText.
    QVERIFY(!rs.open(conn, "SELECT * FROM MOVIMENTI WHERE CODICE = 'm1'", {}, options()));
    QCOMPARE(rs.lastError().driverText(), "Impossibile leggere i dati");
    QCOMPARE(rs.lastError().databaseText(), "IMPORTO: L'importo è fuori dall'intervallo ammesso");
}

void tst_Recordset::longBinary()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);

    // 614401 bytes, 600 KiB plus one, of seeded random data, the same on every run.
    QByteArray picture(614401, Qt::Uninitialized);
    QRandomGenerator random(42);
    for (char &c : picture)
        c = char(random.bounded(256));
    picture[0] = '\0'; // embedded zero bytes must survive too
    picture[1000] = '\0';

    Recordset rs;
    QVERIFY(rs.open(conn, "SELECT * FROM CATEGORIE WHERE CODICE = ?", {"gen"}, options()));
    // CATEGORIE row gen starts with no icon.
    QVERIFY(!rs.value("ICONA").isValid());
    QVERIFY(rs.setValue("ICONA", picture));
    QVERIFY(rs.update());

    Recordset again;
    QVERIFY(again.open(conn, "SELECT CODICE, ICONA FROM CATEGORIE ORDER BY CODICE", {}, options()));
    const QVariant stored = again.value("icona");
    // The binary comes back typed as QByteArray at full length and byte for byte, zero bytes
    // included.
    QCOMPARE(stored.metaType(), QMetaType::fromType<QByteArray>());
    QCOMPARE(stored.toByteArray().size(), 614401);
    QVERIFY(stored.toByteArray() == picture);
    // The next row in code order has no icon.
    QVERIFY(again.moveNext());
    QVERIFY(again.isNull("ICONA"));
}

void tst_Recordset::valuesReadBack_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");

    // The 128-byte case is 64 é of two UTF-8 bytes each, while the 127 a's take one byte each;
    // 16384 x's make 16384 bytes.
    const QList<std::tuple<const char *, const char *, QVariant>> cases = {
        {"empty text", "NOTE", QVariant(QString(""))},
        {"null text", "NOTE", QVariant()},
        {"non-ASCII text", "NOTE", QVariant(QString("Città più così € \U0001F600 ǅ"))},
        {"text with a zero character", "NOTE", QVariant(QString("a") + QChar(0) + QString("b"))},
        // Lengths either side of one and two bytes of length in front of the text, and a
        // text too long to share a block.
        {"text of 127 bytes", "NOTE", QVariant(QString(127, QChar(u'a')))},
        {"text of 128 bytes", "NOTE", QVariant(QString(64, QChar(u'é')))},
        {"text of 16,384 bytes", "NOTE", QVariant(QString(16384, QChar(u'x')))},
        {"text of 600,000 bytes", "NOTE", QVariant(QString(600000, QChar(u'z')))},
        {"largest int64", "PROGRESSIVO", QVariant(std::numeric_limits<qlonglong>::max())},
        {"smallest int64", "PROGRESSIVO", QVariant(std::numeric_limits<qlonglong>::min())},
        {"double", "QUANTITA", QVariant(-1234.5678e-9)},
        {"largest int32", "NUMERO", QVariant(std::numeric_limits<int>::max())},
        {"smallest money", "IMPORTO", QVariant::fromValue(Money::fromUnits(-Q_INT64_C(9223372036854775807)))},
    };
    // The cases are crossed with each engine here, since this data function has its own columns
    // instead of addEngineRows; rows are named "engine: case".
    for (const QString &engine : db::testing::engines()) {
        for (const auto &[name, column, value] : cases) {
            QTest::addRow("%s: %s", qPrintable(engine), name) << engine << QString(column) << value;
        }
    }
}

// Each kind of value reads back as it was written: read from the engine, written back by an
// edit and by a new row, and read again.
void tst_Recordset::valuesReadBack()
{
    QFETCH(QString, engine);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    // PostgreSQL text cannot hold the zero character, so that one case is skipped there.
    if (engine == db::testing::Postgres && column == "NOTE" && value.toString().contains(QChar(0)))
        QSKIP("PostgreSQL text cannot hold a zero character");
    OPEN_FILLED(engine);

    // check compares meta-type and validity first, so a Null that came back as an empty string, or
    // a number read as another type, fails; Money values are compared through value<Money>().
    const auto check = [&](const Recordset &rs, const char *where) {
        const QVariant read = rs.value(column);
        QVERIFY2(read.metaType() == value.metaType(), where);
        QVERIFY2(read.isValid() == value.isValid(), where);
        if (value.metaType() == QMetaType::fromType<Money>())
            QCOMPARE(read.value<Money>(), value.value<Money>());
        else
            QCOMPARE(read, value);
    };

    QSqlQuery q(conn);
    // The column name is pasted into the SQL and the value bound; m2 gets it outside the set.
    QVERIFY(db::exec(q, QString("UPDATE MOVIMENTI SET %1 = ? WHERE CODICE = ?").arg(column),
                     {value, "m2"}));
    Recordset rs;
    const QString sql = QString("SELECT CODICE, DATA, %1 FROM MOVIMENTI ORDER BY CODICE").arg(column);
    QVERIFY(rs.open(conn, sql, {}, options()));
    // Position 2 is m2, the row written directly.
    QVERIFY(rs.setAbsolutePosition(2));
    check(rs, "read");
    QCOMPARE(rs.value("CODICE"), QVariant("m2"));

    // The value is then written to m1 by an edit and to n1 by a new row, each read back from the
    // set's own copy.
    QVERIFY(rs.moveFirst());
    QVERIFY(rs.setValue(column, value));
    QVERIFY(rs.update());
    check(rs, "edited");
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("CODICE", "n1"));
    QVERIFY(rs.setValue("DATA", 20250101));
    QVERIFY(rs.setValue(column, value));
    QVERIFY(rs.update());
    check(rs, "added");
    // Moving to m1 again reads the stored copy of the edit, not the edit buffer.
    QVERIFY(rs.moveFirst());
    check(rs, "edited, after moving");
    QCOMPARE(rs.value("CODICE"), QVariant("m1"));

    // requery rereads all six rows from the engine, and find checks m1, m2 and n1 as the engine
    // returns them.
    QVERIFY(rs.requery());
    QCOMPARE(rs.recordCount(), 6);
    for (const char *code : {"m1", "m2", "n1"}) {
        QVERIFY(rs.moveFirst());
        QVERIFY(rs.find(Criterion::equal("CODICE", code)));
        check(rs, code);
    }
}

// More rows and text than the first blocks of memory hold, through edits and deletions.
void tst_Recordset::manyRows()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    QVERIFY(!db::createSchema(conn, m_schema).isValid());
    // Each note is "città i " plus 600 + i%7 è characters, over 1,200 UTF-8 bytes; note(-1) gets
    // 599 because C++ keeps the sign of the remainder, and note(9999) gets 603.
    const auto note = [](int i) { return QString("città %1 ").arg(i) + QString(600 + i % 7, QChar(u'è')); };
    constexpr int rows = 3000;
    // All 3000 inserts run in one transaction, committed before the set reads.
    QVERIFY(conn.transaction());
    QSqlQuery q(conn);
    for (int i = 0; i < rows; ++i) {
        // Codes r00000 to r02999 are zero-padded to five digits so text order equals numeric
        // order; the amount is i*10001 units.
        QVERIFY(db::exec(q, "INSERT INTO MOVIMENTI (CODICE, DATA, IMPORTO, NOTE) VALUES (?, ?, ?, ?)",
                         {QString("r%1").arg(i, 5, 10, QChar('0')), 20240101,
                          QVariant::fromValue(Money::fromUnits(i * 10001)), note(i)}));
    }
    QVERIFY(conn.commit());

    Recordset rs;
    QVERIFY(rs.open(conn, "SELECT CODICE, DATA, IMPORTO, NOTE FROM MOVIMENTI ORDER BY CODICE", {}, options()));
    QCOMPARE(rs.recordCount(), rows);
    // moveNext sits in the for header, so after the last row the set stands at EOF.
    for (int i = 0; i < rows; ++i, rs.moveNext()) {
        QCOMPARE(rs.value("CODICE").toString(), QString("r%1").arg(i, 5, 10, QChar('0')));
        QCOMPARE(rs.value("IMPORTO").value<Money>().units(), i * 10001);
        QCOMPARE(rs.value("NOTE").toString(), note(i));
    }
    QVERIFY(rs.isEOF());

    // Position 1500 is r01499; position 17 is r00016, deleted below; z is added and sorts last, so
    // the count stays 3000.
    QVERIFY(rs.setAbsolutePosition(1500));
    QVERIFY(rs.setValue("NOTE", note(9999)));
    QVERIFY(rs.update());
    QVERIFY(rs.setAbsolutePosition(17));
    QVERIFY(rs.deleteCurrent());
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("CODICE", "z"));
    QVERIFY(rs.setValue("DATA", 20250101));
    QVERIFY(rs.setValue("NOTE", note(-1)));
    QVERIFY(rs.update());
    QCOMPARE(rs.recordCount(), rows);

    // With r00016 gone every later row moves up one: position 17 is r00017, position 1499 is
    // r01499 with its edited note, and the next is r01500.
    QVERIFY(rs.setAbsolutePosition(17));
    QCOMPARE(rs.value("CODICE").toString(), "r00017");
    QCOMPARE(rs.value("NOTE").toString(), note(17));
    QVERIFY(rs.setAbsolutePosition(1499));
    QCOMPARE(rs.value("NOTE").toString(), note(9999));
    QVERIFY(rs.moveNext());
    QCOMPARE(rs.value("NOTE").toString(), note(1500));
    QVERIFY(rs.moveLast());
    QCOMPARE(rs.value("CODICE").toString(), "z");
    QCOMPARE(rs.value("NOTE").toString(), note(-1));
    QVERIFY(rs.moveFirst());
    // r02999 was row 3000 and after one deletion is row 2999, that is rows - 1; the pattern CITTÀ
    // matches its lower-case città.
    QVERIFY(rs.find(Criterion::like("NOTE", "CITTÀ 2999 *")));
    QCOMPARE(rs.absolutePosition(), rows - 1);
    QCOMPARE(valueOf(conn, "SELECT NOTE FROM MOVIMENTI WHERE CODICE = ?", {"r01499"}).toString(), note(9999));
}

// Writes MOVIMENTI rows r00000.. with the given notes (a Null where invalid), a hundred a statement.
static bool insertNotes(QSqlDatabase conn, int rows, const std::function<QVariant(int)> &note)
{
    // All the batches share one transaction, committed at the end.
    if (!conn.transaction())
        return false;
    QSqlQuery q(conn);
    // Each statement carries up to 100 rows of four values; std::min trims the last batch when
    // rows is not a multiple of 100.
    for (int from = 0; from < rows; from += 100) {
        QStringList tuples;
        QVariantList values;
        for (int i = from; i < std::min(from + 100, rows); ++i) {
            tuples.append("(?, ?, ?, ?)");
            // Dates cycle through 28 days and amounts are i*7 units, both checked by reusedBlocks;
            // an invalid note binds as Null.
            values << QString("r%1").arg(i, 5, 10, QChar('0')) << 20240101 + i % 28
                   << QVariant::fromValue(Money::fromUnits(qint64(i) * 7)) << note(i);
        }
        if (!db::exec(q, "INSERT INTO MOVIMENTI (CODICE, DATA, IMPORTO, NOTE) VALUES " + tuples.join(", "),
                      values)) {
            qWarning() << q.lastError().text();
            return false;
        }
    }
    return conn.commit();
}

// A set freed leaves its memory to the next one, which reads back exactly its own values:
// shorter texts, empty ones and Nulls where the first had long texts.
void tst_Recordset::reusedBlocks()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    QVERIFY(!db::createSchema(conn, m_schema).isValid());
    // More rows than the growing blocks hold (26,108 of four columns), so that the first set
    // also has a block of the full size.
    constexpr int rows = 27000;
    // Old notes run from 40 to 129 v's plus the index, longer than most new notes.
    const auto oldNote = [](int i) { return QVariant(QString(40 + i % 90, QChar(u'v')) + QString::number(i)); };
    // New notes cycle every four rows through Null, empty text, short text, and 0 to 12 é plus a
    // middle dot, so bytes left over from the first set would show in any of them.
    const auto newNote = [](int i) {
        switch (i % 4) {
        case 0:
            return QVariant();
        case 1:
            return QVariant(QString(""));
        case 2:
            return QVariant(QString("n%1").arg(i));
        default:
            return QVariant(QString(i % 13, QChar(u'é')) + "·");
        }
    };
    QVERIFY(insertNotes(conn, rows, oldNote));
    const QString sql = "SELECT CODICE, DATA, IMPORTO, NOTE FROM MOVIMENTI ORDER BY CODICE";

    Recordset first;
    QVERIFY(first.open(conn, sql, {}, options()));
    QCOMPARE(first.recordCount(), rows);
    // Position rows is the last row, read to be sure the set holds all of them.
    QVERIFY(first.setAbsolutePosition(rows));
    QCOMPARE(first.value("NOTE"), oldNote(rows - 1));
    // keptBlockBytes measures the pool of freed blocks; closing must add this set's cell blocks to
    // it.
    const qsizetype keptWhileOpen = db::detail::keptBlockBytes();
    first.close();
    const qsizetype keptAfterClose = db::detail::keptBlockBytes();
    // At least its blocks of cells from 64 KiB up: 64 + 128 + 256 + 512 + 1,024 KiB.
    constexpr qsizetype cellBlocks = qsizetype(1984) * 1024;
    QVERIFY2(keptAfterClose - keptWhileOpen >= cellBlocks, qPrintable(QString::number(keptAfterClose)));

    QSqlQuery q(conn);
    QVERIFY(q.exec("DELETE FROM MOVIMENTI"));
    QVERIFY(insertNotes(conn, rows, newNote));
    Recordset second;
    QVERIFY(second.open(conn, sql, {}, options()));
    // Opening the second set takes those blocks back, so the kept total falls by at least as much
    // as the close added.
    QVERIFY2(keptAfterClose - db::detail::keptBlockBytes() >= cellBlocks,
             qPrintable(QString::number(db::detail::keptBlockBytes())));
    QCOMPARE(second.recordCount(), rows);
    for (int i = 0; i < rows; ++i, second.moveNext()) {
        QCOMPARE(second.value("CODICE").toString(), QString("r%1").arg(i, 5, 10, QChar('0')));
        QCOMPARE(second.value("DATA").toInt(), 20240101 + i % 28);
        QCOMPARE(second.value("IMPORTO").value<Money>().units(), qint64(i) * 7);
        const QVariant note = second.value("NOTE");
        // Comparing validity and text separately tells a Null from an empty string.
        QCOMPARE(note.isValid(), newNote(i).isValid());
        QCOMPARE(note.toString(), newNote(i).toString());
    }
    QVERIFY(second.isEOF());
}

// A set moved from is closed and empty; the one moved to carries on where it was, its
// pending edit included; moving a set onto itself changes nothing.
void tst_Recordset::moves()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);

    Recordset rs;
    QVERIFY(rs.open(conn, "SELECT * FROM MOVIMENTI ORDER BY CODICE", {}, options()));
    QVERIFY(rs.setAbsolutePosition(3));
    const QVariant mark = rs.bookmark();
    // Moving a set onto itself through a reference must leave it open at row 3 with its data.
    Recordset &same = rs;
    rs = std::move(same);
    QVERIFY(rs.isOpen());
    QCOMPARE(rs.recordCount(), 5);
    QCOMPARE(rs.absolutePosition(), 3);
    QCOMPARE(rs.value("CATEGORIA").toString(), "CITTÀ mare");

    QVERIFY(rs.setValue("NOTE", "spostata"));
    // Move construction carries the pending NOTE edit into moved, and rs is left like a
    // never-opened set: count -1, no rows or fields, no edit, neither BOF nor EOF.
    Recordset moved(std::move(rs));
    QVERIFY(!rs.isOpen());
    QCOMPARE(rs.recordCount(), -1);
    QCOMPARE(rs.rowCount(), 0);
    QCOMPARE(rs.fieldCount(), 0);
    QCOMPARE(rs.editMode(), db::EditMode::None);
    QVERIFY(!rs.isBOF() && !rs.isEOF());
    QVERIFY(!rs.bookmark().isValid());
    QVERIFY(!rs.value("CODICE").isValid());
    QCOMPARE(rs.lastError().text(), "Il recordset è chiuso");
    QVERIFY(!rs.moveFirst());

    QCOMPARE(moved.editMode(), db::EditMode::InProgress);
    // The carried edit writes m3's note, and moved's bookmark equals the one taken before the
    // moves.
    QVERIFY(moved.update());
    QCOMPARE(valueOf(conn, "SELECT NOTE FROM MOVIMENTI WHERE CODICE = ?", {"m3"}).toString(), "spostata");
    QCOMPARE(moved.bookmark(), mark);

    Recordset other;
    QVERIFY(other.open(conn, "SELECT CODICE FROM MOVIMENTI WHERE CODICE = ?", {"m1"}, options()));
    // Move assignment replaces the set other had open with moved's state, still on m3 with its
    // note.
    other = std::move(moved);
    QVERIFY(!moved.isOpen());
    QCOMPARE(moved.rowCount(), 0);
    QCOMPARE(other.recordCount(), 5);
    QCOMPARE(other.value("NOTE").toString(), "spostata");
    QVERIFY(other.moveLast());
    QCOMPARE(other.value("CODICE").toString(), "m5");

    // A set moved from opens again as any other.
    QVERIFY(moved.open(conn, "SELECT CODICE FROM MOVIMENTI WHERE CODICE > ?", {"m3"}, options()));
    // CODICE > 'm3' leaves m4 and m5.
    QCOMPARE(moved.recordCount(), 2);
}

// When memory runs out the call fails with the reason and leaves the set, and the database,
// as they were; the same call succeeds once memory is there again.
void tst_Recordset::outOfMemory()
{
    QFETCH(QString, engine);
    OPEN_FILLED(engine);
    // The guard lifts the limit when the test ends, even if a QVERIFY returns early, so later
    // tests can take blocks.
    const auto unlimited = qScopeGuard([] { db::detail::limitBlocksForTests(-1); });
    const QString sql = "SELECT * FROM MOVIMENTI ORDER BY CODICE";
    const QString longNote(3000, QChar(u'è'));

    Recordset rs;
    // With a limit of 0 no new block can be taken; -1 removes the limit.
    db::detail::limitBlocksForTests(0);
    // The open fails and the set stays closed with count -1.
    QVERIFY(!rs.open(conn, sql, {}, options()));
    QCOMPARE(rs.lastError().text(), "Impossibile leggere i dati: memoria insufficiente");
    QVERIFY(!rs.isOpen());
    QCOMPARE(rs.recordCount(), -1);

    db::detail::limitBlocksForTests(-1);
    QVERIFY(rs.open(conn, sql, {}, options()));
    QVERIFY(rs.setAbsolutePosition(2));
    QSqlQuery q(conn);
    // m5 is deleted in the table before the failed requery, so the set still showing m5 proves it
    // kept its old rows and position.
    QVERIFY(q.exec("DELETE FROM MOVIMENTI WHERE CODICE = 'm5'"));
    db::detail::limitBlocksForTests(0);
    QVERIFY(!rs.requery());
    QCOMPARE(rs.lastError().text(), "Impossibile leggere i dati: memoria insufficiente");
    QCOMPARE(rs.recordCount(), 5);
    QCOMPARE(rs.absolutePosition(), 2);
    QCOMPARE(rs.value("CODICE").toString(), "m2");
    QVERIFY(rs.moveLast());
    QCOMPARE(rs.value("CODICE").toString(), "m5");

    // An edit whose text needs a new block: neither the row nor the table changes.
    QVERIFY(rs.setAbsolutePosition(2));
    // setValue still succeeds; only update needs a block, for the 3000 è of about 6000 bytes.
    QVERIFY(rs.setValue("NOTE", longNote));
    // The refused update leaves the edit pending and the table's NOTE Null.
    QVERIFY(!rs.update());
    QCOMPARE(rs.lastError().text(), "Memoria insufficiente per la riga di MOVIMENTI");
    QCOMPARE(rs.editMode(), db::EditMode::InProgress);
    QVERIFY(valueOf(conn, "SELECT NOTE FROM MOVIMENTI WHERE CODICE = ?", {"m2"}).isNull());
    rs.cancelUpdate();
    QVERIFY(!rs.value("NOTE").isValid());

    // A new row under the limit fails the same way, stays in Add mode and is not inserted.
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("CODICE", "n1"));
    QVERIFY(rs.setValue("DATA", 20250101));
    QVERIFY(rs.setValue("NOTE", longNote));
    QVERIFY(!rs.update());
    QCOMPARE(rs.lastError().text(), "Memoria insufficiente per la riga di MOVIMENTI");
    QCOMPARE(rs.editMode(), db::EditMode::Add);
    QCOMPARE(codes(conn), QStringList({"m1", "m2", "m3", "m4"}));

    // With the limit lifted the same pending update succeeds; the count is 6 because the set still
    // holds m5 from before.
    db::detail::limitBlocksForTests(-1);
    QVERIFY(rs.update());
    QCOMPARE(rs.recordCount(), 6);
    QCOMPARE(rs.value("NOTE").toString(), longNote);
    QCOMPARE(codes(conn), QStringList({"m1", "m2", "m3", "m4", "n1"}));
    QVERIFY(rs.setAbsolutePosition(2));
    // The edit of m2 was cancelled, so its note is still Null.
    QVERIFY(!rs.value("NOTE").isValid());
    QVERIFY(rs.setValue("NOTE", longNote));
    QVERIFY(rs.update());
    QCOMPARE(rs.value("NOTE").toString(), longNote);
    QCOMPARE(valueOf(conn, "SELECT NOTE FROM MOVIMENTI WHERE CODICE = ?", {"m2"}).toString(), longNote);
    // requery drops m5, bringing the count back to 5.
    QVERIFY(rs.requery());
    QCOMPARE(rs.recordCount(), 5);
}

// Builds main() without a GUI application; QTest runs each private slot once for each row its
// _data function adds.
QTEST_GUILESS_MAIN(tst_Recordset)
// A key the engine numbers comes back into each new row, so that the row is written again by it.
void tst_Recordset::engineNumberedKey()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlDatabase conn = database.db();
    // A schema of its own, whose key ID is numbered by the engine.
    db::Schema schema;
    schema.add(db::TableDef("NUMERATI")
                       .add(db::Column::autoNumber("ID"))
                       .add(db::Column::text("NOTE", 20))
                       .primaryKey({"ID"}));
    QVERIFY(!db::createSchema(conn, schema).isValid());
    QSqlQuery q(conn);
    // Inserted outside the set, this row takes ID 1.
    QVERIFY(q.exec("INSERT INTO NUMERATI (NOTE) VALUES ('prima')"));
    db::RecordsetOptions o;
    o.schema = &schema;
    Recordset rs;
    // ID=0 matches no row, so the set opens empty with its columns known.
    QVERIFY(rs.open(conn, "SELECT * FROM NUMERATI WHERE ID=?", {0}, o));
    // Each update reads the engine's number back into the new row, 2 and then 3.
    for (const QString note : {"seconda", "terza"}) {
        QVERIFY(rs.addNew());
        QVERIFY(rs.setValue("NOTE", note));
        QVERIFY(rs.update());
    }
    QCOMPARE(rs.value("ID"), QVariant(qint64(3)));
    // The edit finds row 3 by the number read back.
    QVERIFY(rs.setValue("NOTE", "terza, rivista"));
    QVERIFY(rs.update());
    QVERIFY(rs.movePrevious());
    QCOMPARE(rs.value("ID"), QVariant(qint64(2)));
    QStringList righe;
    QVERIFY(q.exec("SELECT ID, NOTE FROM NUMERATI ORDER BY ID"));
    while (q.next())
        righe << q.value(0).toString() + ':' + q.value(1).toString();
    QCOMPARE(righe, QStringList({"1:prima", "2:seconda", "3:terza, rivista"}));

    // A set told not to read the number back writes the row all the same; the row added has no
    // key, so a change through the set is refused instead of going to another row.
    o.engineNumbers = false;
    Recordset senza;
    QVERIFY(senza.open(conn, "SELECT * FROM NUMERATI WHERE ID=?", {0}, o));
    QVERIFY(senza.addNew());
    QVERIFY(senza.setValue("NOTE", "quarta"));
    QVERIFY(senza.update());
    // isNull confirms the set holds no number for the row, although the engine gave it one.
    QVERIFY(senza.isNull("ID"));
    QVERIFY(senza.setValue("NOTE", "quarta, rivista"));
    QVERIFY(!senza.update());
    QCOMPARE(senza.lastError().text(), QString("La chiave ID della riga è Null"));
    // Under ID 4, the next number, the table still holds the first text, so the refused change
    // reached no row.
    QCOMPARE(valueOf(conn, "SELECT NOTE FROM NUMERATI WHERE ID = ?", {4}).toString(), QString("quarta"));
}

#include "tst_recordset.moc"
