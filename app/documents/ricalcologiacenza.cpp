#include "app/documents/ricalcologiacenza.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"

#include <memory>

namespace modDocumenti {

namespace {

Money quantita(const QVariant &valore)
{
    // A quantity column: the recordset reads it as money, a value that is no amount failed its query.
    const std::optional<Money> letto = Money::fromDatabase(valore);
    Q_ASSERT(letto);
    return letto.value_or(Money());
}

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

bool RicalcolaGiacenzaArticolo(const QString &codiceArticolo, qint32 lData, qint32 lOra, Errore *errore)
{
    ADOjet_Conn *ado = Generale::ado();
    if (!ado)
        return fallito(errore, Errore(0, QStringLiteral("Connessione nulla!")));

    // The quantity after the article's latest movement strictly before the moment.
    Money corrente;
    {
        std::unique_ptr<db::Recordset> precedente = ado->Recordset(
                SqlFragment{QStringLiteral("SELECT QUANTITA_ATTUALE FROM MAGAZZINO WHERE CODICE_ARTICOLO=? "
                                           "AND ((lDATA=? AND lORA<?) OR (lDATA<?)) "
                                           "ORDER BY lDATA DESC, lORA DESC, ID DESC LIMIT 1"),
                            {codiceArticolo, lData, lOra, lData}},
                false);
        if (!precedente)
            return fallito(errore, causaDi(*ado));
        if (precedente->hasCurrentRow())
            corrente = quantita(precedente->value(QStringLiteral("QUANTITA_ATTUALE")));
    }

    // Every movement from the moment on, the one at the moment itself included, oldest first.
    {
        std::unique_ptr<db::Recordset> movimenti = ado->RSLockHIDE(SqlFragment{
                QStringLiteral("SELECT ID,QUANTITA_PRECEDENTE,QUANTITA_MOVIMENTO,QUANTITA_ATTUALE,"
                               "TIPO_MOVIMENTO FROM MAGAZZINO WHERE CODICE_ARTICOLO=? "
                               "AND ((lDATA=? AND lORA>=?) OR (lDATA>?)) ORDER BY lDATA, lORA, ID"),
                {codiceArticolo, lData, lOra, lData}});
        if (!movimenti)
            return fallito(errore, causaDi(*ado));
        // The sign of a movement is in its quantity: its kind is not consulted. Rows whose
        // figures already follow are left as they are.
        for (bool riga = movimenti->moveFirst(); riga && movimenti->hasCurrentRow();
             riga = movimenti->moveNext()) {
            const Money dopo = corrente + quantita(movimenti->value(QStringLiteral("QUANTITA_MOVIMENTO")));
            if (quantita(movimenti->value(QStringLiteral("QUANTITA_PRECEDENTE"))) != corrente
                || quantita(movimenti->value(QStringLiteral("QUANTITA_ATTUALE"))) != dopo
                || movimenti->isNull(QStringLiteral("QUANTITA_PRECEDENTE"))
                || movimenti->isNull(QStringLiteral("QUANTITA_ATTUALE"))) {
                if (!movimenti->setValue(QStringLiteral("QUANTITA_PRECEDENTE"),
                                         QVariant::fromValue(corrente))
                    || !movimenti->setValue(QStringLiteral("QUANTITA_ATTUALE"), QVariant::fromValue(dopo))
                    || !movimenti->update())
                    return fallito(errore, Errore(movimenti->lastError()));
            }
            corrente = dopo;
        }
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
