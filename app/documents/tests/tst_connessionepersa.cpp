// The server ends the program's session (its backend is terminated, as a restart of the server
// would): whatever the user does next on the invoice card is told in one box in the program's
// words, the card leaves its editing, and nothing of the edit is stored.

#include "app/masterdata/testsupport/programma.h"

#include "app/core/adojet_conn.h"
#include "app/core/finestre.h"
#include "app/core/generale.h"
#include "app/documents/frmdocumentiinserisciarticolo.h"
#include "app/documents/fatturamostrata.h"
#include "app/documents/frmfattureattive.h"
#include "app/documents/registracercadocumenti.h"
#include "platform/ui/testsupport/doubles.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/qvcbopagamenti.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QLabel>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString Interrotta = QStringLiteral(
        "La connessione al server del database si è interrotta e le modifiche non ancora confermate "
        "non sono state salvate: chiudere il programma e avviarlo di nuovo quando il server risponde.");
const QString InterrottaAllaConferma = QStringLiteral(
        "La connessione al server del database si è interrotta durante la conferma delle modifiche e "
        "non è possibile sapere se sono state salvate: chiudere il programma, avviarlo di nuovo quando "
        "il server risponde e cercare il documento prima di inserirlo un'altra volta.");

frmFattureAttive *apriCard(frmMain *main)
{
    documents::RegistraCercaDocumenti();
    QAction *voce = main->findChild<QAction *>(QStringLiteral("mnuDocumentiFattureAttive"));
    if (!voce)
        return nullptr;
    voce->trigger();
    return qobject_cast<frmFattureAttive *>(core::loaded(QStringLiteral("frmFattureAttive")));
}

} // namespace

class tst_ConnessionePersa : public QObject
{
    Q_OBJECT

    std::unique_ptr<masterfixture::Programma> programma;
    std::unique_ptr<platform::FakePrompter> prompter;

    // The one box of an action after the session ended: the sentence, then the engine's text.
    void verificaAvviso(const char *azione, const QString &frase = Interrotta)
    {
        QVERIFY2(prompter->messages.size() == 1,
                 qPrintable(QStringLiteral("%1: %2").arg(azione, prompter->texts().join(" | "))));
        const platform::Message &box = prompter->last();
        QCOMPARE(box.title, QStringLiteral("Connessione interrotta"));
        QCOMPARE(box.icon, platform::MsgIcon::Critical);
        const QStringList righe = box.text.split(u'\n');
        QCOMPARE(righe.mid(0, 2), (QStringList{frase, QString()}));
        QVERIFY2(righe.size() > 2 && !righe.at(2).isEmpty(), qPrintable(box.text));
        prompter->messages.clear();
        // The next click comes back from the event loop.
        QCoreApplication::processEvents();
    }

