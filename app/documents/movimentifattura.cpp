#include "app/documents/movimentifattura.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/documents/ricalcologiacenza.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"
#include "platform/ui/prompter.h"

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

} // namespace

Esito<> AggiornaMovimentoRiga(const Money &prezzo, const Money &prezzoIva, const Money &prezzoIvato,
                              const Money &differenzaQuantita, const QString &codiceRiga,
                              const QString &ivaCodice, const QString &ivaDescrizione, int ivaAliquota)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return connessioneNulla();

    QString articolo;
    qint32 lData = 0;
    qint32 lOra = 0;
    {
        std::unique_ptr<db::Recordset> mov = ado->RSLock(SqlFragment{
                QStringLiteral("SELECT * FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO=?"), {codiceRiga}});
        if (!mov)
            return causaDi(ado);
        if (!mov->hasCurrentRow()) {
            core::ErroreAggiornamento(Errore());
            return Errore();
        }
        articolo = mov->value(QStringLiteral("CODICE_ARTICOLO")).toString();
        lData = mov->value(QStringLiteral("ldata")).toInt();
        lOra = mov->value(QStringLiteral("lORA")).toInt();
        const auto piuDifferenza = [&differenzaQuantita](const QVariant &quantita) {
            return QuantitaMagazzino(quantita).checkedPlus(differenzaQuantita);
        };
        const std::optional<Money> mosso = piuDifferenza(mov->value(QStringLiteral("QUANTITA_MOVIMENTO")));
        const std::optional<Money> dopo = piuDifferenza(mov->value(QStringLiteral("QUANTITA_ATTUALE")));
        if (!mosso || !dopo)
            return GiacenzaFuoriScala();
        if (!mov->setValue(QStringLiteral("PREZZO_ARTICOLO"), QVariant::fromValue(prezzo))
            || !mov->setValue(QStringLiteral("PREZZO_IVA"), QVariant::fromValue(prezzoIva))
            || !mov->setValue(QStringLiteral("PREZZO_IVATO"), QVariant::fromValue(prezzoIvato))
            || !mov->setValue(QStringLiteral("QUANTITA_MOVIMENTO"), QVariant::fromValue(*mosso))
            || !mov->setValue(QStringLiteral("QUANTITA_ATTUALE"), QVariant::fromValue(*dopo))
            || !mov->setValue(QStringLiteral("IVA_CODICE"), ivaCodice)
            || !mov->setValue(QStringLiteral("IVA_DESCRIZIONE"), ivaDescrizione)
            || !mov->setValue(QStringLiteral("IVA_ALIQUOTA"), ivaAliquota)
            || !mov->update())
            return Errore(mov->lastError());
    }
    {
        std::unique_ptr<db::Recordset> art = ado->RSLock(SqlFragment{
                QStringLiteral("SELECT * FROM ARTICOLI_ANAGRAFICA WHERE CODICE=?"), {articolo}});
        if (!art)
            return causaDi(ado);
        if (!art->hasCurrentRow()) {
            platform::prompter().msgBox(
                    QStringLiteral("Codice articolo non trovato per l'aggiornamento delle quantita"));
            return Errore();
        }
        const std::optional<Money> disponibile = QuantitaMagazzino(
                art->value(QStringLiteral("QUANTITA_DISPONIBILE"))).checkedPlus(differenzaQuantita);
        if (!disponibile)
            return GiacenzaFuoriScala();
        if (!art->setValue(QStringLiteral("QUANTITA_DISPONIBILE"), QVariant::fromValue(*disponibile))
            || !art->update())
            return Errore(art->lastError());
    }
    return ricalcola(articolo, lData, lOra);
}

Esito<> EliminaMovimentoRiga(const QString &codiceRiga)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return connessioneNulla();

    QString articolo;
    qint32 lData = 0;
    qint32 lOra = 0;
    {
        std::unique_ptr<db::Recordset> mov = ado->RSDeleteReady(SqlFragment{
                QStringLiteral("SELECT * FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO=?"), {codiceRiga}});
        if (!mov)
            return causaDi(ado);
        if (!mov->hasCurrentRow()) {
            // The line goes anyway: the stock has nothing to give back.
            core::ErroreDati(Errore());
            return {};
        }
        articolo = mov->value(QStringLiteral("CODICE_ARTICOLO")).toString();
        lData = mov->value(QStringLiteral("lDATA")).toInt();
        lOra = mov->value(QStringLiteral("lORA")).toInt();
        if (!mov->deleteCurrent())
            return Errore(mov->lastError());
    }
    return ricalcola(articolo, lData, lOra);
}

} // namespace documents
