#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>

#include <utility>

namespace platform {

namespace {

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

FileChooser *installed = nullptr;

} // namespace

FileChooser::~FileChooser() = default;

FileChooser &fileChooser()
{
    static WidgetFileChooser real;
    return installed ? *installed : real;
}

FileChooser *setFileChooser(FileChooser *chooser)
{
    return std::exchange(installed, chooser);
}

} // namespace platform
