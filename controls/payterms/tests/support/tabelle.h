#pragma once

#include "platform/db/money.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The two payment tables the panel reads, made by the tests themselves: the program that
// writes them is not part of the component.
namespace payterms_test {

// Creates CAT_PAGA and TipiPagamenti, with the column types of the management program
// (case-insensitive texts, flags 0/1, money in ten-thousandths). False with a warning on failure.
bool creaTabelle(const QSqlDatabase &db);

// A category row; a null QVariant stands for a Null column.
bool inserisciCategoria(const QSqlDatabase &db, const QVariant &codice, const QString &cat,
                        const QVariant &descrizione, const QVariant &riba = QStringLiteral("NO"));

// A payment type as the suite's programs fill it; every column is written.
struct Tipo
{
    QString codice;
    QVariant descrizione = QString();
    QString cat;
    QVariant catDescr = QString();
    QVariant catRiba = QStringLiteral("NO");
    QVariant nrRate = 1;
    QVariant freqScad = 0;
    QVariant gomFreqScad = 1;
    QVariant inizioScad = 0;
    QVariant gomInizioScad = 1;
    QVariant giornoScad = QStringLiteral("Nessuno");
    QVariant iMese = QString();
    QVariant iiMese = QString();
    QVariant giornoMesiSlittati = QStringLiteral("Nessuno");
    bool slitta = false;
    bool noSabato = false;
    bool noDomenica = false;
    QVariant iva = 0;
    QVariant sconto = 0.0;
    QVariant costo = QVariant::fromValue(Money());
    QVariant freqCosto = 0;
};

bool inserisciTipo(const QSqlDatabase &db, const Tipo &t);

} // namespace payterms_test

namespace payterms_test {

// Four categories and five payment types that the look-up tests share:
//   C1 RIBA30 (SI), C2 RIBA3060 (SI), C3 RIMESSA (NO), C4 BONIFICO (NO);
//   RB30 and RB30FM of RIBA30, RB3060 of RIBA3060, RD of RIMESSA, BB60 of BONIFICO.
bool riempiEsempio(const QSqlDatabase &db);

} // namespace payterms_test
