/*
 * Date, band-text and grid arithmetic for the calendar, kept apart from any widget. Bands map to
 * and from the fixed names in BandNames. Booking dates become serial day numbers counted from
 * SerialEpoch, or are read back from driver values. Band texts are built and parsed as runs of
 * "id|". The grid helpers place day cells, in twips, in seven columns under the headers.
 */
#include "controls/calendar/calendarmath.h"

#include <QDateTime>

#include <cmath>

namespace mkCalendario {

namespace {

const char *const BandNames[BandCount] = {"MATTINA", "PRANZO", "POMERIGGIO", "CENA", "NOTTE"};

// The day before the first day of the serial count (the first day itself is 1).
const QDate SerialEpoch(1899, 12, 30);

} // namespace

QString bandName(Band band)
{
    // The enum value indexes BandNames directly, so the enum order and the array order must stay
    // the same.
    return QString::fromLatin1(BandNames[int(band)]);
}

std::optional<Band> bandOf(const QString &fasciaOraria)
{
    const QString upper = fasciaOraria.toUpper();
    for (int i = 0; i < BandCount; ++i) {
        if (upper == QLatin1String(BandNames[i]))
            return Band(i);
    }
    return std::nullopt;
}

qint32 serialDay(const QDate &date)
{
    // The epoch's next day gives 1. Qt's daysTo gives 0 when either date is invalid.
    return qint32(SerialEpoch.daysTo(date));
}

int GiorniDelMese(int month, int year)
{
    const QDate first(year, month, 1);
    return first.isValid() ? first.daysInMonth() : 0;
}

std::optional<int> yearOf(const QString &text)
{
    if (text.size() != 4)
        return std::nullopt;
    bool ok = false;
    const int year = text.toInt(&ok);
    // Four characters alone are not enough: "0099" parses to 99 and is refused, while "0123" gives
    // 123.
    if (!ok || year < 100 || year > 9999)
        return std::nullopt;
    return year;
}

QDate dateOfValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        break;
    }
    // SQLite keeps a date as ISO text, possibly with a time after it.
    const QString text = value.toString().trimmed();
    // Only the first ten characters are parsed, so any time after a yyyy-MM-dd date is dropped.
    // Text that does not start with an ISO date gives an invalid date.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

QString appendBooking(const QString &bandText, qint32 id)
{
    return bandText + QString::number(id) + QLatin1Char('|');
}

QList<qint32> bookingIds(const QString &bandText)
{
    QList<qint32> ids;
    for (const QString &part : bandText.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 id = part.trimmed().toInt(&ok);
        if (ok && id > 0)
            ids.append(id);
    }
    return ids;
}

bool holdsOneBooking(const QString &bandText)
{
    const qsizetype bar = bandText.indexOf(QLatin1Char('|'));
    // "12|" has its bar at 2 with size 3, so it is true. "12|15|" has its first bar at 2 but size
    // 6, so it is false. Empty text has no bar, so it is false.
    return bar >= 0 && bar == bandText.size() - 1;
}

namespace grid {

QPoint dayPosition(int day)
{
    // Day 1 is (0,0), day 7 is (6,0) and day 8 is (0,1). A 31-day month reaches row 4, which is
    // why cellSize divides by five rows.
    return {(day - 1) % Columns, (day - 1) / Columns};
}

QRect dayCellRect(int day, const QSize &cell)
{
    const QPoint p = dayPosition(day);
    return {p.x() * (cell.width() + Gap), FirstRowTop + p.y() * (cell.height() + Gap), cell.width(),
            cell.height()};
}

QSize cellSize(const QSize &control)
{
    const int rows = 5;
    // The design size 8220×5445 gives a height of (5445 − 690 − 4·60)/5 = 903 and a width of (8220
    // − 6·60)/7 ≈ 1122.86, rounded to 1123.
    const double height = (control.height() - FirstRowTop - (rows - 1) * Gap) / double(rows);
    const double width = (control.width() - (Columns - 1) * Gap) / double(Columns);
    return {qMax(0, int(std::lround(width))), qMax(0, int(std::lround(height)))};
}

int headerLeft(int column, int cellWidth)
{
    return column * (cellWidth + Gap);
}

} // namespace grid

} // namespace mkCalendario
