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

Esito<int> EseguiPerChiave(const SqlFragment &sql)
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
    int righe = 0;
    {
        QSqlQuery q(vars().cnnDatabase);
        if (!db::exec(q, sql)) {
            const Errore errore(q.lastError());
            q.finish();
            unita.annulla();
            return errore;
        }
        righe = q.numRowsAffected();
    }
    if (righe == 0) {
        unita.annulla();
        return 0;
    }
    if (unita.conferma())
        return righe;
    const Errore errore = unita.causa() ? *unita.causa() : causaAdo();
    unita.annulla();
    return errore;
}

} // namespace core
