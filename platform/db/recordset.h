#pragma once

#include "platform/db/schema.h"
#include "platform/db/sqlfragment.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;

namespace db {

namespace detail {

// Rows of values in a compact form: each value an eight-byte cell, numbers in place and
// text and bytes in a few large shared blocks, turned into a QVariant only when read. A row
// is its cells followed by one byte per cell for the kind of value it holds. Texts and bytes
// are kept with their length in front, one byte for up to 127. Cells and bytes live in
// blocks that grow with the set and never move: reading copies nothing twice, and freeing
// costs one release per block. Blocks double from 4 KiB to 512 KiB and are 1 MiB from then
// on, so that a freed block of 64 KiB or more fits the next set and is kept for it instead
// of going back to the system.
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
    // A new row at the end, its cells and kinds yet to be filled.
    Cell *appendRow()
    {
        if (m_blockRowsLeft == 0)
            addRowBlock();
        Cell *cells = m_nextCells;
        m_nextCells = reinterpret_cast<Cell *>(reinterpret_cast<char *>(m_nextCells) + m_rowBytes);
        --m_blockRowsLeft;
        ++m_rows;
        return cells;
    }
    Cell *row(qsizetype r) { return cellsOf(r); }
    const Cell *row(qsizetype r) const { return cellsOf(r); }
    // The kinds of a row's values, one for each of its cells.
    Kind *kinds(Cell *row) const { return reinterpret_cast<Kind *>(row + m_columns); }
    const Kind *kinds(const Cell *row) const { return reinterpret_cast<const Kind *>(row + m_columns); }

    void setText(Cell *row, int column, const char *utf8, qsizetype size)
    {
        kinds(row)[column] = Kind::Utf8;
        if (size > 0 && size < 0x80 && size < m_freeSize) {
            // Most values are short and fit in the current block.
            char *at = m_free;
            *at = char(size);
            std::memcpy(at + 1, utf8, std::size_t(size));
            row[column].bytes = at;
            m_free += size + 1;
            m_freeSize -= size + 1;
        } else {
            row[column].bytes = keep(utf8, size);
        }
    }
    void setBlob(Cell *row, int column, const char *data, qsizetype size);
    // Any value: the program's and the engines' types in place, others kept apart.
    void set(Cell *row, int column, const QVariant &value);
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
    void addRowBlock();
    // The bytes, with their length in front; nullptr for none.
    const char *keep(const char *data, qsizetype size);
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

// The bytes of the blocks that freed sets left for the next ones.
qsizetype keptBlockBytes();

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

// Where the rows are said to live. Both keep the rows in memory; a server-side set
// behaves as a server cursor in that it cannot count its rows
// (recordCount() is -1). Whether its bookmarks are handed out is the caller's rule.
enum class CursorLocation { Client, Server };

enum class EditMode {
    None,       // nothing pending
    InProgress, // a field of the current row was changed
    Add,        // a new row is being filled
};

// One column compared with one value, for Recordset::find. Texts compare ignoring case,
// accented letters included, as the database does. Like takes '*' or '%' for any run of
// characters; every other character stands for itself. A Null never matches.
struct Criterion
{
    enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Like };

    QString column;
    Op op = Op::Equal;
    QVariant value;

    static Criterion equal(const QString &column, const QVariant &value)
    {
        return {column, Op::Equal, value};
    }
    static Criterion like(const QString &column, const QString &pattern)
    {
        return {column, Op::Like, pattern};
    }

    bool matches(const QVariant &fieldValue) const;
    bool operator==(const Criterion &other) const;
    bool operator!=(const Criterion &other) const { return !(*this == other); }
};

struct RecordsetOptions
{
    CursorLocation cursor = CursorLocation::Client;
    bool readOnly = false;
    // The table that writes go to and whose definition types the columns. Empty: the one
    // table after the query's FROM, when the query reads a single table.
    QString table;
    // The columns that find a row again in the table. Empty: the definition's primary key.
    QStringList key;
    // Types for columns the table definition does not cover (joins, computed columns), so
    // that, say, a sum of amounts comes back as Money. Names ignore case.
    QHash<QString, ColumnType> columnTypes;
    // Where table definitions are looked up; nullptr: the program's registry().
    const Schema *schema = nullptr;
};

// The rows of one query held in memory, with a cursor's position rules:
// before the first row (BOF) and after the last (EOF), both at once when empty; field
// changes and new rows are held until update() writes them back to the source table as
// bound UPDATE/INSERT by its key; deleteCurrent() deletes at once. Failures return false
// and leave the cause in lastError(); nothing throws.
class Recordset
{
public:
    static constexpr int PosUnknown = -1;
    static constexpr int PosBOF = -2;
    static constexpr int PosEOF = -3;

    Recordset() = default;
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;
    Recordset(Recordset &&) = default;
    Recordset &operator=(Recordset &&) = default;

