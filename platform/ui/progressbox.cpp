#include "platform/ui/progressbox.h"

#include "platform/ui/finestrabox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// A modal progress dialog that shows after half a second. It is redrawn, and the clicks on
// "Annulla" are taken, at most every tenth of a second, so that a task of many short steps is
// not slowed down by its box.
class WidgetProgressBox final : public ProgressBox
{
public:
    void begin(const QString &title) override
    {
        delete m_dialog;
        m_dialog = new QProgressDialog(finestraDelBox());
        davantiAllaFinestra(m_dialog);
        m_dialog->setObjectName(QStringLiteral("dlgAvanzamento"));
        m_dialog->setWindowTitle(title);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setCancelButtonText(QStringLiteral("Annulla"));
        m_dialog->setMinimumDuration(500);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumWidth(360);
        m_dialog->setValue(0);
        m_clock.start();
        m_last = -1;
    }

    bool step(int done, int total, const QString &text) override
    {
        if (!m_dialog)
            return true;
        const qint64 now = m_clock.elapsed();
        if (m_last < 0 || now - m_last >= 100 || done >= total) {
            m_last = now;
            m_dialog->setMaximum(std::max(total, 1));
            m_dialog->setLabelText(text);
            // Modal: this also lets the dialog show and take a click on "Annulla".
            m_dialog->setValue(std::min(done, m_dialog->maximum()));
        }
        return !m_dialog->wasCanceled();
    }

    void end() override
    {
        delete m_dialog;
        m_dialog = nullptr;
    }

private:
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
};

ProgressBox *installed = nullptr;

} // namespace

ProgressBox::~ProgressBox() = default;

ProgressBox &progressBox()
{
    static WidgetProgressBox real;
    return installed ? *installed : real;
}

ProgressBox *setProgressBox(ProgressBox *box)
{
    return std::exchange(installed, box);
}

ProgressScope::ProgressScope(const QString &title)
    : m_box(progressBox())
{
    m_box.begin(title);
}

ProgressScope::~ProgressScope()
{
    m_box.end();
}

bool ProgressScope::step(int done, int total, const QString &text)
{
    if (!m_stopped && !m_box.step(done, total, text))
        m_stopped = true;
    return !m_stopped;
}

} // namespace platform
