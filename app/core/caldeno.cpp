/*
 * Prepares values for display: Nz swaps Null or empty text for a default, and SetFocusSicuro
 * focuses only a widget that is visible and enabled. FormattaNumero turns any variant into a plain
 * decimal text and passes it to decimal::formatItalian with the number of decimals that modo
 * selects. Typed text reaches the formatter through plainFromText, which accepts both the Italian
 * form and the decimal-point form.
 */
#include "app/core/caldeno.h"

#include "app/core/generale.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"

#include <QWidget>

#include <optional>

namespace core {

namespace {

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// A number typed in the Italian form ("1.234,56", "-0,5", "1234") or with a decimal
// point ("1234.56") as a plain decimal text ("-1234.56"); nothing when it is no number.
// Unlike Money it keeps every decimal, as the sixth decimal may be shown.
std::optional<QString> plainFromText(const QString &text)
{
    QString s = text.trimmed();
    QString sign;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        if (s.front() == u'-')
            sign = QStringLiteral("-");
        s.remove(0, 1);
    }
    // With a comma there may be only one comma and no point after it; the points are dropped and
    // the comma becomes the point, so "1.234,56" gives "1234.56" and "1,2.3" is refused.
    if (s.contains(u',')) {
        // Points group thousands, the comma separates the decimals.
        if (s.count(u',') > 1 || s.indexOf(u'.', s.indexOf(u',')) >= 0)
            return std::nullopt;
        s.remove(u'.');
        s.replace(u',', u'.');
    } else if (s.count(u'.') > 1 || (s.count(u'.') == 1 && s.size() - s.indexOf(u'.') == 4)) {
        // Only points, each followed by three digits: thousands separators, as Money reads them.
        const QStringList groups = s.split(u'.');
        // The first group may have any length, so "12345.678" gives "12345678" and "1.23.4" is
        // refused. A single point followed by anything other than three characters, as in "12.5",
        // stays a decimal point.
        for (qsizetype i = 1; i < groups.size(); ++i) {
            if (groups[i].size() != 3)
                return std::nullopt;
        }
        s.remove(u'.');
    }
    bool digit = false;
    for (const QChar c : std::as_const(s)) {
        // The check below 128 keeps out digits of other scripts that isDigit accepts. Any other
        // character refuses the whole text, so "1e5" and "1 234" are not numbers.
        if (c.isDigit() && c.unicode() < 128)
            digit = true;
        else if (c != u'.')
            return std::nullopt;
    }
    if (!digit)
        return std::nullopt;
    // A leading "+" is dropped: "+5" gives "5".
    return sign + s;
}

} // namespace

QVariant Nz(const QVariant &valore, const QVariant &predefinito)
{
    if (isNull(valore))
        return predefinito;
    if (valore.typeId() == QMetaType::QString && valore.toString().isEmpty())
        return predefinito;
    return valore;
}

void SetFocusSicuro(QWidget *controllo)
{
    if (controllo && controllo->isVisible() && controllo->isEnabled())
        controllo->setFocus(Qt::OtherFocusReason);
}

QString FormattaNumero(const QVariant &valore, int modo)
{
    int decimals = 6;
    // In modo 3 a negative iDecimali is taken as 0 decimals.
    if (modo == 2)
        decimals = 2;
    else if (modo == 3)
        decimals = qMax<int>(0, core::vars().iDecimali);

    if (isNull(valore))
        return QStringLiteral("0");

    QString plain;
    // Money is a type of its own, so it is tested before the switch on the built-in type ids.
    if (valore.metaType() == QMetaType::fromType<Money>()) {
        plain = db::amountOrZero(valore).toSqlText();
    } else {
        switch (valore.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            plain = decimal::fromDouble(valore.toDouble());
            break;
        case QMetaType::Bool:
            // True is shown as "-1" and false as "0".
            plain = valore.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::SChar:
            plain = QString::number(valore.toLongLong());
            break;
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UChar:
            // Unsigned values are read with toULongLong, so values above the signed range keep
            // their value.
            plain = QString::number(valore.toULongLong());
            break;
        default: {
            const QString text = valore.toString();
            if (text.trimmed().isEmpty())
                return QStringLiteral("0");
            const std::optional<QString> number = plainFromText(text);
            // Text that is not a number comes back exactly as given, with no grouping or rounding.
            if (!number)
                return text;
            plain = *number;
        }
        }
    }
    return decimal::formatItalian(plain, decimals, Money::Rounding::HalfAwayFromZero);
}

} // namespace core
