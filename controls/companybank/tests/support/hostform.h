#pragma once

#include "controls/companybank/ucbancaazienda.h"
#include "platform/controlkit/testsupport/hostform.h"

// The panel at its design size between two line edits.
struct HostForm : controlkit::testing::HostForm<mkBancaAzienda::ucBancaAzienda>
{
    HostForm()
        : controlkit::testing::HostForm<mkBancaAzienda::ucBancaAzienda>(true)
    {
    }
};
