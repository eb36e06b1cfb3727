#include "app/core/frmattesa.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <utility>

namespace {
QPointer<frmAttesa> current;
QPointer<frmAttesa> spare; // released and hidden, ready for the next instance()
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
        current = spare ? std::exchange(spare, nullptr).data() : new frmAttesa;
    return current;
}

bool frmAttesa::isLoaded()
{
    return !current.isNull();
}

void frmAttesa::release()
{
    if (!current)
        return;
    frmAttesa *window = std::exchange(current, nullptr);
    window->hide();
    if (spare)
        delete window;
    else
        spare = window;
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
