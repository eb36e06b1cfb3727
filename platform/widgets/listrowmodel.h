#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace widgets {

class ImageList;

// The rows of a self-filling list in one flat store: the shown cells row after row, and
// per row its key, Tag and picture key. A fill builds a new store and swaps it in with one
// model reset, so the view never sees rows arrive one at a time.
struct ListRowStore
{
    QStringList titles;
    QList<bool> rightAligned;   // amounts and numbers
    QList<QString> cells;       // rows * titles.size()
    QList<QString> keys;        // with the two-character prefix
    QList<QString> tags;
    QList<QString> pictures;

    int columnCount() const { return int(titles.size()); }
    int rowCount() const { return int(keys.size()); }
    const QString &cell(int row, int column) const { return cells.at(row * columnCount() + column); }
};

class ListRowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void replace(ListRowStore store);
    // Adds the rows of `more` (same columns) after the present ones.
    void append(const ListRowStore &more);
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
