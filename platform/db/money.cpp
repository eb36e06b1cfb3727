/*
 * Stores amounts as a signed count of ten-thousandths, and converts them to and from text and
 * database values with arithmetic that reports overflow. Text passes through Decimal: splitPlain
 * reads a plain decimal, roundDecimal rounds it digit by digit, and italian writes it with points
 * grouping thousands and a comma before the decimals. Arithmetic widens units to __int128, rounds
 * through divideRounded, and lets withinRange refuse anything beyond ±MaxUnits. An amount already
 * out of range makes the checked operations return nothing, and rounded and dividedBy return it
 * unchanged.
 */
#include "platform/db/money.h"

#include <QLocale>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// A sign and two digit strings, so that rounding and formatting work on digits of any length
// without binary floating point.
struct Decimal
{
    bool negative = false;
    QString whole;    // digits, at least one
    QString fraction; // digits, possibly none
};

// "-1234.5678" -> parts; nothing when the text is not a plain decimal.
std::optional<Decimal> splitPlain(QStringView text)
{
    Decimal d;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        d.negative = text[i] == u'-';
        ++i;
    }
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            // Only the first point is taken as the decimal point; a second one fails at the else
            // branch. The ASCII test refuses digits of other scripts, which isDigit accepts.
            point = true;
        } else if (c.isDigit() && c.unicode() < 128) {
            (point ? d.fraction : d.whole).append(c);
        } else {
            return std::nullopt;
        }
    }
    // A sign or a point on its own gives nothing; "-.5" becomes negative, whole "0", fraction "5".
    if (d.whole.isEmpty() && d.fraction.isEmpty())
        return std::nullopt;
    if (d.whole.isEmpty())
        d.whole = QStringLiteral("0");
    return d;
}

// Adds one to the last digit of `digits`, carrying; returns the carry out.
bool incrementDigits(QString &digits)
{
    // "199" becomes "200" and returns false; "99" becomes "00" and returns true. An empty string
    // returns true at once, which sends the carry straight to the whole part.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
    }
    return true;
}

// Keeps `decimals` digits of the fraction, rounding what is dropped by the rule.
void roundDecimal(Decimal &d, int decimals, Money::Rounding rule)
{
    // A shorter fraction is padded with zeros and never rounded: "5" kept to 2 decimals becomes
    // "50".
    if (d.fraction.size() <= decimals) {
        d.fraction = d.fraction.leftJustified(decimals, u'0');
        return;
    }
    const QString dropped = d.fraction.mid(decimals);
    d.fraction.truncate(decimals);
    const int first = dropped[0].digitValue();
    bool up = false;
    if (first > 5) {
        up = true;
    } else if (first == 5) {
        const bool exactHalf = dropped.mid(1).count(u'0') == dropped.size() - 1;
        if (rule == Money::Rounding::HalfAwayFromZero || !exactHalf) {
            up = true;
        } else {
            // Half-even looks at the last kept digit, which belongs to the whole part when no
            // decimals are kept. For 2.125 to 2 decimals, the kept digit 2 is even, so the result
            // stays 2.12; HalfAwayFromZero gives 2.13.
            const QChar last = decimals > 0 ? d.fraction.back() : d.whole.back();
            up = last.digitValue() % 2 == 1;
        }
    }
    // The carry runs from fraction into whole and then into a new leading digit: 9.995 to 2
    // decimals becomes 10.00. Only the magnitude is rounded, so "away from zero" holds for
    // negatives too.
    if (up && incrementDigits(d.fraction) && incrementDigits(d.whole))
        d.whole.prepend(u'1');
}

QString groupThousands(const QString &whole)
{
    QString out;
    const qsizetype n = whole.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A point goes before each digit that has a multiple of three digits after it: "1234567"
        // becomes "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            out.append(u'.');
        out.append(whole[i]);
    }
    return out;
}

QString stripLeadingZeros(QString digits)
{
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    return digits;
}

QString italian(Decimal d)
{
    d.whole = stripLeadingZeros(d.whole);
    // A negative zero loses its sign, so "-0,00" is written "0,00".
    const bool zero = d.whole == u"0" && d.fraction.count(u'0') == d.fraction.size();
    QString out = (d.negative && !zero) ? QStringLiteral("-") : QString();
    out += groupThousands(d.whole);
    if (!d.fraction.isEmpty())
        out += u',' + d.fraction;
    return out;
}

