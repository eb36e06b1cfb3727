/*
 * Checks core::ScriviSeInvariata, core::RileggiRiga and core::PrendiCopia against a row that a
 * second connection changes, deletes or locks. Each test makes table VOCI with the single row 'A'
 * and builds a core::RigaCaricata for it, either from an open db::Recordset or from table, key and
 * loaded values given directly. An AltraConnessione on the same database then plays the other
 * workstation, before or while the code under test runs inside a UnitaDiLavoro opened on the same
 * ADOjet_Conn. The Esito<Rilettura> is checked for its state and differing columns, and the stored
 * row is read back on the test's own connection. The lock tests run on PostgreSQL only.
 */
#include "app/core/adojet_conn.h"
#include "app/core/rigacaricata.h"
#include "app/core/unitadilavoro.h"

#include "platform/db/query.h"
#include "platform/db/recordset.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/ui/testsupport/doubles.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using core::Rilettura;
using db::testing::AltraConnessione;

namespace {

// Runs sql with its values bound, on a query of the given connection; on failure it logs the
// statement with the driver's error before returning false, so a failing QVERIFY around it shows
// why.
bool esegui(const QSqlDatabase &database, const QString &sql, const QVariantList &valori = {})
{
    QSqlQuery q(database);
    if (db::exec(q, sql, valori))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Returns NOME and NOTE of row 'A' joined by '|', e.g. "Vecchio|nota  " with the trailing spaces
// kept; if the query fails or finds no row, it returns the query's error text instead of a row.
QString riga(const QSqlDatabase &database)
{
    QSqlQuery q(database);
    if (!q.exec(QStringLiteral("SELECT NOME, NOTE FROM VOCI WHERE CODICE='A'")) || !q.next())
        return q.lastError().text();
    return q.value(0).toString() + u'|' + q.value(1).toString();
}

} // namespace

// A row written back by a window that loaded it earlier, while another workstation works on the
// same database.
class tst_RigaCaricata : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerSqlCipherDriver(); }

    // What the other workstation stored decides: the window writes only while each column it writes
    // is stored as loaded, and it learns every column stored otherwise, written or not.
    void scriveSoloSeInvariata_data()
    {
        // The window loaded NOME 'Vecchio', NOTE 'nota  ' and IMPORTO 11000, and writes NOME
        // 'Nuovo' with IMPORTO still 11000. stato is the expected Rilettura::Stato as an int,
        // diverse the columns expected to differ from the load, and salvata the stored "NOME|NOTE"
        // afterwards, or empty once the row is gone.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("altrove"); // the other workstation's statement, or none
        QTest::addColumn<int>("stato");
        QTest::addColumn<QStringList>("diverse");
        QTest::addColumn<QString>("salvata");
        for (const QString &engine : db::testing::engines()) {
            // Starts a row named after engine and case, with the engine already in its first
            // column, so each case below adds only the other four values.
            const auto riga = [&](const char *nome) -> QTestData & {
                return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(nome))) << engine;
            };
            riga("nobody else") << QString() << int(Rilettura::Stato::Invariata) << QStringList()
                                << QStringLiteral("Nuovo|nota  ");
            riga("same values written again")
                    << QStringLiteral("UPDATE VOCI SET NOME='Vecchio' WHERE CODICE='A'")
                    << int(Rilettura::Stato::Invariata) << QStringList() << QStringLiteral("Nuovo|nota  ");
            riga("written column changed") << QStringLiteral("UPDATE VOCI SET NOME='Altro' WHERE CODICE='A'")
                                           << int(Rilettura::Stato::Modificata) << QStringList{"NOME"}
                                           << QStringLiteral("Altro|nota  ");
            // 'VECCHIO' against the loaded 'Vecchio' counts as a change, because the comparison
            // keeps letter case; the stored text stays as the other workstation left it.
            riga("only its letter case") << QStringLiteral("UPDATE VOCI SET NOME='VECCHIO' WHERE CODICE='A'")
                                         << int(Rilettura::Stato::Modificata) << QStringList{"NOME"}
                                         << QStringLiteral("VECCHIO|nota  ");
            // NOTE is not written, so its change does not stop the write, yet it is still reported
            // in diverse; the stored row keeps the other workstation's NOTE beside the new NOME,
            // because only the written columns are updated.
            riga("column not written changed") << QStringLiteral("UPDATE VOCI SET NOTE='altra' WHERE CODICE='A'")
                                               << int(Rilettura::Stato::Invariata) << QStringList{"NOTE"}
                                               << QStringLiteral("Nuovo|altra");
            // IMPORTO is written with the value loaded, 11000, so a stored 11001 blocks the whole
            // write and NOME also stays 'Vecchio'.
            riga("amount changed") << QStringLiteral("UPDATE VOCI SET IMPORTO=11001 WHERE CODICE='A'")
                                   << int(Rilettura::Stato::Modificata) << QStringList{"IMPORTO"}
                                   << QStringLiteral("Vecchio|nota  ");
            riga("deleted") << QStringLiteral("DELETE FROM VOCI WHERE CODICE='A'")
                            << int(Rilettura::Stato::Eliminata) << QStringList()
                            << QStringLiteral("");
        }
    }
    void scriveSoloSeInvariata()
    {
        QFETCH(QString, engine);
        QFETCH(QString, altrove);
        QFETCH(int, stato);
        QFETCH(QStringList, diverse);
        QFETCH(QString, salvata);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(esegui(database.db(),
                       QStringLiteral("CREATE TABLE VOCI (CODICE VARCHAR(10) PRIMARY KEY, NOME VARCHAR(20), "
                                      "NOTE VARCHAR(20), IMPORTO BIGINT)")));
        QVERIFY(esegui(database.db(), QStringLiteral("INSERT INTO VOCI VALUES ('A', 'Vecchio', 'nota  ', 11000)")));
        ADOjet_Conn ado;
        ado.Connetti(database.db());
        platform::FakePrompter prompter;

        db::Recordset caricato;
        db::RecordsetOptions opzioni;
        opzioni.key = {QStringLiteral("CODICE")};
        QVERIFY(caricato.open(database.db(), {QStringLiteral("SELECT * FROM VOCI WHERE CODICE='A'"), {}}, opzioni));
        // Built from the open recordset, the row takes its key from opzioni.key; the table name is
        // compared upper-cased so the test does not depend on the case in which the name comes
        // back.
        const core::RigaCaricata caricata(caricato);
        QCOMPARE(caricata.tabella().toUpper(), QStringLiteral("VOCI"));
        QCOMPARE(caricata.chiave(), QVariantList{QStringLiteral("A")});

        // The other workstation's statement runs to its end on its own connection before the unit
        // opens, so it is already stored when the write compares.
        if (!altrove.isEmpty()) {
            AltraConnessione altra(database);
            QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
            QVERIFY(esegui(altra.db(), altrove));
        }

        UnitaDiLavoro unita = UnitaDiLavoro::propria(ado);
        QVERIFY(unita);
        // "nome" is given in lower case, yet NOME is written and reported as "NOME": the written
        // columns are matched to the loaded ones without regard to case.
        Esito<Rilettura> esito = core::ScriviSeInvariata(
                ado, caricata,
                {{QStringLiteral("nome"), QStringLiteral("Nuovo")}, {QStringLiteral("IMPORTO"), 11000}});
        // The call succeeds even when the row changed or was deleted, because those outcomes are
        // states of the Rilettura; a failed Esito carries its reason in causa().
        QVERIFY2(esito, qPrintable(esito.causa().descrizione));
        QVERIFY(unita.conferma());
        QCOMPARE(int(esito->stato()), stato);
        QCOMPARE(esito->diverse(), diverse);
        // Whatever the state, salvata() points at the stored row exactly when the row still
        // exists, and comeSalvata() is empty exactly when the row was deleted; after a change, the
        // two agree on every column.
        QCOMPARE(esito->salvata() != nullptr, !esito->eliminata());
        QCOMPARE(esito->comeSalvata().isEmpty(), esito->eliminata());
        if (esito->modificata())
            QCOMPARE(esito->comeSalvata().diverse(*esito->salvata()), QStringList());
        QCOMPARE(salvata.isEmpty() ? QString() : riga(database.db()), salvata);
        // None of these cases prompts the user; the outcome comes back only in the result.
        QCOMPARE(prompter.messages.size(), 0);
    }

    // The claim lives as long as the caller's unit of work: with none open, nothing is read,
    // claimed or written, and the failure says why.
    void senzaUnitaDiLavoro_data() { db::testing::addEngineRows(); }
    void senzaUnitaDiLavoro()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QVERIFY(esegui(database.db(), QStringLiteral("CREATE TABLE VOCI (CODICE VARCHAR(10) PRIMARY KEY, "
                                                     "NOME VARCHAR(20), NOTE VARCHAR(20), IMPORTO BIGINT)")));
        QVERIFY(esegui(database.db(), QStringLiteral("INSERT INTO VOCI VALUES ('A', 'Vecchio', '', 0)")));
        ADOjet_Conn ado;
        ado.Connetti(database.db());
        platform::FakePrompter prompter;
        // Built from table, key columns, key values and loaded values without a recordset; this
        // test never opens a UnitaDiLavoro.
        const core::RigaCaricata caricata(QStringLiteral("VOCI"), {QStringLiteral("CODICE")},
                                          {QStringLiteral("A")}, {{QStringLiteral("nome"), QStringLiteral("Vecchio")}});
        const Esito<Rilettura> scritta
                = core::ScriviSeInvariata(ado, caricata, {{QStringLiteral("NOME"), QStringLiteral("Nuovo")}});
        QVERIFY(!scritta);
        QCOMPARE(scritta.causa().numero, 5);
        QCOMPARE(scritta.causa().descrizione,
                 QStringLiteral("Chiamata di routine o argomento non validi: nessuna unità di lavoro aperta"));
        QCOMPARE(riga(database.db()), QStringLiteral("Vecchio|"));
        core::Campi campi;
        // PrendiCopia is refused in the same way and leaves campi as the empty core::Campi it was
        // given.
        const Esito<Rilettura> copia = core::PrendiCopia(ado, core::Copia{caricata, {{QStringLiteral("NOME"),
                                                                                    QStringLiteral("NOTE")}}},
                                                         campi);
        QVERIFY(!copia);
        QCOMPARE(copia.causa().numero, 5);
        QCOMPARE(campi, core::Campi());
        QCOMPARE(prompter.messages.size(), 0);
    }

    // On the server the row read again stays claimed until the unit ends: another workstation's
    // write waits for it, so it cannot slip in between the compare and the write.
    void rigaRilettaTrattenutaFinoAllaFine()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        QVERIFY(esegui(database.db(), QStringLiteral("CREATE TABLE VOCI (CODICE VARCHAR(10) PRIMARY KEY, "
                                                     "NOME VARCHAR(20), NOTE VARCHAR(20), IMPORTO BIGINT)")));
        QVERIFY(esegui(database.db(), QStringLiteral("INSERT INTO VOCI VALUES ('A', 'Vecchio', '', 0)")));
        ADOjet_Conn ado;
        ado.Connetti(database.db());
        platform::FakePrompter prompter;
        const core::RigaCaricata caricata(QStringLiteral("VOCI"), {QStringLiteral("CODICE")},
                                          {QStringLiteral("A")}, {{QStringLiteral("nome"), QStringLiteral("Vecchio")}});
        AltraConnessione altra(database);
        // The other connection runs on this same thread, so an unbounded wait for the lock would
        // hang the test; with a 200 ms lock_timeout, its UPDATE fails instead with PostgreSQL's
        // lock-not-available code 55P03.
        QVERIFY(esegui(altra.db(), QStringLiteral("SET lock_timeout = 200")));

        UnitaDiLavoro unita = UnitaDiLavoro::propria(ado);
        QVERIFY(unita);
        const Esito<Rilettura> letta = core::RileggiRiga(ado, caricata, {QStringLiteral("NOME")});
        QVERIFY(letta && letta->invariata());
        QSqlQuery q(altra.db());
        QVERIFY(!q.exec(QStringLiteral("UPDATE VOCI SET NOME='Altro' WHERE CODICE='A'")));
        QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("55P03"));
        // Once the unit commits, nothing claims the row any more, and the same UPDATE goes
        // through.
        QVERIFY(unita.conferma());
        QVERIFY(esegui(altra.db(), QStringLiteral("UPDATE VOCI SET NOME='Altro' WHERE CODICE='A'")));
    }

    // On the server each read holds the row only as strongly as what its unit does with it: an
    // edit keeps other edits and the deletion out but lets the saves that store the row's code
    // through; a chosen row whose renames reach no copy keeps out its deletion alone.
    void presaSecondoLUso_data()
    {
        QTest::addColumn<int>("lettura");       // 0: RileggiRiga, 1: a copy held, 2: a copy only named
        QTest::addColumn<QString>("altrove");   // another workstation's claim on the same row
        QTest::addColumn<bool>("passa");
        const struct
        {
            const char *nome;
            int lettura;
        } letture[] = {{"riletta", 0}, {"copia trattenuta", 1}, {"copia nominata", 2}};
        // The expected results follow PostgreSQL's conflict table for row locks. The re-read lets
        // only FOR KEY SHARE through, as FOR NO KEY UPDATE would. The held copy lets FOR SHARE and
        // FOR KEY SHARE through, as FOR SHARE would. The named copy stops only FOR UPDATE, as FOR
        // KEY SHARE would.
        const struct
        {
            const char *nome;
            const char *presa;
            bool passa[3];
        } altrove[] = {
                {"modifica", "FOR NO KEY UPDATE", {false, false, true}},
                {"copia", "FOR SHARE", {false, true, true}},
                {"riferimento", "FOR KEY SHARE", {true, true, true}},
                {"eliminazione", "FOR UPDATE", {false, false, false}},
        };
        for (const auto &l : letture) {
            for (const auto &a : altrove) {
                // a.passa[l.lettura] picks the entry for the current read; e.g. "copia trattenuta,
                // copia" takes passa[1], which is true.
                QTest::addRow("%s, %s", l.nome, a.nome)
                        << l.lettura << QString::fromLatin1(a.presa) << a.passa[l.lettura];
            }
        }
    }
    void presaSecondoLUso()
    {
        QFETCH(int, lettura);
        QFETCH(QString, altrove);
        QFETCH(bool, passa);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        QVERIFY(esegui(database.db(), QStringLiteral("CREATE TABLE VOCI (CODICE VARCHAR(10) PRIMARY KEY, "
                                                     "NOME VARCHAR(20), NOTE VARCHAR(20), IMPORTO BIGINT)")));
        QVERIFY(esegui(database.db(), QStringLiteral("INSERT INTO VOCI VALUES ('A', 'Vecchio', '', 0)")));
        ADOjet_Conn ado;
        ado.Connetti(database.db());
        platform::FakePrompter prompter;
        const core::RigaCaricata caricata(QStringLiteral("VOCI"), {QStringLiteral("CODICE")},
                                          {QStringLiteral("A")}, {{QStringLiteral("nome"), QStringLiteral("Vecchio")}});
        AltraConnessione altra(database);
        // The other connection works inside its own transaction, so any lock it gets lasts until
        // the rollback below.
        QVERIFY(altra.db().transaction());

        UnitaDiLavoro unita = UnitaDiLavoro::propria(ado);
        QVERIFY(unita);
        core::Campi campi;
        // Readings 1 and 2 build the same core::Copia except for its last member, which is true
        // only for the held copy.
        const Esito<Rilettura> letta
                = lettura == 0 ? core::RileggiRiga(ado, caricata, {QStringLiteral("NOME")})
                               : core::PrendiCopia(ado,
                                                   core::Copia{caricata,
                                                               {{QStringLiteral("NOME"), QStringLiteral("NOTE")}},
                                                               {},
                                                               lettura == 1},
                                                   campi);
        QVERIFY(letta && letta->invariata());
        QSqlQuery q(altra.db());
        // With NOWAIT, a conflicting claim fails at once with 55P03 instead of waiting on this
        // thread for a unit that cannot end meanwhile.
        const bool passata = q.exec(QStringLiteral("SELECT * FROM VOCI WHERE CODICE='A' %1 NOWAIT").arg(altrove));
        QCOMPARE(passata, passa);
        if (!passata)
            QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("55P03"));
        q.finish();
        QVERIFY(altra.db().rollback());
        unita.annulla();
    }

    // The other way round: a row read again, or a copy, claimed while another workstation already
    // holds the row passes, or is refused at once in words that name what holds it there; the unit
    // stays usable.
    void rifiutoSecondoChiTiene_data()
    {
        QTest::addColumn<int>("lettura"); // as in presaSecondoLUso
        QTest::addColumn<QString>("altrove");
        QTest::addColumn<QString>("rifiuto"); // empty: the claim passes
        // Which text comes depends on both sides; e.g. a FOR UPDATE holder gives the re-read
        // inModifica, but gives either copy inEliminazione.
        const QString inModifica = QStringLiteral("Il record è già in modifica su un'altra postazione");
        const QString inSalvataggio = QStringLiteral("Il record è in uso da un salvataggio in corso su un'altra "
                                                     "postazione: impossibile eliminarlo o modificarlo ora");
        const QString inEliminazione = QStringLiteral("Il record è in corso di eliminazione su un'altra "
                                                      "postazione: impossibile utilizzarlo ora");
        const char *letture[] = {"riletta", "copia trattenuta", "copia nominata"};
        const struct
        {
            const char *nome;
            const char *presa;
            QString rifiuto[3];
        } altrove[] = {
                {"modifica", "FOR NO KEY UPDATE", {inModifica, inModifica, QString()}},
                {"copia", "FOR SHARE", {inSalvataggio, QString(), QString()}},
                {"riferimento", "FOR KEY SHARE", {QString(), QString(), QString()}},
                {"eliminazione", "FOR UPDATE", {inModifica, inEliminazione, inEliminazione}},
        };
        for (int lettura = 0; lettura < 3; ++lettura) {
            for (const auto &a : altrove) {
                QTest::addRow("%s, %s", letture[lettura], a.nome)
                        << lettura << QString::fromLatin1(a.presa) << a.rifiuto[lettura];
            }
        }
    }
    void rifiutoSecondoChiTiene()
    {
        QFETCH(int, lettura);
        QFETCH(QString, altrove);
        QFETCH(QString, rifiuto);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        QVERIFY(esegui(database.db(), QStringLiteral("CREATE TABLE VOCI (CODICE VARCHAR(10) PRIMARY KEY, "
                                                     "NOME VARCHAR(20), NOTE VARCHAR(20), IMPORTO BIGINT)")));
        QVERIFY(esegui(database.db(), QStringLiteral("INSERT INTO VOCI VALUES ('A', 'Vecchio', '', 0)")));
        // Were a lock waited for, the claim would end on this time-out with another code.
        QVERIFY(esegui(database.db(), QStringLiteral("SET statement_timeout = '5s'")));
        ADOjet_Conn ado;
        ado.Connetti(database.db());
        platform::FakePrompter prompter;
        AltraConnessione altra(database);
        QVERIFY(altra.db().transaction());
        // The other workstation claims first and keeps its claim in its open transaction until the
        // rollback at the end.
        QVERIFY(esegui(altra.db(), QStringLiteral("SELECT * FROM VOCI WHERE CODICE='A' %1").arg(altrove)));

        UnitaDiLavoro unita = UnitaDiLavoro::propria(ado);
        QVERIFY(unita);
        const core::RigaCaricata caricata(QStringLiteral("VOCI"), {QStringLiteral("CODICE")}, {QStringLiteral("A")},
                                          {{QStringLiteral("nome"), QStringLiteral("Vecchio")}});
        core::Campi campi;
        const Esito<Rilettura> letta
                = lettura == 0 ? core::RileggiRiga(ado, caricata, {QStringLiteral("NOME")})
                               : core::PrendiCopia(ado,
                                                   core::Copia{caricata,
                                                               {{QStringLiteral("NOME"), QStringLiteral("NOTE")}},
                                                               {},
                                                               lettura == 1},
                                                   campi);
        // An empty rifiuto means the read passes with the row as loaded; otherwise the read must
        // fail with 55P03 and exactly the expected text.
        if (rifiuto.isEmpty()) {
            QVERIFY2(letta, qPrintable(letta.causa().descrizione));
            QVERIFY(letta->invariata());
        } else {
            QVERIFY(!letta);
            QCOMPARE(letta.causa().codice, QStringLiteral("55P03"));
            QCOMPARE(letta.causa().descrizione, rifiuto);
        }
        // In PostgreSQL, a failed statement leaves the transaction refusing further statements
        // until it rolls back, so this query succeeding on the connection the unit uses shows that
        // the refusal left the unit usable.
        QVERIFY(esegui(database.db(), QStringLiteral("SELECT 1")));
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(altra.db().rollback());
        unita.annulla();
    }
};

QTEST_MAIN(tst_RigaCaricata)
#include "tst_rigacaricata.moc"
