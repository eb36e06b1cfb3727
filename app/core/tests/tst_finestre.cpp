/*
 * Drives the main window's child-window manager through the fixture. Forms registered by name are
 * opened with ApriFinestra, and the tests check their frames inside the MDI area, the window bar's
 * buttons and pop-up, the window commands, the status bar timer, and the exit path with children
 * open. init() registers twelve placeholder forms, frmProva01 to frmProva12, installs a FakeWaiter
 * and shows a fresh frmMain; cleanup() calls pulisci() and deletes the waiter. Message boxes go to
 * a FakePrompter created inside each test, so answers to the exit question are queued before the
 * call that asks it.
 */
#include "app/core/testsupport/mainfixture.h"

#include "app/core/adojet_conn.h"
#include "app/core/controlli.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progressbox.h"
#include "platform/ui/prompter.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/ui/testsupport/nextmodal.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace fixture;

namespace {

// The kinds of modal window a command may show over the main window before the next one.
enum class Modale { Dialogo, Messaggio, SceltaFile, Avanzamento };

// A record form reduced to its edit: it owns the program's transaction and holds the row it
// edits locked, with a change not yet confirmed.
class SchedaInModifica : public ChildForm
{
public:
    // The locked recordset of the edit, null until modifica opens it. ChiudiConModificaInCorso
    // receives it when the form is asked to close.
    std::unique_ptr<db::Recordset> rs;

    // Starts the program's transaction through the shared ADOjet_Conn, opens the row with CODICE
    // as key through RSLockHIDE, and changes NOME without saving. Returns false if the transaction
    // does not start, the row cannot be opened, or setValue fails.
    bool modifica(const QString &codice, const QString &nome)
    {
        ADOjet_Conn *ado = core::ado();
        if (!ado->GestioneCommit(ADOjet_Conn::BeginTransaction))
            return false;
        db::RecordsetOptions options;
        options.key = {QStringLiteral("CODICE")};
        rs = ado->RSLockHIDE({QStringLiteral("SELECT * FROM modifica WHERE CODICE = ?"), {codice}}, options);
        return rs && rs->setValue(QStringLiteral("NOME"), nome);
    }

protected:
    // Returning true keeps the form open. Otherwise, if a transaction is still open it is rolled
    // back, so the change held in rs never reaches the table; the test below reads "prima" back to
    // prove it.
    bool modificaImpedisceChiusura() override
    {
        if (core::ChiudiConModificaInCorso(rs))
            return true;
        ADOjet_Conn *ado = core::ado();
        if (ado->GestioneCommit(ADOjet_Conn::AskTransaction))
            ado->GestioneCommit(ADOjet_Conn::RollbackTransaction);
        return false;
    }
};

} // namespace

// The child-window manager: opening with its limit, the window bar and its pop-up, the window
// commands, the status bar and the close of the program with children open.
class tst_Finestre : public QObject
{
    Q_OBJECT

private:
    // A test that closes and deletes the window sets this to null.
    frmMain *main = nullptr;
    platform::FakeWaiter *waiter = nullptr;

    // Opens or brings back frmProvaNN with the caption "Prova n", padding n to two digits (1 gives
    // frmProva01). Returns the form loaded under that name, or null when it did not open.
    Segnaposto *apri(int n)
    {
        const QString name = QStringLiteral("frmProva%1").arg(n, 2, 10, QLatin1Char('0'));
        core::ApriFinestra(QStringLiteral("Prova %1").arg(n), name);
        return segnaposto(name);
    }

private slots:
    void init()
    {
        pulisci();
        waiter = new platform::FakeWaiter;
        for (int n = 1; n <= 12; ++n)
            registraSegnaposto(QStringLiteral("frmProva%1").arg(n, 2, 10, QLatin1Char('0')));
        main = new frmMain;
        main->show();
    }

    void cleanup()
    {
        pulisci();
        delete waiter;
    }

