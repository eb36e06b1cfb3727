#include "app/warehouse/registrafinestre.h"

#include "app/warehouse/registracaricoscarico.h"
#include "app/warehouse/registralistemagazzino.h"

namespace warehouse {

void RegistraFinestre()
{
    RegistraCaricoScarico();
    RegistraListeMagazzino();
}

} // namespace warehouse
