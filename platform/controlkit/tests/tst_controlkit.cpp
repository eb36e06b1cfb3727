/*
 * Qt Test cases for the control kit's conversions: the property bag and its default comparison,
 * OLE colours against a set palette, twips to pixels, and key codes and shift masks. Four tests
 * are data-driven. A slot ending in _data fills rows, and the slot of the same name without it
 * fetches and checks them one by one.
 */
#include "platform/controlkit/keys.h"
#include "platform/controlkit/olecolor.h"
#include "platform/controlkit/propertybag.h"
#include "platform/controlkit/twips.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QTest>
#include <QWidget>

using namespace controlkit;

class TestControlKit : public QObject
{
    Q_OBJECT

private slots:
    void bagKeepsWriteOrderAndLeavesOutDefaults()
    {
        PropertyBag bag;
        bag.WriteProperty("BackColor", OleColor(0x123456), OleColor(0xDEEEFF));
        // 16711680 is 0xFF0000 as a plain int, so it equals the unsigned default and ForeColor is
        // not stored.
        bag.WriteProperty("ForeColor", 16711680, OleColor(0xFF0000)); // signed number, same colour
        bag.WriteProperty("Locked", true, false);
        bag.WriteProperty("Numero", 0, QString()); // a text default never equals a number
        // An empty text equals its empty default and is dropped.
        bag.WriteProperty("Testo", QString(), QString());
        // A write without a default always stores.
        bag.WriteProperty("Sempre", false);
        // ForeColor and Testo are missing; the rest keep their write order.
        QCOMPARE(bag.keys(), QStringList({"BackColor", "Locked", "Numero", "Sempre"}));
        QCOMPARE(bag.ReadProperty("BackColor", OleColor(0xDEEEFF)).toUInt(), 0x123456u);
        QCOMPARE(bag.ReadProperty("ForeColor", OleColor(0xFF0000)).toUInt(), 0xFF0000u);
        QCOMPARE(bag.ReadProperty("Numero", QString()).toInt(), 0);
        // The stored value keeps its own type, Int, not the type of the default.
        QCOMPARE(bag.ReadProperty("Numero", QString()).typeId(), int(QMetaType::Int));
        QCOMPARE(bag.ReadProperty("Mancante", 42).toInt(), 42);
        // With no default given, a missing key reads as an invalid QVariant.
        QVERIFY(!bag.ReadProperty("Mancante").isValid());

        // Writing the default again removes the stored value; rewriting keeps the first position.
        bag.WriteProperty("BackColor", OleColor(0xDEEEFF), OleColor(0xDEEEFF));
        bag.WriteProperty("Locked", false);
        // Locked now leads only because BackColor, written before it, was removed.
        QCOMPARE(bag.keys(), QStringList({"Locked", "Numero", "Sempre"}));
        // The lookup ignores case, so "locked" finds the false just written.
        QCOMPARE(bag.ReadProperty("locked", true).toBool(), false);
    }

