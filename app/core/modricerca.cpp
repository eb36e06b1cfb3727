/*
 * Turns one search criterion (an operator word, a caller-written column, the typed text) into a
 * SqlFragment whose values are bound, and joins a window's fragments into one WHERE clause. Each
 * Condizione function reads the typed text as its column kind needs: LIKE patterns are escaped
 * with '!', amounts go through Money in ten-thousandths, whole numbers may also be typed as dates.
 * An operator a function does not know gives an empty fragment, which ComponiWhere drops. A value
 * that cannot be read throws ValoreNonValidoRicerca, which the caller catches.
 */
#include "app/core/modricerca.h"

#include "app/core/generale.h"
#include "platform/db/money.h"

#include <optional>

namespace core {

namespace {

// Backslash would be read differently by the engines' string literal rules; '!' is not.
const QString LikeEscape = QStringLiteral(" ESCAPE '!'");

// Puts '!' before each '!', '%' and '_' so that they match themselves under LikeEscape: "10%_a"
// becomes "10!%!_a". Only the LIKE branches use the result; '=' and '<>' bind the text as typed.
QString escapeLike(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'!' || c == u'%' || c == u'_')
            escaped.append(u'!');
        escaped.append(c);
    }
    return escaped;
}

SqlFragment condition(const QString &sql, const QVariantList &values)
{
    return SqlFragment{sql, values};
}

// The amount written with a decimal point and only the decimals it needs ("-12.5"),
// built from its ten-thousandths with what both engines have.
QString amountAsText(const QString &c)
{
    // Worked example for -125000: the magnitude is 125000, 125000 % 10000 + 10000 = 15000,
    // dropping the first character gives "5000", trimming zeros gives "5", the whole part is
    // 125000 / 10000 = 12, so the text is "-12.5". Adding 10000 keeps leading zeros, so 500 gives
    // "0500" and then "05". For 120000 the decimals trim to '' and no point is written, giving
    // "12".
    const QString magnitude = QStringLiteral("abs(%1)").arg(c);
    const QString fraction = QStringLiteral("rtrim(substr(CAST(%1 % 10000 + 10000 AS TEXT), 2), '0')")
                                 .arg(magnitude);
    return QStringLiteral("(CASE WHEN %1 < 0 THEN '-' ELSE '' END || CAST(%2 / 10000 AS TEXT)"
                          " || CASE WHEN %3 = '' THEN '' ELSE '.' || %3 END)")
        .arg(c, magnitude, fraction);
}

// A whole number, or the day number of a date; nothing when it is neither.
std::optional<qint64> wholeOrDate(const QString &value)
{
    // The date reading is tried first, so a text that reads as a date is never taken as a plain
    // number.
    if (const std::optional<QDate> date = core::parseItalianDate(value))
        return QDate(1899, 12, 30).daysTo(*date);
    bool ok = false;
    const qint64 number = value.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

qint64 required(const std::optional<qint64> &number, const QString &value)
{
    if (!number)
        throw ValoreNonValidoRicerca(value);
    return *number;
}

} // namespace

ValoreNonValidoRicerca::ValoreNonValidoRicerca(const QString &valore)
    : std::runtime_error("Tipo non corrispondente: " + valore.toStdString())
    , m_valore(valore)
{
}

SqlFragment CondizioneTesto(const QString &operatore, const QString &campo, const QString &valore)
{
    const QString like = escapeLike(valore);
    if (operatore == u"Uguale a")
        return condition(campo + QStringLiteral(" = ?"), {valore});
    if (operatore == u"Inizia con")
        return condition(campo + QStringLiteral(" LIKE ?") + LikeEscape, {like + u'%'});
    if (operatore == u"Simile a")
        return condition(campo + QStringLiteral(" LIKE ?") + LikeEscape, {u'%' + like + u'%'});
    if (operatore == u"Diverso da")
        return condition(campo + QStringLiteral(" <> ?"), {valore});
    if (operatore == u"Non contiene")
        return condition(campo + QStringLiteral(" NOT LIKE ?") + LikeEscape, {u'%' + like + u'%'});
    return {};
}

SqlFragment CondizioneValuta(const QString &operatore, const QString &campo, const QString &valore)
{
    // The amount is parsed before the operator is looked at, so a bad amount throws even for an
    // operator that would give no condition.
    const std::optional<Money> amount = Money::parse(valore);
    if (!amount)
        throw ValoreNonValidoRicerca(valore);
    const QVariant units = QVariant::fromValue<qint64>(amount->units());
    if (operatore == u"Uguale a")
        return condition(campo + QStringLiteral(" = ?"), {units});
    if (operatore == u"Fino a")
        return condition(campo + QStringLiteral(" <= ?"), {units});
    if (operatore == u"Partire da")
        return condition(campo + QStringLiteral(" >= ?"), {units});
    if (operatore == u"Simile a") {
        return condition(amountAsText(campo) + QStringLiteral(" LIKE ?") + LikeEscape,
                         {u'%' + escapeLike(amount->toSqlText()) + u'%'});
    }
    return {};
}

SqlFragment CondizioneIntero(const QString &operatore, const QString &campo, const QString &valore1,
                             const QString &valore2)
{
    // This is a lambda so that valore1 is read only by a known operator: an unknown one returns an
    // empty fragment without throwing.
    const auto first = [&] { return QVariant::fromValue(required(wholeOrDate(valore1), valore1)); };
    if (operatore == u"Uguale a")
        return condition(campo + QStringLiteral(" = ?"), {first()});
    if (operatore == u"Fino a")
        return condition(campo + QStringLiteral(" <= ?"), {first()});
    if (operatore == u"Partire da")
        return condition(campo + QStringLiteral(" >= ?"), {first()});
    if (operatore == u"Intervallo") {
        // In "Intervallo", valore1 is read before valore2, so when both are bad the exception
        // names valore1.
        const QVariant from = first();
        const QVariant to = QVariant::fromValue(required(wholeOrDate(valore2), valore2));
        return condition(campo + QStringLiteral(" >= ? AND ") + campo + QStringLiteral(" <= ?"),
                         {from, to});
    }
    return {};
}

SqlFragment CondizioneData(const QString &operatore, const QString &campo, const QString &data1,
                           const QString &data2)
{
    // data1 is converted whatever the operator; data2 is converted only for "Intervallo".
    const QVariant d1 = core::TestoDataInNumero(data1);
    if (operatore == u"Uguale a")
        return condition(campo + QStringLiteral(" = ?"), {d1});
    if (operatore == u"Fino a")
        return condition(campo + QStringLiteral(" <= ?"), {d1});
    if (operatore == u"Partire da")
        return condition(campo + QStringLiteral(" >= ?"), {d1});
    if (operatore == u"Intervallo") {
        return condition(campo + QStringLiteral(" >= ? AND ") + campo + QStringLiteral(" <= ?"),
                         {d1, core::TestoDataInNumero(data2)});
    }
    return {};
}

SqlFragment ComponiWhere(const QList<SqlFragment> &condizioni)
{
    // The first non-empty fragment opens with " WHERE " and each later one with " AND ", keeping
    // the values in order. For a, empty, b the result is " WHERE a = ? AND b <= ?".
    SqlFragment where;
    for (const SqlFragment &c : condizioni) {
        if (c.isEmpty())
            continue;
        where.append(where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "));
        where.append(c);
    }
    return where;
}

} // namespace core
