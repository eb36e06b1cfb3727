/*
 * Registers the QSQLCIPHER driver with Qt's SQL module once per process, however many times and
 * from whichever threads it is called.
 */
#include "platform/sqlcipher/qsqlcipher.h"

#include "platform/sqlcipher/qsqlcipherdriver.h"

#include <QSqlDatabase>
#include <QSqlDriverCreator>

#include <mutex>

void registerSqlCipherDriver()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QSqlDatabase::registerSqlDriver(QStringLiteral("QSQLCIPHER"),
                                        new QSqlDriverCreator<sqlcipher::CipherDriver>);
    });
}
