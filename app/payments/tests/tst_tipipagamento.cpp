/*
 * Exercises the payment types window against a fresh database for each test, driving it as a user
 * does: buttons pressed by their label, text typed into boxes, answers queued on a fake prompter.
 * Helpers insert categories, types, subjects and invoices straight into the tables, so the rows
 * exist before the window opens. Results are checked on screen and in the stored rows. Tests that
 * name an engine run once per supported database. Several tests open a second connection to the
 * same database to stand in for another workstation that commits, deletes, locks or holds a
 * transaction while the window is editing.
 */
#include "app/masterdata/tests/codetabletest.h"

#include "app/core/adojet_conn.h"
#include "app/core/bloccoriga.h"
#include "app/payments/frmpagamentianagrafica.h"
#include "app/payments/registrapagamenti.h"
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/txteuroqv.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>

#include <functional>

using namespace codetest;

// The payment types window: stepping through the types, a new type's defaults and its save,
// the checks of the data, the day rule, the code's uniqueness, modifying with the category
// check, deleting with the integrity check, the page switch, the close with a pending edit.
class tst_TipiPagamento : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init and dropped by cleanup, so each test starts on its own new database and
    // prompter.
    std::unique_ptr<masterfixture::Programma> programma;
    // Records every message the window shows, and answers questions from its queue; tests queue an
    // answer before the action that asks.
    std::unique_ptr<platform::FakePrompter> prompter;
    // Not owned: it is looked up among the loaded windows, and it is set back to null wherever the
    // window may be gone (cleanup, scope guards, after an unload).
    frmPagamentiAnagrafica *form = nullptr;

    // Registers the payment windows, then opens this one by name and takes the instance from the
    // loaded windows; every test that uses form calls this first.
    void apriFinestra()
    {
        payments::RegistraFinestrePagamenti();
        core::ApriFinestra("Anagrafica pagamenti", "frmPagamentiAnagrafica");
        form = qobject_cast<frmPagamentiAnagrafica *>(core::loaded("frmPagamentiAnagrafica"));
        QVERIFY(form);
    }
    // The category code is stored as both CAT and CODICE, so one argument names the category in
    // both.
    void categoria(const QString &cat, const QString &descrizione)
    {
        QVERIFY(programma->esegui("INSERT INTO CAT_PAGA (CAT, DESCRIZIONE, CODICE) VALUES (?, ?, ?)",
                                  {cat, descrizione, cat}));
    }
    // Defaults make a one-instalment type, interval 0, first deadline 0, both units 1, due day
    // "Nessuno", active. CAT_DESCR is stored as "Cat " plus the code, which differs from the
    // description categoria stores, so an expected row shows whether the window kept the type's
    // copy or took the category's.
    void tipo(const QString &codice, const QString &descrizione, const QString &cat, int rate = 1,
              int freq = 0, int gomFreq = 1, int inizio = 0, int gomInizio = 1,
              const QString &giorno = "Nessuno", const QString &note = {}, bool inattivo = false)
    {
        // A null note is stored as an empty string: with SQL's ||, a NULL Notes would make the
        // whole string built by salvato NULL.
        QVERIFY(programma->esegui("INSERT INTO TipiPagamenti (Codice, Descrizione, CAT, CAT_DESCR, NrRate, "
                                  "FREQ_SCAD, GoM_FREQ_SCAD, "
                                  "INIZIO_SCAD, GoM_INIZIO_SCAD, GiornoScad, Notes, fINATTIVO) VALUES "
                                  "(?,?,?,?,?,?,?,?,?,?,?,?)",
                                  {codice, descrizione, cat, "Cat " + cat, rate, freq, gomFreq, inizio,
                                   gomInizio, giorno, note.isNull() ? QString("") : note,
                                   inattivo ? 1 : 0}));
    }
    // The subject's code is "S-" plus the payment code, so each type gets at most one helper
    // subject without clashing.
    void soggetto(const QString &codicePagamento)
    {
        QVERIFY(programma->esegui("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, "
                                  "CodicePagamento) VALUES (?, ?, ?)",
                                  {"S-" + codicePagamento, "Rossi", codicePagamento}));
    }
    // Returns the first column of every row the query yields, in the database's order unless the
    // SQL sorts.
    QStringList righeDb(const QString &sql) { return programma->colonna(sql); }
    // Twelve columns joined by '|' in a fixed order: code, name, category, category copy,
    // inactive, instalments, interval, interval unit, first deadline, its unit, due day, notes. A
    // type with no row gives an empty string, since value(0) on an empty list is empty.
    QString salvato(const QString &codice)
    {
        return righeDb("SELECT Codice || '|' || Descrizione || '|' || CAT || '|' || CAT_DESCR || '|' || "
                       "fINATTIVO || '|' || NrRate || '|' || FREQ_SCAD || '|' || GoM_FREQ_SCAD || '|' || "
                       "INIZIO_SCAD || '|' || GoM_INIZIO_SCAD || '|' || GiornoScad || '|' || Notes "
                       "FROM TipiPagamenti WHERE Codice='"
                       + codice + "'")
                .value(0);
    }
    // The category chosen in its look-up box, as the user does.
    void scegliCategoria(const QString &cat)
    {
        // Typing alone does not choose: lookUpText must find the text among the categories, and
        // the test fails if it does not.
        form->cboCategoria->setText(cat);
        QVERIFY(form->cboCategoria->lookUpText());
    }
    // Fills the four main-section boxes the save checks; the category is chosen apart, through
    // scegliCategoria.
    void compila(const QString &codice, const QString &nome, const QString &rate, const QString &freq)
    {
        form->cboCodice->setText(codice);
        form->cboNome->setText(nome);
        form->txtNrRate->setText(rate);
        form->txtFreqScad->setText(freq);
    }

