#include "platform/widgets/qvlistbox.h"

#include "platform/controlkit/keys.h"
#include "platform/db/query.h"
#include "platform/ui/prompter.h"
#include "platform/ui/shell.h"
#include "platform/ui/system.h"
#include "platform/widgets/cellformat.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/listrowmodel.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSaveFile>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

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

QString csvField(const QString &value)
{
    if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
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
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_paging.more && value == verticalScrollBar()->maximum())
            fetchNextPage();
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
    if (!db::exec(q, order.isEmpty() ? query : pageSql({}))) {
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

    const int read = readRows(q, store);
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

int QV_ListBox::readRows(QSqlQuery &q, ListRowStore &store)
{
    const Layout &l = m_layout;
    const int size = q.size();
    if (size > 0) {
        store.keys.reserve(size);
        store.tags.reserve(size);
        store.pictures.reserve(size);
        store.cells.reserve(qsizetype(size) * l.shown.size());
    }
    int read = 0;
    while (q.next()) {
        store.keys.append(KeyPrefix + cellText(q.value(l.keyField), l.types.value(l.keyField)));
        store.tags.append(l.linkField < 0 ? QString() : cellText(q.value(l.linkField), l.types.value(l.linkField)));
        store.pictures.append(l.sixthField < 0 ? QString() : q.value(l.sixthField).toString());
        for (int f : l.shown)
            store.cells.append(cellText(q.value(f), l.types.value(f)));
        ++read;
        // The order values of the row: after the last one the next page starts.
        if (!m_paging.orderFields.isEmpty()) {
            m_paging.last.clear();
            for (int f : std::as_const(m_paging.orderFields))
                m_paging.last.append(q.value(f));
        }
    }
    return read;
}

namespace {

// The rows that sort after the values `after` on the columns `names` (each ascending unless
// marked " DESC", the last one unique). SQLite sorts Nulls as the lowest values and PostgreSQL as
// the highest, so a Null value or column is placed as each engine places it.
SqlFragment keysetAfter(db::Engine engine, const QStringList &names, const QVariantList &after, int k = 0)
{
    const auto [name, descending] = orderColumn(names.at(k));
    const bool nullsFirst = (engine == db::Engine::SQLite) != descending;
    const QString compare = descending ? QStringLiteral(" < ?") : QStringLiteral(" > ?");
    const QVariant &value = after.at(k);
    const bool last = k + 1 == names.size();
    SqlFragment s;
    if (value.isNull()) {
        if (nullsFirst) {
            s.append(name + QStringLiteral(" IS NOT NULL"));
            if (!last)
                s = SqlFragment{u'(' + s.text + QStringLiteral(" OR (") + name + QStringLiteral(" IS NULL AND "), {}}
                            .append(keysetAfter(engine, names, after, k + 1))
                            .append(QStringLiteral("))"));
        } else if (last) {
            s.append(QStringLiteral("1=0"));
        } else {
            s.append(u'(' + name + QStringLiteral(" IS NULL AND "))
                    .append(keysetAfter(engine, names, after, k + 1))
                    .append(QStringLiteral(")"));
        }
        return s;
    }
    s = nullsFirst ? SqlFragment{name + compare, {value}}
                   : SqlFragment{u'(' + name + compare + QStringLiteral(" OR ") + name
                                         + QStringLiteral(" IS NULL)"),
                                 {value}};
    if (last)
        return s;
    return SqlFragment{QStringLiteral("("), {}}
            .append(s)
            .append(SqlFragment{QStringLiteral(" OR (") + name + QStringLiteral(" = ? AND "), {value}})
            .append(keysetAfter(engine, names, after, k + 1))
            .append(QStringLiteral("))"));
}

} // namespace

SqlFragment QV_ListBox::pageSql(const QVariantList &after) const
{
    SqlFragment sql{QStringLiteral("SELECT * FROM (") + m_paging.query.text + QStringLiteral(") pg"),
                    m_paging.query.values};
    if (!after.isEmpty()) {
        const db::Engine engine = db::engineOf(m_paging.db);
        sql.append(QStringLiteral(" WHERE "));
        // A range on the first column lets an index start at the last row.
        // (Descending, the Nulls SQLite sorts last still follow.)
        if (engine == db::Engine::SQLite && !after.first().isNull()) {
            const auto [first, descending] = orderColumn(m_paging.order.first());
            const QString range = descending ? QStringLiteral("(%1 <= ? OR %1 IS NULL) AND ").arg(first)
                                             : first + QStringLiteral(" >= ? AND ");
            sql.append(SqlFragment{range, {after.first()}});
        }
        sql.append(keysetAfter(engine, m_paging.order, after));
    }
    sql.append(QStringLiteral(" ORDER BY ") + m_paging.order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ")
               + QString::number(m_pageSize));
    return sql;
}

void QV_ListBox::fetchNextPage()
{
    if (!m_paging.more)
        return;
    m_paging.more = false;
    if (!m_paging.db.isValid() || !m_paging.db.isOpen())
        return;
    QSqlQuery q(m_paging.db);
    q.setForwardOnly(true);
    if (!db::exec(q, pageSql(m_paging.last))) {
        m_lastError = q.lastError();
        return;
    }
    ListRowStore more;
    const int read = readRows(q, more);
    if (q.lastError().isValid()) {
        m_lastError = q.lastError();
        return;
    }
    q.finish();
    m_paging.more = read == m_pageSize;
    m_model->append(more);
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
    it.Key = s.keys.at(index);
    it.Tag = s.tags.at(index);
    it.SmallIcon = s.pictures.at(index);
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
        selectRow(0);
        break;
    case 1:
        selectRow(qMax(0, current - 1));
        break;
    case 2:
        if (current == count - 1 && m_paging.more)
            fetchNextPage();
        selectRow(current < 0 ? 0 : qMin(rowCount() - 1, current + 1));
        break;
    case 3:
        fetchAll();
        selectRow(rowCount() - 1);
        break;
    default:
        break;
    }
}

