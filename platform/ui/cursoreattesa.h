#pragma once

namespace platform {

// The wait cursor while the guard lives: set once on construction and restored once, by
// ripristina() or at the end of the scope, whichever comes first.
class CursoreAttesa
{
public:
    CursoreAttesa();
    ~CursoreAttesa();
    CursoreAttesa(const CursoreAttesa &) = delete;
    CursoreAttesa &operator=(const CursoreAttesa &) = delete;

    // Restores the cursor now; later calls, and the end of the scope, do nothing.
    void ripristina();
    bool attivo() const { return m_attivo; }

private:
    bool m_attivo = true;
};

} // namespace platform
