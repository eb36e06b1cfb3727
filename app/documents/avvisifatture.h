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
};

AvvisiFatture &avvisiFatture();

} // namespace documents
