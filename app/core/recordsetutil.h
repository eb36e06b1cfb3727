#pragma once

#include <QString>

#include <memory>

namespace db {
class Recordset;
}

// The recordset helpers: the openers of ADOjet_Conn hand out recordsets that the
// caller owns, and these close and release them.
namespace core {

// Closes the recordset unless it is already closed and releases it; rs is then empty.
// An empty rs is left alone.
void ChiudiRecordset(std::unique_ptr<db::Recordset> &rs);

// When rs stands past its last row: the notice "Nessun dato restituito!", rs closed and
// released, and true. Otherwise false and rs untouched. An empty rs (an opener that failed)
// gives true without a notice: there is nothing to work on, and the opener's failure is the
// caller's to report.
bool NessunDato(std::unique_ptr<db::Recordset> &rs);

// A field of the current row as text; a Null (or a field the recordset cannot give) as the
// empty text.
QString Testo(const db::Recordset &rs, const QString &campo);

} // namespace core
