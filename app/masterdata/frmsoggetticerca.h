#pragma once

#include "platform/db/sqlfragment.h"

#include <QDialog>
#include <QString>


class QAction;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolBar;

namespace widgets {
class mkDBLV;
class QV_ListBox;
class VerticalMenu;
} // namespace widgets

namespace masterdata {

// The condition of the last subject search with its bound values ("" or " WHERE ..."), as
// the print commands take it. core's strFiltroSoggetti holds the same text.
const SqlFragment &filtroSoggetti();

} // namespace masterdata

// The subject search ("Ricerca Soggetti"): a modal dialog that combines criteria on
// SOGGETTI_ANAGRAFICA, counts the matching subjects and lists the first hundred of them by
// name. The chosen subject's code is left in core's strSoggettoScelto.
class frmSoggettiCerca : public QDialog
{
    Q_OBJECT

public:
    explicit frmSoggettiCerca(QWidget *parent = nullptr);
    ~frmSoggettiCerca() override;

    // The dialog's one instance, created on first use (a child of the main window when there
    // is one); every close releases it, so each Display starts from empty criteria.
    static frmSoggettiCerca *istanza();
    // The instance while there is one, else nullptr.
    static frmSoggettiCerca *caricata();

    // Shows the dialog modally and returns when it has closed. filtroBase (may be empty) is
    // ANDed to every filter; when it is not empty the dialog opens with it applied.
    // On return strSoggettoScelto holds the subject confirmed or chosen; the close box
    // empties it; "Annulla" leaves it as it was.
    void Display(const SqlFragment &filtroBase);

    // Criteria, section "Filtro" (tab 0).
    QComboBox *cboCondNome = nullptr;
    QLineEdit *txtNome = nullptr;
    widgets::mkDBLV *cboTipologia = nullptr;
    widgets::mkDBLV *cboIva = nullptr;
    widgets::mkDBLV *cboPagamento = nullptr;
    QLineEdit *txtIVA = nullptr;
    QLineEdit *txtCodiceFiscale = nullptr;
    QComboBox *cboCondFatturato = nullptr;
    QLineEdit *txtFatturato = nullptr;
    QComboBox *cboInattivi = nullptr;
    // Section "Città" (tab 1).
    widgets::mkDBLV *cboCitta = nullptr;
    widgets::mkDBLV *cboCAP = nullptr;
    widgets::mkDBLV *cboProvincia = nullptr;
    widgets::mkDBLV *cboRegione = nullptr;
    widgets::mkDBLV *cboStato = nullptr;
    QLineEdit *txtIndirizzo = nullptr;

    QTabWidget *sstSoggetti = nullptr;
    widgets::VerticalMenu *VerticalMenu1 = nullptr;
    QToolBar *Toolbar1 = nullptr;
    widgets::QV_ListBox *lstvwSoggetti = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *txtNrSoggetti = nullptr;

    // The toolbar button with that key ("Annulla", "Conferma", "Filtra", "Pulisci").
    QAction *pulsante(const QString &key) const;

    void Toolbar1_ButtonClick(QAction *button);
    void VerticalMenu1_MenuItemClick(int menuNumber, int menuItem);
    void ApplicaFiltro();
    void PulisciCriteri();
    void ConfermaScelta();

    // The close box (and Esc): the search is abandoned, its filter and choice emptied.
    void reject() override;

private:
    void creaInterfaccia();
    widgets::mkDBLV *creaCombo(const QString &name);
    bool componiCondizioni(SqlFragment *where) const;
    bool ComponiFiltro();
    void scegliDallaLista();
    void sstSoggetti_Click(int tab);
    void creaTastiControlloAlt();
    void scarica();

    SqlFragment m_filtroBase;
    bool m_filtroAvviato = false;  // Display began
    bool m_criteriPronti = false;  // Display reset the criteria
    bool m_apriScheda = false;     // a row was chosen from the list
    int m_tabPrecedente = 0;
};
