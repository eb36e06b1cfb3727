#include "platform/sqlcipher/qsqlcipher.h"

#include <QCoreApplication>

// Every test of this module may open an encrypted database.
Q_COREAPP_STARTUP_FUNCTION(registerSqlCipherDriver)
