#pragma once

#include <QDialog>

namespace Ui {
class frmAvvisoTransazione;
}

// The notice "Transazione avviata": a record form starts an add or edit while another form holds
// the one open transaction. The user can switch it off until the program ends.
class frmAvvisoTransazione : public QDialog
{
    Q_OBJECT

public:
    // The one window, created when first asked for; it is released when it closes.
    static frmAvvisoTransazione *instance();
    static bool isLoaded();
    // Closes and releases the window at once, if there is one.
    static void release();

    // For a record form about to add or edit: when a transaction is open and the notice is on,
    // shows the notice modally. Returns whether it was shown; the add or edit goes on anyway.
    static bool showBeforeEdit(bool transactionOpen);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmAvvisoTransazione();
    ~frmAvvisoTransazione() override;

    void cmdOK_Click();

    Ui::frmAvvisoTransazione *ui;
};