private slots:
    // Runs before each test function and before each data row.
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
    }

    // Also runs after a failed test, so the next one never sees a pointer to a window from a
    // closed program.
    void cleanup()
    {
        prompter.reset();
        programma.reset();
        form = nullptr;
    }

    // With two types the window opens on the last one stored, RB60, and shows every column of it;
    // "Indietro" on the first record stays there.
    void opensOnTheLastTypeAndSteps()
    {
        categoria("RB", "RICEVUTA BANCARIA");
        tipo("RD", "Rimessa diretta", "RB");
        // Interval unit 1 and first-deadline unit 0 show as optIntervallo[1] and optInizio[0]: the
        // stored value is the index of the checked option.
        tipo("RB60", "Ri.Ba. 30/60", "RB", 2, 1, 1, 30, 0, "Fine Mese", "a fine mese", true);
        apriFinestra();
        QCOMPARE(form->windowTitle(), QString("Tipi di pagamenti (Scadenze). Record 2 su 2"));
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QCOMPARE(form->cboCategoria->text(), QString("RB"));
        QCOMPARE(form->lblCatDesc->text(), QString("Cat RB"));
        QCOMPARE(form->cboCodice->text(), QString("RB60"));
        QCOMPARE(form->cboNome->text(), QString("Ri.Ba. 30/60"));
        QCOMPARE(form->chkInattivo->value(), 1);
        QCOMPARE(form->txtNrRate->text(), QString("2"));
        QCOMPARE(form->txtFreqScad->text(), QString("1"));
        QVERIFY(form->optIntervallo[1]->isChecked());
        QCOMPARE(form->txtInizio->text(), QString("30"));
        QVERIFY(form->optInizio[0]->isChecked());
        QCOMPARE(form->cboGiorno->currentText(), QString("Fine Mese"));
        QCOMPARE(form->txtNote->text(), QString("a fine mese"));
        // Browsing locks the main section and the inactive flag; only Aggiungi or Modifica unlock
        // them.
        QVERIFY(!form->fraLocked1->isEnabled());
        QVERIFY(!form->chkInattivo->isEnabled());

        premi(form, "Primo");
        QCOMPARE(form->cboCodice->text(), QString("RD"));
        QCOMPARE(form->txtNrRate->text(), QString("1"));
        QCOMPARE(form->cboGiorno->currentText(), QString("Nessuno"));
        QCOMPARE(form->windowTitle(), QString("Tipi di pagamenti (Scadenze). Record 1 su 2"));
        premi(form, "Indietro");
        QCOMPARE(form->cboCodice->text(), QString("RD"));
        premi(form, "Avanti");
        QCOMPARE(form->cboCodice->text(), QString("RB60"));
        // Stepping and opening show no message at all.
        QVERIFY(prompter->messages.isEmpty());
    }

    // The existing type is filled with values unlike the defaults, so every default seen after
    // Aggiungi comes from the window and not from the last record shown.
    void aNewTypeStartsFromTheDefaultsAndIsSaved()
    {
        categoria("RB", "RICEVUTA BANCARIA");
        tipo("RD", "Rimessa diretta", "RB", 3, 2, 0, 5, 0, "10", "x", true);
        apriFinestra();
        premi(form, "Aggiungi");
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QVERIFY(form->fraLocked1->isEnabled());
        QCOMPARE(form->cboCodice->text(), QString());
        QCOMPARE(form->cboCategoria->text(), QString());
        QCOMPARE(form->chkInattivo->value(), 0);
        QCOMPARE(form->txtNrRate->text(), QString("1"));
        QCOMPARE(form->txtFreqScad->text(), QString("0"));
        // A new type starts with both unit options at index 1, that is units 1 and 1 when saved.
        QVERIFY(form->optIntervallo[1]->isChecked());
        QCOMPARE(form->txtInizio->text(), QString("0"));
        QVERIFY(form->optInizio[1]->isChecked());
        QCOMPARE(form->cboGiorno->currentText(), QString("Nessuno"));
        QCOMPARE(form->txtNote->text(), QString());

        scegliCategoria("RB");
        // Choosing the category shows the category's own description, not a type's copy.
        QCOMPARE(form->lblCatDesc->text(), QString("RICEVUTA BANCARIA"));
        compila("rb30", "Ri.Ba. 30 gg", "2", "30");
        // Index 0 of the interval options is stored as GoM_FREQ_SCAD 0, as the expected row below
        // shows.
        form->optIntervallo[0]->click();
        form->txtNote->setText("nota");
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        // Traced field by field: "rb30" is stored as "RB30", the category copy is "RICEVUTA
        // BANCARIA" from CAT_PAGA, inactive 0, 2 instalments every 30, unit 0, first deadline 0 in
        // unit 1, "Nessuno", "nota".
        QCOMPARE(salvato("RB30"),
                 QString("RB30|Ri.Ba. 30 gg|RB|RICEVUTA BANCARIA|0|2|30|0|0|1|Nessuno|nota"));
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QCOMPARE(form->cboCodice->text(), QString("RB30"));
        // The new type becomes record 2 of 2 and is the one shown.
        QCOMPARE(form->windowTitle(), QString("Tipi di pagamenti (Scadenze). Record 2 su 2"));
    }

    // Each row lists the lines expected in the one correction message; an empty expectation means
    // the save must succeed.
    void dataIsCheckedBeforeTheSave_data()
    {
        QTest::addColumn<bool>("principale");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("freq");
        QTest::addColumn<QString>("digitata"); // typed over the chosen category, and the box left
        QTest::addColumn<QString>("righe");
        // One instalment may have interval 0, two may not; with interval 1 they pass.
        QTest::newRow("one instalment, interval 0") << true << "1" << "0" << QString() << QString();
        QTest::newRow("two instalments, interval 0")
                << true << "2" << "0" << QString()
                << "\tLa frequenza delle scadenze non può essere minore di 1.\n";
        QTest::newRow("two instalments, interval 1") << true << "2" << "1" << QString() << QString();
        QTest::newRow("no instalment") << true << "0" << "0" << QString()
                                       << "\tIl numero di rate non puo essere minore di 1.\n";
        // With only the instalments filled, the three missing main fields are listed in this
        // order: category, code, name.
        QTest::newRow("main section empty")
                << false << "1" << "0" << QString()
                << "\tInserire la Categoria del pagamento.\n\tInserire il Codice del pagamento.\n"
                   "\tInserire il Nome del pagamento.\n";
        // "XX" is typed over an accepted "RB" and the box is left, so the check at the save, not
        // the choice, must catch a category that does not exist.
        QTest::newRow("unknown category typed") << true << "1" << "0" << "XX"
                                                << "\tLa Categoria del pagamento inserita non esiste.\n";
    }

    void dataIsCheckedBeforeTheSave()
    {
        QFETCH(bool, principale);
        QFETCH(QString, rate);
        QFETCH(QString, freq);
        QFETCH(QString, digitata);
        QFETCH(QString, righe);
        categoria("RB", "RICEVUTA BANCARIA");
        apriFinestra();
        premi(form, "Aggiungi");
        // The main-section-empty row fills nothing but the instalments, so only the three missing
        // fields are reported.
        if (principale) {
            scegliCategoria("RB");
            compila("X1", "Prova", rate, freq);
        } else {
            form->txtNrRate->setText(rate);
        }
        if (!digitata.isEmpty()) {
            // Selecting all first makes the typed keys replace "RB" rather than append to it.
            form->cboCategoria->lineEdit()->selectAll();
            QTest::keyClicks(form->cboCategoria->lineEdit(), digitata);
            // Emitted by hand because the box does not lose focus in this test, and leaving the
            // box is what the window reacts to.
            emit form->cboCategoria->lineEdit()->editingFinished();
        }
        premi(form, "Conferma");
        // A passing row must store exactly the one type X1.
        if (righe.isEmpty()) {
            QVERIFY(prompter->messages.isEmpty());
            QCOMPARE(righeDb("SELECT Codice FROM TipiPagamenti"), QStringList{"X1"});
            return;
        }
        QCOMPARE(prompter->messages.size(), 1);
        // The header and the blank line are fixed; the rows give only the tab-indented lines after
        // it.
        QCOMPARE(prompter->last().text, "Correggere i seguenti dati prima di procedere.\n\n" + righe);
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QVERIFY(righeDb("SELECT Codice FROM TipiPagamenti").isEmpty());
        // The box keeps what was typed, so the user can correct it in place.
        if (!digitata.isEmpty())
            QCOMPARE(form->cboCategoria->text(), digitata);
    }

    // Typed text longer than a box takes is cut to its first characters, and the save goes through
    // without a message.
    void longNumbersAreCutToTheirFirstCharacters()
    {
        categoria("RB", "RICEVUTA BANCARIA");
        apriFinestra();
        premi(form, "Aggiungi");
        scegliCategoria("RB");
        compila("LUNGO", "Lungo", "123456", "1234567");
        form->txtInizio->setText("9876543");
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        // Traced: "123456" keeps 4 characters and becomes 1234, "1234567" and "9876543" keep 5 and
        // become 12345 and 98765.
        QCOMPARE(righeDb("SELECT NrRate || '|' || FREQ_SCAD || '|' || INIZIO_SCAD FROM TipiPagamenti"),
                 QStringList{"1234|12345|98765"});
    }

    // Each case runs once per engine that db::testing::engines lists, and the row name starts with
    // the engine.
    void wholeNumberBoxesRefuseWhatTheyCannotStore_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("messaggio");
        const QString nonValido = QStringLiteral("Il valore del campo %1 non è valido.");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // A comma and a dot are both tried as decimal separators.
            QTest::newRow(e + " instalments, a fraction")
                    << engine << "txtNrRate" << "2,5" << nonValido.arg("Nr Totale rate");
            QTest::newRow(e + " interval, a fraction")
                    << engine << "txtFreqScad" << "1,5" << nonValido.arg("In scadenza ogni");
            QTest::newRow(e + " first deadline, a fraction")
                    << engine << "txtInizio" << "0.5" << nonValido.arg("Prima scadenza");
            // 2147483648 is one above the largest 32-bit signed integer; the message gives the
            // limit with dot thousands separators.
            QTest::newRow(e + " instalments beyond the column")
                    << engine << "txtNrRate" << "2147483648"
                    << "Il valore del campo Nr Totale rate è troppo grande: il massimo è 2.147.483.647.";
        }
    }

    // A fraction is never cut to its whole part: the box keeps it, refused by name, and
    // nothing is stored.
    void wholeNumberBoxesRefuseWhatTheyCannotStore()
    {
        QFETCH(QString, engine);
        QFETCH(QString, casella);
        QFETCH(QString, testo);
        QFETCH(QString, messaggio);
        // The database for this row's engine; programma is pointed at it with usa before any row
        // is inserted.
        VENDARO_TEST_DATABASE(database, engine);
        // Locals are destroyed in reverse order, so this guard drops the program, and with it the
        // window, before the test database declared above goes away.
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        categoria("RB", "RICEVUTA BANCARIA");
        apriFinestra();
        premi(form, "Aggiungi");
        scegliCategoria("RB");
        compila("X1", "Prova", "2", "1");
        // The box is found by its object name, the string given in the row.
        auto *box = form->findChild<widgets::txtEuroQV *>(casella);
        QVERIFY(box);
        box->setText(testo);
        premi(form, "Conferma");
        // Exactly one message, naming the field by its label, with the exclamation icon.
        QCOMPARE(prompter->texts(), QStringList{messaggio});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(box->text(), testo);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QVERIFY(righeDb("SELECT Codice FROM TipiPagamenti").isEmpty());
    }

    // The code check only applies while adding; it returns true when the code must be refused and
    // the cursor kept in the box.
    void aTakenCodeKeepsTheUserInTheBox()
    {
        categoria("RB", "RICEVUTA BANCARIA");
        tipo("RB30", "Ri.Ba. 30", "RB");
        apriFinestra();
        // Browsing, the code box only looks types up.
        QVERIFY(!form->cboCodice_Validate());
        premi(form, "Aggiungi");
        form->cboCodice->setText("rb30");
        // "rb30" is refused against the stored "RB30": the check ignores case.
        QVERIFY(form->cboCodice_Validate());
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text, QString("Il codice inserito è già esistente"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        form->cboCodice->setText("rb60");
        // A free code passes without any further message.
        QVERIFY(!form->cboCodice_Validate());
        QCOMPARE(prompter->messages.size(), 1);
    }

    // Unlike the previous test, this one moves real focus, so the window must be active and the
    // box must actually hold focus first.
    void leavingTheCodeBoxChecksIt()
    {
        tipo("RB30", "Ri.Ba. 30", "RB");
        apriFinestra();
        premi(form, "Aggiungi");
        form->activateWindow();
        QApplication::setActiveWindow(form->window());
        form->cboCodice->lineEdit()->setFocus();
        // Focus is given asynchronously once the window activates, so the test waits instead of
        // checking at once.
        QVERIFY(QTest::qWaitFor([this] { return form->cboCodice->lineEdit()->hasFocus(); }));
        form->cboCodice->setText("RB30");
        // Moving focus to the name box is what triggers the check on the code box.
        form->cboNome->lineEdit()->setFocus();
        QCOMPARE(prompter->texts(), QStringList{"Il codice inserito è già esistente"});
        // After the refusal, focus comes back to the code box, possibly after queued events, hence
        // the retrying check.
        QTRY_VERIFY(form->cboCodice->lineEdit()->hasFocus());
        QCOMPARE(prompter->messages.size(), 1);
    }

    // Key by key: space, apostrophe, percent sign and the accented letter are dropped, while
    // letters, digits, '-' and '_' are kept, still lower case; upper case comes only at the save.
    void codeBoxTakesOnlyCodeCharacters()
    {
        apriFinestra();
        premi(form, "Aggiungi");
        digita(form->cboCodice->lineEdit(), "r b'30-_%è");
        QCOMPARE(form->cboCodice->text(), QString("rb30-_"));
    }

    // Counting in days, the due day cannot differ from the invoice date's day: choosing index 0 of
    // either unit option with a due day set warns once, resets the day to "Nessuno" and locks the
    // box.
    void daysLockTheDueDay()
    {
        apriFinestra();
        premi(form, "Aggiungi");
        form->cboGiorno->setCurrentText("Fine Mese");
        form->optInizio[0]->click();
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text,
                 QString("effettuando il calcolo delle scadenze con i giorni,\n"
                         "il giorno di scadenza non potrà essere diverso dal giorno della data fattura!"));
        QCOMPARE(form->cboGiorno->currentText(), QString("Nessuno"));
        QVERIFY(!form->cboGiorno->isEnabled());
        // "Nessuno" already: nothing to say.
        form->optIntervallo[0]->click();
        QCOMPARE(prompter->messages.size(), 1);
        // Still locked: the interval is still at index 0. It unlocks only once both options are at
        // index 1.
        form->optInizio[1]->click();
        QVERIFY(!form->cboGiorno->isEnabled());
        form->optIntervallo[1]->click();
        QVERIFY(form->cboGiorno->isEnabled());
    }

    void categoryChangeIsRefusedWhileSubjectsUseTheType_data()
    {
        QTest::addColumn<bool>("usato");
        QTest::newRow("used by a subject") << true;
        QTest::newRow("unused") << false;
    }

    // The same edit, moving RB30 from RB to BON, is refused when a subject uses the type and saved
    // when none does.
    void categoryChangeIsRefusedWhileSubjectsUseTheType()
    {
        QFETCH(bool, usato);
        categoria("RB", "RICEVUTA BANCARIA");
        categoria("BON", "BONIFICO");
        tipo("RB30", "Ri.Ba. 30", "RB");
        if (usato)
            soggetto("RB30");
        apriFinestra();
        premi(form, "Modifica");
        QCOMPARE(pulsantiVisibili(form), Modifica);
        // In an edit the code box is locked, so only the other fields change.
        QVERIFY(form->cboCodice->locked());
        scegliCategoria("BON");
        form->cboNome->setText("Bonifico 30");
        premi(form, "Conferma");
        if (usato) {
            QCOMPARE(prompter->messages.size(), 1);
            QCOMPARE(prompter->last().text,
                     QString("Violazione dell'integrità referenziale dei dati per:\n"
                             "Nome tabella: SOGGETTI ANAGRAFICA (1 record)\n"
                             "Non è possibili modificare la categoria di appartenenza \n"
                             "per un pagamento utilizzato in anagrafica soggetti!"));
            QCOMPARE(pulsantiVisibili(form), Modifica);
            // The refused move leaves every stored column as it was, the copy "Cat RB" included.
            QCOMPARE(salvato("RB30"), QString("RB30|Ri.Ba. 30|RB|Cat RB|0|1|0|1|0|1|Nessuno|"));
            return;
        }
        QVERIFY(prompter->messages.isEmpty());
        // The accepted move stores the new name, and the category copy is taken from BON's row.
        QCOMPARE(salvato("RB30"), QString("RB30|Bonifico 30|BON|BONIFICO|0|1|0|1|0|1|Nessuno|"));
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(!form->cboCodice->locked());
        QCOMPARE(form->cboNome->text(), QString("Bonifico 30"));
    }

    // On the server a subject that another workstation is filing under the type, not committed
    // yet, is not in the count made before the save: that save holds the type as every save
    // storing its code does, and the move, which holds the type against them before it counts
    // again, refuses in words that say why instead of moving a type that is about to be used.
    void categoryChangeWaitsForASubjectBeingFiled()
    {
        // Runs on Postgres only, since it relies on that server's row locks.
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        // Clears form too, because the program and its window go before the database does.
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        categoria("RB", "RICEVUTA BANCARIA");
        categoria("BON", "BONIFICO");
        tipo("RB30", "Ri.Ba. 30", "RB");
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        apriFinestra();
        premi(form, "Modifica");
        scegliCategoria("BON");
        QVERIFY(altra.db().transaction());
        QSqlQuery q(altra.db());
        // The other connection takes a key-share lock on the type, as a save storing its code
        // would, then files a subject under it without committing.
        QVERIFY(q.exec("SELECT 1 FROM TipiPagamenti WHERE Codice='RB30' FOR KEY SHARE"));
        QVERIFY(q.exec("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, CodicePagamento) "
                       "VALUES ('S1', 'Rossi', 'RB30')"));
        premi(form, "Conferma");
        // The move gets the in-use message instead of waiting or moving the type, and it stays in
        // its edit.
        QCOMPARE(prompter->texts(), QStringList{"Il record è in uso da un salvataggio in corso su un'altra "
                                                "postazione: impossibile eliminarlo o modificarlo ora"});
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QVERIFY(altra.db().commit());
        // Even after the subject is committed the type is unchanged, since the refused move wrote
        // nothing.
        QCOMPARE(salvato("RB30"), QString("RB30|Ri.Ba. 30|RB|Cat RB|0|1|0|1|0|1|Nessuno|"));
        // Leaves the edit before the guard closes the program.
        premi(form, "Annulla");
    }

    // Annulla after Modifica and after Aggiungi both write nothing, and the window shows the type
    // as stored again.
    void cancellingAnEditWritesNothing()
    {
        categoria("RB", "RICEVUTA BANCARIA");
        tipo("RB30", "Ri.Ba. 30", "RB");
        apriFinestra();
        premi(form, "Modifica");
        form->cboNome->setText("Altro");
        form->txtNrRate->setText("4");
        premi(form, "Annulla");
        premi(form, "Aggiungi");
        premi(form, "Annulla");
        QCOMPARE(righeDb("SELECT Codice || '|' || Descrizione || '|' || NrRate FROM TipiPagamenti"),
                 QStringList{"RB30|Ri.Ba. 30|1"});
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QCOMPARE(form->cboNome->text(), QString("Ri.Ba. 30"));
        QCOMPARE(form->txtNrRate->text(), QString("1"));
    }

    // With the code box emptied while browsing no type is named: "Modifica" has nothing to edit,
    // shows no box, keeps browsing and claims nothing.
    void modificaWithNoCodeDoesNothing_data() { db::testing::addEngineRows(); }
    // Runs once per engine through the rows added by db::testing::addEngineRows.
    void modificaWithNoCodeDoesNothing()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        categoria("RB", "RICEVUTA BANCARIA");
        tipo("RB30", "Ri.Ba. 30", "RB");
        apriFinestra();
        QLineEdit *codice = form->cboCodice->lineEdit();
        attiva(form);
        codice->setFocus();
        // Select all then Backspace empties the code box the way a user would, through the box's
        // own key handling.
        QTest::keyClick(codice, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(codice, Qt::Key_Backspace);
        QCOMPARE(form->cboCodice->text(), QString());

        premi(form, "Modifica");
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(!form->fraLocked1->isEnabled());
        // On Postgres no claim on the server is left behind by the attempt.
        if (engine == db::testing::Postgres)
            QCOMPARE(claimSulServer(database.db()), 0);
    }

    // On the server the type being edited is claimed until the edit ends; another workstation's
    // edit of it is refused at once and the window keeps browsing.
    void anotherWorkstationCannotEditTheSameType()
    {
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        categoria("RB", "RICEVUTA BANCARIA");
        tipo("RB30", "Ri.Ba. 30", "RB");
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        apriFinestra();
        // Set up with the other connection and the table and key to claim; verifica drives the
        // attempts and the exits listed below.
        codetest::BloccoAltraPostazione blocco;
        blocco.altra = altra.db();
        blocco.tabella = QStringLiteral("TIPIPAGAMENTI");
        blocco.chiave = QStringLiteral("RB30");
        // Checked when the other workstation's edit is refused: the section stays locked and the
        // name shown is the stored one.
        blocco.rifiutata = [&] {
            QVERIFY(!form->fraLocked1->isEnabled());
            QCOMPARE(form->cboNome->text(), QString("Ri.Ba. 30"));
        };
        // Three ways to end the edit: cancel, save a new name, and close the window answering Yes.
        blocco.uscite = {
                [&] { premi(form, "Annulla"); },
                [&] {
                    form->cboNome->setText("Ri.Ba. 30 gg");
                    premi(form, "Conferma");
                },
                [&] {
                    prompter->answers.enqueue(platform::MsgResult::Yes);
                    QVERIFY(form->Unload());
                },
        };
        blocco.verifica(form, *prompter);
        // The saving exit is the only one that writes, so its new name is what ends up stored.
        QCOMPARE(righeDb("SELECT Descrizione FROM TipiPagamenti"), QStringList{"Ri.Ba. 30 gg"});
    }

    // The type shown deleted on another workstation: "Modifica", "Conferma" of an edit begun
    // before, or "Elimina" tells it once, writes nothing, and the card browses the types as
    // stored now.
    void typeDeletedOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QStringList>("attesi");
        const QString frase = "Il tipo di pagamento è stato eliminato su un'altra postazione.";
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + ", Modifica")) << engine << "Modifica" << QStringList{frase};
            QTest::newRow(qPrintable(engine + ", Conferma")) << engine << "Conferma" << QStringList{frase};
            QTest::newRow(qPrintable(engine + ", Elimina"))
                    << engine << "Elimina" << QStringList{"Confermare l'eliminazione di RB30?", frase};
        }
    }
    // The other connection deletes RB30 while it is shown, and in the Conferma row while an edit
    // of it is open.
    void typeDeletedOnAnotherWorkstation()
    {
        QFETCH(QString, engine);
        QFETCH(QString, azione);
        QFETCH(QStringList, attesi);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        categoria("RB", "RICEVUTA BANCARIA");
        tipo("RD", "Rimessa diretta", "RB");
        tipo("RB30", "Ri.Ba. 30", "RB");
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        apriFinestra();
        QCOMPARE(form->cboCodice->text(), QString("RB30"));
        if (azione == "Conferma") {
            premi(form, "Modifica");
            QCOMPARE(pulsantiVisibili(form), Modifica);
            form->cboNome->setText("Ri.Ba. 30 gg");
        }
        QVERIFY(masterfixture::esegui(altra.db(), "DELETE FROM TipiPagamenti WHERE Codice='RB30'"));
        // Queued for every row, but only Elimina asks a question; the others show only the
        // deleted-type message.
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, azione);

        QCOMPARE(prompter->texts(), attesi);
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QVERIFY(!form->fraLocked1->isEnabled());
        // The window falls back to the one type still stored, record 1 of 1.
        QCOMPARE(form->cboCodice->text(), QString("RD"));
        QCOMPARE(form->cboNome->text(), QString("Rimessa diretta"));
        QCOMPARE(form->windowTitle(), QString("Tipi di pagamenti (Scadenze). Record 1 su 1"));
        QCOMPARE(righeDb("SELECT Codice || '|' || Descrizione FROM TipiPagamenti"),
                 QStringList{"RD|Rimessa diretta"});
        if (engine == db::testing::Postgres)
            QCOMPARE(claimSulServer(database.db()), 0);
        // No transaction is left open on the program's connection after the refusal.
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // The category's name is carried into the types by the categories window. An edit that
    // keeps the type's category leaves the copy as stored: a rename committed on another
    // workstation during the edit stays. A category chosen anew (in an edit or a new type) is
    // copied as its row stores it when the type is saved: renamed since it was chosen, by its new
    // name; deleted since, it is refused in words and nothing is written.
    void categoryRenamedDuringTheEdit_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("codice"); // the type modified, or added when not RB30
        QTest::addColumn<QString>("scelta"); // the category chosen during the edit, "" for none
        QTest::addColumn<QString>("dopo");   // what the other workstation commits after the choice
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QString>("atteso");
        const QStringList inesistente{"Correggere i seguenti dati prima di procedere.\n\n"
                                      "\tLa Categoria del pagamento inserita non esiste.\n"};
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + ", category kept"))
                    << engine << "RB30" << "" << "" << QStringList()
                    << "RB30|Ri.Ba. 30 gg|RB|Ricevuta bancaria|0|1|0|1|0|1|Nessuno|";
            QTest::newRow(qPrintable(engine + ", another category chosen"))
                    << engine << "RB30" << "BON" << "" << QStringList()
                    << "RB30|Ri.Ba. 30 gg|BON|BONIFICO|0|1|0|1|0|1|Nessuno|";
            QTest::newRow(qPrintable(engine + ", chosen category renamed after the choice"))
                    << engine << "RB30" << "BON"
                    << "UPDATE CAT_PAGA SET DESCRIZIONE='BONIFICO BANCARIO' WHERE CAT='BON'" << QStringList()
                    << "RB30|Ri.Ba. 30 gg|BON|BONIFICO BANCARIO|0|1|0|1|0|1|Nessuno|";
            QTest::newRow(qPrintable(engine + ", chosen category deleted after the choice"))
                    << engine << "RB30" << "BON" << "DELETE FROM CAT_PAGA WHERE CAT='BON'" << inesistente
                    << "RB30|Ri.Ba. 30|RB|Ricevuta bancaria|0|1|0|1|0|1|Nessuno|";
            QTest::newRow(qPrintable(engine + ", new type, category renamed after the choice"))
                    << engine << "BB60" << "BON"
                    << "UPDATE CAT_PAGA SET DESCRIZIONE='BONIFICO BANCARIO' WHERE CAT='BON'" << QStringList()
                    << "BB60|Ri.Ba. 30 gg|BON|BONIFICO BANCARIO|0|1|0|1|0|1|Nessuno|";
            QTest::newRow(qPrintable(engine + ", new type, category deleted after the choice"))
                    << engine << "BB60" << "BON" << "DELETE FROM CAT_PAGA WHERE CAT='BON'" << inesistente
                    << "";
        }
    }
    // Before any choice, the other connection renames RB and rewrites every RB type's copy to
    // "Ricevuta bancaria", so the edit starts from a row it did not load.
    void categoryRenamedDuringTheEdit()
    {
        QFETCH(QString, engine);
        QFETCH(QString, codice);
        QFETCH(QString, scelta);
        QFETCH(QString, dopo);
        QFETCH(QStringList, messaggi);
        QFETCH(QString, atteso);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        categoria("RB", "RICEVUTA BANCARIA");
        categoria("BON", "BONIFICO");
        tipo("RB30", "Ri.Ba. 30", "RB");
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        apriFinestra();
        // Any code other than RB30 means a new type is added instead of RB30 being modified.
        const bool nuovo = codice != "RB30";
        premi(form, nuovo ? "Aggiungi" : "Modifica");
        QCOMPARE(pulsantiVisibili(form), Modifica);
        QVERIFY(masterfixture::esegui(altra.db(), "UPDATE CAT_PAGA SET DESCRIZIONE='RICEVUTA BANCARIA' "
                                                  "WHERE CAT='RB'"));
        QVERIFY(masterfixture::esegui(altra.db(), "UPDATE TipiPagamenti SET CAT='RB', "
                                                  "CAT_DESCR='Ricevuta bancaria' WHERE CAT='RB'"));
        if (!scelta.isEmpty())
            scegliCategoria(scelta);
        if (nuovo)
            compila(codice, "Ri.Ba. 30 gg", "1", "0");
        // Committed after the choice and before Conferma, so only a read made at the save can see
        // it.
        if (!dopo.isEmpty())
            QVERIFY(masterfixture::esegui(altra.db(), dopo));
        form->cboNome->setText("Ri.Ba. 30 gg");
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(), messaggi);
        QCOMPARE(pulsantiVisibili(form), messaggi.isEmpty() ? Consultazione : Modifica);
        // For the new type whose category was deleted, salvato gives an empty string, since no row
        // was written.
        QCOMPARE(salvato(codice), atteso);
        if (messaggi.isEmpty())
            QCOMPARE(form->lblCatDesc->text(), atteso.section('|', 3, 3));
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // A column the card writes changed on another workstation during the edit: Conferma writes
    // nothing and the card stays in its edit, showing as stored every column stored otherwise
    // than it loaded while it keeps what the user typed in the others; the next Conferma starts
    // from the type as stored and saves the user's change over it, never the columns as first
    // loaded (a type moved to another category there stays in it).
    void typeChangedDuringTheEdit_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("altrove");
        QTest::addColumn<QString>("mostrati"); // instalments, notes, name, category after the first Conferma
        QTest::addColumn<QString>("atteso");
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + ", instalments"))
                    << engine << "UPDATE TipiPagamenti SET NrRate=3, FREQ_SCAD=1 WHERE Codice='RB30'"
                    << "3||Ri.Ba. 30 gg|RB Cat RB" << "RB30|Ri.Ba. 30 gg|RB|Cat RB|0|3|1|1|0|1|Nessuno|";
            QTest::newRow(qPrintable(engine + ", notes"))
                    << engine << "UPDATE TipiPagamenti SET Notes='solo clienti' WHERE Codice='RB30'"
                    << "1|solo clienti|Ri.Ba. 30 gg|RB Cat RB"
                    << "RB30|Ri.Ba. 30 gg|RB|Cat RB|0|1|0|1|0|1|Nessuno|solo clienti";
            QTest::newRow(qPrintable(engine + ", the name typed"))
                    << engine << "UPDATE TipiPagamenti SET Descrizione='Ri.Ba. 30 giorni' WHERE Codice='RB30'"
                    << "1||Ri.Ba. 30 giorni|RB Cat RB"
                    << "RB30|Ri.Ba. 30 giorni|RB|Cat RB|0|1|0|1|0|1|Nessuno|";
            QTest::newRow(qPrintable(engine + ", renamed and moved in one write"))
                    << engine
                    << "UPDATE TipiPagamenti SET Descrizione='Bonifico 30', CAT='BON', CAT_DESCR='BONIFICO' "
                       "WHERE Codice='RB30'"
                    << "1||Bonifico 30|BON BONIFICO" << "RB30|Bonifico 30|BON|BONIFICO|0|1|0|1|0|1|Nessuno|";
        }
    }
    // The other connection commits its change right after Modifica, so the card's loaded values
    // are already stale when the user types.
    void typeChangedDuringTheEdit()
    {
        QFETCH(QString, engine);
        QFETCH(QString, altrove);
        QFETCH(QString, mostrati);
        QFETCH(QString, atteso);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] {
            form = nullptr;
            programma.reset();
        });
        programma->usa(database);
        categoria("RB", "RICEVUTA BANCARIA");
        categoria("BON", "BONIFICO");
        tipo("RB30", "Ri.Ba. 30", "RB");
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        apriFinestra();
        premi(form, "Modifica");
        QVERIFY(masterfixture::esegui(altra.db(), altrove));
        const QString prima = salvato("RB30");
        bool inTransazione = false;
        // Records whether a transaction was open on the program's connection when any message was
        // shown; the refusal must come with none open.
        prompter->onMessage = [&](const platform::Message &) {
            inTransazione = inTransazione || core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction);
        };
        form->cboNome->setText("Ri.Ba. 30 gg");
        premi(form, "Conferma");
        QCOMPARE(prompter->texts(),
                 QStringList{"Il tipo di pagamento è stato modificato da un'altra finestra o postazione: "
                             "i dati salvati sono stati ricaricati."});
        QVERIFY(!inTransazione);
        QCOMPARE(salvato("RB30"), prima);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        // Traced for the instalments row: the changed count 3 is shown, the untouched notes stay
        // empty, the typed name "Ri.Ba. 30 gg" stays, and the category is shown as RB with "Cat
        // RB".
        QCOMPARE(QStringList({form->txtNrRate->text(), form->txtNote->text(), form->cboNome->text(),
                              form->cboCategoria->text() + ' ' + form->lblCatDesc->text()})
                         .join('|'),
                 mostrati);
        // The second Conferma shows no further message and saves the typed name over the stored
        // row. In the name row, the stored name replaced the typed one, so "Ri.Ba. 30 giorni" is
        // what gets saved.
        premi(form, "Conferma");
        QCOMPARE(prompter->texts().size(), 1);
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        QCOMPARE(salvato("RB30"), atteso);
    }

    // A risposta of 0 queues no answer: those rows expect the refusal before any question.
    void deleteChecksSubjectsAndInvoicesAndAsks_data()
    {
        QTest::addColumn<QString>("uso");
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QStringList>("restano");
        QTest::addColumn<QStringList>("testi");
        const QString domanda = "Confermare l'eliminazione di RB30?";
        const QString usato = "Violazione dell'integrità referenziale dei dati per:\n"
                              "Nome tabella: SOGGETTI ANAGRAFICA (1 record)\n"
                              "Impossibile eliminare il record!";
        QTest::newRow("used by a subject")
                << "soggetto" << 0 << QStringList{"RB30", "RD"} << QStringList{usato};
        // Another window or workstation gives a subject the type while the question is shown.
        QTest::newRow("used by a subject from the question on, yes")
                << "soggetto alla domanda" << int(platform::MsgResult::Yes) << QStringList{"RB30", "RD"}
                << QStringList{domanda, usato};
        // An invoice's deadlines are made from the type its head names.
        const QString fattura = "Violazione dell'integrità referenziale dei dati per:\n"
                                "Nome tabella: FATTURE ATTIVE (1 record)\n"
                                "Impossibile eliminare il record!";
        QTest::newRow("used by an invoice") << "fattura" << 0 << QStringList{"RB30", "RD"} << QStringList{fattura};
        QTest::newRow("used by an invoice from the question on, yes")
                << "fattura alla domanda" << int(platform::MsgResult::Yes) << QStringList{"RB30", "RD"}
                << QStringList{domanda, fattura};
        QTest::newRow("unused, no") << "" << int(platform::MsgResult::No) << QStringList{"RB30", "RD"}
                                    << QStringList{domanda};
    }

    // In every row RD is stored next to RB30, so the window has a type to show after a deletion.
    void deleteChecksSubjectsAndInvoicesAndAsks()
    {
        QFETCH(QString, uso);
        QFETCH(int, risposta);
        QFETCH(QStringList, restano);
        QFETCH(QStringList, testi);
        categoria("RB", "RICEVUTA BANCARIA");
        tipo("RD", "Rimessa diretta", "RB");
        tipo("RB30", "Ri.Ba. 30", "RB");
        if (uso == "soggetto")
            soggetto("RB30");
        if (uso == "soggetto alla domanda") {
            // Fires on the question's icon, and so inserts the subject while the confirmation is
            // on screen.
            prompter->onMessage = [this](const platform::Message &m) {
                if (m.icon == platform::MsgIcon::Question)
                    soggetto("RB30");
            };
        }
        if (uso == "fattura") {
            QVERIFY(programma->esegui(
                    "INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, CLI_PAGAMENTO_CODICE) VALUES (?, ?)",
                    {"F1", "RB30"}));
        }
        if (uso == "fattura alla domanda") {
            prompter->onMessage = [this](const platform::Message &m) {
                if (m.icon == platform::MsgIcon::Question)
                    programma->esegui("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, CLI_PAGAMENTO_CODICE) VALUES (?, ?)",
                                      {"F1", "RB30"});
            };
        }
        apriFinestra();
        QCOMPARE(form->cboCodice->text(), QString("RB30"));
        if (risposta)
            prompter->answers.enqueue(platform::MsgResult(risposta));
        premi(form, "Elimina");
        QCOMPARE(prompter->texts(), testi);
        // Ordered, so the expected list is RB30 then RD whenever both remain.
        QCOMPARE(righeDb("SELECT Codice FROM TipiPagamenti ORDER BY Codice"), restano);
        // What is shown is a type that is still there.
        QVERIFY(restano.contains(form->cboCodice->text()));
        // The title's count follows what is stored, e.g. " su 2" when nothing was deleted.
        QCOMPARE(form->windowTitle().endsWith(QString(" su %1").arg(restano.size())), true);
    }

    void otherPagesNeedTheMainSection()
    {
        categoria("RB", "RICEVUTA BANCARIA");
        tipo("RB30", "Ri.Ba. 30", "RB");
        apriFinestra();
        // Menu item (1, 2) switches to page 1, whose title part reads "Cerca".
        form->vMenu_MenuItemClick(1, 2);
        QCOMPARE(form->sstPagamenti->currentIndex(), 1);
        QCOMPARE(form->windowTitle(), QString("Tipi di pagamenti (Cerca). Record 1 su 1"));
        // Ctrl+Alt+Tab goes to the other page.
        attiva(form);
        // Sent straight to the name box; Ctrl+Alt+Tab goes from page 1 back to page 0.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier);
        QApplication::sendEvent(form->cboNome->lineEdit(), &tab);
        QCOMPARE(form->sstPagamenti->currentIndex(), 0);

        premi(form, "Aggiungi");
        QCOMPARE(form->sstPagamenti->currentIndex(), 0);
        // While adding, the other page is refused until the main section is filled, and the window
        // stays on page 0.
        form->vMenu_MenuItemClick(1, 2);
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().text,
                 QString("Inserire i dati della sezione principale, prima di procedere con le altre "
                         "sezioni!"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(form->sstPagamenti->currentIndex(), 0);
        scegliCategoria("RB");
        compila("NUOVO", "Nuovo", "1", "0");
        // With category, code, name, instalments and interval set, the switch is allowed.
        form->vMenu_MenuItemClick(1, 2);
        QCOMPARE(form->sstPagamenti->currentIndex(), 1);
    }

    // A transaction begun on the shared connection before Aggiungi is joined by the window, which
    // shows its notice once; the save then lives or dies with that transaction.
    void anAddJoinsAnotherWindowsTransaction()
    {
        categoria("RB", "RICEVUTA BANCARIA");
        apriFinestra();
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        {
            NotaTransazione nota;
            premi(form, "Aggiungi");
            QCOMPARE(nota.mostrata, 1);
        }
        scegliCategoria("RB");
        compila("RB30", "Ri.Ba. 30", "1", "0");
        premi(form, "Conferma");
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(righeDb("SELECT Codice FROM TipiPagamenti"), QStringList{"RB30"});
        // Rolling back the outer transaction also removes the type the window saved.
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QVERIFY(righeDb("SELECT Codice FROM TipiPagamenti").isEmpty());
    }

    // While another window holds the one transaction a type's deletion goes with it: the notice
    // that comes before an edit in that case comes before the deletion, the same notice, while the
    // type is still stored; the deletion goes as that window's transaction goes.
    void deleteInsideAnotherWindowsTransactionTellsFirst()
    {
        categoria("RB", "RICEVUTA BANCARIA");
        tipo("RB30", "Ri.Ba. 30", "RB");
        apriFinestra();
        ADOjet_Conn *ado = core::ado();
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::BeginTransaction));
        // Lives for the whole test, so the count covers both Modifica and Elimina.
        NotaTransazione nota;
        premi(form, "Modifica");
        premi(form, "Annulla");
        QCOMPARE(nota.mostrata, 1);
        const QStringList allaModifica = nota.righe;
        const QString tipi = QStringLiteral("SELECT Codice FROM TipiPagamenti");
        QStringList allAvviso;
        // Reads the table while the notice is shown, to prove the type is still stored at that
        // moment.
        nota.mentreMostrata = [&] { allAvviso = righeDb(tipi); };
        prompter->answers.enqueue(platform::MsgResult::Yes);
        premi(form, "Elimina");

        QCOMPARE(nota.mostrata, 2);
        QCOMPARE(nota.titolo, QString("Transazione avviata"));
        // The notice before the deletion has the same lines as the one before the edit.
        QCOMPARE(nota.righe, allaModifica);
        QCOMPARE(allAvviso, QStringList{"RB30"});
        QCOMPARE(prompter->texts(), QStringList{"Confermare l'eliminazione di RB30?"});
        // Deleted inside the transaction, and restored by its rollback below.
        QCOMPARE(righeDb(tipi), QStringList());
        QVERIFY(ado->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QCOMPARE(righeDb(tipi), QStringList{"RB30"});
    }

    // Closing while adding asks first, with No as the default button; No keeps the window open,
    // Yes closes it and writes nothing.
    void closingWhileAddingAsks()
    {
        apriFinestra();
        premi(form, "Aggiungi");
        prompter->answers.enqueue(platform::MsgResult::No);
        QVERIFY(!form->Unload());
        QCOMPARE(prompter->last().text, QString("Chiudere la Maschera ora e annullare le modifiche?"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Question);
        QCOMPARE(prompter->last().defaultButton, platform::DefaultNo);
        prompter->answers.enqueue(platform::MsgResult::Yes);
        QVERIFY(form->Unload());
        QVERIFY(!core::loaded("frmPagamentiAnagrafica"));
        QVERIFY(righeDb("SELECT Codice FROM TipiPagamenti").isEmpty());
        // The window is unloaded, so the pointer must not be used again.
        form = nullptr;
    }

    // Ctrl+Alt+A adds and Ctrl+Alt+C confirms while editing; the same Ctrl+Alt+C while browsing
    // closes the window.
    void shortcutsFollowTheMode()
    {
        categoria("RB", "RICEVUTA BANCARIA");
        apriFinestra();
        attiva(form);
        // Sent to a box inside the window, as the shortcut would arrive from the user's focus.
        scorciatoia(form->cboCategoria->lineEdit(), 'A', Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(pulsantiVisibili(form), Modifica);
        scegliCategoria("RB");
        compila("RB30", "Ri.Ba. 30", "1", "0");
        scorciatoia(form->cboNome->lineEdit(), 'C', Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(righeDb("SELECT Codice FROM TipiPagamenti"), QStringList{"RB30"});
        QCOMPARE(pulsantiVisibili(form), Consultazione);
        scorciatoia(form->cboNome->lineEdit(), 'C', Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!core::loaded("frmPagamentiAnagrafica"));
        // Closed by the shortcut, so the pointer is cleared for cleanup.
        form = nullptr;
    }
};

// Builds the test program's main, which creates the application object and runs every private slot
// of this class in declaration order.
QTEST_MAIN(tst_TipiPagamento)
#include "tst_tipipagamento.moc"
