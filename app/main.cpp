/*
 * Starts the application. It sets the application's names, registers the SQLCipher driver, the
 * table definitions, the windows and the prints, then hands control to core::esegui, whose result
 * is the exit code.
 */
#include "app/core/avvio.h"
#include "app/reports/registrastampe.h"
#include "app/warehouse/registrafinestre.h"
#include "app/core/tabelle/warehouse.h"
#include "platform/db/schema.h"
#include "platform/sqlcipher/qsqlcipher.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vendaro_T11"));
    QApplication::setOrganizationName(QStringLiteral("Marnok"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.4"));
    registerSqlCipherDriver();
    // Recordsets find each table's key and column types in the program's table definitions.
    warehouse::RegistraTutteLeTabelle(db::registry());
    warehouse::RegistraTutteLeFinestre();
    reports::RegistraStampe();
    return core::esegui();
}
