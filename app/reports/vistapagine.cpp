/*
 * Scrollable preview that stacks a ReportLayout's pages vertically, each centred with a Gap
 * margin, at m_scale screen pixels per twip. setCurrentPage scrolls to a page's top, while
 * scrollContentsBy works the current page back out of the scroll position; m_scrolling keeps the
 * first from being overridden by the second. Fit modes are reapplied on each resize, and zoomIn,
 * zoomOut and setZoomFactor switch to free zoom. paintEvent draws only the pages crossing the
 * dirty area, each in twips through a painter scale.
 */
#include "app/reports/vistapagine.h"

#include "app/reports/reportlayout.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>

namespace reports {

namespace {

const int Gap = 10; // pixels around and between the pages
const double ZoomStep = 1.25;
const double MinScale = 0.005; // screen pixels per twip
const double MaxScale = 0.5;

} // namespace

VistaPagine::VistaPagine(const ReportLayout &layout, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_layout(layout)
{
    // With the bar always shown, the viewport width that LarghezzaPagina fits does not change when
    // the pages outgrow the window.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Dark);
    // paintEvent fills the exposed area itself with the Dark colour.
    viewport()->setAutoFillBackground(false);
    // Pages are counted from 1; 0 means the layout has none.
    m_current = pageCount() > 0 ? 1 : 0;
}

int VistaPagine::pageCount() const
{
    return m_layout.pageCount();
}

int VistaPagine::currentPage() const
{
    return m_current;
}

void VistaPagine::setCurrentPage(int page)
{
    if (page < 1 || page > pageCount())
        return;
    // setValue calls scrollContentsBy, which would pick the page from the middle of the window;
    // the flag keeps the requested one. Page 3 with pages 1100 px high scrolls to 2 * 1110 = 2220.
    m_scrolling = true;
    verticalScrollBar()->setValue((page - 1) * (pageHeight() + Gap));
    m_scrolling = false;
    if (m_current != page) {
        m_current = page;
        emit previewChanged();
    }
}

double VistaPagine::screenDotsPerTwip() const
{
    return viewport()->logicalDpiY() / TwipsPerInch;
}

double VistaPagine::zoomFactor() const
{
    // A factor of 1 shows the page at its printed size on this screen.
    return m_scale / screenDotsPerTwip();
}

void VistaPagine::setZoomFactor(double factor)
{
    m_zoom = Zoom::Libero;
    setScale(factor * screenDotsPerTwip());
}

void VistaPagine::setZoomMode(Zoom zoom)
{
    m_zoom = zoom;
    const QSizeF page = m_layout.pageSize();
    // With an empty page the mode is kept but the scale is left alone.
    if (page.isEmpty())
        return;
    // Scale at which a page plus one Gap on each side fills the width: 820 px and 16000 twips give
    // (820 - 20) / 16000 = 0.05.
    const double across = (viewport()->width() - 2.0 * Gap) / page.width();
    if (zoom == Zoom::LarghezzaPagina)
        setScale(across);
    else if (zoom == Zoom::PaginaIntera)
        setScale(std::min(across, (viewport()->height() - 2.0 * Gap) / page.height()));
    else
        setScale(m_scale);
}

void VistaPagine::zoomIn()
{
    m_zoom = Zoom::Libero;
    setScale(m_scale * ZoomStep);
}

void VistaPagine::zoomOut()
{
    m_zoom = Zoom::Libero;
    setScale(m_scale / ZoomStep);
}

void VistaPagine::setScale(double scale)
{
    // Kept so the view returns to the same page's top after rescaling rather than to the same
    // pixel offset.
    const int page = m_current;
    m_scale = std::clamp(scale, MinScale, MaxScale);
    updateScrollBars();
    if (page > 0)
        setCurrentPage(page);
    viewport()->update();
    emit previewChanged();
}

int VistaPagine::pageWidth() const
{
    return int(std::ceil(m_layout.pageSize().width() * m_scale));
}

int VistaPagine::pageHeight() const
{
    return int(std::ceil(m_layout.pageSize().height() * m_scale));
}

QRect VistaPagine::pageRect(int page) const
{
    const int width = pageWidth();
    const int left = std::max(Gap, (viewport()->width() - width) / 2);
    // In 64 bits because page index times page height can pass int range; page 3 at 1100 px
    // scrolled by 500 tops at 10 + 2220 - 500 = 1730.
    const qint64 top = Gap + qint64(page - 1) * (pageHeight() + Gap) - verticalScrollBar()->value();
    return QRect(left - horizontalScrollBar()->value(), int(top), width, pageHeight());
}

void VistaPagine::updateScrollBars()
{
    // Three pages of 1100 px in an 800 px window give 10 + 3 * 1110 = 3340, a range of 0 to 2540.
    const qint64 height = Gap + qint64(pageCount()) * (pageHeight() + Gap);
    const qint64 room = std::max<qint64>(0, height - viewport()->height());
    verticalScrollBar()->setRange(0, int(std::min<qint64>(room, INT_MAX)));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, pageHeight() / 20));
    horizontalScrollBar()->setRange(0, std::max(0, pageWidth() + 2 * Gap - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, pageWidth() / 20));
}

void VistaPagine::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A fitted zoom follows the new window size; free zoom only refreshes the scroll bars.
    setZoomMode(m_zoom);
}

void VistaPagine::scrollContentsBy(int dx, int dy)
{
    viewport()->update();
    if (m_scrolling || dy == 0 || pageCount() == 0)
        return;
    // The page across the middle of the window, or the one just above a gap there.
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2 - Gap;
    // Scrolled to 2000 in an 800 px window: middle = 2000 + 400 - 10 = 2390, 2390 / 1110 = 2, so
    // page 3.
    const int page = std::clamp(middle / (pageHeight() + Gap) + 1, 1, pageCount());
    Q_UNUSED(dx)
    if (page != m_current) {
        m_current = page;
        emit previewChanged();
    }
}

void VistaPagine::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Dark));
    if (pageCount() == 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The page is painted in twips, which the painter brings to the size of the zoom: its texts
    // are laid out as finely as the layout measured them, and one that fits its column on paper
    // fits it on the screen. At the screen's own resolution a small font takes the nearest whole
    // pixel size, up to a twentieth wider, and would wrap onto a line its row cannot show.
    const int step = pageHeight() + Gap;
    const int top = verticalScrollBar()->value() + area.top();
    // Skips the pages above the dirty area without computing their rectangles.
    const int first = std::clamp((top - Gap) / step + 1, 1, pageCount());
    for (int page = first; page <= pageCount(); ++page) {
        const QRect r = pageRect(page);
        // Every later page lies lower still, so the loop can end.
        if (r.top() > area.bottom())
            break;
        if (!r.intersects(area))
            continue;
        painter.fillRect(r, Qt::white);
        painter.save();
        painter.setClipRect(r.intersected(area));
        painter.translate(r.topLeft());
        // From here on coordinates are twips; paintPage takes a 0-based index.
        painter.scale(m_scale, m_scale);
        m_layout.paintPage(painter, page - 1);
        painter.restore();
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // The border is drawn after restore, in unscaled pixels, just outside the top and left
        // edges.
        painter.drawRect(r.adjusted(-1, -1, 0, 0));
    }
}

} // namespace reports
