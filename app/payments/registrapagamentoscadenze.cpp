/*
 * Fills the subject services' PagaScadenza hook so that a deadline code opens the payment dialog
 * through frmScadenzePaga::DisplayDaScadenza.
 */
#include "app/payments/registrapagamentoscadenze.h"

#include "app/masterdata/frmsoggettiservizi.h"
#include "app/payments/frmscadenzepaga.h"

namespace payments {

void RegistraPagamentoScadenze()
{
    masterdata::serviziSoggetti().PagaScadenza = [](const QString &codiceScadenza) {
        frmScadenzePaga::DisplayDaScadenza(codiceScadenza);
    };
}

} // namespace payments
