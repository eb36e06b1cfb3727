/*
 * Registers two payment windows under their form names, each with a lambda that creates a fresh
 * window every time it runs.
 */
#include "app/payments/registrapagamenti.h"

#include "app/core/finestre.h"
#include "app/payments/frmpagamentianagrafica.h"
#include "app/payments/frmpagamenticategorie.h"

namespace payments {

void RegistraFinestrePagamenti()
{
    core::registerForm(QStringLiteral("frmPagamentiCategorie"),
                       [] { return new frmPagamentiCategorie; });
    core::registerForm(QStringLiteral("frmPagamentiAnagrafica"),
                       [] { return new frmPagamentiAnagrafica; });
}

} // namespace payments
