#include "app/masterdata/codiceiva.h"

#include "app/core/controlli.h"

namespace masterdata {

QString CodiceIvaSconosciuto()
{
    return QStringLiteral("Il codice IVA inserito non esiste!");
}

namespace {
// An empty box is the caller's to judge: a code is not always required.
bool ammesso(core::Voce voce)
{
    return voce == core::Voce::Valida || voce == core::Voce::Vuota;
}
} // namespace

bool ControllaCodiceIva(widgets::mkDBLV *cboIva)
{
    return ammesso(core::ControllaVoce(cboIva, core::Verifica::Sempre, CodiceIvaSconosciuto()));
}

bool ControllaCodiceIvaDigitato(widgets::mkDBLV *cboIva)
{
    return ammesso(core::ControllaVoce(cboIva, core::Verifica::Digitata, CodiceIvaSconosciuto()));
}

} // namespace masterdata
