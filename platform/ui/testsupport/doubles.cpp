/*
 * Implements the test fakes. Each constructor installs its fake through the matching set call and
 * keeps what that call returns. Each destructor installs that kept value again, so fakes nest
 * correctly when destroyed in reverse order of creation. Each fake appends its calls to public
 * lists and answers from a queue of scripted answers, with a fixed fallback once the queue is
 * empty.
 */
#include "platform/ui/testsupport/doubles.h"

#include <QPrinter>

namespace platform {

FakePrompter::FakePrompter()
    : m_previous(setPrompter(this))
{
}

FakePrompter::~FakePrompter()
{
    setPrompter(m_previous);
}

QStringList FakePrompter::texts() const
{
    QStringList all;
    for (const Message &message : messages)
        all.append(message.text);
    return all;
}

// Records the box, runs the hook, then answers. The hook runs before the queue is read, so it can
// still enqueue the answer for this very box.
MsgResult FakePrompter::show(const Message &message)
{
    messages.append(message);
    if (onMessage)
        onMessage(message);
    if (!answers.isEmpty())
        return answers.dequeue();
    switch (message.buttons) {
    // The default is the first button of each set: for example, YesNoCancel gives Yes and
    // AbortRetryIgnore gives Abort.
    case MsgButtons::OkOnly:
    case MsgButtons::OkCancel: return MsgResult::Ok;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo: return MsgResult::Yes;
    case MsgButtons::RetryCancel: return MsgResult::Retry;
    }
    // Reached only for a buttons value outside the cases above.
    return MsgResult::Ok;
}

QString FakePrompter::ask(const InputRequest &request)
{
    inputs.append(request);
    // An empty queue gives an empty string, which stands for a cancel.
    return inputAnswers.isEmpty() ? QString() : inputAnswers.dequeue();
}

FakeFileChooser::FakeFileChooser()
    : m_previous(setFileChooser(this))
{
}

FakeFileChooser::~FakeFileChooser()
{
    setFileChooser(m_previous);
}

QString FakeFileChooser::openFile(const QString &title, const QString &startFolder, const QString &filter)
{
    return answer({QStringLiteral("open"), title, startFolder, filter});
}

QString FakeFileChooser::saveFile(const QString &title, const QString &startPath, const QString &filter)
{
    return answer({QStringLiteral("save"), title, startPath, filter});
}

QString FakeFileChooser::chooseFolder(const QString &title, const QString &startFolder)
{
    return answer({QStringLiteral("folder"), title, startFolder, {}});
}

// Shared by the three chooser calls, which differ only in the kind and in the fields they fill.
QString FakeFileChooser::answer(Call call)
{
    calls.append(std::move(call));
    return answers.isEmpty() ? QString() : answers.dequeue();
}

FakePrinterSetup::FakePrinterSetup()
    : m_previous(setPrinterSetup(this))
{
}

FakePrinterSetup::~FakePrinterSetup()
{
    setPrinterSetup(m_previous);
}

std::optional<PrinterSettings> FakePrinterSetup::setupPrinter(const QString &title,
                                                              const PrinterSettings &current)
{
    calls.append({title, current});
    // The hook receives a reference to the entry just appended, so it sees the title and the
    // settings before the answer is taken.
    if (onSetup)
        onSetup(calls.last());
    return answers.isEmpty() ? std::nullopt : answers.dequeue();
}

FakePrintDialog::FakePrintDialog()
    : m_previous(setPrintDialog(this))
{
}

FakePrintDialog::~FakePrintDialog()
{
    setPrintDialog(m_previous);
}

bool FakePrintDialog::choosePrinter(QPrinter &printer, const QString &title)
{
    // Records the printer as it was when the dialog opened, before a confirmed answer redirects
    // it.
    const QPageLayout layout = printer.pageLayout();
    calls.append({title, printer.printerName(), layout.pageSize().id(), layout.orientation()});
    // Dequeues only when an answer exists; an empty queue counts as a cancel.
    const bool confirmed = !answers.isEmpty() && answers.dequeue();
    if (confirmed && !outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile);
    }
    return confirmed;
}

FakeProgressBox::FakeProgressBox()
    : m_previous(setProgressBox(this))
{
}

FakeProgressBox::~FakeProgressBox()
{
    setProgressBox(m_previous);
}

void FakeProgressBox::begin(const QString &title)
{
    // Starts a new task record; step and end both act on the last task, so they must follow a
    // begin.
    tasks.append({title, {}, false});
}

bool FakeProgressBox::step(int, int, const QString &text)
{
    QStringList &steps = tasks.last().steps;
    steps.append(text);
    // With cancelAt 3, steps one and two leave fewer than 3 texts and continue, while the third
    // makes the size 3 and returns false; a value of 0 or below never cancels.
    return cancelAt <= 0 || steps.size() < cancelAt;
}

void FakeProgressBox::end()
{
    tasks.last().ended = true;
}

FakeShellOpener::FakeShellOpener()
    : m_previous(setShellOpener(this))
{
}

FakeShellOpener::~FakeShellOpener()
{
    setShellOpener(m_previous);
}

bool FakeShellOpener::open(const QString &target)
{
    opened.append(target);
    // The same fixed result answers every call, and each target is still recorded.
    return result;
}

FakeProgramStarter::FakeProgramStarter()
    : m_previous(setProgramStarter(this))
{
}

FakeProgramStarter::~FakeProgramStarter()
{
    setProgramStarter(m_previous);
}

bool FakeProgramStarter::start(const QString &program, const QStringList &arguments,
                               const QString &workingFolder)
{
    calls.append({program, arguments, workingFolder});
    if (onStart)
        onStart(calls.last());
    return result;
}

FakeClock::FakeClock(const QDateTime &start)
    : current(start)
    , m_previous(setClock(this))
{
}

FakeClock::~FakeClock()
{
    setClock(m_previous);
}

FakeRandom::FakeRandom()
    : m_previous(setRandomSource(this))
{
}

FakeRandom::~FakeRandom()
{
    setRandomSource(m_previous);
}

double FakeRandom::uniform()
{
    // Counts every draw, scripted or generated.
    ++calls;
    if (!draws.isEmpty())
        return draws.dequeue();
    // Once the scripted draws run out, the generator seeded in each new fake gives the same
    // sequence on every run.
    return std::generate_canonical<double, 53>(m_sequence);
}

FakeMachineId::FakeMachineId(std::optional<quint32> numero)
    : serial(numero)
    , m_previous(setMachineId(this))
{
}

FakeMachineId::~FakeMachineId()
{
    setMachineId(m_previous);
}

FakeWaiter::FakeWaiter()
    : m_previous(setWaiter(this))
{
}

FakeWaiter::~FakeWaiter()
{
    setWaiter(m_previous);
}

void FakeWaiter::wait(double seconds)
{
    // Returns at once without waiting; any clock movement is left to the hook.
    waits.append(seconds);
    if (onWait)
        onWait(seconds);
}

} // namespace platform
