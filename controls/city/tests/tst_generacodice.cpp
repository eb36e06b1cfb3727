/*
 * Checks GeneraCodiceCitta, which builds a city key from the machine serial, the date, and the
 * time to the millisecond, joined by dashes. For each test, fake clock, machine id and waiter
 * objects replace the platform's services, so every key is fixed and each pause the generator asks
 * for is recorded. The tests also show that keys never repeat within a process, even when the
 * clock stands still or goes back.
 */
#include "controls/city/cittadb.h"
#include "platform/ui/testsupport/doubles.h"

#include <QSet>
#include <QTest>

using mkCitta::GeneraCodiceCitta;

class TestGeneraCodice : public QObject
{
    Q_OBJECT

private slots:
    void theKeyJoinsSerialDateTimeAndMilliseconds_data()
    {
        // A negative serial stands for an id that cannot be read; the test passes std::nullopt in
        // its place.
        QTest::addColumn<qint64>("serial"); // -1: cannot be read
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("key");
        QTest::newRow("example") << qint64(1234567890) << QDateTime(QDate(2024, 1, 31), QTime(9, 30, 15, 123))
                                 << "1234567890-20240131-093015123";
        // 0xFFFFFFFF read as a signed 32-bit number is -1, so the key shows 1.
        QTest::newRow("serial above the signed range loses its minus")
            << qint64(0xFFFFFFFF) << QDateTime(QDate(2024, 12, 1), QTime(23, 59, 59, 7))
            << "1-20241201-235959007";
        // 0x80000000 read as signed is the lowest 32-bit value, and the key shows its size,
        // 2147483648.
        QTest::newRow("serial of the sign bit alone")
            << qint64(0x80000000) << QDateTime(QDate(2024, 6, 15), QTime(0, 0, 0, 0))
            << "2147483648-20240615-000000000";
        QTest::newRow("unreadable serial counts as 0")
            << qint64(-1) << QDateTime(QDate(2025, 3, 9), QTime(14, 5, 6, 450)) << "0-20250309-140506450";
    }

    void theKeyJoinsSerialDateTimeAndMilliseconds()
    {
        QFETCH(qint64, serial);
        QFETCH(QDateTime, moment);
        QFETCH(QString, key);
        platform::FakeClock clock(moment);
        platform::FakeMachineId id(serial < 0 ? std::nullopt : std::optional<quint32>(quint32(serial)));
        platform::FakeWaiter waiter;
        QCOMPARE(GeneraCodiceCitta(), key);
        // Each call pauses once, for 0.03 seconds.
        QCOMPARE(waiter.waits, QList<double>({0.03}));
        // The widest key has 10 serial digits, 8 date digits, 9 time digits and two dashes, which
        // makes 29.
        QVERIFY(key.length() <= 29);
    }

    void aClockThatStandsStillNeverGivesAKeyTwice()
    {
        platform::FakeClock clock(QDateTime(QDate(2024, 2, 29), QTime(12, 0, 0, 998)));
        platform::FakeMachineId id(42);
        platform::FakeWaiter waiter;
        QStringList keys;
        for (int i = 0; i < 4; ++i)
            keys << GeneraCodiceCitta();
        // With the clock fixed, each key is one millisecond past the last. 999 plus one carries
        // into the seconds and gives 120001000.
        QCOMPARE(keys, QStringList({"42-20240229-120000998", "42-20240229-120000999", "42-20240229-120001000",
                                    "42-20240229-120001001"}));
        // A clock set back to an earlier moment steps past the keys already given.
        clock.current = QDateTime(QDate(2024, 2, 29), QTime(12, 0, 0, 999));
        QCOMPARE(GeneraCodiceCitta(), QString("42-20240229-120001002"));
    }

    void keysOfTheRealClockFollowTheWait()
    {
        platform::FakeMachineId id(7);
        platform::FakeClock clock(QDateTime(QDate(2030, 1, 1), QTime(8, 0)));
        platform::FakeWaiter waiter;
        // The wait lets 30 milliseconds pass, as the real one does.
        waiter.onWait = [&clock](double seconds) { clock.advanceMs(qint64(seconds * 1000)); };
        const QString first = GeneraCodiceCitta();
        const QString second = GeneraCodiceCitta();
        // The first key ends in 030, not 000, because the 30 ms pause runs before the clock is
        // read; the second adds another 30.
        QCOMPARE(first, QString("7-20300101-080000030"));
        QCOMPARE(second, QString("7-20300101-080000060"));
    }
};

QTEST_MAIN(TestGeneraCodice)
#include "tst_generacodice.moc"
