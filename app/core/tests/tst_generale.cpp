/*
 * Exercises the core helpers with Qt Test: key generation from machine serial, clock and random
 * draw, quote doubling, key filtering, date and number conversion, null replacement, number
 * formatting, file checks, waiting, stored settings and focus. Fakes from the test-support doubles
 * are built as locals and take effect without being passed to the code under test, so each test
 * chooses which of machine id, clock, random source, waiter and prompter are fake. initTestCase
 * points VENDARO_HOME at a temporary directory once, and init calls core::reset before each test.
 * Each _data slot adds named rows that the slot of the same name fetches and checks with one call.
 */
#include "app/core/caldeno.h"
#include "app/core/crypt.h"
#include "app/core/generale.h"
#include "platform/db/money.h"
#include "platform/ui/testsupport/doubles.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>

#include <optional>

using namespace core;

using OptionalSerial = std::optional<quint32>;
// Registers std::optional<quint32> with the meta-type system so it can be a QTest data column; an
// empty optional is a machine that reports no serial, which the "no serial" row shows as 0 at the
// start of the key.
Q_DECLARE_METATYPE(OptionalSerial)

class TestGenerale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void generaCodiceFormat_data();
    void generaCodiceFormat();
    void generaCodiceRedrawsAPartAlreadyGiven();
    void generaCodiceUniqueWithRealClock();
    void generaCodiceUsesEverySecondThenWaits();

    void doppiApici_data();
    void doppiApici();
    void filtraTastoCodice_data();
    void filtraTastoCodice();
    void dataInNumero_data();
    void dataInNumero();
    void testoDataInNumero_data();
    void testoDataInNumero();
    void numeroInData_data();
    void numeroInData();
    void nz_data();
    void nz();
    void formattaNumero_data();
    void formattaNumero();

    void esisteFile();
    void attendiGoesThroughTheWaiter();
    void impostazioni();
    void userSettings();
    void setFocusSicuro();

private:
    // Temporary directory owned by the test object for its whole run and removed with it;
    // initTestCase exports its path as VENDARO_HOME.
    QTemporaryDir m_home;
};

void TestGenerale::initTestCase()
{
    // A failed directory stops initTestCase here, so no test runs with VENDARO_HOME set to a path
    // that does not exist.
    QVERIFY(m_home.isValid());
    qputenv("VENDARO_HOME", m_home.path().toUtf8());
}

void TestGenerale::init()
{
    // Called before each test, so every test starts from the state core::reset leaves.
    core::reset();
}

void TestGenerale::generaCodiceFormat_data()
{
    // The expected keys show the serial read as a signed 32-bit value and written without its
    // sign: 0xFFFFFFFF is -1 and gives 1, and 0x80000000 is -2147483648 and gives 2147483648, a
    // magnitude no signed 32-bit int can hold.
    QTest::addColumn<OptionalSerial>("serial");
    QTest::addColumn<QDateTime>("now");
    // The draw picks the three-digit last part: the rows map 0.0 to 001, 0.25 to 250, 0.5 to 500
    // and 0.999999 to 999, so one second holds at most 999 different parts.
    QTest::addColumn<double>("draw");
    // Key layout is serial-yyyyMMdd-HHmmss-part, e.g. serial 123456 at 2024-01-02 03:04:05 with
    // draw 0.5 gives 123456-20240102-030405-500.
    QTest::addColumn<QString>("key");

    // Each row has a second of its own, so no row sees the random parts of another.
    QTest::newRow("example") << OptionalSerial(quint32(-1098765432))
                             << QDateTime(QDate(2009, 12, 25), QTime(14, 30, 5)) << 41.0 / 998.0
                             << "1098765432-20091225-143005-042";
    QTest::newRow("positive serial") << OptionalSerial(123456u)
                                     << QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)) << 0.5
                                     << "123456-20240102-030405-500";
    QTest::newRow("smallest serial needs 64 bits") << OptionalSerial(0x80000000u)
                                                   << QDateTime(QDate(2024, 1, 2), QTime(23, 59, 59))
                                                   << 0.0 << "2147483648-20240102-235959-001";
    QTest::newRow("serial -1") << OptionalSerial(0xFFFFFFFFu)
                               << QDateTime(QDate(2024, 1, 3), QTime(0, 0, 0)) << 0.999999
                               << "1-20240103-000000-999";
    QTest::newRow("no serial") << OptionalSerial() << QDateTime(QDate(2024, 1, 3), QTime(12, 0, 1))
                               << 0.25 << "0-20240103-120001-250";
    QTest::newRow("half goes to even") << OptionalSerial(7u) << QDateTime(QDate(2024, 1, 3), QTime(12, 0, 2))
                                       << 0.75 << "7-20240103-120002-750";
}

