/*
 * Declares the two invoice tables, FATTURE_ATTIVE_TESTA for each document's head with copies of
 * the customer's data, and FATTURE_ATTIVE_CORPO for its lines, which point back to a head through
 * CODICE_FATTURA_TESTA. Each table is built by chaining add, primaryKey and index calls on a
 * TableDef value. Most text lengths come from the named widths of masterdata::width, and a few
 * columns use literal lengths such as 100 and 20. Tabelle hands both definitions over, and
 * RegistraTabelle adds them to a db::Schema, reporting whether every add succeeded.
 */
#include "app/core/tabelle/documents.h"

#include "app/core/tabelle/masterdata.h"

namespace documents {

namespace {

using db::Column;
using db::TableDef;
namespace width = masterdata::width;

// The head is keyed by the text column CODICE, the only column declared notNull. The number suffix
// and the two flags have defaults, so an insert that leaves them out still gets a value, while
// every other column may stay Null. The two indexes serve reading one year's heads in number order
// and finding a customer's heads by CLI_CODICE_SOGGETTO.
TableDef fattureAttiveTesta()
{
    // The customer columns are copies taken when the head is saved; the card's look-up
    // boxes accept up to 100 characters for the customer's code.
    return TableDef(QStringLiteral("FATTURE_ATTIVE_TESTA"))
            .add(Column::text(QStringLiteral("CODICE"), width::Key).notNull())
            .add(Column::int32(QStringLiteral("DOCUMENTO_NR")))
            .add(Column::text(QStringLiteral("DOCUMENTO_NR_VAR"), width::DocumentSuffix)
                         .defaultsTo(QString()))
            .add(Column::date(QStringLiteral("DOCUMENTO_DATA")))
            .add(Column::text(QStringLiteral("DOCUMENTO_CAUSALE"), width::DocumentText))
            .add(Column::text(QStringLiteral("DOCUMENTO_TIPO"), width::DocumentText))
            .add(Column::flag(QStringLiteral("DOCUMENTO_SPEDITO")).defaultsTo(false))
            .add(Column::text(QStringLiteral("CLI_CODICE_SOGGETTO"), 100))
            .add(Column::text(QStringLiteral("CLI_RAGIONE_SOCIALE"), width::SubjectName))
            .add(Column::text(QStringLiteral("CLI_INDIRIZZO"), width::Address))
            .add(Column::text(QStringLiteral("CLI_CITTA"), width::City))
            .add(Column::text(QStringLiteral("CLI_CAP"), width::Postcode))
            .add(Column::text(QStringLiteral("CLI_PROVINCIA"), width::Province))
            .add(Column::text(QStringLiteral("CLI_REGIONE"), width::Region))
            .add(Column::text(QStringLiteral("CLI_STATO"), width::Country))
            .add(Column::text(QStringLiteral("CLI_STATO_ID"), width::CountryCode))
            .add(Column::text(QStringLiteral("CLI_IVA_CODICE"), width::VatCode))
            .add(Column::text(QStringLiteral("CLI_IVA_DESCRIZIONE"), width::VatDescription))
            .add(Column::int32(QStringLiteral("CLI_IVA_ALIQUOTA"))) // Null when the rate is empty
            .add(Column::text(QStringLiteral("CLI_PARTITA_IVA"), width::VatNumber))
            .add(Column::text(QStringLiteral("CLI_CODICE_FISCALE"), width::TaxCode))
            .add(Column::text(QStringLiteral("BANCA_CLI_ABI"), width::BankCode))
            .add(Column::text(QStringLiteral("BANCA_CLI_CAB"), width::BankCode))
            .add(Column::text(QStringLiteral("BANCA_CLI_IBAN"), width::Iban))
            .add(Column::text(QStringLiteral("BANCA_CLI_NOME"), width::BankName))
            .add(Column::text(QStringLiteral("BANCA_CLI_FILIALE"), width::BankBranch))
            .add(Column::text(QStringLiteral("CLI_PAGAMENTO_CODICE"), width::PaymentCode))
            .add(Column::text(QStringLiteral("CLI_PAGAMENTO_DESCRIZIONE"), width::PaymentDescription))
            .add(Column::text(QStringLiteral("TRASPORTO_A_CURA"), 20))
            .add(Column::memo(QStringLiteral("NOTES")))
            .add(Column::flag(QStringLiteral("SCADENZE_MANUALI")).defaultsTo(false))
            .primaryKey({QStringLiteral("CODICE")})
            // Numbering and the year's list read the rows of one year (a range of
            // DOCUMENTO_DATA) in number order.
            .index(QStringLiteral("IX_FATTURE_ATTIVE_TESTA_DATA"),
                   {QStringLiteral("DOCUMENTO_DATA"), QStringLiteral("DOCUMENTO_NR")})
            .index(QStringLiteral("IX_FATTURE_ATTIVE_TESTA_SOGGETTO"),
                   {QStringLiteral("CLI_CODICE_SOGGETTO")});
}

// Each line is keyed by its own CODICE, and CODICE_FATTURA_TESTA is indexed so that all lines of
// one head can be read together; that column is not declared notNull. NR_RIGA is the only column
// here marked since(2), so code that sorts lines by it has to cope with rows where it is Null.
TableDef fattureAttiveCorpo()
{
    // No defaults: a descriptive line leaves its quantity, prices and VAT Null, and a Null
    // rate is what tells it apart.
    return TableDef(QStringLiteral("FATTURE_ATTIVE_CORPO"))
            .add(Column::text(QStringLiteral("CODICE"), width::Key).notNull())
            .add(Column::text(QStringLiteral("CODICE_FATTURA_TESTA"), width::Key))
            .add(Column::text(QStringLiteral("ORIGINE"), 20))
            .add(Column::text(QStringLiteral("ARTICOLO_CATEGORIA_CODICE"), width::Key))
            .add(Column::text(QStringLiteral("ARTICOLO_CATEGORIA_NOME"), width::CategoryName))
            .add(Column::text(QStringLiteral("ARTICOLO_SUBCATEGORIA_CODICE"), width::Key))
            .add(Column::text(QStringLiteral("ARTICOLO_SUBCATEGORIA_NOME"), width::CategoryName))
            .add(Column::text(QStringLiteral("ARTICOLO_CODICE_FORNITORE"), width::Key))
            .add(Column::text(QStringLiteral("ARTICOLO_NOME_FORNITORE"), width::SubjectName))
            .add(Column::text(QStringLiteral("ARTICOLO_CODICE"), width::Key))
            .add(Column::text(QStringLiteral("ARTICOLO_NOME"), width::ArticleDescription))
            .add(Column::text(QStringLiteral("ARTICOLO_UM"), width::Unit))
            .add(Column::text(QStringLiteral("IVA_CODICE"), width::VatCode))
            .add(Column::text(QStringLiteral("IVA_DESCRIZIONE"), width::VatDescription))
            .add(Column::int32(QStringLiteral("IVA_ALIQUOTA")))
            .add(Column::money(QStringLiteral("QTA")))
            .add(Column::money(QStringLiteral("COSTO_UNITARIO")))
            .add(Column::money(QStringLiteral("COSTO_RIGA")))
            .add(Column::money(QStringLiteral("PREZZO_UNITARIO")))
            .add(Column::money(QStringLiteral("PREZZO_RIGA")))
            // The line's place in its invoice, in the order the lines were added; lines of
            // earlier databases have none.
            .add(Column::int32(QStringLiteral("NR_RIGA")).since(2))
            .primaryKey({QStringLiteral("CODICE")})
            .index(QStringLiteral("IX_FATTURE_ATTIVE_CORPO_TESTA"),
                   {QStringLiteral("CODICE_FATTURA_TESTA")});
}

} // namespace

// Builds new TableDef values on every call, head first and then body.
QList<db::TableDef> Tabelle()
{
    return {fattureAttiveTesta(), fattureAttiveCorpo()};
}

// Returns true only when the schema accepted both tables; it does not report which one failed.
bool RegistraTabelle(db::Schema &schema)
{
    bool allAdded = true;
    // schema.add is called before the && so that every table is still added after an earlier
    // failure. Written as allAdded && schema.add(t), a false allAdded would short-circuit and skip
    // the remaining tables.
    for (const db::TableDef &t : Tabelle())
        allAdded = schema.add(t) && allAdded;
    return allAdded;
}

} // namespace documents
