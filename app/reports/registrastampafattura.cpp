/*
 * Sets the invoice card's print entry to a lambda that prints the invoice code it receives through
 * modStampaFatture.
 */
#include "app/reports/registrastampafattura.h"

#include "app/documents/frmfattureattive.h"
#include "app/reports/stampafattura.h"

namespace reports {

void RegistraStampaFattura()
{
    documents::serviziFattureAttive().StampaFattura = [](const QString &codiceFattura) {
        modStampaFatture::StampaFattura(codiceFattura);
    };
}

} // namespace reports
