/*
 * Implements the owner-drawn menus' drawing helpers on QPainter, built on small pure functions for
 * rounding, gradient and band colours, tile layout and picture placement, which the painting
 * functions call. Colours travel as ColorRef with red in the low byte and pass through
 * TranslateColor, which reads system colours from the application palette, before becoming
 * QColors. A picture with a transparent colour is copied to ARGB32 and its keyed pixels are
 * cleared; it may then be turned into the two-colour disabled look before a single drawImage. The
 * side bar is composed in an off-screen image (gradient, then picture, then caption) and copied to
 * the target painter once. DrawRectangle alone draws through the shared CurrentDC; every other
 * drawing function takes its painter as an argument and returns early when it is null.
 */
#include "app/core/menus/menudisegno.h"

#include "app/core/menus/clsmenuextended.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace core {

// Null until an item draw sets it. In this file only DrawRectangle reads it, and it does nothing
// while it is null.
QPainter *CurrentDC = nullptr;

namespace {

// When this bit is set on a ColorRef, TranslateColor reads the low byte as a GetSysColor index
// instead of an RGB value.
constexpr ColorRef kSystemColourBit = 0x80000000u;
// Red, green and blue are equal in these two constants, so they compare the same against a
// ColorRef (0x00BBGGRR) and a QRgb (0xAARRGGBB).
constexpr ColorRef kLightGrey = 0xC0C0C0u;
constexpr ColorRef kWhite = 0xFFFFFFu;

// These extract the components of a ColorRef: red in bits 0–7, green in 8–15 and blue in 16–23.
// They are the inverse of rgb() below.
int red(ColorRef c) { return int(c & 0xFF); }
int green(ColorRef c) { return int((c >> 8) & 0xFF); }
int blue(ColorRef c) { return int((c >> 16) & 0xFF); }

ColorRef rgb(qint64 r, qint64 g, qint64 b)
{
    // Components outside 0..255 cannot arise from the gradients; clamp to be safe.
    auto clamp = [](qint64 v) { return ColorRef(std::clamp<qint64>(v, 0, 255)); };
    // Each component is clamped before it is shifted, so an out-of-range value cannot spill into a
    // neighbouring byte. For example, rgb(300, -5, 10) gives 0x000A00FF.
    return clamp(r) | (clamp(g) << 8) | (clamp(b) << 16);
}

double logicalDpi(bool horizontal)
{
    // There may be no primary screen, and a screen may report a DPI of zero or less. In both cases
    // 96 is used, so TwipsPerPixelX/Y never divide by zero and stay at 15 when the screen gives
    // nothing usable.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? dpi : 96.0;
}

// pixels × twips-per-pixel gives twips; × 2540 / 1440 converts them to HIMETRIC. For example, at
// 96 DPI (15 twips per pixel), 32 px → 480 twips → 846.67 → 847.
qint32 pixelsToHimetric(int pixels, double twipsPerPixel)
{
    // 1440 twips and 2540 HIMETRIC units make an inch.
    return qint32(RoundHalfEven(pixels * twipsPerPixel * 2540.0 / 1440.0));
}

QImage toArgb(const QImage &image)
{
    // The image is converted only when it is in another format. Callers can then read every pixel
    // as a 32-bit QRgb through scanLine.
    return image.format() == QImage::Format_ARGB32 ? image
                                                   : image.convertToFormat(QImage::Format_ARGB32);
}

// A text cell's top-left corner to the baseline QPainter draws from.
QPoint baselineOf(QPainter *painter, qint32 x, qint32 y)
{
    // QPainter::drawText(QPoint) places the baseline at the point. Adding the font's ascent makes
    // (x, y) the top of the text cell instead.
    return QPoint(x, y + QFontMetrics(painter->font()).ascent());
}

} // namespace

// --- Picture ------------------------------------------------------------------------------

Picture Picture::fromPixmap(const QPixmap &pixmap)
{
    // A null pixmap yields Type None, so isNull() is true and every draw function skips the
    // picture.
    Picture picture;
    picture.Type = pixmap.isNull() ? None : Bitmap;
    picture.bitmap = pixmap;
    return picture;
}

Picture Picture::fromIcon(const QIcon &icon, const QSize &naturalSize)
{
    Picture picture;
    // A null icon likewise yields Type None. naturalSize is kept as given and becomes the size
    // that pixelSize() and the HIMETRIC Width/Height report.
    picture.Type = icon.isNull() ? None : Icon;
    picture.icon = icon;
    picture.iconSize = naturalSize;
    return picture;
}

