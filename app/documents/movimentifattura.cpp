#include "app/documents/movimentifattura.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/documents/ricalcologiacenza.h"
#include "platform/db/connection.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/query.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"

#include <QSqlQuery>

#include <memory>

namespace documents {

namespace {

Esito<> ricalcola(const QString &articolo, qint32 lData, qint32 lOra)
{
    Errore causa;
    if (!RicalcolaGiacenzaArticolo(articolo, lData, lOra, &causa))
        return causa;
    return {};
}

bool sulServer(const ADOjet_Conn &ado)
{
    return db::engineOf(ado.database()) == db::Engine::PostgreSQL;
}

// The movement of an invoice line, and its article's stock on hand.
struct MovimentoRiga
{
    qint64 id = 0;
    QString articolo;
    qint32 lData = 0;
    qint32 lOra = 0;
    Money disponibile;
};

// Claims the article of the line's movement before anything of its chain, as every writer of
// the chain does, and reads the movement without claiming it: on the server an article another
// workstation holds refuses here at once, with the movement untouched. Nothing when the line has
// no movement or the movement's article does not exist; the cause when the read failed or was
// refused.
Esito<std::optional<MovimentoRiga>> prendiArticoloDellaRiga(ADOjet_Conn &ado, const QString &codiceRiga)
{
    const SqlFragment query{
            QStringLiteral("SELECT M.ID, M.CODICE_ARTICOLO, M.ldata, M.lORA, A.QUANTITA_DISPONIBILE "
                           "FROM MAGAZZINO M INNER JOIN ARTICOLI_ANAGRAFICA A ON A.CODICE=M.CODICE_ARTICOLO "
                           "WHERE M.CODICE_ORIGINE_CORPO=?")
                    + db::claimClause(ado.database(), db::Claim::Edit, db::ClaimWait::NoWait, QStringLiteral("A")),
            {codiceRiga}};
    std::optional<MovimentoRiga> movimento;
    if (!ado.LeggiBloccato(query, [&movimento](const QSqlQuery &r) {
            movimento = MovimentoRiga{r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toInt(),
                                      r.value(3).toInt(), QuantitaMagazzino(r.value(4))};
        }))
        return causaDi(ado);
    return movimento;
}

// One statement on the rows the caller has claimed (the movement's own row claimed by the
// statement itself on the server), as a recordset's own write would send it.
Esito<> scrivi(ADOjet_Conn &ado, const QString &sql, const QVariantList &valori)
{
    db::PooledQuery q(ado.database());
    if (!db::exec(q, sql, valori))
        return Errore(q.lastError());
    return {};
}

} // namespace

core::ConAvvisi<Esito<>> AggiornaMovimentoRiga(const Money &prezzo, const Money &prezzoIva,
                                                   const Money &prezzoIvato, const Money &differenzaQuantita,
                                                   const QString &codiceRiga, const QString &ivaCodice,
                                                   const QString &ivaDescrizione, int ivaAliquota)
{
    // No movement, or one whose article is gone: each is told by its own message.
    const auto mancante = [](const core::Avviso &avviso) {
        return core::ConAvvisi<Esito<>>{Errore(), {avviso}};
    };
    const auto senzaMovimento = [&mancante] { return mancante(core::Avviso::erroreAggiornamento(Errore())); };
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return {connessioneNulla()};

    const Esito<std::optional<MovimentoRiga>> preso = prendiArticoloDellaRiga(*ado, codiceRiga);
    if (!preso)
        return {preso.causa()};
    if (!*preso) {
        const SqlFragment movimento{QStringLiteral("SELECT ID FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO=?"),
                                    {codiceRiga}};
        std::unique_ptr<db::Recordset> mov = ado->Recordset(movimento, false);
        if (!mov)
            return {causaDi(ado)};
        if (!mov->hasCurrentRow())
            return senzaMovimento();
        return mancante(core::Avviso::messaggio(
                QStringLiteral("Codice articolo non trovato per l'aggiornamento delle quantita")));
    }
    const MovimentoRiga &m = **preso;
    {
        std::unique_ptr<db::Recordset> mov
                = ado->RSLock(SqlFragment{QStringLiteral("SELECT * FROM MAGAZZINO WHERE ID=?"), {m.id}});
        if (!mov)
            return {causaDi(ado)};
        if (!mov->hasCurrentRow())
            return senzaMovimento();
        const auto piuDifferenza = [&differenzaQuantita](const QVariant &quantita) {
            return QuantitaMagazzino(quantita).checkedPlus(differenzaQuantita);
        };
        const std::optional<Money> mosso = piuDifferenza(mov->value(QStringLiteral("QUANTITA_MOVIMENTO")));
        const std::optional<Money> dopo = piuDifferenza(mov->value(QStringLiteral("QUANTITA_ATTUALE")));
        if (!mosso || !dopo)
            return {GiacenzaFuoriScala()};
        if (!mov->setValue(QStringLiteral("PREZZO_ARTICOLO"), QVariant::fromValue(prezzo))
            || !mov->setValue(QStringLiteral("PREZZO_IVA"), QVariant::fromValue(prezzoIva))
            || !mov->setValue(QStringLiteral("PREZZO_IVATO"), QVariant::fromValue(prezzoIvato))
            || !mov->setValue(QStringLiteral("QUANTITA_MOVIMENTO"), QVariant::fromValue(*mosso))
            || !mov->setValue(QStringLiteral("QUANTITA_ATTUALE"), QVariant::fromValue(*dopo))
            || !mov->setValue(QStringLiteral("IVA_CODICE"), ivaCodice)
            || !mov->setValue(QStringLiteral("IVA_DESCRIZIONE"), ivaDescrizione)
            || !mov->setValue(QStringLiteral("IVA_ALIQUOTA"), ivaAliquota)
            || !mov->update())
            return {Errore(mov->lastError())};
    }
    const std::optional<Money> disponibile = m.disponibile.checkedPlus(differenzaQuantita);
    if (!disponibile)
        return {GiacenzaFuoriScala()};
    if (const Esito<> scritto = scrivi(*ado,
                                       QStringLiteral("UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=? "
                                                      "WHERE CODICE=?"),
                                       {disponibile->units(), m.articolo});
        !scritto)
        return {scritto};
    return {ricalcola(m.articolo, m.lData, m.lOra)};
}

core::ConAvvisi<Esito<>> EliminaMovimentoRiga(const QString &codiceRiga)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return {connessioneNulla()};

