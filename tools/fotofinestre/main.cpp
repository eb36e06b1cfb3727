// FotoFinestre <cartella delle immagini>
//
// Starts the program as its executable does (program folder, database and settings from the
// environment), fills the screen with the main window, then opens the subject card, the stock
// situation and the deadline register through their menu items, one after the other, and
// saves the whole screen after each as <nome finestra>.png. The start-up picture is closed as
// a user would close it.

#include "app/core/avvio.h"
#include "app/core/frmmain.h"
#include "app/warehouse/registrafinestre.h"
#include "app/warehouse/tabelle.h"
#include "platform/db/schema.h"
#include "platform/sqlcipher/qsqlcipher.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

void attendi(int millisecondi)
{
    QEventLoop loop;
    QTimer::singleShot(millisecondi, &loop, &QEventLoop::quit);
    loop.exec();
}

bool salva(const QString &file)
{
    const QPixmap schermo = QGuiApplication::primaryScreen()->grabWindow(0);
    if (schermo.isNull() || !schermo.save(file)) {
        std::fprintf(stderr, "Impossibile salvare %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vendaro_T11"));
    QApplication::setOrganizationName(QStringLiteral("Marnok"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.4"));
    if (argc < 2) {
        std::fprintf(stderr, "Uso: FotoFinestre <cartella delle immagini>\n");
        return 1;
    }
    const QString cartella = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    registerSqlCipherDriver();
    warehouse::RegistraTutteLeTabelle(db::registry());
    warehouse::RegistraTutteLeFinestre();

    // The start-up picture waits for the user: close it once it has been seen.
    QTimer chiudiAvvio;
    QObject::connect(&chiudiAvvio, &QTimer::timeout, [] {
        if (QWidget *modale = QApplication::activeModalWidget())
            modale->close();
    });
    chiudiAvvio.start(1500);
    frmMain *principale = Avvio::avvia();
    chiudiAvvio.stop();
    if (!principale) {
        std::fprintf(stderr, "Il programma non si è avviato\n");
        return 1;
    }
    principale->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    attendi(1000);
    if (!salva(cartella + QStringLiteral("/frmMain.png")))
        return 1;

    const struct
    {
        const char *menu;
        const char *finestra;
    } voci[] = {
        {"mnuFinestreSoggetti", "frmSoggetti"},
        {"mnuFinestraSituazioneMagazzino", "frmMagazzinoSituazione"},
        {"mnuDocumentiScadenziario", "frmScadenziario"},
        {"mnuFinestreCaricoMagazzino", "frmMagazzinoAggiungi"},
        {"mnuFinestreScaricoMagazzino", "frmMagazzinoSottrai"},
    };
    for (const auto &voce : voci) {
        auto *azione = principale->findChild<QAction *>(QString::fromLatin1(voce.menu));
        if (!azione) {
            std::fprintf(stderr, "Voce di menu %s non trovata\n", voce.menu);
            return 1;
        }
        azione->trigger();
        attendi(1500);
        if (!salva(cartella + u'/' + QString::fromLatin1(voce.finestra) + QStringLiteral(".png")))
            return 1;
    }
    // The pictures are all that was wanted: the program ends without its closing questions.
    std::fflush(stdout);
    std::_Exit(0);
}
