#pragma once

namespace reports {

// Hands the warehouse prints to the commands that call them: the main menu's movement print and
// its three stock-situation reports, the movement list, the under-stock list and the stock
// situation window.
void RegistraStampeMagazzino();

} // namespace reports
