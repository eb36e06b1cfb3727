#include "app/payments/registrafinestre.h"

#include "app/payments/registrapagamentoscadenze.h"
#include "app/payments/registrascadenze.h"
#include "app/payments/registrascadenziario.h"

namespace payments {

void RegistraFinestre()
{
    RegistraScadenziario();
    RegistraScadenze();
    RegistraPagamentoScadenze();
}

} // namespace payments
