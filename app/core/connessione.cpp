#include "app/core/connessione.h"

#include "app/core/adojet_conn.h"
#include "app/core/crypt.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "platform/db/connection.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/schema.h"
#include "platform/ui/prompter.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>

#include <optional>
#include <utility>

namespace core {

namespace {

// The password the database file has always had; kept as the default of the setting.
constexpr char PasswordPredefinita[] = "WODX";

QString leggiImpostazioneMacchina(const QString &valore)
{
    return core::LeggiRegistro(core::HKEY_LOCAL_MACHINE, QString::fromLatin1(ChiaveProgramma), valore)
        .toString();
}

// What the user reads first when the database does not open: what is wrong and what to do, in
// the program's words; the engine's own text follows it, after an empty line, as the detail.
QString spiegazione(db::OpenFailure failure, const db::ConnectionText &connection, const QSqlError &error)
{
    const QString registro = percorsoRegistro();
    const QString dove = connection.describe();
    const bool server = connection.engine() == db::Engine::PostgreSQL;
    switch (failure) {
    case db::OpenFailure::Credentials:
        return QStringLiteral("Il server non ha accettato l'utente o la password: correggere User e "
                              "Password di ConnessioneServer in %1.").arg(registro);
    case db::OpenFailure::Refused:
        return QStringLiteral("Il server non accetta l'utente %1 sul database %2 da questa postazione: "
                              "controllare User e Database di ConnessioneServer in %3 e, sul server, che "
                              "pg_hba.conf abbia una riga per questo utente, questo database e l'indirizzo "
                              "di questa postazione.").arg(connection.user, connection.database, registro);
    case db::OpenFailure::Unreachable:
        return QStringLiteral("Il server del database %1 non risponde: controllare che sia acceso e "
                              "raggiungibile in rete, e Host e Port di ConnessioneServer in %2.")
                .arg(dove, registro);
    case db::OpenFailure::BadOptions:
        return QStringLiteral("Le opzioni della connessione al server non sono valide: correggere "
                              "Options di ConnessioneServer in %1.").arg(registro);
    case db::OpenFailure::NoDatabase:
        return QStringLiteral("Il server non ha un database di nome %1: correggere Database di "
                              "ConnessioneServer in %2.").arg(connection.database, registro);
    case db::OpenFailure::WrongKey:
        return QStringLiteral("La password del database non è corretta, oppure il file %1 non è un "
                              "database del programma: controllare PasswordDatabase in %2.")
                .arg(dove, registro);
    case db::OpenFailure::NoTables:
        return QStringLiteral("Il database %1 non ha tabelle: prepararlo con il comando "
                              "CreaDatabase --server=\"<testo di ConnessioneServer>\" e riavviare "
                              "il programma.").arg(dove);
    case db::OpenFailure::WithoutTable:
        if (server)
            return QStringLiteral("Il database %1 non è un database del programma: controllare "
                                  "Database di ConnessioneServer in %2.").arg(dove, registro);
        return QStringLiteral("Il file %1 non è un database del programma: rimettere al suo posto il "
                              "database del programma, oppure spostarlo altrove e crearne uno nuovo "
                              "con il comando CreaDatabase.").arg(dove);
    case db::OpenFailure::None:
    case db::OpenFailure::Other:
        break;
    }
    // The engine gave no text of its own: the program's line is all there is, and already shown.
    return error.databaseText().isEmpty() ? QString() : error.driverText();
}

// Another workstation's open work, or its own upgrade, held a table the start needed longer than
// the server waits: nothing was changed, and a later start tries again.
void avvisaTabelleOccupate()
{
    platform::MsgBox(QStringLiteral("Impossibile aggiornare il database: un'altra postazione "
                                    "sta lavorando sulle tabelle da aggiornare.\n\n"
                                    "Riavviare il programma più tardi."),
                     platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation,
                     QStringLiteral("Aggiornamento del database"));
}

} // namespace

QString PasswordDatabase()
{
    const QString password = leggiImpostazioneMacchina(QStringLiteral("PasswordDatabase"));
    return password.isEmpty() ? QString::fromLatin1(PasswordPredefinita) : password;
}

bool UsaServer()
{
    return !leggiImpostazioneMacchina(QStringLiteral("ConnessioneServer")).trimmed().isEmpty();
}

bool ApriConnessione()
{
    Variabili &v = vars();
    db::ConnectionText connection;
    const QString server = leggiImpostazioneMacchina(QStringLiteral("ConnessioneServer")).trimmed();
    if (!server.isEmpty()) {
        QString problem;
        bool chiaveSconosciuta = false;
        const std::optional<db::ConnectionText> parsed
                = db::ConnectionText::parse(server, &problem, &chiaveSconosciuta);
        if (!parsed) {
            QString testo = QStringLiteral("Connessione al server non valida: ") + problem;
            // Most often a setting of the client library written as a key of its own.
            if (chiaveSconosciuta)
                testo += QStringLiteral(" Correggere ConnessioneServer in %1: le sue chiavi sono Driver, "
                                        "Host, Port, Database, User, Password e Options, e ogni altra "
                                        "impostazione del client del server va in Options "
                                        "(Options=connect_timeout=5 sslmode=require).")
                                 .arg(percorsoRegistro());
            core::ErroreGenerico(Errore(0, testo));
            return false;
        }
        connection = *parsed;
    } else {
        if (!EsisteFile(v.strPercorsoDatabase))
            return false;
        connection.driver = QStringLiteral("QSQLCIPHER");
        connection.file = v.strPercorsoDatabase;
        connection.password = PasswordDatabase();
    }

    // An earlier data-access object must let go of the connection that is about to be replaced.
    v.objADOjet.reset();
    // A database without the schema's version table (an empty file, an empty server database)
    // is not the program's: it is refused as it is, rather than turned into an empty one.
    db::OpenFailure failure = db::OpenFailure::None;
    const QSqlError error = db::openDatabase(connection, QString::fromLatin1(NomeConnessione),
                                             QString::fromLatin1(db::VersionTable), &failure);
    if (error.isValid() && db::isLockRefusal(error)) {
        // The version table, which the start reads first, is held as the tables to upgrade are.
        avvisaTabelleOccupate();
        return false;
    }
    if (error.isValid()) {
        Errore errore(error);
        if (const QString frase = spiegazione(failure, connection, error); !frase.isEmpty())
            errore.descrizione = frase + QLatin1String("\n\n") + errore.descrizione;
        core::ErroreGenerico(errore);
        return false;
    }
    v.cnnDatabase = QSqlDatabase::database(QString::fromLatin1(NomeConnessione), false);

    // A database whose character type cannot fold accented letters is refused as CreaDatabase
    // refuses it, whoever made its tables. One of an earlier version gets the tables and columns
    // it lacks before anything reads it; a failed upgrade leaves it as it was. Either way the
    // program is left without a database.
    std::optional<Errore> rifiuto;
    bool tabelleOccupate = false;
    if (const QSqlError caratteri = db::checkCaseFolding(v.cnnDatabase); caratteri.isValid()) {
        rifiuto = Errore(caratteri);
        if (caratteri.nativeErrorCode().isEmpty()) // a refusal, not a failed check
            rifiuto->descrizione = QStringLiteral("Impossibile usare il database %1: %2.")
                                           .arg(connection.describe(), caratteri.databaseText());
    } else if (const QSqlError upgrade = db::upgradeSchema(v.cnnDatabase, db::registry());
               upgrade.isValid()) {
        rifiuto = Errore(upgrade);
        tabelleOccupate = db::isLockRefusal(upgrade);
    }
    if (rifiuto && tabelleOccupate) {
        avvisaTabelleOccupate();
    } else if (rifiuto) {
        core::ErroreGenerico(*rifiuto);
    }
    if (rifiuto) {
        v.cnnDatabase = QSqlDatabase();
        db::closeDatabase(QString::fromLatin1(NomeConnessione));
        return false;
    }

    v.objADOjet = std::make_unique<ADOjet_Conn>();
    v.objADOjet->Connetti(v.cnnDatabase);
    return true;
}

bool ConnessionePersa()
{
    // The connection belongs to the main thread; a count in a thread of its own has its own.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    return db::connectionLost(vars().cnnDatabase);
}

void ChiudiDatabase()
{
    Variabili &v = vars();
    // The reports' connection goes first, so that the working connection is the database's
    // last: closing, it writes every change back into the file and removes the -wal and -shm
    // beside it, and the file alone holds the whole database.
    if (const std::function<void()> &rilascia = serviziPrincipali().RilasciaConnessioneReport)
        rilascia();
    // The data-access object lets go of its copy of the connection before the connection is
    // removed.
    if (v.objADOjet) {
        v.objADOjet->Chiudi();
        v.objADOjet.reset();
    }
    if (v.cnnDatabase.isValid() && v.cnnDatabase.isOpen())
        v.cnnDatabase.close();
    v.cnnDatabase = QSqlDatabase();
    if (QSqlDatabase::contains(QString::fromLatin1(NomeConnessione)))
        db::closeDatabase(QString::fromLatin1(NomeConnessione));
}

} // namespace core
