// What the encrypted file looks like on disk, who may open it, and what survives a crash.

#include "platform/sqlcipher/qsqlcipher.h"
#include "support/cipherfixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Plain-text payload written into the encrypted tables and then searched for in the raw file
// bytes; finding it anywhere on disk would mean row data was stored unencrypted.
const QByteArray marker = "VENDARO-MARCATORE-RIGA-7731";
// Environment variable that switches main into the crash child; its value carries the database
// path from the parent to the child.
const char *const childVariable = "VENDARO_CIPHER_CRASH_CHILD";

// Child side of crashDuringTransaction: writes half of a 1,000-row transaction, says
// so on stdout and waits to be killed, never committing.
int runCrashChild(const QString &path)
{
    // Uses the fixture's default password, the same one the parent used to create the file, so the
    // child can write into the parent's righe table. Return codes 2, 3 and 4 tell which step
    // failed; the parent sees any normal return as a failure, because it expects a crash exit.
    TestConnection conn(path);
    if (!conn.isOpen())
        return 2;
    QSqlDatabase db = conn.db();
    QSqlQuery q(db);
    // A tiny page cache makes SQLite spill uncommitted pages to the WAL mid-transaction.
    q.exec(QStringLiteral("PRAGMA cache_size=5"));
    // Everything from here on sits inside one open transaction that is never committed, so none of
    // the inserted rows may survive the kill.
    if (!db.transaction())
        return 3;
    q.prepare(QStringLiteral("INSERT INTO righe (id, testo) VALUES (?, ?)"));
    // Writes ids 1000 to 1499, each text being 300 'x' followed by the index (i = 7 gives 300 x's
    // then "7"). That is far more than five cached pages hold, so pages leave memory before any
    // commit.
    for (int i = 0; i < 500; ++i) {
        q.addBindValue(1000 + i);
        q.addBindValue(QString(QLatin1Char('x')).repeated(300) + QString::number(i));
        if (!q.exec())
            return 4;
    }
    // The line the parent waits for; it is printed only after all 500 inserts succeeded, so the
    // parent's WAL check runs once the spilled pages exist.
    std::fputs("pronto\n", stdout);
    // stdout is a pipe to the parent and so buffered; without the flush the parent would wait out
    // its 30-second timeout and never see the line.
    std::fflush(stdout);
    char buffer[16];
    // Blocks on stdin, which the parent never writes to or closes, so the child stays alive with
    // its transaction open until it is killed; EOF on stdin would end the loop.
    while (std::fgets(buffer, sizeof buffer, stdin)) { }
    return 5; // reached only if the parent failed to kill us
}

} // namespace

// Every slot creates its files in the one temporary directory, so file names are shared between
// slots and between data rows of the same slot.
class TstEncryption : public QObject
{
    Q_OBJECT

private slots:
    void fileIsUnreadableWithoutKey();
    void openRefused_data();
    void openRefused();
    void readOnlyOption();
    void stockSqliteSideBySide();
    void crashDuringTransaction();

private:
    // Lives as long as the test object and is removed with its contents when the object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TstEncryption::fileIsUnreadableWithoutKey()
{
    const QString path = m_dir.filePath(QStringLiteral("cifrato.db"));
    {
        TestConnection conn(path);
        QVERIFY2(conn.isOpen(), qPrintable(conn.openError().text()));
        RUN(conn, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, testo TEXT)"));
        QSqlQuery q(conn.db());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO t (testo) VALUES (?)")));
        for (int i = 0; i < 200; ++i) {
            q.addBindValue(QString::fromLatin1(marker));
            QVERIFY(q.exec());
        }
        // While the connection is open the rows are still in the write-ahead log.
        const QByteArray wal = fileBytes(path + QStringLiteral("-wal"));
        // More than 4096 bytes shows real frames were logged, so the absence checks below examine
        // data rather than an empty or tiny log.
        QVERIFY(wal.size() > 4096);
        QVERIFY(!wal.contains(marker));
        QVERIFY(!wal.contains("SQLite format 3"));
        // The first column of wal_checkpoint's row is its busy flag; 0 means the checkpoint was
        // not blocked, so the rows have been copied into the main file read next.
        QCOMPARE(conn.value(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).toInt(), 0);
        const QByteArray checkpointed = fileBytes(path);
        // At least 8192 bytes shows the table data reached the main file, so the marker checks are
        // not passing on a near-empty file.
        QVERIFY(checkpointed.size() >= 8192);
        QVERIFY(!checkpointed.contains(marker));
        QVERIFY(!checkpointed.contains("SQLite format 3"));
    }
    // Read after the inner connection is destroyed, so this is the file exactly as the close left
    // it.
    const QByteArray closed = fileBytes(path);
    QVERIFY(!closed.contains(marker));
    QVERIFY(!closed.contains("SQLite format 3"));

    // Reopening with the same password and counting all 200 markers shows the bytes not found on
    // disk were encrypted rows, not lost ones.
    TestConnection again(path);
    QVERIFY2(again.isOpen(), qPrintable(again.openError().text()));
    QCOMPARE(again
                 .value(QStringLiteral("SELECT count(*) FROM t WHERE testo = '%1'")
                            .arg(QString::fromLatin1(marker)))
                 .toInt(),
             200);
}

// Each row gives a file name in m_dir (or empty for no path), the password, the expected driver
// text (with %1 replaced by the path), the native message and the native code; empty native fields
// mean the driver refused before SQLite reported anything.
void TstEncryption::openRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("nativeText");
    QTest::addColumn<QString>("code");

