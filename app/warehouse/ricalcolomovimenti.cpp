#include "app/warehouse/ricalcolomovimenti.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/documents/ricalcologiacenza.h"
#include "platform/db/money.h"

namespace warehouse {

std::optional<Errore> RicalcolaQuantitaMovimenti(qint64 idMovimento, bool eliminazione)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return connessioneNulla();
    // The starting movement comes first: later moments, and within its own moment the
    // movements written after it (the chain's order by ID). The date repeated as a plain bound
    // lets the engine start at the moment in the article's chain index instead of reading the
    // whole chain.
    const QString moment = QStringLiteral("(SELECT %1 FROM MAGAZZINO WHERE ID=?)");
    const QString codice = moment.arg(QStringLiteral("CODICE_ARTICOLO"));
    const SqlFragment primi{
        QStringLiteral("CODICE_ARTICOLO = %3 AND ldata >= %1 AND "
                       "(ldata > %1 OR (ldata = %1 AND (lORA > %2 OR (lORA = %2 AND ID >= ?))))")
            .arg(moment.arg(QStringLiteral("ldata")), moment.arg(QStringLiteral("lORA")), codice),
        {idMovimento, idMovimento, idMovimento, idMovimento, idMovimento, idMovimento, idMovimento}};
    const SqlFragment articolo{QStringLiteral("CODICE_ARTICOLO = ") + codice, {idMovimento}};
    Errore errore;
    bool primo = true;
    Money corrente;
    const bool fatto = documents::PerTrattiDiCatena(
            *ado, primi, articolo,
            [&](const QList<documents::AnelloCatena> &tratto) {
                qsizetype da = 0;
                if (primo) {
                    primo = false;
                    const std::optional<Money> partenza = eliminazione ? tratto.first().prima
                                                                       : tratto.first().dopo;
                    corrente = partenza.value_or(Money());
                    da = 1;
                }
                return documents::RiconcatenaMovimenti(*ado, tratto, da, corrente, &errore);
            },
            &errore);
    if (!fatto)
        return errore;
    return std::nullopt;
}

} // namespace warehouse
