/*
 * Shows a frameless, always-on-top picture drawn entirely in code and closes itself by accepting.
 * A single-shot timer started in the constructor accepts after 500 ms, counted from construction
 * rather than from showing, and a click anywhere accepts at once.
 */
#include "app/core/frmtooltips.h"

#include "app/core/generale.h"
#include "app/core/qvtoolbarmain.h"
#include "platform/ui/prompter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

frmToolTips::frmToolTips(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmToolTips"));
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setPixmap(Immagine());
    // The label lets clicks through, so they reach the dialog's mousePressEvent.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    // The window matches the drawn picture's size exactly, with no margins.
    setFixedSize(459, 369);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
    Timer1->start();
}

void frmToolTips::Pausa(double Secondi)
{
    core::Attendi(Secondi);
}

void frmToolTips::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    accept();
}

QPixmap frmToolTips::Immagine()
{
    QPixmap picture(459, 369);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 369);
    sky.setColorAt(0, QColor(0x1d, 0x3f, 0x72));
    sky.setColorAt(1, QColor(0x5a, 0x8f, 0xc8));
    painter.fillRect(picture.rect(), sky);

    // A row of the program's own toolbar pictures as a frieze.
    const char *names[] = {"SOGGETTI", "ALIMENTI", "FATTURE", "RICEVIMENTI", "MAGAZZINO_SITUAZIONE"};
    // Five 48-pixel icons 70 pixels apart start at x 62 and end at 390, leaving 62 and 69 pixels
    // at the sides.
    int x = 62;
    for (const char *name : names) {
        const QPixmap icon = core::ImmagineRisorsa(QStringLiteral("TMAIN32_") + QLatin1String(name)
                                                   + QStringLiteral("ON"));
        painter.drawPixmap(QRect(x, 235, 48, 48), icon);
        x += 70;
    }

    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(54);
    painter.setFont(font);
    painter.drawText(QRect(0, 60, 459, 80), Qt::AlignCenter, QStringLiteral("Vendaro"));
    font.setBold(false);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.drawText(QRect(0, 140, 459, 30), Qt::AlignCenter,
                     QStringLiteral("Software gestionale per la vostra azienda"));
    font.setPixelSize(13);
    painter.setFont(font);
    painter.drawText(QRect(0, 320, 459, 30), Qt::AlignCenter,
                     QStringLiteral("Marnok Software - Versione ") + QCoreApplication::applicationVersion());
    painter.setPen(QPen(QColor(255, 255, 255, 160), 2));
    // Pulled in by 1 pixel so the 2-pixel border lies inside the picture's edge.
    painter.drawRect(QRectF(picture.rect()).adjusted(1, 1, -1, -1));
    return picture;
}
