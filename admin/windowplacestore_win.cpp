/*
 * Applies remembered positions to widgets. PlaceWindow first tries the stored position through
 * RestorePlacement, and falls back on a place relative to a reference window chosen by kind.
 * Restoring moves the window but leaves its size alone.
 */
#include "admin/windowplacestore.h"

#include "ui/uienv.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

PlaceRect FrameRect(const QWidget* window)
{
    const QRect r = window->frameGeometry();
    // QRect::right() and bottom() lie on the last pixel, so the outer edges are computed from
    // width and height.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Width of the dialog frame and height of the caption of a window; both 0
// where the window system draws no frame.
int FrameWidth(const QWidget* window)
{
    // The frame is on both sides: 816 outside and 800 inside give 8.
    return std::max(0, (window->frameGeometry().width() - window->geometry().width()) / 2);
}

int CaptionHeight(const QWidget* window)
{
    // With the client area 31 below the frame's top and a frame of 8, the caption is 23.
    return std::max(0, window->geometry().top() - window->frameGeometry().top() - FrameWidth(window));
}

} // namespace

void CWindowPlaceStore::SavePlacement(int number, const QWidget* window)
{
    if (window)
        Remember(number, FrameRect(window));
}

bool CWindowPlaceStore::RestorePlacement(int number, QWidget* window) const
{
    PlaceRect rect;
    if (!window || Find(number, rect) < 0)
        return false;
    window->move(rect.left, rect.top);
    window->update();
    return true;
}

bool CWindowPlaceStore::PlaceWindow(int number, QWidget* window, int kind, bool useParent,
                                    QWidget* reference) const
{
    if (!window)
        return false;
    // Kind 0 without a stored position leaves the window where it is and still counts as placed.
    if (RestorePlacement(number, window) || kind == 0)
        return true;
    // A reference passed in wins; otherwise it is the main window, or the parent widget if
    // useParent is set or there is no main window.
    if (!reference) {
        reference = useParent ? nullptr : vo::ui::VoMainWindow();
        if (!reference)
            reference = window->parentWidget();
    }
    if (!reference)
        return false;

    const PlaceRect own = FrameRect(window);
    const PlaceRect ref = FrameRect(reference);
    const int frame = FrameWidth(reference);
    int left = own.left;
    int top = own.top;
    // Kind 10 sits inside the reference's lower right corner, within its frame; kind 11 is centred
    // under it. Other kinds keep the window's own position.
    if (kind == 10) {
        left = ref.right - frame - own.Width();
        top = ref.bottom - frame - own.Height();
    } else if (kind == 11) {
        left = ref.left + (ref.Width() - own.Width()) / 2;
        top = ref.bottom + 2 * frame + CaptionHeight(reference);
        const QScreen* screen = window->screen();
        const int screenHeight = screen ? screen->geometry().height() : 0;
        // Pulls the window up by what exceeds the screen height: top 900 and height 200 on 1080
        // exceed it by 20, so top becomes 880.
        if (screen && top + own.Height() > screenHeight)
            top -= top + own.Height() - screenHeight;
    }
    window->move(left, top);
    window->update();
    return true;
}