    void childOpensInsideTheWorkArea_data()
    {
        QTest::addColumn<QSize>("apertura"); // the form's own opening size
        QTest::addColumn<QSize>("controlli"); // what its controls need
        QTest::addColumn<int>("finestre");
        QTest::addColumn<QSize>("attesa"); // the form's size once open; empty: bounded by the area
        // The form keeps its opening size when its controls fit. When they do not, it grows to the
        // controls' minimum, on one side only where only one side is short: 300x400 with 640x100
        // controls opens at 640x400.
        QTest::newRow("its own size") << QSize(360, 220) << QSize(100, 50) << 1 << QSize(360, 220);
        QTest::newRow("controls need more") << QSize(300, 200) << QSize(520, 260) << 1 << QSize(520, 260);
        QTest::newRow("only the width") << QSize(300, 400) << QSize(640, 100) << 1 << QSize(640, 400);
        // Against a 1366x768 main window these sizes cannot fit the area. The expected size is
        // left invalid, and the test checks the frame instead.
        QTest::newRow("wider than the area") << QSize(3000, 200) << QSize(100, 50) << 1 << QSize();
        QTest::newRow("taller than the area") << QSize(400, 2000) << QSize(100, 50) << 1 << QSize();
        // Ten 700x450 forms, each placed after the others, must each still lie wholly inside the
        // area.
        QTest::newRow("many, placed one after another")
                << QSize(700, 450) << QSize(100, 50) << 10 << QSize(700, 450);
    }

    void childOpensInsideTheWorkArea()
    {
        QFETCH(QSize, apertura);
        QFETCH(QSize, controlli);
        QFETCH(int, finestre);
        QFETCH(QSize, attesa);
        // A fixed main-window size makes the area's size known for the rows that overflow it.
        main->resize(1366, 768);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        for (int n = 1; n <= finestre; ++n) {
            const QString name = QStringLiteral("frmMisura%1").arg(n);
            // Each factory builds a form whose only content has the given minimum size, then
            // resizes the form to its opening size.
            core::registerForm(name, [apertura, controlli] {
                auto *form = new Segnaposto;
                auto *layout = new QVBoxLayout(form);
                layout->setContentsMargins(0, 0, 0, 0);
                auto *contenuto = new QWidget(form);
                contenuto->setMinimumSize(controlli);
                layout->addWidget(contenuto);
                form->resize(apertura);
                return form;
            });
            core::ApriFinestra(name, name);
        }
        // Subwindow frames are children of the viewport, so its rect and their geometry share
        // coordinates.
        const QRect area = main->mdiArea->viewport()->rect();
        for (int n = 1; n <= finestre; ++n) {
            QWidget *form = core::loaded(QStringLiteral("frmMisura%1").arg(n));
            QVERIFY(form);
            QMdiSubWindow *frame = main->subWindowOf(form);
            QVERIFY(frame);
            // The whole frame, title bar included, must lie inside the area. On failure the
            // message gives the index, position and size against the area.
            QVERIFY2(area.contains(frame->geometry()),
                     qPrintable(QStringLiteral("%1 %2,%3 %4x%5 in %6x%7")
                                        .arg(n)
                                        .arg(frame->x())
                                        .arg(frame->y())
                                        .arg(frame->width())
                                        .arg(frame->height())
                                        .arg(area.width())
                                        .arg(area.height())));
            if (attesa.isValid()) {
                // form->size() is the inner form, not the frame, so it can equal the expected size
                // exactly.
                QCOMPARE(form->size(), attesa);
            } else {
                // The side that does not fit takes the whole area, the other keeps its size.
                if (apertura.width() > area.width()) {
                    QCOMPARE(frame->x(), 0);
                    QCOMPARE(frame->width(), area.width());
                    QCOMPARE(form->height(), apertura.height());
                } else {
                    QCOMPARE(frame->y(), 0);
                    QCOMPARE(frame->height(), area.height());
                    QCOMPARE(form->width(), apertura.width());
                }
            }
        }
    }

