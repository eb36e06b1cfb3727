/*
 * Holds the program's shared state and the small helpers around it: the working folder, per-user
 * INI settings, registry settings under a fixed key, unique codes, text and keystroke filters, and
 * conversions between dates, eight-digit yyyymmdd numbers and dd/mm/yyyy text. The shared
 * Variabili is one function-local object that reset replaces wholesale, and ADOjetInstallato swaps
 * its connection for the length of a scope. GeneraCodice keeps its own record of the codes given
 * in the current second, covering only this running program.
 */
#include "app/core/generale.h"

#include "app/core/adojet_conn.h"

#include "app/core/crypt.h"
#include "platform/ui/system.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <bitset>
#include <cfenv>
#include <cmath>
#include <cstdlib>

namespace core {

Variabili &vars()
{
    // Made on first use and shared by every caller from then on.
    static Variabili state;
    return state;
}

void reset()
{
    // Every field returns to its default; the connection owned by objADOjet is released.
    vars() = Variabili();
}

// Puts the new connection in the shared state and keeps the previous one; the destructor moves it
// back, so nested installations restore in reverse order.
ADOjetInstallato::ADOjetInstallato(std::unique_ptr<ADOjet_Conn> nuovo)
    : m_precedente(std::exchange(vars().objADOjet, std::move(nuovo)))
    , m_installato(ado())
{
}

ADOjetInstallato::ADOjetInstallato(const QSqlDatabase &connessione)
    : ADOjetInstallato(std::make_unique<ADOjet_Conn>())
{
    // The delegated constructor has already installed the new connection, so Connetti works on the
    // one now shared.
    m_installato->Connetti(connessione);
}

ADOjetInstallato::~ADOjetInstallato()
{
    vars().objADOjet = std::move(m_precedente);
}

QString ProgramFolder()
{
    QString folder = qEnvironmentVariable("VENDARO_HOME");
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                 + QStringLiteral("/Vendaro");
    }
    // The folder is made absolute, uses '/' and ends with '/', so a file name can be appended
    // directly.
    folder = QDir::fromNativeSeparators(QFileInfo(folder).absoluteFilePath());
    if (!folder.endsWith(u'/'))
        folder.append(u'/');
    return folder;
}

namespace {

QSettings userSettings(const QString &appName)
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vendaro"), appName);
}

QString settingKey(const QString &section, const QString &key)
{
    // QSettings reads '/' as a group separator, so each section becomes an INI group.
    return section + u'/' + key;
}

} // namespace

QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue)
{
    return userSettings(appName).value(settingKey(section, key), defaultValue).toString();
}

void SaveSetting(const QString &appName, const QString &section, const QString &key,
                 const QString &value)
{
    QSettings settings = userSettings(appName);
    settings.setValue(settingKey(section, key), value);
}

namespace {

// The random parts already given out with the current key prefix (machine, date, time).
struct IssuedKeys
{
    QString prefix;
    // Bit n marks part n as given; bit 0 stays clear since parts run 1 to 999.
    std::bitset<1000> used;
    int count = 0;
};

int drawRandomPart()
{
    // The rounding mode is process-wide, so it is set for this one rounding and then put back.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST); // halves to the even neighbour
    const double drawn = std::nearbyint(platform::randomSource().uniform() * 998.0 + 1.0);
    std::fesetround(previous);
    return qBound(1, int(drawn), 999);
}

// A random part not yet given with this prefix. A few draws find one almost always;
// when they do not, the next free number after the last draw is taken.
int freshRandomPart(const IssuedKeys &issued)
{
    int candidate = 1;
    for (int attempt = 0; attempt < 32; ++attempt) {
        candidate = drawRandomPart();
        if (!issued.used.test(candidate))
            return candidate;
    }
    // Walks 1 to 999 cyclically, 999 being followed by 1; it ends because the caller asks only
    // while fewer than 999 parts are used.
    while (issued.used.test(candidate))
        candidate = candidate % 999 + 1;
    return candidate;
}

} // namespace

