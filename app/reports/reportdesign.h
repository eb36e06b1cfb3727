#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <optional>

// A report design: bands of items placed in twips (1440 to the inch) over the rows of a report
// data tree. Designs are plain values: a print procedure takes one, changes a caption where it
// must, and hands it to the run.
namespace reports {

constexpr double TwipsPerInch = 1440.0;
constexpr double TwipsPerMm = TwipsPerInch / 25.4;

constexpr double mm(double millimetres) { return millimetres * TwipsPerMm; }

// How a field shows its value.
enum class Format {
    Plain,  // as it stands; a decimal with a comma
    Euro,   // "€ 1.234,50", "€ -15,00"
    Whole,  // a whole number, halves away from zero
    Date,   // dd/MM/yyyy, from a date or a yyyymmdd number
};

// The text of a value in a field of the given format; empty for a null.
QString formatValue(const QVariant &value, Format format);

struct ReportItem
{
    enum class Kind { Label, Field, Picture, Line, Box };

    Kind kind = Kind::Label;
    QString name;
    QRectF rect;   // twips, from the band's top-left corner
    // A label's caption ("%p" and "%P" stand for the page number and the page count), or the
    // name of the field a field shows.
    QString text;
    Format format = Format::Plain;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    QColor fill;            // invalid: transparent
    double border = 0;      // twips; 0: none. A line's width when it has none of its own.
    QColor borderColor = Qt::black;
    bool canGrow = false;   // a field that wraps its text and grows downwards to hold it
    QImage picture;

    static ReportItem label(const QString &name, const QRectF &rect, const QString &caption);
    static ReportItem field(const QString &name, const QRectF &rect, const QString &field,
                            Format format = Format::Plain);
    static ReportItem image(const QString &name, const QRectF &rect, const QImage &picture);
    // From the rectangle's top-left to its bottom-right corner: a zero height gives a rule.
    static ReportItem line(const QString &name, const QRectF &rect, double width = 15);
    static ReportItem box(const QString &name, const QRectF &rect, double border = 15,
                          const QColor &fill = {});
};

struct ReportBand
{
    QString name;
    double height = 0; // twips; a band of height 0 without items is not printed
    QList<ReportItem> items;

    bool isEmpty() const { return items.isEmpty() && height <= 0; }
    ReportItem &add(const ReportItem &item)
    {
        items.append(item);
        return items.last();
    }
};

// The sections of one level of the data tree above the detail.
struct GroupBands
{
    ReportBand header;
    ReportBand footer;
};

struct ReportDesign
{
    QString name;     // the report's kind: one preview per name
    QString caption;  // the preview window's title
    // Unset: the orientation kept by the printer set-up.
    std::optional<QPageLayout::Orientation> orientation;
    double marginLeft = mm(10);
    double marginTop = mm(10);
    double marginRight = mm(10);
    double marginBottom = mm(10);

    ReportBand reportHeader{QStringLiteral("IntestazioneReport"), 0, {}};
    ReportBand pageHeader{QStringLiteral("IntestazionePagina"), 0, {}};
    // One per level of the data tree above the innermost one, outermost first.
    QList<GroupBands> groups;
    ReportBand detail{QStringLiteral("Dettaglio"), 0, {}};
    ReportBand pageFooter{QStringLiteral("PiePagina"), 0, {}};
    ReportBand reportFooter{QStringLiteral("PieReport"), 0, {}};

    // The group bands of a level, made when missing and named after the level.
    GroupBands &group(int level, const QString &levelName);
    // The first item of that name in any band, or nullptr.
    ReportItem *item(const QString &name);
};

} // namespace reports
