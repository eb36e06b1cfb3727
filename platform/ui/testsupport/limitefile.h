#pragma once

#include <sys/resource.h>

#include <csignal>

namespace platform::testing {

// While it lives, no file of the process may grow past `byte` bytes: a write past the limit fails
// with EFBIG, as on a disk that cannot take the file, instead of ending the process.
class LimiteFile
{
public:
    explicit LimiteFile(rlim_t byte);
    ~LimiteFile();
    LimiteFile(const LimiteFile &) = delete;
    LimiteFile &operator=(const LimiteFile &) = delete;

private:
    rlimit m_prima{};
    void (*m_segnale)(int) = nullptr;
};

} // namespace platform::testing
