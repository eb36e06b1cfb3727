/*
 * Drives the VAT-code window through the code-table helpers; each test opens it on a fresh program
 * fixture with a fake prompter that records message boxes instead of showing them. Tests seed
 * CODICI_IVA and the article and subject tables with SQL, press the window's buttons, then compare
 * the prompter's texts and icons, the visible button set, and the table read back as
 * CODICE|DESCRIZIONE|ALIQUOTA lines. Engine-driven tests repeat on each test database and release
 * programma before that database goes away. One test runs only on Postgres, with a second
 * connection acting as another workstation.
 */
#include "codetabletest.h"

#include "app/core/adojet_conn.h"
#include "app/core/modintegrita.h"
#include "platform/widgets/txteuroqv.h"

#include <QScopeGuard>

using namespace codetest;

// The VAT-code window: the typed code, description and rate with their checks, the code that
// may be changed, the database refusing a code already in use, and the delete with its check.
class tst_Iva : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init for every test function, so no rows or open transaction carry over from one
    // test to the next.
    std::unique_ptr<masterfixture::Programma> programma;
    // Collects the message boxes the window raises; tests read its texts, its last entry's icon
    // and title, and queue answers in advance for questions such as the delete confirmation.
    std::unique_ptr<platform::FakePrompter> prompter;
    // Set by apri in each test and cleared in cleanup, so no test reaches a window left over from
    // an earlier one.
    ChildForm *form = nullptr;

    // Each accessor looks its control up on form by the name given, at every call, so they are
    // only usable after apri has set form.
    widgets::QV_ListBox *lista() { return controllo<widgets::QV_ListBox>(form, "lstvwTipologia"); }
    QLineEdit *txtCodice() { return controllo<QLineEdit>(form, "txtCodice"); }
    QLineEdit *txtDescrizione() { return controllo<QLineEdit>(form, "txtDescrizione"); }
    widgets::txtEuroQV *txtAliquota() { return controllo<widgets::txtEuroQV>(form, "txtAliquota"); }
    QWidget *fraEnabled() { return controllo(form, "fraEnabled"); }

    // Seeds three codes whose text order differs from their numeric order, which is what
    // listsCodesInTextOrder relies on.
    void dati()
    {
        QVERIFY(programma->esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                                  "('4', 'IVA 4%', 4), ('10', 'IVA 10%', 10), ('22', 'IVA 22%', 22)"));
    }
    // Sorted by CODICE as text, so "10" comes before "22" and "22" before "4". The rate is
    // concatenated as stored, so 22 reads "22" and a whole number shows with no decimals.
    QStringList codici()
    {
        return programma->colonna("SELECT CODICE || '|' || DESCRIZIONE || '|' || ALIQUOTA FROM CODICI_IVA "
                                  "ORDER BY CODICE");
    }

