#pragma once

// Drawing helpers of the owner-drawn menus: pictures with one colour left out or in the
// greyed look, text in a colour or embossed, the two gradients, the tiled background and the
// side bar with its picture and upright caption. Everything draws on a QPainter.

#include <QIcon>
#include <QImage>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

class QFont;
class QPainter;
class clsMenuExtended;

namespace core {

// A colour as the menu code keeps it: 0x00BBGGRR; with the high bit set, the low byte is the
// index of a system colour (0x80000005 is the window colour).
using ColorRef = quint32;

// A rectangle by its edges; right and bottom lie just outside it.
struct MenuRect
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;

    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
    bool operator==(const MenuRect &other) const = default;
};

// Format flags of DrawTextInRect.
enum TextFormat : qint32 {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_NOPREFIX = 0x800,
};

// Edge kinds and sides of DrawEdge.
enum EdgeStyle : qint32 {
    BDR_RAISEDOUTER = 0x1,
    BDR_SUNKENOUTER = 0x2,
    BDR_RAISEDINNER = 0x4,
    BDR_SUNKENINNER = 0x8,
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
    BF_LEFT = 0x1,
    BF_TOP = 0x2,
    BF_RIGHT = 0x4,
    BF_BOTTOM = 0x8,
    BF_RECT = 0xF,
};

// The system colours the menus use, by their index.
enum SysColor : int {
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_MENUTEXT = 7,
    COLOR_CAPTIONTEXT = 9,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_3DSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_3DHILIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_GRADIENTACTIVECAPTION = 27,
};

// A picture as the menus take it: a bitmap or an icon. Any other type draws nothing.
struct Picture
{
    enum Kind : int { None = 0, Bitmap = 1, Icon = 3 };

    int Type = None;
    QPixmap bitmap;          // the picture of a bitmap
    QIcon icon;              // the picture of an icon
    QSize iconSize{32, 32};  // the size an icon is drawn at when no size is asked

    static Picture fromPixmap(const QPixmap &pixmap);
    static Picture fromIcon(const QIcon &icon, const QSize &naturalSize = QSize(32, 32));

    // True when there is nothing to draw.
    bool isNull() const;
    QSize pixelSize() const;
    // Width and height in HIMETRIC units (0.01 mm) at the screen's resolution.
    qint32 Width() const;
    qint32 Height() const;
};

// The painter of the menu item being drawn; set at the start of an item draw and cleared at
// its end, so nothing draws through a painter that is gone.
extern QPainter *CurrentDC;

// --- arithmetic ---------------------------------------------------------------------------

// Nearest whole number, halves to the even neighbour.
qint64 RoundHalfEven(double value);
// num / den (den > 0) rounded to the nearest whole number, halves to even, without floating point.
qint64 DivRoundHalfEven(qint64 num, qint64 den);

// Colour of row `row` of a vertical gradient over rows 0 .. bottom - 1: endColour on the top
// row, nearest to startColour on the last one (plain RGB values).
ColorRef VerticalGradientColour(ColorRef startColour, ColorRef endColour, qint32 row, qint32 bottom);
// Width of one band of the banded gradient: extent \ 255, at least 3.
qint32 BandWidth(qint32 extent);
// Colour of band `band`, counted from the near edge (plain RGB values).
ColorRef BandColour(ColorRef nearColour, ColorRef farColour, qint32 band, qint32 bandWidth,
                    qint32 extent);
// The low 16 bits of a value, read as a signed number.
qint16 LowWordSigned(qint32 value);
// Family code of a Windows version (platform 1 = 9x, 2 = NT); 0 for anything else.
qint16 WindowsVersionFamily(qint32 platformId, qint32 major, qint32 minor);
// Family code of the running system: never a Windows one here, so 0.
qint16 WindowsVersion();

// One copy of a tiled pattern: where it goes and where in the pattern it starts.
struct Tile
{
    QRect dest;
    QPoint source;
    bool operator==(const Tile &other) const = default;
};
// The copies that fill (x, y, width, height) with a srcWidth x srcHeight pattern aligned to the
// destination's origin.
QVector<Tile> TileLayout(qint32 x, qint32 y, qint32 width, qint32 height, qint32 srcWidth,
                         qint32 srcHeight);

// Screen twips per pixel (15 at 96 dots per inch).
double TwipsPerPixelX();
double TwipsPerPixelY();