bool Picture::isNull() const
{
    // A Type other than Bitmap or Icon that is also not None counts as not null. pixelSize() still
    // returns an empty size for it, and DrawPicture/DrawPictureTransparent draw nothing.
    switch (Type) {
    case Bitmap:
        return bitmap.isNull();
    case Icon:
        return icon.isNull();
    default:
        return Type == None;
    }
}

// An icon reports its stored iconSize, not a size taken from the QIcon. Any other type returns an
// invalid QSize, so Width/Height convert its -1 extents.
QSize Picture::pixelSize() const
{
    switch (Type) {
    case Bitmap:
        return bitmap.size();
    case Icon:
        return iconSize;
    default:
        return QSize();
    }
}

// These read the primary screen's DPI on every call, so the result follows the current screen
// setting.
qint32 Picture::Width() const
{
    return pixelsToHimetric(pixelSize().width(), TwipsPerPixelX());
}

qint32 Picture::Height() const
{
    return pixelsToHimetric(pixelSize().height(), TwipsPerPixelY());
}

// --- arithmetic ---------------------------------------------------------------------------

qint64 RoundHalfEven(double value)
{
    // For example, 2.5 gives 2 and 3.5 gives 4. std::nearbyint follows the thread's current
    // floating-point rounding mode, so code that changes that mode changes every rounding here.
    return qint64(std::nearbyint(value)); // the default rounding mode sends halves to even
}

qint64 DivRoundHalfEven(qint64 num, qint64 den)
{
    // C++ division truncates toward zero. The fix-up below turns it into floor division with a
    // remainder in 0..den-1. For example, -7/2 gives quotient -3 and remainder -1, which becomes
    // -4 and 1.
    qint64 quotient = num / den;
    qint64 remainder = num % den;
    if (remainder < 0) { // floor division
        --quotient;
        remainder += den;
    }
    // A remainder past half rounds up. Exactly half rounds up only when the quotient is odd. For
    // example, 5/2 → 2 (q 2 is even), 7/2 → 4, and -7/2 → -4.
    if (2 * remainder > den || (2 * remainder == den && (quotient & 1)))
        ++quotient;
    return quotient;
}

ColorRef VerticalGradientColour(ColorRef startColour, ColorRef endColour, qint32 row, qint32 bottom)
{
    // start + (end - start) * (bottom - row) / bottom, each component
    auto component = [&](int s, int e) {
        // s·bottom + (e−s)·(bottom−row), all over bottom, is s + (e−s)·(bottom−row)/bottom in
        // integers. For example, red 0→200 over bottom 100 gives 200 at row 0, 100 at row 50 and 2
        // at row 99. bottom must be positive.
        return DivRoundHalfEven(qint64(s) * bottom + qint64(e - s) * (bottom - row), bottom);
    };
    return rgb(component(red(startColour), red(endColour)),
               component(green(startColour), green(endColour)),
               component(blue(startColour), blue(endColour)));
}

qint32 BandWidth(qint32 extent)
{
    // Integer division means extents below 1020 all get the minimum of 3. For example, 1000 gives
    // 3 and 2000 gives 7.
    return std::max(extent / 255, 3);
}

ColorRef BandColour(ColorRef nearColour, ColorRef farColour, qint32 band, qint32 bandWidth,
                    qint32 extent)
{
    // Bands 0 and 1 both take the near colour. A non-positive extent also returns it, which avoids
    // dividing by it below.
    if (band <= 1 || extent <= 0)
        return nearColour;
    // near + (far - near) * (band - 1) * bandWidth / extent, each component
    auto component = [&](int n, int f) {
        // For example, near 0, far 255, bandWidth 3, extent 100, band 2: (0 + 255·1·3)/100 = 7.65,
        // which rounds to 8.
        return DivRoundHalfEven(qint64(n) * extent + qint64(f - n) * (band - 1) * bandWidth, extent);
    };
    return rgb(component(red(nearColour), red(farColour)),
               component(green(nearColour), green(farColour)),
               component(blue(nearColour), blue(farColour)));
}

qint16 LowWordSigned(qint32 value)
{
    const qint32 word = value & 0xFFFF;
    // For example, 0x1FFFF keeps 0xFFFF = 65535, which becomes -1, while 0x7FFF stays 32767.
    return qint16(word < 32768 ? word : word - 65536);
}

