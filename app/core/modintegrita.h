#pragma once

#include "app/core/esito.h"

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

// The rows that may name a code, one set for each check.
enum class Riferimento {
    TipoSoggetto,
    Fornitore,
    CategoriaArticoli,    // the articles and the sub-categories of the category
    SubcategoriaArticoli,
    CodiceIva,
    Articolo,
    Reperibile,
    CategoriaPagamenti,
    Pagamento,
};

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

// The same count made again inside the caller's unit of work, where the deletion happens: until
// the unit ends no other workstation can write the tables counted (on the server they are taken
// IN SHARE MODE, under the unit's wait for locks, so that a workstation whose writes to one of
// them are not yet committed refuses the count at once as a lock; the file has one writer from
// the begin). The check's message when a row names the code, shown by nobody yet; an empty text
// when none does; with `cambioCategoria`, the message that refuses moving a payment type used by
// the subjects to another category. A count or lock that fails gives its cause.
Esito<QString> RiferimentiNellUnita(Riferimento riferimento, const QString &codice,
                                    bool cambioCategoria = false);
// The box of a check that found rows naming the code, with its message.
void AvvisaRiferimenti(const QString &messaggio);

} // namespace core
