#pragma once

namespace masterdata {

// Registers the article card in the window registry and gives the main window its article
// commands: the article search (frmArticoliCerca.Display) and opening the card on an article
// (frmArticoli.CercaArticolo).
void RegistraFinestreArticoli();

} // namespace masterdata
