/*
 * Supplies the program's file chooser, printer setup and print dialog as replaceable services.
 * Each accessor returns the object given to its setter or, when none is set, a built-in widget
 * version made on first use. Setters store the raw pointer and return the previous one, so a
 * caller can put it back; the installed object is not owned and must outlive its installation.
 * preparaConfermaStampa rewires a QPrintDialog's OK, so a file destination is checked and resolved
 * before the dialog's own checks run.
 */
#include "platform/ui/dialogs.h"

#include "platform/ui/finestrabox.h"
#include "platform/ui/scritturafile.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace platform {

namespace {

// Each dialog is parented to the active window, and a cancelled dialog gives an empty string.
class WidgetFileChooser final : public FileChooser
{
public:
    QString openFile(const QString &title, const QString &startFolder, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, startFolder, filter);
    }
    QString saveFile(const QString &title, const QString &startPath, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, startPath, filter);
    }
    QString chooseFolder(const QString &title, const QString &startFolder) override
    {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder);
    }
};

// setFileChooser sets this; nullptr selects the built-in chooser.
FileChooser *installed = nullptr;

// The papers offered when the printer reports none (no printer installed, say).
const QList<QPageSize::PageSizeId> StandardPapers = {QPageSize::A4,     QPageSize::A3,    QPageSize::A5,
                                                     QPageSize::B5,     QPageSize::Letter, QPageSize::Legal,
                                                     QPageSize::Executive};

class WidgetPrinterSetup final : public PrinterSetup
{
public:
    // Returns std::nullopt when the dialog is cancelled, otherwise the printer, paper and
    // orientation chosen.
    std::optional<PrinterSettings> setupPrinter(const QString &title, const PrinterSettings &current) override
    {
        QDialog dialog(finestraDelBox());
        davantiAllaFinestra(&dialog);
        dialog.setObjectName(QStringLiteral("dlgImpostaStampante"));
        dialog.setWindowTitle(title);

        auto *cboStampante = new QComboBox;
        cboStampante->setObjectName(QStringLiteral("cboStampante"));
        const QStringList printers = QPrinterInfo::availablePrinterNames();
        cboStampante->addItems(printers);
        // A saved printer that is no longer installed gives way to the system default. If that is
        // absent too, indexOf gives -1 and the combo shows no selection.
        cboStampante->setCurrentIndex(printers.indexOf(printers.contains(current.printerName)
                                                           ? current.printerName
                                                           : QPrinterInfo::defaultPrinterName()));

        auto *cboFormato = new QComboBox;
        cboFormato->setObjectName(QStringLiteral("cboFormato"));
        // Refills the paper list for the printer now shown, keeping keep if that printer offers
        // it.
        const auto fillPapers = [cboStampante, cboFormato](QPageSize::PageSizeId keep) {
            cboFormato->clear();
            QList<QPageSize::PageSizeId> ids;
            const QPrinterInfo printer = QPrinterInfo::printerInfo(cboStampante->currentText());
            for (const QPageSize &size : printer.supportedPageSizes()) {
                // Custom sizes are left out and repeats skipped, so each id appears once.
                if (size.id() != QPageSize::Custom && !ids.contains(size.id()))
                    ids.append(size.id());
            }
            if (ids.isEmpty())
                ids = StandardPapers;
            for (QPageSize::PageSizeId id : ids)
                cboFormato->addItem(QPageSize(id).name(), int(id));
            // The choice falls to keep, then A4, then the first item. Example: a printer offering
            // only Letter and Legal, with keep A4, falls to index 0, which is Letter.
            int index = cboFormato->findData(int(keep));
            if (index < 0)
                index = cboFormato->findData(int(QPageSize::A4));
            cboFormato->setCurrentIndex(qMax(index, 0));
        };
        fillPapers(current.paper);
        // The current paper is read before fillPapers clears the list, so a change of printer
        // keeps that paper when the new printer has it.
        QObject::connect(cboStampante, &QComboBox::currentIndexChanged, cboFormato, [cboFormato, fillPapers] {
            fillPapers(QPageSize::PageSizeId(cboFormato->currentData().toInt()));
        });

        auto *optVerticale = new QRadioButton(QStringLiteral("Verticale"));
        optVerticale->setObjectName(QStringLiteral("optVerticale"));
        auto *optOrizzontale = new QRadioButton(QStringLiteral("Orizzontale"));
        optOrizzontale->setObjectName(QStringLiteral("optOrizzontale"));
        (current.orientation == QPageLayout::Landscape ? optOrizzontale : optVerticale)->setChecked(true);

        auto *fraStampante = new QGroupBox(QStringLiteral("Stampante"));
        auto *printerLayout = new QFormLayout(fraStampante);
        printerLayout->addRow(QStringLiteral("Nome:"), cboStampante);
        auto *fraCarta = new QGroupBox(QStringLiteral("Carta"));
        auto *paperLayout = new QFormLayout(fraCarta);
        paperLayout->addRow(QStringLiteral("Formato:"), cboFormato);
        auto *fraOrientamento = new QGroupBox(QStringLiteral("Orientamento"));
        auto *orientationLayout = new QVBoxLayout(fraOrientamento);
        orientationLayout->addWidget(optVerticale);
        orientationLayout->addWidget(optOrizzontale);

        auto *buttons = new QDialogButtonBox;
        QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
        ok->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

        // The layouts reparent the group boxes and combos into the dialog, which destroys them
        // with itself when this function returns.
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(fraStampante);
        layout->addWidget(fraCarta);
        layout->addWidget(fraOrientamento);
        layout->addWidget(buttons);

        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The values are read after exec(), while the dialog and its widgets still exist.
        return PrinterSettings{cboStampante->currentText(),
                               QPageSize::PageSizeId(cboFormato->currentData().toInt()),
                               optOrizzontale->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait};
    }
};

