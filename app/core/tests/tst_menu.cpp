/*
 * Exercises clsMenuExtended, which owner-draws the entries of a main window's menu bar, through Qt
 * Test. Most cases build a Fixture, register items with AddMenuOwnerDraw by menu-bar index, item
 * index and nested index (-1 for none), then check the records from Items(), the sizes from
 * WidthItem and WidthText, or the pixels of a rendered menu. initTestCase fixes the Fusion style
 * and a 12-pixel DejaVu Sans font, so the font metrics and colours computed in the tests match
 * what the menu draws. The owner window must be set with setParenthWnd before any item can be
 * found.
 */
#include "app/core/menus/clsmenuextended.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTest>

#include <memory>

using namespace core;

namespace {

// Shared by the window and by every QMenu, so QFontMetrics built from it here measures exactly
// what the menus measure; a pixel size keeps the metrics independent of screen resolution.
QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

// A main window whose menu bar holds "File" (six items, the second opening a nested menu)
// and "Modifica".
struct Fixture
{
    QMainWindow window;
    QMenu *file = nullptr;
    QMenu *nested = nullptr;
    QMenu *edit = nullptr;
    // Held by pointer so menusGoBackToTheirStyle can destroy it while the menus live on; declared
    // last, it is also destroyed before the window and its menus.
    std::unique_ptr<clsMenuExtended> menu;

    Fixture()
    {
        window.setFont(testFont());
        file = window.menuBar()->addMenu(QStringLiteral("File"));
        file->addAction(QStringLiteral("Nuovo"));
        nested = file->addMenu(QStringLiteral("Recenti"));
        nested->addAction(QStringLiteral("Primo"));
        nested->addAction(QStringLiteral("Secondo"));
        file->addAction(QStringLiteral("Apri"));
        file->addAction(QStringLiteral("Salva"));
        file->addAction(QStringLiteral("Stampa"));
        file->addAction(QStringLiteral("Esci"));
        edit = window.menuBar()->addMenu(QStringLiteral("Modifica"));
        edit->addAction(QStringLiteral("Taglia"));
        menu = std::make_unique<clsMenuExtended>();
        // Without this owner AddMenuOwnerDraw finds no menu items, as nothingWithoutOwner shows.
        menu->setParenthWnd(&window);
    }

    // Every item of "File" owner-drawn, with the bar caption given.
    void ownerDrawFile(const QString &caption)
    {
        // The leading '>' marks the entry that opens a nested menu; records shows it is stripped
        // and the record points at the nested menu's action.
        const QStringList texts{QStringLiteral("Nuovo"), QStringLiteral(">Recenti"),
                                QStringLiteral("Apri"), QStringLiteral("Salva"),
                                QStringLiteral("Stampa"), QStringLiteral("Esci")};
        for (int i = 0; i < texts.size(); ++i) {
            QString text = texts.at(i);
            bool showImage = false;
            // Menu-bar index 0 is "File", -1 means no nested item; 0x0000FF is drawn as red, which
            // is what textRectangle looks for, and only "Nuovo" gets a shortcut.
            menu->AddMenuOwnerDraw(0, qint16(i), -1, text, {}, 0x0000FFu, &showImage, caption,
                                   i == 0 ? QStringLiteral("Ctrl+N") : QString());
        }
    }
};

QImage render(QMenu *menu)
{
    menu->ensurePolished();
    // Sizing to sizeHint makes Qt ask the style for each item's size before painting, which
    // updates ItemHeight (see measures).
    menu->resize(menu->sizeHint());
    QImage image(menu->size(), QImage::Format_ARGB32);
    // Black fill marks pixels the menu leaves unpainted.
    image.fill(Qt::black);
    menu->render(&image);
    return image;
}

} // namespace

