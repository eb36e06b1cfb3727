#include "app/documents/registralistesoggetto.h"

#include "app/documents/listesoggetto.h"
#include "app/masterdata/frmsoggettiservizi.h"

namespace documents {

void RegistraListeSoggetto()
{
    masterdata::ServiziSoggetti &servizi = masterdata::serviziSoggetti();
    servizi.CaricaScadenzeSoggetto = [](QWidget *frm) { modDocumenti::CaricaScadenzeSoggetto(frm); };
    servizi.CaricaDocumentiSoggetto = [](QWidget *frm) { modDocumenti::CaricaDocumentiSoggetto(frm); };
}

} // namespace documents
