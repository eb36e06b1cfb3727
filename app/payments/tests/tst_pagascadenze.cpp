/*
 * Drives the frmScadenzePaga dialog as a user would: it is opened through a Display entry point,
 * its boxes are filled and its buttons pressed, then the SCADENZE_PAGAMENTI rows and SCADENZE
 * totals are read back. A masterfixture::Programma supplies the database. A FakePrompter records
 * each box and whether the transaction was open when it showed, and a FakeClock fixes today at
 * 10/02/2025, the date new rows carry. The helper dialogo runs each test's actions from a timer
 * queued before the dialog opens. Several tests change rows through a second connection while the
 * dialog waits.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/core/frmavvisotransazione.h"
#include "app/masterdata/frmsoggettiservizi.h"
#include "app/payments/frmscadenzepaga.h"
#include "app/payments/registrapagamentoscadenze.h"
#include "controls/dateentry/newdatacontrol.h"
#include "platform/widgets/mkcheckbox.h"
#include "platform/widgets/txteuroqv.h"
#include "platform/db/testsupport/testdatabase.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// The data error box of the deadline's totals refused by the engine (a trigger of the file).
const QString RifiutoTotali = QStringLiteral(
        "Errore Nr. 1811:  - Totali rifiutati\nErrore nel trasporto dei dati\nSi consiglia di chiudere e "
        "riavviare il programma!\n\n\nNel caso in cui l'errore persista, contattare il programmatore\n"
        "assistenza@vendaro.it");

// The text must parse, because the optional Money is dereferenced without a check.
Money euro(const char *testo)
{
    return *Money::parse(QString::fromUtf8(testo));
}

} // namespace

// The payment dialog: a new payment with its allowance, changes and deletes of a row, the
// deadline's totals and settled flag summed again from its rows, and its work inside another
// window's transaction.
class tst_PagaScadenze : public QObject
{
    Q_OBJECT

    std::unique_ptr<masterfixture::Programma> programma;
    // Takes the place of message boxes: texts() lists what was shown, and messages can be cleared
    // between steps.
    std::unique_ptr<platform::FakePrompter> prompter;
    // Fixed at 10/02/2025 09:00, which is why every row the dialog writes carries 20250210 and the
    // date box shows 10/02/2025.
    std::unique_ptr<platform::FakeClock> orologio;
    // For each box, whether the program's transaction was open while it waited for the user.
    QList<bool> boxInTransazione;

    // core::ado() may be null, which cleanup checks before asking about a transaction.
    ADOjet_Conn *ado() const { return core::ado(); }

    // The amount goes to SCADENZA_IMPORTO_ATTIVO for an incoming deadline and to
    // SCADENZA_IMPORTO_PASSIVO otherwise, with the other column left at 0. New payment rows copy
    // the description "Rata 1" and the notes "Nota rata", as the expected rows show. A null data
    // leaves the deadline without a date.
    void scadenza(const QString &codice, Money importo, bool entrata = true, QVariant data = 20250131)
    {
        QVERIFY(programma->esegui(
                QStringLiteral("INSERT INTO SCADENZE (CODICE, SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, "
                               "SCADENZA_IMPORTO_PASSIVO, CODICE_SOGGETTO, RAGIONE_SOCIALE, DESCRIZIONE, "
                               "ANNOTAZIONI, ENTRATA, ORIGINE) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'MANUALE')"),
                {codice, data, entrata ? importo.units() : 0, entrata ? 0 : importo.units(), "S1",
                 "Rossi Srl", "Rata 1", "Nota rata", entrata ? 1 : 0}));
    }

    struct Totali
    {
        Money pagato;
        Money abbuono;
        bool saldata = false;
    };
    // Returns zero totals and false when the query fails or the deadline is missing, which reads
    // the same as a real zero.
    Totali totali(const QString &codice) const
    {
        QSqlQuery q(programma->db());
        q.prepare(QStringLiteral("SELECT SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA FROM SCADENZE "
                                 "WHERE CODICE=?"));
        q.addBindValue(codice);
        if (!q.exec() || !q.next())
            return {};
        // Totals are stored as integer units and turned back into Money; any non-zero SALDATA
        // counts as settled.
        return {Money::fromUnits(q.value(0).toLongLong()), Money::fromUnits(q.value(1).toLongLong()),
                q.value(2).toInt() != 0};
    }

    // "amount kind description notes" of each row of the deadline, payments first.
    QStringList righe(const QString &codice) const
    {
        QSqlQuery q(programma->db());
        // Ordering by ABBUONO puts payments (0) before allowance rows (1), each kind by ascending
        // amount. The amount prints with two decimals, e.g. 40,00, and a fifth field adds the
        // movement date.
        q.prepare(QStringLiteral("SELECT MOVIMENTO_IMPORTO, ABBUONO, DESCRIZIONE, ANNOTAZIONI, "
                                 "MOVIMENTO_DATA "
                                 "FROM SCADENZE_PAGAMENTI WHERE CODICE_SCADENZA=? "
                                 "ORDER BY ABBUONO, MOVIMENTO_IMPORTO"));
        q.addBindValue(codice);
        QStringList out;
        if (q.exec()) {
            while (q.next()) {
                out << QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(Money::fromUnits(q.value(0).toLongLong()).toString(2),
                                    q.value(1).toInt() ? QStringLiteral("A") : QStringLiteral("P"),
                                    q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
            }
        }
        return out;
    }

    // Returns the key of the smallest row of that kind, or an empty string when there is none.
    // With one payment and one allowance row, it picks the only row of each kind.
    QString codicePagamento(const QString &scadenza, bool abbuono = false) const
    {
        const QStringList c = programma->colonna(
                QStringLiteral("SELECT CODICE FROM SCADENZE_PAGAMENTI WHERE CODICE_SCADENZA=? AND ABBUONO=? "
                               "ORDER BY MOVIMENTO_IMPORTO"),
                {scadenza, abbuono ? 1 : 0});
        return c.value(0);
    }

    // Opens the dialog through `apri` and runs `azione` on it once it shows. A dialog that is
    // still open afterwards is closed with Annulla; the result says whether it was.
    bool dialogo(const std::function<void()> &apri, const std::function<void(frmScadenzePaga *)> &azione)
    {
        bool restatoAperto = false;
        bool mostrato = false;
        // Queued before apri, the timer fires in the first event loop that runs afterwards. When
        // apri waits on the dialog, that loop is the dialog's own and the dialog is visible. The
        // check below turns the action into a no-op when no visible dialog exists.
        QTimer::singleShot(0, [&] {
            frmScadenzePaga *f = frmScadenzePaga::current();
            if (!f || !f->isVisible())
                return;
            mostrato = true;
            azione(f);
            // An action that leaves the dialog open, e.g. after a refused Conferma, ends with
            // reject here and is reported as left open.
            if (f->isVisible()) {
                restatoAperto = true;
                f->reject();
            }
        });
        apri();
        // Without a dialog to show, the timer above runs now and finds none.
        QCoreApplication::processEvents();
        return restatoAperto;
    }

    // A new payment of the deadline; true when the dialog closed by itself.
    bool paga(const QString &codice, const char *importo, const char *abbuono = "0")
    {
        // True only when Conferma closed the dialog. A refusal leaves it open, dialogo rejects it,
        // and the result is false.
        return !dialogo([&] { frmScadenzePaga::DisplayDaScadenza(codice); },
                        [&](frmScadenzePaga *f) {
                            f->txtImportoPagamento->setText(QLatin1String(importo));
                            f->txtAbbuono->setText(QLatin1String(abbuono));
                            f->cmdConferma->click();
                        });
    }

    bool modifica(const QString &codicePagamento, const char *importo, bool abbuono = false)
    {
        // abbuono makes the change go into the allowance box rather than the amount box, which is
        // how an allowance row is edited.
        return !dialogo([&] { frmScadenzePaga::DisplayModifica(codicePagamento); },
                        [&](frmScadenzePaga *f) {
                            (abbuono ? f->txtAbbuono : f->txtImportoPagamento)
                                    ->setText(QLatin1String(importo));
                            f->cmdConferma->click();
                        });
    }

    bool elimina(const QString &codicePagamento)
    {
        return !dialogo([&] { frmScadenzePaga::DisplayElimina(codicePagamento); },
                        [&](frmScadenzePaga *f) { f->cmdElimina->click(); });
    }

private slots:
    // Each test gets a fresh program, prompter and clock. The transaction notice is switched off,
    // and every box records whether the program's transaction was open at that moment; the tests
    // expect false.
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
        orologio = std::make_unique<platform::FakeClock>(QDateTime(QDate(2025, 2, 10), QTime(9, 0)));
        core::vars().bAvvisoTransazione = false;
        boxInTransazione.clear();
        prompter->onMessage = [this](const platform::Message &) {
            boxInTransazione.append(ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        };
    }

    // Rolls back anything a failed test left open, then drops the fixtures in the reverse of their
    // creation.
    void cleanup()
    {
        if (ado() && ado()->GestioneCommit(ADOjet_Conn::AskTransaction))
            ado()->GestioneCommit(ADOjet_Conn::RollbackTransaction);
        orologio.reset();
        prompter.reset();
        programma.reset();
    }

    void newPaymentWritesRowsAndTotals_data()
    {
        QTest::addColumn<Money>("importo");
        QTest::addColumn<QString>("pagamento");
        QTest::addColumn<QString>("abbuono");
        QTest::addColumn<QStringList>("attese");
        QTest::addColumn<Money>("pagato");
        QTest::addColumn<Money>("totaleAbbuono");
        QTest::addColumn<bool>("saldata");

        // An allowance is written as its own row, described ABBUONO with notes Abbuono and the
        // payment's date, beside the payment row that copies the deadline's description and notes.
        QTest::newRow("settles") << euro("100") << "100" << "0"
                                 << QStringList{"100,00 P Rata 1 Nota rata 20250210"} << euro("100")
                                 << Money() << true;
        QTest::newRow("partial") << euro("100") << "40,5" << "0"
                                 << QStringList{"40,50 P Rata 1 Nota rata 20250210"} << euro("40,5")
                                 << Money() << false;
        QTest::newRow("with allowance")
                << euro("100") << "95" << "5"
                << QStringList{"95,00 P Rata 1 Nota rata 20250210", "5,00 A ABBUONO Abbuono 20250210"}
                << euro("95") << euro("5") << true;
        // A deadline of 100,10 with 100,05 paid and 0,05 allowed sums to the amount exactly, so it
        // settles. 100,09 alone is a cent short and does not settle.
        QTest::newRow("cents exact") << euro("100,10") << "100,05" << "0,05"
                                     << QStringList{"100,05 P Rata 1 Nota rata 20250210",
                                                    "0,05 A ABBUONO Abbuono 20250210"}
                                     << euro("100,05") << euro("0,05") << true;
        QTest::newRow("one cent short") << euro("100,10") << "100,09" << "0"
                                        << QStringList{"100,09 P Rata 1 Nota rata 20250210"}
                                        << euro("100,09") << Money() << false;
    }

    void newPaymentWritesRowsAndTotals()
    {
        QFETCH(Money, importo);
        QFETCH(QString, pagamento);
        QFETCH(QString, abbuono);
        scadenza(QStringLiteral("SC1"), importo);
        const bool chiuso = !dialogo([] { frmScadenzePaga::DisplayDaScadenza(QStringLiteral("SC1")); },
                                     [&](frmScadenzePaga *f) {
                                         f->txtImportoPagamento->setText(pagamento);
                                         f->txtAbbuono->setText(abbuono);
                                         f->cmdConferma->click();
                                     });
        QVERIFY(chiuso);
        // An accepted payment shows no box at all.
        QCOMPARE(prompter->texts(), QStringList());
        QTEST(righe(QStringLiteral("SC1")), "attese");
        const Totali t = totali(QStringLiteral("SC1"));
        QTEST(t.pagato, "pagato");
        QTEST(t.abbuono, "totaleAbbuono");
        QTEST(t.saldata, "saldata");
        // The dialog's transaction has ended by the time the dialog closes.
        QVERIFY(!ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
    }

    void laterAllowanceReplacesTheAllowanceRow()
    {
        scadenza(QStringLiteral("SC1"), euro("100"));
        QVERIFY(paga(QStringLiteral("SC1"), "50", "5"));
        QVERIFY(paga(QStringLiteral("SC1"), "40", "3"));
        // First 5 is allowed, then 3 more: the second payment replaces the row of 5 with one of 8.
        // 90 paid plus 8 is 98 of 100, so the deadline is not settled.
        QCOMPARE(righe(QStringLiteral("SC1")),
                 (QStringList{"40,00 P Rata 1 Nota rata 20250210", "50,00 P Rata 1 Nota rata 20250210",
                              "8,00 A ABBUONO Abbuono 20250210"}));
        const Totali t = totali(QStringLiteral("SC1"));
        QCOMPARE(t.pagato, euro("90"));
        QCOMPARE(t.abbuono, euro("8"));
        QVERIFY(!t.saldata);

        // An allowance of zero leaves the allowance row alone.
        QVERIFY(paga(QStringLiteral("SC1"), "1"));
        QCOMPARE(righe(QStringLiteral("SC1")).last(), QStringLiteral("8,00 A ABBUONO Abbuono 20250210"));
        QCOMPARE(totali(QStringLiteral("SC1")).pagato, euro("91"));
        QCOMPARE(prompter->texts(), QStringList());
    }

    // A negative allowance lowers the deadline's one allowance row, and removes it at zero; it
    // counts in the overpayment check, so paid plus allowance never passes the amount.
    void negativeAllowanceLowersTheAllowanceRow_data()
    {
        // Starting from paid 50 and allowance 8: 44 and -2 give paid 94 and allowance 6, which sum
        // to 100, settled. 10 and -7 give 60 and 1, which sum to 61, not settled. 50 and -8 give
        // 100 and no allowance row.
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QString>("abbuono");
        QTest::addColumn<QString>("rigaAbbuono"); // empty: none
        QTest::addColumn<Money>("pagato");
        QTest::addColumn<Money>("totaleAbbuono");
        QTest::addColumn<bool>("saldata");
        // Amount 100, paid 50 with allowance 8 before each row.
        QTest::newRow("lowered, settles") << "44" << "-2" << "6,00 A ABBUONO Abbuono 20250210"
                                          << euro("94") << euro("6") << true;
        QTest::newRow("lowered, not settled") << "10" << "-7" << "1,00 A ABBUONO Abbuono 20250210"
                                              << euro("60") << euro("1") << false;
        QTest::newRow("down to zero removes the row")
                << "50" << "-8" << "" << euro("100") << Money() << true;
    }

    void negativeAllowanceLowersTheAllowanceRow()
    {
        QFETCH(QString, importo);
        QFETCH(QString, abbuono);
        QFETCH(QString, rigaAbbuono);
        QFETCH(Money, pagato);
        QFETCH(Money, totaleAbbuono);
        QFETCH(bool, saldata);
        scadenza(QStringLiteral("SC1"), euro("100"));
        QVERIFY(paga(QStringLiteral("SC1"), "50", "8"));
        QVERIFY(paga(QStringLiteral("SC1"), importo.toLatin1().constData(), abbuono.toLatin1().constData()));
        QCOMPARE(prompter->texts(), QStringList());
        // Keeps only the allowance rows, picked by the kind and description that righe prints.
        const QStringList abbuoni =
                righe(QStringLiteral("SC1")).filter(QStringLiteral(" A ABBUONO "));
        QCOMPARE(abbuoni, rigaAbbuono.isEmpty() ? QStringList() : QStringList{rigaAbbuono});
        const Totali t = totali(QStringLiteral("SC1"));
        QCOMPARE(t.pagato, pagato);
        QCOMPARE(t.abbuono, totaleAbbuono);
        QCOMPARE(t.saldata, saldata);
    }

    void modifyingRecomputesTotals()
    {
        scadenza(QStringLiteral("SC1"), euro("100"));
        QVERIFY(paga(QStringLiteral("SC1"), "60"));
        QVERIFY(paga(QStringLiteral("SC1"), "40"));
        QVERIFY(totali(QStringLiteral("SC1")).saldata);
        // The smallest payment row, the one of 40.
        const QString quaranta = codicePagamento(QStringLiteral("SC1"));

        // Up to the row's own amount passes on a residual of 0; a cent more is an overpayment.
        QVERIFY(!modifica(quaranta, "40,01"));
        QCOMPARE(prompter->last().text,
                 QStringLiteral("Importo superiore a quello necessario \n"
                                "Gestione crediti clienti/fornitori"));
        QCOMPARE(prompter->last().icon, MsgIcon::Information);
        // The refusal is a single information box; the dialog stayed open, which is why modifica
        // returned false.
        QCOMPARE(prompter->messages.size(), 1);

        // Lowered to 30, paid becomes 60 plus 30, which is 90, so the deadline is no longer
        // settled, and the row keeps its key.
        QVERIFY(modifica(quaranta, "30"));
        Totali t = totali(QStringLiteral("SC1"));
        QCOMPARE(t.pagato, euro("90"));
        QVERIFY(!t.saldata);
        QCOMPARE(programma->colonna(QStringLiteral("SELECT CODICE FROM SCADENZE_PAGAMENTI WHERE "
                                                   "MOVIMENTO_IMPORTO=?"),
                                    {euro("30").units()}),
                 QStringList{quaranta});
    }

    // An allowance row set to zero stays until the next allowance, which replaces it: the
    // deadline never counts two allowance rows.
    void allowanceRowModifiedToZeroIsReplacedByTheNextOne()
    {
        scadenza(QStringLiteral("SC1"), euro("100"));
        QVERIFY(paga(QStringLiteral("SC1"), "50", "5"));
        // The allowance row is edited to 0 through the allowance box. It stays as a row of 0,00,
        // and the allowance total drops to 0.
        QVERIFY(modifica(codicePagamento(QStringLiteral("SC1"), true), "0", true));
        QCOMPARE(totali(QStringLiteral("SC1")).abbuono, Money());
        QCOMPARE(righe(QStringLiteral("SC1")).last(), QStringLiteral("0,00 A ABBUONO Abbuono 20250210"));

        // The loaded allowance is 0, so the new row carries 2 and replaces the zero row instead of
        // joining it. The next payment adds 1, giving 3.
        QVERIFY(paga(QStringLiteral("SC1"), "10", "2"));
        QCOMPARE(righe(QStringLiteral("SC1")),
                 (QStringList{"10,00 P Rata 1 Nota rata 20250210", "50,00 P Rata 1 Nota rata 20250210",
                              "2,00 A ABBUONO Abbuono 20250210"}));
        QVERIFY(paga(QStringLiteral("SC1"), "5", "1"));
        QCOMPARE(righe(QStringLiteral("SC1")),
                 (QStringList{"5,00 P Rata 1 Nota rata 20250210", "10,00 P Rata 1 Nota rata 20250210",
                              "50,00 P Rata 1 Nota rata 20250210", "3,00 A ABBUONO Abbuono 20250210"}));
        QCOMPARE(totali(QStringLiteral("SC1")).abbuono, euro("3"));

        // Raised beyond the residual (65 paid, 3 allowed: up to 35): refused, nothing changes.
        QVERIFY(!modifica(codicePagamento(QStringLiteral("SC1"), true), "35,01", true));
        QCOMPARE(prompter->texts(),
                 QStringList{"Importo superiore a quello necessario \nGestione crediti clienti/fornitori"});
        QCOMPARE(totali(QStringLiteral("SC1")).abbuono, euro("3"));
        // 35 is the row's own 3 plus the residual of 32, so it passes, and 65 plus 35 settles the
        // deadline.
        QVERIFY(modifica(codicePagamento(QStringLiteral("SC1"), true), "35", true));
        const Totali t = totali(QStringLiteral("SC1"));
        QCOMPARE(t.abbuono, euro("35"));
        QVERIFY(t.saldata);
    }

    void deletingRecomputesTotals()
    {
        scadenza(QStringLiteral("SC1"), euro("100"));
        QVERIFY(paga(QStringLiteral("SC1"), "95", "5"));
        QVERIFY(totali(QStringLiteral("SC1")).saldata);

        // Removing the allowance leaves 95 of 100, so the settled flag clears.
        QVERIFY(elimina(codicePagamento(QStringLiteral("SC1"), true)));
        Totali t = totali(QStringLiteral("SC1"));
        QCOMPARE(t.abbuono, Money());
        QCOMPARE(t.pagato, euro("95"));
        QVERIFY(!t.saldata);

        QVERIFY(elimina(codicePagamento(QStringLiteral("SC1"))));
        t = totali(QStringLiteral("SC1"));
        QCOMPARE(t.pagato, Money());
        QCOMPARE(t.abbuono, Money());
        QVERIFY(righe(QStringLiteral("SC1")).isEmpty());
        QCOMPARE(prompter->texts(), QStringList());
    }

    void deletingARowThatIsGone()
    {
        scadenza(QStringLiteral("SC1"), euro("100"));
        QVERIFY(paga(QStringLiteral("SC1"), "40"));
        const QString codice = codicePagamento(QStringLiteral("SC1"));
        // The row is deleted on the dialog's own connection after the dialog loaded it, so Elimina
        // finds nothing.
        const bool aperto = dialogo([&] { frmScadenzePaga::DisplayElimina(codice); },
                                    [&](frmScadenzePaga *f) {
                                        QVERIFY(programma->esegui(QStringLiteral(
                                                "DELETE FROM SCADENZE_PAGAMENTI")));
                                        f->cmdElimina->click();
                                    });
        // The dialog is still open after the box, so dialogo had to close it.
        QVERIFY(aperto);
        QCOMPARE(prompter->texts(), QStringList{"Il pagamento non è stato trovato!"});
        QCOMPARE(prompter->last().icon, MsgIcon::Critical);
        // The critical box appears only after the click's transaction has ended.
        QCOMPARE(boxInTransazione, QList<bool>{false});
        QVERIFY(!ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        // The stored paid total is still 40, because the rows were deleted by hand and nothing
        // recounted them.
        QCOMPARE(totali(QStringLiteral("SC1")).pagato, euro("40"));
    }

    void failedRecomputeUndoesTheClickAndATryAgainComputesTheSameAllowance()
    {
        // After paying 50 with 5, a trigger in the dialog refuses any update of the deadline's
        // ABBUONO, so the first Conferma of 40 with 3 fails. After the trigger is dropped, the
        // same Conferma writes an allowance of 5 plus 3, that is 8. This shows the failed try did
        // not add its 3 to the loaded allowance.
        scadenza(QStringLiteral("SC1"), euro("100"));
        QVERIFY(paga(QStringLiteral("SC1"), "50", "5"));
        const QStringList prima = righe(QStringLiteral("SC1"));
        prompter->messages.clear();
        boxInTransazione.clear();
        bool riabilitato = false;
        QStringList dopoPrimoTentativo;
        const bool aperto = dialogo([] { frmScadenzePaga::DisplayDaScadenza(QStringLiteral("SC1")); },
                                    [&](frmScadenzePaga *f) {
                                        f->txtImportoPagamento->setText(QStringLiteral("40"));
                                        f->txtAbbuono->setText(QStringLiteral("3"));
                                        // The engine refuses the deadline's new totals.
                                        QVERIFY(programma->esegui(QStringLiteral(
                                                "CREATE TRIGGER rifiuta BEFORE UPDATE OF ABBUONO ON SCADENZE "
                                                "BEGIN SELECT RAISE(ABORT, 'Totali rifiutati'); END")));
                                        f->cmdConferma->click();
                                        // The failed click must leave Conferma enabled and the
                                        // dialog shown, ready for the retry.
                                        riabilitato = f->cmdConferma->isEnabled() && f->isVisible();
                                        dopoPrimoTentativo = righe(QStringLiteral("SC1"));
                                        QVERIFY(programma->esegui(QStringLiteral("DROP TRIGGER rifiuta")));
                                        f->cmdConferma->click();
                                    });
        // The second Conferma succeeded and closed the dialog.
        QVERIFY(!aperto);
        QVERIFY(riabilitato);
        QCOMPARE(dopoPrimoTentativo, prima);
        // The refusal, told once the click's transaction has ended.
        QCOMPARE(prompter->texts(), QStringList{RifiutoTotali});
        QCOMPARE(boxInTransazione, QList<bool>{false});
        // The rows are what a single accepted Conferma of 40 with 3 would leave.
        QCOMPARE(righe(QStringLiteral("SC1")),
                 (QStringList{"40,00 P Rata 1 Nota rata 20250210", "50,00 P Rata 1 Nota rata 20250210",
                              "8,00 A ABBUONO Abbuono 20250210"}));
        QCOMPARE(totali(QStringLiteral("SC1")).abbuono, euro("8"));
    }

    void insideAnotherWindowsTransaction()
    {
        scadenza(QStringLiteral("SC1"), euro("100"));
        scadenza(QStringLiteral("ALTRA"), euro("10"));
        // With bAvvisoTransazione on, starting inside the owner's transaction first shows the
        // notice window, which the timer below checks and releases.
        core::vars().bAvvisoTransazione = true;
        QVERIFY(ado()->GestioneCommit(ADOjet_Conn::BeginTransaction));
        // The other window's own work, which must survive the dialog's failure.
        QVERIFY(programma->esegui(
                QStringLiteral("UPDATE SCADENZE SET DESCRIZIONE='Sua' WHERE CODICE='ALTRA'")));

        bool avviso = false;
        const bool aperto = dialogo([] { frmScadenzePaga::DisplayDaScadenza(QStringLiteral("SC1")); },
                                    [&](frmScadenzePaga *f) {
                                        // Queued before the first click, this runs in the first
                                        // event loop the click enters. It records whether the
                                        // notice window is loaded at that point and releases it.
                                        QTimer::singleShot(0, [&] {
                                            avviso = frmAvvisoTransazione::isLoaded();
                                            frmAvvisoTransazione::release();
                                        });
                                        f->txtImportoPagamento->setText(QStringLiteral("30"));
                                        // The first click fails on the totals. After the trigger
                                        // is dropped and the notice switched off, the second click
                                        // succeeds.
                                        QVERIFY(programma->esegui(QStringLiteral(
                                                "CREATE TRIGGER rifiuta BEFORE UPDATE OF SCADENZA_IMPORTO_PAGATO "
                                                "ON SCADENZE BEGIN SELECT RAISE(ABORT, 'Totali rifiutati'); "
                                                "END")));
                                        f->cmdConferma->click();
                                        QVERIFY(programma->esegui(QStringLiteral("DROP TRIGGER rifiuta")));
                                        core::vars().bAvvisoTransazione = false;
                                        f->cmdConferma->click();
                                    });
        QVERIFY(!aperto);
        QVERIFY(avviso);
        const QString rifiuto = QStringLiteral(
                "Impossibile avviare una transazione senza che sia stata precedentemente chiusa!\n"
                "Confermare o Annullare l'operazione in corso, prima di avviare questa!");
        // Each click that starts inside the owner's transaction shows the refusal box, the first
        // one titled ADOjet_Conn.dll. The totals refusal of the failed click comes between the
        // two.
        QCOMPARE(prompter->texts(), (QStringList{rifiuto, RifiutoTotali, rifiuto}));
        QCOMPARE(prompter->messages.first().title, QStringLiteral("ADOjet_Conn.dll"));
        // The failure undid only the dialog's rows; the success left the commit to the owner.
        QVERIFY(ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        QCOMPARE(programma->colonna(QStringLiteral("SELECT DESCRIZIONE FROM SCADENZE WHERE CODICE='ALTRA'")),
                 QStringList{"Sua"});
        // The successful click's row and its paid total of 30 are visible inside the owner's still
        // open transaction.
        QCOMPARE(righe(QStringLiteral("SC1")), QStringList{"30,00 P Rata 1 Nota rata 20250210"});
        QCOMPARE(totali(QStringLiteral("SC1")).pagato, euro("30"));

        // The dialog's row and totals existed only in the owner's transaction, so rolling it back
        // removes them.
        QVERIFY(ado()->GestioneCommit(ADOjet_Conn::RollbackTransaction));
        QVERIFY(righe(QStringLiteral("SC1")).isEmpty());
        QCOMPARE(totali(QStringLiteral("SC1")).pagato, Money());
    }

    // The deadline replaced on another workstation (its invoice's deadlines made again) while
    // the dialog shows it: Conferma says so in one box, writes nothing, and the dialog closes, as
    // there is nothing left to pay. A payment row deleted there is told the same way at each
    // Conferma (or Elimina), and the dialog stays with what the user typed.
    void rowGoneOnAnotherWorkstation_data()
    {
        // "nuovo" opens a new payment and "modifica scadenza" an existing one, and in both the
        // deadline is then renamed. In "modifica" the payment rows are deleted. "elimina" opens a
        // delete whose deadline is renamed, and its message is the payment's.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<bool>("chiude");
        for (const QString &engine : db::testing::engines()) {
            QTest::newRow(qPrintable(engine + QStringLiteral(" new payment")))
                    << engine << "nuovo" << "Scadenza non trovata!" << true;
            QTest::newRow(qPrintable(engine + QStringLiteral(" payment changed, its deadline gone")))
                    << engine << "modifica scadenza" << "Scadenza non trovata!" << true;
            QTest::newRow(qPrintable(engine + QStringLiteral(" payment changed")))
                    << engine << "modifica" << "Pagamento non trovato!" << false;
            QTest::newRow(qPrintable(engine + QStringLiteral(" payment deleted")))
                    << engine << "elimina" << "Pagamento non trovato!" << false;
        }
    }

    void rowGoneOnAnotherWorkstation()
    {
        QFETCH(QString, engine);
        QFETCH(QString, modo);
        QFETCH(QString, messaggio);
        QFETCH(bool, chiude);
        VENDARO_TEST_DATABASE(database, engine);
        // Declared after database, the guard drops the fixture before the test database is
        // destroyed, on every way out.
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        scadenza(QStringLiteral("SC1"), euro("100"));
        const bool nuovo = modo == QLatin1String("nuovo");
        const bool elimina = modo == QLatin1String("elimina");
        // True only for "modifica"; every other mode renames the deadline to SC2 on the other
        // connection.
        const bool pagamentoEliminato = modo == QLatin1String("modifica");
        // Every mode except a new payment works on a payment of 40.
        if (!nuovo)
            QVERIFY(paga(QStringLiteral("SC1"), "40"));
        const QString pagamento = codicePagamento(QStringLiteral("SC1"));
        const QStringList prima = righe(QStringLiteral("SC1"));
        prompter->messages.clear();
        boxInTransazione.clear();

        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QStringList visti;
        bool aperto = false;
        dialogo([&] {
            if (nuovo)
                frmScadenzePaga::DisplayDaScadenza(QStringLiteral("SC1"));
            else if (elimina)
                frmScadenzePaga::DisplayElimina(pagamento);
            else
                frmScadenzePaga::DisplayModifica(pagamento);
        },
                [&](frmScadenzePaga *f) {
                    // The other workstation acts after the dialog has loaded its row and before
                    // anything is typed.
                    QVERIFY(masterfixture::esegui(
                            altra.db(), pagamentoEliminato ? QStringLiteral("DELETE FROM SCADENZE_PAGAMENTI")
                                                           : QStringLiteral("UPDATE SCADENZE SET CODICE='SC2'")));
                    f->txtImportoPagamento->setText(QStringLiteral("30"));
                    QPushButton *pulsante = elimina ? f->cmdElimina : f->cmdConferma;
                    // At most two clicks, stopping once the dialog closes; the boxes of each click
                    // become one entry of visti.
                    for (int volta = 0; volta < 2 && f->isVisible(); ++volta) {
                        pulsante->click();
                        visti << prompter->texts().join(QStringLiteral(" + "));
                        prompter->messages.clear();
                    }
                    aperto = f->isVisible() && pulsante->isEnabled()
                            && f->txtImportoPagamento->text() == QLatin1String("30");
                });
        // Modes that lose the deadline close after one box; the others stay open and show the box
        // at both clicks.
        const int volte = chiude ? 1 : 2;
        QCOMPARE(visti, QStringList(volte, messaggio));
        // Each box once the click's transaction has ended.
        QCOMPARE(boxInTransazione, QList<bool>(volte, false));
        QCOMPARE(aperto, !chiude);
        QVERIFY(!ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        // Nothing was written: a new payment left no row under SC2, and the rows under SC1 are as
        // before except where the other connection deleted them. The paid total of 40 is read from
        // SC2, the deadline's new key, except in "modifica", where SC1 remains.
        QCOMPARE(righe(nuovo ? QStringLiteral("SC2") : QStringLiteral("SC1")),
                 pagamentoEliminato ? QStringList() : prima);
        QCOMPARE(totali(pagamentoEliminato ? QStringLiteral("SC1") : QStringLiteral("SC2")).pagato,
                 nuovo ? Money() : euro("40"));
    }

    // The deadline's figures changed on another workstation while the dialog showed them (a
    // payment or an allowance posted there, its amount changed): Conferma writes nothing, says
    // so, and shows the deadline as stored with what the user typed; the next Conferma is checked
    // and written on the stored figures, so that another workstation's rows are never lost.
    void deadlineChangedOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("nuovo"); // false: the payment of 40 is modified
        QTest::addColumn<QStringList>("altrove");
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QString>("abbuono");
        QTest::addColumn<QStringList>("etichette"); // amount, paid, allowance, residual, subject
        QTest::addColumn<QStringList>("secondo");   // the boxes of the second Conferma
        QTest::addColumn<QStringList>("righeFinali");
        QTest::addColumn<Money>("pagato");
        QTest::addColumn<Money>("totaleAbbuono");
        QTest::addColumn<QStringList>("soggetti"); // the subject the dialog's rows copied
        const QString pagamento = QStringLiteral(
                "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, DESCRIZIONE, MOVIMENTO_DATA, "
                "MOVIMENTO_IMPORTO, ABBUONO, ANNOTAZIONI) VALUES ('B1', 'SC1', 'Suo', 20250205, 300000, 0, "
                "'Sua nota')");
        const QString eccedenza = QStringLiteral("Importo superiore a quello necessario \n"
                                                 "Gestione crediti clienti/fornitori");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // A payment of 30 posted there leaves a residual of 70. The first Conferma reloads;
            // the second still asks for 100, so it is refused as an overpayment.
            QTest::newRow(e + " payment posted there")
                    << engine << true
                    << QStringList{pagamento, "UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=300000"} << "100"
                    << "0" << QStringList{"100,00", "30,00", "0,00", "70,00", "Rossi Srl"}
                    << QStringList{eccedenza} << QStringList{"30,00 P Suo Sua nota 20250205"} << euro("30")
                    << Money() << QStringList();
            // An allowance of 5 posted there: the second Conferma of 50 with 3 replaces row B2
            // with one of 8, taking the stored 5 as the loaded allowance.
            QTest::newRow(e + " allowance posted there")
                    << engine << true
                    << QStringList{"INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, DESCRIZIONE, "
                                   "MOVIMENTO_DATA, MOVIMENTO_IMPORTO, ABBUONO, ANNOTAZIONI) VALUES ('B2', "
                                   "'SC1', 'ABBUONO', 20250205, 50000, 1, 'Abbuono')",
                                   "UPDATE SCADENZE SET ABBUONO=50000"}
                    << "50" << "3" << QStringList{"100,00", "0,00", "5,00", "95,00", "Rossi Srl"}
                    << QStringList()
                    << QStringList{"50,00 P Rata 1 Nota rata 20250210", "8,00 A ABBUONO Abbuono 20250210"}
                    << euro("50") << euro("8") << QStringList{"Rossi Srl"};
            // The amount lowered to 80 makes the typed 100 an overpayment at the second Conferma.
            QTest::newRow(e + " amount lowered there")
                    << engine << true << QStringList{"UPDATE SCADENZE SET SCADENZA_IMPORTO_ATTIVO=800000"}
                    << "100" << "0" << QStringList{"80,00", "0,00", "0,00", "80,00", "Rossi Srl"}
                    << QStringList{eccedenza} << QStringList() << Money() << Money() << QStringList();
            // Modifying the own 40 while 30 is posted there: paid shows 70 and the residual 30. 60
            // passes as 30 plus the row's own 40, giving a paid total of 90.
            QTest::newRow(e + " payment posted there, row modified")
                    << engine << false
                    << QStringList{pagamento, "UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=700000"} << "60"
                    << "0" << QStringList{"100,00", "70,00", "0,00", "30,00", "Rossi Srl"} << QStringList()
                    << QStringList{"30,00 P Suo Sua nota 20250205", "60,00 P Rata 1 Nota rata 20250210"}
                    << euro("90") << Money() << QStringList{"Rossi Srl"};
            // A new payment copies the deadline's subject as stored.
            QTest::newRow(e + " subject renamed there")
                    << engine << true << QStringList{"UPDATE SCADENZE SET RAGIONE_SOCIALE='Rossi Spa'"}
                    << "50"
                    << "0" << QStringList{"100,00", "0,00", "0,00", "100,00", "Rossi Spa"} << QStringList()
                    << QStringList{"50,00 P Rata 1 Nota rata 20250210"} << euro("50") << Money()
                    << QStringList{"Rossi Spa"};
        }
    }

    void deadlineChangedOnAnotherWorkstation()
    {
        QFETCH(QString, engine);
        QFETCH(bool, nuovo);
        QFETCH(QStringList, altrove);
        QFETCH(QString, importo);
        QFETCH(QString, abbuono);
        QFETCH(QStringList, etichette);
        QFETCH(QStringList, secondo);
        QFETCH(QStringList, righeFinali);
        QFETCH(Money, pagato);
        QFETCH(Money, totaleAbbuono);
        QFETCH(QStringList, soggetti);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        scadenza(QStringLiteral("SC1"), euro("100"));
        if (!nuovo)
            QVERIFY(paga(QStringLiteral("SC1"), "40"));
        const QString mio = codicePagamento(QStringLiteral("SC1"));
        prompter->messages.clear();

        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QStringList lasciate, dopoRifiuto, mostrate;
        Totali totaliLasciati, totaliDopoRifiuto;
        QStringList primo;
        bool aperto = false;
        dialogo([&] {
            if (nuovo)
                frmScadenzePaga::DisplayDaScadenza(QStringLiteral("SC1"));
            else
                frmScadenzePaga::DisplayModifica(mio);
        },
                [&](frmScadenzePaga *f) {
                    // The other workstation writes after the dialog loaded the deadline and before
                    // anything is typed.
                    for (const QString &sql : altrove)
                        QVERIFY(masterfixture::esegui(altra.db(), sql));
                    // The state before the first Conferma, compared after it to prove that the
                    // refused click wrote nothing.
                    lasciate = righe(QStringLiteral("SC1"));
                    totaliLasciati = totali(QStringLiteral("SC1"));
                    f->txtImportoPagamento->setText(importo);
                    f->txtAbbuono->setText(abbuono);
                    f->cmdConferma->click();
                    primo = prompter->texts();
                    prompter->messages.clear();
                    dopoRifiuto = righe(QStringLiteral("SC1"));
                    totaliDopoRifiuto = totali(QStringLiteral("SC1"));
                    // The labels are trimmed because they carry trailing padding.
                    for (QLabel *l : {f->lblImportoScadenza, f->lblPagato, f->lblAbbuono, f->lblResiduo,
                                      f->lblRagioneSociale})
                        mostrate << l->text().trimmed();
                    aperto = f->isVisible() && f->cmdConferma->isEnabled()
                            && f->txtImportoPagamento->text() == importo && f->txtAbbuono->text() == abbuono;
                    // The second Conferma is checked against the reloaded figures; its boxes are
                    // the ones secondo lists.
                    f->cmdConferma->click();
                });
        // The first Conferma shows only the reload message.
        QCOMPARE(primo, QStringList{"La scadenza è stata modificata da un'altra finestra o postazione: "
                                    "i dati salvati sono stati ricaricati."});
        QCOMPARE(dopoRifiuto, lasciate);
        QCOMPARE(totaliDopoRifiuto.pagato, totaliLasciati.pagato);
        QCOMPARE(totaliDopoRifiuto.abbuono, totaliLasciati.abbuono);
        QCOMPARE(mostrate, etichette);
        // After the reload the dialog is still open with Conferma enabled, and both boxes keep
        // what was typed.
        QVERIFY(aperto);
        QCOMPARE(prompter->texts(), secondo);
        QVERIFY(!ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        QCOMPARE(righe(QStringLiteral("SC1")), righeFinali);
        QCOMPARE(totali(QStringLiteral("SC1")).pagato, pagato);
        QCOMPARE(totali(QStringLiteral("SC1")).abbuono, totaleAbbuono);
        // Only the rows the dialog wrote carry the description Rata 1, and their subject is the
        // one stored when Conferma ran.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT RAGIONE_SOCIALE FROM SCADENZE_PAGAMENTI "
                                                   "WHERE CODICE_SCADENZA='SC1' AND DESCRIZIONE='Rata 1'")),
                 soggetti);
    }

    // The row being modified changed on another workstation while the dialog showed it (its date,
    // notes, description or amount): Conferma writes nothing, says so, and shows as stored what
    // differs from what it loaded, keeping what the user typed in the rest; the next Conferma
    // writes the user's change over the row as stored, so that the other workstation's is kept.
    void paymentChangedOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("altrove");
        QTest::addColumn<QString>("frase");
        QTest::addColumn<QString>("mostrati"); // description, notes, date, amount after the first Conferma
        QTest::addColumn<QString>("rigaFinale");
        QTest::addColumn<Money>("pagato");
        const QString pagamento = QStringLiteral("Il pagamento è stato modificato da un'altra finestra o "
                                                 "postazione: i dati salvati sono stati ricaricati.");
        for (const QString &engine : db::testing::engines()) {
            const QByteArray e = engine.toLatin1();
            // The user types the description Acconto and the amount 60. After the refusal, a field
            // the other workstation changed shows the stored value and the rest keep what was
            // typed. The date case shows 05/02/2025 with Acconto and 60; the description case
            // shows Saldo parziale in place of Acconto.
            QTest::newRow(e + " date")
                    << engine << QStringList{"UPDATE SCADENZE_PAGAMENTI SET MOVIMENTO_DATA=20250205"}
                    << pagamento
                    << "Acconto|Nota rata|05/02/2025|60" << "60,00 P Acconto Nota rata 20250205"
                    << euro("60");
            QTest::newRow(e + " notes")
                    << engine << QStringList{"UPDATE SCADENZE_PAGAMENTI SET ANNOTAZIONI='Bonifico'"}
                    << pagamento
                    << "Acconto|Bonifico|10/02/2025|60" << "60,00 P Acconto Bonifico 20250210" << euro("60");
            QTest::newRow(e + " description")
                    << engine << QStringList{"UPDATE SCADENZE_PAGAMENTI SET DESCRIZIONE='Saldo parziale'"}
                    << pagamento << "Saldo parziale|Nota rata|10/02/2025|60"
                    << "60,00 P Saldo parziale Nota rata 20250210" << euro("60");
            // Its new amount is in the deadline's paid total too: the change is still the row's.
            QTest::newRow(e + " amount")
                    << engine
                    << QStringList{"UPDATE SCADENZE_PAGAMENTI SET MOVIMENTO_IMPORTO=450000",
                                   "UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=450000"}
                    << pagamento << "Acconto|Nota rata|10/02/2025|45,00"
                    << "45,00 P Acconto Nota rata 20250210"
                    << euro("45");
        }
    }

    void paymentChangedOnAnotherWorkstation()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, altrove);
        QFETCH(QString, frase);
        QFETCH(QString, mostrati);
        QFETCH(QString, rigaFinale);
        QFETCH(Money, pagato);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        scadenza(QStringLiteral("SC1"), euro("100"));
        QVERIFY(paga(QStringLiteral("SC1"), "40"));
        const QString mio = codicePagamento(QStringLiteral("SC1"));
        prompter->messages.clear();
        boxInTransazione.clear();

        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        QStringList lasciate, dopoRifiuto, primo;
        QString mostrato;
        dialogo([&] { frmScadenzePaga::DisplayModifica(mio); },
                [&](frmScadenzePaga *f) {
                    for (const QString &sql : altrove)
                        QVERIFY(masterfixture::esegui(altra.db(), sql));
                    lasciate = righe(QStringLiteral("SC1"));
                    f->txtDescrizione->setText(QStringLiteral("Acconto"));
                    f->txtImportoPagamento->setText(QStringLiteral("60"));
                    f->cmdConferma->click();
                    primo = prompter->texts();
                    prompter->messages.clear();
                    dopoRifiuto = righe(QStringLiteral("SC1"));
                    // A typed value stays exactly as typed, e.g. 60, while a reloaded amount is
                    // shown formatted, e.g. 45,00.
                    mostrato = QStringList{f->txtDescrizione->text(), f->txtNote->text(),
                                           f->txtDataPagamento->Data(), f->txtImportoPagamento->text()}
                                       .join(u'|');
                    QVERIFY(f->isVisible() && f->cmdConferma->isEnabled());
                    // The second Conferma writes the fields as shown over the row as stored, with
                    // no box.
                    f->cmdConferma->click();
                });
        QCOMPARE(primo, QStringList{frase});
        QCOMPARE(dopoRifiuto, lasciate);
        QCOMPARE(mostrato, mostrati);
        QCOMPARE(prompter->texts(), QStringList());
        // The only box, the reload message, came after the click's transaction had ended.
        QCOMPARE(boxInTransazione, QList<bool>{false});
        QVERIFY(!ado()->GestioneCommit(ADOjet_Conn::AskTransaction));
        QCOMPARE(righe(QStringLiteral("SC1")), QStringList{rigaFinale});
        QCOMPARE(totali(QStringLiteral("SC1")).pagato, pagato);
    }

    void checkDatiRules_data()
    {
        QTest::addColumn<QString>("modo"); // "nuovo", or the kind of row modified
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<bool>("senzaData");
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QString>("abbuono");
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<int>("icona");

        const QString eccesso =
                QStringLiteral("Importo superiore a quello necessario \nGestione crediti clienti/fornitori");
        const int esclamativo = int(MsgIcon::Exclamation);
        const int informativo = int(MsgIcon::Information);
        // All four failures share one exclamation box, one line each; -6 against a loaded 5 would
        // take the allowance below zero.
        QTest::newRow("all lines in one box")
                << "nuovo" << "" << true << "0" << "-6"
                << "Inserire una Descrizione!\r\nInserire una data valida!\r\n"
                   "Inserire un importo positivo!\r\n"
                   "Abbuono precedente: 5 abbuono attuale: -6 Un abbuono non può essere negativo!\r\n"
                << esclamativo;
        // 5 minus 5 leaves zero, which is allowed.
        QTest::newRow("allowance may be negative down to zero")
                << "nuovo" << "Rata" << false << "10" << "-5" << QString() << 0;
        // 45 is the residual exactly. 35 plus 10 and 48 minus 3 also come to 45, while 48,01 minus
        // 3 and 45,01 go over it by a cent.
        QTest::newRow("exact residual") << "nuovo" << "Rata" << false << "45" << "0" << QString() << 0;
        QTest::newRow("residual with allowance")
                << "nuovo" << "Rata" << false << "35" << "10" << QString() << 0;
        QTest::newRow("negative allowance counts in the residual")
                << "nuovo" << "Rata" << false << "48" << "-3" << QString() << 0;
        QTest::newRow("negative allowance, one cent over")
                << "nuovo" << "Rata" << false << "48,01" << "-3" << eccesso << informativo;
        QTest::newRow("one cent over")
                << "nuovo" << "Rata" << false << "45,01" << "0" << eccesso << informativo;
        // Only the overpayment box shows, even though the description is empty.
        QTest::newRow("overpayment hides other lines")
                << "nuovo" << "" << false << "46" << "0" << eccesso << informativo;
        // Modifying the payment of 50 allows up to 50 plus the residual of 45, that is 95.
        // Modifying the allowance of 5 allows up to 5 plus 45, that is 50.
        QTest::newRow("modify up to row plus residual")
                << "pagamento" << "Rata" << false << "95" << "0" << QString() << 0;
        QTest::newRow("modify one cent over")
                << "pagamento" << "Rata" << false << "95,01" << "0" << eccesso << informativo;
        QTest::newRow("modify allowance up to row plus residual")
                << "abbuono" << "Rata" << false << "0" << "50" << QString() << 0;
        QTest::newRow("modify allowance one cent over")
                << "abbuono" << "Rata" << false << "0" << "50,01" << eccesso << informativo;
        const QString massimo = QStringLiteral(
                "Il valore del campo %1 è troppo grande: il massimo è 922.337.203.685.477,58.");
        // A text of twenty nines cannot be held as an amount, and the box names the field.
        QTest::newRow("an amount no amount can hold")
                << "nuovo" << "Rata" << false << "99999999999999999999" << "0" << massimo.arg("Importo")
                << esclamativo;
        QTest::newRow("an allowance no amount can hold")
                << "nuovo" << "Rata" << false << "10" << "-99999999999999999999" << massimo.arg("Abbuono")
                << esclamativo;
    }

    void checkDatiRules()
    {
        QFETCH(QString, modo);
        QFETCH(QString, descrizione);
        QFETCH(bool, senzaData);
        QFETCH(QString, importo);
        QFETCH(QString, abbuono);
        QFETCH(QString, atteso);
        QFETCH(int, icona);
        // Amount 100, paid 50 with allowance 5: residual 45.
        scadenza(QStringLiteral("SC1"), euro("100"));
        QVERIFY(paga(QStringLiteral("SC1"), "50", "5"));
        const QString riga = codicePagamento(QStringLiteral("SC1"), modo == QLatin1String("abbuono"));
        bool risultato = true;
        dialogo([&] {
            if (modo != QLatin1String("nuovo"))
                frmScadenzePaga::DisplayModifica(riga);
            else
                frmScadenzePaga::DisplayDaScadenza(QStringLiteral("SC1"));
        },
                [&](frmScadenzePaga *f) {
                    f->txtDescrizione->setText(descrizione);
                    if (senzaData)
                        f->txtDataPagamento->setData(QString());
                    f->txtImportoPagamento->setText(importo);
                    f->txtAbbuono->setText(abbuono);
                    // CheckDati is called without Conferma, so nothing is written and the two rows
                    // from the setup remain.
                    risultato = f->CheckDati();
                });
        QCOMPARE(risultato, atteso.isEmpty());
        if (atteso.isEmpty()) {
            QVERIFY(prompter->messages.isEmpty());
        } else {
            QCOMPARE(prompter->texts(), QStringList{atteso});
            QCOMPARE(int(prompter->last().icon), icona);
        }
        QCOMPARE(righe(QStringLiteral("SC1")).size(), 2);
    }

    void settledDeadlineRefusesAnyPayment()
    {
        scadenza(QStringLiteral("SC1"), euro("100"));
        QVERIFY(paga(QStringLiteral("SC1"), "100"));
        // Once the deadline is settled at 100, a cent more is an overpayment and 0 is not a
        // positive amount; both leave the dialog open.
        QVERIFY(!paga(QStringLiteral("SC1"), "0,01"));
        QVERIFY(!paga(QStringLiteral("SC1"), "0"));
        QCOMPARE(prompter->texts(),
                 (QStringList{"Importo superiore a quello necessario \nGestione crediti clienti/fornitori",
                              "Inserire un importo positivo!\r\n"}));
    }

    void settleBoxFillsTheResidual()
    {
        scadenza(QStringLiteral("SC1"), euro("100"));
        QStringList testi;
        dialogo([] { frmScadenzePaga::DisplayDaScadenza(QStringLiteral("SC1")); },
                [&](frmScadenzePaga *f) {
                    f->txtAbbuono->setText(QStringLiteral("10,00"));
                    // With an allowance of 10, checking the box fills in 100 less 10; unchecking
                    // it clears the amount to 0,00.
                    f->chkSaldato->click();
                    testi << f->txtImportoPagamento->text();
                    f->chkSaldato->click();
                    testi << f->txtImportoPagamento->text();
                });
        QCOMPARE(testi, (QStringList{"90,00", "0,00"}));
    }

    // "Conferma" acts on the amount as the box shows it once left, however it is pressed: with
    // Alt+C the cursor stays in the box; Enter ends the box's typing; the mouse takes the focus.
    // A payment holds whole cents, so a deadline can always be paid off.
    void typedAmountIsConfirmedAsShown_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("come");
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<Money>("pagato"); // as stored, exactly
        QTest::addColumn<bool>("saldata");
        QTest::addColumn<QStringList>("testi");
        const QStringList nessuno;
        const QStringList positivo{QStringLiteral("Inserire un importo positivo!\r\n")};
        for (const QString &e : db::testing::engines()) {
            for (const QString come : {"Alt+C", "Enter", "mouse"}) {
                const auto riga = [&](const char *digitato) -> QTestData & {
                    return QTest::newRow(qPrintable(e + u' ' + QLatin1String(digitato) + u' ' + come))
                           << e << QString::fromLatin1(digitato) << come;
                };
                // The typed text is rounded to whole cents, halves upward. 0,005 shows and stores
                // 0,01; 99,995 becomes 100,00 and settles; 0,004 becomes 0,00 and is refused as
                // not positive.
                riga("0,005") << "0,01" << euro("0,01") << false << nessuno;
                riga("1,23456") << "1,23" << euro("1,23") << false << nessuno;
                riga("99,995") << "100,00" << euro("100") << true << nessuno;
                riga("0,004") << "0,00" << Money() << false << positivo;
            }
        }
    }

    void typedAmountIsConfirmedAsShown()
    {
        QFETCH(QString, engine);
        QFETCH(QString, digitato);
        QFETCH(QString, come);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        scadenza(QStringLiteral("SC1"), euro("100"));
        QString mostrato;
        dialogo([] { frmScadenzePaga::DisplayDaScadenza(QStringLiteral("SC1")); },
                [&](frmScadenzePaga *f) {
                    // Key clicks and the shortcut need the dialog to be the active window.
                    f->activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(f));
                    widgets::txtEuroQV *box = f->txtImportoPagamento;
                    box->setFocus();
                    box->selectAll();
                    QTest::keyClicks(box, digitato);
                    if (come == u"mouse") {
                        QTest::mouseClick(f->cmdConferma, Qt::LeftButton);
                    } else {
                        if (come == u"Enter")
                            QTest::keyClick(box, Qt::Key_Return);
                        // Alt+C presses Conferma through its shortcut while the focus stays in the
                        // box.
                        QTest::keyClick(box, Qt::Key_C, Qt::AltModifier);
                        // The button's shortcut clicks it a moment later.
                        QTRY_VERIFY(!f->isVisible() || !prompter->messages.isEmpty());
                        // The box kept the focus through the refusal.
                        if (f->isVisible())
                            QCOMPARE(QApplication::focusWidget(), box);
                    }
                    mostrato = box->text();
                });
        QTEST(mostrato, "mostrato");
        QTEST(prompter->texts(), "testi");
        const Totali t = totali(QStringLiteral("SC1"));
        QTEST(t.pagato, "pagato");
        QTEST(t.saldata, "saldata");
        // One payment row carries it.
        QFETCH(Money, pagato);
        // pagato is fetched again only to build the expected column: one row whose stored units
        // equal pagato's, or no row when nothing was paid.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT MOVIMENTO_IMPORTO FROM SCADENZE_PAGAMENTI")),
                 pagato == Money() ? QStringList() : QStringList{QString::number(pagato.units())});
    }

    void newPaymentShowsTheDeadline()
    {
        // An outgoing deadline of 1234,565 with 200,004 paid and 10 allowed. The labels show each
        // figure rounded to cents, and the residual 1.024,57 equals 1234,57 less 200,00 less
        // 10,00, where the raw figures would give 1024,561.
        scadenza(QStringLiteral("SC1"), euro("1234,565"), false);
        programma->esegui(QStringLiteral("UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=?, ABBUONO=?"),
                          {euro("200,004").units(), euro("10").units()});
        QStringList visto;
        dialogo([] { frmScadenzePaga::DisplayDaScadenza(QStringLiteral("SC1")); },
                [&](frmScadenzePaga *f) {
                    visto << f->windowTitle() << f->lblRagioneSociale->text() << f->lblDataScadenza->text()
                          << f->lblImportoScadenza->text() << f->lblPagato->text() << f->lblAbbuono->text()
                          << f->lblResiduo->text() << f->txtDescrizione->text() << f->txtNote->text()
                          << f->txtDataPagamento->Data() << QString::number(f->chkEntrata->value())
                          << QString::number(f->chkUscita->value())
                          << QString::number(f->txtAbbuono->isVisibleTo(f))
                          << QString::number(f->cmdConferma->isVisibleTo(f))
                          << QString::number(f->cmdAnnulla->isVisibleTo(f))
                          << QString::number(f->cmdElimina->isVisibleTo(f))
                          << QString::number(f->fraPagamento->isEnabled());
                });
        // The labels carry two trailing spaces. The incoming box shows 0 and the outgoing box 1,
        // and Elimina is the only hidden control.
        QCOMPARE(visto, (QStringList{"Paga scadenza di Rossi Srl, del 31/01/2025 di € 1.234,57",
                                     "Rossi Srl",
                                     "31/01/2025  ", "1.234,57  ", "200,00  ", "10,00  ", "1.024,57  ",
                                     "Rata 1", "Nota rata", "10/02/2025", "0", "1", "1", "1", "1", "0",
                                     "1"}));
    }

    void existingRowModes_data()
    {
        // modo 0 views, 1 deletes and 2 modifies the chosen row; abbuono picks the allowance row
        // instead of the payment.
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("abbuono");
        QTest::addColumn<QStringList>("atteso");
        // Caption, amount box text (or hidden), allowance box (or hidden), buttons shown, editable.
        QTest::newRow("view payment") << 0 << false
                                      << QStringList{"40,00", "-", "Chiudi", "0"};
        // Deleting an allowance row shows only its allowance box; viewing a payment shows only
        // Chiudi, and nothing can be edited.
        QTest::newRow("delete allowance") << 1 << true << QStringList{"-", "5,00", "Elimina Annulla", "0"};
        QTest::newRow("modify payment") << 2 << false << QStringList{"40,00", "-", "Conferma Annulla", "1"};
    }

    void existingRowModes()
    {
        QFETCH(int, modo);
        QFETCH(bool, abbuono);
        scadenza(QStringLiteral("SC1"), euro("100"), true, QVariant());
        QVERIFY(paga(QStringLiteral("SC1"), "40", "5"));
        const QString codice = codicePagamento(QStringLiteral("SC1"), abbuono);
        QStringList visto;
        QString titolo;
        dialogo([&] {
            if (modo == 0)
                frmScadenzePaga::DisplayVisualizza(codice);
            else if (modo == 1)
                frmScadenzePaga::DisplayElimina(codice);
            else
                frmScadenzePaga::DisplayModifica(codice);
        },
                [&](frmScadenzePaga *f) {
                    titolo = f->windowTitle();
                    visto << (f->txtImportoPagamento->isVisibleTo(f) ? f->txtImportoPagamento->text()
                                                                     : QStringLiteral("-"))
                          << (f->txtAbbuono->isVisibleTo(f) ? f->txtAbbuono->text() : QStringLiteral("-"));
                    QStringList pulsanti;
                    // Lists the visible buttons by caption, with the & of their mnemonic removed.
                    for (QPushButton *b : {f->cmdConferma, f->cmdElimina, f->cmdAnnulla, f->cmdChiudi}) {
                        if (b->isVisibleTo(f))
                            pulsanti << b->text().remove(QLatin1Char('&'));
                    }
                    visto << pulsanti.join(QLatin1Char(' '))
                          << QString::number(f->fraPagamento->isEnabled() && f->txtDescrizione->isEnabled());
                });
        QTEST(visto, "atteso");
        // A deadline without a date: an empty date in the caption.
        QCOMPARE(titolo, QStringLiteral("Scadenza di Rossi Srl, del  di € 100,00"));
        QCOMPARE(righe(QStringLiteral("SC1")).size(), 2);
    }

    void keysThatFindNothing()
    {
        // Neither key exists, so no dialog shows and dialogo is not needed; each call leaves one
        // box.
        frmScadenzePaga::DisplayDaScadenza(QStringLiteral("NESSUNA"));
        frmScadenzePaga::DisplayModifica(QStringLiteral("NESSUNO"));
        QCOMPARE(prompter->texts(), (QStringList{"Scadenza non trovata!", "Pagamento non trovato!"}));
        QCOMPARE(prompter->last().buttons, MsgButtons::OkOnly);
    }

    // The subject card reaches the dialog through the hook the registration fills.
    void cardHookOpensANewPayment()
    {
        scadenza(QStringLiteral("SC1"), euro("100"));
        // Cleared first, so the check below proves that the registration filled it.
        masterdata::serviziSoggetti().PagaScadenza = nullptr;
        payments::RegistraPagamentoScadenze();
        const auto &paga = masterdata::serviziSoggetti().PagaScadenza;
        QVERIFY(paga);
        QStringList visto;
        // Called with a deadline key, the hook opens a new payment, as its Conferma and Annulla
        // buttons show, and the payment of 10 is written.
        QVERIFY(!dialogo([&] { paga(QStringLiteral("SC1")); }, [&](frmScadenzePaga *f) {
            for (QPushButton *b : {f->cmdConferma, f->cmdElimina, f->cmdAnnulla, f->cmdChiudi}) {
                if (b->isVisibleTo(f))
                    visto << b->text().remove(QLatin1Char('&'));
            }
            f->txtImportoPagamento->setText(QStringLiteral("10"));
            f->cmdConferma->click();
        }));
        QCOMPARE(visto, (QStringList{"Conferma", "Annulla"}));
        QCOMPARE(totali(QStringLiteral("SC1")).pagato, euro("10"));
        QCOMPARE(prompter->texts(), QStringList());
    }
};

QTEST_MAIN(tst_PagaScadenze)
#include "tst_pagascadenze.moc"
