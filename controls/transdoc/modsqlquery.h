#pragma once

#include "platform/db/sqlfragment.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mkTrasformaDocumenti {

Q_NAMESPACE

// What a line list shows: the open lines of sales orders or of delivery notes, picked for
// the document being made. The purchase kinds have no query.
enum mkTipoDocumento : qint32 {
    OrdineAttivoInDDT = 0,  // lines of the given orders, into a delivery note
    OrdineAttivoDaDDT = 1,  // order lines of the customer of the given delivery note
    DDTAttivoInFattura = 2, // uninvoiced billable lines of the given delivery notes, into an invoice
    DDTAttivoDaFattura = 3, // uninvoiced billable lines of the customer of the given invoice
    OrdinePassivo = 4,
    DdtPassivo = 5,
    FatturaPassivo = 6,
    NotaPassivo = 7,
};
Q_ENUM_NS(mkTipoDocumento)

// Cards of the order kinds show ordered and shipped quantities and the price.
bool isOrderKind(qint32 tipo);
// The kinds whose keys name one document of another kind, whose customer is looked up.
bool takesOneKey(qint32 tipo);

namespace modSqlQuery {

// The query of a kind without its list of keys: a select list, a filter and a tail that
// ends where the keys go ("IN(" or "= ... WHERE CODICE="). Empty for a kind without query.
// The result columns are the same for every kind (see the list control).
SqlFragment SqlPerTipoDocumento(qint32 tipo);

// The whole query for the comma-separated keys, every key bound: the kinds that take
// several keys get one placeholder each, the others exactly one. Empty for a kind without
// query, or when a one-key kind is given several.
SqlFragment SqlConChiavi(qint32 tipo, const QString &ElencoArticoli);

// "Ordine Nr:15/A del 03/11/2010": the prefix, the number, "/", the suffix, " del " and the
// day, month and year of the yyyymmdd number. A missing number or date gives the empty text
// (nothing to show); a missing suffix reads as none.
QString DescrizioneDocumento(const QString &prefisso, const QVariant &numero, const QVariant &suffisso,
                             const QVariant &data);

// "Riga gestita in PZ" for a line sold by unit (flag 0), "Riga gestita in CF composta da 12 PZ"
// for one sold by package; the empty text when a part it needs is missing. The package size
// is written as a plain number with a point ("2.5").
QString DescrizioneConfezione(const QVariant &venditaInConfezioni, const QVariant &umDescrizione,
                              const QVariant &umDescConf, const QVariant &qtaConf);

} // namespace modSqlQuery

} // namespace mkTrasformaDocumenti
