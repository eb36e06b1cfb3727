/*
 * Checks the time box. It starts at midnight, accepts typed text only when it is a valid time, and
 * reports the same time three ways: as HH:MM:SS text, as a QTime, and as a number whose decimal
 * digits are hours, minutes and seconds. The current time is read from a FakeClock, so OraAttuale
 * must take it from that clock.
 */
#include "platform/ui/testsupport/doubles.h"
#include "platform/widgets/mktxtora.h"

#include <QTest>

using widgets::mkTxtOra;

class tst_mkTxtOra : public QObject
{
    Q_OBJECT

private slots:
    void startsAtMidnight()
    {
        mkTxtOra box;
        QCOMPARE(box.Text(), QStringLiteral("00:00:00"));
        QCOMPARE(box.NumeroDaOra(), 0);
    }

    void textAndNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        // The number packs the fields as decimal digits: 14:03:09 gives 14*10000 + 3*100 + 9 =
        // 140309.
        QTest::newRow("full") << "14:03:09" << true << "14:03:09" << 140309;
        // Missing seconds are padded with zeros. 7:05 becomes 07:05:00, and the number is 70500,
        // with no leading zero.
        QTest::newRow("no seconds") << "7:05" << true << "07:05:00" << 70500;
        QTest::newRow("last second") << "23:59:59" << true << "23:59:59" << 235959;
        // Refused text leaves the box at the 08:30:00 set before, so setText returns false and the
        // number stays 83000.
        QTest::newRow("not a time keeps the box") << "25:00:00" << false << "08:30:00" << 83000;
        QTest::newRow("empty keeps the box") << "" << false << "08:30:00" << 83000;
    }

    void textAndNumber()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, text);
        QFETCH(int, number);
        mkTxtOra box;
        box.setOra(QTime(8, 30, 0));
        QCOMPARE(box.setText(typed), accepted);
        QCOMPARE(box.Text(), text);
        QCOMPARE(box.NumeroDaOra(), number);
    }

    void currentTimeComesFromTheClockToTheSecond()
    {
        // The 870 milliseconds are dropped, not rounded, so 45.870 seconds shows as 45.
        platform::FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 7, 45, 870)));
        mkTxtOra box;
        box.OraAttuale();
        QCOMPARE(box.Text(), QStringLiteral("09:07:45"));
        QCOMPARE(box.NumeroDaOra(), 90745);
        QCOMPARE(box.Ora(), QTime(9, 7, 45));
    }

    void typingTheTime()
    {
        mkTxtOra box;
        box.show();
        box.setFocus();
        // With the hour section current and selected, the six typed digits fill hours, minutes and
        // seconds in turn.
        box.setCurrentSection(QDateTimeEdit::HourSection);
        box.setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(&box, "163015");
        QCOMPARE(box.Text(), QStringLiteral("16:30:15"));
        QCOMPARE(box.NumeroDaOra(), 163015);
    }
};

QTEST_MAIN(tst_mkTxtOra)
#include "tst_mktxtora.moc"
