#include "platform/db/lockrefusal.h"

#include <QSqlError>

namespace db {

bool isLockRefusal(const QSqlError &error)
{
    return error.nativeErrorCode() == QLatin1String(LockNotAvailableState);
}

QString lockRefusalText()
{
    return QStringLiteral("Il record è già in modifica su un'altra postazione");
}

} // namespace db
