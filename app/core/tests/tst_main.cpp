/*
 * Tests the main window as Qt Test slots, building a fresh frmMain in init for each test and
 * swapping each form factory, main service, printer dialog and menu popup for a lambda that
 * appends a line to the shared list registro. The commands test finds each menu or toolbar action
 * by object name and checks its caption and tooltip. It then triggers the action or clicks its
 * button and compares the list, joined with '|', to the expected trace. Other tests check the
 * window layout, the toolbar pictures and the placement of drop-down menus. The rest cover the
 * about box, the start-up picture and a saved grab of the whole window.
 */
#include "app/core/testsupport/mainfixture.h"

#include "app/core/frmabout.h"
#include "app/core/frmtooltips.h"
#include "app/core/qvtoolbarmain.h"
#include "platform/ui/testsupport/doubles.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace fixture;

namespace {

// Forms registered in init with placeholder factories. commands also uses membership in this list
// to tell whether the first trace entry came from opening a form, and only then appends the status
// panel text.
const QStringList FormNames = {"frmArticoliCategoria",
                               "frmArticoliSubCategoria",
                               "frmArticoli",
                               "frmSoggettiCategoria",
                               "frmSoggetti",
                               "frmReperibili",
                               "frmPagamentiCategorie",
                               "frmPagamentiAnagrafica",
                               "frmIvaCodice",
                               "frmMagazzinoMovimenti",
                               "frmMagazzinoSituazione",
                               "frmMagazzinoAggiungi",
                               "frmMagazzinoSottrai",
                               "frmMagazzinoSottoscorta",
                               "frmFattureAttive",
                               "frmScadenziario"};

// Closes the next modal window as soon as it shows, noting its name.
class ModalCloser : public QObject
{
public:
    // Polls every 10 ms for the active modal widget, logs "modale " plus its object name and
    // closes it. A command that runs a modal dialog can then return instead of blocking the test.
    // The timer is a member, so polling stops when the closer goes out of scope, and the log must
    // outlive it.
    explicit ModalCloser(QStringList *log)
    {
        // The lambda captures only the log pointer, and this is the connection context, so the
        // slot cannot run after the closer is destroyed.
        connect(&m_timer, &QTimer::timeout, this, [log] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                *log << QStringLiteral("modale ") + modal->objectName();
                modal->close();
            }
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};

// Maps a form to the word commands appends after "finestra ". A null pointer, a non-ChildForm or a
// missing or hidden sub-window gives "chiusa". Minimised is tested before the child's own
// visibility, so a minimised sub-window reports "minimizzata" whatever its content widget shows.
QString stato(QWidget *form)
{
    // A QPointer to a form already deleted yields null here, which gives "chiusa".
    auto *child = qobject_cast<ChildForm *>(form);
    if (!child || !child->subWindow() || !child->subWindow()->isVisible())
        return QStringLiteral("chiusa");
    if (child->subWindow()->isMinimized())
        return QStringLiteral("minimizzata");
    if (!child->isVisible())
        return QStringLiteral("chiusa");
    if (child->subWindow()->isMaximized())
        return QStringLiteral("massimizzata");
    return QStringLiteral("normale");
}

} // namespace

// The main window: its menus and toolbars with their commands, the toolbar pictures and
// drop-down menus, the about box, the start-up picture and a picture of the whole window.
class tst_Main : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by every init; commands watches it through a QPointer because Esci may delete it.
    frmMain *main = nullptr;
    // Owned by the test and deleted in cleanup. It must exist before CaricaImmaginiToolbar runs,
    // because toolbarPictures reads the waits it recorded.
    platform::FakeWaiter *waiter = nullptr;
    // Fake printer dialog, owned by the test. It logs each call's title, and
    // printerSetupKeepsTheChoice queues its answers.
    platform::FakePrinterSetup *stampante = nullptr;
    // Trace shared by every fake, cleared at each init, so it holds only what the current test
    // caused.
    QStringList registro;

private slots:
    // The order matters: fakes and factories are installed before frmMain is built, so anything
    // the window or the toolbar loader calls at construction already reaches them.
    void init()
    {
        pulisci();
        registro.clear();
        waiter = new platform::FakeWaiter;
        for (const QString &name : FormNames) {
            // Each factory logs its form name first, which is how commands recognises a form
            // command. It returns a titled placeholder of fixed size.
            core::registerForm(name, [this, name] {
                registro << name;
                auto *form = new Segnaposto;
                form->setWindowTitle(name);
                form->resize(420, 260);
                return form;
            });
        }
        // frmProva is the target for the window-menu rows of commands.
        registraSegnaposto(QStringLiteral("frmProva"));
        // Each service fake logs its name and arguments. For example, an empty SqlFragment text
        // with mode 0 becomes "StampaArticoli(,0)", the trace expected for mnuStampaArticoli.
        ServiziPrincipali &s = serviziPrincipali();
        s.Opzioni = [this] { registro << "Opzioni"; };
        s.Backup = [this] { registro << "Backup"; };
        s.Aggiornamenti = [this] { registro << "Aggiornamenti"; };
        s.GuidaOnline = [this] { registro << "GuidaOnline"; };
        s.StampaArticoli = [this](const SqlFragment &f, int m) {
            registro << QStringLiteral("StampaArticoli(%1,%2)").arg(f.text).arg(m);
        };
        s.StampaElencoSoggetti = [this](const SqlFragment &f, int m) {
            registro << QStringLiteral("StampaElencoSoggetti(%1,%2)").arg(f.text).arg(m);
        };
        s.StampaRubrica = [this](const SqlFragment &f, int m) {
            registro << QStringLiteral("StampaRubrica(%1,%2)").arg(f.text).arg(m);
        };
        s.StampaMovimenti = [this](const SqlFragment &f, const QString &t) {
            registro << QStringLiteral("StampaMovimenti(%1,%2)").arg(f.text, t);
        };
        s.MostraReport = [this](const QString &r) { registro << QStringLiteral("MostraReport(%1)").arg(r); };
        s.CercaSoggetti = [this](const SqlFragment &f) {
            registro << QStringLiteral("CercaSoggetti(%1)").arg(f.text);
            // The search fakes also set the chosen subject or article. The expected traces hold no
            // "scelti" entry, so the commands must clear these after use; mnuCercaArticoli's trace
            // shows A1 passed on to CercaArticolo.
            core::vars().strSoggettoScelto = QStringLiteral("S1");
        };
        s.CercaArticoli = [this](const SqlFragment &f) {
            registro << QStringLiteral("CercaArticoli(%1)").arg(f.text);
            core::vars().strArticoloScelto = QStringLiteral("A1");
        };
        s.CercaArticolo
            = [this](const QString &c) { registro << QStringLiteral("CercaArticolo(%1)").arg(c); };
        stampante = new platform::FakePrinterSetup;
        stampante->onSetup = [this](const platform::FakePrinterSetup::Call &call) {
            registro << QStringLiteral("stampante ") + call.title;
        };
        // Drop-down menus are logged instead of shown, so toolbar buttons with menus never block.
        // dropDownMenusOpenUnderTheirButtons installs its own shower to capture positions.
        setPopupShower([this](QMenu *menu, const QPoint &) {
            registro << QStringLiteral("popup ") + menu->objectName();
        });
        // The toolbar pictures are loaded after construction, and the window is shown so toolbar
        // and status bar geometry is real.
        main = new frmMain;
        core::CaricaImmaginiToolbar(main);
        main->show();
    }