QString GeneraCodice()
{
    static IssuedKeys issued;

    // The machine id is a 32-bit number read as signed, written without its sign.
    const qint32 serial = qint32(platform::machineId().volumeSerial().value_or(0));
    // Widening before llabs keeps the most negative 32-bit value positive; a serial that reads as
    // -5 is written 5, and a missing one gives 0.
    const QString machine = QString::number(std::llabs(qint64(serial)));

    for (;;) {
        const QDateTime now = platform::clock().now();
        const QDate d = now.date();
        const QTime t = now.time();
        const QString prefix = machine
                + QString::asprintf("-%04d%02d%02d-%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(),
                                    t.minute(), t.second());
        // A new second or machine id starts an empty record, so parts may repeat across seconds
        // but not within one.
        if (prefix != issued.prefix) {
            issued.prefix = prefix;
            issued.used.reset();
            issued.count = 0;
        }
        if (issued.count < 999) {
            const int part = freshRandomPart(issued);
            issued.used.set(part);
            ++issued.count;
            // The part is zero-padded to three digits: 42 is written 042.
            return prefix + QString::asprintf("-%03d", part);
        }
        // Every key of this second is given: wait for the clock to move on.
        platform::waiter().wait(0.01);
    }
}

QString DoppiApici(const QString &testo)
{
    QString quoted = testo;
    // Each single quote becomes two: l'anno becomes l''anno.
    return quoted.replace(u'\'', QStringLiteral("''"));
}

qint16 FiltraTastoCodice(qint16 KeyAscii)
{
    // Kept: backspace (8), '-', '_', digits and ASCII letters; any other key becomes 0.
    const bool kept = KeyAscii == 8 || KeyAscii == 45 || KeyAscii == 95
                      || (KeyAscii >= 48 && KeyAscii <= 57) || (KeyAscii >= 65 && KeyAscii <= 90)
                      || (KeyAscii >= 97 && KeyAscii <= 122);
    return kept ? KeyAscii : qint16(0);
}

bool EsisteFile(const QString &percorso)
{
    // An empty path and a directory both count as missing.
    if (percorso.isEmpty())
        return false;
    const QFileInfo info(percorso);
    return info.exists() && info.isFile();
}

void Attendi(double secondi)
{
    platform::waiter().wait(secondi);
}

namespace {

QString sectionKey(const QString &sezione)
{
    return QStringLiteral("Software\\Marnok\\Folvek\\") + sezione;
}

} // namespace

QString LeggiImpostazione(const QString &sezione, const QString &valore, const QString &predefinito)
{
    const QString text = core::LeggiRegistro(core::HKEY_LOCAL_MACHINE, sectionKey(sezione), valore)
                             .toString();
    // An empty stored value cannot be told from a missing one: both give predefinito.
    return text.isEmpty() ? predefinito : text;
}

void ScriviImpostazione(const QString &sezione, const QString &valore, const QString &dato)
{
    core::ScriviRegistro(core::HKEY_LOCAL_MACHINE, sectionKey(sezione), valore, dato, core::REG_SZ);
}

qint32 DataInNumero(const QDate &data)
{
    if (!data.isValid() || data == QDate(1899, 12, 30) || data.year() < 1 || data.year() > 9999)
        return 0;
    // Worked: year 2024, month 3, day 5 gives 20240000 + 300 + 5 = 20240305.
    return data.year() * 10000 + data.month() * 100 + data.day();
}

std::optional<QDate> parseItalianDate(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})\s*[/.\-]\s*(\d{1,2})\s*[/.\-]\s*(\d{1,4})\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // A short year is read as the regional date reading reads it (and as the date box does):
    // 00-29 in this century, 30-99 in the last; any other length that is not four digits fails.
    const QString year = match.captured(3);
    // Worked: "5.3.24" reads as year 2024 and "5/3/95" as 1995; a three-digit year such as 999
    // fails.
    int yearNumber = year.toInt();
    if (year.size() <= 2)
        yearNumber += yearNumber < 30 ? 2000 : 1900;
    else if (year.size() != 4)
        return std::nullopt;
    // Day comes first and month second; QDate rejects impossible ones such as 31/4.
    const QDate date(yearNumber, match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

qint32 TestoDataInNumero(const QString &testo)
{
    const std::optional<QDate> date = parseItalianDate(testo);
    if (!date)
        return 0;
    const qint32 number = date->year() * 10000 + date->month() * 100 + date->day();
    // Only eight-digit numbers pass: a year written "0999" gives 9990101, and so 0.
    return number >= 10000000 ? number : 0;
}

QString NumeroInData(qint32 numero)
{
    const QString digits = QString::number(numero);
    // Zero, negatives and numbers not of eight digits give empty text; 20240305 gives 05/03/2024.
    if (numero <= 0 || digits.size() != 8)
        return {};
    return digits.mid(6, 2) + u'/' + digits.mid(4, 2) + u'/' + digits.left(4);
}

} // namespace core
