#include "app/reports/reportlayout.h"

#include "platform/ui/scritturafile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QVarLengthArray>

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

// A band's items over a row, with their texts, grown where a can-grow field needs more lines.
class Arranger
{
public:
    // True when the band's height may depend on its row.
    static bool grows(const ReportBand &band)
    {
        return std::any_of(band.items.cbegin(), band.items.cend(),
                           [](const ReportItem &item) { return item.canGrow; });
    }

    // The band's height over the row: only its growing items' texts are made.
    double height(const ReportBand &band, const ReportNode &node)
    {
        if (!grows(band))
            return band.height;
        m_growths.clear();
        m_rects.clear();
        for (const ReportItem &item : band.items) {
            QRectF &rect = m_rects.emplace_back(item.rect);
            if (item.canGrow)
                grow(item, textOf(item, node), rect);
        }
        return settle(band, [&](qsizetype i) -> QRectF & { return m_rects[i]; });
    }

    // The band's items in `out`, at their places in the band; the band's height comes back.
    double arrange(const ReportBand &band, const ReportNode &node, QList<PlacedItem> &out)
    {
        out.clear();
        out.reserve(band.items.size());
        m_growths.clear();
        for (const ReportItem &item : band.items) {
            PlacedItem &placed = out.emplaceBack(PlacedItem{&item, band.name, item.rect, textOf(item, node)});
            if (item.canGrow)
                grow(item, placed.text, placed.rect);
        }
        return settle(band, [&](qsizetype i) -> QRectF & { return out[i].rect; });
    }

private:
    static QString textOf(const ReportItem &item, const ReportNode &node)
    {
        switch (item.kind) {
        case ReportItem::Kind::Label: return item.text;
        case ReportItem::Kind::Field: return formatValue(node.value(item.text), item.format);
        default: return {};
        }
    }

    // A growing item's rectangle made as tall as its text needs, the growth kept.
    void grow(const ReportItem &item, const QString &text, QRectF &rect)
    {
        if (text.isEmpty())
            return;
        const double needed = neededHeight(item, text);
        if (needed > item.rect.height()) {
            m_growths.append({item.rect.bottom(), needed - item.rect.height()});
            rect.setHeight(needed);
        }
    }

    // Every item moved down by the most that an item above it grew; the band's height over
    // them comes back. `rectOf(i)` is the i-th item's rectangle, already grown.
    template <typename RectOf>
    double settle(const ReportBand &band, RectOf rectOf) const
    {
        double height = band.height;
        if (m_growths.isEmpty())
            return height;
        double most = 0;
        for (qsizetype i = 0; i < band.items.size(); ++i) {
            double shift = 0;
            for (const auto &[bottom, growth] : m_growths) {
                if (band.items.at(i).rect.top() >= bottom)
                    shift = std::max(shift, growth);
            }
            QRectF &rect = rectOf(i);
            rect.translate(0, shift);
            most = std::max(most, rect.bottom());
        }
        for (const auto &[bottom, growth] : m_growths)
            height = std::max(height, band.height + growth);
        return std::max(height, most);
    }

    // The height of a growing item's text wrapped in its width; a text met before is not
    // measured again.
    double neededHeight(const ReportItem &item, const QString &text)
    {
        // A design has few growing items: they are looked for one by one.
        auto mine = std::find_if(m_heights.begin(), m_heights.end(),
                                 [&](const auto &heights) { return heights.first == &item; });
        if (mine == m_heights.end())
            mine = m_heights.insert(mine, {&item, {}});
        QHash<QString, double> &known = mine->second;
        auto it = known.constFind(text);
        if (it != known.cend())
            return *it;
        if (known.size() >= 10000) // a column of all different texts
            known.clear();
        const QRectF needed = metricsFor(item.font).boundingRect(QRectF(0, 0, item.rect.width(), 1e9),
                                                                  textFlags(item), text);
        known.insert(text, needed.height());
        return needed.height();
    }

    QFontMetricsF &metricsFor(const QFont &font)
    {
        const QString key = font.key();
        auto it = m_metrics.find(key);
        if (it == m_metrics.end())
            it = m_metrics.insert(key, QFontMetricsF(reportFont(font), measuringDevice()));
        return *it;
    }

    QHash<QString, QFontMetricsF> m_metrics;
    std::vector<std::pair<const ReportItem *, QHash<QString, double>>> m_heights;
    QVarLengthArray<std::pair<double, double>, 8> m_growths; // bottom of a grown item, its growth
    QVarLengthArray<QRectF, 32> m_rects;
};

// Places the bands on pages: a band that does not fit goes whole to the next page.
class Paginator
{
public:
    using PlacedBand = ReportLayout::PlacedBand;

