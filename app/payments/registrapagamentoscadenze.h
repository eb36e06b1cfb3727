#pragma once

namespace payments {

// Fills the hook through which the subject card opens the payment dialog (PagaScadenza).
void RegistraPagamentoScadenze();

} // namespace payments
