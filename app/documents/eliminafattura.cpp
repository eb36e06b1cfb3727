#include "app/documents/eliminafattura.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/movimentifattura.h"
#include "app/documents/righefattura.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"
#include "platform/ui/prompter.h"

#include <memory>

namespace modDocumenti {

namespace {

// The one number of a COUNT query, or -1 with the cause.
int conta(const SqlFragment &sql, Errore *errore)
{
    ADOjet_Conn *ado = Generale::ado();
    if (!ado) {
        fallito(errore, connessioneNulla());
        return -1;
    }
    std::unique_ptr<db::Recordset> rs = ado->Recordset(sql, false);
    if (!rs) {
        fallito(errore, causaDi(ado));
        return -1;
    }
    return rs->hasCurrentRow() ? rs->value(QStringLiteral("CONTA")).toInt() : 0;
}

// Deletes, one after the other, the rows a bound SELECT gives; false with the cause.
bool cancella(const SqlFragment &sql, Errore *errore)
{
    ADOjet_Conn *ado = Generale::ado();
    if (!ado)
        return fallito(errore, connessioneNulla());
    std::unique_ptr<db::Recordset> rs = ado->RSDeleteReady(sql);
    if (!rs || !rs->isOpen())
        return fallito(errore, rs ? Errore(rs->lastError()) : causaDi(ado));
    // A deleted row stays current until the next move, which reaches the row after it.
    for (bool riga = rs->moveFirst(); riga && rs->hasCurrentRow(); riga = rs->moveNext()) {
        if (!rs->deleteCurrent())
            return fallito(errore, Errore(rs->lastError()));
    }
    return true;
}

} // namespace

bool ControllaPagamentiFattura(const QString &codiceFattura, Errore *errore)
{
    const int n = conta(SqlFragment{QStringLiteral(
                                "SELECT COUNT(CODICE) AS CONTA FROM SCADENZE_PAGAMENTI "
                                "WHERE CODICE_SCADENZA IN "
                                "(SELECT CODICE FROM SCADENZE WHERE CODICE_TABELLA_ORIGINE=?)"),
                                   {codiceFattura}},
                        errore);
    if (n < 0)
        return false;
    if (n >= 1) {
        platform::prompter().msgBox(
                QStringLiteral("Sono stati registrati dei pagamenti dalle scadenze di questa fattura\n"
                               "Prima di procedere è necessario eliminare i pagamenti"),
                platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        return false;
    }
    return true;
}

bool ContaScadenzePagateFattura(const QString &codiceFattura, Errore *errore)
{
    const int n = conta(SqlFragment{QStringLiteral(
                                "SELECT COUNT(CODICE) AS CONTA FROM SCADENZE WHERE "
                                "TABELLA_ORIGINE='FATTURE_ATTIVE_TESTA' AND CODICE_TABELLA_ORIGINE=? "
                                "AND (SCADENZA_IMPORTO_PAGATO<>0 OR ABBUONO<>0)"),
                                   {codiceFattura}},
                        errore);
    if (n < 0)
        return false;
    if (n > 0) {
        platform::prompter().msgBox(QStringLiteral("Risultano %1 scadenze pagate da questa fattura!\n"
                                                   "L'azione intrapresa non può proseguire!")
                                            .arg(n),
                                    platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        return false;
    }
    return true;
}

bool EliminaRigheFattura(const QString &codiceFattura, Errore *errore)
{
    ADOjet_Conn *ado = Generale::ado();
    if (!ado)
        return fallito(errore, connessioneNulla());
    QList<QPair<QString, QString>> righe;
    {
        std::unique_ptr<db::Recordset> rs = ado->Recordset(
                SqlFragment{QStringLiteral("SELECT CODICE, ORIGINE FROM FATTURE_ATTIVE_CORPO "
                                           "WHERE CODICE_FATTURA_TESTA=? ORDER BY ")
                                    + QLatin1String(OrdineRigheFattura),
                            {codiceFattura}},
                false);
        if (!rs)
            return fallito(errore, causaDi(ado));
        for (bool riga = rs->moveFirst(); riga && rs->hasCurrentRow(); riga = rs->moveNext())
            righe.append({rs->value(QStringLiteral("CODICE")).toString(),
                          rs->value(QStringLiteral("ORIGINE")).toString()});
    }
    for (const auto &[codice, origine] : righe) {
        if (origine == QLatin1String("ANAGRAFICA") && !EliminaMovimentoRiga(codice, errore))
            return false;
        if (!cancella(SqlFragment{QStringLiteral("SELECT * FROM FATTURE_ATTIVE_CORPO WHERE CODICE=?"),
                                  {codice}},
                      errore))
            return false;
    }
    return true;
}

bool EliminaScadenzeFattura(const QString &codiceFattura, Errore *errore)
{
    Errore causa;
    if (!cancella(SqlFragment{QStringLiteral("SELECT * FROM SCADENZE WHERE CODICE_TABELLA_ORIGINE=?"),
                              {codiceFattura}},
                  &causa)) {
        platform::prompter().msgBox(QStringLiteral("Errore nella cancellazione delle scadenze!\n")
                                    + causa.descrizione);
        return fallito(errore, causa);
    }
    return true;
}

bool EliminaTestaFattura(const QString &codiceFattura, Errore *errore)
{
    Errore causa;
    const int n = conta(SqlFragment{QStringLiteral(
                                "SELECT COUNT(CODICE) AS CONTA FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"),
                                   {codiceFattura}},
                        &causa);
    if (n == 0) {
        platform::prompter().msgBox(QStringLiteral("Testa fattura non trovata"),
                                    platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        return false;
    }
    if (n < 0 || !cancella(SqlFragment{QStringLiteral("SELECT * FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"),
                                       {codiceFattura}},
                           &causa)) {
        platform::prompter().msgBox(QStringLiteral("Errore nella cancellazione della testa della fattura!\n")
                                    + causa.descrizione);
        return fallito(errore, causa);
    }
    return true;
}

bool BloccaFatturaDaEliminare(const QString &codiceFattura, Errore *errore)
{
    ADOjet_Conn *ado = Generale::ado();
    if (!ado)
        return fallito(errore, connessioneNulla());
    if (!BloccaTestaFattura(codiceFattura, errore))
        return false;
    const SqlFragment scadenze{QStringLiteral("SELECT CODICE FROM SCADENZE WHERE CODICE_TABELLA_ORIGINE=?"),
                               {codiceFattura}};
    if (!ado->LeggiBloccato(scadenze, [](const QSqlQuery &) {}))
        return fallito(errore, causaDi(ado));
    return ControllaPagamentiFattura(codiceFattura, errore);
}

bool EliminaFatturaDati(const QString &codiceFattura, Errore *errore)
{
    ADOjet_Conn *ado = Generale::ado();
    if (!ado)
        return fallito(errore, connessioneNulla());
    // The invoice window holds the transaction; the deletion is whole or nothing inside it.
    UnitaDiLavoro unita = UnitaDiLavoro::annidata(*ado);
    if (!unita)
        return fallito(errore, unita.causa().value_or(
                                       Errore(0, QStringLiteral("Nessuna transazione aperta"))));
    if (!BloccaFatturaDaEliminare(codiceFattura, errore) || !EliminaRigheFattura(codiceFattura, errore))
        return false;
    // These two have shown their own box with the cause.
    Errore mostrato;
    if (!EliminaScadenzeFattura(codiceFattura, &mostrato) || !EliminaTestaFattura(codiceFattura, &mostrato))
        return fallito(errore, Errore::giaMostrato());
    return unita.conferma() || fallito(errore, unita.causa().value_or(causaDi(ado)));
}

} // namespace modDocumenti
