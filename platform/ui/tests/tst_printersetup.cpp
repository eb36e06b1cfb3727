#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace platform;

// The real printer set-up, built offscreen: it opens on the kept choice, gives back what
// the user set, and nothing when cancelled.
class TestPrinterSetup : public QObject
{
    Q_OBJECT

private slots:
    void realDialog_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("confirmed") << false;
        QTest::newRow("cancelled") << true;
    }

    void realDialog()
    {
        QFETCH(bool, cancel);
        const PrinterSettings kept{QString(), QPageSize::A5, QPageLayout::Landscape};

        QString title;
        QString printer;
        int shownPaper = -1;
        bool shownLandscape = false;
        QStringList buttons;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            title = dialog->windowTitle();
            auto *cboStampante = dialog->findChild<QComboBox *>(QStringLiteral("cboStampante"));
            auto *cboFormato = dialog->findChild<QComboBox *>(QStringLiteral("cboFormato"));
            auto *optVerticale = dialog->findChild<QRadioButton *>(QStringLiteral("optVerticale"));
            auto *optOrizzontale = dialog->findChild<QRadioButton *>(QStringLiteral("optOrizzontale"));
            if (!cboStampante || !cboFormato || !optVerticale || !optOrizzontale) {
                dialog->reject();
                return;
            }
            printer = cboStampante->currentText();
            shownPaper = cboFormato->currentData().toInt();
            shownLandscape = optOrizzontale->isChecked() && !optVerticale->isChecked();
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                buttons.append(button->text());
            buttons.sort();
            cboFormato->setCurrentIndex(cboFormato->findData(int(QPageSize::A4)));
            optVerticale->click();
            QTest::keyClick(dialog, cancel ? Qt::Key_Escape : Qt::Key_Return);
        });
        poll.start();

        const std::optional<PrinterSettings> chosen = printerSetup().setupPrinter(
                QStringLiteral("Imposta Stampante"), kept);

        QCOMPARE(title, QStringLiteral("Imposta Stampante"));
        QCOMPARE(shownPaper, int(QPageSize::A5));
        QVERIFY(shownLandscape);
        QCOMPARE(buttons, (QStringList{"Annulla", "OK"})); // set-up only: nothing prints from here
        if (cancel) {
            QVERIFY(!chosen);
        } else {
            QVERIFY(chosen);
            QCOMPARE(*chosen, (PrinterSettings{printer, QPageSize::A4, QPageLayout::Portrait}));
        }
    }
};

QTEST_MAIN(TestPrinterSetup)
#include "tst_printersetup.moc"
