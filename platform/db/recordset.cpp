/*
 * Loads the rows of a query into a compact in-memory store and lets callers move through them,
 * search them, bookmark them and edit them, writing each change back to the source table. open()
 * works out the table and its key, and load() runs the query through a PooledQuery. load()
 * converts every value to its column's type, which comes from the options or the table definition.
 * It then swaps the whole result into the members at once. Edits collect in m_buffer, with
 * m_changed marking each column set. update() stages the buffer as an extra store row, runs a
 * keyed INSERT or UPDATE, and then keeps or drops that row. m_storeRows maps visible positions to
 * store rows, and m_ids holds the bookmarks.
 */
#include "platform/db/recordset.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <utility>

namespace db {

namespace {

bool isMoney(const QVariant &v)
{
    return v.metaType().id() == qMetaTypeId<Money>();
}

bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString;
}

// Three-way comparison as the database would do it; nothing when the two cannot be
// compared (a Null on either side).
std::optional<int> compareValues(const QVariant &a, const QVariant &b)
{
    // A Null on either side gives nothing, so in matches() neither Equal nor NotEqual holds for a
    // Null.
    if (!a.isValid() || !b.isValid() || a.isNull() || b.isNull())
        return std::nullopt;
    // Both sides go through fromDatabase, so an integer is read as ten-thousandths. Money 1,50
    // (15000 units) equals the integer 15000. A double gives nothing, because fromDatabase refuses
    // doubles.
    if (isMoney(a) || isMoney(b)) {
        const std::optional<Money> x = Money::fromDatabase(a);
        const std::optional<Money> y = Money::fromDatabase(b);
        if (!x || !y)
            return std::nullopt;
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    // Numbers of different types compare by value: Int 3 and Double 3.0 give 0.
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // If either side is text, both sides compare as text, ignoring case. So "abc" equals "ABC",
    // and the number 10 against "9" gives -1, because "1" sorts before "9".
    if (isText(a) || isText(b)) {
        const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Other types, such as dates and bytes, use QVariant::compare. An Unordered result, from types
    // that cannot be compared, gives nothing.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    return std::nullopt;
}

// '*' and '%' stand for any run of characters; both texts are already case-folded.
bool likeMatch(QStringView text, QStringView pattern)
{
    // A backtracking match. starP is the last wildcard seen, and starT is the first text character
    // it has not yet covered. On a mismatch, the wildcard takes one more character and matching
    // resumes just after it. For "abc" against "a*c": 'a' matches, '*' sets starP=1 and starT=1,
    // 'b' fails against 'c' so the match retries from p=2, t=2, then 'c' matches. Every other
    // character must match literally.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%')) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing wildcards match the empty rest, so "ab*" matches "ab".
    while (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%'))
        ++p;
    return p == pattern.size();
}

// Key for the name lookups that ignore case.
QString folded(const QString &name)
{
    return name.toCaseFolded();
}

// The value in the column's type; an invalid QVariant and the reason in `error` when a
// value cannot be an amount.
QVariant convertTo(ColumnType type, QVariant v, QString *error)
{
    // A Null stays an invalid QVariant whatever the column type, and `error` is left untouched.
    if (!v.isValid() || v.isNull())
        return QVariant();
    const int id = v.metaType().id();
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Memo:
        return id == QMetaType::QString ? v : QVariant(v.toString());
    case ColumnType::Int32:
    case ColumnType::Date:
    case ColumnType::Flag:
        // A Boolean becomes 1 or 0, the way flags are stored.
        if (id == QMetaType::Bool)
            return QVariant(v.toBool() ? 1 : 0);
        // Read straight from the variant's data and narrowed to int with a cast.
        if (id == QMetaType::LongLong) // what the engines give for INTEGER
            return QVariant(int(*static_cast<const qlonglong *>(v.constData())));
        return id == QMetaType::Int ? v : QVariant(v.toInt());
    case ColumnType::Int64:
        return id == QMetaType::LongLong ? v : QVariant(v.toLongLong());
    case ColumnType::Money: {
        // An integer is the stored count of ten-thousandths: 12345 becomes 1,2345. The one value
        // below the range skips this and goes to fromDatabase, which refuses it with a reason.
        if (id == QMetaType::LongLong) {
            const Money stored = Money::fromUnits(*static_cast<const qlonglong *>(v.constData()));
            if (stored.inRange())
                return QVariant::fromValue(stored);
        }
        // Text from a NUMERIC sum, or any other type, is read by fromDatabase. `error` is set only
        // when that read fails, and then the result is invalid.
        const std::optional<Money> amount = Money::fromDatabase(v, error);
        return amount ? QVariant::fromValue(*amount) : QVariant();
    }
    case ColumnType::Double:
        return id == QMetaType::Double ? v : QVariant(v.toDouble());
    case ColumnType::Blob:
        return id == QMetaType::QByteArray ? v : QVariant(v.toByteArray());
    }
    // Reached only for a type value outside the cases above: the value is returned unchanged.
    return v;
}

} // namespace

// A Null field or a Null criterion value never matches, whatever the operator.
bool Criterion::matches(const QVariant &fieldValue) const
{
    if (!fieldValue.isValid() || fieldValue.isNull() || !value.isValid() || value.isNull())
        return false;
    // An amount is matched on its point-decimal text ("12.5", "-3") and anything else on
    // toString(). Both sides are case-folded, so the match ignores case.
    if (op == Op::Like) {
        const QString text = isMoney(fieldValue) ? fieldValue.value<Money>().toSqlText()
                                                 : fieldValue.toString();
        return likeMatch(text.toCaseFolded(), value.toString().toCaseFolded());
    }
    const std::optional<int> c = compareValues(fieldValue, value);
    if (!c)
        return false;
    switch (op) {
    case Op::Equal:
        return *c == 0;
    case Op::NotEqual:
        return *c != 0;
    case Op::Less:
        return *c < 0;
    case Op::LessOrEqual:
        return *c <= 0;
    case Op::Greater:
        return *c > 0;
    case Op::GreaterOrEqual:
        return *c >= 0;
    // Handled before the comparison.
    case Op::Like:
        break;
    }
    return false;
}

// Column names compare ignoring case. The values must share a metatype, so Int 1 and LongLong 1
// are different criteria.
bool Criterion::operator==(const Criterion &other) const
{
    if (op != other.op || column.compare(other.column, Qt::CaseInsensitive) != 0)
        return false;
    if (value.metaType() != other.value.metaType())
        return false;
    if (isMoney(value))
        return value.value<Money>() == other.value.value<Money>();
    return value == other.value;
}

// Detects "SELECT * FROM T WHERE k = ?" (optionally with FOR UPDATE, FOR NO KEY UPDATE or NOWAIT)
// whose only bound value is Null. "k = NULL" is never true, so such a query can return no row.
bool selectsNoRow(const SqlFragment &query)
{
    static const QRegularExpression form(
            QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s+[A-Za-z_][A-Za-z0-9_]*\\s+WHERE\\s+"
                           "[A-Za-z_][A-Za-z0-9_]*\\s*=\\s*\\?(\\s+FOR\\s+(NO\\s+KEY\\s+)?UPDATE(\\s+NOWAIT)?)?\\s*;?\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
    // Any other number of bound values cannot fit the one placeholder of the form.
    if (query.values.size() != 1)
        return false;
    // Null as the drivers bind it: a null text or bytes is a Null too.
    const QVariant &value = query.values.first();
    // An empty but non-null string is a value and does not count.
    const bool null = value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull())
            || (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull());
    return null && form.match(query.text).hasMatch();
}

// Gives the one table a query reads from, or an empty text when the query might read several or
// the table cannot be told.
QString singleSourceTable(const QString &sql)
{
    static const QRegularExpression fromWord(QStringLiteral("\\bFROM\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression several(QStringLiteral("\\b(JOIN|UNION|INTERSECT|EXCEPT)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression from(
            QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(?:(?:AS\\s+)?([A-Za-z_][A-Za-z0-9_]*))?"
                           "\\s*(.?)"),
            QRegularExpression::CaseInsensitiveOption);
    static const QStringList clauses = {QStringLiteral("WHERE"), QStringLiteral("ORDER"),
                                        QStringLiteral("GROUP"), QStringLiteral("HAVING"),
                                        QStringLiteral("LIMIT"), QStringLiteral("FOR"),
                                        QStringLiteral("OFFSET")};

    // A sub-query brings a second FROM.
    qsizetype count = 0;
    qsizetype at = -1;
    // Counts every FROM word; `at` ends on the last one, the only one when count is 1.
    for (auto it = fromWord.globalMatch(sql); it.hasNext(); ++count)
        at = it.next().capturedStart();
    // A second FROM, such as one in a sub-query, or a JOIN or set operation after the FROM, gives
    // no table.
    if (count != 1 || several.match(sql, at).hasMatch())
        return {};
    const QRegularExpressionMatch m = from.match(sql, at);
    // The table pattern must begin at that FROM itself.
    if (!m.hasMatch() || m.capturedStart() != at)
        return {};
    // The word after the table may be an alias or a clause keyword: in "FROM T WHERE x", group 2
    // is "WHERE". A comma after the table or its alias means a second table: "FROM A, B" and "FROM
    // A a, B" give nothing, and "FROM Ordini o WHERE ..." gives "Ordini".
    const QString alias = m.captured(2);
    const bool aliasIsClause = !alias.isEmpty() && clauses.contains(alias.toUpper());
    if (!aliasIsClause && m.captured(3) == QLatin1String(","))
        return {};
    return m.captured(1);
}

bool Recordset::open(const QSqlDatabase &db, const SqlFragment &query, const RecordsetOptions &options)
{
    // Closing first means a failed open leaves the set closed, with only m_error set by load().
    close();
    m_db = db;
    m_source = query;
    m_options = options;
    // The table named in the options wins over the one read from the query text. Without either,
    // the set stays read-only (see requireWritable).
    m_table = options.table.isEmpty() ? singleSourceTable(query.text) : options.table;
    m_key = options.key;
    // With no key in the options, the table definition's key is used, if there is one.
    if (m_key.isEmpty()) {
        if (const TableDef *def = definition())
            m_key = def->key;
    }
    if (!load())
        return false;
    m_open = true;
    // The loaded rows take their bookmarks from m_ids. Rows added later get m_nextId, which starts
    // past the row count.
    m_ids.reset(count());
    m_nextId = int(count()) + 1;
    // The first row becomes current, or BOF (-1) when the set is empty.
    m_pos = count() == 0 ? -1 : 0;
    return true;
}

bool Recordset::open(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                     const RecordsetOptions &options)
{
    return open(db, SqlFragment{sql, values}, options);
}

// The schema in the options, when given, otherwise the registry.
const TableDef *Recordset::definition() const
{
    if (m_table.isEmpty())
        return nullptr;
    const Schema &schema = m_options.schema ? *m_options.schema : registry();
    return schema.table(m_table);
}

bool Recordset::load()
{
    // A set that can hold no row is opened only to add rows: once the engine has told its
    // columns on this connection, it is not asked again.
    const bool noRow = selectsNoRow(m_source);
    // Kept columns are looked up only for a query that can return no row. Every other query always
    // runs.
    const std::optional<QSqlRecord> known = noRow ? keptColumns(m_db, m_source.text) : std::nullopt;
    PooledQuery q(m_db);
    // Forward-only lets the driver hand out its rows directly through engineRows.
    q.setForwardOnly(true);
    // PostgreSQL's NUMERIC (a sum of BIGINT amounts) as its exact text, never a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // When the columns are known, the query is never run and the set opens empty with those
    // columns.
    if (!known && !exec(q, m_source))
        return failQuery(QStringLiteral("Impossibile leggere i dati"), q.lastError());

    const QSqlRecord record = known ? *known : q.record();
    // Kept so the next open of the same text on this connection skips the round trip.
    if (noRow && !known)
        keepColumns(m_db, m_source.text, record);
    const int columns = record.count();
    const TableDef *def = definition();
    // The definition's columns by folded name: a wide table read with "SELECT *" would
    // otherwise compare every column read with every column defined.
    QHash<QString, const Column *> defined;
    // When two defined columns fold to the same name, the first one is used.
    if (def) {
        defined.reserve(def->columns.size());
        for (const Column &c : def->columns)
            if (const QString key = folded(c.name); !defined.contains(key))
                defined.insert(key, &c);
    }
    QStringList names;
    QHash<QString, int> byName;
    QHash<QString, int> byExactName;
    QList<std::optional<ColumnType>> types;
    QList<QVariant> defaults(columns);
    for (int i = 0; i < columns; ++i) {
        QString name = record.fieldName(i);
        std::optional<ColumnType> type;
        // A type from the options wins over the definition's. When several option keys differ only
        // in case, the last one that matches is used.
        for (auto it = m_options.columnTypes.begin(); it != m_options.columnTypes.end(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                type = it.value();
        }
        // A defined column takes the definition's spelling and, when the options give no type, its
        // type. Its default is converted to that type for addNew().
        if (const Column *c = defined.value(folded(name))) {
            name = c->name; // PostgreSQL reports unquoted names in lower case
            if (!type)
                type = c->type;
            if (c->defaultValue.isValid())
                defaults[i] = convertTo(c->type, c->defaultValue, nullptr);
        }
        names.append(name);
        const QString key = folded(name);
        // When two result columns fold to the same name, lookups by name find the first.
        if (!byName.contains(key)) {
            byName.insert(key, i);
            byExactName.insert(name, i);
        }
        // A column with no type from either source keeps its values as the driver gives them.
        types.append(type);
    }

    // The rows fill a local store. The members are replaced only once every row has been read, so
    // a failure leaves the previous contents in place.
    detail::CompactRows rows(columns);
    QString error;
    // `error` is filled by convertTo. The message names the column whose value could not be
    // converted.
    const auto failValue = [&](int column) {
        m_error = QSqlError(QStringLiteral("Impossibile leggere i dati"),
                            QStringLiteral("%1: %2").arg(names.at(column), error), QSqlError::StatementError);
        return false;
    };
    // The set stays as it was: the rows read so far go with `rows`.
    const auto failMemory = [&] {
        return fail(QStringLiteral("Impossibile leggere i dati: memoria insufficiente"));
    };
    if (known) {
        // No row to read.
    } else if (EngineRows *engine = engineRows(q)) {
        // What each column's type takes as the engine gives it, kept without a QVariant;
        // anything else goes through the same conversion as the values of other engines.
        enum class Takes : quint8 { Any, Int, Int64, Money, Double, Text, Blob, Other };
        // A column with no type is Any: each engine value is stored in its own kind.
        std::vector<Takes> takes(std::size_t(columns), Takes::Any);
        for (int i = 0; i < columns; ++i) {
            if (!types.at(i))
                continue;
            switch (*types.at(i)) {
            case ColumnType::Int32:
            case ColumnType::Date:
            case ColumnType::Flag:
                takes[i] = Takes::Int;
                break;
            case ColumnType::Int64:
                takes[i] = Takes::Int64;
                break;
            case ColumnType::Money:
                takes[i] = Takes::Money;
                break;
            case ColumnType::Double:
                takes[i] = Takes::Double;
                break;
            case ColumnType::Text:
            case ColumnType::Memo:
                takes[i] = Takes::Text;
                break;
            case ColumnType::Blob:
                takes[i] = Takes::Blob;
                break;
            // Other: every value of the column goes through convertTo.
            default:
                takes[i] = Takes::Other;
            }
        }
        using Cell = detail::CompactRows::Cell;
        using Kind = detail::CompactRows::Kind;
        // One buffer is reused for every row. Text and blob bytes are valid only until the next
        // row, so the store takes them in the same pass.
        std::vector<EngineValue> values(static_cast<std::size_t>(columns));
        while (engine->nextRow(values.data())) {
            Cell *cells = rows.appendRow();
            if (!cells)
                return failMemory();
            Kind *kinds = rows.kinds(cells);
            for (int i = 0; i < columns; ++i) {
                const EngineValue &v = values[std::size_t(i)];
                Cell &cell = cells[i];
                Kind &kind = kinds[i];
                const Takes take = takes[std::size_t(i)];
                // Values the column takes as they come are stored directly and the loop continues.
                // The rest break out to convertTo. For example, Integer 15000 in a Money column is
                // stored as 1,50. A Real in a Money column reaches fromDatabase, which refuses it,
                // and the load fails naming the column.
                switch (v.kind) {
                case EngineValue::Null:
                    kind = Kind::Null;
                    continue;
                case EngineValue::Integer:
                    if (take == Takes::Any || take == Takes::Int64) {
                        kind = Kind::Int64;
                        cell.integer = v.integer;
                        continue;
                    }
                    if (take == Takes::Int) {
                        kind = Kind::Int;
                        // Narrowed to int with a cast, as convertTo does.
                        cell.integer = int(v.integer);
                        continue;
                    }
                    // The value below the range is not stored here. It falls to convertTo, which
                    // refuses it with a reason.
                    if (take == Takes::Money && Money::fromUnits(v.integer).inRange()) {
                        kind = Kind::Money;
                        cell.integer = v.integer;
                        continue;
                    }
                    break;
                case EngineValue::Real:
                    if (take == Takes::Any || take == Takes::Double) {
                        kind = Kind::Double;
                        cell.real = v.real;
                        continue;
                    }
                    break;
                case EngineValue::Text:
                    if (take == Takes::Any || take == Takes::Text) {
                        if (!rows.setText(cells, i, v.bytes, v.size))
                            return failMemory();
                        continue;
                    }
                    break;
                case EngineValue::Blob:
                    if (take == Takes::Any || take == Takes::Blob) {
                        if (!rows.setBlob(cells, i, v.bytes, v.size))
                            return failMemory();
                        continue;
                    }
                    break;
                }
                // Reached only when the column is not Any, because Any continues for every kind,
                // so the column always has a type here.
                const QVariant value = convertTo(*types.at(i), engineVariant(v), &error);
                if (!error.isEmpty())
                    return failValue(i);
                if (!rows.set(cells, i, value))
                    return failMemory();
            }
        }
    } else {
        while (q.next()) {
            detail::CompactRows::Cell *cells = rows.appendRow();
            if (!cells)
                return failMemory();
            for (int i = 0; i < columns; ++i) {
                QVariant v = q.value(i);
                // A Null, or any value of a column with no type, is stored as the driver gives it.
                if (!v.isNull() && types.at(i)) {
                    v = convertTo(*types.at(i), v, &error);
                    if (!error.isEmpty())
                        return failValue(i);
                }
                if (!rows.set(cells, i, v))
                    return failMemory();
            }
        }
    }
    // Reading stops both at the end and on a failure. lastError() tells the two apart, and a
    // failure discards everything read.
    if (!known && q.lastError().isValid())
        return failQuery(QStringLiteral("Impossibile leggere i dati"), q.lastError());

    m_names = names;
    m_indexByName = byName;
    m_indexByExactName = byExactName;
    m_defaults = defaults;
    m_types = types;
    m_storeRows.reset(rows.rows());
    m_store = std::move(rows);
    m_keyIndexes.clear();
    // A key column missing from the result gets -1. requireWritable() and requery() test for that.
    for (const QString &k : std::as_const(m_key))
        m_keyIndexes.append(fieldIndex(k));
    m_error = QSqlError();
    return true;
}

// One text per row for the key: amounts as their units, other values case-folded, each followed by
// 0x1f. A key (Codice "AB", Riga 7) gives "ab", 0x1f, "7", 0x1f, so keys that differ only in case
// count as equal.
QString Recordset::keyText(qsizetype row) const
{
    QString text;
    for (int i : m_keyIndexes) {
        const QVariant v = cell(row, i);
        text += isMoney(v) ? QString::number(v.value<Money>().units()) : v.toString().toCaseFolded();
        text += QChar(0x1f);
    }
    return text;
}

bool Recordset::requery()
{
    if (!requireOpen())
        return false;
    // Reloading would throw away the edit buffer, so it is refused until the edit ends.
    if (m_edit != EditMode::None)
        return fail(QStringLiteral("Impossibile rileggere i dati durante una modifica"));

    // Bookmarks survive a reload only when every key column is in the result. Otherwise the rows
    // are numbered again.
    const bool keyed = !m_keyIndexes.isEmpty() && !m_keyIndexes.contains(-1);
    QHash<QString, int> oldIds;
    QString currentKey;
    const qsizetype oldPos = m_pos;
    if (keyed) {
        oldIds.reserve(count());
        // Each old bookmark is indexed by its row's key, together with the current row's key, to
        // be found again after the reload.
        for (qsizetype r = 0; r < count(); ++r)
            oldIds.insert(keyText(r), m_ids.at(r));
        if (hasCurrentRow())
            currentKey = keyText(m_pos);
    }
    const bool hadRow = hasCurrentRow();

    if (!load())
        return false;
    // The deleted row is gone from the reloaded rows, so the set is no longer on it.
    m_onDeleted = false;

    m_ids.reset(0);
    // Without a key, numbering starts again at 1, so an old bookmark may now lead to another row.
    if (!keyed)
        m_nextId = 1;
    qsizetype found = -1;
    for (qsizetype r = 0; r < count(); ++r) {
        if (keyed) {
            const QString k = keyText(r);
            // 0 marks a key that was not there before, since bookmarks start at 1. Such a row gets
            // a new number.
            const int id = oldIds.value(k, 0);
            m_ids.append(id > 0 ? id : m_nextId++);
            if (found < 0 && hadRow && k == currentKey)
                found = r;
        } else {
            m_ids.append(m_nextId++);
        }
    }
    // The position after a reload: -1 when empty; the row with the old current key when found;
    // otherwise, without a key, the old index clamped to the last row (position 5 with 3 rows
    // becomes 2); otherwise the first row.
    if (count() == 0)
        m_pos = -1;
    else if (found >= 0)
        m_pos = found;
    else if (!keyed && hadRow)
        m_pos = std::min(oldPos, count() - 1);
    else
        m_pos = 0;
    return true;
}

Recordset &Recordset::operator=(Recordset &&other)
{
    if (this == &other)
        return *this;
    // Takes every member. The other set is then closed, so it is left empty and closed.
    m_db = std::exchange(other.m_db, QSqlDatabase());
    m_source = std::exchange(other.m_source, SqlFragment());
    m_options = std::exchange(other.m_options, RecordsetOptions());
    m_open = other.m_open;
    m_table = std::move(other.m_table);
    m_key = std::move(other.m_key);
    m_keyIndexes = std::move(other.m_keyIndexes);
    m_names = std::move(other.m_names);
    m_indexByName = std::move(other.m_indexByName);
    m_indexByExactName = std::move(other.m_indexByExactName);
    m_defaults = std::move(other.m_defaults);
    m_types = std::move(other.m_types);
    m_store = std::move(other.m_store);
    m_storeRows = std::move(other.m_storeRows);
    m_ids = std::move(other.m_ids);
    m_nextId = other.m_nextId;
    m_pos = other.m_pos;
    m_onDeleted = other.m_onDeleted;
    m_edit = other.m_edit;
    m_buffer = std::move(other.m_buffer);
    m_changed = std::move(other.m_changed);
    m_posBeforeAdd = other.m_posBeforeAdd;
    m_deletedBeforeAdd = other.m_deletedBeforeAdd;
    m_error = std::move(other.m_error);
    other.close();
    return *this;
}

void Recordset::close()
{
    // Clears the rows, the columns and any edit. The connection, the source query and the options
    // stay.
    m_open = false;
    m_store = detail::CompactRows();
    m_storeRows.reset(0);
    m_ids.reset(0);
    m_names.clear();
    m_indexByName.clear();
    m_indexByExactName.clear();
    m_defaults.clear();
    m_types.clear();
    m_keyIndexes.clear();
    m_nextId = 1;
    m_pos = -1;
    m_onDeleted = false;
    m_edit = EditMode::None;
    m_buffer.clear();
    m_changed.clear();
    m_error = QSqlError();
}

bool Recordset::isBOF() const
{
    // While adding, or while on a deleted row, the set is at neither BOF nor EOF.
    if (!m_open || m_onDeleted || m_edit == EditMode::Add)
        return false;
    return m_pos < 0 || count() == 0;
}

bool Recordset::isEOF() const
{
    if (!m_open || m_onDeleted || m_edit == EditMode::Add)
        return false;
    // m_pos equals count() after moving past the last row or after a failed find().
    return m_pos >= count() || count() == 0;
}

bool Recordset::hasCurrentRow() const
{
    return m_open && !m_onDeleted && m_pos >= 0 && m_pos < count();
}

bool Recordset::fail(const QString &text, QSqlError::ErrorType type) const
{
    // A const reader can record its failure, since fail() is const.
    m_error = QSqlError(text, QString(), type);
    return false;
}

bool Recordset::failQuery(const QString &what, const QSqlError &error) const
{
    // The database's text is preferred and the driver's is the fallback. The native code is kept,
    // so callers can tell the cause.
    m_error = QSqlError(what, error.databaseText().isEmpty() ? error.driverText() : error.databaseText(),
                        QSqlError::StatementError, error.nativeErrorCode());
    return false;
}

bool Recordset::requireOpen() const
{
    if (!m_open)
        return fail(QStringLiteral("Il recordset è chiuso"));
    return true;
}

bool Recordset::requireRow() const
{
    if (!requireOpen())
        return false;
    if (!hasCurrentRow()) {
        return fail(QStringLiteral("BOF o EOF è True oppure il record corrente è stato eliminato: "
                                   "l'operazione richiede un record corrente"));
    }
    return true;
}

bool Recordset::requireWritable()
{
    if (!requireOpen())
        return false;
    if (m_options.readOnly)
        return fail(QStringLiteral("Il recordset è di sola lettura"));
    if (m_table.isEmpty())
        return fail(QStringLiteral("Il recordset non ha una tabella di origine da aggiornare"));
    // Updates and deletes find the row by every key column, so each one must be in the result.
    if (m_keyIndexes.isEmpty() || m_keyIndexes.contains(-1)) {
        return fail(QStringLiteral("Il recordset non contiene la chiave della tabella %1").arg(m_table));
    }
    return true;
}

bool Recordset::finishEditBeforeMove()
{
    // Leaving a changed row writes it first.
    if (m_edit == EditMode::None)
        return true;
    // If writing fails, the move is refused and the edit stays pending.
    return update();
}

bool Recordset::moveFirst()
{
    if (!requireOpen() || !finishEditBeforeMove())
        return false;
    if (count() == 0)
        return fail(QStringLiteral("Il recordset è vuoto"));
    m_onDeleted = false;
    m_pos = 0;
    return true;
}

bool Recordset::moveLast()
{
    if (!requireOpen() || !finishEditBeforeMove())
        return false;
    if (count() == 0)
        return fail(QStringLiteral("Il recordset è vuoto"));
    m_onDeleted = false;
    m_pos = count() - 1;
    return true;
}

bool Recordset::moveNext()
{
    if (!requireOpen() || !finishEditBeforeMove())
        return false;
    // deleteCurrent() removed the row, so m_pos already indexes the next one. After deleting the
    // last row, m_pos equals count(), which is EOF.
    if (m_onDeleted) {
        m_onDeleted = false; // m_pos already is the row after the deleted one
        return true;
    }
    // One step may reach EOF; a second one from there fails.
    if (isEOF())
        return fail(QStringLiteral("Il recordset è già dopo l'ultimo record (EOF)"));
    ++m_pos;
    return true;
}

bool Recordset::movePrevious()
{
    if (!requireOpen() || !finishEditBeforeMove())
        return false;
    // The row before the deleted one is m_pos - 1. After deleting the first row this gives -1,
    // which is BOF.
    if (m_onDeleted) {
        m_onDeleted = false;
        --m_pos;
        return true;
    }
    if (isBOF())
        return fail(QStringLiteral("Il recordset è già prima del primo record (BOF)"));
    --m_pos;
    return true;
}

int Recordset::absolutePosition() const
{
    // Positions count from 1. While adding, or on a deleted row, the position is unknown.
    if (!m_open || m_edit == EditMode::Add || m_onDeleted)
        return PosUnknown;
    if (isBOF())
        return PosBOF;
    if (isEOF())
        return PosEOF;
    return int(m_pos) + 1;
}

bool Recordset::setAbsolutePosition(int position)
{
    if (!requireOpen())
        return false;
    // The range is checked before any pending edit is written.
    if (position < 1 || position > count())
        return fail(QStringLiteral("Posizione %1 fuori dal recordset").arg(position));
    if (!finishEditBeforeMove())
        return false;
    m_onDeleted = false;
    m_pos = position - 1;
    return true;
}

int Recordset::recordCount() const
{
    // A server cursor reports -1 even though its rows are loaded.
    if (!m_open || m_options.cursor == CursorLocation::Server)
        return -1;
    return int(count());
}

QVariant Recordset::bookmark() const
{
    if (!hasCurrentRow() || m_edit == EditMode::Add)
        return QVariant();
    // The bookmark is the row's id, not its position, so it still finds the row after other rows
    // are deleted.
    return QVariant(m_ids.at(m_pos));
}

bool Recordset::moveToBookmark(const QVariant &bookmark)
{
    if (!requireOpen())
        return false;
    bool ok = false;
    const int id = bookmark.toInt(&ok);
    // A bookmark that is not an int, or no longer names a row, is refused before the edit is
    // written.
    const qsizetype row = ok ? m_ids.indexOf(id) : -1;
    if (row < 0)
        return fail(QStringLiteral("Segnalibro non valido"));
    if (!finishEditBeforeMove())
        return false;
    m_onDeleted = false;
    m_pos = row;
    return true;
}

bool Recordset::find(const Criterion &criterion)
{
    if (!requireOpen())
        return false;
    const int column = fieldIndex(criterion.column);
    if (column < 0)
        return fail(QStringLiteral("Il campo %1 non è nel recordset").arg(criterion.column));
    if (!finishEditBeforeMove())
        return false;
    // The search starts at the current row, included, so a second call without moving finds the
    // same row. From BOF it starts at the first row.
    qsizetype r = m_pos < 0 ? 0 : m_pos;
    m_onDeleted = false;
    for (; r < count(); ++r) {
        if (criterion.matches(cell(r, column))) {
            m_pos = r;
            return true;
        }
    }
    // With no match, the set is left at EOF.
    m_pos = count();
    return false;
}

int Recordset::fieldIndex(const QString &name) const
{
    // Callers mostly spell a name as the table does: found without folding it.
    if (const auto it = m_indexByExactName.constFind(name); it != m_indexByExactName.cend())
        return it.value();
    // -1 when no column has the name, ignoring case.
    return m_indexByName.value(folded(name), -1);
}

std::optional<ColumnType> Recordset::fieldType(int index) const
{
    return m_types.value(index);
}

QVariant Recordset::value(int index) const
{
    if (!requireOpen())
        return QVariant();
    if (index < 0 || index >= m_names.size()) {
        fail(QStringLiteral("Campo %1 inesistente").arg(index));
        return QVariant();
    }
    // While editing or adding, the buffer is read, even when there is no current row.
    if (m_edit != EditMode::None)
        return m_buffer.at(index);
    if (!requireRow())
        return QVariant();
    return cell(m_pos, index);
}

QVariant Recordset::value(const QString &name) const
{
    const int index = fieldIndex(name);
    // On an open set an unknown name records its own message. On a closed one, value(-1) reports
    // the set as closed.
    if (index < 0 && m_open) {
        fail(QStringLiteral("Il campo %1 non è nel recordset").arg(name));
        return QVariant();
    }
    return value(index);
}

QVariant Recordset::typed(int index, const QVariant &value, QString *error) const
{
    const std::optional<ColumnType> type = m_types.value(index);
    // An amount whose computation left the range is refused whatever the column.
    if (!type && isMoney(value) && !value.value<Money>().inRange())
        return convertTo(ColumnType::Money, value, error);
    if (!type)
        return (!value.isValid() || value.isNull()) ? QVariant() : value;
    return convertTo(*type, value, error);
}

bool Recordset::setValue(const QString &name, const QVariant &value)
{
    const int index = fieldIndex(name);
    if (index < 0 && m_open)
        return fail(QStringLiteral("Il campo %1 non è nel recordset").arg(name));
    return setValue(index, value);
}

bool Recordset::setValue(int index, const QVariant &value)
{
    if (!requireWritable())
        return false;
    if (index < 0 || index >= m_names.size())
        return fail(QStringLiteral("Campo %1 inesistente").arg(index));
    // While adding there is no current row to require.
    if (m_edit == EditMode::None && !requireRow())
        return false;
    QString error;
    const QVariant converted = typed(index, value, &error);
    if (!error.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(m_names.at(index), error));
    // The first change copies the current row into the buffer. Nothing reaches the database until
    // update() or a move.
    if (m_edit == EditMode::None) {
        m_buffer = rowValues(m_pos);
        m_changed = QList<bool>(m_names.size(), false);
        m_edit = EditMode::InProgress;
    }
    m_buffer[index] = converted;
    m_changed[index] = true;
    return true;
}

bool Recordset::addNew()
{
    if (!requireWritable() || !finishEditBeforeMove())
        return false;
    // The defaults fill the buffer but are not marked changed, so the INSERT leaves those columns
    // to the database.
    m_buffer = m_defaults;
    m_changed = QList<bool>(m_names.size(), false);
    // Saved so that cancelUpdate() can return to where the set was.
    m_posBeforeAdd = m_pos;
    m_deletedBeforeAdd = m_onDeleted;
    m_onDeleted = false;
    m_edit = EditMode::Add;
    return true;
}

// Builds "k1 = ? AND k2 = ?" from the key names, with the row's values in the same order.
bool Recordset::keyWhere(qsizetype row, QString *where, QVariantList *values)
{
    QStringList parts;
    for (int k = 0; k < m_keyIndexes.size(); ++k) {
        const QVariant v = cell(row, m_keyIndexes.at(k));
        // A Null key cannot select its row, so the statement is not built.
        if (!v.isValid())
            return fail(QStringLiteral("La chiave %1 della riga è Null").arg(m_key.at(k)));
        parts.append(m_key.at(k) + QLatin1String(" = ?"));
        values->append(v);
    }
    *where = parts.join(QLatin1String(" AND "));
    return true;
}

// A key numbered by the engine is read back into the new row, so that it can be updated,
// deleted and found again without a requery.
bool Recordset::readEngineNumber(QSqlQuery &insert)
{
    const TableDef *def = definition();
    // Runs only when the options ask for engine numbers, the key is one column, the table is
    // defined and the new row left that key unset.
    if (!m_options.engineNumbers || m_keyIndexes.size() != 1 || !def
        || m_buffer.at(m_keyIndexes.first()).isValid())
        return true;
    const Column *key = def->column(m_key.first());
    if (!key || !key->numberedByEngine)
        return true;
    QVariant number;
    if (engineOf(m_db) != Engine::PostgreSQL) {
        // The driver's lastInsertId for the other engine.
        number = insert.lastInsertId();
    } else {
        // Asked once: the driver's own lastInsertId would ask the server a second time.
        QSqlQuery last(m_db);
        // lastval() gives the value the session's sequence gave last, that is, the number of the
        // row just inserted.
        if (!last.exec(QStringLiteral("SELECT lastval()")) || !last.next())
            return failQuery(QStringLiteral("Impossibile leggere il numero della riga di %1").arg(m_table),
                             last.lastError());
        number = last.value(0);
    }
    const int column = m_keyIndexes.first();
    m_buffer[column] = QVariant::fromValue(number.toLongLong());
    m_store.set(m_store.row(m_store.rows() - 1), column, m_buffer.at(column)); // a number: kept in place
    return true;
}

bool Recordset::update()
{
    if (!requireOpen())
        return false;
    if (m_edit == EditMode::None)
        return true;
    if (!requireWritable())
        return false;

    QStringList names;
    QVariantList values;
    // Only the columns set in this edit are written.
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_changed.at(i)) {
            names.append(m_names.at(i));
            values.append(m_buffer.at(i));
        }
    }

    PooledQuery q(m_db);
    if (m_edit == EditMode::Add) {
        QString sql;
        if (names.isEmpty()) {
            // A new row with no column set takes every column's default.
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table);
        } else {
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(m_table, names.join(QLatin1String(", ")),
                               QStringList(names.size(), QStringLiteral("?")).join(QLatin1String(", ")));
        }
        // The buffer is staged as a new store row before the statement runs. If the statement
        // fails, that row is dropped, so the store is left as it was.
        if (!stageRow())
            return false;
        if (!exec(q, sql, values)) {
            m_store.dropLastRow();
            return failQuery(QStringLiteral("Impossibile aggiungere la riga a %1").arg(m_table),
                             q.lastError());
        }
        if (!readEngineNumber(q)) {
            m_store.dropLastRow();
            return false;
        }
        // The new row goes at the end of the visible rows, becomes current and gets the next
        // bookmark.
        m_storeRows.append(m_store.rows() - 1);
        m_pos = count() - 1;
        m_ids.append(m_nextId++);
    } else {
        if (names.isEmpty()) {
            // Nothing was changed, so the edit ends without a statement.
            cancelUpdate();
            return true;
        }
        QString where;
        QVariantList keyValues;
        // The key comes from the stored row, before the change. Editing a key column therefore
        // updates the row found by its old key.
        if (!keyWhere(m_pos, &where, &keyValues))
            return false;
        QStringList sets;
        for (const QString &name : std::as_const(names))
            sets.append(name + QLatin1String(" = ?"));
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                    .arg(m_table, sets.join(QLatin1String(", ")), where);
        if (!stageRow())
            return false;
        if (!exec(q, sql, values + keyValues)) {
            m_store.dropLastRow();
            return failQuery(QStringLiteral("Impossibile aggiornare la riga di %1").arg(m_table),
                             q.lastError());
        }
        // No row matched: the row was deleted or its key changed since it was read.
        if (q.numRowsAffected() == 0) {
            m_store.dropLastRow();
            return fail(QStringLiteral("La riga di %1 da aggiornare non è più nel database").arg(m_table),
                        QSqlError::StatementError);
        }
        // The staged row replaces the current row's stored values.
        m_store.moveLastRowTo(m_storeRows.at(m_pos));
    }
    m_edit = EditMode::None;
    m_buffer.clear();
    m_changed.clear();
    m_error = QSqlError();
    return true;
}

QList<QVariant> Recordset::rowValues(qsizetype row) const
{
    // Reads the store row that the visible position maps to.
    const detail::CompactRows::Cell *cells = m_store.row(m_storeRows.at(row));
    QList<QVariant> values;
    values.reserve(m_names.size());
    for (int i = 0; i < m_names.size(); ++i)
        values.append(m_store.value(cells, i));
    return values;
}

bool Recordset::stageRow()
{
    detail::CompactRows::Cell *cells = m_store.appendRow();
    bool stored = cells != nullptr;
    // Filling stops at the first value the store cannot take, and a partly filled row is dropped.
    for (int i = 0; stored && i < m_buffer.size(); ++i)
        stored = m_store.set(cells, i, m_buffer.at(i));
    if (stored)
        return true;
    if (cells)
        m_store.dropLastRow();
    return fail(QStringLiteral("Memoria insufficiente per la riga di %1").arg(m_table));
}

void Recordset::cancelUpdate()
{
    // Only an add moves the set: it returns to where it was before addNew(). The stored rows were
    // never touched.
    if (m_edit == EditMode::Add) {
        m_pos = m_posBeforeAdd;
        m_onDeleted = m_deletedBeforeAdd;
    }
    m_edit = EditMode::None;
    m_buffer.clear();
    m_changed.clear();
}

bool Recordset::deleteCurrent()
{
    if (!requireWritable())
        return false;
    // A row not yet added has nothing to delete in the database, so the add is just cancelled.
    if (m_edit == EditMode::Add) {
        cancelUpdate();
        return true;
    }
    if (!requireRow())
        return false;

    QString where;
    QVariantList keyValues;
    if (!keyWhere(m_pos, &where, &keyValues))
        return false;
    PooledQuery q(m_db);
    if (!exec(q, QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where), keyValues))
        return failQuery(QStringLiteral("Impossibile eliminare la riga di %1").arg(m_table), q.lastError());
    // No row matched the key, so the set keeps the row unchanged.
    if (q.numRowsAffected() == 0) {
        return fail(QStringLiteral("La riga di %1 da eliminare non è più nel database").arg(m_table),
                    QSqlError::StatementError);
    }
    m_edit = EditMode::None;
    m_buffer.clear();
    m_changed.clear();
    // The row leaves the visible positions and their bookmarks. The store row stays but is no
    // longer reachable.
    m_storeRows.removeAt(m_pos);
    m_ids.removeAt(m_pos);
    m_onDeleted = true; // stays "on" the deleted row until the next move
    m_error = QSqlError();
    return true;
}

std::optional<Money> readAmount(const QVariant &value, QString *error)
{
    // Null reads as 0. A double, a fraction of a ten-thousandth or unreadable text gives nothing,
    // with the reason in `error`.
    return Money::fromDatabase(value, error);
}

Money amountOrZero(const QVariant &value)
{
    QString why;
    // An amount that cannot be read is logged with its reason and counts as 0.
    if (const std::optional<Money> amount = Money::fromDatabase(value, &why))
        return *amount;
    qWarning().noquote() << why;
    return Money();
}

} // namespace db
