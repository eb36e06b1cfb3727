#pragma once

#include "controls/calendar/marnokcalendario.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

// A host window holding the calendar at its design size, shown and active, so that menus pop
// up and keys reach the year box.
struct HostForm
{
    QWidget window;
    mkCalendario::marnokCalendario *control;

    HostForm()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        control = new mkCalendario::marnokCalendario(&window);
        control->setFixedSize(control->sizeHint());
        layout->addWidget(control);
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
    }
};
