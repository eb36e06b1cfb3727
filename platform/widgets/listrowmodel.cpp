/*
 * Implements the row store's key search and a flat table model over one store. replace and
 * clearRows reset the whole model, and append inserts rows at the end. data serves cells, pictures
 * from a shared ImageList, and per-column right alignment. The ImageList's changed signal becomes
 * a decoration refresh of column 0.
 */
#include "platform/widgets/listrowmodel.h"

#include "platform/widgets/imagelist.h"

#include <algorithm>

namespace widgets {

int ListRowStore::rowOfKey(const QString &key, int from, int to) const
{
    // A negative `to` means the end, a larger one is clipped to the row count, and a negative
    // `from` starts at 0. For example, with 5 rows, from 3 and to 10, rows 3 and 4 are checked.
    const int end = to < 0 ? rowCount() : std::min(to, rowCount());
    for (int row = std::max(0, from); row < end; ++row)
        if (keys.at(std::size_t(row)) == key)
            return row;
    return -1;
}

void ListRowModel::replace(ListRowStore store)
{
    beginResetModel();
    m_store = std::move(store);
    endResetModel();
}

void ListRowModel::append(ListRowStore &&more)
{
    // An empty page returns early, since beginInsertRows would otherwise get a last row before its
    // first.
    if (more.rowCount() == 0)
        return;
    const int first = m_store.rowCount();
    // The rows are moved into the four deques, leaving `more` empty. Its titles and alignments are
    // not taken, so its columns have to match.
    beginInsertRows(QModelIndex(), first, first + more.rowCount() - 1);
    appendRows(m_store.cells, std::move(more.cells));
    appendRows(m_store.keys, std::move(more.keys));
    appendRows(m_store.tags, std::move(more.tags));
    appendRows(m_store.pictures, std::move(more.pictures));
    endInsertRows();
}

void ListRowModel::clearRows()
{
    beginResetModel();
    m_store.cells.clear();
    m_store.keys.clear();
    m_store.tags.clear();
    m_store.pictures.clear();
    endResetModel();
}

void ListRowModel::setImages(ImageList *images)
{
    // Only the old list's connections to this model are cut. The QPointer reads as null once the
    // list is destroyed.
    if (m_images)
        disconnect(m_images, nullptr, this, nullptr);
    m_images = images;
    if (images) {
        connect(images, &ImageList::changed, this, [this] {
            if (rowCount() > 0)
                emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
        });
    }
    // Only column 0 is refreshed, as only it carries pictures. An empty model emits nothing,
    // because index(-1, 0) would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

int ListRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_store.rowCount();
}

int ListRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_store.columnCount();
}

QVariant ListRowModel::data(const QModelIndex &index, int role) const
{
    // Indexes outside the store give an empty value instead of reaching cell().
    if (!index.isValid() || index.row() >= m_store.rowCount() || index.column() >= m_store.columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return m_store.cell(index.row(), index.column());
    case Qt::DecorationRole:
        if (index.column() == 0 && m_images) {
            const QString &picture = m_store.pictures.at(std::size_t(index.row()));
            // An empty or unknown picture key gives no icon.
            if (!picture.isEmpty() && m_images->contains(picture))
                return m_images->icon(picture);
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        // value() gives false past the end of rightAligned, so columns it does not cover stay left
        // aligned.
        if (m_store.rightAligned.value(index.column()))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant ListRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_store.columnCount())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_store.titles.at(section);
    if (role == Qt::TextAlignmentRole && m_store.rightAligned.value(section))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

} // namespace widgets
