#include "app/reports/letturareport.h"

#include "app/reports/connessionereport.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace reports {

namespace {

QSqlError esegui(const QSqlDatabase &cnn, const QString &sql)
{
    QSqlQuery q(cnn);
    if (!q.exec(sql))
        return q.lastError();
    return {};
}

} // namespace

LetturaReport::LetturaReport()
{
    m_errore = ApriConnessioneReport();
    if (m_errore.isValid())
        return;
    // A plain BEGIN: the connection is read-only, and the driver's own begin asks for the write lock.
    const bool server = db::engineOf(cnn()) == db::Engine::PostgreSQL;
    m_errore = esegui(cnn(), server ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                    : QStringLiteral("BEGIN"));
    m_iniziata = !m_errore.isValid();
}

LetturaReport::~LetturaReport()
{
    if (m_iniziata)
        esegui(cnn(), QStringLiteral("ROLLBACK"));
}

QSqlDatabase LetturaReport::cnn() const
{
    return dteCnn();
}

} // namespace reports
