#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

namespace mkCitta {

// Title of every error box of the city control and its pick list.
inline const QString ErrorTitle = QStringLiteral("Combo Control Caldeno");

// One row of the city table, Nulls read as empty texts.
struct CityRow
{
    QString codice;
    QString citta;
    QString cap;
    QString provincia;
    QString regione;
    QString stato;
    QString idStato;
};

// A connection of the control's own, opened from the connection string its host set, and
// closed again when the object goes. Statements are bound; failures come back as QSqlError.
class CityConnection
{
public:
    // Nothing when the text is malformed or the database does not open; `error` says why.
    static std::unique_ptr<CityConnection> open(const QString &connectionString, QSqlError *error);
    ~CityConnection();
    CityConnection(const CityConnection &) = delete;
    CityConnection &operator=(const CityConnection &) = delete;

    QSqlDatabase db() const;
    // "column LIKE ?" with the engine's escape character switched off, so that only '%' and
    // '_' have a meaning of their own in the patterns.
    QString like(const QString &column) const;

    // The first row the statement returns (there is no ORDER BY: the database's first).
    bool firstRow(const QString &sql, const QVariantList &values, std::optional<CityRow> *row,
                  QSqlError *error) const;
    // The first column of the first row as a whole number.
    bool scalar(const QString &sql, const QVariantList &values, qint64 *result, QSqlError *error) const;
    bool execute(const QString &sql, const QVariantList &values, QSqlError *error) const;

private:
    CityConnection() = default;
    QString m_name;
    bool m_postgres = false;
};

// The new key of a city: the volume serial in decimal without sign, "-", yyyymmdd, "-",
// hhmmss and the milliseconds. Never the same key twice in one process.
QString GeneraCodiceCitta();

// The error box of the control: number, description and source of the failure.
QString errorText(const QSqlError &error, const QString &source);
void reportError(const QSqlError &error, const QString &source);

} // namespace mkCitta
