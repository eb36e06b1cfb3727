#pragma once

namespace payments {

// Fills the hooks that the deadline detail and view dialogs serve: the subject card's view of
// one of its deadlines, and the deadline register's add, modify and view commands.
void RegistraScadenze();

} // namespace payments
