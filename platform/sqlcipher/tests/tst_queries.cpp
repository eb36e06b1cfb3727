// Statements, values, result navigation, errors, transactions and the catalogue
// through QSqlQuery on a QSQLCIPHER connection.

#include "platform/sqlcipher/qsqlcipher.h"
#include "support/cipherfixture.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

// init gives every slot a fresh connection to its own new file, and cleanup closes it, so no slot
// sees tables left by another.
class TstQueries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void namedPlaceholders();
    void preparedStatementReused();
    void statementKeptForTheSameText();
    void scrollableResult();
    void forwardOnlyResult();
    void lastInsertIdAndRowsAffected();
    void errors_data();
    void errors();
    void transactions();
    void writerWaitsForLock();
    void connectionSettings();
    void catalogue();
    void formatValue();

private:
    QTemporaryDir m_dir;
    TestConnection *m_conn = nullptr;
    // Incremented by each init, giving q1.db, q2.db and so on inside the shared temporary
    // directory.
    int m_file = 0;
};

void TstQueries::init()
{
    // If the open fails, the QVERIFY stops init and QTest skips the slot.
    m_conn = new TestConnection(m_dir.filePath(QStringLiteral("q%1.db").arg(++m_file)));
    QVERIFY2(m_conn->isOpen(), qPrintable(m_conn->openError().text()));
}

void TstQueries::cleanup()
{
    // Runs after the slot's local queries are destroyed, so the connection is removed with no
    // query still using it.
    delete m_conn;
    m_conn = nullptr;
}

void TstQueries::valuesRoundTrip_data()
{
    // expectedType -1 means the value must read back as SQL NULL; otherwise it is the QMetaType id
    // read back. Every integer and the bool come back as LongLong because SQLite has a single
    // integer storage class.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expectedType");

    const int longLong = QMetaType::LongLong;
    QTest::newRow("NULL") << QVariant() << -1;
    // A null QString binds as NULL, unlike the empty string on the next row, which stays text.
    QTest::newRow("stringa nulla") << QVariant(QString()) << -1;
    QTest::newRow("stringa vuota") << QVariant(QStringLiteral("")) << int(QMetaType::QString);
    QTest::newRow("testo accentato") << QVariant(QStringLiteral("Città più àèìòù € 𝄞"))
                                     << int(QMetaType::QString);
    QTest::newRow("importo 12,3456") << QVariant(qint64(123456)) << longLong;
    QTest::newRow("qint64 massimo") << QVariant(std::numeric_limits<qint64>::max()) << longLong;
    QTest::newRow("qint64 minimo") << QVariant(std::numeric_limits<qint64>::min()) << longLong;
    QTest::newRow("int") << QVariant(-42) << longLong;
    // true must read back as the integer 1, checked in valuesRoundTrip.
    QTest::newRow("bool") << QVariant(true) << longLong;
    // 0.1 must return as the identical double, so no rounding through text is allowed.
    QTest::newRow("double") << QVariant(0.1) << int(QMetaType::Double);
    // The explicit length 5 keeps the literal from stopping at its first zero byte.
    QTest::newRow("BLOB con zeri") << QVariant(QByteArray("\0\x01\0\xff\0", 5))
                                   << int(QMetaType::QByteArray);
    // An empty but non-null QByteArray must stay a zero-length BLOB rather than becoming NULL.
    QTest::newRow("BLOB vuoto") << QVariant(QByteArray("")) << int(QMetaType::QByteArray);
}