    void indicePulsante_data()
    {
        QTest::addColumn<double>("posizione");
        QTest::addColumn<double>("dimensione");
        QTest::addColumn<int>("indice");
        // The rows agree with position divided by size, plus one, rounded half to even. For
        // example, 20/40+1 = 1.5 gives 2, 60/40+1 = 2.5 gives 2, 100/40+1 = 3.5 gives 4, and
        // 900/600+1 = 2.5 gives 2.
        QTest::newRow("top of the first") << 0.0 << 40.0 << 1;
        QTest::newRow("just above the middle") << 19.0 << 40.0 << 1;
        QTest::newRow("middle of the first: half to even") << 20.0 << 40.0 << 2;
        QTest::newRow("lower half of the first") << 30.0 << 40.0 << 2;
        QTest::newRow("middle of the second: half to even") << 60.0 << 40.0 << 2;
        QTest::newRow("lower half of the second") << 61.0 << 40.0 << 3;
        QTest::newRow("middle of the third: half to even") << 100.0 << 40.0 << 4;
        QTest::newRow("twips") << 900.0 << 600.0 << 2;
    }

    void indicePulsante()
    {
        QFETCH(double, posizione);
        QFETCH(double, dimensione);
        QFETCH(int, indice);
        QCOMPARE(core::IndicePulsante(posizione, dimensione), indice);
    }

