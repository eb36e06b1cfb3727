#include "platform/controlkit/twips.h"

#include <QWidget>

#include <cmath>

namespace controlkit {

int twipsToPixels(int twips, int dpi)
{
    return int(std::lround(double(twips) * dpi / TwipsPerInch));
}

int pixelsToTwips(int pixels, int dpi)
{
    return int(std::lround(pixelsToTwipsF(pixels, dpi)));
}

double pixelsToTwipsF(double pixels, int dpi)
{
    return pixels * TwipsPerInch / (dpi > 0 ? dpi : StandardDpi);
}

int dpiOf(const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiX() : StandardDpi;
    return dpi > 0 ? dpi : StandardDpi;
}

} // namespace controlkit
