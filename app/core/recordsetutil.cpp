/*
 * Closes and releases recordsets the caller owns, reads a field as text, and reports an empty
 * result; NessunDato shows its notice first and then releases rs through ChiudiRecordset.
 */
#include "app/core/recordsetutil.h"

#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"

namespace core {

void ChiudiRecordset(std::unique_ptr<db::Recordset> &rs)
{
    if (!rs)
        return;
    if (rs->isOpen())
        rs->close();
    rs.reset();
}

QString Testo(const db::Recordset &rs, const QString &campo)
{
    const QVariant valore = rs.value(campo);
    // isNull is true both for a Null field and for an invalid QVariant, so either case gives an
    // empty QString.
    return valore.isNull() ? QString() : valore.toString();
}

bool NessunDato(std::unique_ptr<db::Recordset> &rs)
{
    if (!rs)
        return true;
    if (!rs->isEOF())
        return false;
    platform::MsgBox(QStringLiteral("Nessun dato restituito!"), platform::MsgButtons::OkOnly,
                     platform::MsgIcon::Information);
    ChiudiRecordset(rs);
    return true;
}

} // namespace core
