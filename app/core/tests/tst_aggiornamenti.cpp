/*
 * Tests the main window's update and online-guide commands against fakes. An UpdaterDouble,
 * installed through setUpdaterFactory, records each prepare, available and start call in order and
 * returns answers the test chooses. FakePrompter, FakeWaiter and FakeShellOpener capture message
 * boxes, waits and opened files. init resets shared state with pulisci, registers a placeholder
 * form and the main commands, then shows frmMain; cleanup undoes this and empties the
 * internet-test and volume-list hooks. Each case runs a command through its menu action or a
 * direct call, then checks the recorded calls, the prompts and which windows are still alive.
 */
#include "app/core/testsupport/mainfixture.h"

#include "app/core/aggiornamenti.h"
#include "app/core/fileutil.h"
#include "app/core/frminstallaguida.h"
#include "platform/ui/testsupport/doubles.h"

#include <QAction>
#include <QTimer>

using namespace fixture;

namespace {

// An updater whose answers the test sets; it records every call.
class UpdaterDouble : public Updater
{
public:
    // One entry is appended per call, so a case can compare the whole sequence, for example the
    // prepare text, then "available(false)", then "start".
    QStringList calls;
    // What available returns: true makes the command go on to closing windows or starting the
    // update.
    bool newer = false;
    // What start returns; versioneNuovaAvviata uses it to decide whether the program closes.
    bool started = false;

    void prepare(const QString &exePath, const QString &productCode) override
    {
        calls << QStringLiteral("prepare(%1,%2)").arg(exePath, productCode);
    }
    bool available(bool flag) override
    {
        calls << QStringLiteral("available(%1)").arg(flag ? "true" : "false");
        return newer;
    }
    bool start() override
    {
        calls << QStringLiteral("start");
        return started;
    }
    // The fixed version that the "latest version" message must quote in nessunaVersioneNuova.
    QString currentVersion() const override { return QStringLiteral("2.3.1"); }
};

} // namespace

// The "Aggiornamenti" and "Guida Online" commands of the main window.
class tst_Aggiornamenti : public QObject
{
    Q_OBJECT

private:
    platform::FakeWaiter *waiter = nullptr;
    platform::FakePrompter *prompter = nullptr;
    UpdaterDouble *updater = nullptr;
    frmMain *main = nullptr;

    // The expected text of the first recorded call: the running test executable's path together
    // with the product code that the commands pass.
    QString prepare() const
    {
        return QStringLiteral("prepare(%1,VENDARO)").arg(QCoreApplication::applicationFilePath());
    }

private slots:
    void init()
    {
        pulisci();
        waiter = new platform::FakeWaiter;
        prompter = new platform::FakePrompter;
        updater = new UpdaterDouble;
        // The factory hands out the same double every time, so the case can read its calls after
        // the command has run; cleanup deletes it.
        setUpdaterFactory([this] { return updater; });
        registraSegnaposto(QStringLiteral("frmProva"));
        core::RegistraComandiPrincipali();
        main = new frmMain;
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
    }

    void cleanup()
    {
        pulisci();
        main = nullptr;
        delete updater;
        delete prompter;
        delete waiter;
        // Empty functions drop the hooks that guidaMancanteMostraLInstallatore installs, so the
        // next case starts without them.
        core::setInternetTest({});
        setElencoVolumi({});
    }

    void nessunaVersioneNuova_data()
    {
        QTest::addColumn<QString>("autoUpdate");
        QTest::newRow("mancante") << QString();
        QTest::newRow("No") << QStringLiteral("No");
    }

    void nessunaVersioneNuova()
    {
        QFETCH(QString, autoUpdate);
        // The "mancante" row writes nothing, so a missing AutoUpdate value and "No" must lead to
        // the same outcome.
        if (!autoUpdate.isEmpty())
            scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\") + core::NomeEseguibile(),
                           QStringLiteral("AutoUpdate"), autoUpdate);
        core::ApriFinestra(QStringLiteral("Prova"), QStringLiteral("frmProva"));
        main->findChild<QAction *>(QStringLiteral("mnuInfoAggiornamenti"))->trigger();

