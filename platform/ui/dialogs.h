#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <optional>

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

} // namespace platform
