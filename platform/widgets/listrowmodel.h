#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <iterator>

namespace widgets {

class ImageList;

// The rows of a self-filling list in one store: each row's shown cells, key, Tag and picture
// key. A fill builds a new store and swaps it in with one model reset, so the view never sees
// rows arrive one at a time. The rows are kept in blocks that never move, so adding a page
// never copies the rows held before it; a block holds whole rows, so that the index of the
// blocks stays small (one entry for some twenty rows) and grows in a moment.
using RowTexts = std::deque<QString>;

struct ListRowStore
{
    QStringList titles;
    QList<bool> rightAligned;       // amounts and numbers
    std::deque<QStringList> cells;  // a row's cells, titles.size() of them
    RowTexts keys;                  // with the two-character prefix
    RowTexts tags;
    RowTexts pictures;

    int columnCount() const { return int(titles.size()); }
    int rowCount() const { return int(keys.size()); }
    const QString &cell(int row, int column) const { return cells.at(std::size_t(row)).at(column); }
    // The first row from `from` up to `to` (excluded; -1 for the end) whose key is `key`; -1 when none.
    int rowOfKey(const QString &key, int from = 0, int to = -1) const;
};

// Adds `more` after the rows of `to`, moving them.
template <typename Row>
void appendRows(std::deque<Row> &to, std::deque<Row> &&more)
{
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    more.clear();
}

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
