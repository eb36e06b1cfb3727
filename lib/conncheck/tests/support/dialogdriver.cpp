/*
 * Plays the user of the wait dialog from an application-wide event filter. Each Show of an object
 * named frmConnetti is counted, the dialog's texts are recorded on the first one, and a step is
 * queued on the event loop, so that the dialog's exec loop is already running when a button is
 * pressed. A step that leaves the dialog open queues the next one.
 */
#include "dialogdriver.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

DialogDriver::DialogDriver(QStringList list)
{
    for (const QString &action : list)
        actions.enqueue(action);
    qApp->installEventFilter(this);
}

DialogDriver::~DialogDriver()
{
    qApp->removeEventFilter(this);
}

bool DialogDriver::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("frmConnetti")) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog) {
            ++shows;
            if (texts.isEmpty()) {
                for (const char *name : {"lblAttendi", "lblTotale"})
                    texts << dialog->findChild<QLabel *>(name)->text();
                for (const char *name : {"cmdConnetti", "cmdAnnulla"})
                    texts << dialog->findChild<QPushButton *>(name)->text();
            }
            QPointer<QDialog> guard(dialog);
            // The single shot runs inside the dialog's own exec loop; the guard skips the step if
            // the dialog has been deleted in the meantime.
            QTimer::singleShot(0, this, [this, guard] {
                if (guard)
                    step(guard);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void DialogDriver::step(QDialog *dialog)
{
    if (!dialog->isVisible())
        return;
    QString action;
    if (actions.isEmpty()) {
        // An empty queue falls back to Annulla and sets ranOut, which tests check so that a
        // missing action is noticed.
        ranOut = true;
        action = QStringLiteral("Annulla");
    } else {
        action = actions.dequeue();
    }
    if (action == QLatin1String("Chiudi"))
        dialog->close();
    else
        dialog->findChild<QPushButton *>(QStringLiteral("cmd") + action)->click();
    // Recording the visibility after each action lets tests tell a retry that kept the dialog open
    // from an action that closed it.
    openAfter << dialog->isVisible();
    if (dialog->isVisible()) {
        QPointer<QDialog> guard(dialog);
        QTimer::singleShot(0, this, [this, guard] {
            if (guard)
                step(guard);
        });
    }
}
