/*
 * Tests the guide-installation dialog by replacing its optical-volume lister and its internet test
 * with lambdas that read this fixture's `volumi` and `internet` fields; init resets both before
 * each test and cleanup unhooks them. The data-driven cases check, right after the dialog is
 * built, which drives the combo lists, which entry is preselected, and the CD-ROM button's state
 * and caption. Other tests click the two buttons with a fake program starter, shell opener and
 * prompter, then check what was started, opened or shown and whether the dialog closed. The last
 * test feeds leggiVolumiOttici a mount table, a folder of label links and a drive list, all built
 * in a temporary directory.
 */
#include "app/core/fileutil.h"
#include "app/core/frminstallaguida.h"

#include "platform/ui/testsupport/doubles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Captions are compared character for character, so the padding spaces are part of each expected
// text.
const QString Installa = QStringLiteral("        Installa da CD-ROM         ");
const QString NonRilevato = QStringLiteral("     CD Vendaro non rilevato      ");
const QString Scarica = QStringLiteral("        Scarica da internet         ");
const QString SenzaInternet = QStringLiteral("    Connessione internet assente!   ");

// A drive with no disc: empty mount point and label, which the dialog lists as the device followed
// by "Nessun cd rilevato".
VolumeOttico vuoto(const QString &dispositivo)
{
    return {dispositivo, {}, {}};
}

// A mounted disc, listed as "mount point - label", or as the mount point alone when the label is
// empty.
VolumeOttico disco(const QString &dispositivo, const QString &punto, const QString &etichetta)
{
    return {dispositivo, punto, etichetta};
}

QStringList voci(const QComboBox *combo)
{
    QStringList testi;
    for (int i = 0; i < combo->count(); ++i)
        testi << combo->itemText(i);
    return testi;
}

} // namespace

// Registered so that QTest::addColumn and QFETCH can carry a list of volumes in the data table.
Q_DECLARE_METATYPE(QList<VolumeOttico>)

// The guide installer: the optical volumes it lists and finds, and its two ways to the installer.
class tst_GuidaInstalla : public QObject
{
    Q_OBJECT

private:
    // Created in init and deleted in cleanup, so each test starts with no recorded messages.
    platform::FakePrompter *prompter = nullptr;
    // What the installed lister returns. Each test fills it before building the dialog, because
    // the dialog reads the volumes while it loads.
    QList<VolumeOttico> volumi;
    // Answer of the installed internet test; it is true unless a test sets it false before
    // building the dialog.
    bool internet = true;

private slots:
    void init()
    {
        prompter = new platform::FakePrompter;
        volumi.clear();
        internet = true;
        // Both lambdas capture `this`, which is why cleanup replaces them with empty functions
        // before the fixture goes on to the next test.
        setElencoVolumi([this] { return volumi; });
        core::setInternetTest([this] { return internet; });
    }

    void cleanup()
    {
        // The hooks are unset before the prompter is deleted.
        setElencoVolumi({});
        core::setInternetTest({});
        delete prompter;
    }

    void caricamento_data()
    {
        QTest::addColumn<QList<VolumeOttico>>("elenco");
        QTest::addColumn<QStringList>("attese");
        QTest::addColumn<int>("scelta");
        QTest::addColumn<QString>("caption");

        // No drives: the combo is empty, nothing is selected (-1), and the CD-ROM button shows the
        // not-detected caption.
        QTest::newRow("nessun lettore") << QList<VolumeOttico>{} << QStringList{} << -1 << NonRilevato;
        // The empty first drive is still listed with its device. The lower-case label is
        // preselected, so matching the label ignores case.
        QTest::newRow("vuoto, poi il cd in minuscolo")
            << QList<VolumeOttico>{vuoto("/dev/sr0"), disco("/dev/sr1", "/media/cdrom1", "vendaro")}
            << QStringList{"/dev/sr0 Nessun cd rilevato", "/media/cdrom1 - vendaro"} << 1 << Installa;
        // A matching disc in the first drive ends the listing, so the empty second drive never
        // appears.
        QTest::newRow("il cd nel primo: il secondo non si elenca")
            << QList<VolumeOttico>{disco("/dev/sr0", "/media/cdrom0", "VENDARO"), vuoto("/dev/sr1")}
            << QStringList{"/media/cdrom0 - VENDARO"} << 0 << Installa;
        // The automatic choice wants the label itself; a label that only ends with the word is
        // listed but not chosen.
        QTest::newRow("MY VENDARO si elenca ma non si sceglie")
            << QList<VolumeOttico>{disco("/dev/sr0", "/media/cdrom0", "MY VENDARO")}
            << QStringList{"/media/cdrom0 - MY VENDARO"} << -1 << NonRilevato;
        QTest::newRow("altro disco senza nome") << QList<VolumeOttico>{disco("/dev/sr0", "/media/cdrom0", "")}
                                                << QStringList{"/media/cdrom0"} << -1 << NonRilevato;
    }

