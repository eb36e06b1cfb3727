#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <optional>

class QPrintDialog;
class QPrinter;

namespace platform {

// File and folder choosers. Each returns the chosen path, or an empty text when
// the user cancels.
class FileChooser
{
public:
    virtual ~FileChooser();
    virtual QString openFile(const QString &title, const QString &startFolder, const QString &filter) = 0;
    virtual QString saveFile(const QString &title, const QString &startPath, const QString &filter) = 0;
    virtual QString chooseFolder(const QString &title, const QString &startFolder) = 0;
};

FileChooser &fileChooser();
// Installs a replacement (nullptr: the real one) and returns the one installed before.
FileChooser *setFileChooser(FileChooser *chooser);

// The printer, paper and orientation that the program's prints start from.
struct PrinterSettings
{
    QString printerName; // empty: the system's default printer
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;

    bool operator==(const PrinterSettings &) const = default;
};

// The printer set-up: chooses printer, paper and orientation, and prints nothing.
class PrinterSetup
{
public:
    virtual ~PrinterSetup();
    // Opens on `current`; the new choice, or nothing when the user cancels.
    virtual std::optional<PrinterSettings> setupPrinter(const QString &title,
                                                        const PrinterSettings &current) = 0;
};

PrinterSetup &printerSetup();
// Installs a replacement (nullptr: the real one) and returns the one installed before.
PrinterSetup *setPrinterSetup(PrinterSetup *setup);

// The print dialog shown before a print: the user confirms or changes the printer, its pages
// and copies on `printer`, which opens on the print's own settings.
class PrintDialog
{
public:
    virtual ~PrintDialog();
    // True when the user confirms; `printer` then holds the choice.
    virtual bool choosePrinter(QPrinter &printer, const QString &title) = 0;
};

PrintDialog &printDialog();
// Installs a replacement (nullptr: the real one) and returns the one installed before.
PrintDialog *setPrintDialog(PrintDialog *dialog);

// The print dialog's own check of its fields (a private slot of Qt's print dialog, which asks
// before an existing file is replaced), to which the program's confirm hands over.
inline constexpr char ControlloCampiQt[] = "_q_checkFields";

// Sets up the confirm of the real print dialog `dialog` titled `title`: a file name that is not a
// regular file is refused first in the program's box, a link gives way to the file it leads to,
// then the dialog's own check `controlloQt` runs. A dialog without that check (a Qt that no
// longer has it) confirms an existing file only after the program's own replacement question.
void preparaConfermaStampa(QPrintDialog &dialog, const QString &title,
                           const char *controlloQt = ControlloCampiQt);

} // namespace platform
