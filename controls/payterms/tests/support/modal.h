#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>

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
