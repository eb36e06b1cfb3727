/*
 * Tests ADOjet_Conn against each database engine that the test support lists, using a CATEGORIE
 * table of five rows that prepara builds. Each slot opens a fresh database through PREPARA and
 * connects an ADOjet_Conn to that same QSqlDatabase. The slots then check transactions,
 * savepoints, locked reads, cursor moves, counts, bookmarks, searches, refresh and picture
 * storage. Many checks compare the test's own connection with AltraConnessione, a second
 * connection that sees only committed work. FakePrompter records each message box so that exact
 * notices can be asserted, while Avvisi and DuranteRSLock watch the notice window and the event
 * loop during a call.
 */
#include "app/core/adojet_conn.h"
#include "app/core/connessione.h"
#include "app/core/frmattesa.h"
#include "app/core/frmavvisi.h"
#include "app/core/generale.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/ui/testsupport/doubles.h"

// The macro must come before the include because the header reads it; the header supplies the raw
// sqlite3 handle type and the function API that rsLockMostraLAttesa uses.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using db::testing::TestDatabase;
using platform::FakePrompter;
using platform::MsgIcon;

namespace {

// CODICE is the primary key and DESCRIZIONE is both required and unique, so a repeated code, a
// repeated description or a null description makes an insert fail; the tests trigger these
// failures on purpose, while GRUPPO may be null and ICONA holds the picture bytes.
db::TableDef categorie()
{
    return db::TableDef(QStringLiteral("CATEGORIE"))
            .add(db::Column::text(QStringLiteral("CODICE"), 10).notNull())
            .add(db::Column::text(QStringLiteral("DESCRIZIONE"), 50).notNull())
            .add(db::Column::text(QStringLiteral("GRUPPO"), 10))
            .add(db::Column::blob(QStringLiteral("ICONA")))
            .primaryKey({QStringLiteral("CODICE")})
            .unique({QStringLiteral("DESCRIZIONE")});
}

// The function-local static is built once, on the first call, and shared by every test, so the
// address that opzioni stores stays valid for the whole run.
const db::Schema &schema()
{
    static const db::Schema s = [] {
        db::Schema made;
        made.add(categorie());
        return made;
    }();
    return s;
}

db::RecordsetOptions opzioni()
{
    // Only the schema is set here; every other option keeps its default.
    db::RecordsetOptions o;
    o.schema = &schema();
    return o;
}

// On failure the statement and the driver's error text are logged, so a failing QVERIFY around
// this call still shows the cause.
bool esegui(const QSqlDatabase &database, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(database);
    if (db::exec(q, sql, values))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Builds the insert without running it, binding values by position in the order CODICE,
// DESCRIZIONE, GRUPPO; a null QVariant binds NULL, which the NOT NULL on DESCRIZIONE refuses, and
// transactQuery relies on that for T4.
SqlFragment inserimento(const QString &codice, const QVariant &descrizione, const QVariant &gruppo = {})
{
    return {QStringLiteral("INSERT INTO CATEGORIE (CODICE, DESCRIZIONE, GRUPPO) VALUES (?, ?, ?)"),
            {codice, descrizione, gruppo}};
}

bool inserisci(const QSqlDatabase &database, const QString &codice, const QVariant &gruppo = {})
{
    // The description is derived from the code, for example "Descrizione A3", so distinct codes
    // never collide on the UNIQUE description.
    const SqlFragment f = inserimento(codice, QStringLiteral("Descrizione ") + codice, gruppo);
    return esegui(database, f.text, f.values);
}

// Five rows A1..A5; GRUPPO "X" (in either case) on A2 and A4.
bool prepara(const TestDatabase &database)
{
    QSqlDatabase connessione = database.db();
    // The tables are created on the same connection that the rows are then written to.
    if (const QSqlError e = db::createSchema(connessione, schema()); e.isValid()) {
        qWarning("%s", qPrintable(e.text()));
        return false;
    }
    // Entry i becomes row A(i+1): A1 Y, A2 X, A3 Y, A4 x, A5 null; cerca expects the criterion
    // GRUPPO = "X" to match both A2 and A4.
    const QStringList gruppi{QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("Y"),
                             QStringLiteral("x"), QString()};
    for (int i = 0; i < gruppi.size(); ++i) {
        // An empty entry becomes a null QVariant, so A5's GRUPPO is NULL rather than an empty
        // string.
        const QVariant gruppo = gruppi.at(i).isEmpty() ? QVariant() : QVariant(gruppi.at(i));
        // The first failed insert stops preparation, and the QVERIFY in PREPARA then ends the
        // test.
        if (!inserisci(database.db(), QStringLiteral("A%1").arg(i + 1), gruppo))
            return false;
    }
    return true;
}

QStringList codici(const QSqlDatabase &database)
{
    QStringList result;
    QSqlQuery q(database);
    // On a failed query the result is a one-element list holding the error text, so a QCOMPARE
    // shows the cause instead of an unexplained mismatch.
    if (!q.exec(QStringLiteral("SELECT CODICE FROM CATEGORIE ORDER BY CODICE")))
        return {q.lastError().text()};
    while (q.next())
        result.append(q.value(0).toString());
    return result;
}

// What another workstation sees: only committed rows.
class AltraConnessione : public db::testing::AltraConnessione
{
public:
    using db::testing::AltraConnessione::AltraConnessione;
    // The leading :: reaches the free codici past this member's own name, running the same sorted
    // query on the second connection.
    QStringList codici() const { return ::codici(db()); }
};

QString codice(db::Recordset *rs)
{
    // With no current row this returns "(nessuna)", so a wrong position shows up readably in a
    // QCOMPARE rather than as a value read off the rows.
    return rs->hasCurrentRow() ? rs->value(QStringLiteral("CODICE")).toString() : QStringLiteral("(nessuna)");
}

SqlFragment perCodice(const QString &codice)
{
    // CODICE is the primary key, so the set has at most one row; codes not in the table (W1, IMG,
    // ZZ) give an empty set that tests either add to or use to check empty handling.
    return {QStringLiteral("SELECT * FROM CATEGORIE WHERE CODICE = ?"), {codice}};
}

SqlFragment tutte()
{
    // Ordering by CODICE fixes positions to codes: absolute position 3 is A3, and the last row is
    // A5.
    return {QStringLiteral("SELECT CODICE, DESCRIZIONE, GRUPPO FROM CATEGORIE ORDER BY CODICE"), {}};
}

// Every text the notice window paints, with the title it had then.
struct Avvisi : QObject
{
    // titoli and testi grow together, so entry i of each comes from the same paint event.
    QStringList titoli;
    QStringList testi;

    Avvisi()
    {
        // A window already on screen paints its progress at once, as the user would see it.
        frmAvvisi *avvisi = frmAvvisi::instance();
        avvisi->show();
        // Pending events are processed before the filter goes on, so paints caused by showing the
        // window are not recorded; only paints during the call under test are.
        if (QTest::qWaitForWindowExposed(avvisi))
            QApplication::processEvents();
        avvisi->lblTesto->installEventFilter(this);
    }
    // Hands the window taken in the constructor back through release() when the watching block
    // ends.
    ~Avvisi() override { frmAvvisi::release(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every paint of the label is recorded, including repeats of the same text, so the lists
        // show what the user saw in order.
        if (event->type() == QEvent::Paint) {
            auto *testo = static_cast<QLabel *>(watched);
            // The title is read at paint time by object name from the label's window, pairing each
            // text with the title shown alongside it.
            titoli.append(testo->window()->findChild<QLabel *>(QStringLiteral("lblTitolo"))->text());
            testi.append(testo->text());
        }
        // Returning false lets the label paint normally.
        return false;
    }
};

} // namespace

// Declares `database` and `ado` in the calling scope, so it can appear only once per test
// function; the test fails if the schema or rows cannot be made, or if the connection does not
// report Connesso.
#define PREPARA(engine)                                                                            \
    VENDARO_TEST_DATABASE(database, engine);                                                       \
    QVERIFY(prepara(database));                                                                    \
    ADOjet_Conn ado;                                                                               \
    ado.Connetti(database.db());                                                                   \
    QVERIFY(ado.Connesso)

// Each slot with an addEngineRows data function runs once per engine; slots without data pick
// their engine in code.
class TestADOjet : public QObject
{
    Q_OBJECT

private slots:
    // The SQLCipher driver is registered once, before any test opens a database.
    void initTestCase() { registerSqlCipherDriver(); }

    void gestioneCommit_data() { db::testing::addEngineRows(); }
    void gestioneCommit();
    void savepoint_data();
    void savepoint();
    void transactQuery_data() { db::testing::addEngineRows(); }
    void transactQuery();
    void rsLock_data() { db::testing::addEngineRows(); }
    void rsLock();
    void rsLockMostraLAttesa();
    void rsLockRefusedOnServer();
    void connessione();
    void movimenti_data() { db::testing::addEngineRows(); }
    void movimenti();
    void recordConta_data() { db::testing::addEngineRows(); }
    void recordConta();
    void segnalibri_data() { db::testing::addEngineRows(); }
    void segnalibri();
    void cerca_data() { db::testing::addEngineRows(); }
    void cerca();
    void aggiorna_data() { db::testing::addEngineRows(); }
    void aggiorna();
    void immagini_data();
    void immagini();
    void immaginiCasiLimite_data() { db::testing::addEngineRows(); }
    void immaginiCasiLimite();
    void avvioEChiusura();
};

void TestADOjet::gestioneCommit()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    AltraConnessione altra(database);
    QVERIFY(altra.isOpen());
    FakePrompter prompter;

    // Nothing open: commit and roll back are refused, the other actions say nothing.
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::CommitTransaction));
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::RollbackTransaction));
    // Only two messages appear: AskTransaction with nothing open just returns false, while commit
    // and roll back each raise a critical notice.
    QCOMPARE(prompter.messages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(prompter.messages.at(i).icon, MsgIcon::Critical);
        QCOMPARE(prompter.messages.at(i).title, QStringLiteral("ADOjet_Conn.dll"));
    }
    QCOMPARE(prompter.messages.at(0).text,
             QStringLiteral("Impossibile Confermare una transazione senza che sia stata "
                            "precedentemente Avviata!\n"
                            "Segnalare subito al programmatore e riavviare il programma!"));
    QCOMPARE(prompter.messages.at(1).text,
             QStringLiteral("Impossibile Annullare una transazione senza che sia stata "
                            "precedentemente Avviata!\n"
                            "Segnalare subito al programmatore e riavviare il programma!"));
    // Values outside the enum are refused with no message and no lastError.
    QVERIFY(!ado.GestioneCommit(static_cast<ADOjet_Conn::TransactionAction>(4)));
    QVERIFY(!ado.GestioneCommit(static_cast<ADOjet_Conn::TransactionAction>(-1)));
    QCOMPARE(prompter.messages.size(), 2);
    QVERIFY(!ado.lastError());

    // A second begin is refused; the first transaction goes on and commits.
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    // AskTransaction reports whether a transaction is open; it does not start or end one.
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    // inserisci writes through database.db(), the same connection ado wraps, so the row joins
    // ado's open transaction.
    QVERIFY(inserisci(database.db(), QStringLiteral("B1")));
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    QCOMPARE(prompter.messages.size(), 3);
    QCOMPARE(prompter.last().icon, MsgIcon::Information);
    QCOMPARE(prompter.last().title, QStringLiteral("ADOjet_Conn.dll"));
    QCOMPARE(prompter.last().text,
             QStringLiteral("Impossibile avviare una transazione senza che sia stata "
                            "precedentemente chiusa!\n"
                            "Confermare o Annullare l'operazione in corso, prima di avviare questa!"));
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    // Before the commit the second connection cannot see B1.
    QVERIFY(!altra.codici().contains(QStringLiteral("B1")));
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::CommitTransaction));
    // After the commit no transaction is open, so a new begin is allowed again.
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QVERIFY(altra.codici().contains(QStringLiteral("B1")));

    // A roll back undoes.
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    QVERIFY(inserisci(database.db(), QStringLiteral("B2")));
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::RollbackTransaction));
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    // Even the writing connection no longer has B2 after the roll back.
    QVERIFY(!codici(database.db()).contains(QStringLiteral("B2")));
    // Still three messages: a successful begin, roll back or ask adds none.
    QCOMPARE(prompter.messages.size(), 3);
    QVERIFY(!ado.lastError());
}

