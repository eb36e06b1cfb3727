#pragma once

#include <QString>
#include <QStringList>

namespace widgets {

// One row of a look-up combo or of a self-filling list, as the forms read it: the text of
// its first column, its further columns, the key that finds it again, the picture key and
// the row's own Tag.
struct ListItem
{
    int Index = 0;      // 1-based position in its list; 0 for no item
    QString Text;
    QString Key;
    QString Tag;
    QString SmallIcon;
    QStringList subItems;

    // The n-th column after the text, counted from 1; empty past the last.
    QString SubItems(int n) const { return n >= 1 ? subItems.value(n - 1) : QString(); }
    bool isNull() const { return Index == 0; }
};

} // namespace widgets
