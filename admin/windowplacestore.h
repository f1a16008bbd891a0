#pragma once

// Remembered screen rectangles of dialogs, per dialog number, across runs.
// Read from the settings database (key 9001) at start-up, changed in memory
// while dialogs close and written back at exit where a position changed.
// The dialogs reach it through CWindowWindowRects (windowplacerects.h).

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// Screen rectangle; right and bottom lie just outside the window.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const WindowRect&) const = default;
};

class CWindowPlaceStore {
public:
    static constexpr int kKey = 9001;

    // Replaces the entries by the rows of key 9001 in CsN order; 0 and no
    // change when there is no open database.
    int Load(vo::db::Database* db);
    // Writes the entries whose top-left corner differs from the stored one,
    // and the new ones; rows of dialogs not seen in this run stay.
    void Save(vo::db::Database* db);

    // Index of the dialog number with its rectangle, or -1.
    int Find(int number, WindowRect& rect) const;
    // Replaces or appends the rectangle of the dialog number.
    void Remember(int number, const WindowRect& rect);
    int Count() const { return static_cast<int>(m_numbers.size()); }

    // "%d %d %d %d" and back; numbers that cannot be read stay 0.
    static std::string FormatRect(const WindowRect& rect);
    static WindowRect ParseRect(const std::string& text);

private:
    std::vector<int> m_numbers;
    std::vector<WindowRect> m_rects;
};
