#pragma once

namespace reports {

// Gives the invoice card its "Stampa": the printed invoice.
void RegistraStampaFattura();

} // namespace reports
