// The report document's cells, sizes and undo steps.

#include "reports/document/bbformats.h"
#include "reports/document/vobbdoc.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

// Edits the cell texts and line sizes of the report sheet and keeps its undo and redo steps. The
// text edits save the old cell text through RecordUndo before changing the sheet; the size setters
// record nothing themselves, and RecordSizes takes the old sizes as arguments. RecordUndo stamps a
// record with position and edited part, moves the change counters and queues it. ReplayUndo pops a
// record, exchanges it with the sheet's present state and queues the result on the opposite list.
// Structure steps also keep whole sheets in undoSheets and redoSheets, in the same order as their
// kStructure records.
bool Usable(const CVobbData& s)
{
    return s.nRowNum > 0 && s.nColNum > 0;
}

// Lengthens the list just enough to hold the index and never shortens it: index 4 on three entries
// gives five, the new ones 0. A negative index leaves it alone.
template <class V> void Grow(V& v, int index)
{
    if (index >= 0 && v.size() <= static_cast<std::size_t>(index))
        v.resize(static_cast<std::size_t>(index) + 1, 0);
}

// A line outside the list reads as 0, so a line with no stored size compares equal to one stored
// as 0.
int SizeAt(const std::vector<std::int32_t>& v, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0;
}

} // namespace

std::string CVobbDoc::GetCellShownText(int column, int row, bool keepCodes, bool applyFormat) const
{
    // The leading :: selects the free function; without it the lookup would stop at this member,
    // which has the same name.
    return ::GetCellShownText(sheet, column, row, nEditPart, keepCodes, applyFormat);
}

void CVobbDoc::SetCellText(int column, int row, const std::string& value)
{
    ::SetCellText(sheet, column, row, value, nEditPart);
}

void CVobbDoc::TypeText(const std::string& text)
{
    if (!Usable(sheet) || bReadOnly || text.empty())
        return;
    const int col = sheet.nCurCol, row = sheet.nCurRow;
    // Typing continues the open run only in the same cell and the same edited part. The run's
    // single record already holds the text from before its first character, so one undo takes back
    // the whole run.
    const bool sameRun = !undoList.empty() && undoList.back().kind == CBbUndoRec::kTyping &&
                         undoList.back().column == col && undoList.back().row == row &&
                         undoList.back().editPart == nEditPart;
    if (!sameRun) {
        CBbUndoRec rec;
        rec.kind = CBbUndoRec::kTyping;
        // The record keeps the whole stored cell text, not just the edited part, because
        // ReplayUndo swaps whole cell texts. Cells lie row by row: column 2 of row 3 in a 5-column
        // sheet is index 17.
        rec.text = sheet.aCellText.GetAt(col + row * sheet.nColNum);
        RecordUndo(std::move(rec), true, true, true);
    }
    int caret = sheet.nCaretPos;
    // The insertion works on a local caret, which is stored only after the text is set.
    SetCellText(col, row, InsertAtCaret(GetCellEditText(sheet, col, row, nEditPart), text, caret));
    sheet.nCaretPos = caret;
}

void CVobbDoc::DeleteText(int count)
{
    if (!Usable(sheet) || bReadOnly || count == 0)
        return;
    const int col = sheet.nCurCol, row = sheet.nCurRow;
    CBbUndoRec rec;
    rec.kind = CBbUndoRec::kCell;
    rec.text = sheet.aCellText.GetAt(col + row * sheet.nColNum);
    int caret = sheet.nCaretPos;
    // The edit is worked out on a copy of the caret, so that RecordUndo still stamps the position
    // from before the deletion.
    const std::string edited = DeleteAtCaret(GetCellEditText(sheet, col, row, nEditPart), caret, count);
    RecordUndo(std::move(rec), true, true, true);
    SetCellText(col, row, edited);
    sheet.nCaretPos = caret;
}

