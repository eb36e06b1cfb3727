#pragma once

#include "platform/db/sqlfragment.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolBar;

namespace NewDataControlMarnok {
class NewDataControl;
}

namespace widgets {
class QV_ListBox;
class mkDBLV;
class mk_CheckBox;
class txtEuroQV;
class VerticalMenu;
} // namespace widgets

// "Cerca nei documenti": searches the sales invoices by customer, date, number, code, VAT
// number, address, payment type and article, lists them newest first and leaves the chosen
// one ("FA-" + CODICE) in core's strDocumentoScelto. Modal; one instance per search,
// released when it closes, which then has the invoice card show the chosen invoice.
// Every criterion reaches the query as a bound value.
class frmDocumentiCerca : public QDialog
{
    Q_OBJECT

public:
    static frmDocumentiCerca *istanza();
    static frmDocumentiCerca *caricata();

    // Lists the documents of the kind under the base filter and shows the dialog; returns
    // when it closes, the choice being in strDocumentoScelto (empty when none).
    void Display(const QString &tipoDocumento, const SqlFragment &filtroBase);
    void Mostracbo(int indice);
    void AggiornaQueryCombo();

    // The toolbar's commands.
    void Annulla();
    void ConfermaDocumento();
    void Filtra();
    void PulisciCriteri();
    // Double click on the list, or Enter on it.
    void ScegliDocumento();
    // Section menu item 1 to 3.
    void MostraSezione(int voce);

    // The WHERE clause of the last search, and the one the criteria give now.
    SqlFragment filtro() const { return m_filtro; }
    SqlFragment ComponiFiltroDocumenti();

    QComboBox *cboTipoDocumento = nullptr;
    widgets::VerticalMenu *vMenu = nullptr;
    QTabWidget *sstCerca = nullptr;
    widgets::mkDBLV *cboRagioneSociale = nullptr;
    widgets::mkDBLV *cboIVA = nullptr;
    widgets::mkDBLV *cboPagamento = nullptr;
    QComboBox *cboCondData = nullptr;
    NewDataControlMarnok::NewDataControl *txtDataDal = nullptr;
    QLabel *lblData = nullptr;
    NewDataControlMarnok::NewDataControl *txtDataAl = nullptr;
    widgets::txtEuroQV *txtNrDocumento = nullptr;
    QLineEdit *txtCodiceDocumento = nullptr;
    QLineEdit *txtPartitaIva = nullptr;
    widgets::mk_CheckBox *chkAnnoCorrente = nullptr;
    QLineEdit *txtIndirizzo = nullptr;
    widgets::mkDBLV *cboCitta = nullptr;
    widgets::mkDBLV *cboCAP = nullptr;
    widgets::mkDBLV *cboProvincia = nullptr;
    widgets::mkDBLV *cboRegione = nullptr;
    widgets::mkDBLV *cboStato = nullptr;
    widgets::mkDBLV *cboCategoria = nullptr;
    widgets::mkDBLV *cboSubCategoria = nullptr;
    widgets::mkDBLV *cboNomeArticolo = nullptr;
    widgets::QV_ListBox *lstvwSoggetti = nullptr;
    QToolBar *Toolbar1 = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit frmDocumentiCerca(QWidget *parent = nullptr);
    ~frmDocumentiCerca() override;

    void costruisci();
    void collegaEventi();
    void ImpostaTipoDocumento();
    void CaricaDocumenti();
    void CollegaCombo();
    void cboCondData_Click();
    void dimentica();
    void rilascia();

    QString m_tabellaTesta;
    QString m_tabellaCorpo;
    SqlFragment m_query;
    SqlFragment m_filtro;
    SqlFragment m_filtroBase;
};
