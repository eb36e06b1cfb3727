#pragma once

#include "platform/ui/scritturafile.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

// The program's settings store: "registro.ini" in the program folder, read and written as a
// registry's machine hive, with registry key paths ("SOFTWARE\Marnok\Vendaro") and value names. Key and value
// names match without regard to letter case, as in the registry.
namespace core {

// The predefined roots. Only the machine hive is kept; a read or write on any other
// root is refused in silence, as the registry refuses a call it does not allow.
constexpr quint32 HKEY_CLASSES_ROOT = 0x80000000u;
constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;

// Value types, with the registry's numbers.
constexpr qint32 REG_SZ = 1;
constexpr qint32 REG_BINARY = 3;
constexpr qint32 REG_DWORD = 4;

// Result codes of the inner procedures, with the registry's numbers.
constexpr qint32 ERROR_SUCCESS = 0;
constexpr qint32 ERROR_FILE_NOT_FOUND = 2;
constexpr qint32 ERROR_ACCESS_DENIED = 5;
constexpr qint32 ERROR_MORE_DATA = 234;

// The longest text value ScriviRegistro writes.
constexpr int LunghezzaTestoRegistro = 255;

// The settings file: "registro.ini" in the program folder.
QString percorsoRegistro();

// An open key. Closed when it goes out of scope.
class Chiave
{
public:
    Chiave();
    Chiave(Chiave &&other) noexcept;
    Chiave &operator=(Chiave &&other) noexcept;
    ~Chiave();

    bool isOpen() const { return m_settings != nullptr; }
    // The key's path as stored, levels joined by "/", in the case found in the file.
    QString path() const { return m_path; }

    // Opens the key; with `create` the missing levels are made with the given case.
    static Chiave open(quint32 radice, const QString &chiave, bool create);

private:
    friend qint32 ScriviValore(Chiave &, const QString &, qint32, const QVariant &);
    friend qint32 LeggiValore(Chiave &, const QString &, QVariant &);

    std::unique_ptr<QSettings> m_settings;
    QString m_path;
};

// Validates `dato` for its type (texts under 256 characters, binary 0..255, numbers for
// DWORD), creates the key path and writes the value. Invalid data gets an information
// box and nothing is written. True when the value was written. A value the settings file does
// not take (a folder or file that cannot be written, a full disk) leaves the one stored before,
// and gives the file's failure in `causa` when asked; a refused datum leaves `causa` empty.
bool ScriviRegistro(quint32 radice, const QString &chiave, const QString &nomeValore,
                    const QString &dato, qint32 tipo,
                    std::optional<platform::ErroreFile> *causa = nullptr);
// The value (a text for REG_SZ, a number for REG_BINARY and REG_DWORD), or an invalid
// QVariant when it is missing, empty or unreadable.
QVariant LeggiRegistro(quint32 radice, const QString &chiave, const QString &nomeValore);

void CreaChiave(quint32 radice, const QString &chiave);
void ScriviValoreChiave(quint32 radice, const QString &chiave, const QString &nomeValore,
                        const QVariant &dato, qint32 tipo);
QVariant LeggiValoreChiave(quint32 radice, const QString &chiave, const QString &nomeValore);
// Writes one value into an open key: REG_SZ as text, REG_BINARY and REG_DWORD as four
// little-endian bytes. Another type writes nothing and gives 0. A value the file does not take
// is put back as it was, and gives ERROR_ACCESS_DENIED.
qint32 ScriviValore(Chiave &chiave, const QString &nomeValore, qint32 tipo, const QVariant &dato);
// Reads one value of an open key into `dato`; `dato` is left as it was when the value is
// missing or its type is unknown.
qint32 LeggiValore(Chiave &chiave, const QString &nomeValore, QVariant &dato);

} // namespace core
