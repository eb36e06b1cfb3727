/*
 * Checks that once all windows are registered, each main-window command opens exactly one window
 * of the expected class, and the deadline hooks open the modal windows they name with the expected
 * buttons. Each test builds a fresh program fixture in init, seeds rows with SQL, and fails if any
 * message text reaches the fake prompter. ModalCatcher watches the modal windows while a hook call
 * is still running, records each window's class and visible cmd buttons, and then dismisses it.
 * The list-window test also checks that the focus starts on the list by pressing the down arrow
 * and watching the selected row move one step.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/masterdata/frmsoggettiservizi.h"
#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/payments/frmscadenziario.h"
#include "app/warehouse/registrafinestre.h"
#include "app/masterdata/frmsoggetti.h"
#include "platform/widgets/qvlistbox.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>

namespace {

// Notes each modal window as it opens (its class and its visible command buttons) and closes
// it with its own cancel or close button.
class ModalCatcher
{
public:
    // The timer is started here, so a catcher polls from the moment it is built; it must be
    // created before the call that opens the modal window.
    ModalCatcher()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            // Being driven by the timer lets the lambda act while a call that shows a modal window
            // has not yet returned, as long as the event loop keeps running.
            QWidget *modal = QApplication::activeModalWidget();
            // A window already recorded is skipped until it changes, so a window that stays open
            // over several ticks is listed once.
            if (!modal || modal == m_last)
                return;
            // m_last is a QPointer, so it becomes null when the window is destroyed. A later
            // window created at the same address therefore still counts as new.
            m_last = modal;
            QStringList buttons;
            for (QPushButton *button : modal->findChildren<QPushButton *>()) {
                // Only visible buttons whose names start with cmd are listed, so hidden buttons
                // are what tell two variants of one window apart.
                if (button->objectName().startsWith(QLatin1String("cmd")) && button->isVisible())
                    buttons.append(button->objectName());
            }
            // Sorting keeps the entry stable whatever order findChildren returns, e.g.
            // "frmScadenzePaga cmdAnnulla,cmdConferma".
            buttons.sort();
            opened.append(QString::fromLatin1(modal->metaObject()->className()) + u' '
                          + buttons.join(u','));
            // Cancel is tried before close, so a window with both is dismissed without confirming
            // anything.
            for (const char *name : {"cmdAnnulla", "cmdChiudi"}) {
                auto *button = modal->findChild<QPushButton *>(QString::fromLatin1(name));
                if (button && button->isVisible()) {
                    button->click();
                    return;
                }
            }
            // A window with neither visible button is closed directly.
            modal->close();
        });
        m_poll.start(10);
    }

    // One entry per modal window, in the order they became active.
    QStringList opened;

private:
    QTimer m_poll;
    QPointer<QWidget> m_last;
};

} // namespace

// The main window's commands open the windows of every module once they are registered, and
// the hooks between those windows reach the windows they name.
class tst_RegistraFinestreMagazzino : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and dropped in cleanup, so each test function starts from a new fixture
    // and its own rows.
    std::unique_ptr<masterfixture::Programma> programma;

    // Subject S1 with invoice F1, the manual deadline K1 and its payment P1.
    void datiScadenze()
    {
        // QVERIFY inside this helper only returns from the helper, so callers check
        // QTest::currentTestFailed afterwards.
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, RAGIONE_SOCIALE, TipoSoggetto, "
                "TipoSoggettoAction) VALUES ('S1', 'Alfa srl', 'CLIENTE', 'A')")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO FATTURE_ATTIVE_TESTA (CODICE, DOCUMENTO_NR, DOCUMENTO_NR_VAR, DOCUMENTO_DATA, "
                "DOCUMENTO_CAUSALE, DOCUMENTO_TIPO, CLI_CODICE_SOGGETTO) "
                "VALUES ('F1', 1, '', 20240110, 'Vendita', 'Fattura Immediata', 'S1')")));
        // K1 has 100000 units already paid, matching its one payment P1 below, so it is open and
        // partly paid.
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO SCADENZE (CODICE, SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, "
                "SCADENZA_IMPORTO_PASSIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA, ENTRATA, "
                "CODICE_SOGGETTO, RAGIONE_SOCIALE, ORIGINE, DESCRIZIONE) "
                "VALUES ('K1', 20240515, 1230000, 0, 100000, 0, 0, 1, 'S1', 'Alfa srl', 'MANUALE', "
                "'Rata')")));
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO SCADENZE_PAGAMENTI (CODICE, CODICE_SCADENZA, DESCRIZIONE, MOVIMENTO_IMPORTO, "
                "MOVIMENTO_DATA, ABBUONO) VALUES ('P1', 'K1', 'Acconto', 100000, 20240401, 0)")));
    }

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        // Registers every module's windows after the fixture exists, so the menu commands and
        // hooks below can find their windows.
        warehouse::RegistraTutteLeFinestre();
    }

    void cleanup() { programma.reset(); }

    void menuOpensItsWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("form");
        QTest::newRow("movimenti") << "mnuFinestraMovimentiMagazzino" << "frmMagazzinoMovimenti";
        QTest::newRow("situazione") << "mnuFinestraSituazioneMagazzino" << "frmMagazzinoSituazione";
        QTest::newRow("carico") << "mnuFinestreCaricoMagazzino" << "frmMagazzinoAggiungi";
        QTest::newRow("scarico") << "mnuFinestreScaricoMagazzino" << "frmMagazzinoSottrai";
        QTest::newRow("sottoscorta") << "mnuFinestraMagazzinoSottoscorta" << "frmMagazzinoSottoscorta";
        QTest::newRow("scadenziario") << "mnuDocumentiScadenziario" << "frmScadenziario";
        QTest::newRow("categorie pagamenti") << "mnuPagamentiCategorie" << "frmPagamentiCategorie";
        QTest::newRow("tipi pagamento") << "mnuPagamentiElenco" << "frmPagamentiAnagrafica";
    }

    void menuOpensItsWindow()
    {
        QFETCH(QString, action);
        QFETCH(QString, form);
        // Commands are looked up by object name on the main window. A missing action fails the row
        // instead of crashing.
        QAction *command = programma->main->findChild<QAction *>(action);
        QVERIFY(command);
        // Constructed before the trigger, so any message shown while the window opens goes to this
        // prompter.
        platform::FakePrompter prompter;
        command->trigger();
        QStringList names;
        for (QWidget *open : core::loadedForms())
            names.append(QString::fromLatin1(open->metaObject()->className()));
        // The whole list of loaded forms is compared, so an extra window opened as a side effect
        // also fails the row.
        QCOMPARE(names, QStringList{form});
    }

    void deadlineHooksOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("hook");
        QTest::addColumn<QString>("opened");
        const QString vista = "frmScadenzaVisualizza "
                              "cmdApriPagamento,cmdChiudi,cmdEliminaPagamento,cmdModificaPagamento,cmdStampa";
        const QString paga = "frmScadenzePaga cmdAnnulla,cmdConferma";
        QTest::newRow("card: show deadline") << "serviziSoggetti().VisualizzaScadenza" << vista;
        QTest::newRow("card: pay deadline") << "serviziSoggetti().PagaScadenza" << paga;
        QTest::newRow("register: new deadline")
                << "frmScadenziario cmdAggiungiScadenza"
                << "frmScadenzaDettaglio cmdAnnulla,cmdConferma,cmdRagiioneSocialeNuova";
        // Shown for deleting its payments: the delete button too.
        QTest::newRow("register: show deadline")
                << "frmScadenziario cmdEliminaScadenza"
                << "frmScadenzaVisualizza cmdApriPagamento,cmdCancella,cmdChiudi,cmdEliminaPagamento,"
                   "cmdModificaPagamento,cmdStampa";
        QTest::newRow("register: pay deadline") << "frmScadenziario cmdPagaScadenza" << paga;
        QTest::newRow("register: delete payment")
                << "frmScadenziario cmdEliminaPagamento" << "frmScadenzePaga cmdAnnulla,cmdElimina";
    }

    void deadlineHooksOpenTheirWindows()
    {
        QFETCH(QString, hook);
        QFETCH(QString, opened);
        // The seeded rows feed every hook, because each hook opens a window on deadline K1.
        datiScadenze();
        if (QTest::currentTestFailed())
            return;
        platform::FakePrompter prompter;
        frmScadenziario *registro = nullptr;
        // Hooks written as "frmScadenziario <button>" act on the open register, which needs K1
        // chosen and its payment P1 selected first.
        if (hook.startsWith(QLatin1String("frmScadenziario "))) {
            programma->main->findChild<QAction *>(QStringLiteral("mnuDocumentiScadenziario"))->trigger();
            registro = qobject_cast<frmScadenziario *>(
                    core::loaded(QStringLiteral("frmScadenziario")));
            QVERIFY(registro);
            QVERIFY(registro->lstvwScadenze->selectByKey(QStringLiteral("K1")));
            // The click handler is called directly after selecting by key, so the payments list is
            // filled for K1 before P1 is looked up in it.
            registro->lstvwScadenze_ItemClick();
            QVERIFY(registro->lstvwDettaglioPagamenti->selectByKey(QStringLiteral("P1")));
        }
        // Created after the register is open, so the register window itself is never recorded or
        // closed.
        ModalCatcher catcher;
        const masterdata::ServiziSoggetti &scheda = masterdata::serviziSoggetti();
        if (hook == QLatin1String("serviziSoggetti().VisualizzaScadenza"))
            scheda.VisualizzaScadenza(QStringLiteral("K1"));
        else if (hook == QLatin1String("serviziSoggetti().PagaScadenza"))
            scheda.PagaScadenza(QStringLiteral("K1"));
        else
            registro->findChild<QPushButton *>(hook.section(u' ', 1))->click();
        // Exactly one modal window must open, with exactly the listed buttons.
        QCOMPARE(catcher.opened, QStringList{opened});
        QCOMPARE(prompter.texts(), QStringList());
    }

    // A list window opened from the main window's toolbar (or from its tables menu) has the
    // focus on its list: the arrow keys move along the rows at once, without a click first.
    void listWindowOpensWithTheFocusOnItsList_data()
    {
        QTest::addColumn<QString>("comando"); // a toolbar button, or a menu item (mnu...)
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("lista");
        QTest::newRow("articoli") << "Articoli" << "frmArticoli" << "lstvwReperibile";
        QTest::newRow("scadenze") << "Scadenze" << "frmScadenziario" << "lstvwScadenze";
        QTest::newRow("movimenti") << "Movimenti" << "frmMagazzinoMovimenti" << "lstvwMovimenti";
        QTest::newRow("situazione") << "Situazione" << "frmMagazzinoSituazione" << "lstvwMovimenti";
        QTest::newRow("riordino") << "Riordino" << "frmMagazzinoSottoscorta" << "lstvwMovimenti";
        QTest::newRow("categorie articoli") << "mnuFinestreCatArticoli" << "frmArticoliCategoria"
                                            << "lstvwTipologia";
        QTest::newRow("codici iva") << "mnuFinestreCodiciIVA" << "frmIvaCodice" << "lstvwTipologia";
        QTest::newRow("categorie pagamenti") << "mnuPagamentiCategorie" << "frmPagamentiCategorie"
                                             << "lstvwCategoria";
    }
    void listWindowOpensWithTheFocusOnItsList()
    {
        QFETCH(QString, comando);
        QFETCH(QString, form);
        QFETCH(QString, lista);
        // Two rows in each list.
        for (const char *codice : {"A1", "A2"}) {
            // A row is inserted into every table a list reads from, so each list has the two rows
            // the down-arrow check needs.
            QVERIFY(programma->esegui(
                    "INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, SCORTA_MINIMA, "
                    "QUANTITA_DISPONIBILE) VALUES (?, 'NO', ?, 100000, 50000)",
                    {codice, QStringLiteral("Articolo ") + codice}));
            QVERIFY(programma->esegui("INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) "
                                      "VALUES (?, ?)",
                                      {codice, QStringLiteral("CAT") + codice}));
            QVERIFY(programma->esegui("INSERT INTO CODICI_IVA (CODICE, DESCRIZIONE, ALIQUOTA) "
                                      "VALUES (?, ?, 22)",
                                      {codice, QStringLiteral("IVA ") + codice}));
            QVERIFY(programma->esegui("INSERT INTO CAT_PAGA (CAT, DESCRIZIONE, CODICE) VALUES (?, ?, ?)",
                                      {codice, QStringLiteral("Pag ") + codice, codice}));
            QVERIFY(programma->esegui(
                    "INSERT INTO MAGAZZINO (Codice_Articolo, ldata, lORA, TIPO_MOVIMENTO, "
                    "QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, QUANTITA_ATTUALE) "
                    "VALUES (?, 20240101, 120000, 'CARICO', 0, 50000, 50000)",
                    {codice}));
        }
        datiScadenze();
        // K2 gives the deadline register a second row next to K1.
        QVERIFY(programma->esegui(QStringLiteral(
                "INSERT INTO SCADENZE (CODICE, SCADENZA_DATA, SCADENZA_IMPORTO_ATTIVO, "
                "SCADENZA_IMPORTO_PASSIVO, SCADENZA_IMPORTO_PAGATO, ABBUONO, SALDATA, ENTRATA, "
                "CODICE_SOGGETTO, RAGIONE_SOCIALE, ORIGINE, DESCRIZIONE) "
                "VALUES ('K2', 20240615, 1230000, 0, 0, 0, 0, 1, 'S1', 'Alfa srl', 'MANUALE', 'Rata 2')")));
        platform::FakePrompter prompter;
        frmMain *main = programma->main;
        // The main window must be active before the command, otherwise the opened window cannot
        // take the keyboard focus and the check below fails.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));

        if (comando.startsWith(QLatin1String("mnu"))) {
            main->findChild<QAction *>(comando)->trigger();
        } else {
            auto *pulsante = main->findChild<QToolButton *>(comando);
            QVERIFY(pulsante);
            // Toolbar buttons are pressed with a real mouse click rather than a trigger, so the
            // focus handling is the same as for a user.
            QTest::mouseClick(pulsante, Qt::LeftButton);
        }
        QWidget *finestra = core::loaded(form);
        QVERIFY(finestra);
        auto *elenco = finestra->findChild<widgets::QV_ListBox *>(lista);
        QVERIFY(elenco);
        // QTRY waits for queued events, because the focus may be set after the command returns.
        QTRY_COMPARE(QApplication::focusWidget(), elenco);
        QTRY_VERIFY(elenco->rowCount() >= 2);
        // Gives the row index of the selected item by matching keys, or -1 when nothing is
        // selected.
        const auto riga = [elenco] {
            for (int i = 0; i < elenco->rowCount(); ++i) {
                if (elenco->item(i).Key == elenco->SelectedItem().Key)
                    return i;
            }
            return -1;
        };
        const int prima = riga();
        // A selected row with another below it is needed; otherwise pressing the down arrow could
        // not show any movement.
        QVERIFY(prima >= 0 && prima + 1 < elenco->rowCount());
        // The key is sent to whatever holds the focus, not to the list, so the test fails unless
        // the focus really is on the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(riga(), prima + 1);
        QCOMPARE(prompter.texts(), QStringList());
    }

    // The subject card's deadline and document sections are filled by the documents module.
    void subjectCardListsAreFilled()
    {
        datiScadenze();
        if (QTest::currentTestFailed())
            return;
        platform::FakePrompter prompter;
        // Opens the subject card for S1 through the master-data entry point, which loads
        // frmSoggetti.
        masterdata::CercaCliente(QStringLiteral("S1"));
        auto *card = qobject_cast<frmSoggetti *>(core::loaded(QStringLiteral("frmSoggetti")));
        QVERIFY(card);
        // Showing a section fills its list, so each list is checked right after its section is
        // shown.
        card->mostraSezione(5);
        QCOMPARE(card->lstvwScadenze->rowCount(), 1);
        // List keys carry a prefix of KeyPrefixLength characters in front of the record code; mid
        // strips it so only the code is compared.
        QCOMPARE(card->lstvwScadenze->item(0).Key.mid(widgets::QV_ListBox::KeyPrefixLength),
                 QStringLiteral("K1"));
        card->mostraSezione(6);
        QCOMPARE(card->lstvwDocumenti->rowCount(), 1);
        QCOMPARE(card->lstvwDocumenti->item(0).Key.mid(widgets::QV_ListBox::KeyPrefixLength),
                 QStringLiteral("F1"));
        QCOMPARE(prompter.texts(), QStringList());
    }
};

QTEST_MAIN(tst_RegistraFinestreMagazzino)
#include "tst_registrafinestre.moc"
