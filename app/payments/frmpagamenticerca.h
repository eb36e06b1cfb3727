#pragma once

#include "platform/db/sqlfragment.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace widgets {
class QV_ListBox;
}

// The "Cerca" page of the payment types window: filters on the units of the instalment plan
// and up to two criteria (field, condition, text) make one query over TipiPagamenti, whose
// rows carry the type's code as key; a free query may be typed instead, its first field being
// the code. Clicking a row asks the window to show that type (tipoScelto).
//
// Criteria texts reach the query as bound values; the field names come from a fixed list.
class frmPagamentiCerca : public QWidget
{
    Q_OBJECT

public:
    explicit frmPagamentiCerca(QWidget *parent = nullptr);

    // The field, condition and join boxes back to their first choices ("CAT", "Simile a",
    // "AND"); every other criterion keeps its state.
    void ImpostaRicerca();

    void cmdCerca_Click();
    void cmdAnnulla_Click();
    void cmdSQL_Click();
    void chkAbilita_Click(int index);
    // The free query of txtSQL; false when it was refused or failed (after its box).
    bool EseguiSQL();

    // The query the last search built (text with '?' and its values).
    SqlFragment strSQL() const { return m_strSQL; }

    // The search built from the page's criteria, as cmdCerca runs it.
    SqlFragment ComponiRicerca() const;

    QRadioButton *optGestFrequenza[3] = {};
    QRadioButton *optGestScadenze[3] = {};
    QCheckBox *chkAbilita[2] = {};
    QFrame *fraRicerca[2] = {};
    QComboBox *cboCampo[2] = {};
    QComboBox *cboCond[2] = {};
    QLineEdit *txtTesto[2] = {};
    QComboBox *cboAndOr = nullptr;
    QPushButton *cmdCerca = nullptr;
    QPushButton *cmdAnnulla = nullptr;
    QPushButton *cmdSQL = nullptr;
    widgets::QV_ListBox *lstvwRicerca = nullptr;
    QLineEdit *txtSQL = nullptr;
    QGroupBox *fraFrequenza = nullptr;
    QGroupBox *fraScadenze = nullptr;

signals:
    // A result row was clicked: its payment type's code.
    void tipoScelto(const QString &codice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_ultimaRicerca;
    SqlFragment m_strSQL;
};