// The amount of a plain decimal, to the nearest ten-thousandth (halves to even);
// nothing when it does not fit.
std::optional<Money> fromDecimal(Decimal d, bool *outOfRange = nullptr)
{
    // After rounding, the fraction has exactly four digits, so whole and fraction together form
    // the count of ten-thousandths: "1234.5" gives 12345000.
    roundDecimal(d, 4, Money::Rounding::HalfEven);
    const QString whole = stripLeadingZeros(d.whole);
    // More than 15 whole digits is refused before conversion. Up to 19 digits may still overflow
    // qint64, in which case toLongLong clears ok.
    bool ok = whole.size() <= 15;
    const qint64 magnitude = ok ? (whole + d.fraction).toLongLong(&ok) : 0;
    if (outOfRange)
        *outOfRange = !ok;
    if (!ok)
        return std::nullopt;
    return Money::fromUnits(d.negative ? -magnitude : magnitude);
}

std::optional<Money> withinRange(__int128 units)
{
    if (units > Money::MaxUnits || units < -Money::MaxUnits)
        return std::nullopt;
    return Money::fromUnits(qint64(units));
}

__int128 divideRounded(__int128 numerator, __int128 divisor, Money::Rounding rule)
{
    if (divisor < 0) {
        numerator = -numerator;
        divisor = -divisor;
    }
    // Division truncates toward zero, and the remainder keeps the numerator's sign. Comparing
    // twice the remainder with the divisor decides the half without fractions. For 7/2, quotient 3
    // is odd, so half-even gives 4; 5/2 stays 2; -7/2 gives -4.
    __int128 quotient = numerator / divisor;
    __int128 remainder = numerator % divisor;
    const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    const int sign = numerator < 0 ? -1 : 1;
    if (twice > divisor
        || (twice == divisor
            && (rule == Money::Rounding::HalfAwayFromZero || quotient % 2 != 0)))
        quotient += sign;
    return quotient;
}

} // namespace

Money Money::fromDouble(double value)
{
    // The text of a double always has a decimal point, never a thousands separator:
    // read through the Italian rules, 0.125 would become 125.
    if (!std::isfinite(value))
        return fitting(std::nullopt);
    // Going through the decimal text makes 0.1 read as 1000 units, not as the binary value's
    // longer expansion.
    const std::optional<Decimal> d = splitPlain(decimal::fromDouble(value));
    return fitting(d ? fromDecimal(*d) : std::nullopt);
}

std::optional<Money> Money::parse(QStringView text, bool *outOfRange)
{
    if (outOfRange)
        *outOfRange = false;
    QString s = text.trimmed().toString();
    if (s.isEmpty())
        return std::nullopt;
    const qsizetype comma = s.indexOf(u',');
    if (comma >= 0) {
        // Italian form: points group thousands, the comma separates the decimals.
        if (s.indexOf(u',', comma + 1) >= 0 || s.indexOf(u'.', comma) >= 0)
            return std::nullopt;
        s.remove(u'.');
        s.replace(u',', u'.');
    } else if (s.count(u'.') > 1 || (s.count(u'.') == 1 && s.size() - s.indexOf(u'.') - 1 == 3)) {
        // Only points, each followed by three digits: thousands separators.
        const QStringList groups = s.split(u'.');
        for (qsizetype i = 1; i < groups.size(); ++i) {
            if (groups[i].size() != 3)
                return std::nullopt;
        }
        s.remove(u'.');
    }
    std::optional<Decimal> d = splitPlain(s);
    if (!d)
        return std::nullopt;
    return fromDecimal(*d, outOfRange);
}

std::optional<Money> Money::fromDatabase(const QVariant &value, QString *error)
{
    if (!value.isValid() || value.isNull())
        return Money();
    const QMetaType type = value.metaType();
    // The value below the range is the mark of a computation that left it, never an amount.
    const auto fuoriScala = [error] {
        if (error)
            *error = QStringLiteral("L'importo è fuori dall'intervallo ammesso");
        return std::nullopt;
    };
    if (type == QMetaType::fromType<Money>()) {
        const Money amount = value.value<Money>();
        if (!amount.inRange())
            return fuoriScala();
        return amount;
    }
    // Integer values are taken as units as they stand.
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        if (!fromUnits(value.toLongLong()).inRange())
            return fuoriScala();
        return fromUnits(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong units = value.toULongLong();
        // An unsigned value above qint64's maximum falls through to the error below.
        if (units <= qulonglong(std::numeric_limits<qint64>::max()))
            return fromUnits(qint64(units));
        break;
    }
    case QMetaType::QString:
        // PostgreSQL's NUMERIC, as its sums of stored amounts come back: a count of
        // ten-thousandths too, exact only without a fraction of one ("16500.000").
        if (std::optional<Decimal> d = splitPlain(value.toString())) {
            // Accepted only when the fraction is all zeros, and the whole part is taken as units:
            // "16500.000" gives 16500 units.
            if (d->fraction.count(u'0') == d->fraction.size()) {
                bool ok = false;
                const qint64 units = (d->negative ? u'-' + d->whole : d->whole).toLongLong(&ok);
                if (ok && fromUnits(units).inRange())
                    return fromUnits(units);
            }
        }
        break;
    default:
        break;
    }
    if (error)
        *error = QStringLiteral("Il valore %1 non è un importo").arg(value.toString());
    return std::nullopt;
}

