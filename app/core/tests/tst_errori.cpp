/*
 * Checks the error-reporting helpers against a FakePrompter, which records each message box so
 * that its title, text and icon can be compared. The tests cover four things: which boxes each
 * helper shows, how an error already shown or a lost connection holds back further boxes, how an
 * Esito holds either a value or an Errore, and how causaDi picks the cause of a failed data-access
 * call. The engine-code cases provoke real failures on SQLite and Postgres test databases through
 * a second connection. They then compare the exact texts each helper builds from the native code
 * and the engine's words.
 */
#include "app/core/gestioneerrori.h"

#include "app/core/adojet_conn.h"
#include "app/core/esito.h"

#include "platform/db/connection.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using db::testing::TestDatabase;

namespace {

// Runs one statement on the given connection and reports only whether it succeeded. The error
// itself is dropped, so tests that need the engine's error run their own QSqlQuery and read
// lastError().
bool esegui(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql);
}

} // namespace

// The error boxes show the engine's own code for a failure of the database.
class tst_Errori : public QObject
{
    Q_OBJECT

private slots:
    // A failure whose own box the user has seen gets no further box; one without a cause still
    // gets each box.
    void erroreGiaMostrato()
    {
        // Both cases run in one test, and each pass makes its own prompter, so messages from the
        // first pass do not carry over into the second.
        for (const bool mostrato : {true, false}) {
            platform::FakePrompter prompter;
            const Errore errore = mostrato ? Errore::giaMostrato() : Errore();
            // Guards the premise: giaMostrato() must set the flag and a default Errore must leave
            // it clear, or the title check below would prove nothing.
            QCOMPARE(errore.mostrato, mostrato);
            core::ErroreGenerico(errore);
            core::ErroreAggiornamento(errore);
            core::ErroreDati(errore);
            core::ErroreOperazione(errore, QStringLiteral("Operazione non riuscita"));
            QStringList titoli;
            for (const platform::Message &m : prompter.messages)
                titoli << m.title;
            const QStringList tutti{"Intercettazione errori!", "Errore di aggiornamento",
                                    "Intercettazione Errori DATI", "Intercettazione errori"};
            // For the already-shown error no helper may open a box. Otherwise each helper opens
            // exactly one, in call order, each with its own title.
            QCOMPARE(titoli, mostrato ? QStringList() : tutti);
        }
    }