void TestGenerale::generaCodiceFormat()
{
    QFETCH(OptionalSerial, serial);
    QFETCH(QDateTime, now);
    QFETCH(double, draw);
    QFETCH(QString, key);

    platform::FakeMachineId machine(serial);
    platform::FakeClock clock(now);
    platform::FakeRandom random;
    // Exactly one draw is queued, because a part not yet given in this second is taken on the
    // first draw.
    random.draws.enqueue(draw);
    QCOMPARE(GeneraCodice(), key);
    // 30 is the longest possible key: 10 serial digits, 8 date digits, 6 time digits, 3 part
    // digits and 3 dashes.
    QVERIFY(key.size() <= 30);
}

// The first key takes part 500; the second draws 0.5 twice more, finds 500 already given in the
// same second each time, and keeps 0.25, so four draws are used in all.
void TestGenerale::generaCodiceRedrawsAPartAlreadyGiven()
{
    platform::FakeMachineId machine(5u);
    platform::FakeClock clock(QDateTime(QDate(2024, 2, 1), QTime(8, 0, 0)));
    platform::FakeRandom random;
    for (double draw : {0.5, 0.5, 0.5, 0.25})
        random.draws.enqueue(draw);
    QCOMPARE(GeneraCodice(), QStringLiteral("5-20240201-080000-500"));
    QCOMPARE(GeneraCodice(), QStringLiteral("5-20240201-080000-250"));
    QCOMPARE(random.calls, 4);

    // A source that keeps giving a used part still ends with a free one.
    for (int i = 0; i < 100; ++i)
        random.draws.enqueue(0.5);
    // With every queued draw returning the taken 500, the result is 501, a part no key in this
    // second has yet.
    QCOMPARE(GeneraCodice(), QStringLiteral("5-20240201-080000-501"));
}

// 5000 keys need at least six seconds at 999 parts per second (5 × 999 = 4995), so GeneraCodice
// must wait for the real clock to move on, and the test takes that long.
void TestGenerale::generaCodiceUniqueWithRealClock()
{
    // The real clock, random source and wait: far more keys than one second has.
    static const QRegularExpression format(QStringLiteral(R"(^\d{1,10}-\d{8}-\d{6}-\d{3}$)"));
    QSet<QString> keys;
    for (int i = 0; i < 5000; ++i) {
        const QString key = GeneraCodice();
        // Each key must match the layout: 1 to 10 serial digits, 8 date digits, 6 time digits and
        // 3 part digits.
        QVERIFY2(format.match(key).hasMatch(), qPrintable(key));
        keys.insert(key);
    }
    // A set of 5000 proves no key repeated, even across the waits between seconds.
    QCOMPARE(keys.size(), 5000);
}

void TestGenerale::generaCodiceUsesEverySecondThenWaits()
{
    platform::FakeMachineId machine(42u);
    platform::FakeClock clock(QDateTime(QDate(2024, 3, 1), QTime(9, 15, 30)));
    platform::FakeRandom random;
    platform::FakeWaiter waiter;
    // Each wait moves the fake clock forward by the waited time; without this the fake clock would
    // stay at 09:15:30 whatever is waited.
    waiter.onWait = [&](double seconds) { clock.advanceMs(qint64(seconds * 1000)); };

    const QString prefix = QStringLiteral("42-20240301-091530-");
    QSet<QString> keys;
    // 999 keys use every part of 09:15:30 once, so none of them needs a wait.
    for (int i = 0; i < 999; ++i) {
        const QString key = GeneraCodice();
        QVERIFY2(key.startsWith(prefix), qPrintable(key));
        keys.insert(key);
    }
    QCOMPARE(keys.size(), 999);
    QVERIFY(waiter.waits.isEmpty());
    // The clock has not moved, so all 999 keys really came from the one second.
    QCOMPARE(clock.current.time(), QTime(9, 15, 30));

    // The 1000th key finds the second full: it waits, and the advanced clock puts it in 09:15:31.
    const QString next = GeneraCodice();
    QVERIFY(!waiter.waits.isEmpty());
    QVERIFY2(next.startsWith(QStringLiteral("42-20240301-091531-")), qPrintable(next));
    QCOMPARE(clock.current.time().second(), 31);
}