    void sameValueIsExact_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<bool>("same");
        // A 32-bit unsigned and a signed int with the same value compare equal.
        QTest::newRow("uint-int") << QVariant(quint32(14610175)) << QVariant(14610175) << true;
        QTest::newRow("colour-off-by-one") << QVariant(quint32(14610175)) << QVariant(14610176) << false;
        // The system colour held as a 64-bit signed value still matches, because the value fits
        // without wrapping.
        QTest::newRow("system-colour") << QVariant(quint32(0x8000000F)) << QVariant(qint64(0x8000000F))
                                       << true;
        // Cast to int, the same bits become negative, so the 64-bit values differ.
        QTest::newRow("system-vs-negative") << QVariant(quint32(0x8000000F)) << QVariant(int(0x8000000F))
                                            << false;
        QTest::newRow("bool-false-int0") << QVariant(false) << QVariant(0) << true;
        QTest::newRow("int0-emptytext") << QVariant(0) << QVariant(QString("")) << false;
        QTest::newRow("text") << QVariant(QString("a")) << QVariant(QString("a")) << true;
        // Both are fonts, so the variants' own equality decides, and the point sizes differ.
        QTest::newRow("font") << QVariant(QFont("Arial", 9)) << QVariant(QFont("Arial", 10)) << false;
        // Two invalid variants count as equal; an invalid one and a valid one never do.
        QTest::newRow("none-none") << QVariant() << QVariant() << true;
        QTest::newRow("none-int") << QVariant() << QVariant(0) << false;
    }

    void sameValueIsExact()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(bool, same);
        QCOMPARE(PropertyBag::sameValue(a, b), same);
    }

    void oleColours_data()
    {
        QTest::addColumn<quint32>("ole");
        QTest::addColumn<QColor>("expected");
        // The palette is installed on the application here, before any row is checked, because the
        // one-argument toQColor reads the application's palette.
        QPalette p;
        p.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
        p.setColor(QPalette::Active, QPalette::Base, QColor(4, 5, 6));
        p.setColor(QPalette::Active, QPalette::Text, QColor(7, 8, 9));
        p.setColor(QPalette::Active, QPalette::Highlight, QColor(10, 11, 12));
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(13, 14, 15));
        qApp->setPalette(p);
        // Fixed colours keep blue in the high byte, so 0xDEEEFF reads as red 0xFF, green 0xEE,
        // blue 0xDE.
        QTest::newRow("cream") << quint32(0xDEEEFF) << QColor(0xFF, 0xEE, 0xDE);
        QTest::newRow("blue") << quint32(0xFF0000) << QColor(0, 0, 0xFF);
        QTest::newRow("grey") << quint32(0x808080) << QColor(0x80, 0x80, 0x80);
        QTest::newRow("button-face") << quint32(0x8000000F) << QColor(1, 2, 3);
        QTest::newRow("window-background") << quint32(0x80000005) << QColor(4, 5, 6);
        QTest::newRow("window-text") << quint32(0x80000008) << QColor(7, 8, 9);
        QTest::newRow("highlight") << quint32(0x8000000D) << QColor(10, 11, 12);
        // Gray text is read from the Disabled group, hence its own palette entry above.
        QTest::newRow("gray-text") << quint32(0x80000011) << QColor(13, 14, 15);
    }

    void oleColours()
    {
        QFETCH(quint32, ole);
        QFETCH(QColor, expected);
        QCOMPARE(toQColor(ole), expected);
        // Only fixed colours round-trip; fromQColor builds the number with oleRgb, whose top byte
        // is always 0, so it never yields a system colour.
        if (!isSystemColor(ole))
            QCOMPARE(fromQColor(expected), ole);
    }

    void twips_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("pixels");
        // 1440 twips make 96 pixels at 96 dpi, so one pixel is 15 twips.
        QTest::newRow("inch") << 1440 << 96 << 96;
        QTest::newRow("one-pixel") << 15 << 96 << 1;
        // 312 / 15 rounds to the nearest pixel, 21, rather than truncating to 20.
        QTest::newRow("312") << 312 << 96 << 21; // 20.8 pixels
        // At 120 dpi a pixel is 12 twips.
        QTest::newRow("inch-120dpi") << 1440 << 120 << 120;
        QTest::newRow("zero") << 0 << 96 << 0;
    }

    void twips()
    {
        QFETCH(int, twips);
        QFETCH(int, dpi);
        QFETCH(int, pixels);
        QCOMPARE(twipsToPixels(twips, dpi), pixels);
        // The reverse conversion is checked with the same fixed numbers on every row: one inch and
        // one pixel at 96 dpi.
        QCOMPARE(pixelsToTwips(96, 96), 1440);
        QCOMPARE(pixelsToTwips(1, 96), 15);
    }

    // Each edge value is converted on its own, as the design's twips give it.
    void twipsGeometry()
    {
        QWidget parent;
        auto *part = new QWidget(&parent);
        // Left 15 gives 1, top 312 gives 21, width 1440 gives 96 and height 300 gives 20.
        setTwipsGeometry(part, 15, 312, 1440, 300, 96);
        QCOMPARE(part->geometry(), QRect(1, 21, 96, 20));
        // At 120 dpi a pixel is 12 twips: -60 gives -5, 1440 gives 120 and a height of 12 gives 1.
        setTwipsGeometry(part, QRect(-60, 0, 1440, 12), 120);
        QCOMPARE(part->geometry(), QRect(-5, 0, 120, 1));
        // Sizes round the same way: 312 twips tall gives 21 pixels.
        QCOMPARE(twipsSize(1440, 312, 96), QSize(96, 21));
    }

    void keys_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<int>("ascii");
        QTest::addColumn<int>("shift");
        QTest::newRow("insert") << int(Qt::Key_Insert) << 0 << QString() << 45 << 0 << 0;
        // Delete carries character 127 as text but types nothing, so its character code is 0.
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << QString(QChar(127)) << 46 << 0 << 0;
        QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << QString("\t") << 9 << 9 << 0;
        // Backtab reports Tab's key code and character, with shift mask 1.
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << QString() << 9 << 9
                                 << 1;
        QTest::newRow("return") << int(Qt::Key_Return) << 0 << QString("\r") << 13 << 13 << 0;
        // Keypad Enter has no keypad code, so it falls back to Return.
        QTest::newRow("keypad-enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QString("\r")
                                      << 13 << 13 << 0;
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << QString() << 37 << 0 << 0;
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << QString() << 38 << 0 << 0;
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << QString() << 39 << 0 << 0;
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << QString() << 40 << 0 << 0;
        QTest::newRow("pgup") << int(Qt::Key_PageUp) << 0 << QString() << 33 << 0 << 0;
        QTest::newRow("pgdn") << int(Qt::Key_PageDown) << 0 << QString() << 34 << 0 << 0;
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << QString() << 36 << 0 << 0;
        QTest::newRow("end") << int(Qt::Key_End) << 0 << QString() << 35 << 0 << 0;
        QTest::newRow("f1") << int(Qt::Key_F1) << 0 << QString() << 112 << 0 << 0;
        QTest::newRow("f12") << int(Qt::Key_F12) << 0 << QString() << 123 << 0 << 0;
        QTest::newRow("digit") << int(Qt::Key_7) << 0 << QString("7") << 55 << 55 << 0;
        // The keypad modifier turns 55 into the numpad code 103, while the typed character stays
        // 55.
        QTest::newRow("keypad-digit") << int(Qt::Key_7) << int(Qt::KeypadModifier) << QString("7") << 103
                                      << 55 << 0;
        // The key code is the uppercase 65, and the typed character is the lowercase 97.
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << QString("a") << 65 << 97 << 0;
        QTest::newRow("shift-letter") << int(Qt::Key_A) << int(Qt::ShiftModifier) << QString("A") << 65
                                      << 65 << 1;
        // Ctrl+C with no text still types control character 3.
        QTest::newRow("ctrl-c") << int(Qt::Key_C) << int(Qt::ControlModifier) << QString() << 67 << 3 << 2;
        // Alt+X types nothing and has shift mask 4.
        QTest::newRow("alt-x") << int(Qt::Key_X) << int(Qt::AltModifier) << QString() << 88 << 0 << 4;
        // Shift+1 reports the 1 key (49) but types '!' (33).
        QTest::newRow("shift-1") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << QString("!") << 49
                                 << 33 << 1;
        QTest::newRow("slash") << int(Qt::Key_Slash) << 0 << QString("/") << 191 << 47 << 0;
        // An accented letter has no virtual key but types its own code.
        QTest::newRow("accented") << int(Qt::Key_Agrave) << 0 << QString(QChar(0xE0)) << 0 << 0xE0 << 0;
        QTest::newRow("ctrl-alt-shift") << int(Qt::Key_Home)
                                        << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)
                                        << QString() << 36 << 0 << 7;
    }

    void keys()
    {
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(int, virtualKey);
        QFETCH(int, ascii);
        QFETCH(int, shift);
        // The event is built with the row's text, because asciiCode reads the text for ordinary
        // characters.
        const QKeyEvent event(QEvent::KeyPress, qtKey, Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(controlkit::virtualKey(&event), virtualKey);
        QCOMPARE(asciiCode(&event), ascii);
        QCOMPARE(shiftMask(event.modifiers()), shift);
    }

    void keyEventForAsciiTypesTheCharacter()
    {
        // '7' is printable ASCII, so its key number is its code.
        const QKeyEvent seven = keyEventForAscii('7');
        QCOMPARE(seven.key(), int(Qt::Key_7));
        QCOMPARE(seven.text(), QString("7"));
        QCOMPARE(asciiCode(&seven), int('7'));
        // Backspace gets its named key, so both its virtual key and its character code come out as
        // 8.
        const QKeyEvent back = keyEventForAscii(8);
        QCOMPARE(back.key(), int(Qt::Key_Backspace));
        QCOMPARE(controlkit::virtualKey(&back), 8);
    }
};

// QTEST_MAIN supplies main and the application object that the palette and widget tests need.
QTEST_MAIN(TestControlKit)
#include "tst_controlkit.moc"
