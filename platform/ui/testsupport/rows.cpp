/*
 * Turns a model's rows under one parent into one text per row for tests to compare. The view
 * overload reads the view's model and falls back to the same placeholder when either the view or
 * its model is missing.
 */
#include "platform/ui/testsupport/rows.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>

namespace platform::testing {

QStringList rows(const QAbstractItemModel *model, const QModelIndex &parent)
{
    QStringList out;
    // A missing model gives the one line "<no model>" rather than an empty list, so a test can
    // tell it from a model without rows.
    if (!model)
        return {QStringLiteral("<no model>")};
    for (int r = 0; r < model->rowCount(parent); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(parent); ++c)
            cells.append(model->index(r, c, parent).data(Qt::DisplayRole).toString());
        out.append(cells.join(QLatin1Char('|')));
    }
    return out;
}

QStringList rows(const QAbstractItemView *view, const QModelIndex &parent)
{
    return rows(view ? view->model() : nullptr, parent);
}

} // namespace platform::testing
