/*
 * Tests the compact row store behind query results: the length stored in front of each
 * variable-size value, row numbering across blocks that grow, the RunningList of values, setters
 * and appends when no block can be had, moves, and the process-wide pool of freed blocks.
 * limitBlocksForTests sets a limit for the whole process, so each test that sets it to 0 puts -1
 * back with a scope guard, even when a check fails. The pool tests run last because they read and
 * fill that shared pool, and whatever earlier tests leave in it changes what it keeps.
 */
#include "platform/db/compactrows.h"
#include "platform/db/money.h"

#include <QDate>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using db::detail::CompactRows;
using db::detail::RunningList;
using Kind = CompactRows::Kind;

class tst_CompactRows : public QObject
{
    Q_OBJECT

private slots:
    void lengths_data();
    void lengths();
    void blockEdges_data();
    void blockEdges();
    void runningList_data();
    void runningList();
    void outOfMemory_data();
    void outOfMemory();
    void rowsAfterFailedBlock();
    void moves();
    // These two last: the pool is the process's, and filling it up changes what it keeps.
    void reuseAfterFree();
    void keptUpToTheCap();
};

// The bytes of the length in front of a value: seven bits to a byte.
static int lengthBytes(const char *kept)
{
    // Each byte with its top bit set is followed by one more byte of the length. For example, 128
    // needs eight bits, so it takes two bytes and the loop returns 2.
    int n = 1;
    while (quint8(*kept++) & 0x80)
        ++n;
    return n;
}

// A text of `size` bytes that differs from one size to the next.
static QByteArray bytesOf(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Only the letters a to z, so Latin-1, UTF-8 and the bytes are the same text. Adding size
    // shifts the start: 127 begins with 'a' + 127 % 26 = 'x', and 128 begins with 'y'.
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + size) % 26);
    return bytes;
}

void tst_CompactRows::lengths_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("prefix");

    // An empty value stores no bytes, hence prefix 0. One byte holds up to 2^7 - 1 = 127 and two
    // bytes up to 2^14 - 1 = 16,383. 600,000 is under 2^21 = 2,097,152, so it needs three.
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("one byte") << 1 << 1;
    QTest::newRow("127, the last of one byte") << 127 << 1;
    QTest::newRow("128, the first of two") << 128 << 2;
    QTest::newRow("16,383, the last of two") << 16383 << 2;
    QTest::newRow("16,384, the first of three") << 16384 << 3;
    QTest::newRow("a block of its own") << 600000 << 3;
}

void tst_CompactRows::lengths()
{
    QFETCH(int, size);
    QFETCH(int, prefix);

    const QByteArray bytes = bytesOf(size);
    // The same bytes go in three ways: as UTF-8 text, as a blob and as a QString. Since bytesOf
    // gives only ASCII letters, the two text columns read back as the same string.
    CompactRows rows(3);
    CompactRows::Cell *row = rows.appendRow();
    QVERIFY(row);
    QVERIFY(rows.setText(row, 0, bytes.constData(), size));
    QVERIFY(rows.setBlob(row, 1, bytes.constData(), size));
    QVERIFY(rows.set(row, 2, QString::fromLatin1(bytes)));
    QCOMPARE(rows.kinds(row)[0], Kind::Utf8);
    QCOMPARE(rows.kinds(row)[1], Kind::Blob);
    QCOMPARE(rows.kinds(row)[2], Kind::Utf16);
    // An empty value keeps a null pointer, not a zero-length prefix.
    if (prefix == 0) {
        for (int column = 0; column < 3; ++column)
            QVERIFY(!row[column].bytes);
    } else {
        QCOMPARE(lengthBytes(row[0].bytes), prefix);
        QCOMPARE(lengthBytes(row[1].bytes), prefix);
        // For example, 127 characters take 254 bytes, which need a two-byte prefix where the UTF-8
        // copy needs one.
        QVERIFY(lengthBytes(row[2].bytes) >= prefix); // two bytes a character
    }
    QCOMPARE(rows.value(row, 0), QVariant(QString::fromLatin1(bytes)));
    QCOMPARE(rows.value(row, 1), QVariant(bytes));
    QCOMPARE(rows.value(row, 2), QVariant(QString::fromLatin1(bytes)));
}