qint16 WindowsVersionFamily(qint32 platformId, qint32 major, qint32 minor)
{
    // For platform 1 only the minor version decides (0 → 2, 10 → 4). For platform 2 only the major
    // decides (3 → 1, 4 → 3, 5 → 5). Every other combination falls through to 0.
    if (platformId == 1) {
        if (minor == 0)
            return 2;
        if (minor == 10)
            return 4;
    } else if (platformId == 2) {
        if (major == 3)
            return 1;
        if (major == 4)
            return 3;
        if (major == 5)
            return 5;
    }
    return 0;
}

qint16 WindowsVersion()
{
    return 0;
}

QVector<Tile> TileLayout(qint32 x, qint32 y, qint32 width, qint32 height, qint32 srcWidth,
                         qint32 srcHeight)
{
    QVector<Tile> tiles;
    // Any empty destination or pattern gives no tiles, which also keeps positiveMod from dividing
    // by zero.
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return tiles;
    // The pattern is aligned to the origin, so the first row and column start inside it.
    auto positiveMod = [](qint32 a, qint32 b) { return ((a % b) + b) % b; };
    // The double modulo maps a negative coordinate into 0..srcWidth-1. For example, x = -3 with a
    // width-4 pattern: -3 % 4 = -3, +4 = 1, so the column starts at pattern column 1.
    const qint32 firstSrcX = positiveMod(x, srcWidth);
    const qint32 firstSrcY = positiveMod(y, srcHeight);
    qint32 srcY = firstSrcY;
    for (qint32 rowTop = y; rowTop < y + height;) {
        // Each row and column is cut at both the pattern's edge and the destination's edge. For
        // example, x 5, width 10, pattern width 4: columns of 3 (from pattern column 1), 4 and 3,
        // which add up to 10.
        const qint32 rowHeight = std::min(srcHeight - srcY, y + height - rowTop);
        qint32 srcX = firstSrcX;
        for (qint32 colLeft = x; colLeft < x + width;) {
            const qint32 colWidth = std::min(srcWidth - srcX, x + width - colLeft);
            tiles.append({QRect(colLeft, rowTop, colWidth, rowHeight), QPoint(srcX, srcY)});
            colLeft += colWidth;
            // Only the first column and row start part-way into the pattern. Every later one
            // starts at the pattern's edge.
            srcX = 0;
        }
        rowTop += rowHeight;
        srcY = 0;
    }
    return tiles;
}

double TwipsPerPixelX()
{
    return 1440.0 / logicalDpi(true);
}

double TwipsPerPixelY()
{
    return 1440.0 / logicalDpi(false);
}

QRect SideBarPictureRect(const QSize &himetric, const MenuRect &bar, qint32 barTextAlign,
                         double twipsPerPixelX, double twipsPerPixelY)
{
    // HIMETRIC is taken to pixels by these two factors, as the bar always has.
    qint32 w = qint32(RoundHalfEven(himetric.width() / twipsPerPixelX * 0.6));
    // The width and height are scaled by different factors, and the width alone is capped to the
    // bar. For example, HIMETRIC width 846 at 15 twips per pixel: 846/15·0.6 = 33.84 → 34.
    const qint32 h = qint32(RoundHalfEven(himetric.height() / twipsPerPixelY * 0.56));
    qint32 x = 0;
    // Centring is measured from 0 to bar.right; bar.left does not enter. For example, right 40 and
    // w 34 put x at 3. If the picture is wider than that, it is cut to bar.right and starts at 0.
    if (w > bar.right)
        w = bar.right;
    else
        x = qint32(RoundHalfEven((bar.right - w) / 2.0));
    // The bottom placement subtracts the unrounded height and rounds only the result, so y + h can
    // differ from bar.bottom by one.
    const qint32 y = barTextAlign == -1
        ? qint32(RoundHalfEven(bar.bottom - himetric.height() / twipsPerPixelY * 0.56))
        : bar.top;
    return QRect(x, y, w, h);
}

// --- colours ------------------------------------------------------------------------------

ColorRef ToColorRef(const QColor &colour)
{
    // Any alpha in the QColor is dropped, since a ColorRef has no alpha byte.
    return rgb(colour.red(), colour.green(), colour.blue());
}

QColor FromColorRef(ColorRef colour)
{
    return QColor(red(colour), green(colour), blue(colour));
}