    Paginator(const ReportDesign &design, const ReportTree &tree, QSizeF size, std::vector<PlacedBand> &bands,
              std::vector<qsizetype> &pageStarts)
        : m_design(design), m_tree(tree), m_size(size), m_bands(bands), m_pageStarts(pageStarts)
    {
    }

    void run()
    {
        const ReportNode &root = m_tree.root();
        m_bottom = m_size.height() - m_design.marginBottom - m_design.pageFooter.height;
        // About a band for each row and a few for each page: taken at once, the room is not
        // copied again and again as it grows.
        m_bands.reserve(size_t(m_tree.nodeCount() + m_tree.nodeCount() / 8 + 16));
        startPage(root, true);
        walk(root);
        place(m_design.reportFooter, root);
        finishPage(root);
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

    void place(const ReportBand &band, const ReportNode &node)
    {
        if (band.isEmpty())
            return;
        const double height = m_arranger.height(band, node);
        // A band that does not fit goes whole to the next page, unless it starts a page already.
        if (m_y + height > m_bottom && m_y > m_pageStart) {
            finishPage(m_tree.root());
            startPage(m_tree.root(), false);
        }
        m_bands.push_back({&band, &node, m_y});
        m_y += height;
    }

    void startPage(const ReportNode &root, bool first)
    {
        m_pageStarts.push_back(qsizetype(m_bands.size()));
        m_y = m_design.marginTop;
        if (first && !m_design.reportHeader.isEmpty()) {
            m_bands.push_back({&m_design.reportHeader, &root, m_y});
            m_y += m_arranger.height(m_design.reportHeader, root);
        }
        if (!m_design.pageHeader.isEmpty()) {
            m_bands.push_back({&m_design.pageHeader, &root, m_y});
            m_y += m_arranger.height(m_design.pageHeader, root);
        }
        m_pageStart = m_y;
    }

    void finishPage(const ReportNode &root)
    {
        if (m_design.pageFooter.isEmpty())
            return;
        m_bands.push_back({&m_design.pageFooter, &root,
                           m_size.height() - m_design.marginBottom - m_design.pageFooter.height});
    }

    const ReportDesign &m_design;
    const ReportTree &m_tree;
    QSizeF m_size;
    std::vector<PlacedBand> &m_bands;
    std::vector<qsizetype> &m_pageStarts;
    double m_y = 0;
    double m_pageStart = 0;
    double m_bottom = 0;
    Arranger m_arranger;
};

} // namespace

ReportLayout::ReportLayout(const ReportDesign &design, const ReportTree &tree, const QPageLayout &page)
    : m_tree(&tree, [](const ReportTree *) {})
{
    layOut(design, page);
}

ReportLayout::ReportLayout(const ReportDesign &design, ReportTree &&tree, const QPageLayout &page)
    : m_tree(std::make_shared<const ReportTree>(std::move(tree)))
{
    layOut(design, page);
}

void ReportLayout::layOut(const ReportDesign &design, const QPageLayout &page)
{
    m_design = std::make_shared<const ReportDesign>(design);
    m_page = QPageLayout(page.pageSize(), page.orientation(), QMarginsF(0, 0, 0, 0));
    // In millimetres: points are rounded to whole ones.
    const QRectF paper = m_page.fullRect(QPageLayout::Millimeter);
    m_size = QSizeF(paper.width() * TwipsPerMm, paper.height() * TwipsPerMm);
    Paginator(*m_design, *m_tree, m_size, m_bands, m_pageStarts).run();
    if (m_bands.capacity() > m_bands.size() + m_bands.size() / 4)
        m_bands.shrink_to_fit();
    m_pageStarts.shrink_to_fit();
}

ReportPage ReportLayout::page(int index) const
{
    ReportPage out;
    if (index < 0 || index >= pageCount())
        return out;
    const qsizetype first = m_pageStarts[size_t(index)];
    const qsizetype end =
        index + 1 < pageCount() ? m_pageStarts[size_t(index) + 1] : qsizetype(m_bands.size());
    const QString number = QString::number(index + 1);
    const QString count = QString::number(pageCount());
    Arranger arranger;
    QList<PlacedItem> items;
    for (qsizetype b = first; b < end; ++b) {
        const PlacedBand &placed = m_bands[size_t(b)];
        arranger.arrange(*placed.band, *placed.node, items);
        for (PlacedItem &item : items) {
            item.rect.translate(m_design->marginLeft, placed.top);
            if (item.item->kind == ReportItem::Kind::Label && hasPageCounters(item.text))
                item.text.replace(QLatin1String("%P"), count).replace(QLatin1String("%p"), number);
            out.items.append(std::move(item));
        }
    }
    return out;
}

