// Texts compare ignoring letter case, accented letters included, in the collation,
// in upper()/lower() and in LIKE.

#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/sqlcipher/unicase.h"
#include "support/cipherfixture.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Each test function gets its own database through init(); the data-driven slots feed the same
// rows to the C++ functions and, where the slot runs SQL, to the functions registered on that
// connection.
class TstUnicase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void compare_data();
    void compare();
    void like_data();
    void like();
    void sqlExpressions_data();
    void sqlExpressions();
    void uniqueIgnoresCase();
    void orderIgnoresCase();
    void badEscape();

private:
    // It lives as long as the test object, so every database file made by init() stays under it
    // until the run ends.
    QTemporaryDir m_dir;
    TestConnection *m_conn = nullptr;
    // It numbers the database files, so no run reuses a file left by an earlier one.
    int m_file = 0;
};

void TstUnicase::init()
{
    // QTest calls init() before each test function, once per data row for the data-driven ones, so
    // each run gets a fresh connection on a new file: u1.db, u2.db and so on.
    m_conn = new TestConnection(m_dir.filePath(QStringLiteral("u%1.db").arg(++m_file)));
    QVERIFY2(m_conn->isOpen(), qPrintable(m_conn->openError().text()));
}

void TstUnicase::cleanup()
{
    // This deletes the connection made by init(); its file stays in m_dir, and the next init()
    // opens another one.
    delete m_conn;
    m_conn = nullptr;
}

void TstUnicase::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // Only the sign of the expected result matters: -1, 0 or 1.
    QTest::addColumn<int>("sign");

    QTest::newRow("accentate") << "città"
                               << "CITTÀ" << 0;
    QTest::newRow("ascii") << "Rossi S.p.A."
                           << "ROSSI s.p.a." << 0;
    QTest::newRow("greco") << "ΣΟΦΊΑ"
                           << "σοφία" << 0;
    QTest::newRow("minore") << "abc"
                            << "ABD" << -1;
    // Folded, 'z' (0x7A) is above 'a' (0x61), so the result is 1. By raw bytes, 'Z' (0x5A) would
    // sort before 'a'.
    QTest::newRow("maggiore, maiuscola ignorata") << "Zeta"
                                                  << "alfa" << 1;
    QTest::newRow("prefisso") << "CITT"
                              << "città" << -1;
    QTest::newRow("vuote") << ""
                           << "" << 0;
    // Accents are not folded away: 'a' (U+0061) is below 'à' (U+00E0), so the unaccented text
    // sorts first.
    QTest::newRow("accento conta") << "citta"
                                   << "città" << -1;
    // Folding turns 'Z' into 'z' (0x7A), which is above '_' (0x5F), so 'a_' sorts first even
    // though the raw 'Z' (0x5A) is below '_'.
    QTest::newRow("underscore dopo lettere") << "a_"
                                             << "aZ" << -1;
}

void TstUnicase::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    // compareIgnoringCase promises only a sign, so its result is reduced to -1, 0 or 1 before
    // comparing.
    const auto sgn = [](int v) { return (v > 0) - (v < 0); };
    QCOMPARE(sgn(sqlcipher::compareIgnoringCase(ua.data(), ua.size(), ub.data(), ub.size())), sign);
    // Swapping the arguments must flip the sign, which keeps the collation a consistent order.
    QCOMPARE(sgn(sqlcipher::compareIgnoringCase(ub.data(), ub.size(), ua.data(), ua.size())), -sign);
    // The expectation is also tied to Qt's own case-insensitive comparison, so the collation and
    // QString agree on every row.
    QCOMPARE(sign, sgn(a.compare(b, Qt::CaseInsensitive)));
}

