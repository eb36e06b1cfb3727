#pragma once

// Typing into a look-up box as a user does, for the tests of the cards that host one.

#include "platform/widgets/mkdblv.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace masterfixture {

// Types `testo` over what the box of the active window `finestra` shows, then moves the focus
// on to `poi`, so that the box's rule for the focus leaving has run. False when the window
// cannot be made active or the focus does not move.
inline bool digitaEdEsci(QWidget *finestra, widgets::mkDBLV *box, const QString &testo, QWidget *poi)
{
    finestra->activateWindow();
    QApplication::setActiveWindow(finestra->window());
    if (!QTest::qWaitForWindowActive(finestra->window()))
        return false;
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), testo);
    poi->setFocus();
    return poi->hasFocus();
}

} // namespace masterfixture
