/*
 * Tests core::BackUpDatabase against a real SQLCipher database that each test builds, with a fake
 * prompter and a fake file chooser that hold queued answers and record every question and message.
 * Each test calls preparaDatabase for three committed rows, queues the folder answer and any
 * replacement answer, runs the backup, and then checks three things: the exact messages, the copy
 * opened with the right and the wrong key, and what is left in the temporary folder. The cases
 * cover uncommitted writes, an existing copy, a cancelled choice, an open transaction, export and
 * write failures, copy names that are not regular files, links, the database in use, and server
 * connections.
 */
#include "app/core/testsupport/mainfixture.h"

#include "app/core/adojet_conn.h"
#include "app/core/backup.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/ui/testsupport/limitefile.h"

#include <QAction>
#include <QTemporaryDir>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixture;

namespace {

// Converted once; every test uses it as the machine-settings key under which scriviMacchina writes
// the password and the server connection.
const QString Chiave = QString::fromLatin1(core::ChiaveProgramma);

// A file that cannot be opened yields the marker "<mancante>" instead of failing here, so a
// missing file simply compares unequal to any expected content.
QByteArray leggiFile(const QString &percorso)
{
    QFile file(percorso);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<mancante>");
}

// QVERIFY here returns only from this helper, so a failed open makes the test fail without
// stopping the caller.
void scriviFile(const QString &percorso, const QByteArray &contenuto)
{
    QFile file(percorso);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contenuto);
}

// The ids in RIGHE of an encrypted file opened with `password`; "errore" when it does not open.
QString idsNelFile(const QString &percorso, const QString &password)
{
    // The inner block destroys the QSqlDatabase and QSqlQuery before removeDatabase, which Qt
    // needs so that the "verifica" connection is no longer in use when it is removed.
    QString risultato;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLCIPHER"), QStringLiteral("verifica"));
        db.setDatabaseName(percorso);
        db.setPassword(password);
        // Read-only, so checking the copy cannot change it before a later comparison.
        db.setConnectOptions(QStringLiteral("OPEN_READONLY"));
        if (!db.open()) {
            risultato = QStringLiteral("errore");
        } else {
            QSqlQuery q(db);
            QStringList ids;
            // With the three rows from preparaDatabase this gives "1:uno,2:due,3:tre".
            if (q.exec(QStringLiteral("SELECT ID, TESTO FROM RIGHE ORDER BY ID"))) {
                while (q.next())
                    ids << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
            } else {
                // When the table cannot be read, the result holds the driver's message, so a
                // failed compare shows the cause.
                ids << q.lastError().text();
            }
            risultato = ids.join(QLatin1Char(','));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("verifica"));
    return risultato;
}

} // namespace

// The database backup: a consistent encrypted copy taken by export, never a copy of the open file.
class tst_Backup : public QObject
{
    Q_OBJECT

private:
    // The three pointers are created in init and deleted in cleanup, once per test function.
    platform::FakePrompter *prompter = nullptr;
    platform::FakeFileChooser *chooser = nullptr;
    QTemporaryDir *cartella = nullptr;
    // the data-access object this test made, when the start-up made none
    std::optional<core::ADOjetInstallato> proprio;

    // The copy's expected path, named like the database that preparaDatabase sets up.
    QString destinazione() const { return cartella->filePath(QStringLiteral("db.mdb")); }

