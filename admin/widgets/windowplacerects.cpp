/*
 * Converts between QRect and the store's edges; right and bottom are left + width and top +
 * height, because QRect::right() is one less.
 */
#include "admin/widgets/windowplacerects.h"

bool CWindowPlaceRects::GetRect(int nDialog, QRect& rect) const
{
    WindowRect stored;
    if (m_store.Find(nDialog, stored) < 0)
        return false;
    rect = QRect(stored.left, stored.top, stored.Width(), stored.Height());
    return true;
}

void CWindowPlaceRects::PutRect(int nDialog, const QRect& rect)
{
    m_store.Remember(nDialog,
                     {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()});
}
