/*
 * Deletes a sales invoice inside the caller's open transaction and checks its deadlines for
 * payments. EliminaFatturaDati opens a nested unit of work and takes the head and deadlines while
 * checking payments again (BloccaFatturaDaEliminare). It then runs the steps in order, stopping at
 * the first failure: lines with their movements, the test hook, deadlines, head, and finally it
 * confirms the unit. Each step returns a PassoFattura whose messages aggiungi gathers in order,
 * and a refusal carries Errore::giaMostrato() together with its warning. conta and cancella are
 * the shared reads: the value of a COUNT, and a delete done row by row.
 */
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
    // A missing connection is a failure with its own cause (connessioneNulla), not a count of 0.
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return connessioneNulla();
    std::unique_ptr<db::Recordset> rs = ado->Recordset(sql, false);
    if (!rs)
        return causaDi(ado);
    // A result with no current row counts as 0; the column must be aliased CONTA, as every COUNT
    // query in this file does.
    return rs->hasCurrentRow() ? rs->value(QStringLiteral("CONTA")).toInt() : 0;
}

// Deletes, one after the other, the rows a bound SELECT gives.
Esito<> cancella(const SqlFragment &sql)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return connessioneNulla();
    // RSDeleteReady gives rows that can be deleted in place. A recordset that did not open reports
    // its own lastError; when no recordset comes back at all, the connection gives the cause.
    std::unique_ptr<db::Recordset> rs = ado->RSDeleteReady(sql);
    if (!rs || !rs->isOpen())
        return rs ? Errore(rs->lastError()) : causaDi(ado);
    // A deleted row stays current until the next move, which reaches the row after it.
    for (bool riga = rs->moveFirst(); riga && rs->hasCurrentRow(); riga = rs->moveNext()) {
        // The first row that fails stops the loop, and the rows deleted before it stay deleted
        // inside the caller's unit.
        if (!rs->deleteCurrent())
            return Errore(rs->lastError());
    }
    return {};
}

// The refusal that `n` deadlines of the invoice are paid, with its warning.
PassoFattura scadenzePagate(qint64 n)
{
    // Example: n = 3 gives "Risultano 3 scadenze pagate da questa fattura!" with the exclamation
    // icon, and the giaMostrato cause marks this message as the whole account of the refusal.
    return {Errore::giaMostrato(),
            {core::Avviso::messaggio(QStringLiteral("Risultano %1 scadenze pagate da questa fattura!\n"
                                                        "L'azione intrapresa non può proseguire!")
                                                 .arg(n),
                                         platform::MsgIcon::Exclamation)}};
}

// A step refused with a plain box of its own.
PassoFattura rifiutato(const QString &testo, platform::MsgIcon icona = platform::MsgIcon::None)
{
    return {Errore::giaMostrato(), {core::Avviso::messaggio(testo, icona)}};
}

} // namespace

PassoFattura ControllaPagamentiFattura(const QString &codiceFattura)
{
    // Counts the payment rows of every deadline whose origin code is this invoice's code; a single
    // one is enough to refuse.
    const Esito<int> n = conta(SqlFragment{QStringLiteral(
                                       "SELECT COUNT(CODICE) AS CONTA FROM SCADENZE_PAGAMENTI "
                                       "WHERE CODICE_SCADENZA IN "
                                       "(SELECT CODICE FROM SCADENZE WHERE CODICE_TABELLA_ORIGINE=?)"),
                                          {codiceFattura}});
    if (!n)
        return {n.causa()};
    if (*n >= 1) {
        return rifiutato(QStringLiteral("Sono stati registrati dei pagamenti dalle scadenze di questa fattura\n"
                                        "Prima di procedere è necessario eliminare i pagamenti"),
                         platform::MsgIcon::Exclamation);
    }
    return {};
}

