#pragma once

namespace warehouse {

// Registers every warehouse window with the main window: stock load and unload, the movement
// list, the under-stock list and the stock situation.
void RegistraFinestre();

// Registers the windows of the whole program: master data, payments, documents and warehouse.
void RegistraTutteLeFinestre();

} // namespace warehouse
