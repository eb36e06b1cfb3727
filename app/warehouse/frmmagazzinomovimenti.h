#pragma once

#include "app/warehouse/filtroarticoli.h"
#include "platform/db/sqlfragment.h"

class QAction;
class QComboBox;
class QLabel;
class RecordToolbar;

namespace NewDataControlMarnok {
class NewDataControl;
}
namespace widgets {
class ImageList;
class mkDBLV;
class QV_ListBox;
} // namespace widgets

// "Movimenti Articoli": the register of the stock movements with their running quantities.
// The filter controls build one condition, kept by the window, which fills the list, gives
// the load, unload and difference totals and goes to the printout. A load or unload can be
// deleted here (the article's later movements are re-chained and its stock on hand
// corrected, all in one transaction); an invoice's movement only from its invoice.
class frmMagazzinoMovimenti : public warehouse::ListaFiltroArticoli
{
    Q_OBJECT

public:
    explicit frmMagazzinoMovimenti(QWidget *parent = nullptr);
    ~frmMagazzinoMovimenti() override;

protected:
    void CaricaLista() override;

private:
    void creaControlli();
    void CaricaMovimenti(bool primoCaricamento);
    void CalcolaTotali();
    void ApplicaFiltro();
    void AzzeraFiltri();
    void EliminaMovimento();
    void ToolbarMain_ButtonClick(QAction *button);
    void cboCondData_Click();
    void cboDescrizione_RowChosen(const QString &codice);
    void cboDescrizione_SelectionCleared();
    void azzeraArticolo();

    SqlFragment strFiltro;
    QString strDescrizioneFiltro;

    NewDataControlMarnok::NewDataControl *txtDataDal = nullptr;
    NewDataControlMarnok::NewDataControl *txtDataAl = nullptr;
    QLabel *lblData = nullptr;
    QComboBox *cboCondData = nullptr;
    QComboBox *cboTipoMovimento = nullptr;
    widgets::mkDBLV *cboCategoria = nullptr;
    widgets::mkDBLV *cboSubcategoria = nullptr;
    widgets::mkDBLV *cboFornitore = nullptr;
    widgets::mkDBLV *cboDescrizione = nullptr;
    QLabel *lblDescrizione = nullptr;
    QLabel *lblFornitore = nullptr;
    QLabel *lblScortaMinima = nullptr;
    QLabel *lblCosto = nullptr;
    QLabel *lblCostoIva = nullptr;
    QLabel *lblCostoIvato = nullptr;
    QLabel *lblPrezzo = nullptr;
    QLabel *lblPrezzoIva = nullptr;
    QLabel *lblPrezzoIvato = nullptr;
    QLabel *lblTotaleCarico = nullptr;
    QLabel *lblTotaleCaricoIva = nullptr;
    QLabel *lblTotaleCaricoImporto = nullptr;
    QLabel *lblTotaleScarico = nullptr;
    QLabel *lblTotaleScaricoIva = nullptr;
    QLabel *lblTotaleScaricoIvato = nullptr;
    QLabel *lblTotaleDifferenza = nullptr;
    QLabel *lblTotaleDifferenzaIva = nullptr;
    QLabel *lblTotaleDifferenzaIvato = nullptr;
    widgets::QV_ListBox *lstvwMovimenti = nullptr;
    widgets::ImageList *imlRubrica = nullptr;
    RecordToolbar *ToolbarMain = nullptr;
};
