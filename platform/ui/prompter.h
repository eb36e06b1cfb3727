#pragma once

#include <QString>

namespace platform {

// The buttons, icons and answers of a message box, with the Windows message-box numbers that
// the program's settings and tests use.
enum class MsgButtons { OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct Message
{
    MsgIcon icon = MsgIcon::None;
    QString title;
    QString text;
    MsgButtons buttons = MsgButtons::OkOnly;
    int defaultButton = 1; // 1-based: 1 is the first button
};

struct InputRequest
{
    QString prompt;
    QString title;
    QString defaultText;
};

// The program's title, shown by every box that has no title of its own.
QString programTitle();
void setProgramTitle(const QString &title);

// Every message box and input box of the program goes through the current prompter,
// so that tests can script the answers and read what was shown.
class Prompter
{
public:
    virtual ~Prompter();

    MsgResult msgBox(const QString &text, MsgButtons buttons = MsgButtons::OkOnly,
                     MsgIcon icon = MsgIcon::None, const QString &title = {}, int defaultButton = 1);
    // Empty when the user cancels.
    QString inputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {});

protected:
    virtual MsgResult show(const Message &message) = 0;
    virtual QString ask(const InputRequest &request) = 0;
};

// The prompter in use: the real one unless a test double has been installed.
Prompter &prompter();
// Installs a replacement (nullptr: the real one) and returns the one installed before.
Prompter *setPrompter(Prompter *prompter);

// The default button of every question whose "Sì" deletes or overwrites: "No", the second of
// YesNo and YesNoCancel, so that Return never destroys.
inline constexpr int DefaultNo = 2;

// Shorthand for the common call.
inline MsgResult MsgBox(const QString &text, MsgButtons buttons = MsgButtons::OkOnly,
                        MsgIcon icon = MsgIcon::None, const QString &title = {}, int defaultButton = 1)
{
    return prompter().msgBox(text, buttons, icon, title, defaultButton);
}

} // namespace platform
