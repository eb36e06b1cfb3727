/*
 * Switches the process to the it_IT.UTF-8 locale while a LocaleItaliana lives. The constructor
 * first saves the environment variables and the C locale name, which the destructor puts back. It
 * then tries the system's own locale; when the system has none, it builds one with localedef under
 * a per-run root folder and points LOCPATH at it. isActive and problem report the outcome.
 */
#include "platform/db/testsupport/localeitaliana.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <clocale>
#include <cstdlib>

namespace db::testing {

namespace {

constexpr char Nome[] = "it_IT.UTF-8";
const char *const Variabili[] = {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE", "LOCPATH"};

bool imposta()
{
    // With "" setlocale reads LANG, LC_ALL and LOCPATH from the environment, so it must run after
    // the qputenv calls. A null return means the named locale could not be loaded.
    return std::setlocale(LC_ALL, "") != nullptr;
}

} // namespace

LocaleItaliana::LocaleItaliana()
{
    // The returned name is copied into a QByteArray, because a later setlocale call may overwrite
    // the buffer it points to.
    m_previous = std::setlocale(LC_ALL, nullptr);
    // Each variable is saved with whether it was set at all, so the destructor can unset one that
    // was absent rather than leave it set to an empty value.
    for (const char *nome : Variabili)
        m_saved.push_back({nome, {qEnvironmentVariableIsSet(nome), qgetenv(nome)}});
    qputenv("LANG", Nome);
    qputenv("LC_ALL", Nome);
    qputenv("LC_MESSAGES", Nome);
    qputenv("LANGUAGE", "it");
    if (imposta()) {
        m_active = true;
        return;
    }
    // The system has no such locale: one of the test's own, made once per test folder.
    const QString radice = qEnvironmentVariable("VENDARO_TEST_ROOT", QDir::tempPath());
    const QString cartella = radice + QStringLiteral("/locale");
    const QString locale = cartella + u'/' + QLatin1String(Nome);
    // A locale already built there by an earlier test, with its LC_MESSAGES present, is reused
    // without running localedef again.
    if (!QFileInfo::exists(locale + QStringLiteral("/LC_MESSAGES"))) {
        QDir().mkpath(cartella);
        QProcess localedef;
        localedef.setProcessChannelMode(QProcess::MergedChannels);
        // -c: the sources' warnings do not keep it from being written.
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("it_IT"),
                         QStringLiteral("-f"), QStringLiteral("UTF-8"), locale});
        // Success is judged by the LC_CTYPE file appearing, not by the exit status, and the wait
        // is at most 120 seconds. The merged output goes into the problem text.
        if (!localedef.waitForFinished(120000) || !QFileInfo::exists(locale + QStringLiteral("/LC_CTYPE"))) {
            m_problem = QStringLiteral("localedef non ha creato %1 (manca il pacchetto locales?): %2")
                                .arg(locale, QString::fromLocal8Bit(localedef.readAll()));
            return;
        }
    }
    // LOCPATH is set only once the built locale exists; setlocale is then tried a second time
    // against that folder.
    qputenv("LOCPATH", QFile::encodeName(cartella));
    m_active = imposta();
    if (!m_active)
        m_problem = QStringLiteral("setlocale non accetta %1 da %2").arg(QLatin1String(Nome), cartella);
}

LocaleItaliana::~LocaleItaliana()
{
    // Each saved variable is either restored to its old value or unset again. The C locale goes
    // back last, after the environment.
    for (const auto &[nome, valore] : m_saved) {
        if (valore.first)
            qputenv(nome, valore.second);
        else
            qunsetenv(nome);
    }
    std::setlocale(LC_ALL, m_previous.constData());
}

} // namespace db::testing
