#pragma once

namespace reports {

// Fills the print entries that the windows of the lower modules call (main menu, article and
// subject windows, deadline view and register) with the print procedures of this module.
void RegistraStampe();

} // namespace reports
