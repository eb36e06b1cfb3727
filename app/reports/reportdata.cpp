#include "app/reports/reportdata.h"

#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/db/recordset.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace reports {

namespace {

QString keyOf(const QVariantList &values)
{
    QString key;
    for (const QVariant &value : values) {
        // Texts match without regard to letter case, as the database compares them.
        key += value.isNull() ? QStringLiteral("\x1e") : value.toString().toCaseFolded();
        key += u'\x1f';
    }
    return key;
}

QSqlError amountError(const QString &level, const QString &field, const QString &why)
{
    return QSqlError(QStringLiteral("Importo non valido nel report"),
                     QStringLiteral("%1.%2: %3").arg(level, field, why), QSqlError::StatementError);
}

// The values of a query's rows, one after another, handed a batch at a time from the thread
// that reads them to the one that keeps them. A few batches wait at most.
class RowPipe
{
public:
    using Batch = std::vector<QVariant>;

    // False once the keeper has stopped.
    bool push(Batch &&batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_batches.size() < MostWaiting || m_stopped; });
        if (m_stopped)
            return false;
        m_batches.push_back(std::move(batch));
        m_changed.notify_all();
        return true;
    }

    // No more batches will come.
    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }

    // The next batch; empty once the pipe is closed and every batch was taken.
    Batch pop()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_batches.empty() || m_closed; });
        if (m_batches.empty())
            return {};
        Batch next = std::move(m_batches.front());
        m_batches.pop_front();
        m_changed.notify_all();
        return next;
    }

    // A batch kept, back to the reader: its values are let go on the thread that made them,
    // whose allocator then has their room at hand for the next rows.
    void giveBack(Batch &&batch)
    {
        const std::lock_guard lock(m_mutex);
        m_used.push_back(std::move(batch));
    }

    // A batch given back, emptied, else a new one.
    Batch reuse()
    {
        Batch used;
        {
            const std::lock_guard lock(m_mutex);
            if (m_used.empty())
                return used;
            used = std::move(m_used.front());
            m_used.pop_front();
        }
        used.clear();
        return used;
    }

    // The keeper takes no more batches.
    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

private:
    static constexpr size_t MostWaiting = 8;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_batches, m_used;
    bool m_closed = false;
    bool m_stopped = false;
};

} // namespace

// The values a query read, column by column: an amount as its units, anything else as where
// it stands among the column's values, where a text that comes again is kept once. A long
// report's columns repeat few texts (a date, a kind of movement, an article's name), and its
// rows stay small.
struct LevelCells
{
    struct Column
    {
        bool amount = false;
        std::vector<qint64> units;
        std::vector<quint32> index;
        QVariantList values;
        QHash<QString, quint32> texts;
        bool textsFull = false;

        void append(const QVariant &value)
        {
            if (amount) {
                units.push_back(db::amountOrZero(value).units()); // already read as an amount
                return;
            }
            // A column whose texts seldom repeat keeps them as they come.
            constexpr qsizetype Limit = 10000;
            const bool text = !textsFull && value.metaType() == QMetaType::fromType<QString>();
            const QString *s = text ? static_cast<const QString *>(value.constData()) : nullptr;
            if (s && !s->isNull()) {
                const auto it = texts.constFind(*s);
                if (it != texts.constEnd()) {
                    index.push_back(*it);
                    return;
                }
                textsFull = texts.size() >= Limit;
                if (textsFull)
                    texts.clear();
                else
                    texts.insert(*s, quint32(values.size()));
            }
            index.push_back(quint32(values.size()));
            values.append(value);
        }

        QVariant at(qsizetype row) const
        {
            if (amount)
                return QVariant::fromValue(Money::fromUnits(units[size_t(row)]));
            return values.at(index[size_t(row)]);
        }
    };

    std::vector<Column> columns;
    qsizetype rows = 0;
};

QVariant ReportNode::cell(int index) const
{
    if (!m_cells)
        return m_values.value(index);
    const int read = int(m_cells->columns.size());
    return index < read ? m_cells->columns[size_t(index)].at(m_row) : m_values.value(index - read);
}

