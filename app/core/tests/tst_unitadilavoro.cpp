#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/unitadilavoro.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/ui/testsupport/doubles.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <optional>

using db::testing::TestDatabase;
using platform::FakePrompter;
using platform::MsgIcon;

namespace {

const QString TitoloErrore = QStringLiteral("Intercettazione errori!");
const QString GiaAperta = QStringLiteral("Impossibile avviare una transazione senza che sia stata "
                                         "precedentemente chiusa!\n"
                                         "Confermare o Annullare l'operazione in corso, prima di avviare "
                                         "questa!");

QString boxErrore(const Errore &causa)
{
    return QStringLiteral("Errore Nr. %1\n\nDescrizione: \n%2").arg(causa.numeroMostrato(), causa.descrizione);
}

bool esegui(const QSqlDatabase &database, const QString &sql)
{
    QSqlQuery q(database);
    if (q.exec(sql))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

bool inserisci(const QSqlDatabase &database, const QString &codice)
{
    QSqlQuery q(database);
    return db::exec(q, QStringLiteral("INSERT INTO RIGHE (CODICE) VALUES (?)"), {codice});
}

QStringList codici(const QSqlDatabase &database)
{
    QSqlQuery q(database);
    if (!q.exec(QStringLiteral("SELECT CODICE FROM RIGHE ORDER BY CODICE")))
        return {q.lastError().text()};
    QStringList result;
    while (q.next())
        result.append(q.value(0).toString());
    return result;
}

// A nested unit in the open transaction whose savepoint, named in `nome`, something ended behind
// its back (savepoints are numbered: a probe tells the next name). A unit that holds nothing when
// that fails.
UnitaDiLavoro annidataSenzaSavepoint(ADOjet_Conn &ado, const QSqlDatabase &database, QString *nome)
{
    const QString sonda = ado.ApriSavepoint();
    if (!ado.ConfermaSavepoint(sonda))
        return {};
    *nome = QStringLiteral("vendaro_sp_%1").arg(sonda.section(u'_', 2).toInt() + 1);
    UnitaDiLavoro unita = UnitaDiLavoro::annidata(ado);
    if (!esegui(database, QStringLiteral("RELEASE SAVEPOINT ") + *nome))
        return {};
    return unita;
}

using db::testing::AltraConnessione;

} // namespace

#define PREPARA(engine)                                                                            \
    VENDARO_TEST_DATABASE(database, engine);                                                       \
    QVERIFY(esegui(database.db(), QStringLiteral("CREATE TABLE RIGHE (CODICE VARCHAR(10) PRIMARY KEY)"))); \
    ADOjet_Conn ado;                                                                               \
    ado.Connetti(database.db());                                                                   \
    FakePrompter prompter

class TestUnitaDiLavoro : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerSqlCipherDriver(); }

    void propria_data();
    void propria();
    void annidata_data();
    void annidata();
    void rifiutataDaUnAltraFinestra_data() { db::testing::addEngineRows(); }
    void rifiutataDaUnAltraFinestra();
    void annidataSenzaTransazione_data() { db::testing::addEngineRows(); }
    void annidataSenzaTransazione();
    void spostata_data() { db::testing::addEngineRows(); }
    void spostata();
    void inizioRifiutatoDalMotore_data() { db::testing::addEngineRows(); }
    void inizioRifiutatoDalMotore();
    void annullamentoDelSavepointFallito_data() { db::testing::addEngineRows(); }
    void annullamentoDelSavepointFallito();
    void confermaRifiutataDalMotore_data() { db::testing::addEngineRows(); }
    void confermaRifiutataDalMotore();
    void confermaSenzaRisposta_data();
    void confermaSenzaRisposta();
    void transactQuerySenzaRisposta_data();
    void transactQuerySenzaRisposta();
    void finitaDaFuori();
    void distruttaSenzaBox_data() { db::testing::addEngineRows(); }
    void distruttaSenzaBox();
    void accessoAiDatiChiuso_data() { db::testing::addEngineRows(); }
    void accessoAiDatiChiuso();
};