    void caricamento()
    {
        QFETCH(QList<VolumeOttico>, elenco);
        QFETCH(QStringList, attese);
        QFETCH(int, scelta);
        QFETCH(QString, caption);
        volumi = elenco;
        frmInstallaGuida dialogo;
        QCOMPARE(dialogo.windowTitle(), QStringLiteral("Installazione guida"));
        QCOMPARE(voci(dialogo.cboSeleziona), attese);
        QCOMPARE(dialogo.cboSeleziona->currentIndex(), scelta);
        // The CD-ROM button is enabled exactly when an entry was preselected. The internet button
        // does not depend on the drives.
        QCOMPARE(dialogo.cmdCDROM->isEnabled(), scelta >= 0);
        QCOMPARE(dialogo.cmdCDROM->text(), caption);
        QCOMPARE(dialogo.cmdInternet->isEnabled(), true);
        QCOMPARE(dialogo.cmdInternet->text(), Scarica);
        QCOMPARE(prompter->messages.size(), 0);
    }

    void sceltaAMano()
    {
        volumi = {vuoto("/dev/sr0"), disco("/dev/sr1", "/media/cdrom1", "MY VENDARO"),
                  disco("/dev/sr2", "/media/cdrom2", "Dati")};
        frmInstallaGuida dialogo;
        QCOMPARE(dialogo.cboSeleziona->count(), 3);
        // setCurrentIndex alone does not emit activated, so the helper emits it to act like a
        // user's choice.
        const auto scegli = [&dialogo](int indice) {
            dialogo.cboSeleziona->setCurrentIndex(indice);
            emit dialogo.cboSeleziona->activated(indice);
        };
        scegli(1); // its entry ends in "VENDARO"
        QVERIFY(dialogo.cmdCDROM->isEnabled());
        QCOMPARE(dialogo.cmdCDROM->text(), Installa);
        scegli(0);
        QVERIFY(!dialogo.cmdCDROM->isEnabled());
        QCOMPARE(dialogo.cmdCDROM->text(), NonRilevato);
        // Choosing the matching entry and then another shows that the button follows the latest
        // choice, not any earlier one.
        scegli(1);
        scegli(2);
        QVERIFY(!dialogo.cmdCDROM->isEnabled());
        QCOMPARE(dialogo.cmdCDROM->text(), NonRilevato);
    }

    void senzaInternet()
    {
        // Set before the dialog is built, since the internet button is decided while the dialog
        // loads.
        internet = false;
        frmInstallaGuida dialogo;
        QVERIFY(!dialogo.cmdInternet->isEnabled());
        QCOMPARE(dialogo.cmdInternet->text(), SenzaInternet);
    }

    void installaDalDisco_data()
    {
        QTest::addColumn<bool>("presente");
        QTest::addColumn<bool>("avviato");
        QTest::newRow("avviato") << true << true;
        QTest::newRow("non avviato") << true << false;
        QTest::newRow("installatore mancante") << false << false;
    }

