#include "app/masterdata/codiceiva.h"

#include "app/core/controlli.h"

namespace masterdata {

namespace {
const QString CodiceIvaSconosciuto = QStringLiteral("Il codice IVA inserito non esiste!");
}

bool ControllaCodiceIva(widgets::mkDBLV *cboIva)
{
    return core::ControllaVoce(cboIva, core::Verifica::Sempre, CodiceIvaSconosciuto) == core::Voce::Valida;
}

bool ControllaCodiceIvaDigitato(widgets::mkDBLV *cboIva)
{
    return core::ControllaVoce(cboIva, core::Verifica::Digitata, CodiceIvaSconosciuto) == core::Voce::Valida;
}

} // namespace masterdata
