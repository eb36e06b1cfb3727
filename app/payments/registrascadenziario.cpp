/*
 * Registers the deadline register under its form name, with a lambda that creates a new window on
 * each call.
 */
#include "app/payments/registrascadenziario.h"

#include "app/core/finestre.h"
#include "app/payments/frmscadenziario.h"

namespace payments {

void RegistraScadenziario()
{
    core::registerForm(QStringLiteral("frmScadenziario"), [] { return new frmScadenziario; });
}

} // namespace payments
