#include "app/core/backup.h"

#include "app/core/adojet_conn.h"
#include "app/core/connessione.h"
#include "app/core/fileutil.h"
#include "app/core/generale.h"
#include "platform/db/connection.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/scritturafile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QScopeGuard>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>

namespace core {

namespace {

// Runs one statement of the export; its failure, if any.
std::optional<Errore> esegui(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        return Errore(query.lastError());
    return std::nullopt;
}

// The export proper, on an open connection to the source; the target file exists and is empty.
std::optional<Errore> esporta(QSqlDatabase &db, const QString &destinazione, const QString &password)
{
    QSqlQuery query(db);
    // Path and key travel as values, never inside the statement's text.
    if (!query.prepare(QStringLiteral("ATTACH DATABASE ? AS backup KEY ?")))
        return Errore(query.lastError());
    query.addBindValue(destinazione);
    query.addBindValue(password);
    if (!query.exec())
        return Errore(query.lastError());

    std::optional<Errore> errore = esegui(query, QStringLiteral("PRAGMA backup.journal_mode=DELETE"));
    // One read transaction, so every table is copied from the same committed state.
    if (!errore)
        errore = esegui(query, QStringLiteral("BEGIN"));
    if (!errore) {
        errore = esegui(query, QStringLiteral("SELECT sqlcipher_export('backup')"));
        if (!errore) {
            errore = esegui(query, QStringLiteral("PRAGMA main.user_version"));
            if (!errore && query.next()) {
                const qint64 versione = query.value(0).toLongLong();
                errore = esegui(query, QStringLiteral("PRAGMA backup.user_version = %1").arg(versione));
            }
        }
        if (!errore)
            errore = esegui(query, QStringLiteral("COMMIT"));
        if (errore)
            query.exec(QStringLiteral("ROLLBACK"));
    }
    query.finish();
    const std::optional<Errore> distacco = esegui(query, QStringLiteral("DETACH DATABASE backup"));
    return errore ? errore : distacco;
}

// Whether the two paths (their links followed) are one file: the same device and inode, whatever
// the path strings. A path that leads to nothing (a copy not made yet) is no file at all.
bool stessoFile(const QString &uno, const QString &altro)
{
    struct stat primo
    {
    };
    struct stat secondo
    {
    };
    return ::stat(QFile::encodeName(uno).constData(), &primo) == 0
           && ::stat(QFile::encodeName(altro).constData(), &secondo) == 0 && primo.st_dev == secondo.st_dev
           && primo.st_ino == secondo.st_ino;
}

} // namespace

std::optional<ErroreCopia> EsportaDatabase(const QString &origine, const QString &password,
                                           const QString &destinazione)
{
    const auto delFile = [](const platform::ErroreFile &errore) {
        return ErroreCopia{Errore(errore.numero, errore.testo()), true};
    };
    // Opening a missing file would create an empty database.
    if (!core::EsisteFile(origine))
        return ErroreCopia{Errore(ENOENT, QStringLiteral("Database non trovato: ") + origine)};

    // A link is followed, as every file the user asks for.
    const QString finale = platform::destinazioneFinale(destinazione);
    // Private to its owner, as the database it copies.
    QString percorsoTemporaneo;
    if (const std::optional<platform::ErroreFile> errore
        = platform::creaFileAccanto(finale, &percorsoTemporaneo, 0600))
        return delFile(*errore);
    auto togli = qScopeGuard([&percorsoTemporaneo] { QFile::remove(percorsoTemporaneo); });

    static std::atomic<int> progressivo{0};
    const QString nome = QStringLiteral("vendaro_backup_%1").arg(++progressivo);
    db::ConnectionText connessione;
    connessione.driver = QStringLiteral("QSQLCIPHER");
    connessione.file = origine;
    connessione.password = password;
    const QSqlError aperta = db::openDatabase(connessione, nome);
    if (aperta.isValid())
        return ErroreCopia{Errore(aperta)};
    std::optional<Errore> errore;
    {
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        errore = esporta(db, percorsoTemporaneo, password);
    }
    db::closeDatabase(nome);
    if (errore) {
        // The engine tells a full disk in its own words: the disk is asked for room for a copy
        // as large as the database, and its answer told instead.
        const qint64 dimensione
            = QFileInfo(origine).size() + QFileInfo(origine + QStringLiteral("-wal")).size();
        if (const std::optional<platform::ErroreFile> spazio = platform::provaSpazio(finale, dimensione))
            return delFile(*spazio);
        return ErroreCopia{*errore};
    }

    std::error_code codice;
    std::filesystem::rename(QFile::encodeName(percorsoTemporaneo).toStdString(),
                            QFile::encodeName(finale).toStdString(), codice);
    if (codice)
        return delFile(platform::ErroreFile::diSistema(codice.value()));
    togli.dismiss();
    return std::nullopt;
}

void BackUpDatabase()
{
    core::Variabili &v = core::vars();
    // The server keeps its own backups; the command is not offered there.
    if (core::UsaServer())
        return;
    if (v.objADOjet && v.objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction)) {
        platform::MsgBox(QStringLiteral("Impossibile eseguire il backup: confermare o annullare prima "
                                        "l'operazione in corso."),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        return;
    }

    QString cartella = platform::fileChooser().chooseFolder(QStringLiteral("Selezione directory"), QString());
    if (cartella.isEmpty())
        return;
    cartella = core::AggiungiBarraFinale(cartella);
    const QString nomeDatabase = v.strNomeDatabase.isEmpty() ? QStringLiteral("db.mdb") : v.strNomeDatabase;
    const QString destinazione = cartella + nomeDatabase;
    const QString titolo = QStringLiteral("BackUp DataBase");

    // A folder, a device or a pipe of that name would be replaced or fed by the copy.
    if (platform::rifiutaNonOrdinario(destinazione, titolo, platform::Scelto::Cartella))
        return;
    // Replacing the database in use with its own copy would cut it off from the program: refused
    // before any question, here, through a link, or under another path that leads to the same
    // file (a bind mount of its folder, a name differing only in case on a share that ignores it).
    if (stessoFile(destinazione, v.strPercorsoDatabase)) {
        platform::MsgBox(destinazione
                             + QStringLiteral("\nLa cartella scelta contiene il database in uso (o un "
                                              "collegamento ad esso), che non può essere sostituito dalla "
                                              "sua copia: scegliere un'altra cartella."),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation, titolo);
        return;
    }

    if (core::EsisteFile(destinazione)) {
        // A link is followed: the question names the file that is replaced.
        if (!platform::confermaSostituzione(
                platform::destinazioneFinale(destinazione), QString(),
                QStringLiteral("Si sta cercando di salvare una copia di backup già esistente"))) {
            platform::MsgBox(QStringLiteral("Operazione di backup annullata!"), platform::MsgButtons::OkOnly,
                             platform::MsgIcon::Information);
            return;
        }
    }

    const QString testo = QStringLiteral("Il salvataggio potrebbe non essere andato a buon fine");
    if (const std::optional<ErroreCopia> errore
        = EsportaDatabase(v.strPercorsoDatabase, core::PasswordDatabase(), destinazione)) {
        // What the user can put right alone is told as such, without the call for help of an
        // unexpected failure.
        if (errore->delFile)
            platform::MsgBox(QStringLiteral("Errore Nr. %1\nImpossibile salvare ").arg(errore->errore.numero)
                                 + destinazione + u'\n' + errore->errore.descrizione,
                             platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation, titolo);
        else
            core::ErroreOperazione(errore->errore, testo, titolo);
        return;
    }
    platform::MsgBox(QStringLiteral("Copia effettuata con successo!\n") + destinazione,
                     platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
}

} // namespace core
