#include "app/core/frmattesa.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<frmAttesa> current;
}

frmAttesa::frmAttesa()
    : QWidget(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAttesa"));
    setAttribute(Qt::WA_DeleteOnClose);
    // It only announces a wait: a window of the tool-tip kind is never made the active one, so
    // the focus stays with the window at work, also when the kept window shows again.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    lblAttesa = new QLabel(QStringLiteral("Record bloccato. Attendere prego"), frame);
    lblAttesa->setObjectName(QStringLiteral("lblAttesa"));
    lblAttesa->setFont(QFont(QStringLiteral("Verdana")));
    lblAttesa->setAlignment(Qt::AlignCenter);

    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(lblAttesa);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    resize(320, 90);
}

frmAttesa::~frmAttesa()
{
    if (current == this)
        current = nullptr;
}

frmAttesa *frmAttesa::instance()
{
    if (!current)
        current = new frmAttesa;
    return current;
}

bool frmAttesa::isLoaded()
{
    return !current.isNull();
}

bool frmAttesa::isShown()
{
    return current && current->isVisible();
}

void frmAttesa::nascondi()
{
    if (current)
        current->hide();
}

void frmAttesa::release()
{
    // Deleted, not hidden: what the window system still has queued for it (its activation,
    // say) must not reach it once the work is done.
    delete current.data();
}

void frmAttesa::Avvia()
{
    show();
    raise();
}

void frmAttesa::paintNow()
{
    QCoreApplication::sendPostedEvents(this);
    repaint();
}

void frmAttesa::closeEvent(QCloseEvent *event)
{
    // Deletion waits for the event loop; the next caller already gets a new window.
    if (current == this)
        current = nullptr;
    QWidget::closeEvent(event);
}
