#pragma once

#include "app/warehouse/filtroarticoli.h"
#include "platform/db/sqlfragment.h"

class QAction;
class QLabel;
class RecordToolbar;

namespace widgets {
class mkDBLV;
class QV_ListBox;
} // namespace widgets

// "Elenco articoli sottoscorta": the articles whose stock on hand is below their minimum
// stock (a minimum of 0 switches the check off), with what restocking them costs, narrowed
// by article, supplier, category and sub-category; it prints the reorder list.
class frmMagazzinoSottoscorta : public warehouse::ListaFiltroArticoli
{
    Q_OBJECT

public:
    explicit frmMagazzinoSottoscorta(QWidget *parent = nullptr);
    ~frmMagazzinoSottoscorta() override;

protected:
    void CaricaLista() override;
    QWidget *elencoIniziale() const override;

private:
    void CaricaSottoscorta(bool primoCaricamento);
    void CalcolaTotali();
    void ApplicaFiltro();
    void AzzeraFiltri();
    void StampaSottoscorta();
    void ToolbarMain_ButtonClick(QAction *button);

    // The user's conditions followed by the under-stock one, after every fill.
    SqlFragment strFiltro;

    widgets::mkDBLV *cboCategoria = nullptr;
    widgets::mkDBLV *cboSubcategoria = nullptr;
    widgets::mkDBLV *cboFornitore = nullptr;
    widgets::mkDBLV *cboDescrizione = nullptr;
    widgets::QV_ListBox *lstvwMovimenti = nullptr;
    QLabel *lblRiordino = nullptr;
    QLabel *lblRiordinoIva = nullptr;
    QLabel *lblRiordinoIvato = nullptr;
    QLabel *lblNrRighe = nullptr;
    RecordToolbar *ToolbarMain = nullptr;
};
