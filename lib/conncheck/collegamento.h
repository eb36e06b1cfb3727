#pragma once

#include <QLoggingCategory>
#include <QString>

#include <optional>

// The data-link file shared by the suite's programs and the test of the link it holds.
//
// The file keeps the data-link text format: a "[oledb]" line, a comment line, then one line with
// the connection text in the form of platform/db ("Driver=QSQLCIPHER;File=...;Password=..." or
// "Driver=QPSQL;Host=...;Port=...;Database=...;User=...;Password=..."). It holds a password, so it
// is written with mode 0600 and its text never reaches a message or a log.
namespace qv_CConn {

Q_DECLARE_LOGGING_CATEGORY(lcConnessione)

inline constexpr char LinkFileName[] = "Quarvelo.udl";
inline constexpr char EditorProgramName[] = "EditaCollegamento";

// The connection text of a data-link file: the first line that is neither the header nor a
// comment; an empty text when there is none. Nothing when the file cannot be read (`error` then
// holds the system's reason). UTF-16 files with a byte-order mark are read as well.
std::optional<QString> readLinkFile(const QString &path, QString *error = nullptr);

// Replaces the file's content with the header, the comment line and the connection text. The new
// content goes to a private temporary file (mode 0600) that then takes the file's place, so the
// file is never left half written nor readable by others. False with the system's reason in
// `error` when that fails.
bool writeLinkFile(const QString &path, const QString &connectionText, QString *error = nullptr);

// Opens the connection a text describes and closes it again. A link to an SQLite file opens only
// when the file exists (the driver would otherwise make a new empty one), and only with a driver
// the process has: the host registers QSQLCIPHER for SQLite links. False with the reason, without
// the password, in `error`.
bool testConnection(const QString &connectionText, QString *error = nullptr);

// The link held by a data-link file opens.
bool linkOpens(const QString &path, QString *error = nullptr);

// The editor program: beside the host executable, else in the bin folder beside the folder of
// this library (the layout of the build tree and of an installation), else its bare name for the
// search path.
QString editorProgram();

} // namespace qv_CConn