void TestADOjet::savepoint_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QStringList>("committed");
    // The expected final rows are as follows: a commit keeps O1, O2 and W1, while W2 is undone
    // inside its own savepoint; a roll back keeps only the five base rows, because W1's confirmed
    // savepoint still belonged to the owner's transaction.
    const QStringList base{"A1", "A2", "A3", "A4", "A5"};
    for (const QString &engine : db::testing::engines()) {
        QTest::addRow("%s-commit", qPrintable(engine))
                << engine << true << base + QStringList{"O1", "O2", "W1"};
        QTest::addRow("%s-rollback", qPrintable(engine)) << engine << false << base;
    }
}

// A window whose begin is refused writes inside a savepoint of the open transaction.
void TestADOjet::savepoint()
{
    QFETCH(QString, engine);
    QFETCH(bool, commit);
    QFETCH(QStringList, committed);
    PREPARA(engine);
    AltraConnessione altra(database);
    FakePrompter prompter;

    // With no transaction open there is nothing to hold a savepoint, so the call returns an empty
    // name and sets lastError.
    QVERIFY(ado.ApriSavepoint().isEmpty()); // nothing to hold it
    QVERIFY(ado.lastError());

    // The owner.
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    QVERIFY(inserisci(database.db(), QStringLiteral("O1")));

    // A second writer: refused its own transaction, its work succeeds in a savepoint.
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    {
        // The guard opens a savepoint in the owner's transaction; conferma keeps its work inside
        // that transaction without committing it.
        ADOjet_Conn::SavepointGuard sp(ado);
        QVERIFY(sp.isOpen());
        // W1 is not in the table, so the set is empty and addNew has a place to insert.
        std::unique_ptr<db::Recordset> rs = ado.RSLockHIDE(perCodice("W1"), opzioni());
        QVERIFY(rs);
        QVERIFY(rs->addNew());
        QVERIFY(rs->setValue(QStringLiteral("CODICE"), QStringLiteral("W1")));
        QVERIFY(rs->setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("Scritta dal secondo")));
        QVERIFY(rs->update());
        QVERIFY(sp.conferma());
    }
    // A third writer fails on a duplicate key: only its own rows go.
    {
        ADOjet_Conn::SavepointGuard sp(ado);
        QVERIFY(sp.isOpen());
        QVERIFY(inserisci(database.db(), QStringLiteral("W2")));
        // The set holds the owner's O1; adding another O1 makes update fail on the primary key.
        std::unique_ptr<db::Recordset> rs = ado.RSLockHIDE(perCodice("O1"), opzioni());
        QVERIFY(rs);
        QVERIFY(rs->addNew());
        QVERIFY(rs->setValue(QStringLiteral("CODICE"), QStringLiteral("O1")));
        QVERIFY(rs->setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("Doppione")));
        QVERIFY(!rs->update());
        // Errore turns the recordset's error into a description, which must not be empty.
        QVERIFY(!Errore(rs->lastError()).descrizione.isEmpty());
        // leaving the handler without confirming undoes it
    }
    // W2, written in the third savepoint, is gone, while O1 and W1 remain; the codes come back
    // sorted.
    QCOMPARE(codici(database.db()), (QStringList{"A1", "A2", "A3", "A4", "A5", "O1", "W1"}));

    // The owner's transaction is still usable and still the owner's to end.
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QVERIFY(inserisci(database.db(), QStringLiteral("O2")));
    // This savepoint is opened and never confirmed; ending the transaction ends it too, so
    // confirming it afterwards fails and sets lastError.
    const QString rimasto = ado.ApriSavepoint();
    QVERIFY(!rimasto.isEmpty());
    QVERIFY(ado.GestioneCommit(commit ? ADOjet_Conn::CommitTransaction
                                      : ADOjet_Conn::RollbackTransaction));
    QVERIFY(!ado.ConfermaSavepoint(rimasto)); // it ended with the transaction
    QVERIFY(ado.lastError());
    QCOMPARE(altra.codici(), committed);
    QCOMPARE(codici(database.db()), committed);
    // The one message is the refused second begin.
    QCOMPARE(prompter.messages.size(), 1); // the refused begin
}

