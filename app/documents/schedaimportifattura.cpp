/*
 * A card of a sales invoice's amounts: the articles' taxable and cost, a VAT legend and the
 * document's totals, each amount in a right-aligned framed label. The constructor builds its three
 * group boxes. setCodiceFattura stores the invoice key that CaricaImporti then reads, so it must
 * come first. CaricaImporti fills the labels and the legend from the invoice's body lines, and
 * svuota blanks them.
 */
#include "app/documents/schedaimportifattura.h"

#include "app/core/gestioneerrori.h"
#include "app/documents/fatturamostrata.h"
#include "app/documents/totali.h"
#include "app/masterdata/campisoggetto.h"
#include "platform/widgets/qvlistbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace documents {

SchedaImportiFattura::SchedaImportiFattura(const FatturaMostrata &fattura, QWidget *parent)
    : QWidget(parent)
    , m_fattura(fattura)
{
    auto *layout = new QVBoxLayout(this);
    // Every amount label is made here: named through masterdata::etichetta, right-aligned and
    // framed, and at least 120 pixels wide so the figures line up.
    auto importo = [this](const QString &name) {
        QLabel *label = masterdata::etichetta(this, name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(120);
        return label;
    };

    auto *articoli = new QGroupBox(QStringLiteral("Immponibile Articoli"), this);
    lblImportiImponibileArticoli = importo(QStringLiteral("lblImportiImponibileArticoli"));
    lblImportiImponibileArticoliCOSTO = importo(QStringLiteral("lblImportiImponibileArticoliCOSTO"));
    auto *gridArticoli = new QGridLayout(articoli);
    gridArticoli->addWidget(new QLabel(QStringLiteral("Imponibile articoli  ")), 0, 0);
    gridArticoli->addWidget(lblImportiImponibileArticoli, 0, 1);
    gridArticoli->addWidget(new QLabel(QStringLiteral("Imponibile costo articoli  ")), 1, 0);
    gridArticoli->addWidget(lblImportiImponibileArticoliCOSTO, 1, 1);
    gridArticoli->setColumnStretch(2, 1);

    auto *legenda = new QGroupBox(QStringLiteral("Legenda Iva"), this);
    lstvwLegendaIVA = new widgets::QV_ListBox(legenda);
    lstvwLegendaIVA->setObjectName(QStringLiteral("lstvwLegendaIVA"));
    lstvwLegendaIVA->setHidecolumnheaders(true);
    lstvwLegendaIVA->setFullrowselect(true);
    auto *boxLegenda = new QVBoxLayout(legenda);
    boxLegenda->addWidget(lstvwLegendaIVA);

    auto *totali = new QGroupBox(QStringLiteral("Totali documento "), this);
    lblImportiTotaleImponibile = importo(QStringLiteral("lblImportiTotaleImponibile"));
    lblImportiTotaleIva = importo(QStringLiteral("lblImportiTotaleIva"));
    lblImportiTotaleDocumento = importo(QStringLiteral("lblImportiTotaleDocumento"));
    auto *gridTotali = new QGridLayout(totali);
    gridTotali->addWidget(new QLabel(QStringLiteral("Imponibile")), 0, 0);
    gridTotali->addWidget(lblImportiTotaleImponibile, 0, 1);
    gridTotali->addWidget(new QLabel(QStringLiteral("Iva ")), 1, 0);
    gridTotali->addWidget(lblImportiTotaleIva, 1, 1);
    gridTotali->addWidget(new QLabel(QStringLiteral("Totale Fattura")), 2, 0);
    gridTotali->addWidget(lblImportiTotaleDocumento, 2, 1);
    gridTotali->setColumnStretch(2, 1);

    layout->addWidget(articoli);
    // Stretch factor 1 gives the legend list all the extra height, while the two amount boxes keep
    // their natural size.
    layout->addWidget(legenda, 1);
    layout->addWidget(totali);
}

void SchedaImportiFattura::setCodiceFattura(const QString &codice)
{
    m_codice = codice;
}

void SchedaImportiFattura::CaricaImporti()
{
    // While the shown invoice is being modified, the card does not recompute, and the labels keep
    // whatever they last showed.
    if (m_fattura.inModifica())
        return;
    // The totals are summed over the FATTURE_ATTIVE_CORPO rows whose CODICE_FATTURA_TESTA is the
    // key given to setCodiceFattura.
    const Esito<documents::TotaliDocumento> totali = documents::CalcolaTotaliDocumento(
            m_codice, QStringLiteral("FATTURE_ATTIVE_CORPO"), QStringLiteral("CODICE_FATTURA_TESTA"));
    if (!totali) {
        // On failure the labels and legend are left as they were, and only the error is shown.
        core::ErroreGenerico(totali.causa());
        return;
    }
    // The same taxable text goes into the articles' box and the totals' box.
    lblImportiImponibileArticoli->setText(totali->testoImponibile());
    lblImportiImponibileArticoliCOSTO->setText(totali->testoCosto());
    lblImportiTotaleImponibile->setText(totali->testoImponibile());
    lblImportiTotaleIva->setText(totali->testoTotaleIva());
    lblImportiTotaleDocumento->setText(totali->testoTotaleDocumento());
    // A legend that fails to show reports its error, but the amounts just written stay.
    if (const Esito<> legenda = documents::MostraLegendaIva(*lstvwLegendaIVA, totali->legenda); !legenda)
        core::ErroreGenerico(legenda.causa());
}

void SchedaImportiFattura::svuota()
{
    // Clears the legend's rows and all five amount labels; the stored invoice key is kept.
    lstvwLegendaIVA->clearRows();
    for (QLabel *l : {lblImportiImponibileArticoli, lblImportiImponibileArticoliCOSTO, lblImportiTotaleImponibile,
                      lblImportiTotaleIva, lblImportiTotaleDocumento})
        l->clear();
}

} // namespace documents
