/*
 * RegistraFinestre registers the warehouse load/unload and list forms; RegistraTutteLeFinestre
 * registers master data, payments and documents first, then the warehouse.
 */
#include "app/warehouse/registrafinestre.h"

#include "app/documents/registrafinestre.h"
#include "app/masterdata/registrafinestre.h"
#include "app/payments/registrafinestre.h"
#include "app/warehouse/registracaricoscarico.h"
#include "app/warehouse/registralistemagazzino.h"

namespace warehouse {

void RegistraFinestre()
{
    RegistraCaricoScarico();
    RegistraListeMagazzino();
}

void RegistraTutteLeFinestre()
{
    masterdata::RegistraFinestre();
    payments::RegistraFinestre();
    documents::RegistraFinestre();
    RegistraFinestre();
}

} // namespace warehouse