void TestUnitaDiLavoro::propria_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("fine"); // conferma, annulla or nothing (leaving the scope)
    QTest::addColumn<QStringList>("attesi");
    for (const QString &engine : db::testing::engines()) {
        QTest::addRow("%s-conferma", qPrintable(engine)) << engine << "conferma" << QStringList{"P1"};
        QTest::addRow("%s-annulla", qPrintable(engine)) << engine << "annulla" << QStringList();
        QTest::addRow("%s-distrutta", qPrintable(engine)) << engine << "" << QStringList();
    }
}

// Its own transaction: committed, rolled back, or rolled back when left alone.
void TestUnitaDiLavoro::propria()
{
    QFETCH(QString, engine);
    QFETCH(QString, fine);
    QFETCH(QStringList, attesi);
    PREPARA(engine);
    AltraConnessione altra(database);
    QVERIFY(altra.isOpen());
    {
        UnitaDiLavoro unita = UnitaDiLavoro::propria(ado);
        QVERIFY(unita.isAperta());
        QVERIFY(!unita.isAnnidata());
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::AskTransaction));
        QVERIFY(inserisci(database.db(), QStringLiteral("P1")));
        QCOMPARE(codici(altra.db()), QStringList());
        if (fine == QLatin1String("conferma"))
            QVERIFY(unita.conferma());
        else if (fine == QLatin1String("annulla"))
            QVERIFY(unita.annulla());
        QCOMPARE(unita.isAperta(), fine.isEmpty());
        if (!fine.isEmpty())
            QVERIFY(!unita.conferma()); // a finished unit holds nothing
    }
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QCOMPARE(codici(altra.db()), attesi);
    QVERIFY(prompter.messages.isEmpty());
}

void TestUnitaDiLavoro::annidata_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("soloAnnidata");
    QTest::addColumn<QString>("fine");
    QTest::addColumn<bool>("esterna"); // the outer transaction commits
    QTest::addColumn<QStringList>("attesi");
    for (const QString &engine : db::testing::engines()) {
        for (const bool solo : {false, true}) {
            const char *modo = solo ? "annidata" : "propriaOAnnidata";
            QTest::addRow("%s-%s-conferma", qPrintable(engine), modo)
                    << engine << solo << "conferma" << true << QStringList{"E1", "E2", "N1"};
            QTest::addRow("%s-%s-annulla", qPrintable(engine), modo)
                    << engine << solo << "annulla" << true << QStringList{"E1", "E2"};
            QTest::addRow("%s-%s-distrutta", qPrintable(engine), modo)
                    << engine << solo << "" << true << QStringList{"E1", "E2"};
            QTest::addRow("%s-%s-conferma-esterna-annullata", qPrintable(engine), modo)
                    << engine << solo << "conferma" << false << QStringList();
        }
    }
}

// Inside another window's transaction the work lives in a savepoint: undoing it leaves the outer
// work alone, confirming it lets the outer transaction decide.
void TestUnitaDiLavoro::annidata()
{
    QFETCH(QString, engine);
    QFETCH(bool, soloAnnidata);
    QFETCH(QString, fine);
    QFETCH(bool, esterna);
    QFETCH(QStringList, attesi);
    PREPARA(engine);
    AltraConnessione altra(database);
    QVERIFY(altra.isOpen());

    UnitaDiLavoro finestra = UnitaDiLavoro::propria(ado);
    QVERIFY(finestra.isAperta());
    QVERIFY(inserisci(database.db(), QStringLiteral("E1")));
    int avvisi = 0;
    {
        UnitaDiLavoro unita = soloAnnidata ? UnitaDiLavoro::annidata(ado)
                                           : UnitaDiLavoro::propriaOAnnidata(ado, [&] { ++avvisi; });
        QVERIFY(unita.isAnnidata());
        QCOMPARE(avvisi, soloAnnidata ? 0 : 1);
        QVERIFY(inserisci(database.db(), QStringLiteral("N1")));
        if (fine == QLatin1String("conferma"))
            QVERIFY(unita.conferma());
        else if (fine == QLatin1String("annulla"))
            QVERIFY(unita.annulla());
    }
    // The outer transaction is still open and still usable (PostgreSQL aborts it on any error).
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QVERIFY(inserisci(database.db(), QStringLiteral("E2")));
    QCOMPARE(codici(altra.db()), QStringList());
    QVERIFY(esterna ? finestra.conferma() : finestra.annulla());
    QCOMPARE(codici(altra.db()), attesi);
    QVERIFY(prompter.messages.isEmpty());
}

