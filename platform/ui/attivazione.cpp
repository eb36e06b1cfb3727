#include "platform/ui/attivazione.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

class ActivationKeeper final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // A window minimised or restored by the system keeps the window it came over.
        if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous()
            || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!isSecondary(window))
            return false;
        if (type == QEvent::Show) {
            QWidget *active = QApplication::activeWindow();
            if (!active || active == window)
                active = window->parentWidget() ? window->parentWidget()->window() : nullptr;
            m_owners.insert(window, active);
        } else {
            const QPointer<QWidget> owner = m_owners.take(window);
            // A window the user has gone to meanwhile keeps the activation.
            QWidget *active = QApplication::activeWindow();
            if (owner && owner != window && owner->isVisible()
                && (!active || active == window || active == owner))
                owner->activateWindow();
        }
        return false;
    }

private:
    // A dialog or box shown modally, or a window of its own that belongs to another window;
    // menus, drop-downs and tool tips come and go without taking the activation.
    static bool isSecondary(const QWidget *w)
    {
        if (!w->isWindow())
            return false;
        switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
            return false;
        default:
            return w->isModal() || w->parentWidget();
        }
    }

    QHash<const QWidget *, QPointer<QWidget>> m_owners;
};

QPointer<ActivationKeeper> keeper;

} // namespace

void installActivationKeeper()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || keeper)
        return;
    keeper = new ActivationKeeper(app);
    app->installEventFilter(keeper);
}

} // namespace platform

// Every program and test that shows windows through this library gets the rule from the start.
static void installActivationKeeperAtStart()
{
    platform::installActivationKeeper();
}
Q_COREAPP_STARTUP_FUNCTION(installActivationKeeperAtStart)
