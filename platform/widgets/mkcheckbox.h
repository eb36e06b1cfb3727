#pragma once

#include <QCheckBox>

namespace widgets {

// The check box of the forms: read and set through its Value (0 unticked, 1 ticked), with a
// Click event raised when the user changes it.
class mk_CheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(int Value READ value WRITE setValue)

public:
    explicit mk_CheckBox(QWidget *parent = nullptr);
    explicit mk_CheckBox(const QString &caption, QWidget *parent = nullptr);

    int value() const { return isChecked() ? 1 : 0; }
    void setValue(int value) { setChecked(value != 0); }

signals:
    void Click();
};

} // namespace widgets
