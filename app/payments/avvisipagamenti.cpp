/*
 * Holds the single shared payment notices object that callers reach through avvisiPagamenti().
 */
#include "app/payments/avvisipagamenti.h"

namespace payments {

AvvisiPagamenti &avvisiPagamenti()
{
    static AvvisiPagamenti avvisi;
    return avvisi;
}

} // namespace payments