// The stock windows and the cards do not join another window's work: the begin is refused with
// GestioneCommit's notice and nothing of the outer transaction changes.
void TestUnitaDiLavoro::rifiutataDaUnAltraFinestra()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    AltraConnessione altra(database);

    UnitaDiLavoro finestra = UnitaDiLavoro::propria(ado);
    QVERIFY(inserisci(database.db(), QStringLiteral("E1")));
    {
        UnitaDiLavoro unita = UnitaDiLavoro::propria(ado);
        QVERIFY(!unita.isAperta());
        QVERIFY(!unita.causa());
        QVERIFY(!unita.annulla());
    }
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().text, GiaAperta);
    QCOMPARE(prompter.last().icon, MsgIcon::Information);
    QCOMPARE(prompter.last().title, QStringLiteral("ADOjet_Conn.dll"));

    QVERIFY(ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QVERIFY(inserisci(database.db(), QStringLiteral("E2")));
    QVERIFY(finestra.conferma());
    QCOMPARE(codici(altra.db()), (QStringList{"E1", "E2"}));
}

// A nested-only unit needs a transaction to join; without one it fails quietly with its cause.
void TestUnitaDiLavoro::annidataSenzaTransazione()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    UnitaDiLavoro unita = UnitaDiLavoro::annidata(ado);
    QVERIFY(!unita.isAperta());
    QVERIFY(unita.causa());
    QCOMPARE(unita.causa()->descrizione,
             QStringLiteral("Nessuna transazione attiva: impossibile aprire un punto di salvataggio"));
    QVERIFY(prompter.messages.isEmpty());
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::AskTransaction));
}

// A window keeps its unit from "Modifica" to "Conferma": moving hands the work over, and giving a
// unit that still holds work a new one undoes the old work first.
void TestUnitaDiLavoro::spostata()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    AltraConnessione altra(database);

    std::optional<UnitaDiLavoro> membro;
    {
        UnitaDiLavoro unita = UnitaDiLavoro::propria(ado);
        QVERIFY(inserisci(database.db(), QStringLiteral("M1")));
        membro.emplace(std::move(unita));
        QVERIFY(!unita.isAperta());
    }
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QVERIFY(membro->conferma());
    QCOMPARE(codici(altra.db()), QStringList{"M1"});

    *membro = UnitaDiLavoro::propria(ado);
    QVERIFY(inserisci(database.db(), QStringLiteral("M2")));
    *membro = UnitaDiLavoro(); // the pending work is undone
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QCOMPARE(codici(altra.db()), QStringList{"M1"});
    QVERIFY(prompter.messages.isEmpty());
}

// When the engine itself refuses to begin, the error box carries its number and text; the file
// held by another program past the busy time-out is told as a row held elsewhere.
void TestUnitaDiLavoro::inizioRifiutatoDalMotore()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    AltraConnessione altra(database);
    QVERIFY(altra.isOpen());
    if (engine == db::testing::SqlCipher) {
        // Another workstation holds the write lock; no waiting for it.
        QVERIFY(esegui(database.db(), QStringLiteral("PRAGMA busy_timeout = 0")));
        QVERIFY(altra.db().transaction());
    } else {
        // The server drops this workstation's session.
        QSqlQuery pid(database.db());
        QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
        QSqlQuery termina(altra.db());
        QVERIFY(db::exec(termina, QStringLiteral("SELECT pg_terminate_backend(?)"), {pid.value(0)}));
    }

    for (const bool propria : {true, false}) {
        prompter.messages.clear();
        UnitaDiLavoro unita = propria ? UnitaDiLavoro::propria(ado) : UnitaDiLavoro::propriaOAnnidata(ado);
        QVERIFY(!unita.isAperta());
        QVERIFY(unita.causa());
        QVERIFY(ado.lastError());
        QCOMPARE(unita.causa()->descrizione, ado.lastError()->descrizione);
        QCOMPARE(prompter.messages.size(), 1);
        if (engine == db::testing::SqlCipher) {
            QVERIFY(unita.causa()->isRecordInModifica());
            QCOMPARE(prompter.last().text, QStringLiteral("Il record è già in modifica su un'altra postazione"));
            QCOMPARE(prompter.last().icon, MsgIcon::Information);
        } else {
            QVERIFY2(unita.causa()->descrizione.contains(QStringLiteral("terminat")),
                     qPrintable(unita.causa()->descrizione));
            QCOMPARE(prompter.last().text, boxErrore(*unita.causa()));
            QCOMPARE(prompter.last().icon, MsgIcon::Critical);
            QCOMPARE(prompter.last().title, TitoloErrore);
        }
        QVERIFY(!ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    }
    if (engine == db::testing::SqlCipher)
        QVERIFY(altra.db().rollback());
}

