#include "app/masterdata/codiceiva.h"

#include "app/core/caldeno.h"
#include "app/core/gestioneerrori.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/mkdblv.h"

namespace masterdata {

bool ControllaCodiceIva(widgets::mkDBLV *cboIva)
{
    if (cboIva->lookUpText())
        return true;
    if (!cboIva->lastError().isEmpty())
        core::ErroreGenerico(Errore(0, cboIva->lastError()));
    else
        platform::MsgBox(QStringLiteral("Il codice IVA inserito non esiste!"), platform::MsgButtons::OkOnly,
                         platform::MsgIcon::Exclamation);
    core::SetFocusSicuro(cboIva);
    return false;
}

bool ControllaCodiceIvaDigitato(widgets::mkDBLV *cboIva)
{
    return !cboIva->textTyped() || cboIva->text().isEmpty() || ControllaCodiceIva(cboIva);
}

} // namespace masterdata
