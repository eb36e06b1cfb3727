#pragma once

#include <QList>
#include <QVariant>
#include <QtGlobal>

#include <cstring>
#include <vector>

namespace db {

namespace detail {

// Rows of values in a compact form: each value an eight-byte cell, numbers in place and
// text and bytes in a few large shared blocks, turned into a QVariant only when read. A row
// is its cells followed by one byte per cell for the kind of value it holds. Texts and bytes
// are kept with their length in front, one byte for up to 127. Cells and bytes live in
// blocks that grow with the set and never move: reading copies nothing twice, and freeing
// costs one release per block. Blocks double from 4 KiB to 512 KiB and are 1 MiB from then
// on, so that a freed block of 64 KiB or more fits the next set and is kept for it instead
// of going back to the system. When memory runs out, the call that needed it returns nullptr
// or false and leaves the rows as they were.
class CompactRows
{
public:
    enum class Kind : quint8 { Null, Int, Int64, Money, Double, Utf8, Utf16, Blob, Other };

    union Cell {
        qint64 integer; // Int, Int64, Money (its units); Other: the index of the value kept apart
        double real;
        const char *bytes; // Utf8, Utf16, Blob: the length, then the bytes; nullptr when empty
    };
    // A block of memory as it was allocated.
    struct Block
    {
        char *data;
        qsizetype bytes;
    };

    explicit CompactRows(int columns = 0);
    ~CompactRows() { release(); }
    CompactRows(CompactRows &&other) noexcept { *this = std::move(other); }
    CompactRows &operator=(CompactRows &&other) noexcept;
    CompactRows(const CompactRows &) = delete;
    CompactRows &operator=(const CompactRows &) = delete;

    int columns() const { return m_columns; }
    qsizetype rows() const { return m_rows; }
    // A new row at the end, its cells and kinds yet to be filled; nullptr when out of memory.
    Cell *appendRow()
    {
        if (m_blockRowsLeft == 0 && !addRowBlock())
            return nullptr;
        Cell *cells = m_nextCells;
        m_nextCells = reinterpret_cast<Cell *>(reinterpret_cast<char *>(m_nextCells) + m_rowBytes);
        --m_blockRowsLeft;
        ++m_rows;
        return cells;
    }
    // Takes the last row back, its cells unused from then on.
    void dropLastRow()
    {
        m_nextCells = reinterpret_cast<Cell *>(reinterpret_cast<char *>(m_nextCells) - m_rowBytes);
        ++m_blockRowsLeft;
        --m_rows;
    }
    // Copies the last row's cells over row r's and takes the last row back.
    void moveLastRowTo(qsizetype r)
    {
        std::memcpy(static_cast<void *>(cellsOf(r)), cellsOf(m_rows - 1), std::size_t(m_rowBytes));
        dropLastRow();
    }
    Cell *row(qsizetype r) { return cellsOf(r); }
    const Cell *row(qsizetype r) const { return cellsOf(r); }
    // The kinds of a row's values, one for each of its cells.
    Kind *kinds(Cell *row) const { return reinterpret_cast<Kind *>(row + m_columns); }
    const Kind *kinds(const Cell *row) const { return reinterpret_cast<const Kind *>(row + m_columns); }

    // The setters leave the cell as it was when out of memory.
    bool setText(Cell *row, int column, const char *utf8, qsizetype size)
    {
        if (size > 0 && size < 0x80 && size < m_freeSize) {
            // Most values are short and fit in the current block.
            char *at = m_free;
            *at = char(size);
            std::memcpy(at + 1, utf8, std::size_t(size));
            row[column].bytes = at;
            m_free += size + 1;
            m_freeSize -= size + 1;
        } else if (!keep(utf8, size, &row[column].bytes)) {
            return false;
        }
        kinds(row)[column] = Kind::Utf8;
        return true;
    }
    bool setBlob(Cell *row, int column, const char *data, qsizetype size);
    // Any value: the program's and the engines' types in place, others kept apart.
    bool set(Cell *row, int column, const QVariant &value);
    QVariant value(const Cell *row, int column) const;

private:
    static constexpr qsizetype FirstBytes = 4096;    // the first block of rows and of text; then doubling
    static constexpr int GrowingBlocks = 8;          // 4 KiB to 512 KiB
    static constexpr qsizetype BlockBytes = 1 << 20; // every block after those

