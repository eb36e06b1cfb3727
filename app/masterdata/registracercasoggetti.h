#pragma once

namespace masterdata {

// Wires the subject search into the main window's "Cerca Soggetti" command
// (serviziPrincipali().CercaSoggetti).
void RegistraCercaSoggetti();

} // namespace masterdata
