/*
 * Builds the main form's three toolbars from one table of buttons: their hot and quiet 32-pixel
 * pictures, equal button widths and band sizes. It also finds where the drop-down menu of the
 * button under a point should open. The image lists of frmMain are cleared and refilled from
 * TabellaPulsanti and matched to each action by its objectName. CaricaImmaginiToolbar runs the
 * picture step, then Attendi, then the band layout, in that order. Positions come in and go out in
 * twips, at 15 to the pixel, and are worked out in pixels in between.
 */
#include "app/core/qvtoolbarmain.h"

#include "app/core/finestre.h"
#include "app/core/frmmain.h"
#include "app/core/generale.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include <cmath>

namespace core {

const QList<PulsanteToolbar> &TabellaPulsanti()
{
    // Each row gives the toolbar number (1 to 3), the key that matches an action's objectName, and
    // the quiet and hot picture names. Within a toolbar, rows are added to the image lists in this
    // order.
    static const QList<PulsanteToolbar> table = {
        {1, "Esci", "EsciOFF", "EsciON"},
        {1, "Stampa", "StampaOFF", "StampaON"},
        // The tables' pair is named the other way round: "CostantiON" is the quiet picture.
        {1, "Tabelle", "CostantiON", "CostantiOFF"},
        {1, "Cerca", "CercaOFF", "CercaON"},
        {2, "Soggetti", "SoggettiOFF", "SoggettiON"},
        {2, "Articoli", "AlimentiOFF", "AlimentiON"},
        {2, "Fatture", "FATTUREOFF", "FATTUREON"},
        {2, "Scadenze", "RICEVIMENTIOFF", "RICEVIMENTION"},
        {3, "Movimenti", "MAGAZZINO_MOVIMENTIOFF", "MAGAZZINO_MOVIMENTION"},
        {3, "Situazione", "MAGAZZINO_SITUAZIONEOFF", "MAGAZZINO_SITUAZIONEON"},
        {3, "Carico", "MAGAZZINO_CARICAOFF", "MAGAZZINO_CARICAON"},
        {3, "Scarico", "MAGAZZINO_SCARICAOFF", "MAGAZZINO_SCARICAON"},
        {3, "Riordino", "MAGAZZINO_SOTTOSCORTAOFF", "MAGAZZINO_SOTTOSCORTAON"},
    };
    return table;
}

QPixmap ImmagineRisorsa(const QString &nome)
{
    // The name is upper-cased into the resource path: "TMAIN32_EsciOFF" becomes
    // ":/immagini/icons/TMAIN32_ESCIOFF.png".
    return QPixmap(QStringLiteral(":/immagini/icons/") + nome.toUpper() + QStringLiteral(".png"));
}

namespace {

// Band widths of the main toolbar's three bands, in twips (15 to the pixel).
constexpr int LarghezzaBanda[3] = {2575, 2575, 3030};
// Worked example for band 2: max(2575, 3285) = 3285 twips, which is 219 pixels after integer
// division by 15. That band opens at its minimum width.
constexpr int LarghezzaMinimaBanda[3] = {2575, 3285, 3285};

} // namespace

void RiempiImmaginiToolbar(frmMain *form)
{
    if (!form)
        return;
    QToolBar *toolbars[3] = {form->Toolbar1, form->Toolbar2, form->Toolbar3};
    ListaImmagini *normali[3] = {&form->iml1OFF, &form->iml2OFF, &form->iml3OFF};
    ListaImmagini *calde[3] = {&form->iml1ON, &form->iml2ON, &form->iml3ON};

    for (int t = 0; t < 3; ++t) {
        // The lists are cleared first, so running this again does not add each picture twice.
        normali[t]->clear();
        calde[t]->clear();
        normali[t]->larghezza = normali[t]->altezza = 32;
        calde[t]->larghezza = calde[t]->altezza = 32;
        for (const PulsanteToolbar &row : TabellaPulsanti()) {
            if (row.toolbar == t + 1)
                normali[t]->aggiungi(
                    QString::fromLatin1(row.key),
                    ImmagineRisorsa(QStringLiteral("TMAIN32_") + QLatin1String(row.normale)));
        }
        for (const PulsanteToolbar &row : TabellaPulsanti()) {
            if (row.toolbar == t + 1)
                calde[t]->aggiungi(QString::fromLatin1(row.key),
                                   ImmagineRisorsa(QStringLiteral("TMAIN32_") + QLatin1String(row.caldo)));
        }
        toolbars[t]->setIconSize(QSize(32, 32));
        for (QAction *button : toolbars[t]->actions()) {
            const QString key = button->objectName();
            // An action whose objectName has no row in the table keeps the icon it already had.
            if (!normali[t]->contiene(key))
                continue;
            // The hot picture is the one a toolbar button shows under the pointer.
            QIcon icon;
            icon.addPixmap(normali[t]->immagine(key), QIcon::Normal);
            icon.addPixmap(calde[t]->immagine(key), QIcon::Active);
            button->setIcon(icon);
        }
    }

    // A toolbar's buttons share one width, the widest caption's: the drop-down menus find a
    // button by its position along the toolbar.
    for (QToolBar *toolbar : toolbars) {
        int width = 0;
        for (QAction *button : toolbar->actions()) {
            if (QWidget *w = toolbar->widgetForAction(button))
                width = std::max(width, w->sizeHint().width());
        }
        for (QAction *button : toolbar->actions()) {
            if (QWidget *w = toolbar->widgetForAction(button))
                w->setFixedWidth(width);
        }
    }
}

void DisponiBandeToolbar(frmMain *form)
{
    if (!form)
        return;
    QToolBar *toolbars[3] = {form->Toolbar1, form->Toolbar2, form->Toolbar3};
    // The three bands side by side in one row, each at least as wide as its minimum.
    for (int t = 0; t < 3; ++t) {
        toolbars[t]->setMinimumWidth(LarghezzaMinimaBanda[t] / 15);
        toolbars[t]->resize(std::max(LarghezzaBanda[t], LarghezzaMinimaBanda[t]) / 15,
                            toolbars[t]->sizeHint().height());
    }
}

void CaricaImmaginiToolbar(frmMain *form)
{
    if (!form)
        return;
    RiempiImmaginiToolbar(form);
    core::Attendi(0.2);
    DisponiBandeToolbar(form);
}

bool PosizioneMenuPulsante(const QRect &finestraPuntatore, const QRect &finestraForm,
                           float LarghezzaPulsante, qint32 X, qint16 NumeroPulsanti, qint32 &PosX,
                           qint32 &PosY, bool MenuVisibile, int altezzaCaption, int altezzaMenu)
{
    if (X < 0)
        return false;
    // X is measured in the same unit as LarghezzaPulsante. With a width of 1200 and X = 2500 the
    // index is trunc(2.08) = 2; an index at or past NumeroPulsanti gives false.
    const auto indice = qint16(std::trunc(double(X) / double(LarghezzaPulsante)));
    if (indice >= NumeroPulsanti)
        return false;

    // The pointer's window relative to the form window's top-left corner.
    const int left = finestraPuntatore.left() - finestraForm.left();
    const int top = finestraPuntatore.top() - finestraForm.top();
    const int right = finestraPuntatore.left() + finestraPuntatore.width() - finestraForm.left();
    const int bottom = finestraPuntatore.top() + finestraPuntatore.height() - finestraForm.top();
    // On entry PosX and PosY are compared, as pixels relative to the form, with the pointer's
    // window. A point inside it returns false and leaves both unchanged.
    if (left <= PosX && PosX < right && top <= PosY && PosY < bottom)
        return false;

    const double larghezzaPixel = double(LarghezzaPulsante) / 15.0;
    // Worked example: width 1200 is 80 pixels, index 2 and left 10 give 2 * 80 + 7 = 167 before
    // rounding, so PosX becomes 2505 twips.
    const qint32 x = qint32(core::ArrotondaPari(indice * larghezzaPixel + (left - 3)));
    // The caption's height, and the menu bar's when MenuVisibile is set, are taken off so that y
    // is measured from the form's client area.
    qint32 y = bottom - 3 - altezzaCaption;
    if (MenuVisibile)
        y -= altezzaMenu;
    PosX = x * 15;
    PosY = y * 15;
    return true;
}

bool PosizioneMenuPulsante(frmMain *form, QToolBar *toolbar, float LarghezzaPulsante, qint32 X,
                           qint16 NumeroPulsanti, qint32 &PosX, qint32 &PosY, bool MenuVisibile)
{
    if (X < 0 || !form)
        return false;
    // A point over any of the toolbar's buttons counts as over the toolbar itself.
    QWidget *under = QApplication::widgetAt(QCursor::pos());
    // The widget under the cursor counts as the toolbar when the toolbar is one of its ancestors.
    // A widget outside the toolbar is kept as it is, and with nothing under the cursor the toolbar
    // is used.
    for (QWidget *w = under; w; w = w->parentWidget()) {
        if (w == toolbar) {
            under = toolbar;
            break;
        }
    }
    if (!under)
        under = toolbar;
    const QRect pointer(under->mapToGlobal(QPoint(0, 0)), under->size());
    const QRect frame = form->frameGeometry();
    // The caption height is the gap between the frame's top and the client geometry's top.
    const int caption = form->geometry().top() - frame.top();
    const int menu = form->menuBar() ? form->menuBar()->height() : 0;
    return PosizioneMenuPulsante(pointer, frame, LarghezzaPulsante, X, NumeroPulsanti, PosX, PosY,
                                 MenuVisibile, caption, menu);
}

} // namespace core
