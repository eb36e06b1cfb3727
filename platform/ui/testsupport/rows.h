#pragma once

#include <QModelIndex>
#include <QStringList>

class QAbstractItemModel;
class QAbstractItemView;

namespace platform::testing {

// Every row of a list or table as one text: the shown texts of its columns joined by '|', in
// the order of the rows. Rows under `parent` only, so a tree is read one level at a time.
QStringList rows(const QAbstractItemModel *model, const QModelIndex &parent = {});
QStringList rows(const QAbstractItemView *view, const QModelIndex &parent = {});

} // namespace platform::testing
