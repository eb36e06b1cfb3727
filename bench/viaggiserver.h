#pragma once

// Counts the statements the program sends to a PostgreSQL server, each one a round trip: Qt's
// PostgreSQL driver sends every statement through libpq's PQexec or PQsendQuery (PREPARE,
// EXECUTE and DEALLOCATE each on their own), which this file puts its own counting functions
// in front of. PQexec sends through PQsendQuery itself: that inner call is the same trip and
// is not counted again. Include it in one source file of a benchmark whose executable exports its
// symbols (ENABLE_EXPORTS), so that the driver's calls resolve to these first.

#include <dlfcn.h>

#include <atomic>

struct pg_conn;
struct pg_result;

namespace viaggiserver {

inline std::atomic<long long> &contati()
{
    static std::atomic<long long> n{0};
    return n;
}

// Whether this thread is inside PQexec.
inline bool &dentroPQexec()
{
    thread_local bool dentro = false;
    return dentro;
}

// The statements sent since the start.
inline long long viaggi() { return contati().load(); }

// libpq's own function: the driver's plugin loads libpq where RTLD_NEXT does not look.
template<typename F>
F prossima(const char *nome)
{
    static void *const libpq = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    return reinterpret_cast<F>(libpq ? dlsym(libpq, nome) : nullptr);
}

} // namespace viaggiserver

extern "C" {

pg_result *PQexec(pg_conn *conn, const char *query)
{
    using F = pg_result *(*)(pg_conn *, const char *);
    static const F vera = viaggiserver::prossima<F>("PQexec");
    ++viaggiserver::contati();
    viaggiserver::dentroPQexec() = true;
    pg_result *const risultato = vera(conn, query);
    viaggiserver::dentroPQexec() = false;
    return risultato;
}

int PQsendQuery(pg_conn *conn, const char *query)
{
    using F = int (*)(pg_conn *, const char *);
    static const F vera = viaggiserver::prossima<F>("PQsendQuery");
    if (!viaggiserver::dentroPQexec())
        ++viaggiserver::contati();
    return vera(conn, query);
}

} // extern "C"
