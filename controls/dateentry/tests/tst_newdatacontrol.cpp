/*
 * Drives the date control through a real, shown host window, typing keys and clicking as a user
 * would. It checks the three boxes, the yyyymmdd number, the text date, the Change and key events,
 * the flash on a refused exit, the twip geometry and the property-bag round trip. Each test builds
 * a HostForm, which puts the control between two line edits and records the KeyDown, KeyPress,
 * KeyUp and Change signals it raises. Tests that depend on today's date hold a FakeClock for their
 * whole body, so Insert, stepping and year completion see a fixed day. Each _data slot lists rows
 * that the slot of the same name fetches and runs.
 */
#include "controls/dateentry/frmabout.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/controlkit/propertybag.h"
#include "platform/ui/testsupport/doubles.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using NewDataControlMarnok::DateLayout;
using NewDataControlMarnok::frmAbout;
using NewDataControlMarnok::NewDataControl;

namespace {

// Colours are held as unsigned values with the low byte red, so the stored default BackColor
// 0xDEEEFF is this cream, as emptyBagGivesDefaults checks against the labels and boxes.
const QColor Cream(0xFF, 0xEE, 0xDE); // &HDEEEFF
// Default fore colour, stored as 0xFF0000; during a refused-exit flash it swaps places with Cream.
const QColor Blue(0x00, 0x00, 0xFF);  // &HFF0000
// Label text colour while the control is disabled.
const QColor Grey(0x80, 0x80, 0x80);

// A host window with a plain line edit before and after the control, shown and active so that
// the focus really moves.
struct HostForm
{
    // Declared first, so it is destroyed last and takes the child widgets, which it parents, with
    // it.
    QWidget window;
    QLineEdit *before;
    NewDataControl *control;
    QLineEdit *after;
    // The first argument of each KeyDown, KeyPress and KeyUp, in the order raised, read through
    // the pointer the control passes.
    QList<int> keyDowns;
    QList<int> keyPresses;
    QList<int> keyUps;
    // Count of Change signals; tests reset it to 0 after setup so that only the step under test
    // counts.
    int changes = 0;

    HostForm()
    {
        auto *layout = new QHBoxLayout(&window);
        before = new QLineEdit(&window);
        before->setObjectName("before");
        control = new NewDataControl(&window);
        after = new QLineEdit(&window);
        after->setObjectName("after");
        layout->addWidget(before);
        layout->addWidget(control);
        layout->addWidget(after);
        // The control is the connection context, so the lambdas disconnect when it is destroyed;
        // they only read the codes and leave them as the control set them.
        QObject::connect(control, &NewDataControl::KeyDown, control,
                         [this](qint16 *code, qint16 *) { keyDowns.append(*code); });
        QObject::connect(control, &NewDataControl::KeyPress, control,
                         [this](qint16 *ascii) { keyPresses.append(*ascii); });
        QObject::connect(control, &NewDataControl::KeyUp, control,
                         [this](qint16 *code, qint16 *) { keyUps.append(*code); });
        QObject::connect(control, &NewDataControl::Change, control, [this] { ++changes; });
        // Showing and activating the window is needed for keyboard focus and Tab to move between
        // real widgets; hostWindowTakesTheFocus checks this.
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
    }

    QLineEdit *box(int index) const
    {
        // Boxes are found by object name: txtData_0 is the day, txtData_1 the month and txtData_2
        // the year; Label1 and Label2 sit between them.
        return control->findChild<QLineEdit *>(QStringLiteral("txtData_%1").arg(index));
    }
    QLabel *label(int index) const
    {
        return control->findChild<QLabel *>(QStringLiteral("Label%1").arg(index));
    }
    // This timer runs only while a refused exit is being signalled, so isActive tells whether the
    // last exit was refused.
    QTimer *flashTimer() const { return control->findChild<QTimer *>("tmrFlash"); }
    QStringList boxes() const { return {box(0)->text(), box(1)->text(), box(2)->text()}; }

    // 0, 1, 2 for the boxes, -1 for the line edit before, 3 after, 9 elsewhere.
    int focus() const
    {
        QWidget *w = QApplication::focusWidget();
        for (int i = 0; i < 3; ++i) {
            if (w == box(i))
                return i;
        }
        return w == before ? -1 : w == after ? 3 : 9;
    }

    // Tabs from the line edit before into the control: the day box.
    void enter()
    {
        before->setFocus();
        // Relies on the tab order putting the day box right after the before edit.
        QTest::keyClick(before, Qt::Key_Tab);
    }

    // Each character is a key clicked on whatever has the focus at that moment.
    void type(const QString &keys)
    {
        for (const QChar c : keys)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent to whatever holds the focus now, so after a key that moves the focus the next key
        // goes to the new widget.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

Qt::Key keyOf(const QString &name)
{
    // Any name other than up maps to Down.
    return name == "up" ? Qt::Key_Up : Qt::Key_Down;
}

} // namespace

class TestNewDataControl : public QObject
{
    Q_OBJECT

private slots:
    void hostWindowTakesTheFocus()
    {
        HostForm host;
        // Waits until the window is really active before tabbing; otherwise the focus change might
        // not happen.
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        host.enter();
        QCOMPARE(host.focus(), 0);
    }

    void dataDaNumero_data()
    {
        // number is in yyyymmdd form; kept is what NumeroDaData must return afterwards, 0 when the
        // number is refused.
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("5 June 2024") << 20240605 << "05/06/2024" << 20240605
                                     << QStringList({"05", "06", "2024"});
        QTest::newRow("29 February 2024") << 20240229 << "29/02/2024" << 20240229
                                          << QStringList({"29", "02", "2024"});
        QTest::newRow("31 December") << 19991231 << "31/12/1999" << 19991231
                                     << QStringList({"31", "12", "1999"});
        // 2023 is not a leap year, so 29 February is refused.
        QTest::newRow("29 February 2023") << 20230229 << "" << 0 << QStringList({"", "", ""});
        QTest::newRow("31 April") << 20240431 << "" << 0 << QStringList({"", "", ""});
        QTest::newRow("month 13") << 20241301 << "" << 0 << QStringList({"", "", ""});
        // Only eight-digit numbers are accepted: 2024065 has seven, and 202406051 has nine.
        QTest::newRow("seven digits") << 2024065 << "" << 0 << QStringList({"", "", ""});
        QTest::newRow("negative seven digits") << -2024065 << "" << 0 << QStringList({"", "", ""});
        QTest::newRow("nine digits") << 202406051 << "" << 0 << QStringList({"", "", ""});
        QTest::newRow("zero") << 0 << "" << 0 << QStringList({"", "", ""});
    }

