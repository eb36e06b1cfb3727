#include "platform/controlkit/usercontrol.h"

#include <QApplication>

namespace controlkit {

UserControl::UserControl(QWidget *parent)
    : QWidget(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &UserControl::onFocusChanged);
}

UserControl::~UserControl()
{
    // The base destructor still moves the focus away from our parts: that is no event for a
    // control that is going.
    disconnect(qApp, &QApplication::focusChanged, this, &UserControl::onFocusChanged);
}

QFont UserControl::ambientFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

bool UserControl::contains(const QWidget *widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void UserControl::onFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old)
    // No widget at all means the window lost the activation: the focus stays with us.
    if (!now)
        return;
    const bool inside = contains(now);
    if (inside == m_focusInside)
        return;
    // Another window taking the focus (a message box, a dialog) is no move to another control
    // of the host: the focus comes back here when that window closes.
    if (!inside && now->window() != window())
        return;
    // The state is updated first: the handlers may move the focus again.
    m_focusInside = inside;
    if (inside)
        EnterFocus();
    else
        ExitFocus();
}

bool UserControl::moveFocusOut(bool forward)
{
    // Walk the window's focus chain from our own end, skipping our parts.
    QWidget *start = this;
    if (forward) {
        for (QWidget *w = nextInFocusChain(); w != this && contains(w); w = w->nextInFocusChain())
            start = w;
    }
    for (QWidget *w = forward ? start->nextInFocusChain() : previousInFocusChain(); w != start;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (contains(w))
            continue;
        if (w->window() == window() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
            && w->isVisibleTo(window()) && !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace controlkit
