#include "app/masterdata/codiceiva.h"

#include "app/core/controlli.h"

namespace masterdata {

namespace {
const QString CodiceIvaSconosciuto = QStringLiteral("Il codice IVA inserito non esiste!");
}

bool ControllaCodiceIva(widgets::mkDBLV *cboIva)
{
    return core::ControllaVoce(cboIva, CodiceIvaSconosciuto);
}

bool ControllaCodiceIvaDigitato(widgets::mkDBLV *cboIva)
{
    return core::ControllaVoceDigitata(cboIva, CodiceIvaSconosciuto);
}

} // namespace masterdata
