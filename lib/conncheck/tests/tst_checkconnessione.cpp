/*
 * Tests the link check end to end against a real SQLCipher file and, when VENDARO_TEST_PG provides
 * one, a PostgreSQL server. Each test gets a new home folder with XDG_DATA_HOME inside it and a
 * released dialog instance, so the link folder and both flags start fresh. A fake program starter
 * and prompter record editor starts and message boxes, and DialogDriver plays the user; all three
 * are made before CheckConnessione, whose constructor runs the whole check. Captured log lines and
 * reasons are searched for the password.
 */
#include "support/dialogdriver.h"
#include "support/hostform.h"

#include "lib/conncheck/checkconnessione.h"
#include "lib/conncheck/collegamento.h"
#include "lib/conncheck/frmconnetti.h"
#include "platform/db/connection.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/ui/testsupport/doubles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using qv_CConn::CheckConnessione;
using qv_CConn::frmConnetti;

namespace {

// A password easy to recognise: every test that can see a message, reason or log line checks that
// it never contains this text.
const QString Secret = QStringLiteral("Segreto-7391-qv");

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

int modeOf(const QString &path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Only the permission bits are kept, for example 0600 for a private file; -1 when stat fails.
    return int(info.st_mode & 07777);
}

// A loopback port on which nothing listens: a PostgreSQL that is not running.
int closedPort()
{
    // Binding to port 0 lets the system pick a free port; once the socket is closed nothing
    // listens there, so a connection to it is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Everything logged while a test runs, whatever its category.
QStringList &logged()
{
    static QStringList lines;
    return lines;
}

void captureLog(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    // The category name, a space, then the message, so that filters can match either part.
    logged() << QString::fromLatin1(context.category ? context.category : "") + u' ' + text;
}

} // namespace

class TestCheckConnessione : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests: it holds the good database made once in initTestCase and the scratch
    // files used by data rows.
    QTemporaryDir m_databases;
    QString m_goodFile;
    // Remade in init() for each test, so every test sees its own empty data folder.
    std::unique_ptr<QTemporaryDir> m_home;

    QString dataHome() const { return m_home->path() + "/data"; }
    QString linkFolder() const { return dataHome() + "/Common Files/SYSTEM/ole db/Data Links"; }
    QString linkFile() const { return linkFolder() + "/Quarvelo.udl"; }

    // The link that every passing case uses: QSQLCIPHER on the good database, keyed with Secret.
    QString goodLink() const
    {
        db::ConnectionText conn;
        conn.driver = "QSQLCIPHER";
        conn.file = m_goodFile;
        conn.password = Secret;
        return conn.toString();
    }

    void writeLink(const QString &text)
    {
        // writeLinkFile makes no folders, so the link folder is created first.
        QVERIFY(QDir().mkpath(linkFolder()));
        QString error;
        QVERIFY2(qv_CConn::writeLinkFile(linkFile(), text, &error), qPrintable(error));
    }

