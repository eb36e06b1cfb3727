/*
 * Drives the deadline detail dialog frmScadenzaDettaglio through its three entry points (manual
 * add, add from a document, and edit of a stored deadline). It checks what each confirm, cancel or
 * refusal leaves in the database and in the recorded message boxes. Every case queues its steps
 * with esegui before the modal Display call blocks, so the steps run inside the dialog's own event
 * loop and anything they leave open is cancelled. init gives each case a fresh programma, a
 * FakePrompter and a FakeClock fixed at 15/06/2024 09:30, and seeds subject S1; cleanup releases
 * them in reverse order. Cases run per database engine switch programma to that engine's database,
 * use a second connection to play another workstation, and record whether a transaction was open
 * whenever a box or a notice arrived.
 */
#include "app/masterdata/testsupport/digitazione.h"
#include "app/masterdata/testsupport/programma.h"
#include "platform/db/testsupport/rows.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/masterdata/avvisipagamenti.h"
#include "app/payments/frmscadenzadettaglio.h"
#include "platform/db/testsupport/testdatabase.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/txteuroqv.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QFocusEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <functional>

namespace {

// Expected refusal texts of the confirm; each ends in a newline, so when several rules fail at
// once the single box holds them end to end, as aggiungiManuale checks with subject, date and
// amount in that order.
const QString NessunIntestatario =
        QStringLiteral("Inserire un intestatario per la scadenza, selezionandolo dal database\n");
// Expected when the due date box holds no date, as with DataDaNumero(0) in controlli.
const QString NessunaData = QStringLiteral("Inserite una data valida come nel campo 'data di scadenza'.\n");
// The same text is expected for an empty, a zero and a negative amount, as the rows "importo zero"
// and "importo negativo" show.
const QString NessunImporto = QStringLiteral("Inserite un importo.\n");

// The column order fixes the order of values in each pipe-joined row that righe returns, so
// expected rows must follow this sequence; an empty origin table or code shows as nothing between
// two bars, and amounts are in ten-thousandths, so 120,50 reads 1205000.
const QString ColonneScadenza = QStringLiteral("SELECT CODICE_SOGGETTO, RAGIONE_SOCIALE, ORIGINE, "
                                               "TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, DESCRIZIONE,"
                                               " ENTRATA, SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, "
                                               "SCADENZA_IMPORTO_PASSIVO, SCADENZA_IMPORTO_PAGATO,"
                                               " ABBUONO, SALDATA, AVVISA, RIBA, ANNOTAZIONI FROM SCADENZE");

} // namespace

// Qt Test class: each private slot is a case, init and cleanup run around every one, and a slot
// named X_data supplies the rows that X reads with QFETCH.
class tst_ScadenzaDettaglio : public QObject
{
    Q_OBJECT

    std::unique_ptr<masterfixture::Programma> programma;
    // Takes the place of message boxes and input questions: texts() and messages give what was
    // shown, last() the latest with its icon and title, inputs the questions asked, inputAnswers
    // the queued replies, and onMessage a hook run at each message.
    std::unique_ptr<platform::FakePrompter> prompter;
    // Fixed clock; the default manual description and the date of a rewritten allowance row are
    // expected to carry its day, 15/06/2024, stored as 20240615.
    std::unique_ptr<platform::FakeClock> orologio;

    // Runs `passi` inside the modal dialog that `display` shows; whatever they leave open is
    // cancelled afterwards, so a failing step cannot hang the test.
    bool esegui(const std::function<bool()> &display,
                const std::function<void(frmScadenzaDettaglio *)> &passi)
    {
        // Set by the timer's lambda; it stays false if display returns without ever running an
        // event loop, for instance when the dialog refuses to open, and the check after display
        // then fails.
        bool eseguito = false;
        // A zero-delay timer fires only once an event loop runs, and the modal call inside display
        // starts one, so the lambda executes while the dialog is already shown.
        QTimer::singleShot(0, this, [&] {
            // The QPointer turns null if the steps destroy the dialog, so the visibility checks
            // and the cancel below never touch a deleted widget.
            QPointer<frmScadenzaDettaglio> f = frmScadenzaDettaglio::caricata();
            eseguito = true;
            // On failure the lambda returns at once; with no visible dialog there is nothing left
            // to cancel.
            QVERIFY(f && f->isVisible());
            passi(f);
            // A step that fails returns early from passi through its QVERIFY, possibly with the
            // dialog still shown; cancelling it here ends the modal loop so display can return.
            if (f && f->isVisible())
                f->cmdAnnulla_Click();
        });
        // Blocks in the dialog's modal loop until it closes and yields what the Display call
        // returned: true for a saved deadline in the cases below, false for a cancel or refusal.
        const bool risultato = display();
        // QVERIFY expands to a bare return, which cannot stand in a function returning bool, so it
        // runs in an immediately called lambda; a failure is still recorded and esegui still
        // returns the result.
        [&] { QVERIFY(eseguito); }();
        return risultato;
    }

    // Runs the query on the program's current database; each row comes back as one string with its
    // columns joined by '|', as every expected value below is written.
    QStringList righe(const QString &sql) const { return db::testing::rows(programma->db(), sql); }

