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
    // The starting movement's article and moment are read first, so that the chain is read
    // from its one table once the article is claimed.
    std::unique_ptr<db::Recordset> partenza = ado->Recordset(
            SqlFragment{QStringLiteral("SELECT CODICE_ARTICOLO,ldata,lORA FROM MAGAZZINO WHERE ID=?"),
                        {idMovimento}},
            false);
    if (!partenza)
        return causaDi(ado);
    if (!partenza->hasCurrentRow())
        return std::nullopt;
    const QVariant codice = partenza->value(QStringLiteral("CODICE_ARTICOLO"));
    const QVariant data = partenza->value(QStringLiteral("ldata"));
    const QVariant ora = partenza->value(QStringLiteral("lORA"));
    partenza.reset();
    // Every writer of the chain claims the article first: another workstation's is refused at
    // once, and the chain is then read without locks.
    Errore errore;
    std::optional<Money> giacenza;
    const SqlFragment codiceArticolo{QStringLiteral("CODICE=?"), {codice}};
    if (!documents::PrendiArticolo(*ado, codiceArticolo, giacenza, &errore))
        return errore;
    const documents::PresaCatena presa
            = giacenza ? documents::PresaCatena::PerArticolo : documents::PresaCatena::PerRiga;
    // The starting movement comes first: later moments, and within its own moment the
    // movements written after it (the chain's order by ID).
    const SqlFragment primi{
        QStringLiteral("CODICE_ARTICOLO = ? AND ldata >= ? AND "
                       "(ldata > ? OR (ldata = ? AND (lORA > ? OR (lORA = ? AND ID >= ?))))"),
        {codice, data, data, data, ora, ora, idMovimento}};
    const SqlFragment articolo{QStringLiteral("CODICE_ARTICOLO = ?"), {codice}};
    bool primo = true, perso = false;
    Money corrente;
    const bool fatto = documents::PerTrattiDiCatena(
            *ado, primi, articolo,
            [&](const QList<documents::AnelloCatena> &tratto) {
                qsizetype da = 0;
                if (primo) {
                    primo = false;
                    // Deleted by another workstation before the claim: nothing to re-chain.
                    perso = tratto.first().id != idMovimento;
                    if (perso)
                        return true;
                    const std::optional<Money> inizio = eliminazione ? tratto.first().prima
                                                                     : tratto.first().dopo;
                    corrente = inizio.value_or(Money());
                    da = 1;
                }
                return perso || documents::RiconcatenaMovimenti(*ado, tratto, da, corrente, &errore, presa);
            },
            &errore, documents::MovimentiPerLettura, presa);
    if (!fatto)
        return errore;
    return std::nullopt;
}

} // namespace warehouse
