#include "platform/widgets/qvlistbox.h"

#include "platform/controlkit/keys.h"
#include "platform/db/query.h"
#include "platform/ui/prompter.h"
#include "platform/ui/scritturafile.h"
#include "platform/ui/shell.h"
#include "platform/ui/system.h"
#include "platform/widgets/cellformat.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/listrowmodel.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace widgets {

namespace {

const QString KeyPrefix = QStringLiteral("ID");

bool isNumeric(std::optional<db::ColumnType> type)
{
    if (!type)
        return false;
    switch (*type) {
    case db::ColumnType::Money:
    case db::ColumnType::Double:
    case db::ColumnType::Int32:
    case db::ColumnType::Int64:
        return true;
    default:
        return false;
    }
}

// A cell as the list shows a number: digits with the thousands points, an optional decimal
// part and sign ("-12,50", "1.234"). A spreadsheet reads it as the number it is.
bool isNumberText(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9.]*(,[0-9]+)?$"));
    return number.match(text).hasMatch();
}

QString csvField(const QString &value, bool numericColumn = false)
{
    QString field = value;
    // A text that a spreadsheet would take for a formula (or for the start of one) is written with
    // the apostrophe that makes it text; the numbers of a numeric column stay numbers.
    static const QString formulaStart = QStringLiteral("=+-@\t\r");
    if (!field.isEmpty() && formulaStart.contains(field.front()) && !(numericColumn && isNumberText(field)))
        field.prepend(u'\'');
    if (!field.contains(u';') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    field.replace(u'"', QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

// A column of a paged list's order: its name, and whether it sorts descending (" DESC").
std::pair<QString, bool> orderColumn(const QString &entry)
{
    static const QString desc = QStringLiteral(" DESC");
    if (entry.endsWith(desc, Qt::CaseInsensitive))
        return {entry.chopped(desc.size()).trimmed(), true};
    return {entry.trimmed(), false};
}

} // namespace

int ListItemsCollection::Count() const
{
    return m_list->rowCount();
}

void ListItemsCollection::Clear()
{
    m_list->clearRows();
}

ListItem ListItemsCollection::Item(int index) const
{
    return m_list->item(index - 1);
}

QV_ListBox::QV_ListBox(QWidget *parent)
    : QTreeView(parent)
{
    m_model = new ListRowModel(this);
    setModel(m_model);
    // The next page comes when the user scrolls to the end of the rows read. (The tree
    // view's own fetching would read pages whenever it lays the rows out.)
    // The page before the rows held comes when the user scrolls to their top.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_replacingRows)
            return;
        if (m_paging.more && value == verticalScrollBar()->maximum())
            fetchNextPage();
        else if (m_paging.before && value == verticalScrollBar()->minimum())
            fetchPreviousPage();
    });
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true); // keeps a long list as cheap to lay out as a short one
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        ListItem clicked = item(index.row());
        if (!clicked.isNull())
            emit ItemClick(&clicked);
    });
}

QV_ListBox::~QV_ListBox() = default;

bool QV_ListBox::Connetti(const QSqlDatabase &db, const SqlFragment &query, const QString &columns,
                          bool showKey, const QString &linkColumn, const QString &pictureColumn)
{
    return Connetti(db, query, columns, showKey, linkColumn, pictureColumn, SixthColumn::Picture);
}

bool QV_ListBox::Connetti(const QSqlDatabase &db, const SqlFragment &query, const QString &columns,
                          bool showKey, const QString &linkColumn, const QString &sixthColumn,
                          SixthColumn meaning, const bool *firstFill)
{
    return fill(db, query, {}, columns, showKey, linkColumn, sixthColumn, meaning, firstFill);
}

bool QV_ListBox::ConnettiPaginato(const QSqlDatabase &db, const SqlFragment &query, const QStringList &order,
                                  const QString &columns, bool showKey, const QString &linkColumn,
                                  const QString &sixthColumn, SixthColumn meaning, const bool *firstFill)
{
    return fill(db, query, order, columns, showKey, linkColumn, sixthColumn, meaning, firstFill);
}

