#include "app/masterdata/registrafinestre.h"

#include "app/masterdata/registraarticoli.h"
#include "app/masterdata/registracercasoggetti.h"
#include "app/masterdata/registracodici.h"
#include "app/masterdata/registrasoggetti.h"

namespace masterdata {

void RegistraFinestre()
{
    RegistraFinestreCodici();
    RegistraFinestreArticoli();
    RegistraCercaSoggetti();
    // After the search: the card also gives the search its way back to the chosen subject.
    RegistraFinestreSoggetti();
}

} // namespace masterdata
