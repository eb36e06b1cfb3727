#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

const QString leggi = QStringLiteral("SELECT NOME FROM PEZZI WHERE ID >= ? ORDER BY ID");
const QString scrivi = QStringLiteral("INSERT INTO PEZZI (ID, NOME) VALUES (?, ?)");

QStringList righe(db::PooledQuery &q)
{
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList leggiDa(const QSqlDatabase &conn, int id)
{
    db::PooledQuery q(conn);
    if (!db::exec(q, leggi, {id}))
        return {QStringLiteral("ERRORE: ") + q.lastError().text()};
    return righe(q);
}

// The statements the server session holds prepared with the text of `leggi` or `scrivi`; -1 on
// the file, whose driver keeps its own.
int preparate(const QSqlDatabase &conn)
{
    if (db::engineOf(conn) != db::Engine::PostgreSQL)
        return -1;
    QSqlQuery q(conn);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE '%PEZZI%'"))
        || !q.next())
        return -2;
    return q.value(0).toInt();
}

db::Schema schema(bool conColore)
{
    db::TableDef pezzi(QStringLiteral("PEZZI"));
    pezzi.add(db::Column::int32(QStringLiteral("ID")).notNull())
            .add(db::Column::text(QStringLiteral("NOME"), 10).notNull())
            .primaryKey({QStringLiteral("ID")});
    if (conColore)
        pezzi.add(db::Column::text(QStringLiteral("COLORE"), 10).since(2));
    db::Schema s;
    s.add(pezzi);
    return s;
}

} // namespace

// Statements kept prepared for their connection give the same results as statements prepared
// afresh, on both engines.
class tst_Query : public QObject
{
    Q_OBJECT

private slots:
    void keptStatements_data() { db::testing::addEngineRows(); }
    void keptStatements()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase conn = database.db();
        QCOMPARE(db::createSchema(conn, schema(false)).text(), QString());
        const auto attese = [&](int n) { return database.engine() == db::Engine::PostgreSQL ? n : -1; };
        {
            db::PooledQuery q(conn);
            for (const auto &[id, nome] : {std::pair{1, "uno"}, {2, "due"}, {3, "tre"}})
                QVERIFY2(db::exec(q, scrivi, {id, QString::fromLatin1(nome)}), qPrintable(q.lastError().text()));
            QCOMPARE(preparate(conn), attese(1));
        }

        // Run again with new values, one statement on the server for each text.
        QCOMPARE(leggiDa(conn, 1), (QStringList{"uno", "due", "tre"}));
        QCOMPARE(leggiDa(conn, 3), QStringList{"tre"});
        QCOMPARE(preparate(conn), attese(2));

        // Two at once with the same text each read their own rows.
        {
            db::PooledQuery a(conn), b(conn);
            QVERIFY(db::exec(a, leggi, {2}));
            QVERIFY(a.next());
            QVERIFY(db::exec(b, leggi, {1}));
            QCOMPARE(righe(b), (QStringList{"uno", "due", "tre"}));
            QCOMPARE(a.value(0).toString(), QStringLiteral("due"));
            QVERIFY(a.next());
            QCOMPARE(a.value(0).toString(), QStringLiteral("tre"));
            // A statement without values on a query that ran a kept one leaves that one kept.
            QVERIFY(db::exec(a, QStringLiteral("SELECT COUNT(*) FROM PEZZI")));
            QVERIFY(a.next());
            QCOMPARE(a.value(0).toInt(), 3);
        }
        QCOMPARE(leggiDa(conn, 2), (QStringList{"due", "tre"}));

        QCOMPARE(preparate(conn), attese(3));

        // A statement that failed is not kept: the next one with its text works.
        {
            db::PooledQuery q(conn);
            QVERIFY(!db::exec(q, scrivi, {1, QStringLiteral("doppio")}));
            QVERIFY(q.lastError().isValid());
        }
        QCOMPARE(preparate(conn), attese(2));
        {
            db::PooledQuery q(conn);
            QVERIFY2(db::exec(q, scrivi, {4, QStringLiteral("quattro")}), qPrintable(q.lastError().text()));
        }

        // Inside a transaction, after its roll-back and after it.
        QVERIFY(conn.transaction());
        {
            db::PooledQuery q(conn);
            QVERIFY(db::exec(q, scrivi, {5, QStringLiteral("cinque")}));
        }
        QCOMPARE(leggiDa(conn, 4), (QStringList{"quattro", "cinque"}));
        QVERIFY(conn.rollback());
        QCOMPARE(leggiDa(conn, 4), QStringList{"quattro"});
        {
            db::PooledQuery q(conn);
            QVERIFY(db::exec(q, scrivi, {6, QStringLiteral("sei")}));
        }
        QCOMPARE(leggiDa(conn, 4), (QStringList{"quattro", "sei"}));

        // Its tables changed: a statement prepared before would describe the table as it was.
        {
            db::PooledQuery q(conn);
            QVERIFY(db::exec(q, QStringLiteral("SELECT * FROM PEZZI WHERE ID=?"), {1}));
            QCOMPARE(q.record().count(), 2);
        }
        QCOMPARE(db::upgradeSchema(conn, schema(true)).text(), QString());
        QCOMPARE(preparate(conn), attese(0));
        {
            db::PooledQuery q(conn);
            QVERIFY2(db::exec(q, QStringLiteral("SELECT * FROM PEZZI WHERE ID=?"), {1}),
                     qPrintable(q.lastError().text()));
            QCOMPARE(q.record().count(), 3);
        }

        // Reopened: the new session prepares its statements again.
        const QString nome = database.connectionName();
        const db::ConnectionText testo = database.connection();
        conn = QSqlDatabase();
        db::closeDatabase(nome);
        QCOMPARE(db::openDatabase(testo, nome).text(), QString());
        conn = QSqlDatabase::database(nome);
        QCOMPARE(preparate(conn), attese(0));
        QCOMPARE(leggiDa(conn, 5), QStringList{"sei"});
        QCOMPARE(preparate(conn), attese(1));
    }
};

QTEST_GUILESS_MAIN(tst_Query)
#include "tst_query.moc"