void TestGenerale::doppiApici_data()
{
    // Rows: each ASCII apostrophe is doubled, empty text stays empty, and the typographic
    // apostrophe U+2019 is left as it is.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");

    QTest::newRow("empty") << "" << "";
    QTest::newRow("none") << "Roma" << "Roma";
    QTest::newRow("one") << "L'Aquila" << "L''Aquila";
    QTest::newRow("several") << "'a''b'" << "''a''''b''";
    QTest::newRow("typographic apostrophe kept") << "L\u2019Aquila" << "L\u2019Aquila";
}

void TestGenerale::doppiApici()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(DoppiApici(text), quoted);
}

void TestGenerale::filtraTastoCodice_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("result");

    // Kept codes come back unchanged: backspace 8, '-' 45, '_' 95, digits 48 to 57, capitals 65 to
    // 90 and small letters 97 to 122, each range tested at both ends and the middle.
    for (int kept : {8, 45, 95, 48, 53, 57, 65, 77, 90, 97, 109, 122})
        QTest::addRow("kept %d", kept) << kept << kept;
    // Dropped codes give 0: control codes, space, other punctuation, the neighbours of each kept
    // range (47 and 58, 64 and 91, 96 and 123), 127 and codes above it.
    for (int dropped : {0, 7, 9, 13, 27, 32, 39, 43, 44, 46, 47, 58, 64, 91, 94, 96, 123, 127, 224, 242})
        QTest::addRow("dropped %d", dropped) << dropped << 0;
}

void TestGenerale::filtraTastoCodice()
{
    QFETCH(int, code);
    QFETCH(int, result);
    QCOMPARE(int(FiltraTastoCodice(qint16(code))), result);
}

void TestGenerale::dataInNumero_data()
{
    // A date becomes the number yyyymmdd, e.g. 2010-02-01 gives 20100201; null and invalid dates
    // give 0.
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("number");

    QTest::newRow("Christmas") << QDate(2009, 12, 25) << 20091225;
    QTest::newRow("one-digit month and day") << QDate(2010, 2, 1) << 20100201;
    QTest::newRow("last day of the century") << QDate(9999, 12, 31) << 99991231;
    QTest::newRow("null") << QDate() << 0;
    QTest::newRow("invalid") << QDate(2023, 2, 30) << 0;
    // The zero date gives 0 just like a null date, while the following day converts normally.
    QTest::newRow("zero date") << QDate(1899, 12, 30) << 0;
    QTest::newRow("day after the zero date") << QDate(1899, 12, 31) << 18991231;
}

void TestGenerale::dataInNumero()
{
    QFETCH(QDate, date);
    QFETCH(int, number);
    QCOMPARE(DataInNumero(date), number);
}

