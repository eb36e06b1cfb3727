#include "app/warehouse/ricalcolomovimenti.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/documents/ricalcologiacenza.h"
#include "platform/db/money.h"

namespace warehouse {

std::optional<Errore> RicalcolaQuantitaMovimenti(qint64 idMovimento, bool eliminazione)
{
    ADOjet_Conn *ado = Generale::ado();
    if (!ado)
        return connessioneNulla();
    // The starting movement comes first: later moments, and within its own moment the
    // movements written after it (the chain's order by ID). The date repeated as a plain bound
    // lets the engine start at the moment in the article's chain index instead of reading the
    // whole chain.
    const QString moment = QStringLiteral("(SELECT %1 FROM MAGAZZINO WHERE ID=?)");
    const SqlFragment query{
        QStringLiteral("SELECT ID, QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, QUANTITA_ATTUALE, ldata, lORA "
                       "From MAGAZZINO WHERE "
                       "CODICE_ARTICOLO = (SELECT CODICE_ARTICOLO FROM MAGAZZINO WHERE ID=?) AND ldata >= %1 AND "
                       "(ldata > %1 OR (ldata = %1 AND (lORA > %2 OR (lORA = %2 AND ID >= ?)))) "
                       "ORDER BY ldata, lORA, ID")
            .arg(moment.arg(QStringLiteral("ldata")), moment.arg(QStringLiteral("lORA"))),
        {idMovimento, idMovimento, idMovimento, idMovimento, idMovimento, idMovimento, idMovimento}};
    QList<documents::AnelloCatena> catena;
    Errore errore;
    if (!documents::LeggiCatena(*ado, query, catena, &errore))
        return errore;
    if (catena.isEmpty())
        return std::nullopt; // no movement with that ID
    const std::optional<Money> partenza = eliminazione ? catena.first().prima : catena.first().dopo;
    Money corrente = partenza.value_or(Money());
    if (!documents::RiconcatenaMovimenti(*ado, catena, 1, corrente, &errore))
        return errore;
    return std::nullopt;
}

} // namespace warehouse
