/*
 * Drives the options dialog frmOpzioni end to end. Each test seeds the settings store with scrivi,
 * builds the dialog under a fresh frmMain, clicks or types through QTest, then reads the seven
 * stored values back with valori in the order of Nomi. Message boxes and file choices pass through
 * FakePrompter and FakeFileChooser, which record what was shown and hand back queued answers. init
 * and cleanup call pulisci around every test and rebuild the prompter, the waiter and the
 * temporary folder, so no stored value or logo file carries over into the next test.
 */
#include "app/core/testsupport/mainfixture.h"

#include "app/core/aggiornamenti.h"
#include "app/core/frmopzioni.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/ui/testsupport/limitefile.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace fixture;

namespace {

const QString Chiave = QString::fromLatin1(core::ChiaveProgramma);
// This order is the order of every expected list below, from Logo first to AutoUpdate last.
const QStringList Nomi = {"Logo", "TipoDocumento", "Riga1", "Riga2", "Riga3", "StampaPagato", "AutoUpdate"};

// The stored text, "<mancante>" when the value was never written (an empty text is a value).
QString valore(const QString &nome)
{
    // Opened anew on each read so it sees what the dialog has just written. If the key cannot be
    // opened, the placeholder comes back just as for a missing value.
    core::Chiave chiave = core::Chiave::open(core::HKEY_LOCAL_MACHINE, Chiave, false);
    QVariant dato(QStringLiteral("<mancante>"));
    if (chiave.isOpen())
        core::LeggiValore(chiave, nome, dato);
    return dato.toString();
}

QStringList valori()
{
    QStringList tutti;
    for (const QString &nome : Nomi)
        tutti << valore(nome);
    return tutti;
}

void scrivi(const QString &nome, const QString &dato)
{
    // Writes under the same program key that valore reads, so seeded values are what the dialog
    // loads.
    scriviMacchina(Chiave, nome, dato);
}

int opzioneScelta(const frmOpzioni &dialogo)
{
    // Returns the index of the checked StampaPagato button, or -1 when none is checked; tests
    // compare it with the number stored under StampaPagato.
    for (int i = 0; i < 3; ++i) {
        if (dialogo.optStampaPagato[i]->isChecked())
            return i;
    }
    return -1;
}

} // namespace

// The options dialog: what it loads, what "Conferma" writes and what "Annulla" leaves alone.
class tst_Opzioni : public QObject
{
    Q_OBJECT

private:
    // Built in init and deleted in cleanup; prompter records each message the dialog shows, and
    // tests read it through texts(), last() and messages.
    platform::FakeWaiter *waiter = nullptr;
    platform::FakePrompter *prompter = nullptr;
    // Holds the logo files each test makes, and deleting it in cleanup removes them.
    QTemporaryDir *cartella = nullptr;
    frmMain *main = nullptr;

    // Writes a 36 x 17 red image under nome in the temporary folder and returns its path. The data
    // is PNG whatever extension nome has, and a failed save only warns while the path is still
    // returned.
    QString logo(const QString &nome)
    {
        const QString percorso = cartella->filePath(nome);
        QImage immagine(36, 17, QImage::Format_RGB32);
        immagine.fill(Qt::red);
        if (!immagine.save(percorso, "PNG"))
            qWarning("logo non scritto");
        return percorso;
    }

private slots:
    void init()
    {
        // After this the store holds no values, as impostazioniVuote checks, and the doubles exist
        // before frmMain is built.
        pulisci();
        waiter = new platform::FakeWaiter;
        prompter = new platform::FakePrompter;
        cartella = new QTemporaryDir;
        main = new frmMain;
    }

    void cleanup()
    {
        pulisci();
        main = nullptr;
        delete cartella;
        delete prompter;
        delete waiter;
    }

