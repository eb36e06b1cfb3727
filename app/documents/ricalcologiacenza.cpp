#include "app/documents/ricalcologiacenza.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/masterdata/limiticampi.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace documents {

SqlFragment NuovoMovimento()
{
    return SqlFragment{QStringLiteral("SELECT * FROM MAGAZZINO WHERE ID=?"), {QVariant()}};
}

Money QuantitaMagazzino(const QVariant &valore)
{
    return db::amountOrZero(valore);
}

bool PrendiArticolo(ADOjet_Conn &ado, const SqlFragment &articolo, std::optional<Money> &giacenza,
                    Errore *errore, QString *ivaCodice)
{
    giacenza.reset();
    SqlFragment query{QStringLiteral("SELECT QUANTITA_DISPONIBILE, IVA_CODICE FROM ARTICOLI_ANAGRAFICA WHERE "),
                      {}};
    if (!ado.LeggiBloccato(query.append(articolo), [&giacenza, ivaCodice](const QSqlQuery &q) {
            giacenza = QuantitaMagazzino(q.value(0));
            if (ivaCodice)
                *ivaCodice = q.value(1).toString();
        }))
        return fallito(errore, causaDi(ado));
    return true;
}

bool LeggiCatena(ADOjet_Conn &ado, const SqlFragment &query, QList<AnelloCatena> &catena, Errore *errore,
                 PresaCatena presa)
{
    catena.clear();
    // The rows come as the engine gives them: a quantity that is no amount stops the chain, as it
    // would be written back re-chained.
    std::optional<Errore> illeggibile;
    const auto importo = [&illeggibile](const QSqlQuery &q, int colonna) {
        QString motivo;
        const std::optional<Money> letto = db::readAmount(q.value(colonna), &motivo);
        if (!letto && !illeggibile)
            illeggibile = Errore(0, q.record().fieldName(colonna).toUpper() + QStringLiteral(": ") + motivo);
        return letto.value_or(Money());
    };
    const auto quantita = [&](const QSqlQuery &q, int colonna) -> std::optional<Money> {
        if (q.value(colonna).isNull())
            return std::nullopt;
        return importo(q, colonna);
    };
    const auto intero = [](const QVariant &v) -> std::optional<qint32> {
        if (v.isNull())
            return std::nullopt;
        return v.toInt();
    };
    const auto riga = [&](const QSqlQuery &q) {
        catena.append(AnelloCatena{q.value(0).toLongLong(), quantita(q, 1), importo(q, 2), quantita(q, 3),
                                   intero(q.value(4)), intero(q.value(5))});
    };
    if (presa == PresaCatena::PerRiga) {
        if (!ado.LeggiBloccato(query, riga))
            return fallito(errore, causaDi(ado));
    } else {
        // The claimed article keeps the other writers out: a plain read, its failure left to the
        // caller's roll-back as a failed write is.
        db::PooledQuery q(ado.database());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db::exec(q, query))
            return fallito(errore, Errore(q.lastError()));
        while (q.next())
            riga(q);
        if (q.lastError().isValid())
            return fallito(errore, Errore(q.lastError()));
    }
    if (illeggibile) {
        catena.clear();
        return fallito(errore, *illeggibile);
    }
    return true;
}

namespace {

// The writes of one re-chain: single rows by ID, and stretches of rows that move alike. Each
// statement is prepared once for the re-chain, and kept for the next one on the server. Rows
// the chain's read left unlocked are claimed by the write itself on the server: a row another
// workstation holds refuses the write at once.
class Scrittura
{
public:
    Scrittura(ADOjet_Conn &ado, PresaCatena presa)
        : m_db(ado.database())
        , m_riga(ado.database())
        , m_tratto(ado.database())
        , m_prende(presa == PresaCatena::PerArticolo
                   && db::engineOf(ado.database()) == db::Engine::PostgreSQL)
    {
    }

    bool riga(qint64 id, Money prima, Money dopo, Errore *errore)
    {
        const QString testo = m_prende
                ? QStringLiteral("UPDATE MAGAZZINO SET QUANTITA_PRECEDENTE=?, QUANTITA_ATTUALE=? "
                                 "WHERE ID=(SELECT ID FROM MAGAZZINO WHERE ID=?%1)")
                          .arg(db::claimClause(m_db, db::Claim::Edit))
                : QStringLiteral("UPDATE MAGAZZINO SET QUANTITA_PRECEDENTE=?, QUANTITA_ATTUALE=? WHERE ID=?");
        return esegui(m_riga, testo, {prima.units(), dopo.units(), id}, 1, errore);
    }

