/*
 * Each add or clear emits changed, even when nothing differs, so lists redraw their pictures.
 */
#include "platform/widgets/imagelist.h"

namespace widgets {

void ImageList::add(const QString &key, const QIcon &icon)
{
    m_icons.insert(key, icon);
    emit changed();
}

void ImageList::clear()
{
    m_icons.clear();
    emit changed();
}

} // namespace widgets
