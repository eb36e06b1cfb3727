/*
 * Tests AggiornaMovimentoRiga and EliminaMovimentoRiga, which rewrite or delete the stock movement
 * of an invoice line and re-chain the article's later movements and stock on hand. Each case
 * builds the schema on an engine, seeds two articles and four movements with riempi, and runs one
 * routine inside an ADOjet_Conn transaction. The routines return their outcome with any messages
 * held back in ConAvvisi; mostraAvvisi shows those messages only after the commit. stato then
 * flattens every movement and the stock on hand into one text for comparison. Two more cases check
 * a row lock held by another connection on PostgreSQL, and an article missing on SqlCipher.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/documents/movimentifattura.h"
#include "platform/db/money.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Turns decimal text into stored money units; value() assumes the text always parses, as it does
// in every call here.
qint64 q(const QString &testo)
{
    return Money::parse(testo).value().units();
}

// Article A: a load of 10 on the 5th, invoice line R1 of 3 on the 6th, invoice line R3 of 2 on
// the 7th; article B: invoice line R2 of 1. Stock on hand A 5, B -1.
QString riempi(QSqlDatabase cnn)
{
    QSqlQuery sql(cnn);
    // Before each movement is after, so A runs 0 to 10 to 7 to 5 across its three rows.
    for (const QVariantList &a : QList<QVariantList>{{"A", q("5")}, {"B", q("-1")}}) {
        sql.prepare(QStringLiteral(
                "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, QUANTITA_DISPONIBILE) VALUES (?, ?)"));
        sql.addBindValue(a.at(0));
        sql.addBindValue(a.at(1));
        if (!sql.exec())
            return sql.lastError().text();
    }
    // Fields are article, date as yyyymmdd, time, type, moved, before, after and invoice line; the
    // line code is null only for the load.
    const QList<QVariantList> movimenti = {
            {"A", 20260105, 100000, "CARICO", q("10"), q("0"), q("10"), QVariant()},
            {"A", 20260106, 90000, "FATTURA", q("-3"), q("10"), q("7"), "R1"},
            {"A", 20260107, 90000, "FATTURA", q("-2"), q("7"), q("5"), "R3"},
            {"B", 20260106, 90000, "FATTURA", q("-1"), q("0"), q("-1"), "R2"}};
    for (const QVariantList &m : movimenti) {
        sql.prepare(QStringLiteral("INSERT INTO MAGAZZINO (CODICE_ARTICOLO, ldata, lORA, TIPO_MOVIMENTO, "
                                   "QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, QUANTITA_ATTUALE, "
                                   "CODICE_ORIGINE_CORPO, PREZZO_ARTICOLO, IVA_CODICE) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, '22')"));
        for (const QVariant &v : m)
            sql.addBindValue(v);
        if (!sql.exec())
            return sql.lastError().text();
    }
    return {};
}

// "line:moved:before:after:price:VAT price:price with VAT:VAT code:VAT description:rate" per
// movement in ID order, then the stock on hand of A and B.
QString stato(QSqlDatabase cnn)
{
    QSqlQuery sql(cnn);
    QStringList righe;
    // Null money columns print as "-", so a movement whose VAT price was never set shows "-:-" for
    // VAT price and price with VAT.
    const auto m = [](const QVariant &v) {
        return v.isNull() ? QStringLiteral("-") : Money::fromUnits(v.toLongLong()).toString(2);
    };
    if (!sql.exec(QStringLiteral("SELECT CODICE_ORIGINE_CORPO, QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, "
                                 "QUANTITA_ATTUALE, PREZZO_ARTICOLO, PREZZO_IVA, PREZZO_IVATO, IVA_CODICE, "
                                 "IVA_DESCRIZIONE, IVA_ALIQUOTA FROM MAGAZZINO ORDER BY ID")))
        return sql.lastError().text();
    // ORDER BY ID keeps insertion order, so the load comes first, then R1, R3 and R2.
    while (sql.next())
        righe << QStringList{sql.value(0).isNull() ? QStringLiteral("-") : sql.value(0).toString(),
                             m(sql.value(1)), m(sql.value(2)), m(sql.value(3)), m(sql.value(4)),
                             m(sql.value(5)), m(sql.value(6)), sql.value(7).toString(),
                             sql.value(8).toString(),
                             sql.value(9).isNull() ? QStringLiteral("-") : sql.value(9).toString()}
                         .join(u':');
    // Articles are read in code order, so the last two fields are A's stock, then B's.
    if (!sql.exec(QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA ORDER BY CODICE")))
        return sql.lastError().text();
    while (sql.next())
        righe << m(sql.value(0));
    return righe.join(QStringLiteral(" | "));
}

// The state straight after riempi: the VAT description is empty, hence "22::", and the rate is
// null, hence the trailing "-".
const QString Iniziale = QStringLiteral(
        "-:10,00:0,00:10,00:0,00:-:-:22::- | R1:-3,00:10,00:7,00:0,00:-:-:22::- | "
        "R3:-2,00:7,00:5,00:0,00:-:-:22::- | R2:-1,00:0,00:-1,00:0,00:-:-:22::- | 5,00 | -1,00");

} // namespace

// The stock movements of invoice lines rewritten and deleted, with the article re-chained.
class tst_MovimentiFattura : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The static keeps the table registration to once per process even if initTestCase runs
        // again.
        static const bool registrate = warehouse::RegistraTutteLeTabelle(db::registry());
        Q_UNUSED(registrate);
    }

    // The same six cases run once on each engine.
    void routines_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("azione"); // "aggiorna <line> <difference>" or "elimina <line>"
        QTest::addColumn<bool>("riuscita");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QString>("atteso");

        // The refresh error box and the data error box, of an empty cause.
        const QStringList aggiornamento{
                "Errore Nr. 0:  - \nErrore nell'aggiornamento automatico!\nAggiornare manualmente la maschera!\n"
                "Nel caso di persistenza dell'Errore, contattare il Programmatore\n\nassistenza@vendaro.it"};
        const QStringList dati{
                "Errore Nr. 0:  - \nErrore nel trasporto dei dati\nSi consiglia di chiudere e riavviare il "
                "programma!\n\n\nNel caso in cui l'errore persista, contattare il programmatore\n"
                "assistenza@vendaro.it"};
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // The line went from 3 to 1 piece: 2 come back, and the later line follows.
            QTest::newRow(e + " edited line, fewer pieces")
                    << engine << "aggiorna R1 2" << true << QStringList()
                    << "-:10,00:0,00:10,00:0,00:-:-:22::- | "
                       "R1:-1,00:10,00:9,00:12,50:2,75:15,25:10:Dieci:10 | "
                       "R3:-2,00:9,00:7,00:0,00:-:-:22::- | "
                       "R2:-1,00:0,00:-1,00:0,00:-:-:22::- | 7,00 | -1,00";
            // A difference of -0,5 takes R1 to -3,50 and after 6,50; R3 follows with 6,50 then
            // 4,50, and the stock ends at 4,50.
            QTest::newRow(e + " edited line, more pieces, decimals")
                    << engine << "aggiorna R1 -0,5" << true << QStringList()
                    << "-:10,00:0,00:10,00:0,00:-:-:22::- | "
                       "R1:-3,50:10,00:6,50:12,50:2,75:15,25:10:Dieci:10 | "
                       "R3:-2,00:6,50:4,50:0,00:-:-:22::- | "
                       "R2:-1,00:0,00:-1,00:0,00:-:-:22::- | 4,50 | -1,00";
            // With no movement for R9 the edit fails, shows the refresh error box and leaves every
            // row as seeded.
            QTest::newRow(e + " edited line without a movement")
                    << engine << "aggiorna R9 2" << false << aggiornamento << Iniziale;
            // Removing R1 returns its 3 pieces: R3 now starts from 10 and ends at 8, and the stock
            // is 8.
            QTest::newRow(e + " deleted line gives its pieces back")
                    << engine << "elimina R1" << true << QStringList()
                    << "-:10,00:0,00:10,00:0,00:-:-:22::- | R3:-2,00:10,00:8,00:0,00:-:-:22::- | "
                       "R2:-1,00:0,00:-1,00:0,00:-:-:22::- | 8,00 | -1,00";
            // B's only movement goes away, so B's stock rises from -1 to 0.
            QTest::newRow(e + " the article's only movement")
                    << engine << "elimina R2" << true << QStringList()
                    << "-:10,00:0,00:10,00:0,00:-:-:22::- | R1:-3,00:10,00:7,00:0,00:-:-:22::- | "
                       "R3:-2,00:7,00:5,00:0,00:-:-:22::- | 5,00 | 0,00";
            // This deletion still counts as done, yet shows the data error box and changes
            // nothing.
            QTest::newRow(e + " deleted line without a movement")
                    << engine << "elimina R9" << true << dati << Iniziale;
        }
    }

    void routines()
    {
        QFETCH(QString, engine);
        QFETCH(QString, azione);
        QFETCH(bool, riuscita);
        QFETCH(QStringList, messaggi);
        QFETCH(QString, atteso);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase cnn = database.db();
        const QSqlError schema = db::createSchema(cnn, masterfixture::schemaCompleto());
        QVERIFY2(!schema.isValid(), qPrintable(schema.text()));
        const QString problema = riempi(cnn);
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        QCOMPARE(stato(cnn), Iniziale);
        platform::FakePrompter prompter;
        core::ADOjetInstallato installato(cnn);
        ADOjet_Conn &ado = *installato;

        // "aggiorna R1 2" splits into the action, the line code and the quantity difference.
        const QStringList a = azione.split(u' ');
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
        // Arguments run price, VAT price, price with VAT, difference, line, VAT code, VAT
        // description and rate; stato reads them back as 12,50:2,75:15,25 … 10:Dieci:10.
        const core::ConAvvisi<Esito<>> esito = a.at(0) == QLatin1String("aggiorna")
                ? documents::AggiornaMovimentoRiga(Money::parse(u"12,5").value(),
                                                      Money::parse(u"2,75").value(),
                                                      Money::parse(u"15,25").value(),
                                                      Money::parse(a.at(2)).value(), a.at(1),
                                                      QStringLiteral("10"), QStringLiteral("Dieci"),
                                                      10)
                : documents::EliminaMovimentoRiga(a.at(1));
        // Nothing is shown inside the caller's transaction: the message comes back.
        QCOMPARE(prompter.messages.size(), 0);
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::CommitTransaction));
        // Even the failing R9 edit carries a cause with an empty description, so no case here
        // expects a database error text.
        const Errore errore = esito.esito.causa();
        const bool fatto = esito.esito.riuscito();

        QVERIFY2(errore.descrizione.isEmpty(), qPrintable(errore.descrizione));
        QCOMPARE(fatto, riuscita);
        // Shows the held-back messages through the prompter only now, after the commit.
        esito.mostraAvvisi();
        QCOMPARE(prompter.texts(), messaggi);
        QCOMPARE(stato(cnn), atteso);
    }

    // Another workstation holds article A's claim: the line's edit and deletion are refused at
    // the article's claim, before they touch its movement, which the other workstation can still
    // take at once while this one's transaction is open.
    void articleHeldElsewhere_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::newRow("edited line") << "aggiorna";
        QTest::newRow("deleted line") << "elimina";
    }

    void articleHeldElsewhere()
    {
        QFETCH(QString, azione);
        // Runs only on PostgreSQL, because it relies on FOR UPDATE and NOWAIT row locks across two
        // connections.
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        QSqlDatabase cnn = database.db();
        QVERIFY(!db::createSchema(cnn, masterfixture::schemaCompleto()).isValid());
        QCOMPARE(riempi(cnn), QString());
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlDatabase altraDb = altra.db();
        QVERIFY(altraDb.transaction());
        // Releases the other connection's lock even if a check below ends the test early.
        const auto rilascia = qScopeGuard([&] { altraDb.rollback(); });
        QSqlQuery tiene(altraDb);
        // The other connection now holds the row lock on article A until it rolls back.
        QVERIFY(tiene.exec(
                QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE = 'A' FOR UPDATE")));
        platform::FakePrompter prompter;
        core::ADOjetInstallato installato(cnn);
        ADOjet_Conn &ado = *installato;

        QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
        const core::ConAvvisi<Esito<>> preso = azione == QLatin1String("aggiorna")
                ? documents::AggiornaMovimentoRiga(Money(), Money(), Money(), Money::fromWhole(2),
                                                   QStringLiteral("R1"), QStringLiteral("22"), QString(), 22)
                : documents::EliminaMovimentoRiga(QStringLiteral("R1"));
        QCOMPARE(preso.avvisi.size(), 0);
        const Esito<> &esito = preso.esito;
        QVERIFY(!esito);
        // 55P03 is PostgreSQL's SQLSTATE for a lock that is not available, so the routine gave up
        // on A's row lock rather than waiting.
        QCOMPARE(esito.causa().codice, QStringLiteral("55P03"));
        QCOMPARE(esito.causa().descrizione,
                 QStringLiteral("Il record è già in modifica su un'altra postazione"));
        QVERIFY(prompter.messages.isEmpty());
        // The movement is free while this workstation's transaction is still open.
        QVERIFY2(tiene.exec(QStringLiteral("SELECT QUANTITA_MOVIMENTO FROM MAGAZZINO "
                                           "WHERE CODICE_ORIGINE_CORPO = 'R1' FOR UPDATE NOWAIT")),
                 qPrintable(tiene.lastError().text()));
        QVERIFY(tiene.next());
        // The quantity is still the seeded -3, so the movement was not touched.
        QCOMPARE(tiene.value(0).toLongLong(), q(QStringLiteral("-3")));
        // Rolling back both transactions must leave the data exactly as seeded.
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QVERIFY(altraDb.rollback());
        QCOMPARE(stato(cnn), Iniziale);
    }

    void missingArticle()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        QSqlDatabase cnn = database.db();
        QVERIFY(!db::createSchema(cnn, masterfixture::schemaCompleto()).isValid());
        QCOMPARE(riempi(cnn), QString());
        QSqlQuery sql(cnn);
        // Article A is gone, so the edit of R1 finds no article to re-chain.
        QVERIFY(sql.exec(QStringLiteral("DELETE FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A'")));
        platform::FakePrompter prompter;
        core::ADOjetInstallato installato(cnn);
        ADOjet_Conn &ado = *installato;
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
        const core::ConAvvisi<Esito<>> fatto = documents::AggiornaMovimentoRiga(
                Money(), Money(), Money(), Money::fromWhole(1), QStringLiteral("R1"), {}, {}, 0);
        // The failure message is held back while the transaction is open and only reaches the
        // prompter through mostraAvvisi.
        QCOMPARE(prompter.messages.size(), 0);
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QVERIFY(!fatto.esito);
        fatto.mostraAvvisi();
        QCOMPARE(prompter.texts(),
                 QStringList{"Codice articolo non trovato per l'aggiornamento delle quantita"});
    }
};

QTEST_MAIN(tst_MovimentiFattura)
#include "tst_movimentifattura.moc"
