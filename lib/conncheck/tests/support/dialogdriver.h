#pragma once

#include <QObject>
#include <QQueue>
#include <QStringList>

class QDialog;

// Plays the user of the wait dialog: each time the dialog shows, and again after each action that
// leaves it open, the next action is taken: "Connetti", "Annulla" or "Chiudi" (the window's close
// box). With no action left it presses "Annulla" and notes it, so that a test never hangs.
class DialogDriver : public QObject
{
    Q_OBJECT

public:
    explicit DialogDriver(QStringList actions = {});
    ~DialogDriver() override;

    QQueue<QString> actions;
    int shows = 0;
    bool ranOut = false;
    // The dialog's visibility after each action taken.
    QList<bool> openAfter;
    // The dialog's texts when it first showed: title label, second label, both buttons.
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(QDialog *dialog);
};
