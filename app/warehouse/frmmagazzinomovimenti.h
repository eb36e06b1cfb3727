#pragma once

#include "app/warehouse/filtroarticoli.h"
#include "platform/db/sqlfragment.h"

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QThread;
class ContatoreTotali;
class RecordToolbar;
struct SommeMovimenti;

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
// The totals are counted on a connection of their own in a thread of the window, so the
// window answers while they run; only the count of the latest filter reaches the labels.
class frmMagazzinoMovimenti : public warehouse::ListaFiltroArticoli
{
    Q_OBJECT

public:
    explicit frmMagazzinoMovimenti(QWidget *parent = nullptr);
    ~frmMagazzinoMovimenti() override;

    // Called in the counting thread before each count, with the count's number (each filter
    // gets the next one); tests hold a count there. Empty in the program.
    static std::function<void(int generazione)> &primaDelConteggio();

signals:
    // The totals of the current filter are on the labels.
    void totaliMostrati();

protected:
    void CaricaLista() override;
    QWidget *elencoIniziale() const override;

private:
    void creaControlli();
    void CaricaMovimenti(bool primoCaricamento);
    void CalcolaTotali();
    void mostraTotali(const SommeMovimenti &somme);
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

    // The counting thread, the object that counts in it, and the number of the latest count.
    QThread *m_threadTotali = nullptr;
    ContatoreTotali *m_contatore = nullptr;
    int m_generazione = 0;
};
