/*
 * Tests the code-table windows, above all frmArticoliCategoria, and, for the cases of rows
 * claimed, deleted or changed elsewhere, also frmArticoliSubCategoria, frmIvaCodice,
 * frmSoggettiCategoria and frmReperibili. Through the codetest helpers, apri opens a window and
 * returns it, premi presses a toolbar button by its caption, and pulsantiVisibili tells whether
 * the browsing (Consultazione) or editing (Modifica) set of buttons is shown. Message boxes go to
 * a FakePrompter, which takes its answers from a queue in order and records every text. The tests
 * that use VENDARO_TEST_DATABASE run once per engine, and AltraConnessione gives them a second
 * connection that acts as another workstation. Every path that drops the program also sets form
 * back to null.
 */
#include "codetabletest.h"

#include "app/core/adojet_conn.h"
#include "app/core/bloccoriga.h"

#include <QScopeGuard>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QTemporaryDir>

#include <functional>

using namespace codetest;

// The article-category window: the list, adding and editing with the upper-cased name, the
// rename carried into the sub-categories and articles, the delete with its integrity check,
// the transaction notice, the shortcuts and the close with a pending edit.
class tst_Categorie : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<masterfixture::Programma> programma;
    std::unique_ptr<platform::FakePrompter> prompter;
    // The window under test. cleanup and every scope guard that resets programma also null it, so
    // it never points into a program that is gone.
    ChildForm *form = nullptr;

    // Controls are looked up by name on every call, so these accessors follow whichever window
    // form holds.
    widgets::QV_ListBox *lista() { return controllo<widgets::QV_ListBox>(form, "lstvwTipologia"); }
    QLineEdit *txtCategoria() { return controllo<QLineEdit>(form, "txtCategoria"); }
    QWidget *fraEnabled() { return controllo(form, "fraEnabled"); }

    void categoria(const QString &codice, const QString &nome)
    {
        QVERIFY(programma->esegui("INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES (?, ?)",
                                  {codice, nome}));
    }
    // Writes `subcategorie` sub-category rows and `articoli` article rows that refer to the
    // category by code and carry their own copy of its name. Codes are built from the category
    // code and the index: for "K1", the first sub-category is "SK10" and the first article is
    // "AK10".
    void collegati(const QString &codice, const QString &nome, int subcategorie, int articoli)
    {
        for (int i = 0; i < subcategorie; ++i) {
            QVERIFY(programma->esegui(
                    "INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                    "NOME_SUBCATEGORIA) VALUES (?, ?, ?, ?)",
                    {QString("S%1%2").arg(codice).arg(i), codice, nome, QString("SUB%1").arg(i)}));
        }
        for (int i = 0; i < articoli; ++i) {
            QVERIFY(programma->esegui(
                    "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, CODICE_CATEGORIA, "
                    "NOME_CATEGORIA) VALUES (?, ?, ?, ?)",
                    {QString("A%1%2").arg(codice).arg(i), QString("ART%1").arg(i), codice, nome}));
        }
    }
    QStringList nomi(const QString &sql) { return programma->colonna(sql); }
    // The program on a test database that holds the rows of `righe`.
    void usa(const db::testing::TestDatabase &database, const QStringList &righe)
    {
        programma->usa(database);
        for (const QString &riga : righe)
            QVERIFY(programma->esegui(riga));
    }