    void dataDaNumero()
    {
        QFETCH(int, number);
        QFETCH(QString, data);
        QFETCH(int, kept);
        QFETCH(QStringList, boxes);
        HostForm host;
        host.control->DataDaNumero(20200101); // a previous date must not survive an invalid number
        host.changes = 0;
        host.control->DataDaNumero(number);
        // Change fires once for an accepted number; a refused one clears the boxes and raises
        // none.
        QCOMPARE(host.changes, kept ? 1 : 0);
        QCOMPARE(host.boxes(), boxes);
        QCOMPARE(host.control->NumeroDaData(), kept);
        QCOMPARE(host.control->Data(), data);
    }

    void dataLetRaisesChange_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("changes");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("boxes");
        // Setting the same text twice raises Change once, because the second text equals the held
        // text.
        QTest::newRow("short form twice") << QStringList({"05/06/2024", "05/06/2024"}) << 1 << "05/06/2024"
                                          << QStringList({"05", "06", "2024"});
        // The held text becomes "05/06/2024", so the second "5/6/2024" differs from it again.
        QTest::newRow("long form twice") << QStringList({"5/6/2024", "5/6/2024"}) << 2 << "05/06/2024"
                                         << QStringList({"05", "06", "2024"});
        // The two-digit year 24 is completed to 2024 in both the held text and the year box.
        QTest::newRow("two-digit year") << QStringList({"5/6/24"}) << 1 << "05/06/2024"
                                        << QStringList({"05", "06", "2024"});
        // From an empty start, empty, impossible or non-date texts raise no Change and leave the
        // boxes empty.
        QTest::newRow("empty") << QStringList({""}) << 0 << "" << QStringList({"", "", ""});
        QTest::newRow("impossible") << QStringList({"31/04/2024"}) << 0 << "" << QStringList({"", "", ""});
        QTest::newRow("not a date") << QStringList({"domani"}) << 0 << "" << QStringList({"", "", ""});
        // Clearing after a date raises no second Change, so the total stays 1.
        QTest::newRow("date then empty") << QStringList({"05/06/2024", ""}) << 1 << ""
                                         << QStringList({"", "", ""});
    }

