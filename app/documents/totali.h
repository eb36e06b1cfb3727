#pragma once

#include "app/core/gestioneerrori.h"
#include "platform/db/money.h"
#include "platform/db/sqlfragment.h"

#include <QList>
#include <QString>

#include <optional>

namespace widgets {
class QV_ListBox;
}

// The amounts section of a document form: taxable amount and cost of the lines, the VAT
// legend with one row per VAT group, and the three totals.
namespace modDocumenti {

// The columns of one document line that the amounts read; std::nullopt is a Null column
// (a descriptive free-text line has Null price and VAT).
struct RigaImporti
{
    std::optional<Money> costoRiga;
    std::optional<Money> prezzoRiga;
    std::optional<QString> ivaCodice;
    std::optional<QString> ivaDescrizione;
    std::optional<qint32> ivaAliquota;
};

// One row of the VAT legend, as it is shown.
struct RigaLegendaIva
{
    QString codice;      // IVA_CODICE ("" for Null)
    QString descrizione; // IVA_DESCRIZIONE ("" for Null)
    QString aliquota;    // the rate followed by " %", "22 %"
    QString imponibile;  // the group's taxable amount, "1.234,56"; "" when every price is Null
    QString iva;         // the group's VAT rounded to cents, "271,60"; "" when every price is Null
    Money importoIva;    // that VAT as an amount (0 for "")
};

struct TotaliDocumento
{
    Money imponibile;             // every line's price, exact; 0 without priced lines
    std::optional<Money> costo;   // every line's cost, exact; Null without lines
    QList<RigaLegendaIva> legenda; // one row per VAT code, description and rate, in that order
    Money totaleIva;              // the sum of the legend's rounded VAT
    Money totaleDocumento;        // imponibile + totaleIva

    // The five amounts as the form shows them: two decimals, grouped thousands, halves away
    // from zero; a Null cost is shown "0".
    QString testoImponibile() const;
    QString testoCosto() const;
    QString testoTotaleIva() const;
    QString testoTotaleDocumento() const;
};

// The amounts of a document from its lines. A group is one combination of VAT code,
// description and rate (texts compared ignoring case, as the database groups them); lines
// without a rate count in the taxable amount and the total but in no group. A group's VAT is
// its lines' price × rate / 100 added up exactly and then rounded to cents, halves away from
// zero; the total VAT is the sum of those rounded amounts, not the VAT of the whole.
TotaliDocumento CalcolaTotali(const QList<RigaImporti> &righe);

// The amounts of the document whose key is `codiceDocumento`, read from its lines.
// `tipo` and `tabellaTesta` are kept from the callers' interface and not used. The line table
// and its head-key column must be a pair of the program's own (FATTURE_ATTIVE_CORPO,
// CODICE_FATTURA_TESTA). Nothing, with the cause in `errore`, when they are not or when the
// read fails.
std::optional<TotaliDocumento> CalcolaTotaliDocumento(const QString &codiceDocumento, const QString &tipo,
                                                      const QString &tabellaTesta,
                                                      const QString &tabellaRighe,
                                                      const QString &campoChiave, Errore *errore = nullptr);

// The legend's rows as a query of bound values, columns IVA_CODICE, IVA_DESCRIZIONE, %,
// ImponibilePrezzo, TotIva in the legend's order.
SqlFragment sqlLegendaIva(const QList<RigaLegendaIva> &legenda);

// Fills a document form's VAT legend list with those rows (widths 15,45,10,15,15). False,
// with the cause in `errore`, when the list cannot fill itself.
bool MostraLegendaIva(widgets::QV_ListBox &lista, const QList<RigaLegendaIva> &legenda,
                      Errore *errore = nullptr);

} // namespace modDocumenti
