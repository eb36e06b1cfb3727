#include "platform/db/money.h"

#include <QTest>

#include <limits>

using Rounding = Money::Rounding;
Q_DECLARE_METATYPE(Money::Rounding)

class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void toString_data();
    void toString();
    void toSqlText_data();
    void toSqlText();
    void fromDouble_data();
    void fromDouble();
    void fromDatabase_data();
    void fromDatabase();
    void rounded_data();
    void rounded();
    void arithmetic();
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

    QTest::newRow("Italian") << "1.234,56" << true << qint64(12345600);
    QTest::newRow("negative comma") << "-12,5" << true << qint64(-125000);
    QTest::newRow("whole") << "1234" << true << qint64(12340000);
    QTest::newRow("decimal point") << "12.5" << true << qint64(125000);
    QTest::newRow("point before three digits groups") << "1.234" << true << qint64(12340000);
    QTest::newRow("several groups") << "1.234.567,891" << true << qint64(12345678910);
    QTest::newRow("blanks") << " 7 " << true << qint64(70000);
    QTest::newRow("leading comma") << ",5" << true << qint64(5000);
    QTest::newRow("trailing comma") << "12," << true << qint64(120000);
    QTest::newRow("plus sign") << "+3" << true << qint64(30000);
    QTest::newRow("fifth decimal half to even, down") << "0,00005" << true << qint64(0);
    QTest::newRow("fifth decimal half to even, up") << "0,00015" << true << qint64(2);
    QTest::newRow("fifth decimal half to even, stays") << "0,00025" << true << qint64(2);
    QTest::newRow("more than half") << "0,000051" << true << qint64(1);
    QTest::newRow("negative half") << "-0,00015" << true << qint64(-2);
    QTest::newRow("largest") << "922337203685477,5807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << "-922337203685477,5807" << true << -std::numeric_limits<qint64>::max();
    QTest::newRow("too large") << "922337203685477,5808" << false << qint64(0);
    QTest::newRow("sixteen digits") << "1234567890123456" << false << qint64(0);
    QTest::newRow("bad group") << "1.23.4" << false << qint64(0);
    QTest::newRow("point after comma") << "1,234.5" << false << qint64(0);
    QTest::newRow("two commas") << "1,2,3" << false << qint64(0);
    QTest::newRow("letters") << "abc" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("sign alone") << "-" << false << qint64(0);
    QTest::newRow("exponent") << "1e3" << false << qint64(0);
    QTest::newRow("inner blank") << "12 34" << false << qint64(0);
    QTest::newRow("currency sign") << "€5" << false << qint64(0);
    QTest::newRow("other digits") << "\u0661\u0662" << false << qint64(0);
}