void TstQueries::valuesRoundTrip()
{
    QFETCH(QVariant, value);
    QFETCH(int, expectedType);

    // Column x has no declared type, so SQLite keeps each value's own storage class and typeof(x)
    // reports it.
    RUN(*m_conn, QStringLiteral("CREATE TABLE v (id INTEGER PRIMARY KEY, x)"));
    QSqlQuery insert(m_conn->db());
    QVERIFY(insert.prepare(QStringLiteral("INSERT INTO v (id, x) VALUES (?, ?)")));
    insert.addBindValue(1);
    insert.addBindValue(value);
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

    QSqlQuery read(m_conn->db());
    QVERIFY(read.prepare(QStringLiteral("SELECT x, typeof(x) FROM v WHERE id = :id")));
    read.bindValue(QStringLiteral(":id"), 1);
    QVERIFY2(read.exec(), qPrintable(read.lastError().text()));
    QVERIFY(read.next());
    const QVariant back = read.value(0);
    // For the NULL rows both the null value and typeof "null" are checked, so an empty text or
    // BLOB cannot pass as NULL.
    if (expectedType < 0) {
        QVERIFY(read.isNull(0));
        QVERIFY(back.isNull());
        QCOMPARE(read.value(1).toString(), QStringLiteral("null"));
        return;
    }
    QVERIFY(!read.isNull(0));
    QCOMPARE(back.typeId(), expectedType);
    // The bound value may be int or bool while the value read back is qlonglong, so integers are
    // compared as qint64 and the bool against 1.
    if (value.typeId() == QMetaType::Bool)
        QCOMPARE(back.toLongLong(), 1);
    else if (expectedType == QMetaType::LongLong)
        QCOMPARE(back.toLongLong(), value.toLongLong());
    else
        QCOMPARE(back, value);
    // Exactly one row was stored.
    QVERIFY(!read.next());
}

void TstQueries::namedPlaceholders()
{
    RUN(*m_conn, QStringLiteral("CREATE TABLE n (a INTEGER, b TEXT, c INTEGER)"));
    QSqlQuery q(m_conn->db());
    // :uno appears twice; one binding feeds both places, so with :uno = 10 the column c gets 11.
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO n (a, b, c) VALUES (:uno, :due, :uno + 1)")));
    // Bound out of order and used twice.
    q.bindValue(QStringLiteral(":due"), QStringLiteral("x':y")); // a quote and a colon stay data
    q.bindValue(QStringLiteral(":uno"), 10);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    // exec with a text replaces the prepared statement on the same query object.
    QVERIFY(q.exec(QStringLiteral("SELECT a, b, c FROM n")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), 10);
    QCOMPARE(q.value(1).toString(), QStringLiteral("x':y"));
    QCOMPARE(q.value(2).toLongLong(), 11);
}

void TstQueries::preparedStatementReused()
{
    RUN(*m_conn, QStringLiteral("CREATE TABLE r (k INTEGER, t TEXT)"));
    QSqlQuery insert(m_conn->db());
    QVERIFY(insert.prepare(QStringLiteral("INSERT INTO r VALUES (?, ?)")));
    // All 1000 inserts run inside one transaction, committed at 494.
    QVERIFY(m_conn->db().transaction());
    for (int i = 0; i < 1000; ++i) {
        insert.bindValue(0, i);
        // Odd keys get text and even keys NULL, so count(t) counts only the odd keys.
        insert.bindValue(1, i % 2 ? QVariant(QStringLiteral("riga %1").arg(i)) : QVariant());
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        QCOMPARE(insert.numRowsAffected(), 1);
    }
    // After exec the query still holds the values bound in the last pass, 999 at position 0.
    QCOMPARE(insert.boundValue(0), QVariant(999));
    QVERIFY(m_conn->db().commit());

    QSqlQuery read(m_conn->db());
    read.setForwardOnly(true);
    QVERIFY(read.prepare(QStringLiteral("SELECT count(*), sum(k), count(t), max(t) FROM r WHERE k < ?")));
    // addBindValue after an exec starts again at the first placeholder. For limit 10: count 10,
    // sum 0..9 = 10*9/2 = 45, and count(t) 5 for keys 1, 3, 5, 7 and 9.
    for (int limit : {10, 1000}) {
        read.addBindValue(limit);
        QVERIFY(read.exec());
        QVERIFY(read.next());
        QCOMPARE(read.value(0).toInt(), limit);
        QCOMPARE(read.value(1).toLongLong(), qint64(limit) * (limit - 1) / 2);
        QCOMPARE(read.value(2).toInt(), limit / 2);
    }
    // Checked after the last pass (limit 1000); as text, "riga 999" sorts above every other odd
    // row.
    QCOMPARE(read.value(3).toString(), QStringLiteral("riga 999"));
    // A plain exec after a prepared one carries no stale values.
    QVERIFY2(insert.exec(QStringLiteral("DELETE FROM r WHERE k >= 10")),
             qPrintable(insert.lastError().text()));
    // Keys 10 to 999 are deleted: 1000 rows minus the 10 kept gives 990.
    QCOMPARE(insert.numRowsAffected(), 990);
}

