/*
 * Tests, on every engine listed by db::testing::engines(), how the invoice card saves its head,
 * deletes a line and lists its deadlines. Each test builds a fresh database with prepara, adjusts
 * it with direct SQL and opens an ADOjet_Conn transaction. It then calls the documents function
 * under test and commits on success or rolls back otherwise. Only after that are the collected
 * warnings shown to the FakePrompter, and the final state, read back with righe, is compared with
 * the row's expected text. Amounts and quantities are stored as integers scaled by 10000, so
 * 1464000 is 146.40.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/documents/righefattura.h"
#include "app/documents/testadocumento.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Every table of the program, then invoice F1 (payment RB30, notes "Nota") with the article line R1 (5 pieces of A, 100.00 at 22 %)
// and the free line R2 (20.00 at 22 %); its deadline S1 has `pagato` cents paid. Article A was
// loaded with 10 and 2 after the sale.
QString prepara(QSqlDatabase cnn, qint64 pagato)
{
    // Every table is built before any insert. createSchema reports success as an invalid
    // QSqlError, and any valid one ends the setup with its text.
    const QSqlError schema = db::createSchema(cnn, masterfixture::schemaCompleto());
    if (schema.isValid())
        return schema.text();
    // S1's 1464000 is the whole invoice with VAT: (100.00 + 20.00) × 1.22 = 146.40. `pagato` is in
    // cents and is multiplied by 100 to reach the stored scale, so 1000 becomes 100000, listed as
    // 10,00. The movements take A from 0 to 10, to 5, to 7, matching QUANTITA_DISPONIBILE 70000.
    const QStringList sql = {
            QStringLiteral("INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, FREQ_SCAD, GoM_FREQ_SCAD, "
                           "INIZIO_SCAD, GoM_INIZIO_SCAD, GiornoScad) VALUES ('RB30', 'Ri.Ba.', 1, 0, 1, 1, 1, "
                           "'Nessuno'), ('RD', 'Rimessa', 1, 0, 1, 0, 1, 'Nessuno')"),
            QStringLiteral("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, DOCUMENTO_DATA, "
                           "DOCUMENTO_TIPO, DOCUMENTO_SPEDITO, CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, "
                           "CLI_IVA_ALIQUOTA, CLI_PAGAMENTO_CODICE, NOTES, SCADENZE_MANUALI) VALUES ('F1', 1, '', "
                           "20240105, 'Fattura', 0, 'S1', 'Alfa srl', 22, 'RB30', 'Nota', 0)"),
            QStringLiteral("INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, ORIGINE, QTA, "
                           "PREZZO_RIGA, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA) VALUES "
                           "('R1', 'F1', 'ANAGRAFICA', 50000, 1000000, '22', 'Iva', 22), "
                           "('R2', 'F1', 'MANUALE', 10000, 200000, '22', 'Iva', 22)"),
            QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, QUANTITA_DISPONIBILE) VALUES ('A', 70000)"),
            QStringLiteral("INSERT INTO MAGAZZINO (CODICE_ARTICOLO, ldata, lORA, TIPO_MOVIMENTO, QUANTITA_MOVIMENTO, "
                           "QUANTITA_PRECEDENTE, QUANTITA_ATTUALE, CODICE_ORIGINE_TESTA, CODICE_ORIGINE_CORPO) VALUES "
                           "('A', 20240101, 90000, 'CARICO', 100000, 0, 100000, NULL, NULL)"),
            QStringLiteral("INSERT INTO MAGAZZINO (CODICE_ARTICOLO, ldata, lORA, TIPO_MOVIMENTO, QUANTITA_MOVIMENTO, "
                           "QUANTITA_PRECEDENTE, QUANTITA_ATTUALE, CODICE_ORIGINE_TESTA, CODICE_ORIGINE_CORPO) VALUES "
                           "('A', 20240105, 90000, 'FATTURA', -50000, 100000, 50000, 'F1', 'R1')"),
            QStringLiteral("INSERT INTO MAGAZZINO (CODICE_ARTICOLO, ldata, lORA, TIPO_MOVIMENTO, QUANTITA_MOVIMENTO, "
                           "QUANTITA_PRECEDENTE, QUANTITA_ATTUALE, CODICE_ORIGINE_TESTA, CODICE_ORIGINE_CORPO) VALUES "
                           "('A', 20240107, 90000, 'CARICO', 20000, 50000, 70000, NULL, NULL)"),
            QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, SCADENZA_DATA, "
                           "SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA, RIBA_EMESSA) VALUES "
                           "('S1', 'FATTURE_ATTIVE_TESTA', 'F1', 20240205, 1464000, %1, 0, 0, 0)")
                    .arg(pagato * 100),
    };
    // Each statement runs on its own query, and the first failure returns its driver error. An
    // empty result therefore means the whole fixture is in place, which every caller checks with
    // QVERIFY2.
    for (const QString &s : sql) {
        QSqlQuery q(cnn);
        if (!q.exec(s))
            return q.lastError().text();
    }
    return {};
}

// Every row of a query, its columns joined by '|'.
QString righe(QSqlDatabase cnn, const QString &sql)
{
    // A failing query returns its error text instead of rows, so the comparison that follows fails
    // and shows the cause; NULL columns come out as empty strings through toString.
    QSqlQuery q(cnn);
    if (!q.exec(sql))
        return q.lastError().text();
    QStringList out;
    while (q.next()) {
        QStringList campi;
        for (int i = 0; i < q.record().count(); ++i)
            campi << q.value(i).toString();
        out << campi.join(u'|');
    }
    // Rows are separated by one space, so "2|3|70000" is a single row of three columns.
    return out.join(u' ');
}

// Payment code and notes of the one invoice head, "RB30|Nota" right after prepara.
const QString StatoTesta = QStringLiteral("SELECT CLI_PAGAMENTO_CODICE, NOTES FROM FATTURE_ATTIVE_TESTA");
const QString StatoScadenze = QStringLiteral("SELECT SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO FROM SCADENZE");
// One row: count of invoice lines, count of warehouse movements, stock of article A; right after
// prepara it reads "2|3|70000".
const QString StatoRighe = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO), (SELECT COUNT(*) FROM MAGAZZINO), "
        "(SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA)");

} // namespace

// The head save, the line delete and the deadline list of the invoice card, on both engines.
class tst_TestaDocumento : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The static local keeps the registration to one run per process; its result is not
        // checked, and the tables are in db::registry before any test database is built.
        static const bool registrate = warehouse::RegistraTutteLeTabelle(db::registry());
        Q_UNUSED(registrate);
    }

    void savesTheHead_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("pagamento");
        QTest::addColumn<qint64>("pagato");
        QTest::addColumn<bool>("riuscita");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QString>("testa");
        QTest::addColumn<QString>("scadenze");
        // Three rows per engine: the payment code put on the customer part, the cents paid on S1,
        // whether the save succeeds, the messages shown after the transaction, and the expected
        // head and deadline rows.
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // Keeping RB30 saves the new note and leaves the paid deadline as it was, still on
            // 20240205.
            QTest::newRow(e + " same payment, a paid deadline")
                    << engine << "RB30" << qint64(1000) << true << QStringList() << "RB30|Nuova nota"
                    << "20240205|1464000";
            // Switching to RD with nothing paid remakes the deadlines: the new one keeps 146.40
            // but falls on the invoice date 20240105.
            QTest::newRow(e + " new payment regenerates")
                    << engine << "RD" << qint64(0) << true << QStringList() << "RD|Nuova nota"
                    << "20240105|1464000";
            // Switching payment while S1 holds 10.00 paid is refused with a warning counting one
            // paid deadline, and the rollback keeps both the old payment and the old note.
            QTest::newRow(e + " new payment refused by a paid deadline")
                    << engine << "RD" << qint64(1000) << false
                    << QStringList{"Risultano 1 scadenze pagate da questa fattura!\n"
                                   "L'azione intrapresa non può proseguire!"}
                    << "RB30|Nota" << "20240205|1464000";
        }
    }

    void savesTheHead()
    {
        QFETCH(QString, engine);
        QFETCH(QString, pagamento);
        QFETCH(qint64, pagato);
        QFETCH(bool, riuscita);
        QFETCH(QStringList, messaggi);
        QFETCH(QString, testa);
        QFETCH(QString, scadenze);
        // Each row gets its own database on the row's engine, so no row sees another's changes.
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase cnn = database.db();
        const QString problema = prepara(cnn, pagato);
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        platform::FakePrompter prompter;
        core::ADOjetInstallato installato(cnn);
        ADOjet_Conn &ado = *installato;

        // SalvaDocumento works inside the caller's transaction, opened here and closed below
        // according to the outcome.
        QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
        Errore errore;
        std::unique_ptr<db::Recordset> rs = documents::ApriTestaDocumento(false, QStringLiteral("F1"), &errore);
        QVERIFY(rs && rs->hasCurrentRow());
        const documents::TestaDocumento t = documents::TestaDaRecordset(*rs);
        // The head decoded from the open recordset must match prepara's invoice number 1 of
        // 20240105 before anything is changed.
        QCOMPARE(t.numero, 1);
        QCOMPARE(t.data, 20240105);
        documents::ClienteDocumento c = documents::ClienteDaRecordset(*rs);
        // The rate stored as the integer 22 reaches the customer part as the text "22".
        QCOMPARE(c.ivaAliquota, QStringLiteral("22"));
        c.note = QStringLiteral("Nuova nota");
        c.pagamentoCodice = pagamento;
        // Only the notes and the payment code differ from what was read; the head t goes back
        // unchanged.
        const core::ConAvvisi<Esito<>> salvataggio = documents::SalvaDocumento(rs, QStringLiteral("F1"), t, c);
        const bool salvato = salvataggio.esito.riuscito();
        QCOMPARE(salvato, riuscita);
        // SalvaDocumento takes over the recordset whether it saves or refuses, leaving rs empty in
        // every row.
        QVERIFY(!rs);
        // Nothing is shown inside the caller's transaction: the messages come back.
        QCOMPARE(prompter.texts(), QStringList());
        // A successful save is committed; a refused one is rolled back, so head and deadlines
        // return to prepara's state.
        QVERIFY(ado.GestioneCommit(salvato ? ADOjet_Conn::CommitTransaction : ADOjet_Conn::RollbackTransaction));
        // The warnings gathered during the save reach the prompter only now, after the transaction
        // has ended.
        salvataggio.mostraAvvisi();
        QCOMPARE(prompter.texts(), messaggi);
        QCOMPARE(righe(cnn, StatoTesta), testa);
        QCOMPARE(righe(cnn, StatoScadenze), scadenze);
    }

    // Another customer for an invoice whose payment type stays: automatic deadlines are made again
    // under the new customer, deadlines made by hand take the new customer's code and name. While
    // any deadline has a payment, an allowance or its bank receipt issued the change is refused,
    // whatever made them: the invoice and all its deadlines name one customer.
    void customerChangeReachesTheDeadlines_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("manuali");
        QTest::addColumn<QString>("impegno"); // on deadline S1: "pagato", "abbuono", "ricevuta" or none
        QTest::addColumn<bool>("riuscita");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QString>("testa");
        QTest::addColumn<QString>("scadenze"); // by due date: date|amount|code|name
        // The state before the change: S1 for 146.40 on 20240205 and S9 for 10.00 on 20240305,
        // both under customer S1; the "S1" in this text is the customer code, not a deadline key.
        const QString prima = QStringLiteral("20240205|1464000|S1|Alfa srl 20240305|100000|S1|Alfa srl");
        const QStringList rifiuto{"Il cliente della fattura non può essere cambiato: alcune scadenze risultano "
                                  "pagate, abbuonate o con Ri.Ba. emessa!"};
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // Automatic deadlines are rebuilt from RB30's single instalment, so the 10.00 deadline
            // of 20240305 disappears and only 146.40 remains, under S2.
            QTest::newRow(e + " automatic, made again") << engine << false << QString() << true << QStringList()
                                                         << "S2|Beta spa" << "20240205|1464000|S2|Beta spa";
            // With SCADENZE_MANUALI set, both deadlines keep their dates and amounts; only the
            // customer code and name change.
            QTest::newRow(e + " by hand, all free") << engine << true << QString() << true << QStringList()
                                                    << "S2|Beta spa"
                                                    << "20240205|1464000|S2|Beta spa 20240305|100000|S2|Beta spa";
            // Six refused rows per engine, each commitment under both modes, all expecting the
            // same message and unchanged data.
            for (const bool manuali : {false, true}) {
                for (const char *impegno : {"pagato", "abbuono", "ricevuta"}) {
                    QTest::addRow("%s %s, refused by %s", e.constData(), manuali ? "by hand" : "automatic",
                                  impegno)
                            << engine << manuali << QString::fromLatin1(impegno) << false << rifiuto
                            << "S1|Alfa srl" << prima;
                }
            }
        }
    }

    void customerChangeReachesTheDeadlines()
    {
        QFETCH(QString, engine);
        QFETCH(bool, manuali);
        QFETCH(QString, impegno);
        QFETCH(bool, riuscita);
        QFETCH(QStringList, messaggi);
        QFETCH(QString, testa);
        QFETCH(QString, scadenze);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase cnn = database.db();
        // Only "pagato" starts with 10.00 paid on S1; the other two commitments are written onto
        // S1 just below.
        const QString problema = prepara(cnn, impegno == QLatin1String("pagato") ? 1000 : 0);
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        QSqlQuery q(cnn);
        if (impegno == QLatin1String("abbuono"))
            QVERIFY(q.exec(QStringLiteral("UPDATE SCADENZE SET ABBUONO=100000 WHERE CODICE='S1'")));
        if (impegno == QLatin1String("ricevuta"))
            QVERIFY(q.exec(QStringLiteral("UPDATE SCADENZE SET RIBA_EMESSA=1 WHERE CODICE='S1'")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE) "
                                      "VALUES ('S2', 'Beta spa')")));
        // A second deadline, S9, lets the rows tell a rebuild, where S9 is gone, from a rename,
        // where S9 stays.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, "
                                      "SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, "
                                      "SALDATA, RIBA_EMESSA) VALUES ('S9', 'FATTURE_ATTIVE_TESTA', 'F1', "
                                      "20240305, 100000, 0, 0, 0, 0)")));
        // prepara leaves the deadlines' customer columns unset, so every deadline is stamped with
        // S1 here to make a change to S2 visible.
        QVERIFY(q.exec(QStringLiteral("UPDATE SCADENZE SET CODICE_SOGGETTO='S1', RAGIONE_SOCIALE='Alfa srl'")));
        // The flag is written as 0 for automatic deadlines and 1 for deadlines made by hand.
        QVERIFY(q.exec(QStringLiteral("UPDATE FATTURE_ATTIVE_TESTA SET SCADENZE_MANUALI=%1").arg(int(manuali))));
        platform::FakePrompter prompter;
        core::ADOjetInstallato installato(cnn);
        ADOjet_Conn &ado = *installato;

        QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
        Errore errore;
        std::unique_ptr<db::Recordset> rs = documents::ApriTestaDocumento(false, QStringLiteral("F1"), &errore);
        QVERIFY(rs && rs->hasCurrentRow());
        const documents::TestaDocumento t = documents::TestaDaRecordset(*rs);
        documents::ClienteDocumento c = documents::ClienteDaRecordset(*rs);
        // Payment RB30 stays, so any rebuild of deadlines comes from the customer change alone.
        c.codiceSoggetto = QStringLiteral("S2");
        c.ragioneSociale = QStringLiteral("Beta spa");
        const core::ConAvvisi<Esito<>> salvataggio = documents::SalvaDocumento(rs, QStringLiteral("F1"), t, c);
        const bool salvato = salvataggio.esito.riuscito();
        // On an unexpected refusal the cause's description is printed.
        QVERIFY2(salvato == riuscita, salvato ? "saved" : qPrintable(salvataggio.esito.causa().descrizione));
        QCOMPARE(prompter.texts(), QStringList());
        QVERIFY(ado.GestioneCommit(salvato ? ADOjet_Conn::CommitTransaction : ADOjet_Conn::RollbackTransaction));
        salvataggio.mostraAvvisi();
        QCOMPARE(prompter.texts(), messaggi);
        QCOMPARE(righe(cnn, QStringLiteral("SELECT CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE FROM "
                                           "FATTURE_ATTIVE_TESTA")),
                 testa);
        // Ordered by due date so the 20240205 row comes before the 20240305 row on every engine.
        QCOMPARE(righe(cnn, QStringLiteral("SELECT SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, CODICE_SOGGETTO, "
                                           "RAGIONE_SOCIALE FROM SCADENZE ORDER BY SCADENZA_DATA")),
                 scadenze);
    }

    void deletesALine_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("riga");
        QTest::addColumn<QString>("origine");
        QTest::addColumn<bool>("riuscita");
        QTest::addColumn<QString>("dopo");      // lines, movements, stock
        QTest::addColumn<QString>("scadenze");
        // Deleting R1 leaves one line, drops the movements from three to two and raises stock from
        // 70000 to 120000 (7 + 5 pieces); the 20.00 line left gives 20.00 × 1.22 = 24.40.
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // The stock gets the 5 pieces back; the deadline follows the free line alone.
            QTest::newRow(e + " article line") << engine << "R1" << "ANAGRAFICA" << true << "1|2|120000"
                                               << "20240205|244000";
            // Deleting the free line R2 touches neither movements nor stock; the deadline drops to
            // 100.00 × 1.22 = 122.00.
            QTest::newRow(e + " free line") << engine << "R2" << "MANUALE" << true << "1|3|70000"
                                            << "20240205|1220000";
            // R9 does not exist: nothing is deleted, the counts stay "2|3|70000" and the deadline
            // keeps 146.40.
            QTest::newRow(e + " a line gone") << engine << "R9" << "MANUALE" << false << "2|3|70000"
                                              << "20240205|1464000";
        }
    }

    void deletesALine()
    {
        QFETCH(QString, engine);
        QFETCH(QString, riga);
        QFETCH(QString, origine);
        QFETCH(bool, riuscita);
        QFETCH(QString, dopo);
        QFETCH(QString, scadenze);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase cnn = database.db();
        const QString problema = prepara(cnn, 0);
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        platform::FakePrompter prompter;
        core::ADOjetInstallato installato(cnn);
        ADOjet_Conn &ado = *installato;

        QVERIFY(ado.GestioneCommit(ADOjet_Conn::BeginTransaction));
        const core::ConAvvisi<Esito<documents::EliminazioneRiga>> risultato
                = documents::EliminaRigaFatturaDati(riga, origine);
        // No warnings are gathered in any of the three cases.
        QCOMPARE(risultato.avvisi.size(), 0);
        const Esito<documents::EliminazioneRiga> &esito = risultato.esito;
        // The Esito succeeds even for a missing line: the absence comes back as the value
        // RigaAssente, not as a failure.
        QVERIFY2(esito, qPrintable(esito.causa().descrizione));
        const bool eliminata = *esito == documents::EliminazioneRiga::Eseguita;
        QCOMPARE(eliminata, riuscita);
        // The deletion is committed; the R9 case is rolled back.
        QVERIFY(ado.GestioneCommit(eliminata ? ADOjet_Conn::CommitTransaction : ADOjet_Conn::RollbackTransaction));
        // A line that is gone was deleted on another workstation: reported, for the window to tell
        // once its unit has ended, and nothing shown here.
        QCOMPARE(*esito, riuscita ? documents::EliminazioneRiga::Eseguita
                                  : documents::EliminazioneRiga::RigaAssente);
        QCOMPARE(prompter.messages.size(), 0);
        QCOMPARE(righe(cnn, StatoRighe), dopo);
        QCOMPARE(righe(cnn, StatoScadenze), scadenze);
    }

    void deadlineList_data()
    {
        QTest::addColumn<QString>("engine");
        for (const QString &engine : db::testing::engines())
            QTest::newRow(engine.toLatin1()) << engine;
    }

    void deadlineList()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase cnn = database.db();
        // S1 starts with 10.00 paid.
        const QString problema = prepara(cnn, 1000);
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        QSqlQuery q(cnn);
        // Rows are written out of key order: S2 on 20240204 for 1.00 with a 0.50 allowance and
        // SALDATA set, S3 and S0 on 20240203 for 2.00 and 3.00, and S4 under another origin table,
        // which does not appear in the list.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, "
                                      "SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, "
                                      "SALDATA, RIBA_EMESSA) VALUES ('S2', 'FATTURE_ATTIVE_TESTA', 'F1', 20240204, "
                                      "10000, 0, 5000, 1, 0), ('S3', 'FATTURE_ATTIVE_TESTA', 'F1', 20240203, "
                                      "20000, 0, 0, 0, 0), ('S4', 'ALTRA', 'F1', 20240203, 20000, 0, 0, 0, "
                                      "0), ('S0', 'FATTURE_ATTIVE_TESTA', 'F1', 20240203, 30000, 0, 0, 0, "
                                      "0)")));
        // 20240204 is the reference date; the returned text and its positional values are run as a
        // prepared query.
        const SqlFragment sql = documents::sqlScadenzeFattura(QStringLiteral("F1"), 20240204);
        QSqlQuery lista(cnn);
        // Listed by due date, then by key, whatever order the rows were written in.
        lista.prepare(sql.text);
        // Values are bound in the order of sql.values, which is the order of the placeholders in
        // sql.text.
        for (const QVariant &v : sql.values)
            lista.addBindValue(v);
        QVERIFY2(lista.exec(), qPrintable(lista.lastError().text()));
        QStringList out;
        while (lista.next()) {
            QStringList campi;
            // Columns are read by the names the query gives them, "Data Scadenza" included with
            // its space.
            for (const char *c : {"CODICE", "Data Scadenza", "Importo", "Pagato", "Abbuono", "Stato"})
                campi << lista.value(QString::fromLatin1(c)).toString();
            out << campi.join(u'|');
        }
        // Dates come as dd/MM/yyyy and amounts with a decimal comma at the 10000 scale. S0 and S3
        // fall before the reference date unpaid, so they are SCADUTA. S2 is settled. S1 falls
        // after it with 10.00 of 146.40 paid, so it is SALDARE. S4 is absent, and S0 precedes S3
        // on the same date by key.
        QCOMPARE(out, (QStringList{"S0|03/02/2024|3,00|0,00|0,00|SCADUTA",
                                   "S3|03/02/2024|2,00|0,00|0,00|SCADUTA",
                                   "S2|04/02/2024|1,00|0,00|0,50|SALDATA",
                                   "S1|05/02/2024|146,40|10,00|0,00|SALDARE"}));
    }
};

QTEST_MAIN(tst_TestaDocumento)
#include "tst_testadocumento.moc"