        // available is asked with false, and start is never called when it reports no newer
        // version.
        QCOMPARE(updater->calls, (QStringList{prepare(), "available(false)"}));
        QCOMPARE(prompter->texts(), QStringList{"La versione 2.3.1 è l'ultima versione disponbile!"});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(prompter->last().buttons, platform::MsgButtons::OkOnly);
        QCOMPARE(prompter->last().title, platform::programTitle());
        // The open form survives, because with no newer version nothing asks the windows to close.
        QVERIFY(segnaposto(QStringLiteral("frmProva")));
        QCOMPARE(core::vars().objAggiornamento, updater);
    }

    void versioneNuovaConFinestreAperte()
    {
        updater->newer = true;
        updater->started = true;
        core::ApriFinestra(QStringLiteral("Prova"), QStringLiteral("frmProva"));
        core::ComandoAggiornamenti();

        // Another window is open, so start is never reached even though the double would report
        // success; the user is asked to close every window instead.
        QCOMPARE(updater->calls, (QStringList{prepare(), "available(false)"}));
        QCOMPARE(prompter->texts(),
                 QStringList{"Per proseguire è necessario chiudere tutte le finestre del programma."});
        QCOMPARE(prompter->last().title, QStringLiteral("Aggiornamento disponibile"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QVERIFY(segnaposto(QStringLiteral("frmProva")));
        QCOMPARE(frmMain::instance(), main);
        QVERIFY(main->isVisible());
    }

    void versioneNuovaAvviata_data()
    {
        QTest::addColumn<bool>("avviato");
        QTest::newRow("avviato: il programma si chiude") << true;
        QTest::newRow("non avviato: resta aperto") << false;
    }

    void versioneNuovaAvviata()
    {
        QFETCH(bool, avviato);
        updater->newer = true;
        updater->started = avviato;
        // The baseline has no stored window state, so the last check can tell whether closing the
        // window saved one.
        QCOMPARE(impostazione(QStringLiteral("MainWindowState")), QStringLiteral("<nessuno>"));
        QPointer<frmMain> finestra = main;

        core::ComandoAggiornamenti();
        // Runs pending deleteLater calls so that a main window closed by the command is really
        // destroyed before the QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(updater->calls, (QStringList{prepare(), "available(false)", "start"}));
        QCOMPARE(prompter->messages.size(), 0);
        // When start succeeds, the window is destroyed and its state is saved; when it fails, the
        // window stays open and nothing is saved.
        QCOMPARE(finestra.isNull(), avviato);
        QCOMPARE(impostazione(QStringLiteral("MainWindowState")) != QLatin1String("<nessuno>"), avviato);
    }

    void guidaPresente()
    {
        platform::FakeShellOpener shell;
        const QString guida = core::ProgramFolder() + QStringLiteral("GuidaOnLine/guida.html");
        QDir().mkpath(core::ProgramFolder() + QStringLiteral("GuidaOnLine"));
        {
            QFile file(guida);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html></html>");
        }
        core::vars().strPercorsoGuida = guida;
        bool dialogo = false;
        // A zero-delay timer fires only once an event loop turns; if trigger had opened a modal
        // dialog, the timer would record it and close it.
        QTimer::singleShot(0, this, [&dialogo] {
            if (QWidget *modale = QApplication::activeModalWidget()) {
                dialogo = true;
                modale->close();
            }
        });
        main->findChild<QAction *>(QStringLiteral("mnuGol"))->trigger();
        QCOMPARE(shell.opened, QStringList{guida});
        QCOMPARE(prompter->messages.size(), 0);
        // Lets the timer fire: because no modal widget was found, the guide was opened through the
        // shell opener with no dialog on the way.
        QCoreApplication::processEvents();
        QVERIFY(!dialogo);
        QFile::remove(guida);
    }

    void guidaMancanteMostraLInstallatore()
    {
        platform::FakeShellOpener shell;
        // With no optical volumes listed and the internet test answering true, the command must
        // show the installer dialog.
        setElencoVolumi([] { return QList<VolumeOttico>{}; });
        core::setInternetTest([] { return true; });
        core::vars().strPercorsoGuida
            = core::ProgramFolder() + QStringLiteral("GuidaOnLine/guida.html");
        QString visto;
        bool modale = false;
        // The timer fires inside the dialog's own event loop. It records the dialog's name and
        // whether it is modal with main as its parent, then rejects it so that ComandoGuidaOnline
        // returns.
        QTimer::singleShot(0, this, [&] {
            if (auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                visto = dialogo->objectName();
                modale = dialogo->isModal() && dialogo->parentWidget() == main;
                dialogo->reject();
            }
        });
        core::ComandoGuidaOnline();
        QCOMPARE(visto, QStringLiteral("frmInstallaGuida"));
        QVERIFY(modale);
        // Rejecting the installer leaves nothing opened.
        QCOMPARE(shell.opened, QStringList{});
    }

    void registraSoloIComandiMancanti()
    {
        ServiziPrincipali &s = serviziPrincipali();
        // Clears every registered command, then sets only Backup.
        s = ServiziPrincipali();
        bool proprio = false;
        s.Backup = [&proprio] { proprio = true; };
        // Fills the empty slots and keeps the one already set, as the later call to Backup proves.
        core::RegistraComandiPrincipali();
        QVERIFY(s.Opzioni && s.Aggiornamenti && s.GuidaOnline);
        s.Backup();
        QVERIFY(proprio);
        s.Aggiornamenti();
        // Two calls, prepare and available: newer is false by default, so start is never reached.
        QCOMPARE(updater->calls.size(), 2);
    }
};

QTEST_MAIN(tst_Aggiornamenti)
#include "tst_aggiornamenti.moc"
