#pragma once

namespace payments {

// Registers the deadline register in the window registry, so that the main window's
// "Scadenziario" opens it.
void RegistraScadenziario();

} // namespace payments
