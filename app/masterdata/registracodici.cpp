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
    WindowRegistry::registerForm(QStringLiteral("frmArticoliCategoria"),
                                 [] { return new frmArticoliCategoria; });
    WindowRegistry::registerForm(QStringLiteral("frmArticoliSubCategoria"),
                                 [] { return new frmArticoliSubCategoria; });
    WindowRegistry::registerForm(QStringLiteral("frmIvaCodice"), [] { return new frmIvaCodice; });
    WindowRegistry::registerForm(QStringLiteral("frmSoggettiCategoria"),
                                 [] { return new frmSoggettiCategoria; });
    WindowRegistry::registerForm(QStringLiteral("frmReperibili"), [] { return new frmReperibili; });
}

} // namespace masterdata