    // The rows of the article from `primo` to `ultimo` in the chain's order, all with both
    // figures known and with a time, move by `diPrima` and `diDopo`.
    bool tratto(const AnelloCatena &primo, const AnelloCatena &ultimo, qsizetype righe, Money diPrima,
                Money diDopo, Errore *errore)
    {
        // The plain bounds on the date let the article's chain index serve the range; the rest
        // places the ends by time and, within one moment, by ID.
        const QString stretto = QStringLiteral(
                "CODICE_ARTICOLO=(SELECT CODICE_ARTICOLO FROM MAGAZZINO WHERE ID=?) "
                "AND ldata>=? AND ldata<=? AND lORA IS NOT NULL "
                "AND (ldata>? OR lORA>? OR (lORA=? AND ID>=?)) "
                "AND (ldata<? OR lORA<? OR (lORA=? AND ID<=?))");
        QVariantList valori{diPrima.units(), diDopo.units()};
        const QVariantList estremi{primo.id,     *primo.data,  *ultimo.data, *primo.data, *primo.ora,
                                   *primo.ora,   primo.id,     *ultimo.data, *ultimo.ora, *ultimo.ora,
                                   ultimo.id};
        QString testo = QStringLiteral("UPDATE MAGAZZINO SET QUANTITA_PRECEDENTE=QUANTITA_PRECEDENTE+?, "
                                       "QUANTITA_ATTUALE=QUANTITA_ATTUALE+? WHERE ")
                + stretto;
        valori += estremi;
        if (!m_prende)
            return esegui(m_tratto, testo, valori, righe, errore);
        // A long stretch is not claimed row by row before its write: the write itself waits at
        // most a moment for a row another workstation holds, and is then refused as a claim is.
        QSqlError rifiuto;
        const std::optional<QString> attesaPrima = db::waitForNoLock(m_db, &rifiuto);
        if (!attesaPrima)
            return fallito(errore, Errore(rifiuto));
        if (!esegui(m_tratto, testo, valori, righe, errore))
            return false;
        if (!db::restoreLockWait(m_db, *attesaPrima, &rifiuto))
            return fallito(errore, Errore(rifiuto));
        return true;
    }

private:
    static bool esegui(db::PooledQuery &q, const QString &testo, const QVariantList &valori, qsizetype righe,
                       Errore *errore)
    {
        if (!db::exec(q, testo, valori))
            return fallito(errore, Errore(q.lastError()));
        if (q.numRowsAffected() != righe) {
            return fallito(errore, Errore(0, QStringLiteral("La riga di MAGAZZINO da aggiornare non è "
                                                            "più nel database")));
        }
        return true;
    }

    const QSqlDatabase m_db;
    db::PooledQuery m_riga, m_tratto;
    const bool m_prende;
};

} // namespace

Errore GiacenzaFuoriScala()
{
    return masterdata::ValoreFuoriScala(QStringLiteral("La quantità disponibile dell'articolo"));
}

bool RiconcatenaMovimenti(ADOjet_Conn &ado, const QList<AnelloCatena> &catena, qsizetype da, Money &corrente,
                          Errore *errore, PresaCatena presa)
{
    Scrittura scrittura(ado, presa);
    // The stretch of rows waiting to be written, that move alike: from `inizio` to `fine`.
    qsizetype inizio = -1, fine = -1;
    Money diPrima, diDopo, primaDelTratto;
    const auto scriviTratto = [&] {
        if (inizio < 0)
            return true;
        const AnelloCatena &primo = catena.at(inizio);
        const bool scritto = inizio == fine
                ? scrittura.riga(primo.id, *primo.prima + diPrima, *primo.dopo + diDopo, errore)
                : scrittura.tratto(primo, catena.at(fine), fine - inizio + 1, diPrima, diDopo, errore);
        if (!scritto)
            corrente = primaDelTratto;
        inizio = fine = -1;
        return scritto;
    };

    for (qsizetype i = da; i < catena.size(); ++i) {
        const AnelloCatena &m = catena.at(i);
        const std::optional<Money> somma = corrente.checkedPlus(m.mosso);
        if (!somma)
            return fallito(errore, GiacenzaFuoriScala());
        const Money attuale = *somma;
        // A stored quantity so far from the right one that the difference does not fit is
        // written row by row.
        const std::optional<Money> scartoPrima = m.prima ? corrente.checkedMinus(*m.prima) : std::nullopt;
        const std::optional<Money> scartoDopo = m.dopo ? attuale.checkedMinus(*m.dopo) : std::nullopt;
        if (m.prima == corrente && m.dopo == attuale) {
            if (!scriviTratto())
                return false;
        } else if (scartoPrima && scartoDopo && m.data && m.ora) {
            const Money spostaPrima = *scartoPrima, spostaDopo = *scartoDopo;
            if (inizio >= 0 && (spostaPrima != diPrima || spostaDopo != diDopo) && !scriviTratto())
                return false;
            if (inizio < 0) {
                inizio = i;
                diPrima = spostaPrima;
                diDopo = spostaDopo;
                primaDelTratto = corrente;
            }
            fine = i;
        } else {
            if (!scriviTratto())
                return false;
            if (!scrittura.riga(m.id, corrente, attuale, errore))
                return false;
        }
        corrente = attuale;
    }
    return scriviTratto();
}

