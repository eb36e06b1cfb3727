#pragma once

namespace masterdata {

// Registers the subject card in the window registry, so that the main window opens it.
void RegistraFinestreSoggetti();

} // namespace masterdata
