/*
 * Exercises a fixed-point money type whose amounts are whole numbers of units, four decimals each
 * (1234 reads as 12340000 units), and the decimal text helpers beside it. It covers Italian text
 * with parse and toString, database values with toSqlText and fromDatabase, doubles and whole
 * numbers as input, rounding, and plain and checked arithmetic. Every route shares one rule. The
 * lowest 64-bit value never is an amount: it marks a result that left the range, inRange reports
 * it, it survives later arithmetic, and fromDatabase refuses it. Each test slot reads its rows
 * from the matching _data slot, which QtTest runs first.
 */
#include "platform/db/money.h"

#include <QTest>

#include <limits>

using Rounding = Money::Rounding;
// Rounding is used as a data column and fetched with QFETCH, so it must be a registered metatype
// or those calls will not compile.
Q_DECLARE_METATYPE(Money::Rounding)

class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    // Each name_data slot adds columns and rows; QtTest then runs the slot without the suffix once
    // per row, fetching that row's values by column name.
    void parse_data();
    void parse();
    void toString_data();
    void toString();
    void toSqlText_data();
    void toSqlText();
    void fromDouble_data();
    void fromDouble();
    void fromWhole_data();
    void fromWhole();
    void fromDatabase_data();
    void fromDatabase();
    void rounded_data();
    void rounded();
    void arithmetic();
    void checked_data();
    void checked();
    void toStringAtTheEnds();
    void formatItalian_data();
    void formatItalian();
    void decimalFromDouble_data();
    void decimalFromDouble();
};

void TestMoney::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<bool>("outOfRange");

    // Here a point followed by three digits groups thousands and the comma starts the decimals:
    // 1.234,56 is 1234.56, which is 12345600 units.
    QTest::newRow("Italian") << "1.234,56" << true << qint64(12345600) << false;
    QTest::newRow("negative comma") << "-12,5" << true << qint64(-125000) << false;
    QTest::newRow("whole") << "1234" << true << qint64(12340000) << false;
    // A point not followed by exactly three digits is read as a decimal point, so 12.5 is 125000
    // units.
    QTest::newRow("decimal point") << "12.5" << true << qint64(125000) << false;
    // With exactly three digits after it, the point is a group separator even without a comma, so
    // 1.234 is 1234, not 1.234.
    QTest::newRow("point before three digits groups") << "1.234" << true << qint64(12340000) << false;
    // 1234567.891 times 10000 gives 12345678910 units; a fraction shorter than four digits is
    // padded.
    QTest::newRow("several groups") << "1.234.567,891" << true << qint64(12345678910) << false;
    QTest::newRow("blanks") << " 7 " << true << qint64(70000) << false;
    QTest::newRow("leading comma") << ",5" << true << qint64(5000) << false;
    QTest::newRow("trailing comma") << "12," << true << qint64(120000) << false;
    QTest::newRow("plus sign") << "+3" << true << qint64(30000) << false;
    // 0,00005 is half a unit, and half to even rounds 0.5 down to 0.
    QTest::newRow("fifth decimal half to even, down") << "0,00005" << true << qint64(0) << false;
    // 0,00015 is 1.5 units; the even neighbour is 2.
    QTest::newRow("fifth decimal half to even, up") << "0,00015" << true << qint64(2) << false;
    // 0,00025 is 2.5 units, and 2 is already even.
    QTest::newRow("fifth decimal half to even, stays") << "0,00025" << true << qint64(2) << false;
    // Any digit past the half breaks the tie: 0.51 units rounds up to 1.
    QTest::newRow("more than half") << "0,000051" << true << qint64(1) << false;
    QTest::newRow("negative half") << "-0,00015" << true << qint64(-2) << false;
    const qint64 max = std::numeric_limits<qint64>::max();
    // The largest amount is the full 64-bit maximum, 9223372036854775807 units.
    QTest::newRow("largest") << "922337203685477,5807" << true << max << false;
    // The smallest amount is minus the maximum, not the 64-bit minimum, which is kept as the
    // out-of-range mark.
    QTest::newRow("smallest") << "-922337203685477,5807" << true << -max << false;
    // One unit past the maximum is refused and flagged as too large, not as malformed.
    QTest::newRow("too large") << "922337203685477,5808" << false << qint64(0) << true;
    // This text is exactly the 64-bit minimum, which is refused as out of range like any value
    // beyond the ends.
    QTest::newRow("too large, negative") << "-922337203685477,5808" << false << qint64(0) << true;
    // 16 whole digits times 10000 exceed the 64-bit range, so the text is well formed but too
    // large.
    QTest::newRow("sixteen digits") << "1234567890123456" << false << qint64(0) << true;
    // Groups after the first must have three digits.
    QTest::newRow("bad group") << "1.23.4" << false << qint64(0) << false;
    // Once the comma has started the decimals, no point may follow.
    QTest::newRow("point after comma") << "1,234.5" << false << qint64(0) << false;
    QTest::newRow("two commas") << "1,2,3" << false << qint64(0) << false;
    QTest::newRow("letters") << "abc" << false << qint64(0) << false;
    QTest::newRow("empty") << "" << false << qint64(0) << false;
    QTest::newRow("sign alone") << "-" << false << qint64(0) << false;
    QTest::newRow("exponent") << "1e3" << false << qint64(0) << false;
    QTest::newRow("inner blank") << "12 34" << false << qint64(0) << false;
    QTest::newRow("currency sign") << "€5" << false << qint64(0) << false;
    // Only ASCII digits are accepted, not digits of another script.
    QTest::newRow("other digits") << "\u0661\u0662" << false << qint64(0) << false;
}

