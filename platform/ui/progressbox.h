#pragma once

#include <QString>

namespace platform {

// The box of a long task that counts its steps (the pages of a print, say): it shows how far the
// task has gone and lets the user stop it with "Annulla". A task opens it with begin(), reports
// each step with step() and closes it with end(), whether it ran to the end or was stopped.
class ProgressBox
{
public:
    virtual ~ProgressBox();
    virtual void begin(const QString &title) = 0;
    // `done` steps of `total`, described by `text`; false once the user has pressed "Annulla".
    virtual bool step(int done, int total, const QString &text) = 0;
    virtual void end() = 0;
};

// The progress box in use: the real one unless a test double has been installed. The real one
// shows only when the task lasts longer than a moment.
ProgressBox &progressBox();
// Installs a replacement (nullptr: the real one) and returns the one installed before.
ProgressBox *setProgressBox(ProgressBox *box);

// Opens the current progress box for a task and closes it at the end of the scope.
class ProgressScope
{
public:
    explicit ProgressScope(const QString &title);
    ~ProgressScope();
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

    // See ProgressBox::step(); once stopped, stays stopped.
    bool step(int done, int total, const QString &text);
    bool stopped() const { return m_stopped; }

private:
    ProgressBox &m_box;
    bool m_stopped = false;
};

} // namespace platform