PassoFattura ContaScadenzePagateFattura(const QString &codiceFattura)
{
    // Only the invoice's own deadlines (origin FATTURE_ATTIVE_TESTA) with an amount paid or
    // allowed are counted; a count of 2, for example, returns scadenzePagate(2).
    const Esito<int> n = conta(SqlFragment{QStringLiteral(
                                       "SELECT COUNT(CODICE) AS CONTA FROM SCADENZE WHERE "
                                       "TABELLA_ORIGINE='FATTURE_ATTIVE_TESTA' AND CODICE_TABELLA_ORIGINE=? "
                                       "AND (SCADENZA_IMPORTO_PAGATO<>0 OR ABBUONO<>0)"),
                                          {codiceFattura}});
    if (!n)
        return {n.causa()};
    if (*n > 0)
        return scadenzePagate(*n);
    return {};
}

PassoFattura EliminaRigheFattura(const QString &codiceFattura)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return {connessioneNulla()};
    QList<QPair<QString, QString>> righe;
    {
        // All lines are read into `righe` in OrdineRigheFattura order, and the recordset is
        // released when the block ends, before the first deletion.
        std::unique_ptr<db::Recordset> rs = ado->Recordset(
                SqlFragment{QStringLiteral("SELECT CODICE, ORIGINE FROM FATTURE_ATTIVE_CORPO "
                                           "WHERE CODICE_FATTURA_TESTA=? ORDER BY ")
                                    + QLatin1String(OrdineRigheFattura),
                            {codiceFattura}},
                false);
        if (!rs)
            return {causaDi(ado)};
        for (bool riga = rs->moveFirst(); riga && rs->hasCurrentRow(); riga = rs->moveNext())
            righe.append({rs->value(QStringLiteral("CODICE")).toString(),
                          rs->value(QStringLiteral("ORIGINE")).toString()});
    }
    PassoFattura esito;
    for (const auto &[codice, origine] : righe) {
        // A catalogue line (ORIGINE "ANAGRAFICA") has its movement removed first. Its messages
        // join `esito`, and a failure returns before the line itself is deleted.
        if (origine == QLatin1String("ANAGRAFICA")) {
            if (const Esito<> movimento = esito.aggiungi(EliminaMovimentoRiga(codice)); !movimento) {
                esito.esito = movimento;
                return esito;
            }
        }
        // Each line is deleted by its own key through cancella; the first failure returns the
        // messages gathered so far, with that failure's cause.
        const SqlFragment riga{QStringLiteral("SELECT * FROM FATTURE_ATTIVE_CORPO WHERE CODICE=?"), {codice}};
        if (const Esito<> cancellata = cancella(riga); !cancellata) {
            esito.esito = cancellata;
            return esito;
        }
    }
    return esito;
}

PassoFattura EliminaScadenzeFattura(const QString &codiceFattura)
{
    // Paid deadlines are counted among those the deletion claims: one paid on another workstation
    // since the invoice was taken (a deadline added to it since, say) refuses the deletion.
    Errore causa;
    // Only deadlines with this origin code are handled; `causa` is filled when the call returns
    // nothing.
    const std::optional<payments::ScadenzeEliminate> eliminate = payments::EliminaScadenzeNonPagate(
            SqlFragment{QStringLiteral("CODICE_TABELLA_ORIGINE=?"), {codiceFattura}}, &causa);
    if (!eliminate)
        return rifiutato(QStringLiteral("Errore nella cancellazione delle scadenze!\n") + causa.descrizione);
    // When any of the deadlines it claims is paid, the step refuses and gives their count.
    if (eliminate->pagate > 0)
        return scadenzePagate(eliminate->pagate);
    return {};
}

