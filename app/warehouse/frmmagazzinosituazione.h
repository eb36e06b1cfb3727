#pragma once

#include "app/warehouse/filtroarticoli.h"
#include "platform/db/sqlfragment.h"

class QAction;
class QLabel;
class RecordToolbar;

namespace widgets {
class ImageList;
class mkDBLV;
class QV_ListBox;
} // namespace widgets

// "Situazione di magazzino": every article with stock on hand other than zero, with its cost
// and sale values and the totals of quantity, value at cost and value at sale price,
// narrowed by category, sub-category, supplier and article; it prints the same selection.
class frmMagazzinoSituazione : public warehouse::ListaFiltroArticoli
{
    Q_OBJECT

public:
    explicit frmMagazzinoSituazione(QWidget *parent = nullptr);
    ~frmMagazzinoSituazione() override;

protected:
    void CaricaLista() override;
    QWidget *elencoIniziale() const override;

private:
    void CaricaSituazione();
    void CalcolaTotali();
    void ApplicaFiltro();
    void AzzeraFiltri();
    void ToolbarMain_ButtonClick(QAction *button);
    void stampa(const QString &chiave);

    // " AND ..." conditions that follow the fixed "WHERE QUANTITA_DISPONIBILE <> 0 ".
    SqlFragment strFiltro;

    widgets::mkDBLV *cboCategoria = nullptr;
    widgets::mkDBLV *cboSubcategoria = nullptr;
    widgets::mkDBLV *cboFornitore = nullptr;
    widgets::mkDBLV *cboDescrizione = nullptr;
    widgets::QV_ListBox *lstvwMovimenti = nullptr;
    widgets::ImageList *imlRubrica = nullptr;
    QLabel *lblTotaleNrArticoli = nullptr;
    QLabel *lblTotaleCostoImponibile = nullptr;
    QLabel *lblTotalePrezzoImponibile = nullptr;
    RecordToolbar *ToolbarMain = nullptr;
};