void TestMoney::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, units);
    QFETCH(bool, outOfRange);

    // The flag starts opposite to the expected answer, so the comparison below passes only if
    // parse writes it in both the true and the false case.
    bool tooLarge = !outOfRange;
    const std::optional<Money> amount = Money::parse(text, &tooLarge);
    QCOMPARE(amount.has_value(), valid);
    QCOMPARE(tooLarge, outOfRange);
    if (valid)
        QCOMPARE(amount->units(), units);
}

void TestMoney::toString_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<Rounding>("rule");
    QTest::addColumn<QString>("text");

    const Rounding away = Rounding::HalfAwayFromZero;
    const Rounding even = Rounding::HalfEven;
    // 12345600 units with two decimals and group points.
    QTest::newRow("grouped") << qint64(12345600) << 2 << away << "1.234,56";
    // 12345678 units is 1234.5678; the dropped 78 rounds the last kept digit up.
    QTest::newRow("rounded up") << qint64(12345678) << 2 << away << "1.234,57";
    // 1250 units is 0.125, an exact tie at two decimals: away from zero gives 0,13 and half to
    // even gives 0,12.
    QTest::newRow("0.125 away") << qint64(1250) << 2 << away << "0,13";
    QTest::newRow("0.125 even") << qint64(1250) << 2 << even << "0,12";
    QTest::newRow("0.135 even") << qint64(1350) << 2 << even << "0,14";
    QTest::newRow("-0.125 away") << qint64(-1250) << 2 << away << "-0,13";
    QTest::newRow("-0.125 even") << qint64(-1250) << 2 << even << "-0,12";
    QTest::newRow("2.5 even") << qint64(25000) << 0 << even << "2";
    QTest::newRow("2.5 away") << qint64(25000) << 0 << away << "3";
    QTest::newRow("3.5 even") << qint64(35000) << 0 << even << "4";
    // Half to even is symmetric: -2.5 goes to -2, the even neighbour, not toward minus infinity.
    QTest::newRow("-2.5 even") << qint64(-25000) << 0 << even << "-2";
    QTest::newRow("-2.5 away") << qint64(-25000) << 0 << away << "-3";
    // -10 units is -0.001, which rounds to zero and is printed without a minus sign.
    QTest::newRow("negative zero has no sign") << qint64(-10) << 2 << away << "0,00";
    // 999.995 rounds to 1000.00, and the carry adds a group with its point.
    QTest::newRow("carry into a new group") << qint64(9999950) << 2 << away << "1.000,00";
    QTest::newRow("zero") << qint64(0) << 2 << away << "0,00";
    QTest::newRow("four decimals") << qint64(1234567890123) << 4 << even << "123.456.789,0123";
    // More than four decimals are treated as four: 5 units prints as 0,0005 with no padding to
    // six.
    QTest::newRow("more than four is four") << qint64(5) << 6 << even << "0,0005";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << 4 << even
                             << "922.337.203.685.477,5807";
    // The out-of-range mark still formats without wrapping: .5808 at two decimals is .58.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << 2 << away
                              << "-922.337.203.685.477,58";
}

