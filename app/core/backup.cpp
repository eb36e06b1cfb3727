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

} // namespace

std::optional<Errore> EsportaDatabase(const QString &origine, const QString &password,
                                      const QString &destinazione)
{
    // Opening a missing file would create an empty database.
    if (!core::EsisteFile(origine))
        return Errore(ENOENT, QStringLiteral("Database non trovato: ") + origine);

    // Private to its owner, as the database it copies.
    QString percorsoTemporaneo;
    if (const std::optional<platform::ErroreFile> errore
        = platform::creaFileAccanto(destinazione, &percorsoTemporaneo, 0600))
        return Errore(errore->numero, errore->testo());
    auto togli = qScopeGuard([&percorsoTemporaneo] { QFile::remove(percorsoTemporaneo); });

    static std::atomic<int> progressivo{0};
    const QString nome = QStringLiteral("vendaro_backup_%1").arg(++progressivo);
    db::ConnectionText connessione;
    connessione.driver = QStringLiteral("QSQLCIPHER");
    connessione.file = origine;
    connessione.password = password;
    const QSqlError aperta = db::openDatabase(connessione, nome);
    if (aperta.isValid())
        return Errore(aperta);
    std::optional<Errore> errore;
    {
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        errore = esporta(db, percorsoTemporaneo, password);
    }
    db::closeDatabase(nome);
    if (errore)
        return errore;

    std::error_code codice;
    std::filesystem::rename(QFile::encodeName(percorsoTemporaneo).toStdString(),
                            QFile::encodeName(destinazione).toStdString(), codice);
    if (codice)
        return Errore(codice.value(), platform::ErroreFile::diSistema(codice.value()).testo());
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

    if (core::EsisteFile(destinazione)) {
        if (platform::MsgBox(
                destinazione
                    + QStringLiteral("\nSi sta cercando di salvare una copia di backup già esistente"
                                     "\nProseguire con la sostituzione?"),
                platform::MsgButtons::YesNo, platform::MsgIcon::Question, QString(), platform::DefaultNo)
            == platform::MsgResult::No) {
            platform::MsgBox(QStringLiteral("Operazione di backup annullata!"), platform::MsgButtons::OkOnly,
                             platform::MsgIcon::Information);
            return;
        }
    }

    const QString titolo = QStringLiteral("BackUp DataBase");
    const QString testo = QStringLiteral("Il salvataggio potrebbe non essere andato a buon fine");
    // Replacing the database in use with its own copy would cut it off from the program.
    if (core::EsisteFile(destinazione)
        && QFileInfo(destinazione).canonicalFilePath()
               == QFileInfo(v.strPercorsoDatabase).canonicalFilePath()) {
        core::ErroreOperazione(
            Errore(EINVAL, QStringLiteral("La cartella scelta contiene il database in uso")), testo, titolo);
        return;
    }

    if (const std::optional<Errore> errore
        = EsportaDatabase(v.strPercorsoDatabase, core::PasswordDatabase(), destinazione)) {
        core::ErroreOperazione(*errore, testo, titolo);
        return;
    }
    platform::MsgBox(QStringLiteral("Copia effettuata con successo!\n") + destinazione,
                     platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
}

} // namespace core
