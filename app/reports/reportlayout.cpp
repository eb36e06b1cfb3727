#include "app/reports/reportlayout.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

namespace reports {

namespace {

// Text is measured at 1440 dots per inch, so that a measure is in twips.
const QPaintDevice *measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(TwipsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QFont reportFont(QFont font)
{
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

int textFlags(const ReportItem &item)
{
    return int(item.alignment) | (item.canGrow ? int(Qt::TextWordWrap) : 0);
}

bool hasPageCounters(const QString &text)
{
    return text.contains(QLatin1String("%p")) || text.contains(QLatin1String("%P"));
}

class Paginator
{
public:
    Paginator(const ReportDesign &design, const ReportTree &tree, QSizeF size, QList<ReportPage> &pages)
        : m_design(design), m_tree(tree), m_size(size), m_pages(pages)
    {
    }

    void run()
    {
        const ReportNode &root = m_tree.root();
        m_bottom = m_size.height() - m_design.marginBottom - m_design.pageFooter.height;
        startPage(root, true);
        walk(root);
        place(m_design.reportFooter, root);
        finishPage(root);
        // Second pass: the page count is known.
        const QString count = QString::number(m_pages.size());
        for (int p = 0; p < m_pages.size(); ++p) {
            const QString number = QString::number(p + 1);
            for (PlacedItem &placed : m_pages[p].items) {
                if (placed.item->kind == ReportItem::Kind::Label && hasPageCounters(placed.text))
                    placed.text = QString(placed.text).replace(QLatin1String("%P"), count)
                                      .replace(QLatin1String("%p"), number);
            }
        }
    }

private:
    void walk(const ReportNode &node)
    {
        const int inner = m_tree.levelCount() - 1;
        for (const ReportNode *child : node.children()) {
            const int level = child->level();
            if (level >= inner) {
                place(m_design.detail, *child);
                continue;
            }
            const GroupBands *bands = level < m_design.groups.size() ? &m_design.groups.at(level) : nullptr;
            if (bands)
                place(bands->header, *child);
            walk(*child);
            if (bands)
                place(bands->footer, *child);
        }
    }

    QString textOf(const ReportItem &item, const ReportNode &node) const
    {
        switch (item.kind) {
        case ReportItem::Kind::Label: return item.text;
        case ReportItem::Kind::Field: return formatValue(node.value(item.text), item.format);
        default: return {};
        }
    }

    // The band's items with their texts, grown where a can-grow field needs more lines; the
    // band's height comes back.
    double arrange(const ReportBand &band, const ReportNode &node, QList<PlacedItem> &out)
    {
        out.clear();
        out.reserve(band.items.size());
        QList<QPair<double, double>> growths; // bottom of a grown item, its growth
        for (const ReportItem &item : band.items) {
            PlacedItem placed{&item, band.name, item.rect, textOf(item, node)};
            if (item.canGrow && !placed.text.isEmpty()) {
                QFontMetricsF &metrics = metricsFor(item.font);
                const QRectF needed = metrics.boundingRect(QRectF(0, 0, item.rect.width(), 1e9),
                                                           textFlags(item), placed.text);
                if (needed.height() > item.rect.height()) {
                    growths.append({item.rect.bottom(), needed.height() - item.rect.height()});
                    placed.rect.setHeight(needed.height());
                }
            }
            out.append(placed);
        }
        double height = band.height;
        if (!growths.isEmpty()) {
            double most = 0;
            for (PlacedItem &placed : out) {
                double shift = 0;
                for (const auto &[bottom, growth] : std::as_const(growths)) {
                    if (placed.item->rect.top() >= bottom)
                        shift = std::max(shift, growth);
                }
                placed.rect.translate(0, shift);
                most = std::max(most, placed.rect.bottom());
            }
            for (const auto &[bottom, growth] : std::as_const(growths))
                height = std::max(height, band.height + growth);
            height = std::max(height, most);
        }
        return height;
    }

    QFontMetricsF &metricsFor(const QFont &font)
    {
        const QString key = font.key();
        auto it = m_metrics.find(key);
        if (it == m_metrics.end())
            it = m_metrics.insert(key, QFontMetricsF(reportFont(font), measuringDevice()));
        return *it;
    }

    void put(const QList<PlacedItem> &items, double y)
    {
        ReportPage &page = m_pages.last();
        for (PlacedItem placed : items) {
            placed.rect.translate(m_design.marginLeft, y);
            page.items.append(std::move(placed));
        }
    }

    void place(const ReportBand &band, const ReportNode &node)
    {
        if (band.isEmpty())
            return;
        const double height = arrange(band, node, m_items);
        // A band that does not fit goes whole to the next page, unless it starts a page already.
        if (m_y + height > m_bottom && m_y > m_pageStart) {
            finishPage(m_tree.root());
            startPage(m_tree.root(), false);
        }
        put(m_items, m_y);
        m_y += height;
    }

    void startPage(const ReportNode &root, bool first)
    {
        m_pages.append(ReportPage());
        m_y = m_design.marginTop;
        m_pageStart = m_y;
        if (first && !m_design.reportHeader.isEmpty()) {
            m_y += arrange(m_design.reportHeader, root, m_fixed);
            put(m_fixed, m_pageStart);
        }
        if (!m_design.pageHeader.isEmpty()) {
            const double top = m_y;
            m_y += arrange(m_design.pageHeader, root, m_fixed);
            put(m_fixed, top);
        }
        m_pageStart = m_y;
    }

    void finishPage(const ReportNode &root)
    {
        if (m_design.pageFooter.isEmpty())
            return;
        arrange(m_design.pageFooter, root, m_fixed);
        put(m_fixed, m_size.height() - m_design.marginBottom - m_design.pageFooter.height);
    }

    const ReportDesign &m_design;
    const ReportTree &m_tree;
    QSizeF m_size;
    QList<ReportPage> &m_pages;
    double m_y = 0;
    double m_pageStart = 0;
    double m_bottom = 0;
    QList<PlacedItem> m_items; // the band being placed
    QList<PlacedItem> m_fixed; // page and report headers and footers, placed meanwhile
    QHash<QString, QFontMetricsF> m_metrics;
};

QRectF scaled(const QRectF &r, double k)
{
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

} // namespace

ReportLayout::ReportLayout(const ReportDesign &design, const ReportTree &tree, const QPageLayout &page)
    : m_design(std::make_shared<const ReportDesign>(design))
    , m_page(page.pageSize(), page.orientation(), QMarginsF(0, 0, 0, 0))
{
    // In millimetres: points are rounded to whole ones.
    const QRectF paper = m_page.fullRect(QPageLayout::Millimeter);
    m_size = QSizeF(paper.width() * TwipsPerMm, paper.height() * TwipsPerMm);
    Paginator(*m_design, tree, m_size, m_pages).run();
}

QString ReportLayout::dump() const
{
    QString out;
    for (int p = 0; p < m_pages.size(); ++p) {
        for (const PlacedItem &placed : m_pages.at(p).items) {
            const QRect r = placed.rect.toRect();
            const QString rect = QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            // One pass, so that a '%' in a text is never taken for a place of the format.
            out += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                       .arg(QString::number(p + 1), placed.band, placed.item->name, placed.text, rect);
        }
    }
    return out;
}

void ReportLayout::paintPage(QPainter &painter, int page, double dotsPerTwip) const
{
    if (page < 0 || page >= m_pages.size())
        return;
    const double k = dotsPerTwip;
    painter.save();
    for (const PlacedItem &placed : m_pages.at(page).items) {
        const ReportItem &item = *placed.item;
        const QRectF r = scaled(placed.rect, k);
        switch (item.kind) {
        case ReportItem::Kind::Line:
            painter.setPen(QPen(item.borderColor, std::max(item.border, 1.0) * k));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ReportItem::Kind::Box:
            painter.setPen(item.border > 0 ? QPen(item.borderColor, item.border * k) : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        case ReportItem::Kind::Picture:
            if (!item.picture.isNull())
                painter.drawImage(r, item.picture);
            break;
        case ReportItem::Kind::Label:
        case ReportItem::Kind::Field:
            if (item.fill.isValid())
                painter.fillRect(r, item.fill);
            if (item.border > 0) {
                painter.setPen(QPen(item.borderColor, item.border * k));
                painter.drawRect(r);
            }
            if (!placed.text.isEmpty()) {
                painter.setFont(reportFont(item.font));
                painter.setPen(QPen(item.color, k * 15));
                painter.drawText(r, textFlags(item), placed.text);
            }
            break;
        }
    }
    painter.restore();
}

QImage ReportLayout::pageImage(int page, int dpi) const
{
    const double k = dpi / TwipsPerInch;
    QImage image(qCeil(m_size.width() * k), qCeil(m_size.height() * k), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, page, k);
    return image;
}

bool ReportLayout::print(QPrinter &printer) const
{
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    int from = printer.fromPage();
    int to = printer.toPage();
    if (from <= 0 || to <= 0) {
        from = 1;
        to = pageCount();
    }
    to = std::min(to, pageCount());
    const double k = printer.resolution() / TwipsPerInch;
    for (int p = from; p <= to; ++p) {
        if (p > from)
            printer.newPage();
        paintPage(painter, p - 1, k);
    }
    return painter.end();
}

bool ReportLayout::writePdf(const QString &path, QString *error, int *errorNumber) const
{
    // The pages are made in memory and written in one go: QPdfWriter says nothing of a write
    // that fails (a full disk), the file does. An existing file is replaced only by a whole PDF.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(m_page);
        writer.setTitle(m_design->caption);
        writer.setCreator(QStringLiteral("Vendaro"));
        QPainter painter(&writer);
        const double k = writer.resolution() / TwipsPerInch;
        for (int p = 0; p < pageCount(); ++p) {
            if (p > 0)
                writer.newPage();
            paintPage(painter, p, k);
        }
    }
    QSaveFile file(path);
    // Unbuffered, so that each write reaches the disk here; one cut short (the disk filled up)
    // says why only when the rest is tried again.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qint64 scritti = 0, n = 0; ok && scritti < pdf.size(); scritti += n) {
        n = file.write(pdf.constData() + scritti, pdf.size() - scritti);
        ok = n > 0;
    }
    if (ok && file.flush() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    if (errorNumber)
        *errorNumber = int(file.error());
    file.cancelWriting();
    return false;
}

} // namespace reports
