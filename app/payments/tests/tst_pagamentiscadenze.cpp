/*
 * Exercises the payment store calls and TransazionePagamento directly, with no dialog, once for
 * each engine db::testing lists. Each test builds an Ambiente, which creates the payment tables,
 * connects an ADOjet_Conn and publishes the database as core::vars().cnnDatabase for the helpers
 * esegui, leggi and totali. Writes run between avvia and conferma or annulla, and each call
 * reports a failure through an optional Errore. Amounts are stored as integer units of a
 * ten-thousandth, so 90 is stored as 900000 and 100,0050 as 1000050.
 */
#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/payments/pagamentiscadenze.h"
#include "app/core/tabelle/payments.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QTest>

#include <memory>

// The payment writes on both engines: rows, the one allowance row, totals summed again, and a
// failure inside another window's transaction that undoes only the payment's own work.
class tst_PagamentiScadenze : public QObject
{
    Q_OBJECT

    struct Ambiente
    {
        // The connection lives in installato and ado only refers to it; this holds because
        // installato is declared above ado and is therefore constructed first.
        explicit Ambiente(db::testing::TestDatabase &database)
            : installato(std::make_unique<ADOjet_Conn>())
            , ado(*installato)
        {
            // The function-local static registers the payment tables in the global registry only
            // once per process, however many tests build an Ambiente; the second call fills a
            // local schema, which createSchema then creates in this test's database.
            static const bool registrate = payments::RegistraTabelle(db::registry());
            Q_UNUSED(registrate);
            db::Schema schema;
            payments::RegistraTabelle(schema);
            QSqlDatabase d = database.db();
            // A failed creation is kept in errore rather than stopping here; each test checks it
            // right after building the Ambiente.
            errore = db::createSchema(d, schema);
            ado.Connetti(d);
            // The helpers below open their queries on cnnDatabase, which is the same connection
            // ado was given, so they read inside its open transaction.
            core::vars().cnnDatabase = d;
        }
        // A test that stops on a failed QVERIFY can leave the payment transaction open. It is
        // rolled back here, and cnnDatabase is cleared so no later code reaches this test's
        // database.
        ~Ambiente()
        {
            if (ado.GestioneCommit(ADOjet_Conn::AskTransaction))
                ado.GestioneCommit(ADOjet_Conn::RollbackTransaction);
            core::vars().cnnDatabase = QSqlDatabase();
        }
        core::ADOjetInstallato installato;
        ADOjet_Conn &ado;
        QSqlError errore;
        // Takes the place of message boxes; tests read what was shown through texts().
        platform::FakePrompter prompter;
    };

    // On failure it logs the statement and the driver's error, so a failing QVERIFY(esegui(...))
    // tells which SQL broke.
    static bool esegui(const QString &sql, const QVariantList &valori = {})
    {
        QSqlQuery q(core::vars().cnnDatabase);
        if (db::exec(q, sql, valori))
            return true;
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }

    // Each row becomes its column values as text joined by a space, e.g. "900000 40000 0". A
    // statement that fails gives an empty list, the same as a query with no rows.
    static QStringList leggi(const QString &sql)
    {
        QSqlQuery q(core::vars().cnnDatabase);
        QStringList out;
        if (db::exec(q, sql)) {
            while (q.next()) {
                QStringList campi;
                for (int i = 0; i < q.record().count(); ++i)
                    campi << q.value(i).toString();
                out << campi.join(QLatin1Char(' '));
            }
        }
        return out;
    }

    // Builds an incoming payment of deadline SC1, subject S1, dated 20250210. importo must parse,
    // because the optional Money is dereferenced without a check.
    static payments::RigaPagamento pagamento(const char *importo)
    {
        payments::RigaPagamento r;
        r.codiceScadenza = QStringLiteral("SC1");
        r.descrizione = QStringLiteral("Rata");
        r.codiceSoggetto = QStringLiteral("S1");
        r.ragioneSociale = QStringLiteral("Rossi");
        r.movimentoData = 20250210;
        r.movimentoImporto = *Money::parse(QString::fromLatin1(importo));
        r.entrata = true;
        return r;
    }

