#pragma once

namespace reports {

// Fills the print entries that the windows of the lower modules call with the print procedures
// of this module: the main menu's catalogue, subject lists, movement print and stock-situation
// reports; the subject card; the deadline view and register; the warehouse lists (movements,
// under stock, stock situation); the invoice card's "Stampa"; and the release of the reports'
// connection when the program closes its database.
void RegistraStampe();

} // namespace reports
