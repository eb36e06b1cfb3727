#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <limits>
#include <optional>

class QVariant;

// An exact currency amount: a 64-bit count of ten-thousandths (four decimals).
// Stored as INTEGER/BIGINT; never passed through a double unless a rule says so.
//
// Its range is symmetric: from -max() to max() (922.337.203.685.477,5807). The checked*
// operations give nothing when their result would leave it; the plain operators are for values
// known to fit (the caller checked them, or they are bounded by their boxes). A plain result out
// of range, and a whole number or a double beyond it, is in every build alike the one value
// below the range: inRange() tells it apart, the operations that follow keep it, the checked
// ones refuse it and neither the database nor an amount read back takes it, so it never passes
// for 0 or for a wrapped amount.
class Money
{
public:
    static constexpr qint64 Scale = 10000;
    static constexpr qint64 MaxUnits = std::numeric_limits<qint64>::max();

    enum class Rounding {
        HalfEven,         // halves to the even neighbour: conversions and computed amounts
        HalfAwayFromZero, // halves away from zero: amounts formatted for display
    };

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    // A whole number of units of currency; beyond the range, the value below it.
    static constexpr Money fromWhole(qint64 whole)
    {
        return whole > MaxUnits / Scale || whole < -(MaxUnits / Scale) ? fitting(std::nullopt)
                                                                       : Money(whole * Scale);
    }
    // The largest amount; its negation is the smallest.
    static constexpr Money max() { return Money(MaxUnits); }
    // Whether the amount lies in the range (-max() to max()): false only for the result of a
    // plain operation or a conversion that left it.
    constexpr bool inRange() const { return m_units >= -MaxUnits; }
    // Nearest ten-thousandth of a double, halves to even; beyond the range, and for an infinity
    // or what is not a number, the value below it.
    static Money fromDouble(double value);

    // Reads an amount in the Italian form ("1.234,56", "-12,5", "1234") or with a point
    // as the decimal sign when there is no comma and the point is not a thousands
    // separator ("12.5"). More than four decimals are rounded halves to even.
    // Nothing when the text is not a number or does not fit; `outOfRange`, when given, tells
    // whether it was a number that does not fit.
    static std::optional<Money> parse(QStringView text, bool *outOfRange = nullptr);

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

    // Amount times amount: the exact product
    // brought back to ten-thousandths, halves to even.
    Money times(Money other) const { return fitting(checkedTimes(other)); }
    Money times(qint64 factor) const { return fitting(checkedTimes(factor)); }
    // Division by a whole number, rounded to ten-thousandths with the given rule.
    Money dividedBy(qint64 divisor, Rounding rule = Rounding::HalfEven) const;

    // The same operations, giving nothing when the result does not fit.
    std::optional<Money> checkedPlus(Money o) const;
    std::optional<Money> checkedMinus(Money o) const;
    std::optional<Money> checkedNegated() const { return Money().checkedMinus(*this); }
    std::optional<Money> checkedTimes(Money other) const;
    std::optional<Money> checkedTimes(qint64 factor) const;

    Money operator+(Money o) const { return fitting(checkedPlus(o)); }
    Money operator-(Money o) const { return fitting(checkedMinus(o)); }
    Money operator-() const { return fitting(checkedNegated()); }
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}
    // The result of a plain operator: the value below the range when it does not fit.
    static constexpr Money fitting(std::optional<Money> result)
    {
        return result.value_or(Money(std::numeric_limits<qint64>::min()));
    }
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Money)

namespace decimal {

// Rounds a plain decimal text ("-1234.5678", digits and at most one point) to the given
// number of decimals and writes it in the Italian form with grouped thousands.
// Used for numbers that are not amounts.
QString formatItalian(const QString &plain, int decimals, Money::Rounding rule);

// The shortest plain decimal text of a double with 15 significant digits ("0.125",
// "1234.56", "-3").
QString fromDouble(double value);

} // namespace decimal
