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
    // Closes and releases the window at once, if there is one.
    static void release();

    // Shows the window. The original also kept the recordset being opened, to no effect.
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