    // "Conferma" on a settings file that cannot be written (larger than the files the process may
    // write, or a folder in its place) says why, with what the user can do about a file the
    // program names itself, and keeps the dialog open with what was typed, the settings as they
    // were; once the file can be written, "Conferma" saves and closes.
    void confermaSenzaFileScrivibile_data()
    {
        QTest::addColumn<QString>("ostacolo");
        QTest::addColumn<QString>("causa");
        // This cause ends with the system's own error text after "Dettaglio:"; the folder case
        // carries no such detail.
        QTest::newRow("troppo grande")
            << "limite"
            << "Il file è troppo grande per il disco o per i limiti dell'utente: liberare spazio o chiedere "
               "all'amministratore del computer di alzare i limiti, poi riprovare.\n\n"
               "Dettaglio: File too large";
        QTest::newRow("una cartella al suo posto")
            << "cartella"
            << "Al suo posto c'è una cartella, un dispositivo o una pipe (o un collegamento a uno di "
               "questi), che non viene sostituito: spostarlo altrove o chiedere all'amministratore del "
               "computer di farlo, poi riprovare.";
    }

    void confermaSenzaFileScrivibile()
    {
        QFETCH(QString, ostacolo);
        QFETCH(QString, causa);
        // Seeding a value before the dialog opens gives valori something to prove unchanged after
        // the refused save.
        scrivi(QStringLiteral("Riga1"), QStringLiteral("vecchia"));
        const QStringList prima = valori();
        frmOpzioni dialogo(main);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        dialogo.txtRiga1->selectAll();
        QTest::keyClicks(dialogo.txtRiga1, QStringLiteral("nuova riga"));
        // The new text and option 1 are the edits that must survive the refusal and then be saved.
        QTest::mouseClick(dialogo.optStampaPagato[1], Qt::LeftButton);
        const QString file = core::percorsoRegistro();
        const QString parcheggio = file + QStringLiteral(".parcheggio");
        if (ostacolo == "limite") {
            // The limit lasts only while this object lives, inside this branch, so the second
            // Conferma below writes normally.
            const platform::testing::LimiteFile limite(16);
            QTest::mouseClick(dialogo.cmdOK, Qt::LeftButton);
        } else {
            // The real file is moved aside so that a folder can take its exact path.
            QVERIFY(QFile::rename(file, parcheggio));
            QVERIFY(QDir().mkdir(file));
            QTest::mouseClick(dialogo.cmdOK, Qt::LeftButton);
            QVERIFY(QDir().rmdir(file));
            // Copied back, not renamed: the settings store takes a file of the same size and time
            // as the one it read last for that file.
            QVERIFY(QFile::copy(parcheggio, file) && QFile::remove(parcheggio));
        }
        // Exactly one message: the file path, a line break, then the cause from the data row.
        QCOMPARE(prompter->texts(),
                 QStringList{"Impossibile salvare le impostazioni in " + file + "\n" + causa});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QVERIFY(dialogo.isVisible());
        QCOMPARE(dialogo.txtRiga1->text(), QStringLiteral("nuova riga"));
        QCOMPARE(opzioneScelta(dialogo), 1);
        QCOMPARE(valori(), prima);

        // With the obstacle gone, the same dialog saves: Logo comes out empty, TipoDocumento takes
        // its default, and StampaPagato holds option 1. The message count stays at one, so the
        // successful save shows none.
        QTest::mouseClick(dialogo.cmdOK, Qt::LeftButton);
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
        QCOMPARE(valori(), (QStringList{"", "Fattura Immediata", "nuova riga", "", "", "1", "No"}));
        QCOMPARE(prompter->messages.size(), 1);
    }

    void impostazioniVuote()
    {
        frmOpzioni dialogo(main);
        QCOMPARE(dialogo.windowTitle(), QStringLiteral("Selezione immagine aziendale"));
        QCOMPARE(dialogo.SSTab1->currentIndex(), 0);
        QVERIFY(!dialogo.imgLogo->pixmap().isNull()); // the default invoice logo
        QCOMPARE(dialogo.txtTipoDocumento->text(), QStringLiteral("Fattura Immediata"));
        QCOMPARE(dialogo.txtRiga1->text(), QString());
        QCOMPARE(dialogo.txtRiga2->text(), QString());
        QCOMPARE(dialogo.txtRiga3->text(), QString());
        QCOMPARE(opzioneScelta(dialogo), 0);
        QVERIFY(!dialogo.chkAggiornamenti->isChecked());
        QCOMPARE(valori(), QStringList(Nomi.size(), QStringLiteral("<mancante>")));

        // On an empty store, Conferma writes all seven values, even untouched ones: the default
        // kind, StampaPagato 0 and AutoUpdate No.
        QTest::mouseClick(dialogo.cmdOK, Qt::LeftButton);
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
        QCOMPARE(valori(), (QStringList{"", "Fattura Immediata", "", "", "", "0", "No"}));
        QCOMPARE(prompter->messages.size(), 0);
    }

