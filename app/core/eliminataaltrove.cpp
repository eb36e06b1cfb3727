#include "app/core/eliminataaltrove.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/unitadilavoro.h"
#include "platform/db/query.h"
#include "platform/db/sqlfragment.h"
#include "platform/ui/prompter.h"

#include <QSqlQuery>

namespace core {

Errore AvvisaEliminataAltrove(const QString &frase)
{
    platform::prompter().msgBox(frase, platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
    return Errore::giaMostrato();
}

Esito<QList<int>> EseguiContando(const QList<SqlFragment> &statements, qsizetype principale)
{
    ADOjet_Conn *a = ado();
    const auto causaAdo = [a] {
        return a && a->lastError() ? *a->lastError()
                                   : Errore(91, QStringLiteral("Variabile oggetto o variabile del blocco "
                                                               "With non impostata"));
    };
    if (!a)
        return causaAdo();
    UnitaDiLavoro unita = a->GestioneCommit(ADOjet_Conn::AskTransaction) ? UnitaDiLavoro::annidata(*a)
                                                                         : UnitaDiLavoro::propria(*a);
    if (!unita)
        return unita.causa() ? Errore::giaMostrato() : causaAdo();
    QList<int> righe;
    for (const SqlFragment &statement : statements) {
        QSqlQuery q(vars().cnnDatabase);
        if (!db::exec(q, statement)) {
            const Errore errore(q.lastError());
            q.finish();
            unita.annulla();
            return errore;
        }
        righe.append(q.numRowsAffected());
    }
    if (righe.value(principale, -1) == 0) {
        unita.annulla();
        return righe;
    }
    if (unita.conferma())
        return righe;
    const Errore errore = unita.causa() ? *unita.causa() : causaAdo();
    unita.annulla();
    return errore;
}

} // namespace core
