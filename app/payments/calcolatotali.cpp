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
    // 100 times the VAT, so nothing is rounded before the group's total.
    std::optional<qint64> ivaPerCento;
};

// Halves away from zero, as the database's formatting rounds the group's VAT.
qint64 dividiArrotondando(qint64 numeratore, qint64 divisore)
{
    const qint64 resto = numeratore % divisore;
    qint64 quoziente = numeratore / divisore;
    if (2 * (resto < 0 ? -resto : resto) >= divisore)
        quoziente += numeratore < 0 ? -1 : 1;
    return quoziente;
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
            t.imponibile += *r.prezzoRiga;
        if (r.costoRiga)
            t.costo = t.costo.value_or(Money()) + *r.costoRiga;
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
            it->imponibile = it->imponibile.value_or(Money()) + *r.prezzoRiga;
            it->ivaPerCento = it->ivaPerCento.value_or(0) + r.prezzoRiga->units() * *r.ivaAliquota;
        }
    }
    for (Gruppo &g : gruppi) {
        if (g.imponibile) {
            // Millionths to cents, then cents to ten-thousandths.
            g.riga.importoIva = Money::fromUnits(dividiArrotondando(*g.ivaPerCento, 10000) * 100);
            g.riga.imponibile = importo(*g.imponibile);
            g.riga.iva = importo(g.riga.importoIva);
        }
        t.totaleIva += g.riga.importoIva;
        t.legenda.append(g.riga);
    }
    t.totaleDocumento = t.imponibile + t.totaleIva;
    return t;
}

} // namespace payments
