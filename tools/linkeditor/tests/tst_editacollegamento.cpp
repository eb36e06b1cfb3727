/*
 * Drives the link editor dialog through loading, saving, cancelling, failing to save and testing a
 * link. Each test builds the form on a link file in a temporary folder and sets or reads its
 * widgets by object name. It then checks the fields, the file's exact bytes and permission bits,
 * and the texts, icons and titles the prompter records. initTestCase makes one encrypted database
 * protected by Secret, which the connection tests open. cleanup deletes the link file after every
 * test, so each one starts without it.
 */
#include "tools/linkeditor/frmeditacollegamento.h"

#include "lib/conncheck/collegamento.h"
#include "platform/db/connection.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/ui/testsupport/doubles.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using linkeditor::frmEditaCollegamento;

namespace {

// The semicolon forces the saved text to quote the password, as the expected texts show, and the
// wrong-password test checks that its tail never reaches a message.
const QString Secret = QStringLiteral("Pass;Word-4821");

// Returns the permission bits, with setuid, setgid and sticky but without the file type, or -1
// when stat fails; a private file gives 0600.
int modeOf(const QString &path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// What the fields show: engine, file, server, port, database, user, password.
QStringList fields(const frmEditaCollegamento &form)
{
    // The engine is shown by index: 0 for the encrypted file and 1 for the server, as the data
    // rows use them. An unset port shows as 0.
    QStringList shown{QString::number(form.findChild<QComboBox *>("cboMotore")->currentIndex())};
    for (const char *name : {"txtFile", "txtServer"})
        shown << form.findChild<QLineEdit *>(name)->text();
    shown << QString::number(form.findChild<QSpinBox *>("txtPorta")->value());
    for (const char *name : {"txtDatabase", "txtUtente", "txtPassword"})
        shown << form.findChild<QLineEdit *>(name)->text();
    return shown;
}

// QVERIFY in a void helper returns only from the helper; the failure is recorded, but the calling
// test goes on. Empty content still leaves an existing, empty file.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The marker keeps an unreadable file from comparing equal to empty expected content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Builds the file layout the editor must write: a section line, a comment line and the connection
// text, each ending in CRLF.
QByteArray udl(const QString &text)
{
    return "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" + text.toUtf8() + "\r\n";
}

} // namespace

class TestEditaCollegamento : public QObject
{
    Q_OBJECT

private:
    // Removed, with the database and link file in it, when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_database;

    // Every test uses this one path; cleanup deletes it between tests.
    QString link() const { return m_dir.filePath("Quarvelo.udl"); }

private slots:
    void initTestCase()
    {
        registerSqlCipherDriver();
        m_database = m_dir.filePath("ditta.mdb");
        db::ConnectionText conn;
        conn.driver = "QSQLCIPHER";
        conn.file = m_database;
        conn.password = Secret;
        // Creating the table below makes the file a real encrypted database, which the test button
        // later opens with Secret.
        const QSqlError error = db::openDatabase(conn, "setup");
        QVERIFY2(!error.isValid(), qPrintable(error.text()));
        {
            QSqlQuery q(QSqlDatabase::database("setup"));
            QVERIFY(q.exec("CREATE TABLE PROVA (X INTEGER)"));
        }
        db::closeDatabase("setup");
    }

    void cleanup()
    {
        QFile::remove(link());
    }

    void loadingFillsTheFields_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("messages");
        // The quoted password comes back without its quotes and with its semicolon. Only the file
        // fields are set, so the server fields are blank and the port is 0.
        QTest::newRow("encrypted file")
            << udl("Driver=QSQLCIPHER;File=/dati/ditta.mdb;Password=\"Pass;Word\"") << true
            << QStringList({"0", "/dati/ditta.mdb", "", "0", "", "", "Pass;Word"}) << QStringList();
        QTest::newRow("server")
            << udl("Driver=QPSQL;Host=db.ditta.it;Port=5433;Database=vendite;User=anna;Password=x") << true
            << QStringList({"1", "", "db.ditta.it", "5433", "vendite", "anna", "x"}) << QStringList();
        // Lower-case keys and driver name still choose the server engine; without Port the spin
        // box stays 0.
        QTest::newRow("server, default port")
            << udl("driver=qpsql;database=vendite") << true
            << QStringList({"1", "", "", "0", "vendite", "", ""}) << QStringList();
        // An existing but empty file counts as a new link: loading succeeds, the fields stay empty
        // and no message is shown.
        QTest::newRow("new empty file") << QByteArray() << true
                                        << QStringList({"0", "", "", "0", "", "", ""}) << QStringList();
        // A text without a known Driver makes Carica fail with exactly one message and leaves the
        // fields empty.
        QTest::newRow("not a link") << udl("Provider=Qualcosa;Password=Pass;Word") << false
                                    << QStringList({"0", "", "", "0", "", "", ""})
            << QStringList({"Il collegamento salvato non è valido: i campi sono vuoti."});
    }