    void caricaEConferma_data()
    {
        QTest::addColumn<QString>("stampaPagato");
        QTest::addColumn<int>("opzione");
        QTest::addColumn<QString>("autoUpdate");
        QTest::addColumn<bool>("spuntato");
        QTest::addColumn<QString>("scritto");
        // Unknown StampaPagato text such as "x" or "7" falls back to option 0. Only the exact
        // "Yes" ticks the updates box; "yes" and "YES" leave it clear and are saved back as "No".
        QTest::newRow("x, yes minuscolo") << "x" << 0 << "yes" << false << "No";
        QTest::newRow("1, Yes") << "1" << 1 << "Yes" << true << "Yes";
        QTest::newRow("2, No") << "2" << 2 << "No" << false << "No";
        QTest::newRow("7 fuori scala") << "7" << 0 << "YES" << false << "No";
    }

    void caricaEConferma()
    {
        QFETCH(QString, stampaPagato);
        QFETCH(int, opzione);
        QFETCH(QString, autoUpdate);
        QFETCH(bool, spuntato);
        QFETCH(QString, scritto);
        scrivi(QStringLiteral("TipoDocumento"), QStringLiteral("Fattura Differita"));
        scrivi(QStringLiteral("Riga1"), QStringLiteral("Banca d'Italia"));
        scrivi(QStringLiteral("Riga3"), QStringLiteral("terza"));
        scrivi(QStringLiteral("StampaPagato"), stampaPagato);
        scrivi(QStringLiteral("AutoUpdate"), autoUpdate);

        frmOpzioni dialogo(main);
        QCOMPARE(dialogo.txtTipoDocumento->text(), QStringLiteral("Fattura Differita"));
        QCOMPARE(dialogo.txtRiga1->text(), QStringLiteral("Banca d'Italia"));
        QCOMPARE(dialogo.txtRiga2->text(), QString());
        QCOMPARE(dialogo.txtRiga3->text(), QStringLiteral("terza"));
        QCOMPARE(opzioneScelta(dialogo), opzione);
        QCOMPARE(dialogo.chkAggiornamenti->isChecked(), spuntato);

        // Logo and Riga2, never seeded here, are written back empty.
        QTest::mouseClick(dialogo.cmdOK, Qt::LeftButton);
        QCOMPARE(valori(), (QStringList{"", "Fattura Differita", "Banca d'Italia", "", "terza",
                                        QString::number(opzione), scritto}));
    }

    void modificheConfermateOAnnullate_data()
    {
        QTest::addColumn<bool>("conferma");
        QTest::newRow("Conferma") << true;
        QTest::newRow("Annulla") << false;
    }

    void modificheConfermateOAnnullate()
    {
        QFETCH(bool, conferma);
        frmOpzioni dialogo(main);
        dialogo.txtTipoDocumento->clear();
        dialogo.txtRiga2->setText(QStringLiteral("seconda"));
        QTest::mouseClick(dialogo.optStampaPagato[2], Qt::LeftButton);
        // stampaPagato() gives the chosen option as text, "2" for the third button.
        QCOMPARE(dialogo.stampaPagato(), QStringLiteral("2"));
        QTest::mouseClick(dialogo.chkAggiornamenti, Qt::LeftButton);
        QTest::mouseClick(conferma ? dialogo.cmdOK : dialogo.cmdCancel, Qt::LeftButton);
        QCOMPARE(dialogo.result(), int(conferma ? QDialog::Accepted : QDialog::Rejected));
        // One click ticks the updates box from its clear default, so Conferma writes "Yes".
        // Annulla writes nothing, leaving every value missing.
        if (conferma)
            QCOMPARE(valori(), (QStringList{"", "", "", "seconda", "", "2", "Yes"}));
        else
            QCOMPARE(valori(), QStringList(Nomi.size(), QStringLiteral("<mancante>")));

        // A kind left empty shows the default again.
        frmOpzioni ancora(main);
        // The default shows both when TipoDocumento was stored empty after Conferma and when it
        // was never stored after Annulla.
        QCOMPARE(ancora.txtTipoDocumento->text(), QStringLiteral("Fattura Immediata"));
    }

