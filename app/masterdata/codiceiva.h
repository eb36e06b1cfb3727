#pragma once

#include <QString>

namespace widgets {
class mkDBLV;
}

namespace masterdata {

// "Il codice IVA inserito non esiste!": a VAT code the table does not hold.
QString CodiceIvaSconosciuto();

// Looks the code in a VAT box up in the VAT table and chooses its row, so that the description
// and rate that go with it are the table's even when the code was typed rather than chosen. A
// code the table does not hold is refused with "Il codice IVA inserito non esiste!" and the
// focus goes back to the box; a failed read shows its error box. An empty box passes.
bool ControllaCodiceIva(widgets::mkDBLV *cboIva);

// The same for a code the user typed into the box; a code set by the window or chosen from the
// list already has its description and rate beside it, and an empty box has nothing to look up.
bool ControllaCodiceIvaDigitato(widgets::mkDBLV *cboIva);

} // namespace masterdata
