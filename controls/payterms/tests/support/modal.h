#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>

// Runs `step` on the modal window once it is open (the call that opens it does not return
// until the window closes). A window that never opens fails the test's check of `ran`.
inline void whenModal(std::function<void(QWidget *)> step, bool *ran = nullptr)
{
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step, ran, tries, poll] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            if (++*tries < 200)
                QTimer::singleShot(10, *poll);
            return;
        }
        if (ran)
            *ran = true;
        step(modal);
    };
    QTimer::singleShot(0, *poll);
}

// The pick list's parts.
inline QTreeWidget *listOf(QWidget *form)
{
    return form->findChild<QTreeWidget *>(QStringLiteral("lst"));
}

inline QLineEdit *searchOf(QWidget *form)
{
    return form->findChild<QLineEdit *>(QStringLiteral("txtRicerca"));
}

// The row texts of the list, one per row.
inline QStringList rowsOf(QWidget *form)
{
    QStringList rows;
    QTreeWidget *lst = listOf(form);
    for (int i = 0; i < lst->topLevelItemCount(); ++i)
        rows << lst->topLevelItem(i)->text(0);
    return rows;
}
