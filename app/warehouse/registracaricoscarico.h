#pragma once

namespace warehouse {

// Registers the stock load and unload forms in the window registry and lets the article card
// reopen them after a "Nuovo Articolo" detour (masterdata::serviziArticoli()).
void RegistraCaricoScarico();

} // namespace warehouse