void TestGenerale::testoDataInNumero_data()
{
    // Text is read as day, month, year split by '/', '-' or '.', with surrounding blanks ignored;
    // anything that fails gives 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");

    QTest::newRow("dd/mm/yyyy") << "25/12/2009" << 20091225;
    QTest::newRow("d/m/yyyy") << "1/2/2010" << 20100201;
    QTest::newRow("d/m/yy") << "1/2/10" << 20100201;
    // Two-digit years are split between centuries: 95 lands in 1995 and 29 in 2029.
    QTest::newRow("two-digit 95 is 1995") << "3/4/95" << 19950403;
    QTest::newRow("two-digit 29 is 2029") << "3/4/29" << 20290403;
    QTest::newRow("dashes") << "25-12-2009" << 20091225;
    QTest::newRow("points, short year") << "25.12.09" << 20091225;
    QTest::newRow("blanks around") << "  7/3/2024 " << 20240307;
    QTest::newRow("leap day") << "29/02/2024" << 20240229;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blank") << "   " << 0;
    QTest::newRow("not a date") << "abc" << 0;
    QTest::newRow("no leap day") << "29/02/2023" << 0;
    QTest::newRow("month 13") << "1/13/2009" << 0;
    QTest::newRow("day 32") << "32/1/2009" << 0;
    QTest::newRow("day and month only") << "25/12" << 0;
    // A one-digit year is accepted (5 is 2005), but a three-digit year and a four-digit year below
    // 1000 are not.
    QTest::newRow("one-digit year") << "1/2/5" << 20050201;
    QTest::newRow("three-digit year") << "1/2/209" << 0;
    QTest::newRow("year 0099 is not 8 digits") << "1/1/0099" << 0;
    // Year first, a bare yyyymmdd number and trailing characters are all refused.
    QTest::newRow("year first") << "2009/12/25" << 0;
    QTest::newRow("yyyymmdd number") << "20091225" << 0;
    QTest::newRow("trailing text") << "25/12/2009x" << 0;
}

void TestGenerale::testoDataInNumero()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(TestoDataInNumero(text), number);
}

void TestGenerale::numeroInData_data()
{
    // Numbers are split as yyyymmdd into dd/mm/yyyy without checking that the digits form a date;
    // values of other sizes give empty text.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");

    QTest::newRow("Christmas") << 20091225 << "25/12/2009";
    QTest::newRow("first of February") << 20100201 << "01/02/2010";
    QTest::newRow("digits not checked") << 99999999 << "99/99/9999";
    QTest::newRow("zero") << 0 << "";
    QTest::newRow("seven digits") << 1234567 << "";
    QTest::newRow("nine digits") << 123456789 << "";
    // -1234567 has eight characters as text yet still gives empty text, so the check is not on
    // text length alone.
    QTest::newRow("negative of eight characters") << -1234567 << "";
}

void TestGenerale::numeroInData()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(NumeroInData(number), text);
}

void TestGenerale::nz_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("withDefault");
    QTest::addColumn<QVariant>("fallback");
    QTest::addColumn<QVariant>("result");

    // A null QVariant that still carries the QString type, standing for a null text value from the
    // database.
    const QVariant dbNull = QVariant(QMetaType::fromType<QString>());
    // Without a default, both an invalid and a typed null variant become an empty QString.
    QTest::newRow("invalid, no default") << QVariant() << false << QVariant() << QVariant(QString());
    QTest::newRow("database null, no default") << dbNull << false << QVariant() << QVariant(QString());
    QTest::newRow("null number, default 0") << QVariant(QMetaType::fromType<double>()) << true
                                            << QVariant(0) << QVariant(0);
    // With a default, a null number and a null text are replaced, while blank text, 0 and false
    // count as values and stay.
    QTest::newRow("empty text, default") << QVariant(QString()) << true << QVariant("x") << QVariant("x");
    QTest::newRow("text kept") << QVariant("Roma") << true << QVariant("x") << QVariant("Roma");
    QTest::newRow("blank text kept") << QVariant(" ") << true << QVariant("x") << QVariant(" ");
    QTest::newRow("zero stays a number") << QVariant(0) << true << QVariant("x") << QVariant(0);
    QTest::newRow("double stays") << QVariant(2.5) << false << QVariant() << QVariant(2.5);
    QTest::newRow("false stays") << QVariant(false) << true << QVariant(true) << QVariant(false);
}

void TestGenerale::nz()
{
    QFETCH(QVariant, value);
    QFETCH(bool, withDefault);
    QFETCH(QVariant, fallback);
    QFETCH(QVariant, result);

    const QVariant got = withDefault ? core::Nz(value, fallback) : core::Nz(value);
    // Checking typeId separately makes a change of type fail even where the two values would
    // compare equal.
    QCOMPARE(got.typeId(), result.typeId());
    QCOMPARE(got, result);
}

