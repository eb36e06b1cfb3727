#include "platform/db/lockrefusal.h"
#include "platform/db/query.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/refusedreleases.h"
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

// The statements the server session holds prepared with the text of `leggi` or `scrivi` (or
// `tutte`: all of them); -1 on the file, whose driver keeps its own.
int preparate(const QSqlDatabase &conn, bool tutte = false)
{
    if (db::engineOf(conn) != db::Engine::PostgreSQL)
        return -1;
    QSqlQuery q(conn);
    const QString filtro = tutte ? QString() : QStringLiteral(" WHERE statement LIKE '%PEZZI%'");
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements") + filtro) || !q.next())
        return -2;
    return q.value(0).toInt();
}

// Runs a statement with values on a query of its own, as the program's routines do.
QString esegui(const QSqlDatabase &conn, const QString &sql, const QVariantList &valori)
{
    QSqlQuery q(conn);
    return db::exec(q, sql, valori) ? QString() : q.lastError().nativeErrorCode();
}

// The columns a kept statement reads, and the name of the first row, or its failure's state.
QString tuttoDi(const QSqlDatabase &conn, const QString &sql, int id)
{
    db::PooledQuery q(conn);
    if (!db::exec(q, sql, {id}))
        return QStringLiteral("ERRORE ") + q.lastError().nativeErrorCode();
    if (!q.next())
        return QStringLiteral("nessuna riga");
    QStringList nomi;
    for (int i = 0; i < q.record().count(); ++i)
        nomi << q.record().fieldName(i).toUpper();
    return nomi.join(u',') + u'|' + q.value(1).toString();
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
                QVERIFY2(db::exec(q, scrivi, {id, QString::fromLatin1(nome)}),
                         qPrintable(q.lastError().text()));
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

    // A query run again keeps the caller's settings: forward only, and a server NUMERIC as its
    // exact text rather than a double.
    void runAgainKeepsSettings_data() { db::testing::addEngineRows(); }
    void runAgainKeepsSettings()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase conn = database.db();
        const bool pg = database.engine() == db::Engine::PostgreSQL;
        db::PooledQuery q(conn);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        for (int volta = 1; volta <= 3; ++volta) {
            QVERIFY2(db::exec(q, QStringLiteral("SELECT CAST(? AS NUMERIC(20, 4))"),
                              {QStringLiteral("12.3456")}),
                     qPrintable(q.lastError().text()));
            QVERIFY(q.isForwardOnly());
            QCOMPARE(q.numericalPrecisionPolicy(), QSql::HighPrecision);
            QVERIFY(q.next());
            if (pg) {
                QCOMPARE(q.value(0).typeId(), int(QMetaType::QString));
                QCOMPARE(q.value(0).toString(), QStringLiteral("12.3456"));
            }
        }
    }

    // A statement that fails inside a transaction (a row another connection holds, a key
    // already there, a kept statement the server refuses after the table changed) leaves no
    // statement prepared on the server once the transaction has ended.
    void failureLeavesNothing_data() { db::testing::addEngineRows(); }
    void failureLeavesNothing()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase conn = database.db();
        QCOMPARE(db::createSchema(conn, schema(false)).text(), QString());
        QVERIFY(esegui(conn, scrivi, {1, QStringLiteral("uno")}).isEmpty());
        const bool pg = database.engine() == db::Engine::PostgreSQL;
        const int prima = preparate(conn, true);
        const QString blocca = QStringLiteral("SELECT NOME FROM PEZZI WHERE ID = ? FOR UPDATE NOWAIT");
        // Not of the form whose columns the kept statement names: kept with its "*".
        const QString tutte = QStringLiteral("SELECT P.* FROM PEZZI P WHERE ID = ?");
        {
            // Two kept with the same text.
            db::PooledQuery q1(conn), q2(conn);
            QVERIFY(db::exec(q1, tutte, {1}));
            QVERIFY(db::exec(q2, tutte, {1}));
        }
        QCOMPARE(tuttoDi(conn, tutte, 1), QStringLiteral("ID,NOME|uno"));

        db::testing::AltraConnessione altra(database);
        QVERIFY(altra.isOpen());
        if (pg) {
            // The other workstation holds the row, then adds a column to the table.
            QSqlDatabase a = altra.db();
            QVERIFY(a.transaction());
            QCOMPARE(esegui(a, blocca, {1}), QString());
            for (int volta = 0; volta < 3; ++volta) {
                QVERIFY(conn.transaction());
                {
                    db::PooledQuery q(conn);
                    QVERIFY(!db::exec(q, blocca, {1}));
                    QVERIFY(db::isLockRefusal(q.lastError()));
                }
                QVERIFY(conn.rollback());
            }
            QVERIFY(a.commit());
            QVERIFY(esegui(a, QStringLiteral("ALTER TABLE PEZZI ADD COLUMN COLORE INTEGER"), {}).isEmpty());
        }
        QVERIFY(conn.transaction());
        QCOMPARE(esegui(conn, scrivi, {1, QStringLiteral("doppio")}).isEmpty(), false);
        QVERIFY(conn.rollback());
        if (pg) {
            QVERIFY(conn.transaction());
            QCOMPARE(tuttoDi(conn, tutte, 1), QStringLiteral("ERRORE 0A000"));
            QVERIFY(conn.rollback());
        }
        // The next statement releases what the aborted transactions could not.
        QCOMPARE(leggiDa(conn, 1), QStringList{"uno"});
        QCOMPARE(preparate(conn, true), pg ? prima + 1 : -1); // `leggi`, kept
        // The statements kept before the table changed were forgotten: the next try works.
        QCOMPARE(tuttoDi(conn, tutte, 1),
                 pg ? QStringLiteral("ID,NOME,COLORE|uno") : QStringLiteral("ID,NOME|uno"));
    }

    // A statement refused inside a transaction (its rows read one at a time or all at once, on its
    // first run or on its second), whether the transaction is rolled back to a savepoint or whole:
    // once its owner says the transaction has ended, the session holds no statement more than
    // before, and no release was refused.
    void refusedInTransactionReleasedAtItsEnd_data()
    {
        QTest::addColumn<QString>("come");
        QTest::addColumn<bool>("savepoint");
        for (const char *come : {"kept, rows one at a time", "kept, all rows at once", "kept, run again",
                                 "plain, rows one at a time"}) {
            QTest::newRow(qPrintable(QLatin1String(come) + QStringLiteral(", savepoint"))) << come << true;
            QTest::newRow(qPrintable(QLatin1String(come) + QStringLiteral(", whole"))) << come << false;
        }
    }

    void refusedInTransactionReleasedAtItsEnd()
    {
        QFETCH(QString, come);
        QFETCH(bool, savepoint);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        QSqlDatabase conn = database.db();
        QCOMPARE(db::createSchema(conn, schema(false)).text(), QString());
        QVERIFY(esegui(conn, scrivi, {1, QStringLiteral("uno")}).isEmpty());
        QVERIFY(esegui(conn, scrivi, {2, QStringLiteral("due")}).isEmpty());
        db::testing::AltraConnessione altra(database);
        QVERIFY(altra.isOpen());
        QSqlDatabase a = altra.db();
        QVERIFY(a.transaction());
        QCOMPARE(esegui(a, QStringLiteral("SELECT NOME FROM PEZZI WHERE ID = ? FOR UPDATE"), {2}), QString());

        const QString blocca = QStringLiteral("SELECT NOME FROM PEZZI WHERE ID = ? FOR UPDATE NOWAIT");
        // One refused claim: the row read by a first run, if any, then the refusal's state.
        const auto rifiutata = [&]() -> QStringList {
            QStringList esito;
            const auto leggi = [&](QSqlQuery &q, int id) {
                if (db::exec(q, blocca, {id}) && q.next())
                    esito << q.value(0).toString();
                esito << q.lastError().nativeErrorCode();
            };
            if (come.startsWith(QLatin1String("plain"))) {
                QSqlQuery q(conn);
                q.setForwardOnly(true);
                leggi(q, 2);
                return esito;
            }
            db::PooledQuery q(conn);
            q.setForwardOnly(come != QLatin1String("kept, all rows at once"));
            if (come == QLatin1String("kept, run again"))
                leggi(q, 1);
            leggi(q, 2);
            return esito;
        };
        const QStringList attesa = come == QLatin1String("kept, run again")
                ? QStringList{"uno", QString(), "55P03"}
                : QStringList{"55P03"};
        const auto esegui = [&](const QString &sql) {
            QSqlQuery q(conn);
            return q.exec(sql);
        };

        const db::testing::RefusedReleases negati;
        const int negatiPrima = negati.count();
        const int prima = preparate(conn, true);
        if (savepoint)
            QVERIFY(conn.transaction());
        for (int volta = 0; volta < 40; ++volta) {
            QVERIFY(savepoint ? esegui(QStringLiteral("SAVEPOINT prova")) : conn.transaction());
            QCOMPARE(rifiutata(), attesa);
            QVERIFY(savepoint ? esegui(QStringLiteral("ROLLBACK TO SAVEPOINT prova")) : conn.rollback());
            db::releaseRetiredStatements(conn);
            QCOMPARE(preparate(conn, true), prima);
        }
        if (savepoint) {
            QVERIFY(conn.rollback());
            db::releaseRetiredStatements(conn);
        }
        QCOMPARE(negati.count() - negatiPrima, 0);
        QVERIFY(a.rollback());
    }

    // A workstation goes on working, its open unit of work included, while another one adds a
    // column to a table its kept statements and kept columns read.
    void keptSurviveAddedColumn_data() { db::testing::addEngineRows(); }
    void keptSurviveAddedColumn()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase conn = database.db();
        QCOMPARE(db::createSchema(conn, schema(false)).text(), QString());
        QVERIFY(esegui(conn, scrivi, {1, QStringLiteral("uno")}).isEmpty());
        QVERIFY(esegui(conn, QStringLiteral("CREATE TABLE NOTE (N INTEGER)"), {}).isEmpty());
        const QString una = QStringLiteral("SELECT * FROM PEZZI WHERE ID = ?");
        const QString perAggiungere = QStringLiteral("SELECT * FROM PEZZI WHERE ID=?");
        const db::Schema prima = schema(false);
        db::RecordsetOptions opzioni;
        opzioni.schema = &prima;
        const auto aggiungi = [&](int id, const QString &nome) {
            db::Recordset rs;
            if (!rs.open(conn, perAggiungere, {QVariant()}, opzioni) || !rs.addNew()
                || !rs.setValue(QStringLiteral("ID"), id) || !rs.setValue(QStringLiteral("NOME"), nome)
                || !rs.update())
                return rs.lastError().text();
            return QString();
        };
        // Kept as this workstation runs them.
        for (int volta = 0; volta < 3; ++volta)
            QCOMPARE(tuttoDi(conn, una, 1), QStringLiteral("ID,NOME|uno"));
        QCOMPARE(aggiungi(2, QStringLiteral("due")), QString());

        // Its unit of work is open (the file's single writer lets the other one in only after).
        const bool pg = database.engine() == db::Engine::PostgreSQL;
        if (pg) {
            QVERIFY(conn.transaction());
            QCOMPARE(esegui(conn, QStringLiteral("INSERT INTO NOTE (N) VALUES (?)"), {1}), QString());
        }
        {
            db::testing::AltraConnessione altra(database);
            QVERIFY(altra.isOpen());
            QSqlDatabase a = altra.db();
            QCOMPARE(db::upgradeSchema(a, schema(true)).text(), QString());
        }
        if (!pg) {
            QVERIFY(conn.transaction());
            QCOMPARE(esegui(conn, QStringLiteral("INSERT INTO NOTE (N) VALUES (?)"), {1}), QString());
        }
        // The server's kept statement reads the columns it was kept with; the file reads the
        // table as it is now.
        QCOMPARE(tuttoDi(conn, una, 1),
                 pg ? QStringLiteral("ID,NOME|uno") : QStringLiteral("ID,NOME,COLORE|uno"));
        QCOMPARE(aggiungi(3, QStringLiteral("tre")), QString());
        QCOMPARE(leggiDa(conn, 2), (QStringList{"due", "tre"}));
        QVERIFY(conn.commit());
        QSqlQuery q(conn);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM NOTE")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(leggiDa(conn, 1), (QStringList{"uno", "due", "tre"}));
    }
};

QTEST_GUILESS_MAIN(tst_Query)
#include "tst_query.moc"