void TestMoney::toString()
{
    QFETCH(qint64, units);
    QFETCH(int, decimals);
    QFETCH(Rounding, rule);
    QFETCH(QString, text);
    QCOMPARE(Money::fromUnits(units).toString(decimals, rule), text);
}

void TestMoney::toSqlText_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");

    // SQL text uses a decimal point, no group separators, and drops trailing zeros: 125000 units
    // is 12.5.
    QTest::newRow("12.5") << qint64(125000) << "12.5";
    QTest::newRow("-3") << qint64(-30000) << "-3";
    QTest::newRow("0.0005") << qint64(5) << "0.0005";
    QTest::newRow("-0.0005") << qint64(-5) << "-0.0005";
    QTest::newRow("0") << qint64(0) << "0";
    // The mark is written out in full, so this text alone does not tell that the value is out of
    // range.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
}

void TestMoney::toSqlText()
{
    QFETCH(qint64, units);
    QFETCH(QString, text);
    QCOMPARE(Money::fromUnits(units).toSqlText(), text);
}

void TestMoney::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("units");

    QTest::newRow("0.125") << 0.125 << qint64(1250);
    // A fraction shorter than four digits is scaled up: 1234.567 is 12345670 units.
    QTest::newRow("1234.567") << 1234.567 << qint64(12345670);
    QTest::newRow("1234.5678") << 1234.5678 << qint64(12345678);
    // The sum is a double just above 0.3, which still gives 3000 units.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << qint64(3000);
    // The tie at the fifth decimal goes to the even unit: 123456.
    QTest::newRow("fifth decimal half to even") << 12.34565 << qint64(123456);
    QTest::newRow("-2.5") << -2.5 << qint64(-25000);
    QTest::newRow("1000000") << 1000000.0 << qint64(10000000000);
    QTest::newRow("zero") << 0.0 << qint64(0);
    // Beyond the range a double is the value below it, never 0: no amount takes it.
    const qint64 below = std::numeric_limits<qint64>::min();
    // 922337203685477 times 10000 is 9223372036854770000, still under the maximum of ...5807.
    QTest::newRow("largest whole that fits") << 922337203685477.0 << qint64(9223372036854770000);
    QTest::newRow("smallest whole that fits") << -922337203685477.0 << qint64(-9223372036854770000);
    // One more whole gives 9223372036854780000, past the maximum, so the mark comes back instead.
    QTest::newRow("one more") << 922337203685478.0 << below;
    QTest::newRow("one less") << -922337203685478.0 << below;
    QTest::newRow("1e300") << 1e300 << below;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << below;
    QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << below;
    // NaN gets the mark too, the same as infinities and huge values.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << below;
}

void TestMoney::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, units);
    const Money amount = Money::fromDouble(value);
    QCOMPARE(amount.units(), units);
    // inRange is false exactly for the mark, so it tells whether the double could be taken.
    QCOMPARE(amount.inRange(), units != std::numeric_limits<qint64>::min());
    // A Money stored in a QVariant is read back only while in range, so an overflowed double
    // cannot reach the database as an amount.
    QCOMPARE(Money::fromDatabase(QVariant::fromValue(amount)).has_value(), amount.inRange());
}