// Where the bar picture goes: himetric is the picture's Width and Height; barTextAlign -1 puts
// it at the bottom, anything else at the top.
QRect SideBarPictureRect(const QSize &himetric, const MenuRect &bar, qint32 barTextAlign,
                         double twipsPerPixelX, double twipsPerPixelY);

// --- colours ------------------------------------------------------------------------------

ColorRef ToColorRef(const QColor &colour);
QColor FromColorRef(ColorRef colour);
// The system colour of an index, as a plain RGB value, from the application's palette.
ColorRef GetSysColor(int index);
// A plain RGB value, or a system colour (high bit set) turned into its RGB value.
QColor TranslateColor(ColorRef colour);
// The menu font of the desktop.
QFont SystemMenuFont();

// --- drawing ------------------------------------------------------------------------------

void TileBitmap(QPainter *hdcDest, qint32 x, qint32 y, qint32 width, qint32 height,
                const QImage &hdcSrc, qint32 srcWidth, qint32 srcHeight);
// Rectangle on CurrentDC with its pen and brush; nothing without a CurrentDC.
void DrawRectangle(qint32 left, qint32 top, qint32 right, qint32 bottom);
QPen NewPen(qint32 width, ColorRef colour);
// Text with its top-left corner at (x, y) in the colour; the painter's pen is put back.
bool DrawTextAt(qint32 x, qint32 y, const QString &text, ColorRef colour, QPainter *hdc);
void DrawPicture(QPainter *hdcDest, qint32 x, qint32 y, qint32 width, qint32 height,
                 const Picture &picture, qint32 srcX, qint32 srcY);
void DrawPictureTransparent(QPainter *hdcDest, qint32 x, qint32 y, qint32 width, qint32 height,
                            const Picture &picture, qint32 srcX, qint32 srcY,
                            ColorRef transparentColour, bool disabled);
void BlitTransparent(QPainter *hdcDest, qint32 x, qint32 y, qint32 width, qint32 height,
                     const QImage &hdcSrc, qint32 srcX, qint32 srcY, ColorRef transparentColour);
void BlitDisabled(QPainter *hdcDest, qint32 x, qint32 y, qint32 width, qint32 height,
                  const QImage &hdcSrc, qint32 srcX, qint32 srcY, ColorRef transparentColour);
// The source area with every pixel of the transparent colour made see-through.
QImage TransparentCopy(const QImage &source, const QRect &area, ColorRef transparentColour);
// Light grey (0xC0C0C0) becomes white within the 17 x 17 top-left square, and only there.
void LightGreyToWhite(QImage &image);
// The greyed look of a picture: every visible pixel that is not white becomes ink, drawn in the
// highlight colour one pixel down and right and in the shadow colour in place.
QImage DisabledLook(const QImage &composite, const QColor &highlight, const QColor &shadow);
void PaintSideBar(QPainter *hdc, const MenuRect &rect, const QString &caption,
                  const QString &fontName, qint16 fontSize, ColorRef startColour,
                  ColorRef endColour, ColorRef textColour, const clsMenuExtended *menu);
void PaintSideBarPicture(QPainter *hdcBar, const MenuRect &rect, const clsMenuExtended *menu);
// Text in the rectangle with the DT_ flags, in the painter's pen colour.
void DrawTextInRect(QPainter *hdc, const QString &text, const MenuRect &rect, qint32 format);
void DrawTextEmbossed(QPainter *hdc, const QString &text, MenuRect &rect, qint32 format,
                      bool lightShadow);
void DrawBarTextRotated(qint32 angle, QPainter *hdc, const QString &fontName, qint32 x, qint32 y,
                        const QString &text, ColorRef colour, const clsMenuExtended *menu);
void DrawBarTextStacked(QPainter *hdc, const QString &fontName, float fontSize, qint32 &x,
                        qint32 &y, qint32 barWidth, const QString &text, ColorRef colour,
                        const clsMenuExtended *menu);
void FillVerticalGradient(QPainter *hdc, const MenuRect &rect, ColorRef startColour,
                          ColorRef endColour);
void FillBandGradient(QPainter *hdc, const MenuRect &rect, ColorRef farColour,
                      ColorRef nearColour, bool vertical);
// A 3-D edge: outer and inner border of the BDR_ kinds on the BF_ sides.
void DrawEdge(QPainter *hdc, const MenuRect &rect, qint32 edge, qint32 flags);

} // namespace core
