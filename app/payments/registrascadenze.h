#pragma once

namespace payments {

// Fills the hook through which the subject card shows one of its deadlines in the view dialog.
void RegistraScadenze();

} // namespace payments
