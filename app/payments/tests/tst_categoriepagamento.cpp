/*
 * Exercises the payment-category window against a fresh fixture database for each test. Each test
 * seeds CAT_PAGA and TipiPagamenti through the categoria and tipo helpers, opens the registered
 * window with apriFinestra, then presses its buttons by name with premi. It then checks the list
 * rows, the visible button set, the stored rows read back through righeDb, and the messages the
 * fake prompter recorded. Confirmations are answered from the prompter's queued answers, and
 * onMessage or NotaTransazione hooks run checks while a message is still showing. The tests that
 * simulate another workstation use a real engine database and a second connection.
 */
#include "app/masterdata/tests/codetabletest.h"

#include "app/core/adojet_conn.h"
#include "app/payments/registrapagamenti.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlError>

using namespace codetest;

// The payment-category window: the list, adding and modifying with the stored code and name,
// the rename carried into the payment types, the delete with its integrity check, the key
// filter of the code box, the transaction notice and the shortcuts.
class tst_CategoriePagamento : public QObject
{
    Q_OBJECT

private:
    // Recreated in init for every test; esegui writes its rows and colonna reads them back.
    std::unique_ptr<masterfixture::Programma> programma;
    // Records every message box the window shows and answers each one from its answers queue in
    // order.
    std::unique_ptr<platform::FakePrompter> prompter;
    // Non-owning pointer to the opened window, found by name after opening; cleared in cleanup and
    // after every close so no test touches a window that is gone.
    ChildForm *form = nullptr;

    // Each accessor looks its control up by object name on the current form at every call, so it
    // follows whatever form points to.
    widgets::QV_ListBox *lista() { return controllo<widgets::QV_ListBox>(form, "lstvwCategoria"); }
    QLineEdit *txtCategoria() { return controllo<QLineEdit>(form, "txtCategoria"); }
    QLineEdit *txtDescrizione() { return controllo<QLineEdit>(form, "txtDescrizione"); }
    QWidget *fraModifica() { return controllo(form, "fraModifica"); }

