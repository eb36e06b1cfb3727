#include "app/core/tabelle/warehouse.h"

#include "app/core/tabelle/documents.h"
#include "app/core/tabelle/masterdata.h"
#include "app/core/tabelle/payments.h"

namespace warehouse {

namespace {

using db::Column;
using db::TableDef;
namespace width = masterdata::width;

TableDef magazzino()
{
    // The copies of the article are taken when the movement is written. The quantities
    // are exact: every re-chaining adds them up again.
    return TableDef(QStringLiteral("MAGAZZINO"))
            .add(Column::autoNumber(QStringLiteral("ID")))
            .add(Column::text(QStringLiteral("DATA"), 10))  // dd/mm/yyyy
            .add(Column::date(QStringLiteral("ldata")))
            .add(Column::text(QStringLiteral("ORA"), 8))    // hh:nn:ss
            .add(Column::int32(QStringLiteral("lORA")))     // hhnnss
            .add(Column::text(QStringLiteral("TIPO_MOVIMENTO"), 20))
            .add(Column::text(QStringLiteral("CODICE_ARTICOLO"), width::Key))
            .add(Column::text(QStringLiteral("DESCRIZIONE_ARTICOLO"), width::ArticleDescription))
            .add(Column::text(QStringLiteral("ARTICOLO_UM"), width::Unit))
            .add(Column::text(QStringLiteral("CODICE_CATEGORIA"), width::Key))
            .add(Column::text(QStringLiteral("NOME_CATEGORIA"), width::CategoryName))
            .add(Column::text(QStringLiteral("CODICE_SUBCATEGORIA"), width::Key))
            .add(Column::text(QStringLiteral("NOME_SUBCATEGORIA"), width::CategoryName))
            .add(Column::text(QStringLiteral("CODICE_SOGGETTO"), width::Key))
            .add(Column::text(QStringLiteral("RAGIONE_SOCIALE"), width::SubjectName))
            .add(Column::money(QStringLiteral("COSTO_ARTICOLO")))
            .add(Column::money(QStringLiteral("COSTO_IVA")))
            .add(Column::money(QStringLiteral("COSTO_IVATO")))
            .add(Column::money(QStringLiteral("PREZZO_ARTICOLO")))
            .add(Column::money(QStringLiteral("PREZZO_IVA")))
            .add(Column::money(QStringLiteral("PREZZO_IVATO")))
            .add(Column::text(QStringLiteral("IVA_CODICE"), width::VatCode))
            .add(Column::text(QStringLiteral("IVA_DESCRIZIONE"), width::VatDescription))
            .add(Column::int32(QStringLiteral("IVA_ALIQUOTA")))
            .add(Column::money(QStringLiteral("SCORTA_MINIMA")))
            .add(Column::memo(QStringLiteral("Notes")))
            .add(Column::money(QStringLiteral("QUANTITA_PRECEDENTE")))
            .add(Column::money(QStringLiteral("QUANTITA_MOVIMENTO")))
            .add(Column::money(QStringLiteral("QUANTITA_ATTUALE")))
            .add(Column::text(QStringLiteral("CODICE_ORIGINE_TESTA"), width::Key))
            .add(Column::text(QStringLiteral("CODICE_ORIGINE_CORPO"), width::Key))
            .primaryKey({QStringLiteral("ID")})
            // An article's chain: its movements by date, time and, within one moment, ID.
            .index(QStringLiteral("IX_MAGAZZINO_ARTICOLO"),
                   {QStringLiteral("CODICE_ARTICOLO"), QStringLiteral("ldata"), QStringLiteral("lORA"),
                    QStringLiteral("ID")})
            .index(QStringLiteral("IX_MAGAZZINO_DATA"), {QStringLiteral("ldata"), QStringLiteral("lORA")})
            .index(QStringLiteral("IX_MAGAZZINO_CORPO"), {QStringLiteral("CODICE_ORIGINE_CORPO")})
            .index(QStringLiteral("IX_MAGAZZINO_TESTA"), {QStringLiteral("CODICE_ORIGINE_TESTA")})
            // The look-ups of the movement list find a name by its beginning and list each
            // name with its key once.
            .indexSince(3, QStringLiteral("IX_MAGAZZINO_NOME_CATEGORIA"),
                        {QStringLiteral("NOME_CATEGORIA"), QStringLiteral("CODICE_CATEGORIA")})
            .indexSince(3, QStringLiteral("IX_MAGAZZINO_NOME_SUBCATEGORIA"),
                        {QStringLiteral("NOME_SUBCATEGORIA"), QStringLiteral("CODICE_SUBCATEGORIA")})
            .indexSince(3, QStringLiteral("IX_MAGAZZINO_RAGIONE_SOCIALE"),
                        {QStringLiteral("RAGIONE_SOCIALE"), QStringLiteral("CODICE_SOGGETTO")})
            .indexSince(3, QStringLiteral("IX_MAGAZZINO_DESCRIZIONE"),
                        {QStringLiteral("DESCRIZIONE_ARTICOLO"), QStringLiteral("CODICE_ARTICOLO")})
            // The article look-up lists each name and key with a supplier of its movements: with
            // the supplier in the index the list reads it alone, never a row of the table.
            .indexSince(8, QStringLiteral("IX_MAGAZZINO_DESCRIZIONE_FORNITORE"),
                        {QStringLiteral("DESCRIZIONE_ARTICOLO"), QStringLiteral("CODICE_ARTICOLO"),
                         QStringLiteral("RAGIONE_SOCIALE")})
            .dropIndexSince(8, QStringLiteral("IX_MAGAZZINO_DESCRIZIONE"))
            // The movement list's totals (of one article, or of all) read this index alone, never
            // the much larger rows.
            .indexSince(5, QStringLiteral("IX_MAGAZZINO_TOTALI"),
                        {QStringLiteral("CODICE_ARTICOLO"), QStringLiteral("TIPO_MOVIMENTO"),
                         QStringLiteral("COSTO_ARTICOLO"), QStringLiteral("COSTO_IVA"),
                         QStringLiteral("COSTO_IVATO"), QStringLiteral("QUANTITA_MOVIMENTO")})
            // The print of every movement reads them newest first in this order, streamed by
            // the server from its first row instead of sorted as a whole first.
            .indexSince(6, QStringLiteral("IX_MAGAZZINO_ELENCO"),
                        {QStringLiteral("ldata"), QStringLiteral("lORA"), QStringLiteral("ID")})
            // A movement dated back shifts the running quantities of every later movement of its
            // article: with half of each page free the server rewrites those rows in place,
            // without a new entry in every index for each of them.
            .fillFactorSince(7, 50);
}

} // namespace

QList<db::TableDef> Tabelle()
{
    return {magazzino()};
}

bool RegistraTabelle(db::Schema &schema)
{
    bool allAdded = true;
    for (const db::TableDef &t : Tabelle())
        allAdded = schema.add(t) && allAdded;
    return allAdded;
}

bool RegistraTutteLeTabelle(db::Schema &schema)
{
    bool allAdded = masterdata::RegistraTabelle(schema);
    allAdded = payments::RegistraTabelle(schema) && allAdded;
    allAdded = documents::RegistraTabelle(schema) && allAdded;
    allAdded = warehouse::RegistraTabelle(schema) && allAdded;
    return allAdded;
}

} // namespace warehouse
