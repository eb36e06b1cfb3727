/*
 * Checks how the vertical menu reports clicks and how the check box toggles its value. Menus and
 * items are numbered from one, as the value addMenu returns and the MenuItemClick pointers show.
 * Each menu's item list can be found as a child named by its title.
 */
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/verticalmenu.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using widgets::VerticalMenu;

class tst_VerticalMenu : public QObject
{
    Q_OBJECT

private slots:
    void clickReportsMenuAndItemFromOne()
    {
        VerticalMenu menu;
        menu.addMenu(QStringLiteral("Pagamenti"), QStringList{"Scadenze", "Cerca"});
        // After both menus are added, Filtri's list is visible and Pagamenti's is hidden, as
        // checked below.
        QCOMPARE(menu.addMenu(QStringLiteral("Filtri"), QStringList{"Filtro", "Città", "Stampa"}), 2);
        QList<QPair<int, int>> clicks;
        connect(&menu, &VerticalMenu::MenuItemClick, &menu,
                [&](int *m, int *i) { clicks.append({*m, *i}); });

        menu.show();
        QListWidget *filtri = menu.findChild<QListWidget *>(QStringLiteral("Filtri"));
        QVERIFY(filtri && filtri->isVisible());
        QVERIFY(!menu.findChild<QListWidget *>(QStringLiteral("Pagamenti"))->isVisible());
        const QRect second = filtri->visualItemRect(filtri->item(1));
        // Clicking the centre of the second row of the Filtri list reports menu 2, item 2.
        QTest::mouseClick(filtri->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(clicks, (QList<QPair<int, int>>{{2, 2}}));
        QCOMPARE(menu.currentItem(), 2);

        menu.setCurrentMenu(1);
        // clickItem acts on the current menu, here Pagamenti, so it reports (1, 2).
        menu.clickItem(2);
        QCOMPARE(clicks.last(), qMakePair(1, 2));
        QCOMPARE(menu.item(2, 2).key, QStringLiteral("Città"));
        menu.clickItem(3); // no third item in this menu
        // An item number past the end of the menu raises no click.
        QCOMPARE(clicks.size(), 2);
    }

    void checkBoxValueAndClick()
    {
        widgets::mk_CheckBox box(QStringLiteral("Inattivo"));
        QSignalSpy click(&box, &widgets::mk_CheckBox::Click);
        // setValue does not raise Click, while click toggles the value from 1 to 0 and raises
        // Click once.
        box.setValue(1);
        QCOMPARE(box.value(), 1);
        QCOMPARE(click.count(), 0);
        box.click();
        QCOMPARE(box.value(), 0);
        QCOMPARE(click.count(), 1);
    }
};

QTEST_MAIN(tst_VerticalMenu)
#include "tst_verticalmenu.moc"
