#pragma once

#include <QWidget>

class QLabel;

// The wait window, above the other windows while a locked record is being opened.
class frmAttesa : public QWidget
{
    Q_OBJECT

public:
    // The one window, created when first asked for; it is released when it closes.
    static frmAttesa *instance();
    static bool isLoaded();
    // True while the window is on screen.
    static bool isShown();
    // Closes and releases the window at once, if there is one.
    static void release();
    // Takes the window off the screen and keeps it for the next locked open: a save opens
    // many locked records, and building the window each time costs more than the save.
    static void nascondi();

    // Shows the window.
    void Avvia();
    // Paints the window now, without running the event loop: no other event of the program
    // may run in the middle of the work that the window announces.
    void paintNow();

    QLabel *lblAttesa = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmAttesa();
    ~frmAttesa() override;
};
