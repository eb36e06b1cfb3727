/*
 * Checks db::testing::rows on each engine in turn. Rows come in the query's order, with their
 * values joined by '|' and a Null written NULL. Bound values work through both overloads, an empty
 * result gives an empty list, and a failing query gives one row that starts with "ERRORE: ".
 */
#include "platform/db/testsupport/rows.h"
#include "platform/db/testsupport/testdatabase.h"

#include <QSqlQuery>
#include <QTest>

// The rows of a query as texts, as the tests of every module read tables.
class tst_TestRows : public QObject
{
    Q_OBJECT

private slots:
    void rows_data() { db::testing::addEngineRows(); }
    void rows()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlQuery q(database.db());
        QVERIFY(q.exec("CREATE TABLE T (ID INTEGER, NOME VARCHAR(20), NOTE VARCHAR(20))"));
        QVERIFY(q.exec("INSERT INTO T VALUES (2, 'Bianchi', NULL)"));
        // The empty NOME and the '|' inside NOTE show that values are joined as they stand: row 1
        // comes out as "1||x|y".
        QVERIFY(q.exec("INSERT INTO T VALUES (1, '', 'x|y')"));

        QCOMPARE(db::testing::rows(database.db(), "SELECT ID, NOME, NOTE FROM T ORDER BY ID"),
                 QStringList({"1||x|y", "2|Bianchi|NULL"}));
        QCOMPARE(db::testing::rows(database.db(), "SELECT NOME FROM T WHERE ID = ?", {2}),
                 QStringList({"Bianchi"}));
        QCOMPARE(db::testing::rows(database.db(), SqlFragment{"SELECT ID FROM T WHERE ID > ?", {5}}),
                 QStringList());

        const QStringList failed = db::testing::rows(database.db(), "SELECT * FROM MANCA");
        QCOMPARE(failed.size(), 1);
        // More than 8 characters means the engine's own text follows the 8-character prefix
        // "ERRORE: ".
        QVERIFY2(failed.first().startsWith("ERRORE: ") && failed.first().size() > 8, qPrintable(failed.first()));
    }
};

QTEST_MAIN(tst_TestRows)
#include "tst_testrows.moc"
