/*
 * Turns Qt input into the numbers the controls' hosts expect: shift and button masks, mouse
 * arguments in twips, Windows virtual-key codes and typed character codes. It also goes the other
 * way, building a Qt key press from a character code. virtualKey first tries the keypad table, but
 * only when the keypad modifier is set. It then tries the contiguous digit, letter and
 * function-key ranges, and last a switch of named keys and US-layout symbols. keyEventForAscii
 * builds an event whose key and text asciiCode can read.
 */
#include "platform/controlkit/keys.h"

#include "platform/controlkit/twips.h"

namespace controlkit {

int shiftMask(Qt::KeyboardModifiers modifiers)
{
    // The Meta modifier has no bit here, so Meta alone gives 0; Shift+Ctrl+Alt gives 1 + 2 + 4 =
    // 7.
    int mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= ShiftMaskShift;
    if (modifiers & Qt::ControlModifier)
        mask |= ShiftMaskCtrl;
    if (modifiers & Qt::AltModifier)
        mask |= ShiftMaskAlt;
    return mask;
}

int mouseButtonMask(Qt::MouseButtons buttons)
{
    // Buttons other than left, right and middle are dropped; left and right held together give 3.
    int mask = 0;
    if (buttons & Qt::LeftButton)
        mask |= 1;
    if (buttons & Qt::RightButton)
        mask |= 2;
    if (buttons & Qt::MiddleButton)
        mask |= 4;
    return mask;
}

MouseArgs mouseArgs(const QMouseEvent *event, const QWidget *source)
{
    // The dpi of the source widget sets the pixel-to-twips scale for both coordinates.
    const int dpi = dpiOf(source);
    // button() is NoButton on a move, so a move reports the held buttons; a press or release
    // reports only the button that changed, even when others stay held.
    const Qt::MouseButtons buttons = event->type() == QEvent::MouseMove
                                         ? event->buttons()
                                         : Qt::MouseButtons(event->button());
    // Both masks are at most 7 and fit in 16 bits; the twips positions stay fractional as floats
    // rather than being rounded.
    return {qint16(mouseButtonMask(buttons)), qint16(shiftMask(event->modifiers())),
            float(pixelsToTwipsF(event->position().x(), dpi)),
            float(pixelsToTwipsF(event->position().y(), dpi))};
}

namespace {

// Codes found only on the keypad. A result of 0 means there is none, and the caller falls back to
// the ordinary mapping; keypad 7 gives 96 + 7 = 103.
int keypadKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return vk::Numpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return vk::Multiply;
    case Qt::Key_Plus: return vk::Add;
    case Qt::Key_Minus: return vk::Subtract;
    // Both the period and the comma coming from the keypad give Decimal.
    case Qt::Key_Period:
    case Qt::Key_Comma: return vk::Decimal;
    case Qt::Key_Slash: return vk::Divide;
    default: return 0;
    }
}

} // namespace

int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // A keypad Enter returns 0 from the keypad table, so it falls through to Return, 13.
    if (modifiers & Qt::KeypadModifier) {
        if (const int code = keypadKey(qtKey))
            return code;
    }
    // Qt numbers digits, letters and F1 to F24 contiguously, so each range maps by offset: Key_7
    // gives 48 + 7 = 55, and F12 gives 112 + 11 = 123.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return vk::Key0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return vk::KeyA + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return vk::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    // Shift+Tab arrives as Backtab but is still the Tab key.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Clear: return vk::Clear;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return vk::Menu;
    case Qt::Key_Pause: return vk::Pause;
    case Qt::Key_CapsLock: return vk::Capital;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Print: return vk::Snapshot;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Help: return vk::Help;
    // Meta is reported as the left Windows key; no case here returns the right one.
    case Qt::Key_Meta: return vk::LWin;
    case Qt::Key_Menu: return vk::Apps;
    case Qt::Key_NumLock: return vk::NumLock;
    case Qt::Key_ScrollLock: return vk::Scroll;
    // The symbols and their shifted forms, by the key that carries them on a US keyboard.
    case Qt::Key_Exclam: return vk::Key0 + 1;
    case Qt::Key_At: return vk::Key0 + 2;
    case Qt::Key_NumberSign: return vk::Key0 + 3;
    case Qt::Key_Dollar: return vk::Key0 + 4;
    case Qt::Key_Percent: return vk::Key0 + 5;
    case Qt::Key_AsciiCircum: return vk::Key0 + 6;
    case Qt::Key_Ampersand: return vk::Key0 + 7;
    case Qt::Key_Asterisk: return vk::Key0 + 8;
    case Qt::Key_ParenLeft: return vk::Key0 + 9;
    // The right parenthesis sits on the 0 key, so it gives 48 rather than an offset of 10.
    case Qt::Key_ParenRight: return vk::Key0;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return vk::Oem1;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return vk::OemPlus;
    case Qt::Key_Comma:
    case Qt::Key_Less: return vk::OemComma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return vk::OemMinus;
    case Qt::Key_Period:
    case Qt::Key_Greater: return vk::OemPeriod;
    case Qt::Key_Slash:
    case Qt::Key_Question: return vk::Oem2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return vk::Oem3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return vk::Oem4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return vk::Oem5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return vk::Oem6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return vk::Oem7;
    // Characters outside the US layout, such as an accented letter, have no code and give 0.
    default: return 0;
    }
}

int virtualKey(const QKeyEvent *event)
{
    // The event's modifiers matter only for the keypad check.
    return virtualKey(event->key(), event->modifiers());
}

int asciiCode(const QKeyEvent *event)
{
    // These keys give fixed codes whatever text the event carries.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return 0; // Delete is a key-down only: it types no character
    default: break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl with a letter gives the control character 1 to 26 even when the text is empty (Ctrl+C
    // gives 3). With Alt also held this step is skipped and the text decides.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)
        && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return 1 + (event->key() - Qt::Key_A);
    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    // Only the first UTF-16 unit of the text is read, so an accented letter gives its own code
    // (0xE0 for the test's letter).
    const ushort code = text.at(0).unicode();
    // Control characters other than Backspace, Tab, Enter and Escape come out as 0.
    return code < 32 && code != 8 && code != 9 && code != 13 && code != 27 ? 0 : code;
}

QKeyEvent keyEventForAscii(int ascii, Qt::KeyboardModifiers modifiers)
{
    int key = 0;
    switch (ascii) {
    case 8: key = Qt::Key_Backspace; break;
    case 9: key = Qt::Key_Tab; break;
    case 13: key = Qt::Key_Return; break;
    case 27: key = Qt::Key_Escape; break;
    default:
        // Lowercase letters need the offset because Qt's letter keys carry the uppercase codes.
        if (ascii >= 'a' && ascii <= 'z')
            key = Qt::Key_A + (ascii - 'a');
        else if (ascii > 32 && ascii < 127)
            key = ascii; // Qt's key numbers of printable ASCII are their codes
        else if (ascii == 32)
            key = Qt::Key_Space;
        else
            key = Qt::Key_unknown;
        break;
    }
    // The text carries the character itself. For '7' the key is Key_7, and asciiCode reads 55 back
    // from the text.
    return QKeyEvent(QEvent::KeyPress, key, modifiers, QString(QChar(ushort(ascii))));
}

} // namespace controlkit
