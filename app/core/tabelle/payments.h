#pragma once

#include "platform/db/schema.h"

#include <QList>

// The tables of payment terms and deadlines: payment categories and types, deadlines and
// their payments.
namespace payments {

// The definitions, in the order they are created.
QList<db::TableDef> Tabelle();

// Adds the tables to `schema`; false when one of them was already there.
bool RegistraTabelle(db::Schema &schema);

} // namespace payments
