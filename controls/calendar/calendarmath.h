#pragma once

#include <QDate>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

#include <optional>

// The calendar's arithmetic, apart from its widgets: dates, the grid in twips and the band
// texts of the day cells.
namespace mkCalendario {

// The five time bands of a day, in the order a day cell shows them.
enum class Band { MATTINA, PRANZO, POMERIGGIO, CENA, NOTTE };
constexpr int BandCount = 5;

// "MATTINA", "PRANZO", "POMERIGGIO", "CENA" or "NOTTE".
QString bandName(Band band);
// The band a booking's Fascia_Oraria names, compared after upper-casing only (a blank before
// the name is no match); nothing for an empty or unknown text.
std::optional<Band> bandOf(const QString &fasciaOraria);

// The serial day number of the events: days from 30 December 1899 (1 January 2024 is 45292).
qint32 serialDay(const QDate &date);

// The number of days of the month (28 to 31); 0 for a month or year no date has.
int GiorniDelMese(int month, int year);

// The year a year text shows when the month can be drawn: exactly four characters, a whole
// number, and a year dates can have (100 to 9999).
std::optional<int> yearOf(const QString &text);

// The day a booking's date value falls on: a date (or date and time) from the driver, or its
// ISO text as SQLite keeps it. An invalid date when the value is empty or not a date.
QDate dateOfValue(const QVariant &value);

// Band texts: each booking's identifier in decimal followed by "|", as in "12|15|".
QString appendBooking(const QString &bandText, qint32 id);
// The identifiers of a band text, in order; parts that are not whole numbers above 0 are left
// out.
QList<qint32> bookingIds(const QString &bandText);
// Whether the text holds exactly one booking (its first "|" is its last character).
bool holdsOneBooking(const QString &bandText);

// The grid, in twips. Day 1 always takes the first column, so the columns' weekdays follow the
// month's first day; every cell has the same size and 60 twips lie between cells.
namespace grid {

constexpr int Gap = 60;
constexpr int TemplateBottom = 630;         // the hidden template cell's bottom edge
constexpr int FirstRowTop = TemplateBottom + Gap;
constexpr int HeaderTop = 405;
constexpr int HeaderHeight = 240;
constexpr int Columns = 7;

// Column (x) and row (y) of a day, both from 0.
QPoint dayPosition(int day);
// Where the cell of a day goes for cells of the given size.
QRect dayCellRect(int day, const QSize &cell);
// The cell size for a control of the given size: five rows under the headers and seven columns
// with their gaps, each side rounded to a whole number and never below 0.
QSize cellSize(const QSize &control);
// The left edge of weekday header `column` (0 to 6).
int headerLeft(int column, int cellWidth);

} // namespace grid

} // namespace mkCalendario