void TestMoney::fromWhole_data()
{
    QTest::addColumn<qint64>("whole");
    QTest::addColumn<qint64>("units");
    const qint64 below = std::numeric_limits<qint64>::min();
    // Whole numbers are scaled by 10000: 22 is 220000 units.
    QTest::newRow("22") << qint64(22) << qint64(220000);
    QTest::newRow("-3") << qint64(-3) << qint64(-30000);
    // The same bounds as fromDouble: 922337203685477 is the largest whole that fits.
    QTest::newRow("largest that fits") << qint64(922337203685477) << qint64(9223372036854770000);
    QTest::newRow("smallest that fits") << qint64(-922337203685477) << qint64(-9223372036854770000);
    // Beyond the range a whole number is the value below it, never a wrapped amount.
    QTest::newRow("one more") << qint64(922337203685478) << below;
    QTest::newRow("one less") << qint64(-922337203685478) << below;
    // Multiplying the 64-bit maximum by 10000 would overflow; the result is the mark, not a
    // wrapped product.
    QTest::newRow("largest integer") << std::numeric_limits<qint64>::max() << below;
    QTest::newRow("smallest integer") << std::numeric_limits<qint64>::min() << below;
}

void TestMoney::fromWhole()
{
    QFETCH(qint64, whole);
    QFETCH(qint64, units);
    const Money amount = Money::fromWhole(whole);
    QCOMPARE(amount.units(), units);
    // The mark alone tells out of range from in range, so the expected units decide inRange.
    QCOMPARE(amount.inRange(), units != std::numeric_limits<qint64>::min());
    // It stays a constant expression: limits of boxes are built from it.
    static_assert(!Money::fromWhole(std::numeric_limits<qint64>::max() / 2).inRange());
}

// An empty error means the value must read as `units`; otherwise it must be refused with it.
void TestMoney::fromDatabase_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("error");

    const qint64 max = std::numeric_limits<qint64>::max();
    // A null or invalid value, typed or not, reads as a present amount of 0 units.
    QTest::newRow("invalid") << QVariant() << qint64(0) << QString();
    QTest::newRow("typed Null") << QVariant(QMetaType::fromType<qlonglong>()) << qint64(0) << QString();
    QTest::newRow("money") << QVariant::fromValue(Money::fromUnits(-123456)) << qint64(-123456) << QString();
    // An integer is taken as units already, not scaled by 10000: 12345678 stays 12345678.
    QTest::newRow("int") << QVariant(12345678) << qint64(12345678) << QString();
    // 9007199254740993 is 2^53 + 1, which no double holds, so the exact result shows the integer
    // does not pass through a double.
    QTest::newRow("longlong beyond a double")
            << QVariant(qlonglong(9007199254740993)) << qint64(9007199254740993) << QString();
    // An unsigned value is accepted while it fits in a signed 64-bit number.
    QTest::newRow("ulonglong max") << QVariant(qulonglong(max)) << max << QString();
    QTest::newRow("numeric text") << QVariant("12345678") << qint64(12345678) << QString();
    QTest::newRow("numeric text negative") << QVariant("-1") << qint64(-1) << QString();
    // Numeric text with an all-zero fraction is accepted as whole units, as a server NUMERIC
    // column returns it.
    QTest::newRow("numeric text zero fraction") << QVariant("16500.0000000000000000") << qint64(16500)
                                                << QString();
    QTest::newRow("numeric text large") << QVariant("9223372036854775807") << max << QString();

    // Numeric text with a nonzero fraction is refused, and the reason names the value as given.
    QTest::newRow("numeric text fraction of a unit")
            << QVariant("1234.5678") << qint64(0) << QString("Il valore 1234.5678 non è un importo");
    QTest::newRow("numeric text -0.0001") << QVariant("-0.0001") << qint64(0)
                                          << QString("Il valore -0.0001 non è un importo");
    QTest::newRow("numeric text beyond 64 bits")
            << QVariant("9223372036854775808") << qint64(0)
            << QString("Il valore 9223372036854775808 non è un importo");
    // The unsigned value one past the signed maximum is refused, and the reason shows its decimal
    // digits.
    QTest::newRow("ulonglong beyond 64 bits") << QVariant(qulonglong(max) + 1) << qint64(0)
                                              << QString("Il valore 9223372036854775808 non è un importo");
    QTest::newRow("text") << QVariant("abc") << qint64(0) << QString("Il valore abc non è un importo");
    QTest::newRow("italian text") << QVariant("1,5") << qint64(0)
                                  << QString("Il valore 1,5 non è un importo");
    // The empty text still builds the reason, leaving two spaces where the value would be.
    QTest::newRow("empty text") << QVariant("") << qint64(0) << QString("Il valore  non è un importo");
    // Doubles are refused even when whole, since 2.0 shows as 2 in the reason.
    QTest::newRow("double") << QVariant(1234.5678) << qint64(0)
                            << QString("Il valore 1234.5678 non è un importo");
    QTest::newRow("whole double") << QVariant(2.0) << qint64(0) << QString("Il valore 2 non è un importo");
    QTest::newRow("bool") << QVariant(true) << qint64(0) << QString("Il valore true non è un importo");
    // The value below the range marks a computation that left it: never read as an amount.
    const qint64 min = std::numeric_limits<qint64>::min();
    // Values equal to the mark get a range reason, different from the reason given for malformed
    // values.
    const QString fuori = QStringLiteral("L'importo è fuori dall'intervallo ammesso");
    QTest::newRow("money below the range")
            << QVariant::fromValue(Money::fromUnits(min)) << qint64(0) << fuori;
    QTest::newRow("longlong below the range") << QVariant(qlonglong(min)) << qint64(0) << fuori;
    // As text, the 64-bit minimum gets the malformed-value reason, not the range reason.
    QTest::newRow("numeric text below the range")
            << QVariant("-9223372036854775808") << qint64(0)
            << QString("Il valore -9223372036854775808 non è un importo");
    QTest::newRow("numeric text at the smallest") << QVariant("-9223372036854775807") << -max << QString();
}