    void logoMancante_data()
    {
        QTest::addColumn<bool>("conferma");
        QTest::newRow("Conferma") << true;
        QTest::newRow("Annulla") << false;
    }

    void logoMancante()
    {
        QFETCH(bool, conferma);
        // The stored path names a file that is never created in the temporary folder.
        const QString perso = cartella->filePath(QStringLiteral("perso.jpg"));
        scrivi(QStringLiteral("Logo"), perso);
        core::vars().strPercorsoLogo = perso;

        frmOpzioni dialogo(main);
        // Building the dialog alone is enough to show the message, with the missing path on its
        // own line.
        QCOMPARE(prompter->texts(),
                 QStringList{QStringLiteral("Il File immagine associato non è stato trovato!\n") + perso
                             + QStringLiteral("\nSelezionare un percorso valido!")});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(prompter->last().title, platform::programTitle());
        // Emptied at once, before any button.
        QCOMPARE(valore(QStringLiteral("Logo")), QString());
        QCOMPARE(core::vars().strPercorsoLogo, QString());
        // The preview still shows a picture, the same default logo as on an empty store.
        QVERIFY(!dialogo.imgLogo->pixmap().isNull());

        // Neither button brings the lost path back.
        QTest::mouseClick(conferma ? dialogo.cmdOK : dialogo.cmdCancel, Qt::LeftButton);
        QCOMPARE(valore(QStringLiteral("Logo")), QString());
        QCOMPARE(core::vars().strPercorsoLogo, QString());
    }

    void cancellaLogo_data()
    {
        QTest::addColumn<bool>("conferma");
        QTest::newRow("Conferma") << true;
        QTest::newRow("Annulla") << false;
    }

    void cancellaLogo()
    {
        QFETCH(bool, conferma);
        const QString attuale = logo(QStringLiteral("logo.jpg"));
        scrivi(QStringLiteral("Logo"), attuale);
        core::vars().strPercorsoLogo = attuale;

        frmOpzioni dialogo(main);
        QCOMPARE(prompter->messages.size(), 0);
        QVERIFY(!dialogo.imgLogo->pixmap().isNull());
        QTest::mouseClick(dialogo.cmdCancellaImmagine, Qt::LeftButton);
        // Erasing clears the preview only; the stored value and strPercorsoLogo wait for a button.
        QVERIFY(dialogo.imgLogo->pixmap().isNull());
        // Nothing takes effect before "Conferma".
        QCOMPARE(core::vars().strPercorsoLogo, attuale);
        QTest::mouseClick(conferma ? dialogo.cmdOK : dialogo.cmdCancel, Qt::LeftButton);
        // Conferma stores the empty path and updates strPercorsoLogo, while Annulla keeps both as
        // they were.
        const QString atteso = conferma ? QString() : attuale;
        QCOMPARE(valore(QStringLiteral("Logo")), atteso);
        QCOMPARE(core::vars().strPercorsoLogo, atteso);
    }

    void sfogliaLogo_data()
    {
        QTest::addColumn<QString>("scelto"); // relative to the folder; "" cancels
        QTest::addColumn<bool>("conferma");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<bool>("cambia");
        // logo.jpg, nuovo.JPEG and nuovo.png all hold the same PNG data, so accepting nuovo.JPEG
        // and silently refusing nuovo.png go by the name, and an upper-case JPEG extension passes.
        // A file that does not exist is refused with a message.
        QTest::newRow("scelto e confermato") << "nuovo.JPEG" << true << "" << true;
        QTest::newRow("scelto e annullato") << "nuovo.JPEG" << false << "" << false;
        QTest::newRow("annullato") << "" << true << "" << false;
        QTest::newRow("non trovato") << "manca.jpg" << true << "Il file selezionato non è stato trovato!"
                                     << false;
        QTest::newRow("non jpeg") << "nuovo.png" << true << "" << false;
    }

