/*
 * Checks that CursoreAttesa shows a wait cursor only for its own lifetime. It also checks that an
 * early or repeated ripristina, and then the destructor, leave an override cursor set beforehand
 * in place.
 */
#include "platform/ui/cursoreattesa.h"

#include <QApplication>
#include <QTest>

using platform::CursoreAttesa;

class TestCursoreAttesa : public QObject
{
    Q_OBJECT

private slots:
    void setForTheScope()
    {
        {
            CursoreAttesa attesa;
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    // Restoring early, and again, never takes away a cursor someone else set.
    void restoresOnlyItsOwn()
    {
        // The cross cursor is set first, so any extra restore by CursoreAttesa would remove it and
        // show in the checks.
        QApplication::setOverrideCursor(Qt::CrossCursor);
        {
            CursoreAttesa attesa;
            attesa.ripristina();
            QVERIFY(!attesa.attivo());
            attesa.ripristina();
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
        }
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
        // The test removes its own cursor, leaving no override for the next case.
        QApplication::restoreOverrideCursor();
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestCursoreAttesa)
#include "tst_cursoreattesa.moc"