// Rows are numbered across blocks of cells that double from 4 KiB: a row of one column takes
// 16 bytes, 256 to the first block and 65,280 to the eight growing ones.
void tst_CompactRows::blockEdges_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("count");

    // A 4 KiB block holds 256 rows of 16 bytes. The eight blocks of 4 to 512 KiB hold 256 + 512 +
    // … + 32,768 = 65,280 rows. Each 1 MiB block after them holds 65,536 rows, so the fourth row
    // lands one row into the second 1 MiB block.
    QTest::newRow("first block full") << 1 << 256;
    QTest::newRow("one into the second") << 1 << 257;
    QTest::newRow("growing blocks full") << 1 << 65280;
    QTest::newRow("into the second 1 MiB block") << 1 << 65280 + 65536 + 1;
    QTest::newRow("twenty columns") << 20 << 3000;
    // 600 cells of 16 bytes are 9,600 bytes, so one row is larger than the whole 4 KiB first
    // block.
    QTest::newRow("a row wider than the first block") << 600 << 40;
}

void tst_CompactRows::blockEdges()
{
    QFETCH(int, columns);
    QFETCH(int, count);

    CompactRows rows(columns);
    for (int r = 0; r < count; ++r) {
        CompactRows::Cell *row = rows.appendRow();
        QVERIFY(row);
        // Texts of 0 to 149 'x' followed by the row number, so their lengths cross the one-byte
        // limit of 127 and no two rows read the same.
        const QByteArray text = QByteArray(r % 150, 'x') + QByteArray::number(r);
        QVERIFY(rows.setText(row, 0, text.constData(), text.size()));
        for (int c = 1; c < columns; ++c)
            QVERIFY(rows.set(row, c, qlonglong(r) * columns + c));
    }
    QCOMPARE(rows.rows(), count);
    for (int r = 0; r < count; ++r) {
        const CompactRows::Cell *row = rows.row(r);
        const QString text = QString(r % 150, u'x') + QString::number(r);
        // QFAIL with the row number rather than a QCOMPARE, so a mismatch among tens of thousands
        // of rows says which row it was.
        if (rows.value(row, 0).toString() != text)
            QFAIL(qPrintable(QString("row %1 reads %2").arg(r).arg(rows.value(row, 0).toString())));
        for (int c = 1; c < columns; ++c)
            QCOMPARE(rows.value(row, c), QVariant(qlonglong(r) * columns + c));
    }
}

void tst_CompactRows::runningList_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("removed"); // indexes, in turn
    QTest::addColumn<QList<int>>("appended");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("the run") << 4 << QList<int>{} << QList<int>{5, 6} << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("out of the run") << 3 << QList<int>{} << QList<int>{7, 4} << QList<int>{1, 2, 3, 7, 4};
    QTest::newRow("removed, then the next") << 4 << QList<int>{1} << QList<int>{5} << QList<int>{1, 3, 4, 5};
    QTest::newRow("removed first and last") << 5 << QList<int>{0, 3} << QList<int>{} << QList<int>{2, 3, 4};
    // Removing index 0 twice empties a list of two, so the value appended afterwards is the only
    // one.
    QTest::newRow("all removed, then one") << 2 << QList<int>{0, 0} << QList<int>{9} << QList<int>{9};
    QTest::newRow("empty") << 0 << QList<int>{} << QList<int>{1, 2} << QList<int>{1, 2};
}

void tst_CompactRows::runningList()
{
    QFETCH(int, count);
    QFETCH(QList<int>, removed);
    QFETCH(QList<int>, appended);
    QFETCH(QList<int>, expected);

    RunningList<int> list(1);
    list.reset(7);
    list.removeAt(2); // written out, and reset runs again
    // After reset(count) the list reads 1 to count, as the expected rows show: reset(4) gives 1,
    // 2, 3, 4.
    list.reset(count);
    for (int i : removed)
        list.removeAt(i);
    for (int v : appended)
        list.append(v);
    QList<int> values;
    for (qsizetype i = 0; i < list.size(); ++i) {
        values.append(list.at(i));
        // No case repeats a value, so indexOf of each element must be its own position, even for
        // values appended out of the run such as 7 then 4.
        QCOMPARE(list.indexOf(list.at(i)), i);
    }
    QCOMPARE(values, expected);
    // 0 and 100 appear in no expected list, so both must be reported absent.
    QCOMPARE(list.indexOf(0), -1);
    QCOMPARE(list.indexOf(100), -1);
}

