#pragma once

// The docking sides of the main window and how bars line up on one side:
// bars follow each other in rows (top, bottom) or columns (left, right); tool
// bars touch, other bars overlap their neighbour by 2 pixels, and the first
// bar starts 2 pixels before the side's edge. A bar that would begin beyond
// the room wraps into a new row.

#include <QRect>
#include <QSize>

#include <vector>

class QMainWindow;

class CVoDockBar {
public:
    // Dock style bits (as CVoBar's alignment bits).
    static constexpr unsigned CBRS_ALIGN_LEFT = 0x1000;
    static constexpr unsigned CBRS_ALIGN_TOP = 0x2000;
    static constexpr unsigned CBRS_ALIGN_RIGHT = 0x4000;
    static constexpr unsigned CBRS_ALIGN_BOTTOM = 0x8000;
    static constexpr unsigned CBRS_ALIGN_ANY = 0xF000;

    // Enables docking on the frame's sides named by the style: the side
    // areas keep their corners for the top and bottom rows, bars may nest
    // and share a side.
    static void Install(QMainWindow* frame, unsigned dockStyle);
    // The sides a frame accepts after Install.
    static unsigned InstalledStyle(const QMainWindow* frame);

    struct Item {
        QSize size;
        bool toolBar = false;
        bool visible = true;
    };
    static constexpr int kToolBarOverlap = 0;
    static constexpr int kBarOverlap = 2;

    // The places of the items on one side: along the side (x for a
    // horizontal side, y for a vertical one) within room, wrapping into a new
    // row or column when an item would begin beyond it. Hidden items get an
    // empty rectangle.
    static std::vector<QRect> CalcFixedLayout(const std::vector<Item>& items, bool horizontal, int room);
};