void TestGenerale::formattaNumero_data()
{
    // Output uses '.' for thousands and ',' for decimals: mode 2 gives two decimals, mode 3 none,
    // and modes 0 and 7 six.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");

    QTest::newRow("1234.56 mode 2") << QVariant(1234.56) << 2 << "1.234,56";
    QTest::newRow("1234.56 mode 3") << QVariant(1234.56) << 3 << "1.235";
    QTest::newRow("1234.56 mode 0") << QVariant(1234.56) << 0 << "1.234,560000";
    QTest::newRow("1234.56 mode 7") << QVariant(1234.56) << 7 << "1.234,560000";
    // Halves round away from zero in either sign, e.g. 0.125 to 0,13 and -2.5 to -3; a result that
    // rounds to zero loses its minus sign (-0.001 gives 0,00).
    QTest::newRow("half away: 0.125") << QVariant(0.125) << 2 << "0,13";
    QTest::newRow("half away: -0.125") << QVariant(-0.125) << 2 << "-0,13";
    QTest::newRow("half away: 2.5 mode 3") << QVariant(2.5) << 3 << "3";
    QTest::newRow("half away: -2.5 mode 3") << QVariant(-2.5) << 3 << "-3";
    // 999.995 rounds up to 1000 and so gains a thousands separator.
    QTest::newRow("carry into thousands") << QVariant(999.995) << 2 << "1.000,00";
    QTest::newRow("tiny negative") << QVariant(-0.001) << 2 << "0,00";
    QTest::newRow("millions") << QVariant(1234567) << 2 << "1.234.567,00";
    QTest::newRow("zero mode 3") << QVariant(0) << 3 << "0";
    QTest::newRow("sixth decimal") << QVariant(0.1234565) << 1 << "0,123457";
    QTest::newRow("long long") << QVariant(qint64(-9876543210)) << 3 << "-9.876.543.210";
    // The money rows imply four decimals per unit: 12345678 units are 1234.5678, shown as
    // 1.234,57, and 50 units are 0.005, rounding half away to 0,01.
    QTest::newRow("money") << QVariant::fromValue(Money::fromUnits(12345678)) << 2 << "1.234,57";
    QTest::newRow("money half") << QVariant::fromValue(Money::fromUnits(50)) << 2 << "0,01";
    // Text is parsed as a number first: Italian "1.234,56" and "12.5" both read as numbers, and
    // "1.234" is read as 1234, not as a decimal.
    QTest::newRow("Italian text") << QVariant("1.234,56") << 2 << "1.234,56";
    QTest::newRow("Italian text, 7 decimals") << QVariant("0,1234565") << 0 << "0,123457";
    QTest::newRow("text with point") << QVariant("12.5") << 2 << "12,50";
    QTest::newRow("text 1.234 is thousands") << QVariant("1.234") << 2 << "1.234,00";
    // Null and empty values give "0" in every mode, not "0,00"; text that is not a number comes
    // back as it was.
    QTest::newRow("null mode 2") << QVariant() << 2 << "0";
    QTest::newRow("null mode 3") << QVariant() << 3 << "0";
    QTest::newRow("database null mode 0") << QVariant(QMetaType::fromType<double>()) << 0 << "0";
    QTest::newRow("empty text") << QVariant(QString()) << 2 << "0";
    QTest::newRow("not a number") << QVariant("abc") << 2 << "abc";
}

void TestGenerale::formattaNumero()
{
    QFETCH(QVariant, value);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QCOMPARE(core::FormattaNumero(value, mode), text);
}

void TestGenerale::esisteFile()
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("vuoto.txt"));
    QFile file(empty);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // An existing empty file counts as present; a missing file, a directory and an empty path do
    // not.
    QVERIFY(EsisteFile(empty));
    QVERIFY(!EsisteFile(dir.filePath(QStringLiteral("manca.txt"))));
    QVERIFY(!EsisteFile(dir.path()));
    QVERIFY(!EsisteFile(QString()));
}

void TestGenerale::attendiGoesThroughTheWaiter()
{
    platform::FakeWaiter waiter;
    // With the fake waiter alive Attendi does not sleep; it passes the seconds to the waiter
    // unchanged.
    Attendi(0.2);
    QCOMPARE(waiter.waits, QList<double>{0.2});
}