void TestMoney::fromDatabase()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, units);
    QFETCH(QString, error);
    // The reason starts as a known word, so the success branch can check it was left untouched.
    QString reason = QStringLiteral("unchanged");
    const std::optional<Money> amount = Money::fromDatabase(value, &reason);
    if (error.isEmpty()) {
        QVERIFY(amount.has_value());
        QCOMPARE(amount->units(), units);
        QCOMPARE(reason, "unchanged");
    } else {
        QVERIFY(!amount.has_value());
        QCOMPARE(reason, error);
    }
    // The reason pointer may be left out; the outcome must be the same.
    QCOMPARE(Money::fromDatabase(value).has_value(), error.isEmpty()); // the error is optional
}

void TestMoney::rounded_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<Rounding>("rule");
    QTest::addColumn<qint64>("result");

    // 12345 units is 1.2345; at two decimals the dropped 45 is under half, giving 1.23, still kept
    // as units: 12300.
    QTest::newRow("1.2345 even") << qint64(12345) << 2 << Rounding::HalfEven << qint64(12300);
    QTest::newRow("1.235 even") << qint64(12350) << 2 << Rounding::HalfEven << qint64(12400);
    QTest::newRow("1.225 even") << qint64(12250) << 2 << Rounding::HalfEven << qint64(12200);
    QTest::newRow("1.225 away") << qint64(12250) << 2 << Rounding::HalfAwayFromZero << qint64(12300);
    QTest::newRow("-1.225 away") << qint64(-12250) << 2 << Rounding::HalfAwayFromZero << qint64(-12300);
    QTest::newRow("-1.225 even") << qint64(-12250) << 2 << Rounding::HalfEven << qint64(-12200);
    // 0.5 to no decimals goes to 0, the even neighbour.
    QTest::newRow("0.5 even to 0") << qint64(5000) << 0 << Rounding::HalfEven << qint64(0);
    // Rounding to four decimals leaves the units as they are.
    QTest::newRow("four decimals untouched") << qint64(12345) << 4 << Rounding::HalfEven << qint64(12345);
}

