#pragma once

// What another workstation finds held on the server, for the tests of the stock's writers.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace masterfixture {

// The articles (by CODICE) and the movements (by ID) that the workstation of `altra` cannot
// claim now, in order; each claim it tries ends with its statement. The engine's error instead
// when the probe fails.
inline QStringList articoliEMovimentiTenuti(const QSqlDatabase &altra)
{
    QSqlQuery prova(altra);
    if (!prova.exec(QStringLiteral(
                "SELECT CODICE FROM ARTICOLI_ANAGRAFICA EXCEPT SELECT CODICE FROM "
                "(SELECT CODICE FROM ARTICOLI_ANAGRAFICA FOR UPDATE SKIP LOCKED) L "
                "UNION ALL (SELECT CAST(ID AS TEXT) FROM MAGAZZINO EXCEPT SELECT CAST(ID AS TEXT) "
                "FROM (SELECT ID FROM MAGAZZINO FOR UPDATE SKIP LOCKED) M) ORDER BY 1")))
        return {prova.lastError().text()};
    QStringList tenuti;
    while (prova.next())
        tenuti << prova.value(0).toString();
    return tenuti;
}

} // namespace masterfixture
