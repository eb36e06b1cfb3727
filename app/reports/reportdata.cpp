#include "app/reports/reportdata.h"

#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/db/recordset.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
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
    // Rows one after another: the values a driver gave, or the engine's own values, where a
    // text's or bytes' place in `bytes` stands as its `integer`.
    struct Batch
    {
        std::vector<QVariant> values;
        std::vector<db::EngineValue> engine;
        std::string bytes;

        size_t size() const { return values.size() + engine.size(); }
        bool empty() const { return size() == 0; }
        void reserve(size_t count, bool engineValues)
        {
            if (engineValues)
                engine.reserve(count);
            else
                values.reserve(count);
        }
        void clear()
        {
            values.clear();
            engine.clear();
            bytes.clear();
        }
    };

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
        // Where a text stands in `values`, found by the text or by its bytes as the engine
        // gave them.
        QHash<QString, quint32> texts;
        struct BytesHash
        {
            using is_transparent = void;
            size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
        };
        std::unordered_map<std::string, quint32, BytesHash, std::equal_to<>> textBytes;
        bool textsFull = false;

        // A value that is no amount.
        void append(const QVariant &value)
        {
            const bool text = !textsFull && value.metaType() == QMetaType::fromType<QString>();
            const QString *s = text ? static_cast<const QString *>(value.constData()) : nullptr;
            if (s && !s->isNull()) {
                const auto it = texts.constFind(*s);
                if (it != texts.constEnd()) {
                    index.push_back(*it);
                    return;
                }
                if (roomForText(texts))
                    texts.insert(*s, quint32(values.size()));
            }
            keep(value);
        }

        // A text as the engine gave it, in UTF-8.
        void appendText(std::string_view utf8)
        {
            if (!textsFull) {
                const auto it = textBytes.find(utf8);
                if (it != textBytes.end()) {
                    index.push_back(it->second);
                    return;
                }
                if (roomForText(textBytes))
                    textBytes.emplace(utf8, quint32(values.size()));
            }
            keep(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
        }

        // A column whose texts seldom repeat keeps them as they come, and looks for none.
        template <typename Texts>
        bool roomForText(Texts &known)
        {
            constexpr qsizetype Limit = 10000;
            textsFull = qsizetype(known.size()) >= Limit;
            if (textsFull)
                known.clear();
            return !textsFull;
        }

        void keep(const QVariant &value)
        {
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

namespace {

// A row of a batch as the keeper reads it: the values a driver gave...
struct VariantRow
{
    const QVariant *values;

    QVariant value(int i) const { return values[i]; }
    std::optional<Money> amount(int i, QString *why) const { return db::readAmount(values[i], why); }
    void appendTo(LevelCells::Column &column, int i) const { column.append(values[i]); }
};

// ... or the engine's own values, with their texts and bytes in `bytes`.
struct EngineRow
{
    const db::EngineValue *values;
    const char *bytes;

    QVariant value(int i) const
    {
        db::EngineValue v = values[i];
        if (v.kind == db::EngineValue::Text || v.kind == db::EngineValue::Blob)
            v.bytes = bytes + v.integer;
        return db::engineVariant(v);
    }
    std::optional<Money> amount(int i, QString *why) const
    {
        // A whole number is an amount's ten-thousandths, as the driver's value would be read.
        if (values[i].kind == db::EngineValue::Integer)
            return Money::fromUnits(values[i].integer);
        return db::readAmount(value(i), why);
    }
    void appendTo(LevelCells::Column &column, int i) const
    {
        const db::EngineValue &v = values[i];
        if (v.kind == db::EngineValue::Text)
            column.appendText(std::string_view(bytes + v.integer, size_t(v.size)));
        else
            column.append(value(i));
    }
};

} // namespace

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
        // A row's amounts, as their units, each in its place among them.
        std::vector<qint64> units(size_t(amountIndexes.size()));
        std::vector<int> amountPlace(size_t(fieldCount), -1);
        for (qsizetype a = 0; a < amountIndexes.size(); ++a)
            amountPlace[size_t(amountIndexes.at(a))] = int(a);
        // A value of the row as its node gives it: an amount as Money.
        const auto valueOf = [&](const auto &row, int i) {
            const int place = amountPlace[size_t(i)];
            return place < 0 ? row.value(i) : QVariant::fromValue(Money::fromUnits(units[size_t(place)]));
        };
        // A row's values, read and checked: false (and `error`) when an amount cannot be read.
        const auto keep = [&](const auto &row) {
            for (qsizetype a = 0; a < amountIndexes.size(); ++a) {
                QString why;
                const std::optional<Money> amount = row.amount(amountIndexes.at(a), &why);
                if (!amount) {
                    // Named as the report names it: PostgreSQL gives the column in small letters.
                    error = amountError(level.name, level.amounts.at(a), why);
                    return false;
                }
                units[size_t(a)] = amount->units();
            }

            ReportNode *parent = tree.m_root;
            if (anchorLevel >= 0) {
                QVariantList key;
                for (int i : std::as_const(keyIndexes))
                    key.append(valueOf(row, i));
                parent = anchors.value(keyOf(key));
                if (!parent)
                    return true; // no parent row: the relation leaves it out
            }
            for (int g = 0; g < groupIndexes.size(); ++g) {
                QVariantList groupValues;
                for (int i : std::as_const(groupIndexes.at(g)))
                    groupValues.append(valueOf(row, i));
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
            for (int i = 0; i < fieldCount; ++i) {
                LevelCells::Column &column = cells->columns[size_t(i)];
                if (column.amount)
                    column.units.push_back(units[size_t(amountPlace[size_t(i)])]);
                else
                    row.appendTo(column, i);
            }
            ReportNode *added = node(parent, index, cols, QVariantList(extra));
            added->m_cells = cells;
            added->m_row = cells->rows++;
            mine.append(added);
            return true;
        };

        // The rows are read on this thread and kept on another, so that the engine reads the
        // next rows while the last ones are kept: on a long report the two take about as long.
        // A driver that gives the engine's own values hands them over as they are, and only
        // the keeper makes a text that is new to its column.
        db::EngineRows *engine = db::engineRows(q);
        std::vector<db::EngineValue> engineRow(engine ? size_t(fieldCount) : 0);
        const auto read = [&](RowPipe::Batch &batch) {
            if (!engine) {
                if (!q.next())
                    return false;
                for (int i = 0; i < fieldCount; ++i)
                    batch.values.push_back(q.value(i));
                return true;
            }
            if (!engine->nextRow(engineRow.data()))
                return false;
            for (db::EngineValue v : engineRow) {
                if (v.kind == db::EngineValue::Text || v.kind == db::EngineValue::Blob) {
                    v.integer = qint64(batch.bytes.size());
                    if (v.size > 0)
                        batch.bytes.append(v.bytes, size_t(v.size));
                    v.bytes = nullptr;
                }
                batch.engine.push_back(v);
            }
            return true;
        };
        RowPipe pipe;
        bool kept = true;
        std::thread keeper([&] {
            const size_t width = size_t(fieldCount);
            while (kept) {
                RowPipe::Batch batch = pipe.pop();
                if (batch.empty())
                    return;
                for (size_t row = 0; kept && row < batch.size(); row += width) {
                    kept = batch.engine.empty() ? keep(VariantRow{batch.values.data() + row})
                                                : keep(EngineRow{batch.engine.data() + row, batch.bytes.data()});
                }
                pipe.giveBack(std::move(batch));
            }
            pipe.stop();
        });
        const size_t batchSize = size_t(fieldCount) * 256;
        RowPipe::Batch batch;
        batch.reserve(batchSize, engine);
        bool open = true;
        while (open && read(batch)) {
            if (batch.size() >= batchSize) {
                open = pipe.push(std::exchange(batch, pipe.reuse()));
                batch.reserve(batchSize, engine);
            }
        }
        if (open && !batch.empty())
            pipe.push(std::move(batch));
        pipe.close();
        keeper.join();
        // A row the engine could not give fails the report: it is not the last row.
        if (kept && q.lastError().isValid()) {
            error = q.lastError();
            kept = false;
        }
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
            // Children of one level share their columns: the field is looked for once for them.
            const QHash<QString, int> *columns = nullptr;
            int column = -1;
            for (const ReportNode *child : n->m_children) {
                if (child->m_columns != columns) {
                    // The child's own field only: a name missing there must not find a parent's.
                    columns = child->m_columns;
                    column = columns->value(field, -1);
                }
                if (column < 0) {
                    error = QSqlError(QStringLiteral("Colonna mancante nel report"),
                                      tree.levelName(child->m_level) + u'.' + sum.field,
                                      QSqlError::StatementError);
                    return false;
                }
                const QVariant v = child->cell(column);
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
