/*
 * Builds the unload variant of the shared load/unload form, exposing the base's amount fields and
 * extra labels under sale-price and cost names.
 */
#include "app/warehouse/frmmagazzinosottrai.h"

frmMagazzinoSottrai::frmMagazzinoSottrai(QWidget *parent)
    : CaricoScaricoForm(Verso::Scarico, parent)
{
    setObjectName(QStringLiteral("frmMagazzinoSottrai"));
    txtPrezzo = txtImporto;
    txtPrezzoIva = txtImportoIva;
    txtPrezzoIvato = txtImportoIvato;
    lblCosto = lblAltro;
    lblCostoIva = lblAltroIva;
    lblCostoIvato = lblAltroIvato;
}