    // A lost connection is told once per action, also where something that runs while its box
    // is open (a timer, a focus change) meets the loss again; the next action tells it anew.
    void connessionePersaUnaVoltaPerAzione()
    {
        platform::FakePrompter prompter;
        // The flag is set by hand, so the test does not depend on how Errore detects a lost
        // connection from the engine's text.
        Errore persa(0, QStringLiteral("server closed the connection"));
        persa.connessionePersa = true;
        // The real box turns the event loop while it waits for the user.
        prompter.onMessage = [](const platform::Message &) { QCoreApplication::processEvents(); };
        // Queued to fire inside the processEvents() that the fake box of the next call runs. It
        // meets the same loss while that box counts as open, and must not add a second box.
        QTimer::singleShot(0, [&persa] { core::ErroreGenerico(persa); });
        core::ErroreAggiornamento(persa);
        // Only the box from ErroreAggiornamento is recorded; the nested ErroreGenerico from the
        // timer stayed silent.
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QStringLiteral("Connessione interrotta"));
        // One turn of the event loop is taken as the end of the action. After it, ErroreDati must
        // report the same loss again, with the same title.
        QCoreApplication::processEvents(); // the action ends
        core::ErroreDati(persa);
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.last().title, QStringLiteral("Connessione interrotta"));
    }

    // A result is its value or its cause; only a failure whose box was shown is already told.
    void esito()
    {
        // An Esito built from a plain value converts to true, dereferences to that value and
        // carries no shown flag.
        const Esito<int> sette = 7;
        QVERIFY(sette);
        QCOMPARE(*sette, 7);
        QVERIFY(!sette.giaMostrato());
        // An empty optional is still a success: the Esito is true and only the inner optional is
        // empty, so a missing value is not a failure.
        const Esito<std::optional<int>> assente = std::optional<int>();
        QVERIFY(assente);
        QVERIFY(!assente->has_value());
        // Built from an Errore, the Esito is false, and causa() hands back the number and
        // description exactly as given.
        const Esito<int> rotto = Errore(3021, QStringLiteral("Nessun record"));
        QVERIFY(!rotto);
        QCOMPARE(rotto.causa().numero, 3021L);
        QCOMPARE(rotto.causa().descrizione, QStringLiteral("Nessun record"));
        QVERIFY(!rotto.giaMostrato());
        // A default Esito<> with no value type counts as success.
        QVERIFY(Esito<>());
        // Only an Errore from giaMostrato() makes giaMostrato() true on the Esito; the 3021
        // failure above does not.
        const Esito<> detto = Errore::giaMostrato();
        QVERIFY(!detto);
        QVERIFY(detto.giaMostrato());
    }

    // The cause of a failure met through the data-access object: the recordset's own error
    // first, then the object's last error; without an object, or without an error, the
    // program's own words.
    void causaDiUnFallimento()
    {
        // With a null object, causaDi falls back to the same text that connessioneNulla() gives.
        QCOMPARE(causaDi(nullptr).descrizione, QStringLiteral("Connessione nulla!"));
        QCOMPARE(connessioneNulla().descrizione, QStringLiteral("Connessione nulla!"));
        ADOjet_Conn ado;
        // A fresh ADOjet_Conn with no recordset yet gives the fallback text rather than an empty
        // cause.
        QCOMPARE(causaDi(ado).descrizione, QStringLiteral("Recordset non disponibile"));
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        ado.Connetti(database.db());
        // Recordset fails on a table that does not exist. The table name then appearing in the
        // description shows that the cause came from the engine, not from the fallback text.
        QVERIFY(!ado.Recordset(SqlFragment{QStringLiteral("SELECT * FROM NESSUNA_TABELLA"), {}}, false));
        const Errore causa = causaDi(ado);
        QVERIFY2(causa.descrizione.contains(QStringLiteral("NESSUNA_TABELLA")),
                 qPrintable(causa.descrizione));
        // A separate recordset fails on another table. With both passed, causaDi must prefer the
        // recordset's error, naming ALTRA_TABELLA rather than the NESSUNA_TABELLA still held by
        // the object.
        db::Recordset rs;
        QVERIFY(!rs.open(database.db(), SqlFragment{QStringLiteral("SELECT * FROM ALTRA_TABELLA"), {}}));
        QVERIFY2(causaDi(&ado, &rs).descrizione.contains(QStringLiteral("ALTRA_TABELLA")),
                 qPrintable(causaDi(&ado, &rs).descrizione));
    }

    // The server's word that it ended the session, read before the closed socket is, tells the
    // lost connection in its one box; a session that failed to open, or another state, does not.
    void sessioneTerminataDalServer_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("aperta"); // met by a statement, not by an open
        QTest::addColumn<bool>("persa");
        // The three 57P0x codes met by a statement count as a lost connection. The same 57P03 met
        // at the open (ConnectionError) does not, and neither does 57014 from a statement.
        QTest::newRow("57P01") << "57P01" << true << true;
        QTest::newRow("57P02") << "57P02" << true << true;
        QTest::newRow("57P03") << "57P03" << true << true;
        QTest::newRow("57P03 at the open") << "57P03" << false << false;
        QTest::newRow("57014") << "57014" << true << false;
    }

    void sessioneTerminataDalServer()
    {
        QFETCH(QString, code);
        QFETCH(bool, aperta);
        QFETCH(bool, persa);
        // The QSqlError carries only the server text, the error type and the native code. The type
        // is what tells a statement failure from a failed open.
        const QSqlError error(QString(),
                              QStringLiteral("terminating connection due to administrator command"),
                              aperta ? QSqlError::StatementError : QSqlError::ConnectionError, code);
        const Errore errore(error);
        QCOMPARE(errore.connessionePersa, persa);
        // Without this turn, a lost-connection box from the previous row would still belong to the
        // current action, and ErroreDati would show nothing.
        QCoreApplication::processEvents(); // each row is an action of its own
        platform::FakePrompter prompter;
        core::ErroreDati(errore);
        // Either way ErroreDati shows exactly one box, and its title tells which kind of failure
        // it recognised.
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, persa ? QStringLiteral("Connessione interrotta")
                                              : QStringLiteral("Intercettazione Errori DATI"));
    }

    void codiceDelMotore_data()
    {
        // engine picks the test database, failure picks how the error is provoked, code is the
        // native code expected in the box, and description is the text expected in place of the
        // engine's.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description"); // empty: the engine's own text
        const QString sqlite = db::testing::SqlCipher;
        const QString pg = db::testing::Postgres;
        const QString codice = QStringLiteral("Valore già presente nel campo CODICE!");
        const QString nome = QStringLiteral("Valore già presente nel campo NOME!");
        // The same five failures run on each engine. Postgres gives the duplicate key and the
        // duplicate unique value the same code 23505, yet the expected texts differ, naming CODICE
        // or NOME.
        QTest::newRow("sqlite no such table") << sqlite << "tabella" << "1" << "";
        QTest::newRow("sqlite duplicate key") << sqlite << "chiave" << "1555" << codice;
        QTest::newRow("sqlite duplicate unique value") << sqlite << "unico" << "2067" << nome;
        QTest::newRow("sqlite missing value") << sqlite << "nullo" << "1299" << "";
        // For the lock rows, the description is the whole text each box shows.
        QTest::newRow("sqlite locked by another connection")
                << sqlite << "blocco" << "5" << "Il record è già in modifica su un'altra postazione";
        QTest::newRow("postgres no such table") << pg << "tabella" << "42P01" << "";
        QTest::newRow("postgres duplicate key") << pg << "chiave" << "23505" << codice;
        QTest::newRow("postgres duplicate unique value") << pg << "unico" << "23505" << nome;
        QTest::newRow("postgres missing value") << pg << "nullo" << "23502" << "";
        QTest::newRow("postgres locked by another connection")
                << pg << "blocco" << "55P03" << "Il record è già in modifica su un'altra postazione";
    }

    void codiceDelMotore()
    {
        QFETCH(QString, engine);
        QFETCH(QString, failure);
        QFETCH(QString, code);
        QFETCH(QString, description);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase db = database.db();
        // The table has a primary key on CODICE, a NOT NULL NOME and a unique index on NOME, plus
        // the row ('A','primo'). Reinserting CODICE 'A' violates the key, reusing 'primo' hits the
        // index, and leaving NOME out hits the NOT NULL.
        QVERIFY(esegui(db, QStringLiteral("CREATE TABLE T (CODICE VARCHAR(10) PRIMARY KEY, "
                                          "NOME VARCHAR(20) NOT NULL)")));
        QVERIFY(esegui(db, QStringLiteral("CREATE UNIQUE INDEX T_NOME ON T (NOME)")));
        QVERIFY(esegui(db, QStringLiteral("INSERT INTO T (CODICE, NOME) VALUES ('A', 'primo')")));

        // A second workstation, which gives up on a lock at once.
        db::ConnectionText altraConnessione = database.connection();
        // On SQLite a zero busy timeout makes the second connection fail at once on the lock
        // instead of waiting. On Postgres the query uses NOWAIT instead.
        if (database.engine() == db::Engine::SQLite)
            altraConnessione.options = QStringLiteral("BUSY_TIMEOUT=0");
        const QString altraNome = database.connectionName() + QStringLiteral("_altra");
        // The returned value must be invalid before the connection is used. It is then fetched by
        // name with open set to false, so it is not opened a second time.
        QVERIFY(!db::openDatabase(altraConnessione, altraNome).isValid());
        // The guard closes the second connection on every exit, including a failed QVERIFY and the
        // early return of the lock rows.
        auto chiudi = qScopeGuard([&] { db::closeDatabase(altraNome); });
        QSqlDatabase altra = QSqlDatabase::database(altraNome, false);

        QSqlError error;
        if (failure == QLatin1String("blocco")) {
            // The first connection keeps an uncommitted UPDATE on row 'A' inside its transaction
            // while the second tries to take the same row.
            QVERIFY(db.transaction());
            QVERIFY(esegui(db, QStringLiteral("UPDATE T SET NOME = 'mio' WHERE CODICE = 'A'")));
            // On SQLite the test expects the second connection's transaction start to fail. On
            // Postgres it expects the SELECT … FOR UPDATE NOWAIT on that row to fail.
            if (database.engine() == db::Engine::SQLite) {
                QVERIFY(!altra.transaction());
                error = altra.lastError();
            } else {
                QSqlQuery q(altra);
                QVERIFY(!q.exec(QStringLiteral("SELECT * FROM T WHERE CODICE = 'A' FOR UPDATE NOWAIT")));
                error = q.lastError();
            }
            // The rollback releases the row and undoes the update.
            QVERIFY(db.rollback());
        } else {
            // Chosen by failure: a missing table, a duplicate CODICE, a duplicate NOME under a new
            // CODICE, or a row without NOME.
            const QString sql = failure == QLatin1String("tabella")
                                    ? QStringLiteral("SELECT * FROM NESSUNA")
                                : failure == QLatin1String("chiave")
                                    ? QStringLiteral("INSERT INTO T (CODICE, NOME) VALUES ('A', 'doppio')")
                                : failure == QLatin1String("unico")
                                    ? QStringLiteral("INSERT INTO T (CODICE, NOME) VALUES ('B', 'primo')")
                                    : QStringLiteral("INSERT INTO T (CODICE) VALUES ('B')");
            QSqlQuery q(altra);
            QVERIFY(!q.exec(sql));
            error = q.lastError();
        }
        // The rows without their own description expect the engine's words in the box, so those
        // words must exist.
        QVERIFY(!error.databaseText().isEmpty());

        platform::FakePrompter prompter;
        // The Errore is built from the engine's QSqlError, so the number in the boxes is the
        // native code listed in the row.
        const Errore errore(error);
        core::ErroreGenerico(errore);
        core::ErroreOperazione(errore, QStringLiteral("Operazione non riuscita"));
        core::ErroreDati(errore);
        // isRecordInModifica() picks out the lock rows. For them all four helpers, including
        // ErroreAggiornamento with a context string, show only the description, as an information
        // box titled with the application name.
        if (errore.isRecordInModifica()) {
            // What the other workstation holds is no fault: every box tells the reason alone.
            core::ErroreAggiornamento(errore, QStringLiteral("Riga della fattura"));
            QCOMPARE(prompter.texts(), QStringList(4, description));
            for (const platform::Message &m : prompter.messages) {
                QCOMPARE(m.icon, platform::MsgIcon::Information);
                QCOMPARE(m.title, QCoreApplication::applicationName());
            }
            return;
        }
        // Other rows use the row's description when it has one (the duplicates), else
        // databaseText(). For example, Postgres duplicate key gives "Errore Nr. 23505" followed by
        // the CODICE message.
        const QString testo = description.isEmpty() ? error.databaseText() : description;
        // Three texts, one for each helper called on these rows, and each helper lays out the
        // number and text in its own way.
        QCOMPARE(prompter.texts(),
                 (QStringList{QStringLiteral("Errore Nr. %1\n\nDescrizione: \n%2").arg(code, testo),
                              QStringLiteral("Errore Nr. %1,  %2\nOperazione non riuscita\n\n"
                                             "Nel caso in cui l'errore persista, contattare il programmatore")
                                  .arg(code, testo),
                              QStringLiteral("Errore Nr. %1:  - %2\nErrore nel trasporto dei dati\n"
                                             "Si consiglia di chiudere e riavviare il programma!\n\n\n"
                                             "Nel caso in cui l'errore persista, contattare il programmatore\n"
                                             "assistenza@vendaro.it")
                                  .arg(code, testo)}));
    }
};

QTEST_MAIN(tst_Errori)
#include "tst_errori.moc"
