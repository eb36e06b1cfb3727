/*
 * Builds two table definitions in the shape of the program's own, a code table with two seed rows
 * and a unique description, and a movement table with one column of each logical type, plus a
 * schema that holds both; each call returns new values, so a test may change what it gets freely.
 */
#pragma once

#include "platform/db/money.h"
#include "platform/db/schema.h"

// Two small tables in the shape of the program's own, for the data layer's tests.
namespace example {

// The two seed rows have different descriptions, so inserting them keeps the unique constraint on
// DESCRIZIONE; ICONA is left out of both and takes its default.
inline db::TableDef categorie()
{
    return db::TableDef("CATEGORIE")
            .add(db::Column::text("CODICE", 10).notNull())
            .add(db::Column::text("DESCRIZIONE", 50).notNull())
            .add(db::Column::blob("ICONA"))
            .primaryKey({"CODICE"})
            .unique({"DESCRIZIONE"})
            .seed({{"CODICE", "GEN"}, {"DESCRIZIONE", "Generica"}})
            .seed({{"CODICE", "SRV"}, {"DESCRIZIONE", "Servizi d'ufficio"}});
}

inline db::TableDef movimenti()
{
    // The mixed-case name works because identifiers are never quoted: queries may name the table
    // in any case on either engine.
    return db::TableDef("Movimenti")
            .add(db::Column::text("CODICE", 20).notNull())
            .add(db::Column::text("CATEGORIA", 10))
            .add(db::Column::date("DATA").notNull())
            .add(db::Column::money("IMPORTO").notNull().defaultsTo(QVariant::fromValue(Money())))
            .add(db::Column::flag("SALDATO").notNull().defaultsTo(false))
            .add(db::Column::real("QUANTITA"))
            .add(db::Column::int32("NUMERO").defaultsTo(1))
            .add(db::Column::int64("PROGRESSIVO"))
            .add(db::Column::memo("NOTE"))
            .primaryKey({"CODICE"})
            .index("IX_MOVIMENTI_DATA", {"DATA", "NUMERO"});
}

inline db::Schema schema()
{
    db::Schema s;
    // Schema::add refuses only a table name already present; these two names differ, so both are
    // added and the results are not checked.
    s.add(categorie());
    s.add(movimenti());
    return s;
}

} // namespace example
