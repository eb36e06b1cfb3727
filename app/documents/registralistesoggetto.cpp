#include "app/documents/registralistesoggetto.h"

#include "app/documents/listesoggetto.h"
#include "app/masterdata/frmsoggettiservizi.h"

namespace documents {

void RegistraListeSoggetto()
{
    masterdata::ServiziSoggetti &servizi = masterdata::serviziSoggetti();
    servizi.CaricaScadenzeSoggetto = &modDocumenti::CaricaScadenzeSoggetto;
    servizi.CaricaDocumentiSoggetto = &modDocumenti::CaricaDocumentiSoggetto;
}

} // namespace documents
