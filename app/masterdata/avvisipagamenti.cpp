/*
 * One AvvisiPagamenti shared by the whole program, created on first use.
 */
#include "app/masterdata/avvisipagamenti.h"

namespace masterdata {

AvvisiPagamenti &avvisiPagamenti()
{
    static AvvisiPagamenti avvisi;
    return avvisi;
}

} // namespace masterdata
