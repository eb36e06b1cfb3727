/*
 * Tests the article sub-category window through its widgets. Each test function gets a fresh
 * program and a fake prompter, made in init and dropped in cleanup. Each test seeds categories and
 * sub-categories with dati, may add articles, opens the window and drives it with button presses
 * and typed text. It then checks the prompter's messages, the visible buttons, the list rows and
 * the stored rows. The concurrency tests open a second connection on a chosen engine and run its
 * statements between the choice of a category and the save, to fix which of the two writes
 * survives.
 */
#include "codetabletest.h"

#include "app/core/adojet_conn.h"
#include "platform/widgets/mkdblv.h"

#include <QLabel>
#include <QScopeGuard>

using namespace codetest;

// The article sub-category window: the category chosen in the look-up box, the list of both
// names, the rename carried into the articles, and the delete question naming both.
class tst_Subcategorie : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init for every test function and released by cleanup, so each test starts from
    // its own database with no rows left by another.
    std::unique_ptr<masterfixture::Programma> programma;
    std::unique_ptr<platform::FakePrompter> prompter;
    // The window under test, set by apri; cleanup only clears the pointer.
    ChildForm *form = nullptr;

    // Each accessor looks the widget up by object name on every call, so it always reads the
    // current form.
    widgets::QV_ListBox *lista() { return controllo<widgets::QV_ListBox>(form, "lstvwTipologia"); }
    widgets::mkDBLV *cboCategoria() { return controllo<widgets::mkDBLV>(form, "cboCategoria"); }
    QLineEdit *txtSubcategoria() { return controllo<QLineEdit>(form, "txtSubcategoria"); }

    void dati()
    {
        // Category keys are stored lower-case here, while sub-categories and articles refer to
        // 'K1'. The tests below expect the look-up box to hold the key as stored ('k2') and the
        // key written into a sub-category row to be upper-cased ('K2').
        QVERIFY(programma->esegui("INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES "
                                  "('k1', 'BEVANDE'), ('k2', 'ALIMENTARI')"));
        // Two sub-categories of BEVANDE, so the list starts with two rows: S1 VINI and S2 ACQUE.
        QVERIFY(programma->esegui(
                "INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                "NOME_SUBCATEGORIA) VALUES ('S1', 'K1', 'BEVANDE', 'VINI'), "
                "('S2', 'K1', 'BEVANDE', 'ACQUE')"));
    }
    // Adds n articles A0, A1, … all filed under S1 (VINI in BEVANDE); these are the rows that the
    // rename and delete tests count.
    void articoli(int n)
    {
        for (int i = 0; i < n; ++i) {
            QVERIFY(programma->esegui(
                    "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                    "CODICE_SUBCATEGORIA, NOME_SUBCATEGORIA) VALUES (?, 'K1', 'BEVANDE', 'S1', "
                    "'VINI')",
                    {QString("A%1").arg(i)}));
        }
    }
    // Chooses a category in the look-up box as the user does: types its name and leaves.
    void scegliCategoria(const QString &nome)
    {
        cboCategoria()->setText(nome);
        // The look-up must find a matching category; "alimentari" below finds ALIMENTARI, so the
        // match ignores case.
        QVERIFY(cboCategoria()->lookUpText());
    }
    QStringList colonna(const QString &sql) { return programma->colonna(sql); }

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
        form = nullptr;
    }

    void listsCategoryAndSubCategoryInSubCategoryOrder()
    {
        dati();
        form = apri("Subcategorie Articoli", "frmArticoliSubCategoria");
        QCOMPARE(form->windowTitle(), QString("Subcategorie Articoli"));
        // Rows are category|sub-category sorted by the sub-category name, so ACQUE (S2) comes
        // before VINI (S1) and is the row selected on opening.
        QCOMPARE(platform::testing::rows(lista()), (QStringList{"BEVANDE|ACQUE", "BEVANDE|VINI"}));
        // Titled in words, as the look-up drop-downs title the same columns.
        QCOMPARE(lista()->columnTitles(), (QStringList{"Categoria", "Subcategoria"}));
        QCOMPARE(lista()->selectedKey(), QString("S2"));
        // In consultation the category box is disabled and the name is read-only; Aggiungi and
        // Modifica unlock both.
        QVERIFY(!cboCategoria()->isEnabled());
        QVERIFY(txtSubcategoria()->isReadOnly());
    }

    void addingTakesTheChosenCategory()
    {
        dati();
        form = apri("Subcategorie Articoli", "frmArticoliSubCategoria");
        premi(form, "Aggiungi");
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QVERIFY(cboCategoria()->isEnabled());
        QVERIFY(!txtSubcategoria()->isReadOnly());
        // The new code is shown before anything is typed, and the stored row must carry this same
        // code.
        const QString codice = controllo<QLabel>(form, "lblCodice")->text();
        QVERIFY(!codice.isEmpty());
        scegliCategoria("alimentari");
        QCOMPARE(cboCategoria()->tag(), QString("k2"));
        digita(txtSubcategoria(), "pasta");
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        // The name typed in lower case is stored upper-cased, the category key as K2, and the
        // category name is copied from the chosen category.
        QCOMPARE(colonna("SELECT CODICE || '|' || CODICE_CATEGORIA || '|' || NOME_CATEGORIA || '|' || "
                         "NOME_SUBCATEGORIA FROM ARTICOLI_SUBCATEGORIE WHERE NOME_SUBCATEGORIA = 'PASTA'"),
                 QStringList{codice + "|K2|ALIMENTARI|PASTA"});
        // The new row sorts between ACQUE and VINI by its sub-category name, whatever its
        // category.
        QCOMPARE(platform::testing::rows(lista()),
                 (QStringList{"BEVANDE|ACQUE", "ALIMENTARI|PASTA", "BEVANDE|VINI"}));
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(!cboCategoria()->isEnabled());
        QVERIFY(txtSubcategoria()->isReadOnly());
    }

    void missingFieldsKeepTheEdit_data()
    {
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<bool>("svuota");
        QTest::addColumn<QString>("digitata"); // typed over the category box, which is then left
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("messaggio");
        // Four of the five rows end in this same refusal: a category never chosen, chosen then
        // cleared, or typed but not found all count as none.
        const QString manca = "Selezionare la Categoria dalla relativa casella prima di procedere";
        QTest::newRow("no category, name typed") << QString() << false << QString() << "pasta" << manca;
        QTest::newRow("category cleared again") << "BEVANDE" << true << QString() << "pasta" << manca;
        QTest::newRow("unknown category typed") << QString() << false << "Surgelati" << "pasta" << manca;
        // Typing an unknown name over a chosen category drops the earlier choice as well, rather
        // than keeping its key.
        QTest::newRow("unknown over a chosen one") << "BEVANDE" << false << "Surgelati" << "pasta" << manca;
        QTest::newRow("no name") << "BEVANDE" << false << QString() << QString()
                                 << "Inserire la Sub Categoria prima di procedere";
    }

    void missingFieldsKeepTheEdit()
    {
        QFETCH(QString, categoria);
        QFETCH(bool, svuota);
        QFETCH(QString, digitata);
        QFETCH(QString, nome);
        QFETCH(QString, messaggio);
        dati();
        form = apri("Subcategorie Articoli", "frmArticoliSubCategoria");
        premi(form, "Aggiungi");
        if (!categoria.isEmpty())
            scegliCategoria(categoria);
        if (svuota) {
            // The user empties the box.
            cboCategoria()->lineEdit()->selectAll();
            QTest::keyClick(cboCategoria()->lineEdit(), Qt::Key_Backspace);
            QCOMPARE(cboCategoria()->tag(), QString());
        }
        if (!digitata.isEmpty()) {
            cboCategoria()->lineEdit()->selectAll();
            digita(cboCategoria()->lineEdit(), digitata);
            // Emitting editingFinished runs the same path as the user leaving the box, which looks
            // up the typed text.
            emit cboCategoria()->lineEdit()->editingFinished();
        }
        digita(txtSubcategoria(), nome);
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), QStringList{messaggio});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        // A refused save keeps the edit buttons, so the user can correct the fields and confirm
        // again.
        QCOMPARE(pulsantiVisibili(form), Modifica);
        // What the user typed is still there to be put right.
        if (!digitata.isEmpty())
            QCOMPARE(cboCategoria()->text(), digitata);
        // Still only the two seeded rows: no refusal inserts anything.
        QCOMPARE(colonna("SELECT COUNT(*) FROM ARTICOLI_SUBCATEGORIE"), QStringList{"2"});
    }

    void renameReachesTheArticlesButAMoveDoesNot_data()
    {
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("riga");
        QTest::addColumn<QString>("articoli");

        // Answers travel through the test data as ints and are turned back into MsgResult when
        // queued.
        const int si = int(platform::MsgResult::Yes);
        const int no = int(platform::MsgResult::No);
        // Each row gives the sub-category row as code|key|category|name, then the distinct article
        // values as key|category|code|name. On yes the articles take the new name as typed
        // ("Rossi") while the sub-category row holds it upper-cased. On no neither table changes.
        QTest::newRow("renamed, yes") << QString() << "Rossi" << si << "S1|K1|BEVANDE|ROSSI"
                                      << "K1|BEVANDE|S1|Rossi";
        QTest::newRow("renamed, no") << QString() << "Rossi" << no << "S1|K1|BEVANDE|VINI"
                                     << "K1|BEVANDE|S1|VINI";
        // Moving S1 to ALIMENTARI under the same name still asks the question. On yes the row
        // moves, but the articles keep K1 and BEVANDE.
        QTest::newRow("moved, yes") << "ALIMENTARI"
                                    << "VINI" << si << "S1|K2|ALIMENTARI|VINI"
                                    << "K1|BEVANDE|S1|VINI";
    }

    void renameReachesTheArticlesButAMoveDoesNot()
    {
        QFETCH(QString, categoria);
        QFETCH(QString, nome);
        QFETCH(int, risposta);
        QFETCH(QString, riga);
        QFETCH(QString, articoli);
        dati();
        // this-> reaches the helper, which the fetched local of the same name would otherwise
        // hide.
        this->articoli(3);
        form = apri("Subcategorie Articoli", "frmArticoliSubCategoria");
        QVERIFY(lista()->selectByKey("S1"));
        premi(form, "Modifica");
        QCOMPARE(cboCategoria()->tag(), QString("K1"));
        QCOMPARE(cboCategoria()->text(), QString("BEVANDE"));
        QCOMPARE(txtSubcategoria()->text(), QString("VINI"));
        if (!categoria.isEmpty())
            scegliCategoria(categoria);
        txtSubcategoria()->setText(nome);
        // Queued before Conferma, so the fake prompter already holds the answer when the question
        // is asked.
        prompter->answers.enqueue(platform::MsgResult(risposta));
        premi(form, "Conferma");
        // The question names the 3 articles seeded above and is asked in every row, the move
        // included.
        QCOMPARE(prompter->texts(),
                 QStringList{"Risultano 3 Articoli collegati con questa Subcategoria e verranno anche loro "
                             "aggiornati\n\n Procedere con l'aggiornamento?"});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Question);
        // Either answer ends the edit, no as well as yes.
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QCOMPARE(colonna("SELECT CODICE || '|' || CODICE_CATEGORIA || '|' || NOME_CATEGORIA || '|' || "
                         "NOME_SUBCATEGORIA FROM ARTICOLI_SUBCATEGORIE WHERE CODICE = 'S1'"),
                 QStringList{riga});
        QCOMPARE(colonna("SELECT DISTINCT CODICE_CATEGORIA || '|' || NOME_CATEGORIA || '|' || "
                         "CODICE_SUBCATEGORIA "
                         "|| '|' || NOME_SUBCATEGORIA FROM ARTICOLI_ANAGRAFICA"),
                 QStringList{articoli});
    }

    // The category's name is carried into the sub-categories by the categories window. An edit
    // that keeps the sub-category's category writes neither its key nor its name: a rename or a
    // move stored on another workstation during the edit stays. A category chosen anew is
    // written only over the one loaded: when key or name changed meanwhile nothing is written.
    // The name of a category chosen anew is taken as stored when the row is written, so that a
    // rename stored after the choice is not written back over; a category deleted after the
    // choice is none, and nothing is written. The other workstation writes after the choice.
    void categoryChangedElsewhereDuringTheEdit_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("nuova"); // "Aggiungi" rather than "Modifica" of S1
        QTest::addColumn<QStringList>("altra"); // the other workstation's statements
        QTest::addColumn<QString>("scelta"); // the category chosen during the edit, "" for none
        QTest::addColumn<QStringList>("attesi");
        QTest::addColumn<QString>("riga"); // as stored after "Conferma"; "" for none
        QTest::addColumn<QString>("mostrata"); // after a refusal, the category box: key|name
        // As the categories window renames: the category and its copies, claiming nothing.
        const QStringList rinomina{
                "UPDATE ARTICOLI_CATEGORIE SET NOME_CATEGORIA='BIBITE' WHERE CODICE='K1'",
                "UPDATE ARTICOLI_SUBCATEGORIE SET NOME_CATEGORIA='BIBITE' WHERE CODICE_CATEGORIA='K1'"};
        const QStringList sposta{"UPDATE ARTICOLI_SUBCATEGORIE SET CODICE_CATEGORIA='K2', "
                                 "NOME_CATEGORIA='ALIMENTARI' WHERE CODICE='S1'"};
        const QStringList rinominaScelta{
                "UPDATE ARTICOLI_CATEGORIE SET NOME_CATEGORIA='CIBO' WHERE CODICE='K2'"};
        const QStringList eliminaScelta{"DELETE FROM ARTICOLI_CATEGORIE WHERE CODICE='K2'"};
        const QStringList modificata{"La sottocategoria è stata modificata da un'altra finestra o "
                                     "postazione: i dati salvati sono stati ricaricati."};
        const QStringList nessuna{"Selezionare la Categoria dalla relativa casella prima di procedere"};
        // Every case runs once for each engine that db::testing::engines() lists, with the engine
        // name prefixing the row name.
        for (const QString &engine : db::testing::engines()) {
            // Creates the row and fills its first two columns; the caller streams the statements
            // and expectations after them.
            const auto riga = [&engine](const char *nome, bool nuova) -> QTestData & {
                return QTest::newRow(qPrintable(engine + ", " + nome)) << engine << nuova;
            };
            // The other workstation renames K1 to BIBITE. The edit keeps the category, so only the
            // name is written and the rename stays: K1|BIBITE|ROSSI.
            riga("renamed, kept", false) << rinomina << "" << QStringList() << "K1|BIBITE|ROSSI" << "";
            // The same rename, but ALIMENTARI was chosen. The loaded K1|BEVANDE no longer matches,
            // so nothing is written, the notice appears and the box is reloaded with the stored
            // K1|BIBITE.
            riga("renamed, chosen anew", false)
                    << rinomina << "ALIMENTARI" << modificata << "K1|BIBITE|VINI" << "K1|BIBITE";
            riga("moved, kept", false) << sposta << "" << QStringList() << "K2|ALIMENTARI|ROSSI" << "";
            riga("moved, chosen anew", false)
                    << sposta << "ALIMENTARI" << modificata << "K2|ALIMENTARI|VINI" << "K2|ALIMENTARI";
            // K2 is renamed to CIBO after being chosen. The save takes the stored name, giving
            // K2|CIBO|ROSSI, both for an edit and for a new row.
            riga("chosen category renamed", false)
                    << rinominaScelta << "ALIMENTARI" << QStringList() << "K2|CIBO|ROSSI" << "";
            riga("new, chosen category renamed", true)
                    << rinominaScelta << "ALIMENTARI" << QStringList() << "K2|CIBO|ROSSI" << "";
            // K2 is deleted after being chosen, which counts as no category. The edited row stays
            // as loaded, a new row is never created, and the box keeps the choice as it was read,
            // lower-case key included.
            riga("chosen category deleted", false)
                    << eliminaScelta << "ALIMENTARI" << nessuna << "K1|BEVANDE|VINI" << "k2|ALIMENTARI";
            riga("new, chosen category deleted", true)
                    << eliminaScelta << "ALIMENTARI" << nessuna << "" << "k2|ALIMENTARI";
        }
    }
    void categoryChangedElsewhereDuringTheEdit()
    {
        QFETCH(QString, engine);
        QFETCH(bool, nuova);
        QFETCH(QStringList, altra);
        QFETCH(QString, scelta);
        QFETCH(QStringList, attesi);
        QFETCH(QString, riga);
        QFETCH(QString, mostrata);
        // Provides database for the row's engine; both the program and the second connection use
        // it.
        VENDARO_TEST_DATABASE(database, engine);
        // Declared after database, so at scope exit it runs before database is destroyed, clearing
        // the form pointer and releasing the program first.
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        dati();
        // A second connection on the same database, standing for another workstation.
        db::testing::AltraConnessione altraPostazione(database);
        QVERIFY2(altraPostazione.isOpen(), qPrintable(altraPostazione.error().text()));
        form = apri("Subcategorie Articoli", "frmArticoliSubCategoria");
        QVERIFY(lista()->selectByKey("S1"));
        // With nuova, Aggiungi starts a new code even though S1 is selected, and the category box
        // starts empty.
        premi(form, nuova ? "Aggiungi" : "Modifica");
        const QString codice = controllo<QLabel>(form, "lblCodice")->text();
        QCOMPARE(cboCategoria()->text(), QString(nuova ? "" : "BEVANDE"));
        if (!scelta.isEmpty())
            scegliCategoria(scelta);
        // Run after the choice and before Conferma, which is exactly the interval in which the
        // conflict under test happens.
        for (const QString &sql : altra)
            QVERIFY(masterfixture::esegui(altraPostazione.db(), sql));
        txtSubcategoria()->setText("Rossi");
        premi(form, "Conferma");

        QCOMPARE(prompter->texts(), attesi);
        const QString salvata = "SELECT CODICE_CATEGORIA || '|' || NOME_CATEGORIA || '|' || "
                                "NOME_SUBCATEGORIA FROM ARTICOLI_SUBCATEGORIE WHERE CODICE=?";
        // Looked up by the code shown in the form, so a new row that was never written yields an
        // empty list.
        QCOMPARE(programma->colonna(salvata, {codice}), riga.isEmpty() ? QStringList() : QStringList{riga});
        if (attesi.isEmpty()) {
            QCOMPARE(pulsantiVisibili(form), Consultazione);
            QVERIFY(lista()->selectByKey(codice));
            // The list text of the saved row is the category name as stored, which is the second
            // field of riga.
            QCOMPARE(lista()->SelectedItem().Text, riga.section('|', 1, 1));
        } else {
            // The category as stored now, or as chosen when it is gone; the name as typed.
            const bool scomparsa = attesi.first().startsWith("Selezionare");
            QCOMPARE(prompter->last().icon,
                     scomparsa ? platform::MsgIcon::Information : platform::MsgIcon::Exclamation);
            QCOMPARE(pulsantiVisibili(form), Modifica);
            QCOMPARE(cboCategoria()->tag() + '|' + cboCategoria()->text(), mostrata);
            QCOMPARE(txtSubcategoria()->text(), QString("Rossi"));
        }
    }

    // The chosen category held by another workstation's save that copies its name (an article
    // saved there inside a window still open in its edit): this save passes too, at once.
    void aCategoryAnotherSaveHoldsIsChosenToo()
    {
        // PostgreSQL only, since the row lock taken below uses its FOR SHARE clause.
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        dati();
        db::testing::AltraConnessione altraPostazione(database);
        QVERIFY2(altraPostazione.isOpen(), qPrintable(altraPostazione.error().text()));
        // The transaction stays open through the save, so the share lock on K2 is held while
        // Conferma runs. A save that took a conflicting lock on that row would wait for this
        // transaction.
        QVERIFY(altraPostazione.db().transaction());
        QVERIFY(masterfixture::esegui(altraPostazione.db(),
                                      "SELECT * FROM ARTICOLI_CATEGORIE WHERE CODICE='K2' FOR SHARE"));
        form = apri("Subcategorie Articoli", "frmArticoliSubCategoria");
        QVERIFY(lista()->selectByKey("S1"));
        premi(form, "Modifica");
        scegliCategoria("ALIMENTARI");
        txtSubcategoria()->setText("Rossi");
        premi(form, "Conferma");

        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QCOMPARE(programma->colonna("SELECT CODICE_CATEGORIA || '|' || NOME_CATEGORIA || '|' || NOME_SUBCATEGORIA "
                                    "FROM ARTICOLI_SUBCATEGORIE WHERE CODICE='S1'"),
                 QStringList{"K2|ALIMENTARI|ROSSI"});
        // The lock is released only here, after every check.
        QVERIFY(altraPostazione.db().rollback());
    }

    void deleteNamesBothAndChecksTheArticles_data()
    {
        QTest::addColumn<int>("articoli");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QStringList>("testi");
        QTest::addColumn<QStringList>("restano");
        // The question names the sub-category and, on a second line, its category.
        const QString domanda = "Confermare l'eliminazione di VINI\nNella categoria: BEVANDE?";
        // With 2 articles the refusal comes before any question. The answer 0 therefore queues
        // nothing, and both rows remain.
        QTest::newRow("used by articles")
                << 2 << 0
                << QStringList{"Violazione dell'integrità referenziale dei dati per:\n"
                               "Nome tabella: ANAGRAFICA ARTICOLI (2 record)\n"
                               "Impossibile eliminare il record!"}
                << QStringList{"BEVANDE|ACQUE", "BEVANDE|VINI"};
        QTest::newRow("unused, yes") << 0 << int(platform::MsgResult::Yes) << QStringList{domanda}
                                     << QStringList{"BEVANDE|ACQUE"};
        QTest::newRow("unused, no") << 0 << int(platform::MsgResult::No) << QStringList{domanda}
                                    << QStringList{"BEVANDE|ACQUE", "BEVANDE|VINI"};
    }

    void deleteNamesBothAndChecksTheArticles()
    {
        QFETCH(int, articoli);
        QFETCH(int, risposta);
        QFETCH(QStringList, testi);
        QFETCH(QStringList, restano);
        dati();
        this->articoli(articoli);
        form = apri("Subcategorie Articoli", "frmArticoliSubCategoria");
        QVERIFY(lista()->selectByKey("S1"));
        // Zero means no question is expected, so the queue is left empty.
        if (risposta)
            prompter->answers.enqueue(platform::MsgResult(risposta));
        premi(form, "Elimina");
        QCOMPARE(prompter->texts(), testi);
        QCOMPARE(platform::testing::rows(lista()), restano);
        // The table count follows the list, so a refused or declined delete removes nothing from
        // either.
        QCOMPARE(colonna("SELECT COUNT(*) FROM ARTICOLI_SUBCATEGORIE"),
                 QStringList{QString::number(restano.size())});
    }

    void editShowsTheNoticeWhileAnotherTransactionIsOpen()
    {
        dati();
        form = apri("Subcategorie Articoli", "frmArticoliSubCategoria");
        ADOjet_Conn *ado = core::ado();
        // Opens a transaction on the program's core connection before the edit starts.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        // mostrata is read below: Modifica must show the notice exactly once and still enter the
        // edit.
        NotaTransazione nota;
        premi(form, "Modifica");
        QCOMPARE(nota.mostrata, 1);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        premi(form, "Annulla");
        // Annulla leaves the edit while the transaction is still open, locking the category box
        // again.
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(!cboCategoria()->isEnabled());
        // Rolled back so that no transaction outlives the test.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
    }
};

QTEST_MAIN(tst_Subcategorie)
#include "tst_subcategorie.moc"