QList<ReportPage> ReportLayout::pages() const
{
    QList<ReportPage> out;
    out.reserve(pageCount());
    for (int p = 0; p < pageCount(); ++p)
        out.append(page(p));
    return out;
}

QString ReportLayout::dump() const
{
    QString out;
    for (int p = 0; p < pageCount(); ++p) {
        for (const PlacedItem &placed : page(p).items) {
            const QRect r = placed.rect.toRect();
            const QString rect = QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            // One pass, so that a '%' in a text is never taken for a place of the format.
            out += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                       .arg(QString::number(p + 1), placed.band, placed.item->name, placed.text, rect);
        }
    }
    return out;
}

void ReportLayout::paintPage(QPainter &painter, int page) const
{
    if (page < 0 || page >= pageCount())
        return;
    // Fonts are in points, which the device turns into its own dots: painted in twips, they are
    // sized to those, and the texts are laid out as finely as the layout measured them.
    const double fontScale = TwipsPerInch / painter.device()->logicalDpiY();
    painter.save();
    const ReportPage items = this->page(page);
    for (const PlacedItem &placed : items.items) {
        const ReportItem &item = *placed.item;
        const QRectF &r = placed.rect;
        switch (item.kind) {
        case ReportItem::Kind::Line:
            painter.setPen(QPen(item.borderColor, std::max(item.border, 1.0)));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ReportItem::Kind::Box:
            painter.setPen(item.border > 0 ? QPen(item.borderColor, item.border) : QPen(Qt::NoPen));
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
                painter.setPen(QPen(item.borderColor, item.border));
                painter.drawRect(r);
            }
            if (!placed.text.isEmpty()) {
                QFont font = reportFont(item.font);
                if (font.pointSizeF() > 0)
                    font.setPointSizeF(font.pointSizeF() * fontScale);
                painter.setFont(font);
                painter.setPen(QPen(item.color, 15));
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
    painter.scale(k, k);
    paintPage(painter, page);
    return image;
}

bool ReportLayout::print(QPrinter &printer, const PageProgress &progress, QString *error,
                         int *errorNumber) const
{
    int from = printer.fromPage();
    int to = printer.toPage();
    if (from <= 0 || to <= 0) {
        from = 1;
        to = pageCount();
    }
    to = std::min(to, pageCount());
    // A print to a file never lets the printer write the target itself: it would cut an older
    // file short on a full disk, drop it on a stop and feed a device or a pipe without a word.
    if (!printer.outputFileName().isEmpty()) {
        const QPageLayout carta(printer.pageLayout().pageSize(), printer.pageLayout().orientation(),
                                QMarginsF());
        return writePdfPages(printer.outputFileName(), carta, from, to, error, errorNumber, progress);
    }
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double k = printer.resolution() / TwipsPerInch;
    painter.scale(k, k);
    const int total = to - from + 1;
    for (int p = from; p <= to; ++p) {
        if (p > from)
            printer.newPage();
        paintPage(painter, p - 1);
        if (progress && !progress(p - from + 1, total)) {
            // A printer that cannot drop the job prints what it has been given.
            printer.abort();
            painter.end();
            return false;
        }
    }
    return painter.end();
}

bool ReportLayout::writePdf(const QString &path, QString *error, int *errorNumber,
                            const PageProgress &progress) const
{
    return writePdfPages(path, m_page, 1, pageCount(), error, errorNumber, progress);
}

bool ReportLayout::writePdfPages(const QString &path, const QPageLayout &paper, int from, int to,
                                 QString *error, int *errorNumber, const PageProgress &progress) const
{
    if (error)
        error->clear();
    if (errorNumber)
        *errorNumber = 0;
    // The pages are made in memory and written in one go: QPdfWriter says nothing of a write
    // that fails (a full disk), the file does. An existing file is replaced only by a whole PDF.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(paper);
        writer.setTitle(m_design->caption);
        writer.setCreator(QStringLiteral("Vendaro"));
        QPainter painter(&writer);
        const double k = writer.resolution() / TwipsPerInch;
        painter.scale(k, k);
        const int total = to - from + 1;
        for (int p = from; p <= to; ++p) {
            if (p > from)
                writer.newPage();
            paintPage(painter, p - 1);
            if (progress && !progress(p - from + 1, total))
                return false;
        }
    }
    const std::optional<platform::ErroreFile> errore = platform::scriviFile(path, pdf);
    if (!errore)
        return true;
    if (error)
        *error = errore->testo();
    if (errorNumber)
        *errorNumber = errore->numero;
    return false;
}

} // namespace reports
