#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace widgets {
class QV_ListBox;
class mkToolbarEdit;
} // namespace widgets

namespace documents {

class FatturaMostrata;

// The "Articoli" tab of the invoice card: the lines of the invoice with their origin marks, the
// line toolbar (1 refill, 2 change, 3 delete) and the two buttons that add a line through the
// line dialogs. Everything is locked while the invoice is shipped.
class SchedaRigheFattura : public QWidget
{
    Q_OBJECT

public:
    explicit SchedaRigheFattura(const FatturaMostrata &fattura, QWidget *parent = nullptr);

    // The invoice whose lines the tab shows and changes.
    void setCodiceFattura(const QString &codice);
    // Refills the list of the invoice's lines (not while the card adds or edits).
    void MuoviArticoli();

    void tlbArticoli_ButtonClick(int button);
    void cmdAggiungiArticolo_Click();
    void cmdAggiungiLibero_Click();

    widgets::mkToolbarEdit *tlbArticoli = nullptr;
    widgets::QV_ListBox *lstvwArticoli = nullptr;
    QPushButton *cmdAggiungiArticolo = nullptr;
    QPushButton *cmdAggiungiLibero = nullptr;

signals:
    // A line of the invoice was deleted: its stock is back and its deadlines recalculated.
    void righeCambiate();

private:
    void AbilitaControlliRighe();
    bool EliminaRigaFattura(const QString &codiceRiga, const QString &origine);

    const FatturaMostrata &m_fattura;
    QString m_codice;
};

} // namespace documents
