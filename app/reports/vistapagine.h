#pragma once

#include <QAbstractScrollArea>

namespace reports {

class ReportLayout;

// The pages of a laid-out report one under the other, on grey, as the preview shows them. Only
// the pages in sight are painted, each time they come into sight, so that a report of thousands
// of pages opens as fast as one of a single page and keeps no picture of its pages.
class VistaPagine : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class Zoom { Libero, LarghezzaPagina, PaginaIntera };

    explicit VistaPagine(const ReportLayout &layout, QWidget *parent = nullptr);

    int pageCount() const;
    // The page in sight (the one at the top of the window), from 1; 0 with no pages.
    int currentPage() const;
    // Brings page `page` (from 1) to the top of the window; a page out of range does nothing.
    void setCurrentPage(int page);

    Zoom zoomMode() const { return m_zoom; }
    void setZoomMode(Zoom zoom);
    void fitToWidth() { setZoomMode(Zoom::LarghezzaPagina); }
    void fitInView() { setZoomMode(Zoom::PaginaIntera); }
    void zoomIn();
    void zoomOut();
    // 1: the page at its own size on the screen.
    double zoomFactor() const;
    void setZoomFactor(double factor);
    // The place of page `page` (from 1) in the viewport, as it is painted.
    QRect pageRect(int page) const;

signals:
    // The page in sight, the page count or the zoom has changed.
    void previewChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void setScale(double scale);
    void updateScrollBars();
    double screenDotsPerTwip() const;
    int pageHeight() const; // pixels, without the gap
    int pageWidth() const;

    const ReportLayout &m_layout;
    Zoom m_zoom = Zoom::LarghezzaPagina;
    double m_scale = 0.05;
    int m_current = 0;
    bool m_scrolling = false; // setCurrentPage() moves the view
};

} // namespace reports