// Must run before the cells change. A block selection is saved as one text, anything else as the
// current cell alone.
void CVobbDoc::RecordRangeForUndo()
{
    if (!Usable(sheet))
        return;
    CBbUndoRec rec;
    if (sheet.nSelKind == 2) {
        const BbRect b = SelectionBounds(sheet);
        // Sized once: the texts of a whole sheet run to megabytes.
        std::size_t size = 0;
        // One extra byte per cell covers the tab or newline written after it.
        for (int r = b.top; r <= b.bottom; ++r)
            for (int c = b.left; c <= b.right; ++c)
                size += sheet.aCellText.GetAt(c + r * sheet.nColNum).size() + 1;
        rec.text.reserve(size);
        for (int r = b.top; r <= b.bottom; ++r)
            for (int c = b.left; c <= b.right; ++c) {
                rec.text += sheet.aCellText.GetAt(c + r * sheet.nColNum);
                // Tabs separate the cells and a newline ends each row, so a 2 by 2 block becomes
                // "a\tb\nc\td\n", the form ReplayUndo hands to PasteText.
                rec.text += c == b.right ? '\n' : '\t';
            }
        rec.kind = CBbUndoRec::kRange;
        RecordUndo(std::move(rec), true, true, true);
        // RecordUndo stamped the current cell, which may lie anywhere in the block; the replay
        // pastes from the record's position, so that has to be the top left corner.
        undoList.back().column = b.left;
        undoList.back().row = b.top;
        return;
    }
    rec.kind = CBbUndoRec::kCell;
    rec.text = sheet.aCellText.GetAt(sheet.nCurCol + sheet.nCurRow * sheet.nColNum);
    RecordUndo(std::move(rec), true, true, true);
}

// Called after the change, with the sheet as it was before. No differing text means no undo step
// and a false result; otherwise the block's corner replaces the stamped position, as for a
// selected range.
bool CVobbDoc::RecordChangedCells(const CVobbData& before)
{
    BbRect block;
    CBbUndoRec rec;
    rec.text = sheet.GetChangedCellsText(before, block);
    if (rec.text.empty())
        return false;
    rec.kind = CBbUndoRec::kRange;
    RecordUndo(std::move(rec), true, true, true);
    undoList.back().column = block.left;
    undoList.back().row = block.top;
    return true;
}

// The arguments are the sizes from before the change. When EncodeSizes reports nothing to store,
// no step is added and the redo list stays.
bool CVobbDoc::RecordSizes(const std::vector<std::int32_t>& widths, const std::vector<std::int32_t>& heights)
{
    CBbUndoRec rec;
    if (!EncodeSizes(sheet, widths, heights, rec))
        return false;
    RecordUndo(std::move(rec), true, true, true);
    return true;
}

// True means a block was formatted. False means that only the current cell was, or that nothing
// was done because the sheet is empty or read-only.
bool CVobbDoc::ApplyFontToSelection(const std::string& codeTemplate, const VoLogFont& font, int color)
{
    if (!Usable(sheet) || bReadOnly)
        return false;
    RecordRangeForUndo();
    if (sheet.nSelKind == 2) {
        // Each selected cell is formatted over its whole visible length, while the single cell
        // below changes only from nSelFrom to nSelTo.
        for (const BbRect& a : SelectionAreas(sheet))
            for (int r = a.top; r <= a.bottom; ++r)
                for (int c = a.left; c <= a.right; ++c) {
                    const std::string text = GetCellEditText(sheet, c, r, nEditPart);
                    SetCellText(c, r, ApplyFontToRange(text, 0, VisibleLength(text), codeTemplate, font, color));
                }
        return true;
    }
    const int col = sheet.nCurCol, row = sheet.nCurRow;
    SetCellText(col, row,
                ApplyFontToRange(GetCellEditText(sheet, col, row, nEditPart), sheet.nSelFrom, sheet.nSelTo,
                                 codeTemplate, font, color));
    return false;
}

// ---- sizes ----

namespace {

// A line's size in tenths of a millimetre from screen pixels at the zoom.
void SetSizeFromPixels(std::vector<std::int32_t>& sizes, int index, int pixels, int zoom)
{
    if (index < 0)
        return;
    Grow(sizes, index);
    // The zoom is a percentage, so doubling it from 100 to 200 halves the size stored for the same
    // pixels. The cast drops the fraction.
    sizes[static_cast<std::size_t>(index)] =
        static_cast<std::int32_t>(pixels / (zoom * CVobbDoc::kScreenScale * 0.01));
}

} // namespace

