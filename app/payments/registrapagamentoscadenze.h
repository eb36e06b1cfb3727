#pragma once

namespace payments {

// Fills the hooks through which other windows open the payment dialog: the subject card's
// PagaScadenza, the deadline view dialog's payment entries and the deadline register's
// payment entries.
void RegistraPagamentoScadenze();

} // namespace payments