ColorRef GetSysColor(int index)
{
    // The palette is read on every call, so a palette change shows up at the next draw without any
    // cache to reset.
    const QPalette palette = QApplication::palette();
    QColor colour;
    switch (index) {
    case COLOR_ACTIVECAPTION:
    case COLOR_HIGHLIGHT:
        colour = palette.color(QPalette::Active, QPalette::Highlight);
        break;
    case COLOR_GRADIENTACTIVECAPTION:
        // lighter(160) is 60% brighter than the active highlight, giving the far end of the
        // active-caption gradient.
        colour = palette.color(QPalette::Active, QPalette::Highlight).lighter(160);
        break;
    case COLOR_INACTIVECAPTION:
        colour = palette.color(QPalette::Mid);
        break;
    case COLOR_MENU:
        colour = palette.color(QPalette::Window);
        break;
    case COLOR_WINDOW:
        colour = palette.color(QPalette::Base);
        break;
    case COLOR_MENUTEXT:
        colour = palette.color(QPalette::WindowText);
        break;
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT:
        colour = palette.color(QPalette::Active, QPalette::HighlightedText);
        break;
    case COLOR_BTNFACE:
        colour = palette.color(QPalette::Button);
        break;
    case COLOR_3DSHADOW:
        colour = palette.color(QPalette::Dark);
        break;
    case COLOR_GRAYTEXT:
        colour = palette.color(QPalette::Disabled, QPalette::Text);
        break;
    case COLOR_BTNTEXT:
        colour = palette.color(QPalette::ButtonText);
        break;
    case COLOR_INACTIVECAPTIONTEXT:
    case COLOR_3DLIGHT:
        colour = palette.color(QPalette::Midlight);
        break;
    case COLOR_3DHILIGHT:
        colour = palette.color(QPalette::Light);
        break;
    case COLOR_3DDKSHADOW:
        colour = palette.color(QPalette::Shadow);
        break;
    default:
        // An index with no case, including any low byte not listed in SysColor, comes out black.
        colour = Qt::black;
        break;
    }
    return ToColorRef(colour);
}

QColor TranslateColor(ColorRef colour)
{
    // For example, 0x8000000F reads index 15 (COLOR_BTNFACE), the palette's button colour. Bits
    // 8–30 of a system colour are ignored.
    if (colour & kSystemColourBit)
        return FromColorRef(GetSysColor(int(colour & 0xFF)));
    return FromColorRef(colour);
}

QFont SystemMenuFont()
{
    return QApplication::font("QMenu");
}

// --- drawing ------------------------------------------------------------------------------

void TileBitmap(QPainter *hdcDest, qint32 x, qint32 y, qint32 width, qint32 height,
                const QImage &hdcSrc, qint32 srcWidth, qint32 srcHeight)
{
    if (!hdcDest || hdcSrc.isNull())
        return;
    // Each tile draws the part of hdcSrc at tile.source with the tile's own size, so
    // srcWidth/srcHeight define the repeat period whatever the image's real size.
    for (const Tile &tile : TileLayout(x, y, width, height, srcWidth, srcHeight))
        hdcDest->drawImage(tile.dest.topLeft(), hdcSrc,
                           QRect(tile.source, tile.dest.size()));
}

void DrawRectangle(qint32 left, qint32 top, qint32 right, qint32 bottom)
{
    // right and bottom are exclusive, so an empty or inverted rectangle draws nothing, not even
    // its outline.
    if (!CurrentDC || right <= left || bottom <= top)
        return;
    // Filled with the brush, outlined with the pen inside the edges: the rectangle covers
    // left .. right - 1 and top .. bottom - 1.
    CurrentDC->fillRect(QRect(left, top, right - left, bottom - top), CurrentDC->brush());
    if (CurrentDC->pen().style() == Qt::NoPen)
        return;
    // A zero (cosmetic) pen width counts as 1, so the inset below is never zero.
    const qreal pen = std::max<qreal>(CurrentDC->pen().widthF(), 1.0);
    // save/restore returns the caller's brush and antialiasing hint after the outline.
    CurrentDC->save();
    CurrentDC->setBrush(Qt::NoBrush);
    CurrentDC->setRenderHint(QPainter::Antialiasing, false);
    const qreal half = pen / 2.0;
    // The outline is inset by half the pen width so the stroke stays inside. For example, left 0,
    // right 10, pen 1: drawRect(0.5, 0.5, 9, 9) covers pixels 0–9 with antialiasing off.
    CurrentDC->drawRect(QRectF(left + half, top + half, right - left - pen, bottom - top - pen));
    CurrentDC->restore();
}

