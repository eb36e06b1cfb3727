#include "platform/ui/dialogs.h"
#include "platform/ui/testsupport/doubles.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

// Opens the read end of the pipe `percorso` when `attesa` has passed without stop(): a writer
// that waits for a reader goes on, and fired() tells that it was waiting.
class Sentinella
{
public:
    Sentinella(const QString &percorso, std::chrono::milliseconds attesa)
        : m_thread([this, nome = QFile::encodeName(percorso), attesa] {
            std::unique_lock lock(m_mutex);
            if (m_cambio.wait_for(lock, attesa, [this] { return m_fermata; }))
                return;
            m_scattata = true;
            m_lettore = ::open(nome.constData(), O_RDONLY | O_NONBLOCK);
        })
    {
    }
    ~Sentinella()
    {
        stop();
        if (m_lettore >= 0)
            ::close(m_lettore);
    }
    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_fermata = true;
        }
        m_cambio.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    bool fired() const { return m_scattata; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cambio;
    bool m_fermata = false;
    std::atomic<bool> m_scattata = false;
    int m_lettore = -1;
    std::thread m_thread;
};

} // namespace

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

    // The real print dialog with "Print to File (PDF)" chosen and a name typed: a name that is not
    // a regular file is refused in the program's box before anything opens it, and the dialog
    // stays open for another name (a pipe without a reader would otherwise hold the whole
    // program); a link is followed to the file it leads to, and the check that the file can be
    // written leaves the link and everything around it as they were.
    void printToFile_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("rifiutato");
        QTest::addColumn<QString>("scritto"); // the printer's output file, when accepted
        QTest::newRow("pipe") << "pipe.pdf" << true << "";
        QTest::newRow("collegamento a una pipe") << "alla pipe.pdf" << true << "";
        QTest::newRow("cartella") << "cartella" << true << "";
        QTest::newRow("collegamento a un file che non c'è")
            << "al nuovo.pdf" << false << "altrove/nuovo.pdf";
        QTest::newRow("file nuovo") << "stampa.pdf" << false << "stampa.pdf";
    }

    void printToFile()
    {
        QFETCH(QString, nome);
        QFETCH(bool, rifiutato);
        QFETCH(QString, scritto);
        FakePrompter prompter;
        QTemporaryDir cartella;
        const QDir dir(cartella.path());
        QVERIFY(dir.mkpath("cartella") && dir.mkpath("altrove"));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.pdf")).constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath("pipe.pdf"), dir.filePath("alla pipe.pdf")));
        QVERIFY(QFile::link(dir.filePath("altrove/nuovo.pdf"), dir.filePath("al nuovo.pdf")));
        const auto elenco = [&dir] {
            QStringList voci;
            for (const QString &sotto : {QString("."), QString("altrove")})
                for (const QFileInfo &voce : QDir(dir.filePath(sotto)).entryInfoList(
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                    voci << sotto + '/' + voce.fileName() + " -> " + voce.symLinkTarget();
            return voci;
        };
        const QStringList prima = elenco();
        const QString percorso = dir.filePath(nome);

        // Should the dialog open the pipe for writing, the reader that comes after two seconds
        // lets it go on, and the test fails instead of hanging.
        Sentinella sentinella(dir.filePath("pipe.pdf"), std::chrono::seconds(2));
        bool scelto = false;
        bool apertoDopo = false;
        QStringList boxQt;
        // The dialog's own question or warning, after a pipe it opened, is answered "No" (from a
        // timer of its own, as a timer's slot is not run again while it runs).
        QTimer pollBox;
        pollBox.setInterval(10);
        connect(&pollBox, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxQt << box->text();
                if (QAbstractButton *no = box->button(QMessageBox::No))
                    no->click();
                else
                    box->reject();
            }
        });
        pollBox.start();
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || qobject_cast<QMessageBox *>(dialog) || scelto)
                return;
            scelto = true;
            auto *stampanti = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            if (!stampanti || !file) {
                dialog->reject();
                return;
            }
            stampanti->setCurrentIndex(stampanti->count() - 1); // "Print to File (PDF)"
            file->setText(percorso);
            QTest::keyClick(dialog, Qt::Key_Return);
            apertoDopo = dialog->isVisible();
            if (apertoDopo)
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        poll.start();

        QPrinter printer;
        const bool confermato = printDialog().choosePrinter(printer, QStringLiteral("Stampa"));
        poll.stop();
        pollBox.stop();
        sentinella.stop();

        QVERIFY2(!sentinella.fired(), "the dialog opened the pipe");
        QCOMPARE(boxQt, QStringList());
        QVERIFY(scelto);
        QCOMPARE(confermato, !rifiutato);
        QCOMPARE(apertoDopo, rifiutato);
        if (rifiutato) {
            QCOMPARE(prompter.texts(),
                     QStringList{percorso
                                 + "\nIl nome scelto non è quello di un file ordinario (è una cartella, un "
                                   "dispositivo, una pipe o un collegamento a uno di questi) e non viene "
                                   "sostituito: scegliere un altro nome."});
            QCOMPARE(prompter.last().title, QStringLiteral("Stampa"));
            QCOMPARE(prompter.last().icon, MsgIcon::Exclamation);
        } else {
            QCOMPARE(prompter.messages.size(), 0);
            QCOMPARE(printer.outputFileName(), dir.filePath(scritto));
        }
        QCOMPARE(elenco(), prima);
        struct stat info{};
        QCOMPARE(::stat(QFile::encodeName(dir.filePath("pipe.pdf")).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }
};

QTEST_MAIN(TestPrinterSetup)
#include "tst_printersetup.moc"
