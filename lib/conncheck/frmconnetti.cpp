/*
 * Runs the data-link check and the wait dialog that surrounds it. Avvia catches whatever avvia
 * throws. avvia makes the link folder level by level, creates an empty private link file when none
 * exists, and tests the link. A failed test always starts the editor on the file, and the first
 * failure also shows the dialog modally until the user retries, cancels or closes it. The one
 * instance lives behind a guarded static pointer and is deleted by a post routine at application
 * exit or by releaseInstance. The two flags that the buttons set are never cleared, and they
 * decide what avvia does after the dialog closes and on later calls.
 */
#include "lib/conncheck/frmconnetti.h"

#include "ui_frmconnetti.h"

#include "lib/conncheck/collegamento.h"
#include "platform/ui/prompter.h"
#include "platform/ui/shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QStyle>
#include <QWindow>

#include <cerrno>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv_CConn {

namespace {

const QString BoxTitle = QStringLiteral("qv_CConn");

// The QPointer turns null whenever the dialog is deleted, by any route, so instance() builds a new
// one and releaseAtExit deletes nothing twice.
QPointer<frmConnetti> &libraryInstance()
{
    static QPointer<frmConnetti> dialog;
    return dialog;
}

// The instance outlives every check but not the application that owns its window.
void releaseAtExit()
{
    delete libraryInstance().data();
}

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// Anything of that name, folder or file, as a search for folders finds both.
bool pathExists(QString path)
{
    // A trailing slash is dropped, except from "/" itself, because stat on "a/b/" fails when b is
    // a file; as "a/b" the name counts whatever it is.
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    struct stat info{};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

frmConnetti::frmConnetti()
    : ui(std::make_unique<Ui::frmConnetti>())
{
    setObjectName(QStringLiteral("frmConnetti"));
    ui->setupUi(this);
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    connect(ui->cmdConnetti, &QPushButton::clicked, this, &frmConnetti::cmdConnetti_Click);
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &frmConnetti::cmdAnnulla_Click);
}

frmConnetti::~frmConnetti() = default;

frmConnetti &frmConnetti::instance()
{
    QPointer<frmConnetti> &dialog = libraryInstance();
    if (!dialog) {
        // The post routine is registered once per process, even though releaseInstance can cause
        // the instance to be rebuilt many times.
        static bool routineAdded = false;
        if (!routineAdded) {
            qAddPostRoutine(releaseAtExit);
            routineAdded = true;
        }
        dialog = new frmConnetti();
    }
    return *dialog;
}

void frmConnetti::releaseInstance()
{
    QPointer<frmConnetti> &dialog = libraryInstance();
    // Only a hidden dialog is deleted; when the instance is visible the call leaves it in place
    // and does nothing.
    if (dialog && !dialog->isVisible())
        delete dialog.data();
}

QString frmConnetti::Avvia()
{
    // A component never lets an error reach its host.
    try {
        return avvia();
    } catch (const std::exception &e) {
        platform::prompter().msgBox(QString::fromLocal8Bit(e.what()), platform::MsgButtons::OkOnly,
                                    platform::MsgIcon::Critical, BoxTitle);
    } catch (...) {
        platform::prompter().msgBox(QStringLiteral("Errore imprevisto."), platform::MsgButtons::OkOnly,
                                    platform::MsgIcon::Critical, BoxTitle);
    }
    // After either kind of exception a box has been shown, and the host receives the same empty
    // text as after a failed check.
    return {};
}

QString frmConnetti::avvia()
{
    QString result;
    const QString folder = PercorsoDataLinks();
    QString error;
    if (!CreaPercorso(folder, &error)) {
        platform::prompter().msgBox(error, platform::MsgButtons::OkOnly, platform::MsgIcon::Critical,
                                    BoxTitle);
        return {};
    }
    const QString file = folder + QLatin1String(LinkFileName);
    // The empty file is made only when no regular file has the name; if a folder holds that name,
    // creation is attempted and fails with EEXIST, and the error is reported in a box.
    if (!EsisteFile(file) && !CreaFileVuoto(file, &error)) {
        platform::prompter().msgBox(error, platform::MsgButtons::OkOnly, platform::MsgIcon::Critical,
                                    BoxTitle);
        return {};
    }

    // ProvaConnessione starts the editor whenever the link fails, so the editor is already running
    // before the dialog shows.
    if (ProvaConnessione(file)) {
        // A retry from the dialog that succeeded also ends the dialog's first check.
        if (isVisible())
            done(QDialog::Accepted);
        return file;
    }
    // Only the first failing check on an instance shows the dialog. Later checks, and retries from
    // Connetti (which sets m_mostrato before calling in), return the empty text at once, with the
    // editor already started.
    if (!m_mostrato) {
        // The dialog stays above the host's window, which gets the activation back afterwards.
        QPointer<QWidget> owner = QApplication::activeWindow();
        if (owner && owner != this && owner->windowHandle()) {
            // winId() creates the native window, so that windowHandle() is not null when the
            // transient parent is set.
            winId();
            windowHandle()->setTransientParent(owner->windowHandle());
        }
        // exec() blocks in a nested event loop; inside it, Connetti retries through Avvia, and
        // Annulla or the close box ends the loop.
        exec();
        if (owner && owner->isVisible())
            owner->activateWindow();
        m_mostrato = true;
        // After a cancel no further test is made. After the close box the link is tested once
        // more, which starts the editor again if it still fails. A retry that succeeded inside
        // exec returned its path to the click handler, so this outer test runs again to return the
        // path here.
        if (!m_annullato && ProvaConnessione(file))
            result = file;
    }
    return result;
}

QString frmConnetti::GetSpecialfolder(qint32 CSIDL)
{
    if (CSIDL == CSIDL_PROGRAM_FILES)
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {};
}

QString frmConnetti::PercorsoDataLinks()
{
    QString folder = GetSpecialfolder(CSIDL_PROGRAM_FILES);
    // For example, a data location of <data> gives <data>/Common Files/SYSTEM/ole db/Data Links/,
    // always with a trailing slash for the file name to be appended.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("Common Files/SYSTEM/ole db/Data Links/");
}

bool frmConnetti::CreaPercorso(const QString &path, QString *error)
{
    QString target = path;
    if (target.endsWith(u'/'))
        target.chop(1);
    // From the outermost level down, each missing folder in turn.
    QString reached;
    // Splitting an absolute path gives an empty first part, so the levels tried are "/", then
    // "/d/", then "/d/Common Files/" and so on for "/d/Common Files".
    const QStringList parts = target.split(u'/');
    for (const QString &part : parts) {
        reached += part + u'/';
        if (pathExists(reached))
            continue;
        // With mode 0777 the final mode is left to the umask; errno is read at once, before
        // anything else can change it.
        if (::mkdir(QFile::encodeName(reached).constData(), 0777) != 0) {
            const int number = errno;
            QString shown = reached;
            // The message shows the folder without its trailing slash.
            shown.chop(1);
            *error = QStringLiteral("Impossibile creare la cartella \"%1\": %2")
                         .arg(shown, systemError(number));
            return false;
        }
    }
    return true;
}

bool frmConnetti::EsisteFile(const QString &path) const
{
    // Only a file counts, as in a search for files by name.
    struct stat info{};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool frmConnetti::CreaFileVuoto(const QString &path, QString *error)
{
    // The editor will keep a password in it: private from the start.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // O_EXCL fails when anything already has the name, and O_NOFOLLOW refuses a final symbolic
    // link; fchmod sets 0600 again because the umask may clear bits of the mode given to open.
    if (fd < 0 || ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        // errno is saved before close() can overwrite it.
        const int number = errno;
        if (fd >= 0)
            ::close(fd);
        *error = QStringLiteral("Impossibile creare il file \"%1\": %2").arg(path, systemError(number));
        return false;
    }
    ::close(fd);
    return true;
}

bool frmConnetti::ProvaConnessione(const QString &file)
{
    QString why;
    if (linkOpens(file, &why))
        return true;
    // The reason goes to the library's category at debug level; the link text is never logged.
    qCDebug(lcConnessione).noquote() << "Il collegamento non si apre:" << why;
    QString path = file;
    Connetti(&path);
    return false;
}

bool frmConnetti::Connetti(QString *percUDL)
{
    const QString program = editorProgram();
    // The editor receives the file as its only argument and starts in the root folder. A failed
    // start is only logged, and Connetti returns true in either case.
    if (!platform::programStarter().start(program, {*percUDL}, QDir::rootPath()))
        qCWarning(lcConnessione).noquote() << "Impossibile avviare" << program;
    return true;
}

void frmConnetti::cmdConnetti_Click()
{
    // The flag is set before the retry so that this nested Avvia never enters a second exec; on
    // success the nested call closes the dialog with Accepted.
    m_mostrato = true;
    Avvia();
}

void frmConnetti::cmdAnnulla_Click()
{
    // The flag makes avvia skip its last test once exec returns; it is never cleared on this
    // instance.
    m_annullato = true;
    done(QDialog::Rejected);
}

} // namespace qv_CConn
