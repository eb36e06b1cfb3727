#pragma once

namespace documents {

// Gives the subject card its deadline and document lists.
void RegistraListeSoggetto();

} // namespace documents
