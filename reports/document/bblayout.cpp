/*
 * Rows and columns are inserted and deleted by rebuilding the sheet's arrays through functions
 * that map a new position to the old one it is copied from. RebuildSheet still needs the old
 * column count, so nRowNum and nColNum are changed only after it. An insertion moves the span
 * bounds before the rebuild, so that copied lines carry the new bounds; a deletion shrinks them
 * afterwards, on the cells that remain. ReplayLayoutChanges takes a path of its own: it edits
 * aCellText alone and reports problems as negative codes.
 */
#include "reports/document/bblayout.h"

#include "platform/fw/message.h"
#include "reports/data/vobbdata.h"

#include <algorithm>
#include <functional>

namespace {

using Pair = std::pair<std::int32_t, std::int32_t>;

// A span code (4 to 7) is an alignment that spans lines.
bool IsSpan(std::int32_t code)
{
    return code >= 4;
}

// The size list may be shorter than the sheet; an index outside it counts as size 0.
std::int32_t At(const std::vector<std::int32_t>& sizes, int i)
{
    return i >= 0 && i < static_cast<int>(sizes.size()) ? sizes[static_cast<std::size_t>(i)] : 0;
}

// A grid of `rows` x `cols` entries rebuilt from an old one of oldCols per
// row: take(r, c) gives the old row and column to copy, or -1 for none
// (then `fill`).
template <class T>
std::vector<T> Rebuilt(const std::vector<T>& old, int oldCols, int rows, int cols,
                       const std::function<std::pair<int, int>(int, int)>& take, const T& fill)
{
    std::vector<T> out;
    out.reserve(static_cast<std::size_t>(std::max(0, rows * cols)));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const auto [or_, oc] = take(r, c);
            // Row by row: with oldCols 4, old row 2 and column 1 give entry 9. The test for -1 is
            // needed beside the size test, because row 1 and column -1 would give entry 3, which
            // exists.
            const std::size_t k = static_cast<std::size_t>(or_ * oldCols + oc);
            out.push_back(or_ >= 0 && oc >= 0 && k < old.size() ? old[k] : fill);
        }
    }
    return out;
}

// The old entries are copied out first, since they are still read while the new ones are made.
template <class T>
void RebuildInto(T& array, int oldCols, int rows, int cols, const std::function<std::pair<int, int>(int, int)>& take,
                 const typename T::value_type& fill)
{
    std::vector<typename T::value_type> rebuilt(array.begin(), array.end());
    rebuilt = Rebuilt(rebuilt, oldCols, rows, cols, take, fill);
    array.assign(rebuilt.begin(), rebuilt.end());
}

// Every per-cell and per-point array of the sheet rebuilt to rows x cols:
// formats and borders from `formats`, texts and number formats from `values`.
void RebuildSheet(CVobbData& s, int oldCols, int rows, int cols,
                  const std::function<std::pair<int, int>(int, int)>& formats,
                  const std::function<std::pair<int, int>(int, int)>& values)
{
    RebuildInto(s.aAlign, oldCols, rows, cols, formats, Pair{0, 0});
    RebuildInto(s.aSpanFrom, oldCols, rows, cols, formats, Pair{0, 0});
    RebuildInto(s.aSpanTo, oldCols, rows, cols, formats, Pair{0, 0});
    RebuildInto(s.aBackColor, oldCols, rows, cols, formats, std::int32_t{kBbWindowColor});
    RebuildInto(s.aNumFormat, oldCols, rows, cols, values, Pair{2, 2});
    RebuildInto(s.aCellText, oldCols, rows, cols, values, std::string());
    // Borders belong to grid points: 3 rows and 2 columns of cells have 4 x 3 points, so a row of
    // the old array is oldCols + 1 long.
    RebuildInto(s.aLineStyle, oldCols + 1, rows + 1, cols + 1, formats, Pair{1, 1});
    RebuildInto(s.aLineColor, oldCols + 1, rows + 1, cols + 1, formats, Pair{kBbGridColor, kBbGridColor});
}

// The old index of a new line after inserting count lines at start, copies
// of model (-1: none, the line is new without a model).
int InsertedSource(int i, int start, int count, int model)
{
    if (i < start)
        return i;
    if (i < start + count)
        return model;
    return i - count;
}