void TestADOjet::transactQuery()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    AltraConnessione altra(database);
    FakePrompter prompter;
    const QStringList base{"A1", "A2", "A3", "A4", "A5"};

    // Alone: a transaction of its own, all or nothing.
    QVERIFY(ado.TransactQuery({inserimento("T1", "Prima"), inserimento("T2", "Seconda")}));
    QCOMPARE(altra.codici(), (base + QStringList{"T1", "T2"}));
    // T4 binds a null DESCRIZIONE, which NOT NULL refuses; T3 is undone with it, so the second
    // connection still sees only T1 and T2.
    QVERIFY(!ado.TransactQuery({inserimento("T3", "Terza"), inserimento("T4", QVariant())}));
    QVERIFY(ado.lastError());
    QVERIFY(!ado.lastError()->descrizione.isEmpty());
    QCOMPARE(altra.codici(), (base + QStringList{"T1", "T2"}));
    // A failed batch leaves no transaction open.
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::AskTransaction));

    // Inside the owner's transaction it neither commits nor rolls back the owner's work.
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    QVERIFY(inserisci(database.db(), QStringLiteral("O1")));
    // The duplicate T1 fails the batch: T5 is undone, but the owner's O1 stays and the owner's
    // transaction stays open.
    QVERIFY(!ado.TransactQuery({inserimento("T5", "Quinta"), inserimento("T1", "Doppione")}));
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QCOMPARE(codici(database.db()), (base + QStringList{"O1", "T1", "T2"}));
    // T6 succeeds but is not committed, because the owner still holds the transaction; the owner's
    // roll back then removes both T6 and O1.
    QVERIFY(ado.TransactQuery({inserimento("T6", "Sesta")}));
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QCOMPARE(altra.codici(), (base + QStringList{"T1", "T2"}));
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::RollbackTransaction));
    QCOMPARE(altra.codici(), (base + QStringList{"T1", "T2"}));
    QCOMPARE(codici(database.db()), (base + QStringList{"T1", "T2"}));
    QVERIFY(prompter.messages.isEmpty());
}

// What the program's objects receive while RSLock runs: an event posted to another object must
// wait until RSLock has returned.
class DuranteRSLock : public QObject
{
public:
    // Installed on the application, the filter sees every event delivered to any object, including
    // altro.
    DuranteRSLock() { qApp->installEventFilter(this); }
    ~DuranteRSLock() override { qApp->removeEventFilter(this); }

    // Posts a User event to altro, then runs the call with inCorso set; if the call delivers
    // posted events, the filter sees the event while inCorso is set and marks altroDurante.
    template<typename F>
    auto run(F &&apertura)
    {
        altroDurante = false;
        // postEvent takes ownership of the event it is given.
        QCoreApplication::postEvent(&altro, new QEvent(QEvent::User));
        inCorso = true;
        // The result type is deduced, for example std::unique_ptr<db::Recordset>, and returned by
        // move.
        auto risultato = apertura();
        inCorso = false;
        return risultato;
    }
    // The posted event reaches its object once the program's events run again.
    bool altroDopo()
    {
        bool ricevuto = false;
        ricevutoDopo = &ricevuto;
        // Delivers altro's pending User event now; this returns false if the event was already
        // consumed during run, so a true result means it waited.
        QCoreApplication::sendPostedEvents(&altro, QEvent::User);
        // The pointer is cleared before the local flag goes out of scope, so the filter never
        // writes through a dangling pointer.
        ricevutoDopo = nullptr;
        return ricevuto;
    }

    QObject altro;
    bool altroDurante = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only User events sent to altro are counted, and the filter returns false so each event
        // still reaches its object.
        if (o == &altro && e->type() == QEvent::User) {
            if (inCorso)
                altroDurante = true;
            else if (ricevutoDopo)
                *ricevutoDopo = true;
        }
        return false;
    }

