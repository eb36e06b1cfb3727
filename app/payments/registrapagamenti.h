#pragma once

namespace payments {

// Registers the payment windows in the window registry, so that the main window's menu opens
// them: frmPagamentiCategorie and frmPagamentiAnagrafica.
void RegistraFinestrePagamenti();

} // namespace payments
