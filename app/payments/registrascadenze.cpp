#include "app/payments/registrascadenze.h"

#include "app/masterdata/frmsoggettiservizi.h"
#include "app/payments/frmscadenzadettaglio.h"
#include "app/payments/frmscadenzavisualizza.h"
#include "app/payments/frmscadenziario.h"

namespace payments {

void RegistraScadenze()
{
    masterdata::serviziSoggetti().VisualizzaScadenza = [](const QString &codiceScadenza) {
        frmScadenzaVisualizza::istanza()->Display(codiceScadenza, false);
    };

    ServiziScadenziario &registro = serviziScadenziario();
    registro.AggiungiScadenzaManuale = [] {
        return frmScadenzaDettaglio::istanza()->DisplayAggiungiManuale();
    };
    registro.ModificaScadenza = [](const QString &codiceScadenza) {
        return frmScadenzaDettaglio::istanza()->DisplayModifica(codiceScadenza);
    };
    registro.VisualizzaScadenza = [](const QString &codiceScadenza, bool elimina) {
        return frmScadenzaVisualizza::istanza()->Display(codiceScadenza, elimina);
    };
}

} // namespace payments