    // The program's database with its password, three committed rows, its connection and its
    // data-access object.
    void preparaDatabase(const QString &password)
    {
        // Only a non-empty password goes into the settings; with an empty one the setting stays
        // unwritten and the database is created with "WODX", the key the copies are then expected
        // to open with.
        if (!password.isEmpty())
            scriviMacchina(Chiave, QStringLiteral("PasswordDatabase"), password);
        creaDatabase(password.isEmpty() ? QStringLiteral("WODX") : password);
        core::Variabili &v = core::vars();
        v.strPercorsoApplicazione = core::ProgramFolder();
        v.strNomeDatabase = QStringLiteral("db.mdb");
        // Program folder plus "db.mdb"; nonSulDatabaseInUso aims the copy at this exact path.
        v.strPercorsoDatabase = v.strPercorsoApplicazione + v.strNomeDatabase;
        QVERIFY(core::ApriConnessione());
        QSqlQuery q(v.cnnDatabase);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE RIGHE (ID INTEGER PRIMARY KEY, TESTO TEXT)")));
        QVERIFY(q.exec(QStringLiteral("CREATE INDEX RIGHE_TESTO ON RIGHE (TESTO)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO RIGHE VALUES (1, 'uno'), (2, 'due'), (3, 'tre')")));
        // When start-up made no data-access object, one is built over the open connection and held
        // in proprio until cleanup.
        if (!v.objADOjet)
            proprio.emplace(v.cnnDatabase);
    }

private slots:
    void init()
    {
        // State left by an earlier test is cleared before the fakes for this test exist.
        pulisci();
        rimuoviDatabase();
        // Makes the QSQLCIPHER driver available to the connections this file opens by name.
        registerSqlCipherDriver();
        prompter = new platform::FakePrompter;
        chooser = new platform::FakeFileChooser;
        cartella = new QTemporaryDir;
        QVERIFY(cartella->isValid());
    }

    void cleanup()
    {
        // The data-access object built on the connection goes first, before pulisci and
        // rimuoviDatabase tear the connection and the file down.
        proprio.reset();
        pulisci();
        rimuoviDatabase();
        delete cartella;
        delete chooser;
        delete prompter;
    }

