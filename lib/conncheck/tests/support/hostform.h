#pragma once

#include "lib/conncheck/checkconnessione.h"
#include "platform/controlkit/testsupport/hostform.h"

#include <QPushButton>

// A host window as the suite's programs use the library: a line edit before and after a button
// that runs the check and shows its result in the second line edit.
struct HostForm : controlkit::testing::HostForm<QPushButton>
{
    QPushButton *cmdVerifica = control;

    HostForm()
    {
        cmdVerifica->setObjectName("cmdVerifica");
        cmdVerifica->setText(QStringLiteral("Verifica"));
        QObject::connect(cmdVerifica, &QPushButton::clicked, &window, [this] {
            qv_CConn::CheckConnessione check;
            after->setText(check.Test());
        });
    }
};