    void dataLetRaisesChange()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, changes);
        QFETCH(QString, data);
        QFETCH(QStringList, boxes);
        HostForm host;
        for (const QString &text : texts)
            host.control->setData(text);
        QCOMPARE(host.changes, changes);
        QCOMPARE(host.boxes(), boxes);
        // Every row with a non-empty date ends on 5 June 2024.
        QCOMPARE(host.control->NumeroDaData(), data.isEmpty() ? 0 : 20240605);
        // Read by name through QObject::property rather than through the getter.
        QCOMPARE(host.control->property("Data").toString(), data);
    }

    void sameTextOnlyRefillsTheBoxes()
    {
        platform::FakeClock clock;
        HostForm host;
        host.control->setData("05/06/2024");
        host.enter();
        // One digit is no date, so the number drops to 0 and the held text is emptied.
        host.type("2");       // the day box now holds "2": no valid date
        QCOMPARE(host.control->NumeroDaData(), 0);
        host.control->setData("05/06/2024"); // differs from the empty held text: re-checked
        QCOMPARE(host.control->NumeroDaData(), 20240605);
        host.changes = 0;
        // setText moves the box on without touching the held text, which stays 05/06/2024.
        host.box(0)->setText("07"); // the boxes move on without a re-check
        // This equals the held text, so the boxes are only refilled from it and no Change is
        // raised.
        host.control->setData("05/06/2024");
        QCOMPARE(host.boxes(), QStringList({"05", "06", "2024"}));
        QCOMPARE(host.changes, 0);
    }

    void readingDataCompletesTheYear()
    {
        platform::FakeClock clock;
        HostForm host;
        host.enter();
        // Six digits fill the day, the month and a two-digit year, and the focus moves on after
        // every second digit.
        host.type("050624");
        QCOMPARE(host.boxes(), QStringList({"05", "06", "24"}));
        // A two-digit year is not accepted while typing, so the number stays 0.
        QCOMPARE(host.control->NumeroDaData(), 0);
        host.changes = 0;
        // Reading Data completes 24 to 2024, writes it back into the year box and raises Change,
        // so this getter changes state.
        QCOMPARE(host.control->Data(), QString("05/06/2024"));
        QCOMPARE(host.changes, 1);
        QCOMPARE(host.box(2)->text(), QString("2024"));
        QCOMPARE(host.control->NumeroDaData(), 20240605);
    }

    void typingMovesThroughTheBoxes()
    {
        platform::FakeClock clock; // 15/06/2024
        HostForm host;
        host.enter();
        QCOMPARE(host.focus(), 0);
        // One digit keeps the focus; the second fills the box and moves on.
        host.type("1");
        QCOMPARE(host.focus(), 0);
        host.type("2");
        QCOMPARE(host.focus(), 1);
        host.type("0");
        QCOMPARE(host.focus(), 1);
        host.type("6");
        QCOMPARE(host.focus(), 2);
        // The year box takes up to four digits, so the focus stays there.
        host.type("24");
        QCOMPARE(host.focus(), 2);
        QCOMPARE(host.control->NumeroDaData(), 0);
        // Return in the year box completes 24 to 2024 and checks the date without moving the
        // focus.
        host.key(Qt::Key_Return);
        QCOMPARE(host.focus(), 2);
        QCOMPARE(host.boxes(), QStringList({"12", "06", "2024"}));
        QCOMPARE(host.control->NumeroDaData(), 20240612);
        QCOMPARE(host.control->Data(), QString("12/06/2024"));
        // Return reaches KeyPress as 13 after the six digits.
        QCOMPARE(host.keyPresses, QList<int>({'1', '2', '0', '6', '2', '4', 13}));
    }

    void enterAndArrowsMoveTheFocus()
    {
        platform::FakeClock clock;
        HostForm host;
        host.enter();
        host.type("7");
        // Return on a one-digit day pads it to 07 and moves to the month box.
        host.key(Qt::Key_Return);
        QCOMPARE(host.focus(), 1);
        QCOMPARE(host.box(0)->text(), QString("07"));
        host.key(Qt::Key_Left);
        QCOMPARE(host.focus(), 0);
        // Left from the day box wraps round to the year box, and Right from the year box wraps
        // back to the day box.
        host.key(Qt::Key_Left);
        QCOMPARE(host.focus(), 2);
        host.key(Qt::Key_Right);
        QCOMPARE(host.focus(), 0);
        host.key(Qt::Key_Right);
        QCOMPARE(host.focus(), 1);
        host.key(Qt::Key_Return);
        QCOMPARE(host.focus(), 2);
        // A click on the month box from outside still starts in the day box.
        host.after->setFocus();
        // Entering the control by a click on any box lands in the day box.
        QTest::mouseClick(host.box(1), Qt::LeftButton);
        QCOMPARE(host.focus(), 0);
    }

    // A click selects the whole box it leaves the focus in, so typing replaces what was there.
    void clickThenTypeAWholeDate_data()
    {
        QTest::addColumn<int>("from"); // the box with the focus before the click, 3 outside
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("focused");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("data");
        // From outside, any click lands in the day box, so eight digits fill the whole date.
        QTest::newRow("outside, day") << 3 << 0 << 0 << "01012027" << "01/01/2027";
        QTest::newRow("outside, year") << 3 << 2 << 0 << "01012027" << "01/01/2027";
        QTest::newRow("outside, month") << 3 << 1 << 0 << "01012027" << "01/01/2027";
        // Inside the control, the clicked box takes the focus: typing 2027 over the year keeps
        // 14/12 from the date set before.
        QTest::newRow("inside, day to year") << 0 << 2 << 2 << "2027" << "14/12/2027";
        // 01 fills the month box and moves on to the year, so 012027 gives 14/01/2027.
        QTest::newRow("inside, year to month") << 2 << 1 << 1 << "012027" << "14/01/2027";
        QTest::newRow("inside, month to day") << 1 << 0 << 0 << "01012027" << "01/01/2027";
    }

    void clickThenTypeAWholeDate()
    {
        QFETCH(int, from);
        QFETCH(int, clicked);
        QFETCH(int, focused);
        QFETCH(QString, typed);
        QFETCH(QString, data);
        platform::FakeClock clock;
        HostForm host;
        // Mouse clicks only move the focus in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        host.control->setData("14/12/2026");
        if (from == 3) {
            host.after->setFocus();
        } else {
            host.enter();
            // enter puts the focus inside the control first; setFocus then moves it to the box the
            // row starts from.
            host.box(from)->setFocus();
        }
        QCOMPARE(host.focus(), from);
        QTest::mouseClick(host.box(clicked), Qt::LeftButton);
        QCOMPARE(host.focus(), focused);
        // The whole text is selected, so the first typed digit replaces it.
        QCOMPARE(host.box(focused)->selectedText(), host.box(focused)->text());
        host.type(typed);
        QCOMPARE(host.control->Data(), data);
    }

    void onlyDigitsAreTyped()
    {
        HostForm host;
        host.enter();
        // Non-digits still reach KeyPress but never enter the box.
        host.type("a/ -");
        QCOMPARE(host.box(0)->text(), QString());
        QCOMPARE(host.keyPresses, QList<int>({'a', '/', ' ', '-'}));
        host.type("3");
        // Backspace removes a typed digit as usual.
        host.key(Qt::Key_Backspace);
        QCOMPARE(host.box(0)->text(), QString());
    }

    void yearCompletion_data()
    {
        QTest::addColumn<int>("currentYear");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("year");
        // A one- or two-digit year goes to whichever century puts it no more than 19 years after
        // the clock's year: in 2024, 43 gives 2043 but 44 gives 1944; 50 gives 1950 in 2030 but
        // 2050 in 2031.
        QTest::newRow("24 in 2024") << 2024 << "24" << "2024";
        QTest::newRow("43 in 2024") << 2024 << "43" << "2043";
        QTest::newRow("44 in 2024") << 2024 << "44" << "1944";
        QTest::newRow("00 in 2024") << 2024 << "00" << "2000";
        QTest::newRow("24 in 2005") << 2005 << "24" << "2024";
        QTest::newRow("24 in 2079") << 2079 << "24" << "2024";
        QTest::newRow("5 in 2000") << 2000 << "5" << "2005";
        QTest::newRow("5 in 2079") << 2079 << "5" << "2005";
        QTest::newRow("50 in 2030") << 2030 << "50" << "1950";
        QTest::newRow("50 in 2031") << 2031 << "50" << "2050";
        QTest::newRow("99 in 2080") << 2080 << "99" << "2099";
        // Three digits are padded with a zero to four, not completed.
        QTest::newRow("three digits") << 2024 << "123" << "0123";
        QTest::newRow("four digits") << 2024 << "1987" << "1987";
    }

    void yearCompletion()
    {
        QFETCH(int, currentYear);
        QFETCH(QString, typed);
        QFETCH(QString, year);
        // 1 March of the row's year, so only the year matters to completion.
        platform::FakeClock clock(QDateTime(QDate(currentYear, 3, 1), QTime(9, 0)));
        HostForm host;
        host.enter();
        // Fills day 01 and month 03 and leaves the focus in the year box.
        host.type("0103");
        QCOMPARE(host.focus(), 2);
        host.type(typed);
        host.key(Qt::Key_Return);
        QCOMPARE(host.box(2)->text(), year);
        // yyyymmdd for 1 March: 2043 gives 2043 * 10000 + 301 = 20430301.
        QCOMPARE(host.control->NumeroDaData(), year.toInt() * 10000 + 301);
    }

    void stepping_data()
    {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("result");
        using L = QStringList;
        // The clock stands at 15/06/2024.
        QTest::newRow("day up empty") << L({"", "", ""}) << 0 << "up" << L({"01", "", ""});
        // Down on an empty day goes to the last day of the month; with the month box empty it uses
        // today's June, which has 30 days.
        QTest::newRow("day down empty, today's month") << L({"", "", ""}) << 0 << "down"
                                                       << L({"30", "", ""});
        // With a month and year shown, their month length decides: February 2024 has 29 days.
        QTest::newRow("day down empty, Feb 2024") << L({"", "02", "2024"}) << 0 << "down"
                                                  << L({"29", "02", "2024"});
        QTest::newRow("day down 01 Feb 2024") << L({"01", "02", "2024"}) << 0 << "down"
                                              << L({"29", "02", "2024"});
        QTest::newRow("day down 01 Feb 2023") << L({"01", "02", "2023"}) << 0 << "down"
                                              << L({"28", "02", "2023"});
        // A two-digit year 24 counts as 2024 for the leap-year check.
        QTest::newRow("day down 01 Feb, year 24") << L({"01", "02", "24"}) << 0 << "down"
                                                  << L({"29", "02", "24"});
        // Up from the last day of the month wraps to 01.
        QTest::newRow("day up 31 Jan") << L({"31", "01", "2024"}) << 0 << "up" << L({"01", "01", "2024"});
        QTest::newRow("day up 28 Feb 2023") << L({"28", "02", "2023"}) << 0 << "up"
                                            << L({"01", "02", "2023"});
        QTest::newRow("day up 28 Feb 2024") << L({"28", "02", "2024"}) << 0 << "up"
                                            << L({"29", "02", "2024"});
        QTest::newRow("day up 30 Apr") << L({"30", "04", "2024"}) << 0 << "up" << L({"01", "04", "2024"});
        QTest::newRow("day down 15") << L({"15", "04", "2024"}) << 0 << "down" << L({"14", "04", "2024"});
        // 00 lies below the range, so down wraps to the month's last day: 30 in April.
        QTest::newRow("day down 00") << L({"00", "04", "2024"}) << 0 << "down" << L({"30", "04", "2024"});
        // With the impossible month 13 the day does not move.
        QTest::newRow("day down 01, month 13") << L({"01", "13", "2024"}) << 0 << "down"
                                               << L({"01", "13", "2024"});
        QTest::newRow("month up 12") << L({"10", "12", "2024"}) << 1 << "up" << L({"10", "01", "2024"});
        QTest::newRow("month down 01") << L({"10", "01", "2024"}) << 1 << "down" << L({"10", "12", "2024"});
        // A month step clamps a day past the new month's end: 31 March stepped down becomes 28
        // February in 2023 and 29 February in 2024.
        QTest::newRow("month down 03, day 31, 2023") << L({"31", "03", "2023"}) << 1 << "down"
                                                     << L({"28", "02", "2023"});
        QTest::newRow("month down 03, day 31, 2024") << L({"31", "03", "2024"}) << 1 << "down"
                                                     << L({"29", "02", "2024"});
        QTest::newRow("month up 05, day 31, 2023") << L({"31", "05", "2023"}) << 1 << "up"
                                                   << L({"30", "06", "2023"});
        // An empty or 00 day blocks the month step, leaving all three boxes as they were.
        QTest::newRow("month up, empty day") << L({"", "05", "2024"}) << 1 << "up" << L({"", "05", "2024"});
        QTest::newRow("month down, empty day") << L({"", "05", "2024"}) << 1 << "down"
                                               << L({"", "05", "2024"});
        QTest::newRow("month up, day 00") << L({"00", "05", "2024"}) << 1 << "up" << L({"00", "05", "2024"});
        // An empty or out-of-range month starts from 01 on Up and from 12 on Down.
        QTest::newRow("month up empty") << L({"10", "", "2024"}) << 1 << "up" << L({"10", "01", "2024"});
        QTest::newRow("month down empty") << L({"10", "", "2024"}) << 1 << "down" << L({"10", "12", "2024"});
        QTest::newRow("month up 13") << L({"10", "13", "2024"}) << 1 << "up" << L({"10", "01", "2024"});
        // A two-digit year wraps between 99 and 00 and stays two digits long.
        QTest::newRow("year up 99") << L({"", "", "99"}) << 2 << "up" << L({"", "", "00"});
        QTest::newRow("year down 00") << L({"", "", "00"}) << 2 << "down" << L({"", "", "99"});
        QTest::newRow("year down 2000") << L({"", "", "2000"}) << 2 << "down" << L({"", "", "1999"});
        QTest::newRow("year up 2024") << L({"", "", "2024"}) << 2 << "up" << L({"", "", "2025"});
        // An empty year steps from the clock's 2024.
        QTest::newRow("year up empty") << L({"", "", ""}) << 2 << "up" << L({"", "", "2025"});
        QTest::newRow("year down empty") << L({"", "", ""}) << 2 << "down" << L({"", "", "2023"});
        // 9999 is the top, so Up leaves it unchanged.
        QTest::newRow("year up 9999") << L({"", "", "9999"}) << 2 << "up" << L({"", "", "9999"});
    }

    void stepping()
    {
        QFETCH(QStringList, start);
        QFETCH(int, box);
        QFETCH(QString, key);
        QFETCH(QStringList, result);
        platform::FakeClock clock;
        HostForm host;
        host.enter();
        for (int i = 0; i < box; ++i)
            host.key(Qt::Key_Right);
        QCOMPARE(host.focus(), box);
        for (int i = 0; i < 3; ++i)
            host.box(i)->setText(start.at(i));
        host.key(keyOf(key));
        QCOMPARE(host.boxes(), result);
        QCOMPARE(host.focus(), box);
        // After a step the box's whole text is selected, ready to be typed over.
        QCOMPARE(host.box(box)->selectedText(), result.at(box));
    }

    void hostKeyUpChangesTheStep()
    {
        platform::FakeClock clock;
        HostForm host;
        // The step follows the code as the host's KeyUp handlers leave it: 40 (Down) rewritten to
        // 38 makes an empty day step up to 01 instead of down to 30.
        QObject::connect(host.control, &NewDataControl::KeyUp, host.control, [](qint16 *code, qint16 *) {
            if (*code == 40)
                *code = 38;
        });
        host.enter();
        host.key(Qt::Key_Down);
        QCOMPARE(host.box(0)->text(), QString("01"));
    }

    void insertAndDeleteStayInside()
    {
        platform::FakeClock clock; // 15/06/2024
        HostForm host;
        host.enter();
        // Insert fills today's date from the clock, 15/06/2024, and leaves the focus in the month
        // box.
        host.key(Qt::Key_Insert);
        QCOMPARE(host.boxes(), QStringList({"15", "06", "2024"}));
        QCOMPARE(host.control->NumeroDaData(), 20240615);
        QCOMPARE(host.changes, 2); // the key's own re-check and the one after its release
        QCOMPARE(host.focus(), 1);
        host.changes = 0;
        // Delete clears all three boxes and the date, and raises no Change.
        host.key(Qt::Key_Delete);
        QCOMPARE(host.boxes(), QStringList({"", "", ""}));
        QCOMPARE(host.control->NumeroDaData(), 0);
        QCOMPARE(host.control->Data(), QString());
        QCOMPARE(host.changes, 0);
        // Insert and Delete raise no KeyDown at all, only KeyUp, with the codes 45 and 46.
        QCOMPARE(host.keyDowns, QList<int>());
        QCOMPARE(host.keyUps, QList<int>({45, 46}));
    }

    void lockedBoxesStillTakeInsert()
    {
        platform::FakeClock clock;
        HostForm host;
        // Locked makes the boxes refuse typed digits.
        host.control->setLocked(true);
        host.enter();
        host.type("12");
        QCOMPARE(host.box(0)->text(), QString());
        host.key(Qt::Key_Insert);
        QCOMPARE(host.control->NumeroDaData(), 20240615);
        // KeyPress still fires for keys that a locked box refuses; Insert adds no KeyPress.
        QCOMPARE(host.keyPresses, QList<int>({'1', '2'}));
    }

    void hostKeyPressChangesWhatIsTyped()
    {
        HostForm host;
        // The handler rewrites the character through the pointer: a becomes 7, and 5 becomes 0,
        // which drops the key.
        QObject::connect(host.control, &NewDataControl::KeyPress, host.control, [](qint16 *ascii) {
            if (*ascii == 'a')
                *ascii = '7';
            else if (*ascii == '5')
                *ascii = 0;
        });
        host.enter();
        host.type("a5");
        QCOMPARE(host.box(0)->text(), QString("7"));
        // KeyDown carries key codes, not characters: a arrives as 65, the code of its upper-case
        // letter, and 5 as 53.
        QCOMPARE(host.keyDowns, QList<int>({65, 53}));
    }

    void focusExit_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("boxes");
        using L = QStringList;
        // forced sets ForzaData: when on, an impossible or partial date blocks Tab out and sends
        // the focus back to the day box, while an empty one may leave.
        QTest::newRow("forced, impossible") << true << "31042024" << false << 0 << L({"31", "04", "2024"});
        QTest::newRow("forced, empty") << true << "" << true << 0 << L({"", "", ""});
        // Leaving completes the two-digit year and accepts the date, with one Change.
        QTest::newRow("forced, short year") << true << "050624" << true << 20240605
                                            << L({"05", "06", "2024"});
        QTest::newRow("forced, day only") << true << "12" << false << 0 << L({"12", "", ""});
        // When off, any contents may leave, but an impossible date keeps the number at 0.
        QTest::newRow("free, impossible") << false << "31042024" << true << 0 << L({"31", "04", "2024"});
        QTest::newRow("free, day only") << false << "12" << true << 0 << L({"12", "", ""});
    }

    void focusExit()
    {
        QFETCH(bool, forced);
        QFETCH(QString, typed);
        QFETCH(bool, leaves);
        QFETCH(int, number);
        QFETCH(QStringList, boxes);
        platform::FakeClock clock;
        HostForm host;
        host.control->setForzaData(forced);
        host.enter();
        host.type(typed);
        host.changes = 0;
        host.key(Qt::Key_Tab);
        // 3 is the after edit and 0 is the day box.
        QCOMPARE(host.focus(), leaves ? 3 : 0);
        // The flash runs exactly when the exit was refused.
        QCOMPARE(host.flashTimer()->isActive(), !leaves);
        QCOMPARE(host.boxes(), boxes);
        QCOMPARE(host.control->NumeroDaData(), number);
        // Change fires only when leaving produced a date.
        QCOMPARE(host.changes, number ? 1 : 0);
    }

    // A host's shortcut pressed while the focus stays in the control (a window's Ctrl+Alt key, a
    // button's Alt+letter) finds the date as leaving the control leaves it: the box being typed in
    // and the year completed and checked; the focus stays in the control.
    void hostShortcutFindsTheDateAsLeft_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("focus");
        using L = QStringList;
        // Typing 050624 leaves the focus in the year box, and the shortcut already sees 20240605.
        QTest::newRow("short year") << false << "050624" << 20240605 << L({"05", "06", "2024"}) << 2;
        // A one-digit year, 7, is completed to 2007.
        QTest::newRow("one-digit year") << false << "05067" << 20070605 << L({"05", "06", "2007"}) << 2;
        // The shortcut's key release then finds the day box full and passes on, as any key does.
        QTest::newRow("one-digit day") << false << "1" << 0 << L({"01", "", ""}) << 1;
        // Forced with an impossible date: the number is 0, the flash starts and the focus stays in
        // the year box.
        QTest::newRow("forced, impossible") << true << "31042024" << 0 << L({"31", "04", "2024"}) << 2;
    }

    void hostShortcutFindsTheDateAsLeft()
    {
        QFETCH(bool, forced);
        QFETCH(QString, typed);
        QFETCH(int, number);
        QFETCH(QStringList, boxes);
        QFETCH(int, focus);
        platform::FakeClock clock;
        HostForm host;
        host.control->setForzaData(forced);
        QList<int> seen;
        // A window-level shortcut, so it fires while one of the control's boxes holds the focus.
        QShortcut conferma(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), &host.window);
        QObject::connect(&conferma, &QShortcut::activated, &host.window,
                         [&] { seen << host.control->NumeroDaData(); });
        host.enter();
        host.type(typed);
        host.key(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        // The shortcut fires exactly once.
        QCOMPARE(seen, QList<int>{number});
        QCOMPARE(host.boxes(), boxes);
        QCOMPARE(host.focus(), focus);
        // Of these rows, only the forced one starts the flash.
        QCOMPARE(host.flashTimer()->isActive(), forced);
    }

    void escapeStillReachesTheHostDialog()
    {
        // A plain QDialog rejects on Escape; the control must pass the key on rather than consume
        // it.
        QDialog dialog;
        auto *layout = new QHBoxLayout(&dialog);
        auto *control = new NewDataControl(&dialog);
        layout->addWidget(control);
        QList<int> presses;
        QObject::connect(control, &NewDataControl::KeyPress, control,
                         [&](qint16 *ascii) { presses.append(*ascii); });
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // Focusing the control hands the focus to its day box.
        control->setFocus();
        QLineEdit *day = control->findChild<QLineEdit *>("txtData_0");
        QCOMPARE(QApplication::focusWidget(), day);
        QTest::keyClick(day, Qt::Key_Escape);
        // Escape reaches KeyPress as 27, and the dialog still closes.
        QCOMPARE(presses, QList<int>({27}));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void anotherWindowIsNoFocusExit()
    {
        HostForm host;
        host.control->setForzaData(true);
        host.enter();
        // 12 fills the day box and moves to the month box, leaving a partial date.
        host.type("12");
        QCOMPARE(host.focus(), 1);
        QWidget other;
        auto *edit = new QLineEdit(&other);
        other.show();
        // Switching windows moves the focus without a focus exit, so no flash starts even with
        // ForzaData on.
        QApplication::setActiveWindow(&other);
        edit->setFocus();
        QCOMPARE(QApplication::focusWidget(), edit);
        QVERIFY(!host.flashTimer()->isActive());
        QApplication::setActiveWindow(&host.window);
        // On return the focus comes back to the month box.
        QCOMPARE(host.focus(), 1);
        host.after->setFocus();
        QCOMPARE(host.focus(), 0); // now it is an exit, and the partial date is refused
        QVERIFY(host.flashTimer()->isActive());
    }

    void shiftTabLeavesBackwards()
    {
        HostForm host;
        host.enter();
        host.key(Qt::Key_Right);
        // Shift+Tab from the month box leaves the control for the before edit instead of stepping
        // back to the day box.
        host.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(host.focus(), -1);
    }

    void refusedExitFlashesThreeTimes()
    {
        HostForm host;
        host.control->setForzaData(true);
        host.enter();
        host.type("31042024");
        QTimer *timer = host.flashTimer();
        // Each half of a flash lasts 300 ms.
        QCOMPARE(timer->interval(), 300);
        host.key(Qt::Key_Tab);
        QCOMPARE(host.focus(), 0);
        QVERIFY(timer->isActive());
        // Reads the month box's background colour.
        const auto base = [&] { return host.box(1)->palette().color(QPalette::Base); };
        QCOMPARE(base(), Cream);
        // Each cycle swaps back and fore colours in the boxes and labels, then restores them;
        // after three cycles the timer stops.
        for (int i = 0; i < 3; ++i) {
            QTRY_COMPARE(base(), Blue);
            QCOMPARE(host.box(0)->palette().color(QPalette::Text), Cream);
            QCOMPARE(host.label(1)->palette().color(QPalette::Window), Blue);
            QCOMPARE(host.label(2)->palette().color(QPalette::WindowText), Cream);
            QTRY_COMPARE(base(), Cream);
        }
        QTRY_VERIFY(!timer->isActive());
        QCOMPARE(base(), Cream);
        QCOMPARE(host.label(1)->palette().color(QPalette::WindowText), Blue);
        // After the flash the refused date is gone: Data is empty, and the focus stays in the day
        // box.
        QCOMPARE(host.control->Data(), QString());
        QCOMPARE(host.focus(), 0);
    }

    void disabledControl()
    {
        HostForm host;
        // Disabled by property name.
        host.control->setProperty("Enabled", false);
        // Disabled labels turn grey and the boxes are disabled, so Tab skips the control.
        QCOMPARE(host.label(1)->palette().color(QPalette::WindowText), Grey);
        QCOMPARE(host.label(2)->palette().color(QPalette::WindowText), Grey);
        QVERIFY(!host.box(0)->isEnabled());
        host.before->setFocus();
        QTest::keyClick(host.before, Qt::Key_Tab);
        QCOMPARE(host.focus(), 3);
        host.control->setProperty("Enabled", true);
        // Re-enabling gives the labels their fore colour again.
        QCOMPARE(host.label(1)->palette().color(QPalette::WindowText), Blue);
        host.enter();
        QCOMPARE(host.focus(), 0);
    }

    void mouseEventsInTwips()
    {
        HostForm host;
        QList<QList<float>> downs;
        int clicks = 0;
        QObject::connect(host.control, &NewDataControl::MouseDown, host.control,
                         [&](qint16 *button, qint16 *shift, float *x, float *y) {
                             downs.append({float(*button), float(*shift), *x, *y});
                         });
        QObject::connect(host.control, &NewDataControl::Click, host.control, [&] { ++clicks; });
        // Mouse coordinates are relative to the box and given in twips at 15 per pixel (96 dpi),
        // so (2, 3) gives 30 and 45; the right button is 2 and Shift is 1.
        QTest::mouseClick(host.box(1), Qt::RightButton, Qt::ShiftModifier, QPoint(2, 3));
        QCOMPARE(clicks, 0); // a box is not the control's surface
        QTest::mouseClick(host.control, Qt::LeftButton, Qt::NoModifier, QPoint(0, 1)); // the border
        // The click on the control itself at (0, 1) gives 0 and 15 twips, with the left button as
        // 1.
        QCOMPARE(downs, QList<QList<float>>({{2, 1, 30, 45}, {1, 0, 0, 15}}));
        QCOMPARE(clicks, 1);
    }

    void layoutInTwips_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("unit");
        // unit is the common step of the five rectangles; the rows around 24.5 and 25.5 pin the
        // rounding at the half, and a zero width still gives 1.
        QTest::newRow("1440") << 1440 << 24;
        QTest::newRow("half to even, down") << 1459 << 24; // 24.5
        QTest::newRow("half to even, up") << 1521 << 26;   // 25.5
        QTest::newRow("just below half") << 1458 << 24;
        QTest::newRow("just above half") << 1460 << 25;
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("2000") << 2000 << 33;
    }

    void layoutInTwips()
    {
        QFETCH(int, width);
        QFETCH(int, unit);
        // 315 twips is the height that every rectangle spans.
        const DateLayout l = NewDataControl::computeLayout(width, 315);
        // The widths are 13, 5, 13, 5 and 26 units laid end to end, 62 units in all.
        QCOMPARE(l.day, QRect(0, 0, 13 * unit, 315));
        QCOMPARE(l.label1, QRect(13 * unit, 0, 5 * unit, 315));
        QCOMPARE(l.month, QRect(18 * unit, 0, 13 * unit, 315));
        QCOMPARE(l.label2, QRect(31 * unit, 0, 5 * unit, 315));
        QCOMPARE(l.year, QRect(36 * unit, 0, 26 * unit, 315));
        // 62 units exceed the width: at 1440, 62 * 24 = 1488, which is 48 twips beyond.
        const int beyond = l.year.left() + l.year.width() - width;
        QVERIFY2(beyond >= 29 && beyond <= 91, qPrintable(QString::number(beyond)));
    }

    void layoutOfTheWidget()
    {
        // 1440 twips gives unit 24: the day ends at 13 * 24 = 312, Label1 at 432, and so on.
        const DateLayout l = NewDataControl::computeLayout(1440, 300);
        QCOMPARE(l.day.left() + l.day.width(), 312);
        QCOMPARE(l.label1.left() + l.label1.width(), 432);
        QCOMPARE(l.month.left() + l.month.width(), 744);
        QCOMPARE(l.label2.left() + l.label2.width(), 864);
        QCOMPARE(l.year.left() + l.year.width(), 1488);

        NewDataControl control;
        // The pixel checks below assume 96 dpi, which is 15 twips per pixel.
        QCOMPARE(control.logicalDpiX(), 96);
        control.resize(98, 22); // 1440 x 300 twips inside the one-pixel border
        control.show();
        QLineEdit *day = control.findChild<QLineEdit *>("txtData_0");
        QLineEdit *year = control.findChild<QLineEdit *>("txtData_2");
        // Each twip edge is divided by 15, rounded and shifted by the one-pixel border: the day's
        // right edge 312 / 15 = 20.8 rounds to 21 and becomes 22; the year runs from 864 / 15 =
        // 57.6, giving 59, to 1488 / 15 = 99.2, giving 100, so its width is 41.
        QCOMPARE(day->geometry(), QRect(1, 1, 21, 20));
        QCOMPARE(control.findChild<QLabel *>("Label1")->geometry(), QRect(22, 1, 8, 20));
        QCOMPARE(control.findChild<QLineEdit *>("txtData_1")->geometry(), QRect(30, 1, 21, 20));
        QCOMPARE(control.findChild<QLabel *>("Label2")->geometry(), QRect(51, 1, 8, 20));
        QCOMPARE(year->geometry(), QRect(59, 1, 41, 20));
        // Without the border the boxes start at the origin.
        control.setBorderStyle(NewDataControl::None);
        QCOMPARE(day->geometry().topLeft(), QPoint(0, 0));
    }

    void writeProperties_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("keys");
        // With defaults, NumeroDaData is the only key written; when everything is changed, every
        // key appears, in this order.
        QTest::newRow("defaults") << false << QStringList({"NumeroDaData"});
        QTest::newRow("everything changed")
            << true
            << QStringList({"BackColor", "ForeColor", "Font", "BorderStyle", "Locked", "Data",
                            "NumeroDaData", "ForzaData", "MouseIcon", "MousePointer", "Enabled"});
    }

    void writeProperties()
    {
        QFETCH(bool, changed);
        QFETCH(QStringList, keys);
        QWidget host;
        // The font is set on the parent so that the default Font, taken from the parent, can be
        // told apart from a changed one.
        host.setFont(QFont("DejaVu Sans", 9));
        NewDataControl control(&host);
        control.InitProperties();
        if (changed) {
            // 0x00FF00 reads the same in either byte order, so it is green.
            control.setBackColor(0x00FF00);
            control.setForeColor(0);
            control.setFont(QFont("DejaVu Serif", 14));
            control.setBorderStyle(NewDataControl::None);
            control.setLocked(true);
            control.setData("05/06/2024");
            control.setForzaData(true);
            QPixmap icon(16, 16);
            icon.fill(Qt::red);
            control.setMouseIcon(icon);
            control.setMousePointer(NewDataControl::vbCustom);
            control.setEnabled(false);
        }
        controlkit::PropertyBag bag;
        control.WriteProperties(bag);
        QCOMPARE(bag.keys(), keys);
        const QVariant number = bag.ReadProperty("NumeroDaData", QString());
        // NumeroDaData is stored as an int, not as a string.
        QCOMPARE(number.typeId(), int(QMetaType::Int));
        QCOMPARE(number.toInt(), changed ? 20240605 : 0);
        if (changed) {
            QCOMPARE(bag.ReadProperty("BackColor").toUInt(), 0x00FF00u);
            QCOMPARE(bag.ReadProperty("ForeColor").toUInt(), 0u);
            // BorderStyle None is stored as 0, and vbCustom as 99.
            QCOMPARE(bag.ReadProperty("BorderStyle").toInt(), 0);
            QCOMPARE(bag.ReadProperty("Data").toString(), QString("05/06/2024"));
            QCOMPARE(bag.ReadProperty("MousePointer").toInt(), 99);
            QCOMPARE(bag.ReadProperty("Enabled").toBool(), false);
        }
    }

    void readPropertiesRestoresAndStartsEmpty()
    {
        QWidget host;
        host.setFont(QFont("DejaVu Sans", 9));
        controlkit::PropertyBag bag;
        bag.WriteProperty("BackColor", 0x00FF00);
        bag.WriteProperty("ForeColor", 0x0000FF);
        bag.WriteProperty("Font", QFont("DejaVu Serif", 14));
        bag.WriteProperty("BorderStyle", 0);
        bag.WriteProperty("Locked", true);
        bag.WriteProperty("Data", "05/06/2024");
        bag.WriteProperty("NumeroDaData", 20240605);
        bag.WriteProperty("ForzaData", true);
        // MousePointer 2 reads back as vbCrosshair.
        bag.WriteProperty("MousePointer", 2);
        bag.WriteProperty("Enabled", false);
        NewDataControl control(&host);
        QSignalSpy changes(&control, &NewDataControl::Change);
        // Restores look and behaviour, but the boxes start empty despite Data and NumeroDaData in
        // the bag, and no Change fires.
        control.ReadProperties(bag);
        QCOMPARE(control.BackColor(), 0x00FF00u);
        QCOMPARE(control.ForeColor(), 0x0000FFu);
        QCOMPARE(control.Font().family(), QString("DejaVu Serif"));
        QCOMPARE(control.BorderStyle(), NewDataControl::None);
        QVERIFY(control.Locked());
        QVERIFY(control.ForzaData());
        QCOMPARE(control.MousePointer(), NewDataControl::vbCrosshair);
        QVERIFY(!control.isEnabled());
        QLineEdit *day = control.findChild<QLineEdit *>("txtData_0");
        QVERIFY(day->isReadOnly());
        QCOMPARE(day->font().family(), QString("DejaVu Serif"));
        QCOMPARE(day->palette().color(QPalette::Base), QColor(0, 0xFF, 0));
        // ForeColor 0x0000FF, with the low byte red, gives pure red text.
        QCOMPARE(day->palette().color(QPalette::Active, QPalette::Text), QColor(0xFF, 0, 0));
        // Disabled, so the labels are grey.
        QCOMPARE(control.findChild<QLabel *>("Label1")->palette().color(QPalette::WindowText), Grey);
        QCOMPARE(day->text(), QString());
        QCOMPARE(control.NumeroDaData(), 0);
        QCOMPARE(control.Data(), QString());
        QCOMPARE(changes.count(), 0);
    }

    void emptyBagGivesDefaults()
    {
        QWidget host;
        host.setFont(QFont("DejaVu Sans", 11));
        NewDataControl control(&host);
        // Non-default values are set first, so the test can see ReadProperties reset them.
        control.setBackColor(0x123456);
        control.setLocked(true);
        control.setEnabled(false);
        control.ReadProperties(controlkit::PropertyBag());
        // Missing keys fall back to defaults: BackColor 0xDEEEFF is Cream, ForeColor 0xFF0000 is
        // Blue, and the font is the parent's.
        QCOMPARE(control.BackColor(), 0xDEEEFFu);
        QCOMPARE(control.ForeColor(), 0xFF0000u);
        QCOMPARE(control.Font(), host.font());
        QCOMPARE(control.BorderStyle(), NewDataControl::FixedSingle);
        QVERIFY(!control.Locked());
        QVERIFY(!control.ForzaData());
        QCOMPARE(control.MousePointer(), NewDataControl::vbDefault);
        QVERIFY(control.isEnabled());
        QCOMPARE(control.findChild<QLabel *>("Label2")->palette().color(QPalette::WindowText), Blue);
    }

    void initPropertiesMarksTheLookChanged()
    {
        NewDataControl control;
        QStringList marked;
        // propertyChanged is the base UserControl's notice that a persisted property has changed.
        connect(&control, &controlkit::UserControl::propertyChanged, this,
                [&](const QString &name) { marked.append(name); });
        control.InitProperties();
        // InitProperties marks only these three look properties, in this order.
        QCOMPARE(marked, QStringList({"BorderStyle", "BackColor", "ForeColor"}));
        marked.clear();
        control.setData("05/06/2024");
        QCOMPARE(marked, QStringList({"Data", "Data"})); // the let and the re-check
    }

    void aboutBox()
    {
        // The fakes record message boxes and shell opens instead of showing or launching them.
        platform::FakePrompter prompter;
        platform::FakeShellOpener shell;
        NewDataControl control;
        QStringList seen;
        int shown = 0;
        for (int round = 0; round < 2; ++round) {
            // Queued before the modal call, so it runs inside the dialog's event loop, reads the
            // dialog's texts and closes it with OK.
            QTimer::singleShot(0, this, [&] {
                frmAbout *dialog = frmAbout::instance();
                QVERIFY(dialog);
                QVERIFY(dialog->isModal());
                ++shown;
                seen << dialog->windowTitle() << dialog->findChild<QLabel *>("lblTitle")->text()
                     << dialog->findChild<QLabel *>("lblVersion")->text()
                     << dialog->findChild<QPlainTextEdit *>("txtInfo")->toPlainText()
                     << dialog->findChild<QLabel *>("lblDisclaimer")->text()
                     << dialog->findChild<QPushButton *>("cmdSysInfo")->text();
                // System Info shows its message through the prompter.
                dialog->findChild<QPushButton *>("cmdSysInfo")->click();
                // A click on the author label opens a mail link through the shell opener.
                QTest::mouseClick(dialog->findChild<QLabel *>("lblAutore"), Qt::LeftButton);
                dialog->findChild<QPushButton *>("cmdOK")->click();
            });
            // Blocks until OK closes the modal dialog.
            control.DisplayAboutBox();
            QVERIFY(!frmAbout::instance()); // OK released it
        }
        QCOMPARE(shown, 2);
        const QStringList once = {"Informazioni su NewDataControlMarnok", "NewDataControlMarnok",
                                  "Versione 1.0.0",
                                  "OCX composto da 3 caselle di testo per l'inserimento di Date valide\n"
                                  "-   Accetta solo numeri",
                                  "OCX FREEWARE ", "&System Info..."};
        // Both rounds show the same texts, so the dialog is built the same way each time.
        QCOMPARE(seen, once + once);
        // One System Info message per round.
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.last().text,
                 QString("Le informazioni sul sistema non sono attualmente disponibili."));
        QCOMPARE(prompter.last().buttons, platform::MsgButtons::OkOnly);
        QCOMPARE(prompter.last().icon, platform::MsgIcon::None);
        // One mail link opened per round.
        QCOMPARE(shell.opened, QStringList({"mailto:info@marnok.example", "mailto:info@marnok.example"}));
    }
};

// Creates the QApplication and runs each private slot, each _data slot feeding the test of the
// same name.
QTEST_MAIN(TestNewDataControl)
#include "tst_newdatacontrol.moc"
