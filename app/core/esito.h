#pragma once

#include "app/core/gestioneerrori.h"

#include <QtGlobal>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

// What a routine gives back: its value, or the cause of its failure. A cause whose own box the
// user has already seen (a refusal with its message) is Errore::mostrato: the caller reports it
// no further (the shared error boxes show nothing for it).
//
// A failure converts from its Errore, a value from the value:
//     if (!rs) return causaDi(ado);
//     return totale;
template<class T = void>
class [[nodiscard]] Esito
{
public:
    template<class U = T>
        requires std::constructible_from<T, U &&> && (!std::same_as<std::remove_cvref_t<U>, Errore>)
                 && (!std::same_as<std::remove_cvref_t<U>, Esito>)
    Esito(U &&valore)
        : m_valore(std::forward<U>(valore))
    {
    }
    Esito(const Errore &causa)
        : m_causa(causa)
    {
    }

    bool riuscito() const { return m_valore.has_value(); }
    explicit operator bool() const { return riuscito(); }

    // The value of a success.
    const T &valore() const
    {
        Q_ASSERT(riuscito());
        return *m_valore;
    }
    T &valore()
    {
        Q_ASSERT(riuscito());
        return *m_valore;
    }
    const T &operator*() const { return valore(); }
    T &operator*() { return valore(); }
    const T *operator->() const { return &valore(); }
    T *operator->() { return &valore(); }

    // The cause of a failure (empty after a success).
    const Errore &causa() const { return m_causa; }
    // A failure the user has already been told of.
    bool giaMostrato() const { return !riuscito() && m_causa.mostrato; }

private:
    std::optional<T> m_valore;
    Errore m_causa;
};

// A routine that gives nothing back but whether it succeeded.
template<>
class [[nodiscard]] Esito<void>
{
public:
    Esito() = default;
    Esito(const Errore &causa)
        : m_riuscito(false)
        , m_causa(causa)
    {
    }

    bool riuscito() const { return m_riuscito; }
    explicit operator bool() const { return m_riuscito; }
    const Errore &causa() const { return m_causa; }
    bool giaMostrato() const { return !m_riuscito && m_causa.mostrato; }

private:
    bool m_riuscito = true;
    Errore m_causa;
};
