/*
 * Tests the saving of sales-invoice lines, with their article and free forms, against a fixture
 * built by `apri`. That fixture is the full schema plus `riempi`'s invoice F1 with two lines,
 * article A with three stock movements, and the program connection installed around the database.
 * The results are compared as text from `righe`: columns joined by ':', rows by ' | ', amounts
 * with four decimals, null as '-'. `corpo`, `magazzino` and `scadenze` give the lines, the
 * movements with the stock, and the deadline totals. The cases cover line amounts, re-chaining of
 * movements, regenerated deadlines, refusals that leave every figure unchanged, saves inside an
 * outer unit of work, a failed read, sums past the range of amounts, and unique keys. Most cases
 * also check that no program transaction is left open after the save.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/avvisifatture.h"
#include "app/documents/ricalcologiacenza.h"
#include "app/documents/salvarighe.h"
#include "app/documents/tests/rifiutoscadenze.h"
#include "app/documents/totali.h"
#include "app/payments/generascadenze.h"
#include "app/payments/pagamentiscadenze.h"
#include "platform/db/money.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>

using documents::EsitoRiga;

namespace {

// The test strings use a comma for decimals and dots for thousands ("3,45", "1.234,5"); `value()`
// requires that the text parses.
Money m(const char *testo)
{
    return Money::parse(QString::fromLatin1(testo)).value();
}

// Amounts are bound as their integer units. `righe` reads amount columns back with
// `Money::fromUnits`, so the fixture stores the same form the program reads.
qint64 u(const char *testo)
{
    return m(testo).units();
}

// The refusal expected when the invoice has a deadline that is at least partly paid.
const QString Pagate = QStringLiteral(
        "Con queste scadenze risultano almeno parzialmente pagate!\nNon è possibile procedere!");

// The VAT codes 10 and 22. Invoice F1 (10/03/2026, one instalment at sight) has the free line R0
// of 100 at 22 % and the article line RA: 5 pieces of article A at 3,45, 10 %. A was loaded with
// 10 on the 1st, RA took 5 on the 10th at 9:00, an unload took 1 on the 20th: stock 4.
QString riempi(QSqlDatabase cnn)
{
    // One query is reused for every statement: each call prepares, binds its values by position
    // and returns an empty string or the driver's error followed by the SQL.
    QSqlQuery sql(cnn);
    const auto esegui = [&sql](const QString &testo, const QVariantList &valori) {
        sql.prepare(testo);
        for (const QVariant &v : valori)
            sql.addBindValue(v);
        return sql.exec() ? QString() : sql.lastError().text() + QStringLiteral(": ") + testo;
    };
    // The inserts run in this order. The payment type RD has a single instalment, which is why
    // `scadenze` later counts 1 deadline. The line RA is already in place when its own movement
    // refers to it.
    QList<std::pair<QString, QVariantList>> righe = {
            {"INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, INIZIO_SCAD, GoM_INIZIO_SCAD, "
             "FREQ_SCAD, GoM_FREQ_SCAD, GiornoScad) VALUES ('RD', 'Rimessa diretta', 1, 0, 0, 0, 0, 'Nessuno')",
             {}},
            {"INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('10', 'IVA 10', 10), "
             "('22', 'IVA 22', 22)",
             {}},
            {"INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_DATA, DOCUMENTO_TIPO, "
             "CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, CLI_PAGAMENTO_CODICE, SCADENZE_MANUALI) "
             "VALUES ('F1', 7, 20260310, 'Fattura Immediata', 'S1', 'Rossi Srl', 'RD', 0)",
             {}},
            {"INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, ORIGINE, ARTICOLO_CODICE, "
             "ARTICOLO_NOME, QTA, PREZZO_UNITARIO, PREZZO_RIGA, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, "
             "NR_RIGA) VALUES ('R0', 'F1', 'MANUALE', '...', 'Posa', ?, ?, ?, '22', 'IVA 22', 22, 1)",
             {u("1"), u("100"), u("100")}},
            {"INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, ORIGINE, ARTICOLO_CODICE, "
             "ARTICOLO_NOME, QTA, PREZZO_UNITARIO, PREZZO_RIGA, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, "
             "NR_RIGA) VALUES ('RA', 'F1', 'ANAGRAFICA', 'A', 'Vite', ?, ?, ?, '10', 'IVA 10', 10, 2)",
             {u("5"), u("3,45"), u("17,25")}},
            {"INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, PREZZO_IMPONIBILE, PREZZO_IVA, "
             "PREZZO_IVATO, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, QUANTITA_DISPONIBILE) "
             "VALUES ('A', 'NO', 'Vite', ?, ?, ?, '10', 'IVA 10', 10, ?)",
             {u("3,45"), u("0,35"), u("3,8"), u("4")}},
    };
    // CODICE_ORIGINE_CORPO, ldata, lORA, kind, moved, before, after
    const QList<QVariantList> movimenti = {{QVariant(), 20260301, 100000, "CARICO", u("10"), u("0"), u("10")},
                                           {"RA", 20260310, 90000, "FATTURA", u("-5"), u("10"), u("5")},
                                           {QVariant(), 20260320, 90000, "SCARICO", u("-1"), u("5"), u("4")}};
    // Each movement's values follow the column list above; `ORDER BY ldata, lORA` in `magazzino`
    // then lists the load of the 1st, RA's unload of the 10th and the unload of the 20th.
    for (const QVariantList &v : movimenti)
        righe.append({QStringLiteral("INSERT INTO MAGAZZINO (Codice_Articolo, CODICE_ORIGINE_CORPO, ldata, "
                                     "lORA, TIPO_MOVIMENTO, QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, "
                                     "QUANTITA_ATTUALE) VALUES ('A', ?, ?, ?, ?, ?, ?, ?)"),
                      v});
    // Stops at the first failing statement, so a broken fixture reports the first cause and not
    // the ones it led to.
    for (const auto &[testo, valori] : righe) {
        const QString e = esegui(testo, valori);
        if (!e.isEmpty())
            return e;
    }
    return {};
}

// Each row of the query, its columns joined by ':'; columns named in `importi` (by position)
// are amounts shown with four decimals, Null as '-'.
QString righe(QSqlDatabase cnn, const QString &testo, const QList<int> &importi)
{
    QSqlQuery sql(cnn);
    if (!sql.exec(testo))
        return sql.lastError().text();
    QStringList out;
    while (sql.next()) {
        QStringList c;
        // The column count is read for each row; nulls are checked before the amount positions, so
        // a null amount prints '-' and not 0,0000.
        for (int i = 0; i < sql.record().count(); ++i) {
            const QVariant v = sql.value(i);
            c << (sql.isNull(i)           ? QStringLiteral("-")
                  : importi.contains(i)   ? Money::fromUnits(v.toLongLong()).toString(4)
                                          : v.toString());
        }
        out << c.join(u':');
    }
    return out.join(QStringLiteral(" | "));
}

// The movements of A oldest first (line, moved, before, after, VAT of the price, price with VAT)
// and A's stock on hand.
QString magazzino(QSqlDatabase cnn)
{
    // Movements and stock are joined by " || ", so one string holds the whole chain and the
    // article's stock on hand, which the tests compare at once.
    return righe(cnn,
                 QStringLiteral("SELECT CODICE_ORIGINE_CORPO, QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, "
                                "QUANTITA_ATTUALE, PREZZO_IVA, PREZZO_IVATO FROM MAGAZZINO "
                                "ORDER BY ldata, lORA"),
                 {1, 2, 3, 4, 5})
            + QStringLiteral(" || ")
            + righe(cnn, QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA"), {0});
}

QString scadenze(QSqlDatabase cnn)
{
    // One row: the number of F1's deadlines and their total. For example "1:129,5900" is one
    // deadline of 129,59.
    return righe(cnn,
                 QStringLiteral("SELECT COUNT(*), SUM(SCADENZA_IMPORTO_ATTIVO) FROM SCADENZE "
                                "WHERE CODICE_TABELLA_ORIGINE='F1'"),
                 {1});
}

// Every line but the fixture's free one, in their order.
QString corpo(QSqlDatabase cnn)
{
    // Ordered by NR_RIGA, so RA (number 2) comes first and a new line (number 3) second. The tests
    // take the new line with `section(" | ", 1)`.
    return righe(cnn,
                 QStringLiteral("SELECT NR_RIGA, ORIGINE, ARTICOLO_CODICE, ARTICOLO_NOME, ARTICOLO_UM, QTA, "
                                "PREZZO_UNITARIO, PREZZO_RIGA, COSTO_UNITARIO, COSTO_RIGA, IVA_CODICE, "
                                "IVA_DESCRIZIONE, IVA_ALIQUOTA FROM FATTURE_ATTIVE_CORPO "
                                "WHERE CODICE <> 'R0' ORDER BY NR_RIGA"),
                 {5, 6, 7, 8, 9});
}

// A new line of A at 10:00 on the invoice's day, stock shown 4.
documents::RigaArticolo rigaA(const char *quantita, const char *prezzo)
{
    documents::RigaArticolo r;
    r.codiceTesta = QStringLiteral("F1");
    r.codiceArticolo = QStringLiteral("A");
    r.descrizione = QStringLiteral("Vite");
    r.um = QStringLiteral("Nr");
    r.codiceCategoria = QStringLiteral("C1");
    r.nomeCategoria = QStringLiteral("Ferramenta");
    r.ivaCodice = QStringLiteral("10");
    r.ivaDescrizione = QStringLiteral("IVA 10");
    r.aliquota = 10;
    r.quantita = m(quantita);
    r.prezzo = m(prezzo);
    // The cost of 2 gives the line a COSTO_RIGA of quantity × 2 and the movement a COSTO_IVATO of
    // 2,20 at 10 %.
    r.costo = m("2");
    r.disponibile = m("4");
    // 10:00 on the 10th is after RA's movement at 9:00 on the same day and before the unload of
    // the 20th, so the new movement is chained between them.
    r.data = QDate(2026, 3, 10);
    r.ora = QTime(10, 0, 0);
    return r;
}

// The fixture's three movements and stock of 4, with no VAT columns filled; any test that must
// leave stock alone compares against this.
const QString StatoIniziale = QStringLiteral(
        "-:10,0000:0,0000:10,0000:-:- | RA:-5,0000:10,0000:5,0000:-:- | -:-1,0000:5,0000:4,0000:-:- || 4,0000");

} // namespace

// The article and free lines of a sales invoice saved with their movement, stock and deadlines.
class tst_SalvaRighe : public QObject
{
    Q_OBJECT

    std::unique_ptr<db::testing::TestDatabase> database;
    // Built on the test connection in `apri`; `ado()` dereferences it and is only valid after
    // `apri` has succeeded.
    std::unique_ptr<core::ADOjetInstallato> installato;
    std::unique_ptr<platform::FakePrompter> prompter;

    // Returns false when the engine cannot open, the schema fails or the fixture rows fail; the
    // last two print their cause.
    bool apri(const QString &engine)
    {
        database = std::make_unique<db::testing::TestDatabase>(engine);
        if (!database->isOpen())
            return false;
        QSqlDatabase cnn = database->db();
        const QSqlError schema = db::createSchema(cnn, masterfixture::schemaCompleto());
        if (schema.isValid()) {
            qWarning("%s", qPrintable(schema.text()));
            return false;
        }
        const QString problema = riempi(cnn);
        if (!problema.isEmpty()) {
            qWarning("%s", qPrintable(problema));
            return false;
        }
        // The program connection is installed only once schema and data are in place, and the
        // prompter after it, so each test row starts with an empty message list.
        installato = std::make_unique<core::ADOjetInstallato>(cnn);
        prompter = std::make_unique<platform::FakePrompter>();
        return true;
    }

// `apri` failed: a database that did open (so the schema or the data failed) or a run that
// requires the engine is a failure; an engine that is simply unavailable skips the row.
#define APRI(engine)                                                                                   \
    do {                                                                                               \
        if (!apri(engine)) {                                                                           \
            if (database->isOpen() || database->mustFail())                                            \
                QFAIL("fixture");                                                                      \
            QSKIP(qPrintable(database->problem()));                                                    \
        }                                                                                              \
    } while (false)

    QSqlDatabase cnn() const { return database->db(); }
    ADOjet_Conn &ado() const { return **installato; }

private slots:
    void initTestCase()
    {
        // Recordsets find keys and column types in the program's definitions.
        static const bool registrate = warehouse::RegistraTutteLeTabelle(db::registry());
        Q_UNUSED(registrate);
    }

    // Released in reverse order of creation: the installed program connection goes before the
    // database it was built on.
    void cleanup()
    {
        prompter.reset();
        installato.reset();
        database.reset();
    }

    void unitVat_data()
    {
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<int>("aliquota");
        QTest::addColumn<QString>("iva");
        // 3,45 at 10 % is 0,345, rounded to the even 0,34; 3,55 gives 0,355 and rounds to 0,36.
        // The negative row rounds the same way to -0,34, and 1.234,5 at 22 % is exactly 271,59.
        QTest::newRow("half a cent down to even") << "3,45" << 10 << "0,34";
        QTest::newRow("half a cent up to even") << "3,55" << 10 << "0,36";
        QTest::newRow("negative half a cent") << "-3,45" << 10 << "-0,34";
        QTest::newRow("22 %") << "1.234,5" << 22 << "271,59";
        QTest::newRow("no rate") << "3,45" << 0 << "0,00";
    }

    void unitVat()
    {
        QFETCH(QString, prezzo);
        QFETCH(int, aliquota);
        QFETCH(QString, iva);
        QCOMPARE(documents::IvaUnitaria(Money::parse(prezzo).value(), aliquota).toString(2), iva);
    }

    void articleLine_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("riga");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("scad");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // 2 × 3,45 = 6,90; cost 2 × 2 = 4. The new movement takes 2 from the 5 left after RA,
            // leaving 3. The unload of the 20th is then re-chained from 3 to 2. The movement's
            // unit VAT is 0,34, so its price with VAT is 3,79.
            QTest::newRow(e + " VAT half a cent down")
                    << engine << "2" << "3,45"
                    << "3:ANAGRAFICA:A:Vite:Nr:2,0000:3,4500:6,9000:2,0000:4,0000:10:IVA 10:10"
                    << "-:10,0000:0,0000:10,0000:-:- | RA:-5,0000:10,0000:5,0000:-:- | "
                       "NEW:-2,0000:5,0000:3,0000:0,3400:3,7900 | -:-1,0000:3,0000:2,0000:-:- || 2,0000"
                    << "1:148,5700";
            QTest::newRow(e + " VAT half a cent up")
                    << engine << "1" << "3,55"
                    << "3:ANAGRAFICA:A:Vite:Nr:1,0000:3,5500:3,5500:2,0000:2,0000:10:IVA 10:10"
                    << "-:10,0000:0,0000:10,0000:-:- | RA:-5,0000:10,0000:5,0000:-:- | "
                       "NEW:-1,0000:5,0000:4,0000:0,3600:3,9100 | -:-1,0000:4,0000:3,0000:-:- || 3,0000"
                    << "1:144,8800";
            QTest::newRow(e + " negative quantity goes back to stock")
                    << engine << "-3" << "3,45"
                    << "3:ANAGRAFICA:A:Vite:Nr:-3,0000:3,4500:-10,3500:2,0000:-6,0000:10:IVA 10:10"
                    << "-:10,0000:0,0000:10,0000:-:- | RA:-5,0000:10,0000:5,0000:-:- | "
                       "NEW:3,0000:5,0000:8,0000:0,3400:3,7900 | -:-1,0000:8,0000:7,0000:-:- || 7,0000"
                    << "1:129,5900";
            // A thousand pieces are accepted even though the stock falls to -995 and then -996: a
            // negative stock is not a refusal.
            QTest::newRow(e + " a thousand pieces")
                    << engine << "1000" << "3,45"
                    << "3:ANAGRAFICA:A:Vite:Nr:1.000,0000:3,4500:3.450,0000:2,0000:2.000,0000:10:IVA 10:10"
                    << "-:10,0000:0,0000:10,0000:-:- | RA:-5,0000:10,0000:5,0000:-:- | "
                       "NEW:-1.000,0000:5,0000:-995,0000:0,3400:3,7900 | -:-1,0000:-995,0000:-996,0000:-:- || "
                       "-996,0000"
                    << "1:3.935,9800";
        }
    }

    // The line, its movement chained between the earlier and the later ones, the stock and the
    // deadline made again from every line.
    void articleLine()
    {
        QFETCH(QString, engine);
        QFETCH(QString, quantita);
        QFETCH(QString, prezzo);
        QFETCH(QString, riga);
        QFETCH(QString, stock);
        QFETCH(QString, scad);
        APRI(engine);
        // Checks the fixture first, so a later difference comes from the save and not from the
        // starting data.
        QCOMPARE(magazzino(cnn()), StatoIniziale);
        documents::RigaArticolo r = rigaA(qPrintable(quantita), qPrintable(prezzo));
        Errore errore;
        const EsitoRiga esito = documents::SalvaRigaArticolo(r, &errore).esito;
        QCOMPARE(prompter->texts(), QStringList());
        QVERIFY2(esito == EsitoRiga::Salvata, qPrintable(errore.descrizione));
        // A new line gets its key from the save itself.
        QVERIFY(!r.codiceRiga.isEmpty());
        // After a save with no outer card, no program transaction is left open.
        QCOMPARE(ado().GestioneCommit(ADOjet_Conn::AskTransaction), false);
        QCOMPARE(corpo(cnn()).section(QStringLiteral(" | "), 1), riga);
        // Keys are generated, so the new line's key is replaced by NEW before comparing.
        QCOMPARE(magazzino(cnn()).replace(r.codiceRiga, QStringLiteral("NEW")), stock);
        QCOMPARE(scadenze(cnn()), scad);
        // The movement carries the line's head, date, time and the article's cost with its VAT.
        QCOMPARE(righe(cnn(),
                       QStringLiteral("SELECT TIPO_MOVIMENTO, CODICE_ORIGINE_TESTA, Data, ORA, COSTO_IVATO, "
                                      "NOME_CATEGORIA FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO=?")
                               .replace(u'?', QLatin1Char('\'') + r.codiceRiga + QLatin1Char('\'')),
                       {4}),
                 QStringLiteral("FATTURA:F1:10/03/2026:10:00:00:2,2000:Ferramenta"));
    }

    void newLineMovesOnTheInvoiceDateAsStored_data() { db::testing::addEngineRows(); }

    // The window was told the invoice's date when it opened; the invoice has been dated later
    // since (on another workstation, or on the card): the new line's movement takes the date as
    // stored, and is chained after the unload of the 20th.
    void newLineMovesOnTheInvoiceDateAsStored()
    {
        QFETCH(QString, engine);
        APRI(engine);
        // The stored date moves to the 25th while the line still carries the 10th.
        QVERIFY(masterfixture::esegui(
                cnn(), QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET DOCUMENTO_DATA=20260325")));
        documents::RigaArticolo r = rigaA("2", "3,45");
        Errore errore;
        QCOMPARE(documents::SalvaRigaArticolo(r, &errore).esito, EsitoRiga::Salvata);
        // Both date columns of the movement show the 25th, so the line's own `data` of the 10th
        // was not used.
        QCOMPARE(righe(cnn(),
                       QStringLiteral("SELECT Data, ldata FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO='%1'")
                               .arg(r.codiceRiga),
                       {}),
                 QStringLiteral("25/03/2026:20260325"));
        // Chained after the unload of the 20th: before 4, after 2, and the stock is 2. The earlier
        // movements keep their figures.
        QCOMPARE(magazzino(cnn()).replace(r.codiceRiga, QStringLiteral("NEW")),
                 QStringLiteral("-:10,0000:0,0000:10,0000:-:- | RA:-5,0000:10,0000:5,0000:-:- | "
                                "-:-1,0000:5,0000:4,0000:-:- | NEW:-2,0000:4,0000:2,0000:0,3400:3,7900 || "
                                "2,0000"));
    }

    void modifiedLineMovesTheDifference_data() { db::testing::addEngineRows(); }

    // 5 to 2 gives 3 back, 2 to 5 takes them again; the later unload follows both times.
    void modifiedLineMovesTheDifference()
    {
        QFETCH(QString, engine);
        APRI(engine);
        documents::RigaArticolo r = rigaA("2", "3,45");
        // A line's existing key makes the save a modification of RA rather than a new line.
        r.codiceRiga = QStringLiteral("RA");
        Errore errore;
        QCOMPARE(documents::SalvaRigaArticolo(r, &errore).esito, EsitoRiga::Salvata);
        QCOMPARE(r.codiceRiga, QStringLiteral("RA"));
        // Only the difference is moved. RA's movement now takes 2 from 10, leaving 8, and the
        // unload of the 20th follows from 8 to 7. The stock goes from 4 to 7, 3 pieces back.
        QCOMPARE(magazzino(cnn()),
                 QStringLiteral("-:10,0000:0,0000:10,0000:-:- | RA:-2,0000:10,0000:8,0000:0,3400:3,7900 | "
                                "-:-1,0000:8,0000:7,0000:-:- || 7,0000"));
        QCOMPARE(corpo(cnn()), QStringLiteral("2:ANAGRAFICA:A:Vite:Nr:2,0000:3,4500:6,9000:2,0000:4,0000:10:IVA 10:10"));
        // Worked total: the free line's 100 + 22 % VAT is 122, and RA's 6,90 + 10 % is 7,59,
        // giving 129,59.
        QCOMPARE(scadenze(cnn()), QStringLiteral("1:129,5900"));

        r.quantita = m("5");
        QCOMPARE(documents::SalvaRigaArticolo(r, &errore).esito, EsitoRiga::Salvata);
        QCOMPARE(magazzino(cnn()),
                 QStringLiteral("-:10,0000:0,0000:10,0000:-:- | RA:-5,0000:10,0000:5,0000:0,3400:3,7900 | "
                                "-:-1,0000:5,0000:4,0000:-:- || 4,0000"));
        // Two lines still: saving RA twice rewrote it and added none.
        QCOMPARE(righe(cnn(), QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO"), {}), QStringLiteral("2"));
        QCOMPARE(prompter->texts(), QStringList());
    }

    void articleCopy_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("copia");
        QTest::addColumn<QString>("articolo");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " Yes") << engine << true << "4,0000:0,8800:4,8800:22:IVA 22:22";
            QTest::newRow(e + " No") << engine << false << "3,4500:0,3500:3,8000:10:IVA 10:10";
        }
    }

    // A changed price and VAT become the article's own only after a Yes; its cost stays.
    void articleCopy()
    {
        QFETCH(QString, engine);
        QFETCH(bool, copia);
        QFETCH(QString, articolo);
        APRI(engine);
        // A price of 4 at 22 %, where the article has 3,45 at 10 %. With Yes the article gets 4,
        // 0,88 and 4,88, while its quantity column is not among those compared.
        documents::RigaArticolo r = rigaA("1", "4");
        r.ivaCodice = QStringLiteral("22");
        r.ivaDescrizione = QStringLiteral("IVA 22");
        r.aliquota = 22;
        r.aggiornaArticolo = copia;
        Errore errore;
        QCOMPARE(documents::SalvaRigaArticolo(r, &errore).esito, EsitoRiga::Salvata);
        QCOMPARE(righe(cnn(),
                       QStringLiteral("SELECT PREZZO_IMPONIBILE, PREZZO_IVA, PREZZO_IVATO, IVA_CODICE, "
                                      "IVA_DESCRIZIONE, IVA_ALIQUOTA FROM ARTICOLI_ANAGRAFICA"),
                       {0, 1, 2}),
                 articolo);
    }

    void refusedLinesLeaveNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("messaggi");
        const QString Eliminata = QStringLiteral("La riga è stata eliminata su un'altra postazione.");
        const QString FatturaEliminata =
                QStringLiteral("La fattura è stata eliminata su un'altra postazione.");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // The refusal the user has been told of is the only box.
            QTest::newRow(e + " new article line, partly paid") << engine << "articolo" << QStringList{Pagate};
            QTest::newRow(e + " modified article line, partly paid") << engine << "modifica" << QStringList{Pagate};
            QTest::newRow(e + " free line, partly paid") << engine << "libera" << QStringList{Pagate};
            QTest::newRow(e + " article gone while copying")
                    << engine << "senza articolo" << QStringList{"Articolo codice Z non trovato"};
            QTest::newRow(e + " article gone, its stock not found")
                    << engine << "articolo inesistente"
                    << QStringList{"Codice articolo non trovato per l'aggiornamento delle quantita"};
            // The line's window then tells the failure itself (its cause empty).
            QTest::newRow(e + " modified article line without its movement")
                    << engine << "modifica senza movimento" << QStringList{"ErroreAggiornamento"};
            // The engine refuses the deadlines made again: the generic box with its cause.
            QTest::newRow(e + " article line, deadline refused by the engine")
                    << engine << "articolo, scadenze rifiutate" << QStringList{"RIFIUTO"};
            QTest::newRow(e + " free line, deadline refused by the engine")
                    << engine << "libera, scadenze rifiutate" << QStringList{"RIFIUTO"};
            // A line to modify, or the invoice of a line, that another workstation deleted is told
            // as such, once, by the window after the save has ended.
            QTest::newRow(e + " modified free line gone")
                    << engine << "libera sparita" << QStringList{Eliminata};
            QTest::newRow(e + " modified article line gone")
                    << engine << "articolo sparito" << QStringList{Eliminata};
            QTest::newRow(e + " free line, invoice gone")
                    << engine << "libera senza fattura" << QStringList{FatturaEliminata};
            QTest::newRow(e + " article line, invoice gone")
                    << engine << "articolo senza fattura" << QStringList{FatturaEliminata};
        }
    }

    // Whatever stops the save, the article, the lines, the movements and the deadlines stay as
    // they were. The save shows nothing: what it gives back is told once it has returned, its unit
    // of work ended.
    void refusedLinesLeaveNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, caso);
        QFETCH(QStringList, messaggi);
        APRI(engine);
        // The case names select the setup: "sparit" marks a line that no longer exists, "senza
        // fattura" an invoice that no longer exists. Only the three bare cases meet the paid
        // deadline.
        const bool sparita = caso.contains(QLatin1String("sparit"));
        const bool senzaFattura = caso.endsWith(QLatin1String("senza fattura"));
        const bool pagata = caso == QLatin1String("articolo") || caso == QLatin1String("modifica")
                || caso == QLatin1String("libera");
        // One deadline, paid in part: of this invoice where that is what refuses the save.
        QVERIFY(masterfixture::esegui(
                cnn(), QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, "
                                      "SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PAGATO) "
                                      "VALUES ('S1', 'FATTURE_ATTIVE_TESTA', ?, ?, ?)"),
                {pagata ? QStringLiteral("F1") : QStringLiteral("ALTRA"), u("140"), u("40")}));
        // RA without its movement: the modification finds nothing to update in stock.
        if (caso == QLatin1String("modifica senza movimento"))
            QVERIFY(masterfixture::esegui(cnn(), QStringLiteral("DELETE FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO='RA'")));
        // The helper makes the engine refuse new deadlines and returns the text of that refusal,
        // which takes the place of the RIFIUTO placeholder in the expected messages.
        if (caso.endsWith(QLatin1String("scadenze rifiutate"))) {
            const QString rifiuto = documentstest::rifiutaNuoveScadenze(cnn(), engine);
            QVERIFY(!rifiuto.isEmpty());
            messaggi.replaceInStrings(QStringLiteral("RIFIUTO"), rifiuto);
        }
        // Snapshot of lines, stock and deadlines; every case must end with exactly this.
        const QString prima = corpo(cnn()) + magazzino(cnn()) + scadenze(cnn());
        const QString testa = senzaFattura ? QStringLiteral("F9") : QStringLiteral("F1");
        // Whether the program's transaction was open at each box and at each notice.
        QList<bool> inTransazione;
        // Called at each box shown and each "invoice deleted" notice; every entry must be false,
        // which proves they came only after the save's transaction had ended.
        const auto transazioneAperta = [&inTransazione] {
            inTransazione.append(core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        };
        prompter->onMessage = [&](const platform::Message &) { transazioneAperta(); };
        QSignalSpy avvisi(&documents::avvisiFatture(), &documents::AvvisiFatture::fatturaEliminata);
        const QMetaObject::Connection notizia = connect(&documents::avvisiFatture(),
                                                        &documents::AvvisiFatture::fatturaEliminata, this,
                                                        transazioneAperta);
        const auto scollega = qScopeGuard([notizia] { disconnect(notizia); });
        // Preset to 99 so that cases which must not touch the error, a line or an invoice gone,
        // can be told apart from a reset one.
        Errore errore(99, QStringLiteral("prima"));
        documents::SalvataggioRiga salvataggio{EsitoRiga::Salvata};
        QString chiave;
        if (caso.startsWith(QLatin1String("libera"))) {
            documents::RigaLibera r;
            r.codiceTesta = testa;
            // R9 exists nowhere, so this modification targets a line gone from the database.
            r.codiceRiga = caso == QLatin1String("libera sparita") ? QStringLiteral("R9") : QString();
            r.descrizione = QStringLiteral("Trasporto");
            r.quantita = m("1");
            r.prezzo = m("10");
            salvataggio = documents::SalvaRigaLibera(r, &errore);
            chiave = r.codiceRiga;
        } else {
            documents::RigaArticolo r = rigaA("1", "4");
            r.codiceTesta = testa;
            if (caso.startsWith(QLatin1String("modifica")))
                r.codiceRiga = QStringLiteral("RA");
            if (caso == QLatin1String("articolo sparito"))
                r.codiceRiga = QStringLiteral("R9");
            // Article Z does not exist. With the copy to the article asked, the save stops at the
            // article; without it, at the stock update.
            if (caso == QLatin1String("senza articolo") || caso == QLatin1String("articolo inesistente")) {
                r.codiceArticolo = QStringLiteral("Z");
                r.aggiornaArticolo = caso == QLatin1String("senza articolo");
            }
            salvataggio = documents::SalvaRigaArticolo(r, &errore);
            chiave = r.codiceRiga;
        }
        const EsitoRiga esito = salvataggio.esito;
        // The three outcomes: a line gone, an invoice gone, and every other refusal reported as a
        // plain failure.
        QCOMPARE(esito, sparita ? EsitoRiga::Eliminata : senzaFattura ? EsitoRiga::FatturaEliminata
                                                                      : EsitoRiga::Fallita);
        // Nothing shown while the save ran: the window tells it once the save has ended.
        QCOMPARE(prompter->messages.size(), 0);
        QCOMPARE(ado().GestioneCommit(ADOjet_Conn::AskTransaction), false);
        // The refusal left no partial write: lines, movements, stock and deadlines match the
        // snapshot.
        QCOMPARE(corpo(cnn()) + magazzino(cnn()) + scadenze(cnn()), prima);
        // Boxes and notices come only now, after the save returned: first the save's own messages,
        // then the one for the outcome.
        salvataggio.mostraAvvisi();
        documents::AvvisaEsitoAltrove(esito, testa);
        QCOMPARE(inTransazione, QList<bool>(prompter->messages.size() + avvisi.size(), false));
        QCOMPARE(avvisi.size(), senzaFattura ? 1 : 0);
        if (senzaFattura)
            QCOMPARE(avvisi.first().value(0).toString(), testa);
        if (sparita || senzaFattura) {
            QCOMPARE(errore.numero, 99L);
        } else {
            // A refusal told by its message is no engine failure, and goes out as told; a movement
            // gone leaves the window a failure of its own to tell.
            QCOMPARE(errore.numero, 0L);
            QCOMPARE(errore.descrizione, QString());
            QCOMPARE(errore.mostrato, caso != QLatin1String("modifica senza movimento"));
        }
        // A refused new line leaves its key empty; a modification keeps the key it was given, RA
        // or R9.
        QCOMPARE(chiave, caso.startsWith(QLatin1String("modifica")) ? QStringLiteral("RA")
                         : sparita                                   ? QStringLiteral("R9")
                                                                     : QString());
        // The program's error boxes by their second line, any other box by its text.
        QStringList visti;
        // The program's error boxes carry a variable first part, so they are matched by their
        // second line and replaced with a fixed label.
        for (const platform::Message &msg : prompter->messages) {
            const QString seconda = msg.text.section(u'\n', 1, 1);
            visti << (seconda == QLatin1String("Errore nel trasporto dei dati") ? QStringLiteral("ErroreDati")
                      : seconda == QLatin1String("Errore nell'aggiornamento automatico!")
                              ? QStringLiteral("ErroreAggiornamento")
                              : msg.text);
        }
        QCOMPARE(visti, messaggi);
    }

    void freeLine_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("descrittiva");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("riga");
        QTest::addColumn<QString>("scad");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " 1,5 x 3,33") << engine << false << "1,5" << "3,33"
                                             << "3:MANUALE:...:Trasporto:Kg:1,5000:3,3300:4,9950:0,0000:0,0000:22:IVA 22:22"
                                             << "1:147,0800";
            QTest::newRow(e + " 0,3 x 0,1") << engine << false << "0,3" << "0,1"
                                            << "3:MANUALE:...:Trasporto:Kg:0,3000:0,1000:0,0300:0,0000:0,0000:22:IVA 22:22"
                                            << "1:141,0200";
            // A descriptive line stores only its text: quantity, prices and VAT are null, costs 0.
            // It adds nothing, so the deadline stays at the fixture's 140,98.
            QTest::newRow(e + " descriptive") << engine << true << "1,5" << "3,33"
                                              << "3:MANUALE:...:Trasporto:-:-:-:-:0,0000:0,0000:-:-:-"
                                              << "1:140,9800";
        }
    }

    // Free lines keep their exact amounts; a descriptive one is only text and adds nothing.
    void freeLine()
    {
        QFETCH(QString, engine);
        QFETCH(bool, descrittiva);
        QFETCH(QString, quantita);
        QFETCH(QString, prezzo);
        QFETCH(QString, riga);
        QFETCH(QString, scad);
        APRI(engine);
        documents::RigaLibera r;
        r.codiceTesta = QStringLiteral("F1");
        r.descrittiva = descrittiva;
        r.descrizione = QStringLiteral("Trasporto");
        r.um = QStringLiteral("Kg");
        r.ivaCodice = QStringLiteral("22");
        r.ivaDescrizione = QStringLiteral("IVA 22");
        r.aliquota = 22;
        r.quantita = Money::parse(quantita).value();
        r.prezzo = Money::parse(prezzo).value();
        Errore errore;
        QCOMPARE(documents::SalvaRigaLibera(r, &errore).esito, EsitoRiga::Salvata);
        QCOMPARE(corpo(cnn()).section(QStringLiteral(" | "), 1), riga);
        QCOMPARE(scadenze(cnn()), scad);
        // The category columns are empty text and the supplier code null, so the four empty fields
        // and the final '-' of "::::-".
        QCOMPARE(righe(cnn(), QStringLiteral("SELECT ARTICOLO_CATEGORIA_CODICE, ARTICOLO_CATEGORIA_NOME, "
                                             "ARTICOLO_SUBCATEGORIA_CODICE, ARTICOLO_SUBCATEGORIA_NOME, "
                                             "ARTICOLO_CODICE_FORNITORE FROM FATTURE_ATTIVE_CORPO WHERE CODICE=?")
                                      .replace(u'?', QLatin1Char('\'') + r.codiceRiga + QLatin1Char('\'')),
                       {}),
                 QStringLiteral("::::-"));
        // A free line moves no stock.
        QCOMPARE(magazzino(cnn()), StatoIniziale);

        // Rewritten, it keeps its key, place and invoice.
        r.descrizione = QStringLiteral("Trasporto urgente");
        r.descrittiva = false;
        r.quantita = m("2");
        r.prezzo = m("1");
        // The key from the first save makes this a rewrite; it keeps NR_RIGA 3.
        const QString chiave = r.codiceRiga;
        QCOMPARE(documents::SalvaRigaLibera(r, &errore).esito, EsitoRiga::Salvata);
        QCOMPARE(r.codiceRiga, chiave);
        QCOMPARE(corpo(cnn()).section(QStringLiteral(" | "), 1),
                 QStringLiteral("3:MANUALE:...:Trasporto urgente:Kg:2,0000:1,0000:2,0000:0,0000:0,0000:22:IVA 22:22"));
    }

    void insideAnotherWindowsTransaction_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("articolo");
        QTest::addColumn<QStringList>("messaggi");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " article line") << engine << true << QStringList{"Transazione ancora attiva"};
            QTest::newRow(e + " free line") << engine << false << QStringList();
        }
    }

    // The card holds the transaction while a line is saved: the line joins it, and the card's
    // undo takes back its own change and the line with its movement and deadlines.
    void insideAnotherWindowsTransaction()
    {
        QFETCH(QString, engine);
        QFETCH(bool, articolo);
        QFETCH(QStringList, messaggi);
        APRI(engine);
        const QString prima = corpo(cnn()) + magazzino(cnn()) + scadenze(cnn());
        // The card's own unit of work is open before the line is saved; the invoice number is
        // changed inside it.
        UnitaDiLavoro scheda = UnitaDiLavoro::propria(ado());
        QVERIFY(scheda.isAperta());
        QVERIFY(masterfixture::esegui(cnn(), QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET DOCUMENTO_NR=8")));
        Errore errore;
        if (articolo) {
            documents::RigaArticolo r = rigaA("2", "3,45");
            QCOMPARE(documents::SalvaRigaArticolo(r, &errore).esito, EsitoRiga::Salvata);
        } else {
            documents::RigaLibera r;
            r.codiceTesta = QStringLiteral("F1");
            r.descrizione = QStringLiteral("Trasporto");
            r.quantita = m("1");
            r.prezzo = m("10");
            QCOMPARE(documents::SalvaRigaLibera(r, &errore).esito, EsitoRiga::Salvata);
        }
        // Only the article line tells the user that a transaction is still open; the free line
        // shows nothing.
        QCOMPARE(prompter->texts(), messaggi);
        QVERIFY(scheda.isAperta());
        // The save left the card's transaction open; the third line is visible inside it.
        QCOMPARE(ado().GestioneCommit(ADOjet_Conn::AskTransaction), true);
        QCOMPARE(righe(cnn(), QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO"), {}), QStringLiteral("3"));
        // Undoing the card takes back the line, its movement and deadlines, and restores
        // DOCUMENTO_NR to 7.
        QVERIFY(scheda.annulla());
        QCOMPARE(corpo(cnn()) + magazzino(cnn()) + scadenze(cnn()), prima);
        QCOMPARE(righe(cnn(), QStringLiteral("SELECT DOCUMENTO_NR FROM FATTURE_ATTIVE_TESTA"), {}), QStringLiteral("7"));
    }

    void failedReadUndoesTheLine_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("annidata");
        QTest::addColumn<QString>("causa");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            const QString causa = engine == QLatin1String("postgres")
                    ? QStringLiteral("relation \"scadenze_pagamenti\" does not exist")
                    : QStringLiteral("no such table: SCADENZE_PAGAMENTI");
            QTest::newRow(e + " own transaction") << engine << false << causa;
            QTest::newRow(e + " inside the card's transaction") << engine << true << causa;
        }
    }

    // A read that the engine refuses after the line and before its movement (the deadlines' check
    // of payments, its table gone) undoes the whole line; the program goes on: the card's own
    // transaction keeps its change and takes the next line, and without a card the next save
    // stands on its own.
    void failedReadUndoesTheLine()
    {
        QFETCH(QString, engine);
        QFETCH(bool, annidata);
        QFETCH(QString, causa);
        APRI(engine);
        const QString prima = corpo(cnn()) + magazzino(cnn()) + scadenze(cnn());
        // Unprepared: the server prepares no DDL.
        QVERIFY(QSqlQuery(cnn()).exec(QStringLiteral("ALTER TABLE SCADENZE_PAGAMENTI RENAME TO SP_VIA")));
        // Empty unless the nested row opens the card's own unit of work, which changes the invoice
        // number first.
        UnitaDiLavoro scheda;
        if (annidata) {
            scheda = UnitaDiLavoro::propria(ado());
            QVERIFY(scheda.isAperta());
            QVERIFY(masterfixture::esegui(cnn(),
                                          QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET DOCUMENTO_NR=8")));
        }
        documents::RigaArticolo r = rigaA("2", "3,45");
        Errore errore;
        const documents::SalvataggioRiga salvataggio = documents::SalvaRigaArticolo(r, &errore);
        // The missing payments table makes the deadlines' read fail, and the whole line is undone:
        // no key, no movement, no line.
        QCOMPARE(salvataggio.esito, EsitoRiga::Fallita);
        QVERIFY(errore.mostrato);
        QCOMPARE(r.codiceRiga, QString());
        // Inside the card's transaction the notice that it is open came first; the failure is
        // told once the save has ended, in the data error box.
        QCOMPARE(prompter->texts(), annidata ? QStringList{"Transazione ancora attiva"} : QStringList());
        // With a card, its transaction stays open after the failure; without one, nothing is left
        // open.
        QCOMPARE(ado().GestioneCommit(ADOjet_Conn::AskTransaction), annidata);
        QCOMPARE(corpo(cnn()) + magazzino(cnn()) + scadenze(cnn()), prima);
        // The failure box comes only now, after the save. Its text holds the engine's cause, and
        // its title is that of the data error box.
        salvataggio.mostraAvvisi();
        const QStringList testi = prompter->texts();
        QCOMPARE(testi.size(), annidata ? 2 : 1);
        QVERIFY2(testi.last().contains(causa), qPrintable(testi.last()));
        QCOMPARE(prompter->last().title, QStringLiteral("Intercettazione Errori DATI"));

        // With the table back, the same line saves. With a card, confirming it commits both the
        // invoice number 8 and the line.
        QVERIFY(QSqlQuery(cnn()).exec(QStringLiteral("ALTER TABLE SP_VIA RENAME TO SCADENZE_PAGAMENTI")));
        QCOMPARE(documents::SalvaRigaArticolo(r, &errore).esito, EsitoRiga::Salvata);
        if (annidata)
            QVERIFY(scheda.conferma());
        QCOMPARE(ado().GestioneCommit(ADOjet_Conn::AskTransaction), false);
        QCOMPARE(corpo(cnn()).section(QStringLiteral(" | "), 1),
                 QStringLiteral("3:ANAGRAFICA:A:Vite:Nr:2,0000:3,4500:6,9000:2,0000:4,0000:10:IVA 10:10"));
        QCOMPARE(magazzino(cnn()),
                 QStringLiteral("-:10,0000:0,0000:10,0000:-:- | RA:-5,0000:10,0000:5,0000:-:- | ")
                         + r.codiceRiga
                         + QStringLiteral(
                                 ":-2,0000:5,0000:3,0000:0,3400:3,7900 | -:-1,0000:3,0000:2,0000:-:- "
                                 "|| 2,0000"));
        // Without a card the number was never changed, so 7 stays; with the card its own change
        // survives the failed line.
        QCOMPARE(righe(cnn(), QStringLiteral("SELECT DOCUMENTO_NR FROM FATTURE_ATTIVE_TESTA"), {}),
                 annidata ? QStringLiteral("8") : QStringLiteral("7"));
    }

    void sumsBeyondTheRangeAreRefused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("guasto"); // bare SQL on the fixture
        QTest::addColumn<QString>("detto");  // the boxes' first lines, then the cause not yet told
        // The largest amount in units, written into the SQL as text.
        const QString massimo = QString::number(Money::max().units());
        const QString grande = QStringLiteral(" sarebbe troppo grande: l'operazione è annullata!");
        const QString giacenza = QStringLiteral("La quantità disponibile dell'articolo") + grande;
        const QString totale = QStringLiteral("Il totale della fattura") + grande;
        const QString datiIllegibili = QStringLiteral("Errore Nr. 0:  - %1: Il valore %2 non è un importo");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            const auto riga = [&](const char *nome, const char *routine, const QString &guasto,
                                  const QString &detto) {
                QTest::newRow(e + ' ' + nome) << engine << routine << guasto << detto;
            };
            // The stock after the unload on the 20th would pass the largest amount.
            const QString oltre = QStringLiteral("UPDATE MAGAZZINO SET QUANTITA_MOVIMENTO=") + massimo
                    + QStringLiteral(" WHERE ldata=20260301");
            // The load of the 1st becomes the largest amount, so re-chaining the later movements
            // from there has to pass it.
            riga("re-chain beyond the range", "ricalcolo",
                 oltre + QStringLiteral(";UPDATE MAGAZZINO SET QUANTITA_MOVIMENTO=99999999999 "
                                        "WHERE ldata=20260320"),
                 giacenza);
            // The stock is set to minus the largest amount, so unloading the huge quantity of
            // `rigaA` below it cannot fit.
            riga("largest quantity unloaded from the smallest stock", "articolo",
                 QStringLiteral("UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=-") + massimo, giacenza);
            // Every line's price at the largest amount: their sum for the totals passes the range.
            riga("invoice totals beyond the range", "totali",
                 QStringLiteral("UPDATE FATTURE_ATTIVE_CORPO SET PREZZO_RIGA=") + massimo, totale);
            // The deadlines are made again only when none has been paid.
            const QString senzaScadenze
                    = QStringLiteral(";DELETE FROM SCADENZE_PAGAMENTI;DELETE FROM SCADENZE");
            riga("deadlines of lines beyond the range", "scadenze",
                 QStringLiteral("UPDATE FATTURE_ATTIVE_CORPO SET PREZZO_RIGA=") + massimo + senzaScadenze,
                 totale);
            // No SQL needed: the allowance itself is the largest amount plus 0,0001, passed in the
            // test.
            riga("allowance beyond the range", "abbuono", QString(),
                 QStringLiteral("L'abbuono della scadenza") + grande);
            // The deadline's active amount at the largest value; the passive amount of 1 added to
            // it passes the range.
            riga("deadline's amounts beyond the range", "pagamenti",
                 QStringLiteral("UPDATE SCADENZE SET SCADENZA_IMPORTO_PASSIVO=1, SCADENZA_IMPORTO_ATTIVO=")
                         + massimo,
                 QStringLiteral("Il totale della scadenza") + grande);
            // A column of amounts holds only integers on the server: a stored text or double is
            // possible only in the file.
            if (engine != db::testing::SqlCipher)
                continue;
            // Rows only for the file engine. The unreadable value is set on the movement of the
            // 20th, after the point where re-chaining starts.
            const QString illeggibile
                    = QStringLiteral("UPDATE MAGAZZINO SET QUANTITA_MOVIMENTO='abc' WHERE ldata=20260320");
            riga("re-chain over a quantity that is no amount", "ricalcolo", illeggibile,
                 QStringLiteral("QUANTITA_MOVIMENTO: Il valore abc non è un importo"));
            riga("re-chain over a double", "ricalcolo",
                 QStringLiteral("UPDATE MAGAZZINO SET QUANTITA_MOVIMENTO=-1.5 WHERE ldata=20260320"),
                 QStringLiteral("QUANTITA_MOVIMENTO: Il valore -1.5 non è un importo"));
            // The deadlines are removed as well, so the save is not refused for a paid deadline
            // before it reaches the unreadable quantity.
            riga("article line over a quantity that is no amount", "articolo", illeggibile + senzaScadenze,
                 QStringLiteral("QUANTITA_MOVIMENTO: Il valore abc non è un importo"));
            // Read through the deadline generation, the cause carries error number 0 and the
            // column name in the box's format.
            riga("deadlines of prices that are no amount", "scadenze",
                 QStringLiteral("UPDATE FATTURE_ATTIVE_CORPO SET PREZZO_RIGA='abc'") + senzaScadenze,
                 datiIllegibili.arg("PREZZO_RIGA", "abc"));
            riga("invoice totals over a price that is no amount", "totali",
                 QStringLiteral("UPDATE FATTURE_ATTIVE_CORPO SET PREZZO_RIGA='abc' WHERE CODICE='R0'"),
                 QStringLiteral("PREZZO_RIGA: Il valore abc non è un importo"));
            // The file's engine adds up a text as the double 0.
            riga("deadline's payments that are no amount", "pagamenti",
                 QStringLiteral("UPDATE SCADENZE_PAGAMENTI SET MOVIMENTO_IMPORTO='abc'"),
                 QStringLiteral("TotaleAbbuono: Il valore 0 non è un importo"));
        }
    }

    // The largest values the boxes and the columns hold, and amounts that cannot be read, put
    // through every routine that writes a sum: each refuses, tells why, and leaves every figure
    // as it was; none stores 0 or a wrapped amount.
    void sumsBeyondTheRangeAreRefused()
    {
        QFETCH(QString, engine);
        QFETCH(QString, routine);
        QFETCH(QString, guasto);
        QFETCH(QString, detto);
        APRI(engine);
        // A deadline of F1 with one payment of 40 and an allowance of 10.
        QVERIFY(masterfixture::esegui(
                cnn(), QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, "
                                      "CODICE_TABELLA_ORIGINE, SCADENZA_IMPORTO_ATTIVO, "
                                      "SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA) "
                                      "VALUES ('S1', 'FATTURE_ATTIVE_TESTA', 'F1', ?, ?, ?, 0)"),
                {u("140"), u("40"), u("10")}));
        QVERIFY(masterfixture::esegui(
                cnn(), QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, "
                                      "MOVIMENTO_IMPORTO, ABBUONO) "
                                      "VALUES ('P1', 'S1', ?, 0), ('P2', 'S1', ?, 1)"),
                {u("40"), u("10")}));
        // Split on ';' so each statement runs alone; the leading ';' of `senzaScadenze` leaves an
        // empty part, which is skipped.
        for (const QString &passo : guasto.split(u';', Qt::SkipEmptyParts))
            QVERIFY(masterfixture::esegui(cnn(), passo));
        // The whole picture of amounts: lines, movements, stock, deadline totals, deadline payment
        // state and each payment; it must not change in any case.
        const auto stato = [this] {
            return corpo(cnn()) + magazzino(cnn()) + scadenze(cnn())
                    + righe(cnn(),
                            QStringLiteral("SELECT SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA FROM SCADENZE"),
                            {0, 1})
                    + righe(cnn(), QStringLiteral("SELECT CODICE, MOVIMENTO_IMPORTO FROM SCADENZE_PAGAMENTI "
                                                  "ORDER BY CODICE"),
                            {1});
        };
        const QString prima = stato();

        // The routines that run inside their caller's unit of work run in one here, undone
        // when they refuse, as their callers undo it.
        Errore errore;
        bool riuscito = false;
        // Opens the card's own unit of work, runs the routine, and confirms on success or undoes
        // on refusal. The routine's writes therefore either all stay or all go.
        const auto inUnita = [&](const std::function<bool()> &lavoro) {
            UnitaDiLavoro unita = UnitaDiLavoro::propria(ado());
            QVERIFY(unita.isAperta());
            riuscito = lavoro();
            if (riuscito)
                QVERIFY(unita.conferma());
            else
                unita.annulla();
        };
        // Set only by the payment routines, which return their cause through it; it then replaces
        // `errore`.
        std::optional<Errore> causa;
        if (routine == u"ricalcolo") {
            inUnita([&] {
                return documents::RicalcolaGiacenzaArticolo(QStringLiteral("A"), 20260301, 0, &errore);
            });
        } else if (routine == u"articolo") {
            // A huge quantity with the shown stock set very low. The unreadable rows use a plain
            // line of 1 piece instead, so only the stored text or double stops the save.
            documents::RigaArticolo r = rigaA("9.999.999,9999", "3,45");
            r.disponibile = m("-922.337.203.685.477,5807");
            if (guasto.contains(QLatin1String("abc")))
                r = rigaA("1", "3,45");
            const documents::SalvataggioRiga salvataggio = documents::SalvaRigaArticolo(r, &errore);
            salvataggio.mostraAvvisi();
            riuscito = salvataggio.esito == EsitoRiga::Salvata;
        } else if (routine == u"totali") {
            // The totals are computed outside any unit of work. On failure `errore` takes the
            // cause; on success the totals text goes into the description.
            const Esito<documents::TotaliDocumento> t = documents::CalcolaTotaliDocumento(
                    QStringLiteral("F1"), QStringLiteral("FATTURE_ATTIVE_CORPO"),
                    QStringLiteral("CODICE_FATTURA_TESTA"));
            riuscito = bool(t);
            if (!t)
                errore = t.causa();
            else
                errore.descrizione = t->testoTotaleDocumento();
        } else if (routine == u"scadenze") {
            core::ConAvvisi<bool> generate{false};
            inUnita([&] {
                generate = payments::GeneraScadenzeFattura(QStringLiteral("F1"), true);
                return generate.esito;
            });
            // The generated deadlines' notices are shown after the unit of work ended, as the
            // callers do.
            generate.mostraAvvisi();
        } else if (routine == u"abbuono") {
            payments::RigaPagamento base;
            base.codiceScadenza = QStringLiteral("S1");
            inUnita([&] { return payments::SalvaAbbuono(base, Money::max(), m("0,0001"), &causa); });
        } else {
            inUnita([&] { return payments::RicalcolaTotaliScadenza(QStringLiteral("S1"), &causa); });
        }
        if (causa)
            errore = *causa;
        QVERIFY(!riuscito);
        QStringList visti;
        for (const platform::Message &msg : prompter->messages)
            visti << msg.text.section(u'\n', 0, 0);
        // The cause is listed only when no box already showed it, so each reason appears once in
        // `visti`.
        if (!errore.mostrato && !errore.descrizione.isEmpty())
            visti << errore.descrizione;
        QCOMPARE(visti.join(QStringLiteral(" / ")), detto);
        QCOMPARE(stato(), prima);
        // No routine leaves the program's transaction open after refusing.
        QCOMPARE(ado().GestioneCommit(ADOjet_Conn::AskTransaction), false);
    }

    void keysNeverRepeat()
    {
        QVERIFY(apri(db::testing::SqlCipher));
        // The clock stands at one instant for all 30 saves, so keys must differ even when their
        // time is the same.
        platform::FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(10, 0, 0)));
        QSet<QString> chiavi;
        for (int i = 0; i < 30; ++i) {
            documents::RigaLibera r;
            r.codiceTesta = QStringLiteral("F1");
            r.descrittiva = true;
            r.descrizione = QStringLiteral("Nota %1").arg(i);
            Errore errore;
            QCOMPARE(documents::SalvaRigaLibera(r, &errore).esito, EsitoRiga::Salvata);
            chiavi.insert(r.codiceRiga);
        }
        QCOMPARE(chiavi.size(), 30);
        // The fixture's lines hold numbers 1 and 2, so the 30 new free lines take 3 to 32 in turn.
        QCOMPARE(righe(cnn(), QStringLiteral("SELECT MIN(NR_RIGA), MAX(NR_RIGA), COUNT(*) FROM FATTURE_ATTIVE_CORPO "
                                             "WHERE ORIGINE='MANUALE' AND CODICE <> 'R0'"),
                       {}),
                 QStringLiteral("3:32:30"));
    }
};

QTEST_MAIN(tst_SalvaRighe)
#include "tst_salvarighe.moc"
