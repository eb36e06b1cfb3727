#include "app/core/crypt.h"

#include "app/core/generale.h"
#include "platform/db/money.h"
#include "platform/ui/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include <cfenv>
#include <cmath>
#include <optional>

namespace core {

namespace {

// The file may hold the database password: only its owner may read it.
constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The registry's unnamed value of a key.
const QString DefaultValueName = QStringLiteral("(Default)");

QString storedValueName(const QString &name)
{
    return name.isEmpty() ? DefaultValueName : name;
}

// Makes the file, owner-only, before QSettings first writes it (QSettings would create
// it with the umask's permissions).
void ensureFile(const QString &path)
{
    if (QFile::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly))
        file.close();
}

// Finds `wanted` among `names` without regard to case.
std::optional<QString> findName(const QStringList &names, const QString &wanted)
{
    for (const QString &name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return std::nullopt;
}

QByteArray fourBytes(qint32 value)
{
    const quint32 bits = quint32(value);
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((bits >> (8 * i)) & 0xFF);
    return bytes;
}

qint32 fromBytes(const QByteArray &bytes)
{
    quint32 bits = 0;
    for (int i = 0; i < bytes.size() && i < 4; ++i)
        bits |= quint32(quint8(bytes[i])) << (8 * i);
    return qint32(bits);
}

// Whether a setting's text is a number, and its value: an amount in the Italian form or
// with a decimal point, or a number with an exponent.
std::optional<double> numberOf(const QString &text)
{
    if (const std::optional<Money> amount = Money::parse(text))
        return amount->toDouble();
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Whole number nearest to `value`, halves to even, as settings' numbers are rounded.
double roundHalfEven(double value)
{
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return rounded;
}

void refuse(const QString &title, const QString &text)
{
    platform::prompter().msgBox(text, platform::MsgButtons::OkOnly, platform::MsgIcon::Information,
                                title);
}

// Why the settings file does not take a write, which the settings store does not say: the name
// is not a regular file, the file cannot be opened for writing, or there is no room beside it
// for the file and a value more.
platform::ErroreFile causaScrittura()
{
    const QString file = percorsoRegistro();
    std::optional<platform::ErroreFile> causa = platform::destinazioneNonSostituibile(file);
    if (!causa)
        causa = platform::provaScrittura(file);
    if (!causa)
        causa = platform::provaSpazio(file, QFileInfo(file).size() + 2 * LunghezzaTestoRegistro);
    return causa.value_or(platform::ErroreFile{0, platform::fraseErroreFile(0), QString()});
}

bool writeValue(quint32 radice, const QString &chiave, const QString &nomeValore, const QVariant &dato,
                qint32 tipo, std::optional<platform::ErroreFile> *causa)
{
    Chiave key = Chiave::open(radice, chiave, true);
    if (ScriviValore(key, nomeValore, tipo, dato) == ERROR_SUCCESS)
        return true;
    if (causa)
        *causa = causaScrittura();
    return false;
}

} // namespace

QString percorsoRegistro()
{
    return core::ProgramFolder() + QStringLiteral("registro.ini");
}

Chiave::Chiave() = default;
Chiave::Chiave(Chiave &&other) noexcept = default;
Chiave &Chiave::operator=(Chiave &&other) noexcept = default;
Chiave::~Chiave() = default;

Chiave Chiave::open(quint32 radice, const QString &chiave, bool create)
{
    Chiave key;
    if (radice != HKEY_LOCAL_MACHINE)
        return key;
    const QString file = percorsoRegistro();
    if (!create && !QFile::exists(file))
        return key;
    if (create)
        ensureFile(file);
    auto settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    QStringList levels;
    const QStringList parts = chiave.split(u'\\', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const std::optional<QString> found = findName(settings->childGroups(), part);
        if (!found && !create)
            return key;
        const QString level = found.value_or(part);
        settings->beginGroup(level);
        levels.append(level);
    }
    key.m_settings = std::move(settings);
    key.m_path = levels.join(u'/');
    return key;
}

bool ScriviRegistro(quint32 radice, const QString &chiave, const QString &nomeValore,
                    const QString &dato, qint32 tipo, std::optional<platform::ErroreFile> *causa)
{
    if (causa)
        causa->reset();
    switch (tipo) {
    case REG_SZ:
        if (dato.size() > LunghezzaTestoRegistro) {
            refuse(QStringLiteral("Modulo Registro: Inserimento valore SZ(Stringa) = ") + dato,
                   QStringLiteral("Non superare i 255 caratteri per il valore!"));
            return false;
        }
        CreaChiave(radice, chiave);
        return writeValue(radice, chiave, nomeValore, dato, tipo, causa);
    case REG_BINARY: {
        const QString title = QStringLiteral("Modulo Registro: Inserimento valore Binary = ") + dato;
        const std::optional<double> value = numberOf(dato);
        if (!value) {
            refuse(title, QStringLiteral("Il valore deve essere numerico!"));
            return false;
        }
        if (*value < 0 || *value > 255) {
            refuse(title, QStringLiteral("Il valore binario deve essere compreso fra 0 e 255!"));
            return false;
        }
        CreaChiave(radice, chiave);
        return writeValue(radice, chiave, nomeValore, qint32(roundHalfEven(*value)), tipo, causa);
    }
    case REG_DWORD: {
        const QString title = QStringLiteral("Modulo Registro: Inserimento valore DWORD = ") + dato;
        const std::optional<double> value = numberOf(dato);
        if (!value) {
            refuse(title, QStringLiteral("Il valore deve essere numerico!"));
            return false;
        }
        const double rounded = roundHalfEven(*value);
        if (rounded < -2147483648.0 || rounded > 2147483647.0) {
            // A number outside 32 bits is refused like any other invalid datum.
            refuse(title, QStringLiteral("Overflow"));
            return false;
        }
        CreaChiave(radice, chiave);
        return writeValue(radice, chiave, nomeValore, qint32(rounded), tipo, causa);
    }
    default:
        return false;
    }
}

QVariant LeggiRegistro(quint32 radice, const QString &chiave, const QString &nomeValore)
{
    return LeggiValoreChiave(radice, chiave, nomeValore);
}

void CreaChiave(quint32 radice, const QString &chiave)
{
    // A key holds no data of its own in the file: it appears with its first value, and
    // the levels it lacks are then made with the case given here.
    Chiave::open(radice, chiave, true);
}

void ScriviValoreChiave(quint32 radice, const QString &chiave, const QString &nomeValore,
                        const QVariant &dato, qint32 tipo)
{
    writeValue(radice, chiave, nomeValore, dato, tipo, nullptr);
}

QVariant LeggiValoreChiave(quint32 radice, const QString &chiave, const QString &nomeValore)
{
    Chiave key = Chiave::open(radice, chiave, false);
    QVariant dato;
    LeggiValore(key, nomeValore, dato);
    return dato;
}

qint32 ScriviValore(Chiave &chiave, const QString &nomeValore, qint32 tipo, const QVariant &dato)
{
    if (!chiave.isOpen())
        return ERROR_ACCESS_DENIED;
    QVariant stored;
    switch (tipo) {
    case REG_SZ: stored = dato.toString(); break;
    case REG_BINARY: stored = fourBytes(dato.toInt() & 0xFF); break;
    case REG_DWORD: stored = fourBytes(dato.toInt()); break;
    default: return ERROR_SUCCESS;
    }
    QSettings &settings = *chiave.m_settings;
    const QString wanted = storedValueName(nomeValore);
    const QString name = findName(settings.childKeys(), wanted).value_or(wanted);
    const std::optional<QVariant> before
        = settings.contains(name) ? std::optional<QVariant>(settings.value(name)) : std::nullopt;
    settings.setValue(name, stored);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        // The settings store keeps a change the file did not take and would write it with a
        // later one: the value read and written from now on is the one the file holds.
        if (before)
            settings.setValue(name, *before);
        else
            settings.remove(name);
        return ERROR_ACCESS_DENIED;
    }
    // QSettings rewrites the file through a new one: keep it owner-only.
    QFile::setPermissions(settings.fileName(), OwnerOnly);
    return ERROR_SUCCESS;
}

qint32 LeggiValore(Chiave &chiave, const QString &nomeValore, QVariant &dato)
{
    if (!chiave.isOpen())
        return ERROR_FILE_NOT_FOUND;
    QSettings &settings = *chiave.m_settings;
    const std::optional<QString> name = findName(settings.childKeys(), storedValueName(nomeValore));
    if (!name)
        return ERROR_FILE_NOT_FOUND;
    const QVariant stored = settings.value(*name);
    switch (stored.typeId()) {
    case QMetaType::QByteArray: {
        // Binary and DWORD values: four little-endian bytes read as one 32-bit number.
        const QByteArray bytes = stored.toByteArray();
        if (bytes.size() > 4)
            return ERROR_MORE_DATA;
        dato = fromBytes(bytes);
        return ERROR_SUCCESS;
    }
    case QMetaType::QString: {
        const QString text = stored.toString();
        dato = text.isEmpty() ? QVariant() : QVariant(text);
        return ERROR_SUCCESS;
    }
    case QMetaType::QStringList:
        // A value typed by hand with commas and no quotes.
        dato = stored.toStringList().join(QStringLiteral(", "));
        return ERROR_SUCCESS;
    default:
        return -1;
    }
}

} // namespace core
