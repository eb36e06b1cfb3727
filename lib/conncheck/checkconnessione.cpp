/*
 * Runs the link check during construction through the dialog's library-wide instance, keeping the
 * returned path.
 */
#include "lib/conncheck/checkconnessione.h"

#include "lib/conncheck/frmconnetti.h"

namespace qv_CConn {

CheckConnessione::CheckConnessione(QObject *parent)
    : QObject(parent)
    , m_test(frmConnetti::instance().Avvia())
{
}

CheckConnessione::~CheckConnessione() = default;

} // namespace qv_CConn
