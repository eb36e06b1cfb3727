/*
 * Keyboard and validation helpers for record windows. ImpostaModificaToolbar switches the toolbar
 * between browse buttons and edit buttons. TastoToolbar maps letters to the buttons currently
 * shown, and ToolbarKeys attaches Ctrl+Alt shortcuts to those letters, watching the toolbar's
 * action events so that only letters with a visible button stay enabled. The remaining functions
 * check txtEuroQV boxes tagged by NomeCampo and mkDBLV look-ups; on a refusal they show a message
 * and put the focus back on the box.
 */
#include "app/core/controlli.h"

#include "app/core/caldeno.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/mkdblv.h"
#include "platform/widgets/txteuroqv.h"

#include <QAction>
#include <QEvent>
#include <QShortcut>
#include <QToolBar>
#include <QWidget>

namespace core {

namespace {

// The dynamic property that holds a box's field name.
constexpr char ProprietaCampo[] = "NomeCampo";

bool isEditButton(const QString &key)
{
    // These three buttons show only while editing; every other button shows only while browsing.
    return key == QLatin1String("EditMenu") || key == QLatin1String("Annulla")
           || key == QLatin1String("Conferma");
}

// Key of the letter's button when the toolbar has it and shows it. `found` tells whether the
// toolbar has the button at all.
QString shownButton(QToolBar *toolbar, const char *key, bool *found = nullptr)
{
    // The result is empty both when the toolbar lacks the button and when the button is hidden.
    QAction *action = RecordToolbar::button(toolbar, QString::fromLatin1(key));
    if (found)
        *found = action != nullptr;
    return action && action->isVisible() ? action->objectName() : QString();
}

// The first button when shown; the second only when the first exists and is hidden.
QString firstOrSecond(QToolBar *toolbar, const char *first, const char *second)
{
    bool hasFirst = false;
    const QString key = shownButton(toolbar, first, &hasFirst);
    // 'A' gives Annulla while editing and Aggiungi while browsing, when Annulla is hidden. A
    // toolbar with no Annulla at all gets nothing, and Aggiungi is not tried.
    if (!key.isEmpty() || !hasFirst)
        return key;
    return shownButton(toolbar, second);
}

} // namespace

void ImpostaModificaToolbar(bool browse, QToolBar *toolbar)
{
    if (!toolbar)
        return;
    const QList<QAction *> actions = toolbar->actions();
    // browse true shows the browse buttons and hides EditMenu, Annulla and Conferma; false does
    // the reverse.
    for (QAction *action : actions)
        action->setVisible(isEditButton(action->objectName()) ? !browse : browse);
}

QString TastoToolbar(int &keyCode, QToolBar *toolbar)
{
    if (!toolbar)
        return {};

    QString key;
    // A letter with no mapped button, or whose button is hidden, gives an empty key and leaves
    // keyCode as it was.
    switch (keyCode) {
    case 'P': key = shownButton(toolbar, "Primo"); break;
    case 'N': key = shownButton(toolbar, "Indietro"); break;
    case 'E': key = shownButton(toolbar, "Cerca"); break;
    case 'V': key = shownButton(toolbar, "Avanti"); break;
    case 'U': key = shownButton(toolbar, "Ultimo"); break;
    case 'L': key = shownButton(toolbar, "Elimina"); break;
    case 'M': key = shownButton(toolbar, "Modifica"); break;
    case 'R': key = shownButton(toolbar, "Aggiorna"); break;
    case 'K': key = shownButton(toolbar, "Check"); break;
    case 'S': key = shownButton(toolbar, "Scheda"); break;
    case 'A': key = firstOrSecond(toolbar, "Annulla", "Aggiungi"); break;
    case 'C': key = firstOrSecond(toolbar, "Conferma", "Chiudi"); break;
    default: break;
    }
    // Setting keyCode to 0 marks the key as taken.
    if (!key.isEmpty())
        keyCode = 0;
    return key;
}

QList<QShortcut *> tastoCtrlAlt(QWidget *finestra, int tasto, const AzioneTasto &azione)
{
    QList<QShortcut *> tasti;
    // Each letter gets two shortcuts, with and without Shift, and both run the same action; the
    // action receives the modifiers.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::ControlModifier | Qt::AltModifier, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier}) {
        // The shortcut fires only when the focus is inside finestra or one of its children, and
        // finestra owns it.
        auto *shortcut = new QShortcut(QKeySequence(QKeyCombination(modifiers, Qt::Key(tasto))), finestra, nullptr,
                                       nullptr, Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, finestra,
                         [azione, modifiers] { azione(modifiers); });
        tasti << shortcut;
    }
    return tasti;
}