// Inserts lines on one axis. rowsAxis: rows, else columns.
void InsertLines(CVobbData& s, bool rowsAxis, int start, int count)
{
    if (count <= 0)
        return;
    const int lines = rowsAxis ? s.nRowNum : s.nColNum;
    if (start < 0 || start > lines)
        start = lines;
    // When appending, the last line is the model: 5 lines give start 5 and model 4. An empty sheet
    // has none, so its new cells take the fill values.
    const int model = lines > 0 ? std::min(start, lines - 1) : -1;

    // New lines inside a span, or at its first line, join it.
    for (std::size_t k = 0; k < s.aAlign.size(); ++k) {
        const std::int32_t code = rowsAxis ? s.aAlign[k].second : s.aAlign[k].first;
        if (!IsSpan(code))
            continue;
        std::int32_t& from = rowsAxis ? s.aSpanFrom[k].second : s.aSpanFrom[k].first;
        std::int32_t& to = rowsAxis ? s.aSpanTo[k].second : s.aSpanTo[k].first;
        // Inserting 2 lines at 3 turns a span 2 to 4 into 2 to 6 and moves a span 4 to 5 to 6 to
        // 7. The strict comparison keeps the start of a span that begins at the model. When
        // appending, a span that ends at the last line grows too.
        if (from > model)
            from += count;
        if (to >= model)
            to += count;
    }

    const int oldRows = s.nRowNum, oldCols = s.nColNum;
    const int rows = rowsAxis ? oldRows + count : oldRows;
    const int cols = rowsAxis ? oldCols : oldCols + count;
    // Formats copy the model line; texts and number formats are new.
    auto copyModel = [&](int r, int c) {
        return rowsAxis ? std::pair{InsertedSource(r, start, count, model), c}
                        : std::pair{r, InsertedSource(c, start, count, model)};
    };
    // Answers -1 for added lines, so that the rebuild fills them instead of repeating the model's
    // texts and number formats.
    auto fresh = [&](int r, int c) {
        const bool added = rowsAxis ? (r >= start && r < start + count) : (c >= start && c < start + count);
        if (added)
            return std::pair{-1, -1};
        return rowsAxis ? std::pair{InsertedSource(r, start, count, model), c}
                        : std::pair{r, InsertedSource(c, start, count, model)};
    };
    // Border points: one more in each direction; the model line's top or
    // left points are copied.
    RebuildSheet(s, oldCols, rows, cols, copyModel, fresh);

    std::vector<std::int32_t>& sizes = rowsAxis ? s.aRowHeight : s.aColWidth;
    const std::int32_t size = model < 0 ? (rowsAxis ? kBbDefaultRowHeight : kBbDefaultColWidth) : At(sizes, model);
    // Padding keeps begin() + start inside a list that is too short; the padded lines get the 0
    // that At gives for them anyway.
    if (static_cast<int>(sizes.size()) < start)
        sizes.resize(static_cast<std::size_t>(start), 0);
    sizes.insert(sizes.begin() + start, static_cast<std::size_t>(count), size);
    s.nRowNum = rows;
    s.nColNum = cols;
}

void EraseLines(std::vector<std::int32_t>& sizes, int first, int count)
{
    // Cut to the list, which may be shorter than the sheet; a range wholly beyond it erases
    // nothing.
    const int end = std::min(first + count, static_cast<int>(sizes.size()));
    if (first < end)
        sizes.erase(sizes.begin() + first, sizes.begin() + end);
}

// A span's start and end after the deletion; a span of less than two lines falls apart.
void ShrinkSpan(std::int32_t& code, std::int32_t& from, std::int32_t& to, int first, int count)
{
    if (!IsSpan(code) || count <= 0)
        return;
    if (from >= first + count)
        from -= count;
    if (to >= first + count)
        to -= count;
    else if (to >= first)
        to = first - 1;
    if (from >= to) {
        // The remainder drops the spanning part of the code and keeps a plain alignment: 6 becomes
        // 2.
        code %= 4;
        from = to = 0;
    }
}

} // namespace

void InsertSheetRows(CVobbData& s, int start, int count)
{
    InsertLines(s, true, start, count);
}

void InsertSheetColumns(CVobbData& s, int start, int count)
{
    InsertLines(s, false, start, count);
}

// A position inside the deleted lines goes to the line that closes the gap: after deleting 2 lines
// from 3, 4 becomes 3 and 7 becomes 5. The clamp covers a deletion at the end of the sheet, and
// gives 0 when no line is left.
int AdjustedPosition(int position, int first, int count, int limit)
{
    if (count > 0) {
        if (position > first && position < first + count)
            position = first;
        else if (position >= first + count)
            position -= count;
    }
    return std::clamp(position, 0, std::max(0, limit - 1));
}

