/*
 * Implements the "Aggiornamenti" and "Guida Online" commands and puts them, along with the options
 * and backup commands, into the main window's service entries. The update command keeps a single
 * updater in vars(), creating it when none is held yet. It prepares the updater with the
 * executable's path, then does one of three things: reports that the current version is the
 * latest, refuses while other windows are open, or lets the updater start and unloads the main
 * window. The guide command opens the local guide file, or shows the install form when that file
 * is missing.
 */
#include "app/core/aggiornamenti.h"

#include "app/core/backup.h"
#include "app/core/fileutil.h"
#include "app/core/frminstallaguida.h"
#include "app/core/frmmain.h"
#include "app/core/frmopzioni.h"
#include "app/core/generale.h"
#include "app/core/updater.h"
#include "platform/ui/prompter.h"

#include <QCoreApplication>

namespace core {

void ComandoAggiornamenti()
{
    Variabili &v = vars();
    if (!v.objAggiornamento)
        v.objAggiornamento = createUpdater();
    // createUpdater() may give nothing, and the command then ends without a message; the next call
    // tries to create it again.
    if (!v.objAggiornamento)
        return;
    v.objAggiornamento->prepare(QCoreApplication::applicationFilePath(), QStringLiteral("VENDARO"));
    if (!v.objAggiornamento->available(false)) {
        platform::MsgBox(QStringLiteral("La versione ") + v.objAggiornamento->currentVersion()
                             + QStringLiteral(" è l'ultima versione disponbile!"),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
        return;
    }
    frmMain *main = frmMain::instance();
    // A null instance means there is no main window, so the open-window check is skipped and
    // nothing is unloaded afterwards.
    if (main && main->FinestreAperte()) {
        platform::MsgBox(
            QStringLiteral("Per proseguire è necessario chiudere tutte le finestre del programma."),
            platform::MsgButtons::OkOnly, platform::MsgIcon::Information,
            QStringLiteral("Aggiornamento disponibile"));
        return;
    }
    // The updater has taken over: the program closes as at any close it starts itself.
    if (v.objAggiornamento->start() && main)
        main->Unload();
}

void ComandoGuidaOnline()
{
    const QString guida = vars().strPercorsoGuida;
    if (EsisteFile(guida)) {
        ApriDocumento(guida);
        return;
    }
    frmInstallaGuida::Mostra();
}

void RegistraComandiPrincipali()
{
    ServiziPrincipali &servizi = serviziPrincipali();
    // Each entry is filled only when empty, so an entry set beforehand is kept and repeated calls
    // change nothing.
    if (!servizi.Opzioni)
        servizi.Opzioni = [] { frmOpzioni::Mostra(); };
    if (!servizi.Backup)
        servizi.Backup = [] { core::BackUpDatabase(); };
    if (!servizi.Aggiornamenti)
        servizi.Aggiornamenti = [] { ComandoAggiornamenti(); };
    if (!servizi.GuidaOnline)
        servizi.GuidaOnline = [] { ComandoGuidaOnline(); };
}

} // namespace core
