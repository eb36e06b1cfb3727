/*
 * Returns one shared AvvisiFatture, built on first call and kept until exit.
 */
#include "app/documents/avvisifatture.h"

namespace documents {

AvvisiFatture &avvisiFatture()
{
    static AvvisiFatture avvisi;
    return avvisi;
}

} // namespace documents
