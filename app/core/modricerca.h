#pragma once

#include "platform/db/sqlfragment.h"

#include <QList>
#include <QString>

#include <stdexcept>

// Search conditions of the search and filter windows: one criterion (an operator word
// such as "Uguale a" or "Intervallo", a column, the typed value) becomes one SQL condition
// with its value bound, and the conditions of a window join into a WHERE clause.
// The column is SQL written by the caller, never by the user.
namespace core {

// A value that cannot be read as the criterion needs (an amount that is not a number,
// a whole-number criterion that is neither a number nor a date). The caller shows it in
// its error box (number and description) and keeps its previous filter.
class ValoreNonValidoRicerca : public std::runtime_error
{
public:
    explicit ValoreNonValidoRicerca(const QString &valore);

    // The number and Italian text of the platform's conversion failure.
    int numero() const { return 13; }
    QString descrizione() const { return QStringLiteral("Tipo non corrispondente"); }
    QString valore() const { return m_valore; }

private:
    QString m_valore;
};

// Text columns: "Uguale a", "Inizia con", "Simile a", "Diverso da", "Non contiene".
// The value is literal: '%' and '_' typed by the user match themselves.
SqlFragment CondizioneTesto(const QString &operatore, const QString &campo, const QString &valore);

// Amount columns (stored as ten-thousandths): "Uguale a", "Fino a", "Partire da", and
// "Simile a", which looks for the typed amount inside the amount written with a decimal
// point and only the decimals it needs (12,5 finds 12.5, 112.5 and 12.55).
// Throws ValoreNonValidoRicerca when the value is not an amount, whatever the operator.
SqlFragment CondizioneValuta(const QString &operatore, const QString &campo, const QString &valore);

// Whole-number columns: "Uguale a", "Fino a", "Partire da", "Intervallo". A value that
// reads as a date becomes its day number counted from 30/12/1899. Throws ValoreNonValidoRicerca
// when a value it needs is neither a whole number nor a date.
SqlFragment CondizioneIntero(const QString &operatore, const QString &campo, const QString &valore1,
                             const QString &valore2);

// yyyymmdd date columns: "Uguale a", "Fino a", "Partire da", "Intervallo"; a text that is
// not a date counts as 0.
SqlFragment CondizioneData(const QString &operatore, const QString &campo, const QString &data1,
                           const QString &data2);

// " WHERE c1 AND c2 ..." with the values in order; empty when there is no condition.
// Empty conditions are left out.
SqlFragment ComponiWhere(const QList<SqlFragment> &condizioni);

} // namespace core