PassoFattura EliminaTestaFattura(const QString &codiceFattura)
{
    // The count tells a missing head apart from a failed read. Zero refuses with its own box; a
    // failed count skips the delete and reaches the error box below with the count's cause.
    const Esito<int> n = conta(SqlFragment{
            QStringLiteral("SELECT COUNT(CODICE) AS CONTA FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"),
            {codiceFattura}});
    if (n && *n == 0)
        return rifiutato(QStringLiteral("Testa fattura non trovata"), platform::MsgIcon::Exclamation);
    const SqlFragment testa{QStringLiteral("SELECT * FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"),
                            {codiceFattura}};
    const Esito<> cancellata = n ? cancella(testa) : Esito<>(n.causa());
    if (!cancellata) {
        return rifiutato(QStringLiteral("Errore nella cancellazione della testa della fattura!\n")
                         + cancellata.causa().descrizione);
    }
    return {};
}

core::ConAvvisi<Esito<bool>> BloccaFatturaDaEliminare(const QString &codiceFattura)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return {connessioneNulla()};
    // An empty optional means the head no longer exists: the result is false with no message, so
    // the caller can tell that it was deleted elsewhere.
    const Esito<std::optional<TestaPresa>> testa = BloccaTestaFattura(codiceFattura);
    if (!testa)
        return {testa.causa()};
    if (!*testa)
        return {false};
    const SqlFragment scadenze{QStringLiteral("SELECT CODICE FROM SCADENZE WHERE CODICE_TABELLA_ORIGINE=?"),
                               {codiceFattura}};
    // The deadline rows are read only to take them; the callback keeps nothing.
    if (!ado->LeggiBloccato(scadenze, [](const QSqlQuery &) {}))
        return {causaDi(ado)};
    // The payment check runs again now that the deadlines are held, and its refusal brings its
    // warning out with it.
    const PassoFattura senzaPagamenti = ControllaPagamentiFattura(codiceFattura);
    if (!senzaPagamenti.esito)
        return {senzaPagamenti.esito.causa(), senzaPagamenti.avvisi};
    return {true};
}

core::ConAvvisi<Esito<bool>> EliminaFatturaDati(const QString &codiceFattura)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return {connessioneNulla()};
    // The invoice window holds the transaction; the deletion is whole or nothing inside it.
    UnitaDiLavoro unita = UnitaDiLavoro::annidata(*ado);
    // A unit that could not be nested gives its own cause, or "Nessuna transazione aperta" when it
    // has none.
    if (!unita)
        return {unita.causa().value_or(Errore(0, QStringLiteral("Nessuna transazione aperta")))};
    core::ConAvvisi<Esito<bool>> esito{true};
    // A take that failed, or that found the invoice gone, ends here with esito set from it;
    // nothing has been deleted yet.
    const Esito<bool> presa = esito.aggiungi(BloccaFatturaDaEliminare(codiceFattura));
    if (!presa || !*presa) {
        esito.esito = presa;
        return esito;
    }
    // Each step's messages are kept, in order; the first that fails ends the deletion.
    const auto passo = [&esito, &codiceFattura](PassoFattura (*elimina)(const QString &)) {
        const Esito<> fatto = esito.aggiungi(elimina(codiceFattura));
        if (!fatto)
            esito.esito = fatto.causa();
        // Returns whether the step succeeded; the step's messages have already been added either
        // way.
        return fatto.riuscito();
    };
    if (!passo(&EliminaRigheFattura))
        return esito;
    // The hook runs only when a test has set it, after the lines and before the deadlines.
    if (const auto &aggancio = DopoLeRigheEliminate())
        aggancio();
    // The || stops at the first failure, so the head is never touched when deleting the deadlines
    // fails.
    if (!passo(&EliminaScadenzeFattura) || !passo(&EliminaTestaFattura))
        return esito;
    // Only a run that reaches here confirms the nested unit; every early return skips conferma. A
    // failed confirm gives the unit's cause, or the connection's when the unit has none.
    if (!unita.conferma())
        esito.esito = unita.causa().value_or(causaDi(ado));
    return esito;
}

std::function<void()> &DopoLeRigheEliminate()
{
    // One hook shared by the whole program, empty until a test assigns it through the returned
    // reference.
    static std::function<void()> aggancio;
    return aggancio;
}

} // namespace documents
