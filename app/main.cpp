#include "app/core/avvio.h"
#include "platform/sqlcipher/qsqlcipher.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vendaro_T11"));
    QApplication::setOrganizationName(QStringLiteral("Marnok"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.4"));
    registerSqlCipherDriver();
    return Avvio::esegui();
}
