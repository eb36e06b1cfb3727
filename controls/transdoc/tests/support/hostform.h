#pragma once

#include "platform/controlkit/testsupport/hostform.h"

#include <QLineEdit>
#include <QWidget>

// A host window with a plain line edit above the hosted controls, shown and active so that the
// focus really moves in and out of them. Controls are placed, not laid out, so that a card can
// grow and shrink as it opens and closes.
struct HostForm
{
    QWidget window;
    QLineEdit *before;

    HostForm()
    {
        window.resize(800, 600);
        before = new QLineEdit(&window);
        before->setObjectName("before");
        before->setGeometry(0, 0, 100, 24);
    }

    template<typename T>
    T *add(int top)
    {
        auto *control = new T(&window);
        control->move(0, top);
        return control;
    }

    void show()
    {
        controlkit::testing::showActive(window);
        before->setFocus();
    }

    QString focus() const { return controlkit::testing::focusName(); }
};