    // Gives paid, allowance and settled flag of SC1 as one string, or an empty string when SC1 has
    // no row.
    static QString totali()
    {
        return leggi(QStringLiteral("SELECT SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA FROM SCADENZE "
                                    "WHERE CODICE='SC1'"))
                .value(0);
    }

private slots:
    void paymentsAllowanceAndTotals_data() { db::testing::addEngineRows(); }
    void paymentsAllowanceAndTotals()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente a(database);
        QVERIFY2(!a.errore.isValid(), qPrintable(a.errore.text()));
        // A payable of 100,0050: both amount columns count, to the ten-thousandth.
        QVERIFY(esegui(QStringLiteral("INSERT INTO SCADENZE (CODICE, SCADENZA_IMPORTO_PASSIVO, ENTRATA) "
                                      "VALUES ('SC1', ?, 0)"),
                       {qint64(1000050)}));

        // The transaction wraps the row, the allowance and the recount. 90 paid plus an allowance
        // of 4 gives 900000 and 40000; their sum, 940000, is below 1000050, so SALDATA stays 0.
        payments::TransazionePagamento t(a.ado);
        std::optional<Errore> causa;
        QVERIFY(t.avvia(&causa));
        payments::RigaPagamento riga = pagamento("90");
        QVERIFY(payments::SalvaPagamentoScadenza(riga, &causa));
        QVERIFY(!riga.codice.isEmpty());
        // Money() is the loaded allowance, so the new row carries just the 4.
        QVERIFY(payments::SalvaAbbuono(riga, Money(), *Money::parse(u"4"), &causa));
        QVERIFY(payments::RicalcolaTotaliScadenza(QStringLiteral("SC1"), &causa));
        QVERIFY(t.conferma(&causa));
        QCOMPARE(totali(), QStringLiteral("900000 40000 0"));

        // The allowance row is replaced by one carrying the new total.
        QVERIFY(payments::SalvaAbbuono(riga, *Money::parse(u"4"), *Money::parse(u"6,005"), &causa));
        // 4 loaded plus 6,005 new gives one row of 10,005, stored as 100050. With 900000 paid the
        // sum reaches 1000050, the deadline's amount, so SALDATA turns 1. These calls run after
        // conferma, with no TransazionePagamento open.
        QVERIFY(payments::RicalcolaTotaliScadenza(QStringLiteral("SC1"), &causa));
        QCOMPARE(leggi(QStringLiteral("SELECT MOVIMENTO_IMPORTO, DESCRIZIONE, ANNOTAZIONI "
                                      "FROM SCADENZE_PAGAMENTI "
                                      "WHERE ABBUONO<>0")),
                 QStringList{"100050 ABBUONO Abbuono"});
        QCOMPARE(totali(), QStringLiteral("900000 100050 1"));

        // A rewritten row keeps its key; a key that is gone is refused without a cause and
        // without a box, for the caller to tell once its transaction has ended.
        riga.movimentoImporto = *Money::parse(u"80");
        QVERIFY(payments::SalvaPagamentoScadenza(riga, &causa));
        QVERIFY(payments::RicalcolaTotaliScadenza(QStringLiteral("SC1"), &causa));
        // 80 paid plus 10,005 allowed is 900050, below the amount, so the rewrite clears SALDATA
        // again.
        QCOMPARE(totali(), QStringLiteral("800000 100050 0"));
        payments::RigaPagamento persa = pagamento("1");
        persa.codice = QStringLiteral("NESSUNO");
        QVERIFY(!payments::SalvaPagamentoScadenza(persa, &causa));
        QCOMPARE(a.prompter.texts(), QStringList());
        QVERIFY(!causa);

