/*
 * Records which sides of a main window accept bars and computes where bars on one side go. Install
 * keeps the sides as a property on the frame itself, from which InstalledStyle reads them back.
 * CalcFixedLayout works on sizes alone and touches no widget.
 */
#include "ui/widgets/vodockbar.h"

#include <QMainWindow>
#include <QVariant>

#include <algorithm>

namespace {
const char* kStyleProperty = "voDockStyle";
}

void CVoDockBar::Install(QMainWindow* frame, unsigned dockStyle)
{
    if (!frame)
        return;
    // Sides add up over repeated calls; a later call cannot take one away.
    const unsigned installed = InstalledStyle(frame) | (dockStyle & CBRS_ALIGN_ANY);
    frame->setProperty(kStyleProperty, installed);
    frame->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    frame->setCorner(Qt::TopLeftCorner, Qt::TopDockWidgetArea);
    frame->setCorner(Qt::TopRightCorner, Qt::TopDockWidgetArea);
    frame->setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    frame->setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
}

unsigned CVoDockBar::InstalledStyle(const QMainWindow* frame)
{
    return frame ? frame->property(kStyleProperty).toUInt() : 0;
}

std::vector<QRect> CVoDockBar::CalcFixedLayout(const std::vector<Item>& items, bool horizontal, int room)
{
    std::vector<QRect> places(items.size());
    int along = -2;
    int across = -2;
    int rowThickness = 0;
    // Turns false at the first visible bar and stays so after a wrap, so it means that no bar has
    // been placed yet.
    bool rowEmpty = true;
    int lastOverlap = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        // A hidden bar takes no room, but keeps its slot so that places match items by index.
        if (!item.visible)
            continue;
        const int overlap = item.toolBar ? kToolBarOverlap : kBarOverlap;
        const int length = horizontal ? item.size.width() : item.size.height();
        const int thickness = horizontal ? item.size.height() : item.size.width();
        if (!rowEmpty && along >= room) {
            // Rows overlap as bars do: after a plain bar 20 thick in the first row, the next row
            // starts at -2 + 20 - 2 = 16.
            across += rowThickness - lastOverlap;
            along = -2;
            rowThickness = 0;
        }
        // Pulled back into the room when it would stick out, never before the row start.
        if (!rowEmpty && along + length > room)
            along = std::max(-2, room - length);
        places[i] =
            horizontal ? QRect(along, across, length, thickness) : QRect(across, along, thickness, length);
        along += length - overlap;
        rowThickness = std::max(rowThickness, thickness);
        lastOverlap = overlap;
        rowEmpty = false;
    }
    return places;
}