bool QV_ListBox::fill(const QSqlDatabase &db, const SqlFragment &query, const QStringList &order,
                      const QString &columns, bool showKey, const QString &linkColumn,
                      const QString &sixthColumn, SixthColumn meaning, const bool *firstFill)
{
    const QStringList titlesBefore = m_model->store().titles;
    const QByteArray headerBefore = header()->saveState();
    m_lastError = QSqlError();
    m_paging = Paging();
    m_model->clearRows();

    if (!db.isValid() || !db.isOpen()) {
        m_lastError =
                QSqlError(QStringLiteral("Connessione non aperta"), QString(), QSqlError::ConnectionError);
        return false;
    }
    m_paging.db = db;
    m_paging.query = query;
    m_paging.order = order;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!db::exec(q, order.isEmpty() ? query : pageSql({}, Direction::Forward, m_pageSize))) {
        m_lastError = q.lastError();
        m_paging = Paging();
        return false;
    }
    const QSqlRecord record = q.record();
    const QList<std::optional<db::ColumnType>> types = columnTypesOf(record, query.text, m_columnTypes);
    auto indexOf = [&record](const QString &name) {
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const auto missing = [this](const QString &name) {
        m_lastError = QSqlError(QStringLiteral("La colonna %1 non è nella query").arg(name), QString(),
                                QSqlError::StatementError);
        m_paging = Paging();
        return false;
    };

    QStringList names;
    for (const QString &part : columns.split(u',', Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            names.append(part.trimmed());
    if (names.isEmpty()) {
        for (int i = 0; i < record.count(); ++i)
            names.append(record.fieldName(i));
    }
    QList<int> fields;
    for (const QString &name : std::as_const(names)) {
        fields.append(indexOf(name));
        if (fields.last() < 0)
            return missing(name);
    }
    for (const QString &entry : order) {
        const QString name = orderColumn(entry).first;
        m_paging.orderFields.append(indexOf(name));
        if (m_paging.orderFields.last() < 0)
            return missing(name);
    }
    Layout layout;
    layout.types = types;
    layout.keyField = fields.value(0, -1);
    const bool textOfItsOwn = meaning == SixthColumn::TextAndPicture && !sixthColumn.isEmpty();
    layout.sixthField = sixthColumn.isEmpty() ? -1 : indexOf(sixthColumn);
    layout.linkField = linkColumn.isEmpty() ? -1 : indexOf(linkColumn);
    if (!sixthColumn.isEmpty() && layout.sixthField < 0)
        return missing(sixthColumn);
    if (!linkColumn.isEmpty() && layout.linkField < 0)
        return missing(linkColumn);

    ListRowStore store;
    if (textOfItsOwn) {
        layout.shown.append(layout.sixthField);
        store.titles.append(sixthColumn);
    }
    for (qsizetype i = showKey ? 0 : 1; i < fields.size(); ++i) {
        layout.shown.append(fields.at(i));
        store.titles.append(names.at(i));
    }
    for (int f : std::as_const(layout.shown))
        store.rightAligned.append(isNumeric(types.value(f)));
    m_layout = layout;

    const int read = readRows(q, store, &m_paging.first, &m_paging.last);
    if (q.lastError().isValid()) {
        m_lastError = q.lastError();
        m_paging = Paging();
        return false;
    }
    q.finish();
    m_paging.more = !order.isEmpty() && read == m_pageSize;

    m_widthOffset = textOfItsOwn ? 1 : 0;
    const bool sameColumns = store.titles == titlesBefore;
    m_model->replace(std::move(store));
    if (firstFill && !*firstFill && sameColumns)
        header()->restoreState(headerBefore); // a refill keeps the user's widths and order
    else
        applyColumnWidths();
    updateGeometry(); // the titles decide the width the list asks for
    if (rowCount() > 0)
        selectRow(0);
    return true;
}

int QV_ListBox::readRows(QSqlQuery &q, ListRowStore &store, QVariantList *firstValues,
                         QVariantList *lastValues)
{
    const Layout &l = m_layout;
    int read = 0;
    while (q.next()) {
        store.keys.push_back(KeyPrefix + cellText(q.value(l.keyField), l.types.value(l.keyField)));
        store.tags.push_back(l.linkField < 0 ? QString()
                                             : cellText(q.value(l.linkField), l.types.value(l.linkField)));
        store.pictures.push_back(l.sixthField < 0 ? QString() : q.value(l.sixthField).toString());
        QStringList &cells = store.cells.emplace_back();
        cells.reserve(l.shown.size());
        for (int f : l.shown)
            cells.append(cellText(q.value(f), l.types.value(f)));
        ++read;
        // The order values of the row: the next page starts from those of the last one.
        if (!m_paging.orderFields.isEmpty()) {
            lastValues->clear();
            for (int f : std::as_const(m_paging.orderFields))
                lastValues->append(q.value(f));
            if (firstValues->isEmpty())
                *firstValues = *lastValues;
        }
    }
    return read;
}

namespace {

// The rows that come after the values `from` on the columns `names` (each ascending unless
// marked " DESC", the last column unique) when reading in `forward` order or in its reverse, as a list of
// conditions whose rows follow one another in that order: the rows of the same values on all
// columns but the last one and a later last one, then those of the same values on all but the
// last two and a later last but one, and so on. Each condition is equalities on a head of the
// columns and one range (or a Null test) on the next, which an index on the columns seeks to
// directly. SQLite sorts Nulls as the lowest values and PostgreSQL as the highest; the Nulls
// of a column are a condition of their own.
QList<SqlFragment> seekConditions(db::Engine engine, const QStringList &names, const QVariantList &from,
                                  bool forward)
{
    QList<SqlFragment> conditions;
    for (qsizetype k = names.size() - 1; k >= 0; --k) {
        SqlFragment same;
        for (qsizetype j = 0; j < k; ++j) {
            const QString column = orderColumn(names.at(j)).first;
            if (from.at(j).isNull())
                same.append(column + QStringLiteral(" IS NULL AND "));
            else
                same.append(SqlFragment{column + QStringLiteral(" = ? AND "), {from.at(j)}});
        }
        const auto [name, descending] = orderColumn(names.at(k));
        // Whether this column is read from its lowest value up, and whether its Nulls come after
        // its values in that reading.
        const bool upward = forward != descending;
        const bool nullsLast = upward != (engine == db::Engine::SQLite);
        const QVariant &value = from.at(k);
        if (value.isNull()) {
            if (!nullsLast)
                conditions.append(SqlFragment(same).append(name + QStringLiteral(" IS NOT NULL")));
            continue;
        }
        const QString comparison = upward ? QStringLiteral(" > ?") : QStringLiteral(" < ?");
        conditions.append(SqlFragment(same).append(SqlFragment{name + comparison, {value}}));
        if (nullsLast)
            conditions.append(SqlFragment(same).append(name + QStringLiteral(" IS NULL")));
    }
    return conditions;
}

// `rows` (read in the reverse order) put back in the list's order.
ListRowStore reversedRows(const ListRowStore &rows, const ListRowStore &columnsOf)
{
    ListRowStore r;
    r.titles = columnsOf.titles;
    r.rightAligned = columnsOf.rightAligned;
    for (int row = rows.rowCount() - 1; row >= 0; --row) {
        r.keys.push_back(rows.keys.at(std::size_t(row)));
        r.tags.push_back(rows.tags.at(std::size_t(row)));
        r.pictures.push_back(rows.pictures.at(std::size_t(row)));
        r.cells.push_back(rows.cells.at(std::size_t(row)));
    }
    return r;
}

} // namespace

SqlFragment QV_ListBox::pageSql(const SqlFragment &condition, Direction direction, int rows) const
{
    SqlFragment sql{QStringLiteral("SELECT * FROM (") + m_paging.query.text + QStringLiteral(") pg"),
                    m_paging.query.values};
    if (!condition.isEmpty())
        sql.append(QStringLiteral(" WHERE ")).append(condition);
    QStringList by = m_paging.order;
    if (direction == Direction::Backward) {
        // The exact reverse, Nulls included: each engine puts them at the other end.
        for (QString &column : by) {
            const auto [name, descending] = orderColumn(column);
            column = descending ? name : name + QStringLiteral(" DESC");
        }
    }
    sql.append(QStringLiteral(" ORDER BY ") + by.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ")
               + QString::number(rows));
    return sql;
}

int QV_ListBox::readPage(const QVariantList &from, Direction direction, ListRowStore &store,
                         QVariantList *firstValues, QVariantList *lastValues)
{
    const QList<SqlFragment> conditions =
            from.isEmpty() ? QList<SqlFragment>{SqlFragment()}
                           : seekConditions(db::engineOf(m_paging.db), m_paging.order, from,
                                            direction == Direction::Forward);
    int read = 0;
    for (const SqlFragment &condition : conditions) {
        if (read == m_pageSize)
            break;
        QSqlQuery q(m_paging.db);
        q.setForwardOnly(true);
        if (!db::exec(q, pageSql(condition, direction, m_pageSize - read))) {
            m_lastError = q.lastError();
            return -1;
        }
        read += readRows(q, store, firstValues, lastValues);
        if (q.lastError().isValid()) {
            m_lastError = q.lastError();
            return -1;
        }
        q.finish();
    }
    return read;
}

void QV_ListBox::fetchNextPage()
{
    if (!m_paging.more)
        return;
    m_paging.more = false;
    if (!pagingReadable())
        return;
    ListRowStore more;
    QVariantList first, last;
    const int read = readPage(m_paging.last, Direction::Forward, more, &first, &last);
    if (read < 0)
        return pageFailed();
    m_paging.more = read == m_pageSize;
    if (read > 0)
        m_paging.last = last;
    m_model->append(std::move(more));
}

void QV_ListBox::fetchPreviousPage()
{
    if (!m_paging.before)
        return;
    m_paging.before = false;
    if (!pagingReadable())
        return;
    ListRowStore earlier;
    QVariantList nearest, earliest;
    const int read = readPage(m_paging.first, Direction::Backward, earlier, &nearest, &earliest);
    if (read < 0)
        return pageFailed();
    if (read == 0)
        return;
    m_paging.before = read == m_pageSize;
    m_paging.first = earliest;
    ListRowStore rows = reversedRows(earlier, m_model->store());
    const ListRowStore &held = m_model->store();
    rows.keys.insert(rows.keys.end(), held.keys.begin(), held.keys.end());
    rows.tags.insert(rows.tags.end(), held.tags.begin(), held.tags.end());
    rows.pictures.insert(rows.pictures.end(), held.pictures.begin(), held.pictures.end());
    rows.cells.insert(rows.cells.end(), held.cells.begin(), held.cells.end());
    // The same rows stay selected and in view, below the ones added.
    const int current = currentRowIndex();
    QScrollBar *bar = verticalScrollBar();
    const int shown = bar->value();
    const int rowStep = verticalScrollMode() == ScrollPerItem ? 1 : std::max(1, sizeHintForRow(0));
    replaceRows(std::move(rows));
    m_replacingRows = true;
    if (current >= 0) {
        selectionModel()->setCurrentIndex(m_model->index(current + read, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    bar->setValue(shown + read * rowStep);
    m_replacingRows = false;
}

bool QV_ListBox::pagingReadable()
{
    if (m_paging.db.isValid() && m_paging.db.isOpen())
        return true;
    m_lastError = QSqlError(QStringLiteral("Connessione non aperta"), QString(), QSqlError::ConnectionError);
    pageFailed();
    return false;
}

void QV_ListBox::pageFailed()
{
    // Nothing more is read on either side until the next fill: the user is told once.
    m_paging.more = false;
    m_paging.before = false;
    emit pageReadFailed();
}

void QV_ListBox::replaceRows(ListRowStore store)
{
    const QByteArray headerState = header()->saveState();
    m_replacingRows = true;
    m_model->replace(std::move(store));
    header()->restoreState(headerState);
    // The scroll bar takes the new rows' range now, not at the next layout.
    doItemsLayout();
    m_replacingRows = false;
}

void QV_ListBox::goToEnd()
{
    if (!m_paging.more) {
        selectRow(rowCount() - 1);
        return;
    }
    if (!pagingReadable())
        return;
    ListRowStore tail;
    QVariantList latest, earliest;
    const int read = readPage({}, Direction::Backward, tail, &latest, &earliest);
    if (read < 0)
        return pageFailed();
    m_paging.first = earliest;
    m_paging.last = latest;
    m_paging.more = false;
    const bool before = read == m_pageSize;
    replaceRows(reversedRows(tail, m_model->store()));
    m_replacingRows = true;
    selectRow(rowCount() - 1);
    m_replacingRows = false;
    m_paging.before = before;
}

void QV_ListBox::goToStart()
{
    if (!m_paging.before) {
        selectRow(0);
        return;
    }
    if (!pagingReadable())
        return;
    ListRowStore head;
    head.titles = m_model->store().titles;
    head.rightAligned = m_model->store().rightAligned;
    QVariantList first, last;
    const int read = readPage({}, Direction::Forward, head, &first, &last);
    if (read < 0)
        return pageFailed();
    m_paging.first = first;
    m_paging.last = last;
    m_paging.before = false;
    m_paging.more = read == m_pageSize;
    replaceRows(std::move(head));
    m_replacingRows = true;
    selectRow(0);
    m_replacingRows = false;
}

void QV_ListBox::dopoIlPrimoDisegno(QObject *context, std::function<void()> work)
{
    if (isVisible()) {
        viewport()->repaint();
        work();
    } else {
        QTimer::singleShot(0, context, std::move(work));
    }
}

void QV_ListBox::fetchAll()
{
    if (m_paging.before) {
        // Read again from the first row, rather than page by page backwards.
        const QString key = currentRowIndex() < 0 ? QString() : selectedKey();
        goToStart();
        while (m_paging.more)
            fetchNextPage();
        if (!key.isNull())
            selectByKey(key);
        return;
    }
    while (m_paging.more)
        fetchNextPage();
}

void QV_ListBox::setColumnWidthText(const QString &percents)
{
    m_columnWidth = percents;
    applyColumnWidths();
    updateGeometry();
}

double QV_ListBox::columnPercent(int column) const
{
    if (column < m_widthOffset)
        return -1;
    bool ok = false;
    const double percent =
            m_columnWidth.split(u',', Qt::SkipEmptyParts).value(column - m_widthOffset).trimmed().toDouble(&ok);
    return ok && percent >= 0 ? percent : -1;
}

int QV_ListBox::titleWidth(int column) const
{
    return isHeaderHidden() ? 0 : header()->sectionSizeHint(column);
}

void QV_ListBox::applyColumnWidths()
{
    const int available = viewport()->width();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const double percent = columnPercent(c);
        if (percent < 0) {
            resizeColumnToContents(c);
            continue;
        }
        // A share too narrow for the title would cut it to a fragment (a right-aligned one
        // on its left); a share of 0 hides the column.
        const int share = int(available * percent / 100.0);
        setColumnWidth(c, percent > 0 ? std::max(share, titleWidth(c)) : 0);
    }
}

QSize QV_ListBox::sizeHint() const
{
    QSize hint = QTreeView::sizeHint();
    // The narrowest width at which every column at its share still shows its title: each
    // percent column needs title * 100 / percent, and the columns sized to their contents
    // need the part the percentages leave over.
    double percents = 0;
    int contents = 0;
    int width = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const double percent = columnPercent(c);
        if (percent < 0) {
            contents += columnWidth(c);
        } else if (percent > 0) {
            percents += percent;
            width = std::max(width, int(std::ceil(titleWidth(c) * 100.0 / percent)));
        }
    }
    if (contents > 0)
        width = percents < 100 ? std::max(width, int(std::ceil(contents * 100.0 / (100 - percents))))
                               : width + contents;
    if (width > 0) {
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        hint.setWidth(std::max(hint.width(), width + 2 * frameWidth() + scrollBar));
    }
    return hint;
}

void QV_ListBox::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    if (!m_columnWidth.isEmpty())
        applyColumnWidths();
}

int QV_ListBox::rowCount() const
{
    return m_model->rowCount();
}

ListItem QV_ListBox::item(int index) const
{
    ListItem it;
    const ListRowStore &s = m_model->store();
    if (index < 0 || index >= s.rowCount())
        return it;
    it.Index = index + 1;
    it.Key = s.keys.at(std::size_t(index));
    it.Tag = s.tags.at(std::size_t(index));
    it.SmallIcon = s.pictures.at(std::size_t(index));
    if (s.columnCount() > 0)
        it.Text = s.cell(index, 0);
    for (int c = 1; c < s.columnCount(); ++c)
        it.subItems.append(s.cell(index, c));
    return it;
}

void QV_ListBox::clearRows()
{
    m_paging = Paging();
    m_model->clearRows();
}

int QV_ListBox::currentRowIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

ListItem QV_ListBox::SelectedItem() const
{
    return item(currentRowIndex());
}

QString QV_ListBox::selectedKey() const
{
    return SelectedItem().Key.mid(KeyPrefixLength);
}

void QV_ListBox::selectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index,
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void QV_ListBox::moveTo(int where)
{
    const int count = rowCount();
    if (count == 0)
        return;
    const int current = currentRowIndex();
    switch (where) {
    case 0:
        goToStart();
        break;
    case 1:
        if (current == 0 && m_paging.before) {
            fetchPreviousPage();
            selectRow(qMax(0, currentRowIndex() - 1));
            break;
        }
        selectRow(qMax(0, current - 1));
        break;
    case 2:
        if (current == count - 1 && m_paging.more)
            fetchNextPage();
        selectRow(current < 0 ? 0 : qMin(rowCount() - 1, current + 1));
        break;
    case 3:
        goToEnd();
        break;
    default:
        break;
    }
}

bool QV_ListBox::holdsKey(const QString &keyValue) const
{
    return m_model->store().rowOfKey(KeyPrefix + keyValue) >= 0;
}

bool QV_ListBox::selectByKey(const QString &keyValue, int, int)
{
    const QString key = KeyPrefix + keyValue;
    int row = m_model->store().rowOfKey(key);
    while (row < 0 && m_paging.more) {
        const int from = rowCount();
        fetchNextPage();
        row = m_model->store().rowOfKey(key, from);
    }
    while (row < 0 && m_paging.before) {
        const int before = rowCount();
        fetchPreviousPage();
        row = m_model->store().rowOfKey(key, 0, rowCount() - before);
    }
    if (row < 0)
        return false;
    selectRow(row);
    return true;
}

void QV_ListBox::rememberSelection()
{
    m_rememberedRow = currentRowIndex();
    m_rememberedKey = m_rememberedRow < 0 ? QString() : selectedKey();
}

void QV_ListBox::restoreSelection()
{
    if (m_rememberedRow < 0 || rowCount() == 0)
        return;
    if (!selectByKey(m_rememberedKey))
        selectRow(qMin(m_rememberedRow, rowCount() - 1));
}

void QV_ListBox::setSmallIcons(ImageList *images)
{
    m_smallIcons = images;
    m_model->setImages(images);
}

ImageList *QV_ListBox::SmallIcons() const
{
    return m_smallIcons;
}

void QV_ListBox::setIcons(ImageList *images)
{
    // A report list shows only small pictures; the large list is kept for the forms.
    m_icons = images;
}

ImageList *QV_ListBox::Icons() const
{
    return m_icons;
}

QStringList QV_ListBox::columnTitles() const
{
    return m_model->store().titles;
}

namespace {

QString &cartellaEsportazione()
{
    static QString folder;
    return folder;
}

// Makes the folder and the folders above it that are missing; the system's error, if any.
std::error_code makeFolder(const QString &folder)
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    // What holds the name, or a name on the way, is not a folder.
    if (error == std::errc::file_exists)
        error = std::make_error_code(std::errc::not_a_directory);
    return error;
}

} // namespace

void QV_ListBox::setDefaultExportFolder(const QString &folder)
{
    cartellaEsportazione() = folder;
}

QString QV_ListBox::defaultExportFolder()
{
    return cartellaEsportazione();
}

QString QV_ListBox::exportFolder() const
{
    return m_exportFolder.isEmpty() ? cartellaEsportazione() : m_exportFolder;
}

bool QV_ListBox::exportCsv(const QString &filePath, std::optional<platform::ErroreFile> *error) const
{
    // The file holds every row, read or not.
    const_cast<QV_ListBox *>(this)->fetchAll();
    const ListRowStore &s = m_model->store();
    QString text;
    text.reserve(qsizetype(s.rowCount()) * s.columnCount() * 12 + 64);
    QStringList line;
    for (const QString &title : s.titles)
        line.append(csvField(title));
    text += line.join(u';') + QStringLiteral("\r\n");
    for (int r = 0; r < s.rowCount(); ++r) {
        line.clear();
        for (int c = 0; c < s.columnCount(); ++c)
            line.append(csvField(s.cell(r, c), s.rightAligned.value(c)));
        text += line.join(u';') + QStringLiteral("\r\n");
    }

    // The byte-order mark lets spreadsheets read the accented letters as UTF-8.
    const std::optional<platform::ErroreFile> failure
        = platform::scriviFile(filePath, QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8());
    if (error)
        *error = failure;
    return !failure;
}

void QV_ListBox::exportToFolder()
{
    // The folder and the file's name are the program's, not the user's: a failure says what can
    // be done there.
    QString error;
    const QString folder = exportFolder();
    if (folder.isEmpty()) {
        error = QStringLiteral("cartella di esportazione non impostata");
    } else if (const std::error_code made = makeFolder(folder)) {
        // A folder that cannot be made says why, as a file that cannot be written.
        error = folder + u'\n' + platform::ErroreFile::diSistema(made.value()).delProgramma().testo();
    } else {
        // Lists of the same name in several windows, and exports in the same second, each get a
        // file of their own.
        QString name = objectName().isEmpty() ? QStringLiteral("elenco") : objectName();
        QWidget *form = parentWidget();
        while (form && !form->isWindow() && !qobject_cast<QMdiSubWindow *>(form->parentWidget()))
            form = form->parentWidget();
        if (form && !form->objectName().isEmpty())
            name = form->objectName() + u'_' + name;
        name += u'_' + platform::clock().now().toString(QStringLiteral("yyyyMMdd_hhmmss"));
        QString path;
        std::optional<platform::ErroreFile> failure
            = platform::creaFileNuovo(folder, name, QStringLiteral(".csv"), &path);
        if (!failure && !exportCsv(path, &failure))
            QFile::remove(path);
        if (!failure) {
            if (!platform::shellOpener().open(path))
                platform::MsgBox(QStringLiteral("Esportazione effettuata con successo!\n") + path,
                                 platform::MsgButtons::OkOnly, platform::MsgIcon::Information);
            return;
        }
        error = path + u'\n' + failure->delProgramma().testo();
    }
    platform::MsgBox(QStringLiteral("Esportazione non riuscita: ") + error, platform::MsgButtons::OkOnly,
                     platform::MsgIcon::Critical);
}

void QV_ListBox::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Esporta"), this, &QV_ListBox::exportToFolder);
    menu.exec(event->globalPos());
}

