/*
 * Registers the three warehouse list forms and holds what they share: one static table of print
 * callbacks, an SQL builder for rounded products of amount columns, and conversions of summed
 * query values into Money and display text.
 */
#include "app/warehouse/registralistemagazzino.h"

#include "app/core/finestre.h"
#include "app/warehouse/frmmagazzinomovimenti.h"
#include "app/warehouse/frmmagazzinosituazione.h"
#include "app/warehouse/frmmagazzinosottoscorta.h"
#include "platform/db/recordset.h"

namespace warehouse {

ServiziListeMagazzino &serviziListeMagazzino()
{
    static ServiziListeMagazzino servizi;
    return servizi;
}

void RegistraListeMagazzino()
{
    core::registerForm(QStringLiteral("frmMagazzinoMovimenti"),
                       [] { return new frmMagazzinoMovimenti; });
    core::registerForm(QStringLiteral("frmMagazzinoSottoscorta"),
                       [] { return new frmMagazzinoSottoscorta; });
    core::registerForm(QStringLiteral("frmMagazzinoSituazione"),
                       [] { return new frmMagazzinoSituazione; });
}

QString ProdottoSql(const QString &a, const QString &b, int decimals)
{
    // The exact product has eight decimals; keep `decimals` of them, then back to four.
    qint64 divisore = 10000;
    // Each decimal kept below four multiplies the divisor by ten: 2 decimals give divisore
    // 1,000,000 and ritorno 100, while 4 or more leave 10000 and 1.
    for (int i = decimals; i < 4; ++i)
        divisore *= 10;
    const qint64 ritorno = divisore / 10000;
    const QString p = QStringLiteral("(COALESCE(%1,0)*COALESCE(%2,0))").arg(a, b);
    // With integer division truncating toward zero, adding half before dividing rounds halves away
    // from zero on both signs: p = -123456789 gives -((500000+123456789)/1000000)*100 = -12300.
    return QStringLiteral("(CASE WHEN %1 >= 0 THEN (%1 + %2) / %3 ELSE -((%2 - %1) / %3) END * %4)")
        .arg(p)
        .arg(divisore / 2)
        .arg(divisore)
        .arg(ritorno);
}

// The recordset reads these columns as money: a value that is no amount failed its query.
static Money importo(const QVariant &v)
{
    return db::amountOrZero(v);
}

Money DaSommaProdotti(const QVariant &somma, qint64 divisore)
{
    return importo(somma).dividedBy(divisore, Money::Rounding::HalfEven);
}

Money DaSomma(const QVariant &somma)
{
    return importo(somma);
}

QString TestoNumero(Money valore)
{
    return valore.toSqlText().replace(u'.', u',');
}

QString TestoImporto(Money valore)
{
    return valore.toString(2, Money::Rounding::HalfAwayFromZero);
}

} // namespace warehouse
