/*
 * Lowers the process's file-size soft limit and ignores SIGXFSZ while alive, restoring both in the
 * destructor.
 */
#include "platform/ui/testsupport/limitefile.h"

namespace platform::testing {

LimiteFile::LimiteFile(rlim_t byte)
    : m_segnale(std::signal(SIGXFSZ, SIG_IGN))
{
    getrlimit(RLIMIT_FSIZE, &m_prima);
    rlimit limite = m_prima;
    limite.rlim_cur = byte;
    setrlimit(RLIMIT_FSIZE, &limite);
}

LimiteFile::~LimiteFile()
{
    setrlimit(RLIMIT_FSIZE, &m_prima);
    std::signal(SIGXFSZ, m_segnale);
}

} // namespace platform::testing
