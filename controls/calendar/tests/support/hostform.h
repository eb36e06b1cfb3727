#pragma once

#include "controls/calendar/marnokcalendario.h"
#include "platform/controlkit/testsupport/hostform.h"

// A host window holding only the calendar at its design size, shown and active, so that menus
// pop up and keys reach the year box.
struct HostForm : controlkit::testing::HostForm<mkCalendario::marnokCalendario>
{
    HostForm()
        : controlkit::testing::HostForm<mkCalendario::marnokCalendario>(true, true)
    {
    }
};
