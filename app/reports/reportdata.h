#pragma once

#include "platform/db/sqlfragment.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

// The data of a report: a tree of rows, one level per group of the design and the detail
// innermost, read into memory before the report shows so that no statement stays open on the
// report connection.
namespace reports {

// An amount computed over the rows of the next level down: SUM(child.field), kept as `name`.
struct ReportSum
{
    QString name;
    QString field;
};

// A filter as values: the condition from the condition builder (" WHERE ..." with its bound
// values) and a description of it for the report's headers.
struct ReportFilter
{
    SqlFragment where;
    QString description;
};

struct ReportLevel
{
    QString name;
    // A level with rows of its own: the print procedure's SELECT, the caller's filter and the
    // order, run with the filter's values bound. Its rows hang under the nearest level above
    // that has rows of its own, where its `keys` equal that level's `parentKeys` (all of them
    // under the root when there is none).
    QString select;
    SqlFragment where;
    QString orderBy;
    QStringList parentKeys;
    QStringList keys;
    // A level without a SELECT groups the rows of the next level down by these columns: one row
    // per distinct value under each parent, in the order the values first appear in the
    // (ordered) query.
    QStringList groupBy;
    // Columns that hold amounts as ten-thousandths: read as Money.
    QStringList amounts;
    QList<ReportSum> sums;
};

struct ReportSource
{
    QList<ReportLevel> levels; // outermost first; the last one is the detail
    QList<ReportSum> totals;   // over the outermost level's rows
    QVariantMap values;        // fields of the report as a whole, such as a filter's description
};

struct LevelCells;

class ReportNode
{
public:
    // Its own field (any letter case), else its parent's; invalid when no level has it.
    QVariant value(const QString &field) const;
    const std::vector<ReportNode *> &children() const { return m_children; }
    const ReportNode *parent() const { return m_parent; }
    // -1 for the root (the report as a whole), then 0 for the outermost level.
    int level() const { return m_level; }

private:
    friend class ReportTree;
    friend struct TreeBuilder;
    QVariant cell(int index) const;
    void setCell(int index, const QVariant &value);

    const QHash<QString, int> *m_columns = nullptr;
    // A row read from a query keeps the values it read in its level's `m_cells` (row `m_row`)
    // and only the ones after them (its sums) in `m_values`; any other node keeps all of them
    // in `m_values`.
    const LevelCells *m_cells = nullptr;
    qsizetype m_row = 0;
    QVariantList m_values;
    std::vector<ReportNode *> m_children;
    const ReportNode *m_parent = nullptr;
    int m_level = -1;
};

class ReportTree
{
public:
    ReportTree();
    ReportTree(ReportTree &&) noexcept;
    ReportTree &operator=(ReportTree &&) noexcept;
    ~ReportTree();

    const ReportNode &root() const { return *m_root; }
    int levelCount() const { return int(m_levelNames.size()); }
    QString levelName(int level) const { return m_levelNames.value(level); }
    // Rows at a level over the whole tree.
    qsizetype rowCount(int level) const;
    // Rows at every level, the root too.
    qsizetype nodeCount() const { return qsizetype(m_nodes.size()); }

    // Reads every level on `db` and computes the sums. Nothing on failure, with the engine's
    // error (or why an amount could not be read) in `error`.
    static std::optional<ReportTree> load(const QSqlDatabase &db, const ReportSource &source,
                                          QSqlError *error);

private:
    friend struct TreeBuilder;
    std::vector<std::unique_ptr<QHash<QString, int>>> m_columns;
    std::vector<std::unique_ptr<LevelCells>> m_cells;
    std::deque<ReportNode> m_nodes; // stable addresses as it grows
    ReportNode *m_root = nullptr;
    QStringList m_levelNames;
};

} // namespace reports
