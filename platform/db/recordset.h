#pragma once

#include "platform/db/compactrows.h"
#include "platform/db/money.h"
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
#include <memory>
#include <optional>

class QSqlQuery;

namespace db {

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
    // Whether a row added gets back the key the engine numbered for it. Off for a set that
    // adds a row and is closed: the row added keeps a Null key, so it cannot be changed,
    // deleted or found again through the set, and the server is not asked for the number.
    bool engineNumbers = true;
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
    // The rows, the position and any pending edit go with the move; the set moved from is
    // left closed and empty. Moving a set onto itself changes nothing.
    Recordset(Recordset &&other) { *this = std::move(other); }
    Recordset &operator=(Recordset &&other);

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
    bool readEngineNumber(QSqlQuery &insert); // into the pending row and the staged one
    bool keyWhere(qsizetype row, QString *where, QVariantList *values);
    QString keyText(qsizetype row) const;
    QVariant cell(qsizetype row, int column) const
    {
        return m_store.value(m_store.row(m_storeRows.at(row)), column);
    }
    QList<QVariant> rowValues(qsizetype row) const;
    // The pending row as a new last row of the store, written before the database is so that
    // memory running out leaves both as they were; dropped again when the write fails.
    bool stageRow();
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

// Whether the query selects no row whatever its table holds: "SELECT * FROM T WHERE C=?" with
// a Null to bind, a comparison that is never true on either engine.
bool selectsNoRow(const SqlFragment &query);

// The one table a query reads from ("SELECT ... FROM T [alias] [WHERE ...]"), or an
// empty text when it reads several, joins or has sub-queries.
QString singleSourceTable(const QString &sql);

// The amount a value read from a row holds, as Money::fromDatabase reads it: Null is 0, Money
// is itself, an integer or a plain decimal text is a count of ten-thousandths. Anything else
// (a double, junk text) gives nothing and the reason in `error`: never a silent 0.
std::optional<Money> readAmount(const QVariant &value, QString *error = nullptr);

// readAmount for a place that has no refusal to give (a label, a cell, a column the query
// already read as money): a value that is no amount reads as 0 and leaves its reason in the log.
Money amountOrZero(const QVariant &value);

} // namespace db
