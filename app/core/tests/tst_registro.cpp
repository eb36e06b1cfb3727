/*
 * Tests the program's registry emulation, which keeps registry-style keys and values in an INI
 * file inside the program folder. ScriviRegistro writes values, LeggiRegistro reads them and
 * percorsoRegistro locates the file. init gives each test a fresh temporary folder through an
 * environment variable and a new FakePrompter, and the tests expect a refused write to be reported
 * through it as exactly one message box. The tests check several rules: length and range limits,
 * case-insensitive names, which roots and types are accepted, owner-only file permissions, and the
 * separate reader used by the about box.
 */
#include "app/core/crypt.h"
#include "app/core/frmabout.h"
#include "app/core/generale.h"
#include "platform/ui/testsupport/doubles.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using namespace core;

namespace {
// Backslash-separated key path, as registry paths are written; most tests read and write under it.
const QString Vendaro = QStringLiteral("SOFTWARE\\Marnok\\Vendaro");
}

class TestRegistro : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void programFolder();
    void textLength_data();
    void textLength();
    void numericValues_data();
    void numericValues();
    void missingValues();
    void newPathOfFourLevels();
    void namesIgnoreCase();
    void emptyTextReadsEmpty();
    void otherRootsAreRefused();
    void fileIsOwnerOnly();
    void aboutBoxKeyValue_data();
    void aboutBoxKeyValue();

private:
    // Returns the permission bits of the registry file, including setuid, setgid and sticky, or -1
    // when stat fails, for instance because the file was never created.
    int mode() const;

    // Owns the per-test program folder; resetting it deletes the folder and the registry file
    // inside it.
    std::unique_ptr<QTemporaryDir> m_home;
    // Records the message boxes shown while a test runs, so a test can assert that there were none
    // or check the one that was shown.
    std::unique_ptr<platform::FakePrompter> m_prompter;
};

void TestRegistro::init()
{
    // A fresh program folder for each test, so no test sees another's values.
    m_home = std::make_unique<QTemporaryDir>();
    // Must be set before any registry call, because ProgramFolder is derived from this variable on
    // each call.
    qputenv("VENDARO_HOME", m_home->path().toUtf8());
    m_prompter = std::make_unique<platform::FakePrompter>();
}

void TestRegistro::cleanup()
{
    m_prompter.reset();
    m_home.reset();
}

int TestRegistro::mode() const
{
    struct stat info {};
    if (stat(QFile::encodeName(percorsoRegistro()).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

void TestRegistro::programFolder()
{
    // The folder is returned with a trailing slash, and the registry file is registro.ini directly
    // inside it.
    QCOMPARE(core::ProgramFolder(), m_home->path() + u'/');
    QCOMPARE(percorsoRegistro(), m_home->path() + QStringLiteral("/registro.ini"));
    // A trailing slash already in the variable does not produce a doubled slash.
    qputenv("VENDARO_HOME", (m_home->path() + u'/').toUtf8());
    QCOMPARE(core::ProgramFolder(), m_home->path() + u'/');

    // Without the variable: the user's data folder.
    qunsetenv("VENDARO_HOME");
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The exact path can only be checked when the data-home variable is set; otherwise the test
    // checks only the folder's last level.
    if (!data.isEmpty())
        QCOMPARE(core::ProgramFolder(), data + QStringLiteral("/Vendaro/"));
    QVERIFY(core::ProgramFolder().endsWith(QStringLiteral("/Vendaro/")));
}

void TestRegistro::textLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");

    // The limit counts characters, not bytes: 254 'è' plus an apostrophe makes 255 characters,
    // which is 509 bytes in UTF-8, and it is still accepted.
    QTest::newRow("255 characters") << QString(255, u'x') << true;
    QTest::newRow("255 with accents") << QString(254, u'è') + u'\'' << true;
    QTest::newRow("256 characters") << QString(256, u'y') << false;
    QTest::newRow("1000 characters") << QString(1000, u'z') << false;
}

void TestRegistro::textLength()
{
    QFETCH(QString, text);
    QFETCH(bool, stored);

    // A refused write returns false, so the comparison against the stored column covers both
    // outcomes.
    QCOMPARE(ScriviRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("Riga1"), text, REG_SZ), stored);
    const QVariant read = LeggiRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("Riga1"));
    if (stored) {
        QVERIFY(m_prompter->messages.isEmpty());
        QCOMPARE(read.typeId(), QMetaType::QString);
        QCOMPARE(read.toString(), text);
    } else {
        // A refused text produces one informational OK-only box whose title ends with the rejected
        // text itself.
        QCOMPARE(m_prompter->messages.size(), 1);
        const platform::Message &box = m_prompter->last();
        QCOMPARE(box.icon, platform::MsgIcon::Information);
        QCOMPARE(box.buttons, platform::MsgButtons::OkOnly);
        QCOMPARE(box.title, QStringLiteral("Modulo Registro: Inserimento valore SZ(Stringa) = ") + text);
        QCOMPARE(box.text, QStringLiteral("Non superare i 255 caratteri per il valore!"));
        QVERIFY(!read.isValid());
        // With a fresh folder per test, a refused first write must not even create the file.
        QVERIFY(!QFile::exists(percorsoRegistro()));
    }
}

