#pragma once

namespace documents {

// Start-up wiring of the invoice card: its window, and the CercaDocumento of the subject card and
// of the deadline register. The document search opens from the card's own "Cerca" key.
void RegistraCercaDocumenti();

} // namespace documents
