#pragma once

// The walk of find and replace over a block of body cells. A search range is
// the selected block, or the whole body when nothing is selected; its cells
// follow each other along a row, then from the left column of the next row,
// and after the bottom row from the top row again, so a walk visits every
// cell of the range and comes back to where it began.

#include <functional>
#include <string>
#include <string_view>

class CFormGrid;

struct CSearchRange {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CSearchRange&) const = default;
    // Number of cells.
    long long Count() const;
};

// The block between the anchor and the current cell when both lie in "TEXT"
// and are different cells (selection true), else the whole body.
CSearchRange GetSearchRange(const CFormGrid& grid, bool& selection);

// The cell after (col, row) in the range.
void NextCellInRange(const CSearchRange& range, int& col, int& row);

// Whether a cell's text is found: the whole text equal to the find text, or
// the find text anywhere in it; letter case counts.
bool TextMatches(std::string_view text, std::string_view find, bool wholeMatch);

// Steps from (col, row) through the range to the first cell that matches,
// which is left in (col, row); false when the walk comes back to where it
// began without a match. The cell it began on is never looked at. A walk
// that begins outside the range stops after visiting every cell of it.
bool FindInRange(const CSearchRange& range, int& col, int& row,
                 const std::function<bool(int col, int row)>& matches);

// The replace of one cell's text: every occurrence of find replaced, with
// the whole-match rule only a text that is the find text. False (result
// untouched) when the text is not to change.
bool ReplaceCellText(const std::string& text, const std::string& find, const std::string& replacement,
                     bool wholeMatch, std::string& result);