void TestRegistro::numericValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("datum");
    // An empty title marks a row the write accepts; otherwise it is the expected message box
    // title.
    QTest::addColumn<QString>("title"); // empty: accepted
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("readBack");

    const QString binary = QStringLiteral("Modulo Registro: Inserimento valore Binary = ");
    const QString dword = QStringLiteral("Modulo Registro: Inserimento valore DWORD = ");
    const QString range = QStringLiteral("Il valore binario deve essere compreso fra 0 e 255!");
    const QString numeric = QStringLiteral("Il valore deve essere numerico!");

    QTest::newRow("binary 255") << REG_BINARY << "255" << QString() << QString() << 255;
    QTest::newRow("binary 0") << REG_BINARY << "0" << QString() << QString() << 0;
    // A comma is the decimal separator, and binary values are rounded to a whole byte: 12,4
    // becomes 12.
    QTest::newRow("binary 12,4 rounds") << REG_BINARY << "12,4" << QString() << QString() << 12;
    // Halves round to even: 254,5 becomes 254, and 255,5 rounds to 256, which the range check then
    // refuses.
    QTest::newRow("binary 254,5 to even") << REG_BINARY << "254,5" << QString() << QString() << 254;
    QTest::newRow("binary 256") << REG_BINARY << "256" << binary + "256" << range << 0;
    QTest::newRow("binary -1") << REG_BINARY << "-1" << binary + "-1" << range << 0;
    QTest::newRow("binary 255,5") << REG_BINARY << "255,5" << binary + "255,5" << range << 0;
    QTest::newRow("binary abc") << REG_BINARY << "abc" << binary + "abc" << numeric << 0;
    // For empty input the title ends right after "= ", and the input is reported as not numeric.
    QTest::newRow("binary empty") << REG_BINARY << "" << binary << numeric << 0;
    QTest::newRow("dword 70000") << REG_DWORD << "70000" << QString() << QString() << 70000;
    QTest::newRow("dword -5") << REG_DWORD << "-5" << QString() << QString() << -5;
    // For DWORD values a dot is a thousands separator, so 1.234 is stored as 1234.
    QTest::newRow("dword 1.234 Italian") << REG_DWORD << "1.234" << QString() << QString() << 1234;
    QTest::newRow("dword max") << REG_DWORD << "2147483647" << QString() << QString() << 2147483647;
    // The minimum is built from a long long literal because 2147483648 alone does not fit in an
    // int.
    QTest::newRow("dword min") << REG_DWORD << "-2147483648" << QString() << QString()
                               << int(-2147483648LL);
    QTest::newRow("dword abc") << REG_DWORD << "abc" << dword + "abc" << numeric << 0;
    QTest::newRow("dword 12a") << REG_DWORD << "12a" << dword + "12a" << numeric << 0;
    // One past the 32-bit maximum is reported with the text "Overflow", not as non-numeric.
    QTest::newRow("dword too big") << REG_DWORD << "2147483648" << dword + "2147483648"
                                   << QStringLiteral("Overflow") << 0;
}