QPen NewPen(qint32 width, ColorRef colour)
{
    // A width below 1 is raised to 1, so NewPen(0, c) still draws one pixel.
    QPen pen(FromColorRef(colour), std::max(width, 1), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    return pen;
}

bool DrawTextAt(qint32 x, qint32 y, const QString &text, ColorRef colour, QPainter *hdc)
{
    if (!hdc)
        return false;
    // Only the pen is swapped. The font and brush are left as the caller set them.
    const QPen previous = hdc->pen();
    hdc->setPen(FromColorRef(colour));
    hdc->drawText(baselineOf(hdc, x, y), text);
    hdc->setPen(previous);
    return true;
}

void DrawPicture(QPainter *hdcDest, qint32 x, qint32 y, qint32 width, qint32 height,
                 const Picture &picture, qint32 srcX, qint32 srcY)
{
    if (!hdcDest || picture.isNull())
        return;
    // A bitmap is copied 1:1 from (srcX, srcY). An icon is scaled into the whole rectangle, and
    // srcX/srcY do not apply to it.
    if (picture.Type == Picture::Bitmap)
        hdcDest->drawPixmap(QPoint(x, y), picture.bitmap, QRect(srcX, srcY, width, height));
    else if (picture.Type == Picture::Icon)
        picture.icon.paint(hdcDest, QRect(x, y, width, height));
}

void DrawPictureTransparent(QPainter *hdcDest, qint32 x, qint32 y, qint32 width, qint32 height,
                            const Picture &picture, qint32 srcX, qint32 srcY,
                            ColorRef transparentColour, bool disabled)
{
    if (!hdcDest || picture.isNull() || width <= 0 || height <= 0)
        return;
    if (picture.Type == Picture::Bitmap) {
        // disabled affects only bitmaps. Each branch converts the pixmap to an image because the
        // keying code works on pixels.
        const QImage source = picture.bitmap.toImage();
        if (disabled)
            BlitDisabled(hdcDest, x, y, width, height, source, srcX, srcY, transparentColour);
        else
            BlitTransparent(hdcDest, x, y, width, height, source, srcX, srcY, transparentColour);
    } else if (picture.Type == Picture::Icon) {
        // The icon at its own size over the transparent colour, which is then left out;
        // an icon has no disabled look of its own.
        QImage cell(width, height, QImage::Format_ARGB32);
        // The icon's own see-through pixels show the fill colour and are then keyed out with it.
        // Semi-transparent edges blend with the fill, and an icon larger than the cell is cut at
        // its edge.
        cell.fill(TranslateColor(transparentColour));
        {
            QPainter painter(&cell);
            // The painter is scoped so it ends before the cell is read by BlitTransparent.
            painter.drawPixmap(0, 0, picture.icon.pixmap(picture.iconSize));
        }
        BlitTransparent(hdcDest, x, y, width, height, cell, 0, 0, transparentColour);
    }
}

QImage TransparentCopy(const QImage &source, const QRect &area, ColorRef transparentColour)
{
    QImage copy = toArgb(source).copy(area); // outside the source stays see-through
    // TranslateColor turns the BGR ColorRef into a QColor, so key is in QRgb (0xRRGGBB) order, the
    // same order as the pixels.
    const QRgb key = TranslateColor(transparentColour).rgb() & 0xFFFFFF;
    for (int row = 0; row < copy.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(copy.scanLine(row));
        for (int col = 0; col < copy.width(); ++col) {
            // Only fully opaque pixels are keyed, so pixels that are already partly see-through
            // keep their colour.
            if (qAlpha(line[col]) == 255 && (line[col] & 0xFFFFFF) == key)
                line[col] = 0;
        }
    }
    return copy;
}

void BlitTransparent(QPainter *hdcDest, qint32 x, qint32 y, qint32 width, qint32 height,
                     const QImage &hdcSrc, qint32 srcX, qint32 srcY, ColorRef transparentColour)
{
    if (!hdcDest || width <= 0 || height <= 0)
        return;
    // The keyed copy is drawn at its own size, which is the requested area.
    hdcDest->drawImage(QPoint(x, y),
                       TransparentCopy(hdcSrc, QRect(srcX, srcY, width, height), transparentColour));
}

void LightGreyToWhite(QImage &image)
{
    // The conversion comes first so the QRgb reads below are valid for any input format.
    image = toArgb(image);
    // Only rows and columns 0–16 are scanned. A smaller image is scanned whole.
    const int last = std::min(17, image.height());
    const int lastCol = std::min(17, image.width());
    for (int row = 0; row < last; ++row) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int col = 0; col < lastCol; ++col) {
            if ((line[col] & 0xFFFFFF) == kLightGrey && qAlpha(line[col]) == 255)
                line[col] = qRgb(255, 255, 255);
        }
    }
}