    const QString wrong = QStringLiteral("Password del database errata o file non valido: %1");
    QTest::newRow("password errata") << "cifrato.db"
                                     << "Sbagliata-9" << wrong << "file is encrypted or is not a database"
                                     << "26";
    // An empty password is refused by the driver itself, so no native message or code is expected.
    QTest::newRow("password vuota") << "cifrato.db"
                                    << ""
                                    << "Password del database mancante"
                                    << ""
                                    << "";
    // A file written by the stock driver: the cipher driver treats its clear pages as ciphertext
    // and fails with the same text as a wrong password.
    QTest::newRow("file non cifrato") << "semplice.db"
                                      << "Segreto-1" << wrong << "file is encrypted or is not a database"
                                      << "26";
    QTest::newRow("file danneggiato") << "danneggiato.db"
                                      << "Segreto-1" << wrong << "file is encrypted or is not a database"
                                      << "26";
    // An empty path is refused before any file is opened, again with empty native fields.
    QTest::newRow("percorso vuoto") << ""
                                    << "Segreto-1"
                                    << "Percorso del database mancante"
                                    << ""
                                    << "";
}

void TstEncryption::openRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(QString, text);
    QFETCH(QString, nativeText);
    QFETCH(QString, code);

    // The fixture files are rebuilt for every data row; IF NOT EXISTS lets the later rows reopen
    // the files the first row made.
    const QString encrypted = m_dir.filePath(QStringLiteral("cifrato.db"));
    {
        TestConnection create(encrypted);
        RUN(create, QStringLiteral("CREATE TABLE IF NOT EXISTS k (a INTEGER)"));
    }
    const QString plain = m_dir.filePath(QStringLiteral("semplice.db"));
    {
        // Stock QSQLITE driver with an empty password, so this file's pages are stored
        // unencrypted.
        TestConnection create(plain, QString(), QString(), QStringLiteral("QSQLITE"));
        RUN(create, QStringLiteral("CREATE TABLE IF NOT EXISTS k (a INTEGER)"));
    }

    // An encrypted file whose first pages were overwritten, as a broken disk leaves it.
    const QString damaged = m_dir.filePath(QStringLiteral("danneggiato.db"));
    {
        // QFile::copy does not overwrite an existing file, so the copy left by an earlier data row
        // is removed first.
        QFile::remove(damaged);
        QVERIFY(QFile::copy(encrypted, damaged));
        QFile broken(damaged);
        QVERIFY(broken.open(QIODevice::ReadWrite));
        // Opening ReadWrite does not truncate, so only the first 1024 bytes are replaced by a
        // fixed filler byte and the rest of the encrypted file stays as it was.
        QVERIFY(broken.write(QByteArray(1024, '\x5a')) == 1024);
    }

    // An empty file column must give an empty path; m_dir.filePath on an empty name would yield
    // the directory's own path.
    const QString path = file.isEmpty() ? QString() : m_dir.filePath(file);
    TestConnection conn(path, password);
    QVERIFY(!conn.isOpen());
    QVERIFY(!conn.db().isOpen());
    const QSqlError error = conn.openError();
    QCOMPARE(error.type(), QSqlError::ConnectionError);
    // Only the wrong-password text carries %1, filled with the path actually used; the other
    // expected texts are compared literally.
    QCOMPARE(error.driverText(), text.contains(QLatin1String("%1")) ? text.arg(path) : text);
    QCOMPARE(error.databaseText(), nativeText);
    QCOMPARE(error.nativeErrorCode(), code);
    // The error text must not echo the password it was given.
    if (!password.isEmpty())
        QVERIFY(!error.text().contains(password));
}

void TstEncryption::readOnlyOption()
{
    const QString path = m_dir.filePath(QStringLiteral("sola-lettura.db"));
    {
        TestConnection conn(path);
        RUN(conn, QStringLiteral("CREATE TABLE t (a INTEGER)"));
        RUN(conn, QStringLiteral("INSERT INTO t VALUES (7)"));
    }
    // Opens the file made just above with the same key, plus the read-only and busy-timeout
    // options, which are separated by a semicolon.
    TestConnection conn(path, QStringLiteral("Segreto-1"),
                        QStringLiteral("OPEN_READONLY; BUSY_TIMEOUT=100"));
    QVERIFY2(conn.isOpen(), qPrintable(conn.openError().text()));
    QCOMPARE(conn.value(QStringLiteral("SELECT a FROM t")).toInt(), 7);
    QSqlQuery q(conn.db());
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO t VALUES (8)")));
    // The write must be refused by SQLite itself, as the native code and message show, not by a
    // check in the driver.
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("8"));
    QCOMPARE(q.lastError().databaseText(), QStringLiteral("attempt to write a readonly database"));
}