private:
    bool inCorso = false;
    bool *ricevutoDopo = nullptr;
};

// The SQL function ATTESA_VISIBILE() of a SQLite connection: 1 while the wait window shows its
// label, for a query to tell what the user sees while it runs.
void attesaVisibile(sqlite3_context *context, int, sqlite3_value **)
{
    // Each condition is tested only if the one before it holds: the window must exist, the window
    // and its label must be visible, and the label must show exactly that text.
    const bool visibile = frmAttesa::isLoaded() && frmAttesa::instance()->isVisible()
            && frmAttesa::instance()->lblAttesa->isVisible()
            && frmAttesa::instance()->lblAttesa->text() == QStringLiteral("Record bloccato. Attendere prego");
    // SQLite computes the value while it builds the row, so the result captures what was on screen
    // at that moment.
    sqlite3_result_int(context, visibile ? 1 : 0);
}

void TestADOjet::rsLock()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    AltraConnessione altra(database);
    FakePrompter prompter;
    DuranteRSLock durante;

    QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    // run checks that RSLock does not deliver the event posted to another object while it runs.
    std::unique_ptr<db::Recordset> rs = durante.run([&] { return ado.RSLock(perCodice("A1"), opzioni()); });
    QVERIFY(rs);
    QVERIFY(!durante.altroDurante);
    QVERIFY(durante.altroDopo());
    QVERIFY(!frmAttesa::isShown());
    // RSLock gives a server-side cursor, unlike RSDeleteReady.
    QCOMPARE(rs->cursorLocation(), db::CursorLocation::Server);
    QVERIFY(rs->setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("Modificata")));
    QVERIFY(rs->update());
    // The commit is what makes the edit visible to the second connection.
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::CommitTransaction));
    {
        QSqlQuery q(altra.db());
        QVERIFY(q.exec(QStringLiteral("SELECT DESCRIZIONE FROM CATEGORIE WHERE CODICE = 'A1'")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Modificata"));
    }

    // A query that fails reaches the caller with its cause, and the wait window is gone.
    QVERIFY(!durante.run([&] { return ado.RSLock({QStringLiteral("SELECT * FROM TABELLA_CHE_NON_CE"), {}}); }));
    QVERIFY(ado.lastError());
    QVERIFY(!ado.lastError()->descrizione.isEmpty());
    QVERIFY(!durante.altroDurante);
    QVERIFY(durante.altroDopo());
    QVERIFY(!frmAttesa::isShown());

    // RSDeleteReady: client-side and updatable.
    std::unique_ptr<db::Recordset> bulk = ado.RSDeleteReady(tutte(), opzioni());
    QVERIFY(bulk);
    QCOMPARE(bulk->cursorLocation(), db::CursorLocation::Client);
    QVERIFY(bulk->deleteCurrent());
    QCOMPARE(altra.codici().first(), QStringLiteral("A2"));
    QVERIFY(prompter.messages.isEmpty());
}

// A second workstation holding a row makes RSLock fail at once with the engine's refusal.
// The wait window shows its label while the locked query runs, every time, and is gone after.
void TestADOjet::rsLockMostraLAttesa()
{
    PREPARA(db::testing::SqlCipher);
    FakePrompter prompter;
    // The driver's handle is a void pointer to the SQLite connection; this cast holds only for the
    // SQLCipher engine, which is why this test fixes the engine.
    auto *connessione = static_cast<sqlite3 *>(database.db().driver()->handle().value<void *>());
    QVERIFY(connessione);
    // Registers the zero-argument ATTESA_VISIBILE on this connection only, with no user data and
    // no destructor.
    QCOMPARE(sqlite3_create_function_v2(connessione, "ATTESA_VISIBILE", 0, SQLITE_UTF8, nullptr, attesaVisibile,
                                        nullptr, nullptr, nullptr),
             SQLITE_OK);
    const SqlFragment query{
            QStringLiteral("SELECT CODICE, ATTESA_VISIBILE() AS ATTESA FROM CATEGORIE WHERE CODICE = ?"),
            {QStringLiteral("A1")}};
    // Run twice, to check that the window shows on each call and not only on the first.
    for (int volta = 1; volta <= 2; ++volta) {
        std::unique_ptr<db::Recordset> rs = ado.RSLock(query, opzioni());
        QVERIFY(rs);
        // 1 means the wait label was visible while SQLite produced this row.
        QCOMPARE(rs->value(QStringLiteral("ATTESA")).toInt(), 1);
        QVERIFY(!frmAttesa::isShown());
    }
    QVERIFY(prompter.messages.isEmpty());
}

void TestADOjet::rsLockRefusedOnServer()
{
    // Fixed to Postgres, because the test needs a row lock held by a second connection through
    // SELECT ... FOR UPDATE.
    PREPARA(db::testing::Postgres);
    AltraConnessione altra(database);
    QVERIFY(altra.isOpen());
    FakePrompter prompter;
    platform::FakeWaiter waiter;

    QSqlDatabase seconda = altra.db();
    // The second connection keeps A2 locked until its transaction rolls back.
    QVERIFY(seconda.transaction());
    QVERIFY(esegui(seconda, QStringLiteral("SELECT * FROM CATEGORIE WHERE CODICE = 'A2' FOR UPDATE")));
    // Were the lock waited for, the test would end on this time-out with another code.
    QVERIFY(esegui(database.db(), QStringLiteral("SET statement_timeout = '20s'")));

    QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    QVERIFY(inserisci(database.db(), QStringLiteral("O1")));
    // RSLock on the locked row fails immediately, and the driver's code is compared as text.
    QVERIFY(!ado.RSLock(perCodice("A2"), opzioni()));
    QVERIFY(ado.lastError());
    QCOMPARE(ado.lastError()->codice, QStringLiteral("55P03"));
    QVERIFY(!frmAttesa::isShown());
    // A routine's own locked read is refused the same way, and reads nothing.
    int righe = 0;
    // The callback runs once per row read, so a refused read leaves righe at 0.
    QVERIFY(!ado.LeggiBloccato(perCodice("A2"), [&](const QSqlQuery &) { ++righe; }));
    QCOMPARE(ado.lastError()->codice, QStringLiteral("55P03"));
    QCOMPARE(righe, 0);
    // A3 is not locked, so its one row is read.
    QVERIFY(ado.LeggiBloccato(perCodice("A3"), [&](const QSqlQuery &) { ++righe; }));
    QCOMPARE(righe, 1);

    // The editing transaction survives the refusal: other rows lock, and it commits.
    std::unique_ptr<db::Recordset> rs = ado.RSLockHIDE(perCodice("A3"), opzioni());
    QVERIFY(rs);
    QVERIFY(rs->setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("Bloccata da noi")));
    QVERIFY(rs->update());
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::CommitTransaction));
    // The roll back releases the second connection's lock on A2.
    QVERIFY(seconda.rollback());
    // O1 came through the refusals and was committed with the A3 edit.
    QCOMPARE(altra.codici(), (QStringList{"A1", "A2", "A3", "A4", "A5", "O1"}));

    // Outside a transaction nothing is locked.
    QVERIFY(seconda.transaction());
    QVERIFY(esegui(seconda, QStringLiteral("SELECT * FROM CATEGORIE WHERE CODICE = 'A2' FOR UPDATE")));
    // Without an open transaction, RSLockHIDE opens the row that another connection holds locked.
    QVERIFY(ado.RSLockHIDE(perCodice("A2"), opzioni()));
    QVERIFY(seconda.rollback());
    QVERIFY(prompter.messages.isEmpty());
}