    void sfogliaLogo()
    {
        QFETCH(QString, scelto);
        QFETCH(bool, conferma);
        QFETCH(QString, messaggio);
        QFETCH(bool, cambia);
        const QString attuale = logo(QStringLiteral("logo.jpg"));
        logo(QStringLiteral("nuovo.JPEG"));
        logo(QStringLiteral("nuovo.png"));
        scrivi(QStringLiteral("Logo"), attuale);
        const QString percorso = scelto.isEmpty() ? QString() : cartella->filePath(scelto);
        platform::FakeFileChooser chooser;
        // One queued answer, used up by the single browse; chooser.calls then shows the chooser
        // was asked once.
        chooser.answers.enqueue(percorso);

        frmOpzioni dialogo(main);
        QTest::mouseClick(dialogo.cmdSfoglia, Qt::LeftButton);
        QCOMPARE(chooser.calls.size(), 1);
        QCOMPARE(prompter->texts(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        if (!messaggio.isEmpty())
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        // Browsing changes only the dialog, and strPercorsoLogo waits for Conferma.
        QCOMPARE(core::vars().strPercorsoLogo, attuale);
        QTest::mouseClick(conferma ? dialogo.cmdOK : dialogo.cmdCancel, Qt::LeftButton);
        // Only a chosen file that exists, has a JPEG name and is followed by Conferma changes the
        // store.
        const QString atteso = cambia ? percorso : attuale;
        QCOMPARE(valore(QStringLiteral("Logo")), atteso);
        QCOMPARE(core::vars().strPercorsoLogo, atteso);
    }

    void testiFinoAllaLunghezza_data()
    {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("larghezza");
        QTest::newRow("riga del piede") << "txtRiga1" << "Riga1" << 255;
        QTest::newRow("tipo documento, come in fattura") << "txtTipoDocumento" << "TipoDocumento" << 100;
    }

    // Typing stops at what the value can hold: "Conferma" writes it whole and closes.
    void testiFinoAllaLunghezza()
    {
        QFETCH(QString, casella);
        QFETCH(QString, nome);
        QFETCH(int, larghezza);
        frmOpzioni dialogo(main);
        auto *box = dialogo.findChild<QLineEdit *>(casella);
        QVERIFY(box);
        box->clear();
        // Twenty characters past the limit are typed, and the box keeps exactly larghezza of them:
        // 255 for Riga1 and 100 for TipoDocumento.
        QTest::keyClicks(box, QString(larghezza + 20, QLatin1Char('r')));
        QCOMPARE(box->text(), QString(larghezza, QLatin1Char('r')));
        QTest::mouseClick(dialogo.cmdOK, Qt::LeftButton);
        // No message appears and the full-length text is stored, so the box limit and the stored
        // limit agree.
        QCOMPARE(prompter->texts(), QStringList());
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
        QCOMPARE(valore(nome), QString(larghezza, QLatin1Char('r')));
    }

    // A logo path longer than a stored value holds is refused with its notice; the dialog
    // stays open with what the user typed, to be corrected and confirmed again.
    void valoreRifiutatoTieneAperto()
    {
        // Each level adds "/" plus "cartella-" and 80 "c", 90 characters, until the path is at
        // least 300 long, past the 255 a value may hold. How many levels that takes depends on the
        // length of the temporary folder's own path.
        QString sotto = QStringLiteral("cartella-");
        sotto += QString(80, QLatin1Char('c'));
        QString cartelle = cartella->path();
        while (cartelle.size() < 300) {
            cartelle += QLatin1Char('/') + sotto;
            QVERIFY(QDir().mkpath(cartelle));
        }
        const QString lungo = cartelle + QStringLiteral("/logo.jpg");
        QImage immagine(36, 17, QImage::Format_RGB32);
        immagine.fill(Qt::red);
        // The name ends in .jpg, which browsing accepts, so the refusal can only come at Conferma.
        QVERIFY(immagine.save(lungo, "JPG"));
        platform::FakeFileChooser chooser;
        chooser.answers.enqueue(lungo);

        frmOpzioni dialogo(main);
        // open() shows the dialog without blocking, so the clicks can follow, and isVisible then
        // tells whether Conferma closed it.
        dialogo.open();
        QTest::mouseClick(dialogo.cmdSfoglia, Qt::LeftButton);
        dialogo.txtRiga2->setText(QStringLiteral("seconda riga"));
        QTest::mouseClick(dialogo.cmdOK, Qt::LeftButton);
        // Only the length message appears; browsing the long path raised none.
        QCOMPARE(prompter->texts(), QStringList{"Non superare i 255 caratteri per il valore!"});
        QVERIFY(dialogo.isVisible());
        QCOMPARE(dialogo.txtRiga2->text(), QStringLiteral("seconda riga"));

        // Erasing the logo drops the long value, so the next Conferma saves Riga2 with an empty
        // Logo and closes.
        QTest::mouseClick(dialogo.cmdCancellaImmagine, Qt::LeftButton);
        QTest::mouseClick(dialogo.cmdOK, Qt::LeftButton);
        QVERIFY(!dialogo.isVisible());
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
        QCOMPARE(valore(QStringLiteral("Riga2")), QStringLiteral("seconda riga"));
        QCOMPARE(valore(QStringLiteral("Logo")), QString());
    }

    void menuSezioni_data()
    {
        QTest::addColumn<int>("voce");
        QTest::newRow("Logo") << 1;
        QTest::newRow("Varie") << 2;
        QTest::newRow("Pagato") << 3;
        QTest::newRow("Fattura") << 4;
    }

    void menuSezioni()
    {
        QFETCH(int, voce);
        frmOpzioni dialogo(main);
        dialogo.show();
        QListWidget *menu = dialogo.VerticalMenu1;
        QCOMPARE(menu->count(), 4);
        QListWidgetItem *item = menu->item(voce - 1);
        // Clicking the centre of entry voce - 1 on the list's viewport must select the tab at the
        // same index, and that tab's title must match the entry's text.
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualItemRect(item).center());
        QCOMPARE(dialogo.SSTab1->currentIndex(), voce - 1);
        QCOMPARE(dialogo.SSTab1->tabText(voce - 1), item->text());
    }

    void testi()
    {
        frmOpzioni dialogo(main);
        // Texts are compared character for character, including their runs of spaces; Label3 holds
        // six labels, and the last is the updates caption.
        QCOMPARE(dialogo.Frame1->title(), QStringLiteral("Stampa  \"Pagato\"  in fattura"));
        QCOMPARE(dialogo.optStampaPagato[0]->text(),
                 QStringLiteral("Automatico      ( stampa \"Pagato\" se tutte le scadenze sono Saldate )"));
        QCOMPARE(dialogo.optStampaPagato[1]->text(),
                 QStringLiteral("Mai                  ( Non stampa mai la scritta \"Pagato\" )"));
        QCOMPARE(dialogo.optStampaPagato[2]->text(),
                 QStringLiteral("Sempre            ( Stampa sempre la scritta \"Pagato\" )"));
        QCOMPARE(dialogo.Label2->text(),
                 QStringLiteral("Dimensioni ottimali   ( Altezza: 170px  -  Larghezza: 360px )"));
        QCOMPARE(dialogo.cmdOK->text(), QStringLiteral("Conferma"));
        QCOMPARE(dialogo.cmdCancel->text(), QStringLiteral("Annulla"));
        QCOMPARE(dialogo.Label3.size(), 6);
        QCOMPARE(dialogo.Label3[5]->text(), QStringLiteral("Controllo automatico aggiornamenti"));
    }

    void comandoDelMenu()
    {
        // Called before the mnuOpzioni action is looked up on main and triggered.
        core::RegistraComandiPrincipali();
        QString visto;
        // A zero-delay timer fires only when an event loop runs. It must find the dialog as the
        // active modal widget and cancel it, so visto being set by the time trigger() returns
        // shows that the action opened the dialog modally inside its own loop.
        QTimer::singleShot(0, this, [&visto] {
            if (auto *dialogo = qobject_cast<frmOpzioni *>(QApplication::activeModalWidget())) {
                visto = dialogo->objectName();
                dialogo->cmdCancel->click();
            }
        });
        main->findChild<QAction *>(QStringLiteral("mnuOpzioni"))->trigger();
        QCOMPARE(visto, QStringLiteral("frmOpzioni"));
        // The dialog was cancelled, so nothing is stored.
        QCOMPARE(valori(), QStringList(Nomi.size(), QStringLiteral("<mancante>")));
    }
};

// QTEST_MAIN supplies main() and the QApplication that the dialogs need.
QTEST_MAIN(tst_Opzioni)
#include "tst_opzioni.moc"
