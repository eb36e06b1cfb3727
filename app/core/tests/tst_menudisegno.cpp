/*
 * Exercises the menu drawing helpers by painting into small in-memory images and reading pixels
 * back. Colours are passed as ColorRef values whose low byte is red, so R96 G64 B32 is written
 * 0x204060. pixelRef turns an image pixel into that form so it can be compared with what the
 * helpers compute. Rectangles are MenuRect values read as left, top, right and bottom, with right
 * and bottom excluded, which the untouched-pixel checks pin down. Images start black, so
 * ColorRef(0) marks a pixel that no helper reached. Several calculators are checked by value next
 * to the painters that use them.
 */
#include "app/core/menus/menudisegno.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QTest>

using namespace core;

namespace {

// QColor(QRgb) ignores the alpha byte, so only red, green and blue reach ToColorRef and a fully
// opaque pixel compares equal to a plain ColorRef.
ColorRef pixelRef(const QImage &image, int x, int y)
{
    return ToColorRef(QColor(image.pixel(x, y)));
}

// The default black is what lets later checks treat ColorRef(0) as "not painted".
QImage blank(int width, int height, const QColor &colour = Qt::black)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

class tst_MenuDisegno : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the style so the palette colours compared below (Base, shadow, highlight, grey text)
    // come from Fusion and not from whatever style the platform would pick.
    void initTestCase()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }

    // The expected colour moves from the end colour at row 0 towards the start colour, by (bottom
    // - row) / bottom of the way to the end. Row 9 of 10 lies a tenth of the way from start to
    // end: 96 + (160 - 96) * 0.1 = 102.4 gives 102, and green and blue give 77 and 51.
    void verticalGradientColour_data()
    {
        QTest::addColumn<uint>("start");
        QTest::addColumn<uint>("end");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<uint>("expected");
        // start R96 G64 B32, end R160 G192 B224
        QTest::newRow("top row is the end colour") << 0x204060u << 0xE0C0A0u << 0 << 10 << 0xE0C0A0u;
        // Halfway: 96 to 160, 64 to 192 and 32 to 224 all meet at 128, hence 0x808080.
        QTest::newRow("middle row") << 0x204060u << 0xE0C0A0u << 5 << 10 << 0x808080u;
        // 102.4, 76.8, 51.2
        QTest::newRow("bottom row nearest the start") << 0x204060u << 0xE0C0A0u << 9 << 10
                                                      << 0x334D66u;
        // 2.5 -> 2, 3.5 -> 4, 0.5 -> 0: halves to even
        QTest::newRow("halves to even") << 0x000000u << 0x010705u << 1 << 2 << 0x000402u;
        // Red falling from 255 to 0 is 127.5 at the halfway row, which halves to the even 128 =
        // 0x80, so the rounding also holds for falling components.
        QTest::newRow("falling colour") << 0x0000FFu << 0x000000u << 1 << 2 << 0x000080u;
    }

    void verticalGradientColour()
    {
        QFETCH(uint, start);
        QFETCH(uint, end);
        QFETCH(int, row);
        QFETCH(int, bottom);
        QFETCH(uint, expected);
        QCOMPARE(VerticalGradientColour(start, end, row, bottom), ColorRef(expected));
    }

    // The rectangle covers columns 1 to 4 and rows 0 to 9. The three coloured checks repeat rows
    // 0, 5 and 9 of the data table, so each painted row must get VerticalGradientColour for that
    // row and the rectangle's bottom.
    void fillVerticalGradient()
    {
        QImage image = blank(6, 12);
        QPainter painter(&image);
        FillVerticalGradient(&painter, {1, 0, 5, 10}, 0x204060u, 0xE0C0A0u);
        painter.end();
        QCOMPARE(pixelRef(image, 1, 0), ColorRef(0xE0C0A0u));
        QCOMPARE(pixelRef(image, 4, 5), ColorRef(0x808080u));
        QCOMPARE(pixelRef(image, 4, 9), ColorRef(0x334D66u));
        // Right edge and rows from the bottom on stay untouched.
        QCOMPARE(pixelRef(image, 5, 0), ColorRef(0));
        QCOMPARE(pixelRef(image, 0, 0), ColorRef(0));
        QCOMPARE(pixelRef(image, 1, 10), ColorRef(0));
    }

    void fillVerticalGradientRows_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("rows");
        QTest::newRow("bottom 0 paints nothing") << 0 << 0 << 0;
        QTest::newRow("bottom 1 paints one row") << 0 << 1 << 1;
        // Top 10 with bottom 10 still paints ten rows. The fill starts at row 0 whatever the top
        // is, so only the bottom decides the count.
        QTest::newRow("top is taken as 0") << 10 << 10 << 10;
    }

    // Red at the start and green at the end always sum to 255 in any blend, so no painted row can
    // be black. Counting non-black pixels in column 0 therefore counts the painted rows.
    void fillVerticalGradientRows()
    {
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, rows);
        QImage image = blank(3, 20);
        QPainter painter(&image);
        FillVerticalGradient(&painter, {0, top, 3, bottom}, 0x0000FFu, 0x00FF00u);
        painter.end();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            painted += pixelRef(image, 0, y) != 0 ? 1 : 0;
        QCOMPARE(painted, rows);
        // With a single row the gradient has only row 0, which takes the end colour.
        if (rows == 1)
            QCOMPARE(pixelRef(image, 0, 0), ColorRef(0x00FF00u)); // the end colour
    }

    // With bottom 1 only row 0 is painted, and row 0 takes the end colour. The pixel therefore
    // shows how the end value is translated, which must be the application palette's Base colour.
    void fillVerticalGradientTranslatesSystemColours()
    {
        QImage image = blank(2, 2);
        QPainter painter(&image);
        FillVerticalGradient(&painter, {0, 0, 2, 1}, 0, 0x80000005u);
        painter.end();
        QCOMPARE(QColor(image.pixel(0, 0)), QApplication::palette().color(QPalette::Base));
    }

    // The cases fit extent / 255 rounded down, with a floor of 3. 1019 / 255 = 3.99 gives 3, 1020
    // gives 4 and 2550 gives 10, while 0 and 300 stay at the floor.
    void bandWidth_data()
    {
        QTest::addColumn<int>("extent");
        QTest::addColumn<int>("width");
        QTest::newRow("0") << 0 << 3;
        QTest::newRow("300") << 300 << 3;
        QTest::newRow("1019") << 1019 << 3;
        QTest::newRow("1020") << 1020 << 4;
        QTest::newRow("2550") << 2550 << 10;
    }

    void bandWidth()
    {
        QFETCH(int, extent);
        QFETCH(int, width);
        QCOMPARE(BandWidth(extent), width);
    }

    // Extent 300 with width 3 makes 100 bands, and band k lies k - 1 steps from the near colour,
    // so bands 0 and 1 both give it. Band 51 gives 200 * 50 / 100 = 100 = 0x64. The rounding rows
    // give 50 / 100 = 0.5, which goes to 0, and 150 / 100 = 1.5, which goes to 2, halves to even
    // as in the vertical gradient. The last row applies all three at once to red 200, green 50 and
    // blue 150.
    void bandColour_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<uint>("farColour");
        QTest::addColumn<uint>("expected");
        // near black, extent 300, band width 3: band k is far * (k - 1) / 100
        QTest::newRow("band 0") << 0 << 0x0000C8u << 0x000000u;
        QTest::newRow("band 1") << 1 << 0x0000C8u << 0x000000u;
        QTest::newRow("band 2") << 2 << 0x0000C8u << 0x000002u;
        QTest::newRow("band 51") << 51 << 0x0000C8u << 0x000064u;
        QTest::newRow("0.5 -> 0") << 2 << 0x000032u << 0x000000u;
        QTest::newRow("1.5 -> 2") << 2 << 0x000096u << 0x000002u;
        QTest::newRow("each component") << 2 << 0x9632C8u << 0x020002u;
    }

    void bandColour()
    {
        QFETCH(int, band);
        QFETCH(uint, farColour);
        QFETCH(uint, expected);
        QCOMPARE(BandColour(0x000000u, farColour, band, 3, 300), ColorRef(expected));
    }

    void fillBandGradient()
    {
        // Horizontal: bands run from the right edge leftwards.
        QImage image = blank(300, 4);
        QPainter painter(&image);
        FillBandGradient(&painter, {0, 0, 300, 4}, 0x0000C8u, 0x000010u, false);
        painter.end();
        // Band 0 spans columns 297 to 299 and band 1 spans 294 to 296. Both take the near colour
        // 0x10, which is given as the second colour argument and which BandColour takes as its
        // first.
        QCOMPARE(pixelRef(image, 299, 0), ColorRef(0x10));       // band 0
        QCOMPARE(pixelRef(image, 294, 3), ColorRef(0x10));       // band 1
        QCOMPARE(pixelRef(image, 293, 0), BandColour(0x10, 0xC8, 2, 3, 300));
        // Band 2 spans columns 291 to 293, one step from the near colour, and 17.84 rounds to 18 =
        // 0x12.
        QCOMPARE(pixelRef(image, 293, 0), ColorRef(0x12));       // 16 + 184 / 100 = 17.84
        // Column 0 lies in band 99, the last of the 300 / 3 = 100 bands.
        QCOMPARE(pixelRef(image, 0, 0), BandColour(0x10, 0xC8, 99, 3, 300));

        // Vertical: from the bottom edge upwards; nothing outside the rectangle.
        QImage tall = blank(4, 40);
        QPainter vertical(&tall);
        // The rectangle covers columns 1 and 2 and rows 5 to 34. Its height of 30 still gives band
        // width 3 by the table above, so ten bands stack upwards from row 34, band 2 is rows 26 to
        // 28 and band 9 is rows 5 to 7.
        FillBandGradient(&vertical, {1, 5, 3, 35}, 0x00FF00u, 0x0000FFu, true);
        vertical.end();
        QCOMPARE(pixelRef(tall, 1, 34), ColorRef(0x0000FFu));
        QCOMPARE(pixelRef(tall, 2, 29), ColorRef(0x0000FFu)); // band 1 is 29..31
        QCOMPARE(pixelRef(tall, 2, 28), BandColour(0x0000FFu, 0x00FF00u, 2, 3, 30));
        QCOMPARE(pixelRef(tall, 1, 5), BandColour(0x0000FFu, 0x00FF00u, 9, 3, 30));
        QCOMPARE(pixelRef(tall, 1, 4), ColorRef(0));
        QCOMPARE(pixelRef(tall, 0, 20), ColorRef(0));
        QCOMPARE(pixelRef(tall, 3, 20), ColorRef(0));
    }

    void fillBandGradientWithoutExtent()
    {
        QImage image = blank(10, 10);
        const QImage before = image;
        QPainter painter(&image);
        // A horizontal fill with left equal to right and a vertical one with top equal to bottom
        // have no extent along their band direction. White on black would reveal any stray pixel,
        // yet the image must come out identical.
        FillBandGradient(&painter, {5, 0, 5, 10}, 0xFFFFFFu, 0xFFFFFFu, false);
        FillBandGradient(&painter, {0, 4, 10, 4}, 0xFFFFFFu, 0xFFFFFFu, true);
        painter.end();
        QCOMPARE(image, before);
    }

    // LowWordSigned keeps only the low 16 bits and reads them as signed. 0x12345 keeps 0x2345,
    // 0x18000 keeps 0x8000 = -32768, and -65536 has a low word of zero.
    void lowWordSigned_data()
    {
        QTest::addColumn<qint32>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("0") << qint32(0) << 0;
        QTest::newRow("0x7FFF") << qint32(0x7FFF) << 32767;
        QTest::newRow("0x8000") << qint32(0x8000) << -32768;
        QTest::newRow("0xFFFF") << qint32(0xFFFF) << -1;
        QTest::newRow("0x1FFFF") << qint32(0x1FFFF) << -1;
        QTest::newRow("0x12345") << qint32(0x12345) << 0x2345;
        QTest::newRow("0x00018000") << qint32(0x00018000) << -32768;
        QTest::newRow("-1") << qint32(-1) << -1;
        QTest::newRow("-65536") << qint32(-65536) << 0;
    }

    void lowWordSigned()
    {
        QFETCH(qint32, value);
        QFETCH(int, expected);
        QCOMPARE(int(LowWordSigned(value)), expected);
    }

    // The table pins each combination of platform id, major and minor to a family number. The 9x
    // rows differ only in minor, and NT from major 6 up gives 0, like 9x minor 90.
    void windowsVersionFamily_data()
    {
        QTest::addColumn<int>("platformId");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("family");
        QTest::newRow("9x minor 0") << 1 << 4 << 0 << 2;
        QTest::newRow("9x minor 10") << 1 << 4 << 10 << 4;
        QTest::newRow("9x minor 90") << 1 << 4 << 90 << 0;
        QTest::newRow("NT 3") << 2 << 3 << 51 << 1;
        QTest::newRow("NT 4") << 2 << 4 << 0 << 3;
        QTest::newRow("NT 5") << 2 << 5 << 1 << 5;
        QTest::newRow("NT 6") << 2 << 6 << 1 << 0;
        QTest::newRow("NT 10") << 2 << 10 << 0 << 0;
    }

    void windowsVersionFamily()
    {
        QFETCH(int, platformId);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, family);
        QCOMPARE(int(WindowsVersionFamily(platformId, major, minor)), family);
        // WindowsVersion() takes no input, and on the machine running the tests it is expected to
        // be 0; this is checked on every data row.
        QCOMPARE(int(WindowsVersion()), 0);
    }

    void tileBitmap()
    {
        // A 4 x 4 pattern of distinct colours, aligned to the destination's origin.
        QImage pattern(4, 4, QImage::Format_ARGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                pattern.setPixel(x, y, qRgb(10 + x * 50, 10 + y * 50, 99));
        // With 4 x 4 tiles aligned to the origin, cuts fall at x = 8 and 12 and at y = 4 and 8.
        // Columns 5 to 14 split into widths 3, 4 and 3, and rows 3 to 8 into heights 1, 4 and 1,
        // giving 9 tiles. The first tile starts inside the pattern at (5 % 4, 3 % 4) = (1, 3), and
        // the last, at (12, 8), starts on a pattern corner.
        const QVector<Tile> tiles = TileLayout(5, 3, 10, 6, 4, 4);
        QCOMPARE(tiles.size(), 9);
        QCOMPARE(tiles.first(), (Tile{QRect(5, 3, 3, 1), QPoint(1, 3)}));
        QCOMPARE(tiles.last(), (Tile{QRect(12, 8, 3, 1), QPoint(0, 0)}));

        QImage image = blank(20, 12);
        QPainter painter(&image);
        TileBitmap(&painter, 5, 3, 10, 6, pattern, 4, 4);
        painter.end();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool inside = x >= 5 && x < 15 && y >= 3 && y < 9;
                // Every inside pixel must equal the pattern at (x % 4, y % 4), which ties the
                // tiling to the image origin rather than to the rectangle's corner; outside pixels
                // stay black.
                const QRgb expected = inside ? pattern.pixel(x % 4, y % 4) : qRgb(0, 0, 0);
                QCOMPARE(image.pixel(x, y), expected);
            }
        }
        // Zero width or negative height yields no tiles at all.
        QVERIFY(TileLayout(0, 0, 0, 5, 4, 4).isEmpty());
        QVERIFY(TileLayout(0, 0, 5, -1, 4, 4).isEmpty());
    }

    void drawRectangle()
    {
        // CurrentDC is the painter DrawRectangle draws with; when it is null, the call must return
        // without drawing.
        CurrentDC = nullptr;
        DrawRectangle(0, 0, 10, 10); // no painter: nothing, and no crash

        QImage image = blank(10, 10);
        QPainter painter(&image);
        painter.setBrush(QColor(0, 0, 255));
        painter.setPen(NewPen(1, 0x0000FFu)); // red pen
        CurrentDC = &painter;
        DrawRectangle(2, 3, 6, 8);
        // Cleared before end() so that no later code finds CurrentDC pointing at a painter that
        // has finished or gone out of scope.
        CurrentDC = nullptr;
        painter.end();
        // Left 2, top 3, right 6, bottom 8: the outline passes through (2, 3) and (5, 7), the last
        // column and row before the excluded right and bottom edges.
        QCOMPARE(image.pixel(2, 3), qRgb(255, 0, 0));  // outline
        QCOMPARE(image.pixel(5, 7), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(3, 4), qRgb(0, 0, 255));  // inside: the brush
        QCOMPARE(image.pixel(6, 3), qRgb(0, 0, 0));    // right and bottom lie outside
        QCOMPARE(image.pixel(2, 8), qRgb(0, 0, 0));
    }

    void transparentPicture()
    {
        // Red with a light grey corner, drawn with light grey left out.
        QImage source(4, 4, QImage::Format_ARGB32);
        source.fill(qRgb(255, 0, 0));
        source.setPixel(0, 0, qRgb(0xC0, 0xC0, 0xC0));
        const Picture picture = Picture::fromPixmap(QPixmap::fromImage(source));

        QImage image = blank(8, 8, QColor(0, 255, 0));
        QPainter painter(&image);
        // 0xC0C0C0 reads the same in any byte order and matches the corner pixel, so only (2, 2)
        // keeps the green background. (6, 6) lies past the 4 x 4 destination.
        DrawPictureTransparent(&painter, 2, 2, 4, 4, picture, 0, 0, 0xC0C0C0u, false);
        painter.end();
        QCOMPARE(image.pixel(2, 2), qRgb(0, 255, 0));
        QCOMPARE(image.pixel(3, 2), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(5, 5), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(6, 6), qRgb(0, 255, 0));
    }

    void nothingToDraw_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("missing") << int(Picture::None);
        QTest::newRow("neither bitmap nor icon") << 2;
    }

    // Both types leave a red bitmap in place, yet neither DrawPicture nor either form of
    // DrawPictureTransparent may draw it. The Type field decides, not the presence of a bitmap.
    void nothingToDraw()
    {
        QFETCH(int, type);
        Picture picture;
        picture.Type = type;
        picture.bitmap = QPixmap(4, 4);
        picture.bitmap.fill(Qt::red);
        QImage image = blank(8, 8);
        const QImage before = image;
        QPainter painter(&image);
        DrawPicture(&painter, 0, 0, 4, 4, picture, 0, 0);
        DrawPictureTransparent(&painter, 0, 0, 4, 4, picture, 0, 0, 0, false);
        DrawPictureTransparent(&painter, 0, 0, 4, 4, picture, 0, 0, 0, true);
        painter.end();
        QCOMPARE(image, before);
    }

    // An icon drawn disabled must come out pixel for pixel as when enabled; the blue face at the
    // centre shows that it was drawn at all.
    void disabledIconLikeEnabled()
    {
        QPixmap face(16, 16);
        face.fill(Qt::blue);
        const Picture icon = Picture::fromIcon(QIcon(face), QSize(16, 16));
        QImage enabled = blank(20, 20, Qt::white);
        QImage disabled = enabled;
        QPainter first(&enabled);
        DrawPictureTransparent(&first, 2, 2, 16, 16, icon, 0, 0, 0xC0C0C0u, false);
        first.end();
        QPainter second(&disabled);
        DrawPictureTransparent(&second, 2, 2, 16, 16, icon, 0, 0, 0xC0C0C0u, true);
        second.end();
        QCOMPARE(disabled, enabled);
        QCOMPARE(enabled.pixel(10, 10), qRgb(0, 0, 255));
    }

    void lightGreyOnlyInTopLeftSquare()
    {
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(qRgb(0xC0, 0xC0, 0xC0));
        // Only the square with x and y up to 16, 17 x 17 from the origin, turns white; column 17
        // and row 17 keep the grey.
        LightGreyToWhite(image);
        QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(16, 16), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(17, 0), qRgb(0xC0, 0xC0, 0xC0));
        QCOMPARE(image.pixel(0, 17), qRgb(0xC0, 0xC0, 0xC0));
        QCOMPARE(image.pixel(19, 19), qRgb(0xC0, 0xC0, 0xC0));
    }

    void disabledBitmap()
    {
        // Black ink on light grey: the grey becomes white and only the ink is embossed.
        QImage source(16, 16, QImage::Format_ARGB32);
        source.fill(qRgb(0xC0, 0xC0, 0xC0));
        source.setPixel(5, 5, qRgb(0, 0, 0));
        source.setPixel(0, 0, qRgb(255, 0, 255)); // the transparent colour
        const Picture picture = Picture::fromPixmap(QPixmap::fromImage(source));
        QImage image = blank(20, 20, QColor(1, 2, 3));
        QPainter painter(&image);
        // Drawn disabled, the ink pixel takes the shadow colour and a copy one pixel down and to
        // the right takes the highlight colour. The transparent corner and the grey that became
        // white both leave the background (1, 2, 3) showing.
        DrawPictureTransparent(&painter, 0, 0, 16, 16, picture, 0, 0, 0xFF00FFu, true);
        painter.end();
        const QRgb shadow = TranslateColor(0x80000000u | COLOR_3DSHADOW).rgb();
        const QRgb highlight = TranslateColor(0x80000000u | COLOR_3DHILIGHT).rgb();
        QCOMPARE(image.pixel(5, 5), shadow);
        QCOMPARE(image.pixel(6, 6), highlight);
        QCOMPARE(image.pixel(0, 0), qRgb(1, 2, 3));
        QCOMPARE(image.pixel(10, 10), qRgb(1, 2, 3));
    }

    // The width is HIMETRIC / 15.0 * 0.6 and the height is HIMETRIC / 15.0 * 0.56, both rounded. x
    // centres the width in the 21-pixel bar: (21 - 16.92) / 2 = 2.04 gives 2, and a wider picture
    // is cut to x 0 and width 21. Align -1 places the picture against the bar's bottom at 300
    // minus its height, while 0 and 1 leave it at top 0.
    void sideBarPictureRect_data()
    {
        QTest::addColumn<QSize>("himetric");
        QTest::addColumn<int>("align");
        QTest::addColumn<QRect>("expected");
        // 16 x 16 pixels at 96 dpi: 423 HIMETRIC; 423 / 15 * 0.6 = 16.92, * 0.56 = 15.79
        QTest::newRow("small, caption at the bottom") << QSize(423, 423) << 0 << QRect(2, 0, 17, 16);
        // 300 - 15.79 = 284.21
        QTest::newRow("small, caption at the top") << QSize(423, 423) << -1 << QRect(2, 284, 17, 16);
        // 2646 / 15 * 0.6 = 105.84, wider than the bar: cut at x = 0
        QTest::newRow("wider than the bar") << QSize(2646, 1323) << 0 << QRect(0, 0, 21, 49);
        // 1323 / 15 * 0.56 = 49.392; 300 - 49.392 = 250.608
        QTest::newRow("wide, at the bottom") << QSize(2646, 1323) << -1 << QRect(0, 251, 21, 49);
        // (21 - 19) / 2 = 1; 475 / 15 * 0.6 = 19
        QTest::newRow("centred") << QSize(475, 0) << 1 << QRect(1, 0, 19, 0);
    }

    void sideBarPictureRect()
    {
        QFETCH(QSize, himetric);
        QFETCH(int, align);
        QFETCH(QRect, expected);
        // The bar is 21 wide and 300 high, and both scales are 15.0.
        QCOMPARE(SideBarPictureRect(himetric, {0, 0, 21, 300}, align, 15.0, 15.0), expected);
    }

    void embossedTextKeepsRectangle()
    {
        QImage image = blank(80, 30, Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        painter.setFont(font);
        MenuRect rect{5, 5, 75, 25};
        // The rectangle is passed as a variable and must come back unchanged. At least one pixel
        // must carry the grey-text system colour, the face of the embossed text.
        DrawTextEmbossed(&painter, QStringLiteral("Testo"), rect, DT_LEFT, false);
        painter.end();
        QCOMPARE(rect, (MenuRect{5, 5, 75, 25}));
        const QRgb grey = TranslateColor(0x80000000u | COLOR_GRAYTEXT).rgb();
        bool faceDrawn = false;
        for (int y = 0; y < image.height() && !faceDrawn; ++y)
            for (int x = 0; x < image.width() && !faceDrawn; ++x)
                faceDrawn = image.pixel(x, y) == grey;
        QVERIFY(faceDrawn);
    }
};

// QTEST_MAIN creates the QApplication that the style and palette calls above need.
QTEST_MAIN(tst_MenuDisegno)
#include "tst_menudisegno.moc"
