#include "app/documents/eliminafattura.h"

#include "app/core/adojet_conn.h"
#include "app/core/esito.h"
#include "app/core/generale.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/movimentifattura.h"
#include "app/documents/righefattura.h"
#include "app/payments/generascadenze.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"
#include "platform/ui/prompter.h"

#include <memory>

namespace documents {

namespace {

// The one number of a COUNT query.
Esito<int> conta(const SqlFragment &sql)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return connessioneNulla();
    std::unique_ptr<db::Recordset> rs = ado->Recordset(sql, false);
    if (!rs)
        return causaDi(ado);
    return rs->hasCurrentRow() ? rs->value(QStringLiteral("CONTA")).toInt() : 0;
}

// Deletes, one after the other, the rows a bound SELECT gives.
Esito<> cancella(const SqlFragment &sql)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return connessioneNulla();
    std::unique_ptr<db::Recordset> rs = ado->RSDeleteReady(sql);
    if (!rs || !rs->isOpen())
        return rs ? Errore(rs->lastError()) : causaDi(ado);
    // A deleted row stays current until the next move, which reaches the row after it.
    for (bool riga = rs->moveFirst(); riga && rs->hasCurrentRow(); riga = rs->moveNext()) {
        if (!rs->deleteCurrent())
            return Errore(rs->lastError());
    }
    return {};
}

// The warning that `n` deadlines of the invoice are paid: a failure already shown.
Errore scadenzePagate(qint64 n)
{
    platform::prompter().msgBox(QStringLiteral("Risultano %1 scadenze pagate da questa fattura!\n"
                                               "L'azione intrapresa non può proseguire!")
                                        .arg(n),
                                platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
    return Errore::giaMostrato();
}

} // namespace

Esito<> ControllaPagamentiFattura(const QString &codiceFattura)
{
    const Esito<int> n = conta(SqlFragment{QStringLiteral(
                                       "SELECT COUNT(CODICE) AS CONTA FROM SCADENZE_PAGAMENTI "
                                       "WHERE CODICE_SCADENZA IN "
                                       "(SELECT CODICE FROM SCADENZE WHERE CODICE_TABELLA_ORIGINE=?)"),
                                          {codiceFattura}});
    if (!n)
        return n.causa();
    if (*n >= 1) {
        platform::prompter().msgBox(
                QStringLiteral("Sono stati registrati dei pagamenti dalle scadenze di questa fattura\n"
                               "Prima di procedere è necessario eliminare i pagamenti"),
                platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        return Errore::giaMostrato();
    }
    return {};
}

Esito<> ContaScadenzePagateFattura(const QString &codiceFattura)
{
    const Esito<int> n = conta(SqlFragment{QStringLiteral(
                                       "SELECT COUNT(CODICE) AS CONTA FROM SCADENZE WHERE "
                                       "TABELLA_ORIGINE='FATTURE_ATTIVE_TESTA' AND CODICE_TABELLA_ORIGINE=? "
                                       "AND (SCADENZA_IMPORTO_PAGATO<>0 OR ABBUONO<>0)"),
                                          {codiceFattura}});
    if (!n)
        return n.causa();
    if (*n > 0)
        return scadenzePagate(*n);
    return {};
}

Esito<> EliminaRigheFattura(const QString &codiceFattura)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return connessioneNulla();
    QList<QPair<QString, QString>> righe;
    {
        std::unique_ptr<db::Recordset> rs = ado->Recordset(
                SqlFragment{QStringLiteral("SELECT CODICE, ORIGINE FROM FATTURE_ATTIVE_CORPO "
                                           "WHERE CODICE_FATTURA_TESTA=? ORDER BY ")
                                    + QLatin1String(OrdineRigheFattura),
                            {codiceFattura}},
                false);
        if (!rs)
            return causaDi(ado);
        for (bool riga = rs->moveFirst(); riga && rs->hasCurrentRow(); riga = rs->moveNext())
            righe.append({rs->value(QStringLiteral("CODICE")).toString(),
                          rs->value(QStringLiteral("ORIGINE")).toString()});
    }
    for (const auto &[codice, origine] : righe) {
        if (origine == QLatin1String("ANAGRAFICA")) {
            if (const Esito<> movimento = EliminaMovimentoRiga(codice); !movimento)
                return movimento;
        }
        const SqlFragment riga{QStringLiteral("SELECT * FROM FATTURE_ATTIVE_CORPO WHERE CODICE=?"), {codice}};
        if (const Esito<> cancellata = cancella(riga); !cancellata)
            return cancellata;
    }
    return {};
}

