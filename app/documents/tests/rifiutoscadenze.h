#pragma once

#include "platform/db/testsupport/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace documentstest {

// Makes the engine refuse every new deadline, as a trigger on SCADENZE does: the way a write of
// the deadlines' regeneration fails on the invoice road. Gives the generic error box that tells
// the refusal, with the engine's code and text (SQLite's constraint refused by a trigger, the
// server's exception with where it was raised); empty, with a warning, when the trigger could not
// be made. The statements are DDL, which the server does not prepare.
inline QString rifiutaNuoveScadenze(const QSqlDatabase &cnn, const QString &engine)
{
    const bool server = engine == db::testing::Postgres;
    const QStringList istruzioni = server
            ? QStringList{QStringLiteral("CREATE FUNCTION rifiuta_scadenze() RETURNS trigger LANGUAGE plpgsql "
                                         "AS $$ BEGIN RAISE EXCEPTION 'Scadenza rifiutata'; END $$"),
                          QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON SCADENZE FOR EACH ROW "
                                         "EXECUTE FUNCTION rifiuta_scadenze()")}
            : QStringList{QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON SCADENZE BEGIN "
                                         "SELECT RAISE(ABORT, 'Scadenza rifiutata'); END")};
    QSqlQuery ddl(cnn);
    for (const QString &istruzione : istruzioni) {
        if (!ddl.exec(istruzione)) {
            qWarning("%s: %s", qPrintable(istruzione), qPrintable(ddl.lastError().text()));
            return {};
        }
    }
    return server ? QStringLiteral("Errore Nr. P0001\n\nDescrizione: \nERROR:  Scadenza rifiutata\n"
                                   "CONTEXT:  PL/pgSQL function rifiuta_scadenze() line 1 at RAISE\n(P0001)")
                  : QStringLiteral("Errore Nr. 1811\n\nDescrizione: \nScadenza rifiutata");
}

} // namespace documentstest
