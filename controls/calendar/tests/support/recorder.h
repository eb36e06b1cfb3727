#pragma once

#include "controls/calendar/marnokcalendario.h"

#include <QObject>
#include <QStringList>

// Writes down every event of a calendar as one line: its name, the date as dd/MM/yyyy and the
// serial day, and the band in quotes for AddRicevimento; SelezionaRicevimento with its ID.
class Recorder : public QObject
{
    Q_OBJECT

public:
    explicit Recorder(mkCalendario::marnokCalendario *c)
    {
        using C = mkCalendario::marnokCalendario;
        auto dated = [this](const char *name) {
            return [this, name](QDate *data, qint32 *lngData) {
                events << QStringLiteral("%1 %2 %3")
                                  .arg(QLatin1String(name), data->toString(QStringLiteral("dd/MM/yyyy")))
                                  .arg(*lngData);
            };
        };
        connect(c, &C::AddFattura, this, dated("AddFattura"));
        connect(c, &C::AddServizio, this, dated("AddServizio"));
        connect(c, &C::AddScadenza, this, dated("AddScadenza"));
        connect(c, &C::AddPrimaNota, this, dated("AddPrimaNota"));
        connect(c, &C::AddBozzaPrimaNota, this, dated("AddBozzaPrimaNota"));
        connect(c, &C::ClickData, this, dated("ClickData"));
        connect(c, &C::AddRicevimento, this, [this](QDate *data, qint32 *lngData, QString *fascia) {
            events << QStringLiteral("AddRicevimento %1 %2 '%3'")
                              .arg(data->toString(QStringLiteral("dd/MM/yyyy")))
                              .arg(*lngData)
                              .arg(*fascia);
        });
        connect(c, &C::SelezionaRicevimento, this,
                [this](qint32 *id) { events << QStringLiteral("SelezionaRicevimento %1").arg(*id); });
    }

    QStringList events;
};
