#pragma once

#include <QString>

// The texts with which the payment-terms panel tells a payment type in words. Comparisons are
// exact, letter case included: a value written otherwise gets the text of "anything else".
namespace mkMarnokPagamenti::frasi {

// The category's bank-receipt flag ("SI", "NO"; anything else: no sentence).
QString riba(const QString &flag);
// The unit after a number of days (unit 0) or months (any other unit).
QString unita(int unit, int number);
// What follows the due day: "Nessuno", "Fine Mese" or a day of the month.
QString suffissoGiorno(const QString &giorno);
// The day the shifted deadlines move to, as shown.
QString giornoMesiSlittati(const QString &giorno);
QString slittamento(bool slittaSuSlittate);
// The week-end sentence, as worded when Saturday's flag is the one just set...
QString weekEndDaSabato(bool noSabato, bool noDomenica);
// ... and when Sunday's is: the two do not word every case alike.
QString weekEndDaDomenica(bool noDomenica, bool noSabato);
// Where the VAT goes, 0 to 4 (any other value reads as 0).
QString iva(int value);

} // namespace mkMarnokPagamenti::frasi
