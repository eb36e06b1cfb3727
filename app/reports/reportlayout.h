#pragma once

#include "app/reports/reportdata.h"
#include "app/reports/reportdesign.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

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

// Told after each page of a print or a PDF: the pages done and the pages to do. False stops the
// task there.
using PageProgress = std::function<bool(int done, int total)>;

// A design laid out over a data tree on pages of one size. The layout keeps, for each page, the
// bands placed on it (band, row and height on the page) and makes a page's items, with their
// texts, only when the page is painted or asked for: a report of many thousand pages takes
// little memory and lays out fast. "%p" and "%P" become the page number and the page count.
class ReportLayout
{
public:
    ReportLayout() = default;
    // The tree must outlive the layout.
    ReportLayout(const ReportDesign &design, const ReportTree &tree, const QPageLayout &page);
    // The layout keeps the tree.
    ReportLayout(const ReportDesign &design, ReportTree &&tree, const QPageLayout &page);

    const ReportDesign &design() const { return *m_design; }
    // The paper, its orientation and no margins: the design's own margins are in the pages.
    QPageLayout pageLayout() const { return m_page; }
    QSizeF pageSize() const { return m_size; } // twips
    int pageCount() const { return int(m_pageStarts.size()); }
    // The items of a page (from 0) as they are painted.
    ReportPage page(int index) const;
    QList<ReportPage> pages() const;

    // One line per item: page, band, item, text and rectangle (x,y width x height in twips),
    // separated by tabs, pages in order and items as they were placed.
    QString dump() const;

    // Paints a page in twips from the paper's corner: the painter brings them to its device.
    void paintPage(QPainter &painter, int page) const;
    // A page as a picture at the given resolution, on white.
    QImage pageImage(int page, int dpi) const;
    // Paints the pages of the printer's range (all of them when none is set). A print stopped
    // by `progress` is aborted, and the result is false. A printer with an output file gets those
    // pages as writePdf() writes them, on the paper chosen for it: a failure is told in `error`
    // and `errorNumber`, and a file that was there stays whole after a failure or a stop.
    bool print(QPrinter &printer, const PageProgress &progress = {}, QString *error = nullptr,
               int *errorNumber = nullptr) const;
    // Writes every page to a PDF file; false with the file's failure in `error`, in the user's
    // words with the system's text below them, and the system's number in `errorNumber`. A file
    // that was there stays as it was; a target that is not a regular file is refused untouched.
    // Stopped by `progress`, it writes nothing and gives false with no error.
    bool writePdf(const QString &path, QString *error = nullptr, int *errorNumber = nullptr,
                  const PageProgress &progress = {}) const;

    // A band on a page: its top in twips from the paper's corner.
    struct PlacedBand
    {
        const ReportBand *band = nullptr;
        const ReportNode *node = nullptr;
        double top = 0;
    };

private:
    void layOut(const ReportDesign &design, const QPageLayout &page);
    // Writes the pages `from` to `to` (from 1) on `paper` as a PDF file, as writePdf() says.
    bool writePdfPages(const QString &path, const QPageLayout &paper, int from, int to, QString *error,
                       int *errorNumber, const PageProgress &progress) const;

    std::shared_ptr<const ReportDesign> m_design;
    std::shared_ptr<const ReportTree> m_tree;
    QPageLayout m_page;
    QSizeF m_size;
    std::vector<PlacedBand> m_bands; // page after page
    std::vector<qsizetype> m_pageStarts; // each page's first band in m_bands
};

} // namespace reports