    const Esito<std::optional<MovimentoRiga>> preso = prendiArticoloDellaRiga(*ado, codiceRiga);
    if (!preso)
        return {preso.causa()};
    if (*preso) {
        const MovimentoRiga &m = **preso;
        const QString elimina = sulServer(*ado)
                ? QStringLiteral("DELETE FROM MAGAZZINO WHERE ID=(SELECT ID FROM MAGAZZINO WHERE ID=?%1)")
                          .arg(db::claimClause(ado->database(), db::Claim::Delete))
                : QStringLiteral("DELETE FROM MAGAZZINO WHERE ID=?");
        if (const Esito<> eliminato = scrivi(*ado, elimina, {m.id}); !eliminato)
            return {eliminato};
        return {ricalcola(m.articolo, m.lData, m.lOra)};
    }

    // No movement, or one whose article is gone: that one goes all the same, its chain claimed
    // by the re-chain as it reads it.
    QString articolo;
    qint32 lData = 0;
    qint32 lOra = 0;
    {
        std::unique_ptr<db::Recordset> mov = ado->RSDeleteReady(SqlFragment{
                QStringLiteral("SELECT * FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO=?"), {codiceRiga}});
        if (!mov)
            return {causaDi(ado)};
        if (!mov->hasCurrentRow()) {
            // The line goes anyway: the stock has nothing to give back.
            return {Esito<>(), {core::Avviso::erroreDati(Errore())}};
        }
        articolo = mov->value(QStringLiteral("CODICE_ARTICOLO")).toString();
        lData = mov->value(QStringLiteral("lDATA")).toInt();
        lOra = mov->value(QStringLiteral("lORA")).toInt();
        if (!mov->deleteCurrent())
            return {Errore(mov->lastError())};
    }
    return {ricalcola(articolo, lData, lOra)};
}

} // namespace documents
