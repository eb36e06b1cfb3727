/*
 * Copies files and creates folders, showing each failure in a box of its own, tests whether a file
 * exists, lets the user pick a JPEG, tests for a network route and hands a path to the desktop.
 * CopiaFile first runs AssicuraPercorso on both folders, then copies each matching file through
 * copiaUno, which writes to a temporary file that is renamed over the target. The internet test
 * lives in a function-local static: a test set through setInternetTest is used while it is
 * non-empty, otherwise the kernel's route tables under /proc are read.
 */
#include "app/core/fileutil.h"

#include "app/core/gestioneerrori.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace core {

namespace {

const QString TitoloCopia = QStringLiteral("Copia File  [Marnok Varazerozoz]");

Errore erroreDiSistema(int numero)
{
    // Pairs the errno value with the C library's text for it, decoded from the locale's encoding.
    return Errore(numero, QString::fromLocal8Bit(std::strerror(numero)));
}

void mostraErrore(const Errore &errore)
{
    // The box shows the number on one line and the description on the next.
    platform::MsgBox(QString::number(errore.numero) + QLatin1Char('\n') + errore.descrizione);
}

bool eCartella(const QString &percorso)
{
    return QFileInfo(percorso).isDir();
}

bool haCaratteriJolly(const QString &nome)
{
    return nome.contains(QLatin1Char('*')) || nome.contains(QLatin1Char('?'));
}

// Copies one file so that an existing target is replaced only by a complete copy: the bytes go
// to a temporary file beside the target, which is then renamed over it.
std::optional<Errore> copiaUno(const QString &origine, const QString &destinazione)
{
    QFile sorgente(origine);
    if (!sorgente.open(QIODevice::ReadOnly))
        return Errore(sorgente);
    QSaveFile copia(destinazione);
    if (!copia.open(QIODevice::WriteOnly))
        return Errore(copia);
    QByteArray blocco;
    // Reads 1 MiB (1 << 20 bytes) at a time. An empty read ends the loop both at end of file and
    // on a read error; sorgente.error() tells the two apart after the loop.
    while (!(blocco = sorgente.read(1 << 20)).isEmpty()) {
        if (copia.write(blocco) != blocco.size())
            return Errore(copia);
    }
    if (sorgente.error() != QFileDevice::NoError) {
        // Discards the temporary file, so an existing target keeps its old contents.
        copia.cancelWriting();
        return Errore(sorgente);
    }
    if (!copia.commit())
        return Errore(copia);
    // The copy takes the source's permission bits only once it has replaced the target.
    QFile::setPermissions(destinazione, sorgente.permissions());
    return std::nullopt;
}

} // namespace

QString TogliBarraFinale(const QString &percorso)
{
    return percorso.endsWith(QLatin1Char('/')) ? percorso.chopped(1) : percorso;
}

QString AggiungiBarraFinale(const QString &percorso)
{
    return percorso.endsWith(QLatin1Char('/')) ? percorso : percorso + QLatin1Char('/');
}

void AssicuraPercorso(QString &percorso)
{
    // Two characters or fewer are refused: "/a" has 2 and is rejected, and the text is left
    // unchanged.
    if (percorso.size() < 3) {
        platform::MsgBox(QStringLiteral("Inserire un Percorso completo e valido!"),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Critical);
        return;
    }
    percorso = TogliBarraFinale(percorso);

    const auto fallisci = [&percorso](const QString &parte, const Errore &errore) {
        platform::MsgBox(QStringLiteral("Punto di interruzione:   ") + parte + QLatin1Char('\n')
                             + QStringLiteral("Percorso da assicurare:  ") + percorso + QStringLiteral("\n\n")
                             + QStringLiteral("Errore Nr: ") + QString::number(errore.numero)
                             + QLatin1Char('\n') + QStringLiteral("Descritto come: ") + errore.descrizione,
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Critical,
                         QStringLiteral("Assicura Esistenza Path  [Marnok Varazerozoz]"));
    };

    // One level at a time from the left: "/a/b" is "/", "/a/" and "/a/b".
    qsizetype inizio = 0;
    while (true) {
        const qsizetype barra = percorso.indexOf(QLatin1Char('/'), inizio);
        // Each part keeps its slash, so the first part of an absolute path is the root "/", which
        // already exists and is skipped.
        const QString parte = barra < 0 ? percorso : percorso.left(barra + 1);
        if (!eCartella(parte)) {
            // Mode 0777 is narrowed by the process umask. errno is read straight after the call,
            // so the box shows the cause of this failure.
            if (::mkdir(QFile::encodeName(parte).constData(), 0777) != 0) {
                fallisci(parte, erroreDiSistema(errno));
                return;
            }
            // A part that mkdir reported as made but that is still not a folder is reported with
            // ENOTDIR's text.
            if (!eCartella(parte)) {
                fallisci(parte, erroreDiSistema(ENOTDIR));
                return;
            }
        }
        if (barra < 0)
            return;
        inizio = barra + 1;
    }
}

