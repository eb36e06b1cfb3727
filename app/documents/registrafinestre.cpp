/*
 * Runs both start-up registrations: the subject card's lists first, then the invoice window and
 * its document search.
 */
#include "app/documents/registrafinestre.h"

#include "app/documents/registracercadocumenti.h"
#include "app/documents/registralistesoggetto.h"

namespace documents {

void RegistraFinestre()
{
    RegistraListeSoggetto();
    RegistraCercaDocumenti();
}

} // namespace documents
