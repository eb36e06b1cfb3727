/*
 * Picks the window a new box belongs to, the modal one first and else the active one, and gives
 * the box that window's stay-on-top flag so it opens in front.
 */
#include "platform/ui/finestrabox.h"

#include <QApplication>
#include <QWidget>

namespace platform {

QWidget *finestraDelBox()
{
    if (QWidget *modale = QApplication::activeModalWidget())
        return modale;
    return QApplication::activeWindow();
}

void davantiAllaFinestra(QWidget *box)
{
    const QWidget *finestra = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    if (finestra && finestra->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
}

} // namespace platform
