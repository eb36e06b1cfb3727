#pragma once

#include <QKeyEvent>
#include <QMouseEvent>
#include <Qt>

namespace controlkit {

// Key events of the controls carry the numbers their hosts expect: Windows virtual-key codes for
// KeyDown/KeyUp, character codes for KeyPress and the shift mask below. Every conversion from
// Qt's keys lives here.
namespace vk {
enum : int {
    Back = 8, Tab = 9, Clear = 12, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19,
    Capital = 20, Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36,
    Left = 37, Up = 38, Right = 39, Down = 40, Print = 42, Snapshot = 44, Insert = 45, Delete = 46,
    Help = 47, Key0 = 48, Key9 = 57, KeyA = 65, KeyZ = 90, LWin = 91, RWin = 92, Apps = 93,
    Numpad0 = 96, Numpad9 = 105, Multiply = 106, Add = 107, Separator = 108, Subtract = 109,
    Decimal = 110, Divide = 111, F1 = 112, F24 = 135, NumLock = 144, Scroll = 145,
    Oem1 = 186, OemPlus = 187, OemComma = 188, OemMinus = 189, OemPeriod = 190, Oem2 = 191,
    Oem3 = 192, Oem4 = 219, Oem5 = 220, Oem6 = 221, Oem7 = 222, Oem102 = 226,
};
} // namespace vk

// Shift mask of the key and mouse events.
enum ShiftMask : int { ShiftMaskShift = 1, ShiftMaskCtrl = 2, ShiftMaskAlt = 4 };

int shiftMask(Qt::KeyboardModifiers modifiers);
// Mouse button numbers: 1 left, 2 right, 4 middle.
int mouseButtonMask(Qt::MouseButtons buttons);

// The arguments of the controls' mouse events: button and shift masks, position in twips.
struct MouseArgs
{
    qint16 button = 0;
    qint16 shift = 0;
    float x = 0;
    float y = 0;
};
// Moves report the buttons held, presses and releases the one that changed; the position is
// the event's, in twips of `source`'s screen.
MouseArgs mouseArgs(const QMouseEvent *event, const QWidget *source);

// The virtual-key code of a Qt key (0 when it has none). Shifted symbols of the US layout give
// the code of their key ("!" gives 49), as Windows reports the key, not the character.
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int virtualKey(const QKeyEvent *event);

// The character code a key press types (0 when it types none): Enter 13, Backspace 8, Tab 9,
// Escape 27, Ctrl+letter 1 to 26, otherwise the character of the event's text.
int asciiCode(const QKeyEvent *event);

// A key press that types the given character code, for handing a changed character on to a box.
QKeyEvent keyEventForAscii(int ascii, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace controlkit
