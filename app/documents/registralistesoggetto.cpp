/*
 * Plugs this namespace's deadline and invoice list loaders into the subject card's shared service
 * table, so the card fills both lists through them.
 */
#include "app/documents/registralistesoggetto.h"

#include "app/documents/listesoggetto.h"
#include "app/masterdata/frmsoggettiservizi.h"

namespace documents {

void RegistraListeSoggetto()
{
    masterdata::ServiziSoggetti &servizi = masterdata::serviziSoggetti();
    servizi.CaricaScadenzeSoggetto = &documents::CaricaScadenzeSoggetto;
    servizi.CaricaDocumentiSoggetto = &documents::CaricaDocumentiSoggetto;
}

} // namespace documents