void ReportNode::setCell(int index, const QVariant &value)
{
    m_values[m_cells ? index - int(m_cells->columns.size()) : index] = value;
}

QVariant ReportNode::value(const QString &field) const
{
    // The columns are named in capitals, as a design mostly names its fields: a name in
    // capitals is found as it stands.
    QString upper;
    for (const ReportNode *node = this; node; node = node->m_parent) {
        auto it = node->m_columns->constFind(field);
        if (it == node->m_columns->constEnd()) {
            if (upper.isNull())
                upper = field.toUpper();
            it = node->m_columns->constFind(upper);
        }
        if (it != node->m_columns->constEnd())
            return node->cell(*it);
    }
    return {};
}

struct TreeBuilder
{
    ReportTree &tree;
    const ReportSource &source;
    QSqlError error;

    QHash<QString, int> *columns()
    {
        tree.m_columns.push_back(std::make_unique<QHash<QString, int>>());
        return tree.m_columns.back().get();
    }

    ReportNode *node(ReportNode *parent, int level, const QHash<QString, int> *cols, QVariantList values)
    {
        ReportNode &n = tree.m_nodes.emplace_back();
        n.m_parent = parent;
        n.m_level = level;
        n.m_columns = cols;
        n.m_values = std::move(values);
        parent->m_children.push_back(&n);
        return &n;
    }

    static void addColumns(QHash<QString, int> *cols, const QList<ReportSum> &sums)
    {
        for (const ReportSum &sum : sums)
            cols->insert(sum.name.toUpper(), int(cols->size()));
    }

    // The nodes of every level that has rows of its own, for relating the levels below.
    QList<QList<ReportNode *>> rowsOfLevel;
    QList<const QHash<QString, int> *> levelColumns;

    bool readLevel(const QSqlDatabase &db, int index)
    {
        const ReportLevel &level = source.levels.at(index);
        // The levels that group this one's rows sit right above it.
        int first = index;
        while (first > 0 && source.levels.at(first - 1).select.isEmpty())
            --first;
        const int anchorLevel = first - 1; // -1: the root
        QList<QHash<QString, int> *> groupColumns;
        QList<QList<int>> groupIndexes;
        for (int g = first; g < index; ++g) {
            QHash<QString, int> *cols = columns();
            for (const QString &name : source.levels.at(g).groupBy)
                cols->insert(name.toUpper(), int(cols->size()));
            addColumns(cols, source.levels.at(g).sums);
            groupColumns.append(cols);
        }

        // Parents by their key values, for a level related to the one above.
        QHash<QString, ReportNode *> anchors;
        if (anchorLevel >= 0) {
            const ReportLevel &above = source.levels.at(anchorLevel);
            if (level.parentKeys.isEmpty() || level.parentKeys.size() != level.keys.size()) {
                error = QSqlError(QStringLiteral("Relazione senza chiavi nel report"),
                                  above.name + QStringLiteral(" - ") + level.name, QSqlError::StatementError);
                return false;
            }
            const QHash<QString, int> *aboveColumns = levelColumns.at(anchorLevel);
            QList<int> anchorKeyIndexes;
            for (const QString &key : level.parentKeys) {
                const auto it = aboveColumns->constFind(key.toUpper());
                if (it == aboveColumns->constEnd()) {
                    error = QSqlError(QStringLiteral("Colonna mancante nel report"), above.name + u'.' + key,
                                      QSqlError::StatementError);
                    return false;
                }
                anchorKeyIndexes.append(*it);
            }
            for (ReportNode *parent : std::as_const(rowsOfLevel[anchorLevel])) {
                QVariantList key;
                for (int i : std::as_const(anchorKeyIndexes))
                    key.append(parent->cell(i));
                anchors.insert(keyOf(key), parent);
            }
        }

        SqlFragment sql{level.select, {}};
        sql.append(level.where);
        if (!level.orderBy.isEmpty())
            sql.append(u' ' + level.orderBy);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!db::exec(q, sql)) {
            error = q.lastError();
            return false;
        }
        const QSqlRecord record = q.record();
        QHash<QString, int> *cols = columns();
        for (int i = 0; i < record.count(); ++i)
            cols->insert(record.fieldName(i).toUpper(), i);
        const int fieldCount = record.count();
        addColumns(cols, level.sums);
        levelColumns[index] = cols;
        auto indexesOf = [&](const QStringList &names, QList<int> *out) {
            for (const QString &name : names) {
                const auto it = cols->constFind(name.toUpper());
                if (it == cols->constEnd() || *it >= fieldCount) {
                    error = QSqlError(QStringLiteral("Colonna mancante nel report"), level.name + u'.' + name,
                                      QSqlError::StatementError);
                    return false;
                }
                out->append(*it);
            }
            return true;
        };
        QList<int> amountIndexes, keyIndexes;
        if (!indexesOf(level.amounts, &amountIndexes) || !indexesOf(level.keys, &keyIndexes))
            return false;
        for (int g = first; g < index; ++g) {
            groupIndexes.append(QList<int>());
            if (!indexesOf(source.levels.at(g).groupBy, &groupIndexes.last()))
                return false;
        }