PrinterSetup *installedPrinterSetup = nullptr;

class WidgetPrintDialog final : public PrintDialog
{
public:
    // QPrintDialog writes the chosen settings into printer; the result is true only when the user
    // accepts.
    bool choosePrinter(QPrinter &printer, const QString &title) override
    {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        dialog.setWindowTitle(title);
        // This is called before exec(), so the file checks are in place when OK is pressed.
        preparaConfermaStampa(dialog, title);
        return dialog.exec() == QDialog::Accepted;
    }
};

PrintDialog *installedPrintDialog = nullptr;

} // namespace

FileChooser::~FileChooser() = default;

FileChooser &fileChooser()
{
    // It is built on the first call and used whenever no chooser is installed.
    static WidgetFileChooser real;
    return installed ? *installed : real;
}

FileChooser *setFileChooser(FileChooser *chooser)
{
    // Passing nullptr goes back to the built-in chooser.
    return std::exchange(installed, chooser);
}

PrinterSetup::~PrinterSetup() = default;

PrinterSetup &printerSetup()
{
    static WidgetPrinterSetup real;
    return installedPrinterSetup ? *installedPrinterSetup : real;
}

PrinterSetup *setPrinterSetup(PrinterSetup *setup)
{
    return std::exchange(installedPrinterSetup, setup);
}

PrintDialog::~PrintDialog() = default;

PrintDialog &printDialog()
{
    static WidgetPrintDialog real;
    return installedPrintDialog ? *installedPrintDialog : real;
}

PrintDialog *setPrintDialog(PrintDialog *dialog)
{
    return std::exchange(installedPrintDialog, dialog);
}

// The print dialog's own check of a file to print to opens it for writing: a pipe without a
// reader holds the whole program there, and a name new to the disk is made and removed again,
// which through a link to nowhere removes the link. Its confirm therefore runs this check first:
// a name that is not a regular file is refused in the program's box, with the dialog still open
// for another; a link gives way to the file it leads to, which the dialog then checks and the
// print writes.
void preparaConfermaStampa(QPrintDialog &dialog, const QString &title, const char *controlloQt)
{
    // Only direct children are searched for the button box; the file field is found by its object
    // name.
    auto *pulsanti = dialog.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    // Without either one, the dialog keeps its own confirm unchanged.
    if (!pulsanti || !file)
        return;
    const QByteArray controllo(controlloQt);
    // indexOfSlot needs the full signature, hence the appended "()". If the dialog has no such
    // slot, the replace question below stands in for it.
    const bool conControlloQt = dialog.metaObject()->indexOfSlot(controllo + "()") >= 0;
    // Every connection from the buttons' accepted() to the dialog is dropped, so OK now runs only
    // the lambda.
    QObject::disconnect(pulsanti, SIGNAL(accepted()), &dialog, nullptr);
    // The dialog is the context object, so the connection ends with it and the captured reference
    // is never used afterwards.
    QObject::connect(pulsanti, &QDialogButtonBox::accepted, &dialog,
                     [&dialog, file, title, controllo, conControlloQt] {
        QString finale;
        // The check applies only when printing to a file and a name is given.
        if (file->isEnabled() && !file->text().isEmpty()) {
            // A relative name is written in the home folder: it is checked there.
            QString percorso = file->text();
            if (QDir::isRelativePath(percorso))
                percorso = QDir::homePath() + u'/' + percorso;
            // A refused name returns without accepting, which leaves the dialog open.
            if (rifiutaNonOrdinario(percorso, title))
                return;
            // The field gets the resolved name, so the dialog's checks and the print see the file,
            // not the link.
            finale = destinazioneFinale(percorso);
            file->setText(finale);
        }
        // Then the dialog's own checks and confirm.
        if (conControlloQt && QMetaObject::invokeMethod(&dialog, controllo.constData()))
            return;
        // Without them, an existing file is never replaced unasked.
        if (!finale.isEmpty() && QFileInfo::exists(finale) && !confermaSostituzione(finale, title))
            return;
        // This is reached when the dialog's own check did not run and no replace question stopped
        // it.
        dialog.accept();
    });
}

} // namespace platform
