/*
 * Checks that the multi-line box's limit applies only to what the user adds, by typing, Return or
 * paste. An addition is cut to whatever still fits at the caret. Editing keys and text set by code
 * are not limited. caretAt places the caret and, if asked, selects forward from it, because
 * several typing cases start with a selection that the first key replaces.
 */
#include "platform/widgets/multilinetextbox.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextCursor>

using widgets::MultiLineTextBox;

// The multi-line box with a limit, as the user types, pastes and edits in it.
class tst_MultiLineTextBox : public QObject
{
    Q_OBJECT

    static void caretAt(MultiLineTextBox &box, int position, int selected = 0)
    {
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(position);
        // The selection runs from position to position + selected, with the anchor at the start.
        if (selected > 0)
            cursor.setPosition(position + selected, QTextCursor::KeepAnchor);
        box.setTextCursor(cursor);
    }

private slots:
    void typingPastTheLimit_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caretAfter");
        // With a limit of 10 and 8 characters present, only x and y fit. z is refused and the
        // caret ends at 10.
        QTest::newRow("at the end") << "abcdefgh" << 8 << 0 << "xyz" << "abcdefghxy" << 10;
        QTest::newRow("in the middle") << "abcdefgh" << 3 << 0 << "xyz" << "abcxydefgh" << 5;
        QTest::newRow("full: every key refused") << "abcdefghij" << 4 << 0 << "xy" << "abcdefghij" << 4;
        // Typing x replaces the selected cde and leaves 8 characters, so y and z still fit and w
        // is refused. The result is abxyzfghij with the caret at 5.
        QTest::newRow("over a selection") << "abcdefghij" << 2 << 3 << "xyzw" << "abxyzfghij" << 5;
        // Return adds a newline that takes the tenth place, so the x after it is refused.
        QTest::newRow("a line break is a character")
                << "abcdefghi" << 9 << 0 << "\nx" << "abcdefghi\n" << 10;
    }

    void typingPastTheLimit()
    {
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(int, selected);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, caretAfter);
        MultiLineTextBox box;
        box.setMaxLength(10);
        box.setPlainText(start);
        caretAt(box, caret, selected);
        // A newline is sent as the Return key so the box receives it as a user's key press, not as
        // typed text.
        for (const QChar c : typed) {
            if (c == u'\n')
                QTest::keyClick(&box, Qt::Key_Return);
            else
                QTest::keyClicks(&box, QString(c));
        }
        QCOMPARE(box.toPlainText(), text);
        QCOMPARE(box.textCursor().position(), caretAfter);
        // Editing keys still work on a full box.
        QTest::keyClick(&box, Qt::Key_Backspace);
        // Backspace still works at the limit and removes exactly one character.
        QCOMPARE(box.toPlainText().size(), text.size() - 1);
    }

    void pasteTakesWhatFits()
    {
        MultiLineTextBox box;
        box.setMaxLength(10);
        box.setPlainText(QStringLiteral("abcdefgh"));
        caretAt(box, 2);
        QApplication::clipboard()->setText(QStringLiteral("12345"));
        box.paste();
        // Pasting at position 2 into 8 characters takes only the first two of 12345, and the caret
        // lands after them at 4. A second paste into the full box changes nothing.
        QCOMPARE(box.toPlainText(), QStringLiteral("ab12cdefgh"));
        QCOMPARE(box.textCursor().position(), 4);
        box.paste();
        QCOMPARE(box.toPlainText(), QStringLiteral("ab12cdefgh"));
    }

    void noLimitAndFormsTextAsItIs()
    {
        MultiLineTextBox box;
        // Without setMaxLength, all 300 keys land. Setting a limit of 5 and then setPlainText with
        // 7 characters keeps all 7, because text set by code is not cut.
        QTest::keyClicks(&box, QString(300, u'a'));
        QCOMPARE(box.toPlainText().size(), 300);
        box.setMaxLength(5);
        box.setPlainText(QStringLiteral("abcdefg"));
        QCOMPARE(box.toPlainText(), QStringLiteral("abcdefg"));
    }
};

QTEST_MAIN(tst_MultiLineTextBox)
#include "tst_multilinetextbox.moc"
