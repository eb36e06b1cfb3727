#pragma once

#include "app/core/finestre.h"
#include "platform/db/sqlfragment.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolBar;

namespace NewDataControlMarnok {
class NewDataControl;
}

namespace widgets {
class ImageList;
class mkCornice;
class QV_ListBox;
} // namespace widgets

namespace payments {

// What the deadline register calls in the modules built after it: the invoice card and the
// print procedures. Those modules fill the entries at start-up; an empty entry does nothing.
struct ServiziScadenziario
{
    // frmFattureAttive.CercaDocumento(sezione, voce): shows the invoice named by core's
    // strDocumentoScelto on that tab.
    std::function<void(int sezione, int voce)> CercaDocumento;
    // The register printed by day or as one list; the filter is the register's WHERE clause
    // over unqualified SCADENZE columns, with its values bound, ending in a blank.
    std::function<void(const SqlFragment &filtro)> StampaScadenziario;
    std::function<void(const SqlFragment &filtro)> StampaScadenziarioNoGruppo;
    // One deadline with its payments, shown with the given mode (1, modal).
    std::function<void(const QString &codiceScadenza, int modo)> StampaScadenzaDettaglio;
};

ServiziScadenziario &serviziScadenziario();

// The SQL expression that writes a ten-thousandths amount as "#,##0.00" in the Italian form
// ("1.234,56", "-0,50"), halves away from zero; a Null amount reads as 0. Both engines.
QString sqlImportoFormattato(const QString &espressione);

// The register's queries, each followed by the filter clause (values bound).
// The deadlines, with `oggi` (yyyymmdd) telling due from overdue: CODICE, Documento,
// Ragione Sociale, Descrizione, Data, Tipo, Entrate, Uscite, Pagato, Stato, Collegamento, and the
// due date as stored (SCADENZA_DATA), which the list is ordered by. No ORDER BY of its own.
SqlFragment sqlElencoScadenze(qint32 oggi, const SqlFragment &filtro);
// The list's order over the columns of sqlElencoScadenze: due date, then key.
QStringList ordineElencoScadenze();
// The nine sums of the totals, in ten-thousandths; Null over no rows.
SqlFragment sqlTotaliScadenziario(const SqlFragment &filtro);
// The payments and allowances of one deadline: CODICE, Pagamento, Importo, Data.
SqlFragment sqlPagamentiScadenza(const QString &codiceScadenza);

} // namespace payments

// The deadline register: the deadlines of receivables and payables that pass the filter,
// their totals, and the payments of the selected one. It writes nothing itself; every change
// goes through the deadline and payment dialogs, after which it refreshes.
class frmScadenziario : public ChildForm
{
    Q_OBJECT

public:
    explicit frmScadenziario(QWidget *parent = nullptr);
    ~frmScadenziario() override;

    // The filter clause the list, the totals and the prints share.
    SqlFragment filtro() const { return m_filtro; }

    // Event handlers, public so that tests can drive them as the user does.
    void cmdFiltra_Click();
    void cmdPulisciFiltro_Click();
    void cmdAggiungiScadenza_Click();
    void cmdModificaScadenza_Click();
    void cmdEliminaScadenza_Click();
    void cmdApriScadenza_Click();
    void cmdPagaScadenza_Click();
    void cmdApriPagamento_Click();
    void cmdModificaPagamento_Click();
    void cmdEliminaPagamento_Click();
    void lstvwScadenze_ItemClick();
    void Toolbar1_ButtonClick(const QString &key);
    void Toolbar1_ButtonMenuClick(const QString &key);

    QToolBar *Toolbar1 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QComboBox *cboIntestatario = nullptr;
    QComboBox *cboOrigine = nullptr;
    QComboBox *cboCiclo = nullptr;
    QComboBox *cboStato = nullptr;
    NewDataControlMarnok::NewDataControl *txtDal = nullptr;
    NewDataControlMarnok::NewDataControl *txtAl = nullptr;
    QPushButton *cmdFiltra = nullptr;
    QPushButton *cmdPulisciFiltro = nullptr;
    QGroupBox *Frame1 = nullptr;
    QPushButton *cmdAggiungiScadenza = nullptr;
    QPushButton *cmdModificaScadenza = nullptr;
    QPushButton *cmdEliminaScadenza = nullptr;
    QPushButton *cmdApriScadenza = nullptr;
    QPushButton *cmdPagaScadenza = nullptr;
    widgets::QV_ListBox *lstvwScadenze = nullptr;
    widgets::ImageList *imlstICONE = nullptr;
    widgets::QV_ListBox *lstvwDettaglioPagamenti = nullptr;
    QPushButton *cmdApriPagamento = nullptr;
    QPushButton *cmdModificaPagamento = nullptr;
    QPushButton *cmdEliminaPagamento = nullptr;
    widgets::mkCornice *fraTotale = nullptr;
    QLabel *lblEntrateImporto = nullptr;
    QLabel *lblEntrateIncassato = nullptr;
    QLabel *lblEntrateAbbuono = nullptr;
    QLabel *lblEntrateDifferenza = nullptr;
    QLabel *lblUsciteImporto = nullptr;
    QLabel *lblUsciteIncassato = nullptr;
    QLabel *lblUsciteAbbuono = nullptr;
    QLabel *lblUsciteDifferenza = nullptr;
    QLabel *lblResocontoImporto = nullptr;
    QLabel *lblResocontoIncassato = nullptr;
    QLabel *lblResocontoAbbuono = nullptr;
    QLabel *lblResocontoDifferenza = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    QWidget *elencoIniziale() const override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void creaControlli();
    // vociDopo: the names and origins of the deadlines join their boxes once the window is
    // back in the event loop, after its first rows are shown.
    void InizializzaFiltri(bool vociDopo = false);
    bool CaricaVociFiltri();
    void ApplicaFiltro();
    void CaricaElencoScadenze();
    void CalcolaTotaliScadenziario();
    void CaricaPagamentiScadenza();
    // Runs an activation that came while the window was loading or hidden.
    void aggiornaSeSospeso();
    // Selects the remembered deadline again after a refill, with its payments.
    void ripristinaSelezione();
    // Opens the invoice a deadline's link names on the given tab.
    void apriDocumento(const QString &collegamento, int sezione, int voce);

    SqlFragment m_filtro;
    bool m_caricamento = false;
    bool m_attivazioneSospesa = false; // made active before it was shown
};
