#include "app/payments/registrapagamenti.h"

#include "app/core/finestre.h"
#include "app/payments/frmpagamentianagrafica.h"
#include "app/payments/frmpagamenticategorie.h"

namespace payments {

void RegistraFinestrePagamenti()
{
    WindowRegistry::registerForm(QStringLiteral("frmPagamentiCategorie"),
                                 [] { return new frmPagamentiCategorie; });
    WindowRegistry::registerForm(QStringLiteral("frmPagamentiAnagrafica"),
                                 [] { return new frmPagamentiAnagrafica; });
}

} // namespace payments
