#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>

namespace widgets {

class ImageList;

// The rows of a self-filling list in one flat store: the shown cells row after row, and
// per row its key, Tag and picture key. A fill builds a new store and swaps it in with one
// model reset, so the view never sees rows arrive one at a time. The texts are kept in blocks
// that never move, so adding a page never copies the rows held before it.
using RowTexts = std::deque<QString>;

struct ListRowStore
{
    QStringList titles;
    QList<bool> rightAligned;   // amounts and numbers
    RowTexts cells;             // rows * titles.size()
    RowTexts keys;              // with the two-character prefix
    RowTexts tags;
    RowTexts pictures;

    int columnCount() const { return int(titles.size()); }
    int rowCount() const { return int(keys.size()); }
    const QString &cell(int row, int column) const
    {
        return cells.at(std::size_t(row) * std::size_t(columnCount()) + std::size_t(column));
    }
    // The first row from `from` up to `to` (excluded; -1 for the end) whose key is `key`; -1 when none.
    int rowOfKey(const QString &key, int from = 0, int to = -1) const;
};

// Adds `more` after the texts of `to`, moving them.
void appendTexts(RowTexts &to, RowTexts &&more);

class ListRowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void replace(ListRowStore store);
    // Adds the rows of `more` (same columns) after the present ones.
    void append(ListRowStore &&more);
    void clearRows();
    const ListRowStore &store() const { return m_store; }
    void setImages(ImageList *images);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ListRowStore m_store;
    QPointer<ImageList> m_images;
};

} // namespace widgets
