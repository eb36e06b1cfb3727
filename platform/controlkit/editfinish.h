#pragma once

class QWidget;

namespace controlkit {

// A box that checks or formats what was typed when the focus leaves it (an amount shown with its
// decimals, a date's year completed). An action started while the focus stays in the box (a
// button's Alt+letter, a window's shortcut, a toolbar button that takes no focus) must act on what
// the box shows once it is left, so the box finishes its edit first, exactly as leaving it would.
//
// Constructing the first such box installs, once, the program-wide hook that does it: before a
// shortcut is delivered (to a button, a QShortcut or an action) and before a mouse press on a
// button, the box that holds the focus finishes its edit. A box that lets Enter through to its
// window's default button finishes its edit before it passes the key on.
class EditFinisher
{
public:
    EditFinisher();
    virtual ~EditFinisher();

    // Checks and formats the typed text as leaving the box does; the focus stays where it is.
    virtual void finishEdit() = 0;
};

// The box that holds the focus, or the control whose part holds it, finishes its edit. Nothing
// when the focus is on any other widget, or on none.
void finishFocusedEdit();

// The box of `widget`: the widget itself or the nearest control around it within its window that
// finishes edits; nullptr when there is none.
EditFinisher *editFinisherOf(QWidget *widget);

} // namespace controlkit