        QHash<QPair<const ReportNode *, QString>, ReportNode *> groups;
        QList<ReportNode *> &mine = rowsOfLevel[index];
        const int extra = int(cols->size()) - fieldCount;
        tree.m_cells.push_back(std::make_unique<LevelCells>());
        LevelCells *cells = tree.m_cells.back().get();
        cells->columns.resize(size_t(fieldCount));
        for (int i : std::as_const(amountIndexes))
            cells->columns[size_t(i)].amount = true;
        // A row's values, read and checked: false (and `error`) when an amount cannot be read.
        const auto keep = [&](QVariant *values) {
            for (qsizetype a = 0; a < amountIndexes.size(); ++a) {
                const int i = amountIndexes.at(a);
                QString why;
                const std::optional<Money> amount = db::readAmount(values[i], &why);
                if (!amount) {
                    // Named as the report names it: PostgreSQL gives the column in small letters.
                    error = amountError(level.name, level.amounts.at(a), why);
                    return false;
                }
                values[i] = QVariant::fromValue(*amount);
            }

            ReportNode *parent = tree.m_root;
            if (anchorLevel >= 0) {
                QVariantList key;
                for (int i : std::as_const(keyIndexes))
                    key.append(values[i]);
                parent = anchors.value(keyOf(key));
                if (!parent)
                    return true; // no parent row: the relation leaves it out
            }
            for (int g = 0; g < groupIndexes.size(); ++g) {
                QVariantList groupValues;
                for (int i : std::as_const(groupIndexes.at(g)))
                    groupValues.append(values[i]);
                const QPair<const ReportNode *, QString> key(parent, keyOf(groupValues));
                ReportNode *group = groups.value(key);
                if (!group) {
                    for (qsizetype s = 0; s < source.levels.at(first + g).sums.size(); ++s)
                        groupValues.append(QVariant());
                    group = node(parent, first + g, groupColumns.at(g), groupValues);
                    groups.insert(key, group);
                }
                parent = group;
            }
            for (int i = 0; i < fieldCount; ++i)
                cells->columns[size_t(i)].append(values[i]);
            ReportNode *row = node(parent, index, cols, QVariantList(extra));
            row->m_cells = cells;
            row->m_row = cells->rows++;
            mine.append(row);
            return true;
        };

