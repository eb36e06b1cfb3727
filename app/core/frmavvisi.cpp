/*
 * Keeps a single notice window in the guarded pointer `current`. `instance()` creates it on
 * demand, and closing clears the pointer, so the next call builds a new window while the closed
 * one waits for its deferred deletion. `release()` deletes it at once, and the guard then reads
 * null for `isLoaded()`.
 */
#include "app/core/frmavvisi.h"

#include <QCloseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<frmAvvisi> current;
}

void ImmediateLabel::setText(const QString &text)
{
    QLabel::setText(text);
    // Painting synchronously lets a loop that never returns to the event loop still show each new
    // text.
    repaint();
}

frmAvvisi::frmAvvisi()
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAvvisi"));
    setAttribute(Qt::WA_DeleteOnClose);

    lblTitolo = new QLabel(this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setBold(true);
    lblTitolo->setFont(verdana);
    lblTitolo->setWordWrap(true);

    lblTesto = new ImmediateLabel(this);
    lblTesto->setObjectName(QStringLiteral("lblTesto"));
    lblTesto->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitolo);
    layout->addWidget(lblTesto, 1);
    resize(360, 120);
}

frmAvvisi::~frmAvvisi()
{
    if (current == this)
        current = nullptr;
}

frmAvvisi *frmAvvisi::instance()
{
    if (!current)
        current = new frmAvvisi;
    return current;
}

bool frmAvvisi::isLoaded()
{
    return !current.isNull();
}

void frmAvvisi::release()
{
    delete current.data();
}

void frmAvvisi::ShowMe(const QString &Titolo, const QString &Testo)
{
    // The window is shown before the texts are set, because `repaint()` only paints a visible
    // widget.
    show();
    lblTitolo->setText(Titolo);
    lblTesto->setText(Testo);
}

void frmAvvisi::closeEvent(QCloseEvent *event)
{
    // Deletion waits for the event loop; the next caller already gets a new window.
    if (current == this)
        current = nullptr;
    QWidget::closeEvent(event);
}