void DeleteSheetRowsColumns(CVobbData& s, int a, int b, int c, int d)
{
    // Everything is checked before the first array is touched, so a refused call leaves the sheet
    // as it was.
    if (c < 0 || d < 0 || (c == 0 && d == 0) || a < 0 || b < 0 || (a >= s.nColNum && b >= s.nRowNum) ||
        a + c > s.nColNum || b + d > s.nRowNum)
        return;
    const int oldRows = s.nRowNum, oldCols = s.nColNum;
    const int rows = oldRows - d, cols = oldCols - c;
    // An index at or after the gap reads that many lines further on. For border points this keeps
    // the closing edge of the sheet.
    auto keep = [&](int r, int cc) {
        return std::pair{r >= b ? r + d : r, cc >= a ? cc + c : cc};
    };
    RebuildSheet(s, oldCols, rows, cols, keep, keep);
    EraseLines(s.aRowHeight, b, d);
    EraseLines(s.aColWidth, a, c);
    s.nRowNum = rows;
    s.nColNum = cols;
    for (std::size_t k = 0; k < s.aAlign.size(); ++k) {
        ShrinkSpan(s.aAlign[k].first, s.aSpanFrom[k].first, s.aSpanTo[k].first, a, c);
        ShrinkSpan(s.aAlign[k].second, s.aSpanFrom[k].second, s.aSpanTo[k].second, b, d);
    }
    s.nCurCol = AdjustedPosition(s.nCurCol, a, c, cols);
    s.nCurRow = AdjustedPosition(s.nCurRow, b, d, rows);
    s.rectSel.left = AdjustedPosition(s.rectSel.left, a, c, cols);
    s.rectSel.right = AdjustedPosition(s.rectSel.right, a, c, cols);
    s.rectSel.top = AdjustedPosition(s.rectSel.top, b, d, rows);
    s.rectSel.bottom = AdjustedPosition(s.rectSel.bottom, b, d, rows);
    s.nSelKind = 0;
}

// Each change is tested against the size the earlier ones produced. After an error the changes
// already applied stay in the target, so a caller that needs the old state must keep a copy.
int ReplayLayoutChanges(const std::vector<CBbLayoutChange>& changes, CVobbData& target, int rows, int cols)
{
    for (const CBbLayoutChange& ch : changes) {
        if (ch.col < 0 || ch.row < 0)
            return -3;
        // The sum gives the direction, so an axis left at 0 does not matter: cols 0 and rows -2 is
        // a deletion with nc 0 and nr 2.
        const bool insert = ch.cols + ch.rows >= 0;
        const int nc = insert ? ch.cols : -ch.cols;
        const int nr = insert ? ch.rows : -ch.rows;
        if (ch.col > target.nColNum || ch.row > target.nRowNum)
            return -3;
        if (!insert) {
            if (ch.col == target.nColNum && ch.row == target.nRowNum)
                return -3;
            if (ch.col + nc > target.nColNum || ch.row + nr > target.nRowNum)
                return -4;
        }
        auto& texts = target.aCellText;
        // The positions computed below rely on exactly one text per cell.
        texts.resize(static_cast<std::size_t>(std::max(0, target.CellCount())));
        const auto at = [&](int row, int col) {
            return texts.begin() + static_cast<std::ptrdiff_t>(row) * target.nColNum + col;
        };
        // Rows go first, as whole stretches of the old column count; the column pass then runs
        // over the new number of rows.
        if (nr > 0) {
            if (insert)
                texts.insert(at(ch.row, 0), static_cast<std::size_t>(nr * target.nColNum), std::string());
            else
                texts.erase(at(ch.row, 0), at(ch.row + nr, 0));
            target.nRowNum += insert ? nr : -nr;
        }
        if (nc > 0) {
            const int oldCols = target.nColNum;
            target.nColNum += insert ? nc : -nc;
            std::vector<std::string> rebuilt;
            rebuilt.reserve(static_cast<std::size_t>(target.CellCount()));
            for (int r = 0; r < target.nRowNum; ++r) {
                for (int c = 0; c < oldCols; ++c) {
                    if (insert && c == ch.col)
                        rebuilt.insert(rebuilt.end(), static_cast<std::size_t>(nc), std::string());
                    if (!insert && c >= ch.col && c < ch.col + nc)
                        continue;
                    rebuilt.push_back(texts[static_cast<std::size_t>(r * oldCols + c)]);
                }
                // The inner loop never reaches oldCols, so columns appended at the right edge are
                // added here.
                if (insert && ch.col == oldCols)
                    rebuilt.insert(rebuilt.end(), static_cast<std::size_t>(nc), std::string());
            }
            texts.assign(rebuilt.begin(), rebuilt.end());
        }
    }
    return target.nRowNum == rows && target.nColNum == cols ? 0 : -5;
}

std::string LayoutErrorText(const std::string& label, int code)
{
    // The replay returns -3, -4 and -5 but not -1; a code without a case gets the general text
    // about the counts.
    switch (code) {
    case -1:
        return label + "\n\n无法读出该表的数据！";
    case -3:
        return label + "\n\n行、栏起始坐标不合理，修改失败！";
    case -4:
        return label + "\n\n删除区域过大，修改失败！";
    case -5:
        return label + "\n\n该表和母表的栏、行数目不相等，修改失败！";
    default:
        return label + "\n\n行栏增减数目不合理，修改失败！";
    }
}
