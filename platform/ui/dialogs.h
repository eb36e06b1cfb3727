#pragma once

#include <QString>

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

} // namespace platform
