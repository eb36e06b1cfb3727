#pragma once

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QWidget>

namespace controlkit::testing {

// A host window for a component's tests: a plain line edit before and after the control,
// shown and active, so that the focus really moves in and out of it.
template<typename Control>
struct HostForm
{
    QWidget window;
    QLineEdit *before;
    Control *control;
    QLineEdit *after;

    // `designSize`: the control keeps its own size hint instead of following the layout.
    explicit HostForm(bool designSize = false)
    {
        auto *layout = new QHBoxLayout(&window);
        before = new QLineEdit(&window);
        before->setObjectName("before");
        control = new Control(&window);
        if (designSize)
            control->setFixedSize(control->sizeHint());
        after = new QLineEdit(&window);
        after->setObjectName("after");
        layout->addWidget(before);
        layout->addWidget(control);
        layout->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
    }

    // The object name of the widget with the focus.
    QString focus() const
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
};

} // namespace controlkit::testing