// An undo to a savepoint that the engine refuses is shown, and the outer transaction goes on.
void TestUnitaDiLavoro::annullamentoDelSavepointFallito()
{
    QFETCH(QString, engine);
    PREPARA(engine);

    UnitaDiLavoro finestra = UnitaDiLavoro::propria(ado);
    QString nome;
    {
        UnitaDiLavoro unita = annidataSenzaSavepoint(ado, database.db(), &nome);
        QVERIFY(unita.isAnnidata());
        QVERIFY(!unita.annulla());
        QVERIFY(unita.causa());
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().text, boxErrore(*unita.causa()));
        QCOMPARE(prompter.last().icon, MsgIcon::Critical);
        QCOMPARE(prompter.last().title, TitoloErrore);
        if (engine == db::testing::SqlCipher) {
            QCOMPARE(unita.causa()->numero, 1L);
            QCOMPARE(unita.causa()->descrizione, QStringLiteral("no such savepoint: ") + nome);
        } else {
            QVERIFY2(unita.causa()->descrizione.contains(nome), qPrintable(unita.causa()->descrizione));
        }
    }
    QCOMPARE(prompter.messages.size(), 1); // leaving the scope does not undo twice
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QVERIFY(finestra.annulla());
}

// The engine refuses the commit itself (a deferred foreign key checked at COMMIT): the unit reports
// the engine's cause, stays open to be undone, and the data is as it was.
void TestUnitaDiLavoro::confermaRifiutataDalMotore()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    if (engine == db::testing::SqlCipher)
        QVERIFY(esegui(database.db(), QStringLiteral("PRAGMA foreign_keys = ON")));
    QVERIFY(esegui(database.db(), QStringLiteral("CREATE TABLE FIGLI (CODICE VARCHAR(10) PRIMARY KEY, "
                                                 "PADRE VARCHAR(10) REFERENCES RIGHE (CODICE) "
                                                 "DEFERRABLE INITIALLY DEFERRED)")));
    QVERIFY(inserisci(database.db(), QStringLiteral("P1")));
    AltraConnessione altra(database);
    QVERIFY(altra.isOpen());

    UnitaDiLavoro unita = UnitaDiLavoro::propria(ado);
    QVERIFY(unita.isAperta());
    QVERIFY(inserisci(database.db(), QStringLiteral("P2")));
    QVERIFY(esegui(database.db(), QStringLiteral("INSERT INTO FIGLI (CODICE, PADRE) VALUES ('F1', 'X9')")));
    QVERIFY(!unita.conferma());
    QVERIFY(unita.causa());
    if (engine == db::testing::SqlCipher) {
        QCOMPARE(unita.causa()->numero, 787L);
        QCOMPARE(unita.causa()->descrizione, QStringLiteral("FOREIGN KEY constraint failed"));
    } else {
        QCOMPARE(unita.causa()->numero, 23503L);
        QVERIFY2(unita.causa()->descrizione.contains(QStringLiteral("violates foreign key constraint")),
                 qPrintable(unita.causa()->descrizione));
    }
    QVERIFY(unita.isAperta());
    QVERIFY(prompter.messages.isEmpty()); // the caller shows the cause
    QVERIFY(unita.annulla());
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QCOMPARE(codici(altra.db()), QStringList{"P1"});
    QSqlQuery figli(altra.db());
    QVERIFY(figli.exec(QStringLiteral("SELECT COUNT(*) FROM FIGLI")) && figli.next());
    QCOMPARE(figli.value(0).toInt(), 0);
    figli.finish();

    // The connection goes on working.
    UnitaDiLavoro dopo = UnitaDiLavoro::propria(ado);
    QVERIFY(inserisci(database.db(), QStringLiteral("P3")));
    QVERIFY(dopo.conferma());
    QCOMPARE(codici(altra.db()), (QStringList{"P1", "P3"}));
    QVERIFY(prompter.messages.isEmpty());
}

