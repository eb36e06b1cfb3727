#pragma once

namespace masterdata {

// Registers every window of the master data with the main window: the code tables, the
// article card and search, the subject search and the subject card.
void RegistraFinestre();

} // namespace masterdata
