/*
 * Polls every 10 ms for a visible active modal widget. The first one found stops both timers,
 * becomes the active window, and is passed to the action. If the limit fires first, polling stops
 * and the object is marked as timed out.
 */
#include "platform/ui/testsupport/nextmodal.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace platform::testing {

NextModal::NextModal(std::function<void(QWidget *)> action, int timeoutMs)
    : m_action(std::move(action))
{
    m_poll.setInterval(10);
    connect(&m_poll, &QTimer::timeout, this, &NextModal::poll);
    m_limit.setSingleShot(true);
    m_limit.setInterval(timeoutMs);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        m_poll.stop();
        m_timedOut = true;
    });
    m_poll.start();
    m_limit.start();
}

void NextModal::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    m_poll.stop();
    m_limit.stop();
    QApplication::setActiveWindow(modal);
    m_ran = true;
    m_action(modal);
}

bool NextModal::wait()
{
    // Allows one second beyond the limit so that the limit's own timer can fire; the result is
    // true only if the action ran.
    return QTest::qWaitFor([this] { return m_ran || m_timedOut; }, m_limit.interval() + 1000) && m_ran;
}

} // namespace platform::testing
