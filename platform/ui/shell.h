#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Hands a document, folder or address to the desktop, which opens it with its own program.
class ShellOpener
{
public:
    virtual ~ShellOpener();
    // A local path or a URL such as https://... or mailto:...; true when the desktop took it.
    virtual bool open(const QString &target) = 0;
};

ShellOpener &shellOpener();
// Installs a replacement (nullptr: the real one) and returns the one installed before.
ShellOpener *setShellOpener(ShellOpener *opener);

// Starts another program, detached, without a shell: the arguments reach it as they are.
class ProgramStarter
{
public:
    virtual ~ProgramStarter();
    virtual bool start(const QString &program, const QStringList &arguments,
                       const QString &workingFolder = {}) = 0;
};

ProgramStarter &programStarter();
// Installs a replacement (nullptr: the real one) and returns the one installed before.
ProgramStarter *setProgramStarter(ProgramStarter *starter);

} // namespace platform