bool PerTrattiDiCatena(ADOjet_Conn &ado, const SqlFragment &primi, const SqlFragment &articolo,
                       const std::function<bool(const QList<AnelloCatena> &)> &tratto, Errore *errore,
                       int righe, PresaCatena presa)
{
    const QString colonne = QStringLiteral("SELECT ID,QUANTITA_PRECEDENTE,QUANTITA_MOVIMENTO,"
                                           "QUANTITA_ATTUALE,ldata,lORA FROM MAGAZZINO WHERE ");
    const QString ordine = QStringLiteral(" ORDER BY ldata, lORA, ID");
    SqlFragment condizione = primi;
    QList<AnelloCatena> catena;
    for (;;) {
        SqlFragment query{colonne, {}};
        query.append(QStringLiteral("(")).append(condizione).append(QStringLiteral(")")).append(ordine);
        query.append(QStringLiteral(" LIMIT ") + QString::number(righe));
        if (!LeggiCatena(ado, query, catena, errore, presa))
            return false;
        if (catena.size() < righe)
            return catena.isEmpty() || tratto(catena);
        if (!catena.last().data) {
            // Conditions without a bound on the date: the rest in one read.
            if (!LeggiCatena(ado, SqlFragment{colonne, {}}.append(condizione).append(ordine), catena, errore,
                             presa))
                return false;
            return catena.isEmpty() || tratto(catena);
        }
        // The last date read may go on past the limit: it comes whole with the next slice.
        const std::optional<qint32> ultimaData = catena.last().data;
        qsizetype fine = catena.size();
        while (fine > 0 && catena.at(fine - 1).data == ultimaData)
            --fine;
        SqlFragment seguenti{QStringLiteral("("), {}};
        seguenti.append(articolo);
        if (fine > 0) {
            catena.resize(fine);
            seguenti.append(QStringLiteral(") AND ldata>=?"));
        } else {
            // One date fills the whole slice: that date is read whole on its own.
            SqlFragment data{colonne, {}};
            data.append(QStringLiteral("(")).append(condizione).append(QStringLiteral(") AND ldata=?"));
            data.values.append(*ultimaData);
            if (!LeggiCatena(ado, data.append(ordine), catena, errore, presa))
                return false;
            seguenti.append(QStringLiteral(") AND ldata>?"));
        }
        seguenti.values.append(*ultimaData);
        if (!tratto(catena))
            return false;
        condizione = seguenti;
    }
}

bool RicalcolaGiacenzaArticolo(const QString &codiceArticolo, qint32 lData, qint32 lOra, Errore *errore,
                               std::optional<Money> *giacenzaDopo, QString *ivaArticolo)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return fallito(errore, connessioneNulla());

    // The article first: while it is claimed no other workstation writes its chain.
    std::optional<Money> giacenza;
    if (!PrendiArticolo(*ado, SqlFragment{QStringLiteral("CODICE=?"), {codiceArticolo}}, giacenza, errore,
                        ivaArticolo))
        return false;
    const PresaCatena presa = giacenza ? PresaCatena::PerArticolo : PresaCatena::PerRiga;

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
            return fallito(errore, causaDi(ado));
        if (precedente->hasCurrentRow())
            corrente = QuantitaMagazzino(precedente->value(QStringLiteral("QUANTITA_ATTUALE")));
    }

    // Every movement from the moment on, the one at the moment itself included, oldest first.
    const SqlFragment movimentiArticolo{QStringLiteral("CODICE_ARTICOLO=?"), {codiceArticolo}};
    const SqlFragment primi{
            QStringLiteral("CODICE_ARTICOLO=? AND lDATA>=? AND ((lDATA=? AND lORA>=?) OR (lDATA>?))"),
            {codiceArticolo, lData, lData, lOra, lData}};
    if (!PerTrattiDiCatena(
                *ado, primi, movimentiArticolo,
                [&](const QList<AnelloCatena> &tratto) {
                    return RiconcatenaMovimenti(*ado, tratto, 0, corrente, errore, presa);
                },
                errore, MovimentiPerLettura, presa))
        return false;

    // The article's stock on hand follows its latest movement.
    if (giacenzaDopo)
        *giacenzaDopo = giacenza ? std::optional<Money>(corrente) : std::nullopt;
    if (!giacenza || *giacenza == corrente)
        return true;
    db::PooledQuery scrivi(ado->database());
    const QString aggiorna
            = QStringLiteral("UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=? WHERE CODICE=?");
    if (!db::exec(scrivi, aggiorna, {corrente.units(), codiceArticolo}))
        return fallito(errore, Errore(scrivi.lastError()));
    return true;
}

} // namespace documents
