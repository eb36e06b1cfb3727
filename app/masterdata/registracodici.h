#pragma once

namespace masterdata {

// Registers the code-table windows in the window registry, so that the main window's menu
// opens them: frmArticoliCategoria, frmArticoliSubCategoria, frmIvaCodice,
// frmSoggettiCategoria and frmReperibili.
void RegistraFinestreCodici();

} // namespace masterdata
