#pragma once

// Test doubles of the seams. Each one installs itself when constructed and puts back
// what was installed before when destroyed, so a test simply declares the ones it needs.

#include "platform/ui/dialogs.h"
#include "platform/ui/progressbox.h"
#include "platform/ui/prompter.h"
#include "platform/ui/shell.h"
#include "platform/ui/system.h"

#include <QList>
#include <QQueue>

#include <functional>
#include <random>

namespace platform {

// Records every box (icon, title, text, buttons) and gives the scripted answers in order.
// Without a scripted answer a box gets its first button (OK, Yes, Abort or Retry).
class FakePrompter final : public Prompter
{
public:
    FakePrompter();
    ~FakePrompter() override;

    QList<Message> messages;
    QList<InputRequest> inputs;
    QQueue<MsgResult> answers;
    QQueue<QString> inputAnswers;
    // Called after a box is recorded and before it is answered.
    std::function<void(const Message &)> onMessage;

    const Message &last() const { return messages.last(); }
    QStringList texts() const;

protected:
    MsgResult show(const Message &message) override;
    QString ask(const InputRequest &request) override;

private:
    Prompter *m_previous;
};

class FakeFileChooser final : public FileChooser
{
public:
    FakeFileChooser();
    ~FakeFileChooser() override;

    struct Call
    {
        QString kind; // "open", "save" or "folder"
        QString title;
        QString start;
        QString filter;
    };
    QList<Call> calls;
    QQueue<QString> answers; // an empty text is a cancel

    QString openFile(const QString &title, const QString &startFolder, const QString &filter) override;
    QString saveFile(const QString &title, const QString &startPath, const QString &filter) override;
    QString chooseFolder(const QString &title, const QString &startFolder) override;

private:
    QString answer(Call call);
    FileChooser *m_previous;
};

// Records each printer set-up (title and the choice it opened on) and gives the scripted
// answers in order; without one the user cancels.
class FakePrinterSetup final : public PrinterSetup
{
public:
    FakePrinterSetup();
    ~FakePrinterSetup() override;

    struct Call
    {
        QString title;
        PrinterSettings current;
    };
    QList<Call> calls;
    QQueue<std::optional<PrinterSettings>> answers;
    // Called after a set-up is recorded and before it is answered.
    std::function<void(const Call &)> onSetup;

    std::optional<PrinterSettings> setupPrinter(const QString &title,
                                                const PrinterSettings &current) override;

private:
    PrinterSetup *m_previous;
};

// Records each print dialog (title and the printer's settings it opened on) and gives the
// scripted answers in order; without one the user cancels. With `outputFile` set, a confirmed
// print goes to that PDF file instead of a printer.
class FakePrintDialog final : public PrintDialog
{
public:
    FakePrintDialog();
    ~FakePrintDialog() override;

    struct Call
    {
        QString title;
        QString printerName;
        QPageSize::PageSizeId paper = QPageSize::A4;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
    };
    QList<Call> calls;
    QQueue<bool> answers;
    QString outputFile;

    bool choosePrinter(QPrinter &printer, const QString &title) override;

private:
    PrintDialog *m_previous;
};

// Records each task's box (its title, the texts of its steps and whether it was closed) and
// presses "Annulla" at the step numbered `cancelAt` (from 1; 0: never).
class FakeProgressBox final : public ProgressBox
{
public:
    FakeProgressBox();
    ~FakeProgressBox() override;

    struct Task
    {
        QString title;
        QStringList steps;
        bool ended = false;
    };
    QList<Task> tasks;
    int cancelAt = 0;

    void begin(const QString &title) override;
    bool step(int done, int total, const QString &text) override;
    void end() override;

private:
    ProgressBox *m_previous;
};

class FakeShellOpener final : public ShellOpener
{
public:
    FakeShellOpener();
    ~FakeShellOpener() override;

    QStringList opened;
    bool result = true;

    bool open(const QString &target) override;

private:
    ShellOpener *m_previous;
};

class FakeProgramStarter final : public ProgramStarter
{
public:
    FakeProgramStarter();
    ~FakeProgramStarter() override;

    struct Call
    {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };
    QList<Call> calls;
    bool result = true;
    std::function<void(const Call &)> onStart;

    bool start(const QString &program, const QStringList &arguments, const QString &workingFolder) override;

private:
    ProgramStarter *m_previous;
};

// A clock that stands still until the test moves it.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    ~FakeClock() override;

    QDateTime current;
    QDateTime now() const override { return current; }
    void advanceMs(qint64 ms) { current = current.addMSecs(ms); }

private:
    Clock *m_previous;
};

// Gives the scripted draws in order, then a fixed pseudo-random sequence.
class FakeRandom final : public RandomSource
{
public:
    FakeRandom();
    ~FakeRandom() override;

    QQueue<double> draws;
    int calls = 0;

    double uniform() override;

private:
    std::mt19937 m_sequence{12345};
    RandomSource *m_previous;
};

class FakeMachineId final : public MachineId
{
public:
    explicit FakeMachineId(std::optional<quint32> numero);
    ~FakeMachineId() override;

    std::optional<quint32> serial;
    std::optional<quint32> volumeSerial() const override { return serial; }

private:
    MachineId *m_previous;
};

// Returns at once; records each wait and runs the optional hook (to move a FakeClock, say).
class FakeWaiter final : public Waiter
{
public:
    FakeWaiter();
    ~FakeWaiter() override;

    QList<double> waits;
    std::function<void(double)> onWait;

    void wait(double seconds) override;

private:
    Waiter *m_previous;
};

} // namespace platform
