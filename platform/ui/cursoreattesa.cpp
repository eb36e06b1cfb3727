/*
 * Pushes the wait cursor on construction; ripristina pops it once, clearing m_attivo so the
 * destructor pops nothing more.
 */
#include "platform/ui/cursoreattesa.h"

#include <QApplication>

namespace platform {

CursoreAttesa::CursoreAttesa()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CursoreAttesa::~CursoreAttesa()
{
    ripristina();
}

void CursoreAttesa::ripristina()
{
    if (!m_attivo)
        return;
    m_attivo = false;
    QApplication::restoreOverrideCursor();
}

} // namespace platform
