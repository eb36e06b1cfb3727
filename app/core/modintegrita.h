#pragma once

#include <QString>

// The checks run before a master-data row is deleted: the database declares no relations, so
// each check counts the rows that still carry the code. True: the code is in use, the delete
// must stop, and the user has been told which tables use it and how many rows. False: no row
// uses it and nothing was shown.
//
// The code reaches the count as a bound value, so a code holding an apostrophe counts as it
// is. A count that fails shows the error box with its cause and answers true: a delete must
// not go ahead on a check that could not be made.
namespace core {

bool IntegritaTipoSoggetto(const QString &codice);
bool IntegritaFornitore(const QString &codice);
// Counts both the articles and the sub-categories of the category before it answers.
bool IntegritaCategoriaArticoli(const QString &codice);
bool IntegritaSubcategoriaArticoli(const QString &codice);
bool IntegritaCodiceIva(const QString &codice);
bool IntegritaArticolo(const QString &codice);
bool IntegritaReperibile(const QString &codice);
bool IntegritaCategoriaPagamenti(const QString &codice);
// Modo 0: before a payment type is deleted; any other modo: before its category is changed,
// with the message saying so.
bool IntegritaPagamento(const QString &codice, qint16 modo = 0);

} // namespace core
