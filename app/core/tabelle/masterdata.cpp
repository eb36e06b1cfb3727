/*
 * Builds the master-data tables as db::TableDef values and hands them to a db::Schema. Each table
 * function starts a TableDef, chains its columns, primary key and indexes onto it and returns it;
 * two of them also seed fixed rows. Tabelle gathers the ten definitions in one list, and
 * RegistraTabelle walks that list into the schema, so the list order is the order the schema
 * receives them. Columns that hold a copy of another table's code or name use the same width
 * constant as their source, so every copy fits.
 */
#include "app/core/tabelle/masterdata.h"

namespace masterdata {

namespace {

using db::Column;
using db::TableDef;

// Every key column is the table's primary key and is never Null.
Column chiave(const QString &name)
{
    // width::Key is 30, and the columns elsewhere that store a copy of such a key
    // (CODICE_CATEGORIA, CODICE_SOGGETTO, CODICE_FORNITORE and so on) use the same width; only the
    // key columns built here are made notNull.
    return Column::text(name, width::Key).notNull();
}

// Categories are keyed by CODICE; the extra index on NOME_CATEGORIA lets a category be found or
// ordered by its name rather than its code.
TableDef articoliCategorie()
{
    return TableDef(QStringLiteral("ARTICOLI_CATEGORIE"))
            .add(chiave(QStringLiteral("CODICE")))
            .add(Column::text(QStringLiteral("NOME_CATEGORIA"), width::CategoryName))
            .primaryKey({QStringLiteral("CODICE")})
            .index(QStringLiteral("IX_ARTICOLI_CATEGORIE_NOME"), {QStringLiteral("NOME_CATEGORIA")});
}

// Each sub-category stores its category's CODICE together with a copy of that category's name, so
// a sub-category can be shown without reading ARTICOLI_CATEGORIE.
// IX_ARTICOLI_SUBCATEGORIE_CATEGORIA lists the sub-categories of one category, and the name index
// finds one by its own name.
TableDef articoliSubcategorie()
{
    return TableDef(QStringLiteral("ARTICOLI_SUBCATEGORIE"))
            .add(chiave(QStringLiteral("CODICE")))
            .add(Column::text(QStringLiteral("CODICE_CATEGORIA"), width::Key))
            .add(Column::text(QStringLiteral("NOME_CATEGORIA"), width::CategoryName))
            .add(Column::text(QStringLiteral("NOME_SUBCATEGORIA"), width::CategoryName))
            .primaryKey({QStringLiteral("CODICE")})
            .index(QStringLiteral("IX_ARTICOLI_SUBCATEGORIE_CATEGORIA"),
                   {QStringLiteral("CODICE_CATEGORIA")})
            .index(QStringLiteral("IX_ARTICOLI_SUBCATEGORIE_NOME"), {QStringLiteral("NOME_SUBCATEGORIA")});
}

// VAT codes are keyed at width::VatCode (50) rather than width::Key, so the key is made notNull
// here directly instead of through chiave. ALIQUOTA falls back to 0 when a row gives none: a code
// written with only CODICE reads as a 0 percent rate.
TableDef codiciIva()
{
    return TableDef(QStringLiteral("CODICI_IVA"))
            .add(Column::text(QStringLiteral("CODICE"), width::VatCode).notNull())
            .add(Column::text(QStringLiteral("DESCRIZIONE"), width::VatDescription))
            .add(Column::int32(QStringLiteral("ALIQUOTA")).defaultsTo(0)) // whole percent
            .primaryKey({QStringLiteral("CODICE")});
}

// The definition is kept in t, not returned straight from the chain, so that rows can be seeded
// onto it before it is returned.
TableDef soggettiTipo()
{
    // The three built-in types, with the cycle letters their subjects take: sales,
    // purchases, plain contact.
    TableDef t = TableDef(QStringLiteral("SOGGETTI_TIPO"))
                         .add(Column::text(QStringLiteral("TipoSoggetto"), width::SubjectType).notNull())
                         .add(Column::text(QStringLiteral("Azione"), 3))
                         .add(Column::blob(QStringLiteral("Icona")))
                         .primaryKey({QStringLiteral("TipoSoggetto")});
    // Each pair is a type name and its one-letter cycle code; Azione is 3 characters wide, the
    // same width as the TipoSoggettoAction copy in SOGGETTI_ANAGRAFICA.
    const QList<std::pair<const char *, const char *>> builtIn = {
        {"CLIENTE", "A"}, {"FORNITORE", "P"}, {"CONTATTO", "C"}};
    for (const auto &[tipo, azione] : builtIn) {
        // Only the two text columns are given in each seeded row, so none of the built-in types
        // sets Icona.
        t.seed({{QStringLiteral("TipoSoggetto"), QString::fromLatin1(tipo)},
                {QStringLiteral("Azione"), QString::fromLatin1(azione)}});
    }
    return t;
}

// The four seeded contact kinds set only their key column. The longest, POSTA ELETTRONICA at 17
// characters, fits width::ContactKind (50), which REPERIBILI.ConstReperibile also uses for the
// kind it refers to.
TableDef reperibiliCostanti()
{
    TableDef t = TableDef(QStringLiteral("REPERIBILI_COSTANTI"))
                         .add(Column::text(QStringLiteral("ConstReperibile"), width::ContactKind).notNull())
                         .add(Column::blob(QStringLiteral("Icona")))
                         .primaryKey({QStringLiteral("ConstReperibile")});
    for (const char *kind : {"TELEFONO", "FAX", "CELLULARE", "POSTA ELETTRONICA"})
        t.seed({{QStringLiteral("ConstReperibile"), QString::fromLatin1(kind)}});
    return t;
}

// Articles carry copies of the names that go with their codes (category, sub-category, supplier,
// VAT description and rate) next to the codes themselves, each at its source column's width. Every
// money column defaults to 0, so a new article has zero cost, price and quantities rather than
// Null.
TableDef articoliAnagrafica()
{
    // INATTIVO is a two-letter text defaulting to NO, unlike the Inattivo flag of
    // SOGGETTI_ANAGRAFICA, so code reading both tables must test the two differently.
    return TableDef(QStringLiteral("ARTICOLI_ANAGRAFICA"))
            .add(chiave(QStringLiteral("CODICE")))
            .add(Column::text(QStringLiteral("INATTIVO"), 2).defaultsTo(QStringLiteral("NO"))) // "SI"/"NO"
            .add(Column::text(QStringLiteral("DESCRIZIONE"), width::ArticleDescription))
            .add(Column::text(QStringLiteral("CODICE_CATEGORIA"), width::Key))
            .add(Column::text(QStringLiteral("NOME_CATEGORIA"), width::CategoryName))
            .add(Column::text(QStringLiteral("CODICE_SUBCATEGORIA"), width::Key))
            .add(Column::text(QStringLiteral("NOME_SUBCATEGORIA"), width::CategoryName))
            .add(Column::text(QStringLiteral("UM"), width::Unit))
            .add(Column::text(QStringLiteral("CODICE_FORNITORE"), width::Key))
            .add(Column::text(QStringLiteral("NOME_FORNITORE"), width::SubjectName))
            .add(Column::money(QStringLiteral("COSTO_IMPONIBILE")).defaultsTo(0))
            .add(Column::money(QStringLiteral("COSTO_IVA")).defaultsTo(0))
            .add(Column::money(QStringLiteral("COSTO_IVATO")).defaultsTo(0))
            .add(Column::money(QStringLiteral("PREZZO_IMPONIBILE")).defaultsTo(0))
            .add(Column::money(QStringLiteral("PREZZO_IVA")).defaultsTo(0))
            .add(Column::money(QStringLiteral("PREZZO_IVATO")).defaultsTo(0))
            .add(Column::text(QStringLiteral("IVA_CODICE"), width::VatCode))
            .add(Column::text(QStringLiteral("IVA_DESCRIZIONE"), width::VatDescription))
            .add(Column::int32(QStringLiteral("IVA_ALIQUOTA"))) // Null when no VAT code is chosen
            // Quantities are exact like the stock movements' running quantities they follow.
            .add(Column::money(QStringLiteral("SCORTA_MINIMA")).defaultsTo(0))
            .add(Column::money(QStringLiteral("QUANTITA_DISPONIBILE")).defaultsTo(0))
            .add(Column::memo(QStringLiteral("NOTES")))
            .primaryKey({QStringLiteral("CODICE")})
            .index(QStringLiteral("IX_ARTICOLI_ANAGRAFICA_DESCRIZIONE"), {QStringLiteral("DESCRIZIONE")})
            .index(QStringLiteral("IX_ARTICOLI_ANAGRAFICA_CATEGORIA"), {QStringLiteral("CODICE_CATEGORIA")})
            .index(QStringLiteral("IX_ARTICOLI_ANAGRAFICA_SUBCATEGORIA"),
                   {QStringLiteral("CODICE_SUBCATEGORIA")})
            .index(QStringLiteral("IX_ARTICOLI_ANAGRAFICA_FORNITORE"), {QStringLiteral("CODICE_FORNITORE")})
            .index(QStringLiteral("IX_ARTICOLI_ANAGRAFICA_IVA"), {QStringLiteral("IVA_CODICE")})
            // The stock lists read the articles by description a page at a time.
            .indexSince(3, QStringLiteral("IX_ARTICOLI_ANAGRAFICA_ELENCO"),
                        {QStringLiteral("DESCRIZIONE"), QStringLiteral("CODICE")});
}

// Subjects hold copies of their type and action letter, VAT code, description and rate, and
// payment code and description, at the widths of the tables they come from; BancaAbi and BancaCab
// share width::BankCode (5). The three indexes serve look-ups by name, by type and by payment
// code.
TableDef soggettiAnagrafica()
{
    // A new subject is first written with its key alone, so every other column takes Null.
    return TableDef(QStringLiteral("SOGGETTI_ANAGRAFICA"))
            .add(chiave(QStringLiteral("CODICE_SOGGETTO")))
            .add(Column::text(QStringLiteral("RAGIONE_SOCIALE"), width::SubjectName))
            .add(Column::text(QStringLiteral("TipoSoggetto"), width::SubjectType))
            .add(Column::text(QStringLiteral("TipoSoggettoAction"), 3))
            .add(Column::text(QStringLiteral("INDIRIZZO"), width::Address))
            .add(Column::text(QStringLiteral("Citta"), width::City))
            .add(Column::text(QStringLiteral("Cap"), width::Postcode))
            .add(Column::text(QStringLiteral("Provincia"), width::Province))
            .add(Column::text(QStringLiteral("Regione"), width::Region))
            .add(Column::text(QStringLiteral("Stato"), width::Country))
            .add(Column::text(QStringLiteral("IdStato"), width::CountryCode))
            .add(Column::text(QStringLiteral("PIVA"), width::VatNumber))
            .add(Column::text(QStringLiteral("CF"), width::TaxCode))
            .add(Column::text(QStringLiteral("IVA_CODICE"), width::VatCode))
            .add(Column::text(QStringLiteral("IVA_DESCRIZIONE"), width::VatDescription))
            .add(Column::int32(QStringLiteral("IVA_ALIQUOTA")))
            .add(Column::text(QStringLiteral("CodicePagamento"), width::PaymentCode))
            .add(Column::text(QStringLiteral("DescPagamento"), width::PaymentDescription))
            .add(Column::date(QStringLiteral("DataNascita")))
            .add(Column::money(QStringLiteral("Fatturato")))
            .add(Column::text(QStringLiteral("Notes"), width::Notes))
            .add(Column::flag(QStringLiteral("Inattivo")).defaultsTo(false))
            .add(Column::text(QStringLiteral("BancaNome"), width::BankName))
            .add(Column::text(QStringLiteral("BancaAgenzia"), width::BankBranch))
            .add(Column::text(QStringLiteral("BancaAbi"), width::BankCode))
            .add(Column::text(QStringLiteral("BancaCab"), width::BankCode))
            .add(Column::text(QStringLiteral("BancaIban"), width::Iban))
            .primaryKey({QStringLiteral("CODICE_SOGGETTO")})
            .index(QStringLiteral("IX_SOGGETTI_ANAGRAFICA_RAGIONE_SOCIALE"),
                   {QStringLiteral("RAGIONE_SOCIALE")})
            .index(QStringLiteral("IX_SOGGETTI_ANAGRAFICA_TIPO"), {QStringLiteral("TipoSoggetto")})
            .index(QStringLiteral("IX_SOGGETTI_ANAGRAFICA_PAGAMENTO"), {QStringLiteral("CodicePagamento")});
}

// The table and its city-name column are both called Citta; rows are keyed by CODICE, and
// IX_CITTA_CITTA and IX_CITTA_CAP find them by name or by postcode.
TableDef citta()
{
    return TableDef(QStringLiteral("Citta"))
            .add(chiave(QStringLiteral("CODICE")))
            .add(Column::text(QStringLiteral("Citta"), width::City))
            .add(Column::text(QStringLiteral("Provincia"), width::Province))
            .add(Column::text(QStringLiteral("CAP"), width::Postcode))
            .add(Column::text(QStringLiteral("Regione"), width::Region))
            .add(Column::text(QStringLiteral("Stato"), width::Country))
            .add(Column::text(QStringLiteral("IDStato"), width::CountryCode))
            .primaryKey({QStringLiteral("CODICE")})
            .index(QStringLiteral("IX_CITTA_CITTA"), {QStringLiteral("Citta")})
            .index(QStringLiteral("IX_CITTA_CAP"), {QStringLiteral("CAP")});
}

// A means of contact belongs to a subject through CODICE_SOGGETTO and, through CODICE_DEPOSITO,
// either to the subject itself or to one of its SOGGETTI_INDIRIZZI rows. IX_REPERIBILI_SOGGETTO
// leads with the subject and then CODICE_DEPOSITO, so the one index serves both all contacts of a
// subject and only those with CODICE_DEPOSITO "0".
TableDef reperibili()
{
    return TableDef(QStringLiteral("REPERIBILI"))
            .add(chiave(QStringLiteral("CODICE")))
            .add(Column::text(QStringLiteral("CODICE_SOGGETTO"), width::Key))
            // "0" for the subject's own means of contact, else the address's CODICE.
            .add(Column::text(QStringLiteral("CODICE_DEPOSITO"), width::Key))
            .add(Column::text(QStringLiteral("ConstReperibile"), width::ContactKind))
            .add(Column::text(QStringLiteral("Numero"), width::ContactNumber))
            .add(Column::text(QStringLiteral("Descrizione"), width::ContactDescription))
            .primaryKey({QStringLiteral("CODICE")})
            .index(QStringLiteral("IX_REPERIBILI_SOGGETTO"),
                   {QStringLiteral("CODICE_SOGGETTO"), QStringLiteral("CODICE_DEPOSITO")})
            .index(QStringLiteral("IX_REPERIBILI_DEPOSITO"), {QStringLiteral("CODICE_DEPOSITO")})
            .index(QStringLiteral("IX_REPERIBILI_TIPO"), {QStringLiteral("ConstReperibile")});
}

// Delivery addresses use width::DeliveryAddress (150) for both heading and street, narrower than
// the subject's own INDIRIZZO (width::Address, 250). Their CODICE is the value
// REPERIBILI.CODICE_DEPOSITO stores for an address's contacts.
TableDef soggettiIndirizzi()
{
    return TableDef(QStringLiteral("SOGGETTI_INDIRIZZI"))
            .add(chiave(QStringLiteral("CODICE")))
            .add(Column::text(QStringLiteral("CODICE_SOGGETTO"), width::Key))
            .add(Column::text(QStringLiteral("Intestazione"), width::DeliveryAddress))
            .add(Column::text(QStringLiteral("Indirizzo"), width::DeliveryAddress))
            .add(Column::text(QStringLiteral("Citta"), width::City))
            .add(Column::text(QStringLiteral("Provincia"), width::Province))
            .add(Column::text(QStringLiteral("CAP"), width::Postcode))
            .add(Column::text(QStringLiteral("Regione"), width::Region))
            .add(Column::text(QStringLiteral("Stato"), width::Country))
            .add(Column::text(QStringLiteral("IDStato"), width::CountryCode))
            .add(Column::text(QStringLiteral("Notes"), width::Notes))
            .primaryKey({QStringLiteral("CODICE")})
            .index(QStringLiteral("IX_SOGGETTI_INDIRIZZI_SOGGETTO"), {QStringLiteral("CODICE_SOGGETTO")});
}

} // namespace

// Each call builds all ten definitions afresh; the list order is the order RegistraTabelle passes
// them to the schema.
QList<db::TableDef> Tabelle()
{
    return {articoliCategorie(), articoliSubcategorie(), codiciIva(), soggettiTipo(),
            reperibiliCostanti(), articoliAnagrafica(), soggettiAnagrafica(), citta(),
            reperibili(), soggettiIndirizzi()};
}

// Keeps going after a failed add, so every table not yet in the schema still gets added.
bool RegistraTabelle(db::Schema &schema)
{
    bool allAdded = true;
    // schema.add(t) comes before && so it runs for every table even after one has failed; with
    // allAdded first, short-circuiting would skip the rest. If the second table is already
    // present, allAdded turns false there, yet the remaining eight are still added and false is
    // returned.
    for (const db::TableDef &t : Tabelle())
        allAdded = schema.add(t) && allAdded;
    return allAdded;
}

} // namespace masterdata
