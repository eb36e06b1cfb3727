#pragma once

#include "platform/db/money.h"
#include "platform/db/sqlfragment.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace warehouse {

// The under-stock print's summary, worked out by the list from its own filter: the reorder
// cost net, its VAT at each article's rate and the gross ("€ 1.234,56"), the number of
// articles and of pieces to reorder.
struct RiepilogoSottoscorta
{
    QString imponibile;
    QString iva;
    QString totale;
    QString nrRighe;
    QString nrArticoli;
};

// The warehouse lists' prints, filled at start-up by the reports module; an empty entry does
// nothing.
// Each receives the list's current condition: the under-stock list's whole WHERE clause,
// the stock situation's run of " AND ..." conditions after its fixed one.
struct ServiziListeMagazzino
{
    std::function<void(const SqlFragment &filtro, const RiepilogoSottoscorta &riepilogo)>
        StampaSottoscorta;
    std::function<void(const SqlFragment &filtro)> StampaSituazione;
    std::function<void(const SqlFragment &filtro)> StampaSituazioneCategorie;
    std::function<void(const SqlFragment &filtro)> StampaSituazioneFornitori;
};

ServiziListeMagazzino &serviziListeMagazzino();

// Registers frmMagazzinoMovimenti, frmMagazzinoSottoscorta and frmMagazzinoSituazione.
void RegistraListeMagazzino();

// What the lists share.

// The status-bar text every warehouse list shows while it loads.
inline constexpr char TestoCaricamento[] = "Movimenti Articoli";

// SQL for the product of two amount columns (ten-thousandths each) brought back to
// ten-thousandths after rounding to `decimals` decimals, halves away from zero, as the
// list's formatted amounts are.
QString ProdottoSql(const QString &a, const QString &b, int decimals = 4);

// The sums below are read from columns the recordset types as money (a table's amount
// columns, or RecordsetOptions::columnTypes for computed ones).
// A sum of products of two amount columns (units of 10^-8), as an amount: halves to even.
// `divisore` brings it back to ten-thousandths (more when a percent rate was multiplied in).
Money DaSommaProdotti(const QVariant &somma, qint64 divisore = Money::Scale);
// A sum of one amount column (ten-thousandths) as an amount; Null gives 0.
Money DaSomma(const QVariant &somma);
// An amount or quantity as a plain number ("12", "-2,5"), as a label shows a number.
QString TestoNumero(Money valore);
// "#,##0.00".
QString TestoImporto(Money valore);

} // namespace warehouse
