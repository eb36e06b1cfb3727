#pragma once

namespace documents {

// Registers what the documents give the other windows: the subject card's deadline and
// document lists and the document search.
void RegistraFinestre();

} // namespace documents
