/*
 * Checks the edit toolbar's five numbered buttons. Each click emits ButtonClick with the button's
 * number, and the edit flag is already switched when the signal reaches its handlers. With the
 * flag off, the three browse buttons are visible; with it on, only confirm and cancel are. A fixed
 * set of buttons overrides that choice. The helper shown reads the captions of buttons 1 to 5 in
 * order, so every visibility check compares ordered caption lists.
 */
#include "platform/widgets/mktoolbaredit.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

using widgets::mkToolbarEdit;

namespace {

// The captions of the buttons shown, in order.
QStringList shown(const mkToolbarEdit &toolbar)
{
    QStringList names;
    // Buttons are numbered 1 to 5, and button(0) and button(6) return null, so this loop covers
    // exactly the buttons that exist.
    for (int b = 1; b <= 5; ++b)
        if (toolbar.button(b)->isVisible())
            names.append(toolbar.button(b)->text());
    return names;
}

} // namespace

class tst_mkToolbarEdit : public QObject
{
    Q_OBJECT

private slots:
    void clicksSwitchTheEditFlag_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("after");
        // Add and edit turn the flag on, and delete, confirm and cancel turn it off. Delete starts
        // and ends with the flag off, which shows that a click does not simply toggle it.
        QTest::newRow("add") << false << 1 << true;
        QTest::newRow("edit") << false << 2 << true;
        QTest::newRow("delete") << false << 3 << false;
        QTest::newRow("confirm") << true << 4 << false;
        QTest::newRow("cancel") << true << 5 << false;
    }

    void clicksSwitchTheEditFlag()
    {
        QFETCH(bool, before);
        QFETCH(int, button);
        QFETCH(bool, after);
        mkToolbarEdit toolbar;
        toolbar.setEditenabled(before);
        // Starting at the opposite of the expected value makes the check fail if the handler never
        // runs, or if it runs before the flag changes.
        bool flagSeenByHandler = !after;
        QList<int> clicks;
        connect(&toolbar, &mkToolbarEdit::ButtonClick, &toolbar, [&](int b) {
            clicks.append(b);
            flagSeenByHandler = toolbar.editenabled();
        });
        // trigger() fires the button's action as a click would, so the toolbar does not need to be
        // shown.
        toolbar.button(button)->trigger();
        QCOMPARE(clicks, QList<int>{button});
        QCOMPARE(flagSeenByHandler, after); // set before the handler runs, so it can refuse
        QCOMPARE(toolbar.editenabled(), after);
    }

    void flagShowsOneSetOfButtons()
    {
        mkToolbarEdit toolbar;
        // The toolbar is shown because isVisible is false for every child of a hidden widget,
        // whatever the toolbar chose.
        toolbar.show();
        QCOMPARE(shown(toolbar), (QStringList{"Aggiungi", "Modifica", "Elimina"}));
        toolbar.setEditenabled(true);
        QCOMPARE(shown(toolbar), (QStringList{"Conferma", "Annulla"}));
        QVERIFY(!toolbar.button(0));
        QVERIFY(!toolbar.button(6));
    }

    void fixedButtonsStayWhateverIsClicked()
    {
        mkToolbarEdit toolbar;
        // With these two buttons fixed, the flag no longer decides what is visible. The handler
        // below clears the flag after each click, and the set must not change.
        toolbar.setFixedButtons({mkToolbarEdit::Modifica, mkToolbarEdit::Elimina});
        // A form that edits nothing in place puts the flag back after each click.
        connect(&toolbar, &mkToolbarEdit::ButtonClick, &toolbar, [&] { toolbar.setEditenabled(false); });
        toolbar.show();
        QCOMPARE(shown(toolbar), (QStringList{"Modifica", "Elimina"}));
        // Clicking 2, then 3, then 2 again covers both fixed buttons and a repeated click, each
        // followed by the handler resetting the flag.
        for (int b : {2, 3, 2}) {
            toolbar.button(b)->trigger();
            QCOMPARE(shown(toolbar), (QStringList{"Modifica", "Elimina"}));
        }
        toolbar.setEditenabled(true);
        QCOMPARE(shown(toolbar), (QStringList{"Modifica", "Elimina"}));
        // An empty fixed set hands control back to the flag, which is still on from above, so the
        // confirm and cancel pair returns.
        toolbar.setFixedButtons({});
        QCOMPARE(shown(toolbar), (QStringList{"Conferma", "Annulla"}));
    }
};

QTEST_MAIN(tst_mkToolbarEdit)
#include "tst_mktoolbaredit.moc"
