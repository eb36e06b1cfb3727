/*
 * Tests the NR_RIGA column that orders an invoice's lines. The first test builds a version-1
 * database on each engine and puts two lines in it. It then lets the program's start-up open that
 * database and bring it up to date, and checks the recorded versions, the indexes, the Postgres
 * storage option and the untouched old rows. The second test fills the full schema directly. It
 * checks the SQL order `OrdineRigheFattura` and the numbers `ProssimoNrRiga` hands out, including
 * a failure when the next number would overflow. `init` and `cleanup` reset the fixture and remove
 * the file database, so each engine row starts empty.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/adojet_conn.h"
#include "app/core/avvio.h"
#include "app/core/generale.h"
#include "app/documents/righefattura.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/rows.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/ui/testsupport/doubles.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <limits>

namespace {

// The program's tables as a database of version 1 had them: without the columns that later
// versions added.
db::Schema schemaVersione1()
{
    db::Schema s;
    // `t` is taken by value, so trimming its columns and indexes edits a copy and leaves the
    // fixture's full schema as it was.
    for (db::TableDef t : masterfixture::schemaCompleto().tables()) {
        if (t.version > 1)
            continue;
        t.columns.removeIf([](const db::Column &c) { return c.version > 1; });
        t.indexes.removeIf([](const db::Index &i) { return i.version > 1; });
        s.add(t);
    }
    return s;
}

// Runs one statement with positional values through `db::exec`; on failure it prints the SQL with
// the driver's error, so a failing `QVERIFY` shows the cause.
bool esegui(QSqlDatabase d, const QString &sql, const QVariantList &valori = {})
{
    QSqlQuery q(d);
    if (!db::exec(q, sql, valori)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Writes a line with only its key, invoice and number; a null `QVariant` as `nrRiga` leaves
// NR_RIGA null, as in a line that has no place yet.
bool riga(QSqlDatabase d, const QString &codice, const QString &fattura, const QVariant &nrRiga)
{
    return esegui(d,
                  QStringLiteral("INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, NR_RIGA)"
                                 " VALUES (?, ?, ?)"),
                  {codice, fattura, nrRiga});
}

// The number a successful ProssimoNrRiga gives; nothing after a failure.
std::optional<qint32> numero(const Esito<qint32> &esito)
{
    return esito ? std::optional<qint32>(*esito) : std::nullopt;
}

} // namespace

// The order of an invoice's lines: the column that keeps it, brought to older databases at
// start-up, the number of a new line and the order the lines are listed in.
class tst_RigheFattura : public QObject
{
    Q_OBJECT

    std::unique_ptr<platform::FakePrompter> prompter;
    // Both doubles are made again in each `init` and released in each `cleanup`, so no test row
    // sees an earlier row's recorded messages.
    std::unique_ptr<platform::FakeWaiter> waiter;

private slots:
    void init()
    {
        fixture::pulisci();
        registerSqlCipherDriver();
        // The static initialiser runs the registration only on the first `init` of the process;
        // later rows reuse the registered tables.
        static const bool registrate = warehouse::RegistraTutteLeTabelle(db::registry());
        Q_UNUSED(registrate);
        prompter = std::make_unique<platform::FakePrompter>();
        waiter = std::make_unique<platform::FakeWaiter>();
    }

    void cleanup()
    {
        fixture::pulisci();
        prompter.reset();
        waiter.reset();
        // The SQLCipher row leaves its file in the program folder; removing it keeps the next
        // row's start-up from finding an old database.
        QFile::remove(core::ProgramFolder() + QStringLiteral("db.mdb"));
    }

    void avvioAggiungeNrRiga_data() { db::testing::addEngineRows(); }

    // A database of version 1 with invoice lines, opened by the program: the lines keep their
    // values and get an empty NR_RIGA, and the version is recorded.
    void avvioAggiungeNrRiga()
    {
        QFETCH(QString, engine);
        std::unique_ptr<db::testing::TestDatabase> server;
        const QString file = core::ProgramFolder() + QStringLiteral("db.mdb");
        QDir().mkpath(core::ProgramFolder());
        QFile::remove(file);
        QSqlDatabase vecchio;
        // On Postgres the old database is the test server's. Its connection text is written to the
        // machine setting, so the program's start-up opens the same server. On the file engine the
        // database is the program folder's `db.mdb`, opened under the name "vecchio".
        if (engine == db::testing::Postgres) {
            server = std::make_unique<db::testing::TestDatabase>(engine);
            // No server: a run that must have one fails, any other run skips this row.
            if (!server->isOpen()) {
                if (server->mustFail())
                    QFAIL(qPrintable(server->problem()));
                QSKIP(qPrintable(server->problem()));
            }
            fixture::scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\Vendaro"),
                                    QStringLiteral("ConnessioneServer"), server->connection().toString());
            vecchio = server->db();
        } else {
            db::ConnectionText conn;
            conn.driver = QStringLiteral("QSQLCIPHER");
            conn.file = file;
            conn.password = QStringLiteral("WODX");
            QCOMPARE(db::openDatabase(conn, QStringLiteral("vecchio")).text(), QString());
            vecchio = QSqlDatabase::database(QStringLiteral("vecchio"), false);
        }
        QCOMPARE(db::createSchema(vecchio, schemaVersione1()).text(), QString());
        // Guards the premise: if the version-1 schema already had NR_RIGA, start-up would have
        // nothing to add and the test would prove nothing.
        QVERIFY(!vecchio.record(QStringLiteral("FATTURE_ATTIVE_CORPO")).contains(QStringLiteral("NR_RIGA")));
        // Two lines of F1 in one multi-row insert: R1 with a price of 12345 and R2 with a null
        // price. The comparison below shows that the upgrade keeps both the value and the null.
        QVERIFY(esegui(vecchio,
                       QStringLiteral("INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA,"
                                      " ARTICOLO_NOME, PREZZO_RIGA) VALUES (?, ?, ?, ?), (?, ?, ?, ?)"),
                       {"R1", "F1", "Vite", 12345, "R2", "F1", "Dado", QVariant()}));
        // The file must be closed before start-up opens it again. The local handle is cleared
        // first, so no copy of the connection is still held when it is closed. The server's
        // database stays with `server`, which lives to the end of the test.
        if (!server) {
            vecchio = QSqlDatabase();
            db::closeDatabase(QStringLiteral("vecchio"));
        }

        // Start-up opens the database named by the program's settings and applies the missing
        // versions; an empty prompter list means it asked and warned nothing.
        core::InizializzaPercorsi();
        QCOMPARE(prompter->texts(), QStringList());
        const QSqlDatabase &d = core::vars().cnnDatabase;
        QVERIFY(d.isOpen());
        QCOMPARE(db::appliedVersions(d), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
        // Version 7 leaves half of each page of the movements free on the server.
        if (engine == db::testing::Postgres) {
            QCOMPARE(db::testing::rows(
                             d, QStringLiteral("SELECT array_to_string(reloptions, ',') FROM pg_class "
                                               "WHERE relname = 'magazzino'")),
                     QStringList{"fillfactor=50"});
        }
        // Version 3 indexes the names the movement list looks up, version 5 its totals, version 6
        // the order of the movement print; version 8 puts the supplier into the index of the
        // article names in place of the one without it.
        const QString indici = engine == db::testing::Postgres
                ? QStringLiteral("SELECT upper(indexname) FROM pg_indexes WHERE upper(indexname) IN ")
                : QStringLiteral("SELECT upper(name) FROM sqlite_master WHERE name IN ");
        // Four names are asked for and three are expected back: the plain description index must
        // be gone once version 8 has replaced it.
        QCOMPARE(db::testing::rows(d, indici + QStringLiteral("('IX_MAGAZZINO_DESCRIZIONE', "
                                                              "'IX_MAGAZZINO_DESCRIZIONE_FORNITORE', "
                                                              "'IX_MAGAZZINO_ELENCO', "
                                                              "'IX_MAGAZZINO_TOTALI') ORDER BY 1")),
                 (QStringList{"IX_MAGAZZINO_DESCRIZIONE_FORNITORE", "IX_MAGAZZINO_ELENCO",
                              "IX_MAGAZZINO_TOTALI"}));
        // `rows` shows a null as the text NULL, so "R2|F1|Dado|NULL|NULL" means the null price
        // stayed null and NR_RIGA was added empty, not filled with 0.
        QCOMPARE(db::testing::rows(d, QStringLiteral("SELECT CODICE, CODICE_FATTURA_TESTA, ARTICOLO_NOME,"
                                                     " PREZZO_RIGA, NR_RIGA FROM FATTURE_ATTIVE_CORPO"
                                                     " ORDER BY CODICE")),
                 QStringList({"R1|F1|Vite|12345|NULL", "R2|F1|Dado|NULL|NULL"}));
        // Both lines of F1 have a null number, so the first number handed out is 1.
        QCOMPARE(numero(documents::ProssimoNrRiga(QStringLiteral("F1"))), std::optional<qint32>(1));
        fixture::pulisci();
    }

    void ordineENumero_data() { db::testing::addEngineRows(); }

    // Lines with a number come first, by number; the others after them, by key ignoring case.
    void ordineENumero()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase d = database.db();
        QCOMPARE(db::createSchema(d, masterfixture::schemaCompleto()).text(), QString());
        // Numbers 2, none, 1, none, 10 and 3, with keys in mixed case. R4's 10 must come after
        // R0's 3, which a text sort of the numbers would reverse.
        const QList<std::pair<const char *, QVariant>> righe{
                {"R5", 2}, {"R1", QVariant()}, {"R3", 1}, {"r2", QVariant()}, {"R4", 10}, {"R0", 3}};
        for (const auto &[codice, nr] : righe)
            QVERIFY(riga(d, QString::fromLatin1(codice), QStringLiteral("F1"), nr));
        // Lines of other invoices (F2, F3, F4) that the `WHERE` on F1 must leave out. They also
        // give F3 a line with no number and F4 a line at the largest `qint32`.
        QVERIFY(riga(d, QStringLiteral("X1"), QStringLiteral("F2"), 50));
        QVERIFY(riga(d, QStringLiteral("Y1"), QStringLiteral("F3"), QVariant()));
        QVERIFY(riga(d, QStringLiteral("Z1"), QStringLiteral("F4"), std::numeric_limits<qint32>::max()));

        QCOMPARE(db::testing::rows(d,
                                   QStringLiteral("SELECT CODICE FROM FATTURE_ATTIVE_CORPO"
                                                  " WHERE CODICE_FATTURA_TESTA = ? ORDER BY ")
                                           + QLatin1String(documents::OrdineRigheFattura),
                                   {QStringLiteral("F1")}),
                 QStringList({"R3", "R5", "R0", "R4", "R1", "r2"}));

        // `ProssimoNrRiga` reads the program's connection. It is pointed at this test database,
        // and the guard clears it on every way out of the test, a failed `QCOMPARE` included.
        core::ADOjetInstallato installato(d);
        core::vars().cnnDatabase = d;
        auto fine = qScopeGuard([] { core::vars().cnnDatabase = QSqlDatabase(); });
        // The highest number of F1 is 10, so the next is 11. F3 has only an unnumbered line and
        // NESSUNA has no lines, so both start at 1.
        QCOMPARE(numero(documents::ProssimoNrRiga(QStringLiteral("F1"))), std::optional<qint32>(11));
        QCOMPARE(numero(documents::ProssimoNrRiga(QStringLiteral("F3"))), std::optional<qint32>(1));
        QCOMPARE(numero(documents::ProssimoNrRiga(QStringLiteral("NESSUNA"))), std::optional<qint32>(1));
        // F4's line already holds the largest `qint32`, so adding 1 cannot fit. The result is a
        // failure with error number 6 and the description "Overflow", not a wrapped number.
        const Esito<qint32> oltre = documents::ProssimoNrRiga(QStringLiteral("F4"));
        QVERIFY(!oltre);
        const Errore errore = oltre.causa();
        QCOMPARE(int(errore.numero), 6);
        QCOMPARE(errore.descrizione, QStringLiteral("Overflow"));
    }
};

QTEST_MAIN(tst_RigheFattura)
#include "tst_righefattura.moc"