void CVobbDoc::SetColumnWidthPixels(int column, int pixels)
{
    SetSizeFromPixels(sheet.aColWidth, column, pixels, sheet.nScrFact);
}

void CVobbDoc::SetRowHeightPixels(int row, int pixels)
{
    SetSizeFromPixels(sheet.aRowHeight, row, pixels, sheet.nScrFact);
}

// Gives every line of a single block selection the size set on one of them. A negative column
// means rows are resized, otherwise columns; with several blocks, or a line outside the selection,
// nothing happens.
void CVobbDoc::ResizeSelectedLines(int column, int row, int pixels)
{
    if (sheet.nSelKind != 2 || !sheet.aSelBlocks.empty() || !IsCellSelected(sheet, column, row))
        return;
    const BbRect& r = sheet.rectSel;
    if (column < 0) {
        // The corners of rectSel may come in either order, hence min and max.
        for (int i = std::min(r.top, r.bottom); i <= std::max(r.top, r.bottom); ++i)
            SetRowHeightPixels(i, pixels);
    } else {
        for (int i = std::min(r.left, r.right); i <= std::max(r.left, r.right); ++i)
            SetColumnWidthPixels(i, pixels);
    }
}

// Reports the first column's width and first row's height, and whether the other lines share them.
// Widths 200, 200, 250 give 200 with same.first false. The returned rectangle is in ascending
// order, as SetSelectionSizes needs it.
BbRect CVobbDoc::GetSelectionSizes(std::pair<int, int>& size, std::pair<bool, bool>& same) const
{
    const BbRect& s = sheet.rectSel;
    const BbRect rect = sheet.nSelKind == 2 ? BbRect{std::min(s.left, s.right), std::min(s.top, s.bottom),
                                                     std::max(s.left, s.right), std::max(s.top, s.bottom)}
                                            : BbRect{sheet.nCurCol, sheet.nCurRow, sheet.nCurCol, sheet.nCurRow};
    size = {SizeAt(sheet.aColWidth, rect.left), SizeAt(sheet.aRowHeight, rect.top)};
    same = {true, true};
    for (int c = rect.left + 1; c <= rect.right && same.first; ++c)
        same.first = SizeAt(sheet.aColWidth, c) == size.first;
    for (int r = rect.top + 1; r <= rect.bottom && same.second; ++r)
        same.second = SizeAt(sheet.aRowHeight, r) == size.second;
    return rect;
}

// Takes sizes in the stored unit, without the zoom conversion. A rectangle with its corners
// reversed changes nothing, since the loops run upwards.
void CVobbDoc::SetSelectionSizes(const BbRect& rect, int width, int height, bool setWidth, bool setHeight)
{
    if (setHeight)
        for (int r = rect.top; r <= rect.bottom; ++r) {
            Grow(sheet.aRowHeight, r);
            sheet.aRowHeight[static_cast<std::size_t>(r)] = height;
        }
    if (setWidth)
        for (int c = rect.left; c <= rect.right; ++c) {
            Grow(sheet.aColWidth, c);
            sheet.aColWidth[static_cast<std::size_t>(c)] = width;
        }
}

// ---- undo and redo ----

