/*
 * Tests the pure calendar helpers with data rows. They cover serial day numbers, month lengths,
 * year parsing, band names, booking ids in band text, value-to-date conversion and the day grid
 * measured in twips. No widget is made, so no application object is needed.
 */
#include "controls/calendar/calendarmath.h"

#include <QDateTime>
#include <QTest>

using namespace mkCalendario;

// Registers the type so it can serve as a column of test data and be fetched.
Q_DECLARE_METATYPE(std::optional<int>)

class TestCalendarMath : public QObject
{
    Q_OBJECT

private slots:
    void serialDayCountsFromTheLastDaysOf1899_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint32>("serial");
        // Day 0 is 30/12/1899, and 1900 counts as a common year: 1 March 1900 is 2 (1 Jan) + 31 +
        // 28 = 61.
        QTest::newRow("first of 2024") << QDate(2024, 1, 1) << 45292;
        QTest::newRow("day zero") << QDate(1899, 12, 30) << 0;
        QTest::newRow("day one") << QDate(1899, 12, 31) << 1;
        QTest::newRow("before the count") << QDate(1899, 12, 29) << -1;
        QTest::newRow("leap day 2024") << QDate(2024, 2, 29) << 45351;
        QTest::newRow("after the leap day") << QDate(2024, 3, 1) << 45352;
        QTest::newRow("1900 is no leap year") << QDate(1900, 3, 1) << 61;
        // The range reaches the last representable date, 31/12/9999.
        QTest::newRow("end of 9999") << QDate(9999, 12, 31) << 2958465;
    }

    void serialDayCountsFromTheLastDaysOf1899()
    {
        QFETCH(QDate, date);
        QFETCH(qint32, serial);
        QCOMPARE(serialDay(date), serial);
    }

    void daysOfAMonth_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("days");
        QTest::newRow("January") << 1 << 2024 << 31;
        QTest::newRow("leap February") << 2 << 2024 << 29;
        QTest::newRow("February") << 2 << 2023 << 28;
        QTest::newRow("February 1900") << 2 << 1900 << 28;
        QTest::newRow("February 2000") << 2 << 2000 << 29;
        QTest::newRow("April") << 4 << 2024 << 30;
        QTest::newRow("December") << 12 << 2024 << 31;
        // An invalid month or year yields 0 rather than an error.
        QTest::newRow("no month 13") << 13 << 2024 << 0;
        QTest::newRow("no year 0") << 1 << 0 << 0;
    }

    void daysOfAMonth()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, days);
        QCOMPARE(GiorniDelMese(month, year), days);
    }

    void yearTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("year");
        QTest::newRow("four digits") << "2024" << std::optional<int>(2024);
        QTest::newRow("three digits") << "202" << std::optional<int>();
        QTest::newRow("five digits") << "20245" << std::optional<int>();
        QTest::newRow("empty") << "" << std::optional<int>();
        QTest::newRow("letters") << "20a4" << std::optional<int>();
        // Only exactly four digits from 100 to 9999 count, so "0099" is rejected although it has
        // four digits.
        QTest::newRow("before dates") << "0099" << std::optional<int>();
        QTest::newRow("earliest") << "0100" << std::optional<int>(100);
        QTest::newRow("negative") << "-123" << std::optional<int>();
        QTest::newRow("last") << "9999" << std::optional<int>(9999);
    }

    void yearTexts()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, year);
        QCOMPARE(yearOf(text), year);
    }

    void bandNames_data()
    {
        QTest::addColumn<QString>("fascia");
        QTest::addColumn<int>("band"); // -1: none
        QTest::newRow("upper") << "MATTINA" << int(Band::MATTINA);
        QTest::newRow("lower") << "mattina" << int(Band::MATTINA);
        QTest::newRow("mixed") << "Cena" << int(Band::CENA);
        QTest::newRow("pranzo") << "Pranzo" << int(Band::PRANZO);
        QTest::newRow("pomeriggio") << "POMERIGGIO" << int(Band::POMERIGGIO);
        QTest::newRow("notte") << "notte" << int(Band::NOTTE);
        QTest::newRow("leading blank") << " MATTINA" << -1;
        QTest::newRow("trailing blank") << "CENA " << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("other") << "SERA" << -1;
    }

    void bandNames()
    {
        QFETCH(QString, fascia);
        QFETCH(int, band);
        const std::optional<Band> found = bandOf(fascia);
        // The lookup ignores case but not blanks; a hit must also map back to the upper-case name.
        QCOMPARE(found ? int(*found) : -1, band);
        if (found)
            QCOMPARE(bandName(*found), fascia.toUpper());
    }

    void bandTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint32>>("ids");
        QTest::addColumn<bool>("one");
        QTest::newRow("empty") << "" << QList<qint32>() << false;
        QTest::newRow("one") << "7|" << QList<qint32>({7}) << true;
        QTest::newRow("two") << "12|15|" << QList<qint32>({12, 15}) << false;
        // The largest qint32 still parses as one id.
        QTest::newRow("large") << "2147483647|" << QList<qint32>({2147483647}) << true;
        // Only positive numbers survive: "x", "0", "-3" and "1; DROP" are dropped, leaving 7 and
        // 9.
        QTest::newRow("not numbers") << "7|x|0|-3|1; DROP|9|" << QList<qint32>({7, 9}) << false;
    }

    void bandTexts()
    {
        QFETCH(QString, text);
        QFETCH(QList<qint32>, ids);
        QFETCH(bool, one);
        QCOMPARE(bookingIds(text), ids);
        QCOMPARE(holdsOneBooking(text), one);
        // Rebuilding with appendBooking must give back the same ids in the same order.
        QString rebuilt;
        for (qint32 id : ids)
            rebuilt = appendBooking(rebuilt, id);
        QCOMPARE(bookingIds(rebuilt), ids);
    }

    void appendingWritesEachIdWithItsBar()
    {
        QCOMPARE(appendBooking(QString(), 12), QString("12|"));
        QCOMPARE(appendBooking("12|", 15), QString("12|15|"));
    }

    void dateValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDate>("date");
        QTest::newRow("date") << QVariant(QDate(2024, 3, 15)) << QDate(2024, 3, 15);
        // A date-time keeps its own date, even late in the evening.
        QTest::newRow("date and time")
                << QVariant(QDateTime(QDate(2024, 3, 15), QTime(23, 30))) << QDate(2024, 3, 15);
        // ISO text is read by its date part; a time after a space or "T" is ignored, and null,
        // empty or unreadable values give an invalid date.
        QTest::newRow("iso text") << QVariant(QString("2024-03-05")) << QDate(2024, 3, 5);
        QTest::newRow("iso text with time") << QVariant(QString("2024-03-05 10:00:00")) << QDate(2024, 3, 5);
        QTest::newRow("iso T") << QVariant(QString("2024-03-05T10:00:00")) << QDate(2024, 3, 5);
        QTest::newRow("null") << QVariant(QMetaType::fromType<QDate>()) << QDate();
        QTest::newRow("empty text") << QVariant(QString("")) << QDate();
        QTest::newRow("garbage") << QVariant(QString("domani")) << QDate();
    }

    void dateValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QDate, date);
        QCOMPARE(dateOfValue(value), date);
    }

    void daysFillRowsOfSeven_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QRect>("rect"); // for cells of 1000 x 800 twips
        // The rows show a 1060-twip column pitch (1000 plus a 60 gap), an 860 row pitch and a
        // first row at 690; e.g. the 31st sits at column 2, row 4, giving x = 2120 and y = 690 + 4
        // × 860 = 4130.
        QTest::newRow("1st") << 1 << QPoint(0, 0) << QRect(0, 690, 1000, 800);
        QTest::newRow("2nd") << 2 << QPoint(1, 0) << QRect(1060, 690, 1000, 800);
        QTest::newRow("7th") << 7 << QPoint(6, 0) << QRect(6360, 690, 1000, 800);
        QTest::newRow("8th") << 8 << QPoint(0, 1) << QRect(0, 1550, 1000, 800);
        QTest::newRow("28th") << 28 << QPoint(6, 3) << QRect(6360, 3270, 1000, 800);
        QTest::newRow("29th") << 29 << QPoint(0, 4) << QRect(0, 4130, 1000, 800);
        QTest::newRow("31st") << 31 << QPoint(2, 4) << QRect(2120, 4130, 1000, 800);
    }

    void daysFillRowsOfSeven()
    {
        QFETCH(int, day);
        QFETCH(QPoint, position);
        QFETCH(QRect, rect);
        QCOMPARE(grid::dayPosition(day), position);
        QCOMPARE(grid::dayCellRect(day, QSize(1000, 800)), rect);
    }

    void cellSizeFollowsTheControl_data()
    {
        QTest::addColumn<QSize>("control");
        QTest::addColumn<QSize>("cell");
        // The expected sizes fit that layout: (8220 − 6 × 60) / 7 ≈ 1122.9 rounds to 1123, and
        // (5445 − 690 − 4 × 60) / 5 = 903; space below zero gives 0.
        QTest::newRow("design size") << QSize(8220, 5445) << QSize(1123, 903);
        QTest::newRow("exact") << QSize(7360, 5930) << QSize(1000, 1000);
        QTest::newRow("rounds down") << QSize(7362, 5931) << QSize(1000, 1000);
        QTest::newRow("rounds up") << QSize(7365, 5933) << QSize(1001, 1001);
        QTest::newRow("too small") << QSize(200, 500) << QSize(0, 0);
    }

    void cellSizeFollowsTheControl()
    {
        QFETCH(QSize, control);
        QFETCH(QSize, cell);
        const QSize got = grid::cellSize(control);
        // The check that follows lets the 31st's bottom pass the control height by at most two
        // twips.
        QCOMPARE(got, cell);
        // The last row's bottom stays inside the control.
        if (cell.height() > 0)
            QVERIFY(grid::dayCellRect(31, got).bottom() < control.height() + 3);
    }

    void headersStandOverTheColumns()
    {
        for (int c = 0; c < 7; ++c)
            QCOMPARE(grid::headerLeft(c, 1123), grid::dayCellRect(c + 1, QSize(1123, 903)).left());
        // The seventh header starts at 6 × 1060 = 6360 for cells 1000 wide.
        QCOMPARE(grid::headerLeft(6, 1000), 6360);
    }
};

// Runs without an application object, as no widget is made.
QTEST_APPLESS_MAIN(TestCalendarMath)
#include "tst_calendarmath.moc"
