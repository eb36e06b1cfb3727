/*
 * Routes every message box and input box through one Prompter. The public msgBox and inputBox fill
 * in the program title when none is given, then hand a Message or InputRequest to the protected
 * show or ask. The real WidgetPrompter turns these into a modal QMessageBox or QInputDialog owned
 * by the window in front, with Italian button labels. A test double installed with setPrompter
 * takes the real one's place for as long as it stays installed. The program title is kept in one
 * shared string, and the application name stands in for it while that string is empty.
 */
#include "platform/ui/prompter.h"

#include "platform/ui/finestrabox.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace platform {

namespace {

// One title is shared by every box; as a function-local static it exists from its first use,
// whatever the order in which static objects are initialised.
QString &titleStorage()
{
    static QString title;
    return title;
}

class WidgetPrompter final : public Prompter
{
protected:
    MsgResult show(const Message &message) override
    {
        QMessageBox box(finestraDelBox());
        davantiAllaFinestra(&box);
        box.setWindowTitle(message.title);
        box.setText(message.text);
        switch (message.icon) {
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::None: break;
        }
        const QList<MsgResult> answers = buttonsOf(message.buttons);
        QList<QPushButton *> buttons;
        for (MsgResult answer : answers)
            buttons.append(box.addButton(labelOf(answer), roleOf(answer)));
        // defaultButton is 1-based and clamped to the buttons there are: with YesNo, 0 gives the
        // first button (index 0) and 5 gives the second (index 1).
        const int defaultIndex = qBound(1, message.defaultButton, int(buttons.size())) - 1;
        box.setDefaultButton(buttons.at(defaultIndex));
        // Escape answers Cancel when the box has that button, and a box with a single button lets
        // Escape press it; otherwise (YesNo, AbortRetryIgnore) no escape button is set here.
        if (answers.contains(MsgResult::Cancel))
            box.setEscapeButton(buttons.at(answers.indexOf(MsgResult::Cancel)));
        else if (answers.size() == 1)
            box.setEscapeButton(buttons.first());
        box.exec();
        // The clicked button is found by its position, which matches the answers list because the
        // buttons were added in that order. When none of them was clicked, the last answer is
        // returned: Cancel for OkCancel, No for YesNo.
        const int clicked = buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
        return clicked >= 0 ? answers.at(clicked) : answers.last();
    }

    QString ask(const InputRequest &request) override
    {
        QInputDialog dialog(finestraDelBox());
        davantiAllaFinestra(&dialog);
        dialog.setWindowTitle(request.title);
        dialog.setLabelText(request.prompt);
        dialog.setTextValue(request.defaultText);
        // A cancelled dialog gives an empty string, so a cancel and an accepted empty entry return
        // the same result.
        return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
    }

private:
    // Answers are listed in the order their buttons appear; the final return covers a value
    // outside the enumerators and gives a lone OK.
    static QList<MsgResult> buttonsOf(MsgButtons buttons)
    {
        switch (buttons) {
        case MsgButtons::OkOnly: return {MsgResult::Ok};
        case MsgButtons::OkCancel: return {MsgResult::Ok, MsgResult::Cancel};
        case MsgButtons::AbortRetryIgnore: return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
        case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
        case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
        case MsgButtons::RetryCancel: return {MsgResult::Retry, MsgResult::Cancel};
        }
        return {MsgResult::Ok};
    }

    static QString labelOf(MsgResult answer)
    {
        switch (answer) {
        case MsgResult::Ok: return QStringLiteral("OK");
        case MsgResult::Cancel: return QStringLiteral("Annulla");
        case MsgResult::Abort: return QStringLiteral("Termina");
        case MsgResult::Retry: return QStringLiteral("Riprova");
        case MsgResult::Ignore: return QStringLiteral("Ignora");
        case MsgResult::Yes: return QStringLiteral("Sì");
        case MsgResult::No: return QStringLiteral("No");
        }
        return {};
    }

    // Roles let QMessageBox place the buttons by the platform's convention; Retry and Ignore fall
    // through to ActionRole.
    static QMessageBox::ButtonRole roleOf(MsgResult answer)
    {
        switch (answer) {
        case MsgResult::Ok:
        case MsgResult::Yes: return QMessageBox::AcceptRole;
        case MsgResult::No: return QMessageBox::NoRole;
        case MsgResult::Cancel:
        case MsgResult::Abort: return QMessageBox::RejectRole;
        default: return QMessageBox::ActionRole;
        }
    }
};

// Returns a reference to the installed pointer, so setPrompter can swap it with std::exchange and
// prompter() can read it; nullptr means the real prompter.
Prompter *&current()
{
    static Prompter *installed = nullptr;
    return installed;
}

} // namespace

QString programTitle()
{
    const QString &title = titleStorage();
    // An empty stored title means none was set, and the application name is used instead.
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

void setProgramTitle(const QString &title)
{
    titleStorage() = title;
}

Prompter::~Prompter() = default;

MsgResult Prompter::msgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title,
                           int defaultButton)
{
    // An empty title is replaced here, so show() receives either the given title or
    // programTitle().
    return show({icon, title.isEmpty() ? programTitle() : title, text, buttons, defaultButton});
}

QString Prompter::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return ask({prompt, title.isEmpty() ? programTitle() : title, defaultText});
}

Prompter &prompter()
{
    static WidgetPrompter real;
    // The real prompter is built on first use and lives until the program ends; an installed one
    // is only pointed to and never deleted here.
    return current() ? *current() : real;
}

Prompter *setPrompter(Prompter *prompter)
{
    return std::exchange(current(), prompter);
}

} // namespace platform
