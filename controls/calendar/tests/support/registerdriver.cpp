#include "platform/sqlcipher/qsqlcipher.h"

#include <QCoreApplication>

// Every test of this module opens encrypted databases.
Q_COREAPP_STARTUP_FUNCTION(registerSqlCipherDriver)
