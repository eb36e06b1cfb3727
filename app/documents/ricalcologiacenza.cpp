#include "app/documents/ricalcologiacenza.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "platform/db/money.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"

#include <QSqlQuery>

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

bool RiconcatenaMovimenti(db::Recordset &movimenti, Money &corrente, Errore *errore)
{
    const int id = movimenti.fieldIndex(QStringLiteral("ID"));
    const int prima = movimenti.fieldIndex(QStringLiteral("QUANTITA_PRECEDENTE"));
    const int mosso = movimenti.fieldIndex(QStringLiteral("QUANTITA_MOVIMENTO"));
    const int dopo = movimenti.fieldIndex(QStringLiteral("QUANTITA_ATTUALE"));
    Q_ASSERT(id >= 0 && prima >= 0 && mosso >= 0 && dopo >= 0);

    QSqlQuery scrittura(movimenti.database());
    bool preparata = false;
    for (bool riga = movimenti.hasCurrentRow(); riga;
         riga = movimenti.moveNext() && movimenti.hasCurrentRow()) {
        const QVariant precedente = movimenti.value(prima);
        const QVariant successiva = movimenti.value(dopo);
        const Money attuale = corrente + QuantitaMagazzino(movimenti.value(mosso));
        if (!precedente.isValid() || !successiva.isValid() || QuantitaMagazzino(precedente) != corrente
            || QuantitaMagazzino(successiva) != attuale) {
            if (!preparata) {
                preparata = scrittura.prepare(QStringLiteral(
                        "UPDATE MAGAZZINO SET QUANTITA_PRECEDENTE=?, QUANTITA_ATTUALE=? WHERE ID=?"));
                if (!preparata)
                    return fallito(errore, Errore(scrittura.lastError()));
            }
            scrittura.bindValue(0, corrente.units());
            scrittura.bindValue(1, attuale.units());
            scrittura.bindValue(2, movimenti.value(id));
            if (!scrittura.exec())
                return fallito(errore, Errore(scrittura.lastError()));
            if (scrittura.numRowsAffected() == 0) {
                return fallito(errore, Errore(0, QStringLiteral("La riga di MAGAZZINO da aggiornare non è "
                                                                "più nel database")));
            }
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
                QStringLiteral("SELECT ID,QUANTITA_PRECEDENTE,QUANTITA_MOVIMENTO,QUANTITA_ATTUALE "
                               "FROM MAGAZZINO WHERE CODICE_ARTICOLO=? AND lDATA>=? "
                               "AND ((lDATA=? AND lORA>=?) OR (lDATA>?)) ORDER BY lDATA, lORA, ID"),
                {codiceArticolo, lData, lData, lOra, lData}});
        if (!movimenti)
            return fallito(errore, causaDi(*ado));
        if (movimenti->hasCurrentRow() && !RiconcatenaMovimenti(*movimenti, corrente, errore))
            return false;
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