        // The rows are read on this thread and kept on another, so that the engine reads the
        // next rows while the last ones are kept: on a long report the two take about as long.
        RowPipe pipe;
        bool kept = true;
        std::thread keeper([&] {
            while (kept) {
                RowPipe::Batch batch = pipe.pop();
                if (batch.empty())
                    return;
                for (size_t row = 0; kept && row < batch.size(); row += size_t(fieldCount))
                    kept = keep(batch.data() + row);
                pipe.giveBack(std::move(batch));
            }
            pipe.stop();
        });
        const size_t batchSize = size_t(fieldCount) * 256;
        RowPipe::Batch batch;
        batch.reserve(batchSize);
        bool open = true;
        while (open && q.next()) {
            for (int i = 0; i < fieldCount; ++i)
                batch.push_back(q.value(i));
            if (batch.size() >= batchSize) {
                open = pipe.push(std::exchange(batch, pipe.reuse()));
                batch.reserve(batchSize);
            }
        }
        if (open && !batch.empty())
            pipe.push(std::move(batch));
        pipe.close();
        keeper.join();
        q.finish();
        return kept;
    }

    // Sums over the children, innermost first.
    bool computeSums(ReportNode *n)
    {
        for (ReportNode *child : n->m_children) {
            if (!computeSums(child))
                return false;
        }
        const QList<ReportSum> &sums = n->m_level < 0 ? source.totals : source.levels.at(n->m_level).sums;
        for (const ReportSum &sum : sums) {
            Money total;
            const QString field = sum.field.toUpper();
            for (const ReportNode *child : n->m_children) {
                // The child's own field only: a name missing there must not find a parent's.
                const auto column = child->m_columns->constFind(field);
                if (column == child->m_columns->constEnd()) {
                    error = QSqlError(QStringLiteral("Colonna mancante nel report"),
                                      tree.levelName(child->m_level) + u'.' + sum.field,
                                      QSqlError::StatementError);
                    return false;
                }
                const QVariant v = child->cell(*column);
                QString why;
                const std::optional<Money> amount = db::readAmount(v, &why);
                if (!amount) {
                    error = amountError(tree.levelName(child->m_level), sum.field, why);
                    return false;
                }
                total += *amount;
            }
            n->setCell(n->m_columns->value(sum.name.toUpper()), QVariant::fromValue(total));
        }
        return true;
    }
};

ReportTree::ReportTree() = default;
ReportTree::ReportTree(ReportTree &&) noexcept = default;
ReportTree &ReportTree::operator=(ReportTree &&) noexcept = default;
ReportTree::~ReportTree() = default;

qsizetype ReportTree::rowCount(int level) const
{
    qsizetype count = 0;
    for (const ReportNode &n : m_nodes)
        count += n.m_level == level ? 1 : 0;
    return count;
}

std::optional<ReportTree> ReportTree::load(const QSqlDatabase &db, const ReportSource &source, QSqlError *error)
{
    ReportTree tree;
    TreeBuilder builder{tree, source, {}, {}, {}};
    for (const ReportLevel &level : source.levels)
        tree.m_levelNames.append(level.name);

    QHash<QString, int> *rootColumns = builder.columns();
    QVariantList rootValues;
    for (auto it = source.values.constBegin(); it != source.values.constEnd(); ++it) {
        rootColumns->insert(it.key().toUpper(), int(rootValues.size()));
        rootValues.append(it.value());
    }
    for (const ReportSum &sum : source.totals) {
        rootColumns->insert(sum.name.toUpper(), int(rootValues.size()));
        rootValues.append(QVariant());
    }
    ReportNode &root = tree.m_nodes.emplace_back();
    root.m_columns = rootColumns;
    root.m_values = rootValues;
    tree.m_root = &root;

    const auto fail = [&]() -> std::optional<ReportTree> {
        if (error)
            *error = builder.error;
        return std::nullopt;
    };
    builder.rowsOfLevel.resize(source.levels.size());
    builder.levelColumns.resize(source.levels.size());
    if (!source.levels.isEmpty() && source.levels.last().select.isEmpty()) {
        builder.error = QSqlError(QStringLiteral("Report senza dati"), source.levels.last().name,
                                  QSqlError::StatementError);
        return fail();
    }
    for (int i = 0; i < source.levels.size(); ++i) {
        if (!source.levels.at(i).select.isEmpty() && !builder.readLevel(db, i))
            return fail();
    }
    if (!builder.computeSums(tree.m_root))
        return fail();
    return tree;
}

} // namespace reports
