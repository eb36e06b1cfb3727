/*
 * Registers the subject card's factory under the name frmSoggetti; it builds a new card on each
 * call.
 */
#include "app/masterdata/registrasoggetti.h"

#include "app/core/finestre.h"
#include "app/masterdata/frmsoggetti.h"

namespace masterdata {

void RegistraFinestreSoggetti()
{
    core::registerForm(QStringLiteral("frmSoggetti"), [] { return new frmSoggetti; });
}

} // namespace masterdata
