/*
 * Checks the shared test helpers. rows() turns a model's or a tree's rows into strings with the
 * cells joined by "|": an empty cell leaves nothing between bars, a missing cell gives a trailing
 * bar, and a null model gives one marker row. NextModal acts on the next modal dialog, or gives up
 * after its time-out and leaves later windows alone.
 */
#include "platform/ui/testsupport/nextmodal.h"
#include "platform/ui/testsupport/rows.h"

#include <QDialog>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeWidget>

// The helpers that tests share to read lists and to answer modal windows.
class tst_TestSupport : public QObject
{
    Q_OBJECT

private slots:
    void rowsOfModel()
    {
        QStandardItemModel model(0, 3);
        model.appendRow({new QStandardItem("A1"), new QStandardItem(""), new QStandardItem("3,50")});
        model.appendRow({new QStandardItem("B2"), new QStandardItem("Bulloni"), new QStandardItem("0")});
        // Nested under A1, this row is absent from the top-level listing and is read only when
        // A1's index is given as parent.
        model.item(0)->appendRow({new QStandardItem("figlio")});
        QCOMPARE(platform::testing::rows(&model), QStringList({"A1||3,50", "B2|Bulloni|0"}));
        QCOMPARE(platform::testing::rows(&model, model.index(0, 0)), QStringList({"figlio"}));
        // The cast picks the model overload, so nullptr is taken as no model at all.
        QCOMPARE(platform::testing::rows(static_cast<QAbstractItemModel *>(nullptr)),
                 QStringList({"<no model>"}));
    }

    void rowsOfView()
    {
        QTreeWidget tree;
        tree.setColumnCount(2);
        new QTreeWidgetItem(&tree, QStringList{"Rossi", "Milano"});
        new QTreeWidgetItem(&tree, QStringList{"Verdi"});
        QCOMPARE(platform::testing::rows(&tree), QStringList({"Rossi|Milano", "Verdi|"}));
    }

    void nextModalActs()
    {
        QDialog dialog;
        QString title;
        // Created before exec, because exec blocks until the dialog closes; the action ends it
        // with 7, which exec returns.
        platform::testing::NextModal modal([&](QWidget *w) {
            title = w->windowTitle();
            static_cast<QDialog *>(w)->done(7);
        });
        dialog.setWindowTitle("Conferma");
        QCOMPARE(dialog.exec(), 7);
        QVERIFY(modal.ran());
        QVERIFY(!modal.timedOut());
        QCOMPARE(title, QString("Conferma"));
    }

    void nextModalGivesUp()
    {
        bool acted = false;
        // A 50 ms limit with no modal open, so wait returns false and the action never runs.
        platform::testing::NextModal modal([&](QWidget *) { acted = true; }, 50);
        QVERIFY(!modal.wait());
        QVERIFY(modal.timedOut());
        QVERIFY(!modal.ran());
        // A window that opens after the time-out is left alone.
        QDialog dialog;
        // This timer must close the dialog, because the timed-out NextModal no longer polls and
        // exec would otherwise never return.
        QTimer::singleShot(100, &dialog, [&] { dialog.reject(); });
        dialog.exec();
        QVERIFY(!acted);
    }
};

QTEST_MAIN(tst_TestSupport)
#include "tst_testsupport.moc"