    void loadingFillsTheFields()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, loaded);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, messages);
        writeFile(link(), content);
        platform::FakePrompter prompter;
        frmEditaCollegamento form(link());
        QCOMPARE(form.Carica(), loaded);
        QCOMPARE(fields(form), shown);
        QCOMPARE(prompter.texts(), messages);
        // The title joins Title and the file name only, without its folder.
        QCOMPARE(form.windowTitle(), QString("Collegamento dati - Quarvelo.udl"));
    }

    void aMissingFileGivesEmptyFields()
    {
        platform::FakePrompter prompter;
        frmEditaCollegamento form(link());
        QVERIFY(form.Carica());
        QCOMPARE(fields(form), QStringList({"0", "", "", "0", "", "", ""}));
        QCOMPARE(prompter.messages.size(), 0);
        // Loading must not create the file; only saving does.
        QVERIFY(!QFile::exists(link()));
    }

    void okSavesTheLinkKeepingTheFilePrivate_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QStringList>("typed"); // file, server, database, user, password
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("text");
        QTest::newRow("encrypted file")
            << 0 << QStringList({"/dati/ditta.mdb", "", "", "", Secret}) << 0
            << "Driver=QSQLCIPHER;File=/dati/ditta.mdb;Password=\"Pass;Word-4821\"";
        QTest::newRow("server")
            << 1 << QStringList({"/ignorato.mdb", "db.ditta.it", "vendite", "anna", "pw"}) << 5433
            << "Driver=QPSQL;Host=db.ditta.it;Port=5433;Database=vendite;User=anna;Password=pw";
    }

    void okSavesTheLinkKeepingTheFilePrivate()
    {
        QFETCH(int, engine);
        QFETCH(QStringList, typed);
        QFETCH(int, port);
        QFETCH(QString, text);
        // An empty file as the library makes it, but readable by others by mistake.
        writeFile(link(), QByteArray());
        QVERIFY(QFile(link()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        platform::FakePrompter prompter;
        frmEditaCollegamento form(link());
        QVERIFY(form.Carica());
        form.findChild<QComboBox *>("cboMotore")->setCurrentIndex(engine);
        const char *names[] = {"txtFile", "txtServer", "txtDatabase", "txtUtente", "txtPassword"};
        for (int i = 0; i < 5; ++i)
            form.findChild<QLineEdit *>(names[i])->setText(typed.at(i));
        form.findChild<QSpinBox *>("txtPorta")->setValue(port);
        // Choosing an engine enables only that engine's location field.
        QCOMPARE(form.findChild<QLineEdit *>("txtFile")->isEnabled(), engine == 0);
        QCOMPARE(form.findChild<QLineEdit *>("txtServer")->isEnabled(), engine == 1);

        form.show();
        form.findChild<QPushButton *>("cmdOK")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The bytes are compared, so the section line, the comment line and the CRLF endings must
        // match exactly.
        QCOMPARE(readFile(link()), udl(text));
        QCOMPARE(modeOf(link()), 0600);
        QCOMPARE(prompter.messages.size(), 0);
        // What the library reads back.
        QCOMPARE(qv_CConn::readLinkFile(link()), std::optional<QString>(text));

        // And the editor opens it again as it was saved.
        frmEditaCollegamento again(link());
        // A second form on the saved file shows that the text survives a save and load unchanged.
        QVERIFY(again.Carica());
        QCOMPARE(again.connectionText(), text);
    }

    void cancelLeavesTheFileAlone()
    {
        writeFile(link(), udl("Driver=QPSQL;Database=vendite"));
        platform::FakePrompter prompter;
        frmEditaCollegamento form(link());
        QVERIFY(form.Carica());
        form.findChild<QLineEdit *>("txtDatabase")->setText("altro");
        form.show();
        // Cancelling must not write the edited database name.
        form.findChild<QPushButton *>("cmdAnnulla")->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(readFile(link()), udl("Driver=QPSQL;Database=vendite"));
    }

    void aFailedSaveIsReported()
    {
        platform::FakePrompter prompter;
        // The folder "manca" does not exist, so the file cannot be opened for writing. The message
        // quotes the path and adds the system's error text.
        const QString inMissingFolder = m_dir.filePath("manca/Quarvelo.udl");
        frmEditaCollegamento form(inMissingFolder);
        // No Carica call: setConnectionText fills the fields directly.
        form.setConnectionText("Driver=QPSQL;Database=vendite;Password=" + Secret);
        QVERIFY(!form.Salva());
        QCOMPARE(prompter.texts(),
                 QStringList({QString("Impossibile salvare il collegamento in \"%1\": "
                                      "No such file or directory")
                                  .arg(inMissingFolder)}));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Critical);
        QCOMPARE(prompter.last().title, QString("Collegamento dati"));
    }

    void theTestButtonSaysWhetherTheLinkOpens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<platform::MsgIcon>("icon");
        // The database made in initTestCase exists and the password is right, so the link opens.
        QTest::newRow("opens")
            << QString("Driver=QSQLCIPHER;File=%1;Password=\"%2\"").arg(m_database, Secret)
            << "Connessione riuscita." << platform::MsgIcon::Information;
        // The missing file is reported by name, and the check after the click shows that testing
        // never creates it.
        QTest::newRow("missing file")
            << QString("Driver=QSQLCIPHER;File=%1;Password=\"%2\"").arg(m_dir.filePath("nuovo.mdb"), Secret)
            << QString("Connessione non riuscita.\nIl file %1 non esiste.").arg(m_dir.filePath("nuovo.mdb"))
            << platform::MsgIcon::Exclamation;
        // A driver with no database is rejected as an invalid text before any connection is tried.
        QTest::newRow("empty") << QString("Driver=QPSQL")
                               << "Connessione non riuscita.\nIl testo del collegamento non è valido."
                               << platform::MsgIcon::Exclamation;
    }

    void theTestButtonSaysWhetherTheLinkOpens()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(platform::MsgIcon, icon);
        platform::FakePrompter prompter;
        frmEditaCollegamento form(link());
        form.setConnectionText(text);
        form.findChild<QPushButton *>("cmdProva")->click();
        QCOMPARE(prompter.texts(), QStringList({message}));
        QCOMPARE(prompter.last().icon, icon);
        QVERIFY(!QFile::exists(m_dir.filePath("nuovo.mdb")));
    }

    void aWrongPasswordFailsWithoutShowingIt()
    {
        platform::FakePrompter prompter;
        frmEditaCollegamento form(link());
        // Appending "x" to Secret gives a wrong password. The message names the file and the
        // driver's error, but never the password.
        form.setConnectionText(
            QString("Driver=QSQLCIPHER;File=%1;Password=\"%2x\"").arg(m_database, Secret));
        QVERIFY(!form.Prova());
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().text,
                 "Connessione non riuscita.\nLa password non è corretta, oppure il file " + m_database
                         + " non è un database: controllarli nel collegamento.\n"
                           "file is encrypted or is not a database");
        QVERIFY(!prompter.last().text.contains("Word-4821"));
    }

    void theSqliteDriverAndOptionsOfTheFileAreKept()
    {
        platform::FakePrompter prompter;
        frmEditaCollegamento form(link());
        // The plain QSQLITE driver and the Options value have no fields of their own. They are
        // kept from the text, so editing the file field keeps both in the output.
        QVERIFY(form.setConnectionText("Driver=QSQLITE;File=/dati/chiaro.db;Options=OPEN_READONLY"));
        form.findChild<QLineEdit *>("txtFile")->setText("/dati/altro.db");
        QCOMPARE(form.connectionText(), QString("Driver=QSQLITE;File=/dati/altro.db;Options=OPEN_READONLY"));
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestEditaCollegamento)
#include "tst_editacollegamento.moc"
