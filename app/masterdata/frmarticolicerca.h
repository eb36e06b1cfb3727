#pragma once

#include "platform/db/sqlfragment.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;

namespace widgets {
class QV_ListBox;
class mkDBLV;
class txtEuroQV;
} // namespace widgets

// The article search "Ricerca Articoli": criteria on category, supplier, description,
// inactive flag, net cost, net price and minimum stock, combined into one filter that is run
// again at every change; it counts the matching articles and lists the first 100. The chosen
// article's key is left in core's strArticoloScelto.
class frmArticoliCerca : public QDialog
{
    Q_OBJECT

public:
    // Shows a new search modally and returns when it has closed. `pFiltroAggiuntivo` is a base
    // condition (no WHERE) ANDed to every filter; when given, the search opens already filtered.
    // Afterwards strArticoloScelto holds the chosen key; the close box empties it, "Chiudi"
    // leaves it as it was.
    static void Display(const SqlFragment &pFiltroAggiuntivo);
    // The search that Display is showing, while it is.
    static frmArticoliCerca *corrente();

    void Toolbar1_ButtonClick(QAction *Button);
    QAction *pulsante(const QString &key) const;

    // The filter of the last run: " WHERE " and the conditions with their values, or empty.
    SqlFragment filtro() const { return m_filtro; }
    // True after a confirmation whose filter found nothing, and after a close ("NULLO").
    bool filtroNullo() const { return m_filtroNullo; }

    widgets::mkDBLV *cboCategoria = nullptr;
    widgets::mkDBLV *cboFornitore = nullptr;
    QLineEdit *txtDescrizione = nullptr;
    QComboBox *cboInattivi = nullptr;
    QComboBox *cboCondCosto = nullptr;
    widgets::txtEuroQV *txtCosto = nullptr;
    QComboBox *cboCondPrezzo = nullptr;
    widgets::txtEuroQV *txtPrezzo = nullptr;
    QComboBox *cboCondScorta = nullptr;
    widgets::txtEuroQV *txtScorta = nullptr;
    widgets::QV_ListBox *lstvwArticoli = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *txtNrArticoli = nullptr;
    QToolBar *Toolbar1 = nullptr;

public slots:
    // The close box: nothing chosen, and an earlier choice is forgotten.
    void reject() override;

private:
    explicit frmArticoliCerca(QWidget *parent = nullptr);

    void creaControlli();
    void prepara(const SqlFragment &pFiltroAggiuntivo);
    void PulisciCriteri();
    bool ComponiFiltro();
    void ConfermaScelta();
    void ApplicaFiltro();
    void scegliCorrente();
    void scarica();

    SqlFragment m_filtroAggiuntivo;
    SqlFragment m_filtro;
    bool m_filtroNullo = false;
    // Filtering runs only once Display has begun and reset the criteria.
    bool m_filtraDisplay = false;
    bool m_filtraPulito = false;
    bool m_inPulizia = false;

    static QPointer<frmArticoliCerca> s_corrente;
};
