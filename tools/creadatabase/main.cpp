// CreaDatabase <cartella del programma>
//
// Makes "db.mdb" in the program folder with every table of the program and its built-in
// rows, encrypted with the password of the machine setting "PasswordDatabase" under
// SOFTWARE\Marnok\Vendaro in that folder's registro.ini ("WODX" when it has none). An
// existing file is never touched; a half-made one is removed again.

#include "app/core/connessione.h"
#include "app/core/tabelle/warehouse.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/sqlcipher/qsqlcipher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdio>

namespace {

constexpr char NomeDatabase[] = "db.mdb";
constexpr char NomeConnessione[] = "CreaDatabase";

void scrivi(FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stream);
}

QString descrizione(const QSqlError &e)
{
    QString text = e.driverText();
    if (!e.databaseText().isEmpty())
        text += QStringLiteral(": ") + e.databaseText();
    if (!e.nativeErrorCode().isEmpty())
        text += QStringLiteral(" (errore %1)").arg(e.nativeErrorCode());
    return text;
}

// The password as the program reads it: from registro.ini in the program folder.
QString passwordDatabase(const QString &cartella)
{
    qputenv("VENDARO_HOME", QFile::encodeName(cartella));
    return core::PasswordDatabase();
}

// The file and the companions the engine may leave beside it.
void rimuovi(const QString &file)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

QSqlError creaTabelle(const QString &file, const QString &password)
{
    db::ConnectionText connection;
    connection.driver = QStringLiteral("QSQLCIPHER");
    connection.file = file;
    connection.password = password;
    QSqlError error = db::openDatabase(connection, QString::fromLatin1(NomeConnessione));
    if (error.isValid())
        return error;
    {
        QSqlDatabase database = QSqlDatabase::database(QString::fromLatin1(NomeConnessione), false);
        db::Schema schema;
        warehouse::RegistraTutteLeTabelle(schema);
        error = db::createSchema(database, schema);
    }
    db::closeDatabase(QString::fromLatin1(NomeConnessione));
    return error;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args.at(1).isEmpty()) {
        scrivi(stderr, QStringLiteral("Uso: CreaDatabase <cartella del programma>"));
        return 2;
    }

    const QString cartella = QDir::cleanPath(QFileInfo(args.at(1)).absoluteFilePath());
    if (!QDir().mkpath(cartella)) {
        scrivi(stderr, QStringLiteral("Impossibile creare la cartella %1").arg(cartella));
        return 1;
    }
    const QString file = cartella + u'/' + QLatin1String(NomeDatabase);

    // Claiming the name first means a file that appears meanwhile is never overwritten
    // either; the engine turns the empty file into a new database.
    QFile nuovo(file);
    if (!nuovo.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
            scrivi(stderr, QStringLiteral("Il database %1 esiste già: non viene sovrascritto.").arg(file));
        } else {
            scrivi(stderr, QStringLiteral("Impossibile creare il file %1: %2")
                                   .arg(file, nuovo.errorString()));
        }
        return 1;
    }
    nuovo.close();

    registerSqlCipherDriver();
    const QSqlError error = creaTabelle(file, passwordDatabase(cartella));
    if (error.isValid()) {
        rimuovi(file);
        scrivi(stderr, QStringLiteral("Impossibile creare il database %1: %2")
                               .arg(file, descrizione(error)));
        return 1;
    }
    scrivi(stdout, QStringLiteral("Database creato: %1").arg(file));
    return 0;
}