// A query with the text of an earlier, finished one runs on that one's statement: it must see
// only its own values, run beside a query with the same text still reading, and follow a
// change of the table made in between.
void TstQueries::statementKeptForTheSameText()
{
    RUN(*m_conn, QStringLiteral("CREATE TABLE s (k INTEGER, t TEXT)"));
    const QString insert = QStringLiteral("INSERT INTO s VALUES (?, ?)");
    // Three separate query objects with the same text, each binding its own values.
    for (int k : {1, 2, 3}) {
        QSqlQuery q(m_conn->db());
        QVERIFY(q.prepare(insert));
        q.addBindValue(k);
        q.addBindValue(QStringLiteral("riga %1").arg(k));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    const QString select = QStringLiteral("SELECT * FROM s WHERE k >= ? ORDER BY k");
    QSqlQuery reading(m_conn->db());
    reading.setForwardOnly(true);
    QVERIFY(reading.prepare(select));
    reading.addBindValue(1);
    // reading is left on its first row while beside runs with the same text.
    QVERIFY(reading.exec() && reading.next());
    {
        QSqlQuery beside(m_conn->db());
        beside.setForwardOnly(true);
        QVERIFY(beside.prepare(select));
        // beside binds 3 and so sees only the last row, while reading still goes on to return all
        // three.
        beside.addBindValue(3);
        QVERIFY(beside.exec() && beside.next());
        QCOMPARE(beside.value(1).toString(), QStringLiteral("riga 3"));
        QVERIFY(!beside.next());
    }
    QStringList rows{reading.value(1).toString()};
    while (reading.next())
        rows << reading.value(1).toString();
    QCOMPARE(rows, (QStringList{"riga 1", "riga 2", "riga 3"}));
    // Ends the read, so no statement on this table is still running when the table is altered.
    reading.finish();

    RUN(*m_conn, QStringLiteral("ALTER TABLE s ADD COLUMN u INTEGER DEFAULT 7"));
    QSqlQuery after(m_conn->db());
    after.setForwardOnly(true);
    QVERIFY(after.prepare(select));
    after.addBindValue(2);
    QVERIFY2(after.exec() && after.next(), qPrintable(after.lastError().text()));
    // SELECT * now includes the new column u; a statement compiled before the ALTER would still
    // return two columns.
    QCOMPARE(after.record().count(), 3);
    QCOMPARE(after.value(0).toInt(), 2);
    // The row that existed before the ALTER reads the column's default, 7.
    QCOMPARE(after.value(2).toInt(), 7);
}

void TstQueries::scrollableResult()
{
    RUN(*m_conn, QStringLiteral("CREATE TABLE s (k INTEGER)"));
    RUN(*m_conn, QStringLiteral("INSERT INTO s VALUES (1), (2), (3), (4), (5)"));
    QSqlQuery q(m_conn->db());
    QVERIFY(!q.isForwardOnly());
    QVERIFY(q.exec(QStringLiteral("SELECT k FROM s ORDER BY k")));
    // The driver reports -1, no row count known in advance, even for a scrollable result.
    QCOMPARE(q.size(), -1);
    QVERIFY(q.last());
    // at() is zero-based, so the last of five rows is 4.
    QCOMPARE(q.at(), 4);
    QCOMPARE(q.value(0).toInt(), 5);
    QVERIFY(q.previous());
    QCOMPARE(q.value(0).toInt(), 4);
    QVERIFY(q.first());
    QCOMPARE(q.value(0).toInt(), 1);
    QVERIFY(q.seek(2));
    QCOMPARE(q.value(0).toInt(), 3);
    // A relative seek of 1 from row index 2 lands on index 3, value 4.
    QVERIFY(q.seek(1, true));
    QCOMPARE(q.value(0).toInt(), 4);
    // Seeking past the end fails and leaves the query after the last row, from which previous()
    // returns to the last row.
    QVERIFY(!q.seek(5));
    QCOMPARE(q.at(), int(QSql::AfterLastRow));
    QVERIFY(q.previous());
    QCOMPARE(q.value(0).toInt(), 5);

    // An empty result is still a SELECT; next, last and first all fail on it.
    QVERIFY(q.exec(QStringLiteral("SELECT k FROM s WHERE k > 9")));
    QVERIFY(q.isSelect());
    QVERIFY(!q.next());
    QVERIFY(!q.last());
    QVERIFY(!q.first());
}

void TstQueries::forwardOnlyResult()
{
    RUN(*m_conn, QStringLiteral("CREATE TABLE s (k INTEGER, t TEXT)"));
    RUN(*m_conn, QStringLiteral("INSERT INTO s VALUES (1, 'a'), (2, NULL), (3, 'c')"));
    QSqlQuery q(m_conn->db());
    q.setForwardOnly(true);
    QVERIFY(q.exec(QStringLiteral("SELECT k, t FROM s ORDER BY k")));
    QStringList seen;
    while (q.next())
        seen << QStringLiteral("%1:%2")
                    .arg(q.value(0).toInt())
                    .arg(q.isNull(1) ? "NULL" : q.value(1).toString());
    QCOMPARE(seen, QStringList({"1:a", "2:NULL", "3:c"}));
    // After the loop the position is AfterLastRow.
    QCOMPARE(q.at(), int(QSql::AfterLastRow));

    // A text that repeats the row before's comes back as it stands, an empty one apart from a
    // missing one.
    RUN(*m_conn, QStringLiteral("CREATE TABLE r (k INTEGER, t TEXT)"));
    RUN(*m_conn, QStringLiteral("INSERT INTO r VALUES (1, 'è'), (2, 'è'), (3, ''), (4, ''), (5, NULL), (6, ''), "
                                "(7, 'èa'), (8, 'è'), (9, 'è')"));
    QSqlQuery r(m_conn->db());
    r.setForwardOnly(true);
    QVERIFY(r.exec(QStringLiteral("SELECT t FROM r ORDER BY k")));
    QStringList letti;
    while (r.next()) {
        const QString t = r.value(0).toString();
        // A NULL reads back as a null QString, while '' is empty but not null, so brackets keep
        // the two apart.
        letti << (t.isNull() ? QStringLiteral("NULL") : u'[' + t + u']');
    }
    QCOMPARE(letti, QStringList({"[è]", "[è]", "[]", "[]", "NULL", "[]", "[èa]", "[è]", "[è]"}));

    // exec() with no text reruns the query's last statement from the start.
    QVERIFY(q.exec());
    QVERIFY(q.next());
    QVERIFY(q.seek(2)); // forward moves skip rows
    QCOMPARE(q.value(1).toString(), QStringLiteral("c"));

    QVERIFY(q.exec());
    QVERIFY(q.next());
    // On a forward-only query last() moves forward to the final row, index 2.
    QVERIFY(q.last());
    QCOMPARE(q.at(), 2);
    QCOMPARE(q.value(0).toInt(), 3);
    QVERIFY(!q.next());

    // finish() lets the table be dropped while the read was left half-way.
    QVERIFY(q.exec());
    QVERIFY(q.next());
    q.finish();
    RUN(*m_conn, QStringLiteral("DROP TABLE s"));
}

void TstQueries::lastInsertIdAndRowsAffected()
{
    RUN(*m_conn, QStringLiteral("CREATE TABLE a (id INTEGER PRIMARY KEY, v INTEGER)"));
    QSqlQuery q(m_conn->db());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO a (id, v) VALUES (41, 1)")));
    // With id omitted SQLite picks one above the largest key, 41 + 1 = 42.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO a (v) VALUES (1)")));
    QCOMPARE(q.lastInsertId(), QVariant(qint64(42)));
    QCOMPARE(q.numRowsAffected(), 1);
    QVERIFY(q.exec(QStringLiteral("UPDATE a SET v = 2")));
    // Both rows are updated.
    QCOMPARE(q.numRowsAffected(), 2);
    QVERIFY(q.exec(QStringLiteral("UPDATE a SET v = 3 WHERE id = 0")));
    // No row has id 0, so nothing is changed.
    QCOMPARE(q.numRowsAffected(), 0);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE b (x INTEGER)")));
    // A CREATE TABLE changes no rows and reports 0.
    QCOMPARE(q.numRowsAffected(), 0);
}

void TstQueries::errors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("driverText");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");

    // The driver text tells whether the statement failed at prepare or at execution; an empty code
    // means the driver refused it with no SQLite code.
    const QString run = QStringLiteral("Impossibile eseguire l'istruzione");
    const QString prep = QStringLiteral("Impossibile preparare l'istruzione");
    // 'A1' is already present, inserted by errors() before the statement runs.
    QTest::newRow("UNIQUE") << "INSERT INTO e (code, padre) VALUES ('A1', NULL)" << run << "2067"
                            << "UNIQUE constraint failed: e.code";
    QTest::newRow("NOT NULL") << "INSERT INTO e (code) VALUES (NULL)" << run << "1299"
                              << "NOT NULL constraint failed: e.code";
    // 'nessuno' has no row to reference; the constraint fires because the connection turns foreign
    // keys on, as connectionSettings checks.
    QTest::newRow("chiave esterna") << "INSERT INTO e (code, padre) VALUES ('B2', 'nessuno')" << run
                                    << "787"
                                    << "FOREIGN KEY constraint failed";
    QTest::newRow("sintassi") << "SELEC 1" << prep << "1"
                              << "near \"SELEC\": syntax error";
    QTest::newRow("tabella assente") << "SELECT * FROM manca" << prep << "1"
                                     << "no such table: manca";
    // Two statements in one text are refused by the driver.
    QTest::newRow("due istruzioni") << "SELECT 1; SELECT 2" << prep << ""
                                    << "Una sola istruzione SQL per esecuzione";
    // The placeholder has no bound value.
    QTest::newRow("parametro mancante") << "SELECT ?" << run << ""
                                        << "Numero di parametri errato: attesi 1, forniti 0";
}

