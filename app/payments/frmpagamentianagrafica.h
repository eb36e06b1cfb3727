#pragma once

#include "app/core/bloccoriga.h"
#include "app/core/finestre.h"
#include "app/core/rigacaricata.h"
#include "app/masterdata/copiascelta.h"

#include <QString>

#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class RecordToolbar;

namespace db {
class Recordset;
}

namespace widgets {
class VerticalMenu;
class mkDBLV;
class mk_CheckBox;
class txtEuroQV;
} // namespace widgets

class frmPagamentiCerca;

// The payment types window "Anagrafica pagamenti": steps through the types of TipiPagamenti
// one at a time, shows each type's category, code, name and inactive flag and, on the
// "Scadenze" page, its instalment plan; adds, modifies and deletes types; the "Cerca" page
// searches them. The window begins no transaction of its own: while another window holds the
// one transaction, its writes join it (in a savepoint, so that a refused write undoes only
// itself).
class frmPagamentiAnagrafica : public ChildForm
{
    Q_OBJECT

public:
    explicit frmPagamentiAnagrafica(QWidget *parent = nullptr);
    ~frmPagamentiAnagrafica() override;

    // The record toolbar's actions, by button key.
    void tlbBase_ButtonClick(const QString &key);
    // The page switch of the side menu (section and item counted from 1), also run by the
    // toolbar, the keyboard and MostraTipo.
    void vMenu_MenuItemClick(int sezione, int voce);

    // Browse (bSfoglia), add (bNuovo) or modify mode; rs receives the record being edited.
    // False when the type to modify could not be opened (the window stays browsing).
    bool ApriTipoPagamento(bool bNuovo, bool bSfoglia, std::unique_ptr<db::Recordset> &rs);
    // What SalvaTipoPagamento came to.
    enum class Salvataggio {
        Salvato,
        Eliminato, // the type was deleted on another workstation: nothing written, not yet told
        Rifiutato, // nothing written: told, and what is stored shown
        Fallito,   // the cause in *errore (empty when its box has already been shown)
    };
    // Writes the window's fields into the type being added, or into the type being modified while
    // each column written is stored as the card loaded it. The record is closed and released on
    // success.
    Salvataggio SalvaTipoPagamento(std::unique_ptr<db::Recordset> &rs, std::optional<Errore> *errore);

    // What leaving the code box does while a type is added: true (after its message) when the
    // typed code is already taken, and the focus goes back to the box.
    bool cboCodice_Validate();

    bool bNuovo = false;
    bool bInModifica = false;
    qint16 iSezione = 0;

    RecordToolbar *tlbBase = nullptr;
    widgets::VerticalMenu *vMenu = nullptr;
    QFrame *tabPagamenti = nullptr;
    widgets::mkDBLV *cboCategoria = nullptr;
    QLabel *lblCatDesc = nullptr;
    widgets::mkDBLV *cboCodice = nullptr;
    widgets::mkDBLV *cboNome = nullptr;
    widgets::mk_CheckBox *chkInattivo = nullptr;
    QStackedWidget *sstPagamenti = nullptr;
    QGroupBox *fraLocked1 = nullptr;
    widgets::txtEuroQV *txtNrRate = nullptr;
    widgets::txtEuroQV *txtFreqScad = nullptr;
    QRadioButton *optIntervallo[2] = {};
    widgets::txtEuroQV *txtInizio = nullptr;
    QRadioButton *optInizio[2] = {};
    QComboBox *cboGiorno = nullptr;
    QLineEdit *txtNote = nullptr;
    frmPagamentiCerca *paginaCerca = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool modificaImpedisceChiusura() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void creaControlli();
    void ApriElencoTipi();
    void MostraTipo();
    void CaricaScadenzeTipo();
    void AggiornaTipi();
    void ControllaGiornoScadenza();
    bool ControllaDatiTipo();
    void EliminaTipo();
    void Conferma();
    void Annulla();
    void trovaTipo(const QString &codice, bool messaggio);
    void abbandonaTipo();
    // The type the card acts on was deleted on another workstation: one box says so.
    static void avvisaTipoEliminato();
    bool inModifica() const { return bNuovo || bInModifica; }
    // Shows the type being modified as the recordset holds it, and remembers it as loaded.
    void mostraTipoInModifica(const db::Recordset &r);
    // Shows one column (upper-case name) of the type as `r` holds it, in its box.
    void mostraColonna(const QString &colonna, const db::Recordset &r);
    // Shown when the browse recordset stands on no row.
    bool suUnaRiga();

    std::unique_ptr<db::Recordset> rsTipi;
    std::unique_ptr<db::Recordset> rsTipo;
    // The edited type, claimed against other workstations while the edit lasts.
    BloccoRiga m_blocco;
    // The type being modified as loaded: what the program's write-back rule compares the row as
    // stored with.
    core::RigaCaricata m_caricata;
    // Whether the user chose a category during the edit: only then is it written, as stored.
    masterdata::Scelte m_scelte;
    QString strSQL;
    QVariant vSegnalibro;
};
