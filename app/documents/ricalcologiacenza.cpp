#include "app/documents/ricalcologiacenza.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"

#include <memory>

namespace modDocumenti {

namespace {

bool fallito(Errore *errore, const Errore &causa)
{
    if (errore)
        *errore = causa;
    return false;
}

Errore causaDi(ADOjet_Conn &ado)
{
    return ado.lastError().value_or(Errore(0, QStringLiteral("Recordset non disponibile")));
}

} // namespace

Money QuantitaMagazzino(const QVariant &valore)
{
    const std::optional<Money> letto = Money::fromDatabase(valore);
    Q_ASSERT(letto);
    return letto.value_or(Money());
}

bool RiconcatenaMovimenti(db::Recordset &movimenti, Money &corrente)
{
    const QString prima = QStringLiteral("QUANTITA_PRECEDENTE");
    const QString dopo = QStringLiteral("QUANTITA_ATTUALE");
    const QString mosso = QStringLiteral("QUANTITA_MOVIMENTO");
    for (bool riga = movimenti.hasCurrentRow(); riga;
         riga = movimenti.moveNext() && movimenti.hasCurrentRow()) {
        const Money attuale = corrente + QuantitaMagazzino(movimenti.value(mosso));
        if (movimenti.isNull(prima) || movimenti.isNull(dopo)
            || QuantitaMagazzino(movimenti.value(prima)) != corrente
            || QuantitaMagazzino(movimenti.value(dopo)) != attuale) {
            if (!movimenti.setValue(prima, QVariant::fromValue(corrente))
                || !movimenti.setValue(dopo, QVariant::fromValue(attuale)) || !movimenti.update())
                return false;
        }
        corrente = attuale;
    }
    return true;
}

bool RicalcolaGiacenzaArticolo(const QString &codiceArticolo, qint32 lData, qint32 lOra, Errore *errore)
{
    ADOjet_Conn *ado = Generale::ado();
    if (!ado)
        return fallito(errore, Errore(0, QStringLiteral("Connessione nulla!")));

    // The quantity after the article's latest movement strictly before the moment. Both reads
    // repeat the date as a plain bound so that the engine reads only that stretch of the
    // article's chain in its index instead of the whole chain.
    Money corrente;
    {
        std::unique_ptr<db::Recordset> precedente = ado->Recordset(
                SqlFragment{QStringLiteral("SELECT QUANTITA_ATTUALE FROM MAGAZZINO WHERE CODICE_ARTICOLO=? AND lDATA<=? "
                                           "AND ((lDATA=? AND lORA<?) OR (lDATA<?)) "
                                           "ORDER BY lDATA DESC, lORA DESC, ID DESC LIMIT 1"),
                            {codiceArticolo, lData, lData, lOra, lData}},
                false);
        if (!precedente)
            return fallito(errore, causaDi(*ado));
        if (precedente->hasCurrentRow())
            corrente = QuantitaMagazzino(precedente->value(QStringLiteral("QUANTITA_ATTUALE")));
    }

    // Every movement from the moment on, the one at the moment itself included, oldest first.
    {
        std::unique_ptr<db::Recordset> movimenti = ado->RSLockHIDE(SqlFragment{
                QStringLiteral("SELECT ID,QUANTITA_PRECEDENTE,QUANTITA_MOVIMENTO,QUANTITA_ATTUALE,"
                               "TIPO_MOVIMENTO FROM MAGAZZINO WHERE CODICE_ARTICOLO=? AND lDATA>=? "
                               "AND ((lDATA=? AND lORA>=?) OR (lDATA>?)) ORDER BY lDATA, lORA, ID"),
                {codiceArticolo, lData, lData, lOra, lData}});
        if (!movimenti)
            return fallito(errore, causaDi(*ado));
        if (movimenti->moveFirst() && movimenti->hasCurrentRow()
            && !RiconcatenaMovimenti(*movimenti, corrente))
            return fallito(errore, Errore(movimenti->lastError()));
    }

    // The article's stock on hand follows its latest movement.
    std::unique_ptr<db::Recordset> articolo = ado->RSLock(SqlFragment{
            QStringLiteral("SELECT CODICE,QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA WHERE CODICE=?"),
            {codiceArticolo}});
    if (!articolo)
        return fallito(errore, causaDi(*ado));
    if (articolo->hasCurrentRow()) {
        if (!articolo->setValue(QStringLiteral("QUANTITA_DISPONIBILE"), QVariant::fromValue(corrente))
            || !articolo->update())
            return fallito(errore, Errore(articolo->lastError()));
    }
    return true;
}

} // namespace modDocumenti