void TestMoney::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, units);

    const std::optional<Money> amount = Money::parse(text);
    QCOMPARE(amount.has_value(), valid);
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
    QTest::newRow("grouped") << qint64(12345600) << 2 << away << "1.234,56";
    QTest::newRow("rounded up") << qint64(12345678) << 2 << away << "1.234,57";
    QTest::newRow("0.125 away") << qint64(1250) << 2 << away << "0,13";
    QTest::newRow("0.125 even") << qint64(1250) << 2 << even << "0,12";
    QTest::newRow("0.135 even") << qint64(1350) << 2 << even << "0,14";
    QTest::newRow("-0.125 away") << qint64(-1250) << 2 << away << "-0,13";
    QTest::newRow("-0.125 even") << qint64(-1250) << 2 << even << "-0,12";
    QTest::newRow("2.5 even") << qint64(25000) << 0 << even << "2";
    QTest::newRow("2.5 away") << qint64(25000) << 0 << away << "3";
    QTest::newRow("3.5 even") << qint64(35000) << 0 << even << "4";
    QTest::newRow("-2.5 even") << qint64(-25000) << 0 << even << "-2";
    QTest::newRow("-2.5 away") << qint64(-25000) << 0 << away << "-3";
    QTest::newRow("negative zero has no sign") << qint64(-10) << 2 << away << "0,00";
    QTest::newRow("carry into a new group") << qint64(9999950) << 2 << away << "1.000,00";
    QTest::newRow("zero") << qint64(0) << 2 << away << "0,00";
    QTest::newRow("four decimals") << qint64(1234567890123) << 4 << even << "123.456.789,0123";
    QTest::newRow("more than four is four") << qint64(5) << 6 << even << "0,0005";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << 4 << even
                             << "922.337.203.685.477,5807";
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

    QTest::newRow("12.5") << qint64(125000) << "12.5";
    QTest::newRow("-3") << qint64(-30000) << "-3";
    QTest::newRow("0.0005") << qint64(5) << "0.0005";
    QTest::newRow("-0.0005") << qint64(-5) << "-0.0005";
    QTest::newRow("0") << qint64(0) << "0";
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
    QTest::newRow("1234.567") << 1234.567 << qint64(12345670);
    QTest::newRow("1234.5678") << 1234.5678 << qint64(12345678);
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << qint64(3000);
    QTest::newRow("fifth decimal half to even") << 12.34565 << qint64(123456);
    QTest::newRow("-2.5") << -2.5 << qint64(-25000);
    QTest::newRow("1000000") << 1000000.0 << qint64(10000000000);
    QTest::newRow("zero") << 0.0 << qint64(0);
}

void TestMoney::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, units);
    QCOMPARE(Money::fromDouble(value).units(), units);
}

// An empty error means the value must read as `units`; otherwise it must be refused with it.
void TestMoney::fromDatabase_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("error");

    const qint64 max = std::numeric_limits<qint64>::max();
    QTest::newRow("invalid") << QVariant() << qint64(0) << QString();
    QTest::newRow("typed Null") << QVariant(QMetaType::fromType<qlonglong>()) << qint64(0) << QString();
    QTest::newRow("money") << QVariant::fromValue(Money::fromUnits(-123456)) << qint64(-123456) << QString();
    QTest::newRow("int") << QVariant(12345678) << qint64(12345678) << QString();
    QTest::newRow("longlong beyond a double")
            << QVariant(qlonglong(9007199254740993)) << qint64(9007199254740993) << QString();
    QTest::newRow("ulonglong max") << QVariant(qulonglong(max)) << max << QString();
    QTest::newRow("numeric text") << QVariant("12345678") << qint64(12345678) << QString();
    QTest::newRow("numeric text negative") << QVariant("-1") << qint64(-1) << QString();
    QTest::newRow("numeric text zero fraction") << QVariant("16500.0000000000000000") << qint64(16500)
                                                << QString();
    QTest::newRow("numeric text large") << QVariant("9223372036854775807") << max << QString();

    QTest::newRow("numeric text fraction of a unit")
            << QVariant("1234.5678") << qint64(0) << QString("Il valore 1234.5678 non è un importo");
    QTest::newRow("numeric text -0.0001") << QVariant("-0.0001") << qint64(0)
                                          << QString("Il valore -0.0001 non è un importo");
    QTest::newRow("numeric text beyond 64 bits")
            << QVariant("9223372036854775808") << qint64(0)
            << QString("Il valore 9223372036854775808 non è un importo");
    QTest::newRow("ulonglong beyond 64 bits") << QVariant(qulonglong(max) + 1) << qint64(0)
                                              << QString("Il valore 9223372036854775808 non è un importo");
    QTest::newRow("text") << QVariant("abc") << qint64(0) << QString("Il valore abc non è un importo");
    QTest::newRow("italian text") << QVariant("1,5") << qint64(0)
                                  << QString("Il valore 1,5 non è un importo");
    QTest::newRow("empty text") << QVariant("") << qint64(0) << QString("Il valore  non è un importo");
    QTest::newRow("double") << QVariant(1234.5678) << qint64(0)
                            << QString("Il valore 1234.5678 non è un importo");
    QTest::newRow("whole double") << QVariant(2.0) << qint64(0) << QString("Il valore 2 non è un importo");
    QTest::newRow("bool") << QVariant(true) << qint64(0) << QString("Il valore true non è un importo");
}