    // The payment windows must be registered before ApriFinestra can open one by title and form
    // name; the window is then fetched from the loaded windows and cast to ChildForm.
    void apriFinestra()
    {
        payments::RegistraFinestrePagamenti();
        core::ApriFinestra("Categorie pagamenti", "frmPagamentiCategorie");
        form = qobject_cast<ChildForm *>(core::loaded("frmPagamentiCategorie"));
        QVERIFY(form);
    }
    // CODICE gets the same value as CAT, as the window itself stores on add (RIM_DIR|RIMESSA
    // DIRETTA|RIM_DIR|NO), and riba defaults to "NO".
    void categoria(const QString &cat, const QString &descrizione, const QString &riba = "NO")
    {
        QVERIFY(programma->esegui(
                "INSERT INTO CAT_PAGA (CAT, DESCRIZIONE, CODICE, RIBA) VALUES (?, ?, ?, ?)",
                {cat, descrizione, cat, riba}));
    }
    // CAT_DESCR is each type's copy of the category name, the column a rename must carry over; the
    // description is derived as "Tipo " plus the code.
    void tipo(const QString &codice, const QString &cat, const QString &catDescr)
    {
        QVERIFY(programma->esegui("INSERT INTO TipiPagamenti (Codice, Descrizione, CAT, CAT_DESCR) "
                                  "VALUES (?, ?, ?, ?)",
                                  {codice, "Tipo " + codice, cat, catDescr}));
    }
    // Returns the first column of every row as text, so tests join fields with '|' and compare
    // whole rows as single strings.
    QStringList righeDb(const QString &sql) { return programma->colonna(sql); }

private slots:
    // Fresh fixture and prompter per test, so no rows, messages or queued answers leak from one
    // test into the next.
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
    }

    void cleanup()
    {
        prompter.reset();
        programma.reset();
        form = nullptr;
    }

    // Rows list as code|name in code order; with two rows, Ultimo selects RB and Indietro steps
    // back to BON.
    void opensBrowsingAndSteps()
    {
        categoria("BON", "BONIFICO");
        categoria("RB", "RICEVUTA BANCARIA");
        apriFinestra();
        QCOMPARE(form->windowTitle(), QString("Categorie Pagamenti"));
        QCOMPARE(platform::testing::rows(lista()), (QStringList{"BON|BONIFICO", "RB|RICEVUTA BANCARIA"}));
        QCOMPARE(lista()->columnTitles(), (QStringList{"Categoria", "Descrizione"}));
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(!fraModifica()->isVisible());
        QVERIFY(lista()->isEnabled());
        premi(form, "Ultimo");
        QCOMPARE(lista()->selectedKey(), QString("RB"));
        premi(form, "Indietro");
        QCOMPARE(lista()->selectedKey(), QString("BON"));
    }

    // Aggiungi switches to the Modifica button set, shows and enables the edit frame and leaves
    // the list visible but disabled until Conferma or Annulla.
    void addingStoresCodeNameAndPanelColumns()
    {
        categoria("BON", "BONIFICO");
        apriFinestra();
        premi(form, "Ultimo");
        premi(form, "Aggiungi");
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QVERIFY(fraModifica()->isVisible() && fraModifica()->isEnabled());
        QVERIFY(lista()->isVisible());
        QVERIFY(!lista()->isEnabled());
        // A code pasted with blanks between its words.
        txtCategoria()->setText("rim dir");
        txtDescrizione()->setText("Rimessa diretta");
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        // setText skips the key filter that typing goes through, so the blank reaches Conferma;
        // the stored code turns it into an underscore and upper-cases both code and name, CODICE
        // copies CAT and RIBA defaults to NO.
        QCOMPARE(righeDb("SELECT CAT || '|' || DESCRIZIONE || '|' || CODICE || '|' || RIBA FROM CAT_PAGA "
                         "WHERE CAT='RIM_DIR'"),
                 QStringList{"RIM_DIR|RIMESSA DIRETTA|RIM_DIR|NO"});
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(!fraModifica()->isVisible());
        QVERIFY(lista()->isEnabled());
        QCOMPARE(lista()->selectedKey(), QString("RIM_DIR"));
        // Two rows: the seeded BON plus the new RIM_DIR, which stays selected after the save.
        QCOMPARE(lista()->rowCount(), 2);
    }

    // Each expected line ends in a newline, and the category line always comes before the
    // description line when both are missing.
    void missingDataIsListed_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("righe");
        QTest::newRow("both") << ""
                              << ""
                              << "Inserire la Categoria!\nInserire la Descrizione!\n";
        QTest::newRow("code") << ""
                              << "Bonifico"
                              << "Inserire la Categoria!\n";
        QTest::newRow("name") << "BON"
                              << ""
                              << "Inserire la Descrizione!\n";
    }

    // The lines are wrapped between a fixed header and footer, e.g. the "code" row gives
    // "Correggere i seguenti dati!\n\nInserire la Categoria!\n\nprima di procedere"; the window
    // stays in editing and writes nothing.
    void missingDataIsListed()
    {
        QFETCH(QString, codice);
        QFETCH(QString, descrizione);
        QFETCH(QString, righe);
        apriFinestra();
        premi(form, "Aggiungi");
        txtCategoria()->setText(codice);
        txtDescrizione()->setText(descrizione);
        premi(form, "Conferma");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text, "Correggere i seguenti dati!\n\n" + righe + "\nprima di procedere");
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QVERIFY(righeDb("SELECT CAT FROM CAT_PAGA").isEmpty());
    }

    // Keys are sent one at a time through digita: only ASCII letters, digits, minus and underscore
    // are kept, case is left as typed, and input stops at ten characters, so the twelve letters
    // keep "ABCDEFGHIJ".
    void codeBoxTakesOnlyCodeCharacters_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("testo");
        QTest::newRow("letters, digits, minus, underscore") << "Rb9-_z"
                                                            << "Rb9-_z";
        QTest::newRow("blank") << "r b"
                               << "rb";
        QTest::newRow("apostrophe and signs") << "r'b.%/"
                                              << "rb";
        QTest::newRow("accented letter") << "città"
                                         << "citt";
        QTest::newRow("longer than ten") << "ABCDEFGHIJKL"
                                         << "ABCDEFGHIJ";
    }

    void codeBoxTakesOnlyCodeCharacters()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, testo);
        apriFinestra();
        premi(form, "Aggiungi");
        digita(txtCategoria(), digitato);
        QCOMPARE(txtCategoria()->text(), testo);
    }

    // In editing, the code box is read-only; only the name can change.
    void renameIsCarriedIntoTheTypes()
    {
        categoria("RB", "RICEVUTA BANCARIA", "SI");
        categoria("BON", "BONIFICO");
        // Two types filed under RB and one under BON, so the rename can be seen to touch only the
        // RB rows.
        tipo("RB30", "RB", "RICEVUTA BANCARIA");
        tipo("RB60", "RB", "RICEVUTA BANCARIA");
        tipo("BB", "BON", "BONIFICO");
        apriFinestra();
        lista()->selectByKey("RB");
        premi(form, "Modifica");
        QCOMPARE(txtCategoria()->text(), QString("RB"));
        QCOMPARE(txtDescrizione()->text(), QString("RICEVUTA BANCARIA"));
        QVERIFY(txtCategoria()->isReadOnly());
        txtDescrizione()->setText("Ri.Ba. a vista");
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        // The category stores the name upper-cased and keeps its bank-receipt flag; the types
        // take the name as typed.
        QCOMPARE(righeDb("SELECT DESCRIZIONE || '|' || CODICE || '|' || RIBA FROM CAT_PAGA WHERE CAT='RB'"),
                 QStringList{"RI.BA. A VISTA|RB|SI"});
        QCOMPARE(righeDb("SELECT Codice || '|' || CAT || '|' || CAT_DESCR FROM TipiPagamenti ORDER BY "
                         "Codice"),
                 (QStringList{"BB|BON|BONIFICO", "RB30|RB|Ri.Ba. a vista", "RB60|RB|Ri.Ba. a vista"}));
        QCOMPARE(lista()->selectedKey(), QString("RB"));
        QVERIFY(!fraModifica()->isVisible());
    }

    // The owner window's final choice decides both tables, so both outcomes are checked.
    void renameJoinsAnotherWindowsTransaction_data()
    {
        QTest::addColumn<bool>("conferma");
        QTest::newRow("owner commits") << true;
        QTest::newRow("owner rolls back") << false;
    }

    void renameJoinsAnotherWindowsTransaction()
    {
        QFETCH(bool, conferma);
        categoria("RB", "RICEVUTA BANCARIA");
        tipo("RB30", "RB", "RICEVUTA BANCARIA");
        apriFinestra();
        ADOjet_Conn *ado = core::ado();
        // The transaction is begun outside this window, standing in for another window that owns
        // it.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        {
            // Scoped in braces so the notice counter covers only what Modifica shows.
            NotaTransazione nota;
            premi(form, "Modifica");
            QCOMPARE(nota.mostrata, 1);
            QCOMPARE(nota.titolo, QString("Transazione avviata"));
        }
        txtDescrizione()->setText("Riba");
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        // After Conferma the transaction is still open, so the window's writes joined it rather
        // than committing on their own.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::AskTransaction));
        QVERIFY(ado->GestioneCommit(conferma ? ADOjet_Conn::CommitTransaction
                                             : ADOjet_Conn::RollbackTransaction));
        // On rollback both the category and its types' copy return to the seeded name.
        QCOMPARE(righeDb("SELECT DESCRIZIONE FROM CAT_PAGA"),
                 QStringList{conferma ? "RIBA" : "RICEVUTA BANCARIA"});
        QCOMPARE(righeDb("SELECT CAT_DESCR FROM TipiPagamenti"),
                 QStringList{conferma ? "Riba" : "RICEVUTA BANCARIA"});
    }

    // Annulla after Aggiungi restores the previous selection RB; Annulla after Modifica discards
    // the typed name; neither writes or asks anything.
    void cancellingWritesNothing()
    {
        categoria("BON", "BONIFICO");
        categoria("RB", "RICEVUTA BANCARIA");
        apriFinestra();
        premi(form, "Ultimo");
        premi(form, "Aggiungi");
        txtCategoria()->setText("CONT");
        txtDescrizione()->setText("Contanti");
        premi(form, "Annulla");
        QCOMPARE(lista()->selectedKey(), QString("RB"));
        premi(form, "Modifica");
        txtDescrizione()->setText("Altro");
        premi(form, "Annulla");
        QCOMPARE(righeDb("SELECT CAT || '=' || DESCRIZIONE FROM CAT_PAGA ORDER BY CAT"),
                 (QStringList{"BON=BONIFICO", "RB=RICEVUTA BANCARIA"}));
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(!fraModifica()->isVisible());
        QCOMPARE(lista()->selectedKey(), QString("RB"));
        QVERIFY(prompter->messages.isEmpty());
    }

    // While another window holds the one transaction a category's deletion goes with it: the
    // notice that comes before an edit in that case comes before the deletion, the same notice,
    // while the category is still stored; the deletion goes as that window's transaction goes.
    void deleteInsideAnotherWindowsTransactionTellsFirst()
    {
        // With one row, RB is selected when the window opens, so Elimina targets it.
        categoria("RB", "RICEVUTA BANCARIA");
        apriFinestra();
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        // Declared outside any scope, so it counts the notice shown on Modifica and then the one
        // shown on Elimina.
        NotaTransazione nota;
        premi(form, "Modifica");
        premi(form, "Annulla");
        QCOMPARE(nota.mostrata, 1);
        // Kept to show that the notice before the deletion carries the same lines as the one
        // before the edit.
        const QStringList allaModifica = nota.righe;
        const QString categorie = QStringLiteral("SELECT CAT FROM CAT_PAGA");
        QStringList allAvviso;
        // Runs while the notice is on screen; finding RB stored then proves the notice comes
        // before the row is deleted.
        nota.mentreMostrata = [&] { allAvviso = righeDb(categorie); };
        // Answers the confirmation question that follows the notice.
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Elimina");

        QCOMPARE(nota.mostrata, 2);
        QCOMPARE(nota.titolo, QString("Transazione avviata"));
        QCOMPARE(nota.righe, allaModifica);
        QCOMPARE(allAvviso, QStringList{"RB"});
        QCOMPARE(prompter->texts(), QStringList{"Confermare l'eliminazione di RB?"});
        // Within the open transaction the row is already gone; rolling back the owner's
        // transaction brings it back.
        QCOMPARE(righeDb(categorie), QStringList());
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QCOMPARE(righeDb(categorie), QStringList{"RB"});
    }

    // Two types still reference RB, so the deletion stops with the count "2 record" and asks no
    // confirmation question first, as only one message is recorded.
    void deleteIsRefusedWhileTypesUseTheCategory()
    {
        categoria("RB", "RICEVUTA BANCARIA");
        tipo("RB30", "RB", "RICEVUTA BANCARIA");
        tipo("RB60", "RB", "RICEVUTA BANCARIA");
        apriFinestra();
        premi(form, "Elimina");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text,
                 QString("Violazione dell'integrità referenziale dei dati per:\n"
                         "Nome tabella: ANAGRAFICA PAGAMENTI (2 record)\n"
                         "Impossibile eliminare il record!"));
        QCOMPARE(righeDb("SELECT CAT FROM CAT_PAGA"), QStringList{"RB"});
    }

    // The answer is kept as int for the data column and cast back to MsgResult when it is queued.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("risposta");
        QTest::addColumn<bool>("usataAllaDomanda"); // a type is filed under it while the question is shown
        QTest::addColumn<QStringList>("restano");
        QTest::newRow("yes") << int(platform::MsgResult::Yes) << false << QStringList{"RB"};
        QTest::newRow("no") << int(platform::MsgResult::No) << false << QStringList{"BON", "RB"};
        QTest::newRow("yes, used from the question on") << int(platform::MsgResult::Yes) << true
                                                        << QStringList{"BON", "RB"};
    }

    // BON is selected on opening, so the question names BON and "No" leaves both rows.
    void deleteAsksFirst()
    {
        QFETCH(int, risposta);
        QFETCH(bool, usataAllaDomanda);
        QFETCH(QStringList, restano);
        categoria("BON", "BONIFICO");
        categoria("RB", "RICEVUTA BANCARIA");
        apriFinestra();
        if (usataAllaDomanda)
            prompter->onMessage = [this](const platform::Message &m) {
                if (m.icon == platform::MsgIcon::Question)
                    tipo("BB", "BON", "BONIFICO");
            };
        prompter->answers.enqueue(platform::MsgResult(risposta));
        premi(form, "Elimina");
        // value(0) yields a default Message when nothing was shown, so the comparisons below fail
        // instead of crashing.
        const platform::Message &domanda = prompter->messages.value(0);
        QCOMPARE(domanda.text, QString("Confermare l'eliminazione di BON?"));
        QCOMPARE(domanda.buttons, platform::MsgButtons::YesNo);
        QCOMPARE(domanda.defaultButton, platform::DefaultNo);
        QCOMPARE(domanda.icon, platform::MsgIcon::Question);
        // In the "used from the question on" case the references are checked again after Yes: one
        // type now uses BON, so the deletion is refused and BON stays.
        QCOMPARE(prompter->texts().mid(1),
                 usataAllaDomanda ? QStringList{"Violazione dell'integrità referenziale dei dati per:\n"
                                                "Nome tabella: ANAGRAFICA PAGAMENTI (1 record)\n"
                                                "Impossibile eliminare il record!"}
                                  : QStringList{});
        QCOMPARE(righeDb("SELECT CAT FROM CAT_PAGA ORDER BY CAT"), restano);
        // The list is reloaded to match the stored rows after every outcome.
        QCOMPARE(lista()->rowCount(), restano.size());
    }

    // A category deleted on another workstation while the window shows it: "Modifica",
    // "Conferma" of an edit begun before, or "Elimina" tells it once, writes nothing, and the
    // window browses the list as stored now.
    void rowDeletedOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QStringList>("attesi");
        const QString frase = "La categoria è stata eliminata su un'altra postazione.";
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + ", Modifica")) << engine << "Modifica" << QStringList{frase};
            QTest::newRow(qPrintable(engine + ", Conferma")) << engine << "Conferma" << QStringList{frase};
            QTest::newRow(qPrintable(engine + ", Elimina"))
                    << engine << "Elimina" << QStringList{"Confermare l'eliminazione di BON?", frase};
        }
    }
    void rowDeletedOnAnotherWorkstation()
    {
        QFETCH(QString, engine);
        QFETCH(QString, azione);
        QFETCH(QStringList, attesi);
        // The guard is declared after the database, so it runs first when the scope ends, even
        // when a failed check returns early, dropping the window and fixture while the database
        // still exists.
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        categoria("BON", "BONIFICO");
        categoria("RB", "RICEVUTA BANCARIA");
        // A second, independent connection plays the other workstation.
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        apriFinestra();
        QCOMPARE(lista()->selectedKey(), QString("BON"));
        // For Conferma the edit begins before the row disappears, so the save targets a row that
        // is already gone.
        if (azione == "Conferma") {
            premi(form, "Modifica");
            txtDescrizione()->setText("bonifico bancario");
        }
        QSqlQuery q(altra.db());
        QVERIFY2(q.exec("DELETE FROM CAT_PAGA WHERE CAT='BON'") && q.numRowsAffected() == 1,
                 qPrintable(q.lastError().text()));
        // Only Elimina asks a question that uses this answer; in the other cases it stays queued
        // unused.
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, azione);

        // Elimina shows its question and then the notice; Modifica and Conferma show only the
        // notice, always with the Exclamation icon.
        QCOMPARE(prompter->texts(), attesi);
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(lista()->isVisible());
        QCOMPARE(platform::testing::rows(lista()), QStringList{"RB|RICEVUTA BANCARIA"});
        QCOMPARE(righeDb("SELECT CAT || '|' || DESCRIZIONE FROM CAT_PAGA"),
                 QStringList{"RB|RICEVUTA BANCARIA"});
        if (engine == db::testing::Postgres)
            QCOMPARE(claimSulServer(database.db()), 0);
        // No transaction may be left open after the refused action.
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // A category renamed on another workstation during the edit: Conferma writes nothing, the
    // types' copies included, shows the name as stored and stays in its edit; the next Conferma
    // saves the name typed again.
    void rowChangedOnAnotherWorkstation_data() { db::testing::addEngineRows(); }
    void rowChangedOnAnotherWorkstation()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        categoria("BON", "BONIFICO");
        tipo("BB", "BON", "BONIFICO");
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        apriFinestra();
        premi(form, "Modifica");
        txtDescrizione()->setText("bonifico bancario");
        QSqlQuery q(altra.db());
        QVERIFY2(q.exec("UPDATE CAT_PAGA SET DESCRIZIONE='BONIFICO SEPA' WHERE CAT='BON'")
                         && q.exec("UPDATE TipiPagamenti SET CAT_DESCR='BONIFICO SEPA' WHERE CAT='BON'"),
                 qPrintable(q.lastError().text()));
        const QString salvati = "SELECT c.DESCRIZIONE || '|' || t.CAT_DESCR FROM CAT_PAGA c, TipiPagamenti t "
                                "WHERE t.CAT=c.CAT";
        bool inTransazione = false;
        // Remembers whether a transaction was open while any message was showing.
        prompter->onMessage = [&](const platform::Message &) {
            inTransazione = inTransazione || core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction);
        };
        premi(form, "Conferma");

        QCOMPARE(prompter->texts(), QStringList{"La categoria è stata modificata da un'altra finestra o "
                                                "postazione: i dati salvati sono stati ricaricati."});
        // No transaction was open while the notice showed, so nothing was left pending for the
        // user to answer.
        QVERIFY(!inTransazione);
        // Neither the category nor its type took the local edit; both still hold the other
        // connection's name.
        QCOMPARE(righeDb(salvati), QStringList{"BONIFICO SEPA|BONIFICO SEPA"});
        // The window stays in editing with the stored name reloaded into the name box.
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QCOMPARE(txtDescrizione()->text(), QString("BONIFICO SEPA"));
        txtDescrizione()->setText("bonifico bancario");
        premi(form, "Conferma");
        // The second Conferma succeeds without a new message: the single recorded message is still
        // the earlier notice.
        QCOMPARE(prompter->texts().size(), 1);
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        // The category stores the name upper-cased while the type keeps it as typed.
        QCOMPARE(righeDb(salvati), QStringList{"BONIFICO BANCARIO|bonifico bancario"});
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // With an empty list, Modifica and Elimina do nothing: no message and no mode change.
    void emptyListOffersNothingToModifyOrDelete()
    {
        apriFinestra();
        premi(form, "Modifica");
        premi(form, "Elimina");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(pulsantiVisibili(form), Consultazione);
    }

    void shortcutsFollowTheMode()
    {
        apriFinestra();
        attiva(form);
        // Ctrl+Alt with a button's letter presses that button; A presses Aggiungi.
        scorciatoia(lista(), 'A', Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        // The hidden buttons' letters do nothing while editing.
        scorciatoia(txtCategoria(), 'L', Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        txtCategoria()->setText("CONT");
        txtDescrizione()->setText("Contanti");
        scorciatoia(txtDescrizione(), 'C', Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(righeDb("SELECT CAT FROM CAT_PAGA"), QStringList{"CONT"});
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        scorciatoia(lista(), 'C', Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!core::loaded("frmPagamentiCategorie"));
        // The window is unloaded, so the pointer is cleared.
        form = nullptr;
    }

    void closingWithAPendingEditAsks()
    {
        apriFinestra();
        premi(form, "Aggiungi");
        prompter->answers.enqueue(platform::MsgResult::No);
        // Unload asks because an add is in progress; answering No keeps the window and returns
        // false.
        QVERIFY(!form->Unload());
        QCOMPARE(prompter->last().text,
                 QString("Risulta una operazione di Aggiunta/Modifica in corso!\n"
                         "ChiudEndo la maschera verrà annullata l'operazione!\n"
                         "Si desidera procedere con la chiusura della maschera?"));
        prompter->answers.enqueue(platform::MsgResult::Yes);
        // Yes closes the window and abandons the add, so nothing is stored.
        QVERIFY(form->Unload());
        QVERIFY(righeDb("SELECT CAT FROM CAT_PAGA").isEmpty());
        form = nullptr;
    }
};

QTEST_MAIN(tst_CategoriePagamento)
#include "tst_categoriepagamento.moc"
