#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

class QVariant;

// An exact amount: a 64-bit count of ten-thousandths, as the original's currency type.
// Stored as INTEGER/BIGINT; never passed through a double unless a rule says so.
class Money
{
public:
    static constexpr qint64 Scale = 10000;

    enum class Rounding {
        HalfEven,         // halves to the even neighbour (the original's CCur, Round, CLng)
        HalfAwayFromZero, // halves away from zero (the original's Format)
    };

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    static constexpr Money fromWhole(qint64 whole) { return Money(whole * Scale); }
    // Nearest ten-thousandth, halves to even, as the original's CCur of a double.
    static Money fromDouble(double value);

    // Reads an amount in the Italian form ("1.234,56", "-12,5", "1234") or with a point
    // as the decimal sign when there is no comma and the point is not a thousands
    // separator ("12.5"). More than four decimals are rounded halves to even.
    // Nothing when the text is not a number or does not fit.
    static std::optional<Money> parse(QStringView text);

    // An amount as a query gives it back: Null is 0; Money is itself; an integer, or a plain
    // decimal text (PostgreSQL's NUMERIC, as its sums come back), is the stored count of
    // ten-thousandths, read exactly. A double, a fraction of a ten-thousandth, or a text that
    // is not a plain decimal or does not fit gives nothing and the reason in `error`: never 0.
    static std::optional<Money> fromDatabase(const QVariant &value, QString *error = nullptr);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }

    // Rounded to the given number of decimals (0 to 4).
    Money rounded(int decimals, Rounding rule) const;

    // Italian form with grouped thousands and exactly `decimals` decimals ("1.234,56").
    QString toString(int decimals = 2, Rounding rule = Rounding::HalfAwayFromZero) const;
    // The value with a point as decimal sign and only the decimals it needs ("12.5", "-3").
    QString toSqlText() const;

    // Amount times amount, as the original multiplies two currencies: the exact product
    // brought back to ten-thousandths, halves to even.
    Money times(Money other) const;
    Money times(qint64 factor) const { return Money(m_units * factor); }
    // Division by a whole number, rounded to ten-thousandths with the given rule.
    Money dividedBy(qint64 divisor, Rounding rule = Rounding::HalfEven) const;

    constexpr Money operator+(Money o) const { return Money(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return Money(m_units - o.m_units); }
    constexpr Money operator-() const { return Money(-m_units); }
    Money &operator+=(Money o) { m_units += o.m_units; return *this; }
    Money &operator-=(Money o) { m_units -= o.m_units; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Money)

namespace decimal {

// Rounds a plain decimal text ("-1234.5678", digits and at most one point) to the given
// number of decimals and writes it in the Italian form with grouped thousands.
// Used where the original formats numbers that are not amounts.
QString formatItalian(const QString &plain, int decimals, Money::Rounding rule);

// The shortest plain decimal text of a double with 15 significant digits, as the
// original's conversion of a number to text ("0.125", "1234.56", "-3").
QString fromDouble(double value);

} // namespace decimal
