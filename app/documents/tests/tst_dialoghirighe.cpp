/*
 * Drives the article line dialog, the free-text line dialog and the article search the way a user
 * does, pressing their toolbar buttons over invoice F1. After each action it checks the messages
 * the fake prompter recorded, the dialog's labels and boxes, and the rows stored for invoice
 * lines, warehouse movements, deadlines and article stock. init builds a fresh program and
 * prompter and seeds it. Each engine-driven test switches the program to a test database with usa,
 * seeds again, and uses a scope guard to run cleanup before that database leaves scope. Answers a
 * dialog will need are queued on prompter->answers before the button is pressed.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/bloccoriga.h"
#include "app/core/adojet_conn.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"
#include "app/core/recordtoolbar.h"
#include "app/documents/frmdocumentiinserisciarticolo.h"
#include "app/documents/frmdocumentiinseriscilibero.h"
#include "app/documents/salvarighe.h"
#include "app/masterdata/frmarticoli.h"
#include "app/masterdata/frmarticolicerca.h"
#include "app/masterdata/registraarticoli.h"
#include "app/masterdata/testsupport/digitazione.h"
#include "platform/db/money.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/ui/testsupport/nextmodal.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextCursor>
#include <QTreeView>

#include <optional>

using platform::MsgResult;

namespace {

// Turns a comma-decimal text into Money's integer units, four decimal places as the expected
// values here show: "3,45" gives 34500 and "5" gives 50000. Callers pass only texts that parse,
// since value() is read directly.
qint64 u(const char *testo)
{
    return Money::parse(QString::fromLatin1(testo)).value().units();
}

} // namespace

// The two line dialogs as the user drives them over an invoice with one deadline.
class tst_DialoghiRighe : public QObject
{
    Q_OBJECT

    std::unique_ptr<masterfixture::Programma> programma;
    // Records every message box the dialogs raise (texts(), messages, last()) and hands back the
    // answers queued on it. onMessage lets a test look at a window while a box is up.
    std::unique_ptr<platform::FakePrompter> prompter;

    // Returns the first column of the first row as text, or "?" when the query fails or finds no
    // row, so a comparison against an expected count or amount fails visibly instead of matching
    // an empty string.
    QString uno(const QString &sql)
    {
        QSqlQuery q(programma->db());
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("?");
        return q.value(0).toString();
    }

    // Two VAT codes, invoice F1 and article A, on the program's database.
    void semina()
    {
        // Every row goes through p.esegui under QVERIFY, so a failed seed stops the test at once
        // instead of surfacing as an odd dialog state later.
        auto &p = *programma;
        // Two rates are needed so tests can move a line or the article between 10 and 22 and see
        // which one was stored.
        QVERIFY(p.esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) VALUES ('10','IVA 10',10),"
                         "('22','IVA 22',22)"));
        QVERIFY(p.esegui("INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_DATA, "
                         "DOCUMENTO_TIPO, SCADENZE_MANUALI) VALUES ('F1', 7, 20260310, 'Fattura Immediata', 0)"));
        // Binding through u stores the price as 34500 and the stock as 40000 units. The article's
        // own VAT 10 differs from the 22 many dialogs open with, which is what lets choosing Vite
        // visibly switch the rate.
        QVERIFY(p.esegui("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, UM, PREZZO_IMPONIBILE, "
                         "IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, QUANTITA_DISPONIBILE) "
                         "VALUES ('A', 'NO', 'Vite', 'Nr', ?, '10', 'IVA 10', 10, ?)",
                         {u("3,45"), u("4")}));
    }

    // The VAT code, description and rate of every invoice line, "code|description|rate".
    QStringList iveDelleRighe()
    {
        // No ORDER BY is given, so rows come in the engine's order; callers compare either a
        // single line or the full list taken before and after.
        QSqlQuery q(programma->db());
        QStringList out;
        if (!q.exec(QStringLiteral("SELECT IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA "
                                   "FROM FATTURE_ATTIVE_CORPO")))
            return {QStringLiteral("?")};
        while (q.next())
            out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
        return out;
    }

    // Replaces what a box holds by the keys of `testo`, as the user does.
    static void digita(QLineEdit *casella, const QString &testo)
    {
        // selectAll makes the following keys replace the whole text rather than insert at the
        // caret. QTest::keyClicks sends real key events, so the box's own key handling and
        // validation run, unlike setText.
        casella->selectAll();
        QTest::keyClicks(casella, testo);
    }

    // The line RA, its quantity, its movement's quantity moved and after, and A's stock.
    QString quantitaRA()
    {
        // Each value is read as raw units: after the line was saved elsewhere at 2 the result is
        // "20000 -20000 80000 80000", meaning QTA 2, the movement moving -2, leaving 8, and the
        // article's stock 8. The stock query has no WHERE, so it suits only tests where A is the
        // one article.
        const QString movimento = QStringLiteral(" FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO='RA'");
        return QStringList{uno(QStringLiteral("SELECT QTA FROM FATTURE_ATTIVE_CORPO WHERE CODICE='RA'")),
                           uno(QStringLiteral("SELECT QUANTITA_MOVIMENTO") + movimento),
                           uno(QStringLiteral("SELECT QUANTITA_ATTUALE") + movimento),
                           uno(QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA"))}
                .join(u' ');
    }

    // The amounts of a query's rows, "1.234,5600" each, joined by " | ".
    QString importi(const QString &sql)
    {
        // Each row's first column is read as units and printed with four decimals and thousands
        // dots, e.g. 99999999980000000 becomes "9.999.999.998.000,0000".
        QSqlQuery q(programma->db());
        QStringList out;
        // On failure the error text is returned, so the failing comparison shows the database's
        // reason.
        if (!q.exec(sql))
            return q.lastError().text();
        while (q.next())
            out << Money::fromUnits(q.value(0).toLongLong()).toString(4);
        return out.join(QStringLiteral(" | "));
    }

private slots:
    // QtTest runs init before each test function and before each of its data rows, so every case
    // starts from a new program, an empty prompter and the seeded rows on the default database.
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
        semina();
    }

    // Any line dialog still alive is deleted before the prompter and the program go, so no window
    // outlives the connection it reads from. Engine tests also call this through a scope guard
    // before their test database object is destroyed. QtTest's own call afterwards then finds both
    // unique_ptrs already reset.
    void cleanup()
    {
        if (auto *f = frmDocumentiInserisciArticolo::istanza())
            delete f;
        if (auto *f = frmDocumentiInserisciLibero::istanza())
            delete f;
        prompter.reset();
        programma.reset();
    }

    // An add leaves the window open on the same article with quantity "0" and the new stock;
    // confirming again at once stops at the quantity.
    void articleLineAdded()
    {
        // An empty last argument opens the dialog for a new line. The dialog starts on the VAT
        // passed in, 22, before any article is chosen.
        frmDocumentiInserisciArticolo *f
                = frmDocumentiInserisciArticolo::Avvia(QStringLiteral("22"), QStringLiteral("F1"),
                                                      QDate(2026, 3, 10), QString());
        QCOMPARE(f->windowTitle(), QStringLiteral("Inserisci articolo da anagrafica"));
        QCOMPARE(f->lblIvaAliquota->text(), QStringLiteral("22"));
        f->cboDescrizione->setText(QStringLiteral("Vite"));
        // lookUpText resolves the typed description to its listed row. That row fills the VAT box
        // with the article's 10 and the stock label with its 4.
        QVERIFY(f->cboDescrizione->lookUpText());
        QCOMPARE(f->cboIva->text(), QStringLiteral("10"));
        QCOMPARE(f->lblQuantitaAttuale->text(), QStringLiteral("4"));
        f->txtInserimentoQuantita->setText(QStringLiteral("3"));
        // A picture of the window as the user sees it, for a person to look at.
        QVERIFY(f->grab().save(QDir::current().filePath(QStringLiteral("frmDocumentiInserisciArticolo.png"))));
        // Price and VAT match the article, so no question is expected. The empty prompter list
        // proves the save ran without any box.
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(f->lblInformazione->text(), QStringLiteral("Aggiornamento effettuato con successo!"));
        QCOMPARE(f->txtInserimentoQuantita->text(), QStringLiteral("0"));
        // The stock as stored: the article's first movement starts its chain from nothing.
        QCOMPARE(f->lblQuantitaAttuale->text(), QStringLiteral("-3"));
        // Exactly one warehouse movement of type FATTURA proves the add wrote its movement once.
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM MAGAZZINO WHERE TIPO_MOVIMENTO='FATTURA'")),
                 QStringLiteral("1"));
        // The quantity box was reset to "0" by the save, so a second press is refused by the
        // quantity check alone. The window stays open for another line.
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        QCOMPARE(prompter->texts(), QStringList{"Inserire un valore nel campo Inserimento!"});
        QVERIFY(f->isVisible());
    }

    // After a save, a later confirmation that saves nothing never leaves the earlier success
    // under its refusal: the label is empty while any box of that confirmation shows, and after
    // it tells only a failed save.
    void theLabelTellsOnlyThisConfirmation_data()
    {
        // Each row names a way the second confirmation saves nothing, the boxes it raises, and the
        // label text expected after it. Only the refused save leaves a text, the failure one. A
        // cancel or a missing quantity leaves the label empty.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QString>("etichetta");
        // The quantity stays at the "0" the first save left, so the quantity check refuses.
        QTest::newRow("quantity missing")
                << "quantita" << QStringList{"Inserire un valore nel campo Inserimento!"} << QString();
        // Price 5 differs from the article's 3,45, so the reference question is asked and the
        // queued Cancel stops the save.
        QTest::newRow("reference question cancelled")
                << "annulla"
                << QStringList{"Il prezzo è/o l'aliquota iva che si sta cercando di inserire è diverso "
                               "dall'anagrafica!\nInserire questi valori anche nella Anagrafica Articoli?"}
                << QString();
        // A deadline already partly paid on F1 makes the save itself refuse, after the checks have
        // passed.
        QTest::newRow("save refused")
                << "rifiutato"
                << QStringList{"Con queste scadenze risultano almeno parzialmente pagate!\n"
                               "Non è possibile procedere!"}
                << "Impossibile effettuare l'aggiornamento!";
    }

    // The first confirmation saves a line so that the success text is on the label before the case
    // under test runs.
    void theLabelTellsOnlyThisConfirmation()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, messaggi);
        QFETCH(QString, etichetta);
        frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                QStringLiteral("10"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
        f->cboDescrizione->setText(QStringLiteral("Vite"));
        QVERIFY(f->cboDescrizione->lookUpText());
        f->txtInserimentoQuantita->setText(QStringLiteral("3"));
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        QCOMPARE(f->lblInformazione->text(), QStringLiteral("Aggiornamento effettuato con successo!"));

        // Every case but the missing quantity types 2, so the quantity check passes and the run
        // reaches the step the case is about.
        if (caso != QLatin1String("quantita"))
            f->txtInserimentoQuantita->setText(QStringLiteral("2"));
        if (caso == QLatin1String("annulla")) {
            f->txtPrezzo->setText(QStringLiteral("5"));
            prompter->answers.enqueue(MsgResult::Cancel);
        }
        if (caso == QLatin1String("rifiutato")) {
            // 5 already paid on a deadline of F1 is what turns the next save into a refusal.
            QVERIFY(programma->esegui("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, "
                                      "CODICE_TABELLA_ORIGINE, SCADENZA_IMPORTO_PAGATO) "
                                      "VALUES ('S1', 'FATTURE_ATTIVE_TESTA', 'F1', ?)",
                                      {u("5")}));
        }
        // The hook stores the label as it reads at the moment each box is shown. The expected list
        // has one empty string per message, proving the earlier success text was cleared before
        // the first box.
        QStringList sottoIlBox;
        prompter->onMessage = [&](const platform::Message &) { sottoIlBox << f->lblInformazione->text(); };
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        // Cleared right after the press, because the hook captures f and the local list by
        // reference and must not fire in later steps.
        prompter->onMessage = nullptr;
        QCOMPARE(prompter->texts(), messaggi);
        QCOMPARE(sottoIlBox, QStringList(messaggi.size(), QString()));
        QCOMPARE(f->lblInformazione->text(), etichetta);
        QVERIFY(f->isVisible());
        // Still one line: none of the three confirmations wrote a second one.
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")), QStringLiteral("1"));
    }

    // At its opening size the article picker reads two names alike at their start apart, and
    // so does the supplier picker; the drop-down shows the names whole.
    void articlePickerTellsNamesApart()
    {
        // The two names share their first 16 characters, "Kit riparazione ", and differ at the
        // 17th. Any shown prefix of 30 characters or more therefore separates them. Codes are
        // their first 20 characters, which also differ.
        const QString foratura = QStringLiteral("Kit riparazione foratura pneumatici tubeless");
        const QString camera = QStringLiteral("Kit riparazione camera d'aria bicicletta");
        const QString fornitore = QStringLiteral("Ricambi Ciclo e Motociclo Bernardinelli S.r.l.");
        for (const QString &nome : {foratura, camera})
            QVERIFY(programma->esegui("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, "
                                      "CODICE_FORNITORE, NOME_FORNITORE) VALUES (?, 'NO', ?, 'F1', ?)",
                                      {nome.left(20), nome, fornitore}));
        frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                QStringLiteral("22"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
        // Waiting for exposure gives the boxes their real on-screen width before anything is
        // measured.
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // What a box shows of its text from its start.
        auto mostra = [](widgets::mkDBLV *box, const QString &testo) {
            QLineEdit *edit = box->lineEdit();
            const int spazio = edit->contentsRect().width() - edit->textMargins().left()
                               - edit->textMargins().right() - 4;
            const QFontMetrics fm = edit->fontMetrics();
            int n = 0;
            while (n < testo.size() && fm.horizontalAdvance(testo.left(n + 1)) <= spazio)
                ++n;
            return edit->cursorPosition() == 0 ? testo.left(n) : QString();
        };
        f->cboFornitore->setText(fornitore);
        QVERIFY(f->cboFornitore->lookUpText());
        const QString vistoFornitore = mostra(f->cboFornitore, fornitore);
        // At least 30 characters of the supplier name must be readable at the opening size.
        QVERIFY2(vistoFornitore.size() >= 30, qPrintable(vistoFornitore));
        f->cboDescrizione->setText(foratura);
        QVERIFY(f->cboDescrizione->lookUpText());
        const QString visto = mostra(f->cboDescrizione, foratura);
        // The visible prefix must reach at least 30 characters and must not also start the second
        // name, so the two rows read apart.
        QVERIFY2(visto.size() >= 30 && !camera.startsWith(visto), qPrintable(visto));

        // Every row in the open drop-down must fit its column, so names show whole there even when
        // the box cuts them.
        f->cboDescrizione->openDropDown();
        QTreeView *elenco = f->cboDescrizione->dropDown();
        QVERIFY(elenco->isVisible());
        for (int r = 0; r < elenco->model()->rowCount(); ++r) {
            const QString nome = elenco->model()->index(r, 0).data().toString();
            QVERIFY2(elenco->columnWidth(0) > elenco->fontMetrics().horizontalAdvance(nome),
                     qPrintable(nome));
        }
        // The popup is hidden so it does not stay open into the next test.
        elenco->hide();
    }

    void mainWindowActiveAgainWhenTheLineDialogCloses_data()
    {
        QTest::addColumn<int>("finestra"); // 0: article line, 1: free line, 2: article search
        QTest::newRow("article line") << 0;
        QTest::newRow("free line") << 1;
        QTest::newRow("article search") << 2;
    }

    // Closed while it is the active window, a line dialog or a search hands the activation back
    // to the main window: a window the toolbar opens next comes in front there, and the focus is
    // back where it was.
    void mainWindowActiveAgainWhenTheLineDialogCloses()
    {
        QFETCH(int, finestra);
        frmMain *main = programma->main;
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // The article search is modal. NextModal runs the lambda on the next modal widget,
        // pressing its "Chiudi", so Display returns. ran() proves the lambda actually fired.
        if (finestra == 2) {
            platform::testing::NextModal chiudi([](QWidget *w) {
                auto *cerca = qobject_cast<frmArticoliCerca *>(w);
                QVERIFY(cerca);
                cerca->Toolbar1_ButtonClick(cerca->pulsante(QStringLiteral("Chiudi")));
            });
            // An empty argument list opens the search with no preset filter.
            frmArticoliCerca::Display({});
            QVERIFY(chiudi.ran());
        } else {
            documents::FinestraRiga *f = nullptr;
            if (finestra == 0)
                f = frmDocumentiInserisciArticolo::Avvia(QStringLiteral("22"), QStringLiteral("F1"),
                                                         QDate(2026, 3, 10), QString());
            else
                f = frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"),
                                                       QString());
            // QTRY_COMPARE waits until the dialog has become the active window, so the close below
            // starts from the state the test names.
            QTRY_COMPARE(QApplication::activeWindow(), f);
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Chiudi")));
        }
        // The main window must regain activation after the dialog or search closes.
        QVERIFY(QTest::qWaitForWindowActive(main));
        QCOMPARE(QApplication::activeWindow(), main);
    }

    // A line opened for change shows its article's name from its first letter.
    void aChangedLineShowsItsArticleFromItsStart()
    {
        // The name is long enough to overflow the box, which the width check below confirms;
        // otherwise caret position would not matter.
        const QString nome = QStringLiteral("Kit riparazione foratura pneumatici tubeless MTB");
        // The line RA is stored directly so the dialog opens in change mode with its own copies,
        // not the article's.
        QVERIFY(programma->esegui(
                "INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, ORIGINE, ARTICOLO_CODICE, "
                "ARTICOLO_NOME, ARTICOLO_UM, QTA, PREZZO_UNITARIO, PREZZO_RIGA, IVA_CODICE, "
                "IVA_DESCRIZIONE, IVA_ALIQUOTA, NR_RIGA) "
                "VALUES ('RA', 'F1', 'ANAGRAFICA', 'A', ?, 'Nr', ?, ?, ?, '10', 'IVA 10', 10, 1)",
                {nome, u("1"), u("3,45"), u("3,45")}));
        frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                QStringLiteral("10"), QStringLiteral("F1"), QDate(2026, 3, 10), QStringLiteral("RA"));
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QLineEdit *edit = f->cboDescrizione->lineEdit();
        QCOMPARE(edit->text(), nome);
        QVERIFY(edit->fontMetrics().horizontalAdvance(nome) > edit->contentsRect().width());
        // Caret at 0 and no selection mean the box shows the name's first letters rather than its
        // end.
        QCOMPARE(edit->cursorPosition(), 0);
        QVERIFY(!edit->hasSelectedText());
    }

    void lineRefused_data()
    {
        QTest::addColumn<bool>("articolo");
        QTest::newRow("article line") << true;
        QTest::newRow("free line") << false;
    }

    // A partly paid invoice refuses the line: the refusal is the only box, the window stays open
    // and nothing is written.
    void lineRefused()
    {
        QFETCH(bool, articolo);
        // A deadline with 5 paid marks F1 as partly paid, which must refuse any new line on it.
        QVERIFY(programma->esegui("INSERT INTO SCADENZE (CODICE, TABELLA_ORIGINE, CODICE_TABELLA_ORIGINE, "
                                  "SCADENZA_IMPORTO_PAGATO) VALUES ('S1', 'FATTURE_ATTIVE_TESTA', 'F1', ?)",
                                  {u("5")}));
        QWidget *finestra = nullptr;
        // The article path goes through choosing Vite and a quantity of 2, so the run gets past
        // the input checks and reaches the refused save.
        if (articolo) {
            frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                    QStringLiteral("10"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
            f->cboDescrizione->setText(QStringLiteral("Vite"));
            QVERIFY(f->cboDescrizione->lookUpText());
            f->txtInserimentoQuantita->setText(QStringLiteral("2"));
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            // The label shows the failure text for the article dialog.
            QCOMPARE(f->lblInformazione->text(), QStringLiteral("Impossibile effettuare l'aggiornamento!"));
            finestra = f;
        } else {
            frmDocumentiInserisciLibero *f
                    = frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"), QString());
            // Option 1 is the descriptive kind, which needs only the text, so the refusal is
            // reached without quantity or price.
            f->optTipoInserimento[1]->setChecked(true);
            f->txtArticolo->setPlainText(QStringLiteral("Nota"));
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            finestra = f;
        }
        // The refusal must be the only box: no question is asked before it.
        QCOMPARE(prompter->texts(), QStringList{"Con queste scadenze risultano almeno parzialmente pagate!\n"
                                                "Non è possibile procedere!"});
        QVERIFY(finestra->isVisible());
        // Neither a line nor a warehouse movement may be written by a refused save.
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")), QStringLiteral("0"));
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM MAGAZZINO")), QStringLiteral("0"));
    }

    // One data row per database engine, so the test runs on each.
    void aLineBeingChanged_data() { db::testing::addEngineRows(); }

    // A line opened for change is claimed until its window closes: on the server another
    // workstation cannot open it meanwhile. A line changed elsewhere after the window loaded it
    // (from 5 to 2, while this window shows 5) is not written over: the window shows it as stored,
    // and its next save moves the stock by the difference from the quantity stored then.
    void aLineBeingChanged()
    {
        QFETCH(QString, engine);
        // Opens the test database for this row's engine. The scope guard below runs cleanup before
        // that database is destroyed at the end of the function.
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        // The program is pointed at the engine's database, and semina seeds it again there.
        programma->usa(database);
        semina();
        // Line RA holds 5 pieces at 3,45, for a row total of 17,25.
        QVERIFY(programma->esegui(
                "INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, ORIGINE, ARTICOLO_CODICE, "
                "ARTICOLO_NOME, ARTICOLO_UM, QTA, PREZZO_UNITARIO, PREZZO_RIGA, IVA_CODICE, "
                "IVA_DESCRIZIONE, IVA_ALIQUOTA, NR_RIGA) "
                "VALUES ('RA', 'F1', 'ANAGRAFICA', 'A', 'Vite', 'Nr', ?, ?, ?, '10', 'IVA 10', 10, 1)",
                {u("5"), u("3,45"), u("17,25")}));
        // A load of 10 (0 to 10) and RA's movement of -5 (10 to 5) give a chain the later saves
        // can move.
        QVERIFY(programma->esegui(
                "INSERT INTO MAGAZZINO (Codice_Articolo, CODICE_ORIGINE_CORPO, ldata, lORA, TIPO_MOVIMENTO, "
                "QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, QUANTITA_ATTUALE) "
                "VALUES ('A', NULL, 20260301, 100000, 'CARICO', ?, 0, ?), "
                "('A', 'RA', 20260310, 90000, 'FATTURA', ?, ?, ?)",
                {u("10"), u("10"), u("-5"), u("10"), u("5")}));
        // The stock is set to 5 to match the end of that chain.
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=?", {u("5")}));
        // Only the server engine gets a second connection standing for another workstation. On the
        // other engines the "other" claim uses the program's own connection.
        const bool server = engine == db::testing::Postgres;
        std::optional<db::testing::AltraConnessione> altra;
        if (server)
            altra.emplace(database);
        const QString corpo = QStringLiteral("FATTURE_ATTIVE_CORPO");
        // Tries to claim line RA as another workstation would and returns whether that succeeded.
        const auto altraPostazione = [&] {
            BloccoRiga suo;
            return suo.acquisisci(server ? altra->db() : programma->db(), corpo, QStringLiteral("RA"));
        };
        const auto apri = [] {
            return frmDocumentiInserisciArticolo::Avvia(QStringLiteral("10"), QStringLiteral("F1"),
                                                        QDate(2026, 3, 10), QStringLiteral("RA"));
        };

        // With RA already claimed elsewhere, Avvia returns null, leaves no instance, and explains
        // with an information box. The free-text dialog must behave the same for line RL.
        if (server) {
            QVERIFY2(altra->isOpen(), qPrintable(altra->error().text()));
            BloccoRiga suo;
            QVERIFY(suo.acquisisci(altra->db(), corpo, QStringLiteral("RA")));
            QVERIFY(!apri());
            QVERIFY(!frmDocumentiInserisciArticolo::istanza());
            QCOMPARE(prompter->texts(), QStringList{"Il record è già in modifica su un'altra postazione"});
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
            // The free-text line dialog claims its line the same way.
            BloccoRiga suaLibera;
            QVERIFY(suaLibera.acquisisci(altra->db(), corpo, QStringLiteral("RL")));
            QVERIFY(!frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"),
                                                        QStringLiteral("RL")));
            QVERIFY(!frmDocumentiInserisciLibero::istanza());
            // By now two boxes were shown, one from each dialog.
            QCOMPARE(prompter->messages.size(), 2);
            QCOMPARE(prompter->last().text,
                     QStringLiteral("Il record è già in modifica su un'altra postazione"));
            // Cleared so the later checks count only the messages of the reopen and save steps.
            prompter->messages.clear();
        }

        // Closed without saving, the window lets go of the line.
        QVERIFY(apri());
        // While the window holds RA, another workstation's claim fails on the server. On the
        // single-connection engine it succeeds.
        QCOMPARE(altraPostazione(), !server);
        frmDocumentiInserisciArticolo::istanza()->ToolbarMain_ButtonClick(
                frmDocumentiInserisciArticolo::istanza()->pulsante(QStringLiteral("Chiudi")));
        // After "Chiudi" without saving, the claim succeeds everywhere.
        QVERIFY(altraPostazione());

        frmDocumentiInserisciArticolo *f = apri();
        QVERIFY(f);
        // The reopened window reads RA's stored quantity 5.
        QVERIFY(f->txtInserimentoQuantita->value() == Money::fromWhole(5));
        QCOMPARE(altraPostazione(), !server);
        // The line is saved at 2 straight through SalvaRigaArticolo, as another window would. The
        // movement goes from -5 to -2 and the chain ends at 10 - 2 = 8, hence "20000 -20000 80000
        // 80000".
        documents::RigaArticolo altrove;
        altrove.codiceTesta = QStringLiteral("F1");
        altrove.codiceRiga = QStringLiteral("RA");
        altrove.codiceArticolo = QStringLiteral("A");
        altrove.descrizione = QStringLiteral("Vite");
        altrove.ivaCodice = QStringLiteral("10");
        altrove.aliquota = 10;
        altrove.quantita = Money::fromWhole(2);
        altrove.prezzo = Money::parse(u"3,45").value();
        Errore errore;
        QCOMPARE(documents::SalvaRigaArticolo(altrove, &errore).esito, documents::EsitoRiga::Salvata);
        QCOMPARE(quantitaRA(), QStringLiteral("20000 -20000 80000 80000"));

        // The line changed since the window read it: nothing is written over it, and the window
        // shows it as stored; confirmed again, the movement moves by the stored quantity.
        f->txtInserimentoQuantita->setText(QStringLiteral("3"));
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        // The save is refused because the stored line no longer matches what the window loaded.
        // The stored values stay as they were.
        QCOMPARE(prompter->texts(), QStringList{"La riga è stata modificata da un'altra finestra o postazione: "
                                                "i dati salvati sono stati ricaricati."});
        QCOMPARE(quantitaRA(), QStringLiteral("20000 -20000 80000 80000"));
        // The quantity box now shows the stored 2 instead of the 3 typed.
        QVERIFY(f->txtInserimentoQuantita->value() == Money::fromWhole(2));
        // Confirming 3 again starts from the stored 2. The movement becomes -3 and the stock moves
        // by the difference of 1, from 8 to 7, giving "30000 -30000 70000 70000".
        f->txtInserimentoQuantita->setText(QStringLiteral("3"));
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        // Still one message in total: the second confirmation saved without any box and closed the
        // window.
        QCOMPARE(prompter->texts().size(), 1);
        QVERIFY(!frmDocumentiInserisciArticolo::istanza());
        QCOMPARE(quantitaRA(), QStringLiteral("30000 -30000 70000 70000"));
        // Once the window has closed, its claim on RA is gone.
        QVERIFY(altraPostazione());
    }

    // The article as the window read it when it was chosen (or when the line to modify was loaded)
    // decides: changed on another workstation before "Conferma", a new line copies nothing of it
    // and a Yes writes nothing into it; the window shows what changed as stored, keeps the price
    // typed (a line being modified shows itself as stored, its own copies in place of the
    // article's), says so once the save has ended, and its next "Conferma" starts from the article
    // as stored. A change the line takes nothing from (the stock) refuses nothing.
    void articleChangedElsewhereSinceChosen_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("modifica");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<QString>("altrove");
        QTest::addColumn<QStringList>("avvisi"); // at the first "Conferma", answering Yes
        QTest::addColumn<QString>("mostrata");   // VAT code, rate and price the window shows then
        QTest::addColumn<QString>("dopo");       // article and lines after the second "Conferma"
        // The question asked when the typed price or VAT differs from the article.
        const QString domanda
                = QStringLiteral("Il prezzo è/o l'aliquota iva che si sta cercando di inserire è diverso "
                                 "dall'anagrafica!\nInserire questi valori anche nella Anagrafica "
                                 "Articoli?");
        // The message shown when the article was changed by someone else between choosing it and
        // "Conferma".
        const QString modificato = QStringLiteral("L'articolo è stato modificato da un'altra finestra o "
                                                  "postazione: i dati salvati sono stati ricaricati.");
        // Moves the stored article to VAT 22 behind the window's back.
        const QString iva22 = QStringLiteral("UPDATE ARTICOLI_ANAGRAFICA SET IVA_CODICE='22', "
                                             "IVA_DESCRIZIONE='IVA 22', IVA_ALIQUOTA=22");
        for (const QString &engine : db::testing::engines()) {
            // Prefixes each row name with the engine and puts the engine first, so each case runs
            // once per engine.
            const auto riga = [&](const char *nome) -> QTestData & {
                return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(nome))) << engine;
            };
            // Price 4 asks the question, and the Yes is refused because the VAT changed elsewhere.
            // The window shows 22 but keeps the typed 4,00. The second confirmation stores price
            // 40000 and VAT 22 on both the article and the line.
            riga("yes to a new price, VAT changed")
                    << false << "4" << iva22 << QStringList{domanda, modificato} << "22|22|4,00"
                    << "40000|22|22 ; 22|IVA 22|22";
            // Price 3,45 matches the article, so no question comes, only the reload message. The
            // line then takes VAT 22 and the article keeps 34500.
            riga("no question, VAT changed")
                    << false << "3,45" << iva22 << QStringList{modificato} << "22|22|3,45"
                    << "34500|22|22 ; 22|IVA 22|22";
            // The price changed elsewhere to 3,70, so the window shows 3,70 after the refusal. The
            // second confirmation types 4 again and copies it into the article.
            riga("price changed, another price typed")
                    << false << "4"
                    << QStringLiteral("UPDATE ARTICOLI_ANAGRAFICA SET PREZZO_IMPONIBILE=37000")
                    << QStringList{domanda, modificato} << "10|10|3,70" << "40000|10|10 ; 10|IVA 10|10";
            // A stock change touches nothing the line copies. The only box is the question, and
            // the save happens at once.
            riga("stock moved")
                    << false << "4"
                    << QStringLiteral("UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=90000")
                    << QStringList{domanda} << "10|10|4,00" << "40000|10|10 ; 10|IVA 10|10";
            // A line being modified shows its own stored copies, 10 and 3,45. The second pass
            // answers No, so the article keeps the 22 set elsewhere and the line stays at 10.
            riga("yes while modifying a line, VAT changed")
                    << true << "4" << iva22 << QStringList{domanda, modificato} << "10|10|3,45"
                    << "34500|22|22 ; 10|IVA 10|10";
        }
    }

    void articleChangedElsewhereSinceChosen()
    {
        QFETCH(QString, engine);
        QFETCH(bool, modifica);
        QFETCH(QString, prezzo);
        QFETCH(QString, altrove);
        QFETCH(QStringList, avvisi);
        QFETCH(QString, mostrata);
        QFETCH(QString, dopo);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        semina();
        frmDocumentiInserisciArticolo *f = nullptr;
        // The line RA of 1 and its movement of -1 (5 to 4) are stored so the dialog can open it
        // for change.
        if (modifica) {
            QVERIFY(programma->esegui(
                    "INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, ORIGINE, "
                    "ARTICOLO_CODICE, ARTICOLO_NOME, ARTICOLO_UM, QTA, PREZZO_UNITARIO, PREZZO_RIGA, "
                    "IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, NR_RIGA) "
                    "VALUES ('RA', 'F1', 'ANAGRAFICA', 'A', 'Vite', 'Nr', ?, ?, ?, '10', 'IVA 10', 10, 1)",
                    {u("1"), u("3,45"), u("3,45")}));
            QVERIFY(programma->esegui(
                    "INSERT INTO MAGAZZINO (Codice_Articolo, CODICE_ORIGINE_CORPO, ldata, lORA, "
                    "TIPO_MOVIMENTO, QUANTITA_MOVIMENTO, QUANTITA_PRECEDENTE, QUANTITA_ATTUALE) "
                    "VALUES ('A', 'RA', 20260310, 90000, 'FATTURA', ?, ?, ?)",
                    {u("-1"), u("5"), u("4")}));
            f = frmDocumentiInserisciArticolo::Avvia(QStringLiteral("10"), QStringLiteral("F1"),
                                                     QDate(2026, 3, 10), QStringLiteral("RA"));
            QVERIFY(f);
        } else {
            f = frmDocumentiInserisciArticolo::Avvia(QStringLiteral("10"), QStringLiteral("F1"),
                                                     QDate(2026, 3, 10), QString());
            // For a new line the article is chosen here, and that moment is when the window reads
            // it.
            f->cboDescrizione->setText(QStringLiteral("Vite"));
            QVERIFY(f->cboDescrizione->lookUpText());
        }
        {
            // The other workstation's change is run and its connection closed inside this block,
            // before the first confirmation.
            db::testing::AltraConnessione altra(database);
            QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
            QSqlQuery q(altra.db());
            QVERIFY2(q.exec(altrove), qPrintable(q.lastError().text()));
        }
        // Types the price and a quantity of 1, queues a Yes for the question, and presses.
        // Leftover answers are cleared so an unused Yes cannot answer a later box.
        const auto conferma = [&] {
            f->txtPrezzo->setText(prezzo);
            f->txtInserimentoQuantita->setText(QStringLiteral("1"));
            prompter->answers.enqueue(MsgResult::Yes);
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            prompter->answers.clear();
        };
        const auto articolo = [this] {
            // Casting to text and joining with || gives one "price|code|rate" string, e.g.
            // "34500|10|10" after seeding.
            return uno(QStringLiteral("SELECT CAST(PREZZO_IMPONIBILE AS TEXT) || '|' || IVA_CODICE || "
                                      "'|' || CAST(IVA_ALIQUOTA AS TEXT) FROM ARTICOLI_ANAGRAFICA"));
        };
        // Snapshots of the article and of the lines taken before confirming, for the no-write
        // checks.
        const QString prima = articolo();
        const QStringList righePrima = iveDelleRighe();

        conferma();
        QCOMPARE(prompter->texts(), avvisi);
        const QStringList campi{f->cboIva->text(), f->lblIvaAliquota->text(),
                                f->txtPrezzo->value().toString(2)};
        QCOMPARE(campi.join(u'|'), mostrata);
        // When the last box is not the reload message, the first confirmation already saved, and
        // the final state is checked right away.
        if (!avvisi.constLast().startsWith(QLatin1String("L'articolo"))) {
            // Saved at once: nothing more to confirm.
            QCOMPARE(articolo() + QStringLiteral(" ; ") + iveDelleRighe().join(u','), dopo);
            return;
        }
        // Nothing was written: the article stays as the other workstation left it, the lines as
        // they were.
        QCOMPARE(articolo(), prima);
        QCOMPARE(iveDelleRighe(), righePrima);
        // GestioneCommit asked with AskTransaction must return false after the refused save.
        QVERIFY(!core::ado()->GestioneCommit(ADOjet_Conn::AskTransaction));

        prompter->messages.clear();
        // A line being modified: No this time, the line alone is saved.
        if (modifica) {
            f->txtPrezzo->setText(prezzo);
            prompter->answers.enqueue(MsgResult::No);
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            prompter->answers.clear();
        } else {
            conferma();
        }
        // The second press asks the question again unless the typed price equals the article's
        // 3,45.
        QCOMPARE(prompter->messages.size(), prezzo == QLatin1String("3,45") ? 0 : 1);
        QCOMPARE(articolo() + QStringLiteral(" ; ") + iveDelleRighe().join(u','), dopo);
    }

    // On the server the Yes that copies a line's price into the article is refused while another
    // workstation edits that article in its card. On the card's own workstation it goes through,
    // and the card's "Conferma" then leaves the copied price in place.
    void articlePriceAndTheArticleCardBeingEdited()
    {
        // Runs on the server engine only, since two workstations need two connections.
        VENDARO_TEST_DATABASE(database, db::testing::Postgres);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        semina();
        // Category, subcategory, supplier and a note are filled so the article card can enter edit
        // mode and later confirm.
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET CODICE_CATEGORIA='C1', NOME_CATEGORIA="
                                  "'Ferramenta', CODICE_SUBCATEGORIA='S1', NOME_SUBCATEGORIA='Viti', "
                                  "CODICE_FORNITORE='F1', NOME_FORNITORE='Rossi', NOTES='nota'"));
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        // Returns "price notes", e.g. "34500 nota", to show both what a line copied and what the
        // card wrote.
        const auto articolo = [this] {
            return uno(QStringLiteral("SELECT PREZZO_IMPONIBILE FROM ARTICOLI_ANAGRAFICA")) + QLatin1Char(' ')
                    + uno(QStringLiteral("SELECT NOTES FROM ARTICOLI_ANAGRAFICA"));
        };

        masterdata::RegistraFinestreArticoli();
        core::ApriFinestra(QStringLiteral("elenco Articoli"), QStringLiteral("frmArticoli"));
        auto *scheda = qobject_cast<frmArticoli *>(core::loaded(QStringLiteral("frmArticoli")));
        QVERIFY(scheda);
        const auto premi = [scheda](const char *key) {
            scheda->tlbBase_ButtonClick(scheda->tlbBase->button(QString::fromLatin1(key)));
        };
        // "Modifica" puts the card in edit mode on this workstation, the state the other
        // workstation's copy runs into.
        premi("Modifica");
        QVERIFY(scheda->inModifica());

        // The other workstation's line of 1 at 5,00 with Yes to the copy.
        documents::RigaArticolo r;
        r.codiceTesta = QStringLiteral("F1");
        r.codiceArticolo = QStringLiteral("A");
        r.descrizione = QStringLiteral("Vite");
        r.ivaCodice = QStringLiteral("10");
        r.aliquota = 10;
        r.quantita = Money::fromUnits(u("1"));
        r.prezzo = Money::fromUnits(u("5"));
        r.data = QDate(2026, 3, 10);
        r.ora = QTime(10, 0, 0);
        r.aggiornaArticolo = true;
        // A second ADOjet_Conn over the other connection, to stand in for the other workstation's
        // program.
        auto altroAdo = std::make_unique<ADOjet_Conn>();
        altroAdo->Connetti(altra.db());
        // Swaps that connection in as the program's global one while SalvaRigaArticolo runs, then
        // swaps it back. The result is "salvata" or the error's description.
        const auto altraPostazione = [&r, &altroAdo] {
            std::swap(core::vars().objADOjet, altroAdo);
            Errore errore;
            const documents::EsitoRiga esito = documents::SalvaRigaArticolo(r, &errore).esito;
            std::swap(core::vars().objADOjet, altroAdo);
            return esito == documents::EsitoRiga::Salvata ? QStringLiteral("salvata") : errore.descrizione;
        };
        // The save is refused while the card is being edited: the price stays 34500 and no line is
        // written.
        QCOMPARE(altraPostazione(), QStringLiteral("Il record è già in modifica su un'altra postazione"));
        QCOMPARE(articolo(), QStringLiteral("34500 nota"));
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")), QStringLiteral("0"));

        // This workstation's line dialog: 4,00 and Yes.
        frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                QStringLiteral("10"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
        f->cboDescrizione->setText(QStringLiteral("Vite"));
        QVERIFY(f->cboDescrizione->lookUpText());
        f->txtPrezzo->setText(QStringLiteral("4"));
        f->txtInserimentoQuantita->setText(QStringLiteral("1"));
        prompter->answers.enqueue(MsgResult::Yes);
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(f->lblInformazione->text(), QStringLiteral("Aggiornamento effettuato con successo!"));
        QCOMPARE(articolo(), QStringLiteral("40000 nota"));

        // The card's "Conferma" with a new note gets the reload message. The stored price 4,00
        // stays and shows on the card, and nothing is written yet.
        scheda->txtNote->setPlainText(QStringLiteral("nota nuova"));
        premi("Conferma");
        QCOMPARE(prompter->messages.size(), 2);
        QCOMPARE(prompter->last().text, QStringLiteral("L'articolo è stato modificato da un'altra finestra o "
                                                       "postazione: i dati salvati sono stati ricaricati."));
        QCOMPARE(articolo(), QStringLiteral("40000 nota"));
        QCOMPARE(scheda->txtPrezzoImponibile->text(), QStringLiteral("4,00"));
        // Only the price changed elsewhere: the note typed stays for the next Conferma.
        QCOMPARE(scheda->txtNote->toPlainText(), QStringLiteral("nota nuova"));

        // After "Annulla" ends the edit, the other workstation's copy of 5,00 now goes through,
        // making 50000.
        premi("Annulla");
        QVERIFY(!scheda->inModifica());
        QCOMPARE(altraPostazione(), QStringLiteral("salvata"));
        QCOMPARE(articolo(), QStringLiteral("50000 nota"));
    }

    // No to the zero quantity writes nothing; a descriptive line reopens as descriptive.
    void freeLine()
    {
        // The free-text dialog opens on VAT 22 and shows its description.
        frmDocumentiInserisciLibero *f
                = frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"), QString());
        QCOMPARE(f->lblIvaDescrizione->text(), QStringLiteral("IVA 22"));
        f->txtArticolo->setPlainText(QStringLiteral("Trasporto"));
        QVERIFY(f->grab().save(QDir::current().filePath(QStringLiteral("frmDocumentiInserisciLibero.png"))));
        // With no quantity given, the save asks about a zero quantity. The queued No leaves
        // nothing written.
        prompter->answers.enqueue(MsgResult::No);
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        QCOMPARE(prompter->texts(), QStringList{"Inserire '0' come  Quantità di vendita?"});
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO")), QStringLiteral("0"));

        // The descriptive kind hides the details frame, so its quantity and price are not asked.
        f->optTipoInserimento[1]->setChecked(true);
        QVERIFY(f->fraDettagli->isHidden());
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        // After the save the text is emptied, the price reset to 0,00 and the button left enabled,
        // ready for another line.
        QCOMPARE(prompter->last().text, QStringLiteral("Inserimento effettuato correttamente"));
        QCOMPARE(f->txtArticolo->toPlainText(), QString());
        QCOMPARE(f->txtPrezzoArticolo->text(), QStringLiteral("0,00"));
        QVERIFY(f->pulsante(QStringLiteral("Inserire Quantita"))->isEnabled());
        const QString chiave = uno(QStringLiteral("SELECT CODICE FROM FATTURE_ATTIVE_CORPO"));
        // Closing and then flushing deferred deletes makes sure the closed window is gone before
        // the next Avvia.
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Reopened on the stored key, the line shows as descriptive with its details hidden, and
        // the article option is disabled.
        f = frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"), chiave);
        QVERIFY(f->optTipoInserimento[1]->isChecked());
        QVERIFY(f->fraDettagli->isHidden());
        QVERIFY(!f->optTipoInserimento[0]->isEnabled());
        QCOMPARE(f->txtArticolo->toPlainText(), QStringLiteral("Trasporto"));
    }

    // The quantity box takes whole pieces: a typed fraction is refused by name, never stored.
    void articleQuantityIsWhole_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QStringList>("quantita"); // of the lines written, in ten-thousandths
        // The one refusal every non-whole entry gets.
        const QStringList rifiuto{"Il valore del campo Inserimento non è valido."};
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // A comma fraction, a point, and a text with two commas are all refused. A whole 2 is
            // stored as 20000.
            QTest::newRow(e + " a fraction") << engine << "1,5" << rifiuto << QStringList();
            QTest::newRow(e + " a decimal point") << engine << "2.5" << rifiuto << QStringList();
            QTest::newRow(e + " no number") << engine << "1,2,3" << rifiuto << QStringList();
            QTest::newRow(e + " whole") << engine << "2" << QStringList() << QStringList{"20000"};
        }
    }

    void articleQuantityIsWhole()
    {
        QFETCH(QString, engine);
        QFETCH(QString, digitato);
        QFETCH(QStringList, messaggi);
        QFETCH(QStringList, quantita);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        semina();
        frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                QStringLiteral("10"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
        f->cboDescrizione->setText(QStringLiteral("Vite"));
        QVERIFY(f->cboDescrizione->lookUpText());
        // The entry is typed key by key and then confirmed with Return from the box itself, the
        // way a user sends it.
        digita(f->txtInserimentoQuantita, digitato);
        QTest::keyClick(f->txtInserimentoQuantita, Qt::Key_Return);
        QCOMPARE(prompter->texts(), messaggi);
        // A refusal is shown with the exclamation icon.
        if (!messaggi.isEmpty())
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        // colonna lists the QTA of every stored line, so a refusal must leave the list empty.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT QTA FROM FATTURE_ATTIVE_CORPO")), quantita);
    }

    // A VAT code typed without choosing it from the list is looked up: the line takes the
    // table's description and rate, and a code the table does not hold is refused.
    void typedVatCode_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("articolo"); // the article line dialog, else the free-text one
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QStringList>("righe");
        // The refusal for a typed code the table lacks.
        const QString nonEsiste = QStringLiteral("Il codice IVA inserito non esiste!");
        const QString diverso = QStringLiteral(
                "Il prezzo è/o l'aliquota iva che si sta cercando di inserire è diverso dall'anagrafica!\n"
                "Inserire questi valori anche nella Anagrafica Articoli?");
        const QString inserito = QStringLiteral("Inserimento effettuato correttamente");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // A typed "10" takes the table's description and rate, not the dialog's opening 22.
            QTest::newRow(e + " free text, another code") << engine << false << "10" << QStringList{inserito}
                                                          << QStringList{"10|IVA 10|10"};
            // "n4" is matched to N4 regardless of case, and the line stores the table's code,
            // description and rate.
            QTest::newRow(e + " free text, in other letters")
                    << engine << false << "n4" << QStringList{inserito}
                    << QStringList{"N4|Non imponibile|0"};
            QTest::newRow(e + " free text, no such code")
                    << engine << false << "XX" << QStringList{nonEsiste} << QStringList();
            // "2" only begins the code 22 and is refused; a typed code has to be whole.
            QTest::newRow(e + " free text, a code's beginning")
                    << engine << false << "2" << QStringList{nonEsiste} << QStringList();
            // On the article dialog a different code raises the price/VAT question. Answered No,
            // the line is stored with 22.
            QTest::newRow(e + " article, another code")
                    << engine << true << "22" << QStringList{diverso} << QStringList{"22|IVA 22|22"};
            QTest::newRow(e + " article, no such code")
                    << engine << true << "XX" << QStringList{nonEsiste} << QStringList();
        }
    }

    void typedVatCode()
    {
        QFETCH(QString, engine);
        QFETCH(bool, articolo);
        QFETCH(QString, digitato);
        QFETCH(QStringList, messaggi);
        QFETCH(QStringList, righe);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        semina();
        // A third code with rate 0, for the case-insensitive lookup.
        QVERIFY(programma->esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                                  "VALUES ('N4','Non imponibile',0)"));
        if (articolo) {
            frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                    QStringLiteral("22"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
            f->cboDescrizione->setText(QStringLiteral("Vite"));
            QVERIFY(f->cboDescrizione->lookUpText());
            QCOMPARE(f->lblIvaDescrizione->text(), QStringLiteral("IVA 10"));
            digita(f->txtInserimentoQuantita, QStringLiteral("2"));
            digita(f->cboIva->lineEdit(), digitato);
            prompter->answers.enqueue(MsgResult::No); // the article itself stays as it is
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        } else {
            frmDocumentiInserisciLibero *f = frmDocumentiInserisciLibero::Avvia(
                    QStringLiteral("22"), QStringLiteral("F1"), QString());
            QCOMPARE(f->lblIvaDescrizione->text(), QStringLiteral("IVA 22"));
            f->txtArticolo->setPlainText(QStringLiteral("Trasporto"));
            // Quantity 1 and price 5 are typed so the save reaches the VAT check and can store a
            // line.
            digita(f->txtQuantitaArticoli, QStringLiteral("1"));
            digita(f->txtPrezzoArticolo, QStringLiteral("5"));
            digita(f->cboIva->lineEdit(), digitato);
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        }
        QCOMPARE(prompter->texts(), messaggi);
        QCOMPARE(iveDelleRighe(), righe);
    }

    void amountsThatCannotBeStored_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("articolo");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<int>("righeGrandi"); // lines of 99.999.999.998.000 at 22 % already there
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("riga");      // QTA | PREZZO_UNITARIO | PREZZO_RIGA
        QTest::addColumn<QString>("scadenze");
        QTest::addColumn<QString>("giacenza");
        // The refusal template: the field name and the largest value that field accepts.
        const QString massimo = QStringLiteral("Il valore del campo %1 è troppo grande: il massimo è %2.");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // The article quantity box accepts at most 9.999.999 whole pieces. The stock stays
            // 4,0000 and nothing is written.
            QTest::newRow(e + " article line, 99.999.999.999.999 pieces at 6,90")
                    << engine << true << "99999999999999" << "6,90" << 0
                    << massimo.arg("Inserimento", "9.999.999") << "" << "" << "4,0000";
            // The article price box stops at 9.999.999,99.
            QTest::newRow(e + " article line, 1000 at 99.999.999.999.999")
                    << engine << true << "1000" << "99999999999999" << 0
                    << massimo.arg("Prezzo", "9.999.999,99") << "" << "" << "4,0000";
            // 9.999.999 × 9.999.999,99 gives exactly 99.999.989.900.000,01. With 10% VAT rounded
            // to the cent the total is 109.999.988.890.000,01, which the three deadlines add up
            // to. The first movement starts from nothing, so the stock is -9.999.999.
            QTest::newRow(e + " article line, the largest")
                    << engine << true << "9999999" << "9999999,99" << 0 << ""
                    << "9.999.999,0000 | 9.999.999,9900 | 99.999.989.900.000,0100"
                    << "36.666.662.963.333,3400 | 36.666.662.963.333,3400 | 36.666.662.963.333,3300"
                    << "-9.999.999,0000";
            // The free-text dialog's quantity and price each accept four decimals, up to
            // 9.999.999,9999.
            QTest::newRow(e + " free line, 99.999.999.999.999 pieces at 6,90")
                    << engine << false << "99999999999999" << "6,90" << 0
                    << massimo.arg("Quantità", "9.999.999,9999") << "" << "" << "4,0000";
            QTest::newRow(e + " free line, 1000 at 99.999.999.999.999")
                    << engine << false << "1000" << "99999999999999" << 0
                    << massimo.arg("Prezzo", "9.999.999,9999") << "" << "" << "4,0000";
            // 9.999.999,9999 squared is stored as 99.999.999.998.000,0000. With 22% VAT the total
            // is 121.999.999.997.560,00, and the three deadlines add up to it. A free line moves
            // no stock.
            QTest::newRow(e + " free line, the largest")
                    << engine << false << "9.999.999,9999" << "9.999.999,9999" << 0 << ""
                    << "9.999.999,9999 | 9.999.999,9999 | 99.999.999.998.000,0000"
                    << "40.666.666.665.853,3300 | 40.666.666.665.853,3300 | 40.666.666.665.853,3400"
                    << "4,0000";
            // Seven existing lines of 99.999.999.998.000 at 22% push the invoice total past what
            // any amount holds, so the new line is refused.
            QTest::newRow(e + " free line, the invoice total beyond any amount")
                    << engine << false << "9.999.999,9999" << "9.999.999,9999" << 7
                    << "Il totale della fattura sarebbe troppo grande: l'operazione è annullata!" << ""
                    << "" << "4,0000";
        }
    }

    // Typed amounts that no amount can hold are refused by the box that holds them, with
    // nothing written; the largest accepted line is stored exactly, with its deadlines adding
    // up to the invoice's total and the stock moved; an invoice whose lines would add up
    // beyond any amount refuses the line.
    void amountsThatCannotBeStored()
    {
        QFETCH(QString, engine);
        QFETCH(bool, articolo);
        QFETCH(QString, quantita);
        QFETCH(QString, prezzo);
        QFETCH(int, righeGrandi);
        QFETCH(QString, messaggio);
        QFETCH(QString, riga);
        QFETCH(QString, scadenze);
        QFETCH(QString, giacenza);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        semina();
        // A payment type of three instalments, 30 days apart, so a save writes three deadlines to
        // check.
        QVERIFY(programma->esegui(
                "INSERT INTO TipiPagamenti (Codice, Descrizione, NrRate, INIZIO_SCAD, GoM_INIZIO_SCAD, "
                "FREQ_SCAD, GoM_FREQ_SCAD, GiornoScad) "
                "VALUES ('TRE', 'Tre rate', 3, 30, 0, 30, 0, 'Nessuno')"));
        QVERIFY(programma->esegui("UPDATE FATTURE_ATTIVE_TESTA SET CLI_PAGAMENTO_CODICE='TRE'"));
        // Lines G0, G1 and so on, numbered from 1, are stored directly, for the total-overflow
        // case.
        for (int i = 0; i < righeGrandi; ++i) {
            QVERIFY(programma->esegui(
                    "INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, CODICE_FATTURA_TESTA, ORIGINE, "
                    "ARTICOLO_CODICE, ARTICOLO_NOME, QTA, PREZZO_UNITARIO, PREZZO_RIGA, IVA_CODICE, "
                    "IVA_DESCRIZIONE, IVA_ALIQUOTA, NR_RIGA) "
                    "VALUES (?, 'F1', 'MANUALE', '...', 'Grande', ?, ?, ?, '22', 'IVA 22', 22, ?)",
                    {QStringLiteral("G%1").arg(i), u("9999999,9999"), u("9999999,9999"),
                     u("99999999998000"), i + 1}));
        }
        const QString corpo = QStringLiteral("SELECT COUNT(*) FROM FATTURE_ATTIVE_CORPO");
        // The line count before the dialog runs, to show that exactly one line, or none, was
        // added.
        const QString prima = uno(corpo);

        if (articolo) {
            frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                    QStringLiteral("10"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
            f->cboDescrizione->setText(QStringLiteral("Vite"));
            QVERIFY(f->cboDescrizione->lookUpText());
            digita(f->txtInserimentoQuantita, quantita);
            digita(f->txtPrezzo, prezzo);
            prompter->answers.enqueue(MsgResult::No); // the price stays the article's own
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            const QString esito = QStringLiteral("Aggiornamento effettuato con successo!");
            // The success label shows only when the line was accepted. A refusal leaves it empty.
            QCOMPARE(f->lblInformazione->text(), messaggio.isEmpty() ? esito : QString());
        } else {
            frmDocumentiInserisciLibero *f = frmDocumentiInserisciLibero::Avvia(
                    QStringLiteral("22"), QStringLiteral("F1"), QString());
            f->txtArticolo->setPlainText(QStringLiteral("Posa"));
            digita(f->txtQuantitaArticoli, quantita);
            digita(f->txtPrezzoArticolo, prezzo);
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        }
        if (messaggio.isEmpty()) {
            QCOMPARE(uno(corpo), QString::number(prima.toInt() + 1));
            QCOMPARE(importi("SELECT QTA FROM FATTURE_ATTIVE_CORPO") + " | "
                             + importi("SELECT PREZZO_UNITARIO FROM FATTURE_ATTIVE_CORPO") + " | "
                             + importi("SELECT PREZZO_RIGA FROM FATTURE_ATTIVE_CORPO"),
                     riga);
        } else {
            // The first box is the one under test. The line count must not change.
            QCOMPARE(prompter->messages.value(0).text, messaggio);
            QCOMPARE(uno(corpo), prima);
        }
        // Deadlines in date order. They are empty when nothing was saved.
        QCOMPARE(importi("SELECT SCADENZA_IMPORTO_ATTIVO FROM SCADENZE ORDER BY SCADENZA_DATA"), scadenze);
        QCOMPARE(importi("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA"), giacenza);
        // Only an accepted article line writes a warehouse movement.
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM MAGAZZINO")),
                 QString::number(articolo && messaggio.isEmpty() ? 1 : 0));
    }

    // Keys past the description's 255 characters are refused where the caret is, which stays.
    void typedEntriesDecideBeforeAnyQuestion_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("articolo"); // the article line dialog over Vite, else the free-text one
        QTest::addColumn<QString>("nome");  // typed into the article box and left ("": Vite stays)
        QTest::addColumn<QString>("iva");   // typed into the VAT box ("": as proposed)
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QStringList>("righe"); // code|name|price|VAT of the lines stored
        QTest::addColumn<QString>("giacenze");  // the stock of Vite and Tassello afterwards
        const QString nessuno = QStringLiteral("Selezionare un articolo!");
        const QString nonEsiste = QStringLiteral("Il codice IVA inserito non esiste!");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // Part of another article's name typed over the chosen Vite is refused with
            // "Selezionare un articolo!". Both stocks stay as seeded, 4 and 10.
            QTest::newRow(e + " article, another's name in part typed over the chosen one")
                    << engine << true << "tassello" << "" << QStringList{nessuno} << QStringList()
                    << "4 10";
            // A whole name with surrounding spaces and other letters picks Tassello. Its line
            // stores 0,5000 at 22, and its first movement takes its stock to -1.
            QTest::newRow(e + " article, a whole name with spaces and other letters")
                    << engine << true << " TASSELLO 8MM " << "" << QStringList()
                    << QStringList{"T|Tassello 8mm|0,5000|22"} << "4 -1";
            // With price 0 and a VAT code the table lacks, the code refusal comes first.
            QTest::newRow(e + " article, a VAT code that does not exist, price 0")
                    << engine << true << "" << "99" << QStringList{nonEsiste} << QStringList() << "4 10";
            // Quantity 0 would ask a question, but the unknown code is refused before it.
            QTest::newRow(e + " free text, a VAT code that does not exist, quantity 0")
                    << engine << false << "" << "99" << QStringList{nonEsiste} << QStringList() << "4 10";
            // " 10 " is trimmed and accepted. The free line stores "..." as its article code.
            QTest::newRow(e + " free text, a VAT code with spaces")
                    << engine << false << "" << " 10 " << QStringList{"Inserimento effettuato correttamente"}
                    << QStringList{"...|Trasporto|5,0000|10"} << "4 10";
        }
    }

    // The line stores the article and VAT code its boxes show: a typed text that names a listed
    // row (whatever its letters and the spaces around it) chooses it; any other is refused before
    // any question, and nothing is stored.
    void typedEntriesDecideBeforeAnyQuestion()
    {
        QFETCH(QString, engine);
        QFETCH(bool, articolo);
        QFETCH(QString, nome);
        QFETCH(QString, iva);
        QFETCH(QStringList, messaggi);
        QFETCH(QStringList, righe);
        QFETCH(QString, giacenze);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        semina();
        // A second article, T, at 0,5 with VAT 22 and a stock of 10, for the name-matching rows.
        QVERIFY(programma->esegui("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, UM, "
                                  "PREZZO_IMPONIBILE, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA, "
                                  "QUANTITA_DISPONIBILE) VALUES ('T', 'NO', 'Tassello 8mm', 'Nr', ?, '22', "
                                  "'IVA 22', 22, ?)",
                                  {u("0,5"), u("10")}));
        if (articolo) {
            frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                    QStringLiteral("10"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
            f->cboDescrizione->setText(QStringLiteral("Vite"));
            QVERIFY(f->cboDescrizione->lookUpText());
            // digitaEdEsci types the name into the article box and leaves it for the quantity box,
            // which is when a typed name gets matched.
            if (!nome.isEmpty())
                QVERIFY(masterfixture::digitaEdEsci(f, f->cboDescrizione, nome, f->txtInserimentoQuantita));
            digita(f->txtInserimentoQuantita, QStringLiteral("1"));
            if (!iva.isEmpty()) {
                // Price 0 is typed along with the unknown VAT code, as that row's name describes.
                digita(f->txtPrezzo, QStringLiteral("0"));
                digita(f->cboIva->lineEdit(), iva);
            }
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
            // After a refused name, focus returns to the article box for correction.
            if (!nome.isEmpty() && !messaggi.isEmpty())
                QVERIFY(f->cboDescrizione->lineEdit()->hasFocus());
        } else {
            frmDocumentiInserisciLibero *f = frmDocumentiInserisciLibero::Avvia(
                    QStringLiteral("22"), QStringLiteral("F1"), QString());
            f->txtArticolo->setPlainText(QStringLiteral("Trasporto"));
            // Quantity 0 asks a question, which comes after the check of a typed VAT code.
            digita(f->txtQuantitaArticoli, righe.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
            digita(f->txtPrezzoArticolo, QStringLiteral("5"));
            digita(f->cboIva->lineEdit(), iva);
            f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        }
        QCOMPARE(prompter->texts(), messaggi);
        QSqlQuery q(programma->db());
        // Reads each stored line as code|name|price|VAT, with the price at four decimals, to
        // compare with the row's list.
        QVERIFY(q.exec(QStringLiteral("SELECT ARTICOLO_CODICE, ARTICOLO_NOME, PREZZO_UNITARIO, IVA_CODICE "
                                      "FROM FATTURE_ATTIVE_CORPO")));
        QStringList stored;
        while (q.next()) {
            stored << QStringList{q.value(0).toString(), q.value(1).toString(),
                                  Money::fromUnits(q.value(2).toLongLong()).toString(4),
                                  q.value(3).toString()}
                              .join(u'|');
        }
        QCOMPARE(stored, righe);
        // No case here may write a movement for Vite.
        QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM MAGAZZINO WHERE CODICE_ARTICOLO='A'")),
                 QStringLiteral("0"));
        const QString giacenza
                = QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA WHERE CODICE='%1'");
        // Both stocks printed as whole numbers, Vite's first, e.g. "4 10".
        QCOMPARE(Money::fromUnits(uno(giacenza.arg(QStringLiteral("A"))).toLongLong()).toString(0) + u' '
                         + Money::fromUnits(uno(giacenza.arg(QStringLiteral("T"))).toLongLong()).toString(0),
                 giacenze);
    }

    // One data row per database engine.
    void theStockShownIsTheStored_data() { db::testing::addEngineRows(); }

    // After a line, "Quantità Attuale" shows the article's stock as stored, which another
    // workstation's unload of 10 made since the article was chosen is part of.
    void theStockShownIsTheStored()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { cleanup(); });
        programma->usa(database);
        semina();
        // The movement template is used twice: once here and once on the other connection.
        const QString movimento = QStringLiteral(
                "INSERT INTO MAGAZZINO (Data, ldata, ORA, lORA, Codice_Articolo, DESCRIZIONE_ARTICOLO, "
                "TIPO_MOVIMENTO, QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, QUANTITA_ATTUALE) "
                "VALUES (?, ?, '08:00:00', 80000, 'A', 'Vite', ?, ?, ?, ?)");
        // A load of 100, with the article's stock set to match, is what the dialog shows once Vite
        // is chosen.
        QVERIFY(programma->esegui(movimento, {"01/03/2026", 20260301, "CARICO", u("0"), u("100"), u("100")}));
        QVERIFY(programma->esegui("UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=?", {u("100")}));
        frmDocumentiInserisciArticolo *f = frmDocumentiInserisciArticolo::Avvia(
                QStringLiteral("10"), QStringLiteral("F1"), QDate(2026, 3, 10), QString());
        f->cboDescrizione->setText(QStringLiteral("Vite"));
        QVERIFY(f->cboDescrizione->lookUpText());
        QCOMPARE(f->lblQuantitaAttuale->text(), QStringLiteral("100"));

        // The other workstation unloads 10 after the article was chosen, taking the stored stock
        // from 100 to 90.
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QVERIFY(masterfixture::esegui(altra.db(), movimento,
                                      {"05/03/2026", 20260305, "SCARICO", u("100"), u("-10"), u("90")}));
        QVERIFY(masterfixture::esegui(altra.db(), "UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=?",
                                      {u("90")}));

        // The line of 5 moves the stored 90 to 85, not the 100 the window read to 95. The label
        // shows the stored 85.
        digita(f->txtInserimentoQuantita, QStringLiteral("5"));
        f->ToolbarMain_ButtonClick(f->pulsante(QStringLiteral("Inserire Quantita")));
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(uno(QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA")),
                 QString::number(u("85")));
        QCOMPARE(f->lblQuantitaAttuale->text(), QStringLiteral("85"));
    }

    // The free-text description holds at most 255 characters. Keys past that are dropped where the
    // caret is.
    void descriptionLimit()
    {
        frmDocumentiInserisciLibero *f
                = frmDocumentiInserisciLibero::Avvia(QStringLiteral("22"), QStringLiteral("F1"), QString());
        // 253 characters leave room for only two more. The caret is set at 5 so the insertion
        // point is known.
        f->txtArticolo->setPlainText(QString(253, u'a'));
        QTextCursor caret = f->txtArticolo->textCursor();
        caret.setPosition(5);
        f->txtArticolo->setTextCursor(caret);
        // Of "XYZW" only "XY" fit, inserted at position 5, and the caret ends at 7.
        QTest::keyClicks(f->txtArticolo, QStringLiteral("XYZW"));
        QCOMPARE(f->txtArticolo->toPlainText(),
                 QString(5, u'a') + QStringLiteral("XY") + QString(248, u'a'));
        QCOMPARE(f->txtArticolo->textCursor().position(), 7);
        // Return would add a 256th character, so it is refused too: the length stays 255 and the
        // caret stays at 7.
        QTest::keyClick(f->txtArticolo, Qt::Key_Return);
        QCOMPARE(f->txtArticolo->toPlainText().size(), 255);
        QCOMPARE(f->txtArticolo->textCursor().position(), 7);
    }
};

// QTEST_MAIN creates the application and runs every private slot as a test. The .moc include is
// needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(tst_DialoghiRighe)
#include "tst_dialoghirighe.moc"
