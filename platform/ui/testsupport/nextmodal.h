#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace platform::testing {

// Acts on the next modal window: the call that opens one returns only when it closes, so the
// action runs from the event loop once the window shows. After `timeoutMs` without a modal
// window it gives up, and ran() stays false so that the test's check fails instead of hanging.
//
//     platform::testing::NextModal modal([](QWidget *w) { static_cast<QDialog *>(w)->accept(); });
//     form.openTheDialog();
//     QVERIFY(modal.ran());
class NextModal : public QObject
{
public:
    explicit NextModal(std::function<void(QWidget *)> action, int timeoutMs = 5000);

    bool ran() const { return m_ran; }
    bool timedOut() const { return m_timedOut; }
    // Waits in the event loop until the action has run or the time is out.
    bool wait();

private:
    void poll();

    std::function<void(QWidget *)> m_action;
    QTimer m_poll;
    QTimer m_limit;
    bool m_ran = false;
    bool m_timedOut = false;
};

} // namespace platform::testing
