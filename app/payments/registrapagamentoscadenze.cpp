#include "app/payments/registrapagamentoscadenze.h"

#include "app/masterdata/frmsoggettiservizi.h"
#include "app/payments/frmscadenzepaga.h"
#include "app/payments/frmscadenziario.h"
#include "app/payments/serviziscadenze.h"

namespace payments {

void RegistraPagamentoScadenze()
{
    const auto paga = [](const QString &codiceScadenza) {
        frmScadenzePaga::DisplayDaScadenza(codiceScadenza);
    };
    const auto visualizza = [](const QString &codicePagamento) {
        frmScadenzePaga::DisplayVisualizza(codicePagamento);
    };
    const auto modifica = [](const QString &codicePagamento) {
        frmScadenzePaga::DisplayModifica(codicePagamento);
    };
    const auto elimina = [](const QString &codicePagamento) {
        frmScadenzePaga::DisplayElimina(codicePagamento);
    };

    masterdata::serviziSoggetti().PagaScadenza = paga;

    ServiziScadenze &vista = serviziScadenze();
    vista.VisualizzaPagamento = visualizza;
    vista.ModificaPagamento = modifica;
    vista.EliminaPagamento = elimina;

    ServiziScadenziario &registro = serviziScadenziario();
    registro.PagaScadenza = paga;
    registro.VisualizzaPagamento = visualizza;
    registro.ModificaPagamento = modifica;
    registro.EliminaPagamento = elimina;
}

} // namespace payments
