#pragma once

#include <QObject>
#include <QString>

namespace documents {

// Where the windows that show an invoice learn that it is gone: each refreshes itself when it
// shows that invoice, instead of the routine that found out looking for the windows.
class AvvisiFatture : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // Another workstation deleted the invoice: the user has been told so.
    void fatturaEliminata(const QString &codiceFattura);
    // The invoice's head was found stored otherwise than a window showed it (shipped on another
    // workstation): the user has been told so, and the windows that show it read it again.
    void testaCambiata(const QString &codiceFattura);
};

AvvisiFatture &avvisiFatture();

} // namespace documents