void TestMoney::rounded()
{
    QFETCH(qint64, units);
    QFETCH(int, decimals);
    QFETCH(Rounding, rule);
    QFETCH(qint64, result);
    QCOMPARE(Money::fromUnits(units).rounded(decimals, rule).units(), result);
}

void TestMoney::arithmetic()
{
    const Money a = Money::fromUnits(15000);   // 1.5
    const Money b = Money::fromUnits(22500);   // 2.25
    // The product is rescaled by 10000: 15000 times 22500 is 337500000, divided gives 33750, that
    // is 3.375.
    QCOMPARE(a.times(b).units(), qint64(33750));
    // 0.0001 times 0.5 is half a unit, which rounds to even 0.
    QCOMPARE(Money::fromUnits(1).times(Money::fromUnits(5000)).units(), qint64(0));  // 0.00005 to even
    QCOMPARE(Money::fromUnits(3).times(Money::fromUnits(5000)).units(), qint64(2));  // 0.00015 to even
    // fromWhole(10) is 100000 units; divided by 3 gives 33333.33, and the result is 33333.
    QCOMPARE(Money::fromWhole(10).dividedBy(3).units(), qint64(33333));
    // Division defaults to half to even: 2.5 units becomes 2, while away from zero gives 3 and -3
    // below.
    QCOMPARE(Money::fromUnits(5).dividedBy(2).units(), qint64(2));
    QCOMPARE(Money::fromUnits(5).dividedBy(2, Rounding::HalfAwayFromZero).units(), qint64(3));
    QCOMPARE(Money::fromUnits(-5).dividedBy(2, Rounding::HalfAwayFromZero).units(), qint64(-3));
    // 15000 plus 22500 minus 10000 units is 27500, that is 2.75.
    QCOMPARE((a + b - Money::fromWhole(1)).units(), qint64(27500));
    QVERIFY(a < b);
    // The registered metatype lets Money round-trip through a QVariant unchanged.
    QCOMPARE(QVariant::fromValue(a).value<Money>(), a);
}

