/*
 * Test helpers for the city control. They create the CITTA table through the platform schema
 * builder, fill it with bound inserts, read it back as text lines ordered by code, supply a sample
 * set of cities, and send synthetic key presses to widgets. The text "<null>" stands for a SQL
 * Null both when inserting and when reading back, so rows round-trip unchanged through insertCitta
 * and cittaRows.
 */
#include "support/citytable.h"

#include "platform/db/query.h"
#include "platform/db/schema.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

bool createCittaTable(QSqlDatabase db, QString *error)
{
    db::Schema schema;
    // CODICE is NOT NULL and the primary key, so this table refuses a Null code or a repeated
    // code.
    schema.add(db::TableDef(QStringLiteral("Citta"))
                   .add(db::Column::text(QStringLiteral("CODICE"), 30).notNull())
                   .add(db::Column::text(QStringLiteral("Citta"), 150))
                   .add(db::Column::text(QStringLiteral("Provincia"), 2))
                   .add(db::Column::text(QStringLiteral("CAP"), 10))
                   .add(db::Column::text(QStringLiteral("Regione"), 50))
                   .add(db::Column::text(QStringLiteral("Stato"), 50))
                   .add(db::Column::text(QStringLiteral("IDStato"), 4))
                   .primaryKey({QStringLiteral("CODICE")}));
    const QSqlError e = db::createSchema(db, schema);
    if (e.isValid())
        *error = e.text();
    // Returns true when creation succeeded; otherwise error holds the QSqlError text.
    return !e.isValid();
}

bool insertCitta(QSqlDatabase db, const QList<QStringList> &rows, QString *error)
{
    // Rows are inserted one at a time and the first failure ends the loop; rows already inserted
    // stay in the table.
    for (const QStringList &row : rows) {
        QSqlQuery q(db);
        QVariantList values;
        for (const QString &v : row)
            values << (v == QLatin1String("<null>") ? QVariant() : QVariant(v));
        if (!db::exec(
                q,
                QStringLiteral("INSERT INTO CITTA (CODICE, CITTA, CAP, PROVINCIA, REGIONE, STATO, IDSTATO)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                values)) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

QStringList cittaRows(QSqlDatabase db)
{
    QStringList rows;
    QSqlQuery q(db);
    // ORDER BY CODICE gives a stable order, whatever order the engine keeps the rows in.
    q.exec(QStringLiteral(
        "SELECT CODICE, CITTA, CAP, PROVINCIA, REGIONE, STATO, IDSTATO FROM CITTA ORDER BY CODICE"));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 7; ++i)
            row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        // For example, the C01 sample row becomes "C01|ROMA|00100|RM|LAZIO|ITALIA|IT".
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

QList<QStringList> sampleCities()
{
    return {
        {"C01", "ROMA", "00100", "RM", "LAZIO", "ITALIA", "IT"},
        {"C02", "ANCONA", "60100", "AN", "MARCHE", "ITALIA", "IT"},
        {"C03", "FORLÌ", "47121", "FC", "EMILIA ROMAGNA", "ITALIA", "IT"},
        {"C04", "L'AQUILA", "67100", "AQ", "ABRUZZO", "ITALIA", "IT"},
        {"C05", "SAN MARINO", "47890", "SM", "SAN MARINO", "SAN MARINO", "SM"},
        {"C06", "CASTELFRANCO", "31033", "TV", "VENETO", "ITALIA", "IT"},
        {"C07", "CASTELFRANCO", "41013", "MO", "EMILIA ROMAGNA", "ITALIA", "IT"},
        {"C08", "ZÜRICH", "8001", "ZH", "ZURIGO", "SVIZZERA", "CH"},
    };
}

void pressKey(QWidget *widget, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        // A printable ASCII character maps to the Qt::Key of its upper-case form, since those key
        // codes equal the ASCII codes. Other characters, such as Ì, are sent as Key_unknown with
        // their text.
        const Qt::Key key = upper.unicode() >= 0x20 && upper.unicode() < 0x7F ? Qt::Key(upper.unicode())
                                                                             : Qt::Key_unknown;
        // Each key is pressed and released with the original character as its text, so the widget
        // inserts the letter in the case it was given.
        pressKey(widget, key, QString(c));
    }
}

