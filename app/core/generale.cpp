#include "app/core/generale.h"

namespace Generale {

Variabili &vars()
{
    static Variabili state;
    return state;
}

void reset()
{
    vars() = Variabili();
}

} // namespace Generale