    // One invoice, F1, paid 'RB30'; the payment types 'RB30' and 'RD'.
    void preparaFattura()
    {
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                                                 "VALUES ('10', 'IVA 10', 10)")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, INIZIO_SCAD, GoM_INIZIO_SCAD, "
                "FREQ_SCAD, GoM_FREQ_SCAD, GiornoScad) VALUES ('RB30', 'Ri.Ba. 30', 1, 30, 0, 0, 0, "
                "'Nessuno'), ('RD', 'Rimessa diretta', 1, 0, 0, 0, 0, 'Nessuno')")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, "
                "DOCUMENTO_DATA, DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, "
                "CLI_IVA_CODICE, CLI_IVA_ALIQUOTA, CLI_PAGAMENTO_CODICE, SCADENZE_MANUALI) "
                "VALUES ('F1', 7, '', 20240310, 'Fattura Immediata', 'S2', 'Beta spa', '10', 10, "
                "'RB30', 0)")));
    }

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
    }

    void cleanup()
    {
        prompter.reset();
        programma.reset();
    }

    void everyActionTellsIt_data()
    {
        QTest::addColumn<QString>("fine"); // how the edit ends once the session is gone
        QTest::newRow("Conferma") << "Conferma";
        QTest::newRow("Annulla") << "Annulla";
    }

    void everyActionTellsIt()
    {
        QFETCH(QString, fine);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        preparaFattura();
        const QStringList pid = programma->colonna(QStringLiteral("SELECT pg_backend_pid()"));
        QCOMPARE(pid.size(), 1);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));

        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F1"));
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        card->cboTipoPagamento->setCodicePagamento(QStringLiteral("RD"));
        QCOMPARE(prompter->texts(), QStringList());

        // Only this test's own session ends.
        QSqlQuery termina(altra.db());
        QVERIFY(termina.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.at(0))));
        QVERIFY(termina.next());
        QVERIFY(termina.value(0).toBool());

        card->tlbBase_ButtonClick(fine);
        verificaAvviso(qPrintable(fine));
        QVERIFY(!card->inModifica());
        QVERIFY(!card->transazioneAperta());
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));

        // Each later action says it again, once; the card never enters its editing.
        for (const char *azione : {"Modifica", "Aggiungi", "Aggiorna", "Elimina"}) {
            card->tlbBase_ButtonClick(QString::fromLatin1(azione));
            verificaAvviso(azione);
            QVERIFY2(!card->inModifica(), azione);
        }

        // Nothing of the edit was stored.
        QSqlQuery letta(altra.db());
        QVERIFY(letta.exec(QStringLiteral("SELECT CLI_PAGAMENTO_CODICE FROM FATTURE_ATTIVE_TESTA")));
        QVERIFY(letta.next());
        QCOMPARE(letta.value(0).toString(), QStringLiteral("RB30"));
        QVERIFY(!letta.next());
    }

    // A failure that comes back with no cause of its own once the session has ended (a refusal
    // already told, a step cut off before it could name its cause) is shown by the error box as
    // the lost connection, once for the click; while the session lives it shows nothing. Asking
    // shows nothing: the caller shows the box once its unit of work has been undone.
    void aFailureWithoutItsCauseTellsTheLostConnection()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        QVERIFY(!documents::causaDaMostrare(Errore::giaMostrato()));
        QVERIFY(!documents::causaDaMostrare(Errore()));
        const std::optional<Errore> propria = documents::causaDaMostrare(Errore(3021, QStringLiteral("Nessun record corrente")));
        QVERIFY(propria && propria->numero == 3021 && !propria->connessionePersa);

        const QStringList pid = programma->colonna(QStringLiteral("SELECT pg_backend_pid()"));
        QCOMPARE(pid.size(), 1);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QSqlQuery termina(altra.db());
        QVERIFY(termina.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.at(0))));
        QVERIFY(termina.next());
        QVERIFY(termina.value(0).toBool());

        const std::optional<Errore> persa = documents::causaDaMostrare(Errore::giaMostrato());
        QVERIFY(persa && persa->connessionePersa);
        QVERIFY(!documents::haCausa(Errore::giaMostrato()));
        QCOMPARE(prompter->texts(), QStringList());
        core::ErroreDati(*persa);
        core::ErroreDati(*documents::causaDaMostrare(Errore()));
        verificaAvviso("a failure without its cause");
    }

    // The server ends the session while the card's save makes the invoice's deadlines again: the
    // one box that tells the lost connection comes once the card has left its editing and its
    // transaction.
    void aSaveCutWhileItsDeadlinesAreWrittenTellsItAfterTheUndo()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        preparaFattura();
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, NR_RIGA, ORIGINE, ARTICOLO_NOME, "
                "QTA, PREZZO_UNITARIO, PREZZO_RIGA, IVA_CODICE, IVA_ALIQUOTA) VALUES ('R1', 'F1', 1, "
                "'MANUALE', 'Posa', 10000, 1000000, 1000000, '10', 10)")));
        QSqlQuery ddl(programma->db());
        QVERIFY2(ddl.exec(QStringLiteral(
                         "CREATE FUNCTION termina() RETURNS trigger LANGUAGE plpgsql AS $$ "
                         "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); "
                         "RETURN NEW; END $$")),
                 qPrintable(ddl.lastError().text()));
        QVERIFY2(ddl.exec(QStringLiteral("CREATE TRIGGER termina BEFORE INSERT ON SCADENZE FOR EACH ROW "
                                         "EXECUTE FUNCTION termina()")),
                 qPrintable(ddl.lastError().text()));
        ddl.finish();
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));

        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        card->cboTipoPagamento->setCodicePagamento(QStringLiteral("RD"));
        QList<bool> inModificaAlBox;
        prompter->onMessage = [card, &inModificaAlBox](const platform::Message &) {
            inModificaAlBox << (card->inModifica() || card->transazioneAperta());
        };
        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        prompter->onMessage = nullptr;
        verificaAvviso("Conferma");
        QCOMPARE(inModificaAlBox, QList<bool>{false});
        QVERIFY(!card->inModifica());
        QSqlQuery letta(altra.db());
        QVERIFY(letta.exec(QStringLiteral("SELECT CLI_PAGAMENTO_CODICE FROM FATTURE_ATTIVE_TESTA")));
        QVERIFY(letta.next());
        QCOMPARE(letta.value(0).toString(), QStringLiteral("RB30"));
    }

    // The session ends while the COMMIT of a save awaits its reply: whether the server stored the
    // invoice is not known, and the box says so and tells to look for it before typing it again.
    void commitWithoutReply()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        preparaFattura();
        // A check deferred to COMMIT ends the session that commits, as a link dropping then would.
        QSqlQuery ddl(programma->db());
        QVERIFY2(ddl.exec(QStringLiteral(
                         "CREATE FUNCTION termina_alla_conferma() RETURNS trigger LANGUAGE plpgsql AS $$ "
                         "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); "
                         "RETURN NULL; END $$")),
                 qPrintable(ddl.lastError().text()));
        QVERIFY2(ddl.exec(QStringLiteral(
                         "CREATE CONSTRAINT TRIGGER termina_alla_conferma AFTER UPDATE ON "
                         "FATTURE_ATTIVE_TESTA DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
                         "EXECUTE FUNCTION termina_alla_conferma()")),
                 qPrintable(ddl.lastError().text()));
        ddl.finish();

        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F1"));
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        card->cboTipoPagamento->setCodicePagamento(QStringLiteral("RD"));
        QCOMPARE(prompter->texts(), QStringList());

        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        verificaAvviso("Conferma", InterrottaAllaConferma);
        QVERIFY(!card->inModifica());
        QVERIFY(!card->transazioneAperta());
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));

        // What is done after it meets a session already gone: that was not saved.
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        verificaAvviso("Modifica");
        QVERIFY(!card->inModifica());
    }

    // A new invoice whose session ends before its confirmation, or while the COMMIT of its save
    // awaits the reply: after the one box the card shows that invoice as it was typed (its own
    // code, number and customer), browsing, never the invoice shown before it beside the new
    // number.
    void aNewInvoiceStaysAsTyped_data()
    {
        QTest::addColumn<bool>("allaConferma");
        QTest::newRow("before the confirmation") << false;
        QTest::newRow("at the COMMIT") << true;
    }

    void aNewInvoiceStaysAsTyped()
    {
        QFETCH(bool, allaConferma);
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        preparaFattura();
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, IVA_CODICE, "
                "IVA_DESCRIZIONE, IVA_ALIQUOTA) VALUES ('S3', 'Gamma srl', '10', 'IVA 10', 10)")));
        const QStringList pid = programma->colonna(QStringLiteral("SELECT pg_backend_pid()"));
        QCOMPARE(pid.size(), 1);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        if (allaConferma) {
            // A check deferred to COMMIT ends the session that commits the new head.
            QSqlQuery ddl(programma->db());
            QVERIFY2(ddl.exec(QStringLiteral(
                             "CREATE FUNCTION termina_alla_conferma() RETURNS trigger LANGUAGE plpgsql AS "
                             "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); "
                             "RETURN NULL; END $$")),
                     qPrintable(ddl.lastError().text()));
            QVERIFY2(ddl.exec(QStringLiteral(
                             "CREATE CONSTRAINT TRIGGER termina_alla_conferma AFTER INSERT ON "
                             "FATTURE_ATTIVE_TESTA DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
                             "EXECUTE FUNCTION termina_alla_conferma()")),
                     qPrintable(ddl.lastError().text()));
        }

        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        QCOMPARE(card->lblUnivoco->text(), QStringLiteral("F1"));
        QCOMPARE(card->cboRagioneSociale->text(), QStringLiteral("Beta spa"));
        card->tlbBase_ButtonClick(QStringLiteral("Aggiungi"));
        QVERIFY(card->inModifica());
        const QString codice = card->lblUnivoco->text();
        QVERIFY(!codice.isEmpty() && codice != QLatin1String("F1"));
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("8"));
        card->cboCodice->setText(QStringLiteral("S3"));
        card->cboRagioneSociale->setText(QStringLiteral("Gamma srl"));
        card->cboIva->setText(QStringLiteral("10"));
        card->lblIVAPerc->setText(QStringLiteral("10"));
        QCOMPARE(prompter->texts(), QStringList());
        if (!allaConferma) {
            QSqlQuery termina(altra.db());
            QVERIFY(termina.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.at(0))));
            QVERIFY(termina.next());
            QVERIFY(termina.value(0).toBool());
        }

        card->tlbBase_ButtonClick(QStringLiteral("Conferma"));
        verificaAvviso("Conferma", allaConferma ? InterrottaAllaConferma : Interrotta);
        QVERIFY(!card->inModifica());
        QCOMPARE(card->lblUnivoco->text(), codice);
        QCOMPARE(card->txtNrDoucmento->text(), QStringLiteral("8"));
        QCOMPARE(card->txtDataDocumento->Data(), QStringLiteral("15/06/2024"));
        QCOMPARE(card->cboCodice->text(), QStringLiteral("S3"));
        QCOMPARE(card->cboRagioneSociale->text(), QStringLiteral("Gamma srl"));
        QCOMPARE(card->cboIva->text(), QStringLiteral("10"));
    }

    // The article line dialog open over the card, which holds its transaction: each press of
    // "Inserire Quantita" tells the lost connection once, neither as a VAT code that does not
    // exist nor as a transaction still open (the server rolled it back), and stores nothing.
    void theLineDialogTellsItOnce()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] {
            delete frmDocumentiInserisciArticolo::istanza();
            programma.reset();
        });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                                                 "VALUES ('10', 'IVA 10', 10)")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_DATA, DOCUMENTO_TIPO, "
                "CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, CLI_IVA_CODICE, CLI_IVA_ALIQUOTA, "
                "SCADENZE_MANUALI) VALUES ('F1', 7, 20240310, 'Fattura Immediata', 'S2', 'Beta spa', '10', "
                "10, 0)")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, IVA_CODICE, "
                "IVA_DESCRIZIONE, IVA_ALIQUOTA, PREZZO_IMPONIBILE, QUANTITA_DISPONIBILE) "
                "VALUES ('A', 'NO', 'Vite', '10', 'IVA 10', 10, 10000, 40000)")));
        const QStringList pid = programma->colonna(QStringLiteral("SELECT pg_backend_pid()"));
        QCOMPARE(pid.size(), 1);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));

        frmFattureAttive *card = apriCard(programma->main);
        QVERIFY(card);
        card->tlbBase_ButtonClick(QStringLiteral("Modifica"));
        QVERIFY(card->inModifica());
        frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                QStringLiteral("10"), QStringLiteral("F1"), QDate(2024, 3, 10), QString());
        f->cboDescrizione->setText(QStringLiteral("Vite"));
        QVERIFY(f->cboDescrizione->lookUpText());
        f->txtInserimentoQuantita->setText(QStringLiteral("2"));
        QCOMPARE(prompter->texts(), QStringList());

        QSqlQuery termina(altra.db());
        QVERIFY(termina.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.at(0))));
        QVERIFY(termina.next());
        QVERIFY(termina.value(0).toBool());

        for (int volta = 0; volta < 2; ++volta) {
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            verificaAvviso("Inserire Quantita");
        }
        QSqlQuery letta(altra.db());
        QVERIFY(letta.exec(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")));
        QVERIFY(letta.next());
        QCOMPARE(letta.value(0).toInt(), 0);
    }

    // The server ends the session while the article line's save writes its invoice's deadlines:
    // one box tells the lost connection, never a second one of an empty error, and nothing is
    // stored.
    void aLineCutWhileItsDeadlinesAreWrittenTellsItOnce()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] {
            delete frmDocumentiInserisciArticolo::istanza();
            programma.reset();
        });
        programma->usa(database);
        platform::FakeClock orologio(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                                                 "VALUES ('10', 'IVA 10', 10)")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, INIZIO_SCAD, GoM_INIZIO_SCAD, "
                "FREQ_SCAD, GoM_FREQ_SCAD, GiornoScad) VALUES ('TRE', 'Tre rate', 3, 30, 0, 30, 0, "
                "'Nessuno')")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_DATA, DOCUMENTO_TIPO, "
                "CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, CLI_IVA_CODICE, CLI_IVA_ALIQUOTA, "
                "CLI_PAGAMENTO_CODICE, SCADENZE_MANUALI) VALUES ('F1', 7, 20240310, 'Fattura Immediata', "
                "'S2', 'Beta spa', '10', 10, 'TRE', 0)")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, IVA_CODICE, "
                "IVA_DESCRIZIONE, IVA_ALIQUOTA, PREZZO_IMPONIBILE, QUANTITA_DISPONIBILE) "
                "VALUES ('A', 'NO', 'Vite', '10', 'IVA 10', 10, 10000, 40000)")));
        QSqlQuery ddl(programma->db());
        QVERIFY2(ddl.exec(QStringLiteral(
                         "CREATE FUNCTION termina() RETURNS trigger LANGUAGE plpgsql AS $$ "
                         "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); "
                         "RETURN NEW; END $$")),
                 qPrintable(ddl.lastError().text()));
        QVERIFY2(ddl.exec(QStringLiteral("CREATE TRIGGER termina BEFORE INSERT ON SCADENZE FOR EACH ROW "
                                         "EXECUTE FUNCTION termina()")),
                 qPrintable(ddl.lastError().text()));
        ddl.finish();
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));

        frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                QStringLiteral("10"), QStringLiteral("F1"), QDate(2024, 3, 10), QString());
        f->cboDescrizione->setText(QStringLiteral("Vite"));
        QVERIFY(f->cboDescrizione->lookUpText());
        f->txtInserimentoQuantita->setText(QStringLiteral("2"));
        QCOMPARE(prompter->texts(), QStringList());

        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        verificaAvviso("Inserire Quantita");
        for (const char *tabella : {"FATTURE_ATTIVE_CORPO", "MAGAZZINO", "SCADENZE"}) {
            QSqlQuery letta(altra.db());
            QVERIFY(letta.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabella)));
            QVERIFY(letta.next());
            QCOMPARE(letta.value(0).toInt(), 0);
        }
    }
};

QTEST_MAIN(tst_ConnessionePersa)
#include "tst_connessionepersa.moc"
