/*
 * The single-window transaction notice, built from a Designer form and kept in `current` the same
 * way as the other single windows. `showBeforeEdit` creates and runs it modally only when a
 * transaction is open and `bAvvisoTransazione` is set. OK, with the box ticked, writes the setting
 * as "False" and clears the flag for the rest of the run, then closes the window, which ends
 * `exec()` and schedules its deletion.
 */
#include "app/core/frmavvisotransazione.h"
#include "ui_frmavvisotransazione.h"

#include "app/core/generale.h"

#include <QCloseEvent>
#include <QPointer>
#include <QStyle>

namespace {
QPointer<frmAvvisoTransazione> current;
}

frmAvvisoTransazione::frmAvvisoTransazione()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , ui(new Ui::frmAvvisoTransazione)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    ui->Text2->setPlainText(
        QStringLiteral("Le modifiche e/o le aggiunte effettuate dovranno essere confermate anche nella "
                       "maschera che ha iniziato la prima transazione.  \n \n"
                       "L'annullamento della transazione originale cancellerà anche questa."));
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmAvvisoTransazione::cmdOK_Click);
}

frmAvvisoTransazione::~frmAvvisoTransazione()
{
    if (current == this)
        current = nullptr;
    // `ui` is a plain pointer owned here, so it is freed by hand.
    delete ui;
}

frmAvvisoTransazione *frmAvvisoTransazione::instance()
{
    if (!current)
        current = new frmAvvisoTransazione;
    return current;
}

bool frmAvvisoTransazione::isLoaded()
{
    return !current.isNull();
}

void frmAvvisoTransazione::release()
{
    delete current.data();
}

bool frmAvvisoTransazione::showBeforeEdit(bool transactionOpen)
{
    // With no open transaction, or with the notice switched off, no window is created and false
    // comes back.
    if (!transactionOpen || !core::vars().bAvvisoTransazione)
        return false;
    // exec() releases the window itself when it returns (delete-on-close).
    instance()->exec();
    return true;
}

void frmAvvisoTransazione::cmdOK_Click()
{
    if (ui->chkNoAvviso->isChecked()) {
        // Written for the record only: the start-up switches the notice on again.
        core::ScriviImpostazione(QStringLiteral("ADO"), QStringLiteral("AvvisoTransAperta"),
                                 QStringLiteral("False"));
        core::vars().bAvvisoTransazione = false;
    }
    // `close()` goes through `closeEvent`, clearing `current`; delete-on-close then frees the
    // dialog after `exec()` returns.
    close();
}

void frmAvvisoTransazione::closeEvent(QCloseEvent *event)
{
    // Deletion waits for the event loop; the next caller already gets a new window.
    if (current == this)
        current = nullptr;
    QDialog::closeEvent(event);
}
