/*
 * Serves the invoice-line windows: each function takes the connection from core::ado() and,
 * without one, fails before touching the database. ProssimoNrRiga and BloccaTestaFattura read
 * FATTURE_ATTIVE_CORPO and FATTURE_ATTIVE_TESTA. EliminaRigaFatturaDati puts them to work in a
 * fixed order inside the caller's unit of work: it claims the head, deletes the line, removes a
 * catalogue-article line's stock movement, and then regenerates the deadlines. The warnings each
 * step returns are gathered in order. RigaPresente and AvvisaRigaEliminata show their boxes
 * directly.
 */
#include "app/documents/righefattura.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/eliminataaltrove.h"
#include "app/core/generale.h"
#include "app/core/recordsetutil.h"
#include "app/documents/movimentifattura.h"
#include "app/payments/generascadenze.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"

#include <QSqlQuery>

#include <limits>
#include <memory>

namespace documents {

Esito<qint32> ProssimoNrRiga(const QString &codiceFattura)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return connessioneNulla();
    db::RecordsetOptions tipi;
    // MAX over an invoice without lines is Null, so ULTIMA is typed up front and read as a 64-bit
    // number when present.
    tipi.columnTypes = {{QStringLiteral("ULTIMA"), db::ColumnType::Int64}};
    std::unique_ptr<db::Recordset> rs = ado->Recordset(
            SqlFragment{QStringLiteral("SELECT MAX(NR_RIGA) AS ULTIMA FROM FATTURE_ATTIVE_CORPO"
                                       " WHERE CODICE_FATTURA_TESTA = ?"),
                        {codiceFattura.isNull() ? QStringLiteral("") : codiceFattura}},
            false, tipi);
    if (!rs)
        return causaDi(ado);
    const QVariant ultima = rs->hasCurrentRow() ? rs->value(QStringLiteral("ULTIMA")) : QVariant();
    rs->close();
    // Lines numbered 1, 2 and 5 give MAX 5, so the next is 6; no lines, or a Null maximum, give 1.
    const qint64 prossima = ultima.isValid() && !ultima.isNull() ? ultima.toLongLong() + 1 : 1;
    // A maximum of 2147483647 would make 2147483648, which qint32 cannot hold, so it is refused
    // rather than wrapped.
    if (prossima > std::numeric_limits<qint32>::max())
        return Errore(6, QStringLiteral("Overflow"));
    return qint32(prossima);
}

Esito<std::optional<TestaPresa>> BloccaTestaFattura(const QString &codiceFattura)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return connessioneNulla();
    std::optional<TestaPresa> presa;
    const SqlFragment testa{QStringLiteral("SELECT CODICE, DOCUMENTO_DATA, DOCUMENTO_SPEDITO "
                                           "FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"),
                            {codiceFattura}};
    // The callback runs only when the row is found, so `presa` stays empty for a deleted head. A
    // Null DOCUMENTO_DATA reads as 0, and any nonzero DOCUMENTO_SPEDITO counts as shipped.
    if (!ado->LeggiBloccato(testa, [&presa](const QSqlQuery &r) {
            presa = TestaPresa{r.value(1).toInt(), r.value(2).toInt() != 0};
        }))
        return causaDi(ado);
    return presa;
}