QImage DisabledLook(const QImage &composite, const QColor &highlight, const QColor &shadow)
{
    const QImage source = toArgb(composite);
    // The extra row and column hold the highlight pass, which is shifted one pixel down and right.
    QImage look(source.width() + 1, source.height() + 1, QImage::Format_ARGB32);
    look.fill(Qt::transparent);
    auto isInk = [](QRgb pixel) {
        // White pixels and fully transparent ones are not ink, so the keyed background and the
        // whitened light grey leave no trace.
        return qAlpha(pixel) > 0 && (pixel & 0xFFFFFF) != kWhite;
    };
    // The shadow pass runs second, so where both passes mark a pixel the shadow colour stays.
    for (int pass = 0; pass < 2; ++pass) {
        const int offset = pass == 0 ? 1 : 0;
        const QRgb colour = (pass == 0 ? highlight : shadow).rgba();
        for (int row = 0; row < source.height(); ++row) {
            const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(row));
            auto *out = reinterpret_cast<QRgb *>(look.scanLine(row + offset));
            for (int col = 0; col < source.width(); ++col) {
                if (isInk(line[col]))
                    out[col + offset] = colour;
            }
        }
    }
    return look;
}

void BlitDisabled(QPainter *hdcDest, qint32 x, qint32 y, qint32 width, qint32 height,
                  const QImage &hdcSrc, qint32 srcX, qint32 srcY, ColorRef transparentColour)
{
    if (!hdcDest || width <= 0 || height <= 0)
        return;
    // The source area is taken before whitening, so only the top-left 17×17 of that area is
    // changed.
    QImage copy = toArgb(hdcSrc).copy(QRect(srcX, srcY, width, height));
    // The light grey face of a toolbar-style picture must not turn into ink.
    LightGreyToWhite(copy);
    const QImage composite = TransparentCopy(copy, copy.rect(), transparentColour);
    // The greyed image is one pixel wider and taller than width × height, so it reaches one pixel
    // past the given rectangle.
    hdcDest->drawImage(QPoint(x, y), DisabledLook(composite, TranslateColor(0x80000000u | COLOR_3DHILIGHT),
                                                  TranslateColor(0x80000000u | COLOR_3DSHADOW)));
}

void PaintSideBar(QPainter *hdc, const MenuRect &rect, const QString &caption,
                  const QString &fontName, qint16 fontSize, ColorRef startColour,
                  ColorRef endColour, ColorRef textColour, const clsMenuExtended *menu)
{
    const int width = rect.right - rect.left;
    // rect's right and bottom are exclusive, so these are the bar's size in pixels.
    const int height = rect.bottom - rect.top;
    if (!hdc || width <= 0 || height <= 0)
        return;
    // Drawn whole in memory and copied in one go, as each item draw repaints it.
    QImage bar(width, height, QImage::Format_ARGB32_Premultiplied);
    bar.fill(Qt::transparent);
    {
        QPainter memory(&bar);
        memory.setRenderHint(QPainter::TextAntialiasing, true);
        // The order matters because each step paints over the last: gradient first, then picture,
        // then caption.
        FillVerticalGradient(&memory, rect, startColour, endColour);
        if (menu && !menu->BarPicture().isNull())
            PaintSideBarPicture(&memory, rect, menu);
        if (!caption.isEmpty()) {
            qint32 x = 3;
            qint32 y = rect.bottom - 5;
            // Any non-zero BarTextStyle stacks the letters, using fontSize. The rotated caption
            // ignores fontSize and takes the system menu font's size.
            if (menu && menu->BarTextStyle() != 0)
                DrawBarTextStacked(&memory, fontName, float(fontSize), x, y, rect.right, caption,
                                   textColour, menu);
            else
                DrawBarTextRotated(90, &memory, fontName, x, y, caption, textColour, menu);
        }
    }
    // Only the finished image reaches the target painter, in a single drawImage.
    hdc->drawImage(QPoint(rect.left, rect.top), bar);
}

void PaintSideBarPicture(QPainter *hdcBar, const MenuRect &rect, const clsMenuExtended *menu)
{
    if (!hdcBar || !menu)
        return;
    const Picture picture = menu->BarPicture();
    if (picture.isNull())
        return;
    // The picture's HIMETRIC size goes back to pixels inside SideBarPictureRect, and it is drawn
    // from its own top-left corner.
    const QRect place = SideBarPictureRect(QSize(picture.Width(), picture.Height()), rect,
                                           menu->BarTextAlign(), TwipsPerPixelX(), TwipsPerPixelY());
    DrawPicture(hdcBar, place.x(), place.y(), place.width(), place.height(), picture, 0, 0);
}

