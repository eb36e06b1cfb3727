#pragma once

#include "app/reports/reportdata.h"
#include "app/reports/reportdesign.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QPrinter;

namespace reports {

// An item as it stands on a page: its final text and its place in twips from the paper's corner.
struct PlacedItem
{
    const ReportItem *item = nullptr;
    QString band;
    QRectF rect;
    QString text;
};

struct ReportPage
{
    QList<PlacedItem> items;
};

// A design laid out over a data tree on pages of one size. The pages are made in two passes:
// the bands are placed first, then "%p" and "%P" become the page number and the page count.
class ReportLayout
{
public:
    ReportLayout() = default;
    ReportLayout(const ReportDesign &design, const ReportTree &tree, const QPageLayout &page);

    const ReportDesign &design() const { return *m_design; }
    // The paper, its orientation and no margins: the design's own margins are in the pages.
    QPageLayout pageLayout() const { return m_page; }
    QSizeF pageSize() const { return m_size; } // twips
    int pageCount() const { return int(m_pages.size()); }
    const QList<ReportPage> &pages() const { return m_pages; }

    // One line per item: page, band, item, text and rectangle (x,y width x height in twips),
    // separated by tabs, pages in order and items as they were placed.
    QString dump() const;

    // Paints a page on a painter whose origin is the paper's corner, at `dotsPerTwip` device
    // units per twip.
    void paintPage(QPainter &painter, int page, double dotsPerTwip) const;
    // A page as a picture at the given resolution, on white.
    QImage pageImage(int page, int dpi) const;
    // Paints the pages of the printer's range (all of them when none is set).
    bool print(QPrinter &printer) const;
    // Writes every page to a PDF file; false with the file's failure, its text as the system
    // gives it, in `error` and its number in `errorNumber`. A file that was there stays as it was.
    bool writePdf(const QString &path, QString *error = nullptr, int *errorNumber = nullptr) const;

private:
    std::shared_ptr<const ReportDesign> m_design;
    QPageLayout m_page;
    QSizeF m_size;
    QList<ReportPage> m_pages;
};

} // namespace reports
