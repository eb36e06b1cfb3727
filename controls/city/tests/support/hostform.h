#pragma once

#include "controls/city/uccitta.h"
#include "platform/controlkit/testsupport/hostform.h"

// The address box between two line edits, the focus on the first.
struct HostForm : controlkit::testing::HostForm<mkCitta::ucCitta>
{
    HostForm() { before->setFocus(); }

    QLineEdit *box(const char *name) const { return control->findChild<QLineEdit *>(name); }
};