void DrawTextInRect(QPainter *hdc, const QString &text, const MenuRect &rect, qint32 format)
{
    if (!hdc || text.isEmpty())
        return;
    int flags = 0;
    // DT_RIGHT wins over DT_CENTER when both are set. DT_LEFT is 0, so it is what is left when
    // neither is set.
    if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    // Vertical placement applies to a single line only; otherwise the text starts at the top.
    if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        flags |= Qt::AlignBottom;
    else if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        flags |= Qt::AlignVCenter;
    else
        flags |= Qt::AlignTop;
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    // Without DT_NOPREFIX, an ampersand marks the next letter as underlined, so "&File" shows File
    // with F underlined.
    flags |= (format & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    hdc->drawText(rect.toQRect(), flags, text);
}

void DrawTextEmbossed(QPainter *hdc, const QString &text, MenuRect &rect, qint32 format,
                      bool lightShadow)
{
    if (!hdc)
        return;
    const QPen previous = hdc->pen();
    // The first pass draws in the light colour one pixel down and right. The grey pass then draws
    // in place over it, leaving a light edge below and to the right.
    hdc->setPen(FromColorRef(lightShadow ? GetSysColor(COLOR_3DLIGHT) : kWhite));
    rect = {rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    DrawTextInRect(hdc, text, rect, format);
    hdc->setPen(FromColorRef(GetSysColor(COLOR_GRAYTEXT)));
    // Undoing the shift leaves the caller's rect as it came in once both passes are done.
    rect = {rect.left - 1, rect.top - 1, rect.right - 1, rect.bottom - 1};
    DrawTextInRect(hdc, text, rect, format);
    hdc->setPen(previous);
}

void DrawBarTextRotated(qint32 angle, QPainter *hdc, const QString &fontName, qint32 x, qint32 y,
                        const QString &text, ColorRef colour, const clsMenuExtended *menu)
{
    if (!hdc)
        return;
    QFont font(fontName);
    // The pixel size comes from the system menu font, at least 1. fontName sets only the family.
    font.setPixelSize(std::max(1, QFontInfo(SystemMenuFont()).pixelSize()));
    font.setWeight(QFont::DemiBold);
    hdc->save();
    hdc->setFont(font);
    qint32 at = y;
    if (menu && menu->BarTextAlign() == -1)
        at = QFontMetrics(font).horizontalAdvance(text); // ends at the top of the bar
    // Turned counter-clockwise: the text runs upwards from (x, at), its top facing left.
    hdc->translate(x, at);
    hdc->rotate(-angle);
    DrawTextAt(0, 0, text, colour, hdc);
    hdc->restore();
}

void DrawBarTextStacked(QPainter *hdc, const QString &fontName, float fontSize, qint32 &x,
                        qint32 &y, qint32 barWidth, const QString &text, ColorRef colour,
                        const clsMenuExtended *menu)
{
    if (!hdc)
        return;
    QFont font(fontName);
    // The pixel size is fontSize × 1.3, rounded half to even and at least 1. For example, 8 gives
    // 10.4 → 10.
    font.setPixelSize(std::max<qint64>(1, RoundHalfEven(double(fontSize) * 1.3)));
    font.setWeight(QFont::Black);
    hdc->save();
    hdc->setFont(font);
    const QFontMetrics metrics(font);
    const bool fromTop = menu && menu->BarTextAlign() == -1;
    // x and y are reference parameters. After the loop they hold the last letter's x and the y for
    // the letter after it.
    if (fromTop) {
        y = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QString letter = text.mid(i, 1);
            // Each letter is centred alone. For example, bar width 20 and advance 9 give 5.5,
            // which rounds half-even to 6.
            x = qint32(RoundHalfEven((barWidth - metrics.horizontalAdvance(letter)) / 2.0));
            DrawTextAt(x, y, letter, colour, hdc);
            // Letters step by the line height less 2, so they sit 2 pixels closer than plain lines
            // would.
            y += metrics.height() - 2;
        }
    } else {
        // The word stands on the bottom of the bar: last letter first, upwards.
        y -= 10;
        // The caption runs from its last character back to its first, each one placed above the
        // previous one.
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            const QString letter = text.mid(i, 1);
            x = qint32(RoundHalfEven((barWidth - metrics.horizontalAdvance(letter)) / 2.0));
            DrawTextAt(x, y, letter, colour, hdc);
            y -= metrics.height() - 2;
        }
    }
    hdc->restore();
}

