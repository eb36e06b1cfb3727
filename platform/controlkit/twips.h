#pragma once

class QRect;
class QWidget;

namespace controlkit {

// The original's controls measure in twips: 1440 to the inch, so 15 to the pixel at 96 dpi.
constexpr int TwipsPerInch = 1440;
constexpr int StandardDpi = 96;

int twipsToPixels(int twips, int dpi = StandardDpi);
int pixelsToTwips(int pixels, int dpi = StandardDpi);
double pixelsToTwipsF(double pixels, int dpi = StandardDpi);

// Places a part of a control at the position and size the design gives in twips.
void setTwipsGeometry(QWidget *widget, int left, int top, int width, int height, int dpi);
void setTwipsGeometry(QWidget *widget, const QRect &twips, int dpi);

// The horizontal resolution the conversions use for a widget (its screen's logical dpi).
int dpiOf(const QWidget *widget);

} // namespace controlkit