core::ConAvvisi<Esito<EliminazioneRiga>> EliminaRigaFatturaDati(const QString &codiceRiga,
                                                                     const QString &origine)
{
    using Eliminazione = core::ConAvvisi<Esito<EliminazioneRiga>>;
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return {causaDi(ado)};
    // A text bound as a text even when empty.
    const QString riga = codiceRiga.isNull() ? QStringLiteral("") : codiceRiga;
    const auto testaDi = [](const db::Recordset &rs) {
        return core::Nz(rs.value(QStringLiteral("CODICE_FATTURA_TESTA"))).toString();
    };
    // The invoice's head is taken before the line, as every change of its lines takes it.
    {
        std::unique_ptr<db::Recordset> rs = ado->Recordset(
                {QStringLiteral("SELECT CODICE_FATTURA_TESTA FROM FATTURE_ATTIVE_CORPO WHERE CODICE=?"), {riga}},
                false);
        if (!rs)
            return {causaDi(ado)};
        const bool trovata = rs->hasCurrentRow();
        const QString testa = trovata ? testaDi(*rs) : QString();
        core::ChiudiRecordset(rs);
        // A line not found here skips the head claim; the deletion below then meets no row and
        // reports RigaAssente.
        if (trovata) {
            const Esito<std::optional<TestaPresa>> presa = BloccaTestaFattura(testa);
            if (!presa)
                return {presa.causa()};
            if (!*presa)
                return {EliminazioneRiga::FatturaAssente};
            // Marked shipped since the card showed it: its lines stay as they are.
            if ((*presa)->spedito)
                return {EliminazioneRiga::FatturaSpedita};
        }
    }
    QString codiceTesta;
    {
        // The line is read again for deletion after the head is held, because it may have gone
        // since the first read.
        std::unique_ptr<db::Recordset> rs = ado->RSDeleteReady(
                {QStringLiteral("SELECT * FROM FATTURE_ATTIVE_CORPO WHERE CODICE=?"), {riga}});
        if (!rs || !rs->isOpen())
            return {causaDi(ado, rs.get())};
        if (!rs->hasCurrentRow()) {
            core::ChiudiRecordset(rs);
            return {EliminazioneRiga::RigaAssente};
        }
        codiceTesta = testaDi(*rs);
        if (!rs->deleteCurrent())
            return {causaDi(ado, rs.get())};
        core::ChiudiRecordset(rs);
    }
    Eliminazione esito{EliminazioneRiga::Eseguita};
    // Only lines of origin ANAGRAFICA carry a stock movement, found through CODICE_ORIGINE_CORPO.
    if (origine == QLatin1String("ANAGRAFICA")) {
        std::unique_ptr<db::Recordset> rs = ado->Recordset(
                {QStringLiteral("SELECT COUNT(CODICE_ARTICOLO) AS CONTA FROM MAGAZZINO WHERE CODICE_ORIGINE_CORPO=?"),
                 {riga}},
                false);
        if (!rs)
            return {causaDi(ado)};
        const bool movimento = rs->hasCurrentRow() && rs->value(QStringLiteral("CONTA")).toLongLong() > 0;
        core::ChiudiRecordset(rs);
        // An article line without its movement fails as already shown, carrying the data error
        // box, so the caller undoes the deletion.
        if (!movimento)
            return {Errore::giaMostrato(), {core::Avviso::erroreDati(Errore())}};
        // The movement step's warnings stay in `esito` even when it fails, so the window still
        // shows them.
        if (const Esito<> eliminato = esito.aggiungi(EliminaMovimentoRiga(codiceRiga)); !eliminato) {
            esito.esito = eliminato.causa();
            return esito;
        }
    }
    // A refused regeneration keeps its warnings, but the outcome becomes a failure already shown.
    if (!esito.aggiungi(payments::GeneraScadenzeFattura(codiceTesta, false)))
        esito.esito = Errore::giaMostrato();
    return esito;
}

bool RigaPresente(const QString &codiceRiga)
{
    const Esito<bool> presente = core::RigaPresente(QStringLiteral("FATTURE_ATTIVE_CORPO"),
                                                    {QStringLiteral("CODICE")},
                                                    {codiceRiga.isNull() ? QStringLiteral("") : codiceRiga});
    // A failed read shows the generic error box and counts as absent, so the window opens nothing.
    if (!presente) {
        core::ErroreGenerico(presente.causa());
        return false;
    }
    if (!*presente)
        AvvisaRigaEliminata();
    return *presente;
}

Errore AvvisaRigaEliminata()
{
    // The returned failure is already shown; callers pass it on instead of showing another box.
    return core::AvvisaEliminataAltrove(QStringLiteral("La riga è stata eliminata su un'altra postazione."));
}

} // namespace documents