    // The connection text of the test server, or nothing (and the test skipped or failed).
    static std::optional<db::ConnectionText> server()
    {
        // The server's connection comes from the environment; an unset or unparsable text gives
        // nothing.
        const QString text = qEnvironmentVariable("VENDARO_TEST_PG");
        if (text.isEmpty())
            return std::nullopt;
        return db::ConnectionText::parse(text);
    }

private slots:
    void initTestCase()
    {
        // QSQLCIPHER must be registered before any SQLite link can open, whether here or inside
        // the library.
        registerSqlCipherDriver();
        QVERIFY(m_databases.isValid());
        m_goodFile = m_databases.filePath("ditta.mdb");
        db::ConnectionText conn;
        conn.driver = "QSQLCIPHER";
        conn.file = m_goodFile;
        conn.password = Secret;
        // Opening creates the encrypted file with Secret as its key; the table gives it real
        // content.
        const QSqlError error = db::openDatabase(conn, "setup");
        QVERIFY2(!error.isValid(), qPrintable(error.text()));
        {
            QSqlQuery q(QSqlDatabase::database("setup"));
            QVERIFY(q.exec("CREATE TABLE PROVA (X INTEGER)"));
        }
        db::closeDatabase("setup");
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(dataHome()));
        // QStandardPaths reads XDG_DATA_HOME, so the library's link folder falls inside this
        // test's home.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        // Both flags are never cleared on an instance, so a new one is needed before each test and
        // released after it.
        frmConnetti::releaseInstance();
    }

    void cleanup()
    {
        frmConnetti::releaseInstance();
    }

    void aWorkingLinkNeedsNoHelp()
    {
        writeLink(goodLink());
        platform::FakeProgramStarter starter;
        platform::FakePrompter prompter;
        DialogDriver driver;
        CheckConnessione check;
        // The check ran during construction; a working link returns its path with no editor start,
        // dialog or box.
        QCOMPARE(check.Test(), linkFile());
        QCOMPARE(starter.calls.size(), 0);
        QCOMPARE(driver.shows, 0);
        QCOMPARE(prompter.messages.size(), 0);
        // The check's instance is still alive here, and a link that opens never sets the shown
        // flag.
        QVERIFY(!frmConnetti::instance().isShownFlagSet());
    }

    void aMissingFolderIsMadeAndTheEditorStarts()
    {
        platform::FakeProgramStarter starter;
        platform::FakePrompter prompter;
        DialogDriver driver({"Annulla"});
        int dialogsAtStart = -1;
        // Records how many dialogs had shown when the editor started, which proves that the editor
        // comes first.
        starter.onStart = [&](const platform::FakeProgramStarter::Call &) { dialogsAtStart = driver.shows; };
        CheckConnessione check;

        // Nothing existed beforehand, so the check had to make every folder level and an empty
        // link file, whose empty link then fails.
        QCOMPARE(check.Test(), QString());
        for (const char *level : {"/Common Files", "/Common Files/SYSTEM", "/Common Files/SYSTEM/ole db",
                                     "/Common Files/SYSTEM/ole db/Data Links"})
            QVERIFY2(QFileInfo(dataHome() + level).isDir(), qPrintable(level));
        QVERIFY(QFileInfo(linkFile()).isFile());
        QCOMPARE(QFileInfo(linkFile()).size(), 0);
        // The new file is private from the start, before the editor can write a password into it.
        QCOMPARE(modeOf(linkFile()), 0600);

        // The editor starts on the new file before the dialog shows, and runs beside it.
        QCOMPARE(starter.calls.size(), 1);
        QCOMPARE(starter.calls.at(0).program, qv_CConn::editorProgram());
        QCOMPARE(starter.calls.at(0).arguments, QStringList({linkFile()}));
        QCOMPARE(dialogsAtStart, 0);
        QCOMPARE(driver.shows, 1);
        QCOMPARE(driver.texts, QStringList({"Creazione connessione in Corso...", "Attendere prego",
                                            "Connetti", "Annulla"}));
        QVERIFY(!driver.ranOut);
        QVERIFY(frmConnetti::instance().isShownFlagSet());
        QVERIFY(frmConnetti::instance().isCancelledFlagSet());
        QCOMPARE(prompter.messages.size(), 0);
    }

    void theUserCompletesTheLinkAndConnects()
    {
        platform::FakeProgramStarter starter;
        platform::FakePrompter prompter;
        // The editor saves a working link.
        starter.onStart = [this](const platform::FakeProgramStarter::Call &call) {
            QString error;
            QVERIFY2(qv_CConn::writeLinkFile(call.arguments.at(0), goodLink(), &error), qPrintable(error));
        };
        DialogDriver driver({"Connetti"});
        CheckConnessione check;
        QCOMPARE(check.Test(), linkFile());
        QCOMPARE(starter.calls.size(), 1);
        QCOMPARE(driver.shows, 1);
        // The retry from Connetti succeeds and closes the dialog, so the one action leaves it
        // hidden; the outer test then passes without starting the editor again.
        QCOMPARE(driver.openAfter, QList<bool>({false}));
        QVERIFY(!frmConnetti::instance().isVisible());
    }

    void retriesWhileTheLinkFails_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("editorStarts");
        QTest::addColumn<QList<bool>>("openAfter");
        QTest::addColumn<bool>("cancelled");
        // Each retry starts the editor again; "Annulla" ends without another test.
        QTest::newRow("connetti, annulla") << QStringList({"Connetti", "Annulla"}) << 2
                                           << QList<bool>({true, false}) << true;
        // One start happens before the dialog and one for each Connetti: 1 + 2 = 3, with the
        // dialog still open after each retry.
        QTest::newRow("connetti twice, annulla") << QStringList({"Connetti", "Connetti", "Annulla"}) << 3
                                                 << QList<bool>({true, true, false}) << true;
        // Closed by its window: not a cancel, so the link is tested once more.
        QTest::newRow("close box") << QStringList({"Chiudi"}) << 2 << QList<bool>({false}) << false;
    }

    void retriesWhileTheLinkFails()
    {
        QFETCH(QStringList, actions);
        QFETCH(int, editorStarts);
        QFETCH(QList<bool>, openAfter);
        QFETCH(bool, cancelled);
        writeLink(QString()); // an empty link
        platform::FakeProgramStarter starter;
        platform::FakePrompter prompter;
        DialogDriver driver(actions);
        CheckConnessione check;
        QCOMPARE(check.Test(), QString());
        QCOMPARE(starter.calls.size(), editorStarts);
        for (const auto &call : starter.calls)
            QCOMPARE(call.arguments, QStringList({linkFile()}));
        // However many retries there are, the dialog shows only once, because retries run inside
        // its exec.
        QCOMPARE(driver.shows, 1);
        QCOMPARE(driver.openAfter, openAfter);
        QVERIFY(!driver.ranOut);
        QCOMPARE(frmConnetti::instance().isCancelledFlagSet(), cancelled);
        QCOMPARE(prompter.messages.size(), 0);
    }

    void theDialogShowsOnlyOnceWhileTheLibraryIsLoaded()
    {
        writeLink(QString());
        platform::FakeProgramStarter starter;
        platform::FakePrompter prompter;
        DialogDriver driver({"Chiudi"});
        {
            CheckConnessione first;
            QCOMPARE(first.Test(), QString());
        }
        QCOMPARE(driver.shows, 1);
        // The close box gives two starts: one before the dialog shows and one for the test after
        // it closes.
        QCOMPARE(starter.calls.size(), 2);

        CheckConnessione second;
        QCOMPARE(second.Test(), QString());
        QCOMPARE(driver.shows, 1);
        // The shown flag stays set, so a second failing check starts the editor once and returns
        // without a dialog.
        QCOMPARE(starter.calls.size(), 3);

        // A link that works still does, with no dialog either.
        writeLink(goodLink());
        CheckConnessione third;
        QCOMPARE(third.Test(), linkFile());
        QCOMPARE(starter.calls.size(), 3);
        QCOMPARE(driver.shows, 1);

        // A fresh library shows it again.
        frmConnetti::releaseInstance();
        writeLink(QString());
        CheckConnessione fourth;
        QCOMPARE(fourth.Test(), QString());
        // A new instance has both flags clear, so the failing check shows the dialog again.
        QCOMPARE(driver.shows, 2);
    }

    void whichLinksOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("needsServer");
        // What the connection test says, first line, and the head of the engine's text below it.
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("detail");

        // This file is never created; the last check of whichLinksOpen proves that testing a link
        // leaves no such file.
        const QString missing = m_databases.filePath("manca.mdb");
        QFile notADatabase(m_databases.filePath("appunti.txt"));
        QVERIFY(notADatabase.open(QIODevice::WriteOnly));
        // 4096 bytes of text give a file that exists but is not an SQLite database.
        notADatabase.write(QByteArray(4096, 'x'));
        notADatabase.close();
        const QString wrongKey("La password non è corretta, oppure il file %1 non è un database: "
                               "controllarli nel collegamento.");
        const int port = closedPort();

        QTest::newRow("sqlcipher") << goodLink() << true << false << "" << "";
        // The right file with a key that has an extra character: the failure is classed as a wrong
        // key, with the engine's text beneath it.
        QTest::newRow("sqlcipher, wrong password")
            << QString("Driver=QSQLCIPHER;File=%1;Password=%2x").arg(m_goodFile, Secret) << false << false
            << wrongKey.arg(m_goodFile) << "file is encrypted or is not a database";
        QTest::newRow("sqlcipher, missing file")
            << QString("Driver=QSQLCIPHER;File=%1;Password=%2").arg(missing, Secret) << false << false
            << QString("Il file %1 non esiste.").arg(missing) << "";
        QTest::newRow("sqlcipher, not a database")
            << QString("Driver=QSQLCIPHER;File=%1;Password=%2").arg(notADatabase.fileName(), Secret)
            << false << false << wrongKey.arg(notADatabase.fileName())
            << "file is encrypted or is not a database";
        // "File" without "=" cannot be parsed, so the test ends before any open, with a one-line
        // reason.
        QTest::newRow("malformed") << QString("Driver=QSQLCIPHER;File;Password=%1").arg(Secret) << false
                                   << false << "Il testo del collegamento non è valido." << "";
        // Nothing listens on the port, so the failure is classed as unreachable, and the reason
        // names the server as the link describes it.
        QTest::newRow("postgres, closed port")
            << QString("Driver=QPSQL;Host=127.0.0.1;Port=%1;Database=postgres;User=postgres;Password=%2")
                   .arg(port).arg(Secret)
            << false << false
            << QString("Il server del database postgres@127.0.0.1:%1/postgres non risponde: controllare che "
                       "sia acceso e raggiungibile in rete, e il server e la porta del collegamento.")
                   .arg(port)
            << QString("connection to server at \"127.0.0.1\", port %1 failed: Connection refused").arg(port);
        // Server rows hold no link here: whichLinksOpen builds it from VENDARO_TEST_PG, with
        // Secret as the wrong password for the failing row.
        QTest::newRow("postgres") << QString() << true << true << "" << "";
        QTest::newRow("postgres, wrong password")
            << QString() << false << true
            << "Il server non ha accettato l'utente o la password: correggerli nel collegamento."
            << "connection to server at \"127.0.0.1\"";
    }

    void whichLinksOpen()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QFETCH(bool, needsServer);
        QFETCH(QString, reason);
        QFETCH(QString, detail);
        if (needsServer) {
            std::optional<db::ConnectionText> conn = server();
            if (!conn) {
                // When CI is set to true, a missing server fails the test instead of skipping it.
                if (qEnvironmentVariable("CI") == "true")
                    QFAIL("VENDARO_TEST_PG is not set");
                QSKIP("VENDARO_TEST_PG is not set");
            }
            if (!opens)
                conn->password = Secret;
            link = conn->toString();
        }
        // The password that must never appear: the server's real one for the row that opens,
        // Secret for every other row.
        const QString password = needsServer && opens ? server()->password : Secret;
        writeLink(link);
        platform::FakeProgramStarter starter;
        platform::FakePrompter prompter;
        DialogDriver driver({"Annulla"});

        // Debug output of the library's category is turned on so that the note about a failing
        // link is produced and captured.
        QLoggingCategory::setFilterRules("vendaro.conncheck.debug=true");
        logged().clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        QString test;
        {
            CheckConnessione check;
            test = check.Test();
        }
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        QCOMPARE(test, opens ? linkFile() : QString());
        // A failing link starts the editor once before the dialog, and Annulla then ends without
        // another test.
        QCOMPARE(starter.calls.size(), opens ? 0 : 1);
        QCOMPARE(driver.shows, opens ? 0 : 1);
        QCOMPARE(prompter.messages.size(), 0);
        // With Annulla the link is tested only once, so exactly one note is logged.
        if (!opens)
            QVERIFY2(logged().filter("Il collegamento non si apre:").size() == 1,
                     qPrintable(logged().join('\n')));
        for (const QString &line : logged())
            QVERIFY2(!line.contains(password), qPrintable(line));
        QString why;
        // The same link is tested directly to check the reason: its first line against reason, and
        // the rest against the head of the engine's text.
        QCOMPARE(qv_CConn::testConnection(link, &why), opens);
        QCOMPARE(why.section(u'\n', 0, 0), reason);
        // An empty detail means the reason must be a single line.
        QVERIFY2(detail.isEmpty() ? !why.contains(u'\n') : why.section(u'\n', 1).startsWith(detail),
                 qPrintable(why));
        QVERIFY(!why.contains(password));
        // Testing a link never makes a database file.
        QVERIFY(!QFileInfo::exists(m_databases.filePath("manca.mdb")));
    }

    void aFolderOrFileThatCannotBeMadeIsReported_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<bool>("blockerIsFolder");
        QTest::addColumn<QString>("message");
        // A plain file named Common Files passes as an existing level, so mkdir of the next level
        // fails with ENOTDIR and the message names that level.
        QTest::newRow("a file where a folder goes")
            << "/Common Files" << false
            << QString("Impossibile creare la cartella \"%1/Common Files/SYSTEM\": %2")
                   .arg("%DATA%", systemError(ENOTDIR));
        // A folder in the link file's place is not a regular file, so creation is attempted and
        // O_EXCL fails with EEXIST.
        QTest::newRow("a folder where the link file goes")
            << "/Common Files/SYSTEM/ole db/Data Links/Quarvelo.udl" << true
            << QString("Impossibile creare il file "
                       "\"%1/Common Files/SYSTEM/ole db/Data Links/Quarvelo.udl\": %2")
                   .arg("%DATA%", systemError(EEXIST));
    }

    void aFolderOrFileThatCannotBeMadeIsReported()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, blockerIsFolder);
        QFETCH(QString, message);
        // The data folder is different in each test, so its path is filled into the expected
        // message here.
        message.replace("%DATA%", dataHome());
        if (blockerIsFolder) {
            QVERIFY(QDir().mkpath(dataHome() + blocker));
        } else {
            QFile file(dataHome() + blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        platform::FakeProgramStarter starter;
        platform::FakePrompter prompter;
        DialogDriver driver;
        CheckConnessione check;
        QCOMPARE(check.Test(), QString());
        // Exactly one critical box titled qv_CConn, and neither the editor nor the dialog.
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QString("qv_CConn"));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Critical);
        QCOMPARE(prompter.last().text, message);
        QCOMPARE(starter.calls.size(), 0);
        QCOMPARE(driver.shows, 0);
    }

    void theEditorIsFoundBesideTheProgramOrInTheBuildsBinFolder()
    {
        // Tests run from <build>/tests, the library lives in <build>/lib, programs in <build>/bin.
        const QString expected =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../bin/EditaCollegamento");
        QVERIFY2(QFileInfo(expected).isExecutable(), qPrintable(expected));
        QCOMPARE(qv_CConn::editorProgram(), expected);
    }

    void theLinkFileKeepsItsFormat()
    {
        QVERIFY(QDir().mkpath(linkFolder()));
        QFile old(linkFile());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // The old file is readable by group and others, which shows that writing gives mode 0600
        // instead of keeping the old mode.
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                   | QFile::ReadOther));

        const QString text =
            "Driver=QPSQL;Host=db.ditta.it;Port=5432;Database=vendite;User=anna;Password=\"a;b\"";
        QString error;
        QVERIFY2(qv_CConn::writeLinkFile(linkFile(), text, &error), qPrintable(error));
        QFile written(linkFile());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(),
                 QByteArray("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n")
                                        + text.toUtf8() + "\r\n");
        QCOMPARE(modeOf(linkFile()), 0600);
        // Reading returns the third line exactly as written.
        QCOMPARE(qv_CConn::readLinkFile(linkFile()), std::optional<QString>(text));
        // No temporary file is left behind.
        QCOMPARE(QDir(linkFolder()).entryList(QDir::Files), QStringList({"Quarvelo.udl"}));
    }

    void linkFilesAreReadInEitherEncoding_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        const QString link = "Driver=QSQLCIPHER;File=/dati/città.mdb;Password=x";
        const QString udl =
            "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" + link + "\r\n";
        // The mark, then the raw UTF-16 code units of the whole text.
        QByteArray utf16("\xFF\xFE");
        utf16.append(reinterpret_cast<const char *>(udl.utf16()), udl.size() * 2);
        QTest::newRow("utf-16 with mark") << utf16 << link;
        QTest::newRow("utf-8") << udl.toUtf8() << link;
        // LF line ends and a missing final line end still yield the link.
        QTest::newRow("utf-8 with mark, plain line ends")
            << QByteArray("\xEF\xBB\xBF[oledb]\n; c\n" + link.toUtf8())
                                                          << link;
        // An empty file, and one holding only the header and the comment, read as the empty text,
        // not as nothing.
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("header only") << QByteArray("[oledb]\r\n; c\r\n") << QString();
    }

    void linkFilesAreReadInEitherEncoding()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        QFile file(m_home->filePath("prova.udl"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(qv_CConn::readLinkFile(file.fileName()), std::optional<QString>(text));
        QString error;
        // A missing file gives nothing, together with a non-empty reason.
        QCOMPARE(qv_CConn::readLinkFile(m_home->filePath("manca.udl"), &error), std::nullopt);
        QVERIFY(!error.isEmpty());
    }

    void theHostGetsItsFocusBack()
    {
        writeLink(QString());
        platform::FakeProgramStarter starter;
        platform::FakePrompter prompter;
        DialogDriver driver({"Annulla"});
        HostForm host;
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        host.cmdVerifica->setFocus();
        // The click runs the check: the dialog shows, and Annulla closes it before keyClick
        // returns.
        QTest::keyClick(host.cmdVerifica, Qt::Key_Space);
        QCOMPARE(driver.shows, 1);
        QCOMPARE(host.after->text(), QString());
        // Focus comes back to the host's button after the dialog closes, through the activation
        // that avvia returns to the owner window.
        QTRY_COMPARE(host.focus(), QString("cmdVerifica"));
        QTest::keyClick(host.cmdVerifica, Qt::Key_Tab);
        QCOMPARE(host.focus(), QString("after"));

        writeLink(goodLink());
        // Backtab goes back to the button; the second check opens with no dialog and leaves focus
        // where it was.
        QTest::keyClick(host.after, Qt::Key_Backtab);
        QTest::keyClick(host.cmdVerifica, Qt::Key_Space);
        QCOMPARE(host.after->text(), linkFile());
        QCOMPARE(host.focus(), QString("cmdVerifica"));
    }
};

// QTEST_MAIN creates the QApplication that the dialog, the host window and editorProgram's
// application folder all need.
QTEST_MAIN(TestCheckConnessione)
#include "tst_checkconnessione.moc"