void FillVerticalGradient(QPainter *hdc, const MenuRect &rect, ColorRef startColour,
                          ColorRef endColour)
{
    if (!hdc)
        return;
    // System colours are resolved first, because VerticalGradientColour mixes raw RGB components
    // and would mix the flag bits as well.
    const ColorRef start = ToColorRef(TranslateColor(startColour));
    const ColorRef end = ToColorRef(TranslateColor(endColour));
    const qint32 bottom = rect.bottom; // the rectangle's top is taken as 0
    // A bottom of 0 or less draws no rows. Each row is a one-pixel strip across rect's width.
    for (qint32 row = 0; row < bottom; ++row)
        hdc->fillRect(QRect(rect.left, row, rect.right - rect.left, 1),
                      FromColorRef(VerticalGradientColour(start, end, row, bottom)));
}

void FillBandGradient(QPainter *hdc, const MenuRect &rect, ColorRef farColour,
                      ColorRef nearColour, bool vertical)
{
    if (!hdc)
        return;
    const qint32 extent = vertical ? rect.bottom - rect.top : rect.right - rect.left;
    if (extent <= 0)
        return;
    const qint32 band = BandWidth(extent);
    // Band k covers band pixels ending k bands from the near edge, cut at the far edge. For
    // example, extent 10, band 3: bands 0–3 of 3, 3, 3 and 1 pixels.
    for (qint32 k = 0; k * band <= extent; ++k) {
        const QColor colour = FromColorRef(BandColour(nearColour, farColour, k, band, extent));
        if (vertical) {
            const qint32 bottom = rect.bottom - k * band;
            const qint32 top = std::max(bottom - band, rect.top);
            // When extent is a multiple of the band width, the last k gives an empty band, and
            // this check skips it.
            if (bottom > top)
                hdc->fillRect(QRect(rect.left, top, rect.right - rect.left, bottom - top), colour);
        } else {
            const qint32 right = rect.right - k * band;
            const qint32 left = std::max(right - band, rect.left);
            if (right > left)
                hdc->fillRect(QRect(left, rect.top, right - left, rect.bottom - rect.top), colour);
        }
    }
}

void DrawEdge(QPainter *hdc, const MenuRect &rect, qint32 edge, qint32 flags)
{
    if (!hdc)
        return;
    auto sys = [](int index) { return FromColorRef(GetSysColor(index)); };
    MenuRect r = rect;
    auto drawBorder = [&](const QColor &topLeft, const QColor &bottomRight) {
        // A side is at least one pixel long, even when an inner border has shrunk r to nothing.
        const qint32 width = std::max(r.right - r.left, 1);
        const qint32 height = std::max(r.bottom - r.top, 1);
        if (flags & BF_TOP)
            hdc->fillRect(QRect(r.left, r.top, width, 1), topLeft);
        if (flags & BF_LEFT)
            hdc->fillRect(QRect(r.left, r.top, 1, height), topLeft);
        if (flags & BF_BOTTOM)
            hdc->fillRect(QRect(r.left, r.bottom - 1, width, 1), bottomRight);
        if (flags & BF_RIGHT)
            hdc->fillRect(QRect(r.right - 1, r.top, 1, height), bottomRight);
        // The inner border lies one pixel inside, on the drawn sides only.
        r.left += (flags & BF_LEFT) ? 1 : 0;
        r.top += (flags & BF_TOP) ? 1 : 0;
        r.right -= (flags & BF_RIGHT) ? 1 : 0;
        r.bottom -= (flags & BF_BOTTOM) ? 1 : 0;
    };
    // Outer borders come before inner ones, so the inner border lands on the shrunk r. Raised wins
    // over sunken when both bits of a layer are set. EDGE_ETCHED gives a shadow/hilight outer
    // border and a hilight/shadow inner one.
    if (edge & BDR_RAISEDOUTER)
        drawBorder(sys(COLOR_3DLIGHT), sys(COLOR_3DDKSHADOW));
    else if (edge & BDR_SUNKENOUTER)
        drawBorder(sys(COLOR_3DSHADOW), sys(COLOR_3DHILIGHT));
    if (edge & BDR_RAISEDINNER)
        drawBorder(sys(COLOR_3DHILIGHT), sys(COLOR_3DSHADOW));
    else if (edge & BDR_SUNKENINNER)
        drawBorder(sys(COLOR_3DDKSHADOW), sys(COLOR_3DLIGHT));
}

} // namespace core
