#pragma once

class QWidget;

namespace platform {

// The window a box, chooser or progress notice speaks for: the modal window in front, else the
// active one; nullptr when there is none.
QWidget *finestraDelBox();

// Makes `box`, parented to the window it speaks for, open in front of it: a window kept on top
// of the others (an invoice line window) keeps its boxes on top too, otherwise they open behind it.
void davantiAllaFinestra(QWidget *box);

} // namespace platform
