#include "app/masterdata/registrasoggetti.h"

#include "app/core/finestre.h"
#include "app/masterdata/frmsoggetti.h"
#include "app/masterdata/frmsoggetticerca.h"
#include "app/masterdata/frmsoggettiservizi.h"

namespace masterdata {

void RegistraFinestreSoggetti()
{
    WindowRegistry::registerForm(QStringLiteral("frmSoggetti"), [] { return new frmSoggetti; });
    // A subject chosen in the search list opens the card on it.
    serviziSoggettiCerca().CercaCliente = [](const QString &codice) {
        CercaCliente(codice);
    };
}

} // namespace masterdata
