#include "app/documents/registracercadocumenti.h"

namespace documents {

void RegistraCercaDocumenti()
{
}

} // namespace documents
