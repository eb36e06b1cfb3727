#pragma once

class QRect;
class QSize;
class QWidget;

namespace controlkit {

// The controls' saved sizes and mouse positions are in twips: 1440 to the inch, so 15 to the
// pixel at 96 dpi.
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

// A design size in twips, in pixels.
QSize twipsSize(int width, int height, int dpi);

// Places the parts of a control where its design puts them, in twips, at the resolution of
// the control's screen: place(part, left, top, width, height).
class TwipsPlacement
{
public:
    explicit TwipsPlacement(const QWidget *control)
        : m_dpi(dpiOf(control))
    {
    }
    void operator()(QWidget *part, int left, int top, int width, int height) const
    {
        setTwipsGeometry(part, left, top, width, height, m_dpi);
    }

private:
    int m_dpi;
};

} // namespace controlkit
