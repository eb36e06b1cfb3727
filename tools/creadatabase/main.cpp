// CreaDatabase <cartella del programma>
// CreaDatabase --server=<testo di connessione>
//
// Makes "db.mdb" in the program folder with every table of the program and its built-in
// rows, encrypted with the password of the machine setting "PasswordDatabase" under
// SOFTWARE\Marnok\Vendaro in that folder's registro.ini ("WODX" when it has none). An
// existing file is never touched; a half-made one is removed again.
//
// With --server, the same tables and rows go into the PostgreSQL database that the connection
// text names (written as for the setting "ConnessioneServer"); the database must exist and hold
// no tables. One that holds any is left as it is; a failure leaves the new one empty again.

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
#include <QSqlQuery>

#include <cstdio>
#include <optional>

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

// `nonVuoto` is set when the database already holds tables (in any of its schemas): nothing is
// written to it then.
QSqlError creaTabelle(const db::ConnectionText &connection, bool *nonVuoto = nullptr)
{
    QSqlError error = db::openDatabase(connection, QString::fromLatin1(NomeConnessione));
    if (error.isValid())
        return error;
    {
        QSqlDatabase database = QSqlDatabase::database(QString::fromLatin1(NomeConnessione), false);
        if (!database.tables(QSql::Tables).isEmpty()) {
            if (nonVuoto)
                *nonVuoto = true;
        } else {
            // The server's notices (an index already there, skipped) are not for the user.
            if (connection.engine() == db::Engine::PostgreSQL)
                QSqlQuery(QStringLiteral("SET client_min_messages = warning"), database);
            db::Schema schema;
            warehouse::RegistraTutteLeTabelle(schema);
            error = db::createSchema(database, schema);
        }
    }
    db::closeDatabase(QString::fromLatin1(NomeConnessione));
    return error;
}

int preparaServer(const QString &testo)
{
    QString problema;
    const std::optional<db::ConnectionText> connection = db::ConnectionText::parse(testo, &problema);
    if (!connection) {
        scrivi(stderr, problema);
        return 1;
    }
    if (connection->engine() != db::Engine::PostgreSQL) {
        scrivi(stderr, QStringLiteral("Con --server il testo di connessione indica un server "
                                      "PostgreSQL (Driver=QPSQL)."));
        return 1;
    }
    const QString dove = connection->describe();
    bool nonVuoto = false;
    const QSqlError error = creaTabelle(*connection, &nonVuoto);
    if (nonVuoto) {
        scrivi(stderr, QStringLiteral("Il database %1 contiene già delle tabelle: non viene toccato.")
                               .arg(dove));
        return 1;
    }
    if (error.isValid()) {
        scrivi(stderr, QStringLiteral("Impossibile preparare il database %1: %2")
                               .arg(dove, descrizione(error)));
        return 1;
    }
    scrivi(stdout, QStringLiteral("Database preparato: %1").arg(dove));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args.at(1).isEmpty()) {
        scrivi(stderr, QStringLiteral("Uso: CreaDatabase <cartella del programma>\n"
                                      "     CreaDatabase --server=<testo di connessione>"));
        return 2;
    }
    if (args.at(1).startsWith(QLatin1String("--server=")))
        return preparaServer(args.at(1).mid(int(qstrlen("--server="))));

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
    db::ConnectionText connection;
    connection.driver = QStringLiteral("QSQLCIPHER");
    connection.file = file;
    connection.password = passwordDatabase(cartella);
    const QSqlError error = creaTabelle(connection);
    if (error.isValid()) {
        rimuovi(file);
        scrivi(stderr, QStringLiteral("Impossibile creare il database %1: %2")
                               .arg(file, descrizione(error)));
        return 1;
    }
    scrivi(stdout, QStringLiteral("Database creato: %1").arg(file));
    return 0;
}
