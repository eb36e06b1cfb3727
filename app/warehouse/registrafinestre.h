#pragma once

namespace warehouse {

// Registers every warehouse window with the main window: stock load and unload, the movement
// list, the under-stock list and the stock situation.
void RegistraFinestre();

} // namespace warehouse
