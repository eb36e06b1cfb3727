#pragma once

// Typing into a look-up box as a user does, for the tests of the cards that host one.

#include "platform/widgets/mkdblv.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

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

// Chooses from the drop-down, as a user does, the row with the key `chiave` among the rows whose
// text begins with `testo`: the text typed, the row highlighted, Return. False when that row is
// not listed or the choice did not take it.
inline bool scegliDallElenco(widgets::mkDBLV *box, const QString &testo, const QString &chiave)
{
    QString scelta;
    const QMetaObject::Connection c = QObject::connect(
            box, &widgets::mkDBLV::rowChosen, box,
            [&scelta](QString *Key, widgets::ListItem *) { scelta = *Key; });
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), testo);
    int riga = -1;
    for (int r = 0; r < box->rowCount(); ++r) {
        if (box->row(r).Key == chiave)
            riga = r;
    }
    QTreeView *elenco = box->dropDown();
    if (riga >= 0 && elenco->isVisible()) {
        elenco->setCurrentIndex(elenco->model()->index(riga, 0));
        QTest::keyClick(elenco, Qt::Key_Return);
    }
    QObject::disconnect(c);
    return riga >= 0 && scelta == chiave;
}

} // namespace masterfixture
