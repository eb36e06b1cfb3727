/*
 * Checks that, after RegistraFinestre has run, the main window's commands open the master-data
 * windows. init gives each test a new Programma fixture and registers the windows, and cleanup
 * drops the fixture. A plain menu command must load exactly one window. A search command must show
 * a modal search whose single filtered row, double-clicked, opens the card. After core::avvia, a
 * list's context-menu Esporta must write a CSV into the program folder's esporta subfolder and
 * hand it to the shell opener.
 */
#include "app/masterdata/testsupport/programma.h"

#include "app/masterdata/registrafinestre.h"

#include "platform/widgets/qvlistbox.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>

// The main window's commands open the master-data windows once they are registered.
class tst_RegistraFinestre : public QObject
{
    Q_OBJECT

private:
    // Made anew by init and reset by cleanup for every test function and data row; the exact
    // window lists compared below depend on that.
    std::unique_ptr<masterfixture::Programma> programma;

    // Uses each form's object name, or its class name when that is empty, so a failing comparison
    // never shows a blank entry.
    QStringList finestreAperte() const
    {
        QStringList names;
        for (QWidget *form : core::loadedForms())
            names.append(form->objectName().isEmpty() ? QString::fromLatin1(form->metaObject()->className())
                                                      : form->objectName());
        return names;
    }

private slots:
    void init()
    {
        programma = std::make_unique<masterfixture::Programma>();
        masterdata::RegistraFinestre();
    }

    void cleanup() { programma.reset(); }