bool QV_ListBox::selectByKey(const QString &keyValue, int, int)
{
    const QString key = KeyPrefix + keyValue;
    int row = int(m_model->store().keys.indexOf(key));
    while (row < 0 && m_paging.more) {
        const int from = rowCount();
        fetchNextPage();
        row = int(m_model->store().keys.indexOf(key, from));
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

bool QV_ListBox::exportCsv(const QString &filePath, QString *error) const
{
    // The file holds every row, read or not.
    const_cast<QV_ListBox *>(this)->fetchAll();
    const ListRowStore &s = m_model->store();
    QString text;
    text.reserve(s.cells.size() * 12 + 64);
    QStringList line;
    for (const QString &title : s.titles)
        line.append(csvField(title));
    text += line.join(u';') + QStringLiteral("\r\n");
    for (int r = 0; r < s.rowCount(); ++r) {
        line.clear();
        for (int c = 0; c < s.columnCount(); ++c)
            line.append(csvField(s.cell(r, c)));
        text += line.join(u';') + QStringLiteral("\r\n");
    }

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The byte-order mark lets spreadsheets read the accented letters as UTF-8.
    file.write("\xEF\xBB\xBF");
    file.write(text.toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void QV_ListBox::exportToFolder()
{
    QString error;
    if (m_exportFolder.isEmpty()) {
        error = QStringLiteral("cartella di esportazione non impostata");
    } else if (!QDir().mkpath(m_exportFolder)) {
        error = QStringLiteral("impossibile creare la cartella ") + m_exportFolder;
    } else {
        const QString name = (objectName().isEmpty() ? QStringLiteral("elenco") : objectName())
                + u'_' + platform::clock().now().toString(QStringLiteral("yyyyMMdd_hhmmss"))
                + QStringLiteral(".csv");
        const QString path = QDir(m_exportFolder).filePath(name);
        if (exportCsv(path, &error)) {
            platform::shellOpener().open(path);
            return;
        }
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
    QTreeView::keyPressEvent(event);
}

void QV_ListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    emit DblClick();
}

} // namespace widgets
