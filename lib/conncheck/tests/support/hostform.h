#pragma once

#include "lib/conncheck/checkconnessione.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

// A host window as the suite's programs use the library: a line edit before and after a button
// that runs the check and shows its result in the second line edit.
struct HostForm
{
    QWidget window;
    QLineEdit *before;
    QPushButton *cmdVerifica;
    QLineEdit *after;

    HostForm()
    {
        auto *layout = new QHBoxLayout(&window);
        before = new QLineEdit(&window);
        before->setObjectName("before");
        cmdVerifica = new QPushButton(QStringLiteral("Verifica"), &window);
        cmdVerifica->setObjectName("cmdVerifica");
        after = new QLineEdit(&window);
        after->setObjectName("after");
        layout->addWidget(before);
        layout->addWidget(cmdVerifica);
        layout->addWidget(after);
        QObject::connect(cmdVerifica, &QPushButton::clicked, &window, [this] {
            qv_CConn::CheckConnessione check;
            after->setText(check.Test());
        });
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
    }

    QString focus() const
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
};
