#pragma once

#include "controls/payterms/ucmarnokpagamenti.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QWidget>

// A host window with a plain line edit before and after the panel, shown and active so that
// the focus really moves in and out of it.
struct HostForm
{
    QWidget window;
    QLineEdit *before;
    mkMarnokPagamenti::ucMarnokPagamenti *control;
    QLineEdit *after;

    HostForm()
    {
        auto *layout = new QHBoxLayout(&window);
        before = new QLineEdit(&window);
        before->setObjectName("before");
        control = new mkMarnokPagamenti::ucMarnokPagamenti(&window);
        control->setFixedSize(control->sizeHint());
        after = new QLineEdit(&window);
        after->setObjectName("after");
        layout->addWidget(before);
        layout->addWidget(control);
        layout->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        before->setFocus();
    }

    QString focus() const
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
};
