#pragma once

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// The bookings table of the suite's other program, as small as the calendar reads it. Its dates
// are real dates (ISO text on SQLite); the time is a time on PostgreSQL and text on SQLite, as
// the other program may keep it either way.
namespace contratti {

struct Booking
{
    qint32 id;
    QDate date; // invalid: Null
    QString fascia;
    QString nome;
    QString cliente;
    QString orario;
    QString sala;
};

inline bool create(const QSqlDatabase &db, const QList<Booking> &rows)
{
    const bool pg = db::engineOf(db) == db::Engine::PostgreSQL;
    QSqlQuery q(db);
    const QString ddl = pg ? QStringLiteral("CREATE TABLE CONTRATTI (ID SERIAL PRIMARY KEY, "
                                            "Data_Prenotazione DATE, Fascia_Oraria VARCHAR(20), "
                                            "Contratto_Nome VARCHAR(100), RagioneSociale VARCHAR(100), "
                                            "Orario_Prenotazione TIME, SALA_NOME VARCHAR(50))")
                           : QStringLiteral("CREATE TABLE CONTRATTI (ID INTEGER PRIMARY KEY, "
                                            "Data_Prenotazione DATE, Fascia_Oraria TEXT, "
                                            "Contratto_Nome TEXT, RagioneSociale TEXT, "
                                            "Orario_Prenotazione TEXT, SALA_NOME TEXT)");
    if (!q.exec(ddl)) {
        qWarning("%s", qPrintable(q.lastError().text()));
        return false;
    }
    for (const Booking &b : rows) {
        const QVariant date = b.date.isValid() ? QVariant(b.date) : QVariant(QMetaType::fromType<QDate>());
        const QVariant orario = b.orario.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                   : QVariant(b.orario);
        if (!db::exec(q,
                      QStringLiteral("INSERT INTO CONTRATTI (ID, Data_Prenotazione, Fascia_Oraria, "
                                     "Contratto_Nome, RagioneSociale, Orario_Prenotazione, SALA_NOME) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {b.id, date, b.fascia, b.nome, b.cliente, orario, b.sala})) {
            qWarning("%s", qPrintable(q.lastError().text()));
            return false;
        }
    }
    return true;
}

} // namespace contratti
