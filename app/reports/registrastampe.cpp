#include "app/reports/registrastampe.h"

#include "app/core/frmmain.h"
#include "app/masterdata/frmsoggettiservizi.h"
#include "app/payments/frmscadenziario.h"
#include "app/payments/serviziscadenze.h"
#include "app/reports/stampeanagrafiche.h"
#include "app/reports/stampescadenze.h"

namespace reports {

void RegistraStampe()
{
    ServiziPrincipali &principali = serviziPrincipali();
    principali.StampaArticoli = &StampaArticoli;
    principali.StampaElencoSoggetti = &StampaElencoSoggetti;
    principali.StampaRubrica = &StampaRubrica;

    masterdata::serviziSoggetti().StampaSchedaSoggetto = &StampaSchedaSoggetto;

    payments::serviziScadenze().StampaScadenzaDettaglio = &StampaScadenzaDettaglio;
    payments::ServiziScadenziario &scadenziario = payments::serviziScadenziario();
    scadenziario.StampaScadenziario = &StampaScadenziario;
    scadenziario.StampaScadenziarioNoGruppo = &StampaScadenziarioNoGruppo;
    scadenziario.StampaScadenzaDettaglio = &StampaScadenzaDettaglio;
}

} // namespace reports