void TstEncryption::stockSqliteSideBySide()
{
    const QString plainPath = m_dir.filePath(QStringLiteral("affiancato-semplice.db"));
    const QString cipherPath = m_dir.filePath(QStringLiteral("affiancato-cifrato.db"));
    // Both drivers hold a connection at the same time in one process.
    TestConnection plain(plainPath, QString(), QString(), QStringLiteral("QSQLITE"));
    TestConnection cipher(cipherPath);
    QVERIFY2(plain.isOpen(), qPrintable(plain.openError().text()));
    QVERIFY2(cipher.isOpen(), qPrintable(cipher.openError().text()));

    RUN(plain, QStringLiteral("CREATE TABLE t (testo TEXT)"));
    RUN(cipher, QStringLiteral("CREATE TABLE t (testo TEXT)"));
    RUN(plain, QStringLiteral("INSERT INTO t VALUES ('semplice')"));
    RUN(cipher, QStringLiteral("INSERT INTO t VALUES ('cifrato')"));
    QCOMPARE(plain.value(QStringLiteral("SELECT testo FROM t")).toString(), QStringLiteral("semplice"));
    QCOMPARE(cipher.value(QStringLiteral("SELECT testo FROM t")).toString(), QStringLiteral("cifrato"));

    // Each driver runs its own engine: the private SQLCipher did not replace the system SQLite.
    QCOMPARE(cipher.value(QStringLiteral("SELECT sqlite_version()")).toString(), QStringLiteral("3.15.2"));
    // The stock engine must report a version, and one different from the cipher driver's, showing
    // two separate engines are loaded.
    const QString stockVersion = plain.value(QStringLiteral("SELECT sqlite_version()")).toString();
    QVERIFY(!stockVersion.isEmpty());
    QVERIFY(stockVersion != QLatin1String("3.15.2"));
    QVERIFY(!cipher.value(QStringLiteral("PRAGMA cipher_version")).toString().isEmpty());
    // The stock engine does not know cipher_version and returns no row, so value() gives an
    // invalid QVariant.
    QVERIFY(!plain.value(QStringLiteral("PRAGMA cipher_version")).isValid());

    // The length 16 takes the 15 characters plus the terminating NUL, matching the full header at
    // the start of a plain SQLite file.
    QVERIFY(fileBytes(plainPath).startsWith(QByteArray("SQLite format 3", 16)));
    QVERIFY(!fileBytes(cipherPath).contains("SQLite format 3"));
}

void TstEncryption::crashDuringTransaction()
{
    // The parent commits one row before the child runs; it is the only row that must survive.
    const QString path = m_dir.filePath(QStringLiteral("crash.db"));
    {
        TestConnection conn(path);
        RUN(conn, QStringLiteral("CREATE TABLE righe (id INTEGER PRIMARY KEY, testo TEXT)"));
        RUN(conn, QStringLiteral("INSERT INTO righe VALUES (1, 'confermata')"));
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // main sees this variable and runs runCrashChild with the path instead of the test slots.
    env.insert(QString::fromLatin1(childVariable), path);
    child.setProcessEnvironment(env);
    // Starts this same test binary again, now as the child.
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForStarted());
    QByteArray said;
    // Collects output until the ready line arrives; each wait lasts up to 30 s, and a child that
    // exits early ends the loop without the line.
    while (!said.contains("pronto\n") && child.waitForReadyRead(30000))
        said += child.readAllStandardOutput();
    // The exact comparison also fails if the child printed anything else before the ready line.
    QCOMPARE(said, QByteArray("pronto\n"));
    QVERIFY(QFile(path + QStringLiteral("-wal")).size() > 0); // uncommitted pages reached the disk
    child.kill(); // SIGKILL
    QVERIFY(child.waitForFinished());
    // CrashExit confirms the child died from the kill and did not return 5 on its own.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // Reopening replays the write-ahead log; frames without a commit are dropped, so only the
    // parent's committed row may remain.
    TestConnection conn(path);
    QVERIFY2(conn.isOpen(), qPrintable(conn.openError().text()));
    // integrity_check returns the single row "ok" only when the file has no damage.
    QCOMPARE(conn.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(conn.value(QStringLiteral("SELECT count(*) FROM righe")).toInt(), 1);
    QCOMPARE(conn.value(QStringLiteral("SELECT testo FROM righe WHERE id = 1")).toString(),
             QStringLiteral("confermata"));
}

// The driver is registered before any connection is made, and the child check comes before QTest
// so the child never runs the slots.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerSqlCipherDriver();
    if (qEnvironmentVariableIsSet(childVariable))
        return runCrashChild(qEnvironmentVariable(childVariable));
    TstEncryption test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_encryption.moc"
