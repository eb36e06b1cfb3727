/*
 * Points the main menu's movement print and stock-situation reports, and the warehouse lists'
 * prints, at the Stampa procedures. RegistraStampe assigns these same entries, so whichever
 * registration runs later holds them.
 */
#include "app/reports/registrastampemagazzino.h"

#include "app/core/frmmain.h"
#include "app/reports/stampemagazzino.h"
#include "app/warehouse/registralistemagazzino.h"

namespace reports {

void RegistraStampeMagazzino()
{
    ServiziPrincipali &principali = serviziPrincipali();
    // Only the main menu's movement print is set here, and its other print entries keep their
    // current values.
    principali.StampaMovimenti = &Stampa::StampaMovimenti;
    // From the main menu the stock-situation reports list every article in stock.
    principali.MostraReport = [](const QString &report) {
        // Any other report name leaves the call without effect.
        if (report == u"rptSituazione")
            Stampa::StampaSituazione({});
        else if (report == u"rptSituazioneCategorie")
            Stampa::StampaSituazioneCategorie({});
        else if (report == u"rptSituazioneFornitori")
            Stampa::StampaSituazioneFornitori({});
    };

    warehouse::ServiziListeMagazzino &liste = warehouse::serviziListeMagazzino();
    liste.StampaSottoscorta = &Stampa::StampaSottoscorta;
    liste.StampaSituazione = &Stampa::StampaSituazione;
    liste.StampaSituazioneCategorie = &Stampa::StampaSituazioneCategorie;
    liste.StampaSituazioneFornitori = &Stampa::StampaSituazioneFornitori;
}

} // namespace reports
