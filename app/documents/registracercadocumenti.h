#pragma once

namespace documents {

// Start-up wiring of the document search. The search opens from the invoice card's own
// "Cerca" key and has no menu command, so there is nothing to register; the invoice card
// fills serviziDocumenti() when it registers.
void RegistraCercaDocumenti();

} // namespace documents