void TestMoney::checked_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("right");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint64>("result");

    // Money::max() carries the full 64-bit maximum as units.
    const qint64 max = Money::max().units();
    // 99.999.999.999.999 pieces at 6,90 still fit; 1000 times 99.999.999.999.999 does not.
    QTest::newRow("99.999.999.999.999 times 6,90")
            << "times" << qint64(999999999999990000) << qint64(69000) << true << qint64(6899999999999931000);
    QTest::newRow("1000 times 99.999.999.999.999")
            << "times" << qint64(999999999999990000) << qint64(10000000) << false << qint64(0);
    // The integer overload multiplies units directly; times 1000 passes the maximum.
    QTest::newRow("times a whole number out of range")
            << "times n" << qint64(999999999999990000) << qint64(1000) << false << qint64(0);
    QTest::newRow("9.999.999,9999 squared") << "times" << qint64(99999999999) << qint64(99999999999)
                                            << true << qint64(999999999980000000);
    QTest::newRow("largest product") << "times" << qint64(99999999999) << qint64(92233720368) << true
                                     << qint64(922337203670776628);
    // Minus the largest amount times -1 is exactly the largest.
    QTest::newRow("product of negatives") << "times" << -max << qint64(-10000) << true << max;
    // Times 1.0000 leaves the maximum unchanged.
    QTest::newRow("product rounds into range")
            << "times" << max << qint64(10000) << true << max;
    // Times 1.0001 moves past the maximum by more than rounding can absorb.
    QTest::newRow("product just beyond") << "times" << max << qint64(10001) << false << qint64(0);
    QTest::newRow("times n at the end") << "times n" << max << qint64(-1) << true << -max;
    // Half the maximum plus one, doubled, is one past the maximum.
    QTest::newRow("times n beyond") << "times n" << max / 2 + 1 << qint64(2) << false << qint64(0);
    QTest::newRow("sum to the largest") << "plus" << max - 1 << qint64(1) << true << max;
    QTest::newRow("sum beyond") << "plus" << max << qint64(1) << false << qint64(0);
    // One below the smallest amount would equal the mark, so it counts as not fitting.
    QTest::newRow("sum below the smallest") << "plus" << -max << qint64(-1) << false << qint64(0);
    QTest::newRow("difference to the smallest") << "minus" << qint64(-1) << max - 1 << true << -max;
    // -2 minus the maximum falls under the 64-bit range.
    QTest::newRow("difference beyond") << "minus" << qint64(-2) << max << false << qint64(0);
    QTest::newRow("negation of the largest") << "negated" << max << qint64(0) << true << -max;
    // Negating the mark would overflow and gives no result.
    QTest::newRow("negation out of range")
            << "negated" << std::numeric_limits<qint64>::min() << qint64(0) << false << qint64(0);
    // A result that left the range stays out of it, whatever follows.
    const qint64 mark = std::numeric_limits<qint64>::min();
    // Each of these starts from the mark; even 0 times it stays out of range.
    QTest::newRow("out of range plus 1") << "plus" << mark << qint64(1) << false << qint64(0);
    QTest::newRow("1 minus out of range") << "minus" << qint64(1) << mark << false << qint64(0);
    QTest::newRow("out of range times 0") << "times" << mark << qint64(0) << false << qint64(0);
    QTest::newRow("0 times out of range") << "times" << qint64(0) << mark << false << qint64(0);
    QTest::newRow("out of range times n 0") << "times n" << mark << qint64(0) << false << qint64(0);
    QTest::newRow("out of range divided") << "divided" << mark << qint64(2) << false << qint64(0);
    QTest::newRow("out of range rounded") << "rounded" << mark << qint64(2) << false << qint64(0);
}

// The checked operations give the plain operators' result when it fits, nothing otherwise; the
// plain operators then give the value below the range, with and without assertions alike, and
// never 0 or a wrapped amount.
void TestMoney::checked()
{
    QFETCH(QString, operation);
    QFETCH(qint64, left);
    QFETCH(qint64, right);
    QFETCH(bool, fits);
    QFETCH(qint64, result);

    const Money a = Money::fromUnits(left);
    const Money b = Money::fromUnits(right);
    // divided and rounded have no checked form, so r stays empty; their rows all expect no fit.
    std::optional<Money> r;
    if (operation == u"times")
        r = a.checkedTimes(b);
    else if (operation == u"times n")
        r = a.checkedTimes(right);
    else if (operation == u"plus")
        r = a.checkedPlus(b);
    else if (operation == u"minus")
        r = a.checkedMinus(b);
    else if (operation == u"negated")
        r = a.checkedNegated();
    Money plain;
    if (operation == u"times")
        plain = a.times(b);
    else if (operation == u"times n")
        plain = a.times(right);
    else if (operation == u"plus")
        plain = a + b;
    else if (operation == u"minus")
        plain = a - b;
    else if (operation == u"divided")
        plain = a.dividedBy(right);
    else if (operation == u"rounded")
        plain = a.rounded(int(right), Money::Rounding::HalfEven);
    else
        plain = -a;
    // A checked operation must give a value exactly when the row says it fits.
    QCOMPARE(r.has_value(), fits);
    if (!fits) {
        // On overflow the plain operation gives the mark, not zero or a wrapped value.
        QCOMPARE(plain.units(), std::numeric_limits<qint64>::min());
        QVERIFY(!plain.inRange());
        Money after = plain;
        // += keeps the mark: adding 1 to the lowest value must not bring it back into range.
        after += Money::fromUnits(1);
        QVERIFY(!after.inRange());
        QVERIFY(!plain.checkedPlus(Money()));
        // A marked result cannot be read back from a QVariant as an amount either.
        QVERIFY(!Money::fromDatabase(QVariant::fromValue(plain)));
        return;
    }
    QCOMPARE(r->units(), result);
    QVERIFY(r->inRange());
    // Where it fits, the plain result equals the checked one.
    QCOMPARE(plain, *r);
}

