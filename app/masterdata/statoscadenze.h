#pragma once

#include <QStyledItemDelegate>

namespace widgets {
class ImageList;
} // namespace widgets

// What the deadline lists share: the state marks and the right-aligned paid column.
namespace masterdata {

// Adds the round marks of the deadline states under their keys: "SALDATA" green, "SALDARE"
// yellow, "SCADUTA" red.
void AggiungiIcone(widgets::ImageList *icone);

// Shows a text column that reads as an amount ("Pagato": allowance and payment) right-aligned.
class DelegatoADestra : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DelegatoADestra(QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace masterdata
