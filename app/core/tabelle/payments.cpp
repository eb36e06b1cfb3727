/*
 * Defines the payment tables (categories, payment types, deadlines and the movements recorded
 * against deadlines) as db::TableDef values and registers them in a db::Schema. Widths come from
 * masterdata::width, so codes and names copied from master data or between these tables fit. Each
 * function chains columns, key and indexes onto a new TableDef; Tabelle lists the four, and
 * RegistraTabelle adds them in that order. SCADENZE_PAGAMENTI rows point at SCADENZE through
 * CODICE_SCADENZA, and TipiPagamenti rows point at CAT_PAGA through CAT.
 */
#include "app/core/tabelle/payments.h"

#include "app/core/tabelle/masterdata.h"

namespace payments {

namespace {

using db::Column;
using db::TableDef;
namespace width = masterdata::width;

// The same helper as in masterdata: a notNull text column of width::Key (30), used for the keys of
// SCADENZE and SCADENZE_PAGAMENTI. CAT_PAGA and TipiPagamenti build their key columns directly
// because they use other widths.
Column chiave(const QString &name)
{
    return Column::text(name, width::Key).notNull();
}

// Categories are keyed by CAT (width::PaymentCategory, 10), which TipiPagamenti.CAT copies. CODICE
// is a separate column of width::Key (30), wider than the CAT it is filled from, so any category
// key fits. Its index is the only one here built with an extra true argument.
TableDef catPaga()
{
    return TableDef(QStringLiteral("CAT_PAGA"))
            .add(Column::text(QStringLiteral("CAT"), width::PaymentCategory).notNull())
            .add(Column::text(QStringLiteral("DESCRIZIONE"), width::PaymentCategoryDescription))
            // The payment-terms panel finds a category by CODICE and shows RIBA; the
            // categories window fills CODICE with CAT and RIBA with "NO".
            .add(Column::text(QStringLiteral("CODICE"), width::Key))
            .add(Column::text(QStringLiteral("RIBA"), 2).defaultsTo(QStringLiteral("NO")))
            .primaryKey({QStringLiteral("CAT")})
            .index(QStringLiteral("IX_CAT_PAGA_CODICE"), {QStringLiteral("CODICE")}, true);
}

// Payment types are keyed by Codice at width::PaymentCode (50), the width the subjects'
// CodicePagamento also uses, and carry a copy of their category's CAT and description. With the
// defaults a new type is one instalment (NrRate 1), with frequency and start offset both 0 and
// both counted in months (the GoM columns at 1). GiornoScad and GIORNO_MESI_SLITTATI start at
// Nessuno, which fits their width of 10. IX_TIPIPAGAMENTI_CAT lists the types of one category.
TableDef tipiPagamenti()
{
    // The columns after UtenteADD..DataMOD are read only by the payment-terms panel; rows
    // made by this program leave them at these defaults, which the panel can show.
    return TableDef(QStringLiteral("TipiPagamenti"))
            .add(Column::text(QStringLiteral("Codice"), width::PaymentCode).notNull())
            .add(Column::text(QStringLiteral("Descrizione"), width::PaymentDescription))
            .add(Column::text(QStringLiteral("CAT"), width::PaymentCategory))
            .add(Column::text(QStringLiteral("CAT_DESCR"), width::PaymentCategoryDescription))
            .add(Column::flag(QStringLiteral("fINATTIVO")).defaultsTo(false))
            .add(Column::int32(QStringLiteral("NrRate")).defaultsTo(1))
            .add(Column::int32(QStringLiteral("FREQ_SCAD")).defaultsTo(0))
            .add(Column::int32(QStringLiteral("GoM_FREQ_SCAD")).defaultsTo(1))   // 0 days, 1 months
            .add(Column::int32(QStringLiteral("INIZIO_SCAD")).defaultsTo(0))
            .add(Column::int32(QStringLiteral("GoM_INIZIO_SCAD")).defaultsTo(1)) // 0 days, 1 months
            .add(Column::text(QStringLiteral("GiornoScad"), 10).defaultsTo(QStringLiteral("Nessuno")))
            .add(Column::text(QStringLiteral("Notes"), width::Notes).defaultsTo(QString()))
            .add(Column::text(QStringLiteral("UtenteADD"), 50))
            .add(Column::text(QStringLiteral("UtenteMOD"), 50))
            .add(Column::date(QStringLiteral("DataADD")))
            .add(Column::date(QStringLiteral("DataMOD")))
            .add(Column::text(QStringLiteral("I_MESE"), 20).defaultsTo(QString()))
            .add(Column::text(QStringLiteral("II_MESE"), 20).defaultsTo(QString()))
            .add(Column::text(QStringLiteral("GIORNO_MESI_SLITTATI"), 10)
                         .defaultsTo(QStringLiteral("Nessuno")))
            .add(Column::flag(QStringLiteral("SLITTA_SCADENZE_SU_SLITTATE")).defaultsTo(false))
            .add(Column::flag(QStringLiteral("NO_SABATO")).defaultsTo(false))
            .add(Column::flag(QStringLiteral("NO_DOMENICA")).defaultsTo(false))
            .add(Column::int32(QStringLiteral("IVA")).defaultsTo(0))
            .add(Column::real(QStringLiteral("SCONTO")).defaultsTo(0.0)) // a percentage
            .add(Column::money(QStringLiteral("COSTO")).defaultsTo(0))
            .add(Column::int32(QStringLiteral("FREQ_COSTO")).defaultsTo(0))
            .add(Column::text(QStringLiteral("CAT_RIBA"), 2).defaultsTo(QStringLiteral("NO")))
            .primaryKey({QStringLiteral("Codice")})
            .index(QStringLiteral("IX_TIPIPAGAMENTI_CAT"), {QStringLiteral("CAT")});
}

// Every amount and flag of a deadline starts at 0 or false, so a new row is unpaid and unsettled.
// ORIGINE, TABELLA_ORIGINE and CODICE_TABELLA_ORIGINE name the row that raised it, and
// IX_SCADENZE_ORIGINE, which leads with that row's key, finds the deadlines of one origin. Both
// paging indexes end with CODICE, the primary key, so deadlines sharing a due date keep a fixed
// order from page to page.
TableDef scadenze()
{
    // Exactly one of the two amounts is written, the other keeps its 0.
    return TableDef(QStringLiteral("SCADENZE"))
            .add(chiave(QStringLiteral("CODICE")))
            .add(Column::date(QStringLiteral("SCADENZA_DATA")))
            .add(Column::money(QStringLiteral("SCADENZA_IMPORTO_ATTIVO")).defaultsTo(0))
            .add(Column::money(QStringLiteral("SCADENZA_IMPORTO_PASSIVO")).defaultsTo(0))
            .add(Column::money(QStringLiteral("SCADENZA_IMPORTO_PAGATO")).defaultsTo(0))
            .add(Column::money(QStringLiteral("ABBUONO")).defaultsTo(0))
            .add(Column::flag(QStringLiteral("SALDATA")).defaultsTo(false))
            .add(Column::flag(QStringLiteral("ENTRATA")).defaultsTo(false))
            .add(Column::flag(QStringLiteral("RIBA")).defaultsTo(false))
            .add(Column::flag(QStringLiteral("RIBA_EMESSA")).defaultsTo(false))
            .add(Column::text(QStringLiteral("CODICE_SOGGETTO"), width::Key))
            .add(Column::text(QStringLiteral("RAGIONE_SOCIALE"), width::SubjectName))
            .add(Column::text(QStringLiteral("ORIGINE"), 50))
            .add(Column::text(QStringLiteral("TABELLA_ORIGINE"), 50))
            .add(Column::text(QStringLiteral("CODICE_TABELLA_ORIGINE"), width::Key))
            .add(Column::text(QStringLiteral("DESCRIZIONE"), width::DeadlineDescription))
            .add(Column::memo(QStringLiteral("ANNOTAZIONI")))
            .add(Column::memo(QStringLiteral("NOTE_ORIGINE")))
            .add(Column::flag(QStringLiteral("AVVISA")).defaultsTo(false))
            .add(Column::text(QStringLiteral("CODICE_RISORSA"), width::Key))
            .add(Column::text(QStringLiteral("DESCRIZIONE_RISORSA"), 100))
            .add(Column::text(QStringLiteral("CODICE_MASTRINO"), width::Key))
            .add(Column::text(QStringLiteral("DESCRIZIONE_MASTRINO"), 100))
            .add(Column::flag(QStringLiteral("RIPROPONI")).defaultsTo(false))
            .add(Column::text(QStringLiteral("RIPROPONI_INTERVALLO"), 50))
            .add(Column::int32(QStringLiteral("RIPROPONI_QUANTITA")).defaultsTo(0))
            .primaryKey({QStringLiteral("CODICE")})
            .index(QStringLiteral("IX_SCADENZE_SOGGETTO"), {QStringLiteral("CODICE_SOGGETTO")})
            .index(QStringLiteral("IX_SCADENZE_DATA"), {QStringLiteral("SCADENZA_DATA")})
            .index(QStringLiteral("IX_SCADENZE_ORIGINE"),
                   {QStringLiteral("CODICE_TABELLA_ORIGINE"), QStringLiteral("TABELLA_ORIGINE")})
            // The register reads its deadlines a page at a time by due date and key, all of
            // them or (as it opens) the unpaid ones.
            .indexSince(4, QStringLiteral("IX_SCADENZE_DATA_CODICE"),
                        {QStringLiteral("SCADENZA_DATA"), QStringLiteral("CODICE")})
            .indexSince(4, QStringLiteral("IX_SCADENZE_SALDATA_DATA"),
                        {QStringLiteral("SALDATA"), QStringLiteral("SCADENZA_DATA"),
                         QStringLiteral("CODICE")});
}

// Each row is one movement against the deadline named by CODICE_SCADENZA, at width::Key like
// SCADENZE.CODICE; IX_SCADENZE_PAGAMENTI_SCADENZA lists the movements of one deadline. The row
// copies the subject's code and name and the codes and descriptions of MASTRINO and RISORSA at the
// same widths SCADENZE gives them, and MOVIMENTO_IMPORTO starts at 0.
TableDef scadenzePagamenti()
{
    // ABBUONO here is a flag (the row is an allowance), unlike the amount of SCADENZE.
    return TableDef(QStringLiteral("SCADENZE_PAGAMENTI"))
            .add(chiave(QStringLiteral("CODICE")))
            .add(Column::text(QStringLiteral("CODICE_SCADENZA"), width::Key))
            .add(Column::text(QStringLiteral("DESCRIZIONE"), width::DeadlineDescription))
            .add(Column::text(QStringLiteral("CODICE_SOGGETTO"), width::Key))
            .add(Column::text(QStringLiteral("RAGIONE_SOCIALE"), width::SubjectName))
            .add(Column::date(QStringLiteral("MOVIMENTO_DATA")))
            .add(Column::money(QStringLiteral("MOVIMENTO_IMPORTO")).defaultsTo(0))
            .add(Column::text(QStringLiteral("CODICE_PRIMA_NOTA"), width::Key))
            .add(Column::text(QStringLiteral("MASTRINO_CODICE"), width::Key))
            .add(Column::text(QStringLiteral("MASTRINO_DESCRIZIONE"), 100))
            .add(Column::text(QStringLiteral("RISORSA_CODICE"), width::Key))
            .add(Column::text(QStringLiteral("RISORSA_DESCRIZIONE"), 100))
            .add(Column::memo(QStringLiteral("ANNOTAZIONI")))
            .add(Column::flag(QStringLiteral("ENTRATA")).defaultsTo(false))
            .add(Column::flag(QStringLiteral("ABBUONO")).defaultsTo(false))
            .primaryKey({QStringLiteral("CODICE")})
            .index(QStringLiteral("IX_SCADENZE_PAGAMENTI_SCADENZA"), {QStringLiteral("CODICE_SCADENZA")});
}

} // namespace

QList<db::TableDef> Tabelle()
{
    // CAT_PAGA comes before TipiPagamenti, which copies its CAT, and SCADENZE before
    // SCADENZE_PAGAMENTI, which refers to it.
    return {catPaga(), tipiPagamenti(), scadenze(), scadenzePagamenti()};
}

bool RegistraTabelle(db::Schema &schema)
{
    bool allAdded = true;
    // As in masterdata, schema.add(t) is evaluated before && allAdded, so a table already in the
    // schema makes the result false without stopping the others. If the first of the four is
    // present, the last three are still added and false is returned.
    for (const db::TableDef &t : Tabelle())
        allAdded = schema.add(t) && allAdded;
    return allAdded;
}

} // namespace payments