void TstUnicase::like_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escape");
    QTest::addColumn<bool>("match");

    QTest::newRow("prefisso accentato") << "citt%"
                                        << "CITTÀ"
                                        << "" << true;
    QTest::newRow("suffisso accentato") << "%À"
                                        << "città"
                                        << "" << true;
    QTest::newRow("_ su lettera accentata") << "citt_"
                                            << "CITTÀ"
                                            << "" << true;
    QTest::newRow("_ vuole un carattere") << "citt_"
                                          << "citt"
                                          << "" << false;
    QTest::newRow("esatto") << "Rossi"
                            << "ROSSI"
                            << "" << true;
    QTest::newRow("più lungo") << "abc"
                               << "abcd"
                               << "" << false;
    // 'È' folds to 'è', not to plain 'e', so 'ÈR' is not found in 'Terni'.
    QTest::newRow("in mezzo, accento diverso") << "%ÈR%"
                                               << "Bottega di Terni"
                                               << "" << false;
    QTest::newRow("in mezzo, stesso accento") << "%ÈR%"
                                              << "Bottega di tèrni"
                                              << "" << true;
    // After 'a%', the pattern's 'c' fails on 'b'. The retry from 'c' matches but leaves 'bc' over.
    // Later retries reach the final 'c', which ends pattern and text together.
    QTest::newRow("ritorno indietro") << "a%c"
                                      << "abcbc"
                                      << "" << true;
    QTest::newRow("ritorno indietro fallito") << "a%c"
                                              << "abcb"
                                              << "" << false;
    QTest::newRow("più %") << "%%b%%"
                           << "abc"
                           << "" << true;
    QTest::newRow("% su testo vuoto") << "%"
                                      << ""
                                      << "" << true;
    QTest::newRow("vuoti") << ""
                           << ""
                           << "" << true;
    // With an empty pattern and text left over, there is no '%' to fall back on, so the match
    // fails at once.
    QTest::newRow("modello vuoto") << ""
                                   << "a"
                                   << "" << false;
    QTest::newRow("% letterale") << "10!%"
                                 << "10%"
                                 << "!" << true;
    QTest::newRow("% letterale, non jolly") << "10!%"
                                            << "105"
                                            << "!" << false;
    QTest::newRow("_ letterale") << "a!_b"
                                 << "A_B"
                                 << "!" << true;
    QTest::newRow("_ letterale, non jolly") << "a!_b"
                                            << "axb"
                                            << "!" << false;
    QTest::newRow("% letterale in mezzo") << "%!%%"
                                          << "sconto 10% oggi"
                                          << "!" << true;
    QTest::newRow("% letterale assente") << "%!%%"
                                         << "sconto 10 oggi"
                                         << "!" << false;
    QTest::newRow("escape di se stesso") << "a!!b"
                                         << "a!b"
                                         << "!" << true;
    // The first 'è' escapes the second, which must match 'È' literally, case folded. The final '%'
    // is still a wildcard and takes the text's '%'.
    QTest::newRow("escape accentato") << "èè%"
                                      << "È%"
                                      << "è" << true;
    QTest::newRow("escape accentato, accento conta") << "èè%"
                                                     << "E%"
                                                     << "è" << false;
    QTest::newRow("escape accentato, match") << "è%%"
                                             << "%XYZ"
                                             << "è" << true;
    // The text runs out before the pattern's trailing '!'. What is left of the pattern is not only
    // '%', so there is no match.
    QTest::newRow("escape finale") << "abc!"
                                   << "abc"
                                   << "!" << false;
    // With no escape, '!' is an ordinary character and '%' stays a wildcard.
    QTest::newRow("senza escape ! è letterale") << "a!%"
                                                << "a!zz"
                                                << "" << true;
}

void TstUnicase::like()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, escape);
    QFETCH(bool, match);

    const QByteArray p = pattern.toUtf8(), t = text.toUtf8();
    // The escape is passed as one code point, so an accented escape such as 'è' survives; 0 means
    // no escape.
    const char32_t esc = escape.isEmpty() ? 0 : escape.toUcs4().at(0);
    QCOMPARE(sqlcipher::likeMatch(p.data(), p.size(), t.data(), t.size(), esc), match);

    // The same through SQL, where the driver's like() replaces SQLite's ASCII-only one.
    QSqlQuery q(m_conn->db());
    // In SQL the text is bound before the pattern. SQLite calls like() with the pattern first, the
    // order likeMatch takes.
    QVERIFY(q.prepare(escape.isEmpty() ? QStringLiteral("SELECT ? LIKE ?")
                                       : QStringLiteral("SELECT ? LIKE ? ESCAPE ?")));
    q.addBindValue(text);
    q.addBindValue(pattern);
    if (!escape.isEmpty())
        q.addBindValue(escape);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    // LIKE yields 0 or 1, which is compared with the bool expectation.
    QCOMPARE(q.value(0).toInt(), int(match));
}