class tst_Menu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // Applies only to QMenu widgets, next to the window font set in Fixture.
        QApplication::setFont(testFont(), "QMenu");
    }

    void creationValues()
    {
        clsMenuExtended menu;
        QVERIFY(menu.BarVisible());
        QCOMPARE(menu.BarStartColor(), GetSysColor(COLOR_ACTIVECAPTION));
        QCOMPARE(menu.BarEndColor(), ColorRef(0x80000005u)); // no gradient captions here
        QCOMPARE(menu.BarTextColor(), GetSysColor(COLOR_CAPTIONTEXT));
        QCOMPARE(menu.BarTextFont(), QStringLiteral("Arial"));
        QCOMPARE(menu.FocusStyle(), qint32(BDR_RAISEDINNER));
        QCOMPARE(menu.ItemHeight(), 20);
        // A fresh object already holds one record with a null ItemID;
        // firstItemWithoutMenuItemIsOverwritten shows the next registration reuses it.
        QCOMPARE(menu.Items().size(), 1);
        QCOMPARE(menu.Items().first().ItemID, nullptr);
    }

    // With no owner window the placeholder record stays empty, ChangeMenuOwnerDraw reports failure
    // and MakeOwnItem returns null.
    void nothingWithoutOwner()
    {
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Nuovo"));
        clsMenuExtended menu;
        QString text = QStringLiteral("Nuovo");
        menu.AddMenuOwnerDraw(0, 0, -1, text);
        QCOMPARE(menu.Items().first().ItemID, nullptr);
        QVERIFY(!menu.ChangeMenuOwnerDraw(0, 0, -1, {}, QStringLiteral("Nuovo")));
        QCOMPARE(menu.MakeOwnItem(0, 0, -1, QStringLiteral("Nuovo")), nullptr);
    }

    void records()
    {
        Fixture f;
        QString nuovo = QStringLiteral("|Nuovo");
        bool showImage = true;
        // showImage goes by pointer because AddMenuOwnerDraw can write it back, as the separator
        // case below does.
        f.menu->AddMenuOwnerDraw(0, 0, -1, nuovo, {}, 0, &showImage, {}, QStringLiteral("Ctrl+N"),
                                 QStringLiteral("Nuovo documento"));
        QCOMPARE(nuovo, QStringLiteral("Nuovo")); // the leading mark goes, in the caller's text too
        QCOMPARE(f.menu->Items().size(), 1);
        QCOMPARE(f.menu->Items().at(0).ItemID, f.file->actions().at(0));
        QVERIFY(f.menu->Items().at(0).ShowImage);

        // The same position again updates the record; the shortcut stays, marks stay too.
        QString again = QStringLiteral("!Nuovo file");
        // The '!' mark is kept in sText, unlike the leading '|' of the first call.
        f.menu->AddMenuOwnerDraw(0, 0, -1, again, {}, 0x00FF00u, &showImage, QStringLiteral("V"),
                                 QStringLiteral("Ctrl+M"), QStringLiteral("altro"));
        QCOMPARE(f.menu->Items().size(), 1);
        QCOMPARE(f.menu->Items().at(0).sText, QStringLiteral("!Nuovo file"));
        QCOMPARE(f.menu->Items().at(0).ShortCut, QStringLiteral("Ctrl+N"));
        QCOMPARE(f.menu->Items().at(0).ForeColor, ColorRef(0x00FF00u));
        QCOMPARE(f.menu->Items().at(0).sbMsg, QStringLiteral("altro"));

        // A separator never gets a picture column, and becomes a greyed separator.
        QString separator = QStringLiteral("-Archivio");
        showImage = true;
        // Index 2 is "Apri"; the '-' mark turns that existing action into a disabled separator and
        // clears the caller's flag.
        f.menu->AddMenuOwnerDraw(0, 2, -1, separator, {}, 0, &showImage);
        QVERIFY(!showImage);
        QVERIFY(!f.menu->Items().last().ShowImage);
        QVERIFY(f.file->actions().at(2)->isSeparator());
        QVERIFY(!f.file->actions().at(2)->isEnabled());

        // A nested menu's entry stands for the nested menu.
        QString recenti = QStringLiteral(">Recenti");
        f.menu->AddMenuOwnerDraw(0, 1, -1, recenti);
        QCOMPARE(recenti, QStringLiteral("Recenti"));
        QCOMPARE(f.menu->Items().last().ItemID, f.nested->menuAction());
        QString secondo = QStringLiteral("Secondo");
        f.menu->AddMenuOwnerDraw(0, 1, 1, secondo);
        QCOMPARE(f.menu->Items().last().ItemID, f.nested->actions().at(1));
        // Registering a nested item also installs this object as the nested menu's style.
        QCOMPARE(f.nested->style(), f.menu.get());

        // BmpItemText returns the stored text with its marks; a position with no record gives an
        // empty string, and changing it fails.
        QCOMPARE(f.menu->BmpItemText(0, 2, -1), QStringLiteral("-Archivio"));
        QCOMPARE(f.menu->BmpItemText(0, 9, -1), QString());
        QVERIFY(!f.menu->ChangeMenuOwnerDraw(0, 9, -1, {}, QStringLiteral("x")));
    }

    void firstItemWithoutMenuItemIsOverwritten()
    {
        Fixture f;
        QString missing = QStringLiteral("Niente");
        // A failed lookup leaves the placeholder record empty, so "Apri" overwrites it instead of
        // appending.
        f.menu->AddMenuOwnerDraw(0, 40, -1, missing); // no such item: no menu item found
        QCOMPARE(f.menu->Items().size(), 1);
        QString apri = QStringLiteral("Apri");
        f.menu->AddMenuOwnerDraw(0, 2, -1, apri);
        QCOMPARE(f.menu->Items().size(), 1);
        QCOMPARE(f.menu->Items().at(0).sText, QStringLiteral("Apri"));
    }

    void measures()
    {
        Fixture f;
        QString nuovo = QStringLiteral("Nuovo");
        f.menu->AddMenuOwnerDraw(0, 0, -1, nuovo, {}, 0, nullptr, {}, QStringLiteral("Ctrl+N"));
        const QFontMetrics metrics(testFont());
        const QRect text = metrics.boundingRect(QRect(0, 0, 0, 0), Qt::TextShowMnemonic,
                                                QStringLiteral("Nuovo  Ctrl+N"));
        qint32 height = 0;
        QAction *item = f.file->actions().at(0);
        // Width is the caption, two spaces and the shortcut measured as one string, plus 27 of
        // padding and 22 for the bar; a text 80 wide gives 80 + 27 + 22 = 129, and the height is
        // the text height plus 7.
        QCOMPARE(f.menu->WidthItem(item, height), text.width() + 27 + 22);
        QCOMPARE(height, text.height() + 7);
        f.menu->setBarVisible(false);
        QCOMPARE(f.menu->WidthItem(item, height), text.width() + 27);

        // Without a record: 0, or 22 with the bar, and the height is left alone.
        f.menu->setBarVisible(true);
        height = 99;
        // "Salva" has no record, so only the bar's 22 remains and the height passed in stays 99.
        QCOMPARE(f.menu->WidthItem(f.file->actions().at(3), height), 22);
        QCOMPARE(height, 99);

        // The caption without its last character.
        QCOMPARE(f.menu->WidthText(item), metrics.boundingRect(QRect(0, 0, 0, 0),
                                                               Qt::TextShowMnemonic,
                                                               QStringLiteral("Nuov")).width());
        QCOMPARE(f.menu->WidthText(f.file->actions().at(3)), 0);

        // Qt asks for the item's size: the line height follows the text.
        render(f.file);
        QCOMPARE(f.menu->ItemHeight(), text.height() + 7);
        QCOMPARE(f.file->actionGeometry(item).height(), text.height() + 7);
    }

    void textRectangle_data()
    {
        QTest::addColumn<bool>("barVisible");
        QTest::addColumn<bool>("showImage");
        QTest::newRow("bar, no picture column") << true << false;
        QTest::newRow("bar and picture column") << true << true;
        QTest::newRow("no bar") << false << false;
    }

    void textRectangle()
    {
        QFETCH(bool, barVisible);
        QFETCH(bool, showImage);
        // Item rectangle {4, 40, 150, 61} as left, top, right, bottom; with bar and picture the
        // text rectangle is {4 + 22 + 3 + 22 = 51, 43, 150 - 14 = 136, 43 + 21 = 64}, and the
        // picture cell is at x 22/2 - 8 + 22 = 25, y 42.
        const clsMenuExtended::ItemMetrics metrics = clsMenuExtended::Metrics({4, 40, 150, 61},
                                                                              barVisible, showImage, 21);
        const qint32 barOffset = barVisible ? 22 : 0;
        const qint32 imageColumn = showImage ? 22 : 0;
        QCOMPARE(metrics.textRect, (MenuRect{4 + imageColumn + 3 + barOffset, 43, 136, 64}));
        QCOMPARE(metrics.pictureCell, QPoint(imageColumn / 2 - 8 + barOffset, 10 + 40 - 8));

        // Drawn: the caption's pixels lie in that rectangle of the item.
        Fixture f;
        f.menu->setBarVisible(barVisible);
        QString apri = QStringLiteral("Apri");
        bool image = showImage;
        f.menu->AddMenuOwnerDraw(0, 2, -1, apri, {}, 0x0000FFu, &image);
        const QImage picture = render(f.file);
        const QRect item = f.file->actionGeometry(f.file->actions().at(2));
        // MenuRect takes right and bottom edges, so they are built from width and height rather
        // than QRect::right(), which is one pixel less.
        const MenuRect itemRect{item.left(), item.top(), item.left() + item.width(),
                                item.top() + item.height()};
        const MenuRect expected{itemRect.left + imageColumn + 3 + barOffset, itemRect.top + 3,
                                itemRect.right - 14, itemRect.top + 3 + f.menu->ItemHeight()};
        QCOMPARE(clsMenuExtended::Metrics(itemRect, barVisible, showImage, f.menu->ItemHeight())
                     .textRect,
                 expected);
        int minX = INT_MAX, maxX = -1, minY = INT_MAX;
        for (int y = item.top(); y <= item.bottom(); ++y) {
            // Starts after the bar so its colours are not taken for caption pixels.
            for (int x = barOffset; x <= item.right(); ++x) {
                const QColor pixel(picture.pixel(x, y));
                if (pixel.red() > 128 && pixel.green() < 100 && pixel.blue() < 100) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                }
            }
        }
        QVERIFY2(maxX >= 0, "the caption is drawn in its colour");
        QVERIFY(minX >= expected.left);
        // The first caption pixel may sit up to two pixels inside the text rectangle's left edge,
        // allowing for the glyph's side bearing.
        QVERIFY(minX <= expected.left + 2);
        QVERIFY(maxX < expected.right);
        QVERIFY(minY >= expected.top);
    }

    void sideBar_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("upper");
        // Style 0 and 1 pick the turned or stacked caption, align 0 and -1 the bottom or top of
        // the bar.
        QTest::newRow("turned, at the bottom") << 0 << 0 << false;
        QTest::newRow("turned, at the top") << 0 << -1 << true;
        QTest::newRow("stacked, at the bottom") << 1 << 0 << false;
        QTest::newRow("stacked, at the top") << 1 << -1 << true;
    }

    void sideBar()
    {
        QFETCH(int, style);
        QFETCH(int, align);
        QFETCH(bool, upper);
        Fixture f;
        f.menu->setBarStartColor(0xFF0000u);  // blue at the bottom
        f.menu->setBarEndColor(0x00FF00u);    // green at the top
        f.menu->setBarTextColor(0xFFFFFFu);
        f.menu->setBarTextFont(QStringLiteral("DejaVu Sans"));
        f.menu->setBarTextStyle(style);
        f.menu->setBarTextAlign(align);
        f.ownerDrawFile(QStringLiteral("Ven"));
        const QImage image = render(f.file);

        const int height = image.height();
        QVERIFY(height > 100);
        // The top row shows the end colour and lower rows follow VerticalGradientColour at their
        // height, so the gradient runs over the whole menu height.
        QCOMPARE(ToColorRef(QColor(image.pixel(1, 0))), ColorRef(0x00FF00u));
        QCOMPARE(ToColorRef(QColor(image.pixel(1, height - 1))),
                 VerticalGradientColour(0xFF0000u, 0x00FF00u, height - 1, height));
        QCOMPARE(ToColorRef(QColor(image.pixel(20, height / 2))),
                 VerticalGradientColour(0xFF0000u, 0x00FF00u, height / 2, height));

        // The caption: light pixels inside the bar, in its upper or its lower half only.
        int above = 0, below = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < clsMenuExtended::kBarWidth; ++x) {
                // Both gradient ends have no red and the caption is white, so red above 128 picks
                // out caption pixels.
                if (QColor(image.pixel(x, y)).red() > 128)
                    (y < height / 2 ? above : below)++;
            }
        }
        QVERIFY(upper ? above > 0 : below > 0);
        QCOMPARE(upper ? below : above, 0);
    }

    void noBar()
    {
        Fixture f;
        f.menu->setBarVisible(false);
        f.menu->setBarStartColor(0xFF0000u);
        // Both ends are the same colour, so a drawn bar would leave pure blue at pixel (1, 0).
        f.menu->setBarEndColor(0xFF0000u);
        f.ownerDrawFile(QStringLiteral("Ven"));
        const QImage image = render(f.file);
        QVERIFY(QColor(image.pixel(1, 0)) != QColor(0, 0, 255));
    }

    void itemMessages()
    {
        Fixture f;
        QLabel panel;
        QString nuovo = QStringLiteral("Nuovo");
        f.menu->AddMenuOwnerDraw(0, 0, -1, nuovo, {}, 0, nullptr, {}, {},
                                 QStringLiteral("Crea un nuovo documento"));
        QString apri = QStringLiteral("apri"); // captions compare with case
        f.menu->AddMenuOwnerDraw(0, 2, -1, apri, {}, 0, nullptr, {}, {}, QStringLiteral("Apre"));

        // Before setMessageControl no panel is set, so hovering leaves the label alone.
        f.file->actions().at(0)->hover(); // no panel yet: nothing happens
        QCOMPARE(panel.text(), QString());

        f.menu->setMessageControl(&panel);
        f.file->actions().at(0)->hover();
        QCOMPARE(panel.text(), QStringLiteral("Crea un nuovo documento"));
        f.file->actions().at(2)->hover();
        // "Apri" does not match the record stored as "apri", so no message is found and the panel
        // is cleared.
        QCOMPARE(panel.text(), QString());
        f.file->actions().at(0)->hover();
        f.file->menuAction()->hover(); // the menu bar's own entry clears it
        QCOMPARE(panel.text(), QString());
    }

    void backgroundPicture()
    {
        Fixture f;
        QPixmap tile(5, 3);
        tile.fill(QColor(0, 0, 200));
        // BackWidth and BackHeight follow the picture's size, and an empty Picture resets both to
        // 0.
        f.menu->setBackgroundPicture(Picture::fromPixmap(tile));
        QCOMPARE(f.menu->BackWidth(), 5);
        QCOMPARE(f.menu->BackHeight(), 3);

        // The background shows where an unselected item has no fill of its own.
        f.ownerDrawFile(QString());
        const QImage image = render(f.file);
        const QRect item = f.file->actionGeometry(f.file->actions().at(3));
        // A point near the bottom-right corner of "Salva", away from its caption, shows the tile's
        // colour.
        QCOMPARE(image.pixel(item.right() - 2, item.bottom() - 1), qRgb(0, 0, 200));

        f.menu->setBackgroundPicture(Picture());
        QCOMPARE(f.menu->BackWidth(), 0);
        QCOMPARE(f.menu->BackHeight(), 0);
    }

    void menusGoBackToTheirStyle()
    {
        Fixture f;
        QString nuovo = QStringLiteral("Nuovo");
        f.menu->AddMenuOwnerDraw(0, 0, -1, nuovo);
        QCOMPARE(f.file->style(), f.menu.get());
        // Destroying the object hands the menus back to the application style.
        f.menu.reset();
        QCOMPARE(f.file->style(), QApplication::style());
    }
};

QTEST_MAIN(tst_Menu)
#include "tst_menu.moc"
