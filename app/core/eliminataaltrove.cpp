#include "app/core/eliminataaltrove.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/recordsetutil.h"
#include "app/core/rigacaricata.h"
#include "app/core/unitadilavoro.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/query.h"
#include "platform/db/sqlfragment.h"
#include "platform/ui/prompter.h"

#include <QSqlError>
#include <QSqlQuery>

namespace core {

Errore AvvisaEliminataAltrove(const QString &frase)
{
    platform::prompter().msgBox(frase, platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
    return Errore::giaMostrato();
}

namespace {

// The cause the data-access object left, or the one of a missing object.
Errore causaAdo(const ADOjet_Conn *a)
{
    return a && a->lastError() ? *a->lastError()
                               : Errore(91, QStringLiteral("Variabile oggetto o variabile del blocco "
                                                           "With non impostata"));
}

} // namespace

namespace {

// The statements of EseguiContando, after the check of `riga` when there is one.
Esito<QList<int>> esegui(const QList<SqlFragment> &statements, qsizetype principale,
                         const RigaDaEliminare *riga)
{
    ADOjet_Conn *a = ado();
    if (!a)
        return causaAdo(a);
    UnitaDiLavoro unita = a->GestioneCommit(ADOjet_Conn::AskTransaction) ? UnitaDiLavoro::annidata(*a)
                                                                         : UnitaDiLavoro::propria(*a);
    if (!unita)
        return unita.causa() ? Errore::giaMostrato() : causaAdo(a);
    const auto fallita = [&unita](const Errore &errore) -> Esito<QList<int>> {
        unita.annulla();
        return errore;
    };
    // A row that another workstation holds (a card in "Modifica", a contact being edited) refuses
    // the deletion at once, as the claims refuse, rather than keep this one waiting for that edit.
    QSqlError rifiuto;
    const std::optional<QString> attesa = db::waitForNoLock(vars().cnnDatabase, &rifiuto);
    if (!attesa)
        return fallita(Errore(rifiuto));
    if (riga) {
        // Claimed first, so that no save storing the code runs between the count and the delete.
        const Esito<bool> presente
                = PrendiCodice(*a, riga->tabella, riga->colonna, riga->chiave);
        if (!presente)
            return fallita(presente.causa());
        if (!*presente) {
            unita.annulla();
            return QList<int>(statements.size(), 0);
        }
        const Esito<QString> usata = RiferimentiNellUnita(riga->riferimento, riga->chiave);
        if (!usata)
            return fallita(usata.causa());
        if (!usata->isEmpty()) {
            unita.annulla();
            AvvisaRiferimenti(*usata);
            return Errore::giaMostrato();
        }
    }
    QList<int> righe;
    for (const SqlFragment &statement : statements) {
        // Kept prepared: the same deletion comes again with other keys.
        db::PooledQuery q(vars().cnnDatabase);
        if (!db::exec(q, statement)) {
            const QSqlError causa = q.lastError();
            q.finish();
            return fallita(Errore(causa));
        }
        righe.append(q.numRowsAffected());
    }
    if (righe.value(principale, -1) == 0) {
        unita.annulla();
        return righe;
    }
    // A unit of its own ends the setting with its commit; a savepoint leaves it to the transaction.
    if (unita.isAnnidata() && !db::restoreLockWait(vars().cnnDatabase, *attesa, &rifiuto))
        return fallita(Errore(rifiuto));
    if (unita.conferma())
        return righe;
    const Errore errore = unita.causa() ? *unita.causa() : causaAdo(a);
    unita.annulla();
    return errore;
}

} // namespace

Esito<QList<int>> EseguiContando(const QList<SqlFragment> &statements, qsizetype principale)
{
    return esegui(statements, principale, nullptr);
}

Esito<QList<int>> EliminaSeNonUsata(const RigaDaEliminare &riga, const QList<SqlFragment> &statements,
                                    qsizetype principale)
{
    return esegui(statements, principale, &riga);
}

Esito<QList<int>> EliminaSeNonUsata(const RigaDaEliminare &riga)
{
    // Table and column are the program's own names; the key is bound.
    const SqlFragment elimina{QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(riga.tabella, riga.colonna),
                              {riga.chiave}};
    return esegui({elimina}, 0, &riga);
}

Esito<bool> RigaPresente(const QString &tabella, const QStringList &colonne, const QVariantList &chiave)
{
    QStringList condizioni;
    for (const QString &colonna : colonne)
        condizioni.append(colonna + QStringLiteral("=?"));
    ADOjet_Conn *a = ado();
    std::unique_ptr<db::Recordset> rs
            = a ? a->Recordset({QStringLiteral("SELECT COUNT(*) AS CONTA FROM %1 WHERE %2")
                                        .arg(tabella, condizioni.join(QStringLiteral(" AND "))),
                                chiave},
                               false)
                : nullptr;
    if (!rs || !rs->hasCurrentRow()) {
        const Errore errore = rs && rs->lastError().isValid() ? Errore(rs->lastError()) : causaAdo(a);
        ChiudiRecordset(rs);
        return errore;
    }
    const bool presente = rs->value(QStringLiteral("CONTA")).toLongLong() > 0;
    ChiudiRecordset(rs);
    return presente;
}

} // namespace core
