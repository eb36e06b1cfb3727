/*
 * Registers the invoice window's factory under its form name, then points the subject card's and
 * deadline register's CercaDocumento at this namespace's one search.
 */
#include "app/documents/registracercadocumenti.h"

#include "app/core/finestre.h"
#include "app/documents/frmfattureattive.h"
#include "app/masterdata/frmsoggettiservizi.h"
#include "app/payments/frmscadenziario.h"

namespace documents {

void RegistraCercaDocumenti()
{
    core::registerForm(QStringLiteral("frmFattureAttive"), [] { return new frmFattureAttive; });
    masterdata::serviziSoggetti().CercaDocumento = &documents::CercaDocumento;
    payments::serviziScadenziario().CercaDocumento = &documents::CercaDocumento;
}

} // namespace documents
