/*
 * Reads, writes and tests the data-link file and finds the editor program. readLinkFile decodes
 * the bytes according to any byte-order mark and returns the first meaningful line. writeLinkFile
 * builds the header, the comment and the text with CRLF ends and hands them to the platform's file
 * replacement. testConnection parses the text, stops early on a blank text, a malformed text or a
 * missing SQLite file, then opens the database under a fresh name and closes it again. linkOpens
 * chains reading and testing. editorProgram looks beside the executable, then in ../bin beside the
 * library, which it locates with dladdr.
 */
#include "lib/conncheck/collegamento.h"

#include "platform/db/connection.h"
#include "platform/ui/scritturafile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <dlfcn.h>
#include <sys/stat.h>

namespace qv_CConn {

// Info and above are enabled by default, so the debug note about a failing link appears only when
// a filter rule turns it on.
Q_LOGGING_CATEGORY(lcConnessione, "vendaro.conncheck", QtInfoMsg)

namespace {

const QString Header = QStringLiteral("[oledb]");
const QString Comment = QStringLiteral("; Everything after this line is an OLE DB initstring");

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

QString decode(const QByteArray &bytes)
{
    // A UTF-16 mark sets the byte order and is dropped, and a UTF-8 mark is dropped too; anything
    // else, the empty file included, is read as UTF-8.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

QString libraryFolder()
{
    Dl_info info{};
    // dladdr on a function of this library gives the path of the shared object that holds it, so
    // the folder follows the library rather than the executable; failure gives the empty text,
    // which editorProgram skips.
    if (::dladdr(reinterpret_cast<void *>(&editorProgram), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

} // namespace

std::optional<QString> readLinkFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    // Splitting on LF alone leaves a CR at the end of each CRLF line; trimmed() removes it with
    // the other outer whitespace.
    const QStringList lines = decode(file.readAll()).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        // Blank lines, lines opening with a semicolon and the header in any letter case are
        // skipped; the first other line is returned and any lines after it are ignored.
        if (line.isEmpty() || line.startsWith(u';') || line.compare(Header, Qt::CaseInsensitive) == 0)
            continue;
        return line;
    }
    // A readable file with no such line, an empty one included, gives the empty text rather than
    // nothing, so the caller can tell it from a read failure.
    return QString();
}

bool writeLinkFile(const QString &path, const QString &connectionText, QString *error)
{
    // Each of the three lines ends with CRLF and the whole is encoded as UTF-8; the replacement
    // call returns zero on success and an errno value otherwise, which strerror turns into the
    // message.
    const QByteArray content = (Header + QLatin1String("\r\n") + Comment + QLatin1String("\r\n")
                                + connectionText + QLatin1String("\r\n")).toUtf8();
    // Mode 0600 from the start, before anything is written into it.
    if (const int failure = platform::sostituisciFile(path, content, S_IRUSR | S_IWUSR)) {
        if (error)
            *error = systemError(failure);
        return false;
    }
    return true;
}

bool testConnection(const QString &connectionText, QString *error)
{
    // Every failure path goes through this lambda, which fills error only when a pointer was given
    // and always yields false.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (connectionText.trimmed().isEmpty())
        return fail(QStringLiteral("Il collegamento è vuoto."));
    // The parser's own message may quote a piece of a malformed password: not shown.
    const std::optional<db::ConnectionText> conn = db::ConnectionText::parse(connectionText);
    if (!conn)
        return fail(QStringLiteral("Il testo del collegamento non è valido."));
    // An SQLite link whose file is not a regular file fails here, before any driver is asked to
    // open, and therefore before anything could create the file.
    if (conn->engine() == db::Engine::SQLite && !QFileInfo(conn->file).isFile())
        return fail(QStringLiteral("Il file %1 non esiste.").arg(conn->file));

    // Each test registers under a new name, qv_CConn_prova_1, then _2 and so on, so it never
    // collides with another registered connection; the atomic counter keeps the numbers distinct
    // across threads.
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("qv_CConn_prova_%1").arg(++counter);
    db::OpenFailure failure = db::OpenFailure::None;
    const QSqlError opened = db::openDatabase(*conn, name, {}, &failure);
    // A valid QSqlError means the open failed. The failure kind picks the first line of the
    // message, and any kind not listed falls back to the driver's own text.
    if (opened.isValid()) {
        // What to do first, in the link's own terms; the engine's text below it.
        QString why;
        switch (failure) {
        case db::OpenFailure::Credentials:
            why = QStringLiteral("Il server non ha accettato l'utente o la password: correggerli nel "
                                 "collegamento.");
            break;
        case db::OpenFailure::Unreachable:
            why = QStringLiteral("Il server del database %1 non risponde: controllare che sia acceso e "
                                 "raggiungibile in rete, e il server e la porta del collegamento.")
                          .arg(conn->describe());
            break;
        case db::OpenFailure::WrongKey:
            why = QStringLiteral("La password non è corretta, oppure il file %1 non è un database: "
                                 "controllarli nel collegamento.").arg(conn->file);
            break;
        default:
            why = opened.driverText();
            break;
        }
        // The engine's text, when there is any, goes on a second line beneath the reason.
        if (!opened.databaseText().isEmpty())
            why += u'\n' + opened.databaseText();
        return fail(why);
    }
    db::closeDatabase(name);
    return true;
}

bool linkOpens(const QString &path, QString *error)
{
    QString why;
    const std::optional<QString> text = readLinkFile(path, &why);
    // The read failure is reported with the path and the system's reason only; the file's content
    // never enters the message.
    if (!text) {
        if (error)
            *error = QStringLiteral("Impossibile leggere %1: %2").arg(path, why);
        return false;
    }
    // An empty text read from the file reaches testConnection and fails there as an empty link.
    return testConnection(*text, error);
}

QString editorProgram()
{
    // Candidates are tried in order: the application folder (only when a QCoreApplication exists),
    // then ../bin beside the library. The first existing executable wins, with its path cleaned;
    // for example <build>/lib/../bin/EditaCollegamento becomes <build>/bin/EditaCollegamento.
    const QString name = QString::fromLatin1(EditorProgramName);
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    const QString libFolder = libraryFolder();
    if (!libFolder.isEmpty())
        folders << libFolder + QStringLiteral("/../bin");
    for (const QString &folder : folders) {
        const QFileInfo candidate(folder + u'/' + name);
        if (candidate.isFile() && candidate.isExecutable())
            return QDir::cleanPath(candidate.absoluteFilePath());
    }
    return name;
}

} // namespace qv_CConn
