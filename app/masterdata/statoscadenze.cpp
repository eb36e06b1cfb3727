/*
 * Draws the round marks of the deadline states and right-aligns one list column. `marcatore`
 * paints a single mark in a given colour. `AggiungiIcone` registers three marks in an image list
 * under their state keys. `DelegatoADestra` keeps the default item painting and changes only the
 * alignment.
 */
#include "app/masterdata/statoscadenze.h"

#include "platform/widgets/imagelist.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>

namespace masterdata {

namespace {

QIcon marcatore(const QColor &colore)
{
    // A 16x16 transparent pixmap with the circle at (2,2), 12 wide: 2 + 12 + 2 = 16, so each side
    // keeps a two-pixel margin. A one-pixel outline in a darker shade of the fill edges the mark.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colore.darker(), 1));
    painter.setBrush(colore);
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(pixmap);
}

} // namespace

// `icone` is dereferenced without a check, so it must not be null.
void AggiungiIcone(widgets::ImageList *icone)
{
    icone->add(QStringLiteral("SALDATA"), marcatore(QColor(0x2e, 0xa0, 0x43)));
    icone->add(QStringLiteral("SALDARE"), marcatore(QColor(0xf2, 0xc2, 0x1b)));
    icone->add(QStringLiteral("SCADUTA"), marcatore(QColor(0xd3, 0x2f, 0x2f)));
}

DelegatoADestra::DelegatoADestra(QObject *parent)
    : QStyledItemDelegate(parent)
{
    setObjectName(QStringLiteral("DelegatoADestra"));
}

void DelegatoADestra::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call fills the option from the model first, including any alignment role. The
    // override comes after it so that right alignment wins over whatever the model asks for.
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace masterdata
