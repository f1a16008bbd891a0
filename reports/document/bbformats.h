#pragma once

// The formats of report cells as the selection reads and sets them:
// alignments with their spans across columns or rows, and number formats.
// The selection is, in mode 2, the range (corners ordered) with every
// further area; otherwise the current cell.

#include "reports/data/vobbdata.h"

#include <string>
#include <vector>

// A span code (4 and above) makes the cell part of a span on that axis.
inline bool IsSpanCode(int code)
{
    return code > 3;
}

// The areas of the selection, each with its corners ordered and cut to the
// sheet; empty for a sheet without rows or columns.
std::vector<BbRect> SelectionAreas(const CVobbData& s);

struct CBbAlignmentState {
    int horizontal = 0;
    int vertical = 0;
    bool sameHorizontal = true;
    bool sameVertical = true;
    bool severalAreas = false;
};
CBbAlignmentState GetSelectionAlignment(const CVobbData& s);
// Whether anything changed. A single cell never spans; a span code with
// several areas selected is refused.
bool SetSelectionAlignment(CVobbData& s, int h, int v, bool setH, bool setV);
// Every cell of the span the cell belongs to loses its code and span on
// the axes being set. A span on the vertical axis alone is dissolved as
// well: cells outside a newly aligned area would keep a span that no
// longer exists.
void DissolveSpan(CVobbData& s, int col, int row, bool setH, bool setV);
void ClearSpansInArea(CVobbData& s, const BbRect& area, bool setH, bool setV);
void SetAlignmentInArea(CVobbData& s, int h, int v, const BbRect& area, bool setH, bool setV);

// The pair of the current cell, and whether every selected cell has it.
std::pair<int, int> GetSelectionNumberFormat(const CVobbData& s, bool& same);
// Sets the pair on every selected cell that differs; the undo text holds a
// line "column row old-minimum old-maximum" for each.
std::string SetSelectionNumberFormat(CVobbData& s, int minimum, int maximum);
// Applies such a text and gives the text that reverses it.
std::string ApplyNumberFormatText(CVobbData& s, const std::string& text);

// The four edges of a cell (left, top, right, bottom): styles and colours
// read from the border grid, with its background, alignment and span.
struct CBbCellFormat {
    int styles[4] = {1, 1, 1, 1};
    int colors[4] = {0, 0, 0, 0};
    int background = 0;
    std::pair<int, int> align, spanFrom, spanTo;
};
CBbCellFormat GetCellFormat(const CVobbData& s, int col, int row);

// Border lines of the selection's rectangle (not with several areas): each
// edge and the inner lines take a style and a colour where their flag is
// set, every cell the background where its flag is set.
struct CBbBorderChange {
    int styles[4] = {0, 0, 0, 0}; // left, top, right, bottom
    bool setStyles[4] = {false, false, false, false};
    int colors[4] = {0, 0, 0, 0};
    bool setColors[4] = {false, false, false, false};
    int innerStyle = 0;
    bool setInnerStyle = false;
    int innerColor = 0;
    bool setInnerColor = false;
    int background = 0;
    bool setBackground = false;
};
void SetSelectionBorders(CVobbData& s, const CBbBorderChange& change);

// What the border dialog shows for the selection's rectangle: each edge's
// style and colour (read at its corners), the inner lines and the
// background, each with whether the whole rectangle agrees. False with
// several areas or a sheet without cells.
struct CBbBorderState {
    int styles[4] = {0, 0, 0, 0};
    bool sameStyles[4] = {true, true, true, true};
    int colors[4] = {0, 0, 0, 0};
    bool sameColors[4] = {true, true, true, true};
    int innerStyle = 1;
    bool sameInnerStyle = true;
    int innerColor = 12632256;
    bool sameInnerColor = true;
    int background = 0;
    bool sameBackground = true;
};
bool GetSelectionBorders(const CVobbData& s, CBbBorderState& state);