void TstUnicase::sqlExpressions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("result");

    QTest::newRow("= con UNICASE") << "'città' = 'CITTÀ' COLLATE UNICASE" << QVariant(qint64(1));
    // Without the collation SQLite compares bytes, so the two spellings differ.
    QTest::newRow("= senza collation") << "'città' = 'CITTÀ'" << QVariant(qint64(0));
    QTest::newRow("upper") << "upper('città è già')" << QVariant(QStringLiteral("CITTÀ È GIÀ"));
    QTest::newRow("lower") << "lower('CITTÀ Ñ')" << QVariant(QStringLiteral("città ñ"));
    QTest::newRow("upper ascii") << "upper('abc-1')" << QVariant(QStringLiteral("ABC-1"));
    // A number reaches upper() as its text form, which takes the ASCII path unchanged.
    QTest::newRow("upper di un numero") << "upper(12)" << QVariant(QStringLiteral("12"));
    QTest::newRow("upper di NULL") << "upper(NULL) IS NULL" << QVariant(qint64(1));
    // like() sets no result for a NULL pattern, and SQL reads that as NULL.
    QTest::newRow("LIKE con NULL") << "'a' LIKE NULL IS NULL" << QVariant(qint64(1));
    // NOT LIKE goes through the same like(), so texts equal but for case give 0.
    QTest::newRow("NOT LIKE") << "'CITTÀ' NOT LIKE 'città'" << QVariant(qint64(0));
}

void TstUnicase::sqlExpressions()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, result);
    QString error;
    // value() reports any failure through error, which must stay empty for every row.
    QCOMPARE(m_conn->value(QStringLiteral("SELECT ") + expression, &error), result);
    QCOMPARE(error, QString());
}

void TstUnicase::uniqueIgnoresCase()
{
    RUN(*m_conn,
        QStringLiteral(
            "CREATE TABLE c (codice TEXT COLLATE UNICASE PRIMARY KEY, nome TEXT COLLATE UNICASE)"));
    RUN(*m_conn, QStringLiteral("INSERT INTO c VALUES ('abc', 'Città')"));
    QSqlQuery q(m_conn->db());
    // 'ABC' equals 'abc' under UNICASE, so the primary key rejects it.
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO c VALUES ('ABC', 'altro')")));
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("1555")); // primary key
    // 'àbc' differs from 'abc' because accents count, so this insert succeeds.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO c VALUES ('àbc', 'altro')")));
    // The index is built after 'Città' and 'altro' are stored. These differ, so building it
    // succeeds.
    RUN(*m_conn, QStringLiteral("CREATE UNIQUE INDEX c_nome ON c (nome)"));
    // 'CITTÀ' collides with the stored 'Città' under the column's collation.
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO c VALUES ('x', 'CITTÀ')")));
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("2067"));
    QCOMPARE(q.lastError().databaseText(), QStringLiteral("UNIQUE constraint failed: c.nome"));

    // Look-ups by key ignore case too, through the index.
    QCOMPARE(m_conn->value(QStringLiteral("SELECT nome FROM c WHERE codice = 'ÀBC'")).toString(),
             QStringLiteral("altro"));
    QCOMPARE(m_conn->value(QStringLiteral("SELECT codice FROM c WHERE nome LIKE 'citt%'")).toString(),
             QStringLiteral("abc"));
}

void TstUnicase::orderIgnoresCase()
{
    // ORDER BY uses the column's declared collation, so the query needs no COLLATE.
    RUN(*m_conn, QStringLiteral("CREATE TABLE o (nome TEXT COLLATE UNICASE)"));
    RUN(*m_conn,
        QStringLiteral("INSERT INTO o VALUES ('delta'), ('Beta'), ('ÉPSILON'), ('alfa'), ('Città'), "
                       "('éa')"));
    QSqlQuery q(m_conn->db());
    QVERIFY(q.exec(QStringLiteral("SELECT nome FROM o ORDER BY nome")));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    // Case is ignored but accents are not. 'é' (U+00E9) folds above every ASCII letter, so 'éa'
    // and 'ÉPSILON' come last, and between them 'a' comes before 'p'.
    QCOMPARE(names, QStringList({"alfa", "Beta", "Città", "delta", "éa", "ÉPSILON"}));
}

void TstUnicase::badEscape()
{
    QSqlQuery q(m_conn->db());
    // 'ab' is two code points, so like() refuses it as an escape and the query fails with like()'s
    // message.
    QVERIFY(!q.exec(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'ab'")));
    QCOMPARE(q.lastError().databaseText(), QStringLiteral("ESCAPE expression must be a single character"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The driver is registered before qExec runs any test function or its init().
    registerSqlCipherDriver();
    TstUnicase test;
    // This lets QFINDTESTDATA resolve paths against this source file's folder.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unicase.moc"
