/*
 * Writes files so that a failure leaves what was there as it was, and tells the user why in
 * Italian. A write goes into a fresh hidden file beside the target, created with O_EXCL, is forced
 * to disk, and is then renamed over the target. Before that, destinazioneNonSostituibile refuses
 * targets that are not regular files, and destinazioneFinale follows links so the file they lead
 * to is the one replaced. The probes provaScrittura and provaSpazio try an open or an allocation
 * and leave nothing behind, for writers that report no cause of their own. Errors travel as errno
 * numbers, which ErroreFile::diSistema turns into a sentence from fraseErroreFile plus the
 * system's text.
 */
#include "platform/ui/scritturafile.h"

#include "platform/ui/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A new, empty file beside `destinazione`, open for writing; -1 with errno set when none can be
// made. Its mode is `modo` less the user's file-creation mask, as a new file of any program.
int fileAccanto(const QString &destinazione, QByteArray *nome, int modo = 0666)
{
    const QFileInfo info(destinazione);
    // The name is the target's own with a leading dot, in the same folder: /data/conti.txt gives
    // /data/.conti.txt. followed by a random base-36 suffix. Staying in the same folder keeps the
    // later rename within one file system.
    const QByteArray base = QFile::encodeName(info.path() + QStringLiteral("/.") + info.fileName());
    // O_EXCL makes a clash with any existing name, a link included, fail with EEXIST, and only
    // that error retries with a new suffix; any other error returns at once. After 100 clashes the
    // result is -1 with errno still EEXIST.
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        *nome = base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(nome->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool scriviTutto(int fd, const QByteArray &dati)
{
    // write may take fewer bytes than asked, so the loop resumes from the count already written.
    // EINTR retries, and a return of 0 becomes EIO so the caller still has an errno to report.
    for (qsizetype scritti = 0; scritti < dati.size();) {
        const ssize_t n = ::write(fd, dati.constData() + scritti, size_t(dati.size() - scritti));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        scritti += n;
    }
    return true;
}

} // namespace

ErroreFile ErroreFile::diSistema(int numero)
{
    // The sentence carries the advice for a file the user chose; delProgramma rewrites it for a
    // file the program names.
    return {numero, fraseErroreFile(numero), QString::fromLocal8Bit(std::strerror(numero))};
}

QString ErroreFile::testo() const
{
    // For example, ENOSPC gives the disk-full sentence, a blank line, "Dettaglio: " and the
    // strerror text; a refusal has no system text and shows only its sentence.
    return sistema.isEmpty() ? frase : frase + QStringLiteral("\n\nDettaglio: ") + sistema;
}

ErroreFile ErroreFile::delProgramma() const
{
    ErroreFile errore = *this;
    // A refusal keeps numero 0, so it needs a sentence of its own; any other failure is rewritten
    // from its number with Scelta::Programma, keeping numero and sistema.
    errore.frase = nonOrdinario
                       ? QStringLiteral("Al suo posto c'è una cartella, un dispositivo o una pipe (o un "
                                        "collegamento a uno di questi), che non viene sostituito: spostarlo "
                                        "altrove o chiedere all'amministratore del computer di farlo, poi "
                                        "riprovare.")
                       : fraseErroreFile(numero, Scelta::Programma);
    return errore;
}

QString fraseErroreFile(int numero, Scelta scelta)
{
    // A file the program names itself cannot be saved elsewhere: its advice is what the user can
    // do at that place.
    const bool programma = scelta == Scelta::Programma;
    // ENOSPC and EDQUOT share their sentences, as do EACCES and EPERM; EBUSY and ETXTBSY give one
    // sentence whoever chose the file; any unlisted number falls to default.
    switch (numero) {
    case ENOSPC:
    case EDQUOT:
        if (programma)
            return QStringLiteral("Il disco è pieno: liberare spazio sul disco, poi riprovare.");
        return QStringLiteral("Il disco è pieno: liberare spazio o salvare su un altro disco, poi "
                              "riprovare.");
    case EFBIG:
        if (programma)
            return QStringLiteral("Il file è troppo grande per il disco o per i limiti dell'utente: "
                                  "liberare spazio o chiedere all'amministratore del computer di alzare i "
                                  "limiti, poi riprovare.");
        return QStringLiteral("Il file è troppo grande per il disco o per i limiti dell'utente: salvarlo "
                              "su un altro disco, poi riprovare.");
    case ENOENT:
        if (programma)
            return QStringLiteral("La cartella non esiste più: chiudere e riaprire il programma, che la "
                                  "crea, poi riprovare.");
        return QStringLiteral("La cartella scelta non esiste: sceglierne una esistente o crearla, poi "
                              "riprovare.");
    case ENOTDIR:
        if (programma)
            return QStringLiteral("Una parte del percorso non è una cartella ma un file: spostarlo "
                                  "altrove o chiedere all'amministratore del computer di farlo, poi "
                                  "riprovare.");
        return QStringLiteral("Una parte del percorso scelto non è una cartella: scegliere una cartella "
                              "esistente, poi riprovare.");
    case EISDIR:
        if (programma)
            return QStringLiteral("Al posto del file c'è una cartella: spostarla altrove o chiedere "
                                  "all'amministratore del computer di farlo, poi riprovare.");
        return QStringLiteral("Il nome scelto è quello di una cartella: scegliere un nome di file.");
    case EACCES:
    case EPERM:
        if (programma)
            return QStringLiteral("Non si hanno i permessi per scrivere nella cartella o sul file: "
                                  "chiedere i permessi all'amministratore del computer, poi riprovare.");
        return QStringLiteral("Non si hanno i permessi per scrivere nella cartella o sul file scelto: "
                              "scegliere un'altra cartella o chiedere i permessi all'amministratore del "
                              "computer.");
    case EROFS:
        if (programma)
            return QStringLiteral("Il disco si può solo leggere: chiedere all'amministratore del computer "
                                  "di renderlo scrivibile, poi riprovare.");
        return QStringLiteral("Il disco scelto si può solo leggere: salvare su un altro disco.");
    case ENAMETOOLONG:
        if (programma)
            return QStringLiteral("Il percorso del file è troppo lungo: chiedere all'amministratore del "
                                  "computer di spostare la cartella del programma in un percorso più "
                                  "breve.");
        return QStringLiteral("Il nome o il percorso del file è troppo lungo: sceglierne uno più breve.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Il file è in uso: chiudere il programma che lo usa, poi riprovare.");
    case EIO:
        if (programma)
            return QStringLiteral("Il disco non ha risposto alla scrittura: controllare che sia "
                                  "collegato, poi riprovare.");
        return QStringLiteral("Il disco non ha risposto alla scrittura: controllare che sia collegato o "
                              "salvare su un altro disco.");
    default:
        if (programma)
            return QStringLiteral("Il file non può essere scritto: riprovare e, se l'errore si ripete, "
                                  "rivolgersi all'amministratore del computer.");
        return QStringLiteral("Il file non può essere scritto: controllare il percorso scelto e "
                              "riprovare.");
    }
}

std::optional<ErroreFile> destinazioneNonSostituibile(const QString &percorso, Scelto scelto)
{
    struct stat info
    {
    };
    // stat follows links, so a link to a folder is judged by the folder; a path that does not
    // exist or cannot be stat'ed is not refused here.
    if (::stat(QFile::encodeName(percorso).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return std::nullopt;
    const QString frase
        = scelto == Scelto::Cartella
              ? QStringLiteral("Nella cartella scelta questo nome non è quello di un file ordinario (è una "
                               "cartella, un dispositivo, una pipe o un collegamento a uno di questi) e non "
                               "viene sostituito: scegliere un'altra cartella.")
              : QStringLiteral("Il nome scelto non è quello di un file ordinario (è una cartella, "
                               "un dispositivo, una pipe o un collegamento a uno di questi) e non "
                               "viene sostituito: scegliere un altro nome.");
    // numero 0 and an empty sistema mark this as the program's own refusal, and nonOrdinario lets
    // delProgramma choose its sentence.
    return ErroreFile{0, frase, QString(), true};
}

bool rifiutaNonOrdinario(const QString &percorso, const QString &titolo, Scelto scelto)
{
    const std::optional<ErroreFile> rifiuto = destinazioneNonSostituibile(percorso, scelto);
    if (rifiuto)
        MsgBox(percorso + u'\n' + rifiuto->frase, MsgButtons::OkOnly, MsgIcon::Exclamation, titolo);
    return rifiuto.has_value();
}

bool confermaSostituzione(const QString &percorso, const QString &titolo, const QString &premessa)
{
    QString testo = percorso + u'\n';
    if (!premessa.isEmpty())
        testo += premessa + u'\n';
    testo += QStringLiteral("Proseguire con la sostituzione?");
    // DefaultNo makes Return answer No; with the real prompter, closing the box any other way also
    // returns No, the last answer of YesNo.
    return MsgBox(testo, MsgButtons::YesNo, MsgIcon::Question, titolo, DefaultNo) == MsgResult::Yes;
}

std::optional<ErroreFile> provaScrittura(const QString &percorso)
{
    // The file a link leads to is tried, never the link: a file made to try and removed again
    // would otherwise take the link's place.
    const QByteArray nome = QFile::encodeName(destinazioneFinale(percorso));
    struct stat info
    {
    };
    // Whether the file existed decides whether the probe removes what open may create, so only a
    // file made by the probe itself is unlinked.
    const bool esisteva = ::stat(nome.constData(), &info) == 0;
    // Non-blocking, so that a pipe without a reader answers instead of waiting for one.
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return ErroreFile::diSistema(errno);
    ::close(fd);
    if (!esisteva)
        ::unlink(nome.constData());
    return std::nullopt;
}

QString destinazioneFinale(const QString &percorso)
{
    QFileInfo file(percorso);
    // At most 40 hops, so a loop of links ends; symLinkTarget gives an absolute path, so each hop
    // is resolved on its own.
    for (int salti = 0; salti < 40 && file.isSymLink(); ++salti)
        file.setFile(file.symLinkTarget());
    return file.filePath();
}

std::optional<ErroreFile> provaSpazio(const QString &destinazione, qint64 byte)
{
    QByteArray nome;
    // Mode 0600 keeps the probe file to the user for the short time it exists.
    const int fd = fileAccanto(destinazione, &nome, 0600);
    if (fd < 0)
        return ErroreFile::diSistema(errno);
    // Taken, not written: the answer of a full disk or of the user's limits, without the time of
    // writing a large file.
    int numero = byte > 0 ? ::posix_fallocate(fd, 0, off_t(byte)) : 0;
    // A failing close is reported only when the allocation succeeded, so the first error is the
    // one returned.
    if (::close(fd) != 0 && numero == 0)
        numero = errno;
    ::unlink(nome.constData());
    if (numero != 0)
        return ErroreFile::diSistema(numero);
    return std::nullopt;
}

std::optional<ErroreFile> creaFileNuovo(const QString &cartella, const QString &nome,
                                        const QString &estensione, QString *percorso)
{
    const QDir dir(cartella);
    // For example, nome "fattura" with estensione ".pdf" tries fattura.pdf, fattura_2.pdf,
    // fattura_3.pdf and so on up to fattura_9999.pdf; only EEXIST moves on to the next number.
    for (int numero = 1; numero < 10000; ++numero) {
        const QString candidato = dir.filePath(
            nome + (numero > 1 ? QStringLiteral("_%1").arg(numero) : QString()) + estensione);
        // Made only where nothing is, not even a link.
        const int fd = ::open(QFile::encodeName(candidato).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        *percorso = candidato;
        if (fd >= 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (errno != EEXIST)
            return ErroreFile::diSistema(errno);
    }
    // All 9999 names are taken, and this is reported as EEXIST.
    return ErroreFile::diSistema(EEXIST);
}

std::optional<ErroreFile> creaFileAccanto(const QString &destinazione, QString *percorso, int modo)
{
    QByteArray nome;
    const int fd = fileAccanto(destinazione, &nome, modo);
    if (fd < 0)
        return ErroreFile::diSistema(errno);
    ::close(fd);
    *percorso = QFile::decodeName(nome);
    return std::nullopt;
}

int sostituisciFile(const QString &destinazione, const QByteArray &dati, std::optional<int> modo)
{
    // The permissions the file ends with, set before the data go in whatever the user's
    // file-creation mask: the ones asked for, or those of the file replaced.
    std::optional<int> permessi = modo;
    struct stat esistente
    {
    };
    // Without a requested mode, an existing file's permission bits carry over, setuid, setgid and
    // sticky included (07777); a new target gets none, so it keeps its creation mode less the
    // mask.
    if (!permessi && ::stat(QFile::encodeName(destinazione).constData(), &esistente) == 0)
        permessi = int(esistente.st_mode & 07777);

    QByteArray temporaneo;
    // The creation mode is the requested one or 0666; when permissions are known, the fchmod that
    // follows sets them whatever the mask.
    const int fd = fileAccanto(destinazione, &temporaneo, modo.value_or(0666));
    if (fd < 0)
        return errno;
    // The data reach the disk before the name moves: a full disk says so here, not later.
    bool ok = (!permessi || ::fchmod(fd, mode_t(*permessi)) == 0) && scriviTutto(fd, dati)
              && ::fsync(fd) == 0;
    int numero = ok ? 0 : errno;
    // close can report a write error that was deferred, so it is checked, but it replaces numero
    // only when nothing failed before.
    if (::close(fd) != 0 && ok) {
        ok = false;
        numero = errno;
    }
    // rename replaces the target in one step, so readers see either the old file or the complete
    // new one; a link standing at destinazione is itself replaced.
    if (ok && ::rename(temporaneo.constData(), QFile::encodeName(destinazione).constData()) != 0) {
        ok = false;
        numero = errno;
    }
    // On any failure the new file is removed, so nothing is left beside the target.
    if (!ok)
        ::unlink(temporaneo.constData());
    return numero;
}

std::optional<ErroreFile> scriviFile(const QString &percorso, const QByteArray &dati)
{
    // A refused target is returned as it is, with numero 0 and nonOrdinario set.
    if (std::optional<ErroreFile> rifiuto = destinazioneNonSostituibile(percorso))
        return rifiuto;
    // The end of the link chain is replaced, so the links lead to the new contents; since no mode
    // is passed, an existing file keeps its permissions.
    if (const int numero = sostituisciFile(destinazioneFinale(percorso), dati))
        return ErroreFile::diSistema(numero);
    return std::nullopt;
}

} // namespace platform