    void menuOpensItsWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("form");
        QTest::newRow("categorie") << "mnuFinestreCatArticoli" << "frmArticoliCategoria";
        QTest::newRow("subcategorie") << "mnuSubCategorie" << "frmArticoliSubCategoria";
        QTest::newRow("articoli") << "mnuFinestreArticoli" << "frmArticoli";
        QTest::newRow("tipi soggetto") << "mnuCostantiTipologia" << "frmSoggettiCategoria";
        QTest::newRow("reperibili") << "mnuReperibili" << "frmReperibili";
        QTest::newRow("codici iva") << "mnuFinestreCodiciIVA" << "frmIvaCodice";
        QTest::newRow("soggetti") << "mnuFinestreSoggetti" << "frmSoggetti";
    }

    // The loaded forms must be exactly the expected one, so a command that opens a second window,
    // or none, fails here.
    void menuOpensItsWindow()
    {
        QFETCH(QString, action);
        QFETCH(QString, form);
        QAction *command = programma->main->findChild<QAction *>(action);
        QVERIFY(command);
        command->trigger();
        QCOMPARE(finestreAperte(), QStringList{form});
    }

    // Each row names the menu command, the class of its modal search, the object name of the
    // search's list and the card the chosen row opens.
    void searchCommandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("form");
        QTest::newRow("articoli") << "mnuCercaArticoli" << "frmArticoliCerca" << "lstvwArticoli"
                                  << "frmArticoli";
        QTest::newRow("soggetti") << "mnuCercaSoggetti" << "frmSoggettiCerca" << "lstvwSoggetti"
                                  << "frmSoggetti";
    }

    // The menu's search opens modally; the row chosen in its list opens the card.
    void searchCommandsOpenTheirWindows()
    {
        QFETCH(QString, action);
        QFETCH(QString, search);
        QFETCH(QString, list);
        QFETCH(QString, form);
        // One article and one subject are stored so that each search, once filtered, lists exactly
        // one row; the "1" expected in modali is that count.
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, DESCRIZIONE, "
                                                 "INATTIVO) VALUES ('A1', 'Vite', 0)")));
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO SOGGETTI_ANAGRAFICA (CODICE_SOGGETTO, "
                                                 "RAGIONE_SOCIALE, TipoSoggetto, TipoSoggettoAction) "
                                                 "VALUES ('S1', 'Alfa srl', 'CLIENTE', 'A')")));
        platform::FakePrompter prompter;
        QStringList modali;
        // The search is modal, so trigger() below returns only after it closes; this timer, firing
        // every 10 ms inside the modal loop, finds and drives the dialog.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            poll.stop();
            modali << QString::fromLatin1(modal->metaObject()->className());
            // The search lists nothing until its filter runs.
            if (auto *filtra = modal->findChild<QAction *>(QStringLiteral("Filtra")))
                filtra->trigger();
            // modali records the search's class name and then its row count, or "no list" when no
            // list has that name, so a wrong name shows up in the comparison.
            auto *rows = modal->findChild<widgets::QV_ListBox *>(list);
            modali << (rows ? QString::number(rows->rowCount()) : QStringLiteral("no list"));
            // With no row the search is closed instead, which lets trigger() return and the
            // comparison report the failure instead of waiting for ever.
            if (rows && rows->rowCount() > 0)
                emit rows->DblClick(); // the first row is selected
            else
                modal->close();
        });
        poll.start(10);

        QAction *command = programma->main->findChild<QAction *>(action);
        QVERIFY(command);
        command->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(modali, (QStringList{search, "1"}));
        QCOMPARE(finestreAperte(), QStringList{form});
        QCOMPARE(prompter.texts(), QStringList());
    }

    // The program as a user starts it: the start-up hands its export folder to the lists, so
    // "Esporta" in a list window writes the list's rows there, in a file named after the window
    // and the list that no other export replaces, and opens it; a folder that cannot be made is
    // told as such, with what the user can do there and the system's cause.
    void listExportsAfterTheStartUp()
    {
        // One category has an accented letter and one has a semicolon: the file must quote the
        // second and write the first as it is.
        QVERIFY(programma->esegui(QStringLiteral("INSERT INTO ARTICOLI_CATEGORIE (CODICE, NOME_CATEGORIA) "
                                                 "VALUES ('C1', 'Città'), ('C2', 'Viti; bulloni')")));
        fixture::pulisci();
        platform::FakePrompter prompter;
        platform::FakeShellOpener shell;
        platform::FakeClock clock(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 7)));
        QVERIFY(core::avvia());
        masterdata::RegistraFinestre();
        // The list of a window the menu opens.
        const auto lista = [](const QString &comando, const QString &finestra) {
            QAction *command = frmMain::instance()->findChild<QAction *>(comando);
            if (!command)
                return static_cast<widgets::QV_ListBox *>(nullptr);
            command->trigger();
            QWidget *form = core::loaded(finestra);
            return form ? form->findChild<widgets::QV_ListBox *>(QStringLiteral("lstvwTipologia")) : nullptr;
        };
        // The context menu runs its own event loop inside sendEvent, so the zero-delay timer
        // queued first fires while the menu is open: it triggers Esporta and closes the menu,
        // letting sendEvent return.
        const auto esporta = [](widgets::QV_ListBox *list) {
            QTimer::singleShot(0, list, [] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                QCOMPARE(menu->actions().first()->text(), QStringLiteral("Esporta"));
                menu->actions().first()->trigger();
                menu->close();
            });
            const QPoint punto(10, 10);
            QContextMenuEvent event(QContextMenuEvent::Mouse, punto, list->viewport()->mapToGlobal(punto));
            QApplication::sendEvent(list->viewport(), &event);
        };
        widgets::QV_ListBox *categorie = lista("mnuFinestreCatArticoli", "frmArticoliCategoria");
        QVERIFY(categorie);
        QTRY_VERIFY(categorie->isVisible());

        // Two windows' lists of the same name, and the same list again, in one second.
        esporta(categorie);
        widgets::QV_ListBox *subcategorie = lista("mnuSubCategorie", "frmArticoliSubCategoria");
        QVERIFY(subcategorie);
        QTRY_VERIFY(subcategorie->isVisible());
        esporta(subcategorie);
        esporta(categorie);
        const QString cartella = core::ProgramFolder() + QStringLiteral("esporta/");
        // Each name joins the window, the list and the clock's time with underscores; the second
        // export of the same list within one second gets a "_2" suffix instead of replacing the
        // first file.
        const QStringList scritti{cartella + "frmArticoliCategoria_lstvwTipologia_20260309_080507.csv",
                                  cartella + "frmArticoliSubCategoria_lstvwTipologia_20260309_080507.csv",
                                  cartella + "frmArticoliCategoria_lstvwTipologia_20260309_080507_2.csv"};
        QCOMPARE(prompter.texts(), QStringList());
        QCOMPARE(shell.opened, scritti);
        // Both files of the first list must hold the same bytes: the header Categoria, then the
        // two categories, each line ending in CR LF, with the semicolon entry quoted.
        for (const QString &scritto : {scritti[0], scritti[2]}) {
            QFile csv(scritto);
            QVERIFY(csv.open(QIODevice::ReadOnly));
            QCOMPARE(csv.readAll(), QByteArray("\xEF\xBB\xBF"
                                               "Categoria\r\n"
                                               "Città\r\n"
                                               "\"Viti; bulloni\"\r\n"));
        }

        // A file where the folder should be: nothing can be made there.
        QVERIFY(QDir(cartella).removeRecursively());
        // A plain file named esporta, without the trailing slash, takes the folder's place, so
        // creating the folder fails.
        const QString ostacolo = core::ProgramFolder() + QStringLiteral("esporta");
        const auto togli = qScopeGuard([&ostacolo] { QFile::remove(ostacolo); });
        {
            QFile segnaposto(ostacolo);
            QVERIFY(segnaposto.open(QIODevice::WriteOnly));
        }
        esporta(categorie);
        // The notice gives the failed folder, what the user can do, a blank line and the system's
        // cause; nothing new is opened.
        QCOMPARE(prompter.texts(),
                 QStringList{"Esportazione non riuscita: " + cartella
                             + "\nUna parte del percorso non è una cartella ma un file: spostarlo altrove o "
                               "chiedere all'amministratore del computer di farlo, poi riprovare.\n\n"
                               "Dettaglio: Not a directory"});
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Critical);
        QCOMPARE(shell.opened, scritti);
    }
};

QTEST_MAIN(tst_RegistraFinestre)
#include "tst_registrafinestre.moc"
