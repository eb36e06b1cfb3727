/*
 * Sets the main window's subject-search service to show the search's shared instance, filtered by
 * the given base fragment.
 */
#include "app/masterdata/registracercasoggetti.h"

#include "app/core/frmmain.h"
#include "app/masterdata/frmsoggetticerca.h"

namespace masterdata {

void RegistraCercaSoggetti()
{
    serviziPrincipali().CercaSoggetti = [](const SqlFragment &filtroBase) {
        frmSoggettiCerca::istanza()->Display(filtroBase);
    };
}

} // namespace masterdata
