/*
 * Converts between the numeric OLE colours stored in properties and QColor. A fixed colour is
 * unpacked from its low three bytes. A system colour is looked up through paletteColorOf in a
 * palette, the application's by default, so it follows the palette in force at each conversion.
 */
#include "platform/controlkit/olecolor.h"

#include <QGuiApplication>

namespace controlkit {

// Several system colours share one palette entry and so paint alike; scroll bars and button face
// both read the active Button role.
PaletteColor paletteColorOf(OleColor systemColor)
{
    switch (systemColor) {
    case vbScrollBars: return {QPalette::Active, QPalette::Button};
    case vbDesktop: return {QPalette::Active, QPalette::Dark};
    case vbActiveTitleBar: return {QPalette::Active, QPalette::Highlight};
    case vbInactiveTitleBar: return {QPalette::Inactive, QPalette::Highlight};
    case vbMenuBar: return {QPalette::Active, QPalette::Window};
    case vbWindowBackground: return {QPalette::Active, QPalette::Base};
    case vbWindowFrame: return {QPalette::Active, QPalette::Shadow};
    case vbMenuText: return {QPalette::Active, QPalette::WindowText};
    case vbWindowText: return {QPalette::Active, QPalette::Text};
    case vbTitleBarText: return {QPalette::Active, QPalette::HighlightedText};
    case vbActiveBorder: return {QPalette::Active, QPalette::Window};
    case vbInactiveBorder: return {QPalette::Inactive, QPalette::Window};
    case vbApplicationWorkspace: return {QPalette::Active, QPalette::Mid};
    case vbHighlight: return {QPalette::Active, QPalette::Highlight};
    case vbHighlightText: return {QPalette::Active, QPalette::HighlightedText};
    case vbButtonFace: return {QPalette::Active, QPalette::Button};
    case vbButtonShadow: return {QPalette::Active, QPalette::Dark};
    // Gray text is the only entry read from the Disabled group.
    case vbGrayText: return {QPalette::Disabled, QPalette::Text};
    case vbButtonText: return {QPalette::Active, QPalette::ButtonText};
    case vbInactiveCaptionText: return {QPalette::Inactive, QPalette::HighlightedText};
    case vb3DHighlight: return {QPalette::Active, QPalette::Light};
    case vb3DDKShadow: return {QPalette::Active, QPalette::Shadow};
    case vb3DLight: return {QPalette::Active, QPalette::Midlight};
    case vbInfoText: return {QPalette::Active, QPalette::ToolTipText};
    case vbInfoBackground: return {QPalette::Active, QPalette::ToolTipBase};
    default: return {QPalette::Active, QPalette::WindowText};
    }
}

QColor toQColor(OleColor color, const QPalette &palette)
{
    if (isSystemColor(color)) {
        const PaletteColor entry = paletteColorOf(color);
        return palette.color(entry.group, entry.role);
    }
    // Red is the low byte and blue the third: 0xDEEEFF gives red 0xFF, green 0xEE, blue 0xDE. The
    // top byte is not read.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QColor toQColor(OleColor color)
{
    return toQColor(color, QGuiApplication::palette());
}

OleColor fromQColor(const QColor &color)
{
    // Converting with toRgb first lets a colour given in HSV or another spec still yield RGB
    // bytes.
    const QColor rgb = color.toRgb();
    return oleRgb(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace controlkit
