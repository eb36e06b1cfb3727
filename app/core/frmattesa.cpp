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
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAttesa"));
    setAttribute(Qt::WA_DeleteOnClose);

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
