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

bool LeggiCatena(ADOjet_Conn &ado, const SqlFragment &query, QList<AnelloCatena> &catena, Errore *errore)
{
    catena.clear();
    const auto quantita = [](const QVariant &v) -> std::optional<Money> {
        if (v.isNull())
            return std::nullopt;
        return QuantitaMagazzino(v);
    };
    const bool letta = ado.LeggiBloccato(query, [&](const QSqlQuery &q) {
        catena.append(AnelloCatena{q.value(0).toLongLong(), quantita(q.value(1)), QuantitaMagazzino(q.value(2)),
                                   quantita(q.value(3))});
    });
    return letta || fallito(errore, causaDi(ado));
}

bool RiconcatenaMovimenti(ADOjet_Conn &ado, const QList<AnelloCatena> &catena, qsizetype da, Money &corrente,
                          Errore *errore)
{
    QSqlQuery scrittura(ado.database());
    bool preparata = false;
    for (qsizetype i = da; i < catena.size(); ++i) {
        const AnelloCatena &m = catena.at(i);
        const Money attuale = corrente + m.mosso;
        if (m.prima != corrente || m.dopo != attuale) {
            if (!preparata) {
                preparata = scrittura.prepare(QStringLiteral(
                        "UPDATE MAGAZZINO SET QUANTITA_PRECEDENTE=?, QUANTITA_ATTUALE=? WHERE ID=?"));
                if (!preparata)
                    return fallito(errore, Errore(scrittura.lastError()));
            }
            scrittura.bindValue(0, corrente.units());
            scrittura.bindValue(1, attuale.units());
            scrittura.bindValue(2, m.id);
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
        QList<AnelloCatena> catena;
        if (!LeggiCatena(*ado,
                         SqlFragment{QStringLiteral("SELECT ID,QUANTITA_PRECEDENTE,QUANTITA_MOVIMENTO,QUANTITA_ATTUALE "
                                                    "FROM MAGAZZINO WHERE CODICE_ARTICOLO=? AND lDATA>=? "
                                                    "AND ((lDATA=? AND lORA>=?) OR (lDATA>?)) ORDER BY lDATA, lORA, ID"),
                                     {codiceArticolo, lData, lData, lOra, lData}},
                         catena, errore)
            || !RiconcatenaMovimenti(*ado, catena, 0, corrente, errore))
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