private slots:
    // Builds a new program and prompter for each test function and each data row.
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
    }

    // Also clears form, whose window went with programma, so a stale pointer is never reused.
    void cleanup()
    {
        prompter.reset();
        programma.reset();
        form = nullptr;
    }

    // CODICE is text, so the list comes out "10", "22", "4": "4" sorts after "22" because '4' is
    // greater than '2'.
    void listsCodesInTextOrder()
    {
        dati();
        form = apri("Codici IVA", "frmIvaCodice");
        QCOMPARE(form->windowTitle(), QString("Codici IVA"));
        QCOMPARE(platform::testing::rows(lista()),
                 (QStringList{"10|IVA 10%|10", "22|IVA 22%|22", "4|IVA 4%|4"}));
        // In the browse state the edit frame is both hidden and disabled.
        QVERIFY(!fraEnabled()->isVisible());
        QVERIFY(!fraEnabled()->isEnabled());
    }

    void addingStoresCodeAndDescriptionUpperCased()
    {
        form = apri("Codici IVA", "frmIvaCodice");
        premi(form, "Aggiungi");
        // Aggiungi swaps the list for the edit frame and presets the rate box to "0".
        QVERIFY(fraEnabled()->isVisible());
        QVERIFY(fraEnabled()->isEnabled());
        QVERIFY(!lista()->isVisible());
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QCOMPARE(txtAliquota()->text(), QString("0"));
        // Any character goes into the code: it has no key filter.
        digita(txtCodice(), "es'a è");
        txtDescrizione()->setText("esente art. 10");
        // Code and description are stored upper-cased, "è" included, and the untouched rate box
        // stores 0.
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(codici(), QStringList{"ES'A È|ESENTE ART. 10|0"});
        QCOMPARE(platform::testing::rows(lista()), QStringList{"ES'A È|ESENTE ART. 10|0"});
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(!fraEnabled()->isEnabled());
    }

    // Each row fills the fields up to the one that should fail, so the message shows which check
    // is reached first: code, then description, then rate present, then rate numeric ("2-2" is
    // not).
    void checksComeInOrder_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("no code") << ""
                                 << ""
                                 << ""
                                 << "Inserire il codice prima di procedere";
        QTest::newRow("no description") << "22"
                                        << ""
                                        << ""
                                        << "Inserire la descrizione prima di procedere";
        QTest::newRow("no rate") << "22"
                                 << "Ordinaria"
                                 << ""
                                 << "Inserire l'aliquota prima di procedere";
        QTest::newRow("rate not a number")
                << "22"
                << "Ordinaria"
                << "2-2"
                << "Inserire un valore numerico come aliquota IVA prima di procedere";
    }

    // Every failing check gives one Information box, keeps the edit buttons and writes nothing.
    void checksComeInOrder()
    {
        QFETCH(QString, codice);
        QFETCH(QString, descrizione);
        QFETCH(QString, aliquota);
        QFETCH(QString, messaggio);
        form = apri("Codici IVA", "frmIvaCodice");
        premi(form, "Aggiungi");
        txtCodice()->setText(codice);
        txtDescrizione()->setText(descrizione);
        txtAliquota()->setText(aliquota);
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), QStringList{messaggio});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QVERIFY(codici().isEmpty());
    }

    // Whole values from 0 to 100 are saved. "12,5" and "13.5" get the Exclamation box that the
    // field is not valid; -4, 101, 2147483647 (the largest 32-bit signed value) and 2147483648 get
    // the Information box asking for a numeric rate.
    void rateIsStoredAsAWholeNumber_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<int>("icona");
        QTest::addColumn<QStringList>("salvati");
        const QString nonValido = QStringLiteral("Il valore del campo Aliquota non è valido.");
        const QString nonAliquota
                = QStringLiteral("Inserire un valore numerico come aliquota IVA prima di procedere");
        const int esclamativo = int(platform::MsgIcon::Exclamation);
        const int informativo = int(platform::MsgIcon::Information);
        // Every case runs once per engine, its row name prefixed with the engine name.
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " whole") << engine << "22" << "" << 0 << QStringList{"X|PROVA|22"};
            QTest::newRow(e + " zero") << engine << "0" << "" << 0 << QStringList{"X|PROVA|0"};
            QTest::newRow(e + " a hundred") << engine << "100" << "" << 0 << QStringList{"X|PROVA|100"};
            QTest::newRow(e + " a fraction") << engine << "12,5" << nonValido << esclamativo << QStringList();
            QTest::newRow(e + " a decimal point")
                    << engine << "13.5" << nonValido << esclamativo << QStringList();
            // A percentage outside 0 to 100 is no rate.
            QTest::newRow(e + " negative") << engine << "-4" << nonAliquota << informativo << QStringList();
            QTest::newRow(e + " above a hundred")
                    << engine << "101" << nonAliquota << informativo << QStringList();
            QTest::newRow(e + " the largest the column holds")
                    << engine << "2147483647" << nonAliquota << informativo << QStringList();
            QTest::newRow(e + " beyond the column")
                    << engine << "2147483648" << nonAliquota << informativo << QStringList();
        }
    }

    // A rate is a whole percentage from 0 to 100: anything else stays in the box, refused, and
    // the window stays in its edit state.
    void rateIsStoredAsAWholeNumber()
    {
        QFETCH(QString, engine);
        QFETCH(QString, aliquota);
        QFETCH(QString, messaggio);
        QFETCH(int, icona);
        QFETCH(QStringList, salvati);
        // Opens the engine's test database; the guard below, declared after it, is destroyed
        // first, so programma is released before database is torn down.
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        form = apri("Codici IVA", "frmIvaCodice");
        premi(form, "Aggiungi");
        txtCodice()->setText("X");
        txtDescrizione()->setText("Prova");
        txtAliquota()->setText(aliquota);
        premi(form, "Conferma");
        // A saved rate raises no box at all.
        QCOMPARE(prompter->texts(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        QCOMPARE(codici(), salvati);
        if (!messaggio.isEmpty()) {
            QCOMPARE(int(prompter->last().icon), icona);
            QCOMPARE(pulsantiVisibili(form), Modifica);
            // The refused text is left in the box exactly as typed.
            QCOMPARE(txtAliquota()->text(), aliquota);
        }
    }

    // A changed code is the old code deleted: while an article or a subject names it the change
    // is refused with the deletion's box and nothing is written, the edit staying for another
    // try; a code nobody names is changed. Keys compare ignoring case: the same code written in
    // other letters is no change.
    void aChangedCodeIsTheOldCodeDeleted_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("codice");     // the row edited
        QTest::addColumn<QString>("nuovo");      // the code typed
        QTest::addColumn<QStringList>("nomi");   // the rows that name a code
        QTest::addColumn<QString>("righe");      // the box's table lines; none: saved
        QTest::addColumn<QStringList>("salvati");
        // The table after a refused change: untouched. Lowercase "es" sorts after the digit codes.
        const QStringList prima{"10|IVA 10%|10", "22|IVA 22%|22", "4|IVA 4%|4", "es|ESENTE|0"};
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " an article names it")
                    << engine << "10" << "11"
                    << QStringList{"INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, IVA_CODICE) VALUES ('A1', '10')"}
                    << "Nome tabella: ANAGRAFICA ARTICOLI (1 record)\n" << prima;
            QTest::newRow(e + " a subject names it")
                    << engine << "10" << "11"
                    << QStringList{"INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, IVA_CODICE) VALUES ('S1', '10')"}
                    << "Nome tabella: ANAGRAFICA SOGGETTI (1 record)\n" << prima;
            // 'ES', 'Es' and 'eS' all count as naming 'es': two articles and one subject, each
            // table reported with its own count.
            QTest::newRow(e + " articles and a subject name it in other letters")
                    << engine << "es" << "E"
                    << QStringList{"INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, IVA_CODICE) VALUES "
                                   "('A1', 'ES'), ('A2', 'Es')",
                                   "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, IVA_CODICE) VALUES ('S1', 'eS')"}
                    << "Nome tabella: ANAGRAFICA ARTICOLI (2 record)\n"
                       "Nome tabella: ANAGRAFICA SOGGETTI (1 record)\n"
                    << prima;
            // References to 22 and 4 do not hold 10, so 10 becomes 11 with the new rate 9 and
            // sorts first.
            QTest::newRow(e + " rows name other codes")
                    << engine << "10" << "11"
                    << QStringList{"INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, IVA_CODICE) VALUES ('A1', '22')",
                                   "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, IVA_CODICE) VALUES ('S1', '4')"}
                    << "" << QStringList{"11|IVA 10%|9", "22|IVA 22%|22", "4|IVA 4%|4", "es|ESENTE|0"};
            // Typing "es" over "es" is saved as "ES" with rate 9 even though an article names
            // 'es', since the key is not changed.
            QTest::newRow(e + " the same code in capitals")
                    << engine << "es" << "es"
                    << QStringList{"INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, IVA_CODICE) VALUES ('A1', 'es')"}
                    << "" << QStringList{"10|IVA 10%|10", "22|IVA 22%|22", "4|IVA 4%|4", "ES|ESENTE|9"};
        }
    }

    void aChangedCodeIsTheOldCodeDeleted()
    {
        QFETCH(QString, engine);
        QFETCH(QString, codice);
        QFETCH(QString, nuovo);
        QFETCH(QStringList, nomi);
        QFETCH(QString, righe);
        QFETCH(QStringList, salvati);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        dati();
        // A lowercase code added straight through SQL, which the window itself would upper-case.
        QVERIFY(programma->esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('es', 'ESENTE', 0)"));
        for (const QString &sql : nomi)
            QVERIFY(programma->esegui(sql));
        // Articles and subjects that name a code, merged and sorted; compared before and after to
        // prove that the refusal or the save neither rewrote nor removed any reference.
        const auto riferimenti = [this] {
            return programma->colonna("SELECT CODICE || '|' || IVA_CODICE FROM ARTICOLI_ANAGRAFICA UNION ALL "
                                      "SELECT CODICE_SOGGETTO || '|' || IVA_CODICE FROM SOGGETTI_ANAGRAFICA "
                                      "ORDER BY 1");
        };
        const QStringList nominati = riferimenti();
        form = apri("Codici IVA", "frmIvaCodice");
        // Fails the row if the code to edit is not in the list.
        QVERIFY(lista()->selectByKey(codice));
        premi(form, "Modifica");
        txtCodice()->setText(nuovo);
        txtAliquota()->setText("9");
        premi(form, "Conferma");
        QCOMPARE(codici(), salvati);
        QCOMPARE(riferimenti(), nominati);
        if (righe.isEmpty()) {
            QVERIFY2(prompter->messages.isEmpty(), qPrintable(prompter->texts().join('|')));
            QCOMPARE(pulsantiVisibili(form), Consultazione);
            return;
        }
        // The box lists one line per referencing table between its heading and its closing
        // sentence.
        QCOMPARE(prompter->texts(), QStringList{"Violazione dell'integrità referenziale dei dati per:\n" + righe
                                                + "Impossibile eliminare il record!"});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        // The edit stays as typed, for another code or "Annulla"; nothing is held by the refusal.
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QCOMPARE(txtCodice()->text(), nuovo);
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        // With the original code back, the save is only a rate change, which goes through with
        // references present and adds no box; the stored rate then reads 9.
        txtCodice()->setText(codice);
        premi(form, "Conferma");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QCOMPARE(programma->colonna("SELECT ALIQUOTA FROM CODICI_IVA WHERE CODICE=?", {codice}), QStringList{"9"});
    }

    // On the server a save of another workstation that stores the code, not committed yet, holds
    // it as every save holds a code it stores: the change of the code is refused at once, in the
    // deletion's words, with nothing written; once that save has ended the change goes through.
    void aChangedCodeMeetsASaveInProgressAtOnce()
    {
        // Runs only on Postgres.
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        dati();
        // A wait for the other save would end on this time-out, with another error.
        QSqlQuery tempo(programma->db());
        QVERIFY(tempo.exec(QStringLiteral("SET statement_timeout = '2s'")));
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        form = apri("Codici IVA", "frmIvaCodice");
        QVERIFY(lista()->selectByKey("10"));
        premi(form, "Modifica");
        txtCodice()->setText("11");

        // A separate connection wrapper on the other connection, with its own transaction, stands
        // for the other workstation.
        ADOjet_Conn altraPostazione;
        altraPostazione.Connetti(altra.db());
        QVERIFY(altraPostazione.GestioneCommit(ADOjet_Conn::BeginTransaction));
        // Holds code "10" inside that uncommitted transaction; the check requires both a usable
        // outcome and the value true.
        const Esito<bool> tenuto = core::TieniRiferimento(altraPostazione, QStringLiteral("CODICI_IVA"),
                                                          QStringLiteral("CODICE"), QStringLiteral("10"));
        QVERIFY(tenuto && *tenuto);
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), QStringList{"Il record è in uso da un salvataggio in corso su un'altra "
                                                "postazione: impossibile eliminarlo o modificarlo ora"});
        QCOMPARE(pulsantiVisibili(form), Modifica);
        // Ending the other save by rollback leaves all three codes as seeded.
        QVERIFY(altraPostazione.GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QCOMPARE(codici(), (QStringList{"10|IVA 10%|10", "22|IVA 22%|22", "4|IVA 4%|4"}));

        // The same edit, confirmed again, now renames 10 to 11 with no second box.
        premi(form, "Conferma");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(codici(), (QStringList{"11|IVA 10%|10", "22|IVA 22%|22", "4|IVA 4%|4"}));
    }

    // The window raises no duplicate check of its own here; the save reaches the database, and its
    // refusal comes as one Critical box titled "Intercettazione Errori DATI".
    void aCodeInUseIsRefusedByTheDatabase()
    {
        dati();
        form = apri("Codici IVA", "frmIvaCodice");
        premi(form, "Aggiungi");
        txtCodice()->setText("22");
        txtDescrizione()->setText("doppione");
        premi(form, "Conferma");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().title, QString("Intercettazione Errori DATI"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Critical);
        // The edit stays, to be corrected.
        QCOMPARE(pulsantiVisibili(form), Modifica);
        // Changing the code is enough to save: description upper-cased to "DOPPIONE", rate left at
        // the preset 0, and no new box.
        txtCodice()->setText("5");
        premi(form, "Conferma");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(codici(), (QStringList{"10|IVA 10%|10", "22|IVA 22%|22", "4|IVA 4%|4", "5|DOPPIONE|0"}));
    }

    // Annulla drops the typed "99" and returns to browsing with the frame hidden and disabled.
    void cancelLeavesEverythingAsItWas()
    {
        dati();
        form = apri("Codici IVA", "frmIvaCodice");
        premi(form, "Modifica");
        txtCodice()->setText("99");
        premi(form, "Annulla");
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(!fraEnabled()->isVisible());
        QVERIFY(!fraEnabled()->isEnabled());
        QCOMPARE(codici(), (QStringList{"10|IVA 10%|10", "22|IVA 22%|22", "4|IVA 4%|4"}));
    }

    // An article reference refuses the delete before any question, while a subject reference alone
    // lets the confirmation appear and the delete go through.
    void deleteIsRefusedOnlyForCodesArticlesUse_data()
    {
        QTest::addColumn<QString>("riferimento");
        QTest::addColumn<QStringList>("testi");
        QTest::addColumn<bool>("eliminato");
        QTest::newRow("used by an article")
                << "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, IVA_CODICE) VALUES ('A1', 'l''22')"
                << QStringList{"Violazione dell'integrità referenziale dei dati per:\n"
                               "Nome tabella: ANAGRAFICA ARTICOLI (1 record)\n"
                               "Impossibile eliminare il record!"}
                << false;
        QTest::newRow("used by a subject only")
                << "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, IVA_CODICE) VALUES ('S1', 'l''22')"
                << QStringList{"Confermare l'eliminazione di L'22?"} << true;
    }

    void deleteIsRefusedOnlyForCodesArticlesUse()
    {
        QFETCH(QString, riferimento);
        QFETCH(QStringList, testi);
        QFETCH(bool, eliminato);
        // The doubled quote stores the code L'22; the references below write it as 'l''22',
        // matched ignoring case.
        QVERIFY(programma->esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES "
                                  "('L''22', 'CON APOSTROFO', 22), ('4', 'IVA 4%', 4)"));
        QVERIFY(programma->esegui(riferimento));
        form = apri("Codici IVA", "frmIvaCodice");
        QVERIFY(lista()->selectByKey("L'22"));
        // Queued before Elimina so the confirmation, when asked, is answered Yes; in the refused
        // case it stays unused.
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Elimina");
        QCOMPARE(prompter->texts(), testi);
        QCOMPARE(programma->colonna("SELECT CODICE FROM CODICI_IVA ORDER BY CODICE"),
                 eliminato ? QStringList{"4"} : (QStringList{"4", "L'22"}));
        // The list follows the table: one row left after a delete, both rows when refused.
        QCOMPARE(lista()->rowCount(), eliminato ? 1 : 2);
    }

    // A transaction opened on the shared connection before Modifica stands for another window's
    // open work.
    void noticeBeforeAnEditWhileAnotherTransactionIsOpen()
    {
        dati();
        form = apri("Codici IVA", "frmIvaCodice");
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        // Created after the transaction is begun; its count must reach exactly 1 when Modifica is
        // pressed.
        NotaTransazione nota;
        QVERIFY(lista()->selectByKey("4"));
        premi(form, "Modifica");
        QCOMPARE(nota.mostrata, 1);
        QCOMPARE(txtCodice()->text(), QString("4"));
        txtDescrizione()->setText("ridotta");
        premi(form, "Conferma");
        // The notice does not stop the edit: the save runs without any box.
        QVERIFY(prompter->messages.isEmpty());
        // The change belongs to the other window's transaction.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QCOMPARE(codici(), (QStringList{"10|IVA 10%|10", "22|IVA 22%|22", "4|IVA 4%|4"}));
    }
};

// QTEST_MAIN supplies main for this test class; the moc include is needed because a Q_OBJECT class
// is declared in this .cpp.
QTEST_MAIN(tst_Iva)
#include "tst_iva.moc"