    // Inserts deadline codice for S1 'Rossi Srl', due 20240515, with income, Ri.Ba. and reminder
    // set, description 'Rata', notes 'nota' and origin notes 'dalla fattura'. Amounts are in
    // ten-thousandths, so 1000000 is 100,00. For a MANUALE origin the origin table and code are
    // bound as null strings; any other origin points at FATTURE_ATTIVE_TESTA row FA1. Returns
    // whether the insert succeeded, so callers wrap it in QVERIFY.
    bool scadenza(const QString &codice, const QString &origine, qint64 importo, qint64 pagato,
                  qint64 abbuono, bool saldata)
    {
        return programma->esegui(
                QStringLiteral(
                        "INSERT INTO SCADENZE (CODICE, SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO,"
                        " SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA, ENTRATA, RIBA, AVVISA, CODICE_SOGGETTO,"
                        " RAGIONE_SOCIALE, ORIGINE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, DESCRIZIONE,"
                        " ANNOTAZIONI, NOTE_ORIGINE)"
                        " VALUES (?, 20240515, ?, ?, ?, ?, 1, 1, 1, 'S1', 'Rossi Srl', ?, ?, ?, 'Rata', "
                        "'nota',"
                        " 'dalla fattura')"),
                {codice, importo, pagato, abbuono, saldata ? 1 : 0, origine,
                 origine == "MANUALE" ? QString() : QStringLiteral("FATTURE_ATTIVE_TESTA"),
                 origine == "MANUALE" ? QString() : QStringLiteral("FA1")});
    }

private slots:
    // Runs before every case, so each starts from its own program and database with no rows left
    // from the case before.
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
        orologio = std::make_unique<platform::FakeClock>(QDateTime(QDate(2024, 6, 15), QTime(9, 30)));
        // S1 'Rossi Srl' is the subject scadenza() refers to; cases that switch to an engine
        // database insert it again there.
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO,"
                                                 " RAGIONE_SOCIALE) VALUES ('S1', 'Rossi Srl')")));
    }

    // Runs after every case; the clock and prompter go first, and the program, created first, goes
    // last.
    void cleanup()
    {
        orologio.reset();
        prompter.reset();
        programma.reset();
    }

    // A free deadline: refused until it has a subject, a date and an amount; the subject can be
    // created on the spot; the expense box moves the amount to the payable column.
    void aggiungiManuale()
    {
        // Filled inside the steps, where the new contact's code first becomes known, and read
        // after the dialog has closed to build the expected rows.
        QString codiceContatto;
        const auto passi = [&](frmScadenzaDettaglio *f) {
            // A fresh manual deadline has origin MANUALE, a description carrying the clock's day,
            // income ticked, Ri.Ba. and subject box usable, the AVERE label, and paid, allowance
            // and notice at zero or empty.
            QCOMPARE(f->windowTitle(), QStringLiteral("Edit scadenze"));
            QCOMPARE(f->lblOrigine->text(), QStringLiteral("MANUALE"));
            QCOMPARE(f->txtDescrizione->text(),
                     QStringLiteral("Inserimento nmanuale del 15/06/2024"));
            QVERIFY(f->chkEntrata->isChecked());
            QVERIFY(!f->chkUscita->isChecked());
            QVERIFY(f->chkRiba->isEnabled());
            QVERIFY(f->cboRagioneSociale->isEnabled());
            QCOMPARE(f->lblImportoDescrizione->text(), QStringLiteral("Importo  AVERE  €"));
            QCOMPARE(f->lblImportoPagato->text(), QStringLiteral("0,00"));
            QCOMPARE(f->lblAbbuono->text(), QStringLiteral("0,00"));
            QCOMPARE(f->lblAvviso->text(), QString());

            // Confirmed with nothing filled in: the dialog stays open and shows one Information
            // box holding the subject, date and amount rules joined, not one box per rule.
            f->cmdConferma->click();
            QVERIFY(f->isVisible());
            QCOMPARE(prompter->texts(),
                     QStringList{NessunIntestatario + NessunaData + NessunImporto});
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);

            // The reply must be queued before the click that asks the question.
            prompter->inputAnswers.enqueue(QStringLiteral("Bianchi Mario"));
            f->cmdRagiioneSocialeNuova->click();
            // Exactly one question, whose prompt, title and prefilled text are checked next.
            QCOMPARE(prompter->inputs.size(), 1);
            QCOMPARE(prompter->inputs.first().prompt,
                     QStringLiteral("Inserisci la Ragione sociale del nuovo contatto"));
            QCOMPARE(prompter->inputs.first().title,
                     QStringLiteral("Inserimento automatico nuovo contatto"));
            QCOMPARE(prompter->inputs.first().defaultText,
                     QStringLiteral("Nome e Cognome o Ragione sociale del Nuovo Contatto"));
            // The combo's tag carries the new subject's code, which both the saved deadline and
            // the new SOGGETTI_ANAGRAFICA row must hold.
            codiceContatto = f->cboRagioneSociale->tag();
            QVERIFY(!codiceContatto.isEmpty());
            QCOMPARE(f->cboRagioneSociale->text(), QStringLiteral("Bianchi Mario"));

            // Ri.Ba. is ticked first, then the expense box. Moving to expense unticks income,
            // unticks and disables Ri.Ba. and turns the label to DARE, so the stored RIBA ends at
            // 0 despite the tick.
            f->chkRiba->click();
            f->chkUscita->click();
            QVERIFY(!f->chkEntrata->isChecked());
            QVERIFY(!f->chkRiba->isChecked());
            QVERIFY(!f->chkRiba->isEnabled());
            QCOMPARE(f->lblImportoDescrizione->text(), QStringLiteral("Importo  DARE  €"));
            // The date is given as yyyymmdd and is stored as 20240701.
            f->txtDataScadenza->DataDaNumero(20240701);
            // Comma is the decimal sign: 120,5 is 120,50, stored as 1205000 in the payable column
            // because the deadline is now an expense.
            f->txtImportoScadenza->setText(QStringLiteral("120,5"));
            f->txtNote->setPlainText(QStringLiteral("bolletta"));
            f->cmdConferma->click();
            // A valid confirm closes the dialog itself, so esegui's cancel is never reached.
            QVERIFY(!f->isVisible());
        };
        const bool risultato = esegui(
                [] { return frmScadenzaDettaglio::istanza()->DisplayAggiungiManuale(); }, passi);
        QVERIFY(risultato);
        // Only the first, refused confirm produced a message; the save shows none.
        QCOMPARE(prompter->messages.size(), 1);
        // In ColonneScadenza order: no origin table or code, ENTRATA 0, date 20240701, active 0,
        // passive 1205000, then paid, allowance, settled, reminder and Ri.Ba. all 0, and notes
        // 'bolletta'.
        QCOMPARE(righe(ColonneScadenza),
                 QStringList{codiceContatto
                              + "|Bianchi Mario|MANUALE|||Inserimento nmanuale del 15/06/2024|0|20240701"
                                "|0|1205000|0|0|0|0|0|bolletta"});
        // The contact created from the dialog is stored as a subject of type CONTATTO.
        QCOMPARE(righe(QStringLiteral("SELECT RAGIONE_SOCIALE, TipoSoggetto FROM SOGGETTI_ANAGRAFICA"
                                      " WHERE CODICE_SOGGETTO='") + codiceContatto + "'"),
                 QStringList{"Bianchi Mario|CONTATTO"});
        // Once closed, no instance of the dialog stays loaded.
        QVERIFY(!frmScadenzaDettaglio::caricata());
    }

    // caso names the one field controlli breaks on an otherwise complete deadline; messaggio is
    // the single box text expected for it.
    void controlli_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("senza descrizione") << "descrizione" << "Inserire una descrizione.\n";
        QTest::newRow("senza origine") << "origine" << "Non è presente un origine.\n";
        QTest::newRow("due cicli") << "cicli" << "La scadenza può essere attiva o passiva.\n";
        QTest::newRow("nessun ciclo") << "nessunciclo" << "La scadenza può essere attiva o passiva.\n";
        QTest::newRow("importo zero") << "zero" << NessunImporto;
        QTest::newRow("importo negativo") << "negativo" << NessunImporto;
        QTest::newRow("data vuota") << "data" << NessunaData;
        QTest::newRow("soggetto digitato che non esiste") << "soggetto" << NessunIntestatario;
        QTest::newRow("soggetto di soli spazi") << "spazi" << NessunIntestatario;
        // Typed in lower case, 'bianchi snc' still matches both 'Bianchi Snc' rows, so the dialog
        // asks for a choice from the list instead of taking either.
        QTest::newRow("nome di due soggetti") << "condiviso"
                                              << "Più soggetti hanno questo nome: sceglierlo dall'elenco!\n";
        // Of a reading that fails only the failure is told, in the shared error box.
        QTest::newRow("soggetto digitato, lettura fallita")
                << "lettura" << "Errore Nr. 0\n\nDescrizione: \nLa connessione al database non è aperta";
        // The amount 9999999999999999 is beyond the ceiling quoted in the message, so the confirm
        // refuses it by size.
        QTest::newRow("importo oltre ogni importo")
                << "enorme"
                << "Il valore del campo Importo è troppo grande: il massimo è 922.337.203.685.477,58.";
    }

    // Each rule of the confirm on its own, on a deadline otherwise complete.
    void controlli()
    {
        QFETCH(QString, caso);
        QFETCH(QString, messaggio);
        const auto passi = [&](frmScadenzaDettaglio *f) {
            // A complete, valid deadline comes first, so the single change picked by caso is the
            // only rule that can fail.
            f->cboRagioneSociale->setTag(QStringLiteral("S1"));
            f->cboRagioneSociale->setText(QStringLiteral("Rossi Srl"));
            f->txtDataScadenza->DataDaNumero(20240701);
            f->txtImportoScadenza->setText(QStringLiteral("10"));
            // "cicli" leaves income and expense both ticked and "nessunciclo" leaves neither; both
            // expect the same message.
            if (caso == "descrizione")
                f->txtDescrizione->clear();
            else if (caso == "origine")
                f->lblOrigine->clear();
            else if (caso == "cicli")
                f->chkUscita->setChecked(true);
            else if (caso == "nessunciclo")
                f->chkEntrata->setChecked(false);
            else if (caso == "zero")
                f->txtImportoScadenza->setText(QStringLiteral("0"));
            else if (caso == "negativo")
                f->txtImportoScadenza->setText(QStringLiteral("-5"));
            else if (caso == "data")
                f->txtDataScadenza->DataDaNumero(0);
            else if (caso == "enorme")
                f->txtImportoScadenza->setText(QStringLiteral("9999999999999999"));
            else if (caso == "soggetto" || caso == "lettura" || caso == "spazi" || caso == "condiviso") {
                // Typed over the chosen subject, and the box left: the typing stays, but for
                // spaces, which leave no name.
                QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO,"
                                                         " RAGIONE_SOCIALE) VALUES ('S2', 'Bianchi Snc'),"
                                                         " ('S3', 'Bianchi Snc')")));
                // Spaces for "spazi", a name shared by S2 and S3 for "condiviso", and a name no
                // subject has for "soggetto" and "lettura".
                const char *digitato = caso == "spazi"       ? "   "
                                       : caso == "condiviso" ? "bianchi snc"
                                                             : "Verdi Spa";
                // Focus and key events reach the line edit only once the dialog is the active
                // window.
                QVERIFY(QTest::qWaitForWindowActive(f));
                f->cboRagioneSociale->lineEdit()->setFocus();
                // Selecting all makes the typed text replace 'Rossi Srl' instead of adding to it.
                f->cboRagioneSociale->lineEdit()->selectAll();
                QTest::keyClicks(f->cboRagioneSociale->lineEdit(), digitato);
                // Moving focus away from the box makes the dialog take the typed name; hasFocus
                // confirms that the move happened.
                f->txtDescrizione->setFocus();
                QVERIFY(f->txtDescrizione->hasFocus());
                // A connection that is not open: every reading fails.
                if (caso == "lettura") {
                    // The clone under the name "chiusa" is never opened, so readings the combo
                    // makes through it fail and the error box appears; the name is freed again
                    // once the dialog has gone.
                    f->cboRagioneSociale->setConnessione(
                            QSqlDatabase::cloneDatabase(programma->db(), QStringLiteral("chiusa")));
                }
            }
            // Called directly, so the checks run on the form exactly as changed above.
            f->cmdConferma_Click();
            QVERIFY(f->isVisible());
            // A typed name with no match stays in the box, while one made only of spaces leaves it
            // empty.
            if (caso == "soggetto" || caso == "lettura")
                QCOMPARE(f->cboRagioneSociale->text(), QStringLiteral("Verdi Spa"));
            if (caso == "spazi")
                QCOMPARE(f->cboRagioneSociale->text(), QString());
        };
        const bool risultato = esegui(
                [] { return frmScadenzaDettaglio::istanza()->DisplayAggiungiManuale(); }, passi);
        // Refused cases leave through esegui's cancel, so the Display call returns false.
        QVERIFY(!risultato);
        // Removed only after the dialog, whose combo held the clone, has closed.
        QSqlDatabase::removeDatabase(QStringLiteral("chiusa"));
        // Exactly one box, holding only the rule that was broken.
        QCOMPARE(prompter->texts(), QStringList{messaggio});
        // No deadline row was written in any case.
        QCOMPARE(righe(QStringLiteral("SELECT COUNT(*) FROM SCADENZE")), QStringList{"0"});
    }

    // Two subjects of one name: the one chosen from the list stays chosen when its name is
    // touched, and the deadline is stored on it.
    void soggettoCondivisoScelto_data()
    {
        // Code of the subject to pick, out of the two that share a name.
        QTest::addColumn<QString>("scelto");
        QTest::newRow("il primo") << "S2";
        QTest::newRow("il secondo") << "S3";
    }

    void soggettoCondivisoScelto()
    {
        QFETCH(QString, scelto);
        // Two subjects named 'Bianchi Snc' that differ only by city and address; S2 has an empty
        // address and S3 a NULL city.
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO,"
                                                 " RAGIONE_SOCIALE, Citta, INDIRIZZO) VALUES"
                                                 " ('S2', 'Bianchi Snc', 'Milano', ''),"
                                                 " ('S3', 'Bianchi Snc', NULL, 'Via Po 3')")));
        const auto passi = [&](frmScadenzaDettaglio *f) {
            QVERIFY(QTest::qWaitForWindowActive(f));
            // Types 'bia' into the combo and chooses, from the dropdown, the row whose code is
            // scelto.
            QVERIFY(masterfixture::scegliDallElenco(f->cboRagioneSociale, "bia", scelto));
            // The list tells the two apart, and the dialog shows which one it took.
            QStringList elenco;
            // Collects every dropdown row as its text followed by its sub-items, joined with '|'.
            for (int r = 0; r < f->cboRagioneSociale->rowCount(); ++r) {
                const widgets::ListItem riga = f->cboRagioneSociale->row(r);
                elenco.append(riga.Text + u'|' + riga.subItems.join(u'|'));
            }
            // Sorted so the comparison does not depend on the order in which the list shows the
            // rows.
            elenco.sort();
            // Name, city, address and code: the NULL city and the empty address both list as
            // nothing.
            QCOMPARE(elenco, (QStringList{"Bianchi Snc|Milano||S2", "Bianchi Snc||Via Po 3|S3"}));
            // Found by object name; it shows the code of the subject taken.
            const QLabel *codice = f->findChild<QLabel *>(QStringLiteral("lblCodiceSoggetto"));
            QVERIFY(codice);
            QCOMPARE(codice->text(), "Codice: " + scelto);
            // Retyped with spaces around it and in another case, then left for the description;
            // the chosen code must survive instead of being dropped or asked for again.
            QVERIFY(masterfixture::digitaEdEsci(f, f->cboRagioneSociale, " BIANCHI snc ",
                                                f->txtDescrizione));
            QCOMPARE(codice->text(), "Codice: " + scelto);
            f->txtDataScadenza->DataDaNumero(20240701);
            f->txtImportoScadenza->setText(QStringLiteral("10"));
            f->cmdConferma_Click();
        };
        const bool risultato = esegui(
                [] { return frmScadenzaDettaglio::istanza()->DisplayAggiungiManuale(); }, passi);
        // On failure, the message shows every text the prompter recorded.
        QVERIFY2(risultato, qPrintable(prompter->texts().join(u'|')));
        // The deadline is stored on the chosen subject, not on the other one of the same name.
        QCOMPARE(righe(QStringLiteral("SELECT CODICE_SOGGETTO, RAGIONE_SOCIALE FROM SCADENZE")),
                 QStringList{scelto + "|Bianchi Snc"});
    }

    void aggiungiDaDocumento()
    {
        // The number, date and document type given here build the description 'Fattura Immediata
        // Nr 15 del 03/04/2024'; origin, table, code FA1 and subject S1 go into the row as passed.
        const bool risultato = esegui(
                [] {
                    return frmScadenzaDettaglio::istanza()->DisplayAggiungiDaDocumento(
                            "MANUALE", "FATTURE_ATTIVE_TESTA", "FA1", "S1", "Rossi Srl", true, "15",
                            QDate(2024, 4, 3), "Fattura Immediata");
                },
                [&](frmScadenzaDettaglio *f) {
                    QCOMPARE(f->txtDescrizione->text(),
                             QStringLiteral("Fattura Immediata Nr 15 del 03/04/2024"));
                    // Subject and cycle come from the document and are locked, with income ticked.
                    QVERIFY(!f->cboRagioneSociale->isEnabled());
                    QVERIFY(!f->chkEntrata->isEnabled());
                    QVERIFY(!f->chkUscita->isEnabled());
                    QVERIFY(f->chkEntrata->isChecked());
                    // Focus starts on the description.
                    QCOMPARE(f->focusWidget(), f->txtDescrizione);
                    f->txtDataScadenza->DataDaNumero(20240503);
                    f->txtImportoScadenza->setText(QStringLiteral("50"));
                    // Ctrl+Alt+C confirms, from any control of the dialog.
                    QVERIFY(QTest::qWaitForWindowActive(f));
                    // Sent to the description box while it holds focus; the dialog closing and the
                    // row being stored show that the shortcut confirms away from the button.
                    QTest::keyClick(f->txtDescrizione, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
                });
        QVERIFY(risultato);
        // No box at all on this path.
        QCOMPARE(prompter->texts(), QStringList());
        // 50 is stored as 500000, and reminder, Ri.Ba. and notes come back as 0, 0 and empty.
        QCOMPARE(righe(ColonneScadenza),
                 QStringList{"S1|Rossi Srl|MANUALE|FATTURE_ATTIVE_TESTA|FA1|Fattura Immediata Nr 15 del "
                              "03/04/2024|1"
                              "|20240503|500000|0|0|0|0|0|0|"});
    }

    // A paid deadline keeps its date and amount; a generated one keeps its origin; the reminder
    // flag is cleared; paid total and allowance go back as its rows give them.
    void modificaPagata()
    {
        // K1 of 100,00 with 0,01 paid (100) and not settled, plus the matching payment row P1.
        QVERIFY(scadenza("K1", "FATTURA ATTIVA", 1000000, 100, 0, false));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, MOVIMENTO_DATA, MOVIMENTO_IMPORTO,"
                " ABBUONO) VALUES ('P1', 'K1', 20240520, 100, 0)")));
        const auto passi = [&](frmScadenzaDettaglio *f) {
            // A paid deadline locks date, amount, cycle, Ri.Ba. and subject.
            QVERIFY(!f->txtDataScadenza->isEnabled());
            QVERIFY(!f->txtImportoScadenza->isEnabled());
            QVERIFY(!f->chkEntrata->isEnabled());
            QVERIFY(!f->chkUscita->isEnabled());
            QVERIFY(!f->chkRiba->isEnabled());
            // Ri.Ba. shows ticked as stored, though locked.
            QVERIFY(f->chkRiba->isChecked());
            QVERIFY(!f->cboRagioneSociale->isEnabled());
            QCOMPARE(f->lblAvviso->text(),
                     QStringLiteral(
                             "Le scadenze pagate non possono essere modificate nel prezzo e nella data"));
            // 100 ten-thousandths show as 0,01.
            QCOMPARE(f->lblImportoPagato->text(), QStringLiteral("0,01"));
            // fromWhole(100) is 100,00, the stored 1000000.
            QCOMPARE(f->txtImportoScadenza->value(), Money::fromWhole(100));
            QCOMPARE(f->txtNote->toPlainText(), QStringLiteral("nota"));
            QCOMPARE(f->txtNoteOrigine->toPlainText(), QStringLiteral("dalla fattura"));
            f->txtDescrizione->setText(QStringLiteral("Rata corretta"));
            // Only the description changes before the confirm.
            f->cmdConferma->click();
        };
        const bool risultato = esegui(
                [] { return frmScadenzaDettaglio::istanza()->DisplayModifica("K1"); }, passi);
        QVERIFY(risultato);
        // Origin, table and code stay as stored, paid 100 stays, the reminder goes from 1 to 0 and
        // Ri.Ba. stays 1.
        QCOMPARE(righe(ColonneScadenza),
                 QStringList{"S1|Rossi Srl|FATTURA ATTIVA|FATTURE_ATTIVE_TESTA|FA1|Rata "
                              "corretta|1|20240515|1000000|0"
                              "|100|0|0|0|1|nota"});
        // Still one row, code K1: the edit updated it rather than inserting another.
        QCOMPARE(righe(QStringLiteral("SELECT CODICE FROM SCADENZE")), QStringList{"K1"});
    }

    // Every save clears the reminder flag; a bank receipt already issued stays issued unless the
    // amount or the due date changes, which calls for a new receipt.
    void modificaAvvisoERicevuta_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("importo"); // typed into the amount box, if anything
        QTest::addColumn<QString>("data");    // typed into the date box, if anything
        QTest::addColumn<QString>("attesa");  // amount, date, reminder, receipt issued
        // Three rows per engine, each name prefixed by the engine.
        for (const QString &engine : db::testing::engines()) {
            // Description only: the issued receipt flag stays 1.
            QTest::newRow(qPrintable(engine + " descrizione")) << engine << QString() << QString()
                                                               << "1000000|20240515|0|1";
            // 90 is stored as 900000, and the receipt flag drops to 0.
            QTest::newRow(qPrintable(engine + " importo")) << engine << "90" << QString()
                                                           << "900000|20240515|0|0";
            // The date is stored as 20240620, and the receipt flag drops to 0.
            QTest::newRow(qPrintable(engine + " data")) << engine << QString() << "20/06/2024"
                                                        << "1000000|20240620|0|0";
        }
    }

    void modificaAvvisoERicevuta()
    {
        QFETCH(QString, engine);
        QFETCH(QString, importo);
        QFETCH(QString, data);
        QFETCH(QString, attesa);
        // The macro gives database for this row's engine.
        VENDARO_TEST_DATABASE(database, engine);
        // Declared after database, so it runs before database is destroyed, releasing programma
        // while the database it uses still exists.
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        // From here on, programma and righe work on the engine's database.
        programma->usa(database);
        // S1 is inserted again, this time in the engine's database.
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO,"
                                                 " RAGIONE_SOCIALE) VALUES ('S1', 'Rossi Srl')")));
        QVERIFY(scadenza("K1", "MANUALE", 1000000, 0, 0, false));
        // The receipt counts as issued before the dialog opens.
        QVERIFY(programma->esegui(QStringLiteral("UPDATE SCADENZE SET RIBA_EMESSA=1")));
        const auto passi = [&](frmScadenzaDettaglio *f) {
            f->txtDescrizione->setText(QStringLiteral("Rata corretta"));
            if (!importo.isEmpty()) {
                f->txtImportoScadenza->setText(importo);
                // A FocusOut sent by hand makes the box act as if left, without needing the window
                // active.
                QFocusEvent uscita(QEvent::FocusOut);
                QCoreApplication::sendEvent(f->txtImportoScadenza, &uscita);
            }
            if (!data.isEmpty())
                f->txtDataScadenza->setData(data);
            f->cmdConferma->click();
        };
        QVERIFY(esegui([] { return frmScadenzaDettaglio::istanza()->DisplayModifica("K1"); }, passi));
        QCOMPARE(prompter->texts(), QStringList());
        // attesa is followed by the description, which every row changes.
        QCOMPARE(righe(QStringLiteral("SELECT SCADENZA_IMPORTO_ATTIVO, SCADENZA_DATA, AVVISA, RIBA_EMESSA,"
                                      " DESCRIZIONE FROM SCADENZE")),
                 QStringList{attesa + QStringLiteral("|Rata corretta")});
    }

    // Settled without payments: the amount stays editable and the allowance follows it, in the
    // deadline's one allowance row too.
    void modificaSaldataConAbbuono()
    {
        // K1 settled by an allowance of the whole 1000000 with nothing paid; rows A0 of 0 and A1
        // of 1000000 are both flagged as allowance.
        QVERIFY(scadenza("K1", "MANUALE", 1000000, 0, 1000000, true));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, MOVIMENTO_DATA, MOVIMENTO_IMPORTO,"
                " ABBUONO) VALUES ('A0', 'K1', 20240520, 0, 1), ('A1', 'K1', 20240520, 1000000, 1)")));
        const auto passi = [&](frmScadenzaDettaglio *f) {
            // Activated so that the focus moves below really happen, since they drive the
            // recomputation.
            f->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f));
            // Settled stays ticked and locked, while the amount stays open because nothing was
            // really paid.
            QVERIFY(f->chkSaldato->isChecked());
            QVERIFY(!f->chkSaldato->isEnabled());
            QVERIFY(f->txtImportoScadenza->isEnabled());
            // 1000000 shows as 100,00.
            QCOMPARE(f->lblAbbuono->text(), QStringLiteral("100,00"));
            QCOMPARE(f->lblAvviso->text(), QString());
            f->txtImportoScadenza->setFocus();
            f->txtImportoScadenza->setText(QStringLiteral("80,25"));
            // Leaving the amount box recomputes the allowance to match it: 80,25.
            f->txtDescrizione->setFocus();
            QCOMPARE(f->lblAbbuono->text(), QStringLiteral("80,25"));
            f->cmdConferma->click();
        };
        const bool risultato = esegui(
                [] { return frmScadenzaDettaglio::istanza()->DisplayModifica("K1"); }, passi);
        QVERIFY(risultato);
        // Amount and allowance are both 802500, and the deadline is still settled.
        QCOMPARE(righe(QStringLiteral("SELECT SCADENZA_IMPORTO_ATTIVO, ABBUONO, SALDATA FROM SCADENZE")),
                 QStringList{"802500|802500|1"});
        // The two allowance rows become one of 802500, described ABBUONO, noted Abbuono, for S1,
        // and dated on the clock's day.
        QCOMPARE(righe(QStringLiteral("SELECT MOVIMENTO_IMPORTO, ABBUONO, DESCRIZIONE, ANNOTAZIONI,"
                                      " CODICE_SOGGETTO, MOVIMENTO_DATA FROM SCADENZE_PAGAMENTI")),
                 QStringList{"802500|1|ABBUONO|Abbuono|S1|20240615"});
    }

    // Conferma pressed from the keyboard while the cursor stays in the amount box acts on the
    // amount as the box shows it once left: whole cents, and the allowance of the settled deadline
    // recomputed from it.
    void modificaSaldataConfermataDallaCasella_data()
    {
        // Stored as int and turned back into modifiers when the key is sent.
        QTest::addColumn<int>("modificatori");
        QTest::newRow("Ctrl+Alt+C") << int(Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("Alt+C") << int(Qt::AltModifier);
    }

    void modificaSaldataConfermataDallaCasella()
    {
        QFETCH(int, modificatori);
        QVERIFY(scadenza("K1", "MANUALE", 1000000, 0, 1000000, true));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, MOVIMENTO_DATA, MOVIMENTO_IMPORTO,"
                " ABBUONO) VALUES ('A1', 'K1', 20240520, 1000000, 1)")));
        const auto passi = [&](frmScadenzaDettaglio *f) {
            f->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f));
            f->txtImportoScadenza->setFocus();
            f->txtImportoScadenza->selectAll();
            // Three decimals are typed, and focus stays in the box.
            QTest::keyClicks(f->txtImportoScadenza, QStringLiteral("80,255"));
            // The key goes to the amount box, which never loses focus before the confirm runs.
            QTest::keyClick(f->txtImportoScadenza, Qt::Key_C, Qt::KeyboardModifiers(modificatori));
            // Retries until the dialog has hidden.
            QTRY_VERIFY(!f->isVisible());
        };
        QVERIFY(esegui([] { return frmScadenzaDettaglio::istanza()->DisplayModifica("K1"); }, passi));
        QCOMPARE(prompter->texts(), QStringList());
        // 80,255 rounds to 80,26, stored as 802600 in both amount and allowance.
        QCOMPARE(righe(QStringLiteral("SELECT SCADENZA_IMPORTO_ATTIVO, ABBUONO, SALDATA FROM SCADENZE")),
                 QStringList{"802600|802600|1"});
    }

    // The deadline deleted on another workstation while the dialog shows it (a line saved there
    // made its invoice's deadlines again, or "Elimina"): Conferma says so in one box, writes
    // nothing, and the dialog closes; the windows that list the deadline are told.
    void modificaEliminataAltrove_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("abbuono"); // the allowance changes: the save is a unit of work
        // Two rows per engine: a description-only save, and one that also changes the allowance.
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + QStringLiteral(" descrizione"))) << engine << false;
            QTest::newRow(qPrintable(engine + QStringLiteral(" abbuono"))) << engine << true;
        }
    }

    void modificaEliminataAltrove()
    {
        QFETCH(QString, engine);
        QFETCH(bool, abbuono);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO,"
                                                 " RAGIONE_SOCIALE) VALUES ('S1', 'Rossi Srl')")));
        // With abbuono, K1 is settled by an allowance of 1000000, so changing the amount changes
        // the allowance too.
        QVERIFY(scadenza("K1", "MANUALE", 1000000, 0, abbuono ? 1000000 : 0, abbuono));
        // Counts notices of a deleted deadline together with their code.
        QSignalSpy avvisi(&masterdata::avvisiPagamenti(), &masterdata::AvvisiPagamenti::scadenzaEliminata);
        // The box and the notice come once the save has ended: neither waits, nor do the lists
        // reload, inside a transaction.
        QList<bool> inTransazione;
        // At each box and each notice, appends whether the program's connection reports an open
        // transaction.
        const auto transazioneAperta = [&inTransazione] {
            inTransazione.append(core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        };
        prompter->onMessage = [&](const platform::Message &) { transazioneAperta(); };
        // Connected with this as context and removed by the guard, so the lambda, holding
        // references to locals, is not called after this function returns.
        const QMetaObject::Connection notizia = connect(&masterdata::avvisiPagamenti(),
                                                        &masterdata::AvvisiPagamenti::scadenzaEliminata,
                                                        this, transazioneAperta);
        const auto scollega = qScopeGuard([notizia] { disconnect(notizia); });
        // A second connection to the same database plays the other workstation.
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QStringList visti;
        bool chiuso = false;
        const auto passi = [&](frmScadenzaDettaglio *f) {
            // K1 is deleted after the dialog loaded it.
            QVERIFY(masterfixture::esegui(altra.db(),
                                          QStringLiteral("DELETE FROM SCADENZE WHERE CODICE='K1'")));
            f->txtDescrizione->setText(QStringLiteral("Rata corretta"));
            if (abbuono) {
                f->txtImportoScadenza->setText(QStringLiteral("80,25"));
                // Leaving the box recomputes the allowance, so the save would also touch the
                // payment rows.
                QFocusEvent uscita(QEvent::FocusOut);
                QCoreApplication::sendEvent(f->txtImportoScadenza, &uscita);
                QCOMPARE(f->lblAbbuono->text(), QStringLiteral("80,25"));
            }
            f->cmdConferma->click();
            // Taken right after the click, before esegui can add anything.
            visti = prompter->texts();
            // True only if the dialog closed itself after the message.
            chiuso = !f->isVisible();
        };
        const bool risultato = esegui(
                [] { return frmScadenzaDettaglio::istanza()->DisplayModifica("K1"); }, passi);
        QVERIFY(!risultato);
        QCOMPARE(visti, QStringList{"La scadenza è stata eliminata su un'altra postazione."});
        QCOMPARE(prompter->texts(), visti);
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QVERIFY(chiuso);
        QCOMPARE(avvisi.size(), 1);
        QCOMPARE(avvisi.first().value(0).toString(), QStringLiteral("K1"));
        // One box and one notice, both outside any transaction.
        QCOMPARE(inTransazione, (QList<bool>{false, false}));
        QCOMPARE(righe(QStringLiteral("SELECT COUNT(*) FROM SCADENZE")), QStringList{"0"});
        // No allowance row was written for the vanished deadline.
        QCOMPARE(righe(QStringLiteral("SELECT COUNT(*) FROM SCADENZE_PAGAMENTI")), QStringList{"0"});
        // No transaction is left open.
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // The deadline deleted on another workstation after the caller listed it: the dialog says so
    // in one box instead of opening, and the windows that list the deadline are told.
    void modificaEliminataPrima_data() { db::testing::addEngineRows(); }
    void modificaEliminataPrima()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO,"
                                                 " RAGIONE_SOCIALE) VALUES ('S1', 'Rossi Srl')")));
        QVERIFY(scadenza("K1", "MANUALE", 1000000, 0, 0, false));
        QSignalSpy avvisi(&masterdata::avvisiPagamenti(), &masterdata::AvvisiPagamenti::scadenzaEliminata);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        // Deleted before the dialog is asked to open.
        QVERIFY(masterfixture::esegui(altra.db(), QStringLiteral("DELETE FROM SCADENZE WHERE CODICE='K1'")));

        // No modal dialog is shown, so esegui is not used, and DisplayModifica returns false at
        // once.
        QVERIFY(!frmScadenzaDettaglio::istanza()->DisplayModifica(QStringLiteral("K1")));
        QCOMPARE(prompter->texts(), QStringList{"La scadenza è stata eliminata su un'altra postazione."});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        // The dialog is either never loaded or hidden.
        QVERIFY(!frmScadenzaDettaglio::caricata() || !frmScadenzaDettaglio::caricata()->isVisible());
        QCOMPARE(avvisi.size(), 1);
        QCOMPARE(avvisi.first().value(0).toString(), QStringLiteral("K1"));
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // A payment posted on another workstation while the dialog is open: Conferma writes the
    // description with the totals of the rows as stored then, never the figures it read; a
    // change those figures no longer allow is refused with nothing written, the dialog shows
    // what is stored, and a second Conferma saves the rest.
    void modificaConPagamentoAltrove_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("saldataConAbbuono"); // the fixture: settled by its allowance alone
        QTest::addColumn<QString>("altrove");        // what the other workstation commits
        QTest::addColumn<QString>("importo");        // typed into the amount box, if anything
        QTest::addColumn<QString>("rifiuto");        // the box of the first Conferma
        QTest::addColumn<QString>("mostrati");       // paid, allowance, settled, amount after it
        QTest::addColumn<QString>("attesa");         // the deadline at the end
        QTest::addColumn<QString>("pagamenti");      // and its rows, as the other workstation left them
        // Two statements, split at ';' by the case: a payment row P1 of %1, and the deadline's
        // paid total set to %1 and its settled flag to %2.
        const QString pagamento = QStringLiteral(
                "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, MOVIMENTO_DATA,"
                " MOVIMENTO_IMPORTO, ABBUONO) VALUES ('P1', 'K1', 20240601, %1, 0);"
                "UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=%1, SALDATA=%2 WHERE CODICE='K1'");
        // The refusal expected when an amount change meets a payment made elsewhere.
        const QString pagato = QStringLiteral("Sulla scadenza è stato registrato un pagamento su un'altra "
                                              "postazione.\nLe scadenze pagate non possono essere "
                                              "modificate nel prezzo e nella data");
        for (const QString &engine : db::testing::engines()) {
            // 300000 of 1000000 paid and not settled; the description saves, and paid 300000 comes
            // from the stored row.
            QTest::newRow(qPrintable(engine + " in parte"))
                    << engine << false << pagamento.arg(300000).arg(0) << QString() << QString()
                    << QString() << "Rata corretta|1000000|300000|0|0" << "P1|300000|0";
            // Paid in full and settled elsewhere; the description still saves without a box.
            QTest::newRow(qPrintable(engine + " per intero"))
                    << engine << false << pagamento.arg(1000000).arg(1) << QString() << QString()
                    << QString() << "Rata corretta|1000000|1000000|0|1" << "P1|1000000|0";
            // 20,00 typed below the 30,00 paid is refused, the amount box goes back to 100,00, and
            // the second confirm saves only the description.
            QTest::newRow(qPrintable(engine + " importo sotto il pagato"))
                    << engine << false << pagamento.arg(300000).arg(0) << "20" << pagato
                    << "30,00|0,00|0|100,00" << "Rata corretta|1000000|300000|0|0" << "P1|300000|0";
            // Settled by allowance, the other workstation cuts the allowance to 500000 and
            // unsettles; 80,25 typed is refused and the dialog shows a 50,00 allowance.
            QTest::newRow(qPrintable(engine + " abbuono cambiato"))
                    << engine << true
                    << "UPDATE SCADENZE_PAGAMENTI SET MOVIMENTO_IMPORTO=500000 WHERE CODICE='A1';"
                       "UPDATE SCADENZE SET ABBUONO=500000, SALDATA=0 WHERE CODICE='K1'"
                    << "80,25"
                    << "L'abbuono o i pagamenti della scadenza sono stati modificati su un'altra "
                       "postazione.\nLa scadenza mostra ora quanto registrato."
                    << "0,00|50,00|0|100,00" << "Rata corretta|1000000|0|500000|0" << "A1|500000|1";
        }
    }

    void modificaConPagamentoAltrove()
    {
        QFETCH(QString, engine);
        QFETCH(bool, saldataConAbbuono);
        QFETCH(QString, altrove);
        QFETCH(QString, importo);
        QFETCH(QString, rifiuto);
        QFETCH(QString, mostrati);
        QFETCH(QString, attesa);
        QFETCH(QString, pagamenti);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO,"
                                                 " RAGIONE_SOCIALE) VALUES ('S1', 'Rossi Srl')")));
        // Only the "abbuono cambiato" row starts settled by an allowance, with row A1.
        QVERIFY(scadenza("K1", "MANUALE", 1000000, 0, saldataConAbbuono ? 1000000 : 0, saldataConAbbuono));
        if (saldataConAbbuono) {
            QVERIFY(programma->esegui(QStringLiteral(
                    "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, MOVIMENTO_DATA,"
                    " MOVIMENTO_IMPORTO, ABBUONO) VALUES ('A1', 'K1', 20240520, 1000000, 1)")));
        }
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        const QString colonne = QStringLiteral("SELECT DESCRIZIONE, SCADENZA_IMPORTO_ATTIVO,"
                                               " SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA FROM SCADENZE");
        // Turns true if any box arrives while a transaction is open.
        bool boxInTransazione = false;
        prompter->onMessage = [&](const platform::Message &) {
            boxInTransazione = boxInTransazione || core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction);
        };
        const auto passi = [&](frmScadenzaDettaglio *f) {
            // The other workstation commits each statement in turn.
            for (const QString &sql : altrove.split(u';'))
                QVERIFY(masterfixture::esegui(altra.db(), sql));
            // What is stored after the other commit and before the confirm; a refused confirm must
            // leave it as it is.
            const QStringList salvata = righe(colonne);
            f->txtDescrizione->setText(QStringLiteral("Rata corretta"));
            if (!importo.isEmpty()) {
                f->txtImportoScadenza->setText(importo);
                QFocusEvent uscita(QEvent::FocusOut);
                QCoreApplication::sendEvent(f->txtImportoScadenza, &uscita);
            }
            f->cmdConferma->click();
            // Accepted at the first confirm, with nothing more to check inside.
            if (rifiuto.isEmpty())
                return;
            QVERIFY(f->isVisible());
            QCOMPARE(prompter->texts(), QStringList{rifiuto});
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
            QVERIFY(!boxInTransazione);
            QCOMPARE(righe(colonne), salvata);
            // The dialog now shows the stored paid, allowance and settled values, and the amount
            // box with two decimals.
            QCOMPARE(QStringList({f->lblImportoPagato->text(), f->lblAbbuono->text(),
                                  QString::number(f->chkSaldato->isChecked()),
                                  f->txtImportoScadenza->value().toString(2)})
                             .join(u'|'),
                     mostrati);
            QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
            // The second confirm saves on the refreshed figures.
            f->cmdConferma->click();
        };
        const bool risultato = esegui(
                [] { return frmScadenzaDettaglio::istanza()->DisplayModifica("K1"); }, passi);
        QVERIFY(risultato);
        // A box appears only for the refused rows.
        QCOMPARE(prompter->messages.size(), rifiuto.isEmpty() ? 0 : 1);
        QCOMPARE(righe(colonne), QStringList{attesa});
        // The payment rows stay as the other workstation left them.
        QCOMPARE(righe(QStringLiteral("SELECT CODICE, MOVIMENTO_IMPORTO, ABBUONO FROM SCADENZE_PAGAMENTI")),
                 QStringList{pagamenti});
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // The deadline's own columns changed on another workstation while the dialog is open: the
    // first Conferma writes nothing and shows as stored every column stored otherwise than it
    // loaded, keeping what the user typed in the others (the description, an amount); the boxes
    // stay as the dialog sets them for an existing deadline; the second saves over the row as
    // stored. An amount below what is paid and allowed is refused in words on one workstation too.
    void modificaConScadenzaCambiataAltrove_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("altrove");   // what the other workstation commits
        QTest::addColumn<QString>("importo");   // typed into the amount box, if anything
        QTest::addColumn<QString>("rifiuto");   // the box of the first Conferma
        QTest::addColumn<QString>("mostrati");  // amount, date, paid, allowance, settled, notes, amount box open
        QTest::addColumn<QString>("correzione"); // typed into the amount box before the second
        QTest::addColumn<QString>("descrizione"); // the description shown after the first
        QTest::addColumn<QString>("attesa");    // the deadline at the end
        const QString ricaricata = QStringLiteral("La scadenza è stata modificata da un'altra finestra o "
                                                  "postazione: i dati salvati sono stati ricaricati.");
        // Three rows per engine. In the last, with no change elsewhere, 50 typed is below the
        // 60,00 allowance and refused; 60 then passes and, equal to the allowance, settles the
        // deadline.
        for (const QString &engine : db::testing::engines()) {
            // Amount lowered to 30,00 and paid in full elsewhere: reloaded with the amount box
            // locked, and the second confirm saves only the description.
            QTest::newRow(qPrintable(engine + " abbassata e pagata per intero"))
                    << engine
                    << "UPDATE SCADENZE SET SCADENZA_IMPORTO_ATTIVO=300000 WHERE CODICE='K1';"
                       "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, MOVIMENTO_DATA,"
                       " MOVIMENTO_IMPORTO, ABBUONO) VALUES ('P1', 'K1', 20240601, 300000, 0);"
                       "UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=300000, SALDATA=1 WHERE CODICE='K1'"
                    << QString() << ricaricata << "30,00|15/05/2024|30,00|0,00|1|nota|0" << QString()
                    << "Rata corretta" << "Rata corretta|300000|20240515|300000|0|1|nota";
            // 120,00 is reloaded, and the amount box stays open.
            QTest::newRow(qPrintable(engine + " importo cambiato"))
                    << engine << "UPDATE SCADENZE SET SCADENZA_IMPORTO_ATTIVO=1200000 WHERE CODICE='K1'"
                    << QString() << ricaricata << "120,00|15/05/2024|0,00|0,00|0|nota|1" << QString()
                    << "Rata corretta" << "Rata corretta|1200000|20240515|0|0|0|nota";
            // The amount typed stays: only the date and the notes were stored otherwise.
            QTest::newRow(qPrintable(engine + " data e note cambiate"))
                    << engine
                    << "UPDATE SCADENZE SET SCADENZA_DATA=20240701, ANNOTAZIONI='nota nuova'"
                       " WHERE CODICE='K1'"
                    << "90" << ricaricata << "90,00|01/07/2024|0,00|0,00|0|nota nuova|1" << QString()
                    << "Rata corretta" << "Rata corretta|900000|20240701|0|0|0|nota nuova";
            // The description typed gives way to the one stored meanwhile; the amount typed stays.
            QTest::newRow(qPrintable(engine + " descrizione cambiata"))
                    << engine << "UPDATE SCADENZE SET DESCRIZIONE='Rata di maggio' WHERE CODICE='K1'"
                    << "90" << ricaricata << "90,00|15/05/2024|0,00|0,00|0|nota|1" << QString()
                    << "Rata di maggio" << "Rata di maggio|900000|20240515|0|0|0|nota";
            // A column the dialog writes back without showing it.
            QTest::newRow(qPrintable(engine + " Ri.Ba. tolta"))
                    << engine << "UPDATE SCADENZE SET RIBA=0 WHERE CODICE='K1'" << QString() << ricaricata
                    << "100,00|15/05/2024|0,00|0,00|0|nota|1" << QString() << "Rata corretta"
                    << "Rata corretta|1000000|20240515|0|0|0|nota";
            // Its payment rows deleted, the deadline keeps an allowance of 60,00.
            QTest::newRow(qPrintable(engine + " importo sotto l'abbuono"))
                    << engine << QString() << "50"
                    << "L'importo della scadenza non può essere inferiore a quanto già pagato e "
                       "abbuonato (60,00 €)."
                    << "50,00|15/05/2024|0,00|60,00|0|nota|1" << "60" << "Rata corretta"
                    << "Rata corretta|600000|20240515|0|600000|1|nota";
        }
    }

    void modificaConScadenzaCambiataAltrove()
    {
        QFETCH(QString, engine);
        QFETCH(QString, altrove);
        QFETCH(QString, importo);
        QFETCH(QString, rifiuto);
        QFETCH(QString, mostrati);
        QFETCH(QString, correzione);
        QFETCH(QString, descrizione);
        QFETCH(QString, attesa);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO,"
                                                 " RAGIONE_SOCIALE) VALUES ('S1', 'Rossi Srl')")));
        // K1 of 100,00 with an allowance of 60,00, not settled, plus its allowance row A1.
        QVERIFY(scadenza("K1", "MANUALE", 1000000, 0, 600000, false));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, MOVIMENTO_DATA, MOVIMENTO_IMPORTO,"
                " ABBUONO) VALUES ('A1', 'K1', 20240520, 600000, 1)")));
        // With nothing committed elsewhere, confirms the fixture first: nothing paid and 600000
        // allowed.
        if (altrove.isEmpty()) {
            QCOMPARE(righe(QStringLiteral("SELECT SCADENZA_IMPORTO_PAGATO, ABBUONO FROM SCADENZE")),
                     QStringList{"0|600000"});
        } else {
            // The other workstation's figures start from no allowance.
            QVERIFY(programma->esegui(QStringLiteral("DELETE FROM SCADENZE_PAGAMENTI")));
            QVERIFY(programma->esegui(QStringLiteral("UPDATE SCADENZE SET ABBUONO=0")));
        }
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        const QString colonne = QStringLiteral("SELECT DESCRIZIONE, SCADENZA_IMPORTO_ATTIVO, SCADENZA_DATA,"
                                               " SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA, ANNOTAZIONI"
                                               " FROM SCADENZE");
        // One entry per box; a single false is expected.
        QList<bool> inTransazione;
        prompter->onMessage = [&](const platform::Message &) {
            inTransazione.append(core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        };
        // Types the text and sends FocusOut, so the amount is taken as if the box were left.
        const auto digitaImporto = [](frmScadenzaDettaglio *f, const QString &testo) {
            f->txtImportoScadenza->setText(testo);
            QFocusEvent uscita(QEvent::FocusOut);
            QCoreApplication::sendEvent(f->txtImportoScadenza, &uscita);
        };
        const auto passi = [&](frmScadenzaDettaglio *f) {
            if (!altrove.isEmpty()) {
                for (const QString &sql : altrove.split(u';'))
                    QVERIFY(masterfixture::esegui(altra.db(), sql));
            }
            // The stored state before the first confirm; a refusal must not change it.
            const QStringList salvata = righe(colonne);
            f->txtDescrizione->setText(QStringLiteral("Rata corretta"));
            if (!importo.isEmpty())
                digitaImporto(f, importo);
            f->cmdConferma->click();
            // The refused first confirm keeps the dialog open.
            QVERIFY(f->isVisible());
            QCOMPARE(prompter->texts(), QStringList{rifiuto});
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
            QCOMPARE(righe(colonne), salvata);
            // Amount, date, paid, allowance, settled, notes and whether the amount box is open, in
            // the order of mostrati.
            QCOMPARE(QStringList({f->txtImportoScadenza->value().toString(2), f->txtDataScadenza->Data(),
                                  f->lblImportoPagato->text(), f->lblAbbuono->text(),
                                  QString::number(f->chkSaldato->isChecked()), f->txtNote->toPlainText(),
                                  QString::number(f->txtImportoScadenza->isEnabled())})
                             .join(u'|'),
                     mostrati);
            QCOMPARE(f->txtDescrizione->text(), descrizione);
            // An existing deadline keeps its subject, cycle and Ri.Ba. as stored.
            const QList<QWidget *> fissi{f->chkEntrata, f->chkUscita, f->chkRiba, f->cboRagioneSociale};
            for (QWidget *box : fissi)
                QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
            // Ri.Ba. stays ticked unless the other workstation cleared RIBA.
            QCOMPARE(f->chkRiba->isChecked(), !altrove.contains(QLatin1String("RIBA=0")));
            // The correction is typed only for the allowance row, before the second confirm.
            if (!correzione.isEmpty())
                digitaImporto(f, correzione);
            f->cmdConferma->click();
        };
        const bool risultato = esegui(
                [] { return frmScadenzaDettaglio::istanza()->DisplayModifica("K1"); }, passi);
        QVERIFY(risultato);
        // Only the first confirm showed a box.
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(inTransazione, QList<bool>{false});
        QCOMPARE(righe(colonne), QStringList{attesa});
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // A write the database refuses: told in the generic box once the unit of work has been
    // undone, nothing written, and the dialog stays open with the input.
    void modificaRifiutataDalDatabase_data() { db::testing::addEngineRows(); }
    void modificaRifiutataDalDatabase()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO,"
                                                 " RAGIONE_SOCIALE) VALUES ('S1', 'Rossi Srl')")));
        QVERIFY(scadenza("K1", "MANUALE", 1000000, 0, 0, false));
        // For SqlCipher, a trigger aborts every update of SCADENZE with the text 'rifiutata'.
        if (engine == db::testing::SqlCipher) {
            QVERIFY(programma->esegui(QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE ON SCADENZE "
                                                     "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END")));
        } else {
            // Not as prepared statements, which the server takes for queries and writes only.
            QSqlQuery q(programma->db());
            // A plpgsql function that raises 'rifiutata'; the inner quotes are doubled inside its
            // single-quoted body.
            QVERIFY2(q.exec(QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS "
                                           "'BEGIN RAISE EXCEPTION ''rifiutata''; END'")),
                     qPrintable(q.lastError().text()));
            // Fires that function before each updated row of SCADENZE.
            QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE ON SCADENZE "
                                           "FOR EACH ROW EXECUTE FUNCTION rifiuta()")),
                     qPrintable(q.lastError().text()));
        }
        QList<bool> inTransazione;
        prompter->onMessage = [&](const platform::Message &) {
            inTransazione.append(core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        };
        // True only if, after the refused confirm, the dialog is still shown with the typed
        // description.
        bool aperta = false;
        const auto passi = [&](frmScadenzaDettaglio *f) {
            f->txtDescrizione->setText(QStringLiteral("Rata corretta"));
            f->cmdConferma->click();
            aperta = f->isVisible() && f->txtDescrizione->text() == QStringLiteral("Rata corretta");
        };
        const bool risultato = esegui(
                [] { return frmScadenzaDettaglio::istanza()->DisplayModifica("K1"); }, passi);
        QVERIFY(!risultato);
        QVERIFY(aperta);
        QCOMPARE(prompter->messages.size(), 1);
        // The database refusal arrives in the generic error box, not in a box of the dialog.
        QCOMPARE(prompter->last().title, QStringLiteral("Intercettazione errori!"));
        // The text carries the database's own error.
        QVERIFY2(prompter->last().text.contains(QLatin1String("rifiutata")), qPrintable(prompter->last().text));
        // One box, shown once no transaction is open.
        QCOMPARE(inTransazione, QList<bool>{false});
        // The stored description is still 'Rata'.
        QCOMPARE(righe(QStringLiteral("SELECT DESCRIZIONE FROM SCADENZE")), QStringList{"Rata"});
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    // The subject is its key: a name that a window set without one is refused in the dialog's
    // own words, and nothing is written.
    void soggettoSenzaCodice_data()
    {
        QTest::addColumn<bool>("modifica");
        QTest::newRow("scadenza salvata senza codice") << true;
        QTest::newRow("da documento senza codice") << false;
    }

    void soggettoSenzaCodice()
    {
        QFETCH(bool, modifica);
        QVERIFY(scadenza("K1", "MANUALE", 1000000, 0, 0, false));
        // The subject code is blanked while the name stays.
        QVERIFY(programma->esegui(QStringLiteral("UPDATE SCADENZE SET CODICE_SOGGETTO=''")));
        const auto passi = [&](frmScadenzaDettaglio *f) {
            // The name shows, with no code behind it.
            QCOMPARE(f->cboRagioneSociale->text(), QStringLiteral("Rossi Srl"));
            f->txtDescrizione->setText(QStringLiteral("Rata corretta"));
            f->txtDataScadenza->DataDaNumero(20240701);
            f->txtImportoScadenza->setText(QStringLiteral("10"));
            f->cmdConferma->click();
            QVERIFY(f->isVisible());
        };
        const bool risultato = esegui(
                [modifica] {
                    frmScadenzaDettaglio *f = frmScadenzaDettaglio::istanza();
                    // Either edits the stored K1, or adds from FA1 with an empty subject code but
                    // a name.
                    return modifica ? f->DisplayModifica("K1")
                                    : f->DisplayAggiungiDaDocumento("MANUALE", "FATTURE_ATTIVE_TESTA",
                                                                    "FA1", "", "Rossi Srl", true, "15",
                                                                    QDate(2024, 4, 3), "Fattura Immediata");
                },
                passi);
        // Refused either way, and the dialog is left through esegui's cancel.
        QVERIFY(!risultato);
        // Same subject message as for an empty box.
        QCOMPARE(prompter->texts(), QStringList{NessunIntestatario});
        QCOMPARE(righe(QStringLiteral("SELECT DESCRIZIONE FROM SCADENZE")), QStringList{"Rata"});
    }

    // Ctrl+Alt+A and the cancel button leave without writing.
    void annulla_data()
    {
        QTest::addColumn<bool>("tastiera");
        QTest::newRow("pulsante") << false;
        QTest::newRow("Ctrl+Alt+A") << true;
    }

    void annulla()
    {
        QFETCH(bool, tastiera);
        QVERIFY(scadenza("K1", "MANUALE", 1000000, 0, 0, false));
        const auto passi = [&](frmScadenzaDettaglio *f) {
            f->txtDescrizione->setText(QStringLiteral("cambiata"));
            if (tastiera) {
                QVERIFY(QTest::qWaitForWindowActive(f));
                // Ctrl+Alt+A is sent to the description box, not to the button.
                QTest::keyClick(f->txtDescrizione, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
            } else {
                f->cmdAnnulla->click();
            }
            QVERIFY(!f->isVisible());
        };
        const bool risultato = esegui(
                [] { return frmScadenzaDettaglio::istanza()->DisplayModifica("K1"); }, passi);
        // Cancelling returns false.
        QVERIFY(!risultato);
        // The description typed was not written.
        QCOMPARE(righe(QStringLiteral("SELECT DESCRIZIONE FROM SCADENZE")), QStringList{"Rata"});
    }

    // Emptying the subject box forgets the subject; the default name makes a contact of its own.
    void soggetto()
    {
        const auto passi = [&](frmScadenzaDettaglio *f) {
            // Subject set as if chosen from the list.
            f->cboRagioneSociale->setTag(QStringLiteral("S1"));
            f->cboRagioneSociale->setText(QStringLiteral("Rossi Srl"));
            QLineEdit *box = f->cboRagioneSociale->lineEdit();
            box->setFocus();
            box->selectAll();
            // One Backspace on the selected name clears both text and tag, and the title falls
            // back to '---'.
            QTest::keyClick(box, Qt::Key_Backspace);
            QCOMPARE(f->cboRagioneSociale->tag(), QString());
            QCOMPARE(f->cboRagioneSociale->text(), QString());
            QCOMPARE(f->windowTitle(), QStringLiteral("---"));

            // The answer equals the prefilled text and is still taken as the new name.
            prompter->inputAnswers.enqueue(
                    QStringLiteral("Nome e Cognome o Ragione sociale del Nuovo Contatto"));
            f->cmdRagiioneSocialeNuova_Click();
            // A new code is set for the contact.
            QVERIFY(!f->cboRagioneSociale->tag().isEmpty());
            QCOMPARE(f->cboRagioneSociale->text(),
                     QStringLiteral("Nome e Cognome o Ragione sociale del Nuovo Contatto"));

            // Cancelling the question leaves the subject empty.
            f->cmdRagiioneSocialeNuova_Click();
            // No answer is queued for this second question.
            QCOMPARE(f->cboRagioneSociale->tag(), QString());
            QCOMPARE(f->cboRagioneSociale->text(), QString());
        };
        // The result is not checked; the dialog is closed by esegui's cancel.
        esegui([] { return frmScadenzaDettaglio::istanza()->DisplayAggiungiManuale(); }, passi);
        // Only the contact from the first question was stored.
        QCOMPARE(righe(QStringLiteral("SELECT RAGIONE_SOCIALE FROM SOGGETTI_ANAGRAFICA"
                                      " WHERE TipoSoggetto='CONTATTO'")),
                 QStringList{"Nome e Cognome o Ragione sociale del Nuovo Contatto"});
    }
};

// Builds the application object the widgets need and runs every private slot, with init and
// cleanup around each.
QTEST_MAIN(tst_ScadenzaDettaglio)
#include "tst_scadenzadettaglio.moc"
