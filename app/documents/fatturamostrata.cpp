#include "app/documents/fatturamostrata.h"

#include "app/core/frmavvisotransazione.h"
#include "app/core/gestioneerrori.h"

namespace documents {

QDate FatturaMostrata::dataDocumento() const
{
    return QDate::fromString(QString::number(testaMostrata().data), QStringLiteral("yyyyMMdd"));
}

bool haCausa(const Errore &e)
{
    return e.numero != 0 || !e.descrizione.isEmpty() || !e.codice.isEmpty();
}

void avvisoTransazione()
{
    frmAvvisoTransazione::showBeforeEdit(true);
}

} // namespace documents
