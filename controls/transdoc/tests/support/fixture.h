#pragma once

#include "platform/db/money.h"
#include "platform/db/schema.h"

#include <QSqlDatabase>
#include <QString>

// The tables of the suite's other programs that the line list reads, made by the tests
// themselves (the component links none of the program's modules), and a small set of orders
// and delivery notes of two customers.
namespace fixture {

db::Schema schema();

// Creates the tables and fills them; false (with a test failure message) on any error.
bool create(QSqlDatabase &db, QString *error);

struct Line
{
    QString code;
    QString head;
    QString article;
    QString name;
    Money remaining;
    Money ordered;
    Money shipped;
    Money price;
    QString priceList;     // empty: NULL
    bool packaged = false; // sold by package: "CF" of 12 "PZ"
    bool closed = false;   // CONSEGNATO / FATTURATO
};

bool addOrderLine(QSqlDatabase &db, const Line &line, QString *error);
bool addOrder(QSqlDatabase &db, const QString &code, int number, const QString &suffix, int date,
              const QString &state, const QString &customer, QString *error);

} // namespace fixture