void TestADOjet::connessione()
{
    VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
    QVERIFY(prepara(database));
    FakePrompter prompter;
    ADOjet_Conn ado;

    // A default QSqlDatabase is invalid: Connetti refuses it with a notice and leaves Connesso
    // false.
    ado.Connetti(QSqlDatabase());
    QVERIFY(!ado.Connesso);
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().icon, MsgIcon::Exclamation);
    QCOMPARE(prompter.last().title, QStringLiteral("ADOCONN.DLL"));
    QCOMPARE(prompter.last().text, QStringLiteral("Connessione nulla!"));
    // Recordset returns null when there is no connection.
    QVERIFY(!ado.Recordset(tutte(), false));
    QVERIFY(ado.lastError());
    // RSDeleteReady returns an object even without a connection, but a closed one, so callers must
    // check isOpen and not only the pointer.
    std::unique_ptr<db::Recordset> mai = ado.RSDeleteReady(tutte());
    QVERIFY(mai);
    QVERIFY(!mai->isOpen());
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    QVERIFY(ado.lastError());

    ado.Connetti(database.db());
    QVERIFY(ado.Connesso);
    // Connessione exposes the same named connection that the test opened.
    QCOMPARE(ado.Connessione().connectionName(), database.connectionName());
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    // While a transaction is open, Connessione() returns an invalid database and shows a notice;
    // after the commit it is valid again.
    QVERIFY(!ado.Connessione().isValid());
    QCOMPARE(prompter.messages.size(), 2);
    QCOMPARE(prompter.last().icon, MsgIcon::Information);
    QCOMPARE(prompter.last().title, platform::programTitle());
    QCOMPARE(prompter.last().text,
             QStringLiteral("Risulta una transazione attiva\n"
                            "Confermare o annullare le operazioni di memorizzazione prima di procedere!"));
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::CommitTransaction));
    QVERIFY(ado.Connessione().isValid());

    // The default is "adUseServer"; an unknown name keeps the previous value and raises a notice
    // with no icon.
    QCOMPARE(ado.strCursorLocation(), QStringLiteral("adUseServer"));
    ado.setStrCursorLocation(QStringLiteral("adUseClient"));
    QCOMPARE(ado.strCursorLocation(), QStringLiteral("adUseClient"));
    ado.setStrCursorLocation(QStringLiteral("adUseBoth"));
    QCOMPARE(ado.strCursorLocation(), QStringLiteral("adUseClient"));
    QCOMPARE(prompter.messages.size(), 3);
    QCOMPARE(prompter.last().text, QStringLiteral("Cursore non riconosciuto!"));
    QCOMPARE(prompter.last().icon, MsgIcon::None);
    QCOMPARE(prompter.last().title, platform::programTitle());

    // Closing ends the transaction with the connection.
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    // Chiudi also closes the database and clears the transaction state.
    ado.Chiudi();
    QVERIFY(!ado.Connesso);
    QVERIFY(!ado.GestioneCommit(ADOjet_Conn::AskTransaction));
    QVERIFY(!database.db().isOpen());
}

void TestADOjet::movimenti()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    FakePrompter prompter;
    // The same moves are checked on a client-side and on a server-side recordset.
    for (bool server : {false, true}) {
        std::unique_ptr<db::Recordset> rs = ado.Recordset(tutte(), server);
        QVERIFY(rs);
        db::Recordset *r = rs.get();
        QVERIFY(ado.MuoviUltimo(r));
        QCOMPARE(codice(r), QStringLiteral("A5"));
        // The moves stop at the ends: Avanti on A5 stays on A5, and Indietro on A1 stays on A1.
        QVERIFY(ado.MuoviAvanti(r));
        QCOMPARE(codice(r), QStringLiteral("A5"));
        QVERIFY(ado.MuoviPrimo(r));
        QCOMPARE(codice(r), QStringLiteral("A1"));
        QVERIFY(ado.MuoviIndietro(r));
        QCOMPARE(codice(r), QStringLiteral("A1"));
        QVERIFY(ado.MuoviAvanti(r));
        QCOMPARE(codice(r), QStringLiteral("A2"));
        QVERIFY(ado.MuoviIndietro(r));
        QCOMPARE(codice(r), QStringLiteral("A1"));
        // From before the first and after the last row they come back onto the rows.
        QVERIFY(r->movePrevious() && r->isBOF());
        QVERIFY(ado.MuoviIndietro(r));
        QCOMPARE(codice(r), QStringLiteral("A1"));
        QVERIFY(r->moveLast() && r->moveNext() && r->isEOF());
        QVERIFY(ado.MuoviAvanti(r));
        QCOMPARE(codice(r), QStringLiteral("A5"));
        // RecordVuoto is false while the set has rows.
        QVERIFY(!ado.RecordVuoto(r));
    }

    // ZZ matches nothing, giving an empty but open set: every move fails quietly.
    std::unique_ptr<db::Recordset> vuoto = ado.Recordset(perCodice("ZZ"), false);
    QVERIFY(vuoto);
    QVERIFY(ado.RecordVuoto(vuoto.get()));
    QVERIFY(!ado.MuoviPrimo(vuoto.get()));
    QVERIFY(!ado.MuoviIndietro(vuoto.get()));
    QVERIFY(!ado.MuoviAvanti(vuoto.get()));
    QVERIFY(!ado.MuoviUltimo(vuoto.get()));
    // A null recordset is refused with no message.
    QVERIFY(!ado.MuoviAvanti(nullptr));
    QVERIFY(prompter.messages.isEmpty());

    // On a closed set MuoviPrimo fails silently; the single notice comes from RecordVuoto, as its
    // title shows.
    vuoto->close();
    QVERIFY(!ado.MuoviPrimo(vuoto.get()));
    QVERIFY(!ado.RecordVuoto(vuoto.get()));
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().icon, MsgIcon::Exclamation);
    QCOMPARE(prompter.last().title, QStringLiteral("ADOjet_Conn (RecordVuoto)"));
    QCOMPARE(prompter.last().text, QStringLiteral("Il RecordSet è chiuso"));
}