void TestUnitaDiLavoro::confermaSenzaRisposta_data()
{
    QTest::addColumn<bool>("primaDelCommit"); // the session ended before the COMMIT was sent
    QTest::addColumn<bool>("esitoIgnoto");
    QTest::newRow("during the COMMIT") << false << true;
    QTest::newRow("before the COMMIT") << true << false;
}

// The session ends while the COMMIT awaits its reply: the server may have stored the work, so the
// cause says that the outcome is not known. A session already lost took no COMMIT: its work was
// rolled back.
void TestUnitaDiLavoro::confermaSenzaRisposta()
{
    QFETCH(bool, primaDelCommit);
    QFETCH(bool, esitoIgnoto);
    PREPARA(db::testing::Postgres);
    // A check deferred to COMMIT ends the session that commits, as a link dropping then would.
    QVERIFY(esegui(database.db(), QStringLiteral(
            "CREATE FUNCTION termina() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); "
            "RETURN NULL; END $$")));
    QVERIFY(esegui(database.db(), QStringLiteral(
            "CREATE CONSTRAINT TRIGGER termina AFTER INSERT ON RIGHE DEFERRABLE INITIALLY DEFERRED "
            "FOR EACH ROW EXECUTE FUNCTION termina()")));

    UnitaDiLavoro unita = UnitaDiLavoro::propria(ado);
    QVERIFY(unita.isAperta());
    QVERIFY(inserisci(database.db(), QStringLiteral("P1")));
    if (primaDelCommit) {
        QVERIFY(!esegui(database.db(), QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid()), "
                                                     "pg_sleep(5)")));
        QVERIFY(db::connectionLost(database.db()));
    }
    QVERIFY(!unita.conferma());
    QVERIFY(unita.causa());
    QCOMPARE(unita.causa()->esitoIgnoto, esitoIgnoto);
    QVERIFY(db::connectionLost(database.db()));
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QVERIFY(prompter.messages.isEmpty()); // the caller shows the cause
}

void TestUnitaDiLavoro::transactQuerySenzaRisposta_data()
{
    QTest::addColumn<bool>("primaDelCommit"); // the session ended before the COMMIT was sent
    QTest::addColumn<QString>("frase");
    QTest::newRow("during the COMMIT")
            << false
            << QStringLiteral("La connessione al server del database si è interrotta durante la conferma "
                              "delle modifiche e non è possibile sapere se sono state salvate: chiudere il "
                              "programma, avviarlo di nuovo quando il server risponde e cercare il "
                              "documento prima di inserirlo un'altra volta.");
    QTest::newRow("before the COMMIT")
            << true
            << QStringLiteral("La connessione al server del database si è interrotta e le modifiche non "
                              "ancora confermate non sono state salvate: chiudere il programma e avviarlo "
                              "di nuovo quando il server risponde.");
}

// Statements run in a transaction of their own meet the same rule as the program's one
// transaction: a COMMIT that never got its reply is told as of unknown outcome, in the box every
// caller shows; a session already lost took no COMMIT.
void TestUnitaDiLavoro::transactQuerySenzaRisposta()
{
    QFETCH(bool, primaDelCommit);
    QFETCH(QString, frase);
    QCoreApplication::processEvents(); // a box of an earlier row is an earlier action
    PREPARA(db::testing::Postgres);
    // The program's connection, which the boxes ask whether the session is lost.
    core::vars().cnnDatabase = database.db();
    const auto ripristina = qScopeGuard([] { core::vars().cnnDatabase = QSqlDatabase(); });
    QVERIFY(esegui(database.db(), QStringLiteral(
            "CREATE FUNCTION termina() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); "
            "RETURN NULL; END $$")));
    QVERIFY(esegui(database.db(), QStringLiteral(
            "CREATE CONSTRAINT TRIGGER termina AFTER INSERT ON RIGHE DEFERRABLE INITIALLY DEFERRED "
            "FOR EACH ROW EXECUTE FUNCTION termina()")));
    if (primaDelCommit) {
        QVERIFY(!esegui(database.db(), QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid()), "
                                                     "pg_sleep(5)")));
        QVERIFY(db::connectionLost(database.db()));
    }

    QVERIFY(!ado.TransactQuery({{QStringLiteral("INSERT INTO RIGHE (CODICE) VALUES (?)"), {"P1"}}}));
    QVERIFY(ado.lastError());
    QCOMPARE(ado.lastError()->esitoIgnoto, !primaDelCommit);
    QVERIFY(prompter.messages.isEmpty()); // the caller shows the cause
    core::ErroreDati(*ado.lastError());
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().title, QStringLiteral("Connessione interrotta"));
    QCOMPARE(prompter.last().icon, MsgIcon::Critical);
    QCOMPARE(prompter.last().text.section(u'\n', 0, 0), frase);
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::AskTransaction));
}

