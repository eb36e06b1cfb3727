/*
 * Runs the payments module's four registrations: the payment type windows, the deadline register,
 * and the hooks for the deadline and payment dialogs.
 */
#include "app/payments/registrafinestre.h"

#include "app/payments/registrapagamenti.h"
#include "app/payments/registrapagamentoscadenze.h"
#include "app/payments/registrascadenze.h"
#include "app/payments/registrascadenziario.h"

namespace payments {

void RegistraFinestre()
{
    RegistraFinestrePagamenti();
    RegistraScadenziario();
    RegistraScadenze();
    RegistraPagamentoScadenze();
}

} // namespace payments
