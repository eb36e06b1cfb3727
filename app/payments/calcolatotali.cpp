#include "app/payments/calcolatotali.h"

#include <QMap>
#include <QStringList>

namespace payments {

namespace {

QString importo(Money valore)
{
    return valore.toString(2, Money::Rounding::HalfAwayFromZero);
}

// The sort and grouping key of a text column: Null before every text, texts ignoring case.
QString chiaveTesto(const std::optional<QString> &testo)
{
    return testo ? QStringLiteral("1") + testo->toCaseFolded() : QStringLiteral("0");
}

struct Gruppo
{
    RigaLegendaIva riga;
    std::optional<Money> imponibile;
    // Σ price × rate in millionths of a unit: price (ten-thousandths) times a whole rate is
    // 100 times the VAT, so nothing is rounded before the group's total. Wider than an
    // amount: a price near the range's end times a rate does not fit in 64 bits.
    std::optional<__int128> ivaPerCento;
};

// Halves away from zero, as the database's formatting rounds the group's VAT.
__int128 dividiArrotondando(__int128 numeratore, qint64 divisore)
{
    const __int128 resto = numeratore % divisore;
    __int128 quoziente = numeratore / divisore;
    if (2 * (resto < 0 ? -resto : resto) >= divisore)
        quoziente += numeratore < 0 ? -1 : 1;
    return quoziente;
}

// a += b, or the totals marked out of range when the sum does not fit.
void aggiungi(Money &a, Money b, TotaliDocumento &t)
{
    if (const std::optional<Money> somma = a.checkedPlus(b))
        a = *somma;
    else
        t.fuoriScala = true;
}

} // namespace

QString TotaliDocumento::testoImponibile() const
{
    return importo(imponibile);
}

QString TotaliDocumento::testoCosto() const
{
    return costo ? importo(*costo) : QStringLiteral("0");
}

QString TotaliDocumento::testoTotaleIva() const
{
    return importo(totaleIva);
}

QString TotaliDocumento::testoTotaleDocumento() const
{
    return importo(totaleDocumento);
}

TotaliDocumento CalcolaTotali(const QList<RigaImporti> &righe)
{
    TotaliDocumento t;
    QMap<QStringList, Gruppo> gruppi; // ordered by code, description, rate
    for (const RigaImporti &r : righe) {
        if (r.prezzoRiga)
            aggiungi(t.imponibile, *r.prezzoRiga, t);
        if (r.costoRiga) {
            t.costo = t.costo.value_or(Money());
            aggiungi(*t.costo, *r.costoRiga, t);
        }
        if (!r.ivaAliquota)
            continue;
        // The rate's key sorts numerically, negative rates first.
        const QStringList chiave{chiaveTesto(r.ivaCodice), chiaveTesto(r.ivaDescrizione),
                                 QString::number(qint64(*r.ivaAliquota) + (qint64(1) << 40))};
        auto it = gruppi.find(chiave);
        if (it == gruppi.end()) {
            Gruppo g;
            g.riga.codice = r.ivaCodice.value_or(QString());
            g.riga.descrizione = r.ivaDescrizione.value_or(QString());
            g.riga.aliquota = QString::number(*r.ivaAliquota) + QStringLiteral(" %");
            it = gruppi.insert(chiave, g);
        }
        if (r.prezzoRiga) {
            it->imponibile = it->imponibile.value_or(Money());
            aggiungi(*it->imponibile, *r.prezzoRiga, t);
            it->ivaPerCento
                    = it->ivaPerCento.value_or(0) + __int128(r.prezzoRiga->units()) * *r.ivaAliquota;
        }
    }
    for (Gruppo &g : gruppi) {
        if (g.imponibile) {
            // Millionths to cents, then cents to ten-thousandths.
            const __int128 iva = dividiArrotondando(*g.ivaPerCento, 10000) * 100;
            if (iva > Money::MaxUnits || iva < -Money::MaxUnits)
                t.fuoriScala = true;
            else
                g.riga.importoIva = Money::fromUnits(qint64(iva));
            g.riga.imponibile = importo(*g.imponibile);
            g.riga.iva = importo(g.riga.importoIva);
        }
        aggiungi(t.totaleIva, g.riga.importoIva, t);
        t.legenda.append(g.riga);
    }
    t.totaleDocumento = t.imponibile;
    aggiungi(t.totaleDocumento, t.totaleIva, t);
    return t;
}

} // namespace payments
