/*
 * Connects the print entries of the main window and the subject, deadline, warehouse-list and
 * invoice services to this module's print procedures. Each entry is set by assignment to a
 * function or a lambda, and nothing is printed until the owning window calls it. A later
 * assignment to the same entry replaces this one.
 */
#include "app/reports/registrastampe.h"

#include "app/core/frmmain.h"
#include "app/documents/frmfattureattive.h"
#include "app/masterdata/frmsoggettiservizi.h"
#include "app/payments/frmscadenziario.h"
#include "app/payments/serviziscadenze.h"
#include "app/reports/connessionereport.h"
#include "app/reports/stampafattura.h"
#include "app/reports/stampeanagrafiche.h"
#include "app/reports/stampemagazzino.h"
#include "app/reports/stampescadenze.h"
#include "app/warehouse/registralistemagazzino.h"

namespace reports {

void RegistraStampe()
{
    // The services are taken by reference, so each assignment below changes the entry that the
    // main menu later calls.
    ServiziPrincipali &principali = serviziPrincipali();
    principali.StampaArticoli = &StampaArticoli;
    principali.StampaElencoSoggetti = &StampaElencoSoggetti;
    principali.StampaRubrica = &StampaRubrica;
    principali.StampaMovimenti = &reports::StampaMovimenti;
    // From the main menu the stock-situation reports list every article in stock.
    principali.MostraReport = [](const QString &report) {
        // Report names are compared exactly, and any name other than these three leaves the call
        // without effect.
        if (report == u"rptSituazione")
            reports::StampaSituazione({});
        else if (report == u"rptSituazioneCategorie")
            reports::StampaSituazioneCategorie({});
        else if (report == u"rptSituazioneFornitori")
            reports::StampaSituazioneFornitori({});
    };

    principali.RilasciaConnessioneReport = &reports::Rilascia;

    masterdata::serviziSoggetti().StampaSchedaSoggetto = &StampaSchedaSoggetto;

    // The same detail procedure serves both the single-deadline service and the register view.
    payments::serviziScadenze().StampaScadenzaDettaglio = &StampaScadenzaDettaglio;
    payments::ServiziScadenziario &scadenziario = payments::serviziScadenziario();
    scadenziario.StampaScadenziario = &StampaScadenziario;
    scadenziario.StampaScadenziarioNoGruppo = &StampaScadenziarioNoGruppo;
    scadenziario.StampaScadenzaDettaglio = &StampaScadenzaDettaglio;

    warehouse::ServiziListeMagazzino &liste = warehouse::serviziListeMagazzino();
    liste.StampaSottoscorta = &reports::StampaSottoscorta;
    liste.StampaSituazione = &reports::StampaSituazione;
    liste.StampaSituazioneCategorie = &reports::StampaSituazioneCategorie;
    liste.StampaSituazioneFornitori = &reports::StampaSituazioneFornitori;

    // RegistraStampaFattura assigns this same entry, so whichever of the two runs later decides
    // which procedure prints the invoice.
    documents::serviziFattureAttive().StampaFattura = [](const QString &codiceFattura) {
        reports::StampaFattura(codiceFattura);
    };
}

} // namespace reports
