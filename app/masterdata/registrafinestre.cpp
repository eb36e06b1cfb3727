#include "app/masterdata/registrafinestre.h"

#include "app/masterdata/registraarticoli.h"
#include "app/masterdata/registracercasoggetti.h"
#include "app/masterdata/registracodici.h"

namespace masterdata {

void RegistraFinestre()
{
    RegistraFinestreCodici();
    RegistraFinestreArticoli();
    RegistraCercaSoggetti();
}

} // namespace masterdata