Esito<> EliminaScadenzeFattura(const QString &codiceFattura)
{
    // Paid deadlines are counted among those the deletion claims: one paid on another workstation
    // since the invoice was taken (a deadline added to it since, say) refuses the deletion.
    Errore causa;
    const std::optional<payments::ScadenzeEliminate> eliminate = payments::EliminaScadenzeNonPagate(
            SqlFragment{QStringLiteral("CODICE_TABELLA_ORIGINE=?"), {codiceFattura}}, &causa);
    if (!eliminate) {
        platform::prompter().msgBox(QStringLiteral("Errore nella cancellazione delle scadenze!\n")
                                    + causa.descrizione);
        return Errore::giaMostrato();
    }
    if (eliminate->pagate > 0)
        return scadenzePagate(eliminate->pagate);
    return {};
}

Esito<> EliminaTestaFattura(const QString &codiceFattura)
{
    const Esito<int> n = conta(SqlFragment{
            QStringLiteral("SELECT COUNT(CODICE) AS CONTA FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"),
            {codiceFattura}});
    if (n && *n == 0) {
        platform::prompter().msgBox(QStringLiteral("Testa fattura non trovata"),
                                    platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        return Errore::giaMostrato();
    }
    const SqlFragment testa{QStringLiteral("SELECT * FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"),
                            {codiceFattura}};
    const Esito<> cancellata = n ? cancella(testa) : Esito<>(n.causa());
    if (!cancellata) {
        platform::prompter().msgBox(QStringLiteral("Errore nella cancellazione della testa della fattura!\n")
                                    + cancellata.causa().descrizione);
        return Errore::giaMostrato();
    }
    return {};
}

Esito<bool> BloccaFatturaDaEliminare(const QString &codiceFattura)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return connessioneNulla();
    const Esito<bool> testa = BloccaTestaFattura(codiceFattura);
    if (!testa || !*testa)
        return testa;
    const SqlFragment scadenze{QStringLiteral("SELECT CODICE FROM SCADENZE WHERE CODICE_TABELLA_ORIGINE=?"),
                               {codiceFattura}};
    if (!ado->LeggiBloccato(scadenze, [](const QSqlQuery &) {}))
        return causaDi(ado);
    if (const Esito<> senzaPagamenti = ControllaPagamentiFattura(codiceFattura); !senzaPagamenti)
        return senzaPagamenti.causa();
    return true;
}

Esito<bool> EliminaFatturaDati(const QString &codiceFattura)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return connessioneNulla();
    // The invoice window holds the transaction; the deletion is whole or nothing inside it.
    UnitaDiLavoro unita = UnitaDiLavoro::annidata(*ado);
    if (!unita)
        return unita.causa().value_or(Errore(0, QStringLiteral("Nessuna transazione aperta")));
    const Esito<bool> presa = BloccaFatturaDaEliminare(codiceFattura);
    if (!presa || !*presa)
        return presa;
    if (const Esito<> righe = EliminaRigheFattura(codiceFattura); !righe)
        return righe.causa();
    // These two show their own box with the cause.
    if (!EliminaScadenzeFattura(codiceFattura) || !EliminaTestaFattura(codiceFattura))
        return Errore::giaMostrato();
    if (!unita.conferma())
        return unita.causa().value_or(causaDi(ado));
    return true;
}

} // namespace documents
