/*
 * Checks that re-chaining an article's stock rewrites each movement's before and after figures as
 * running sums in date, time and then ID order from a given moment on. It also checks that the
 * article's stock on hand ends equal to the chain's last figure, or 0 when the article has no
 * movements. Fixtures are compact strings that leggi parses and scrivi inserts into MAGAZZINO.
 * Each test builds a schema, inserts articles and movements, and runs RicalcolaGiacenzaArticolo,
 * or PerTrattiDiCatena with RiconcatenaMovimenti, inside a transaction on the ADOjet connection
 * over the same QSqlDatabase; it then commits and reads the figures back in ID order. Some cases
 * run on every test engine; the others use PostgreSQL, for in-place rewrites and held rows, or
 * SqlCipher, for write counts, a missing article and a missing schema.
 */
#include "app/masterdata/testsupport/programma.h"
#include "app/masterdata/testsupport/righetenute.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/documents/ricalcologiacenza.h"
#include "platform/db/money.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Converts a fixture figure to Money's integer units; the fixture writes decimals with a comma, as
// in "2,5" or "-0,3333", and passes them to Money::parse as written.
qint64 q(const QString &testo)
{
    return Money::parse(testo).value().units();
}

// A figure or a time of the fixture: "null" for Null.
QVariant valore(const QString &testo, bool quantita = true)
{
    // "null" becomes an invalid QVariant, which the prepared INSERT binds as SQL NULL, so a
    // movement can lack its time or its before and after figures.
    if (testo == QLatin1String("null"))
        return QVariant();
    // Figures bind as qint64 units; a time (quantita false) binds as its integer, such as 113000
    // for 11:30.
    return quantita ? QVariant(q(testo)) : QVariant(testo.toInt());
}

// "article ldata lORA moved before after" per movement, ';' between movements, in the order
// they are written (their ID order).
struct Movimento
{
    QString articolo;
    // The date as a yyyymmdd integer, e.g. 20260105.
    qint32 data;
    // The time and the three figures stay text so that "null" survives until valore binds them.
    QString ora, mosso, prima, dopo;
};

QList<Movimento> leggi(const QString &testo)
{
    QList<Movimento> out;
    for (const QString &riga : testo.split(u';', Qt::SkipEmptyParts)) {
        // simplified() trims and collapses runs of spaces, so a movement may follow "; " or span
        // joined string pieces; each movement needs at least six fields, since at() is not
        // checked.
        const QStringList c = riga.simplified().split(u' ');
        out.append({c.at(0), c.at(1).toInt(), c.at(2), c.at(3), c.at(4), c.at(5)});
    }
    return out;
}

// Writes the movements; empty on success, else the engine's error.
QString scrivi(QSqlQuery &sql, const QString &movimenti)
{
    // One INSERT per movement, in the order listed; the tests count on rows getting IDs in that
    // order, for the expected figures and for the UPDATE by ID further down.
    for (const Movimento &m : leggi(movimenti)) {
        sql.prepare(QStringLiteral("INSERT INTO MAGAZZINO (CODICE_ARTICOLO, ldata, lORA, TIPO_MOVIMENTO, "
                                   "QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, QUANTITA_ATTUALE) "
                                   "VALUES (?, ?, ?, 'CARICO', ?, ?, ?)"));
        // The type is always CARICO, whatever the sign of the movement; the moved quantity is
        // always bound as a number, and only time, before and after may be null.
        for (const QVariant &v : QVariantList{m.articolo, m.data, valore(m.ora, false), q(m.mosso),
                                              valore(m.prima), valore(m.dopo)})
            sql.addBindValue(v);
        // The first failing insert stops the loop and its error text is returned; rows already
        // inserted stay.
        if (!sql.exec())
            return sql.lastError().text();
    }
    return {};
}

} // namespace

