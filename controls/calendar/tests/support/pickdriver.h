#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

namespace mkCalendario {
class frmSelRic;
}

// Plays the user of the booking pick list: each time it shows, it notes what the list holds
// and takes `action`. When the dialog is still open after the action, that is noted and
// "Annulla" is pressed, so that a test never hangs.
class PickDriver : public QObject
{
    Q_OBJECT

public:
    explicit PickDriver(std::function<void(mkCalendario::frmSelRic *)> action = {});
    ~PickDriver() override;

    std::function<void(mkCalendario::frmSelRic *)> action;
    int shows = 0;
    bool stayedOpen = false;
    QString title;
    QStringList columns;
    // Each row as its key and cell texts joined by " | ".
    QStringList rows;

    // Actions: select the row of a key and press "Conferma", or double-click it; press
    // "Annulla"; close the window.
    static std::function<void(mkCalendario::frmSelRic *)> confirm(const QString &key);
    static std::function<void(mkCalendario::frmSelRic *)> doubleClick(const QString &key);
    static std::function<void(mkCalendario::frmSelRic *)> cancel();
    static std::function<void(mkCalendario::frmSelRic *)> closeWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(mkCalendario::frmSelRic *dialog);
};
