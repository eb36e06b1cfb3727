/*
 * Converts between twips and pixels at a given resolution, rounding to the nearest whole value,
 * and sets widget geometry from rectangles given in twips.
 */
#include "platform/controlkit/twips.h"

#include <QRect>
#include <QSize>
#include <QWidget>

#include <cmath>

namespace controlkit {

int twipsToPixels(int twips, int dpi)
{
    // For example, 100 twips at 96 dpi is 6.67, which rounds to 7 pixels.
    return int(std::lround(double(twips) * dpi / TwipsPerInch));
}

int pixelsToTwips(int pixels, int dpi)
{
    return int(std::lround(pixelsToTwipsF(pixels, dpi)));
}

double pixelsToTwipsF(double pixels, int dpi)
{
    // A dpi of zero or less falls back to 96, so 10 pixels give 150 twips.
    return pixels * TwipsPerInch / (dpi > 0 ? dpi : StandardDpi);
}

void setTwipsGeometry(QWidget *widget, int left, int top, int width, int height, int dpi)
{
    widget->setGeometry(twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
                        twipsToPixels(height, dpi));
}

void setTwipsGeometry(QWidget *widget, const QRect &twips, int dpi)
{
    setTwipsGeometry(widget, twips.x(), twips.y(), twips.width(), twips.height(), dpi);
}

QSize twipsSize(int width, int height, int dpi)
{
    return {twipsToPixels(width, dpi), twipsToPixels(height, dpi)};
}

int dpiOf(const QWidget *widget)
{
    // A null widget and a non-positive logical dpi both give 96.
    const int dpi = widget ? widget->logicalDpiX() : StandardDpi;
    return dpi > 0 ? dpi : StandardDpi;
}

} // namespace controlkit
