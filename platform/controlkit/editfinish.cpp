#include "platform/controlkit/editfinish.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace controlkit {

namespace {

// Runs before the event reaches its object, for every object of the program.
class EditFinishHook : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Shortcut:
            finishFocusedEdit();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A button that takes the focus makes the box leave anyway; one that takes none (a
            // toolbar's) would act with the box still in its edit.
            if (qobject_cast<QAbstractButton *>(watched))
                finishFocusedEdit();
            break;
        default:
            break;
        }
        return false;
    }
};

void installHook()
{
    static QPointer<EditFinishHook> hook;
    if (hook || !qApp)
        return;
    hook = new EditFinishHook(qApp);
    qApp->installEventFilter(hook);
}

} // namespace

EditFinisher::EditFinisher()
{
    installHook();
}

EditFinisher::~EditFinisher() = default;

EditFinisher *editFinisherOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *finisher = dynamic_cast<EditFinisher *>(w))
            return finisher;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void finishFocusedEdit()
{
    if (EditFinisher *finisher = editFinisherOf(QApplication::focusWidget()))
        finisher->finishEdit();
}

} // namespace controlkit
