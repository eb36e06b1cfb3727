#pragma once

#include <QObject>
#include <QString>

namespace masterdata {

// Where the windows that show deadlines learn that a deadline's payments changed elsewhere (the
// register, the deadline view, the subject card): each refreshes itself when it shows that
// deadline, instead of the dialog looking for the windows to refresh. It lives with the master
// data so that the subject card, below the payments, hears it as well.
class AvvisiPagamenti : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // A payment or allowance of the deadline was posted, changed or deleted, and the work is
    // confirmed (or joined the transaction another window holds, on the same connection).
    void pagamentiCambiati(const QString &codiceScadenza);
    // A deadline the user acted on was found deleted on another workstation, and the user has
    // been told so: the windows that list it read their list again.
    void scadenzaEliminata(const QString &codiceScadenza);
};

AvvisiPagamenti &avvisiPagamenti();

} // namespace masterdata
