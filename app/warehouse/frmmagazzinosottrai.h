#pragma once

#include "app/warehouse/frmmagazzinoaggiungi.h"

// "Scarico di magazzino": a stock unload valued at its sale price; the quantity typed is
// taken out of stock.
class frmMagazzinoSottrai : public CaricoScaricoForm
{
    Q_OBJECT

public:
    explicit frmMagazzinoSottrai(QWidget *parent = nullptr);

    widgets::txtEuroQV *txtPrezzo = nullptr;
    widgets::txtEuroQV *txtPrezzoIva = nullptr;
    widgets::txtEuroQV *txtPrezzoIvato = nullptr;
    QLabel *lblCosto = nullptr;
    QLabel *lblCostoIva = nullptr;
    QLabel *lblCostoIvato = nullptr;
};