void CVobbDoc::MoveCounters(const CBbUndoRec& rec, int d)
{
    if (bReadOnly)
        return;
    auto move = [&](int i) {
        if (i >= 0 && i < static_cast<int>(changeCount.size()))
            changeCount[static_cast<std::size_t>(i)] += d;
    };
    switch (rec.kind) {
    case CBbUndoRec::kCell:
    case CBbUndoRec::kTyping:
    case CBbUndoRec::kRange:
        move(rec.editPart);
        // A change to part 0 also moves counter 3: one cell edit there moves counters 0, 3 and
        // kCell + 1.
        if (rec.editPart == 0)
            move(3);
        // A typing run counts as a one-cell change: closing the run turns it
        // into one, and its undo must take back what its recording added.
        move(rec.kind == CBbUndoRec::kTyping ? CBbUndoRec::kCell + 1 : rec.kind + 1);
        break;
    case CBbUndoRec::kSizes:
    case CBbUndoRec::kCellLayout:
    case CBbUndoRec::kBorders:
    case CBbUndoRec::kNumberFormat: move(rec.kind + 1); break;
    case CBbUndoRec::kCalculation:
        move(1);
        move(bSubTable ? 3 : 0);
        break;
    case CBbUndoRec::kAudit: move(2); break;
    default: break;
    }
}

// Stamps, counts and queues a record. Only a new change clears the redo steps; ReplayUndo passes
// clearRedo as false, or the first redo would discard the remaining ones.
void CVobbDoc::RecordUndo(CBbUndoRec rec, bool takePosition, bool toUndo, bool clearRedo)
{
    if (toUndo && clearRedo) {
        redoList.clear();
        redoSheets.clear();
    }
    if (takePosition) {
        rec.caret = sheet.nCaretPos;
        rec.column = sheet.nCurCol;
        rec.row = sheet.nCurRow;
    }
    rec.editPart = nEditPart;
    // Counted first, so that the record (the texts of a whole sheet for a
    // range) moves into its list rather than being copied.
    if (rec.kind != CBbUndoRec::kStructure)
        MoveCounters(rec, toUndo ? 1 : -1);
    if (toUndo) {
        if (undoList.size() >= kUndoSteps) {
            // A dropped structure step takes its saved sheet along; otherwise later undos would
            // restore sheets belonging to other steps.
            if (undoList.front().kind == CBbUndoRec::kStructure && !undoSheets.empty())
                undoSheets.pop_front();
            undoList.pop_front();
        }
        undoList.push_back(std::move(rec));
    } else {
        redoList.push_back(std::move(rec));
    }
}

// Moves the newest record out of its list, so the caller holds the only copy and must queue its
// counterpart itself. On an empty list rec is left untouched.
bool CVobbDoc::PopUndo(CBbUndoRec& rec, bool fromUndo)
{
    std::deque<CBbUndoRec>& list = fromUndo ? undoList : redoList;
    if (list.empty())
        return false;
    rec = std::move(list.back());
    list.pop_back();
    return true;
}

// Makes the next typed text start a new undo step, even in the same cell.
void CVobbDoc::CloseTypingRun()
{
    if (!undoList.empty() && undoList.back().kind == CBbUndoRec::kTyping)
        undoList.back().kind = CBbUndoRec::kCell;
}

bool CVobbDoc::CanUndo() const
{
    return Usable(sheet) && !bReadOnly && !undoList.empty();
}

bool CVobbDoc::CanRedo() const
{
    return !bReadOnly && !redoList.empty();
}

// Must be called before rows or columns are inserted or deleted, because it copies the whole sheet
// as it stands. The four numbers go into the text, "2 0 1 0 " for one column at column 2, and
// ReplayUndo reads them back in that order.
void CVobbDoc::RecordStructureStep(int col, int row, int cols, int rows)
{
    undoSheets.push_back(sheet);
    CBbUndoRec rec;
    rec.kind = CBbUndoRec::kStructure;
    rec.text = std::to_string(col) + " " + std::to_string(row) + " " + std::to_string(cols) + " " +
               std::to_string(rows) + " ";
    RecordUndo(std::move(rec), true, true, true);
}

void CVobbDoc::DropLastUndo()
{
    if (undoList.empty())
        return;
    // Takes back what recording added to the counters, and needs the record still in the list to
    // know which ones.
    MoveCounters(undoList.back(), -1);
    undoList.pop_back();
}

