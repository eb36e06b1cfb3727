#pragma once

#include "app/core/esito.h"
#include "app/payments/calcolatotali.h"
#include "platform/db/money.h"
#include "platform/db/sqlfragment.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>


namespace widgets {
class QV_ListBox;
}

// The amounts section of a document form: taxable amount and cost of the lines, the VAT
// legend with one row per VAT group, and the three totals.
namespace documents {

// The amounts of the lines are computed where the invoice's deadlines compute them too.
using payments::CalcolaTotali;
using payments::RigaImporti;
using payments::RigaLegendaIva;
using payments::TotaliDocumento;

// The amounts of the document whose key is `codiceDocumento`, read from its lines. The line
// table and its head-key column must be a pair of the program's own (FATTURE_ATTIVE_CORPO,
// CODICE_FATTURA_TESTA). The cause when they are not, when the read fails or when the amounts add
// up beyond any amount.
Esito<TotaliDocumento> CalcolaTotaliDocumento(const QString &codiceDocumento, const QString &tabellaRighe,
                                              const QString &campoChiave);
// The same amounts read on `cnn` rather than through the program's data-access object, for a
// reader that reads them inside a transaction of its own there (the invoice print).
Esito<TotaliDocumento> CalcolaTotaliDocumento(const QSqlDatabase &cnn, const QString &codiceDocumento,
                                              const QString &tabellaRighe, const QString &campoChiave);

// The legend's rows as a query of bound values, columns IVA_CODICE, IVA_DESCRIZIONE, %,
// ImponibilePrezzo, TotIva in the legend's order.
SqlFragment sqlLegendaIva(const QList<RigaLegendaIva> &legenda);

// Fills a document form's VAT legend list with those rows (widths 15,45,10,15,15). The cause
// when the list cannot fill itself.
Esito<> MostraLegendaIva(widgets::QV_ListBox &lista, const QList<RigaLegendaIva> &legenda);

} // namespace documents