private slots:
    void init()
    {
        // Unlike the article search, nothing is seeded here: each test writes exactly the rows it
        // needs.
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
    }

    void cleanup()
    {
        prompter.reset();
        programma.reset();
        form = nullptr;
    }

    // The list is in name order even though K2 was written first, and it opens on BEVANDE (K1),
    // the first row by name. While browsing, the list is shown, the edit frame is hidden and the
    // name is read-only; the navigation buttons then move the selection between the two rows.
    void opensBrowsingWithTheNamesInOrder()
    {
        categoria("K2", "VINI");
        categoria("K1", "BEVANDE");
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QString("Categorie Articoli"));
        QCOMPARE(platform::testing::rows(lista()), (QStringList{"BEVANDE", "VINI"}));
        // Titled in words, as the look-up drop-downs title the same column.
        QCOMPARE(lista()->columnTitles(), QStringList{"Categoria"});
        QCOMPARE(lista()->selectedKey(), QString("K1"));
        QVERIFY(lista()->isVisible());
        QVERIFY(!fraEnabled()->isVisible());
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(txtCategoria()->isReadOnly());

        premi(form, "Ultimo");
        QCOMPARE(lista()->selectedKey(), QString("K2"));
        premi(form, "Primo");
        QCOMPARE(lista()->selectedKey(), QString("K1"));
        premi(form, "Avanti");
        QCOMPARE(lista()->selectedKey(), QString("K2"));
        premi(form, "Indietro");
        QCOMPARE(lista()->selectedKey(), QString("K1"));
    }

    // "Aggiungi" hides the list, shows the edit frame and makes a fresh code, shown as a label
    // with exactly three '-' in it. The typed "bevande_1" is stored upper-cased under that code,
    // and the window returns to browsing with the new row listed.
    void addingStoresTheNameUpperCasedUnderANewKey()
    {
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        premi(form, "Aggiungi");
        QVERIFY(!lista()->isVisible());
        QVERIFY(fraEnabled()->isVisible());
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QVERIFY(!txtCategoria()->isReadOnly());
        const QString codice = controllo<QLabel>(form, "lblCodice")->text();
        QCOMPARE(codice.count('-'), 3);

        digita(txtCategoria(), "bevande_1");
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(nomi("SELECT CODICE || '=' || NOME_CATEGORIA FROM ARTICOLI_CATEGORIE"),
                 QStringList{codice + "=BEVANDE_1"});
        QCOMPARE(platform::testing::rows(lista()), QStringList{"BEVANDE_1"});
        QVERIFY(lista()->isVisible());
        QVERIFY(!fraEnabled()->isVisible());
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(txtCategoria()->isReadOnly());
    }

    // "Conferma" with no name raises one information box, titled with the program title, and the
    // window stays in edit with its frame shown.
    void emptyNameKeepsTheEdit()
    {
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        premi(form, "Aggiungi");
        premi(form, "Conferma");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text, QString("Inserire la CATEGORIA prima di procedere"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(prompter->last().title, platform::programTitle());
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QVERIFY(fraEnabled()->isVisible());
    }

    // Only letters without accents, digits, '-' and '_' survive the typing. Blanks, apostrophes,
    // accented letters and other signs are dropped, so "caffè" becomes "caff" and "a.b/c%" becomes
    // "abc".
    void nameBoxTakesOnlyCodeCharacters_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("testo");
        QTest::newRow("letters, digits, minus, underscore") << "Aa9-_z"
                                                            << "Aa9-_z";
        QTest::newRow("blank") << "a b"
                               << "ab";
        QTest::newRow("apostrophe") << "l'olio"
                                    << "lolio";
        QTest::newRow("accented letter") << "caffè"
                                         << "caff";
        QTest::newRow("other signs") << "a.b/c%"
                                     << "abc";
    }

    void nameBoxTakesOnlyCodeCharacters()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, testo);
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        premi(form, "Aggiungi");
        digita(txtCategoria(), digitato);
        QCOMPARE(txtCategoria()->text(), testo);
    }

    // "Annulla" after an add writes nothing and returns to browsing with the name read-only again.
    void cancellingAnAddWritesNothing()
    {
        categoria("K1", "BEVANDE");
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        premi(form, "Aggiungi");
        digita(txtCategoria(), "vini");
        premi(form, "Annulla");
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_CATEGORIE"), QStringList{"BEVANDE"});
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(lista()->isVisible());
        QVERIFY(txtCategoria()->isReadOnly());

        // Neither does a cancelled edit.
        premi(form, "Modifica");
        txtCategoria()->setText("ACQUE");
        premi(form, "Annulla");
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_CATEGORIE"), QStringList{"BEVANDE"});
    }

    // The question starts with a sub-category line when sub-categories refer to the category, then
    // an article line, then the closing question: 2 and 5 give sub2 + art5 + coda, and 0 and 3
    // give art3 + coda. Yes stores the row upper-cased ("BIBITE") but writes the copies as typed
    // ("Bibite"); No leaves all three as BEVANDE.
    void renameIsCarriedIntoTheCopies_data()
    {
        QTest::addColumn<int>("subcategorie");
        QTest::addColumn<int>("articoli");
        QTest::addColumn<QString>("nuovoNome");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("domanda");
        QTest::addColumn<QString>("nomeCategoria");
        QTest::addColumn<QString>("nomeCopie");

        const QString sub2 = "Risultano 2 SubCategorie collegate con questa categoria e verranno anche loro "
                             "aggiornate\n";
        const QString art5
                = "Risultano 5 Articoli collegati con questa categoria e verranno anche loro aggiornati\n";
        const QString art3
                = "Risultano 3 Articoli collegati con questa categoria e verranno anche loro aggiornati\n";
        const QString coda = "\n Procedere con l'aggiornamento?";
        // The answers are stored as ints in the data columns and turned back into MsgResult when
        // queued.
        const int si = int(platform::MsgResult::Yes);
        const int no = int(platform::MsgResult::No);

        QTest::newRow("both copies, yes") << 2 << 5 << "Bibite" << si << sub2 + art5 + coda << "BIBITE"
                                          << "Bibite";
        QTest::newRow("both copies, no") << 2 << 5 << "Bibite" << no << sub2 + art5 + coda << "BEVANDE"
                                         << "BEVANDE";
        QTest::newRow("articles only, yes") << 0 << 3 << "Bibite" << si << art3 + coda << "BIBITE"
                                            << "Bibite";
        // Typing the stored name back still asks, because the question depends on the references,
        // not on whether the name changed.
        QTest::newRow("unchanged name still asks") << 0 << 3 << "BEVANDE" << si << art3 + coda << "BEVANDE"
                                                   << "BEVANDE";
        // With nothing referring to the category no question is asked, so the answer column holds
        // 0 and nothing is queued.
        QTest::newRow("nothing refers to it")
                << 0 << 0 << "Bibite" << 0 << QString() << "BIBITE" << QString();
    }

    void renameIsCarriedIntoTheCopies()
    {
        QFETCH(int, subcategorie);
        QFETCH(int, articoli);
        QFETCH(QString, nuovoNome);
        QFETCH(int, risposta);
        QFETCH(QString, domanda);
        QFETCH(QString, nomeCategoria);
        QFETCH(QString, nomeCopie);

        categoria("K1", "BEVANDE");
        collegati("K1", "BEVANDE", subcategorie, articoli);
        // Another category's copies never change.
        categoria("K2", "VINI");
        collegati("K2", "VINI", 1, 1);
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        QVERIFY(lista()->selectByKey("K1"));
        premi(form, "Modifica");
        QCOMPARE(controllo<QLabel>(form, "lblCodice")->text(), QString("K1"));
        QCOMPARE(txtCategoria()->text(), QString("BEVANDE"));
        txtCategoria()->setText(nuovoNome);
        // An answer is queued only when a question is expected.
        if (risposta)
            prompter->answers.enqueue(platform::MsgResult(risposta));
        premi(form, "Conferma");

        if (domanda.isEmpty()) {
            QVERIFY(prompter->messages.isEmpty());
        } else {
            QCOMPARE(prompter->messages.size(), 1);
            QCOMPARE(prompter->last().text, domanda);
            QCOMPARE(prompter->last().buttons, platform::MsgButtons::YesNo);
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Question);
        }
        // Yes or No, the window goes back to browsing.
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_CATEGORIE WHERE CODICE='K1'"),
                 QStringList{nomeCategoria});
        // QStringList(n, value) holds n copies of the expected name, and none when n is 0.
        const QStringList attese(subcategorie, nomeCopie);
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_SUBCATEGORIE WHERE CODICE_CATEGORIA='K1'"),
                 attese);
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_ANAGRAFICA WHERE CODICE_CATEGORIA='K1'"),
                 QStringList(articoli, nomeCopie));
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_SUBCATEGORIE WHERE CODICE_CATEGORIA='K2'"),
                 QStringList{"VINI"});
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_ANAGRAFICA WHERE CODICE_CATEGORIA='K2'"),
                 QStringList{"VINI"});
        // Whether the answer was Yes or No, no transaction is left open after the rename.
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // After the Yes the sub-category and both articles must still read BEVANDE and no transaction
    // may stay open, so the rewritten copies must be undone together with the failed write of the
    // row.
    void aFailedRowWriteUndoesTheRenamedCopies()
    {
        categoria("K1", "BEVANDE");
        collegati("K1", "BEVANDE", 1, 2);
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        premi(form, "Modifica");
        txtCategoria()->setText("BIBITE");
        // The row goes away under the edit: its write fails after the copies were rewritten.
        QVERIFY(programma->esegui("DELETE FROM ARTICOLI_CATEGORIE WHERE CODICE='K1'"));
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Conferma");

        // Told as what happened (a row deleted elsewhere), and nothing of the rename stays.
        QCOMPARE(prompter->texts(),
                 (QStringList{"Risultano 1 SubCategorie collegate con questa categoria e verranno anche loro "
                              "aggiornate\nRisultano 2 Articoli collegati con questa categoria e verranno "
                              "anche loro aggiornati\n\n Procedere con l'aggiornamento?",
                              "La categoria è stata eliminata su un'altra postazione."}));
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_SUBCATEGORIE"), QStringList{"BEVANDE"});
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_ANAGRAFICA"),
                 (QStringList{"BEVANDE", "BEVANDE"}));
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
        // Nothing is left to edit: the window browses the list as stored.
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        // K1 no longer exists, so the list reloaded from the database is empty.
        QCOMPARE(platform::testing::rows(lista()), QStringList());
    }

    // A transaction opened on the program's connection before "Modifica" stands for another
    // window's. NotaTransazione counts the notices shown while it lives, and its block ends right
    // after "Modifica". The later rename is refused, the window goes back to browsing, and after
    // the owner commits neither the category nor the article has been renamed.
    void renameInsideAnotherWindowsTransactionIsCancelled()
    {
        categoria("K1", "BEVANDE");
        collegati("K1", "BEVANDE", 0, 1);
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        {
            NotaTransazione nota;
            premi(form, "Modifica");
            QCOMPARE(nota.mostrata, 1);
            QCOMPARE(nota.titolo, QString("Transazione avviata"));
        }
        txtCategoria()->setText("BIBITE");
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Conferma");
        const QStringList testi = prompter->texts();
        // Three boxes are shown: the second is the refusal, and the last carries the data-error
        // title.
        QCOMPARE(testi.size(), 3);
        QCOMPARE(testi.at(1),
                 QString("Risulta una transazione attiva\n"
                         "Confermare o annullare le operazioni di memorizzazione prima di procedere!"));
        QCOMPARE(prompter->last().title, QString("Intercettazione Errori DATI"));
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::CommitTransaction));
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_CATEGORIE"), QStringList{"BEVANDE"});
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_ANAGRAFICA"), QStringList{"BEVANDE"});
    }

    void aNewRowJoinsTheOpenTransaction_data()
    {
        QTest::addColumn<bool>("conferma");
        QTest::newRow("owner commits") << true;
        QTest::newRow("owner rolls back") << false;
    }

    // A row added while another window's transaction is open joins it. The notice is shown once,
    // and the list shows VINI at once, but the row survives only if the owner commits; a rollback
    // removes it.
    void aNewRowJoinsTheOpenTransaction()
    {
        QFETCH(bool, conferma);
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        NotaTransazione nota;
        premi(form, "Aggiungi");
        QCOMPARE(nota.mostrata, 1);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        digita(txtCategoria(), "vini");
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(platform::testing::rows(lista()), QStringList{"VINI"});
        QVERIFY(ado->GestioneCommit(conferma ? ADOjet_Conn::CommitTransaction
                                             : ADOjet_Conn::RollbackTransaction));
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_CATEGORIE"),
                 conferma ? QStringList{"VINI"} : QStringList());
    }

    // The notice needs both an open transaction and bAvvisoTransazione set. Switched off,
    // "Modifica" enters edit silently even inside the open transaction.
    void noNoticeWithoutTransactionOrWhenSwitchedOff()
    {
        categoria("K1", "BEVANDE");
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        NotaTransazione nota;
        premi(form, "Modifica");
        premi(form, "Annulla");
        QCOMPARE(nota.mostrata, 0);

        core::vars().bAvvisoTransazione = false;
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        premi(form, "Modifica");
        QCOMPARE(nota.mostrata, 0);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        premi(form, "Annulla");
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
    }

    // With references, "Elimina" asks nothing. The integrity box counts the rows of each table
    // that refers to the category, nothing is deleted, and so no answer is queued (0). When the
    // category is unused, the delete question decides: Yes leaves only VINI.
    void deleteChecksTheReferencesFirst_data()
    {
        QTest::addColumn<int>("subcategorie");
        QTest::addColumn<int>("articoli");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QStringList>("testi");
        QTest::addColumn<QStringList>("restano");

        const QString domanda = "Confermare l'eliminazione di BEVANDE?";
        QTest::newRow("used by articles and sub-categories")
                << 1 << 2 << 0
                << QStringList{"Violazione dell'integrità referenziale dei dati per:\n"
                               "Nome tabella: ANAGRAFICA ARTICOLI (2 record)\n"
                               "Nome tabella: ARTICOLI SUB CATEGORIE(1 record)\n"
                               "Impossibile eliminare il record!"}
                << QStringList{"BEVANDE", "VINI"};
        QTest::newRow("unused, yes") << 0 << 0 << int(platform::MsgResult::Yes) << QStringList{domanda}
                                     << QStringList{"VINI"};
        QTest::newRow("unused, no") << 0 << 0 << int(platform::MsgResult::No) << QStringList{domanda}
                                    << QStringList{"BEVANDE", "VINI"};
    }

    // K2 is never referred to and always stays. The stored rows and the list, both in name order,
    // must agree.
    void deleteChecksTheReferencesFirst()
    {
        QFETCH(int, subcategorie);
        QFETCH(int, articoli);
        QFETCH(int, risposta);
        QFETCH(QStringList, testi);
        QFETCH(QStringList, restano);
        categoria("K1", "BEVANDE");
        categoria("K2", "VINI");
        collegati("K1", "BEVANDE", subcategorie, articoli);
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        QVERIFY(lista()->selectByKey("K1"));
        if (risposta)
            prompter->answers.enqueue(platform::MsgResult(risposta));
        premi(form, "Elimina");
        QCOMPARE(prompter->texts(), testi);
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_CATEGORIE ORDER BY NOME_CATEGORIA"), restano);
        QCOMPARE(platform::testing::rows(lista()), restano);
    }

    // The copies of a renamed category or sub-category are rewritten in the rename's own unit
    // whatever the count before the question found: an article that names the row, stored after a
    // count of none and before the rename's write, takes the new name too, and nothing is asked.
    // The article comes from a trigger on the renamed row: the last moment before the rewrite, and
    // one no box lets another connection reach.
    void aCopyStoredAfterTheCountIsRenamedToo_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QString>("tabella");   // the renamed row's
        QTest::addColumn<QString>("articolo");  // the article stored meanwhile, from the row's OLD values
        QTest::addColumn<QString>("casella");   // the name box
        QTest::addColumn<QString>("copia");     // the article's copy of the name
        // Both rows start from this category: the sub-category row needs it to refer to.
        const QString categoria = "INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES ('K1', 'BEVANDE')";
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + ", category"))
                    << engine << "frmArticoliCategoria" << QStringList{categoria} << "ARTICOLI_CATEGORIE"
                    << "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, CODICE_CATEGORIA, NOME_CATEGORIA) "
                       "VALUES ('A9', 'ACQUA', OLD.CODICE, OLD.NOME_CATEGORIA)"
                    << "txtCategoria" << "SELECT NOME_CATEGORIA FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A9'";
            QTest::newRow(qPrintable(engine + ", sub-category"))
                    << engine << "frmArticoliSubCategoria"
                    << QStringList{categoria,
                                   "INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                                   "NOME_SUBCATEGORIA) VALUES ('S1', 'K1', 'BEVANDE', 'VINI')"}
                    << "ARTICOLI_SUBCATEGORIE"
                    << "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, CODICE_SUBCATEGORIA, "
                       "NOME_SUBCATEGORIA) VALUES ('A9', 'BAROLO', OLD.CODICE, OLD.NOME_SUBCATEGORIA)"
                    << "txtSubcategoria" << "SELECT NOME_SUBCATEGORIA FROM ARTICOLI_ANAGRAFICA WHERE CODICE='A9'";
        }
    }
    // The trigger fires on the rename's own update of the row and inserts A9, carrying the row's
    // old code and name, which the count before the question cannot have seen.
    void aCopyStoredAfterTheCountIsRenamedToo()
    {
        QFETCH(QString, engine);
        QFETCH(QString, nome);
        QFETCH(QStringList, righe);
        QFETCH(QString, tabella);
        QFETCH(QString, articolo);
        QFETCH(QString, casella);
        QFETCH(QString, copia);
        VENDARO_TEST_DATABASE(database, engine);
        // Declared after the database, the guard nulls form and drops the program before the
        // database is torn down.
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        usa(database, righe);
        form = apri(nome, nome);
        QVERIFY(form);
        // The trigger is created only after "Modifica", so nothing done while entering the edit
        // can fire it.
        premi(form, "Modifica");
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QSqlQuery q(database.db());
        // On Postgres a trigger body must be a function, hence two statements; the other branch
        // puts the insert straight into the trigger's body.
        if (engine == db::testing::Postgres) {
            QVERIFY2(q.exec("CREATE FUNCTION dopo_il_conteggio() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                            + articolo + "; RETURN NEW; END$$"),
                     qPrintable(q.lastError().text()));
            QVERIFY2(q.exec("CREATE TRIGGER dopo_il_conteggio BEFORE UPDATE ON " + tabella
                            + " FOR EACH ROW EXECUTE FUNCTION dopo_il_conteggio()"),
                     qPrintable(q.lastError().text()));
        } else {
            QVERIFY2(q.exec("CREATE TRIGGER dopo_il_conteggio BEFORE UPDATE ON " + tabella + " BEGIN " + articolo
                            + "; END"),
                     qPrintable(q.lastError().text()));
        }
        controllo<QLineEdit>(form, casella)->setText("Nuovo");
        premi(form, "Conferma");

        // No box appears, since the count found no article, yet A9 must end with "Nuovo" and the
        // window back in browsing.
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QCOMPARE(nomi(copia), QStringList{"Nuovo"});
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // While another window holds the one transaction a deletion goes with it, as an edit does: the
    // notice that comes before an edit in that case comes before the deletion, the same notice,
    // while the row is still stored; the deletion goes as that window's transaction goes.
    void deleteInsideAnotherWindowsTransactionTellsFirst_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("riga");
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("chiave");
        QTest::newRow("frmArticoliCategoria")
                << "frmArticoliCategoria"
                << "INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES ('K1', 'BEVANDE')"
                << "SELECT COUNT(*) FROM ARTICOLI_CATEGORIE WHERE CODICE='K1'" << "K1";
        QTest::newRow("frmArticoliSubCategoria")
                << "frmArticoliSubCategoria"
                << "INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                   "NOME_SUBCATEGORIA) VALUES ('S1', 'K1', 'BEVANDE', 'VINI')"
                << "SELECT COUNT(*) FROM ARTICOLI_SUBCATEGORIE WHERE CODICE='S1'" << "S1";
        QTest::newRow("frmIvaCodice")
                << "frmIvaCodice" << "INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                                     "('22', 'IVA ORDINARIA', 22)"
                << "SELECT COUNT(*) FROM CODICI_IVA WHERE CODICE='22'" << "22";
        QTest::newRow("frmSoggettiCategoria")
                << "frmSoggettiCategoria"
                << "INSERT INTO SOGGETTI_TIPO (TipoSoggetto, Azione) VALUES ('GROSSISTA', 'A')"
                << "SELECT COUNT(*) FROM SOGGETTI_TIPO WHERE TipoSoggetto='GROSSISTA'" << "GROSSISTA";
        QTest::newRow("frmReperibili")
                << "frmReperibili" << "INSERT INTO REPERIBILI_COSTANTI (ConstReperibile) VALUES ('SKYPE')"
                << "SELECT COUNT(*) FROM REPERIBILI_COSTANTI WHERE ConstReperibile='SKYPE'" << "SKYPE";
    }
    void deleteInsideAnotherWindowsTransactionTellsFirst()
    {
        QFETCH(QString, nome);
        QFETCH(QString, riga);
        QFETCH(QString, conta);
        QFETCH(QString, chiave);
        QVERIFY(programma->esegui(riga));
        form = apri(nome, nome);
        QVERIFY(form);
        // Each of these windows has a single list, so findChild without a name finds it.
        QVERIFY(form->findChild<widgets::QV_ListBox *>()->selectByKey(chiave));
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        NotaTransazione nota;
        // "Modifica" then "Annulla" show the notice once and record its lines, to compare with
        // those the deletion shows.
        premi(form, "Modifica");
        premi(form, "Annulla");
        QCOMPARE(nota.mostrata, 1);
        const QStringList allaModifica = nota.righe;
        QStringList righeAllAvviso;
        // Called while the notice is up: reading "1" there proves the row was still stored when
        // the notice was shown.
        nota.mentreMostrata = [&] { righeAllAvviso = nomi(conta); };
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Elimina");

        // The deletion brings the second notice, with the same lines. Only its question goes
        // through the prompter, and the row is gone inside the open transaction (0) until the
        // rollback brings it back (1).
        QCOMPARE(nota.mostrata, 2);
        QCOMPARE(nota.titolo, QString("Transazione avviata"));
        QCOMPARE(nota.righe, allaModifica);
        QCOMPARE(nota.righe, (QStringList{"Attenzione !! ", "Una transazione è già stata avviata.",
                                          "(è stato premuto aggiungi o modifica in un'altra maschera)."}));
        QCOMPARE(righeAllAvviso, QStringList{"1"});
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Question);
        QCOMPARE(nomi(conta), QStringList{"0"});
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QCOMPARE(nomi(conta), QStringList{"1"});
    }

    // With an empty list, "Modifica" and "Elimina" do nothing and show nothing; only "Aggiungi"
    // enters edit.
    void anEmptyListOnlyAdds()
    {
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        premi(form, "Modifica");
        premi(form, "Elimina");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        premi(form, "Aggiungi");
        QCOMPARE(pulsantiVisibili(form), Modifica);
    }

    void lettersWithCtrlAndAltPressTheButtons()
    {
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        // The window is made active so the key presses reach its shortcuts.
        attiva(form);
        // Ctrl or Alt alone with A does nothing; only both together press the add button while
        // browsing.
        scorciatoia(lista(), 'A', Qt::ControlModifier);
        scorciatoia(lista(), 'A', Qt::AltModifier);
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        scorciatoia(lista(), 'A', Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        // While editing the same letter cancels.
        scorciatoia(txtCategoria(), 'A', Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        // The add begun by the shortcut was cancelled by the same letter, so no row was written.
        QVERIFY(nomi("SELECT CODICE FROM ARTICOLI_CATEGORIE").isEmpty());
    }

    // Unloading with an add pending asks first, with No as the default button. No makes Unload
    // return false and keeps the edit; Yes makes it return true, and the window is then deleted
    // later.
    void closingWithAPendingAddAsksFirst()
    {
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        premi(form, "Aggiungi");
        digita(txtCategoria(), "vini");
        QPointer<ChildForm> aperta = form;
        prompter->answers.enqueue(platform::MsgResult::No);
        QVERIFY(!form->Unload());
        QCOMPARE(prompter->last().text,
                 QString("Risulta una operazione di Aggiunta/Modifica in corso!\n"
                         "ChiudEndo la maschera verrà annullata l'operazione!\n"
                         "Si desidera procedere con la chiusura della maschera?"));
        QCOMPARE(prompter->last().defaultButton, platform::DefaultNo);
        QCOMPARE(pulsantiVisibili(form), Modifica);

        prompter->answers.enqueue(platform::MsgResult::Yes);
        QVERIFY(form->Unload());
        // Posted deferred deletes are flushed so the window is really destroyed before the checks
        // that it is no longer loaded and that its button has left the main window's list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!core::loaded("frmArticoliCategoria"));
        QVERIFY(nomi("SELECT CODICE FROM ARTICOLI_CATEGORIE").isEmpty());
        QVERIFY(!fixture::pulsantiLista(programma->main).contains("frmArticoliCategoria"));
        form = nullptr;
    }

    // On the server a row being edited is claimed until the edit ends; another workstation's
    // edit of it (its key in any letter case) is refused at once and the window keeps browsing.
    void anotherWorkstationCannotEditTheSameRow()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        categoria("K1", "BEVANDE");
        categoria("K2", "VINI");
        // A second connection to the same server stands for the other workstation.
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        QCOMPARE(lista()->selectedKey(), QString("K1"));
        // The helper is given the other connection, the table, the key being edited, a second key
        // K2, the step that starts this window's edit on K1, the check made after a refusal and
        // the three ways this window's edit can end: "Annulla", "Conferma" with a new name, or an
        // Unload answered Yes.
        codetest::BloccoAltraPostazione blocco;
        blocco.altra = altra.db();
        blocco.tabella = QStringLiteral("ARTICOLI_CATEGORIE");
        blocco.chiave = QStringLiteral("K1");
        blocco.libera = QStringLiteral("K2");
        blocco.inizio = [&] { premi(form, "Primo"); };
        blocco.rifiutata = [&] { QVERIFY(txtCategoria()->isReadOnly()); };
        blocco.uscite = {
                [&] { premi(form, "Annulla"); },
                [&] {
                    txtCategoria()->setText("bibite");
                    premi(form, "Conferma");
                },
                [&] {
                    prompter->answers.enqueue(platform::MsgResult::Yes);
                    QVERIFY(form->Unload());
                },
        };
        blocco.verifica(form, *prompter);
        // Afterwards the "Conferma" ending has stored "bibite" upper-cased, and K2 is untouched.
        QCOMPARE(nomi("SELECT NOME_CATEGORIA FROM ARTICOLI_CATEGORIE ORDER BY CODICE"),
                 (QStringList{"BIBITE", "VINI"}));
    }

    // With the selection cleared in any code table's list, "Modifica" has nothing to edit: no
    // box, the window keeps browsing, and on the server nothing is claimed.
    void modificaWithNothingSelectedDoesNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("riga");
        const QList<std::pair<QString, QString>> tabelle = {
                {"frmArticoliCategoria", "INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES "
                                         "('K1', 'BEVANDE')"},
                {"frmArticoliSubCategoria", "INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, "
                                            "NOME_CATEGORIA, NOME_SUBCATEGORIA) VALUES "
                                            "('S1', 'K1', 'BEVANDE', 'VINI')"},
                {"frmIvaCodice", "INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                                 "('22', 'IVA ORDINARIA', 22)"},
                {"frmSoggettiCategoria", "INSERT INTO SOGGETTI_TIPO (TipoSoggetto, Azione) VALUES "
                                         "('GROSSISTA', 'A')"},
                {"frmReperibili", "INSERT INTO REPERIBILI_COSTANTI (ConstReperibile) VALUES ('SKYPE')"},
        };
        for (const QString &engine : db::testing::engines()) {
            for (const auto &[nome, riga] : tabelle)
                QTest::newRow(qPrintable(engine + ", " + nome)) << engine << nome << riga;
        }
    }
    void modificaWithNothingSelectedDoesNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, nome);
        QFETCH(QString, riga);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        QVERIFY(programma->esegui(riga));
        form = apri(nome, nome);
        QVERIFY(form);
        auto *elenco = form->findChild<widgets::QV_ListBox *>();
        const int righe = elenco->rowCount();
        QVERIFY(righe > 0);
        // The selection is cleared while rows remain, so "Modifica" and "Elimina" find rows but
        // none chosen.
        deseleziona(elenco);

        premi(form, "Modifica");
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(elenco->isVisible());
        // Only on Postgres are claims counted, and none may have been made.
        if (engine == db::testing::Postgres)
            QCOMPARE(claimSulServer(database.db()), 0);

        // Nor is there anything to delete: no question, and every row stays.
        premi(form, "Elimina");
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(elenco->rowCount(), righe);
    }

    // A row of any code table deleted on another workstation while the window shows it:
    // "Modifica", "Conferma" of an edit begun before, or "Elimina" tells it once, in the window's
    // sentence, writes nothing, and the window browses the list as stored now. A row that names it
    // stored while "Confermare l'eliminazione di …?" is on the screen: Yes deletes nothing, the
    // integrity check's own box says why, and the row stays listed.
    void rowDeletedOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("altra"); // what the other workstation does
        QTest::addColumn<bool>("allaDomanda"); // it does it while the delete question is shown
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QStringList>("attesi");
        // One code table's material for the four cases of each engine: its rows, the key shown,
        // the other workstation's delete, the questions and the sentences its boxes use.
        struct Tabella
        {
            QString nome;
            QStringList righe;
            QString chiave;
            QString elimina;
            QString domandaConferma; // asked by "Conferma" before the write, answered Yes
            QString domandaElimina;
            QString frase;
            QString nomina; // a row that names the row
            QString usata;  // the integrity box's line for it
        };
        const QList<Tabella> tabelle = {
                {"frmArticoliCategoria",
                 {"INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES ('K1', 'BEVANDE')",
                  "INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES ('K2', 'VINI')"},
                 "K1", "DELETE FROM ARTICOLI_CATEGORIE WHERE CODICE='K1'", {},
                 "Confermare l'eliminazione di BEVANDE?",
                 "La categoria è stata eliminata su un'altra postazione.",
                 "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, CODICE_CATEGORIA, NOME_CATEGORIA) "
                 "VALUES ('A9', 'ACQUA', 'K1', 'BEVANDE')",
                 "ANAGRAFICA ARTICOLI (1 record)"},
                {"frmArticoliSubCategoria",
                 {"INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES ('K1', 'BEVANDE')",
                  "INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                  "NOME_SUBCATEGORIA) VALUES ('S1', 'K1', 'BEVANDE', 'VINI')",
                  "INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                  "NOME_SUBCATEGORIA) VALUES ('S2', 'K1', 'BEVANDE', 'ACQUE')"},
                 "S1", "DELETE FROM ARTICOLI_SUBCATEGORIE WHERE CODICE='S1'", {},
                 "Confermare l'eliminazione di VINI\nNella categoria: BEVANDE?",
                 "La sottocategoria è stata eliminata su un'altra postazione.",
                 "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, CODICE_SUBCATEGORIA) "
                 "VALUES ('A9', 'BAROLO', 'S1')",
                 "ANAGRAFICA ARTICOLI (1 record)"},
                {"frmIvaCodice",
                 {"INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('22', 'IVA ORDINARIA', 22)",
                  "INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('10', 'IVA RIDOTTA', 10)"},
                 "22", "DELETE FROM CODICI_IVA WHERE CODICE='22'", {}, "Confermare l'eliminazione di 22?",
                 "Il codice IVA è stato eliminato su un'altra postazione.",
                 "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, IVA_CODICE) VALUES "
                 "('A9', 'BAROLO', '22')",
                 "ANAGRAFICA ARTICOLI (1 record)"},
                {"frmSoggettiCategoria",
                 {"INSERT INTO SOGGETTI_TIPO (TipoSoggetto, Azione) VALUES ('GROSSISTA', 'A')"},
                 "GROSSISTA", "DELETE FROM SOGGETTI_TIPO WHERE TipoSoggetto='GROSSISTA'",
                 "Memorizzare questa tipologia senza una icona associata?",
                 "Confermare l'eliminazione di GROSSISTA?",
                 "La tipologia è stata eliminata su un'altra postazione.",
                 "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, TipoSoggetto) VALUES ('C9', 'GROSSISTA')",
                 "ANAGRAFICA SOGGETTI (1 record)"},
                {"frmReperibili", {"INSERT INTO REPERIBILI_COSTANTI (ConstReperibile) VALUES ('SKYPE')"},
                 "SKYPE", "DELETE FROM REPERIBILI_COSTANTI WHERE ConstReperibile='SKYPE'",
                 "Memorizzare SKYPE senza una icona associata?", "Confermare l'eliminazione di SKYPE?",
                 "La voce è stata eliminata su un'altra postazione.",
                 "INSERT INTO REPERIBILI (CODICE, CODICE_SOGGETTO, ConstReperibile) VALUES "
                 "('R9', 'C9', 'SKYPE')",
                 "REPERIBILI (Soggetti/Indirizzi) (1 record)"},
        };
        for (const QString &engine : db::testing::engines()) {
            for (const Tabella &t : tabelle) {
                // Adds one data row for a case of this table and engine.
                const auto riga = [&](const QString &caso, const QString &azione, const QString &altra,
                                      bool allaDomanda, const QStringList &attesi) {
                    QTest::newRow(qPrintable(engine + ", " + t.nome + ", " + caso))
                            << engine << t.nome << t.righe << t.chiave << altra << allaDomanda << azione
                            << attesi;
                };
                // Before "Modifica" the row is already gone, so only the sentence is shown.
                riga("Modifica", "Modifica", t.elimina, false, {t.frase});
                // The tables that ask about a missing icon ask that first, then show the sentence;
                // the others show the sentence alone.
                riga("Conferma", "Conferma", t.elimina, false,
                     t.domandaConferma.isEmpty() ? QStringList{t.frase}
                                                 : QStringList{t.domandaConferma, t.frase});
                riga("Elimina", "Elimina", t.elimina, false, {t.domandaElimina, t.frase});
                // Here the other workstation does not delete: while the delete question is on the
                // screen it stores a row that refers to this one, so Yes ends in the integrity box
                // and the row stays listed.
                riga("Elimina, nominata alla domanda", "Elimina", t.nomina, true,
                     {t.domandaElimina, "Violazione dell'integrità referenziale dei dati per:\n"
                                        "Nome tabella: " + t.usata + "\nImpossibile eliminare il record!"});
            }
        }
    }
    void rowDeletedOnAnotherWorkstation()
    {
        QFETCH(QString, engine);
        QFETCH(QString, nome);
        QFETCH(QStringList, righe);
        QFETCH(QString, chiave);
        QFETCH(QString, altra);
        QFETCH(bool, allaDomanda);
        QFETCH(QString, azione);
        QFETCH(QStringList, attesi);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        usa(database, righe);
        db::testing::AltraConnessione postazione(database);
        QVERIFY2(postazione.isOpen(), qPrintable(postazione.error().text()));
        form = apri(nome, nome);
        QVERIFY(form);
        auto *elenco = form->findChild<widgets::QV_ListBox *>();
        QVERIFY(elenco->selectByKey(chiave));
        // The expected list: the chosen row's name is removed when the row is gone, and kept when
        // only a reference was added.
        QStringList restano = platform::testing::rows(elenco);
        const int scelta = elenco->selectionModel()->selectedRows().value(0).row();
        if (!allaDomanda)
            QVERIFY(restano.removeOne(platform::testing::rows(elenco).value(scelta)));

        // For "Conferma", the edit begins before the other workstation acts.
        if (azione == "Conferma") {
            premi(form, "Modifica");
            QCOMPARE(pulsantiVisibili(form), Modifica);
        }
        const auto agisce = [&] {
            QSqlQuery q(postazione.db());
            // The other workstation's statement must touch exactly one row.
            QVERIFY2(q.exec(altra) && q.numRowsAffected() == 1, qPrintable(q.lastError().text()));
        };
        if (allaDomanda) {
            // onMessage runs the other workstation's statement when the question box appears, that
            // is, between the question and its Yes.
            prompter->onMessage = [&](const platform::Message &m) {
                if (m.icon == platform::MsgIcon::Question)
                    agisce();
            };
        } else {
            agisce();
        }
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, azione);

        QCOMPARE(prompter->texts(), attesi);
        // The integrity box is an information box, while the deleted-row sentence is an
        // exclamation.
        QCOMPARE(prompter->last().icon,
                 allaDomanda ? platform::MsgIcon::Information : platform::MsgIcon::Exclamation);
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(elenco->isVisible());
        QCOMPARE(platform::testing::rows(elenco), restano);
        if (engine == db::testing::Postgres)
            QCOMPARE(claimSulServer(database.db()), 0);
        // No transaction may be left open, whichever way the action ended.
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // A row of any code table changed on another workstation while the window edits it: at
    // "Conferma" a column the window writes that is no longer as loaded stops the write (copies
    // included), one box says so in the window's sentence after the work has ended, and the edit
    // goes on showing those columns as stored and the others as typed. The next "Conferma" writes
    // what the window then shows. In the statements a '?' takes the other workstation's icon.
    void rowChangedOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QStringList>("altra");
        QTest::addColumn<QStringList>("digitati"); // box=text, box=click, or icona
        QTest::addColumn<QStringList>("attesi");
        QTest::addColumn<QStringList>("mostrati"); // box=text after the refusal
        QTest::addColumn<QString>("lettura");
        QTest::addColumn<QString>("salvata"); // after the refusal: as the other workstation left it
        QTest::addColumn<QString>("finale");  // after the next "Conferma"
        struct Caso
        {
            QString nome;
            QString caso;
            QStringList righe;
            QString chiave;
            QStringList altra;
            QStringList digitati;
            QStringList domande; // asked by each "Conferma" before the write, answered Yes
            QString frase;
            QStringList mostrati;
            QString lettura;
            QString salvata;
            QString finale;
        };
        // The common ending of every "changed elsewhere" sentence.
        const QString ricaricati
                = " da un'altra finestra o postazione: i dati salvati sono stati ricaricati.";
        // The "description" case, traced: the other workstation sets the description to ORDINARIA
        // while this window types a rate of 20. After the refusal the window shows ORDINARIA and
        // 20, storage keeps 22|ORDINARIA|22, and the next "Conferma" writes 22|ORDINARIA|20.
        const QList<Caso> casi = {
                {"frmArticoliCategoria", "renamed",
                 {"INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES ('K1', 'BEVANDE')",
                  "INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                  "NOME_SUBCATEGORIA) VALUES ('S1', 'K1', 'BEVANDE', 'VINI')"},
                 "K1",
                 {"UPDATE ARTICOLI_CATEGORIE SET NOME_CATEGORIA='BIBITE' WHERE CODICE='K1'",
                  "UPDATE ARTICOLI_SUBCATEGORIE SET NOME_CATEGORIA='BIBITE' WHERE CODICE_CATEGORIA='K1'"},
                 {"txtCategoria=ACQUE"},
                 {"Risultano 1 SubCategorie collegate con questa categoria e verranno anche loro "
                  "aggiornate\n\n Procedere con l'aggiornamento?"},
                 "La categoria è stata modificata" + ricaricati, {"txtCategoria=BIBITE"},
                 "SELECT c.NOME_CATEGORIA || '|' || s.NOME_CATEGORIA FROM ARTICOLI_CATEGORIE c, "
                 "ARTICOLI_SUBCATEGORIE s WHERE s.CODICE_CATEGORIA=c.CODICE",
                 "BIBITE|BIBITE", "BIBITE|BIBITE"},
                {"frmArticoliSubCategoria", "renamed",
                 {"INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES ('K1', 'BEVANDE')",
                  "INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                  "NOME_SUBCATEGORIA) VALUES ('S1', 'K1', 'BEVANDE', 'VINI')"},
                 "S1", {"UPDATE ARTICOLI_SUBCATEGORIE SET NOME_SUBCATEGORIA='ROSSI' WHERE CODICE='S1'"},
                 {"txtSubcategoria=BIANCHI"}, {}, "La sottocategoria è stata modificata" + ricaricati,
                 {"txtSubcategoria=ROSSI", "cboCategoria=BEVANDE"},
                 "SELECT CODICE_CATEGORIA || '|' || NOME_CATEGORIA || '|' || NOME_SUBCATEGORIA FROM "
                 "ARTICOLI_SUBCATEGORIE",
                 "K1|BEVANDE|ROSSI", "K1|BEVANDE|ROSSI"},
                // Renamed and moved in one write: the category this try does not write is shown
                // as stored too, and the next "Conferma" leaves it there.
                {"frmArticoliSubCategoria", "renamed and moved",
                 {"INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES ('K1', 'BEVANDE')",
                  "INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) VALUES ('K2', 'ALIMENTARI')",
                  "INSERT INTO ARTICOLI_SUBCATEGORIE (CODICE, CODICE_CATEGORIA, NOME_CATEGORIA, "
                  "NOME_SUBCATEGORIA) VALUES ('S1', 'K1', 'BEVANDE', 'VINI')"},
                 "S1",
                 {"UPDATE ARTICOLI_SUBCATEGORIE SET NOME_SUBCATEGORIA='ROSSI', CODICE_CATEGORIA='K2', "
                  "NOME_CATEGORIA='ALIMENTARI' WHERE CODICE='S1'"},
                 {"txtSubcategoria=BIANCHI"}, {}, "La sottocategoria è stata modificata" + ricaricati,
                 {"txtSubcategoria=ROSSI", "cboCategoria=ALIMENTARI"},
                 "SELECT CODICE_CATEGORIA || '|' || NOME_CATEGORIA || '|' || NOME_SUBCATEGORIA FROM "
                 "ARTICOLI_SUBCATEGORIE",
                 "K2|ALIMENTARI|ROSSI", "K2|ALIMENTARI|ROSSI"},
                {"frmIvaCodice", "rate",
                 {"INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                  "VALUES ('22', 'IVA ORDINARIA', 22)"},
                 "22", {"UPDATE CODICI_IVA SET ALIQUOTA=21 WHERE CODICE='22'"},
                 {"txtDescrizione=IVA ORDINARIA 22"}, {}, "Il codice IVA è stato modificato" + ricaricati,
                 {"txtCodice=22", "txtDescrizione=IVA ORDINARIA 22", "txtAliquota=21"},
                 "SELECT CODICE || '|' || DESCRIZIONE || '|' || ALIQUOTA FROM CODICI_IVA",
                 "22|IVA ORDINARIA|21", "22|IVA ORDINARIA 22|21"},
                {"frmIvaCodice", "description",
                 {"INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                  "VALUES ('22', 'IVA ORDINARIA', 22)"},
                 "22", {"UPDATE CODICI_IVA SET DESCRIZIONE='ORDINARIA' WHERE CODICE='22'"},
                 {"txtAliquota=20"}, {}, "Il codice IVA è stato modificato" + ricaricati,
                 {"txtDescrizione=ORDINARIA", "txtAliquota=20"},
                 "SELECT CODICE || '|' || DESCRIZIONE || '|' || ALIQUOTA FROM CODICI_IVA",
                 "22|ORDINARIA|22", "22|ORDINARIA|20"},
                {"frmSoggettiCategoria", "cycles",
                 {"INSERT INTO SOGGETTI_TIPO (TipoSoggetto, Azione) VALUES ('GROSSISTA', 'A')"},
                 "GROSSISTA", {"UPDATE SOGGETTI_TIPO SET Azione='AP' WHERE TipoSoggetto='GROSSISTA'"},
                 {"chkAzione_2=click"}, {"Memorizzare questa tipologia senza una icona associata?"},
                 "La tipologia è stata modificata" + ricaricati,
                 {"chkAzione_0=1", "chkAzione_1=1", "chkAzione_2=0"},
                 "SELECT TipoSoggetto || '|' || Azione FROM SOGGETTI_TIPO WHERE TipoSoggetto='GROSSISTA'",
                 "GROSSISTA|AP", "GROSSISTA|AP"},
                {"frmSoggettiCategoria", "icon",
                 {"INSERT INTO SOGGETTI_TIPO (TipoSoggetto, Azione) VALUES ('GROSSISTA', 'A')"},
                 "GROSSISTA", {"UPDATE SOGGETTI_TIPO SET Icona=? WHERE TipoSoggetto='GROSSISTA'"},
                 {"chkAzione_1=click", "icona"}, {}, "La tipologia è stata modificata" + ricaricati,
                 {"imgIcona=#ff0000", "chkAzione_0=1", "chkAzione_1=1"},
                 "SELECT TipoSoggetto || '|' || Azione || '|' || CASE WHEN Icona=? THEN 'altra' WHEN Icona "
                 "IS NULL THEN 'nessuna' ELSE 'nostra' END FROM SOGGETTI_TIPO WHERE TipoSoggetto='GROSSISTA'",
                 "GROSSISTA|A|altra", "GROSSISTA|AP|altra"},
                // The icon this try does not write is shown as stored too.
                {"frmSoggettiCategoria", "cycles and icon",
                 {"INSERT INTO SOGGETTI_TIPO (TipoSoggetto, Azione) VALUES ('GROSSISTA', 'A')"},
                 "GROSSISTA",
                 {"UPDATE SOGGETTI_TIPO SET Azione='AP', Icona=? WHERE TipoSoggetto='GROSSISTA'"},
                 {"chkAzione_2=click"}, {"Memorizzare questa tipologia senza una icona associata?"},
                 "La tipologia è stata modificata" + ricaricati,
                 {"imgIcona=#ff0000", "chkAzione_0=1", "chkAzione_1=1", "chkAzione_2=0"},
                 "SELECT TipoSoggetto || '|' || Azione || '|' || CASE WHEN Icona=? THEN 'altra' WHEN Icona "
                 "IS NULL THEN 'nessuna' ELSE 'nostra' END FROM SOGGETTI_TIPO "
                 "WHERE TipoSoggetto='GROSSISTA'",
                 "GROSSISTA|AP|altra", "GROSSISTA|AP|altra"},
                {"frmReperibili", "icon",
                 {"INSERT INTO REPERIBILI_COSTANTI (ConstReperibile) VALUES ('SKYPE')"},
                 "SKYPE", {"UPDATE REPERIBILI_COSTANTI SET Icona=? WHERE ConstReperibile='SKYPE'"}, {"icona"},
                 {}, "La voce è stata modificata" + ricaricati, {"imgIcona=#ff0000", "txtReperibile=SKYPE"},
                 "SELECT ConstReperibile || '|' || CASE WHEN Icona=? THEN 'altra' WHEN Icona IS NULL THEN "
                 "'nessuna' ELSE 'nostra' END FROM REPERIBILI_COSTANTI WHERE ConstReperibile='SKYPE'",
                 "SKYPE|altra", "SKYPE|altra"},
        };
        for (const QString &engine : db::testing::engines()) {
            for (const Caso &c : casi) {
                // The expected boxes are the questions asked before the write, followed by the
                // sentence.
                QTest::newRow(qPrintable(engine + ", " + c.nome + ", " + c.caso))
                        << engine << c.nome << c.righe << c.chiave << c.altra << c.digitati
                        << (c.domande + QStringList{c.frase}) << c.mostrati << c.lettura << c.salvata
                        << c.finale;
            }
        }
    }
    void rowChangedOnAnotherWorkstation()
    {
        QFETCH(QString, engine);
        QFETCH(QString, nome);
        QFETCH(QStringList, righe);
        QFETCH(QString, chiave);
        QFETCH(QStringList, altra);
        QFETCH(QStringList, digitati);
        QFETCH(QStringList, attesi);
        QFETCH(QStringList, mostrati);
        QFETCH(QString, lettura);
        QFETCH(QString, salvata);
        QFETCH(QString, finale);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        usa(database, righe);
        db::testing::AltraConnessione altraPostazione(database);
        QVERIFY2(altraPostazione.isOpen(), qPrintable(altraPostazione.error().text()));
        // Two icons told apart by their colour: the other workstation's red, this window's blue.
        QTemporaryDir cartella;
        // Writes a 16x16 icon filled with one colour into the temporary folder and returns its
        // path, or an empty path when it cannot be saved.
        const auto icona = [&cartella](const QString &file, const QColor &colore) {
            QImage immagine(16, 16, QImage::Format_ARGB32);
            immagine.fill(colore);
            const QString percorso = cartella.filePath(file);
            return immagine.save(percorso, "ICO") ? percorso : QString();
        };
        // The red icon's bytes are what the other workstation stores.
        QFile rossa(icona("rossa.ico", Qt::red));
        QVERIFY(rossa.open(QIODevice::ReadOnly));
        const QByteArray iconaAltra = rossa.readAll();
        // A statement with a '?' gets the red icon's bytes bound, so a reading query's CASE tells
        // 'altra' (the red icon) from 'nessuna' (no icon) and 'nostra' (any other icon).
        const auto parametri = [&iconaAltra](const QString &sql) {
            return sql.contains('?') ? QVariantList{iconaAltra} : QVariantList();
        };
        const auto leggi = [&] { return programma->colonna(lettura, parametri(lettura)); };
        // Reads what a control shows, according to its type: a line edit's text, a check box as
        // "1" or "0", a label's picture as the name of its top-left pixel's colour (red reads
        // "#ff0000"), otherwise its "Text" property. A name with no control reads as "<nessun
        // controllo>".
        const auto mostrato = [this](const QString &nomeControllo) -> QString {
            QWidget *w = controllo(form, nomeControllo);
            if (auto *box = qobject_cast<QLineEdit *>(w))
                return box->text();
            if (auto *box = qobject_cast<QCheckBox *>(w))
                return box->isChecked() ? "1" : "0";
            if (auto *label = qobject_cast<QLabel *>(w))
                return label->pixmap().isNull() ? QString()
                                                : label->pixmap().toImage().pixelColor(0, 0).name();
            return w ? w->property("Text").toString() : QString("<nessun controllo>");
        };
        // Answers the icon file dialog: the "icona" step queues the blue icon's path before the
        // icon button is clicked.
        platform::FakeFileChooser chooser;

        form = apri(nome, nome);
        QVERIFY(form);
        auto *elenco = form->findChild<widgets::QV_ListBox *>();
        QVERIFY(elenco->selectByKey(chiave));
        premi(form, "Modifica");
        QCOMPARE(pulsantiVisibili(form), Modifica);
        // The other workstation changes the row only after this window has entered its edit, so
        // what the window loaded is now stale.
        for (const QString &sql : altra)
            QVERIFY(masterfixture::esegui(altraPostazione.db(), sql, parametri(sql)));
        // Each step is either "icona", "box=click" for a check box, or "box=text" typed into a
        // line edit.
        for (const QString &d : digitati) {
            if (d == "icona") {
                chooser.answers.enqueue(icona("blu.ico", Qt::blue));
                controllo<QPushButton>(form, "cmdSogliaIcona")->click();
            } else if (d.endsWith("=click")) {
                controllo<QCheckBox>(form, d.section('=', 0, 0))->click();
            } else {
                controllo<QLineEdit>(form, d.section('=', 0, 0))->setText(d.section('=', 1));
            }
        }
        premi(form, "Conferma"); // each question answered Yes

        QCOMPARE(prompter->texts(), attesi);
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        // The refused write leaves the row exactly as the other workstation left it.
        QCOMPARE(leggi(), QStringList{salvata});
        QCOMPARE(pulsantiVisibili(form), Modifica);
        for (const QString &m : mostrati)
            QCOMPARE(m.section('=', 0, 0) + "=" + mostrato(m.section('=', 0, 0)), m);
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        // The edit goes on, so its claim on the row is still held: exactly one on the server.
        if (engine == db::testing::Postgres)
            QCOMPARE(claimSulServer(database.db()), 1);

        // The record is cleared so the second "Conferma" is judged on its own boxes: questions may
        // come again, but no exclamation may.
        prompter->messages.clear();
        premi(form, "Conferma");
        for (const platform::Message &m : std::as_const(prompter->messages))
            QVERIFY2(m.icon != platform::MsgIcon::Exclamation, qPrintable(m.text));
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QCOMPARE(leggi(), QStringList{finale});
    }

    // While browsing, "Chiudi" closes at once without asking. Deferred deletes are flushed before
    // checking that the window is gone and that its button has left the main window's list.
    void chiudiClosesABrowsingWindowWithoutAsking()
    {
        form = apri("Categorie Articoli", "frmArticoliCategoria");
        QVERIFY(fixture::pulsantiLista(programma->main).contains("frmArticoliCategoria"));
        premi(form, "Chiudi");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(prompter->messages.isEmpty());
        QVERIFY(!core::loaded("frmArticoliCategoria"));
        QVERIFY(!fixture::pulsantiLista(programma->main).contains("frmArticoliCategoria"));
        form = nullptr;
    }
};

QTEST_MAIN(tst_Categorie)
#include "tst_categorie.moc"
