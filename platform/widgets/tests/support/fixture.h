#pragma once

#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSqlError>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

// The widgets' tests read one small table in the shape of the program's own; its amounts
// are Money, so the lists must show them in the Italian form.
namespace fixture {

inline db::TableDef articoli()
{
    return db::TableDef("ARTICOLI_PROVA")
            .add(db::Column::text("CODICE", 30).notNull())
            .add(db::Column::text("DESCRIZIONE", 50))
            .add(db::Column::text("CATEGORIA", 50))
            .add(db::Column::money("PREZZO"))
            .add(db::Column::text("STATO", 10))
            .add(db::Column::text("LINK", 30))
            .primaryKey({"CODICE"});
}

struct Row
{
    const char *codice, *descrizione, *categoria;
    qint64 prezzo; // ten-thousandths
    const char *stato;
    const char *link; // nullptr: Null
};

// Creates the table (registered with the program's definitions, which type its amounts)
// and writes the rows. False with a message on failure.
inline bool create(const QSqlDatabase &conn, const QList<Row> &rows)
{
    if (!db::registry().table("ARTICOLI_PROVA"))
        db::registry().add(articoli());
    db::Schema schema;
    schema.add(articoli());
    QSqlDatabase db = conn;
    if (const QSqlError e = db::createSchema(db, schema); e.isValid()) {
        qWarning("%s", qPrintable(e.text()));
        return false;
    }
    QSqlQuery q(conn);
    for (const Row &r : rows) {
        const QVariant link = r.link ? QVariant(QString::fromUtf8(r.link)) : QVariant();
        if (!db::exec(q,
                      QStringLiteral("INSERT INTO ARTICOLI_PROVA (CODICE, DESCRIZIONE, CATEGORIA, PREZZO, "
                                     "STATO, LINK) VALUES (?, ?, ?, ?, ?, ?)"),
                      {QString::fromUtf8(r.codice), QString::fromUtf8(r.descrizione),
                       QString::fromUtf8(r.categoria), QVariant::fromValue(Money::fromUnits(r.prezzo)),
                       QString::fromUtf8(r.stato), link})) {
            qWarning("%s", qPrintable(q.lastError().text()));
            return false;
        }
    }
    return true;
}

// Types text as a user does, one key event per character (QTest::keyClicks cannot send
// accented letters). Keys go where the keyboard is: an open drop-down, else the widget.
inline void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QWidget *target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : widget;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

inline void key(QWidget *widget, Qt::Key k, const QString &text = {},
                Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : widget;
    QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
    QApplication::sendEvent(target, &press);
}

} // namespace fixture