// The server ends the session while a window holds its transaction, between two statements: the
// question whether a transaction is open answers no at once, and a new one is not refused as
// "Transazione ancora attiva" but begun on the lost session, which tells it.
void TestUnitaDiLavoro::finitaDaFuori()
{
    PREPARA(db::testing::Postgres);
    AltraConnessione altra(database);
    QVERIFY(altra.isOpen());
    QSqlQuery pid(database.db());
    QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
    const QString processo = pid.value(0).toString();
    pid.finish();

    UnitaDiLavoro finestra = UnitaDiLavoro::propria(ado);
    QVERIFY(finestra.isAperta());
    QVERIFY(inserisci(database.db(), QStringLiteral("P1")));
    QVERIFY(!db::connectionLost(database.db()));
    QVERIFY(esegui(altra.db(), QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(processo)));

    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QVERIFY(db::connectionLost(database.db()));
    QVERIFY(prompter.messages.isEmpty());
    QCOMPARE(codici(altra.db()), QStringList());
}

// A window torn down with its work open shows no box from the unit's destructor, even when the
// undo fails: the data-access object keeps the cause and the next unit begun on it shows it, once.
void TestUnitaDiLavoro::distruttaSenzaBox()
{
    QFETCH(QString, engine);
    PREPARA(engine);

    UnitaDiLavoro finestra = UnitaDiLavoro::propria(ado);
    QString nome;
    {
        UnitaDiLavoro unita = annidataSenzaSavepoint(ado, database.db(), &nome);
        QVERIFY(unita.isAnnidata());
    }
    QVERIFY(prompter.messages.isEmpty());
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QVERIFY(finestra.annulla());

    UnitaDiLavoro prossima = UnitaDiLavoro::propria(ado);
    QVERIFY(prossima.isAperta());
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().icon, MsgIcon::Critical);
    QCOMPARE(prompter.last().title, TitoloErrore);
    QVERIFY2(prompter.last().text.contains(nome), qPrintable(prompter.last().text));
    if (engine == db::testing::SqlCipher)
        QCOMPARE(prompter.last().text, boxErrore(Errore(1, QStringLiteral("no such savepoint: ") + nome)));
    QVERIFY(prossima.annulla());
    UnitaDiLavoro terza = UnitaDiLavoro::propria(ado);
    QVERIFY(terza.annulla());
    QCOMPARE(prompter.messages.size(), 1);
}

// The data-access object goes away (the program closes it) while a window still holds its unit:
// the unit notices, holds nothing, and its work is gone with the connection.
void TestUnitaDiLavoro::accessoAiDatiChiuso()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QVERIFY(esegui(database.db(), QStringLiteral("CREATE TABLE RIGHE (CODICE VARCHAR(10) PRIMARY KEY)")));
    FakePrompter prompter;
    AltraConnessione altra(database);
    QVERIFY(altra.isOpen());
    auto ado = std::make_unique<ADOjet_Conn>();
    ado->Connetti(altra.db());

    std::optional<UnitaDiLavoro> unita = UnitaDiLavoro::propria(*ado);
    QVERIFY(unita->isAperta());
    QVERIFY(inserisci(altra.db(), QStringLiteral("C1")));
    ado.reset();
    QVERIFY(!unita->isAperta());
    QVERIFY(!unita->conferma());
    QVERIFY(!unita->annulla());
    unita.reset();
    QVERIFY(prompter.messages.isEmpty());
    QCOMPARE(codici(database.db()), QStringList());
}

QTEST_MAIN(TestUnitaDiLavoro)
#include "tst_unitadilavoro.moc"
