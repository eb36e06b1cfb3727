#pragma once

namespace documents {

// Start-up wiring of the document search. The search is opened by the invoice card's own
// "Cerca" key, so nothing is registered yet; the invoice card's step fills
// serviziDocumenti() here.
void RegistraCercaDocumenti();

} // namespace documents