bool CVobbDoc::ReplayUndo(bool undo)
{
    CBbUndoRec rec;
    if (bReadOnly || !PopUndo(rec, undo))
        return false;
    // Restored first, because RecordUndo stamps nEditPart on the counterpart and moves the
    // counters by it.
    nEditPart = rec.editPart;
    bool record = true;
    switch (rec.kind) {
    case CBbUndoRec::kCell:
    case CBbUndoRec::kTyping: {
        if (rec.column < sheet.nColNum && rec.row < sheet.nRowNum && rec.column >= 0 && rec.row >= 0) {
            std::string& cell = sheet.aCellText.ElementAt(rec.column + rec.row * sheet.nColNum);
            // After the swap the record holds the text just replaced, ready for the opposite list.
            // A cell outside the present sheet is skipped.
            std::swap(cell, rec.text);
        }
        sheet.nCaretPos = rec.caret;
        sheet.nCurCol = rec.column;
        sheet.nCurRow = rec.row;
        break;
    }
    case CBbUndoRec::kRange:
    case CBbUndoRec::kCalculation:
    case CBbUndoRec::kAudit: {
        rec.text = sheet.PasteText(rec.text, rec.column, rec.row);
        // When the paste changed nothing, the step is used up without a counterpart and the cursor
        // stays.
        record = !IsUnchangedGrid(rec.text);
        if (record) {
            // The counterpart takes its position from the current cell, so this must be the
            // block's corner for the next replay to paste in the right place.
            sheet.nCurCol = rec.column;
            sheet.nCurRow = rec.row;
            sheet.rectSel = {rec.column, rec.row, rec.column, rec.row};
            sheet.nSelKind = 0;
            sheet.nCaretPos = 0;
        }
        break;
    }
    case CBbUndoRec::kSizes: {
        // The present sizes are copied before ApplySizes overwrites them, then encoded into the
        // same record as the way back. The layout and border cases work alike.
        const auto widths = sheet.aColWidth;
        const auto heights = sheet.aRowHeight;
        ApplySizes(sheet, rec);
        sheet.nCaretPos = rec.caret;
        sheet.nCurCol = rec.column;
        sheet.nCurRow = rec.row;
        EncodeSizes(sheet, widths, heights, rec);
        break;
    }
    case CBbUndoRec::kCellLayout: {
        const CIntPairArray align = sheet.aAlign, from = sheet.aSpanFrom, to = sheet.aSpanTo;
        ApplyCellLayout(sheet, rec);
        EncodeCellLayout(sheet, align, from, to, rec);
        break;
    }
    case CBbUndoRec::kBorders: {
        const CIntPairArray styles = sheet.aLineStyle, colors = sheet.aLineColor;
        const auto backgrounds = sheet.aBackColor;
        ApplyBorders(sheet, rec);
        EncodeBorders(sheet, styles, colors, backgrounds, rec);
        break;
    }
    case CBbUndoRec::kNumberFormat:
        rec.text = ApplyNumberFormatText(sheet, rec.text);
        record = !rec.text.empty();
        break;
    case CBbUndoRec::kStructure: {
        std::istringstream in(rec.text);
        CBbLayoutChange change;
        in >> change.col >> change.row >> change.cols >> change.rows;
        std::deque<CVobbData>& from = undo ? undoSheets : redoSheets;
        std::deque<CVobbData>& to = undo ? redoSheets : undoSheets;
        if (from.empty())
            return false;
        if (undo) {
            // Saving empties layoutChanges. Undoing a step already saved therefore adds its
            // inverse, {2, 0, -1, 0} for {2, 0, 1, 0}, so that the next save carries it into the
            // sub-tables; an unsaved step is simply taken off.
            if (layoutChanges.empty())
                layoutChanges.push_back({change.col, change.row, -change.cols, -change.rows});
            else
                layoutChanges.pop_back();
        } else {
            layoutChanges.push_back(change);
        }
        // The present sheet moves to the opposite list before the saved one replaces it.
        to.push_back(std::move(sheet));
        sheet = std::move(from.back());
        from.pop_back();
        break;
    }
    default: return false;
    }
    // An undo queues its counterpart for redo, and a redo queues it for undo.
    if (record)
        RecordUndo(std::move(rec), true, !undo, false);
    return true;
}