    void copiaDeiDatiConfermati_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("password predefinita") << QString();
        // The quote, the semicolon and the double quotes must reach the copy's key unchanged, or
        // the copy will not open with it when checked below.
        QTest::newRow("password dell'impostazione") << QStringLiteral("l'altra;chiave \"x\"");
    }

    void copiaDeiDatiConfermati()
    {
        QFETCH(QString, password);
        preparaDatabase(password);
        const QString chiave = password.isEmpty() ? QStringLiteral("WODX") : password;

        // Another connection is writing, and has not committed.
        {
            QSqlDatabase altra
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLCIPHER"), QStringLiteral("altra"));
            altra.setDatabaseName(core::vars().strPercorsoDatabase);
            altra.setPassword(chiave);
            QVERIFY(altra.open());
            // A second connection holds row 100 in an open transaction for the whole backup.
            QVERIFY(altra.transaction());
            QSqlQuery q(altra);
            QVERIFY(q.exec(QStringLiteral("INSERT INTO RIGHE VALUES (100, 'in corso')")));

            chooser->answers.enqueue(cartella->path());
            // The backup runs while row 100 is uncommitted, so the copy must hold only rows 1 to
            // 3.
            core::BackUpDatabase();

            // Committing after the backup makes the program's connection later count 3 + 1 = 4
            // rows.
            QVERIFY(altra.commit());
            altra.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("altra"));

        QCOMPARE(chooser->calls.size(), 1);
        QCOMPARE(chooser->calls[0].kind, QStringLiteral("folder"));
        QCOMPARE(chooser->calls[0].title, QStringLiteral("Selezione directory"));
        QCOMPARE(prompter->texts(),
                 QStringList{QStringLiteral("Copia effettuata con successo!\n") + destinazione()});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);

        QCOMPARE(idsNelFile(destinazione(), chiave), QStringLiteral("1:uno,2:due,3:tre"));
        // A wrong key must fail to open the copy, which shows that the copy is encrypted.
        QCOMPARE(idsNelFile(destinazione(), QStringLiteral("sbagliata")), QStringLiteral("errore"));
        // A plain SQLite file starts with this header; an encrypted copy does not.
        QVERIFY(!leggiFile(destinazione()).startsWith("SQLite format 3"));
        // Nothing else is left beside it.
        QCOMPARE(QDir(cartella->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"db.mdb"});
        // The program's own connection goes on working.
        QSqlQuery q(core::vars().cnnDatabase);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM RIGHE")) && q.next());
        // Four rows prove that the program's connection still reads after the backup and sees the
        // other connection's commit.
        QCOMPARE(q.value(0).toInt(), 4);
    }

    void copiaGiaEsistente_data()
    {
        QTest::addColumn<bool>("sostituisci");
        QTest::newRow("No") << false;
        QTest::newRow("Si") << true;
    }

    void copiaGiaEsistente()
    {
        QFETCH(bool, sostituisci);
        preparaDatabase(QString());
        scriviFile(destinazione(), "copia vecchia");
        // The trailing slash must not double the separator: the messages below expect exactly
        // destinazione().
        chooser->answers.enqueue(cartella->path() + QLatin1Char('/'));
        // The answer to the replacement question; the test data runs both answers.
        prompter->answers.enqueue(sostituisci ? platform::MsgResult::Yes : platform::MsgResult::No);
        core::BackUpDatabase();

        QCOMPARE(prompter->messages[0].text,
                 destinazione()
                     + QStringLiteral("\nSi sta cercando di salvare una copia di backup già esistente\n"
                                      "Proseguire con la sostituzione?"));
        QCOMPARE(prompter->messages[0].icon, platform::MsgIcon::Question);
        QCOMPARE(prompter->messages[0].buttons, platform::MsgButtons::YesNo);
        QCOMPARE(prompter->messages[0].defaultButton, platform::DefaultNo);
        // Two messages in both cases: the question, then either success or cancellation.
        QCOMPARE(prompter->messages.size(), 2);
        if (sostituisci) {
            QCOMPARE(prompter->last().text,
                     QStringLiteral("Copia effettuata con successo!\n") + destinazione());
            QCOMPARE(idsNelFile(destinazione(), QStringLiteral("WODX")), QStringLiteral("1:uno,2:due,3:tre"));
        } else {
            QCOMPARE(prompter->last().text, QStringLiteral("Operazione di backup annullata!"));
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
            // With No, the old copy is left byte for byte.
            QCOMPARE(leggiFile(destinazione()), QByteArray("copia vecchia"));
        }
        // No temporary or partial file stays beside the copy.
        QCOMPARE(QDir(cartella->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"db.mdb"});
    }

    void sceltaAnnullata()
    {
        preparaDatabase(QString());
        // An empty folder answer stands for a cancelled choice: nothing is shown and nothing is
        // written.
        chooser->answers.enqueue(QString());
        core::BackUpDatabase();
        QCOMPARE(chooser->calls.size(), 1);
        QCOMPARE(prompter->messages.size(), 0);
        QVERIFY(QDir(cartella->path()).isEmpty());
    }

    void rifiutatoConTransazioneAperta()
    {
        preparaDatabase(QString());
        ADOjet_Conn *ado = core::ado();
        // The transaction is opened on the program's own connection, so row 4 is uncommitted when
        // the backup is asked for.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        QSqlQuery q(core::vars().cnnDatabase);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO RIGHE VALUES (4, 'quattro')")));
        chooser->answers.enqueue(cartella->path());

        core::BackUpDatabase();
        QCOMPARE(prompter->texts(),
                 QStringList{"Impossibile eseguire il backup: confermare o annullare prima "
                             "l'operazione in corso."});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        // The refusal comes before the folder is asked for, so the path queued above is still
        // waiting for the second run.
        QCOMPARE(chooser->calls.size(), 0);
        QVERIFY(QDir(cartella->path()).isEmpty());

        // Once committed, the same call succeeds and the copy includes row 4.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::CommitTransaction));
        // Clearing makes texts() hold only the second run's messages.
        prompter->messages.clear();
        core::BackUpDatabase();
        QCOMPARE(prompter->texts(),
                 QStringList{QStringLiteral("Copia effettuata con successo!\n") + destinazione()});
        QCOMPARE(idsNelFile(destinazione(), QStringLiteral("WODX")),
                 QStringLiteral("1:uno,2:due,3:tre,4:quattro"));
    }

    void fallimentoConservaLaCopiaVecchia()
    {
        preparaDatabase(QString());
        scriviFile(destinazione(), "copia vecchia");
        // The export cannot open the database with this key.
        scriviMacchina(Chiave, QStringLiteral("PasswordDatabase"), QStringLiteral("sbagliata"));
        chooser->answers.enqueue(cartella->path());
        core::BackUpDatabase();

        QCOMPARE(prompter->messages.size(), 2); // the question, then the failure
        const platform::Message &errore = prompter->last();
        QCOMPARE(errore.title, QStringLiteral("BackUp DataBase"));
        QCOMPARE(errore.icon, platform::MsgIcon::Critical);
        const QStringList righe = errore.text.split(QLatin1Char('\n'));
        // The first line must start with an error number and the second is fixed; the rest is only
        // counted.
        QCOMPARE(righe.size(), 4);
        QVERIFY2(righe[0].startsWith(QStringLiteral("Errore Nr. ")), qPrintable(righe[0]));
        QCOMPARE(righe[1], QStringLiteral("Il salvataggio potrebbe non essere andato a buon fine"));
        // The key read from the settings must never appear in the message.
        QVERIFY(!errore.text.contains(QStringLiteral("sbagliata")));
        // A failed export leaves the old copy whole.
        QCOMPARE(leggiFile(destinazione()), QByteArray("copia vecchia"));
        QCOMPARE(QDir(cartella->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"db.mdb"});
    }

    // A folder the copy cannot be written into: what to do in the program's words, the system's
    // cause below them, no call for help, and nothing left behind.
    void cartellaNonScrivibile_data()
    {
        QTest::addColumn<QString>("sottocartella");
        // "{copia}" is replaced in the test with the copy's path under the chosen subfolder, for
        // example cartella/non/esiste/db.mdb.
        QTest::addColumn<QString>("causa");
        QTest::newRow("inesistente")
            << "non/esiste"
            << "Errore Nr. 2\nImpossibile salvare {copia}\nLa cartella scelta non esiste: sceglierne una "
               "esistente o crearla, poi riprovare.\n\nDettaglio: No such file or directory";
        // file.txt is created by the test, so the chosen path runs through a regular file.
        QTest::newRow("un file nel percorso")
            << "file.txt"
            << "Errore Nr. 20\nImpossibile salvare {copia}\nUna parte del percorso scelto non è una "
               "cartella: scegliere una cartella esistente, poi riprovare.\n\nDettaglio: Not a directory";
    }

    void cartellaNonScrivibile()
    {
        QFETCH(QString, sottocartella);
        QFETCH(QString, causa);
        preparaDatabase(QString());
        scriviFile(cartella->filePath(QStringLiteral("file.txt")), "testo");
        chooser->answers.enqueue(cartella->filePath(sottocartella));
        core::BackUpDatabase();
        // A single message: nothing exists at the copy's path, so no replacement question comes
        // first.
        QCOMPARE(prompter->texts(),
                 QStringList{causa.replace("{copia}", cartella->filePath(sottocartella + "/db.mdb"))});
        QCOMPARE(prompter->last().title, QStringLiteral("BackUp DataBase"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        // Only file.txt remains: no folder is created and no partial copy is written.
        QCOMPARE(QDir(cartella->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"file.txt"});
    }

    // A copy's name that is not a regular file (a folder, a device, a pipe, or a link to one) is
    // refused before the question and the copy: it stays what it was and no success is told.
    void nonUnFileRifiutato_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("cartella") << "cartella";
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("collegamento a una pipe") << "collegamento a una pipe";
        QTest::newRow("collegamento a un dispositivo") << "collegamento a un dispositivo";
    }

    void nonUnFileRifiutato()
    {
        QFETCH(QString, tipo);
        preparaDatabase(QString());
        const QDir dir(cartella->path());
        const QByteArray copia = QFile::encodeName(destinazione());
        if (tipo == "cartella") {
            // A folder with content in it takes the copy's name.
            QVERIFY(dir.mkpath("db.mdb/dentro"));
        } else if (tipo == "pipe") {
            QCOMPARE(::mkfifo(copia.constData(), 0600), 0);
        } else if (tipo == "collegamento a una pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
            QVERIFY(QFile::link(dir.filePath("pipe"), destinazione()));
        } else {
            // A link to a character device.
            QVERIFY(QFile::link("/dev/null", destinazione()));
        }
        // QDir::System also lists pipes and similar special entries, so nothing that the test
        // created can drop out of the comparison unseen.
        const auto elenco = [&dir] {
            return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList prima = elenco();
        struct stat info{};
        // lstat does not follow links, so tipoPrima records the link itself in the linked cases.
        QCOMPARE(::lstat(copia.constData(), &info), 0);
        const mode_t tipoPrima = info.st_mode & S_IFMT;
        chooser->answers.enqueue(cartella->path());
        core::BackUpDatabase();

        QCOMPARE(prompter->texts(),
                 QStringList{destinazione()
                             + "\nNella cartella scelta questo nome non è quello di un file ordinario (è "
                               "una cartella, un dispositivo, una pipe o un collegamento a uno di questi) e "
                               "non viene sostituito: scegliere un'altra cartella."});
        QCOMPARE(prompter->last().title, QStringLiteral("BackUp DataBase"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(elenco(), prima);
        QCOMPARE(::lstat(copia.constData(), &info), 0);
        // The entry keeps its type: a link stays a link, and a folder or pipe stays one.
        QCOMPARE(info.st_mode & S_IFMT, tipoPrima);
        QCOMPARE(::stat("/dev/null", &info), 0);
        // /dev/null is still a character device, so nothing was written through the link.
        QVERIFY(S_ISCHR(info.st_mode));
    }

    // A disk that cannot take the copy (here: larger than the files the process may write) is
    // told in the program's words with the system's cause below them; the older copy stays whole.
    void discoPieno()
    {
        preparaDatabase(QString());
        scriviFile(destinazione(), "copia vecchia");
        chooser->answers.enqueue(cartella->path());
        prompter->answers.enqueue(platform::MsgResult::Yes);
        {
            // The limit holds only while limite lives, which is during the backup; it is gone
            // before the checks below.
            const platform::testing::LimiteFile limite(2048);
            core::BackUpDatabase();
        }
        QCOMPARE(prompter->messages.size(), 2); // the question, then the failure
        QCOMPARE(prompter->last().text,
                 "Errore Nr. 27\nImpossibile salvare " + destinazione()
                     + "\nIl file è troppo grande per il disco o per i limiti dell'utente: salvarlo su un "
                       "altro disco, poi riprovare.\n\nDettaglio: File too large");
        QCOMPARE(prompter->last().title, QStringLiteral("BackUp DataBase"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        // The failed write does not touch the old copy it would have replaced.
        QCOMPARE(leggiFile(destinazione()), QByteArray("copia vecchia"));
        QCOMPARE(QDir(cartella->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"db.mdb"});
    }

    // A link to an older copy is followed: the copy it leads to is replaced, the link stays.
    void collegamentoAUnaCopia()
    {
        preparaDatabase(QString());
        // A second temporary folder, so the link leads outside the chosen folder.
        QTemporaryDir altrove;
        const QString vecchia = altrove.filePath("vecchia.mdb");
        scriviFile(vecchia, "copia vecchia");
        QVERIFY(QFile::link(vecchia, destinazione()));
        chooser->answers.enqueue(cartella->path());
        prompter->answers.enqueue(platform::MsgResult::Yes);
        core::BackUpDatabase();
        QCOMPARE(prompter->messages.size(), 2);
        // The question names the file that is replaced.
        QCOMPARE(prompter->messages[0].text,
                 vecchia
                     + QStringLiteral("\nSi sta cercando di salvare una copia di backup già esistente\n"
                                      "Proseguire con la sostituzione?"));
        QCOMPARE(prompter->last().text, QStringLiteral("Copia effettuata con successo!\n") + destinazione());
        // The link is kept while the file it leads to is replaced, and the success message names
        // the link's path.
        QVERIFY(QFileInfo(destinazione()).isSymLink());
        QCOMPARE(idsNelFile(vecchia, QStringLiteral("WODX")), QStringLiteral("1:uno,2:due,3:tre"));
    }

    // The copy's name is the database in use, in the program's folder or through a link: refused
    // before the replacement question, in the program's words and without the call for help of
    // an unexpected failure; the database and the link stay as they were.
    void nonSulDatabaseInUso_data()
    {
        QTest::addColumn<QString>("collegamento");
        QTest::newRow("cartella del programma") << "";
        QTest::newRow("collegamento al database") << "simbolico";
        // The same file under another path, as a bind mount of its folder shows it too.
        QTest::newRow("collegamento fisico al database") << "fisico";
    }

    void nonSulDatabaseInUso()
    {
        QFETCH(QString, collegamento);
        preparaDatabase(QString());
        const QString database = core::vars().strPercorsoDatabase;
        const QByteArray prima = leggiFile(database);
        // By default the copy's path is the database itself, with the program folder as the chosen
        // folder.
        QString copia = database;
        if (collegamento == "simbolico") {
            copia = destinazione();
            QVERIFY(QFile::link(database, copia));
        } else if (collegamento == "fisico") {
            copia = destinazione();
            // A hard link: the same file under a second name, so comparing paths alone would not
            // show it.
            QCOMPARE(::link(QFile::encodeName(database).constData(), QFile::encodeName(copia).constData()),
                     0);
        }
        // The chosen folder is the one that holds copia: the program folder or the temporary
        // folder.
        chooser->answers.enqueue(QFileInfo(copia).path());
        // Yes is queued, yet the only message expected is the refusal, so the question is never
        // asked.
        prompter->answers.enqueue(platform::MsgResult::Yes);
        core::BackUpDatabase();
        QCOMPARE(prompter->texts(),
                 QStringList{copia
                             + "\nLa cartella scelta contiene il database in uso (o un collegamento ad "
                               "esso), che non può essere sostituito dalla sua copia: scegliere un'altra "
                               "cartella."});
        QCOMPARE(prompter->last().title, QStringLiteral("BackUp DataBase"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(leggiFile(database), prima);
        // symLinkTarget is empty for anything that is not a symbolic link, so only the symbolic
        // case expects a target.
        QCOMPARE(QFileInfo(copia).symLinkTarget(), collegamento == "simbolico" ? database : QString());
        QCOMPARE(leggiFile(copia), prima);
        QSqlQuery q(core::vars().cnnDatabase);
        // The connection still writes after the refusal, and a separate read-only connection with
        // the default key sees row 5.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO RIGHE VALUES (5, 'cinque')")));
        QCOMPARE(idsNelFile(database, QStringLiteral("WODX")),
                 QStringLiteral("1:uno,2:due,3:tre,5:cinque"));
    }

    void nonOffertoSulServer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("offerto");
        QTest::newRow("file") << QString() << true;
        // A server connection string in the settings, written before the main window is built.
        QTest::newRow("server") << QStringLiteral("Driver=QPSQL;Host=127.0.0.1;Database=x;User=u") << false;
    }

    void nonOffertoSulServer()
    {
        QFETCH(QString, server);
        QFETCH(bool, offerto);
        if (!server.isEmpty())
            scriviMacchina(Chiave, QStringLiteral("ConnessioneServer"), server);
        platform::FakeWaiter waiter;
        auto *main = new frmMain;
        // The menu entry is found by its object name.
        auto *voce = main->findChild<QAction *>(QStringLiteral("mnuBackup"));
        QVERIFY(voce);
        QCOMPARE(voce->text(), QStringLiteral("BackUp"));
        // The entry is visible only when the database is a file.
        QCOMPARE(voce->isVisible(), offerto);
        if (!offerto) {
            chooser->answers.enqueue(cartella->path());
            // Even when called directly with a folder queued, the backup asks nothing and shows
            // nothing on a server.
            core::BackUpDatabase();
            QCOMPARE(chooser->calls.size(), 0);
            QCOMPARE(prompter->messages.size(), 0);
        }
        // Unload runs before the window is deleted.
        main->Unload();
        delete main;
    }
};

// QTEST_MAIN runs every private slot, with init before and cleanup after each test function and
// each data row.
QTEST_MAIN(tst_Backup)
#include "tst_backup.moc"