bool CopiaFile(QString &cartellaOrigine, QString &cartellaDestinazione, const QString &nomeFile,
               bool &sovrascrivi)
{
    AssicuraPercorso(cartellaOrigine);
    AssicuraPercorso(cartellaDestinazione);
    cartellaOrigine = AggiungiBarraFinale(cartellaOrigine);
    cartellaDestinazione = AggiungiBarraFinale(cartellaDestinazione);

    const bool jolly = haCaratteriJolly(nomeFile);
    if (!sovrascrivi && jolly) {
        // The question's default button is No; anything but Yes ends the copy before a file is
        // touched.
        if (platform::MsgBox(QStringLiteral("Per procedere con un carattere speciale [* o ?]\n"
                                            "è necessario abilitare la sovrascrittura.\n"
                                            "Procedere la copia con le eventuali sostituzioni dei file?"),
                             platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                             QString(), platform::DefaultNo)
            != platform::MsgResult::Yes)
            return false;
        sovrascrivi = true;
    }

    QStringList nomi;
    if (jolly) {
        // QDir name filters match regular files only, hidden ones included, sorted by name;
        // folders are never copied.
        nomi = QDir(cartellaOrigine).entryList({nomeFile}, QDir::Files | QDir::Hidden, QDir::Name);
    } else if (QFileInfo(cartellaOrigine + nomeFile).isFile()) {
        nomi << nomeFile;
    }
    if (nomi.isEmpty()) {
        platform::MsgBox(cartellaOrigine + nomeFile + QStringLiteral("\nFile inesistente"),
                         platform::MsgButtons::OkOnly, platform::MsgIcon::Information, TitoloCopia);
        return false;
    }

    for (const QString &nome : std::as_const(nomi)) {
        const QString origine = cartellaOrigine + nome;
        const QString destinazione = cartellaDestinazione + nome;
        if (QFileInfo::exists(destinazione)) {
            if (!sovrascrivi) {
                platform::MsgBox(cartellaDestinazione + nomeFile + QStringLiteral("\nGià esistente!"),
                                 platform::MsgButtons::OkOnly, platform::MsgIcon::Information, TitoloCopia);
                return false;
            }
            // A file onto itself would be emptied by the copy.
            if (QFileInfo(origine).canonicalFilePath() == QFileInfo(destinazione).canonicalFilePath()) {
                mostraErrore(erroreDiSistema(EINVAL));
                return false;
            }
        }
        // Files copied before a failure stay copied; the loop stops at the first failure and
        // returns false.
        if (const std::optional<Errore> errore = copiaUno(origine, destinazione)) {
            mostraErrore(*errore);
            return false;
        }
    }
    return true;
}

bool EsisteFileFS(const QString &percorso)
{
    if (percorso.isEmpty())
        return false;
    struct stat info
    {
    };
    // stat follows symbolic links, and S_ISREG is true only for a regular file, so a folder gives
    // false with no box.
    if (::stat(QFile::encodeName(percorso).constData(), &info) == 0)
        return S_ISREG(info.st_mode);
    const int numero = errno;
    // ENOENT and ENOTDIR only mean the path is absent, so they give false quietly; any other errno
    // is shown before returning false.
    if (numero != ENOENT && numero != ENOTDIR) {
        mostraErrore(erroreDiSistema(numero));
    }
    return false;
}

namespace {

InternetTest &testInternet()
{
    // Created on first use and shared by InternetConnesso and setInternetTest.
    static InternetTest test;
    return test;
}

// A default route through an interface other than loopback, in the kernel's IPv4 or IPv6 table.
bool rottaPredefinita()
{
    constexpr unsigned RtfUp = 0x1;
    QFile ipv4(QStringLiteral("/proc/net/route"));
    if (ipv4.open(QIODevice::ReadOnly)) {
        // The first line is the table's column heading.
        ipv4.readLine(); // heading
        while (!ipv4.atEnd()) {
            // Fields are interface, destination, gateway and flags, in hex; destination "00000000"
            // is the IPv4 default route.
            const QList<QByteArray> campi = ipv4.readLine().simplified().split(' ');
            if (campi.size() < 4 || campi[0] == "lo")
                continue;
            if (campi[1] == "00000000" && (campi[3].toUInt(nullptr, 16) & RtfUp))
                return true;
        }
    }
    QFile ipv6(QStringLiteral("/proc/net/ipv6_route"));
    if (ipv6.open(QIODevice::ReadOnly)) {
        const QByteArray zero(32, '0');
        while (!ipv6.atEnd()) {
            const QList<QByteArray> campi = ipv6.readLine().simplified().split(' ');
            if (campi.size() < 10 || campi[9] == "lo")
                continue;
            // Field 0 is the destination, 1 the prefix length, 8 the flags and 9 the interface; a
            // default route has an all-zero destination with prefix length 00.
            if (campi[0] == zero && campi[1] == "00" && (campi[8].toUInt(nullptr, 16) & RtfUp))
                return true;
        }
    }
    return false;
}

} // namespace

QString ScegliFileJpeg()
{
    const QString percorso = platform::fileChooser().openFile(
        QStringLiteral("Apertura Immagini Jpeg"), QString(),
        QStringLiteral("Immagini Jpeg .jpg (*.[jJ][pP][gG] *.[jJ][pP][eE][gG])"));
    if (percorso.isEmpty())
        return {};
    // The dialog's filter is checked again on the lower-cased suffix, so any other kind of file
    // gives an empty result.
    const QString estensione = QFileInfo(percorso).suffix().toLower();
    if (estensione != QLatin1String("jpg") && estensione != QLatin1String("jpeg"))
        return {};
    return percorso;
}

bool InternetConnesso()
{
    // A std::function is true only when it holds a callable, so an empty test falls back to the
    // route tables.
    if (testInternet())
        return testInternet()();
    return rottaPredefinita();
}

InternetTest setInternetTest(InternetTest test)
{
    // std::exchange stores the new test and hands back the one it replaces, so a caller can
    // restore it afterwards.
    return std::exchange(testInternet(), std::move(test));
}

void ApriDocumento(const QString &destinazione)
{
    platform::shellOpener().open(destinazione);
}

} // namespace core
