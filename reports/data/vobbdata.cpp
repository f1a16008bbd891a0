/*
 * Resets, sizes and compares a report sheet in memory and moves blocks of cell texts in and out of
 * it as grid texts. The format and layout resets size their arrays from nRowNum and nColNum, so
 * these counts must be set first. PasteText writes a grid into aCellText and returns the grid that
 * undoes it, while GetChangedCellsText builds such a grid from two sheets. Both mark a cell to be
 * left alone with \x03, so either result can be handed to PasteText.
 */
#include "reports/data/vobbdata.h"

#include "foundation/strhelp.h"

#include <algorithm>

namespace {

constexpr char kPartSep = '\x01';
constexpr char kUnchanged = '\x03';

// The cells of a grid text, row by row, as GetTextGridSize and
// GetGridCellText see them (a last line without LF is a row), split in one
// pass so that large pastes stay linear.
std::vector<std::vector<std::string>> SplitGrid(const std::string& text)
{
    // Starts with one row of one empty cell, so an empty text is a single empty cell and not an
    // empty grid. "a\tb\nc" gives the rows {a, b} and {c}.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    for (const char c : text) {
        if (c == '\n') {
            rows.emplace_back(1);
        } else if (c == '\t') {
            rows.back().emplace_back();
        } else {
            rows.back().back() += c;
        }
    }
    // A closing LF has already opened a new row, which is dropped: "a\n" is one row, while "a\n\n"
    // is two.
    if (!text.empty() && text.back() == '\n')
        rows.pop_back();
    return rows;
}

} // namespace

