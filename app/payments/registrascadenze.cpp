/*
 * Fills the subject services' VisualizzaScadenza hook so that a deadline code is shown in the
 * dialog that frmScadenzaVisualizza::istanza() returns.
 */
#include "app/payments/registrascadenze.h"

#include "app/masterdata/frmsoggettiservizi.h"
#include "app/payments/frmscadenzavisualizza.h"

namespace payments {

void RegistraScadenze()
{
    masterdata::serviziSoggetti().VisualizzaScadenza = [](const QString &codiceScadenza) {
        frmScadenzaVisualizza::istanza()->Display(codiceScadenza, false);
    };
}

} // namespace payments
