#pragma once

namespace payments {

// Registers the windows of payment types and deadlines with the main window, and fills the
// hooks through which the subject card and the deadline register reach the deadline and
// payment dialogs.
void RegistraFinestre();

} // namespace payments