void TestGenerale::impostazioni()
{
    // The fake prompter records messages instead of showing them, so the refused write below can
    // be counted without a dialog.
    platform::FakePrompter prompter;
    // A key never written gives back the default passed in.
    QCOMPARE(LeggiImpostazione("PRINCIPALE", "Barre.Finestre", "SI"), QStringLiteral("SI"));
    ScriviImpostazione("ADO", "AvvisoTransAperta", "False");
    QCOMPARE(LeggiImpostazione("ADO", "AvvisoTransAperta", "True"), QStringLiteral("False"));
    // The written value is also readable through LeggiRegistro under HKEY_LOCAL_MACHINE, at a path
    // ending in the section name in lower case, with the value name in capitals.
    QCOMPARE(core::LeggiRegistro(core::HKEY_LOCAL_MACHINE, "SOFTWARE\\Marnok\\Folvek\\ado",
                                 "AVVISOTRANSAPERTA")
                 .toString(),
             QStringLiteral("False"));
    // Writing empty text makes the read return the default again.
    ScriviImpostazione("ADO", "AvvisoTransAperta", "");
    QCOMPARE(LeggiImpostazione("ADO", "AvvisoTransAperta", "True"), QStringLiteral("True"));

    // Too long: refused by the registry layer, the old value stays.
    ScriviImpostazione("PRINCIPALE", "Barre.Finestre", "NO");
    ScriviImpostazione("PRINCIPALE", "Barre.Finestre", QString(300, u'x'));
    // The refusal is reported exactly once through the prompter.
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(LeggiImpostazione("PRINCIPALE", "Barre.Finestre", "SI"), QStringLiteral("NO"));
}

void TestGenerale::userSettings()
{
    // A program title of its own, so a second run starts from nothing as well.
    const QString app = QStringLiteral("Vendaro_T11_") + QUuid::createUuid().toString(QUuid::Id128);
    // Asks QSettings for the INI file path that user-scope settings of this organisation and
    // program name use, so the test can check it was written and delete it afterwards.
    const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope, "Vendaro", app).fileName();
    // The guard removes the file when the function returns, including the early return of a failed
    // QCOMPARE.
    auto removeFile = qScopeGuard([&] { QFile::remove(file); });
    // Before any save the default comes back.
    QCOMPARE(GetSetting(app, "Settings", "MainWindowState", "2"), QStringLiteral("2"));
    SaveSetting(app, "Settings", "MainWindowState", "0");
    SaveSetting(app, "Settings", "MainLeft", "1500");
    QCOMPARE(GetSetting(app, "Settings", "MainWindowState", "2"), QStringLiteral("0"));
    QCOMPARE(GetSetting(app, "Settings", "MainLeft"), QStringLiteral("1500"));
    // Another section or another program name sees none of the saved values, giving the default
    // or, with none given, empty text.
    QCOMPARE(GetSetting(app, "Altro", "MainLeft", "1000"), QStringLiteral("1000"));
    QCOMPARE(GetSetting(app + u'2', "Settings", "MainLeft"), QString());
    // SaveSetting must have written the INI file at the path QSettings computed above.
    QVERIFY(QFile::exists(file));
}

void TestGenerale::setFocusSicuro()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    auto *disabled = new QLineEdit(&window);
    auto *hidden = new QLineEdit(&window);
    for (QLineEdit *edit : {first, second, disabled, hidden})
        layout->addWidget(edit);
    disabled->setEnabled(false);
    hidden->hide();
    window.show();
    window.activateWindow();
    // Focus can only move inside the active window, so the test waits for activation before any
    // call.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    core::SetFocusSicuro(second);
    // QTRY_COMPARE polls because the focus change can arrive through the event loop.
    QTRY_COMPARE(QApplication::focusWidget(), second);
    // A disabled widget, a hidden widget and null are each ignored, leaving focus on the second
    // field.
    core::SetFocusSicuro(disabled);
    core::SetFocusSicuro(hidden);
    core::SetFocusSicuro(nullptr);
    QCOMPARE(QApplication::focusWidget(), second);
    core::SetFocusSicuro(first);
    // An enabled, visible field still takes focus after the ignored calls.
    QTRY_COMPARE(QApplication::focusWidget(), first);
}

// QTEST_MAIN builds the QApplication the widget tests need.
QTEST_MAIN(TestGenerale)
#include "tst_generale.moc"