void TestRegistro::numericValues()
{
    QFETCH(int, type);
    QFETCH(QString, datum);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, readBack);

    const bool accepted = title.isEmpty();
    QCOMPARE(ScriviRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("Numero"), datum, type), accepted);
    const QVariant read = LeggiRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("Numero"));
    if (accepted) {
        QVERIFY(m_prompter->messages.isEmpty());
        // Both BINARY and DWORD values read back as int variants.
        QCOMPARE(read.typeId(), QMetaType::Int);
        QCOMPARE(read.toInt(), readBack);
    } else {
        QCOMPARE(m_prompter->messages.size(), 1);
        QCOMPARE(m_prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(m_prompter->last().title, title);
        QCOMPARE(m_prompter->last().text, text);
        QVERIFY(!read.isValid());
    }
}

void TestRegistro::missingValues()
{
    // A missing value, a missing subkey and a missing key all read as an invalid QVariant, and
    // writing one value creates no others.
    QVERIFY(!LeggiRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("Logo")).isValid());
    QVERIFY(ScriviRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("Logo"), "/img/logo.jpg", REG_SZ));
    QVERIFY(!LeggiRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("Riga1")).isValid());
    QVERIFY(!LeggiRegistro(HKEY_LOCAL_MACHINE, Vendaro + QStringLiteral("\\Altro"), "Logo").isValid());
    QVERIFY(!LeggiRegistro(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Nessuno"), "Logo").isValid());
    QCOMPARE(LeggiRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("Logo")).toString(),
             QStringLiteral("/img/logo.jpg"));
}

void TestRegistro::newPathOfFourLevels()
{
    const QString path = QStringLiteral("SOFTWARE\\Marnok\\Controls\\qvListBox");
    QVERIFY(!LeggiRegistro(HKEY_LOCAL_MACHINE, path, QStringLiteral("PercorsoEsporta")).isValid());
    const QString folder = QStringLiteral("/home/utente/Vendaro/esporta/");
    QVERIFY(ScriviRegistro(HKEY_LOCAL_MACHINE, path, QStringLiteral("PercorsoEsporta"), folder, REG_SZ));
    QCOMPARE(LeggiRegistro(HKEY_LOCAL_MACHINE, path, QStringLiteral("PercorsoEsporta")).toString(), folder);

    // The levels are made with the case given.
    Chiave key = Chiave::open(HKEY_LOCAL_MACHINE, path, false);
    QVERIFY(key.isOpen());
    QCOMPARE(key.path(), QStringLiteral("SOFTWARE/Marnok/Controls/qvListBox"));
}

void TestRegistro::namesIgnoreCase()
{
    QVERIFY(ScriviRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("TipoDocumento"), "Fattura", REG_SZ));
    // The different case and the trailing backslash still address the same key and value, so this
    // write overwrites the first one.
    QVERIFY(ScriviRegistro(HKEY_LOCAL_MACHINE, QStringLiteral("software\\MARNOK\\vendaro\\"),
                           QStringLiteral("TIPODOCUMENTO"), "Fattura Differita", REG_SZ));
    // "Software" and "marnok" match existing levels, while Folvek and ADO are new and keep the
    // case given.
    QVERIFY(ScriviRegistro(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\marnok\\Folvek\\ADO"),
                           QStringLiteral("AvvisoTransAperta"), "False", REG_SZ));

    QCOMPARE(LeggiRegistro(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Marnok\\VENDARO"),
                           QStringLiteral("tipodocumento")).toString(),
             QStringLiteral("Fattura Differita"));

    // One key and one value, in the case they were first written with; the new level
    // under an existing key keeps its own case.
    QSettings file(percorsoRegistro(), QSettings::IniFormat);
    QCOMPARE(file.childGroups(), QStringList{QStringLiteral("SOFTWARE")});
    file.beginGroup(QStringLiteral("SOFTWARE/Marnok"));
    QCOMPARE(file.childGroups(), (QStringList{QStringLiteral("Folvek"), QStringLiteral("Vendaro")}));
    QCOMPARE(file.allKeys(), (QStringList{QStringLiteral("Folvek/ADO/AvvisoTransAperta"),
                                          QStringLiteral("Vendaro/TipoDocumento")}));
}

// Writing empty text succeeds, yet it reads back as an invalid variant; toString still gives an
// empty string.
void TestRegistro::emptyTextReadsEmpty()
{
    QVERIFY(ScriviRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("Riga2"), QString(), REG_SZ));
    const QVariant read = LeggiRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("Riga2"));
    QVERIFY(!read.isValid());
    QCOMPARE(read.toString(), QString());
}