bool QV_ListBox::allowcolumnreorder() const
{
    return header()->sectionsMovable();
}

void QV_ListBox::setAllowcolumnreorder(bool v)
{
    header()->setSectionsMovable(v);
}

void QV_ListBox::setHideselection(bool v)
{
    m_hideselection = v;
    // Hidden: out of focus the selected row looks like any other.
    QPalette p = palette();
    const QPalette from = v ? p : style()->standardPalette();
    const auto group = QPalette::Inactive;
    p.setColor(group, QPalette::Highlight, from.color(group, v ? QPalette::Base : QPalette::Highlight));
    p.setColor(group, QPalette::HighlightedText,
               from.color(group, v ? QPalette::Text : QPalette::HighlightedText));
    setPalette(p);
}

void QV_ListBox::keyPressEvent(QKeyEvent *event)
{
    int keyCode = controlkit::virtualKey(event);
    if (keyCode != 0) {
        emit KeyDown(&keyCode, controlkit::shiftMask(event->modifiers()));
        if (keyCode == 0) {
            event->accept();
            return;
        }
    }
    int keyAscii = controlkit::asciiCode(event);
    if (keyAscii != 0) {
        emit KeyPress(&keyAscii);
        if (keyAscii == 0) {
            event->accept();
            return;
        }
    }
    // A paged list goes to either end of the whole query, and upwards past the rows held.
    const bool plain = (event->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier)) == 0;
    if (plain && event->key() == Qt::Key_End && m_paging.more) {
        goToEnd();
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Home && m_paging.before) {
        goToStart();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp) && m_paging.before
        && currentRowIndex() == 0)
        fetchPreviousPage();
    QTreeView::keyPressEvent(event);
}

void QV_ListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    emit DblClick();
}

} // namespace widgets