void TstQueries::errors()
{
    QFETCH(QString, sql);
    QFETCH(QString, driverText);
    QFETCH(QString, code);
    QFETCH(QString, message);

    // Each data row runs on a new file from init, so CREATE TABLE needs no IF NOT EXISTS.
    RUN(*m_conn,
        QStringLiteral("CREATE TABLE e (code TEXT NOT NULL UNIQUE, padre TEXT REFERENCES e (code))"));
    RUN(*m_conn, QStringLiteral("INSERT INTO e (code) VALUES ('A1')"));
    QSqlQuery q(m_conn->db());
    QVERIFY(!q.exec(sql));
    const QSqlError error = q.lastError();
    QCOMPARE(error.type(), QSqlError::StatementError);
    QCOMPARE(error.driverText(), driverText);
    QCOMPARE(error.nativeErrorCode(), code);
    QCOMPARE(error.databaseText(), message);
    // A failed statement leaves the query inactive.
    QVERIFY(!q.isActive());
    // The statement that failed does not stop the next one.
    QCOMPARE(m_conn->value(QStringLiteral("SELECT count(*) FROM e")).toInt(), 1);
}

void TstQueries::transactions()
{
    QSqlDatabase db = m_conn->db();
    QVERIFY(db.driver()->hasFeature(QSqlDriver::Transactions));
    RUN(*m_conn, QStringLiteral("CREATE TABLE t (k INTEGER)"));

    QVERIFY(db.transaction());
    RUN(*m_conn, QStringLiteral("INSERT INTO t VALUES (1)"));
    QVERIFY(db.rollback());
    QCOMPARE(m_conn->value(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);

    QVERIFY(db.transaction());
    RUN(*m_conn, QStringLiteral("INSERT INTO t VALUES (2)"));
    QVERIFY(db.commit());
    // A separate connection sees the committed row, showing the commit reached the file.
    TestConnection other(db.databaseName());
    QCOMPARE(other.value(QStringLiteral("SELECT k FROM t")).toInt(), 2);

    // A second commit with no transaction open fails with these texts.
    QVERIFY(!db.commit());
    QCOMPARE(db.lastError().driverText(), QStringLiteral("Impossibile confermare la transazione"));
    QCOMPARE(db.lastError().databaseText(), QStringLiteral("cannot commit - no transaction is active"));
    QCOMPARE(db.lastError().nativeErrorCode(), QStringLiteral("1"));
}

void TstQueries::writerWaitsForLock()
{
    // BEGIN IMMEDIATE takes the write lock at once, so a second writer is refused at its
    // begin (after its busy time-out), never half-way through its work.
    QSqlDatabase db = m_conn->db();
    RUN(*m_conn, QStringLiteral("CREATE TABLE t (k INTEGER)"));
    // The 50 ms busy timeout keeps the refused begin short.
    TestConnection second(db.databaseName(), QStringLiteral("Segreto-1"),
                          QStringLiteral("BUSY_TIMEOUT=50"));
    QVERIFY(db.transaction());
    // The first connection already holds the write lock, so the second one's begin fails.
    QVERIFY(!second.db().transaction());
    QCOMPARE(second.db().lastError().nativeErrorCode(), QStringLiteral("5"));
    QCOMPARE(second.db().lastError().driverText(), QStringLiteral("Impossibile iniziare la transazione"));
    QCOMPARE(second.value(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0); // readers go on
    QVERIFY(db.commit());
    // After the commit the lock is free and the second connection can begin.
    QVERIFY(second.db().transaction());
    QVERIFY(second.db().rollback());
}

void TstQueries::connectionSettings()
{
    // Settings found on a fresh connection: the WAL journal and enforced foreign keys.
    QCOMPARE(m_conn->value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QCOMPARE(m_conn->value(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
}

void TstQueries::catalogue()
{
    RUN(*m_conn,
        QStringLiteral("CREATE TABLE Righe (Doc TEXT NOT NULL, Riga INTEGER NOT NULL, "
                       "Importo INTEGER DEFAULT 0, Peso REAL, Foto BLOB, PRIMARY KEY (Riga, Doc))"));
    RUN(*m_conn, QStringLiteral("CREATE TABLE Auto (id INTEGER PRIMARY KEY, nome TEXT)"));
    RUN(*m_conn, QStringLiteral("CREATE VIEW Vista AS SELECT Doc FROM Righe"));
    QSqlDatabase db = m_conn->db();
    // tables() leaves the view out; views are listed only with QSql::Views.
    QCOMPARE(db.tables(), QStringList({"Auto", "Righe"}));
    QCOMPARE(db.tables(QSql::Views), QStringList({"Vista"}));

    const QSqlRecord rec = db.record(QStringLiteral("Righe"));
    QCOMPARE(rec.count(), 5);
    QStringList shape;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        // Builds "name type required default"; for example Importo gives "Importo qlonglong
        // facoltativo 0", and a column with no default leaves a trailing space.
        shape << QStringLiteral("%1 %2 %3 %4")
                     .arg(f.name(), QString::fromLatin1(f.metaType().name()))
                     .arg(f.requiredStatus() == QSqlField::Required ? "richiesto" : "facoltativo",
                          f.defaultValue().toString());
    }
    QCOMPARE(shape,
             QStringList({"Doc QString richiesto ", "Riga qlonglong richiesto ",
                          "Importo qlonglong facoltativo 0", "Peso double facoltativo ",
                          "Foto QByteArray facoltativo "}));
    // Riga is part of a two-column key, so it has no auto value; Auto's single INTEGER PRIMARY KEY
    // has one.
    QVERIFY(!rec.field(1).isAutoValue());
    QVERIFY(db.record(QStringLiteral("Auto")).field(0).isAutoValue());

    const QSqlIndex key = db.primaryIndex(QStringLiteral("Righe"));
    QCOMPARE(key.count(), 2);
    // The key follows the order of the PRIMARY KEY (Riga, Doc) clause, not the order of the
    // columns.
    QCOMPARE(key.fieldName(0), QStringLiteral("Riga"));
    QCOMPARE(key.fieldName(1), QStringLiteral("Doc"));
    // A view has no primary key and a missing table has no record; both come back empty.
    QVERIFY(db.primaryIndex(QStringLiteral("Vista")).isEmpty());
    QVERIFY(db.record(QStringLiteral("Manca")).isEmpty());

    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT Doc, Importo * 2 AS doppio FROM Righe")));
    QCOMPARE(q.record().count(), 2);
    QCOMPARE(q.record().fieldName(1), QStringLiteral("doppio"));
    // The first result column takes its type, QString, from Doc's declared TEXT.
    QCOMPARE(q.record().field(0).metaType(), QMetaType::fromType<QString>());

    const QSqlDriver *driver = db.driver();
    // Embedded double quotes are doubled and the whole name is wrapped in quotes.
    QCOMPARE(driver->escapeIdentifier(QStringLiteral("Nome \"strano\""), QSqlDriver::FieldName),
             QStringLiteral("\"Nome \"\"strano\"\"\""));
    // A name already in quotes is returned unchanged.
    QCOMPARE(driver->escapeIdentifier(QStringLiteral("\"già\""), QSqlDriver::FieldName),
             QStringLiteral("\"già\""));
}

void TstQueries::formatValue()
{
    const QSqlDriver *driver = m_conn->db().driver();
    // Builds a field typed by the value's meta type, so formatValue chooses its format by type.
    const auto format = [driver](const QVariant &v) {
        QSqlField f(QStringLiteral("f"), v.metaType());
        f.setValue(v);
        return driver->formatValue(f);
    };
    // A typed but null QString becomes NULL.
    QCOMPARE(format(QVariant(QMetaType::fromType<QString>())), QStringLiteral("NULL"));
    QCOMPARE(format(QStringLiteral("l'albero")), QStringLiteral("'l''albero'"));
    // A BLOB is written as a hex literal, one pair of digits per byte.
    QCOMPARE(format(QByteArray("\0\xff", 2)), QStringLiteral("X'00ff'"));
    QCOMPARE(format(qint64(123456)), QStringLiteral("123456"));
    // A bool becomes 1.
    QCOMPARE(format(true), QStringLiteral("1"));
    // What formatValue writes, SQLite reads back as the same value.
    QCOMPARE(m_conn->value(QStringLiteral("SELECT %1").arg(format(QByteArray("\0\xff", 2)))),
             QVariant(QByteArray("\0\xff", 2)));
}

// The driver must be registered before init opens the first connection.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerSqlCipherDriver();
    registerSqlCipherDriver(); // a second call is harmless
    TstQueries test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_queries.moc"