    bool open(const QSqlDatabase &db, const SqlFragment &query, const RecordsetOptions &options = {});
    bool open(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {},
              const RecordsetOptions &options = {});
    // Runs the query again. The current row stays current when the source table's key
    // finds it again (otherwise the first row is); rows found again keep their bookmarks.
    bool requery();
    void close();

    bool isOpen() const { return m_open; }
    bool isBOF() const;
    bool isEOF() const;
    // True when there is a row to read or write: neither BOF nor EOF nor deleted.
    bool hasCurrentRow() const;

    bool moveFirst();
    bool moveLast();
    bool moveNext();     // from the last row to EOF; fails at EOF
    bool movePrevious(); // from the first row to BOF; fails at BOF

    // 1-based; PosBOF, PosEOF, or PosUnknown while adding.
    int absolutePosition() const;
    bool setAbsolutePosition(int position);

    // The number of rows; -1 when closed or server-side (which cannot count).
    int recordCount() const;
    // The number of rows whatever the cursor location.
    int rowCount() const { return int(count()); }

    // A token of the current row (a number from 1 up), valid for this recordset's life and
    // kept across requery() for the rows the key finds again; invalid on BOF/EOF, on a
    // deleted row and while adding. moveToBookmark fails, leaving the position, on a
    // token it does not know.
    QVariant bookmark() const;
    bool moveToBookmark(const QVariant &bookmark);

    // Moves to the first row at or after the current one that matches; EOF and false when
    // none does. From BOF the search starts at the first row.
    bool find(const Criterion &criterion);

    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int index) const { return m_names.value(index); }
    int fieldIndex(const QString &name) const; // case-insensitive, -1 when absent
    std::optional<ColumnType> fieldType(int index) const;

    // The current row's value (the pending one while editing); invalid with an error when
    // there is no current row or no such field. A Null is an invalid QVariant on both
    // engines; Money columns give Money, blobs QByteArray.
    QVariant value(int index) const;
    QVariant value(const QString &name) const;
    QVariant operator[](const QString &name) const { return value(name); }
    bool isNull(const QString &name) const { return !value(name).isValid(); }

    // Starts an edit of the current row, or fills the new row after addNew().
    bool setValue(const QString &name, const QVariant &value);
    bool setValue(int index, const QVariant &value);

    EditMode editMode() const { return m_edit; }
    bool addNew();
    bool update();
    void cancelUpdate();
    bool deleteCurrent();

    QSqlError lastError() const { return m_error; }

    QSqlDatabase database() const { return m_db; }
    const SqlFragment &source() const { return m_source; }
    const RecordsetOptions &options() const { return m_options; }
    CursorLocation cursorLocation() const { return m_options.cursor; }
    QString sourceTable() const { return m_table; }
    QStringList keyColumns() const { return m_key; }

private:
    bool load();
    // The rows of the set, deleted ones left out.
    qsizetype count() const { return m_storeRows.size(); }
    bool fail(const QString &text, QSqlError::ErrorType type = QSqlError::UnknownError) const;
    bool failQuery(const QString &what, const QSqlError &error) const;
    bool requireOpen() const;
    bool requireWritable();
    bool requireRow() const;
    bool finishEditBeforeMove();
    bool readEngineNumber(QSqlQuery &insert);
    bool keyWhere(qsizetype row, QString *where, QVariantList *values);
    QString keyText(qsizetype row) const;
    QVariant cell(qsizetype row, int column) const
    {
        return m_store.value(m_store.row(m_storeRows.at(row)), column);
    }
    QList<QVariant> rowValues(qsizetype row) const;
    void storeRow(qsizetype storeRow, const QList<QVariant> &values);
    QVariant typed(int index, const QVariant &value, QString *error) const;
    const TableDef *definition() const;

    QSqlDatabase m_db;
    SqlFragment m_source;
    RecordsetOptions m_options;
    bool m_open = false;

    QString m_table;
    QStringList m_key;
    QList<int> m_keyIndexes;
    QStringList m_names;
    QHash<QString, int> m_indexByName; // case-folded
    QHash<QString, int> m_indexByExactName;
    QList<QVariant> m_defaults; // a new row's values: the definition's defaults
    QList<std::optional<ColumnType>> m_types;

    // Every row read or added, deleted ones too; m_storeRows gives the store's row of each
    // row of the set, in order, and m_ids each row's bookmark.
    detail::CompactRows m_store;
    detail::RunningList<qsizetype> m_storeRows{0};
    detail::RunningList<int> m_ids{1};
    int m_nextId = 1;

    qsizetype m_pos = -1;       // -1: BOF; count(): EOF
    bool m_onDeleted = false;   // the current row was deleted; m_pos is the row after it

    EditMode m_edit = EditMode::None;
    QList<QVariant> m_buffer;
    QList<bool> m_changed;
    qsizetype m_posBeforeAdd = -1;
    bool m_deletedBeforeAdd = false;

    mutable QSqlError m_error;
};

// The one table a query reads from ("SELECT ... FROM T [alias] [WHERE ...]"), or an
// empty text when it reads several, joins or has sub-queries.
QString singleSourceTable(const QString &sql);

} // namespace db
