#pragma once

#include "controls/payterms/ucmarnokpagamenti.h"
#include "platform/controlkit/testsupport/hostform.h"

// The panel at its design size between two line edits, the focus on the first.
struct HostForm : controlkit::testing::HostForm<mkMarnokPagamenti::ucMarnokPagamenti>
{
    HostForm()
        : controlkit::testing::HostForm<mkMarnokPagamenti::ucMarnokPagamenti>(true)
    {
        before->setFocus();
    }
};