void TestADOjet::recordConta()
{
    QFETCH(QString, engine);
    PREPARA(engine);

    std::unique_ptr<db::Recordset> server = ado.Recordset(tutte(), true);
    std::unique_ptr<db::Recordset> client = ado.Recordset(tutte(), false);
    QVERIFY(server && client);
    // A server-side set reports -1 for its own count.
    QCOMPARE(server->recordCount(), -1); // cannot count by itself
    QVERIFY(server->setAbsolutePosition(3));
    // RecordConta counts 5 and leaves the cursor on A3, where it was.
    QCOMPARE(ado.RecordConta(server.get()), 5);
    QCOMPARE(codice(server.get()), QStringLiteral("A3"));

    // The server-side count runs the query again; the client-side one counts its rows.
    QVERIFY(inserisci(database.db(), QStringLiteral("A6")));
    // The server-side count runs the query again, so the later A6 shows as 6; the client set
    // counted when it opened, so it stays 5.
    QCOMPARE(ado.RecordConta(server.get()), 6);
    QCOMPARE(codice(server.get()), QStringLiteral("A3"));
    QCOMPARE(ado.RecordConta(client.get()), 5);

    client->close();
    // A closed set and a null pointer both give -1; the null case also sets lastError.
    QCOMPARE(ado.RecordConta(client.get()), -1);
    QCOMPARE(ado.RecordConta(nullptr), -1);
    QVERIFY(ado.lastError());
}

void TestADOjet::segnalibri()
{
    QFETCH(QString, engine);
    PREPARA(engine);

    // Server-side sets give no bookmarks; an Empty one on a row does not move.
    std::unique_ptr<db::Recordset> server = ado.Recordset(tutte(), true);
    QVERIFY(server->setAbsolutePosition(3));
    // A server-side set gives an invalid bookmark.
    const QVariant vuoto = ado.SegnalibroCrea(server.get());
    QVERIFY(!vuoto.isValid());
    // Setting an invalid bookmark while on a row returns false and leaves the row in place.
    QVERIFY(!ado.SegnalibroSetta(server.get(), vuoto));
    QCOMPARE(codice(server.get()), QStringLiteral("A3"));
    // Empty after the last row goes to the last, before the first to the first.
    QVERIFY(server->moveLast() && server->moveNext());
    QVERIFY(ado.SegnalibroSetta(server.get(), vuoto));
    QCOMPARE(codice(server.get()), QStringLiteral("A5"));
    QVERIFY(server->moveFirst() && server->movePrevious());
    QVERIFY(ado.SegnalibroSetta(server.get(), vuoto));
    QCOMPARE(codice(server.get()), QStringLiteral("A1"));

    // Client-side: back to the row, also in the recordset opened again.
    std::unique_ptr<db::Recordset> client = ado.Recordset(tutte(), false);
    QVERIFY(client->setAbsolutePosition(3));
    // A client-side set gives a valid bookmark for A3.
    const QVariant segno = ado.SegnalibroCrea(client.get());
    QVERIFY(segno.isValid());
    QVERIFY(client->moveFirst());
    QVERIFY(ado.SegnalibroSetta(client.get(), segno));
    QCOMPARE(codice(client.get()), QStringLiteral("A3"));
    std::unique_ptr<db::Recordset> riaperto = ado.Recordset(tutte(), false);
    // The bookmark is not tied to the recordset that made it: a new set over the same query
    // reaches A3 too.
    QVERIFY(ado.SegnalibroSetta(riaperto.get(), segno));
    QCOMPARE(codice(riaperto.get()), QStringLiteral("A3"));

    // A bookmark beyond the rows goes to the last row.
    QVERIFY(client->moveFirst());
    // A bookmark past the five rows lands on the last one, A5.
    QVERIFY(ado.SegnalibroSetta(client.get(), QVariant(99)));
    QCOMPARE(codice(client.get()), QStringLiteral("A5"));

    // No bookmark off the rows; nothing to do on an empty set.
    QVERIFY(client->moveNext() && client->isEOF());
    // No bookmark can be taken while past the last row.
    QVERIFY(!ado.SegnalibroCrea(client.get()).isValid());
    std::unique_ptr<db::Recordset> nessuna = ado.Recordset(perCodice("ZZ"), false);
    // An empty set refuses any bookmark.
    QVERIFY(!ado.SegnalibroSetta(nessuna.get(), segno));
}

void TestADOjet::cerca()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    FakePrompter prompter;
    std::unique_ptr<db::Recordset> rs = ado.Recordset(tutte(), false);
    db::Recordset *r = rs.get();
    const db::Criterion gruppoX = db::Criterion::equal(QStringLiteral("GRUPPO"), QStringLiteral("X"));
    const db::Criterion gruppoY = db::Criterion::equal(QStringLiteral("GRUPPO"), QStringLiteral("Y"));

    // The same criterion steps through the matches and wraps around.
    QCOMPARE(ado.Cerca(r, gruppoX, true), qint16(0));
    QCOMPARE(codice(r), QStringLiteral("A2"));
    QCOMPARE(ado.Cerca(r, gruppoX, true), qint16(0));
    QCOMPARE(codice(r), QStringLiteral("A4"));
    QCOMPARE(ado.Cerca(r, gruppoX, true), qint16(0));
    QCOMPARE(codice(r), QStringLiteral("A2"));
    // A new criterion starts again from the first row, which counts.
    QCOMPARE(ado.Cerca(r, gruppoY, true), qint16(0));
    QCOMPARE(codice(r), QStringLiteral("A1"));
    QCOMPARE(ado.Cerca(r, gruppoY, true), qint16(0));
    QCOMPARE(codice(r), QStringLiteral("A3"));
    QVERIFY(prompter.messages.isEmpty());

    // Nothing matches: the notice when asked, and the row stays.
    const db::Criterion nessuno = db::Criterion::equal(QStringLiteral("GRUPPO"), QStringLiteral("Z"));
    // No match returns 1 and leaves the row on A3; the third argument true asks for the notice.
    QCOMPARE(ado.Cerca(r, nessuno, true), qint16(1));
    QCOMPARE(codice(r), QStringLiteral("A3"));
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().icon, MsgIcon::Information);
    QCOMPARE(prompter.last().title, QStringLiteral("ADOjet_Conn DLL Engine"));
    QCOMPARE(prompter.last().text, QStringLiteral("Nessun elemento trovato.\nFine della ricerca!"));
    // With false, the same no-match result of 1 raises no notice.
    QCOMPARE(ado.Cerca(r, db::Criterion::like(QStringLiteral("DESCRIZIONE"), QStringLiteral("*Q*")), false),
             qint16(1));
    QCOMPARE(codice(r), QStringLiteral("A3"));
    QCOMPARE(prompter.messages.size(), 1);

    // No current row: -1 and nothing else.
    QVERIFY(r->moveLast() && r->moveNext());
    // With no current row the result is -1, no notice is shown, and the cursor stays past the end.
    QCOMPARE(ado.Cerca(r, gruppoX, true), qint16(-1));
    QVERIFY(r->isEOF());
    QCOMPARE(ado.Cerca(nullptr, gruppoX, true), qint16(-1));
    // A column the recordset lacks is a failure with its cause.
    QVERIFY(r->moveFirst());
    // An unknown column gives -1 and sets lastError, and the cursor does not move.
    QCOMPARE(ado.Cerca(r, db::Criterion::equal(QStringLiteral("MANCANTE"), 1), true), qint16(-1));
    QVERIFY(ado.lastError());
    QCOMPARE(codice(r), QStringLiteral("A1"));
}

