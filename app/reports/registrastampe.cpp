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
    ServiziPrincipali &principali = serviziPrincipali();
    principali.StampaArticoli = &StampaArticoli;
    principali.StampaElencoSoggetti = &StampaElencoSoggetti;
    principali.StampaRubrica = &StampaRubrica;
    principali.StampaMovimenti = &Stampa::StampaMovimenti;
    // From the main menu the stock-situation reports list every article in stock.
    principali.MostraReport = [](const QString &report) {
        if (report == u"rptSituazione")
            Stampa::StampaSituazione({});
        else if (report == u"rptSituazioneCategorie")
            Stampa::StampaSituazioneCategorie({});
        else if (report == u"rptSituazioneFornitori")
            Stampa::StampaSituazioneFornitori({});
    };

    principali.RilasciaConnessioneReport = &dteGenerale::Rilascia;

    masterdata::serviziSoggetti().StampaSchedaSoggetto = &StampaSchedaSoggetto;

    payments::serviziScadenze().StampaScadenzaDettaglio = &StampaScadenzaDettaglio;
    payments::ServiziScadenziario &scadenziario = payments::serviziScadenziario();
    scadenziario.StampaScadenziario = &StampaScadenziario;
    scadenziario.StampaScadenziarioNoGruppo = &StampaScadenziarioNoGruppo;
    scadenziario.StampaScadenzaDettaglio = &StampaScadenzaDettaglio;

    warehouse::ServiziListeMagazzino &liste = warehouse::serviziListeMagazzino();
    liste.StampaSottoscorta = &Stampa::StampaSottoscorta;
    liste.StampaSituazione = &Stampa::StampaSituazione;
    liste.StampaSituazioneCategorie = &Stampa::StampaSituazioneCategorie;
    liste.StampaSituazioneFornitori = &Stampa::StampaSituazioneFornitori;

    documents::serviziFattureAttive().StampaFattura = [](const QString &codiceFattura) {
        modStampaFatture::StampaFattura(codiceFattura);
    };
}

} // namespace reports
