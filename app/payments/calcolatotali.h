#pragma once

#include "platform/db/money.h"

#include <QList>
#include <QString>

#include <optional>

// The one VAT rule of the program: the amounts of an invoice from its lines, as the card shows
// them, the deadlines are made from and the print shows.
namespace payments {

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
    // An amount above does not fit: the lines add up beyond Money's range, and the amounts
    // must be neither shown as totals nor stored.
    bool fuoriScala = false;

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

} // namespace payments