void tst_CompactRows::outOfMemory_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("stored");

    // 3,000 'é' are 6,000 bytes as UTF-8 or as UTF-16, so they need room the current block lacks.
    // Numbers, amounts, dates and the empty text need no new block, which is why they are stored
    // even with the limit at 0.
    QTest::newRow("text") << QVariant(QString(3000, u'é')) << false;
    QTest::newRow("bytes") << QVariant(QByteArray(5000, 'b')) << false;
    QTest::newRow("a value of its own block") << QVariant(QByteArray(600000, 'b')) << false;
    QTest::newRow("number") << QVariant(qlonglong(1) << 40) << true;
    QTest::newRow("amount") << QVariant::fromValue(Money::fromUnits(-12345)) << true;
    QTest::newRow("other") << QVariant(QDate(2024, 2, 29)) << true;
    QTest::newRow("empty text") << QVariant(QString("")) << true;
}

// With no block to be had, a setter that needs one fails and leaves the cell as it was.
void tst_CompactRows::outOfMemory()
{
    QFETCH(QVariant, value);
    QFETCH(bool, stored);

    CompactRows rows(2);
    CompactRows::Cell *row = rows.appendRow();
    QVERIFY(rows.set(row, 0, 7));
    QVERIFY(rows.set(row, 1, QString("prima")));
    db::detail::limitBlocksForTests(0);
    const auto unlimited = qScopeGuard([] { db::detail::limitBlocksForTests(-1); });

    const QByteArray bytes = value.toByteArray();
    QCOMPARE(rows.set(row, 0, value), stored);
    // An empty byte array needs no block either, so setBlob must succeed when the value is stored
    // or when its bytes are empty.
    QCOMPARE(rows.setBlob(row, 1, bytes.constData(), bytes.size()), stored || bytes.isEmpty());
    // A failed set leaves the cell as it was: column 0 still reads 7 and column 1 still reads
    // "prima".
    QCOMPARE(rows.value(row, 0), stored ? value : QVariant(7));
    if (stored)
        QCOMPARE(rows.value(row, 1), QVariant(bytes));
    else
        QCOMPARE(rows.value(row, 1), QVariant(QString("prima")));
    // A short text still fits in the block at hand.
    QVERIFY(rows.setText(row, 1, "breve", 5));
    QCOMPARE(rows.value(row, 1), QVariant(QString("breve")));
}

void tst_CompactRows::rowsAfterFailedBlock()
{
    CompactRows rows(1);
    // 256 one-column rows fill the 4 KiB first block exactly, so the next appendRow needs a second
    // block.
    for (int r = 0; r < 256; ++r)
        QVERIFY(rows.set(rows.appendRow(), 0, r));
    db::detail::limitBlocksForTests(0);
    {
        const auto unlimited = qScopeGuard([] { db::detail::limitBlocksForTests(-1); });
        // With no block allowed, appendRow returns null and the count stays at 256. Once the guard
        // lifts the limit, the same append must succeed and the first 256 rows must be unchanged.
        QVERIFY(!rows.appendRow());
        QCOMPARE(rows.rows(), 256);
    }
    CompactRows::Cell *row = rows.appendRow();
    QVERIFY(row);
    QVERIFY(rows.set(row, 0, 256));
    QCOMPARE(rows.rows(), 257);
    for (int r = 0; r < 257; ++r)
        QCOMPARE(rows.value(rows.row(r), 0), QVariant(r));

    // A row taken back is handed out again; one moved over another replaces its values.
    CompactRows::Cell *last = rows.appendRow();
    QVERIFY(rows.set(last, 0, QString("ultima")));
    // There are 258 rows before the move. moveLastRowTo puts the last row's values on row 3 and
    // takes the last row back, leaving 257, so the next appendRow hands out the same cell.
    rows.moveLastRowTo(3);
    QCOMPARE(rows.rows(), 257);
    QCOMPARE(rows.value(rows.row(3), 0), QVariant(QString("ultima")));
    QCOMPARE(rows.appendRow(), last);
    // Taking back the row just appended returns the count to 257.
    rows.dropLastRow();
    QCOMPARE(rows.rows(), 257);
}