void TestADOjet::aggiorna()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    std::unique_ptr<db::Recordset> rs = ado.RSDeleteReady(tutte(), opzioni());
    // Position 4 of the sorted client set is A4.
    QVERIFY(rs->setAbsolutePosition(4));
    // Both changes go through the same connection after the set was opened, so only a refresh can
    // show them.
    QVERIFY(esegui(database.db(), QStringLiteral("UPDATE CATEGORIE SET DESCRIZIONE = ? WHERE CODICE = ?"),
                   {QStringLiteral("Cambiata"), QStringLiteral("A4")}));
    QVERIFY(esegui(database.db(), QStringLiteral("DELETE FROM CATEGORIE WHERE CODICE = ?"), {"A1"}));
    // After Aggiorna the cursor is still on A4, although A1's delete moves A4 to position 3, and
    // the row shows the new description and a count of 4.
    ado.Aggiorna(rs.get());
    QCOMPARE(codice(rs.get()), QStringLiteral("A4"));
    QCOMPARE(rs->value(QStringLiteral("DESCRIZIONE")).toString(), QStringLiteral("Cambiata"));
    QCOMPARE(rs->recordCount(), 4);

    // Failures are ignored: a pending edit cannot be read again, and the row stays.
    QVERIFY(rs->setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("In modifica")));
    ado.Aggiorna(rs.get());
    QCOMPARE(codice(rs.get()), QStringLiteral("A4"));
    QVERIFY(!ado.lastError());
    // A null pointer is accepted and does nothing.
    ado.Aggiorna(nullptr);
}

void TestADOjet::immagini_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("dimensione");
    QTest::addColumn<QStringList>("caricamento"); // what the notice shows while storing
    QTest::addColumn<QStringList>("prelievo");    // ... and while reading back

    // Builds an expected list that starts with an empty text and then has blocchi texts of
    // "partenza + passo·i byte di totale totali!". For example, testi(300, 614401, 2048, 2048)
    // runs from "2048 byte di 614401 totali!" up to "614400 byte di 614401 totali!".
    const auto testi = [](int blocchi, qint64 totale, qint64 partenza, qint64 passo) {
        QStringList t{QString()};
        for (int i = 0; i < blocchi; ++i) {
            t.append(QStringLiteral("%1 byte di %2 totali!").arg(partenza + passo * i).arg(totale));
        }
        return t;
    };
    for (const QString &engine : db::testing::engines()) {
        // Sizes up to 614400 bytes, which is 300 blocks of 2048, show no notice at all.
        QTest::addRow("%s-4096", qPrintable(engine)) << engine << 4096 << QStringList() << QStringList();
        QTest::addRow("%s-614400", qPrintable(engine)) << engine << 614400 << QStringList() << QStringList();
        // Past the threshold: every block while storing, from block 301 on while reading.
        QTest::addRow("%s-614401", qPrintable(engine))
                << engine << 614401 << testi(300, 614401, 2048, 2048) << QStringList{QString()};
        // 616449 bytes is 301 blocks of 2048 plus one byte. Storing shows 301 counts ending at
        // 616448. Reading shows one count, at 614401, because passo is 0.
        QTest::addRow("%s-616449", qPrintable(engine))
                << engine << 616449 << testi(301, 616449, 2048, 2048) << testi(1, 616449, 614401, 0);
    }
}

void TestADOjet::immagini()
{
    QFETCH(QString, engine);
    QFETCH(int, dimensione);
    QFETCH(QStringList, caricamento);
    QFETCH(QStringList, prelievo);
    PREPARA(engine);
    FakePrompter prompter;
    QTemporaryDir cartella;

    // Byte i is (7·i + i/2048) mod 256, so the pattern shifts from block to block, and a dropped
    // or reordered block changes the bytes.
    QByteArray dati(dimensione, Qt::Uninitialized);
    for (int i = 0; i < dimensione; ++i)
        dati[i] = char((i * 7 + i / 2048) & 0xff);
    const QString origine = cartella.filePath(QStringLiteral("origine.ico"));
    {
        QFile f(origine);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(dati), qint64(dimensione));
    }

    QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
    // IMG is not in the table, so the locked set is empty and ready for addNew.
    std::unique_ptr<db::Recordset> rs = ado.RSLock(perCodice("IMG"), opzioni());
    QVERIFY(rs);
    QVERIFY(rs->addNew());
    QVERIFY(rs->setValue(QStringLiteral("CODICE"), QStringLiteral("IMG")));
    {
        Avvisi avvisi;
        // Besides loading the file into ICONA, the call sets DESCRIZIONE to the last argument,
        // which is checked after reading back.
        QVERIFY(ado.SalvaImmagineSuDB(rs.get(), QStringLiteral("ICONA"), QStringLiteral("ICONA"), origine,
                                      QStringLiteral("DESCRIZIONE"), QStringLiteral("Con immagine")));
        // The notice window is unloaded by the time the call returns.
        QVERIFY(!frmAvvisi::isLoaded());
        QCOMPARE(avvisi.testi, caricamento);
        if (!caricamento.isEmpty())
            QCOMPARE(avvisi.titoli.first(), QStringLiteral("Caricamento Immagine"));
    }
    // The row and its picture reach the database only with update and the commit that follows.
    QVERIFY(rs->update());
    QVERIFY(ado.GestioneCommit(ADOjet_Conn::CommitTransaction));

    // A separate client-side read shows what was actually stored.
    std::unique_ptr<db::Recordset> letto = ado.Recordset(perCodice("IMG"), false, opzioni());
    QVERIFY(letto);
    QCOMPARE(letto->value(QStringLiteral("DESCRIZIONE")).toString(), QStringLiteral("Con immagine"));
    QCOMPARE(letto->value(QStringLiteral("ICONA")).toByteArray().size(), dimensione);
    // The target sits under folders that do not exist yet; the byte-for-byte check below shows
    // that the call creates them.
    const QString copia = cartella.filePath(QStringLiteral("nuova/cartella/copia.ico"));
    {
        Avvisi avvisi;
        QVERIFY(ado.SalvaImmagineSuFile(letto.get(), QStringLiteral("ICONA"), copia));
        QVERIFY(!frmAvvisi::isLoaded());
        QCOMPARE(avvisi.testi, prelievo);
        if (!prelievo.isEmpty())
            QCOMPARE(avvisi.titoli.first(), QStringLiteral("Prelievo Immagine"));
    }
    QFile f(copia);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll() == dati);
    QVERIFY(prompter.messages.isEmpty());
}

