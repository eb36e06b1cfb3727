#pragma once

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QWidget>

namespace controlkit::testing {

// Shows a host window and makes it the active one, so that the focus really moves.
inline void showActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
}

// The object name of the widget with the focus.
inline QString focusName()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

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
    // `alone`: the window holds the control only, edge to edge; `before` and `after` are null.
    explicit HostForm(bool designSize = false, bool alone = false)
    {
        auto *layout = new QHBoxLayout(&window);
        before = alone ? nullptr : new QLineEdit(&window);
        control = new Control(&window);
        if (designSize)
            control->setFixedSize(control->sizeHint());
        after = alone ? nullptr : new QLineEdit(&window);
        if (alone) {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(control);
        } else {
            before->setObjectName("before");
            after->setObjectName("after");
            layout->addWidget(before);
            layout->addWidget(control);
            layout->addWidget(after);
        }
        showActive(window);
    }

    QString focus() const { return focusName(); }
};

} // namespace controlkit::testing