void tst_CompactRows::moves()
{
    CompactRows rows(2);
    for (int r = 0; r < 1000; ++r) {
        CompactRows::Cell *row = rows.appendRow();
        QVERIFY(rows.set(row, 0, r));
        QVERIFY(rows.set(row, 1, QString("riga %1").arg(r)));
    }
    CompactRows &same = rows;
    // Move-assigning a set to itself must keep its 1,000 rows.
    rows = std::move(same);
    QCOMPARE(rows.rows(), 1000);
    QCOMPARE(rows.value(rows.row(999), 1), QVariant(QString("riga 999")));

    CompactRows moved(std::move(rows));
    // A moved-from set reports 0 rows and 0 columns, and it still takes a set by move assignment
    // further down.
    QCOMPARE(rows.rows(), 0);
    QCOMPARE(rows.columns(), 0);
    QCOMPARE(moved.rows(), 1000);
    QCOMPARE(moved.value(moved.row(500), 1), QVariant(QString("riga 500")));
    rows = std::move(moved);
    QCOMPARE(moved.rows(), 0);
    QCOMPARE(rows.value(rows.row(0), 0), QVariant(0));
}

// A freed set's blocks of 64 KiB and up serve the next set of the same shape.
void tst_CompactRows::reuseAfterFree()
{
    // The four blocks of 64 KiB and up among the first eight are 64 + 128 + 256 + 512 = 960 KiB,
    // which is 983,040 bytes.
    constexpr qsizetype keptSizes = qsizetype(64 + 128 + 256 + 512) * 1024;
    const auto fill = [](CompactRows &rows) {
        for (int r = 0; r < 65280; ++r)
            rows.set(rows.appendRow(), 0, r);
    };
    auto first = std::make_unique<CompactRows>(1);
    fill(*first);
    // Earlier tests may already have left blocks in the pool, so the checks compare with this
    // starting amount rather than with zero.
    const qsizetype whileOpen = db::detail::keptBlockBytes();
    QVERIFY(whileOpen + keptSizes <= db::detail::KeptBlockBytesCap);
    first.reset();
    QCOMPARE(db::detail::keptBlockBytes(), whileOpen + keptSizes);

    CompactRows second(1);
    fill(second);
    // The second set, filled in the same way, asks for the same block sizes, so it takes back all
    // four kept blocks and the pool returns to its starting amount.
    QCOMPARE(db::detail::keptBlockBytes(), whileOpen);
    QCOMPARE(second.value(second.row(65279), 0), QVariant(65279));
}

void tst_CompactRows::keptUpToTheCap()
{
    // The first 65,280 rows fill the growing blocks. Each further 65,536 rows fill one 1 MiB
    // block, so 40 such blocks are freed together on reset.
    constexpr int megabytes = 40;
    auto rows = std::make_unique<CompactRows>(1);
    for (int r = 0; r < 65280 + megabytes * 65536; ++r)
        rows->set(rows->appendRow(), 0, r);
    rows.reset();
    const qsizetype kept = db::detail::keptBlockBytes();
    QVERIFY2(kept <= db::detail::KeptBlockBytesCap, qPrintable(QString::number(kept)));
    // The test expects the pool to stop less than 1 MiB short of KeptBlockBytesCap, since no block
    // here is larger than 1 MiB.
    QVERIFY2(kept > db::detail::KeptBlockBytesCap - (1 << 20), qPrintable(QString::number(kept)));
}

QTEST_GUILESS_MAIN(tst_CompactRows)
#include "tst_compactrows.moc"
