#pragma once

#include "platform/db/testsupport/testdatabase.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The city table as the suite's master data defines it, created in a test database.
bool createCittaTable(QSqlDatabase db, QString *error);

// Appends rows: code, city, postcode, province, region, country, country code.
bool insertCitta(QSqlDatabase db, const QList<QStringList> &rows, QString *error);

// The rows of the table, "CODICE|CITTA|CAP|PROVINCIA|REGIONE|STATO|IDSTATO", ordered by CODICE.
QStringList cittaRows(QSqlDatabase db);

// A few cities, including an accented one, an apostrophe and two namesakes.
QList<QStringList> sampleCities();

// Types text into the widget key by key, each key with its text (accented letters too).
void typeText(QWidget *widget, const QString &text);
void pressKey(QWidget *widget, Qt::Key key, const QString &text = QString());
