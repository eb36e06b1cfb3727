#pragma once

#include <QTime>
#include <QTimeEdit>

namespace widgets {

// The time box of the forms: a time of day shown and typed as "hh:nn:ss". Forms set it to
// the current time, or to a time of their own, and read it back as that text or as the
// whole number hhnnss that orders the stock movements of one day.
class mkTxtOra : public QTimeEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)

public:
    explicit mkTxtOra(QWidget *parent = nullptr);

    // The time as "hh:nn:ss".
    QString Text() const;
    // A time written "hh:nn:ss" (or "hh:nn"); false, leaving the box as it was, when the text
    // holds no time of day.
    bool setText(const QString &testo);

    QTime Ora() const { return time(); }
    void setOra(const QTime &ora);

    // The time as the number hhnnss (14:03:09 is 140309).
    qint32 NumeroDaOra() const;

    // Sets the box to the clock's current time, to the second.
    void OraAttuale();
};

} // namespace widgets
