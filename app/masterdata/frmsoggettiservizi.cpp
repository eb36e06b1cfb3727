/*
 * Holds the one ServiziSoggetti table, built on first use, and forwards a subject code to the
 * subject card when core::instance yields one.
 */
#include "app/masterdata/frmsoggettiservizi.h"

#include "app/core/finestre.h"
#include "app/masterdata/frmsoggetti.h"

namespace masterdata {

ServiziSoggetti &serviziSoggetti()
{
    static ServiziSoggetti servizi;
    return servizi;
}

void CercaCliente(const QString &codice)
{
    if (frmSoggetti *card = core::instance<frmSoggetti>())
        card->CercaCliente(codice);
}

} // namespace masterdata