    void installaDalDisco()
    {
        QFETCH(bool, presente);
        QFETCH(bool, avviato);
        QTemporaryDir disco;
        QVERIFY(disco.isValid());
        // The installer is looked for under guida in the disc's mount point. In the present rows
        // an empty file is created there.
        const QString installatore = disco.filePath(QStringLiteral("guida/GuidaOnLine.exe"));
        if (presente) {
            QVERIFY(QDir().mkpath(disco.filePath(QStringLiteral("guida"))));
            QFile file(installatore);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The global qualifier is needed because the local QTemporaryDir named `disco` hides the
        // helper of the same name.
        volumi = {::disco(QStringLiteral("/dev/sr0"), disco.path(), QStringLiteral("Vendaro"))};
        platform::FakeProgramStarter starter;
        starter.result = avviato;
        platform::FakeShellOpener shell;

        frmInstallaGuida dialogo;
        dialogo.show();
        QVERIFY(dialogo.cmdCDROM->isEnabled());
        // The click only reaches the slot because the dialog is shown and the button is enabled.
        QTest::mouseClick(dialogo.cmdCDROM, Qt::LeftButton);

        // Installing from the disc never goes through the shell opener.
        QCOMPARE(shell.opened, QStringList{});
        QCOMPARE(starter.calls.size(), presente ? 1 : 0);
        if (presente) {
            QCOMPARE(starter.calls[0].program, installatore);
            QCOMPARE(starter.calls[0].arguments, QStringList{});
            QCOMPARE(starter.calls[0].workingFolder, disco.filePath(QStringLiteral("guida")));
        }
        QCOMPARE(prompter->messages.size(), 1);
        // Three outcomes. Started gives an information box and closes the dialog. Not started
        // gives an error box and keeps the dialog open. Missing never calls the starter and gives
        // an exclamation box with manual steps.
        if (presente && avviato) {
            QCOMPARE(prompter->last().text, QStringLiteral("Installazione completata!"));
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        } else if (presente) {
            // Nothing started: no claim of success, and the dialog stays for another try.
            QCOMPARE(prompter->last().title, QStringLiteral("Intercettazione errori!"));
            QVERIFY(prompter->last().text.contains(installatore));
            QVERIFY(dialogo.isVisible());
            return;
        } else {
            QCOMPARE(prompter->last().text,
                     installatore
                         + QStringLiteral("\nPercorso non riconosciuto!\n"
                                          "Installare manualmente la guida da risorse del computer\n"
                                          "Aprire il cd-rom 'Vendaro', poi la cartella guida infine doppio "
                                          "click sul file 'GuidaOnLine.exe'"));
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        }
        // The started and missing cases both close the dialog.
        QVERIFY(!dialogo.isVisible());
    }

    void scaricaDaInternet()
    {
        platform::FakeShellOpener shell;
        platform::FakeProgramStarter starter;
        frmInstallaGuida dialogo;
        dialogo.show();
        // The internet button opens one fixed download address through the shell, starts nothing,
        // shows no box and closes the dialog.
        QTest::mouseClick(dialogo.cmdInternet, Qt::LeftButton);
        QCOMPARE(shell.opened,
                 QStringList{"https://www.marnok.it/applicazioni/sicure/Vendaro/GuidaOnLine.exe"});
        QCOMPARE(starter.calls.size(), 0);
        QCOMPARE(prompter->messages.size(), 0);
        QVERIFY(!dialogo.isVisible());
    }

    void volumiDelSistema()
    {
        QTemporaryDir radice;
        QVERIFY(radice.isValid());
        const QString dev = radice.filePath(QStringLiteral("dev"));
        const QString etichette = radice.filePath(QStringLiteral("by-label"));
        QVERIFY(QDir().mkpath(dev) && QDir().mkpath(etichette));
        // Four device files are created, but only sr0 and sr1 are passed in as drives.
        for (const char *nome : {"sr0", "sr1", "loop3", "sda1"}) {
            QFile file(dev + QLatin1Char('/') + QLatin1String(nome));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(dev + QStringLiteral("/sr0"), etichette + QStringLiteral("/VENDARO")));
        // The escaped \x20 in the link name is read back as a space in the label "DISCO DATI".
        QVERIFY(QFile::link(dev + QStringLiteral("/loop3"), etichette + QStringLiteral("/DISCO\\x20DATI")));
        QVERIFY(QFile::link(dev + QStringLiteral("/sda1"), etichette + QStringLiteral("/home")));
        // A second name for the first drive, as /dev/cdrom is.
        QVERIFY(QFile::link(dev + QStringLiteral("/sr0"), dev + QStringLiteral("/cdrom")));

        // The \040 in the mount point is decoded to a space. The cdrom line reaches sr0 through
        // the link. loop3 is reported although it is not a listed drive, because it is mounted as
        // udf; sda1 is left out because it is mounted as ext4. Only loop3's first mount point is
        // kept.
        const QByteArray montaggi = QStringLiteral("%1/sda1 / ext4 rw,relatime 0 0\n"
                                                   "%1/cdrom /media/cd\\040rom iso9660 ro,nosuid 0 0\n"
                                                   "%1/loop3 /mnt/iso udf ro 0 0\n"
                                                   "%1/loop3 /mnt/altro udf ro 0 0\n")
                                        .arg(dev)
                                        .toUtf8();
        const QList<VolumeOttico> attesi = {
            {dev + QStringLiteral("/sr0"), QStringLiteral("/media/cd rom"), QStringLiteral("VENDARO")},
            {dev + QStringLiteral("/sr1"), QString(), QString()},
            {dev + QStringLiteral("/loop3"), QStringLiteral("/mnt/iso"), QStringLiteral("DISCO DATI")},
        };
        const QList<VolumeOttico> letti = leggiVolumiOttici(
            montaggi, etichette, {dev + QStringLiteral("/sr0"), dev + QStringLiteral("/sr1")});
        // Each volume is compared field by field, in the order the list returns them.
        QCOMPARE(letti.size(), attesi.size());
        for (int i = 0; i < attesi.size(); ++i) {
            QCOMPARE(letti[i].dispositivo, attesi[i].dispositivo);
            QCOMPARE(letti[i].puntoMontaggio, attesi[i].puntoMontaggio);
            QCOMPARE(letti[i].etichetta, attesi[i].etichetta);
        }
    }
};

QTEST_MAIN(tst_GuidaInstalla)
#include "tst_guidainstalla.moc"
