#pragma once

#include <QColor>
#include <QPalette>

namespace controlkit {

// A colour as the controls' saved properties keep it: 0x00BBGGRR for a fixed colour, 0x800000nn for
// system colour nn. It stays a number so that a saved value compares exactly with its default.
using OleColor = quint32;

constexpr OleColor oleRgb(int red, int green, int blue)
{
    return OleColor(red & 0xFF) | (OleColor(green & 0xFF) << 8) | (OleColor(blue & 0xFF) << 16);
}

constexpr bool isSystemColor(OleColor color)
{
    return (color & 0xFF000000u) == 0x80000000u;
}

// The system colours by their numbers.
enum SystemColor : OleColor {
    vbScrollBars = 0x80000000u,
    vbDesktop = 0x80000001u,
    vbActiveTitleBar = 0x80000002u,
    vbInactiveTitleBar = 0x80000003u,
    vbMenuBar = 0x80000004u,
    vbWindowBackground = 0x80000005u,
    vbWindowFrame = 0x80000006u,
    vbMenuText = 0x80000007u,
    vbWindowText = 0x80000008u,
    vbTitleBarText = 0x80000009u,
    vbActiveBorder = 0x8000000Au,
    vbInactiveBorder = 0x8000000Bu,
    vbApplicationWorkspace = 0x8000000Cu,
    vbHighlight = 0x8000000Du,
    vbHighlightText = 0x8000000Eu,
    vbButtonFace = 0x8000000Fu,
    vbButtonShadow = 0x80000010u,
    vbGrayText = 0x80000011u,
    vbButtonText = 0x80000012u,
    vbInactiveCaptionText = 0x80000013u,
    vb3DHighlight = 0x80000014u,
    vb3DDKShadow = 0x80000015u,
    vb3DLight = 0x80000016u,
    vbInfoText = 0x80000017u,
    vbInfoBackground = 0x80000018u,
};

struct PaletteColor
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette entry that stands for a system colour; an unknown number gives the window text.
PaletteColor paletteColorOf(OleColor systemColor);

// The colour to paint with: fixed colours from their bytes, system colours from the palette
// (the application's palette unless one is given).
QColor toQColor(OleColor color, const QPalette &palette);
QColor toQColor(OleColor color);
// The fixed OLE colour of a Qt colour (alpha is dropped).
OleColor fromQColor(const QColor &color);

} // namespace controlkit
