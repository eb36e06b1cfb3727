#include "app/core/avvio.h"

#include "app/core/aggiornamenti.h"
#include "app/core/connessione.h"
#include "app/core/crypt.h"
#include "app/core/frmmain.h"
#include "app/core/frmtooltips.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/qvtoolbarmain.h"
#include "app/core/updater.h"
#include "platform/ui/cursoreattesa.h"
#include "platform/ui/prompter.h"
#include "platform/ui/system.h"
#include "platform/widgets/qvlistbox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLockFile>
#include <QStatusBar>
#include <QToolBar>
#include <QTranslator>

#include <memory>

namespace core {

QString PercorsoEsporta()
{
    return ProgramFolder() + QStringLiteral("esporta/");
}

QString NomeEseguibile()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void InizializzaPercorsi()
{
    Variabili &v = vars();
    v.strPercorsoApplicazione = ProgramFolder();
    v.strNomeDatabase = QStringLiteral("db.mdb");
    v.strPercorsoDatabase = v.strPercorsoApplicazione + v.strNomeDatabase;
    v.strPercorsoImmagini = v.strPercorsoApplicazione + QStringLiteral("Images/");
    v.strPercorsoGuida = v.strPercorsoApplicazione + QStringLiteral("GuidaOnLine/guida.html");
    v.strPercorsoLogo = core::LeggiRegistro(core::HKEY_LOCAL_MACHINE, QString::fromLatin1(ChiaveProgramma),
                                            QStringLiteral("Logo"))
                            .toString();
    // The server engine needs no file beside the program.
    if (UsaServer() || EsisteFile(v.strPercorsoDatabase)) {
        v.bAvvisoTransazione = true;
        ApriConnessione();
    } else {
        platform::MsgBox(QStringLiteral("DataBase non trovato"));
    }
}

bool VerificaAggiornamentoAvvio()
{
    const QString value = core::LeggiRegistro(core::HKEY_LOCAL_MACHINE,
                                              QStringLiteral("SOFTWARE\\Marnok\\") + NomeEseguibile(),
                                              QStringLiteral("AutoUpdate"))
                              .toString();
    if (value != QLatin1String("Yes"))
        return false;
    Variabili &v = vars();
    if (!v.objAggiornamento)
        v.objAggiornamento = createUpdater();
    if (!v.objAggiornamento)
        return false;
    v.objAggiornamento->prepare(QCoreApplication::applicationFilePath(), QStringLiteral("ZVQ"));
    if (v.objAggiornamento->available(false))
        return v.objAggiornamento->start();
    return false;
}

namespace {

std::unique_ptr<QLockFile> &blocco()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

enum class Istanza { Presa, GiaAperta, NonBloccabile };

// Holds the lock of this instance. Only a lock held by another running instance counts as
// "already open" (a lock left by an instance that died is taken over); a folder or lock file
// that cannot be made is a failure of its own, described in `errore`.
Istanza prendiIstanza(Errore *errore)
{
    if (blocco())
        return Istanza::Presa;
    const QString cartella = core::ProgramFolder();
    if (!QDir().mkpath(cartella)) {
        *errore = Errore(76, QStringLiteral("Impossibile trovare o creare il percorso ") + cartella);
        return Istanza::NonBloccabile;
    }
    auto lock = std::make_unique<QLockFile>(percorsoBlocco());
    // Only a lock whose process is gone counts as stale, however old it is.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        switch (lock->error()) {
        case QLockFile::LockFailedError:
            return Istanza::GiaAperta;
        case QLockFile::PermissionError:
            *errore = Errore(70, QStringLiteral("Permesso negato: ") + percorsoBlocco());
            return Istanza::NonBloccabile;
        default:
            *errore = Errore(75, QStringLiteral("Errore di accesso al percorso/file: ") + percorsoBlocco());
            return Istanza::NonBloccabile;
        }
    }
    blocco() = std::move(lock);
    return Istanza::Presa;
}

} // namespace

void caricaTraduzioneQt()
{
    static QTranslator *caricata = nullptr;
    if (caricata || !QCoreApplication::instance())
        return;
    auto *traduzione = new QTranslator(QCoreApplication::instance());
    if (traduzione->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(traduzione))
        caricata = traduzione;
    else
        delete traduzione;
}

QString percorsoBlocco()
{
    return core::ProgramFolder() + QStringLiteral("Vendaro_T11.lock");
}

void rilasciaIstanza()
{
    blocco().reset();
}

frmMain *avvia(int *codiceUscita)
{
    int unused = 0;
    int &code = codiceUscita ? *codiceUscita : unused;
    code = UscitaNormale;
    caricaTraduzioneQt();

    // A second instance is turned away before it touches the database or the settings.
    Errore errore;
    switch (prendiIstanza(&errore)) {
    case Istanza::Presa:
        // The folders the program keeps beside its database: pictures, guide and exports.
        for (const char *cartella : {"Images", "GuidaOnLine", "esporta"})
            QDir().mkpath(core::ProgramFolder() + QLatin1String(cartella));
        break;
    case Istanza::GiaAperta:
        platform::MsgBox(QStringLiteral("Applicazione già aperta!"), platform::MsgButtons::OkOnly,
                         platform::MsgIcon::Information);
        code = UscitaGiaAperta;
        return nullptr;
    case Istanza::NonBloccabile:
        core::ErroreGenerico(errore);
        code = UscitaSenzaBlocco;
        return nullptr;
    }

    const platform::CursoreAttesa attesa;
    core::ScriviRegistro(core::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Marnok\\Controls\\qvListBox"),
                         QStringLiteral("PercorsoEsporta"), core::PercorsoEsporta(), core::REG_SZ);
    // Every list of the program exports there.
    widgets::QV_ListBox::setDefaultExportFolder(core::PercorsoEsporta());

    // The window, still hidden, gets its toolbar pictures before the wait: the one wait lets
    // the window's pending messages run for the pictures as well, and the bands are laid out
    // after it, where the toolbars have always been placed.
    core::RegistraComandiPrincipali();
    auto *main = new frmMain;
    QObject::connect(main, &QObject::destroyed, [] { rilasciaIstanza(); });
    core::RiempiImmaginiToolbar(main);

    core::Attendi(0.2);

    core::InizializzaPercorsi();
    if (!core::vars().cnnDatabase.isValid() || !core::vars().cnnDatabase.isOpen()) {
        delete main;
        rilasciaIstanza();
        code = UscitaSenzaDatabase;
        return nullptr;
    }

    if (core::VerificaAggiornamentoAvvio()) {
        main->Unload();
        code = UscitaNormale;
        return nullptr;
    }

    // The window bar is always shown, whatever the section setting says.
    main->tlbLista->setVisible(core::LeggiImpostazione(QStringLiteral("PRINCIPALE"),
                                                       QStringLiteral("Barre.Finestre"),
                                                       QStringLiteral("SI"))
                               == QLatin1String("SI"));
    main->tlbLista->setVisible(true);
    core::DisponiBandeToolbar(main);
    main->BarraDiStato();
    main->RipristinaPosizione();
    main->show();
    main->ImpostaPannello(2, QStringLiteral("; log time: ")
                                 + platform::clock().now().time().toString(QStringLiteral("HH:mm:ss")));

    frmToolTips picture(main);
    picture.exec();
    return main;
}

int esegui()
{
    int code = UscitaNormale;
    if (!avvia(&code))
        return code;
    return QApplication::exec();
}

} // namespace core
