#pragma once

#include <QToolBar>

class QAction;

namespace widgets {

// The small toolbar of the lists that are edited in place: add, edit and delete while
// browsing, confirm and cancel while a row is edited. Its edit flag (editenabled) says which
// of the two sets shows; the toolbar sets it by itself before reporting a click (add and edit
// turn it on, confirm and cancel off), and the form sets it back when it refuses.
//
// Event: ButtonClick(Button) with the button's number: 1 add, 2 edit, 3 delete, 4 confirm,
// 5 cancel.
class mkToolbarEdit : public QToolBar
{
    Q_OBJECT
    Q_PROPERTY(bool editenabled READ editenabled WRITE setEditenabled)

public:
    enum Pulsante { Aggiungi = 1, Modifica = 2, Elimina = 3, Conferma = 4, Annulla = 5 };

    explicit mkToolbarEdit(QWidget *parent = nullptr);

    bool editenabled() const { return m_edit; }
    void setEditenabled(bool on);

    // Shows exactly these buttons from now on, whatever the edit flag: for a list that is
    // never edited in place, whose buttons must not move under the pointer after a click.
    // An empty list gives back the two sets.
    void setFixedButtons(const QList<int> &numbers);

    // The button of that number (1 to 5), or nullptr.
    QAction *button(int number) const;
    // Acts as the user's click on the button.
    void clickButton(int number);

signals:
    void ButtonClick(int Button);

private:
    QList<QAction *> m_buttons;
    QList<int> m_fixed;
    bool m_edit = false;
};

} // namespace widgets