ToolbarKeys::ToolbarKeys(QWidget *form, QToolBar *toolbar, ButtonHandler handler)
    : QObject(form)
    , m_toolbar(toolbar)
    , m_handler(std::move(handler))
{
    // Every letter TastoToolbar may pick; those of no button stay switched off.
    for (int lettera = Qt::Key_A; lettera <= Qt::Key_Z; ++lettera) {
        // That makes 26 letters with two shortcuts each. The lambda captures this; the shortcuts
        // and this object are both children of form.
        m_tasti.append({lettera, tastoCtrlAlt(form, lettera, [this, lettera](Qt::KeyboardModifiers) {
                             premiTasto(lettera);
                         })});
    }
    if (toolbar)
        toolbar->installEventFilter(this);
    // Without this first pass, every shortcut would stay enabled until the toolbar's actions next
    // changed.
    aggiornaTasti();
}

bool ToolbarKeys::eventFilter(QObject *, QEvent *event)
{
    // The filter watches the toolbar alone, so the object needs no comparing: while the toolbar is
    // being destroyed it still sends its children's removal, when it is no longer a toolbar.
    const QEvent::Type type = event->type();
    // ActionChanged also reports shown and hidden buttons, so switching the toolbar with
    // ImpostaModificaToolbar re-enables the right letters.
    if (type == QEvent::ActionAdded || type == QEvent::ActionChanged || type == QEvent::ActionRemoved)
        aggiornaTasti();
    // Returning false lets the toolbar handle every event as usual.
    return false;
}

void ToolbarKeys::aggiornaTasti()
{
    for (const auto &[lettera, scorciatoie] : std::as_const(m_tasti)) {
        int keyCode = lettera;
        // A copy of the letter is passed because TastoToolbar zeroes the keyCode it is given.
        const bool attivo = !TastoToolbar(keyCode, m_toolbar).isEmpty();
        for (QShortcut *scorciatoia : scorciatoie)
            scorciatoia->setEnabled(attivo);
    }
}

void ToolbarKeys::premiTasto(int lettera)
{
    int keyCode = lettera;
    // The button is looked up again at the moment of the press, since the toolbar may have changed
    // since the last update.
    const QString key = TastoToolbar(keyCode, m_toolbar);
    if (key.isEmpty())
        return;
    QAction *button = RecordToolbar::button(m_toolbar, key);
    // A handler takes precedence; a RecordToolbar is clicked through its own clickButton; any
    // other toolbar's button is simply triggered.
    if (m_handler) {
        m_handler(button);
    } else if (auto *recordToolbar = qobject_cast<RecordToolbar *>(m_toolbar)) {
        recordToolbar->clickButton(button);
    } else {
        button->trigger();
    }
}

ToolbarKeys *installToolbarKeys(QWidget *form, QToolBar *toolbar, ButtonHandler handler)
{
    // form owns the returned object as its QObject parent.
    return new ToolbarKeys(form, toolbar, std::move(handler));
}

bool ChiudiConModificaInCorso(std::unique_ptr<db::Recordset> &rs)
{
    // With no open recordset there is no edit in progress, and the close goes ahead.
    if (!rs || !rs->isOpen())
        return false;
    // During a close already under way the question is skipped and the edit is cancelled straight
    // away.
    if (!core::vars().bChiusuraInCorso) {
        const platform::MsgResult risposta = platform::MsgBox(
                QStringLiteral("Risulta una operazione di Aggiunta/Modifica in corso!\n"
                               "ChiudEndo la maschera verrà annullata l'operazione!\n"
                               "Si desidera procedere con la chiusura della maschera?"),
                platform::MsgButtons::YesNo, platform::MsgIcon::Question, QString(), platform::DefaultNo);
        // true only for No, which leaves the edit and the recordset as they were.
        if (risposta == platform::MsgResult::No)
            return true;
    }
    // The pending change is cancelled before the recordset is closed.
    rs->cancelUpdate();
    core::ChiudiRecordset(rs);
    return false;
}