void TestMoney::fromDatabase()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, units);
    QFETCH(QString, error);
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
    QCOMPARE(Money::fromDatabase(value).has_value(), error.isEmpty()); // the error is optional
}

void TestMoney::rounded_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<Rounding>("rule");
    QTest::addColumn<qint64>("result");

    QTest::newRow("1.2345 even") << qint64(12345) << 2 << Rounding::HalfEven << qint64(12300);
    QTest::newRow("1.235 even") << qint64(12350) << 2 << Rounding::HalfEven << qint64(12400);
    QTest::newRow("1.225 even") << qint64(12250) << 2 << Rounding::HalfEven << qint64(12200);
    QTest::newRow("1.225 away") << qint64(12250) << 2 << Rounding::HalfAwayFromZero << qint64(12300);
    QTest::newRow("-1.225 away") << qint64(-12250) << 2 << Rounding::HalfAwayFromZero << qint64(-12300);
    QTest::newRow("-1.225 even") << qint64(-12250) << 2 << Rounding::HalfEven << qint64(-12200);
    QTest::newRow("0.5 even to 0") << qint64(5000) << 0 << Rounding::HalfEven << qint64(0);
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
    QCOMPARE(a.times(b).units(), qint64(33750));
    QCOMPARE(Money::fromUnits(1).times(Money::fromUnits(5000)).units(), qint64(0));  // 0.00005 to even
    QCOMPARE(Money::fromUnits(3).times(Money::fromUnits(5000)).units(), qint64(2));  // 0.00015 to even
    QCOMPARE(Money::fromWhole(10).dividedBy(3).units(), qint64(33333));
    QCOMPARE(Money::fromUnits(5).dividedBy(2).units(), qint64(2));
    QCOMPARE(Money::fromUnits(5).dividedBy(2, Rounding::HalfAwayFromZero).units(), qint64(3));
    QCOMPARE(Money::fromUnits(-5).dividedBy(2, Rounding::HalfAwayFromZero).units(), qint64(-3));
    QCOMPARE((a + b - Money::fromWhole(1)).units(), qint64(27500));
    QVERIFY(a < b);
    QCOMPARE(QVariant::fromValue(a).value<Money>(), a);
}

void TestMoney::formatItalian_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<Rounding>("rule");
    QTest::addColumn<QString>("text");

    const Rounding away = Rounding::HalfAwayFromZero;
    const Rounding even = Rounding::HalfEven;
    QTest::newRow("1234.56 with 2") << "1234.56" << 2 << away << "1.234,56";
    QTest::newRow("1234.56 with 0") << "1234.56" << 0 << away << "1.235";
    QTest::newRow("1234.56 with 6") << "1234.56" << 6 << away << "1.234,560000";
    QTest::newRow("0.125 away") << "0.125" << 2 << away << "0,13";
    QTest::newRow("0.125 even") << "0.125" << 2 << even << "0,12";
    QTest::newRow("1234.5 away") << "1234.5" << 0 << away << "1.235";
    QTest::newRow("1234.5 even") << "1234.5" << 0 << even << "1.234";
    QTest::newRow("tiny negative") << "-0.004" << 2 << away << "0,00";
    QTest::newRow("carry") << "999999.995" << 2 << away << "1.000.000,00";
    QTest::newRow("padded") << "5" << 3 << away << "5,000";
    QTest::newRow("long fraction") << "0.1234565" << 6 << away << "0,123457";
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

    QTest::newRow("0.125") << 0.125 << "0.125";
    QTest::newRow("1234.56") << 1234.56 << "1234.56";
    QTest::newRow("-3") << -3.0 << "-3";
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("1e-5") << 1e-5 << "0.00001";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0";
}

void TestMoney::decimalFromDouble()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(decimal::fromDouble(value), text);
}

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
