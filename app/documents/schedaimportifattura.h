#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace widgets {
class QV_ListBox;
}

namespace documents {

class FatturaMostrata;

// The "Riepilogo" tab of the invoice card: taxable amount and cost of the lines, the VAT legend
// and the invoice's totals, as the database holds them. It shows and changes nothing else.
class SchedaImportiFattura : public QWidget
{
    Q_OBJECT

public:
    explicit SchedaImportiFattura(const FatturaMostrata &fattura, QWidget *parent = nullptr);

    // The invoice whose amounts the tab shows.
    void setCodiceFattura(const QString &codice);
    // Computes and shows the amounts (not while the card adds or edits).
    void CaricaImporti();
    // No amounts and no legend.
    void svuota();

    QLabel *lblImportiImponibileArticoli = nullptr;
    QLabel *lblImportiImponibileArticoliCOSTO = nullptr;
    widgets::QV_ListBox *lstvwLegendaIVA = nullptr;
    QLabel *lblImportiTotaleImponibile = nullptr;
    QLabel *lblImportiTotaleIva = nullptr;
    QLabel *lblImportiTotaleDocumento = nullptr;

private:
    const FatturaMostrata &m_fattura;
    QString m_codice;
};

} // namespace documents