void ValoreNonValido(QWidget *casella, const QString &campo)
{
    platform::MsgBox(QStringLiteral("Il valore del campo %1 non è valido.").arg(campo),
                     platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
    core::SetFocusSicuro(casella);
}

void NomeCampo(QWidget *casella, const QString &campo)
{
    // ControllaCampi reads this property; a box without it is not checked.
    casella->setProperty(ProprietaCampo, campo);
}

bool ControllaCampi(QWidget *finestra)
{
    // The focus chain holds every widget of the top-level window, in tab order.
    for (QWidget *w = finestra->nextInFocusChain(); w && w != finestra; w = w->nextInFocusChain()) {
        auto *box = qobject_cast<widgets::txtEuroQV *>(w);
        // isAncestorOf keeps only the boxes inside finestra, which may itself be a child widget of
        // the window.
        if (!box || !finestra->isAncestorOf(box))
            continue;
        const QString campo = box->property(ProprietaCampo).toString();
        if (campo.isEmpty())
            continue;
        // A value above the maximum gets its own message naming the maximum, and it is checked
        // before general validity.
        if (box->oltreMassimo()) {
            platform::MsgBox(QStringLiteral("Il valore del campo %1 è troppo grande: il massimo è %2.")
                                     .arg(campo, box->testoMassimo()),
                             platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
            core::SetFocusSicuro(box);
            return false;
        }
        if (!box->isValidText()) {
            ValoreNonValido(box, campo);
            return false;
        }
    }
    return true;
}

Voce ControllaVoce(widgets::mkDBLV *casella, Verifica verifica, const QString &rifiuto,
                   platform::MsgIcon icona, const QString &ambigua)
{
    // An empty text refuses silently: no message is shown and the focus is not moved.
    const auto rifiuta = [casella, icona](const QString &testo) {
        if (!testo.isEmpty()) {
            platform::MsgBox(testo, platform::MsgButtons::OkOnly, icona);
            SetFocusSicuro(casella);
        }
    };
    // Spaces alone are looked up, whoever wrote them: the box then lets go of its choice.
    if (verifica == Verifica::Digitata && !casella->textTyped() && !casella->text().trimmed().isEmpty())
        return Voce::Valida;
    switch (casella->lookUp()) {
    case widgets::mkDBLV::LookUp::Chosen:
        return Voce::Valida;
    case widgets::mkDBLV::LookUp::Empty:
        return Voce::Vuota;
    case widgets::mkDBLV::LookUp::Failed:
        // A reading that failed says nothing of the text: only the failure is told.
        ErroreGenerico(Errore(casella->lastSqlError()));
        SetFocusSicuro(casella);
        return Voce::Fallita;
    case widgets::mkDBLV::LookUp::Ambiguous:
        // An empty ambigua text reports the ambiguity silently.
        rifiuta(ambigua);
        return Voce::Ambigua;
    case widgets::mkDBLV::LookUp::Unknown:
        break;
    }
    // Unknown ends up here and is refused with the rifiuto text.
    rifiuta(rifiuto);
    return Voce::Sconosciuta;
}

bool AssestaFiltro(widgets::mkDBLV *casella, const QString &ambigua)
{
    // Unknown and Empty let the filter proceed. Ambiguous is refused with a message. Chosen and
    // Failed give false without any message.
    switch (casella->settleTypedText()) {
    case widgets::mkDBLV::LookUp::Unknown:
    case widgets::mkDBLV::LookUp::Empty:
        return true;
    case widgets::mkDBLV::LookUp::Ambiguous:
        platform::MsgBox(ambigua, platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        SetFocusSicuro(casella);
        return false;
    case widgets::mkDBLV::LookUp::Chosen:
    case widgets::mkDBLV::LookUp::Failed:
        break;
    }
    return false;
}

void SegnalaLettureFallite(widgets::mkDBLV *casella)
{
    // casella is the connection's context, so the connection ends when the box is destroyed; every
    // failed reading shows the error box.
    QObject::connect(casella, &widgets::mkDBLV::readFailed, casella,
                     [casella] { ErroreGenerico(Errore(casella->lastSqlError())); });
}

} // namespace core
