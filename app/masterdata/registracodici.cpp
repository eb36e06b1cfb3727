/*
 * Registers a factory for each code-table window under a name string; each factory builds a new
 * window when it is called. The registry is later asked for these same strings, as core::instance
 * does by name, so a renamed class needs its string changed too.
 */
#include "app/masterdata/registracodici.h"

#include "app/core/finestre.h"
#include "app/masterdata/frmarticolicategoria.h"
#include "app/masterdata/frmarticolisubcategoria.h"
#include "app/masterdata/frmivacodice.h"
#include "app/masterdata/frmreperibili.h"
#include "app/masterdata/frmsoggetticategoria.h"

namespace masterdata {

void RegistraFinestreCodici()
{
    core::registerForm(QStringLiteral("frmArticoliCategoria"),
                       [] { return new frmArticoliCategoria; });
    core::registerForm(QStringLiteral("frmArticoliSubCategoria"),
                       [] { return new frmArticoliSubCategoria; });
    core::registerForm(QStringLiteral("frmIvaCodice"), [] { return new frmIvaCodice; });
    core::registerForm(QStringLiteral("frmSoggettiCategoria"),
                       [] { return new frmSoggettiCategoria; });
    core::registerForm(QStringLiteral("frmReperibili"), [] { return new frmReperibili; });
}

} // namespace masterdata
