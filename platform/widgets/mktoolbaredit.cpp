/*
 * Builds a five-button toolbar and switches which of its buttons show. The constructor makes one
 * action per caption, numbered 1 to 5 in caption order. A click goes to clickButton with that
 * number, which updates the edit flag before emitting ButtonClick. setEditenabled then recomputes
 * visibility from the flag, unless a fixed list from setFixedButtons overrides it.
 */
#include "platform/widgets/mktoolbaredit.h"

#include <QAction>

namespace widgets {

mkToolbarEdit::mkToolbarEdit(QWidget *parent)
    : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    const char *const captions[] = {"Aggiungi", "Modifica", "Elimina", "Conferma", "Annulla"};
    int number = 1;
    for (const char *caption : captions) {
        QAction *action = addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(caption));
        // The number is captured by value, so each lambda keeps its own 1 to 5.
        connect(action, &QAction::triggered, this, [this, number] { clickButton(number); });
        m_buttons.append(action);
        ++number;
    }
    // Starts in browse mode, with confirm and cancel hidden.
    setEditenabled(false);
}

void mkToolbarEdit::setEditenabled(bool on)
{
    m_edit = on;
    for (int i = 0; i < m_buttons.size(); ++i) {
        // Without a fixed list, buttons 4 and 5 show only while editing and 1 to 3 only while
        // browsing: with on false, button 2 shows and button 4 hides.
        const bool shown = m_fixed.isEmpty() ? (i + 1 >= Conferma ? on : !on) : m_fixed.contains(i + 1);
        m_buttons.at(i)->setVisible(shown);
    }
}

void mkToolbarEdit::setFixedButtons(const QList<int> &numbers)
{
    m_fixed = numbers;
    // Reapplies the current flag so the fixed list takes effect at once.
    setEditenabled(m_edit);
}

QAction *mkToolbarEdit::button(int number) const
{
    return number >= 1 && number <= m_buttons.size() ? m_buttons.at(number - 1) : nullptr;
}

void mkToolbarEdit::clickButton(int number)
{
    // Delete (3) leaves the flag as it is.
    if (number == Aggiungi || number == Modifica)
        setEditenabled(true);
    else if (number == Conferma || number == Annulla)
        setEditenabled(false);
    emit ButtonClick(number);
}

} // namespace widgets