// Rounding the range's ends for display never wraps, though the rounded amount would not fit.
void TestMoney::toStringAtTheEnds()
{
    // The maximum is 922337203685477.5807; at no decimals it rounds up to ...478, past the range,
    // and the text still comes out right.
    QCOMPARE(Money::max().toString(0), QStringLiteral("922.337.203.685.478"));
    QCOMPARE((-Money::max()).toString(2), QStringLiteral("-922.337.203.685.477,58"));
    QCOMPARE(Money::max().toString(4), QStringLiteral("922.337.203.685.477,5807"));
    // The ends tested above are minus and plus the maximum, because the 64-bit minimum is the
    // mark.
    QVERIFY(!Money::fromUnits(std::numeric_limits<qint64>::min()).inRange());
}

void TestMoney::formatItalian_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<Rounding>("rule");
    QTest::addColumn<QString>("text");

    const Rounding away = Rounding::HalfAwayFromZero;
    const Rounding even = Rounding::HalfEven;
    // formatItalian works on plain decimal text with a point, with no limit of four decimals.
    QTest::newRow("1234.56 with 2") << "1234.56" << 2 << away << "1.234,56";
    QTest::newRow("1234.56 with 0") << "1234.56" << 0 << away << "1.235";
    // With more decimals than the text has, zeros pad the fraction: six decimals give
    // 1.234,560000.
    QTest::newRow("1234.56 with 6") << "1234.56" << 6 << away << "1.234,560000";
    QTest::newRow("0.125 away") << "0.125" << 2 << away << "0,13";
    QTest::newRow("0.125 even") << "0.125" << 2 << even << "0,12";
    QTest::newRow("1234.5 away") << "1234.5" << 0 << away << "1.235";
    // 1234.5 to no decimals: half to even keeps 1234, while away from zero gives 1235.
    QTest::newRow("1234.5 even") << "1234.5" << 0 << even << "1.234";
    // A negative value that rounds to zero prints without a sign.
    QTest::newRow("tiny negative") << "-0.004" << 2 << away << "0,00";
    // 999999.995 carries through every digit and adds a group: 1.000.000,00.
    QTest::newRow("carry") << "999999.995" << 2 << away << "1.000.000,00";
    QTest::newRow("padded") << "5" << 3 << away << "5,000";
    // The seventh decimal 5 is an exact tie; away from zero rounds 0,123456 up to 0,123457.
    QTest::newRow("long fraction") << "0.1234565" << 6 << away << "0,123457";
    // Text that is not a plain decimal, such as one with a comma, gives an empty string.
    QTest::newRow("not plain") << "1,5" << 2 << away << "";
    QTest::newRow("letters") << "abc" << 2 << away << "";
}

void TestMoney::formatItalian()
{
    QFETCH(QString, plain);
    QFETCH(int, decimals);
    QFETCH(Rounding, rule);
    QFETCH(QString, text);
    QCOMPARE(decimal::formatItalian(plain, decimals, rule), text);
}

void TestMoney::decimalFromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // decimal::fromDouble writes the double as short plain decimal text with a point.
    QTest::newRow("0.125") << 0.125 << "0.125";
    QTest::newRow("1234.56") << 1234.56 << "1234.56";
    QTest::newRow("-3") << -3.0 << "-3";
    // The double just above 0.3 is written as 0.3, so the text is the shortest form, not every
    // binary digit.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
    // Small values are written in positional form, never with an exponent.
    QTest::newRow("1e-5") << 1e-5 << "0.00001";
    QTest::newRow("zero") << 0.0 << "0";
    // NaN gives 0, the same text as zero.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0";
}

void TestMoney::decimalFromDouble()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(decimal::fromDouble(value), text);
}

// The test runs without a GUI application; the moc include is needed because the class with
// Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
