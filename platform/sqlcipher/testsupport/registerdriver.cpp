#include "platform/sqlcipher/qsqlcipher.h"

#include <QCoreApplication>

// Linked into every test that links the driver, so that each may open an encrypted database.
Q_COREAPP_STARTUP_FUNCTION(registerSqlCipherDriver)