    void tooltipPulsante_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("tooltip");
        // Only a lower-case "frm" prefix is dropped; "FRMArticoli" keeps its whole name, and "frm"
        // alone gives an empty tooltip.
        QTest::newRow("frm") << "frmArticoli" << "Articoli";
        QTest::newRow("upper-case FRM kept") << "FRMArticoli" << "FRMArticoli";
        QTest::newRow("no prefix") << "Articoli" << "Articoli";
        QTest::newRow("only frm") << "frm" << "";
    }

    void tooltipPulsante()
    {
        QFETCH(QString, nome);
        QFETCH(QString, tooltip);
        QCOMPARE(core::TooltipPulsante(nome), tooltip);
    }

    void limitOfTenWindows()
    {
        platform::FakePrompter prompter;
        for (int n = 1; n <= 10; ++n)
            QVERIFY(apri(n));
        // Eleven actions: the "Lista" button plus one per open window.
        QCOMPARE(main->tlbLista->actions().size(), 11);
        QCOMPARE(main->mdiArea->subWindowList().size(), 10);
        // Panel 1 shows the loading text of the last window opened.
        QCOMPARE(main->Pannello(1), QStringLiteral("Caricamento Prova 10 in corso..."));
        QVERIFY(prompter.messages.isEmpty());

        // The eleventh new window is refused with one information box. The bar, the area and the
        // panel stay as they were, and the form is not loaded.
        QVERIFY(!apri(11));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().text,
                 QStringLiteral("Per non impegnare troppo la memoria locale è consigliabile chiudere "
                                "prima qualche maschera prima di aprirne delle altre!"));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Information);
        QCOMPARE(prompter.last().buttons, platform::MsgButtons::OkOnly);
        QCOMPARE(prompter.last().title, platform::programTitle());
        QCOMPARE(main->tlbLista->actions().size(), 11);
        QCOMPARE(main->mdiArea->subWindowList().size(), 10);
        QVERIFY(!core::loaded(QStringLiteral("frmProva11")));
        QCOMPARE(main->Pannello(1), QStringLiteral("Caricamento Prova 10 in corso..."));

        // An open window is still brought to the front at the limit.
        Segnaposto *first = segnaposto(QStringLiteral("frmProva01"));
        // At the limit an already-open form is still returned and activated, with no box, because
        // it adds no window.
        QVERIFY(apri(1) == first);
        QCOMPARE(main->FinestraAttiva(), first);
        QCOMPARE(prompter.messages.size(), 1);
    }

    void openingAnOpenFormAddsNoButton()
    {
        Segnaposto *a = apri(1);
        Segnaposto *b = apri(2);
        QCOMPARE(main->FinestraAttiva(), b);
        // Opening frmProva01 again returns the same instance and activates it, adding no button or
        // frame.
        QCOMPARE(apri(1), a);
        QCOMPARE(main->FinestraAttiva(), a);
        QCOMPARE(pulsantiLista(main), (QStringList{"Lista", "frmProva01", "frmProva02"}));
        QCOMPARE(main->mdiArea->subWindowList().size(), 2);
    }

    void closingRemovesOnlyItsButton()
    {
        for (int n = 1; n <= 4; ++n)
            apri(n);
        // Action 0 is "Lista", so action 2 is the second window's button. Its tooltip is the name
        // without "frm", and its data is the full form name.
        QAction *second = main->tlbLista->actions().at(2);
        QCOMPARE(second->toolTip(), QStringLiteral("Prova02"));
        QCOMPARE(second->data().toString(), QStringLiteral("frmProva02"));
        // Only the unloaded form's button goes; the others keep their order.
        QVERIFY(segnaposto(QStringLiteral("frmProva03"))->Unload());
        QCOMPARE(pulsantiLista(main), (QStringList{"Lista", "frmProva01", "frmProva02", "frmProva04"}));
        QVERIFY(!core::loaded(QStringLiteral("frmProva03")));
        QCOMPARE(main->mdiArea->subWindowList().size(), 3);

        // Opened again, it is a new instance with its picture reused.
        QCOMPARE(main->imlListaFinestre.count(), 4);
        QVERIFY(apri(3));
        // The picture count stays at four, so reopening adds no picture. The new button goes last,
        // after frmProva04.
        QCOMPARE(main->imlListaFinestre.count(), 4);
        QCOMPARE(pulsantiLista(main),
                 (QStringList{"Lista", "frmProva01", "frmProva02", "frmProva04", "frmProva03"}));
    }

    void closingTheFormItselfTakesItsFrame()
    {
        Segnaposto *a = apri(1);
        apri(2);
        // Closing the form itself, not its frame, must also remove the subwindow and the button.
        // The deferred deletes are flushed before counting.
        QVERIFY(a->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(main->mdiArea->subWindowList().size(), 1);
        QCOMPARE(pulsantiLista(main), (QStringList{"Lista", "frmProva02"}));
    }

    void newWindowTakesTheActiveState()
    {
        Segnaposto *a = apri(1);
        // A window opened while the active one is maximized opens maximized too.
        a->subWindow()->showMaximized();
        Segnaposto *b = apri(2);
        QVERIFY(b->subWindow()->isMaximized());
    }

    void windowCommandsOnTheActiveChild()
    {
        // With no child window nothing happens.
        for (int i : {0, 1, 2, 3, 7})
            main->mnuEditWin[i]->trigger();
        // The bar still holds only "Lista".
        QCOMPARE(main->tlbLista->actions().size(), 1);

        Segnaposto *a = apri(1);
        Segnaposto *b = apri(2);
        // Here entry 2 maximizes, 0 restores and 1 minimizes the active child; 7 closes it and 8
        // closes all.
        main->mnuEditWin[2]->trigger();
        QVERIFY(b->subWindow()->isMaximized());
        main->mnuEditWin[0]->trigger();
        QVERIFY(!b->subWindow()->isMaximized());
        main->mnuEditWin[1]->trigger();
        QVERIFY(b->subWindow()->isMinimized());

        main->mdiArea->setActiveSubWindow(a->subWindow());
        main->mnuEditWin[7]->trigger(); // "Chiudi attiva"
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(pulsantiLista(main), (QStringList{"Lista", "frmProva02"}));
        // After closing, tagLista is empty and only the other window's button remains.
        QCOMPARE(main->tagLista(), QString());
    }

    void closeAllLeavesTheMainWindow()
    {
        apri(1);
        apri(2);
        // A dialog that happens to be loaded goes too.
        core::registerForm(QStringLiteral("frmDialogo"), [] { return new QDialog; });
        // core::instance creates the dialog from its factory. WA_DeleteOnClose makes closing
        // delete it, which the QPointer then shows as null.
        QPointer<QWidget> dialog = core::instance(QStringLiteral("frmDialogo"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        // Closing all removes every loaded form, the dialog included, and leaves the main window
        // visible with no children.
        main->mnuEditWin[8]->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
        QVERIFY(core::loadedForms().isEmpty());
        QCOMPARE(pulsantiLista(main), QStringList{"Lista"});
        QVERIFY(main->isVisible());
        QVERIFY(!main->FinestreAperte());
    }

    void windowBarPopupTargetsThePickedButton()
    {
        Segnaposto *a = apri(1);
        apri(2);
        Segnaposto *c = apri(3);
        QWidget *first = main->tlbLista->widgetForAction(main->tlbLista->actions().at(0));
        const int w = first->width();
        // The check keeps the buttons square; the positions passed below are measured in multiples
        // of the width w.
        QCOMPARE(first->height(), w); // square buttons

        QStringList seen;
        // The fake pop-up records the menu name and the picked window (tagLista), then runs
        // "Chiudi attiva" as the user choosing that item would.
        setPopupShower([&](QMenu *menu, const QPoint &) {
            seen << menu->objectName() + QLatin1Char(':') + main->tagLista();
            main->mnuEditWin[7]->trigger(); // "Chiudi attiva", on the picked window
        });
        // The lower half of the first window button (the second button) picks the next one.
        main->tlbLista_MouseDown(Qt::RightButton, w + w / 2 + 2);
        // With w = 40 the position is 62, and 62/40+1 = 2.55 rounds to 3: the third button,
        // frmProva02.
        QCOMPARE(seen, QStringList{"mnuEditWindow:frmProva02"});
        QCOMPARE(main->tagLista(), QString());
        QCOMPARE(pulsantiLista(main), (QStringList{"Lista", "frmProva01", "frmProva03"}));
        // The command acted on frmProva02 while frmProva03 was active, and frmProva03 stays
        // active.
        QCOMPARE(main->FinestraAttiva(), c);

        // Other buttons do nothing; a point past the last button does nothing.
        main->tlbLista_MouseDown(Qt::LeftButton, w + 2);
        main->tlbLista_MouseDown(Qt::RightButton, 10 * w);
        QCOMPARE(seen.size(), 1);

        // "Lista" acts on the second button: the first open child window.
        main->tlbLista_ButtonClick(main->tlbLista->actions().at(0));
        QCOMPARE(seen.last(), QStringLiteral("mnuEditWindow:frmProva01"));
        QVERIFY(!core::loaded(QStringLiteral("frmProva01")));
        Q_UNUSED(a);

        // Above the first window button: the pop-up without a target, so the active child.
        main->tlbLista_MouseDown(Qt::RightButton, 0);
        // Position 0 gives index 1, the "Lista" button itself. There is no target, so the command
        // closes the active child, the only one left.
        QCOMPARE(seen.last(), QStringLiteral("mnuEditWindow:"));
        QCOMPARE(pulsantiLista(main), QStringList{"Lista"});

        // With no child window open, "Lista" does nothing.
        main->tlbLista_ButtonClick(main->tlbLista->actions().at(0));
        // No new pop-up: the count stays at three.
        QCOMPARE(seen.size(), 3);
    }

    void windowOpenedAfterADialogComesToTheFront_data()
    {
        QTest::addColumn<bool>("giaAperta"); // brought back rather than opened
        QTest::addColumn<Modale>("modale");
        // 0: the main window is active again before the command, 1: right after it, 2: not
        // through anything else than the program itself.
        QTest::addColumn<int>("attivazione");
        // The kinds of modal window with their row labels. After these, only the program itself
        // reactivates the main window (activation 2).
        const QList<std::pair<QByteArray, Modale>> modali = {{"dialog closed with Annulla", Modale::Dialogo},
                                                             {"message box", Modale::Messaggio},
                                                             {"file chooser", Modale::SceltaFile},
                                                             {"progress box", Modale::Avanzamento}};
        // Every case runs twice: once opening frmNuova fresh, and once bringing it back after it
        // was opened before frmScheda.
        for (const bool aperta : {false, true}) {
            const QByteArray n = aperta ? "brought back" : "opened";
            QTest::newRow(n + ", main active first") << aperta << Modale::Dialogo << 0;
            QTest::newRow(n + ", main active after") << aperta << Modale::Dialogo << 1;
            for (const auto &[nome, modale] : modali)
                QTest::newRow(n + ", after a " + nome) << aperta << modale << 2;
        }
    }

    // A window opened or brought back by a command right after a modal dialog over the main
    // window has closed is the active child, in front, whenever the main window is active again.
    void windowOpenedAfterADialogComesToTheFront()
    {
        QFETCH(bool, giaAperta);
        QFETCH(Modale, modale);
        QFETCH(int, attivazione);
        main->resize(1366, 768);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // Each form holds one line edit, so focus can be set and checked inside a child.
        for (const QString &name : {QStringLiteral("frmScheda"), QStringLiteral("frmNuova")}) {
            core::registerForm(name, [] {
                auto *form = new Segnaposto;
                auto *layout = new QVBoxLayout(form);
                auto *box = new QLineEdit(form);
                box->setObjectName(QStringLiteral("txtCasella"));
                layout->addWidget(box);
                form->resize(400, 300);
                return form;
            });
        }
        // Opened first, frmNuova lies behind frmScheda and is later brought back rather than
        // opened.
        if (giaAperta)
            core::ApriFinestra(QStringLiteral("Nuova"), QStringLiteral("frmNuova"));
        core::ApriFinestra(QStringLiteral("Scheda"), QStringLiteral("frmScheda"));
        QWidget *scheda = core::loaded(QStringLiteral("frmScheda"));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        scheda->findChild<QLineEdit *>()->setFocus();
        // With the main window active and the card's line edit focused, the card is the active
        // subwindow before the modal window opens.
        QCOMPARE(main->mdiArea->activeSubWindow(), main->subWindowOf(scheda));

        {
            // The modal window is the active one when it closes, as when the user closes it.
            platform::testing::NextModal chiusura([modale](QWidget *w) {
                // The message box is closed with a Return key press, and the dialog and file
                // chooser with reject(). The progress box is left alone and closes when its
                // ProgressScope leaves the case block.
                if (modale == Modale::Messaggio)
                    QTest::keyClick(w, Qt::Key_Return);
                else if (modale != Modale::Avanzamento)
                    static_cast<QDialog *>(w)->reject();
            });
            switch (modale) {
            case Modale::Dialogo: {
                QDialog dialogo(main);
                dialogo.exec();
                break;
            }
            case Modale::Messaggio:
                QCOMPARE(platform::MsgBox(QStringLiteral("Riga salvata")), platform::MsgResult::Ok);
                break;
            case Modale::SceltaFile:
                QCOMPARE(platform::fileChooser().openFile(QStringLiteral("Apri"), QDir::tempPath(), {}),
                         QString());
                break;
            case Modale::Avanzamento: {
                platform::ProgressScope avanzamento(QStringLiteral("Stampa"));
                QVERIFY(avanzamento.step(1, 2, QStringLiteral("Pagina 1")));
                // The progress box does not block like exec(), so the test waits for NextModal's
                // callback to have run on it.
                QVERIFY(chiusura.wait());
                break;
            }
            }
            // Each case must have met its modal window.
            QVERIFY(chiusura.ran());
        }
        if (attivazione == 2) {
            // The card is where the user left it, ready for the next click or key.
            QVERIFY(QTest::qWaitForWindowActive(main));
            QTRY_COMPARE(QApplication::focusWidget(), scheda->findChild<QLineEdit *>());
        }
        // Rows 0 and 1 reactivate the main window before and after the command, respectively.
        if (attivazione == 0) {
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
        }
        core::ApriFinestra(QStringLiteral("Nuova"), QStringLiteral("frmNuova"));
        if (attivazione == 1) {
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
        }
        // Without the test's help the command itself has the main window active again.
        QVERIFY(QTest::qWaitForWindowActive(main));
        QMdiSubWindow *nuova = main->subWindowOf(core::loaded(QStringLiteral("frmNuova")));
        QVERIFY(nuova);
        // frmNuova must be the active subwindow, the topmost in stacking order, and hold the
        // focus.
        QCOMPARE(main->mdiArea->activeSubWindow(), nuova);
        QCOMPARE(main->mdiArea->subWindowList(QMdiArea::StackingOrder).last(), nuova);
        QVERIFY(nuova->isAncestorOf(QApplication::focusWidget()));
    }

    void windowButtonBringsItsFormToTheFront()
    {
        Segnaposto *a = apri(1);
        apri(2);
        a->subWindow()->showMinimized();
        // Action 1 is frmProva01's button. Triggering it activates the form and restores it from
        // minimized.
        main->tlbLista->actions().at(1)->trigger();
        QCOMPARE(main->FinestraAttiva(), a);
        QVERIFY(!a->subWindow()->isMinimized());
    }

    void statusBarFollowsTheActiveChild()
    {
        // The status-bar timer ticks once per second.
        QCOMPARE(main->TimerBarra->interval(), 1000);
        Segnaposto *a = apri(1);
        main->BarraDiStato();
        QVERIFY(main->TimerBarra->isActive());
        QCOMPARE(main->Pannello(1), QStringLiteral("Caricamento Prova 1 in corso..."));
        // The loading text stays until a tick replaces it with "Finestra" and the active child's
        // name, within two seconds.
        QTRY_COMPARE_WITH_TIMEOUT(main->Pannello(1), QStringLiteral("Finestra frmProva01"), 2000);

        QVERIFY(a->Unload());
        // With no child left, a text set through ImpostaPannello is still shown after 300 ms. A
        // later tick shows the idle text and stops the timer.
        main->ImpostaPannello(1, QStringLiteral("Movimenti Articoli"));
        QVERIFY(main->TimerBarra->isActive());
        QTest::qWait(300);
        QCOMPARE(main->Pannello(1), QStringLiteral("Movimenti Articoli"));
        QTRY_COMPARE_WITH_TIMEOUT(main->Pannello(1), QStringLiteral("In Attesa di Lavoro..."), 2000);
        QVERIFY(!main->TimerBarra->isActive());
    }

    void closingAsksOnceWithAPendingEdit()
    {
        platform::FakePrompter prompter;
        // Nothing open: nothing asked.
        QVERIFY(main->ConfermaUscita());
        QVERIFY(prompter.messages.isEmpty());
        // Even with nothing to close, panel 1 shows the saving text, and the closing flag stays
        // clear.
        QCOMPARE(main->Pannello(1), QStringLiteral("Salvataggio Dati e impostazioni"));
        QVERIFY(!core::vars().bChiusuraInCorso);

        Segnaposto *a = apri(1);
        apri(2);
        // inModifica marks a pending edit on the placeholder. Only the exit question is asked, and
        // answering No leaves both windows and the flag untouched.
        a->inModifica = true;
        prompter.answers.enqueue(platform::MsgResult::No);
        QVERIFY(!main->ConfermaUscita());
        QCOMPARE(prompter.texts(), QStringList{"Chiudere il Programma e tutte le finestre aperte?"});
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Question);
        QCOMPARE(prompter.last().buttons, platform::MsgButtons::YesNo);
        QCOMPARE(main->mdiArea->subWindowList().size(), 2);
        QVERIFY(!core::vars().bChiusuraInCorso);

        prompter.answers.enqueue(platform::MsgResult::Yes);
        QVERIFY(main->ConfermaUscita());
        // On Yes the flag is set, every form is unloaded and the fake waiter has recorded at least
        // one wait.
        QCOMPARE(prompter.messages.size(), 2); // the pending edit was not asked about
        QVERIFY(core::vars().bChiusuraInCorso);
        QVERIFY(core::loadedForms().isEmpty());
        QVERIFY(main->mdiArea->subWindowList().isEmpty());
        QVERIFY(!waiter->waits.isEmpty());
    }

    void closingDiscardsARealPendingEdit()
    {
        // creaDatabase and the database path give the program its own connection through
        // ApriConnessione, so the edit runs through ADOjet_Conn.
        creaDatabase();
        core::vars().strPercorsoDatabase = core::ProgramFolder() + QStringLiteral("db.mdb");
        QVERIFY(core::ApriConnessione());
        QSqlQuery setup(core::vars().cnnDatabase);
        // Dropping and recreating the table makes each run start from the single row
        // ('A1','prima').
        QVERIFY(setup.exec(QStringLiteral("DROP TABLE IF EXISTS modifica")));
        QVERIFY(setup.exec(QStringLiteral("CREATE TABLE modifica (CODICE TEXT PRIMARY KEY, NOME TEXT)")));
        QVERIFY(setup.exec(QStringLiteral("INSERT INTO modifica VALUES ('A1', 'prima')")));

        auto *scheda = new SchedaInModifica;
        // The factory returns the form built above, so the test keeps a pointer to the very
        // instance ApriFinestra opens.
        core::registerForm(QStringLiteral("frmScheda"), [scheda] { return scheda; });
        core::ApriFinestra(QStringLiteral("Scheda"), QStringLiteral("frmScheda"));
        QVERIFY(scheda->modifica(QStringLiteral("A1"), QStringLiteral("dopo")));

        platform::FakePrompter prompter;
        prompter.answers.enqueue(platform::MsgResult::Yes);
        // Only the exit question is asked. The form's close hook rolls back, so afterwards no
        // transaction is open and NOME reads "prima", not "dopo".
        QVERIFY(main->ConfermaUscita());
        QCOMPARE(prompter.texts(), QStringList{"Chiudere il Programma e tutte le finestre aperte?"});
        QVERIFY(!core::vars().objADOjet->GestioneCommit(ADOjet_Conn::AskTransaction));
        QSqlQuery check(core::vars().cnnDatabase);
        QVERIFY(check.exec(QStringLiteral("SELECT NOME FROM modifica WHERE CODICE = 'A1'")) && check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("prima"));
    }

    void aChildThatRefusesEndsTheCloseLoop()
    {
        platform::FakePrompter prompter;
        apri(1)->ostinata = true;
        apri(2);
        // frmProva01 is marked ostinata. The close loop reports failure, and only that form's
        // button remains.
        QVERIFY(!main->ChiudiTutteLeFinestre());
        QCOMPARE(pulsantiLista(main), (QStringList{"Lista", "frmProva01"}));

        // Exit then fails too: the closing flag stays clear and the main window stays shown.
        QVERIFY(!main->ConfermaUscita());
        QVERIFY(!core::vars().bChiusuraInCorso);
        QVERIFY(main->isVisible());
    }

    void exitButtonStaysUsableAfterNo()
    {
        platform::FakePrompter prompter;
        apri(1);
        QAction *esci = main->pulsante(QStringLiteral("Esci"));
        bool enabledDuringQuestion = true;
        // The prompter hook samples the Esci button while the question is open. It must be
        // disabled then and enabled again after No.
        prompter.onMessage = [&](const platform::Message &) { enabledDuringQuestion = esci->isEnabled(); };
        prompter.answers.enqueue(platform::MsgResult::No);
        esci->trigger();
        QVERIFY(!enabledDuringQuestion);
        QVERIFY(esci->isEnabled());
        QVERIFY(main->isVisible());

        // The menu item asks the same and closes everything on Yes.
        QPointer<frmMain> window = main;
        prompter.answers.enqueue(platform::MsgResult::Yes);
        main->findChild<QAction *>(QStringLiteral("mnuEsci"))->trigger();
        QCOMPARE(prompter.messages.size(), 2);
        QVERIFY(!window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        main = nullptr;
    }

    void closeCommandOfTheWindowAsksTheSame()
    {
        platform::FakePrompter prompter;
        apri(1);
        prompter.answers.enqueue(platform::MsgResult::No);
        // close() on the main window asks the same exit question: No refuses the close and Yes
        // accepts it.
        QVERIFY(!main->close());
        QCOMPARE(prompter.texts(), QStringList{"Chiudere il Programma e tutte le finestre aperte?"});
        prompter.answers.enqueue(platform::MsgResult::Yes);
        QVERIFY(main->close());
        QCOMPARE(prompter.messages.size(), 2);
    }
};

QTEST_MAIN(tst_Finestre)
#include "tst_finestre.moc"
