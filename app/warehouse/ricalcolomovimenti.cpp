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
    // from its one table: on the server its rows are then claimed as they are read, and a row
    // another workstation holds refuses the re-chain at once instead of leaving its write
    // waiting for that workstation.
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
    // The starting movement comes first: later moments, and within its own moment the
    // movements written after it (the chain's order by ID).
    const SqlFragment primi{
        QStringLiteral("CODICE_ARTICOLO = ? AND ldata >= ? AND "
                       "(ldata > ? OR (ldata = ? AND (lORA > ? OR (lORA = ? AND ID >= ?))))"),
        {codice, data, data, data, ora, ora, idMovimento}};
    const SqlFragment articolo{QStringLiteral("CODICE_ARTICOLO = ?"), {codice}};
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