// The running quantities of an article re-chained from a moment on, on both engines.
class tst_Ricalcolo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The static local runs the registration once per process, however many times initTestCase
        // runs, and before any test builds a schema.
        static const bool registrate = warehouse::RegistraTutteLeTabelle(db::registry());
        Q_UNUSED(registrate);
    }

    void rechainsFromTheMoment_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("movimenti");
        QTest::addColumn<qint32>("data");
        QTest::addColumn<qint32>("ora");
        QTest::addColumn<QString>("attesi");      // "before after" per movement, in ID order
        QTest::addColumn<QString>("disponibile"); // the article's stock on hand afterwards

        // A load of 10 at 10:00, an invoice of -3 at 11:00, an unload of -2 at 12:00, a load
        // of 5 five days later; a load of 4 at 11:30 written last with provisional figures.
        const QString inMezzo = QStringLiteral(
                "A 20260105 100000 10 0 10; A 20260105 110000 -3 10 7; A 20260105 120000 -2 7 5;"
                "A 20260110 090000 5 5 10; B 20260105 113000 7 0 7; A 20260105 113000 4 7 11");
        // Figures that no longer add up, to see which rows are rewritten.
        const QString vecchi = QStringLiteral(
                "A 20260105 100000 10 99 99; A 20260105 110000 -3 99 99; A 20260105 120000 -2 99 99;"
                "A 20260110 090000 5 99 99; B 20260105 113000 7 99 99");
        // Every case runs once per engine from db::testing::engines(), its name prefixed with the
        // engine.
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // From 11:30 on 20260105, A's rows in date, time, ID order are 6, 3, 4, starting from
            // row 2's after, 7: row 6 stays 7 to 11, row 3 becomes 11 to 9, row 4 becomes 9 to 14,
            // and the stock takes 14; B's row 5 stays.
            QTest::newRow(e + " movement written in the middle")
                    << engine << inMezzo << 20260105 << 113000 << "0 10; 10 7; 11 9; 9 14; 0 7; 7 11"
                    << "14";
            // No earlier movement of A exists, so the chain starts from 0: 0 to 10, 10 to 7, 7 to
            // 5, 5 to 10, while B's 99 99 is untouched.
            QTest::newRow(e + " from before the first")
                    << engine << vecchi << 20260101 << 0 << "0 10; 10 7; 7 5; 5 10; 99 99"
                    << "10";
            // Row 1 at 10:00 keeps its 99 99 and hands its after, 99, to row 2 at exactly 11:00:
            // 99 to 96, 96 to 94, 94 to 99.
            QTest::newRow(e + " the exact time is included, earlier ones are not")
                    << engine << vecchi << 20260105 << 110000 << "99 99; 99 96; 96 94; 94 99; 99 99"
                    << "99";
            // Nothing lies at or after 20260201, so no movement is rewritten and the stock stays
            // 99, equal to the last after.
            QTest::newRow(e + " after the last movement")
                    << engine << vecchi << 20260201 << 0 << "99 99; 99 99; 99 99; 99 99; 99 99"
                    << "99";
            // Rows 1 and 2 share 10:00 and chain by ID: the first starts from 0, not from its
            // stored 9, then 2,5 - 0,3333 gives 2,1667 and the next day's 1 gives 3,1667.
            QTest::newRow(e + " one moment, two movements, in the order they were written")
                    << engine
                    << "A 20260105 100000 2,5 9 9; A 20260105 100000 -0,3333 9 9; A 20260106 0 1 9 9"
                    << 20260105 << 100000 << "0 2,5; 2,5 2,1667; 2,1667 3,1667"
                    << "3,1667";
            // No floor at zero: 3 - 5 gives -2 for both the movement and the stock.
            QTest::newRow(e + " negative stock")
                    << engine << "A 20260105 100000 3 0 3; A 20260105 110000 -5 0 0" << 20260105 << 110000
                    << "0 3; 3 -2"
                    << "-2";
            // Rows 14, 5 and 7 move alike, between rows of the same moments that do not (2 and 4
            // before, 8 after, the other article's 3 and 6 in between); 9, 10 and 12, 13 would too,
            // but for 10's missing time and 11's missing figures.
            QTest::newRow(e + " stretches that move alike")
                    << engine
                    << "A 20260105 100000 10 0 10; A 20260105 120000 5 10 15; B 20260105 120000 7 0 7;"
                       "A 20260105 120000 -2 15 13; A 20260106 080000 1 13 14; B 20260106 080000 7 7 14;"
                       "A 20260106 080000 3 14 17; A 20260106 080000 1 99 99; A 20260107 090000 4 18 22;"
                       "A 20260108 null 2 22 24; A 20260109 090000 -1 null null; A 20260109 100000 3 23 26;"
                       "A 20260110 080000 1 26 27; A 20260105 120000 4 9 13"
                    << 20260105 << 120000
                    << "0 10; 10 15; 0 7; 15 13; 17 18; 7 14; 18 21; 21 22; 22 26; 26 28; 28 27; 27 30; "
                       "30 31; 13 17"
                    << "31";
            // A has no movements at all, so its stock becomes 0 rather than keeping 99.
            QTest::newRow(e + " no movements left")
                    << engine << "B 20260105 100000 3 0 3" << 20260105 << 100000 << "0 3"
                    << "0";
        }
    }

    void rechainsFromTheMoment()
    {
        QFETCH(QString, engine);
        QFETCH(QString, movimenti);
        QFETCH(qint32, data);
        QFETCH(qint32, ora);
        QFETCH(QString, attesi);
        QFETCH(QString, disponibile);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase cnn = database.db();
        QSqlError schema = db::createSchema(cnn, masterfixture::schemaCompleto());
        // createSchema returns an invalid QSqlError on success.
        QVERIFY2(!schema.isValid(), qPrintable(schema.text()));
        QSqlQuery sql(cnn);
        // Both articles start at 99, so a rewrite of A's stock shows, and B, never recalculated,
        // must still read 99 at the end.
        for (const QString &codice : {QStringLiteral("A"), QStringLiteral("B")}) {
            sql.prepare(QStringLiteral(
                    "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, QUANTITA_DISPONIBILE) "
                    "VALUES (?, ?, ?)"));
            sql.addBindValue(codice);
            sql.addBindValue(QStringLiteral("Articolo ") + codice);
            sql.addBindValue(q(QStringLiteral("99")));
            QVERIFY2(sql.exec(), qPrintable(sql.lastError().text()));
        }
        const QString scritti = scrivi(sql, movimenti);
        QVERIFY2(scritti.isEmpty(), qPrintable(scritti));

        // RicalcolaGiacenzaArticolo takes no connection; installato makes the ADOjet connection
        // over cnn available, and the transaction is begun and committed on it.
        core::ADOjetInstallato installato(cnn);

        ADOjet_Conn &ado = *installato;
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
        Errore errore;
        const bool fatto = documents::RicalcolaGiacenzaArticolo(QStringLiteral("A"), data, ora, &errore);
        // The commit is checked before fatto, so the transaction is closed even when the re-chain
        // reports failure.
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::CommitTransaction));
        QVERIFY2(fatto, qPrintable(errore.descrizione));

        QStringList figure;
        QVERIFY(sql.exec(
                QStringLiteral("SELECT QUANTITA_PRECEDENTE, QUANTITA_ATTUALE FROM MAGAZZINO ORDER BY ID")));
        // Turns stored units back into fixture text, swapping the SQL decimal point for the
        // fixture's comma so the result compares with attesi.
        auto testo = [](const QVariant &v) {
            return Money::fromUnits(v.toLongLong()).toSqlText().replace(u'.', u',');
        };
        while (sql.next())
            figure << testo(sql.value(0)) + QLatin1Char(' ') + testo(sql.value(1));
        // Expected figures are plain running sums whatever was stored: in the stretches row, from
        // row 4's 13, row 14 gets 13 to 17, 5 gets 17 to 18, 7 gets 18 to 21, 8 gets 21 to 22
        // despite its 99s, 11 gets 28 to 27 despite its nulls, and the stock takes row 13's 31.
        QCOMPARE(figure.join(QStringLiteral("; ")), attesi);
        QVERIFY(sql.exec(
                QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA ORDER BY CODICE")));
        QVERIFY(sql.next());
        QCOMPARE(testo(sql.value(0)), disponibile);
        QVERIFY(sql.next());
        QCOMPARE(testo(sql.value(0)), QStringLiteral("99")); // another article is left alone
    }

    // On the server the rows of a shifted chain are rewritten in place, each on its own page,
    // without new index entries: the movements' pages keep the room for it.
    void aShiftedChainIsRewrittenInPlaceOnTheServer()
    {
        // PostgreSQL only, since the checks read the server's per-transaction statistics.
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        QSqlDatabase cnn = database.db();
        QVERIFY(!db::createSchema(cnn, masterfixture::schemaCompleto()).isValid());
        QSqlQuery sql(cnn);
        QVERIFY(sql.exec(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, "
                                        "QUANTITA_DISPONIBILE) VALUES ('A', 'Articolo A', 0)")));
        // 2,000 movements of 1 each over 400 days, chained as if the first had moved nothing.
        QVERIFY(sql.exec(QStringLiteral(
                "INSERT INTO MAGAZZINO (CODICE_ARTICOLO, ldata, lORA, TIPO_MOVIMENTO, QUANTITA_MOVIMENTO, "
                "QUANTITA_PRECEDENTE, QUANTITA_ATTUALE, DESCRIZIONE_ARTICOLO, RAGIONE_SOCIALE) "
                "SELECT 'A', CAST(to_char(DATE '2025-01-01' + g / 5, 'YYYYMMDD') AS INTEGER), "
                "80000 + (g % 5) * 10000, 'CARICO', 10000, GREATEST(g - 1, 0) * 10000, g * 10000, "
                "'Articolo A', repeat('x', 60) FROM generate_series(0, 1999) AS g")));
        // Vacuums and analyses the freshly loaded table outside any transaction, as VACUUM
        // requires, before the re-chain's transaction begins.
        QVERIFY(sql.exec(QStringLiteral("VACUUM ANALYZE MAGAZZINO")));

        // Row g falls on day g/5 at 08:00 plus g%5 hours and moves 1, but stores max(g-1,0) to g:
        // row 0 holds 0 to 0 instead of 0 to 1, and row 5 holds 4 to 5 instead of 5 to 6, so every
        // row is one short and must be rewritten, and the stock ends at 2000.
        core::ADOjetInstallato installato(cnn);
        ADOjet_Conn &ado = *installato;
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
        Errore errore;
        QVERIFY2(documents::RicalcolaGiacenzaArticolo(QStringLiteral("A"), 20250101, 0, &errore),
                 qPrintable(errore.descrizione));
        // These counters cover only the current transaction, so they are read before the commit;
        // the second counts updates PostgreSQL made as heap-only tuples, which add no index
        // entries.
        QVERIFY(sql.exec(
                QStringLiteral("SELECT pg_stat_get_xact_tuples_updated(CAST('magazzino' AS regclass)), "
                               "pg_stat_get_xact_tuples_hot_updated(CAST('magazzino' AS regclass))")));
        QVERIFY(sql.next());
        const int aggiornate = sql.value(0).toInt(), sulPosto = sql.value(1).toInt();
        // Releases the result set before the commit is issued.
        sql.finish();
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::CommitTransaction));
        // Every movement: the first by its own write, the rest by one stretch.
        QCOMPARE(aggiornate, 2000);
        QCOMPARE(sulPosto, 2000);
        QVERIFY(sql.exec(QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA")));
        QVERIFY(sql.next());
        QCOMPARE(sql.value(0).toLongLong(), 2000 * 10000);
    }

    // On the server the re-chain claims the article and reads the chain without locks: the rows
    // another workstation then finds held are the article's and those the re-chain rewrote. The
    // other article and its movement stay free.
    void onTheServerOnlyTheArticleAndTheRewrittenRowsAreHeld_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<qint32>("data");
        QTest::addColumn<QString>("tenuti");
        QTest::addColumn<QString>("attesi");
        QTest::addColumn<QString>("giacenza");
        // From 20260101 all of A's figures already add up, so only A's article row is expected
        // held; B's row 5 stays free in both cases.
        QTest::newRow("nothing to change") << "" << 20260101 << "A"
                                           << "0 3; 3 2; 2 7; 7 8; 0 1" << "8";
        // Movement 2 moves -2 instead of -1: its own figure after, then 3 and 4 alike.
        QTest::newRow("a change in the middle")
                << "UPDATE MAGAZZINO SET QUANTITA_MOVIMENTO=-20000 WHERE ID=2" << 20260106 << "2 3 4 A"
                << "0 3; 3 1; 1 6; 6 7; 0 1" << "7";
    }

    void onTheServerOnlyTheArticleAndTheRewrittenRowsAreHeld()
    {
        QFETCH(QString, cambio);
        QFETCH(qint32, data);
        QFETCH(QString, tenuti);
        QFETCH(QString, attesi);
        QFETCH(QString, giacenza);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        QSqlDatabase cnn = database.db();
        QVERIFY(!db::createSchema(cnn, masterfixture::schemaCompleto()).isValid());
        QSqlQuery sql(cnn);
        QVERIFY(sql.exec(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, "
                                        "QUANTITA_DISPONIBILE) VALUES ('A', 'Articolo A', 80000), "
                                        "('B', 'Articolo B', 10000)")));
        // A stands at 8 and B at 1 (80000 and 10000 units); A's four movements chain 0, 3, 2, 7,
        // 8.
        const QString scritti = scrivi(sql, QStringLiteral("A 20260105 100000 3 0 3; "
                                                           "A 20260106 100000 -1 3 2; "
                                                           "A 20260107 100000 5 2 7; "
                                                           "A 20260108 100000 1 7 8; "
                                                           "B 20260106 100000 1 0 1"));
        QVERIFY2(scritti.isEmpty(), qPrintable(scritti));
        // In the second case row 2 moves -2, so from 20260106 on, starting from row 1's 3, row 2
        // becomes 3 to 1, row 3 becomes 1 to 6, row 4 becomes 6 to 7, and the stock becomes 7; row
        // 1, only read, is not held.
        if (!cambio.isEmpty())
            QVERIFY2(sql.exec(cambio), qPrintable(sql.lastError().text()));

        core::ADOjetInstallato installato(cnn);
        ADOjet_Conn &ado = *installato;
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
        Errore errore;
        // The transaction stays open here, so its locks are still in place when the second
        // connection probes.
        const bool fatto = documents::RicalcolaGiacenzaArticolo(QStringLiteral("A"), data, 0, &errore);
        // What the other workstation cannot claim now, each claim of its own ended at once.
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        // Lists what that connection finds held: movement IDs before article codes, as "2 3 4 A"
        // shows.
        const QStringList presi = masterfixture::articoliEMovimentiTenuti(altra.db());
        // The commit comes before fatto and presi are checked, so the locks are released whatever
        // the outcome.
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::CommitTransaction));
        QVERIFY2(fatto, qPrintable(errore.descrizione));
        QCOMPARE(presi.join(u' '), tenuti);

        QStringList figure;
        QVERIFY(sql.exec(
                QStringLiteral("SELECT QUANTITA_PRECEDENTE, QUANTITA_ATTUALE FROM MAGAZZINO ORDER BY ID")));
        // Dividing by 10000 prints whole figures; every figure in this fixture is a whole number.
        while (sql.next())
            figure << QString::number(sql.value(0).toLongLong() / 10000) + u' '
                            + QString::number(sql.value(1).toLongLong() / 10000);
        QCOMPARE(figure.join(QStringLiteral("; ")), attesi);
        QVERIFY(sql.exec(
                QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA ORDER BY CODICE")));
        QStringList disponibili;
        while (sql.next())
            disponibili << QString::number(sql.value(0).toLongLong() / 10000);
        // B's stock of 1 stays as written, since B is never recalculated.
        QCOMPARE(disponibili, (QStringList{giacenza, "1"}));
    }

    void aMissingArticleLeavesItsMovementsRechained()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        QSqlDatabase cnn = database.db();
        QVERIFY(!db::createSchema(cnn, masterfixture::schemaCompleto()).isValid());
        QSqlQuery sql(cnn);
        // The movement belongs to X, which has no row in ARTICOLI_ANAGRAFICA; it moves 3 with
        // stored figures 0 0.
        QVERIFY(sql.exec(QStringLiteral(
                "INSERT INTO MAGAZZINO (CODICE_ARTICOLO, ldata, lORA, QUANTITA_MOVIMENTO, "
                "QUANTITA_PRECEDENTE, QUANTITA_ATTUALE) VALUES ('X', 20260105, 100000, 30000, 0, 0)")));
        core::ADOjetInstallato installato(cnn);
        // Called without an Errore pointer and outside an explicit transaction.
        const bool fatto = documents::RicalcolaGiacenzaArticolo(QStringLiteral("X"), 20260101, 0);
        QVERIFY(fatto);
        QVERIFY(sql.exec(QStringLiteral("SELECT QUANTITA_ATTUALE FROM MAGAZZINO")));
        QVERIFY(sql.next());
        // The chain is still rewritten: 0 + 3 gives an after of 30000 units.
        QCOMPARE(sql.value(0).toLongLong(), 30000);
        QVERIFY(sql.exec(QStringLiteral("SELECT COUNT(*) FROM ARTICOLI_ANAGRAFICA")));
        QVERIFY(sql.next());
        // No article row is created for X.
        QCOMPARE(sql.value(0).toInt(), 0);
    }

    // A chain that already adds up is only read: the one row written is the article's.
    void rowsThatAddUpAreNotWritten()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        QSqlDatabase cnn = database.db();
        QVERIFY(!db::createSchema(cnn, masterfixture::schemaCompleto()).isValid());
        QSqlQuery sql(cnn);
        QVERIFY(sql.exec(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, "
                                        "QUANTITA_DISPONIBILE) VALUES ('A', 'Articolo A', 0)")));
        // Rows 1, 2 and 4 add up, while row 3 stores 2 to 0 for a movement of 5; once row 3 ends
        // at 7, row 4's stored 7 to 8 already fits.
        QVERIFY(sql.exec(QStringLiteral(
                "INSERT INTO MAGAZZINO (CODICE_ARTICOLO, ldata, lORA, QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, "
                "QUANTITA_ATTUALE) VALUES ('A', 20260105, 100000, 30000, 0, 30000), "
                "('A', 20260106, 100000, -10000, 30000, 20000), ('A', 20260107, 100000, 50000, 20000, 0), "
                "('A', 20260108, 100000, 10000, 70000, 80000)")));
        // SQLite's total_changes() counts every row changed on this connection, even when a value
        // is written unchanged, so the difference shows how many rows were actually written; -1
        // marks a failed read.
        const auto scritture = [&] {
            return sql.exec(QStringLiteral("SELECT total_changes()")) && sql.next() ? sql.value(0).toInt() : -1;
        };
        // Taken after the fixture inserts, so they stay out of the difference.
        const int prima = scritture();
        core::ADOjetInstallato installato(cnn);
        Errore errore;
        QVERIFY2(documents::RicalcolaGiacenzaArticolo(QStringLiteral("A"), 20260101, 0, &errore),
                 qPrintable(errore.descrizione));
        // The third movement's figure after and the article's stock on hand.
        QCOMPARE(scritture() - prima, 2);
        QVERIFY(sql.exec(QStringLiteral("SELECT QUANTITA_ATTUALE FROM MAGAZZINO ORDER BY ID")));
        QList<qint64> dopo;
        while (sql.next())
            dopo << sql.value(0).toLongLong();
        // Only row 3's after changes, to 70000.
        QCOMPARE(dopo, (QList<qint64>{30000, 20000, 70000, 80000}));
    }

    // A chain read a few movements at a time comes in slices that end with a date, and the
    // re-chain over the slices gives every movement the figures one read would.
    void slicesEndWithADate_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<qint32>("data");
        QTest::addColumn<qint32>("ora");
        QTest::addColumn<int>("righe");
        QTest::addColumn<QString>("tratti"); // the IDs of each slice, '|' between slices
        QTest::addColumn<QString>("attesi"); // "before after" per movement, in ID order

        // Movement 9, written last, sits between 1 and 2 in moment order, so the chain 1, 9, 2, 3,
        // 4, 5, 6, 7 runs 0 to 1 up to 7 to 8, listed here by ID, while B's row 8 stays 0 0.
        const QString tutti = QStringLiteral("0 1; 2 3; 3 4; 4 5; 5 6; 6 7; 7 8; 0 0; 1 2");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // Reading two rows at a time: 1 and 9 share 20260105, so the slice runs on through 2;
            // 3 and 4 share 20260106 and take 5; 6 and 7 fill the read on two dates, so the slice
            // stops before 20260108 and 7 comes alone.
            QTest::newRow(e + " two at a time: one date overflows each slice")
                    << engine << 20260101 << 0 << 2 << "1 9 2 | 3 4 5 | 6 | 7" << tutti;
            // Four rows reach 20260106 with 3, so the first slice stops at 2, the end of 20260105;
            // the next read ends on 6's date, so that slice stops at 5; 6 and 7 fall short of a
            // read and come together.
            QTest::newRow(e + " four at a time")
                    << engine << 20260101 << 0 << 4 << "1 9 2 | 3 4 5 | 6 7" << tutti;
            // Eight rows, the whole chain, fill the read exactly, so the last date, holding only
            // 7, is left to a second read.
            QTest::newRow(e + " the limit reached by the whole chain")
                    << engine << 20260101 << 0 << 8 << "1 9 2 3 4 5 6 | 7" << tutti;
            QTest::newRow(e + " all in one read")
                    << engine << 20260101 << 0 << 100 << "1 9 2 3 4 5 6 7" << tutti;
            // The chain starts at 9, at 10:30; row 1 at 10:00 is left out, and 9 starts from its
            // stored before, 1.
            QTest::newRow(e + " from a moment within a date")
                    << engine << 20260105 << 103000 << 2 << "9 2 | 3 4 5 | 6 | 7"
                    << "0 1; 2 3; 3 4; 4 5; 5 6; 6 7; 7 8; 0 0; 1 2";
            // Nothing lies at or after 20260109, so every figure stays as stored, with 9 and 2
            // both still 1 to 2.
            QTest::newRow(e + " nothing after the moment")
                    << engine << 20260109 << 0 << 2 << "" << "0 1; 1 2; 2 3; 3 4; 4 5; 5 6; 6 7; 0 0; 1 2";
        }
    }

    void slicesEndWithADate()
    {
        QFETCH(QString, engine);
        QFETCH(qint32, data);
        QFETCH(qint32, ora);
        QFETCH(int, righe);
        QFETCH(QString, tratti);
        QFETCH(QString, attesi);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase cnn = database.db();
        QVERIFY(!db::createSchema(cnn, masterfixture::schemaCompleto()).isValid());
        // Movements of one each, chained as they were before movement 9 was written in the
        // middle; 6 has no time; 8 is another article's.
        QSqlQuery sql(cnn);
        const QString movimenti = QStringLiteral(
                "A 20260105 100000 1 0 1; A 20260105 110000 1 1 2; A 20260106 090000 1 2 3;"
                "A 20260106 090000 1 3 4; A 20260106 100000 1 4 5; A 20260107 null 1 5 6;"
                "A 20260108 080000 1 6 7; B 20260106 090000 1 0 0; A 20260105 103000 1 1 2");
        const QString scritti = scrivi(sql, movimenti);
        QVERIFY2(scritti.isEmpty(), qPrintable(scritti));

        core::ADOjetInstallato installato(cnn);
        ADOjet_Conn &ado = *installato;
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
        QStringList letti;
        Money corrente;
        Errore errore;
        // PerTrattiDiCatena reads the movements matching the first fragment righe rows at a time
        // and hands each slice to the callback, so rows are re-chained slice by slice.
        const bool fatto = documents::PerTrattiDiCatena(
                ado,
                SqlFragment{QStringLiteral("CODICE_ARTICOLO=? AND ldata>=? AND (ldata>? OR lORA>=?)"),
                            {QStringLiteral("A"), data, data, ora}},
                SqlFragment{QStringLiteral("CODICE_ARTICOLO=?"), {QStringLiteral("A")}},
                [&](const QList<documents::AnelloCatena> &tratto) {
                    QStringList id;
                    for (const documents::AnelloCatena &m : tratto)
                        id << QString::number(m.id);
                    letti << id.join(u' ');
                    // Only the first non-empty slice seeds corrente, from its first row's stored
                    // before, or zero when that is null; later slices go on from the value
                    // RiconcatenaMovimenti leaves in corrente.
                    if (letti.size() == 1 && !tratto.isEmpty())
                        corrente = tratto.first().prima.value_or(Money());
                    return documents::RiconcatenaMovimenti(ado, tratto, 0, corrente, &errore);
                },
                &errore, righe);
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::CommitTransaction));
        QVERIFY2(fatto, qPrintable(errore.descrizione));
        // An empty tratti matches both no call and a single call with an empty slice.
        QCOMPARE(letti.join(QStringLiteral(" | ")), tratti);

        QStringList figure;
        QVERIFY(sql.exec(
                QStringLiteral("SELECT QUANTITA_PRECEDENTE, QUANTITA_ATTUALE FROM MAGAZZINO ORDER BY ID")));
        while (sql.next())
            figure << QString::number(sql.value(0).toLongLong() / 10000) + u' '
                            + QString::number(sql.value(1).toLongLong() / 10000);
        QCOMPARE(figure.join(QStringLiteral("; ")), attesi);
    }

    void aFailureReachesTheCaller()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        QSqlDatabase cnn = database.db();
        // With no schema created, the re-chain must fail, and errore must carry a message naming
        // the article table.
        core::ADOjetInstallato installato(cnn); // no tables at all
        Errore errore;
        const bool fatto
                = documents::RicalcolaGiacenzaArticolo(QStringLiteral("A"), 20260101, 0, &errore);
        QVERIFY(!fatto);
        QVERIFY2(errore.descrizione.contains(QStringLiteral("ARTICOLI_ANAGRAFICA")),
                 qPrintable(errore.descrizione));
    }
};

// QTEST_MAIN supplies a main that runs every private slot; the .moc include provides the Q_OBJECT
// code for a class declared in a .cpp file.
QTEST_MAIN(tst_Ricalcolo)
#include "tst_ricalcolo.moc"
