/*
 * Tests the deadline view dialog by seeding deadline K1 and its payments through SQL, opening the
 * dialog with Display and driving it from a zero-delay timer that can only fire while Display runs
 * its event loop. init swaps the print service for a recorder and cleanup restores the print and
 * subject services, so no hook outlives a test. The shared chiamate list collects the print calls
 * and, for each payment dialog, its description and visible buttons; FakePrompter collects the
 * message boxes. Tests with engine rows use a second connection to act as another workstation
 * writing to the same database.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/masterdata/avvisipagamenti.h"
#include "app/masterdata/frmsoggettiservizi.h"
#include "app/payments/frmscadenzadettaglio.h"
#include "app/payments/frmscadenzavisualizza.h"
#include "app/payments/generascadenze.h"
#include "app/payments/frmscadenzepaga.h"
#include "app/payments/registrascadenze.h"
#include "app/payments/serviziscadenze.h"
#include "platform/db/connection.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/nextmodal.h"
#include "platform/widgets/qvlistbox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

// Each private slot is one scenario; programma and prompter are rebuilt by init before every slot
// and dropped by cleanup after it.
class tst_ScadenzaVisualizza : public QObject
{
    Q_OBJECT

    std::unique_ptr<masterfixture::Programma> programma;
    // Records the message boxes the code under test shows, read back through texts() and last().
    std::unique_ptr<platform::FakePrompter> prompter;
    QStringList chiamate; // what the payment dialog showed and the reports were asked

    // Clicks `pulsante` of the view dialog; on the payment dialog it opens, notes the row's
    // description and the visible buttons, and runs `azione`.
    void nelPagamento(QPushButton *pulsante, const std::function<void(frmScadenzePaga *)> &azione)
    {
        // The callback receives the next modal widget to open; capturing by reference holds
        // because modale outlives the click that triggers it.
        platform::testing::NextModal modale([&](QWidget *w) {
            auto *d = qobject_cast<frmScadenzePaga *>(w);
            QVERIFY(d);
            // The first word is the description, then each visible button label without its
            // mnemonic ampersand, for example "Bonifico Chiudi".
            QStringList visti{d->txtDescrizione->text()};
            for (QPushButton *b : {d->cmdConferma, d->cmdElimina, d->cmdAnnulla, d->cmdChiudi}) {
                // isVisibleTo asks whether the button is visible relative to the dialog, so the
                // answer does not depend on the dialog itself being shown yet.
                if (b->isVisibleTo(d))
                    visti << b->text().remove(QLatin1Char('&'));
            }
            chiamate << visti.join(QLatin1Char(' '));
            // Guarded because azione may close the dialog and have it deleted, which nulls the
            // pointer instead of leaving it dangling.
            QPointer<frmScadenzePaga> aperto = d;
            azione(d);
            // A dialog the steps leave open is noted and closed, so that a failing step cannot hang.
            if (aperto && aperto->isVisible()) {
                chiamate << QStringLiteral("rimasto aperto");
                aperto->reject();
            }
        });
        // The callback above runs inside this click, while the payment dialog is modal.
        pulsante->click();
        // Without this the test would pass even if the button opened nothing and azione never ran.
        QVERIFY(modale.ran());
    }

    // display starts the view dialog; passi runs against the loaded instance from inside its event
    // loop, and the bool Display returned is handed back.
    bool esegui(const std::function<bool()> &display,
                const std::function<void(frmScadenzaVisualizza *)> &passi)
    {
        bool eseguito = false;
        QTimer::singleShot(0, this, [&] {
            // Guarded because passi may close the dialog and have it deleted.
            QPointer<frmScadenzaVisualizza> f = frmScadenzaVisualizza::caricata();
            // Set before the check so that a failing check is reported as itself, not as a timer
            // that never fired.
            eseguito = true;
            QVERIFY(f && f->isVisible());
            passi(f);
            // Closing a dialog the steps left open lets display() return instead of blocking the
            // test.
            if (f && f->isVisible())
                f->cmdChiudi->click();
        });
        const bool risultato = display();
        // QVERIFY returns without a value on failure, so it is wrapped in a void lambda inside
        // this bool function.
        [&] { QVERIFY(eseguito); }();
        return risultato;
    }

    // Inserts deadline K1, unpaid and on the income side, with the given paid and allowance
    // amounts. Amounts are stored in ten-thousandths, as visualizza shows: 12345000 displays as
    // "1.234,50" and 10000 as "1,00"; the date 20240515 displays as 15/05/2024.
    bool scadenza(qint64 pagato, qint64 abbuono)
    {
        return programma->esegui(
                QStringLiteral(
                        "INSERT INTO SCADENZE (CODICE, SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO,"
                        " SCADENZA_IMPORTO_PASSIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA, ENTRATA,"
                        " RAGIONE_SOCIALE, ORIGINE, DESCRIZIONE, ANNOTAZIONI)"
                        " VALUES ('K1', 20240515, 12345000, 7, ?, ?, 0, 1, 'Rossi Srl', 'MANUALE', 'Rata',"
                        " 'nota')"),
                {pagato, abbuono});
    }

    // Inserts one payment of K1 on the income side; data is a yyyymmdd integer and the allowance
    // flag is stored as 1 or 0.
    bool pagamento(const QString &codice, const QString &descrizione, qint64 importo, int data, bool abbuono)
    {
        return programma->esegui(
                QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, DESCRIZIONE,"
                               " MOVIMENTO_IMPORTO, MOVIMENTO_DATA, ABBUONO, ENTRATA)"
                               " VALUES (?, 'K1', ?, ?, ?, ?, 1)"),
                {codice, descrizione, importo, data, abbuono ? 1 : 0});
    }

    // Flattens each list row as key, text and sub-items joined by '|', with the key's first
    // KeyPrefixLength characters cut off, giving for example "P1|Bonifico|1,00|05/03/2024".
    static QStringList elenco(const widgets::QV_ListBox *lista)
    {
        QStringList out;
        for (int i = 0; i < lista->rowCount(); ++i) {
            const widgets::ListItem item = lista->item(i);
            out.append(item.Key.mid(widgets::QV_ListBox::KeyPrefixLength) + '|' + item.Text + '|'
                       + item.subItems.join('|'));
        }
        return out;
    }

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        prompter = std::make_unique<platform::FakePrompter>();
        chiamate.clear();
        // Printing is replaced by a recorder, so cmdStampa adds "stampa <code> <mode>" to chiamate
        // instead of printing.
        payments::serviziScadenze().StampaScadenzaDettaglio = [this](const QString &c, int modo) {
            chiamate << QStringLiteral("stampa %1 %2").arg(c).arg(modo);
        };
    }

    void cleanup()
    {
        // Default-constructed services drop the hooks this test installed, so they do not reach
        // the next test.
        payments::serviziScadenze() = payments::ServiziScadenze();
        masterdata::serviziSoggetti() = masterdata::ServiziSoggetti();
        prompter.reset();
        programma.reset();
    }

    // The deadline as stored, its payments listed with allowance rows as "Abbuono"; opening,
    // printing and closing change nothing.
    void visualizza()
    {
        // A paid amount of 10000 and an allowance of 5000 show below as "1,00" and "0,50".
        QVERIFY(scadenza(10000, 5000));
        QVERIFY(pagamento("P1", "Bonifico", 10000, 20240305, false));
        QVERIFY(pagamento("P2", "Sconto", 5000, 20240306, true));
        const auto passi = [&](frmScadenzaVisualizza *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Dettaglio Scadenza"));
            // Display with false opens the dialog without the delete button.
            QVERIFY(f->cmdCancella->isHidden());
            QCOMPARE(f->lblOrigineScadenza->text(), QStringLiteral("Origine Scadenza MANUALE"));
            QCOMPARE(f->chkCiclo->text(), QStringLiteral("Entrata [Ciclo attivo]"));
            QVERIFY(!f->chkCiclo->isEnabled());
            QCOMPARE(f->lblsoggetto->text(), QStringLiteral("  Rossi Srl"));
            QCOMPARE(f->lblDescrizione->text(), QStringLiteral("  Rata"));
            QCOMPARE(f->lblAnnotazioni->text(), QStringLiteral("  nota\n  "));
            QCOMPARE(f->chkSaldato->text(), QStringLiteral("Scandenza da saldare"));
            QVERIFY(!f->chkSaldato->isChecked());
            QCOMPARE(f->lblDataScadenza->text(), QStringLiteral("Scadenza del 15/05/2024"));
            QCOMPARE(f->lblImportoScadenza->text(), QStringLiteral("1.234,50  "));
            QCOMPARE(f->lblImportoPagato->text(), QStringLiteral("1,00  "));
            QCOMPARE(f->lblAbbuono->text(), QStringLiteral("0,50  "));
            // Outside delete mode the allowance label keeps the ordinary text colour; elimina
            // shows it red in delete mode.
            QCOMPARE(f->lblAbbuono->palette().color(QPalette::WindowText),
                     f->lblDataScadenza->palette().color(QPalette::WindowText));
            // P2 is flagged as an allowance, so it is listed as "Abbuono" rather than by its
            // stored description "Sconto".
            QCOMPARE(elenco(f->lstvwDettaglioPagamenti),
                     (QStringList{"P1|Bonifico|1,00|05/03/2024", "P2|Abbuono|0,50|06/03/2024"}));
            QVERIFY(f->cmdApriPagamento->isEnabled());
            QCOMPARE(f->cmdApriPagamento->toolTip(), QStringLiteral("Apri il pagamento selezionato"));
            // Opening a payment only lets it be viewed: the payment dialog shows Chiudi alone, as
            // the expected "Bonifico Chiudi" in chiamate confirms.
            nelPagamento(f->cmdApriPagamento, [](frmScadenzePaga *d) { d->cmdChiudi->click(); });
            f->cmdStampa->click();
        };
        const bool risultato = esegui(
                [] { return frmScadenzaVisualizza::istanza()->Display("K1", false); }, passi);
        // Display returns false when viewing, opening a payment and printing changed nothing.
        QVERIFY(!risultato);
        QCOMPARE(chiamate, (QStringList{"Bonifico Chiudi", "stampa K1 1"}));
        QCOMPARE(prompter->texts(), QStringList());
        // After closing, no loaded instance is left behind.
        QVERIFY(!frmScadenzaVisualizza::caricata());
    }

    // Changing or deleting a payment through the dialog reads the deadline and the list again
    // and reports a change.
    void cambiaPagamenti_data()
    {
        QTest::addColumn<bool>("elimina");
        QTest::addColumn<QStringList>("lista");
        QTest::addColumn<QString>("pagato");
        // Changing P2's description keeps both rows and the paid total 1,00 + 2,00 = 3,00.
        QTest::newRow("modifica") << false
                                  << QStringList{"P1|Bonifico|1,00|05/03/2024",
                                                  "P2|Bonifico bis|2,00|06/03/2024"}
                                  << "3,00  ";
        // Deleting P2 leaves P1 alone and the paid label at 1,00.
        QTest::newRow("elimina") << true << QStringList{"P1|Bonifico|1,00|05/03/2024"} << "1,00  ";
    }

    void cambiaPagamenti()
    {
        QFETCH(bool, elimina);
        QFETCH(QStringList, lista);
        QFETCH(QString, pagato);
        QVERIFY(scadenza(30000, 0));
        QVERIFY(pagamento("P1", "Bonifico", 10000, 20240305, false));
        QVERIFY(pagamento("P2", "Bonifico", 20000, 20240306, false));
        const auto passi = [&](frmScadenzaVisualizza *f) {
            // Selecting P2 makes the modify and delete buttons act on it.
            QVERIFY(f->lstvwDettaglioPagamenti->selectByKey(QStringLiteral("P2")));
            nelPagamento(elimina ? f->cmdEliminaPagamento : f->cmdModificaPagamento,
                         [&](frmScadenzePaga *d) {
                             if (elimina) {
                                 d->cmdElimina->click();
                             } else {
                                 d->txtDescrizione->setText(QStringLiteral("Bonifico bis"));
                                 d->cmdConferma->click();
                             }
                         });
            QCOMPARE(elenco(f->lstvwDettaglioPagamenti), lista);
            QCOMPARE(f->lblImportoPagato->text(), pagato);
        };
        const bool risultato = esegui(
                [] { return frmScadenzaVisualizza::istanza()->Display("K1", false); }, passi);
        // True reports that a payment changed.
        QVERIFY(risultato);
        QCOMPARE(prompter->texts(), QStringList());
        // No "rimasto aperto" entry appears, so Conferma and Elimina each closed the payment
        // dialog themselves.
        QCOMPARE(chiamate, QStringList{(elimina ? "Bonifico Elimina Annulla" : "Bonifico Conferma Annulla")});
    }

    void senzaPagamenti()
    {
        QVERIFY(scadenza(0, 0));
        const auto passi = [&](frmScadenzaVisualizza *f) {
            QCOMPARE(f->lstvwDettaglioPagamenti->rowCount(), 0);
            QVERIFY(!f->cmdApriPagamento->isEnabled());
            QVERIFY(!f->cmdModificaPagamento->isEnabled());
            QVERIFY(!f->cmdEliminaPagamento->isEnabled());
            // Nothing to open: a dialog would be caught and noted.
            platform::testing::NextModal modale([&](QWidget *w) {
                chiamate << QString::fromLatin1(w->metaObject()->className());
                w->close();
            });
            f->cmdModificaPagamento_Click();
            f->cmdApriPagamento_Click();
            f->cmdEliminaPagamento_Click();
            QVERIFY(!modale.ran());
        };
        // Only the dialog's behaviour is checked here, so the returned value is ignored.
        esegui([] { return frmScadenzaVisualizza::istanza()->Display("K1", false); }, passi);
        QCOMPARE(chiamate, QStringList());
    }

    void elimina_data()
    {
        QTest::addColumn<qint64>("pagato");
        QTest::addColumn<qint64>("abbuono");
        QTest::addColumn<bool>("eliminata");
        // Deletion succeeds only when neither a paid amount nor an allowance is recorded; either
        // one alone blocks it.
        QTest::newRow("senza pagamenti") << qint64(0) << qint64(0) << true;
        QTest::newRow("con abbuono") << qint64(0) << qint64(100000) << false;
        QTest::newRow("con pagamento") << qint64(100) << qint64(0) << false;
    }

    void elimina()
    {
        QFETCH(qint64, pagato);
        QFETCH(qint64, abbuono);
        QFETCH(bool, eliminata);
        QVERIFY(scadenza(pagato, abbuono));
        const auto passi = [&](frmScadenzaVisualizza *f) {
            QVERIFY(!f->cmdCancella->isHidden());
            QCOMPARE(f->cmdCancella->text(), QStringLiteral("&Elimina"));
            // In delete mode each amount label turns red exactly when its amount is above zero.
            QCOMPARE(f->lblAbbuono->palette().color(QPalette::WindowText) == QColor(Qt::red), abbuono > 0);
            QCOMPARE(f->lblImportoPagato->palette().color(QPalette::WindowText) == QColor(Qt::red),
                     pagato > 0);
            f->cmdCancella->click();
            // The dialog closes only when the deadline was deleted.
            QCOMPARE(f->isVisible(), !eliminata);
        };
        const bool risultato = esegui(
                [] { return frmScadenzaVisualizza::istanza()->Display("K1", true); }, passi);
        QCOMPARE(risultato, eliminata);
        QCOMPARE(prompter->texts(),
                 QStringList{
                         eliminata
                                 ? "Scadenza eliminata con successo!"
                                 : "Non è possibile eliminare una scadenza con dei pagamenti effettuati!"});
        // Both the success and the refusal are shown with the Information icon.
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(programma->colonna(QStringLiteral("SELECT COUNT(*) FROM SCADENZE")),
                 QStringList{eliminata ? "0" : "1"});
    }

    // A payment posted on another workstation while the dialog shows the deadline unpaid: the
    // deletion counts it and refuses, and the deadline stays with its payment.
    void eliminaPagataAltrove_data() { db::testing::addEngineRows(); }
    void eliminaPagataAltrove()
    {
        QFETCH(QString, engine);
        // Creates a test database for the engine of the current data row.
        VENDARO_TEST_DATABASE(database, engine);
        // Declared after database, so it runs first and releases programma while the database
        // still exists.
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        QVERIFY(scadenza(0, 0));
        // A second connection to the same database plays the other workstation.
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        const auto passi = [&](frmScadenzaVisualizza *f) {
            // The payment arrives after the dialog loaded K1 with nothing paid, so the label the
            // dialog shows is stale.
            QVERIFY(masterfixture::esegui(
                    altra.db(), QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA,"
                                               " MOVIMENTO_IMPORTO, MOVIMENTO_DATA, ABBUONO, ENTRATA)"
                                               " VALUES ('P1', 'K1', 100000, 20240520, 0, 1)")));
            QVERIFY(masterfixture::esegui(
                    altra.db(), QStringLiteral("UPDATE SCADENZE SET SCADENZA_IMPORTO_PAGATO=100000"
                                               " WHERE CODICE='K1'")));
            f->cmdCancella->click();
            // The refusal leaves the dialog open.
            QVERIFY(f->isVisible());
        };
        QVERIFY(!esegui([] { return frmScadenzaVisualizza::istanza()->Display("K1", true); }, passi));
        QCOMPARE(prompter->texts(),
                 QStringList{"Non è possibile eliminare una scadenza con dei pagamenti effettuati!"});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        // The join still finds K1, so neither the deadline nor its payment was removed.
        QCOMPARE(programma->colonna(QStringLiteral("SELECT S.CODICE FROM SCADENZE S INNER JOIN "
                                                   "SCADENZE_PAGAMENTI P ON P.CODICE_SCADENZA = S.CODICE")),
                 QStringList{"K1"});
    }

    // Another program on the same file (reached from another program folder) posts a payment
    // between the count of the paid deadlines and their deletion: the file is held from the count,
    // so the payment waits and is refused, and no payment is left without its deadline.
    void eliminaConPagamentoFraContaEdEliminazione()
    {
        // Runs only on the SqlCipher engine, reached through a second connection name of its own.
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        const auto chiudi = qScopeGuard([this] {
            // The hook captures locals by reference, so it is cleared before they go out of scope.
            payments::TraContaEdEliminazione() = nullptr;
            programma.reset();
        });
        programma->usa(database);
        QVERIFY(scadenza(0, 0));
        db::ConnectionText testo = database.connection();
        // A short busy timeout lets the blocked write on the second connection give up soon
        // instead of waiting.
        testo.options = QStringLiteral("BUSY_TIMEOUT=100");
        const QString nome = database.connectionName() + QStringLiteral("_cartella2");
        // openDatabase returns an error value that is invalid when the open succeeded.
        QVERIFY(!db::openDatabase(testo, nome).isValid());
        const auto chiudiAltra = qScopeGuard([&nome] { db::closeDatabase(nome); });
        bool pagata = false;
        // The hook runs between the count and the deletion. It writes the payment in its own
        // transaction, and if the insert, the update or the commit fails it rolls back.
        payments::TraContaEdEliminazione() = [&] {
            QSqlDatabase altra = QSqlDatabase::database(nome, false);
            if (!altra.transaction())
                return;
            pagata = masterfixture::esegui(
                             altra, QStringLiteral("INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA,"
                                                   " MOVIMENTO_IMPORTO, MOVIMENTO_DATA, ABBUONO, ENTRATA)"
                                                   " VALUES ('P1', 'K1', 100000, 20240520, 0, 1)"))
                     && masterfixture::esegui(altra, QStringLiteral("UPDATE SCADENZE SET "
                                                                    "SCADENZA_IMPORTO_PAGATO=100000 "
                                                                    "WHERE CODICE='K1'"))
                     && altra.commit();
            if (!pagata)
                altra.rollback();
        };
        const auto passi = [](frmScadenzaVisualizza *f) { f->cmdCancella->click(); };
        // The deletion goes through, because the payment could not be written in between.
        QVERIFY(esegui([] { return frmScadenzaVisualizza::istanza()->Display("K1", true); }, passi));
        // False means the other connection's write was refused while the deletion held the
        // database.
        QVERIFY(!pagata);
        QCOMPARE(prompter->texts(), QStringList{"Scadenza eliminata con successo!"});
        QCOMPARE(programma->colonna(QStringLiteral("SELECT COUNT(*) FROM SCADENZE_PAGAMENTI")),
                 QStringList{"0"});
        QCOMPARE(programma->colonna(QStringLiteral("SELECT COUNT(*) FROM SCADENZE")), QStringList{"0"});
    }

    // The deadline deleted on another workstation while the dialog shows it for deletion:
    // "Elimina" says so in one box, the dialog closes with nothing deleted by it, and the windows
    // that list the deadline are told.
    void eliminaEliminataAltrove_data() { db::testing::addEngineRows(); }
    void eliminaEliminataAltrove()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        QVERIFY(scadenza(0, 0));
        // Records each scadenzaEliminata notice, which tells the windows that list deadlines.
        QSignalSpy avvisi(&masterdata::avvisiPagamenti(), &masterdata::AvvisiPagamenti::scadenzaEliminata);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        bool chiuso = false;
        const auto passi = [&](frmScadenzaVisualizza *f) {
            QVERIFY(masterfixture::esegui(altra.db(),
                                          QStringLiteral("DELETE FROM SCADENZE WHERE CODICE='K1'")));
            // The row is already gone when Elimina is pressed, so the dialog finds nothing to
            // delete.
            f->cmdCancella->click();
            // Noted here because the dialog is expected to have closed itself after its message.
            chiuso = !f->isVisible();
        };
        // False because this dialog deleted nothing; the row was removed by the other connection.
        QVERIFY(!esegui([] { return frmScadenzaVisualizza::istanza()->Display("K1", true); }, passi));
        QCOMPARE(prompter->texts(), QStringList{"La scadenza è stata eliminata su un'altra postazione."});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QVERIFY(chiuso);
        // Exactly one notice, carrying the deadline code K1.
        QCOMPARE(avvisi.size(), 1);
        QCOMPARE(avvisi.first().value(0).toString(), QStringLiteral("K1"));
        QCOMPARE(programma->colonna(QStringLiteral("SELECT COUNT(*) FROM SCADENZE")), QStringList{"0"});
    }

    // The deadline deleted on another workstation after the caller listed it: the dialog says so
    // in one box instead of opening, and the windows that list the deadline are told.
    void eliminataPrima_data() { db::testing::addEngineRows(); }
    void eliminataPrima()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        const auto chiudi = qScopeGuard([this] { programma.reset(); });
        programma->usa(database);
        QVERIFY(scadenza(0, 0));
        QSignalSpy avvisi(&masterdata::avvisiPagamenti(), &masterdata::AvvisiPagamenti::scadenzaEliminata);
        db::testing::AltraConnessione altra(database);
        QVERIFY2(altra.isOpen(), qPrintable(altra.error().text()));
        // The row is removed before Display is called, as if after the caller had listed it.
        QVERIFY(masterfixture::esegui(altra.db(), QStringLiteral("DELETE FROM SCADENZE WHERE CODICE='K1'")));

        // Called without esegui because no dialog should open; an opened modal would block here
        // with nothing to close it.
        QVERIFY(!frmScadenzaVisualizza::istanza()->Display(QStringLiteral("K1"), true));
        QCOMPARE(prompter->texts(), QStringList{"La scadenza è stata eliminata su un'altra postazione."});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(avvisi.size(), 1);
        QCOMPARE(avvisi.first().value(0).toString(), QStringLiteral("K1"));
    }

    // The subject card reaches the dialog through the hook the registration fills.
    void registrazione()
    {
        QVERIFY(scadenza(0, 0));
        // Registration fills the subject services' VisualizzaScadenza hook with the dialog's
        // opener.
        payments::RegistraScadenze();
        QVERIFY(masterdata::serviziSoggetti().VisualizzaScadenza);
        bool mostrata = false;
        QTimer::singleShot(0, this, [&] {
            frmScadenzaVisualizza *f = frmScadenzaVisualizza::caricata();
            // The hidden delete button shows the hook opens the dialog for viewing only.
            mostrata = f && f->isVisible() && f->cmdCancella->isHidden();
            if (f)
                f->cmdChiudi->click();
        });
        // The call stays in the dialog until the timer above closes it.
        masterdata::serviziSoggetti().VisualizzaScadenza(QStringLiteral("K1"));
        QVERIFY(mostrata);
    }
};

// Generates main, which runs every private slot with init before it and cleanup after it.
QTEST_MAIN(tst_ScadenzaVisualizza)
#include "tst_scadenzavisualizza.moc"
