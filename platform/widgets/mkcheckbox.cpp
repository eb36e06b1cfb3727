#include "platform/widgets/mkcheckbox.h"

namespace widgets {

mk_CheckBox::mk_CheckBox(QWidget *parent)
    : mk_CheckBox(QString(), parent)
{
}

mk_CheckBox::mk_CheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
    // Only the user's change is a click; a form setting Value raises nothing.
    connect(this, &QCheckBox::clicked, this, &mk_CheckBox::Click);
}

} // namespace widgets
