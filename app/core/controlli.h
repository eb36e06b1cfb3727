#pragma once

#include "platform/ui/prompter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class QAction;
class QShortcut;
class QToolBar;
class QWidget;

namespace db {
class Recordset;
}

namespace widgets {
class mkDBLV;
}

// The form kit shared by every record form.
namespace core {

// Browse layout (true): every button shown but "EditMenu", "Annulla" and "Conferma", which are
// hidden; edit layout (false): the reverse. Separators count as buttons. Buttons are shown and
// hidden, never enabled or disabled.
void ImpostaModificaToolbar(bool browse, QToolBar *toolbar);

// Turns the key code of a letter (Windows virtual-key code, the upper-case letter) into the key
// of a shown toolbar button: "A" is "Annulla" while shown, else "Aggiungi"; "C" is "Conferma"
// while shown, else "Chiudi". A disabled button still counts. On a hit keyCode becomes 0 so that
// no control receives the key; otherwise the result is empty and keyCode is left alone.
QString TastoToolbar(int &keyCode, QToolBar *toolbar);

// What a Ctrl+Alt key does; it receives the modifiers of the press (Shift held or not).
using AzioneTasto = std::function<void(Qt::KeyboardModifiers modifiers)>;

// Ctrl+Alt+`tasto` of a window: pressed, with or without Shift, while the focus is on `finestra`
// or one of its controls, it runs `azione`; pressed in another window, it is left to that window.
// The two shortcuts (without and with Shift) belong to the window.
QList<QShortcut *> tastoCtrlAlt(QWidget *finestra, int tasto, const AzioneTasto &azione);

// What a form does with the button a shortcut picked; by default the button's click handling.
using ButtonHandler = std::function<void(QAction *button)>;

// The record forms' toolbar keys: Ctrl+Alt with a letter (Shift or not), pressed while the focus
// is on `form` or one of its controls, goes through TastoToolbar and the picked button is handled
// as if clicked. While the letter picks no button the key is left to the focused control. The
// keys are shortcuts of the form (tastoCtrlAlt), switched on and off as the toolbar's buttons are
// added, removed, shown and hidden; they end with the form.
class ToolbarKeys : public QObject
{
    Q_OBJECT

public:
    ToolbarKeys(QWidget *form, QToolBar *toolbar, ButtonHandler handler = {});

protected:
    // Follows the toolbar's buttons.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void aggiornaTasti();
    void premiTasto(int lettera);

    QPointer<QToolBar> m_toolbar;
    ButtonHandler m_handler;
    // Per letter, its two shortcuts.
    QList<std::pair<int, QList<QShortcut *>>> m_tasti;
};

ToolbarKeys *installToolbarKeys(QWidget *form, QToolBar *toolbar, ButtonHandler handler = {});

// A form's close request with its edit recordset, open only while an add or edit is pending.
// True keeps the form open: the user answered No to the question, and rs stays as it was.
// Otherwise the pending edit is cancelled, rs closed and released, and the result is false;
// while the program is closing that happens without a question. Transactions are the form's.
bool ChiudiConModificaInCorso(std::unique_ptr<db::Recordset> &rs);

// Refuses what a box holds because its column cannot store it: "Il valore del campo <campo>
// non è valido." as an exclamation box, then the focus on the box.
void ValoreNonValido(QWidget *casella, const QString &campo);

// Names the field a number box stores, as ControllaCampi's messages call it. A box without a
// name is not stored (a search filter) and is not checked.
void NomeCampo(QWidget *casella, const QString &campo);

// The one check of a window's number boxes, asked by its confirm before anything is stored.
// Every named box inside `finestra` (a window, or the part of one that is stored), in tab
// order, must hold what its column can store: a number beyond the box's bound gives "Il
// valore del campo <campo> è troppo grande: il massimo è <limite>.", any other text the box
// cannot store (not a number, a fraction in a box without decimals) ValoreNonValido. The
// first refusal puts the focus on its box and gives false.
bool ControllaCampi(QWidget *finestra);

// Which texts of a look-up a check looks up.
enum class Verifica {
    Digitata, // only a text the user typed: one the window set, or a row's chosen from the list,
              // already stands for its row
    Sempre,   // whatever text the box shows
};

// What the check of a look-up found.
enum class Voce {
    Valida,      // the box names a listed row (chosen as if by the user when it was looked up)
    Vuota,       // the box holds no text, or only spaces: it names no row, whatever key it kept
    Sconosciuta, // the text names no listed row
    Ambigua,     // several listed rows bear the text, none of them the chosen one: none is chosen
    Fallita,     // the reading failed: its error box has been shown, once
};

// The check a confirm makes of a look-up whose key it stores or acts on with its text, so that
// the key is always the one of the text shown: a text that names a listed row (ignoring case and
// the spaces around it) chooses it, raising the box's row chosen; a text that several rows bear
// names the chosen one among them, or none. An unknown text is refused with `rifiuto` in a box
// with `icona` when one is given, a text several rows bear with `ambigua`; without them the
// caller refuses it in its own words. After such a refusal, and after a failed reading, the
// focus goes back to the box. The text stays as it is. An empty box is the caller's to judge.
Voce ControllaVoce(widgets::mkDBLV *casella, Verifica verifica, const QString &rifiuto = {},
                   platform::MsgIcon icona = platform::MsgIcon::Exclamation, const QString &ambigua = {});

// Before a filter acts on a look-up's chosen row with the focus perhaps still in it: a typed
// text is taken as leaving the box takes it (see mkDBLV::settleTypedText). True when the filter
// is to run now; false when the text chose a row (whose choice has filtered already), when the
// reading failed (told by its error box), or when several rows bear the text: that is refused
// with `ambigua` in an exclamation box, and the focus goes back to the box.
bool AssestaFiltro(widgets::mkDBLV *casella, const QString &ambigua);

// A reading the user starts in a look-up (typing, its arrow, leaving it) that fails is told by the
// error box, so that an empty drop-down is never mistaken for one without rows.
void SegnalaLettureFallite(widgets::mkDBLV *casella);

} // namespace core
