#include "app/reports/connessionereport.h"

#include "app/core/generale.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace reports {

namespace {

QString nome()
{
    return QString::fromLatin1(NomeConnessione);
}

} // namespace

QSqlError ApriConnessioneReport()
{
    if (ConnessioneAperta())
        return {};
    const QSqlDatabase &lavoro = core::vars().cnnDatabase;
    if (!lavoro.isValid() || !lavoro.isOpen())
        return QSqlError(QStringLiteral("Impossibile aprire la connessione dei report"),
                         QStringLiteral("Il database non è aperto."), QSqlError::ConnectionError);

    // The same database as the working connection, and the key it was opened with.
    const db::ConnectionText testo = db::readOnlyTextOf(lavoro);
    const QSqlError errore = db::openDatabase(testo, nome());
    if (errore.isValid())
        return errore;
    // A print reads its rows once, in order: a small cache of decrypted pages serves it, and a
    // large one only costs the memory it fills while a long report is read.
    const QString impostazione = testo.engine() == db::Engine::PostgreSQL
        ? QStringLiteral("SET default_transaction_read_only = on")
        : QStringLiteral("PRAGMA cache_size=-2000");
    {
        QSqlQuery q(dteCnn());
        if (!q.exec(impostazione)) {
            const QSqlError rifiuto = q.lastError();
            q = QSqlQuery();
            db::closeDatabase(nome());
            return rifiuto;
        }
    }
    return {};
}

bool ConnessioneAperta()
{
    return QSqlDatabase::contains(nome()) && QSqlDatabase::database(nome(), false).isOpen();
}

QSqlDatabase dteCnn()
{
    return QSqlDatabase::database(nome(), false);
}

void Rilascia()
{
    db::closeDatabase(nome());
}

} // namespace reports
