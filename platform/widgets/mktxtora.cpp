/*
 * Wraps a QTimeEdit whose time is read back as "HH:mm:ss" text, as a QTime, or as the number
 * hhnnss. setText tries hours-minutes-seconds first, then hours-minutes. setOra and OraAttuale
 * drop any fraction of a second through alSecondo.
 */
#include "platform/widgets/mktxtora.h"

#include "platform/ui/system.h"

namespace widgets {

namespace {

const QString Formato = QStringLiteral("HH:mm:ss");

// Seconds only: the stored text and number carry no fraction.
QTime alSecondo(const QTime &ora)
{
    return QTime(ora.hour(), ora.minute(), ora.second());
}

} // namespace

mkTxtOra::mkTxtOra(QWidget *parent)
    : QTimeEdit(parent)
{
    setDisplayFormat(Formato);
    setTime(QTime(0, 0, 0));
    setAlignment(Qt::AlignCenter);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Typing one part of the time moves on to the next.
    setCurrentSection(QDateTimeEdit::HourSection);
}

QString mkTxtOra::Text() const
{
    return time().toString(Formato);
}

bool mkTxtOra::setText(const QString &testo)
{
    const QString pulito = testo.trimmed();
    // One- or two-digit parts are accepted: "9:5:3" gives 09:05:03.
    QTime ora = QTime::fromString(pulito, QStringLiteral("H:m:s"));
    if (!ora.isValid())
        ora = QTime::fromString(pulito, QStringLiteral("H:m"));
    if (!ora.isValid())
        return false;
    setTime(ora);
    return true;
}

void mkTxtOra::setOra(const QTime &ora)
{
    // An invalid time leaves the box unchanged.
    if (ora.isValid())
        setTime(alSecondo(ora));
}

qint32 mkTxtOra::NumeroDaOra() const
{
    const QTime ora = time();
    // Each part stays below 100, so the number ranges from 0 to 235959 and sorts in the same order
    // as the times.
    return ora.hour() * 10000 + ora.minute() * 100 + ora.second();
}

void mkTxtOra::OraAttuale()
{
    setOra(platform::clock().now().time());
}

} // namespace widgets