    Cell *cellsOf(qsizetype r) const
    {
        qsizetype block = 0;
        qsizetype offset = 0;
        if (r >= m_firstRows[GrowingBlocks]) {
            const qsizetype after = r - m_firstRows[GrowingBlocks];
            block = GrowingBlocks + after / m_blockRows;
            offset = after % m_blockRows;
        } else {
            while (r >= m_firstRows[block + 1])
                ++block;
            offset = r - m_firstRows[block];
        }
        return reinterpret_cast<Cell *>(m_rowBlocks[std::size_t(block)].data + offset * m_rowBytes);
    }
    bool addRowBlock();
    // The bytes, with their length in front, into `at`; nullptr for none. False, `at` left as
    // it was, when out of memory.
    bool keep(const char *data, qsizetype size, const char **at);
    void release();

    int m_columns = 0;
    qsizetype m_rowBytes = 0; // the cells, then the kinds rounded up to a whole cell
    qsizetype m_rows = 0;
    // The first row of each growing block, and after them the first row of the 1 MiB ones;
    // each of those holds m_blockRows rows.
    qsizetype m_firstRows[GrowingBlocks + 1] = {};
    qsizetype m_blockRows = 1;
    std::vector<Block> m_rowBlocks;
    Cell *m_nextCells = nullptr; // the next row's cells in the last block
    qsizetype m_blockRowsLeft = 0;
    std::vector<Block> m_byteBlocks;
    char *m_free = nullptr; // the unused rest of the last block of bytes
    qsizetype m_freeSize = 0;
    qsizetype m_nextBytes = FirstBytes;
    QList<QVariant> m_others;
};

// The bytes of the blocks that freed sets left for the next ones, and how many can be kept.
qsizetype keptBlockBytes();
constexpr qsizetype KeptBlockBytesCap = qsizetype(32) << 20;

// For tests: the blocks still handed out before the next one fails as when memory runs out;
// -1, the default, for no limit.
void limitBlocksForTests(int blocks);

// A list of numbers that starts as first, first + 1, first + 2 ... and is written out only
// when a number is added out of that run or one is taken out: a set read and left as it
// is never holds a list of its row numbers.
template<typename T>
class RunningList
{
public:
    explicit RunningList(T first = 0) : m_first(first) {}

    // first, first + 1 ... for count numbers.
    void reset(qsizetype count)
    {
        m_written.clear();
        m_running = true;
        m_count = count;
    }
    qsizetype size() const { return m_running ? m_count : m_written.size(); }
    T at(qsizetype i) const { return m_running ? T(m_first + i) : m_written.at(i); }
    qsizetype indexOf(T value) const
    {
        if (!m_running)
            return m_written.indexOf(value);
        return value >= m_first && value - m_first < m_count ? qsizetype(value - m_first) : -1;
    }
    void append(T value)
    {
        if (m_running && value == T(m_first + m_count)) {
            ++m_count;
            return;
        }
        writeOut();
        m_written.append(value);
    }
    void removeAt(qsizetype i)
    {
        writeOut();
        m_written.removeAt(i);
    }

private:
    void writeOut()
    {
        if (!m_running)
            return;
        m_written.resize(m_count);
        for (qsizetype i = 0; i < m_count; ++i)
            m_written[i] = T(m_first + i);
        m_running = false;
    }

    T m_first;
    bool m_running = true;
    qsizetype m_count = 0;
    QList<T> m_written;
};

} // namespace detail

} // namespace db