std::string CellTextPart(std::string_view text, int k)
{
    std::size_t from = 0;
    for (int i = 0; i < k; ++i) {
        const std::size_t sep = text.find(kPartSep, from);
        if (sep == std::string_view::npos)
            return {};
        from = sep + 1;
    }
    // The last part runs to the end of the text, so separators beyond the third stay in it. For
    // "5\x01F\x01G\x01v" part 1 is "F" and part 3 is "v".
    const std::size_t end = k < 3 ? text.find(kPartSep, from) : std::string_view::npos;
    return std::string(
        text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
}

CVobbData::CVobbData()
{
    ResetSheet();
}

void CVobbData::ResetSheet()
{
    sTableNa.clear();
    srptNo.clear();
    sExtText.clear();
    sNa.clear();
    sCopyRight = kMagic;
    sWritePsd.clear();
    sReadPsd.clear();
    nScrFact = 100;
    nLpFact = 100;
    nCurCol = nCurRow = nTextScroll = nCaretPos = nSelKind = 0;
    rectSel = {};
    nSelFrom = nSelTo = 0;
    bIsRowFirst = 0;
    rectBound = {200, 250, 200, 200};
    rectStatic = {1, 2, 1, 1};
    sizePaper = {2100, 2970};
    nRowNum = nColNum = 0;
    aRowHeight.clear();
    aColWidth.clear();
    aBackColor.clear();
    aAlign.clear();
    aSpanFrom.clear();
    aSpanTo.clear();
    aNumFormat.clear();
    aCellText.clear();
    aColBreak.clear();
    aRowBreak.clear();
    aSelBlocks.clear();
    // One entry, because an empty sheet still has (0 + 1) * (0 + 1) = 1 grid point.
    aLineStyle.assign(1, {1, 1});
    aLineColor.assign(1, {0xC0C0C0, 0xC0C0C0});
    varTable.RemoveAll();
}

void CVobbData::ResetFormats()
{
    const auto cells = static_cast<std::size_t>(std::max(0, CellCount()));
    const auto points = static_cast<std::size_t>(std::max(1, GridCount()));
    // PlanFormats stores only values that differ from these and ReadFormats starts from them, so a
    // default changed here must be changed there too.
    aLineStyle.assign(points, {1, 1});
    aLineColor.assign(points, {0, 0});
    aBackColor.assign(cells, 0xFFFFFF);
    aAlign.assign(cells, {0, 0});
    aSpanFrom.assign(cells, {0, 0});
    aSpanTo.assign(cells, {0, 0});
    aNumFormat.assign(cells, {2, 2});
}

void CVobbData::ResetLayout()
{
    ResetFormats();
    aRowHeight.assign(static_cast<std::size_t>(std::max(0, nRowNum)), 0);
    aColWidth.assign(static_cast<std::size_t>(std::max(0, nColNum)), 0);
    aCellText.resize(static_cast<std::size_t>(std::max(0, CellCount())));
}

bool CVobbData::IsEqual(const CVobbData& o) const
{
    return sTableNa == o.sTableNa && srptNo == o.srptNo && sExtText == o.sExtText && sNa == o.sNa &&
           sCopyRight == o.sCopyRight && sWritePsd == o.sWritePsd && sReadPsd == o.sReadPsd &&
           nRowNum == o.nRowNum && nColNum == o.nColNum && aRowHeight == o.aRowHeight &&
           aColWidth == o.aColWidth && aLineStyle == o.aLineStyle && aLineColor == o.aLineColor &&
           aBackColor == o.aBackColor && aAlign == o.aAlign && aSpanFrom == o.aSpanFrom &&
           aSpanTo == o.aSpanTo && aNumFormat == o.aNumFormat && aCellText == o.aCellText &&
           rectBound == o.rectBound && rectStatic == o.rectStatic && sizePaper == o.sizePaper &&
           aColBreak == o.aColBreak && aRowBreak == o.aRowBreak && bIsRowFirst == o.bIsRowFirst &&
           nScrFact == o.nScrFact && nLpFact == o.nLpFact && nCurCol == o.nCurCol && nCurRow == o.nCurRow &&
           nTextScroll == o.nTextScroll && nCaretPos == o.nCaretPos && nSelKind == o.nSelKind &&
           aSelBlocks == o.aSelBlocks && rectSel == o.rectSel && nSelFrom == o.nSelFrom &&
           nSelTo == o.nSelTo && varTable.m_nSoft == o.varTable.m_nSoft &&
           varTable.m_nNo == o.varTable.m_nNo && varTable.IsEqual(o.varTable);
}

void CVobbData::ClearEditing()
{
    nCurCol = nCurRow = nTextScroll = nCaretPos = nSelKind = 0;
    rectSel = {};
    nSelFrom = nSelTo = 0;
    aSelBlocks.clear();
}

bool CVobbData::HasConsistentSizes() const
{
    // Tested before the products are taken, since two negative counts would multiply to a
    // plausible positive one.
    if (nRowNum < 0 || nColNum < 0)
        return false;
    const auto cells = static_cast<std::size_t>(CellCount());
    const auto points = static_cast<std::size_t>(GridCount());
    return aCellText.size() == cells && aBackColor.size() == cells && aAlign.size() == cells &&
           aSpanFrom.size() == cells && aSpanTo.size() == cells && aNumFormat.size() == cells &&
           aLineStyle.size() == points && aLineColor.size() == points &&
           aRowHeight.size() == static_cast<std::size_t>(nRowNum) &&
           aColWidth.size() == static_cast<std::size_t>(nColNum);
}

bool CVobbData::CheckWritePassword(std::string_view typed) const
{
    return sWritePsd.empty() || EqualInConstantTime(sWritePsd, typed);
}

bool CVobbData::CheckReadPassword(std::string_view typed) const
{
    return sReadPsd.empty() || EqualInConstantTime(sReadPsd, typed);
}

std::string CVobbData::PasteText(const std::string& text, int column, int row)
{
    const std::vector<std::vector<std::string>> grid = SplitGrid(text);
    // The widest row sets the width of the block; shorter rows are filled with empty cells, which
    // clear what the sheet holds there. Pasting "a\tb\nc" at column 0, row 0 empties column 1 of
    // row 1.
    std::size_t gridCols = 0;
    for (const auto& r : grid)
        gridCols = std::max(gridCols, r.size());
    std::string undo;
    for (std::size_t k = 0; k < grid.size(); ++k) {
        const long long sheetRow = static_cast<long long>(row) + static_cast<long long>(k);
        if (sheetRow < 0 || sheetRow >= nRowNum)
            continue;
        for (std::size_t m = 0; m < gridCols; ++m) {
            const long long sheetCol = static_cast<long long>(column) + static_cast<long long>(m);
            if (sheetCol < 0 || sheetCol >= nColNum)
                continue;
            std::string& cell = aCellText[static_cast<std::size_t>(sheetCol + sheetRow * nColNum)];
            const std::string pasted = m < grid[k].size() ? grid[k][m] : std::string();
            const std::string old = cell;
            if (pasted != std::string(1, kUnchanged))
                cell = pasted;
            undo += cell == old ? std::string(1, kUnchanged) : old;
            // When the grid is wider than the sheet, the last column is the last one inside the
            // sheet, so each undo row still ends in LF and not in TAB.
            const bool lastCol = m + 1 == gridCols || sheetCol + 1 == nColNum;
            undo += lastCol ? '\n' : '\t';
        }
    }
    return undo;
}

std::string CVobbData::GetChangedCellsText(const CVobbData& other, BbRect& block) const
{
    // Only cells that both sheets have are compared, and each sheet is indexed with its own column
    // count.
    const int rows = std::min(nRowNum, other.nRowNum);
    const int cols = std::min(nColNum, other.nColNum);
    if (rows <= 0 || cols <= 0)
        return {};
    auto mine = [&](int r, int c) -> const std::string& { return aCellText.GetAt(c + r * nColNum); };
    auto theirs = [&](int r, int c) -> const std::string& {
        return other.aCellText.GetAt(c + r * other.nColNum);
    };
    // Starts inside out so that the first difference sets all four sides. When nothing differs it
    // stays like this, so the block has a meaning only with a non-empty result.
    block = {cols - 1, rows - 1, 0, 0};
    bool any = false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (mine(r, c) == theirs(r, c))
                continue;
            any = true;
            block.left = std::min(block.left, c);
            block.top = std::min(block.top, r);
            block.right = std::max(block.right, c);
            block.bottom = std::max(block.bottom, r);
        }
    }
    if (!any)
        return {};
    std::string text;
    // The rectangle also covers equal cells. With differences at row 0, column 2 and row 1, column
    // 1, the block is columns 1 to 2 of rows 0 to 1 and the text is "\x03\tX\nY\t\x03\n".
    for (int r = block.top; r <= block.bottom; ++r) {
        for (int c = block.left; c <= block.right; ++c) {
            text += mine(r, c) == theirs(r, c) ? std::string(1, kUnchanged) : theirs(r, c);
            text += c == block.right ? '\n' : '\t';
        }
    }
    return text;
}
