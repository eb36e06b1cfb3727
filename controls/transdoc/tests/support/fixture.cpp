/*
 * Creates the order, delivery-note, reason and invoice tables the line list queries, and fills
 * them with fixed rows for two customers. schema() describes the tables and their seeds, and
 * create() builds them through db::createSchema before inserting heads and lines. addOrderLine and
 * addDdtLine share lineValues and the LineInsert column list, so both kinds of line bind their
 * common values in the same order. Every insert goes through run, which writes the SQL and the
 * driver's error text into *error on failure. create joins the inserts with &&, so the first
 * failure stops the rest and its message is kept.
 */
#include "support/fixture.h"

#include "platform/db/query.h"

#include <QSqlError>
#include <QSqlQuery>

namespace fixture {

using db::Column;
using db::TableDef;

namespace {

// Adds the columns that order lines and note lines share. The caller passes a table that already
// holds CODICE and the head key, and adds the columns specific to its kind afterwards.
TableDef lineColumns(TableDef t)
{
    return t.add(Column::text("ARTICOLO_CODICE", 50))
            .add(Column::text("ARTICOLO_NOME", 200))
            .add(Column::text("ARTICOLO_UM_DESCRIZIONE", 20))
            .add(Column::text("ARTICOLO_UM_DESC_CONF", 20))
            .add(Column::money("ARTICOLO_QTA_CONF"))
            .add(Column::int32("VENDITA_IN_CONFEZIONI"))
            .add(Column::money("QTA_RIMANENZA"))
            .add(Column::money("PREZZO_UNITARIO"))
            .add(Column::text("ARTICOLO_PREZZO_NOME_LISTINO", 50))
            .add(Column::int32("IVA_ALIQUOTA"))
            .add(Column::text("IVA_CODICE", 10))
            .add(Column::real("CLI_PAGAMENTO_SCONTO"));
}

// error must not be null, and it is written only on failure. db::exec binds values to the "?"
// placeholders in order.
bool run(QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery q(db);
    if (db::exec(q, sql, values))
        return true;
    *error = sql + QStringLiteral(": ") + q.lastError().text();
    return false;
}

// Both reason columns are stored, so a note can be billable under one and not under the other (D3
// below); DDTAttivoInFattura and DDTAttivoDaFattura each read a different one.
bool addDdt(QSqlDatabase &db, const QString &code, int number, const QString &suffix, int date,
            const QString &documentReason, const QString &reason, const QString &customer, QString *error)
{
    return run(db,
               "INSERT INTO DDT_ATTIVI_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, DOCUMENTO_DATA, "
               "DOCUMENTO_CAUSALE, CAUSALE, CLI_CODICE_SOGGETTO) VALUES (?, ?, ?, ?, ?, ?, ?)",
               {code, number, suffix, date, documentReason, reason, customer}, error);
}

// Gives twelve values in LineInsert's column order: code, head, article, name, unit, package unit,
// package size, package flag, remaining quantity, price, price list and closed flag. Ordered and
// shipped quantities are left to addOrderLine.
QVariantList lineValues(const Line &l)
{
    // Article "A5" gets unit KG and package CT, and other articles PZ and CF. A line without a
    // package binds NULL for the package unit and size and 0 for the flag, and an empty priceList
    // binds NULL.
    return {l.code, l.head, l.article, l.name, l.article == "A5" ? "KG" : "PZ",
            l.packaged ? QVariant(l.article == "A5" ? "CT" : "CF") : QVariant(),
            l.packaged ? QVariant::fromValue(l.article == "A5" ? Money::fromUnits(25000)
                                                               : Money::fromWhole(12))
                       : QVariant(),
            l.packaged ? 1 : 0, QVariant::fromValue(l.remaining), QVariant::fromValue(l.price),
            l.priceList.isEmpty() ? QVariant() : QVariant(l.priceList), l.closed ? 1 : 0};
}

// %1 is the head-key column and %2 the closed-flag column. The list is left open, without ")", so
// addOrderLine can add two more columns before closing it.
const char *LineInsert = "(CODICE, %1, ARTICOLO_CODICE, ARTICOLO_NOME, ARTICOLO_UM_DESCRIZIONE, "
                         "ARTICOLO_UM_DESC_CONF, ARTICOLO_QTA_CONF, VENDITA_IN_CONFEZIONI, QTA_RIMANENZA, "
                         "PREZZO_UNITARIO, ARTICOLO_PREZZO_NOME_LISTINO, %2";

// Twelve placeholders, one for each value of lineValues.
bool addDdtLine(QSqlDatabase &db, const Line &line, QString *error)
{
    return run(db,
               QStringLiteral("INSERT INTO DDT_ATTIVI_CORPO ")
                       + QString::fromLatin1(LineInsert).arg("CODICE_DDT_TESTA", "FATTURATO")
                       + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               lineValues(line), error);
}

} // namespace

// Each TableDef lists its columns in declaration order and names CODICE (or CAUSALE) as the
// primary key; seeded rows are inserted when createSchema builds the table.
db::Schema schema()
{
    db::Schema s;
    s.add(TableDef("ORDINI_ATTIVI_TESTA")
                  .add(Column::text("CODICE", 50).notNull())
                  .add(Column::int32("DOCUMENTO_NR"))
                  .add(Column::text("DOCUMENTO_NR_VAR", 10))
                  .add(Column::date("DOCUMENTO_DATA"))
                  .add(Column::text("DOCUMENTO_STATO_ORDINE", 20))
                  .add(Column::text("CLI_CODICE_SOGGETTO", 50))
                  .primaryKey({"CODICE"}));
    // Order lines add ordered and shipped quantities, the CONSEGNATO flag that filtroOrdini tests
    // and a delivery date that nothing here fills.
    s.add(lineColumns(TableDef("ORDINI_ATTIVI_CORPO")
                              .add(Column::text("CODICE", 50).notNull())
                              .add(Column::text("CODICE_ORDINE_TESTA", 50)))
                  .add(Column::money("QTA_ORDINATA"))
                  .add(Column::money("QTA_SPEDITA"))
                  .add(Column::flag("CONSEGNATO"))
                  .add(Column::date("DATA_CONSEGNA"))
                  .primaryKey({"CODICE"}));
    // DOCUMENTO_CAUSALE and CAUSALE are the two reason columns that filtroDdt is given for the two
    // note kinds.
    s.add(TableDef("DDT_ATTIVI_TESTA")
                  .add(Column::text("CODICE", 50).notNull())
                  .add(Column::int32("DOCUMENTO_NR"))
                  .add(Column::text("DOCUMENTO_NR_VAR", 10))
                  .add(Column::date("DOCUMENTO_DATA"))
                  .add(Column::text("DOCUMENTO_CAUSALE", 100))
                  .add(Column::text("CAUSALE", 100))
                  .add(Column::text("CLI_CODICE_SOGGETTO", 50))
                  .primaryKey({"CODICE"}));
    s.add(lineColumns(TableDef("DDT_ATTIVI_CORPO")
                              .add(Column::text("CODICE", 50).notNull())
                              .add(Column::text("CODICE_DDT_TESTA", 50)))
                  .add(Column::flag("FATTURATO"))
                  .primaryKey({"CODICE"}));
    // "Vendita" is billable with "SI" (the value modSqlQuery binds) and "Conto visione" is not, so
    // a note's reason decides whether its lines are listed.
    s.add(TableDef("CAUSALI")
                  .add(Column::text("CAUSALE", 100).notNull())
                  .add(Column::text("FATTURABILE", 2))
                  .primaryKey({"CAUSALE"})
                  .seed({{"CAUSALE", "Vendita"}, {"FATTURABILE", "SI"}})
                  .seed({{"CAUSALE", "Conto visione"}, {"FATTURABILE", "NO"}}));
    // The two invoice-head columns the list reads, in the program's own types.
    s.add(TableDef("FATTURE_ATTIVE_TESTA")
                  .add(Column::text("CODICE", 50).notNull())
                  .add(Column::int32("DOCUMENTO_NR"))
                  .add(Column::date("DOCUMENTO_DATA"))
                  .add(Column::text("CLI_CODICE_SOGGETTO", 100))
                  .primaryKey({"CODICE"})
                  .seed({{"CODICE", "F1"}, {"DOCUMENTO_NR", 1}, {"DOCUMENTO_DATA", 20101120},
                         {"CLI_CODICE_SOGGETTO", "C1"}})
                  .seed({{"CODICE", "F2"}, {"DOCUMENTO_NR", 2}, {"DOCUMENTO_DATA", 20101121},
                         {"CLI_CODICE_SOGGETTO", "C2"}}));
    return s;
}

bool addOrder(QSqlDatabase &db, const QString &code, int number, const QString &suffix, int date,
              const QString &state, const QString &customer, QString *error)
{
    return run(db,
               "INSERT INTO ORDINI_ATTIVI_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, DOCUMENTO_DATA, "
               "DOCUMENTO_STATO_ORDINE, CLI_CODICE_SOGGETTO) VALUES (?, ?, ?, ?, ?, ?)",
               {code, number, suffix, date, state, customer}, error);
}

// The two extra values follow the shared twelve, so the fourteen placeholders line up with the
// columns QTA_ORDINATA and QTA_SPEDITA appended after LineInsert.
bool addOrderLine(QSqlDatabase &db, const Line &line, QString *error)
{
    QVariantList values = lineValues(line);
    values << QVariant::fromValue(line.ordered) << QVariant::fromValue(line.shipped);
    return run(db,
               QStringLiteral("INSERT INTO ORDINI_ATTIVI_CORPO ")
                       + QString::fromLatin1(LineInsert).arg("CODICE_ORDINE_TESTA", "CONSEGNATO")
                       + ", QTA_ORDINATA, QTA_SPEDITA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               values, error);
}

// Builds the schema first; a valid QSqlError from createSchema means nothing was inserted, and its
// text becomes the failure message.
bool create(QSqlDatabase &db, QString *error)
{
    const QSqlError made = db::createSchema(db, schema());
    if (made.isValid()) {
        *error = made.text();
        return false;
    }
    // Cards show m125 as the price "1,25" and m28 as "2,8", as the test's expected summaries read.
    const Money m125 = Money::fromUnits(12500);
    const Money m28 = Money::fromUnits(28000);
    const Money m125q = Money::fromUnits(125000); // 12,5
    // A default Money fills quantities that are zero or unused; cards show it as "0".
    const Money n = Money();
    // Line fields are filled by position: code, head, article, name, remaining, ordered, shipped,
    // price, price list, then the packaged and closed flags. For example, O1-3 is closed and O1-4
    // has nothing remaining, so neither is listed.
    auto w = [](qint64 v) { return Money::fromWhole(v); };
    // O1: partly carried lines beside a delivered one and one with nothing left.
    // O3 is completed; O4 belongs to the other customer.
    return addOrder(db, "O1", 15, "A", 20101103, "Aperto", "C1", error)
            && addOrder(db, "O2", 16, "", 20101105, "Parziale", "C1", error)
            && addOrder(db, "O3", 17, "", 20101106, "Evaso", "C1", error)
            && addOrder(db, "O4", 18, "", 20101201, "Aperto", "C2", error)
            && addOrderLine(db, {"O1-1", "O1", "A1", "Viti", w(6), w(10), w(4), m125, "Base"}, error)
            && addOrderLine(db, {"O1-2", "O1", "A2", "Bulloni", w(5), w(5), n, w(3), "", true}, error)
            && addOrderLine(db, {"O1-3", "O1", "A3", "Dadi", w(2), w(2), n, w(1), "Base", false, true}, error)
            && addOrderLine(db, {"O1-4", "O1", "A4", "Rondelle", n, w(3), w(3), w(1), "Base"}, error)
            && addOrderLine(db, {"O2-1", "O2", "A5", "Farina", m125q, m125q, n, m28, "Base", true}, error)
            && addOrderLine(db, {"O3-1", "O3", "A1", "Viti", w(3), w(3), n, m125, "Base"}, error)
            && addOrderLine(db, {"O4-1", "O4", "A1", "Viti", w(1), w(1), n, m125, "Base"}, error)
            // D1 billable with an invoiced line and an empty one; D2 not billable; D3 billable
            // only by the reason column the customer's kind reads; D4 of the other customer.
            && addDdt(db, "D1", 7, "B", 20101110, "Vendita", "Vendita", "C1", error)
            && addDdt(db, "D2", 8, "", 20101111, "Conto visione", "Conto visione", "C1", error)
            && addDdt(db, "D3", 9, "", 20101112, "Conto visione", "Vendita", "C1", error)
            && addDdt(db, "D4", 10, "", 20101115, "Vendita", "Vendita", "C2", error)
            && addDdtLine(db, {"D1-1", "D1", "A1", "Viti", w(6), n, n, m125, "Base"}, error)
            && addDdtLine(db, {"D1-2", "D1", "A2", "Bulloni", w(5), n, n, w(3), "", false, true}, error)
            && addDdtLine(db, {"D1-3", "D1", "A6", "Chiodi", n, n, n, w(1), ""}, error)
            && addDdtLine(db, {"D2-1", "D2", "A1", "Viti", w(2), n, n, m125, "Base"}, error)
            && addDdtLine(db, {"D3-1", "D3", "A5", "Farina", w(4), n, n, m28, ""}, error)
            && addDdtLine(db, {"D4-1", "D4", "A2", "Bulloni", w(1), n, n, w(3), ""}, error);
}

} // namespace fixture