namespace {

// The units rounded to `decimals` (0 to 4), wider than an amount: near the range's ends the
// rounded value may not fit.
__int128 roundedUnits(qint64 units, int decimals, Money::Rounding rule)
{
    // factor is 10 to the power (4 − decimals). With 2 decimals, 12350 units is 123 remainder 50,
    // an exact half; 123 is odd, so half-even gives 12400.
    qint64 factor = 1;
    for (int i = decimals; i < 4; ++i)
        factor *= 10;
    return divideRounded(units, factor, rule) * factor;
}

} // namespace

Money Money::rounded(int decimals, Rounding rule) const
{
    if (!inRange())
        return *this;
    return fitting(withinRange(roundedUnits(m_units, qBound(0, decimals, 4), rule)));
}

QString Money::toString(int decimals, Rounding rule) const
{
    decimals = qBound(0, decimals, 4);
    // Working on the wide rounded value lets the text be written even when rounding passes the
    // range's end. For example, 12345678 units with 2 decimals round to 12345700 and give
    // "1.234,57".
    const __int128 r = roundedUnits(m_units, decimals, rule);
    const unsigned __int128 magnitude = r < 0 ? -r : r;
    Decimal d;
    d.negative = r < 0;
    d.whole = QString::number(quint64(magnitude / Scale));
    d.fraction = QString::number(quint64(magnitude % Scale)).rightJustified(4, u'0').left(decimals);
    return italian(d);
}

QString Money::toSqlText() const
{
    // Negating m_units + 1 and adding one afterwards avoids overflow at qint64's most negative
    // value. Trailing zeros are trimmed, so -15000 units gives "-1.5" and whole amounts get no
    // point.
    const quint64 magnitude = m_units < 0 ? quint64(-(m_units + 1)) + 1 : quint64(m_units);
    QString out = m_units < 0 ? QStringLiteral("-") : QString();
    out += QString::number(magnitude / Scale);
    QString fraction = QString::number(magnitude % Scale).rightJustified(4, u'0');
    while (!fraction.isEmpty() && fraction.back() == u'0')
        fraction.chop(1);
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return out;
}

std::optional<Money> Money::checkedPlus(Money o) const
{
    if (!inRange() || !o.inRange())
        return std::nullopt;
    return withinRange(__int128(m_units) + o.m_units);
}

std::optional<Money> Money::checkedMinus(Money o) const
{
    if (!inRange() || !o.inRange())
        return std::nullopt;
    return withinRange(__int128(m_units) - o.m_units);
}

std::optional<Money> Money::checkedTimes(Money other) const
{
    if (!inRange() || !other.inRange())
        return std::nullopt;
    // The product of two unit counts is in ten-thousandths squared, so it is divided back with
    // half-even. 25000 × 15000 gives 37500, that is 2.5 × 1.5 = 3.75.
    return withinRange(divideRounded(__int128(m_units) * other.m_units, Scale, Rounding::HalfEven));
}

std::optional<Money> Money::checkedTimes(qint64 factor) const
{
    if (!inRange())
        return std::nullopt;
    // An integer factor needs no rounding, and the 128-bit product of two 64-bit values cannot
    // overflow.
    return withinRange(__int128(m_units) * factor);
}

Money Money::dividedBy(qint64 divisor, Rounding rule) const
{
    // divisor must not be zero.
    Q_ASSERT(divisor != 0);
    if (!inRange())
        return *this;
    return fitting(withinRange(divideRounded(m_units, divisor, rule)));
}

namespace decimal {

QString formatItalian(const QString &plain, int decimals, Money::Rounding rule)
{
    // Non-plain input gives empty text; any number of decimals may be kept here, not only up to
    // four.
    std::optional<Decimal> d = splitPlain(plain);
    if (!d)
        return {};
    roundDecimal(*d, decimals, rule);
    return italian(*d);
}

QString fromDouble(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    // The leading digit's position fixes how many decimals give 15 significant digits. 1234.5 has
    // exponent 3, so 11 decimals are printed and the zeros trimmed, giving "1234.5". The bound of
    // 340 covers the smallest doubles.
    const int exponent = int(std::floor(std::log10(std::fabs(value))));
    const int decimals = qBound(0, 14 - exponent, 340);
    QString text = QString::number(value, 'f', decimals);
    // Zeros are trimmed only after a point, so "1000" keeps its zeros.
    if (text.contains(u'.')) {
        while (text.back() == u'0')
            text.chop(1);
        if (text.back() == u'.')
            text.chop(1);
    }
    return text;
}

} // namespace decimal
