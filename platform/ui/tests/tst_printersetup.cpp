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
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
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

// A folder to print into: a pipe, a link to it, a folder, a link to a file that is not there, an
// existing file, and a link to an existing file elsewhere.
class CartellaDiStampa
{
public:
    CartellaDiStampa()
    {
        QVERIFY(m_dir.mkpath("cartella") && m_dir.mkpath("altrove"));
        QCOMPARE(::mkfifo(QFile::encodeName(percorso("pipe.pdf")).constData(), 0600), 0);
        QVERIFY(QFile::link(percorso("pipe.pdf"), percorso("alla pipe.pdf")));
        QVERIFY(QFile::link(percorso("altrove/nuovo.pdf"), percorso("al nuovo.pdf")));
        for (const char *nome : {"esistente.pdf", "altrove/vecchio.pdf"}) {
            QFile file(percorso(nome));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("vecchio") == 7);
        }
        QVERIFY(QFile::link(percorso("altrove/vecchio.pdf"), percorso("al vecchio.pdf")));
        m_prima = elenco();
    }

    QString percorso(const QString &nome) const { return m_dir.filePath(nome); }

    // Everything is where and what it was, the pipe a pipe, the files as they were written.
    void verificaIntatta() const
    {
        QCOMPARE(elenco(), m_prima);
        struct stat info{};
        QCOMPARE(::stat(QFile::encodeName(percorso("pipe.pdf")).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
        for (const char *nome : {"esistente.pdf", "altrove/vecchio.pdf"}) {
            QFile file(percorso(nome));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("vecchio"));
        }
    }

private:
    QStringList elenco() const
    {
        QStringList voci;
        for (const QString &sotto : {QString("."), QString("altrove")})
            for (const QFileInfo &voce : QDir(m_dir.filePath(sotto)).entryInfoList(
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                voci << sotto + '/' + voce.fileName() + " -> " + voce.symLinkTarget();
        return voci;
    }

    QTemporaryDir m_tmp;
    QDir m_dir{m_tmp.path()};
    QStringList m_prima;
};

// What came of a print dialog shown by `mostra`, with "Print to File (PDF)" chosen, `percorso`
// typed and Return pressed (then Escape, when it stayed open).
struct Esito
{
    bool confermato = false;
    bool apertoDopo = false;
    QStringList boxQt; // the texts of the dialog's own boxes, each answered "No"
};

Esito stampaSuFile(const QString &percorso, const std::function<bool()> &mostra)
{
    Esito esito;
    // Should the dialog open the pipe for writing, the reader that comes after two seconds lets
    // it go on, and the test fails instead of hanging.
    Sentinella sentinella(QFileInfo(percorso).dir().filePath("pipe.pdf"), std::chrono::seconds(2));
    bool scelto = false;
    // The dialog's own question or warning is answered "No" (from a timer of its own, as a
    // timer's slot is not run again while it runs).
    QTimer pollBox;
    pollBox.setInterval(10);
    QObject::connect(&pollBox, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            esito.boxQt << box->text();
            if (QAbstractButton *no = box->button(QMessageBox::No))
                no->click();
            else
                box->reject();
        }
    });
    pollBox.start();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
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
        esito.apertoDopo = dialog->isVisible();
        if (esito.apertoDopo)
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    poll.start();

    esito.confermato = mostra();
    poll.stop();
    pollBox.stop();
    sentinella.stop();
    if (!scelto)
        qWarning("the print dialog was never shown");
    if (sentinella.fired())
        qWarning("the dialog opened the pipe");
    // Neither can pass as a confirm or a refusal.
    if (!scelto || sentinella.fired())
        esito.boxQt << QStringLiteral("<dialogo non mostrato o pipe aperta>");
    return esito;
}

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
    // written leaves the link and everything around it as they were. The dialog's own check
    // then asks before an existing file is replaced.
    void printToFile_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("rifiutato");
        QTest::addColumn<bool>("domandaQt"); // the dialog's own question, answered "No"
        QTest::addColumn<QString>("scritto"); // the printer's output file, when accepted
        QTest::newRow("pipe") << "pipe.pdf" << true << false << "";
        QTest::newRow("collegamento a una pipe") << "alla pipe.pdf" << true << false << "";
        QTest::newRow("cartella") << "cartella" << true << false << "";
        QTest::newRow("collegamento a un file che non c'è")
            << "al nuovo.pdf" << false << false << "altrove/nuovo.pdf";
        QTest::newRow("file nuovo") << "stampa.pdf" << false << false << "stampa.pdf";
        QTest::newRow("file esistente") << "esistente.pdf" << false << true << "";
    }

    void printToFile()
    {
        QFETCH(QString, nome);
        QFETCH(bool, rifiutato);
        QFETCH(bool, domandaQt);
        QFETCH(QString, scritto);
        // The hand-over to the dialog's own check: a Qt without it must fail here, not go on
        // replacing files without a word.
        QVERIFY2(QPrintDialog::staticMetaObject.indexOfSlot(QByteArray(ControlloCampiQt) + "()") >= 0,
                 ControlloCampiQt);
        FakePrompter prompter;
        CartellaDiStampa cartella;
        const QString percorso = cartella.percorso(nome);

        QPrinter printer;
        const Esito esito = stampaSuFile(percorso, [&printer] {
            return printDialog().choosePrinter(printer, QStringLiteral("Stampa"));
        });

        const QString domanda = percorso + " already exists.\nDo you want to overwrite it?";
        QCOMPARE(esito.boxQt, domandaQt ? QStringList{domanda} : QStringList());
        QCOMPARE(esito.confermato, !rifiutato && !domandaQt);
        QCOMPARE(esito.apertoDopo, rifiutato || domandaQt);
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
        }
        if (esito.confermato)
            QCOMPARE(printer.outputFileName(), cartella.percorso(scritto));
        cartella.verificaIntatta();
    }

    // Where the dialog has no check of its own to hand over to (a Qt that dropped it), the program
    // asks its own question before an existing file is replaced and confirms only on "Sì"; every
    // other name goes as with the dialog's check.
    void printToFileWithoutQtsCheck_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("domanda"); // the file the question names; empty: none asked
        QTest::addColumn<bool>("confermato");
        QTest::addColumn<QString>("scritto");
        const int si = int(MsgResult::Yes);
        const int no = int(MsgResult::No);
        QTest::newRow("file esistente, sì")
            << "esistente.pdf" << si << "esistente.pdf" << true << "esistente.pdf";
        QTest::newRow("file esistente, no") << "esistente.pdf" << no << "esistente.pdf" << false << "";
        QTest::newRow("collegamento a un file esistente")
            << "al vecchio.pdf" << si << "altrove/vecchio.pdf" << true << "altrove/vecchio.pdf";
        QTest::newRow("file nuovo") << "stampa.pdf" << no << "" << true << "stampa.pdf";
        QTest::newRow("pipe") << "pipe.pdf" << si << "" << false << "";
    }

    void printToFileWithoutQtsCheck()
    {
        QFETCH(QString, nome);
        QFETCH(int, risposta);
        QFETCH(QString, domanda);
        QFETCH(bool, confermato);
        QFETCH(QString, scritto);
        FakePrompter prompter;
        prompter.answers.enqueue(MsgResult(risposta));
        CartellaDiStampa cartella;
        const QString percorso = cartella.percorso(nome);

        QPrinter printer;
        const Esito esito = stampaSuFile(percorso, [&printer] {
            QPrintDialog dialog(&printer);
            dialog.setWindowTitle(QStringLiteral("Stampa"));
            preparaConfermaStampa(dialog, QStringLiteral("Stampa"), "_q_controlloCheNonCe");
            return dialog.exec() == QDialog::Accepted;
        });

        QCOMPARE(esito.boxQt, QStringList());
        QCOMPARE(esito.confermato, confermato);
        QCOMPARE(esito.apertoDopo, !confermato);
        if (!domanda.isEmpty()) {
            QCOMPARE(prompter.texts(),
                     QStringList{cartella.percorso(domanda) + "\nProseguire con la sostituzione?"});
            QCOMPARE(prompter.last().title, QStringLiteral("Stampa"));
            QCOMPARE(prompter.last().icon, MsgIcon::Question);
            QCOMPARE(prompter.last().buttons, MsgButtons::YesNo);
            QCOMPARE(prompter.last().defaultButton, DefaultNo);
        } else if (nome == "pipe.pdf") {
            QCOMPARE(prompter.messages.size(), 1);
            QCOMPARE(prompter.last().icon, MsgIcon::Exclamation);
        } else {
            QCOMPARE(prompter.messages.size(), 0);
        }
        if (confermato)
            QCOMPARE(printer.outputFileName(), cartella.percorso(scritto));
        cartella.verificaIntatta();
    }
};

QTEST_MAIN(TestPrinterSetup)
#include "tst_printersetup.moc"