void TestADOjet::immaginiCasiLimite()
{
    QFETCH(QString, engine);
    PREPARA(engine);
    FakePrompter prompter;
    QTemporaryDir cartella;
    const QString destinazione = cartella.filePath(QStringLiteral("uscita.ico"));

    // A Null field, and a recordset past its last row, write no file.
    std::unique_ptr<db::Recordset> rs = ado.RSLockHIDE(perCodice("A1"), opzioni());
    QVERIFY(rs);
    // A Null field returns true but writes no file.
    QVERIFY(ado.SalvaImmagineSuFile(rs.get(), QStringLiteral("ICONA"), destinazione));
    QVERIFY(!QFile::exists(destinazione));
    QVERIFY(rs->moveNext() && rs->isEOF());
    QVERIFY(ado.SalvaImmagineSuFile(rs.get(), QStringLiteral("ICONA"), destinazione));
    QVERIFY(!QFile::exists(destinazione));

    // No row to put the picture in: told, nothing changes.
    QVERIFY(!ado.SalvaImmagineSuDB(rs.get(), QStringLiteral("ICONA"), QStringLiteral("Icona"), destinazione));
    QVERIFY(!ado.lastError());
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.last().icon, MsgIcon::Exclamation);
    QCOMPARE(prompter.last().title, platform::programTitle());
    QCOMPARE(prompter.last().text,
             QStringLiteral("Icona non ha trovato la corrispondenza nel database (Tipologia-Immagini)"));

    // A file that cannot be read fails with its cause, and the row keeps its picture.
    QVERIFY(rs->moveFirst());
    // The value sits only in the row's buffer until the update below.
    QVERIFY(rs->setValue(QStringLiteral("ICONA"), QByteArray("vecchia")));
    // An unreadable file fails with a described error, hides the notice window and leaves the
    // buffered bytes untouched.
    QVERIFY(!ado.SalvaImmagineSuDB(rs.get(), QStringLiteral("ICONA"), QStringLiteral("ICONA"),
                                   cartella.filePath(QStringLiteral("non_esiste.ico"))));
    QVERIFY(ado.lastError());
    QVERIFY(!ado.lastError()->descrizione.isEmpty());
    QVERIFY(!frmAvvisi::isLoaded());
    QCOMPARE(rs->value(QStringLiteral("ICONA")).toByteArray(), QByteArray("vecchia"));

    // A folder that cannot be made is a failure too.
    QFile ostacolo(cartella.filePath(QStringLiteral("file")));
    QVERIFY(ostacolo.open(QIODevice::WriteOnly));
    ostacolo.close();
    QVERIFY(rs->update());
    QVERIFY(!ado.SalvaImmagineSuFile(rs.get(), QStringLiteral("ICONA"),
                                     cartella.filePath(QStringLiteral("file/sotto/uscita.ico"))));
    // The failure sets the numero that the test expects.
    QCOMPARE(ado.lastError()->numero, 76L);
    // The same bytes do write to a path whose folder exists.
    QVERIFY(ado.SalvaImmagineSuFile(rs.get(), QStringLiteral("ICONA"), destinazione));
    QFile scritto(destinazione);
    QVERIFY(scritto.open(QIODevice::ReadOnly));
    QCOMPARE(scritto.readAll(), QByteArray("vecchia"));
    QCOMPARE(prompter.messages.size(), 1);
}

// The start-up makes the one object over the one connection; the shut-down releases both.
void TestADOjet::avvioEChiusura()
{
    FakePrompter prompter;
    // Global state is reset so that nothing from earlier tests reaches the start-up.
    core::reset();
    core::Variabili &v = core::vars();
    QDir().mkpath(core::ProgramFolder());
    v.strPercorsoDatabase = core::ProgramFolder() + QStringLiteral("db.mdb");
    // Any file left from an earlier run is removed, so the encrypted database is created fresh.
    QFile::remove(v.strPercorsoDatabase);
    {
        db::ConnectionText file;
        file.driver = QStringLiteral("QSQLCIPHER");
        file.file = v.strPercorsoDatabase;
        file.password = QStringLiteral("WODX");
        // openDatabase returns an invalid error when it succeeds; the connection is registered
        // under the name "crea".
        QVERIFY(!db::openDatabase(file, QStringLiteral("crea")).isValid());
        // false looks up the already opened connection without opening it again.
        QSqlDatabase crea = QSqlDatabase::database(QStringLiteral("crea"), false);
        QVERIFY(esegui(crea, QStringLiteral("CREATE TABLE VERSIONI_SCHEMA (VERSIONE INTEGER PRIMARY KEY)")));
        QVERIFY(esegui(crea, QStringLiteral("CREATE TABLE prova (x INTEGER)")));
        // The one known row lets the test confirm that the start-up opened this file.
        QVERIFY(esegui(crea, QStringLiteral("INSERT INTO prova (x) VALUES (7)")));
    }
    // The creating connection is closed first, so only the connection the start-up opens remains.
    db::closeDatabase(QStringLiteral("crea"));

    QVERIFY(core::ApriConnessione());
    QVERIFY(v.objADOjet);
    QVERIFY(v.objADOjet->Connesso);
    // The object the start-up makes wraps the same connection that cnnDatabase names.
    QCOMPARE(v.objADOjet->Connessione().connectionName(), v.cnnDatabase.connectionName());
    std::unique_ptr<db::Recordset> rs =
            v.objADOjet->Recordset({QStringLiteral("SELECT x FROM prova"), {}}, false);
    QVERIFY(rs);
    QCOMPARE(rs->value(0).toInt(), 7);
    // The recordset is released before shut-down, so none outlives the connection.
    rs.reset();

    core::ChiudiDatabase();
    QVERIFY(!v.objADOjet);
    // The shut-down also removes the connection from Qt's named connections.
    QVERIFY(!QSqlDatabase::contains(QString::fromLatin1(core::NomeConnessione)));
    QVERIFY(prompter.messages.isEmpty());
    QFile::remove(v.strPercorsoDatabase);
    core::reset();
}

// QTEST_MAIN builds a QApplication here, which the notice and wait windows need.
QTEST_MAIN(TestADOjet)
#include "tst_adojet.moc"
