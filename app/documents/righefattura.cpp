#include "app/documents/righefattura.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlfragment.h"
#include "platform/ui/prompter.h"

#include <limits>
#include <memory>

namespace modDocumenti {

Esito<qint32> ProssimoNrRiga(const QString &codiceFattura)
{
    ADOjet_Conn *ado = Generale::ado();
    if (!ado)
        return connessioneNulla();
    db::RecordsetOptions tipi;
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
    const qint64 prossima = ultima.isValid() && !ultima.isNull() ? ultima.toLongLong() + 1 : 1;
    if (prossima > std::numeric_limits<qint32>::max())
        return Errore(6, QStringLiteral("Overflow"));
    return qint32(prossima);
}

Esito<> BloccaTestaFattura(const QString &codiceFattura)
{
    ADOjet_Conn *ado = Generale::ado();
    if (!ado)
        return connessioneNulla();
    bool trovata = false;
    const SqlFragment testa{QStringLiteral("SELECT CODICE FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"),
                            {codiceFattura}};
    if (!ado->LeggiBloccato(testa, [&trovata](const QSqlQuery &) { trovata = true; }))
        return causaDi(ado);
    if (!trovata) {
        platform::prompter().msgBox(QStringLiteral("Testa fattura non trovata"),
                                    platform::MsgButtons::OkOnly, platform::MsgIcon::Exclamation);
        return Errore();
    }
    return {};
}

} // namespace modDocumenti
