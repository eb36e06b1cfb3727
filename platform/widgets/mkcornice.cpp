/*
 * Both constructors just forward to QGroupBox, whose title holds the Caption.
 */
#include "platform/widgets/mkcornice.h"

namespace widgets {

mkCornice::mkCornice(QWidget *parent)
    : QGroupBox(parent)
{
}

mkCornice::mkCornice(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{
}

} // namespace widgets
