/*
 * Provides the desktop-backed ShellOpener and ProgramStarter, each with a replaceable global slot.
 * shellOpener() and programStarter() return the installed replacement when one is set; otherwise
 * they return a static real object built on first call. The set functions swap the pointer and
 * return the previous one, so a test can put it back. Installed objects are never owned or deleted
 * here.
 */
#include "platform/ui/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <utility>

namespace platform {

namespace {

class DesktopShellOpener final : public ShellOpener
{
public:
    bool open(const QString &target) override
    {
        // A path that exists on disk becomes a file URL; anything else is parsed as URL text as
        // given.
        const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl(target);
        // An invalid URL returns false without reaching the desktop.
        return url.isValid() && QDesktopServices::openUrl(url);
    }
};

class ProcessStarter final : public ProgramStarter
{
public:
    bool start(const QString &program, const QStringList &arguments, const QString &workingFolder) override
    {
        // The process outlives this program; an empty working folder means it inherits the current
        // one.
        return QProcess::startDetached(program, arguments, workingFolder);
    }
};

ShellOpener *installedOpener = nullptr;
ProgramStarter *installedStarter = nullptr;

} // namespace

ShellOpener::~ShellOpener() = default;
ProgramStarter::~ProgramStarter() = default;

ShellOpener &shellOpener()
{
    static DesktopShellOpener real;
    return installedOpener ? *installedOpener : real;
}

ShellOpener *setShellOpener(ShellOpener *opener)
{
    return std::exchange(installedOpener, opener);
}

ProgramStarter &programStarter()
{
    static ProcessStarter real;
    return installedStarter ? *installedStarter : real;
}

ProgramStarter *setProgramStarter(ProgramStarter *starter)
{
    return std::exchange(installedStarter, starter);
}

} // namespace platform