    // The fakes are deleted here, after pulisci, because init creates new ones for the next test.
    void cleanup()
    {
        pulisci();
        delete stampante;
        delete waiter;
    }

    // Four columns: action object name, expected text, expected tooltip and expected trace joined
    // with '|'. An empty tooltip marks a menu row, and a non-empty one makes commands click the
    // toolbar button instead.
    void commands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("command");

        const auto menu = [](const char *name, const char *caption, const char *command) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption) << QString()
                                << QString::fromUtf8(command);
        };
        // Top-level and submenu containers expect an empty trace, since commands never triggers
        // them.
        menu("mnuFile", "File", "");
        menu("mnuOpzioni", "Opzioni", "Opzioni");
        menu("mnuBackup", "BackUp", "Backup");
        // "chiuso" is appended by commands when the main window is gone or hidden.
        menu("mnuEsci", "Esci", "chiuso");
        menu("mnuEditWindow", "Finestre", "");
        // The window-menu rows run with frmProva open, and the trace is the state stato reads
        // afterwards. Rows with an empty caption must be separators, and leave the form "normale".
        menu("mnuEditWin_0", "Normale", "finestra normale");
        menu("mnuEditWin_1", "Minimizza", "finestra minimizzata");
        menu("mnuEditWin_2", "Massimimzza", "finestra massimizzata");
        menu("mnuEditWin_3", "Primo piano", "finestra normale");
        menu("mnuEditWin_4", "", "finestra normale");
        menu("mnuEditWin_5", "Elenco", "finestra normale");
        menu("mnuEditWin_6", "", "finestra normale");
        menu("mnuEditWin_7", "Chiudi attiva", "finestra chiusa");
        menu("mnuEditWin_8", "Chiudi Tutte", "finestra chiusa");
        menu("mnuStampa", "Stampa", "");
        menu("mnuStampaSetUp", "SetUp", "stampante Imposta Stampante");
        menu("mnuStampaArticoli", "Stampa Articoli", "StampaArticoli(,0)");
        menu("mnuStampaSoggetti", "Stampa Soggetti", "StampaElencoSoggetti(,0)");
        menu("mnuStampaRubrica", "Stampa Rubrica", "StampaRubrica(,0)");
        menu("mnuStampaMovimenti", "Stampa movimenti", "StampaMovimenti(,)");
        menu("mnuStampaSituazione", "Magazzino Disponibilità", "MostraReport(rptSituazione)");
        menu("mnuStampaSituazioneCategoria", "Magazzino per categoria",
             "MostraReport(rptSituazioneCategorie)");
        menu("mnuStampaSituazioneFornitore", "Magazzino per fornitore",
             "MostraReport(rptSituazioneFornitori)");
        menu("mnuCerca", "Cerca", "");
        menu("mnuCercaSoggetti", "Cerca Soggetti", "CercaSoggetti()");
        menu("mnuCercaArticoli", "Cerca Articoli", "CercaArticoli()|CercaArticolo(A1)");
        menu("mnuTabelle", "Tabelle", "");
        menu("mnuAnagrafiche", "Anagrafiche", "");
        // Form rows expect the form name from its factory, then the new text of status panel 1,
        // for example "frmArticoliCategoria|Caricamento Categorie Articoli in corso...".
        menu("mnuFinestreCatArticoli", "Categorie Articoli",
             "frmArticoliCategoria|Caricamento Categorie Articoli in corso...");
        menu("mnuSubCategorie", "SubCategorie",
             "frmArticoliSubCategoria|Caricamento Subcategorie Articoli in corso...");
        menu("mnuFinestreArticoli", "Articoli", "frmArticoli|Caricamento elenco Articoli in corso...");
        menu("mnuCostantiTipologia", "Categorie soggetti",
             "frmSoggettiCategoria|Caricamento categorie soggetti in corso...");
        menu("mnuFinestreSoggetti", "Soggetti", "frmSoggetti|Caricamento anagrafica soggetti in corso...");
        menu("mnuReperibili", "Reperibili", "frmReperibili|Caricamento Costanti Reperibili in corso...");
        menu("mnuCommerciali", "Commerciali", "");
        menu("mnuPagamentiCategorie", "Categorie pagamenti",
             "frmPagamentiCategorie|Caricamento Categorie pagamenti in corso...");
        menu("mnuPagamentiElenco", "Elenco Pagamenti",
             "frmPagamentiAnagrafica|Caricamento Anagrafica pagamenti in corso...");
        menu("mnuFinestreCodiciIVA", "Codici Iva", "frmIvaCodice|Caricamento Codici IVA in corso...");
        menu("mnuMagazzino", "Magazzino", "");
        menu("mnuFinestraMovimentiMagazzino", "Movimenti Magazzino",
             "frmMagazzinoMovimenti|Caricamento Movimenti magazzino in corso...");
        menu("mnuFinestraSituazioneMagazzino", "Situazione Magazzino",
             "frmMagazzinoSituazione|Caricamento Situazione di magazzino in corso...");
        menu("mnuFinestreCaricoMagazzino", "Carico Magazzino",
             "frmMagazzinoAggiungi|Caricamento Carico magazzino in corso...");
        menu("mnuFinestreScaricoMagazzino", "Scarico Magazzino",
             "frmMagazzinoSottrai|Caricamento Scarico magazzino in corso...");
        menu("mnuFinestraMagazzinoSottoscorta", "Sottoscorta",
             "frmMagazzinoSottoscorta|Caricamento Articoli sottoscorta in corso...");
        menu("mnuCicloAttivo", "Ciclo Attivo", "");
        menu("mnuDocumentiFattureAttive", "Fatture Attive",
             "frmFattureAttive|Caricamento Fatture attive in corso...");
        menu("mnuDocumentiScadenziario", "Scadenziario",
             "frmScadenziario|Caricamento Scadenziario in corso...");
        menu("mnuInformazioni", "Info", "");
        // The about box is modal; ModalCloser closes it and logs "modale frmAbout".
        menu("mnuInfo", "Info", "modale frmAbout");
        menu("mnuInfoAggiornamenti", "Aggiornamenti", "Aggiornamenti");
        menu("mnuGol", "Guida Online", "GuidaOnline");

        // Toolbar actions use the key as both object name and text. The row name gets a "toolbar "
        // prefix so it stays apart from the menu rows.
        const auto button = [](const char *key, const char *tooltip, const char *command) {
            QTest::newRow(qPrintable(QStringLiteral("toolbar %1").arg(QLatin1String(key))))
                << QString::fromLatin1(key) << QString::fromLatin1(key) << QString::fromLatin1(tooltip)
                << QString::fromLatin1(command);
        };
        button("Esci", "Chiudi tutte le maschere ed esci", "chiuso");
        button("Stampa", "Apri Impostazioni di stampa", "stampante Imposta Stampante");
        // Buttons carrying a menu only log the popup through the shower installed in init.
        button("Tabelle", "Elenco Tabelle", "popup mnuTabelle");
        button("Cerca", "Finestre di ricerca", "popup mnuCerca");
        button("Soggetti", "Visualizza la scheda Soggetti (Clienti, Fornitori, ecc.)",
               "frmSoggetti|Caricamento anagrafica soggetti in corso...");
        button("Articoli", "Apre la Maschera degli Articoli",
               "frmArticoli|Caricamento elenco Articoli in corso...");
        button("Fatture", "Elenco Fatture", "frmFattureAttive|Caricamento Fatture attive in corso...");
        button("Scadenze", "Apri elenco scadenze", "frmScadenziario|Caricamento Scadenziario in corso...");
        button("Movimenti", "Visualizza i movimenti d magazzino",
               "frmMagazzinoMovimenti|Caricamento Movimenti magazzino in corso...");
        button("Situazione", "Visualizza la situazione di magazzino",
               "frmMagazzinoSituazione|Caricamento Situazione di magazzino in corso...");
        button("Carico", "Carica articoli in magazzino",
               "frmMagazzinoAggiungi|Caricamento Carico magazzino in corso...");
        button("Scarico", "Scarica dal magazzino",
               "frmMagazzinoSottrai|Caricamento Scarico magazzino in corso...");
        button("Riordino", "Visualizza gli articoli sottoscorta",
               "frmMagazzinoSottoscorta|Caricamento Articoli sottoscorta in corso...");
    }

    // Every row runs with a FakePrompter, which must record no message at the end, and with a
    // ModalCloser.
    void commands()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);
        QFETCH(QString, command);
        platform::FakePrompter prompter;
        ModalCloser closer(&registro);
        // Guards against Esci deleting the window, so the later check cannot touch a dangling
        // pointer.
        QPointer<frmMain> window = main;

        QAction *action = main->findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->text(), caption);
        QVERIFY(action->isVisible());
        QVERIFY(action->isEnabled());

        QPointer<QWidget> prova;
        // Window-menu commands act on the active form, so one is opened first. Separator state
        // must match the empty caption.
        if (name.startsWith(QLatin1String("mnuEditWin_"))) {
            core::ApriFinestra(QStringLiteral("Prova"), QStringLiteral("frmProva"));
            prova = core::loaded(QStringLiteral("frmProva"));
            QVERIFY(prova);
            QCOMPARE(action->isSeparator(), caption.isEmpty());
        }
        // Read before the command, so the panel text is logged only when the command changes it.
        const QString before = main->Pannello(1);

        if (!tooltip.isEmpty()) {
            // Toolbar rows are clicked through the real tool button, which also checks that the
            // action belongs to a toolbar.
            QToolBar *toolbar = qobject_cast<QToolBar *>(action->parent());
            QVERIFY(toolbar);
            QCOMPARE(action->toolTip(), tooltip);
            auto *toolButton = qobject_cast<QToolButton *>(toolbar->widgetForAction(action));
            QVERIFY(toolButton);
            QTest::mouseClick(toolButton, Qt::LeftButton);
        } else if (action->menu()) {
            // Submenu containers are not triggered. mnuEditWin_5 also carries a menu, yet has a
            // trace because the window-state line is still appended below.
            QVERIFY(command.isEmpty() || name == QLatin1String("mnuEditWin_5"));
        } else {
            action->trigger();
        }

        // Flushes deleteLater, so a form closed by the command is really gone and stato reports
        // "chiusa" through the null QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (name.startsWith(QLatin1String("mnuEditWin_")))
            registro << QStringLiteral("finestra ") + stato(prova);
        // Example: mnuFinestreArticoli logs "frmArticoli" from the factory, then the changed panel
        // text, giving the row's expected trace.
        if (!registro.isEmpty() && FormNames.contains(registro.first()) && main->Pannello(1) != before)
            registro << main->Pannello(1);
        if (!window || !window->isVisible())
            registro << QStringLiteral("chiuso");
        const core::Variabili &v = core::vars();
        // A choice left set by a search command would show up here and fail the comparison.
        if (!v.strSoggettoScelto.isEmpty() || !v.strArticoloScelto.isEmpty())
            registro << QStringLiteral("scelti ") + v.strSoggettoScelto + u'/' + v.strArticoloScelto;
        QCOMPARE(registro.join(u'|'), command);
        QVERIFY(prompter.messages.isEmpty());
    }

    void printerSetupKeepsTheChoice_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("cancel");

        // The same set-up command reached from the menu and from the toolbar, each with a second
        // dialog that is either answered or cancelled.
        QTest::newRow("menu, chosen") << "mnuStampaSetUp" << false;
        QTest::newRow("menu, cancelled") << "mnuStampaSetUp" << true;
        QTest::newRow("toolbar, chosen") << "Stampa" << false;
        QTest::newRow("toolbar, cancelled") << "Stampa" << true;
    }

    // The fake answers the first dialog with prima. It answers the second with dopo, or with an
    // empty optional standing for a cancelled dialog, which must leave prima in place.
    void printerSetupKeepsTheChoice()
    {
        QFETCH(QString, command);
        QFETCH(bool, cancel);
        using platform::PrinterSettings;
        const PrinterSettings predefinita; // the default printer, A4, portrait
        // Relies on the stored choice being at its default when each test starts.
        QCOMPARE(core::vars().sceltaStampante, predefinita);
        const PrinterSettings prima{QStringLiteral("Ufficio"), QPageSize::A3, QPageLayout::Landscape};
        const PrinterSettings dopo{QStringLiteral("Magazzino"), QPageSize::A5, QPageLayout::Portrait};
        stampante->answers.enqueue(prima);
        stampante->answers.enqueue(cancel ? std::optional<PrinterSettings>() : dopo);

        QAction *action = main->findChild<QAction *>(command);
        QVERIFY(action);
        // Same dispatch as commands: toolbar actions go through their button, menu actions are
        // triggered.
        const auto apri = [&] {
            if (auto *toolbar = qobject_cast<QToolBar *>(action->parent()))
                QTest::mouseClick(toolbar->widgetForAction(action), Qt::LeftButton);
            else
                action->trigger();
        };
        apri(); // the first set-up makes a choice
        QCOMPARE(core::vars().sceltaStampante, prima);
        apri();

        QCOMPARE(core::vars().sceltaStampante, cancel ? prima : dopo);
        QCOMPARE(stampante->calls.size(), 2);
        for (const auto &call : stampante->calls)
            QCOMPARE(call.title, QStringLiteral("Imposta Stampante"));
        // Each set-up opens on the choice kept so far.
        QCOMPARE(stampante->calls.at(0).current, predefinita);
        // The second dialog opens on prima, whether or not it is then cancelled.
        QCOMPARE(stampante->calls.at(1).current, prima);
    }

    // Checks the order of the top-level menus and of each toolbar's keys. It also checks the
    // vertical tlbLista and its tooltip, and that the three main toolbars share one row, strictly
    // left to right, with tlbLista below it.
    void menuBarAndToolbars()
    {
        QStringList menus;
        for (QAction *action : main->menuBar()->actions())
            menus << action->objectName();
        QCOMPARE(menus, (QStringList{"mnuFile", "mnuEditWindow", "mnuStampa", "mnuCerca", "mnuTabelle",
                                     "mnuInformazioni"}));
        const auto keys = [](QToolBar *toolbar) {
            QStringList names;
            for (QAction *action : toolbar->actions())
                names << action->objectName();
            return names;
        };
        QCOMPARE(keys(main->Toolbar1), (QStringList{"Esci", "Stampa", "Tabelle", "Cerca"}));
        QCOMPARE(keys(main->Toolbar2), (QStringList{"Soggetti", "Articoli", "Fatture", "Scadenze"}));
        QCOMPARE(keys(main->Toolbar3),
                 (QStringList{"Movimenti", "Situazione", "Carico", "Scarico", "Riordino"}));
        QCOMPARE(keys(main->tlbLista), QStringList{"Lista"});
        QCOMPARE(main->tlbLista->actions().first()->toolTip(), QStringLiteral("Elenco Maschere Aperte"));
        QCOMPARE(main->tlbLista->orientation(), Qt::Vertical);

        // The three toolbars side by side in one row, the window bar down the side.
        const QRect r1 = main->Toolbar1->geometry();
        const QRect r2 = main->Toolbar2->geometry();
        const QRect r3 = main->Toolbar3->geometry();
        QCOMPARE(r2.top(), r1.top());
        QCOMPARE(r3.top(), r1.top());
        QVERIFY(r1.right() < r2.left());
        QVERIFY(r2.right() < r3.left());
        QVERIFY(main->tlbLista->geometry().top() > r1.bottom());

        // Panels are numbered from 1; the third must be today's date from the platform clock in
        // dd/MM/yyyy form.
        QStringList panels;
        for (int i = 1; i <= 4; ++i)
            panels << main->Pannello(i);
        QCOMPARE(panels.mid(0, 2), (QStringList{"Stato", "Utente "}));
        QCOMPARE(main->statusBar()->objectName(), QStringLiteral("sbStatusBar"));
        QCOMPARE(panels.at(2), platform::clock().today().toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(!main->imgLogoFattura.isNull());
        QVERIFY(!main->imgBanner.isNull());
    }

    // Each TabellaPulsanti row names a normal and a hot resource under the TMAIN32_ prefix. Both
    // must load as distinct pictures, the normal one 32×32, and sit in the image lists of the
    // row's toolbar. The button icon must show the hot picture when Active and the normal one when
    // Normal.
    void toolbarPictures()
    {
        const ListaImmagini *normali[3] = {&main->iml1OFF, &main->iml2OFF, &main->iml3OFF};
        const ListaImmagini *calde[3] = {&main->iml1ON, &main->iml2ON, &main->iml3ON};
        QCOMPARE(main->iml1OFF.chiavi(), (QStringList{"Esci", "Stampa", "Tabelle", "Cerca"}));
        QCOMPARE(main->iml3ON.chiavi(),
                 (QStringList{"Movimenti", "Situazione", "Carico", "Scarico", "Riordino"}));
        int pictures = 0;
        for (const core::PulsanteToolbar &row : core::TabellaPulsanti()) {
            const QString key = QString::fromLatin1(row.key);
            const QPixmap normal
                = core::ImmagineRisorsa(QStringLiteral("TMAIN32_") + QLatin1String(row.normale));
            const QPixmap hot
                = core::ImmagineRisorsa(QStringLiteral("TMAIN32_") + QLatin1String(row.caldo));
            QVERIFY2(!normal.isNull() && !hot.isNull(), row.key);
            QCOMPARE(normal.size(), QSize(32, 32));
            QVERIFY(normal.toImage() != hot.toImage());
            // row.toolbar counts from 1, hence the -1 into the three-entry arrays.
            QCOMPARE(normali[row.toolbar - 1]->immagine(key).toImage(), normal.toImage());
            QCOMPARE(calde[row.toolbar - 1]->immagine(key).toImage(), hot.toImage());
            const QIcon icon = main->pulsante(key)->icon();
            QCOMPARE(icon.pixmap(32, 32, QIcon::Active).toImage(), hot.toImage());
            QCOMPARE(icon.pixmap(32, 32, QIcon::Normal).toImage(), normal.toImage());
            pictures += 2;
        }
        // Two pictures per row, so 13 rows: the 4 + 4 + 5 keys of the three toolbars.
        QCOMPARE(pictures, 26);
        // The tables' pair is taken the other way round; names ignore case.
        QCOMPARE(main->iml1OFF.immagine(QStringLiteral("Tabelle")).toImage(),
                 core::ImmagineRisorsa(QStringLiteral("tmain32_CostantiON")).toImage());
        // An unknown resource name gives a null pixmap rather than failing.
        QVERIFY(core::ImmagineRisorsa(QStringLiteral("TMAIN32_NESSUNA")).isNull());
        // The quiet pictures are the less colourful ones.
        const auto saturation = [](const QPixmap &pixmap) {
            const QImage image = pixmap.toImage();
            qint64 sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += image.pixelColor(x, y).hsvSaturation() * image.pixelColor(x, y).alpha() / 255;
            return sum;
        };
        // Only toolbar 1 rows are compared; rows of the other toolbars pass through the "||
        // row.toolbar != 1" clause.
        for (const core::PulsanteToolbar &row : core::TabellaPulsanti()) {
            QVERIFY2(saturation(main->iml1OFF.immagine(QString::fromLatin1(row.key)))
                             < saturation(main->iml1ON.immagine(QString::fromLatin1(row.key)))
                         || row.toolbar != 1,
                     row.key);
        }
        // The toolbar loader paused for 0.2 through the fake waiter.
        QVERIFY(waiter->waits.contains(0.2));
    }

    // 1005 twips is 67 pixels, and expected positions are pixels times 15. X 2020 gives button
    // index 2, so posX = (2*67 + 4 - 3)*15, and posY = (100 - 20 - 19 - 3)*15 = 58*15. A hidden
    // menu bar drops the 19, giving 77. A negative X, or an index at or past the button count
    // (4020/1005 = 4 of 4), is refused. 4019 still maps to index 3.
    void posizioneMenuPulsante_data()
    {
        QTest::addColumn<float>("larghezza");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("pulsanti");
        QTest::addColumn<bool>("menuVisibile");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("posX");
        QTest::addColumn<int>("posY");
        // Form window at (100, 50); the pointer's window at (104, 90), 300 x 60: relative
        // left 4, bottom 100. Caption 20 and menu bar 19 pixels high.
        QTest::newRow("negative X") << 1005.f << -1 << 4 << true << false << 7 << 7;
        QTest::newRow("X 0: first button") << 1005.f << 0 << 4 << true << true << 15 << 58 * 15;
        QTest::newRow("index 2 of 1005 twips")
            << 1005.f << 2020 << 4 << true << true << (2 * 67 + 4 - 3) * 15 << 58 * 15;
        QTest::newRow("menu bar hidden: one menu bar lower")
            << 1005.f << 2020 << 4 << false << true << (2 * 67 + 4 - 3) * 15 << 77 * 15;
        QTest::newRow("exactly NumeroPulsanti widths") << 1005.f << 4020 << 4 << true << false << 7 << 7;
        QTest::newRow("one twip less: last button")
            << 1005.f << 4019 << 4 << true << true << (3 * 67 + 1) * 15 << 58 * 15;
        QTest::newRow("2.2 widths: third button")
            << 1005.f << 2211 << 3 << true << true << (2 * 67 + 1) * 15 << 58 * 15;
        QTest::newRow("3.2 widths: fourth button")
            << 1005.f << 3216 << 4 << true << true << (3 * 67 + 1) * 15 << 58 * 15;
        QTest::newRow("3.2 widths with three buttons") << 1005.f << 3216 << 3 << true << false << 7 << 7;
        // 1012.5 twips is 67.5 pixels: index 1 gives 67.5 + 1 = 68.5, which becomes 68, and index
        // 3 gives 203.5, which becomes 204, rounding half to even.
        QTest::newRow("half pixel rounds to even (68.5)")
            << 1012.5f << 1013 << 4 << true << true << 68 * 15 << 58 * 15;
        QTest::newRow("half pixel rounds to even (203.5)")
            << 1012.5f << 3038 << 4 << true << true << 204 * 15 << 58 * 15;
    }

    // The two rectangles give the relative left 4 and bottom 100 that the data rows are built on.
    void posizioneMenuPulsante()
    {
        QFETCH(float, larghezza);
        QFETCH(int, x);
        QFETCH(int, pulsanti);
        QFETCH(bool, menuVisibile);
        QFETCH(bool, ok);
        QFETCH(int, posX);
        QFETCH(int, posY);
        const QRect form(100, 50, 800, 600);
        const QRect pointer(104, 90, 300, 60);
        qint32 px = 0;
        qint32 py = 0;
        // Refusal rows start from 7,7 and expect them unchanged, which shows a refused call leaves
        // the outputs alone.
        if (!ok) {
            px = 7; // a point outside the pointer's window, left as it is on a refusal
            py = 7;
        }
        // The last two arguments are the caption height 20 and the menu bar height 19 named in the
        // data comment.
        QCOMPARE(core::PosizioneMenuPulsante(pointer, form, larghezza, x, qint16(pulsanti), px, py,
                                             menuVisibile, 20, 19),
                 ok);
        QCOMPARE(px, posX);
        QCOMPARE(py, posY);
    }

    // With the pointer's window equal to the form, the call must refuse and leave both outputs at
    // 0.
    void pointerOnTheFormsCornerRefuses()
    {
        const QRect form(100, 50, 800, 600);
        qint32 px = 0;
        qint32 py = 0;
        QVERIFY(!core::PosizioneMenuPulsante(form, form, 1005.f, 0, 4, px, py, true, 20, 19));
        QCOMPARE(px, 0);
        QCOMPARE(py, 0);
    }

    // The cursor is set over the first button, and the check that widgetAt finds it guards against
    // the window being covered or offscreen.
    void dropDownMenusOpenUnderTheirButtons()
    {
        QList<std::pair<QString, QPoint>> shown;
        setPopupShower([&](QMenu *menu, const QPoint &at) { shown.append({menu->objectName(), at}); });
        QWidget *first = main->Toolbar1->widgetForAction(main->Toolbar1->actions().at(0));
        const int w = first->width();
        QCursor::setPos(first->mapToGlobal(QPoint(w / 2, first->height() / 2)));
        QCOMPARE(QApplication::widgetAt(QCursor::pos()), first);

        // The left edge counts from the window's outer frame.
        const int border = main->geometry().left() - main->frameGeometry().left();
        // Expected popups appear at origin.x + index*w - 3 and bottom - 3. Tabelle is button index
        // 2 and Cerca index 3 on Toolbar1.
        const QPoint origin = main->Toolbar1->mapToGlobal(QPoint(border, 0));
        const int bottom = origin.y() + main->Toolbar1->height();
        main->pulsante(QStringLiteral("Tabelle"))->trigger();
        main->pulsante(QStringLiteral("Cerca"))->trigger();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).first, QStringLiteral("mnuTabelle"));
        QCOMPARE(shown.at(0).second, QPoint(origin.x() + 2 * w - 3, bottom - 3));
        QCOMPARE(shown.at(1).first, QStringLiteral("mnuCerca"));
        QCOMPARE(shown.at(1).second, QPoint(origin.x() + 3 * w - 3, bottom - 3));

        // Right button: the index is rounded, so the right half of the first button is the second.
        shown.clear();
        const int y = first->height() / 2;
        QTest::mousePress(first, Qt::RightButton, {}, QPoint(w / 4, y));
        QTest::mousePress(first, Qt::RightButton, {}, QPoint(w - w / 8, y));
        QTest::mousePress(first, Qt::MiddleButton, {}, QPoint(w / 4, y));
        QTest::mouseRelease(first, Qt::MiddleButton, {}, QPoint(w / 4, y));
        QWidget *fourth = main->Toolbar1->widgetForAction(main->Toolbar1->actions().at(3));
        QTest::mousePress(fourth, Qt::RightButton, {}, QPoint(fourth->width() / 4, y));
        QStringList names;
        for (const auto &entry : std::as_const(shown))
            names << entry.first;
        QCOMPARE(names, (QStringList{"mnuFile", "mnuStampa", "mnuCerca"}));
    }

    // Each dot-separated part of the version is shown as a plain integer, so "1.00.0004" becomes
    // "Versione 1.0.4" and "2.10.0000" becomes "Versione 2.10.0"; "1.0.4" is unchanged.
    void aboutBox_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1.00.0004") << "1.00.0004"
                                   << "Versione 1.0.4";
        QTest::newRow("2.10.0000") << "2.10.0000"
                                   << "Versione 2.10.0";
        QTest::newRow("1.0.4") << "1.0.4"
                               << "Versione 1.0.4";
    }

    // The version is set only while the dialog is built and restored right after, so the label
    // must be filled at construction. System Info must raise one OK-only message and leave the box
    // open. The web and mail labels must open their targets through the shell fake. OK must hide
    // the box and restart the main window's TimerBarra.
    void aboutBox()
    {
        QFETCH(QString, version);
        QFETCH(QString, shown);
        const QString previous = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(version);
        platform::FakePrompter prompter;
        platform::FakeShellOpener shell;
        {
            frmAbout about(main);
            QCoreApplication::setApplicationVersion(previous);
            QCOMPARE(about.windowTitle(), QStringLiteral("Informazioni sul Software in Uso!"));
            QCOMPARE(about.lblVersion->text(), shown);
            QCOMPARE(about.lblTitle->text(), platform::programTitle());
            QCOMPARE(about.lblDescription->text(),
                     QStringLiteral("Software gestionale per la vostra azienda"));
            QVERIFY(about.lblDisclaimer->text().startsWith(QStringLiteral("Avviso: ")));
            QVERIFY(about.Label4.size() >= 4);
            QCOMPARE(about.lblWeb->text(), QStringLiteral("Web: www.marnok.it"));
            QCOMPARE(about.lblMail->text(), QStringLiteral("Email: assistenza@vendaro.it"));
            QCOMPARE(about.cmdSysInfo->text(), QStringLiteral("&System Info..."));
            about.show();

            about.cmdSysInfo->click();
            QCOMPARE(prompter.messages.size(), 1);
            QCOMPARE(prompter.last().text,
                     QStringLiteral("Informazioni sul sistema non disponibili in questa fase."));
            QCOMPARE(prompter.last().buttons, platform::MsgButtons::OkOnly);
            QCOMPARE(prompter.last().title, platform::programTitle());
            QVERIFY(about.isVisible());

            QTest::mouseClick(about.lblWeb, Qt::LeftButton);
            QTest::mouseClick(about.lblMail, Qt::LeftButton);
            QCOMPARE(shell.opened, (QStringList{"https://www.marnok.it", "mailto:assistenza@vendaro.it"}));

            main->TimerBarra->stop();
            about.cmdOK->click();
            QVERIFY(!about.isVisible());
            QVERIFY(main->TimerBarra->isActive());
        }
        // Once the box is destroyed no override cursor may remain.
        QVERIFY(!QApplication::overrideCursor());
    }

    // Each activation used to give back a cursor: the box must give back only the one it set.
    void aboutBoxRestoresOnlyItsOwnCursor()
    {
        // A cross cursor is pushed first, so the test can tell the box's own wait cursor from the
        // one beneath it.
        QApplication::setOverrideCursor(Qt::CrossCursor);
        {
            frmAbout about(main);
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QEvent attiva(QEvent::WindowActivate);
            QApplication::sendEvent(&about, &attiva);
            // Two activations, yet the cross cursor underneath must survive both and the
            // destruction of the box; it is popped by the test itself.
            QApplication::sendEvent(&about, &attiva);
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
        }
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QApplication::restoreOverrideCursor();
        QVERIFY(!QApplication::overrideCursor());
    }

    // exec blocks until Timer1 closes the picture after 500 ms. The bounds of 450 and 3000 allow
    // for timer coarseness and a slow machine.
    void startUpPictureClosesAfterHalfASecond()
    {
        frmToolTips picture;
        QVERIFY(picture.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(picture.Timer1->interval(), 500);
        QCOMPARE(picture.size(), QSize(459, 369));
        QElapsedTimer elapsed;
        elapsed.start();
        picture.exec();
        QVERIFY(elapsed.elapsed() >= 450);
        QVERIFY(elapsed.elapsed() < 3000);
    }

    // A left click anywhere on the picture closes it as Accepted.
    void startUpPictureClosesOnAClick()
    {
        frmToolTips picture;
        picture.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picture));
        QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(!picture.isVisible());
        QCOMPARE(picture.result(), int(QDialog::Accepted));
    }

    // Opens two forms, sets panel 1, then grabs the window at 1100×700 in normal state. Every bar
    // must be visible inside the window. tlbLista holds Lista plus one action per open form, hence
    // 3. The picture is saved to the test-root environment variable's folder, or to the temporary
    // folder when that is unset.
    void pictureOfTheMainWindow()
    {
        core::ApriFinestra(QStringLiteral("Articoli"), QStringLiteral("frmArticoli"));
        core::ApriFinestra(QStringLiteral("Soggetti"), QStringLiteral("frmSoggetti"));
        main->ImpostaPannello(1, QStringLiteral("In Attesa di Lavoro..."));
        main->setWindowState(Qt::WindowNoState);
        main->resize(1100, 700);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        const QPixmap picture = main->grab();
        QCOMPARE(picture.size(), main->size());
        for (QWidget *part :
             std::initializer_list<QWidget *>{main->menuBar(), main->Toolbar1, main->Toolbar2,
                                              main->Toolbar3, main->tlbLista, main->statusBar()}) {
            QVERIFY2(part->isVisible(), qPrintable(part->objectName()));
            QVERIFY2(QRect(QPoint(0, 0), main->size()).contains(part->geometry()),
                     qPrintable(part->objectName()));
        }
        QCOMPARE(main->tlbLista->actions().size(), 3);
        QString folder = qEnvironmentVariable("VENDARO_TEST_ROOT");
        if (folder.isEmpty())
            folder = QDir::tempPath();
        const QString file = folder + QStringLiteral("/frmMain.png");
        QVERIFY(picture.save(file));
        qInfo("Picture of the main window: %s", qPrintable(file));
    }
};

// QTEST_MAIN creates the application and runs the slots, with init and cleanup around each one.
// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_Main)
#include "tst_main.moc"