void TestRegistro::otherRootsAreRefused()
{
    // A root other than HKEY_LOCAL_MACHINE, and a type code none of the other tests use, are both
    // refused without any message box.
    QVERIFY(!ScriviRegistro(HKEY_CURRENT_USER, Vendaro, QStringLiteral("Logo"), "x", REG_SZ));
    QVERIFY(!ScriviRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("Logo"), "x", 2));
    QVERIFY(m_prompter->messages.isEmpty());
    QVERIFY(!LeggiRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("Logo")).isValid());
}

void TestRegistro::fileIsOwnerOnly()
{
    // A zero umask makes the file's mode depend only on what the code sets, so 0600 cannot come
    // from the environment.
    const mode_t previous = umask(0);
    QVERIFY(ScriviRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("PasswordDatabase"), "WODX", REG_SZ));
    QCOMPARE(mode(), 0600);
    QVERIFY(ScriviRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("Riga1"), "Via Roma 1", REG_SZ));
    QVERIFY(ScriviRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("StampaPagato"), "7", REG_DWORD));
    umask(previous);
    // The mode stays 0600 after later writes and after the umask is restored.
    QCOMPARE(mode(), 0600);
    QCOMPARE(LeggiRegistro(HKEY_LOCAL_MACHINE, Vendaro, QStringLiteral("PasswordDatabase")).toString(),
             QStringLiteral("WODX"));
}


void TestRegistro::aboutBoxKeyValue_data()
{
    // The roots are unsigned constants; the test casts them to qint32 for GetKeyValue.
    QTest::addColumn<quint32>("root");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("read");

    const QString path = QStringLiteral("SOFTWARE\\Strumenti\\Info");
    QTest::newRow("text") << HKEY_LOCAL_MACHINE << path << QStringLiteral("PATH")
                          << QStringLiteral("/usr/bin/info") << true;
    QTest::newRow("1023 characters") << HKEY_LOCAL_MACHINE << path << QStringLiteral("Lungo1023")
                                     << QString(1023, u'a') << true;
    // The value is stored, but GetKeyValue reads text only up to 1023 characters, so a
    // 1024-character value counts as a failed read.
    QTest::newRow("1024 characters") << HKEY_LOCAL_MACHINE << path << QStringLiteral("Lungo1024")
                                     << QString() << false;
    QTest::newRow("number") << HKEY_LOCAL_MACHINE << path << QStringLiteral("Numero") << QString()
                            << false;
    QTest::newRow("missing value") << HKEY_LOCAL_MACHINE << path << QStringLiteral("Manca")
                                   << QString() << false;
    QTest::newRow("missing key") << HKEY_LOCAL_MACHINE << QStringLiteral("SOFTWARE\\Manca")
                                 << QStringLiteral("PATH") << QString() << false;
    QTest::newRow("other root") << HKEY_CURRENT_USER << path << QStringLiteral("PATH") << QString()
                                << false;
}

void TestRegistro::aboutBoxKeyValue()
{
    QFETCH(quint32, root);
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QFETCH(bool, read);

    const QString path = QStringLiteral("SOFTWARE\\Strumenti\\Info");
    // ScriviValoreChiave has no 255-character limit, so all the fixtures are written through it
    // before each row runs.
    ScriviValoreChiave(HKEY_LOCAL_MACHINE, path, QStringLiteral("PATH"), QStringLiteral("/usr/bin/info"),
                       REG_SZ);
    ScriviValoreChiave(HKEY_LOCAL_MACHINE, path, QStringLiteral("Lungo1023"), QString(1023, u'a'), REG_SZ);
    ScriviValoreChiave(HKEY_LOCAL_MACHINE, path, QStringLiteral("Lungo1024"), QString(1024, u'b'), REG_SZ);
    ScriviValoreChiave(HKEY_LOCAL_MACHINE, path, QStringLiteral("Numero"), 7, REG_DWORD);

    // A non-empty starting value shows that a failed read clears the output to an empty string
    // instead of leaving it unchanged.
    QString value = QStringLiteral("prima");
    QCOMPARE(frmAbout::GetKeyValue(qint32(root), key, name, &value), read);
    QCOMPARE(value, expected);
    // GetKeyValue fails without showing any message.
    QVERIFY(m_prompter->messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestRegistro)
#include "tst_registro.moc"
