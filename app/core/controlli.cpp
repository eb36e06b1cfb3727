#include "app/core/controlli.h"

#include "app/core/caldeno.h"
#include "app/core/generale.h"
#include "app/core/recordsetutil.h"
#include "app/core/recordtoolbar.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QToolBar>
#include <QWidget>

namespace core {

namespace {

bool isEditButton(const QString &key)
{
    return key == QLatin1String("EditMenu") || key == QLatin1String("Annulla")
           || key == QLatin1String("Conferma");
}

// Key of the letter's button when the toolbar has it and shows it. `found` tells whether the
// toolbar has the button at all.
QString shownButton(QToolBar *toolbar, const char *key, bool *found = nullptr)
{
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
    if (!key.isEmpty() || !hasFirst)
        return key;
    return shownButton(toolbar, second);
}

bool ctrlAndAlt(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(Qt::ControlModifier) && modifiers.testFlag(Qt::AltModifier);
}

} // namespace

void ImpostaModificaToolbar(bool browse, QToolBar *toolbar)
{
    if (!toolbar)
        return;
    const QList<QAction *> actions = toolbar->actions();
    for (QAction *action : actions)
        action->setVisible(isEditButton(action->objectName()) ? !browse : browse);
}

QString TastoToolbar(int &keyCode, QToolBar *toolbar)
{
    if (!toolbar)
        return {};

    QString key;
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
    if (!key.isEmpty())
        keyCode = 0;
    return key;
}

bool handleToolbarKey(QKeyEvent *event, QToolBar *toolbar, const ButtonHandler &handler)
{
    if (!event || !ctrlAndAlt(event->modifiers()))
        return false;
    // Qt's codes of the letters A-Z are their upper-case character codes, as the virtual-key
    // codes the kit compares with; every other key simply finds nothing.
    int keyCode = event->key();
    const QString key = TastoToolbar(keyCode, toolbar);
    if (key.isEmpty())
        return false;

    QAction *button = RecordToolbar::button(toolbar, key);
    if (handler) {
        handler(button);
    } else if (auto *recordToolbar = qobject_cast<RecordToolbar *>(toolbar)) {
        recordToolbar->clickButton(button);
    } else {
        button->trigger();
    }
    event->accept();
    return true;
}

QList<QShortcut *> tastoCtrlAlt(QWidget *finestra, int tasto, const AzioneTasto &azione)
{
    QList<QShortcut *> tasti;
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::ControlModifier | Qt::AltModifier, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier}) {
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
    , m_form(form)
    , m_toolbar(toolbar)
    , m_handler(std::move(handler))
{
    // The application sees every key before the focused control does; the filter keeps only
    // those meant for a control of this form.
    qApp->installEventFilter(this);
}

ToolbarKeys::~ToolbarKeys()
{
    qApp->removeEventFilter(this);
}

bool ToolbarKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !m_form || !m_toolbar || !(widget == m_form || m_form->isAncestorOf(widget)))
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);

    if (type == QEvent::ShortcutOverride) {
        // Claim the key from any application shortcut when it names one of our buttons;
        // the button is pressed on the key press that follows.
        if (!ctrlAndAlt(keyEvent->modifiers()))
            return false;
        int keyCode = keyEvent->key();
        if (TastoToolbar(keyCode, m_toolbar).isEmpty())
            return false;
        keyEvent->accept();
        return true;
    }
    return handleToolbarKey(keyEvent, m_toolbar, m_handler);
}

ToolbarKeys *installToolbarKeys(QWidget *form, QToolBar *toolbar, ButtonHandler handler)
{
    return new ToolbarKeys(form, toolbar, std::move(handler));
}

bool ChiudiConModificaInCorso(std::unique_ptr<db::Recordset> &rs)
{
    if (!rs || !rs->isOpen())
        return false;
    if (!core::vars().bChiusuraInCorso) {
        const platform::MsgResult risposta = platform::MsgBox(
                QStringLiteral("Risulta una operazione di Aggiunta/Modifica in corso!\n"
                               "ChiudEndo la maschera verrà annullata l'operazione!\n"
                               "Si desidera procedere con la chiusura della maschera?"),
                platform::MsgButtons::YesNo, platform::MsgIcon::Question, QString(), platform::DefaultNo);
        if (risposta == platform::MsgResult::No)
            return true;
    }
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

} // namespace core
