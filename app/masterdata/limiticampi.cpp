/*
 * Applies the amount bounds to euro boxes and words the refusal of a computed value beyond them;
 * ValoreTroppoGrande shows the text that ValoreFuoriScala builds.
 */
#include "app/masterdata/limiticampi.h"

#include "app/core/caldeno.h"
#include "platform/ui/prompter.h"
#include "platform/widgets/txteuroqv.h"

namespace masterdata {

void Limita(widgets::txtEuroQV *box, Money massimo)
{
    // A box that shows any decimals (-1) takes the four an amount has.
    const int decimali = box->nrdecimali() < 0 ? 4 : box->nrdecimali();
    // passo is 10 raised to the number of decimals the box drops. With two decimals it is 100, so
    // 99'999'999'999 units become 99'999'999'900, which is 9.999.999,99.
    qint64 passo = 1;
    for (int i = decimali; i < 4; ++i)
        passo *= 10;
    box->setMassimo(Money::fromUnits(massimo.units() - massimo.units() % passo));
}

void ValoreTroppoGrande(const QString &cosa)
{
    platform::MsgBox(ValoreFuoriScala(cosa).descrizione, platform::MsgButtons::OkOnly,
                     platform::MsgIcon::Exclamation);
}

Errore ValoreFuoriScala(const QString &cosa)
{
    return Errore(0, cosa + QStringLiteral(" sarebbe troppo grande: l'operazione è annullata!"));
}

} // namespace masterdata
