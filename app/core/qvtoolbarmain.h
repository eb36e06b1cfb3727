#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>

class frmMain;
class QToolBar;

// Dresses the main window's three toolbars and places their drop-down menus.
namespace core {

// One row of the picture table: toolbar, key, normal and hot picture names.
struct PulsanteToolbar
{
    int toolbar;        // 1, 2 or 3
    const char *key;
    const char *normale; // into the OFF list
    const char *caldo;   // into the ON list
};

// The pictures of the toolbars, in position order.
const QList<PulsanteToolbar> &TabellaPulsanti();

// A picture of the program's resources by name ("TMAIN32_" + base name; any case).
QPixmap ImmagineRisorsa(const QString &nome);

// Fills the six picture lists of the main window with 32x32 pictures, gives every toolbar
// button its normal and hot picture, waits 0.2 s for the window's pending messages and lays the
// three toolbars side by side.
void CaricaImmaginiToolbar(frmMain *form);

// CaricaImmaginiToolbar in its two halves, for a caller that lets the window's messages run in
// a wait of its own between them: the pictures and button widths, then the bands.
void RiempiImmaginiToolbar(frmMain *form);
void DisponiBandeToolbar(frmMain *form);

// The point, in twips relative to the form, at which a button's menu drops down.
// `finestraPuntatore` is the screen rectangle of the window under the pointer and
// `finestraForm` that of the form's window (pixels); `altezzaCaption` and `altezzaMenu` the
// heights of a window caption and of a menu bar. False (PosX and PosY untouched) when X is
// negative, when X picks no button below `NumeroPulsanti`, or when the point (PosX, PosY)
// lies inside the pointer's window taken relative to the form.
bool PosizioneMenuPulsante(const QRect &finestraPuntatore, const QRect &finestraForm,
                           float LarghezzaPulsante, qint32 X, qint16 NumeroPulsanti,
                           qint32 &PosX, qint32 &PosY, bool MenuVisibile,
                           int altezzaCaption, int altezzaMenu);

// The same for a toolbar of the main window, reading the pointer and the window frames.
bool PosizioneMenuPulsante(frmMain *form, QToolBar *toolbar, float LarghezzaPulsante, qint32 X,
                           qint16 NumeroPulsanti, qint32 &PosX, qint32 &PosY, bool MenuVisibile);

} // namespace core