        bool trovato = false;
        QVERIFY(payments::EliminaPagamentoScadenza(riga.codice, &trovato, &causa));
        QVERIFY(trovato);
        // A second delete of the same key returns false and clears trovato, yet leaves causa
        // empty, as the lost key above did.
        QVERIFY(!payments::EliminaPagamentoScadenza(riga.codice, &trovato, &causa));
        QVERIFY(!trovato);
        QVERIFY(!causa);
        QVERIFY(payments::RicalcolaTotaliScadenza(QStringLiteral("SC1"), &causa));
        // With no payment rows left the paid total is 0, while the allowance row still counts
        // 100050.
        QCOMPARE(totali(), QStringLiteral("0 100050 0"));
    }

    // Whatever allowance rows the deadline had, a new allowance leaves one row carrying the
    // loaded allowance plus the new one, or none at zero.
    void allowanceLeavesOneRow_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("prima"); // amounts of the allowance rows before
        QTest::addColumn<QString>("caricato");
        QTest::addColumn<QString>("nuovo");
        QTest::addColumn<QStringList>("dopo");
        QTest::addColumn<bool>("riuscito");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray n = engine.toUtf8();
            const char *e = n.constData();
            // Loaded 2 plus new 1 gives 3, stored as 30000, which replaces both the zero row and
            // the row of 2. 5 minus 2 also leaves 30000. 5 minus 5 reaches zero and leaves no row.
            // A new allowance of 0 leaves both rows as they were. 5 minus 6 would go below zero,
            // so it is refused and 50000 stays.
            QTest::addRow("%s: row set to zero beside another", e)
                    << engine << QStringList{"0", "2"} << "2" << "1" << QStringList{"30000"} << true;
            QTest::addRow("%s: negative lowers", e)
                    << engine << QStringList{"5"} << "5" << "-2" << QStringList{"30000"} << true;
            QTest::addRow("%s: negative to zero removes", e)
                    << engine << QStringList{"0", "5"} << "5" << "-5" << QStringList{} << true;
            QTest::addRow("%s: zero touches nothing", e)
                    << engine << QStringList{"0", "5"} << "5" << "0" << QStringList{"0", "50000"} << true;
            QTest::addRow("%s: below zero refused", e)
                    << engine << QStringList{"5"} << "5" << "-6" << QStringList{"50000"} << false;
        }
    }

    void allowanceLeavesOneRow()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, prima);
        QFETCH(QString, caricato);
        QFETCH(QString, nuovo);
        QFETCH(bool, riuscito);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente a(database);
        QVERIFY2(!a.errore.isValid(), qPrintable(a.errore.text()));
        // Allowance rows A0, A1 and onward of SC1 hold the amounts in prima, converted to stored
        // units.
        for (int i = 0; i < prima.size(); ++i) {
            QVERIFY(esegui(QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, "
                                          "MOVIMENTO_IMPORTO, ABBUONO) VALUES (?, 'SC1', ?, 1)"),
                           {QStringLiteral("A%1").arg(i), Money::parse(prima.at(i))->units()}));
        }
        // This test creates no SCADENZE row, so SalvaAbbuono works here on allowance rows alone.
        QVERIFY(esegui(QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, "
                                      "MOVIMENTO_IMPORTO, ABBUONO) VALUES ('P1', 'SC1', 100000, 0)")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, "
                                      "MOVIMENTO_IMPORTO, ABBUONO) VALUES ('X1', 'SC2', 70000, 1)")));

        payments::TransazionePagamento t(a.ado);
        std::optional<Errore> causa;
        QVERIFY(t.avvia(&causa));
        QCOMPARE(payments::SalvaAbbuono(pagamento("10"), *Money::parse(caricato), *Money::parse(nuovo),
                                        &causa),
                 riuscito);
        // On success the work is confirmed. On refusal the cause text is checked and the
        // transaction undone, so dopo shows what annulla left.
        if (riuscito) {
            QVERIFY(!causa);
            QVERIFY(t.conferma(&causa));
        } else {
            QCOMPARE(causa->descrizione, QStringLiteral("Un abbuono non può essere negativo!"));
            t.annulla();
        }
        QTEST(leggi(QStringLiteral("SELECT MOVIMENTO_IMPORTO FROM SCADENZE_PAGAMENTI "
                                   "WHERE CODICE_SCADENZA='SC1' AND ABBUONO<>0 ORDER BY MOVIMENTO_IMPORTO")),
              "dopo");
        // The payment row and another deadline's allowance are never touched.
        QCOMPARE(leggi(QStringLiteral("SELECT CODICE FROM SCADENZE_PAGAMENTI WHERE CODICE IN ('P1', 'X1') "
                                      "ORDER BY CODICE")),
                 (QStringList{"P1", "X1"}));
    }

    // A payment row deleted, then the totals summed again while another workstation tries to post
    // a payment of the same deadline, as every payment writer does (claim the deadline, write the
    // row, the totals, commit): it is refused, and the stored totals are those of the rows.
    void totalsSummedUnderTheClaim_data() { db::testing::addEngineRows(); }
    // Deletes P2 (200000) from a deadline whose stored paid total of 300000 matches P1 plus P2.
    // Meanwhile the hook has a second connection try to post ALTRO for 400000. That attempt must
    // fail, leaving P1 alone and a paid total of 100000; had it got through, ALTRO would show both
    // in the rows and in the totals.
    void totalsSummedUnderTheClaim()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente a(database);
        QVERIFY2(!a.errore.isValid(), qPrintable(a.errore.text()));
        QVERIFY(esegui(QStringLiteral("INSERT INTO SCADENZE (CODICE, SCADENZA_IMPORTO_ATTIVO, ENTRATA,"
                                      " SCADENZA_IMPORTO_PAGATO) VALUES ('SC1', 1000000, 1, 300000)")));
        QVERIFY(esegui(QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA,"
                                      " MOVIMENTO_IMPORTO, ABBUONO) VALUES ('P1', 'SC1', 100000, 0),"
                                      " ('P2', 'SC1', 200000, 0)")));
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlQuery attesa(altra.db());
        // The file's writer lock refuses at once instead of after the usual wait.
        if (engine == db::testing::SqlCipher)
            QVERIFY(db::exec(attesa, QStringLiteral("PRAGMA busy_timeout=0")));
        attesa.finish();
        std::optional<bool> pagataAltrove;
        // The hook captures locals by reference. pagataAltrove stays empty if the hook never runs,
        // so the final comparison with false also proves that it ran.
        payments::PrimaDiScrivereITotali() = [&] {
            QSqlDatabase d = altra.db();
            if (!d.transaction()) {
                pagataAltrove = false;
                return;
            }
            QSqlQuery q(d);
            // On PostgreSQL the deadline's row is locked with NOWAIT, which fails at once while
            // the payment transaction holds it. The other engines go straight to the INSERT and
            // must be refused there.
            const bool ok = (engine != db::testing::Postgres
                             || db::exec(q, QStringLiteral("SELECT CODICE FROM SCADENZE WHERE CODICE='SC1'"
                                                           " FOR UPDATE NOWAIT")))
                    && db::exec(q, QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA,"
                                                  " MOVIMENTO_IMPORTO, ABBUONO) VALUES ('ALTRO', 'SC1', 400000, 0)"))
                    && db::exec(q, QStringLiteral("UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=(SELECT"
                                                  " SUM(MOVIMENTO_IMPORTO) FROM SCADENZE_PAGAMENTI WHERE"
                                                  " CODICE_SCADENZA='SC1' AND ABBUONO=0) WHERE CODICE='SC1'"));
            q.finish();
            // A failed commit also counts as refused, and the rollback leaves the other connection
            // with no transaction open.
            pagataAltrove = ok && d.commit();
            if (!*pagataAltrove)
                d.rollback();
        };
        // Clears the hook on every way out of the test, because it refers to this test's locals.
        const auto sgancia = qScopeGuard([] { payments::PrimaDiScrivereITotali() = nullptr; });

        payments::TransazionePagamento t(a.ado);
        std::optional<Errore> causa;
        QVERIFY(t.avvia(&causa));
        bool trovato = false;
        QVERIFY(payments::EliminaPagamentoScadenza(QStringLiteral("P2"), &trovato, &causa));
        QVERIFY(payments::RicalcolaTotaliScadenza(QStringLiteral("SC1"), &causa));
        QVERIFY(t.conferma(&causa));
        QCOMPARE(leggi(QStringLiteral("SELECT CODICE, MOVIMENTO_IMPORTO FROM SCADENZE_PAGAMENTI")),
                 QStringList{"P1 100000"});
        // Paid is 100000 from P1 alone, with an allowance of 0. 100000 is below 1000000, so the
        // deadline is not settled.
        QCOMPARE(totali(), QStringLiteral("100000 0 0"));
        QCOMPARE(pagataAltrove, std::optional<bool>(false));
    }

    void failureInsideAnotherTransactionUndoesOnlyItsOwnWork_data() { db::testing::addEngineRows(); }
    // An owner's transaction opened through ado holds its own change. A payment run inside it must
    // undo only its own rows when it fails, even after a failing statement, and when it succeeds
    // it must leave the commit to the owner.
    void failureInsideAnotherTransactionUndoesOnlyItsOwnWork()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        Ambiente a(database);
        QVERIFY2(!a.errore.isValid(), qPrintable(a.errore.text()));
        QVERIFY(esegui(QStringLiteral("INSERT INTO SCADENZE (CODICE, SCADENZA_IMPORTO_ATTIVO, ENTRATA) "
                                      "VALUES ('SC1', ?, 1)"),
                       {qint64(1000000)}));
        QVERIFY(a.ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
        QVERIFY(esegui(QStringLiteral("UPDATE SCADENZE SET DESCRIZIONE='del proprietario'")));

        {
            payments::TransazionePagamento t(a.ado);
            std::optional<Errore> causa;
            QVERIFY(t.avvia(&causa));
            // Started inside the owner's transaction, the payment works in a savepoint.
            QVERIFY(t.inSavepoint());
            payments::RigaPagamento riga = pagamento("30");
            QVERIFY(payments::SalvaPagamentoScadenza(riga, &causa));
            // A statement that fails: PostgreSQL would abort the whole transaction.
            QSqlQuery q(core::vars().cnnDatabase);
            QVERIFY(!q.exec(QStringLiteral("SELECT NESSUNA FROM SCADENZE")));
            // After the failed SELECT, annulla must still undo the payment row and keep the
            // owner's transaction usable for the second block.
            t.annulla();
        }
        // Calling avvia inside an open transaction shows this box, yet avvia still returned true
        // above.
        QCOMPARE(a.prompter.texts(),
                 QStringList{"Impossibile avviare una transazione senza che sia stata precedentemente "
                             "chiusa!\nConfermare o Annullare l'operazione in corso, prima di "
                             "avviare questa!"});
        QVERIFY(a.ado.GestioneCommit(ADOjet_Conn::AskTransaction));
        // The owner's transaction is still open, and the first payment's row is gone.
        QVERIFY(leggi(QStringLiteral("SELECT CODICE FROM SCADENZE_PAGAMENTI")).isEmpty());

        {
            payments::TransazionePagamento t(a.ado);
            std::optional<Errore> causa;
            QVERIFY(t.avvia(&causa));
            payments::RigaPagamento riga = pagamento("100");
            QVERIFY(payments::SalvaPagamentoScadenza(riga, &causa));
            QVERIFY(payments::RicalcolaTotaliScadenza(QStringLiteral("SC1"), &causa));
            // 100 paid equals the amount of 1000000 units, so the recount sets SALDATA to 1 before
            // the owner commits.
            QVERIFY(t.conferma(&causa));
        }
        // Still the owner's to end.
        QVERIFY(a.ado.GestioneCommit(ADOjet_Conn::AskTransaction));
        QVERIFY(a.ado.GestioneCommit(ADOjet_Conn::CommitTransaction));
        QCOMPARE(leggi(QStringLiteral("SELECT DESCRIZIONE, SCADENZA_IMPORTO_PAGATO, SALDATA FROM SCADENZE")),
                 QStringList{"del proprietario 1000000 1"});
        QCOMPARE(leggi(QStringLiteral("SELECT MOVIMENTO_IMPORTO FROM SCADENZE_PAGAMENTI")),
                 QStringList{"1000000"});
    }
};

QTEST_MAIN(tst_PagamentiScadenze)
#include "tst_pagamentiscadenze.moc"
