/*
 * Builds report items that share a default font, turns a field's value into its display text by
 * format, and adds or finds group bands and items in a design. The layout calls formatValue for
 * each field's text, while group and item let a print procedure reach bands and items by level or
 * name before the run.
 */
#include "app/reports/reportdesign.h"

#include "platform/db/money.h"
#include "platform/db/recordset.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace reports {

namespace {

// Every item made through make() starts with this font; callers may change it on the item
// afterwards.
QFont defaultFont()
{
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    // Shaped text reaches a PDF as ligatures, which a search for the plain letters misses.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

ReportItem make(ReportItem::Kind kind, const QString &name, const QRectF &rect)
{
    ReportItem item;
    item.kind = kind;
    item.name = name;
    item.rect = rect;
    item.font = defaultFont();
    return item;
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// A null or invalid value gives empty text whatever the format.
QString formatValue(const QVariant &value, Format format)
{
    if (value.isNull() || !value.isValid())
        return {};
    const bool isMoney = value.metaType() == QMetaType::fromType<Money>();
    switch (format) {
    case Format::Euro: {
        // A value that reads as an amount is shown as one; a convertible double is used only when
        // it fits the amounts' range.
        std::optional<Money> amount = db::readAmount(value);
        // A double beyond the amounts' range shows as it is, not as an amount it is not.
        if (!amount && value.canConvert<double>() && Money::fromDouble(value.toDouble()).inRange())
            amount = Money::fromDouble(value.toDouble());
        return amount ? QStringLiteral("€ ") + amount->toString(2) : value.toString();
    }
    case Format::Whole: {
        if (isMoney) {
            // Money rounds to zero decimals, halves away from zero, and units divided by Scale
            // gives the whole number.
            const Money whole = db::amountOrZero(value).rounded(0, Money::Rounding::HalfAwayFromZero);
            return QString::number(whole.units() / Money::Scale);
        }
        bool ok = false;
        const double number = value.toDouble(&ok);
        // std::round also rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. Text that
        // is not a number shows as it stands.
        return ok ? QString::number(qint64(std::round(number))) : value.toString();
    }
    case Format::Date: {
        if (value.metaType() == QMetaType::fromType<QDate>())
            return dateText(value.toDate());
        if (value.metaType() == QMetaType::fromType<QDateTime>())
            return dateText(value.toDateTime().date());
        bool ok = false;
        // A number is read as yyyymmdd: number / 10000 is the year, number / 100 % 100 the month
        // and number % 100 the day. An impossible combination makes an invalid QDate, so the text
        // is empty.
        const qint64 number = value.toLongLong(&ok);
        // Zero gives empty text; a value that is not a number shows its own text.
        if (!ok || number == 0)
            return ok ? QString() : value.toString();
        return dateText(QDate(int(number / 10000), int(number / 100 % 100), int(number % 100)));
    }
    case Format::Plain:
        break;
    }
    // Plain Money and doubles use a decimal comma in place of the point.
    if (isMoney)
        return db::amountOrZero(value).toSqlText().replace(u'.', u',');
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return decimal::fromDouble(value.toDouble()).replace(u'.', u',');
    case QMetaType::QDate:
        return dateText(value.toDate());
    default:
        return value.toString();
    }
}

ReportItem ReportItem::label(const QString &name, const QRectF &rect, const QString &caption)
{
    ReportItem item = make(Kind::Label, name, rect);
    item.text = caption;
    return item;
}

ReportItem ReportItem::field(const QString &name, const QRectF &rect, const QString &field, Format format)
{
    ReportItem item = make(Kind::Field, name, rect);
    item.text = field;
    item.format = format;
    // Only Euro and Whole fields align right; every other format keeps the default left alignment.
    if (format == Format::Euro || format == Format::Whole)
        item.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return item;
}

ReportItem ReportItem::image(const QString &name, const QRectF &rect, const QImage &picture)
{
    ReportItem item = make(Kind::Picture, name, rect);
    item.picture = picture;
    return item;
}

ReportItem ReportItem::line(const QString &name, const QRectF &rect, double width)
{
    ReportItem item = make(Kind::Line, name, rect);
    item.border = width;
    return item;
}

ReportItem ReportItem::box(const QString &name, const QRectF &rect, double border, const QColor &fill)
{
    ReportItem item = make(Kind::Box, name, rect);
    item.border = border;
    item.fill = fill;
    return item;
}

GroupBands &ReportDesign::group(int level, const QString &levelName)
{
    // Missing levels are filled with empty bands, so asking for level 2 on an empty list appends
    // three, and only level 2's bands get names here.
    while (groups.size() <= level) {
        GroupBands bands;
        groups.append(bands);
    }
    GroupBands &bands = groups[level];
    // A name that is already set is kept.
    if (bands.header.name.isEmpty())
        bands.header.name = levelName + QStringLiteral("_Intestazione");
    if (bands.footer.name.isEmpty())
        bands.footer.name = levelName + QStringLiteral("_Piede");
    return bands;
}

ReportItem *ReportDesign::item(const QString &nome)
{
    // Bands are searched in print order: report header, page header, each group's header then
    // footer, detail, page footer, report footer. The first match wins.
    QList<ReportBand *> bands{&reportHeader, &pageHeader};
    for (GroupBands &g : groups) {
        bands.append(&g.header);
        bands.append(&g.footer);
    }
    bands += {&detail, &pageFooter, &reportFooter};
    for (ReportBand *band : bands) {
        for (ReportItem &item : band->items) {
            if (item.name == nome)
                return &item;
        }
    }
    return nullptr;
}

} // namespace reports
