/*
 * Tests the marnokCalendario month calendar control with Qt Test. The helpers in the anonymous
 * namespace find child widgets by object name and read back what the control shows: day cells, the
 * year and month combos, the column headers, band texts and geometry in twips. Each test creates a
 * FakeClock before the control, so the starting month and the "today" mark follow a fixed date.
 * Tests move between months through the combos and the Prev/Next buttons. The database tests seed
 * CONTRATTI with Bookings for each engine, call Connetti and compare bookings() with the expected
 * texts. Recorder captures the events raised to the host, PickDriver answers the pick list, and
 * FakePrompter captures message boxes.
 */
#include "support/contratti.h"
#include "support/hostform.h"
#include "support/pickdriver.h"
#include "support/recorder.h"

#include "controls/calendar/marnokcalendario.h"
#include "controls/calendar/marnoklblpasti.h"
#include "platform/controlkit/propertybag.h"
#include "platform/controlkit/twips.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using mkCalendario::Band;
using mkCalendario::marnokCalendario;
using mklblPasti::marnoklblPasti;

namespace {

// Index 0 is the hidden template cell and 1 to 31 are the days. If no child has that name the
// result is null, and callers dereference it without a check.
marnoklblPasti *cell(marnokCalendario *c, int index)
{
    return c->findChild<marnoklblPasti *>(QStringLiteral("mkPasti_%1").arg(index));
}

QComboBox *combo(marnokCalendario *c, const char *name)
{
    return c->findChild<QComboBox *>(QString::fromLatin1(name));
}

QLabel *label(marnokCalendario *c, const QString &name)
{
    return c->findChild<QLabel *>(name);
}

// Under the Italian default locale set in initTestCase this reads, for example, "marzo 2024".
QString lblData(marnokCalendario *c)
{
    return label(c, QStringLiteral("lblData"))->text();
}

// Copies every item text in order, so the whole year list can be compared, including years added
// at either end.
QStringList items(QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// The year goes in as edit text rather than as a list pick, so years outside the list, such as
// 1999, can be shown. The month index is zero-based, hence month - 1.
void showMonth(marnokCalendario *c, int month, int year)
{
    combo(c, "cboAnno")->setEditText(QString::number(year));
    combo(c, "cboMese")->setCurrentIndex(month - 1);
}

// Returns the highest visible day when days 1 up to it are all visible, or 0 if none is. It
// returns -1 when a visible cell follows a hidden one: with 1–29 visible and 30 hidden, a visible
// 31 gives -1.
int visibleDays(marnokCalendario *c)
{
    int last = 0;
    for (int j = 1; j <= 31; ++j) {
        if (cell(c, j)->isVisibleTo(c)) {
            if (last != j - 1)
                return -1; // a gap
            last = j;
        }
    }
    return last;
}

// Reads the seven column labels lblEtichetta_0 to _6 in column order.
QStringList headers(marnokCalendario *c)
{
    QStringList list;
    for (int i = 0; i < 7; ++i)
        list << label(c, QStringLiteral("lblEtichetta_%1").arg(i))->text();
    return list;
}

// The headers drawn bold in red, by column.
QList<int> redHeaders(marnokCalendario *c)
{
    QList<int> red;
    for (int i = 0; i < 7; ++i) {
        QLabel *h = label(c, QStringLiteral("lblEtichetta_%1").arg(i));
        const bool bold = h->font().bold();
        const QColor colour = h->palette().color(QPalette::WindowText);
        // A column is either bold pure red (listed by index) or not bold and white (left out). Any
        // other mix adds -100 - i, so a bold white column 3 shows up as -103 and fails the
        // comparison.
        if (bold && colour == QColor(0xFF, 0, 0))
            red << i;
        else if (bold || colour != QColor(0xFF, 0xFF, 0xFF))
            red << -100 - i; // drawn in neither way
    }
    return red;
}

// Every band text that is not empty, as "day BAND=text".
QStringList bookings(marnokCalendario *c)
{
    QStringList list;
    for (int j = 1; j <= 31; ++j) {
        // Walks days first, then bands in enum order, so entries are ordered by day and then band.
        // Cells past the end of the month are read too, so stale text left in a hidden cell would
        // appear here.
        for (int b = 0; b < mkCalendario::BandCount; ++b) {
            const QString text = cell(c, j)->bandText(Band(b));
            if (!text.isEmpty())
                list << QStringLiteral("%1 %2=%3").arg(j).arg(mkCalendario::bandName(Band(b)), text);
        }
    }
    return list;
}

QRect inTwips(QWidget *w)
{
    // Converts x, y, width and height separately at the widget's own dpi.
    const int dpi = controlkit::dpiOf(w);
    const QRect g = w->geometry();
    return {controlkit::pixelsToTwips(g.x(), dpi), controlkit::pixelsToTwips(g.y(), dpi),
            controlkit::pixelsToTwips(g.width(), dpi), controlkit::pixelsToTwips(g.height(), dpi)};
}

// A twips rectangle as the control places it, after the round trip through pixels.
QRect placed(QWidget *w, const QRect &twips)
{
    const int dpi = controlkit::dpiOf(w);
    // Each value goes twips to pixels and back, so the expected rectangle carries the same
    // rounding loss as the control's placement. Comparing against raw twips would fail whenever
    // the conversion is not exact.
    auto round = [dpi](int t) { return controlkit::pixelsToTwips(controlkit::twipsToPixels(t, dpi), dpi); };
    return {round(twips.x()), round(twips.y()), round(twips.width()), round(twips.height())};
}

void openMenu(marnokCalendario *c, int day)
{
    marnoklblPasti *target = cell(c, day);
    // A mouse-reason context event at (5, 5) inside the cell, delivered synchronously with
    // sendEvent, so the menu opens as on a right click.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
}

// The bookings every database test starts from (March 2024 is shown).
const QList<contratti::Booking> Bookings = {
    {8, QDate(2024, 3, 1), "mattina", "Pranzo aziendale", "Neri S.p.A.", "12:30", "Sala Blu"},
    {7, QDate(2024, 3, 1), "Cena", "Cena di gala", "Verdi & C.", "20:00", "Sala Grande"},
    {12, QDate(2024, 3, 15), "MATTINA", "Matrimonio Rossi", "Rossi S.r.l.", "11:00", "Sala Grande"},
    {15, QDate(2024, 3, 15), "Mattina", "Battesimo Bianchi", "Bianchi Mario", "10:30", "Sala Verde"},
    {16, QDate(2024, 3, 15), " MATTINA", "Con spazio", "Gialli", "09:00", "Sala Verde"},
    {21, QDate(2024, 3, 31), "NOTTE", "Veglione", "Club Notte", "23:00", "Terrazza"},
    {25, QDate(2024, 3, 31), "SERA", "Fascia sconosciuta", "Nessuno", "19:00", "Terrazza"},
    {26, QDate(2024, 3, 31), "", "Senza fascia", "Nessuno", "", "Terrazza"},
    {22, QDate(2024, 4, 1), "PRANZO", "Comunione", "Russo", "12:00", "Sala Blu"},
    {23, QDate(2024, 2, 29), "pomeriggio", "Anniversario", "Esposito", "16:00", "Sala Blu"},
    {24, QDate(), "PRANZO", "Senza data", "Nessuno", "", "Sala Blu"},
    {27, QDate(2023, 3, 15), "MATTINA", "Anno prima", "Rossi S.r.l.", "11:00", "Sala Grande"},
};

// Expected bookings() for March 2024. "mattina" and "MATTINA" both land in MATTINA, so case does
// not matter. The two bookings on the 15th are joined as 12|15|. IDs 16 (leading space), 25 (SERA)
// and 26 (empty band) appear nowhere.
const QStringList MarchBookings = {"1 MATTINA=8|", "1 CENA=7|", "15 MATTINA=12|15|", "31 NOTTE=21|"};

} // namespace

// Each private slot runs as one test. A slot ending in _data supplies the rows for the slot of the
// same name.
class TestMarnokCalendario : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Needed for the month names, weekday abbreviations and date captions compared below
        // ("marzo", "lun", "lunedì 01/01/2024").
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    }

    void startsOnTodaysMonthWithoutBookings()
    {
        platform::FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        marnokCalendario c;
        // The year list runs two years either side of the clock's year.
        QCOMPARE(items(combo(&c, "cboAnno")), QStringList({"2022", "2023", "2024", "2025", "2026"}));
        QCOMPARE(combo(&c, "cboAnno")->currentText(), QString("2024"));
        QCOMPARE(items(combo(&c, "cboMese")),
                 QStringList({"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio",
                              "agosto", "settembre", "ottobre", "novembre", "dicembre"}));
        QCOMPARE(combo(&c, "cboMese")->currentIndex(), 2);
        QCOMPARE(lblData(&c), QString("marzo 2024"));
        QCOMPARE(visibleDays(&c), 31);
        // 1 March 2024 is a Friday, so the grid's first column starts at the weekday of day 1.
        // Saturday and Sunday then fall in columns 1 and 2, the red ones.
        QCOMPARE(headers(&c), QStringList({"ven", "sab", "dom", "lun", "mar", "mer", "gio"}));
        QCOMPARE(redHeaders(&c), QList<int>({1, 2}));
        QCOMPARE(bookings(&c), QStringList());
        for (int j = 1; j <= 31; ++j) {
            QCOMPARE(cell(&c, j)->dayNumber(), QString::number(j));
            // Only day 10, the clock's day, carries the today mark.
            QCOMPARE(cell(&c, j)->today(), j == 10);
        }
        // The template lies out of view, its bottom edge at 630.
        marnoklblPasti *templ = cell(&c, 0);
        QVERIFY(!templ->isVisibleTo(&c));
        const QRect t = inTwips(templ);
        // A right edge ending at x = 0 keeps the template wholly left of the visible area. Its
        // bottom is compared after the twips round trip.
        QCOMPARE(t.right() + 1, 0);
        QCOMPARE(t.bottom() + 1, placed(&c, QRect(0, 630, 0, 0)).y());
    }

    void aJanuaryTodayIsDrawnToo()
    {
        // Selecting the month a list already starts on must still draw it.
        platform::FakeClock clock(QDateTime(QDate(2025, 1, 1), QTime(9, 0)));
        marnokCalendario c;
        QCOMPARE(lblData(&c), QString("gennaio 2025"));
        // 1 January 2025 is a Wednesday, so the first header reads "mer".
        QCOMPARE(headers(&c).first(), QString("mer"));
        QVERIFY(cell(&c, 1)->today());
    }

    void monthsFillTheGridFromTheFirstColumn_data()
    {
        // Each row gives the month, the year, the day count, the headers from column 0 and the
        // ascending columns expected in red. September 2024 starts on Sunday, so Sunday is column
        // 0 and Saturday column 6, giving {0, 6}.
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("weekdays");
        QTest::addColumn<QList<int>>("red");
        QTest::newRow("leap February")
                << 2 << 2024 << 29 << QStringList({"gio", "ven", "sab", "dom", "lun", "mar", "mer"})
                << QList<int>({2, 3});
        QTest::newRow("February") << 2 << 2023 << 28
                                  << QStringList({"mer", "gio", "ven", "sab", "dom", "lun", "mar"})
                                  << QList<int>({3, 4});
        QTest::newRow("starts on Sunday")
                << 9 << 2024 << 30 << QStringList({"dom", "lun", "mar", "mer", "gio", "ven", "sab"})
                << QList<int>({0, 6});
        QTest::newRow("starts on Monday")
                << 7 << 2024 << 31 << QStringList({"lun", "mar", "mer", "gio", "ven", "sab", "dom"})
                << QList<int>({5, 6});
        QTest::newRow("starts on Saturday")
                << 6 << 2024 << 30 << QStringList({"sab", "dom", "lun", "mar", "mer", "gio", "ven"})
                << QList<int>({0, 1});
        QTest::newRow("year not in the list")
                << 12 << 1999 << 31 << QStringList({"mer", "gio", "ven", "sab", "dom", "lun", "mar"})
                << QList<int>({3, 4});
    }

    void monthsFillTheGridFromTheFirstColumn()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, days);
        QFETCH(QStringList, weekdays);
        QFETCH(QList<int>, red);
        platform::FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        marnokCalendario c;
        // The expected cell size below comes from DesignWidth and DesignHeight, so the control is
        // brought to its size hint before the positions are compared.
        c.resize(c.sizeHint());
        showMonth(&c, month, year);
        QCOMPARE(c.shownMonth(), month);
        QCOMPARE(c.shownYear(), year);
        QCOMPARE(visibleDays(&c), days);
        QCOMPARE(headers(&c), weekdays);
        QCOMPARE(redHeaders(&c), red);
        // Day 1 in the first column of the first row, day 8 starting the second row.
        const QSize size = mkCalendario::grid::cellSize({marnokCalendario::DesignWidth,
                                                         marnokCalendario::DesignHeight});
        // Day 1 opens the first row, day 7 ends it, day 8 opens the second row, and the last day
        // checks the end of the grid.
        for (int j : {1, 7, 8, days}) {
            QCOMPARE(inTwips(cell(&c, j)), placed(&c, mkCalendario::grid::dayCellRect(j, size)));
        }
        QCOMPARE(inTwips(cell(&c, 1)).topLeft(), placed(&c, QRect(0, 690, 1, 1)).topLeft());
        // No row shows March 2024, the clock's month, so no cell may be marked.
        for (int j = 1; j <= 31; ++j)
            QVERIFY(!cell(&c, j)->today());
    }

    void todayIsMarkedOnlyInItsOwnMonthAndYear_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        // 0 marks nothing because day numbers start at 1.
        QTest::addColumn<int>("marked"); // 0: none
        QTest::newRow("this month") << 3 << 2024 << 10;
        QTest::newRow("same month a year before") << 3 << 2023 << 0;
        QTest::newRow("next month") << 4 << 2024 << 0;
    }

    void todayIsMarkedOnlyInItsOwnMonthAndYear()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, marked);
        platform::FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        marnokCalendario c;
        // Moving away first makes every row a real change, including "this month", which the
        // control starts on.
        showMonth(&c, 4, 2025); // away and back
        showMonth(&c, month, year);
        for (int j = 1; j <= 31; ++j)
            QCOMPARE(cell(&c, j)->today(), j == marked);
    }

    void resizingSpreadsTheCells()
    {
        platform::FakeClock clock(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
        marnokCalendario c;
        // The control is shown first because, as the trailing comment says, a hidden widget gets
        // its resize only when shown.
        c.show(); // a hidden widget gets its resize only when shown
        const int dpi = controlkit::dpiOf(&c);
        c.resize(controlkit::twipsToPixels(7360 + 700, dpi), controlkit::twipsToPixels(5930 + 500, dpi));
        // The cell size is computed from the size the control actually got, converted back to
        // twips, so pixel rounding matches the control's own.
        const QSize size = mkCalendario::grid::cellSize({controlkit::pixelsToTwips(c.width(), dpi),
                                                         controlkit::pixelsToTwips(c.height(), dpi)});
        QVERIFY(size.width() > 1000 && size.height() > 1000);
        QCOMPARE(inTwips(cell(&c, 30)), placed(&c, mkCalendario::grid::dayCellRect(30, size)));
        // Header 3 sits at 405 twips from the top, 240 high, as wide as one cell, with its left
        // edge from headerLeft.
        QCOMPARE(inTwips(label(&c, "lblEtichetta_3")),
                 placed(&c, QRect(mkCalendario::grid::headerLeft(3, size.width()), 405, size.width(), 240)));
        // April keeps its 30 days after the resize.
        QCOMPARE(visibleDays(&c), 30);
        // A tiny control does not break the grid.
        c.resize(10, 10);
        QCOMPARE(visibleDays(&c), 30);
        // At 10×10 pixels the cells collapse to zero width, yet April still shows exactly 30 days,
        // so visibility follows the month and not the size.
        QCOMPARE(cell(&c, 1)->width(), 0);
    }

    void steppingMonths_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("year");
        // A typed year is only edit text, so the list keeps 2024 selected. Stepping past either
        // end adds the new year there, but a year already in the list, such as 2025, is not added
        // again.
        QTest::addColumn<bool>("typed"); // typed into the box rather than picked in the list
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("years");
        const QStringList plain = {"2022", "2023", "2024", "2025", "2026"};
        QTest::newRow("next") << 3 << "2024" << false << "cmdNext" << "aprile 2024" << plain;
        QTest::newRow("previous") << 3 << "2024" << false << "cmdPrev" << "febbraio 2024" << plain;
        QTest::newRow("next from December") << 12 << "2024" << false << "cmdNext" << "gennaio 2025" << plain;
        QTest::newRow("previous from January")
                << 1 << "2024" << false << "cmdPrev" << "dicembre 2023" << plain;
        QTest::newRow("next from the last December")
                << 12 << "2026" << false << "cmdNext" << "gennaio 2027" << plain + QStringList({"2027"});
        QTest::newRow("previous from the first January")
                << 1 << "2022" << false << "cmdPrev" << "dicembre 2021" << QStringList({"2021"}) + plain;
        QTest::newRow("next from a typed December")
                << 12 << "2031" << true << "cmdNext" << "gennaio 2032" << plain + QStringList({"2032"});
        QTest::newRow("previous from a typed January")
                << 1 << "1999" << true << "cmdPrev" << "dicembre 1998" << QStringList({"1998"}) + plain;
        QTest::newRow("previous from a typed January in the list")
                << 1 << "2026" << true << "cmdPrev" << "dicembre 2025" << plain;
    }

    void steppingMonths()
    {
        QFETCH(int, month);
        QFETCH(QString, year);
        QFETCH(bool, typed);
        QFETCH(QString, button);
        QFETCH(QString, shown);
        QFETCH(QStringList, years);
        platform::FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        marnokCalendario c;
        QComboBox *anno = combo(&c, "cboAnno");
        if (typed)
            anno->setEditText(year); // the list keeps 2024 selected
        else
            anno->setCurrentIndex(anno->findText(year));
        combo(&c, "cboMese")->setCurrentIndex(month - 1);
        QTest::mouseClick(c.findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(lblData(&c), shown);
        QCOMPARE(items(anno), years);
        // The edit text, the item at the current index and shownYear() must all match the caption,
        // so stepping selects the list item and does not only change the text.
        QCOMPARE(anno->currentText(), shown.section(' ', 1));
        QCOMPARE(anno->itemText(anno->currentIndex()), shown.section(' ', 1));
        QCOMPARE(QString::number(c.shownYear()), shown.section(' ', 1));
    }

    void typingAYear()
    {
        platform::FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        // A HostForm is used so the line edit can take focus and receive key events.
        HostForm host;
        marnokCalendario *c = host.control;
        QLineEdit *edit = combo(c, "cboAnno")->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "203");
        QCOMPARE(edit->text(), QString("203"));
        // With only three digits the calendar keeps the year it had.
        QCOMPARE(lblData(c), QString("marzo 2024"));
        QCOMPARE(c->shownYear(), 2024);
        QCOMPARE(visibleDays(c), 31);
        QTest::keyClick(edit, 'x');
        QTest::keyClick(edit, '.');
        // Letters and punctuation are rejected, leaving the text unchanged.
        QCOMPARE(edit->text(), QString("203"));
        QTest::keyClick(edit, '6');
        QCOMPARE(lblData(c), QString("marzo 2036"));
        QCOMPARE(c->shownYear(), 2036);
        // The fourth digit applies 2036 at once, and 1 March 2036 falls on a Saturday.
        QCOMPARE(headers(c).first(), QString("sab"));
        // A fifth digit is dropped unless it replaces a selection; Backspace always passes.
        QTest::keyClick(edit, '7');
        QCOMPARE(edit->text(), QString("2036"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString("203"));
        // Backspacing to three digits leaves the last four-digit year shown.
        QCOMPARE(lblData(c), QString("marzo 2036"));
        QTest::keyClick(edit, '1');
        QCOMPARE(lblData(c), QString("marzo 2031"));
        edit->selectAll();
        QTest::keyClick(edit, '2');
        QCOMPARE(edit->text(), QString("2"));
        // Typed years do not join the list.
        QCOMPARE(items(combo(c, "cboAnno")), QStringList({"2022", "2023", "2024", "2025", "2026"}));
    }

    void aNewBookingInABandAsksTheHost_data()
    {
        QTest::addColumn<QString>("band");
        // One row per band. Each cell's add button is named "add" followed by the band.
        for (const char *band : {"MATTINA", "PRANZO", "POMERIGGIO", "CENA", "NOTTE"})
            QTest::newRow(band) << QString::fromLatin1(band);
    }

    void aNewBookingInABandAsksTheHost()
    {
        QFETCH(QString, band);
        platform::FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        HostForm host;
        Recorder recorder(host.control);
        showMonth(host.control, 1, 2024);
        // Each click records the date of the cell clicked, so the month shown when clicking
        // decides which date is sent.
        QTest::mouseClick(cell(host.control, 1)->findChild<QToolButton *>("add" + band), Qt::LeftButton);
        showMonth(host.control, 3, 2024);
        QTest::mouseClick(cell(host.control, 15)->findChild<QToolButton *>("add" + band), Qt::LeftButton);
        QCOMPARE(recorder.events, QStringList({"AddRicevimento 01/01/2024 45292 '" + band + "'",
                                               "AddRicevimento 15/03/2024 45366 '" + band + "'"}));
    }

    void theDayMenuAsksTheHost_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("event");
        // The menu's Ricevimento entry passes an empty band (''), unlike the band add buttons.
        QTest::newRow("Ricevimento") << "mnuRicevimento" << "AddRicevimento 01/01/2024 45292 ''";
        QTest::newRow("Fattura") << "mnuFattura" << "AddFattura 01/01/2024 45292";
        QTest::newRow("Servizio") << "mnuServizio" << "AddServizio 01/01/2024 45292";
        QTest::newRow("Scadenza") << "mnuScadenza" << "AddScadenza 01/01/2024 45292";
        QTest::newRow("Prima Nota") << "mnuPrimaNota" << "AddPrimaNota 01/01/2024 45292";
        QTest::newRow("Bozza Prima Nota") << "mnuBozzaPrimaNota" << "AddBozzaPrimaNota 01/01/2024 45292";
    }

    void theDayMenuAsksTheHost()
    {
        QFETCH(QString, item);
        QFETCH(QString, event);
        platform::FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        HostForm host;
        Recorder recorder(host.control);
        showMonth(host.control, 1, 2024);
        openMenu(host.control, 1);
        auto *menu = host.control->findChild<QMenu *>("mnuMenu");
        QVERIFY(menu->isVisible());
        QStringList captions;
        for (QAction *a : menu->actions())
            captions << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(captions, QStringList({"lunedì 01/01/2024", "-", "Ricevimento", "-", "Fattura", "Servizio",
                                        "Scadenza", "-", "Prima Nota", "Bozza Prima Nota"}));
        // The menu keeps its day even when the month changes under it.
        showMonth(host.control, 2, 2024);
        // The event still carries 01/01/2024 after the switch to February.
        menu->findChild<QAction *>(item)->trigger();
        menu->close();
        QCOMPARE(recorder.events, QStringList({event}));

        // The day's own entry does nothing.
        showMonth(host.control, 1, 2024);
        openMenu(host.control, 29);
        // Opening on day 29 shows that the first entry's caption follows the cell last
        // right-clicked.
        QCOMPARE(menu->actions().first()->text(), QString("lunedì 29/01/2024"));
        menu->actions().first()->trigger();
        menu->close();
        // Still one event: triggering the date entry recorded nothing.
        QCOMPARE(recorder.events.size(), 1);
    }

    void anEmptyBandRaisesNothing()
    {
        platform::FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        HostForm host;
        Recorder recorder(host.control);
        // No database is connected. The driver would cancel a pick list, and shows counts how many
        // lists opened.
        PickDriver driver(PickDriver::cancel());
        // An empty band raises no event and opens no pick list.
        QTest::mouseClick(cell(host.control, 3)->findChild<QPushButton *>("CENA"), Qt::LeftButton);
        QCOMPARE(recorder.events, QStringList());
        QCOMPARE(driver.shows, 0);
    }

    void enabledIsSavedInThePropertyBag()
    {
        platform::FakeClock clock;
        marnokCalendario c;
        QVERIFY(c.Enabled());
        controlkit::PropertyBag bag;
        c.WriteProperties(bag);
        // Enabled at its default of true writes no key at all.
        QCOMPARE(bag.keys(), QStringList());

        QSignalSpy changed(&c, &marnokCalendario::propertyChanged);
        QVERIFY(c.setProperty("Enabled", false));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString("Enabled"));
        QVERIFY(!c.isEnabled());
        // Disabling the control also disables its child combos.
        QVERIFY(!combo(&c, "cboMese")->isEnabled());
        c.WriteProperties(bag);
        QCOMPARE(bag.keys(), QStringList({"Enabled"}));
        QCOMPARE(bag.ReadProperty("Enabled"), QVariant(false));

        marnokCalendario loaded;
        QSignalSpy loadedChanged(&loaded, &marnokCalendario::propertyChanged);
        loaded.ReadProperties(bag);
        QCOMPARE(loaded.Enabled(), false);
        QCOMPARE(loaded.property("Enabled").toBool(), false);
        // Loading from a bag sets the state without emitting propertyChanged, unlike setProperty.
        QCOMPARE(loadedChanged.size(), 0);
        loaded.ReadProperties(controlkit::PropertyBag());
        // A bag without the key restores the default true; it does not keep the earlier false.
        QCOMPARE(loaded.Enabled(), true);
        loaded.setEnabled(false);
        loaded.InitProperties();
        // InitProperties likewise resets to true.
        QCOMPARE(loaded.Enabled(), true);
    }

    void enabledIsTheControlsOwnState()
    {
        platform::FakeClock clock;
        HostForm host;
        host.window.setEnabled(false);
        // In Qt a child's isEnabled() follows a disabled window, but Enabled() reports only the
        // control's own flag and stays true.
        QVERIFY(host.control->Enabled());
        host.window.setEnabled(true);
    }

    // --- database ---------------------------------------------------------------------------

    void bookingsLandInTheirDayAndBand_data() { db::testing::addEngineRows(); }

    void bookingsLandInTheirDayAndBand()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(contratti::create(database.db(), Bookings));
        platform::FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        platform::FakePrompter prompter;
        marnokCalendario c;
        // On failure the message shows lastError().
        QVERIFY2(c.Connetti(database.db()), qPrintable(c.lastError().text()));
        QCOMPARE(bookings(&c), MarchBookings);
        // Connecting again shows every booking once.
        QVERIFY(c.Connetti(database.db()));
        QCOMPARE(bookings(&c), MarchBookings);

        QTest::mouseClick(c.findChild<QPushButton *>("cmdNext"), Qt::LeftButton);
        // April 2024 shows booking 22 on day 1. February 2024 shows 29 February (lowercase
        // "pomeriggio"). March 2023 shows only 27, so the year is matched as well as the month.
        QCOMPARE(bookings(&c), QStringList({"1 PRANZO=22|"}));
        showMonth(&c, 2, 2024);
        QCOMPARE(bookings(&c), QStringList({"29 POMERIGGIO=23|"}));
        showMonth(&c, 3, 2023);
        QCOMPARE(bookings(&c), QStringList({"15 MATTINA=27|"}));
        showMonth(&c, 5, 2024);
        QCOMPARE(bookings(&c), QStringList());
        // A load that finds nothing is not an error, so no message appears.
        QCOMPARE(prompter.messages.size(), 0);

        // A booking added by the host shows on the next Connetti or month change, not on Refresh.
        showMonth(&c, 3, 2024);
        QSqlQuery q(database.db());
        // Booking 40 is inserted straight into the table, outside the control.
        QVERIFY(db::exec(q, "INSERT INTO CONTRATTI (ID, Data_Prenotazione, Fascia_Oraria) VALUES (?, ?, ?)",
                         {40, QDate(2024, 3, 2), "Notte"}));
        c.Refresh();
        // Refresh does not reload: the March texts are unchanged.
        QCOMPARE(bookings(&c), MarchBookings);
        QVERIFY(c.Connetti(database.db()));
        // After Connetti the new row sits in day 2 NOTTE, between the entries for days 1 and 15.
        QCOMPARE(bookings(&c), QStringList({"1 MATTINA=8|", "1 CENA=7|", "2 NOTTE=40|", "15 MATTINA=12|15|",
                                            "31 NOTTE=21|"}));
    }

    void choosingABand_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("day");
        // Day 1 CENA holds only booking 7, which is selected without a list. Day 15 MATTINA holds
        // 12 and 15, so a two-row list opens, and confirming "15" selects it while cancelling
        // selects nothing. Day 15 CENA is empty.
        QTest::addColumn<QString>("band");
        // Empty means no list is expected, "cancel" cancels, and any other text confirms the row
        // with that text.
        QTest::addColumn<QString>("pick"); // what the user does in the pick list
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("shows");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " one booking")
                    << engine << 1 << "CENA" << "" << QStringList({"SelezionaRicevimento 7"}) << 0;
            QTest::newRow(e + " two, confirm the second")
                    << engine << 15 << "MATTINA" << "15" << QStringList({"SelezionaRicevimento 15"}) << 1;
            QTest::newRow(e + " two, cancel") << engine << 15 << "MATTINA" << "cancel" << QStringList() << 1;
            QTest::newRow(e + " empty band") << engine << 15 << "CENA" << "" << QStringList() << 0;
        }
    }

    void choosingABand()
    {
        QFETCH(QString, engine);
        QFETCH(int, day);
        QFETCH(QString, band);
        QFETCH(QString, pick);
        QFETCH(QStringList, events);
        QFETCH(int, shows);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(contratti::create(database.db(), Bookings));
        platform::FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        HostForm host;
        QVERIFY(host.control->Connetti(database.db()));
        Recorder recorder(host.control);
        PickDriver driver(pick == "cancel" ? PickDriver::cancel() : PickDriver::confirm(pick));
        QTest::mouseClick(cell(host.control, day)->findChild<QPushButton *>(band), Qt::LeftButton);
        QCOMPARE(recorder.events, events);
        QCOMPARE(driver.shows, shows);
        // In every row the pick list ends up closed.
        QVERIFY(!driver.stayedOpen);
        if (shows)
            QCOMPARE(driver.rows.size(), 2);
    }

    void aFailingConnectionNeverEndsTheHost_data() { db::testing::addEngineRows(); }

    void aFailingConnectionNeverEndsTheHost()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        // The clock is in December so that cmdNext crosses the year and changes both combos.
        platform::FakeClock clock(QDateTime(QDate(2024, 12, 10), QTime(9, 0)));
        platform::FakePrompter prompter;
        HostForm host;
        marnokCalendario *c = host.control;

        // No table: Connetti fails with the driver's cause and shows nothing itself.
        QVERIFY(!c->Connetti(database.db()));
        QVERIFY(c->lastError().isValid());
        QVERIFY(!c->lastError().text().isEmpty());
        QCOMPARE(prompter.messages.size(), 0);

        QVERIFY(contratti::create(database.db(), Bookings));
        QVERIFY(c->Connetti(database.db()));
        // A successful Connetti clears the previous error.
        QVERIFY(!c->lastError().isValid());

        // The host closes its connection: the next month change (December to January, two list
        // changes) reports it once and the calendar keeps working.
        QSqlDatabase closed = database.db();
        // Copies of a QSqlDatabase refer to the same connection, so closing this copy closes the
        // one the control uses.
        closed.close();
        QTest::mouseClick(c->findChild<QPushButton *>("cmdNext"), Qt::LeftButton);
        QCOMPARE(lblData(c), QString("gennaio 2025"));
        // One message for the whole change, even though both combos changed. The text is prefixed
        // with "Descrizione:" and uses the exclamation icon.
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().text, QString("Impossibile caricare le prenotazioni del mese.\n"
                                               "Descrizione: La connessione al database è chiusa"));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Exclamation);
        // The month is still drawn in full, only without bookings.
        QCOMPARE(visibleDays(c), 31);
        QCOMPARE(bookings(c), QStringList());
        QVERIFY(!c->Connetti(closed));
        QCOMPARE(c->lastError().text(), QString("La connessione al database è chiusa"));

        // No connection at all.
        QVERIFY(!c->Connetti(QSqlDatabase()));
        QCOMPARE(c->lastError().text(), QString("Connessione al database non valida"));
        QTest::mouseClick(c->findChild<QPushButton *>("cmdPrev"), Qt::LeftButton);
        // The next month change reports the invalid connection, so even the failed Connetti
        // replaced the connection the control loads from.
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.last().text, QString("Impossibile caricare le prenotazioni del mese.\n"
                                               "Descrizione: Connessione al database non valida"));
    }

    void aLostTableIsReportedWithTheDriversCause_data() { db::testing::addEngineRows(); }

    void aLostTableIsReportedWithTheDriversCause()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(contratti::create(database.db(), Bookings));
        platform::FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        platform::FakePrompter prompter;
        marnokCalendario c;
        QVERIFY(c.Connetti(database.db()));
        QSqlQuery q(database.db());
        // The table is dropped after a successful connection, so only the next load fails.
        QVERIFY(q.exec("DROP TABLE CONTRATTI"));
        showMonth(&c, 4, 2024);
        QCOMPARE(prompter.messages.size(), 1);
        const QString text = prompter.last().text;
        const QString head = "Impossibile caricare le prenotazioni del mese.\nErrore Nr: ";
        QVERIFY2(text.startsWith(head), qPrintable(text));
        // Checked case-insensitively, since engines differ in how they spell the table name in
        // their messages.
        QVERIFY2(text.contains("contratti", Qt::CaseInsensitive), qPrintable(text));
    }

    // Bookings another workstation holds are no fault: the box tells the reason in Italian,
    // without the engine's number and English, for information.
    void aHeldTableIsToldInItalian()
    {
        // PostgreSQL only, because the test relies on its LOCK TABLE and lock_timeout.
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        QVERIFY(contratti::create(database.db(), Bookings));
        platform::FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        platform::FakePrompter prompter;
        marnokCalendario c;
        QVERIFY(c.Connetti(database.db()));
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlDatabase altraDb = altra.db();
        QVERIFY(altraDb.transaction());
        QSqlQuery tiene(altraDb);
        // The second connection holds an exclusive lock inside an open transaction until the
        // rollback below.
        QVERIFY(tiene.exec("LOCK TABLE CONTRATTI IN ACCESS EXCLUSIVE MODE"));
        QSqlQuery q(database.db());
        // Applies to the control's connection, so its load fails after 50 ms instead of waiting
        // for the lock.
        QVERIFY(q.exec("SET lock_timeout = '50ms'"));
        showMonth(&c, 4, 2024);
        QVERIFY(altraDb.rollback());
        // texts() is compared whole, so this must be the only message shown.
        QCOMPARE(prompter.texts(), QStringList{"Impossibile caricare le prenotazioni del mese.\n"
                                               "Il record è già in modifica su un'altra postazione"});
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Information);
    }
};

// QTEST_MAIN supplies main() and runs every slot. Because the Q_OBJECT class is defined in this
// .cpp, the .moc file has to be included.
QTEST_MAIN(TestMarnokCalendario)
#include "tst_marnokcalendario.moc"
