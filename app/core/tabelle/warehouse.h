#pragma once

#include "platform/db/schema.h"

#include <QList>

// The table of the warehouse: the stock movements.
namespace warehouse {

// The definitions, in the order they are created.
QList<db::TableDef> Tabelle();

// Adds the tables to `schema`; false when one of them was already there.
bool RegistraTabelle(db::Schema &schema);

// Adds the tables of every subsystem of the program (master data, payments, invoices,
// warehouse) to `schema`, in that order; false when one of them was already there.
// The definitions live in app/core, below every subsystem, so that each module's tests build
// the whole database without linking the modules above it.
bool RegistraTutteLeTabelle(db::Schema &schema);

} // namespace warehouse
