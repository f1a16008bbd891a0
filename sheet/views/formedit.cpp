/*
 * Drives the editing of head, body and foot cells from keys, mouse, clipboard and commands. A
 * current cell and an anchor cell, both with a caret, describe cursor and selection together: the
 * same cell with different carets is selected text, different cells are a block. MoveToCell makes
 * a cell current; it first reports the held cell to AfterCellEdit if its text differs from the
 * text it was entered with. A single-cell edit writes with SetCellText, then moves, and calls
 * PushUndo last, because that reads the new state from the current cell.
 */
#include "sheet/views/formedit.h"

#include "foundation/clipboard.h"
#include "foundation/fenbounds.h"
#include "foundation/helper.h"
#include "foundation/strhelp.h"
#include "foundation/typedinput.h"
#include "platform/fw/commands.h"
#include "platform/fw/message.h"
#include "platform/text/gbk.h"
#include "sheet/views/gridclipboard.h"

#include <algorithm>
#include <climits>

namespace {

namespace cmd = vo::fw::cmd;

// Texts are UTF-8; carets and selections count characters.
int CharLen(std::string_view text)
{
    return static_cast<int>(vo::text::CharCount(text));
}

std::size_t ByteAt(std::string_view text, int index)
{
    // A negative index would turn into a huge size_t; it counts as 0 instead.
    return vo::text::OffsetOfChar(text, static_cast<std::size_t>(std::max(0, index)));
}

// INT_MAX means up to the end and is tested before the addition, so from + count is not formed
// with it. Both ends are character positions turned into byte offsets, so a character of several
// bytes is not cut in two.
std::string Chars(std::string_view text, int from, int count = INT_MAX)
{
    const std::size_t begin = ByteAt(text, from);
    const std::size_t end = count == INT_MAX ? text.size() : ByteAt(text, from + std::max(0, count));
    return std::string(text.substr(begin, end - begin));
}

bool HasControlChar(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, the bytes of a Chinese character (0x80 and up) are negative and
        // would pass for control characters without the cast.
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

bool IsNumberType(const std::string& type)
{
    return type.find("NUMBER") != std::string::npos;
}

// Two selection rectangles that are both empty count as equal.
bool SameRect(const QRect& a, const QRect& b)
{
    return (a.isEmpty() && b.isEmpty()) || a == b;
}

} // namespace

CFormEdit::CFormEdit() = default;

CFormEdit::~CFormEdit() = default;

// ---- the window ---------------------------------------------------------------

std::unique_ptr<vo::fw::Metrics> CFormEdit::WindowMetrics() const
{
    auto screen = std::make_unique<vo::fw::FixedMetrics>();
    // The origin takes both parts of the scroll position negated, although they differ in kind: x
    // is a distance across the page, y a number of body rows (see SetScrollPos).
    screen->SetViewportOrigin(-GetScrollPos());
    return screen;
}

QSize CFormEdit::WindowSize() const
{
    return vo::fw::FixedMetrics().ClientSize();
}

void CFormEdit::SetScrollPos(QPoint position)
{
    const auto dc = WindowMetrics();
    const int right = std::max(0, GetPageSize(*dc).width() - WindowSize().width());
    // The vertical position counts rows. With 30 body rows and 10 shown it runs from 0 to 20; when
    // no row fits, one is assumed, so the last row can still be reached.
    const int bottom = std::max(0, m_nBodyRows - std::max(1, GetRowsPerPage(*dc)));
    m_scrollPos = QPoint(std::clamp(position.x(), 0, right), std::clamp(position.y(), 0, bottom));
}

bool CFormEdit::PutClipboardText(const std::string& text)
{
    return SetClipboardText(text);
}

bool CFormEdit::GetClipboardContent(std::string& text)
{
    return GetClipboardText(text);
}

bool CFormEdit::ClipboardHasText()
{
    std::string text;
    // An empty text counts as none, the same test OnPaste makes, so the command is not enabled for
    // a paste that would do nothing.
    return GetClipboardContent(text) && !text.empty();
}

bool CFormEdit::IsEditArea(const std::string& area)
{
    return area == "TEXT" || area == "HEAD" || area == "FOOT";
}

int CFormEdit::RowsShown() const
{
    return GetRowsPerPage(*WindowMetrics());
}

bool CFormEdit::IsSelecting() const
{
    // A move extends the selection in three cases: SelectByHeader forces it, the button is held
    // (mouse state 1; 2 is a resize and 0 no button), or Shift is down.
    return m_bForcedSelection || m_nMouseState == 1 || IsShiftHeld();
}

int CFormEdit::CellCount(int row, const std::string& area) const
{
    // Body rows have one common number of columns, while each head or foot row has its own number
    // of fields. An area that cannot be edited gives 0, on which MoveRight and the bounds test of
    // UndoRedo rely.
    if (area == "TEXT")
        return m_nColumns;
    return IsEditArea(area) ? GetFieldCount(row, area) : 0;
}

void CFormEdit::NoteReplacedText(int row, int col, const std::string& area, std::string text)
{
    // Remembers what the cell held before a write, for PutBackRefusedEdit. Clearing the run mark
    // makes a key typed after a paste begin a new run, whose start is the pasted result.
    m_replaced = {row, col, area, std::move(text)};
    m_bTypedRun = false;
}

// Keys typed one after another in a cell count as one write. Typing 1, 2 and 3 into an empty cell
// gives the empty text as start each time, so a refused 123 goes back to empty and not to 12.
std::string CFormEdit::TypedRunStart(const std::string& now) const
{
    const bool run =
        m_bTypedRun && m_replaced.row == m_nRow && m_replaced.col == m_nCol && m_replaced.area == m_sArea;
    return run ? m_replaced.text : now;
}

void CFormEdit::NoteTypedWrite(std::string start)
{
    // The call clears the run mark, so the mark has to be set after it.
    NoteReplacedText(m_nRow, m_nCol, m_sArea, std::move(start));
    m_bTypedRun = true;
}

void CFormEdit::PutBackRefusedEdit(int row, int col, const std::string& area)
{
    const bool held = row == m_nHeldRow && col == m_nHeldCol && area == m_sHeldArea;
    const bool replaced = row == m_replaced.row && col == m_replaced.col && area == m_replaced.area;
    // What the cell held before the write that put the refused text in (a
    // figure typed before a paste or a calculator's result is kept), else
    // what it held when the caret came in.
    const std::string before = replaced ? m_replaced.text : held ? m_sEntryText : std::string();
    // A cell that is neither the last one written to nor the held one has no remembered text and
    // is emptied.
    SetCellText(row, col, area, before);
    Redraw();
}

// True means the amount was refused and the cell already holds its former text again. Commas are
// taken out before the conversion, so 1,234.50 is tested as 1234.50.
bool CFormEdit::RefuseAmountPastBound(const std::string& text, int row, int col, const std::string& area)
{
    if (IsAmountInBounds(StrToDouble(RemoveChars(text, ","))))
        return false;
    PutBackRefusedEdit(row, col, area);
    vo::fw::ShowMessage(QString::fromUtf8(kAmountOutOfBounds), vo::fw::msg::Ok | vo::fw::msg::IconError);
    return true;
}

void CFormEdit::ScrollRowsBy(int rows)
{
    const QPoint pos = GetScrollPos();
    SetScrollPos({pos.x(), std::max(0, pos.y() + rows)});
}

// ---- making a cell current ------------------------------------------------------

int CFormEdit::MoveToCell(int row, int col, int caret, const std::string& area, int x, int y, bool track)
{
    // Header and margin areas are turned away here with 0 and nothing changed, so mouse code may
    // pass on whatever area was hit.
    if (!IsEditArea(area))
        return 0;
    // Only giving the focus back leaves an ended entry ended.
    if (track || row != m_nRow || col != m_nCol || area != m_sArea || caret != m_nCaret)
        m_bEntryClosed = false;
    // The held cell is the one whose entry is open. It is kept apart from the current cell because
    // some edits, such as OnDeleteCells, set m_nRow and m_nCol directly.
    if (m_bEditable && (row != m_nHeldRow || col != m_nHeldCol || area != m_sHeldArea)) {
        std::string text, type;
        int width = 0, decimals = 0;
        if (GetCellValue(m_nHeldRow, m_nHeldCol, m_sHeldArea, text, type, width, decimals, 0) &&
            text != m_sEntryText) {
            // For the length of the call AfterCellEdit can see which column the caret is going to;
            // -1 stands for no such move.
            m_nEnteringCol = col;
            AfterCellEdit(text, m_nHeldRow, m_nHeldCol, m_sHeldArea);
            m_nEnteringCol = -1;
        }
        // Changed only after AfterCellEdit has run: PutBackRefusedEdit may be needed during that
        // call, and it still has to find the old cell, its entry text and m_replaced.
        m_nHeldRow = row;
        m_nHeldCol = col;
        m_sHeldArea = area;
        m_replaced = {};
        m_sEntryText.clear();
        // The text read here is what the cell is compared with when it is left, and what Escape
        // brings back.
        GetCellValue(row, col, area, m_sEntryText, m_sEntryType, m_nEntryWidth, m_nEntryDecimals, 1);
    }
    const bool toCurrent = row == m_nRow && col == m_nCol && area == m_sArea;
    if (!toCurrent)
        OnLeaveCell(m_nRow, m_nCol, m_sArea);
    // Runs before the current cell changes, because UpdateRangeSelection compares the block up to
    // the old cell with the block up to the new one.
    PlaceCaret(row, col, caret, area, x, y, track, toCurrent);
    // m_nRow, m_nCol and m_sArea still name the cell being left at this point; the new cell is
    // known from the arguments.
    if (!toCurrent)
        OnEnterCell(row, col, area);
    m_nRow = row;
    m_nCol = col;
    m_sArea = area;
    Redraw();
    return 1;
}

// Works out the caret for a cell, stores it and moves the anchor if need be. When x and y are both
// 0 there is no pointer and the caret passed in is used; otherwise the caret comes from the
// pointer position.
int CFormEdit::PlaceCaret(int row, int col, int caret, const std::string& area, int x, int y, bool track,
                          bool toCurrent)
{
    const auto dc = WindowMetrics();
    std::string text;
    GetCellValue(row, col, area, text, m_sEntryType, m_nEntryWidth, m_nEntryDecimals, 0);
    const int fieldWidth = EditFieldWidth(*dc, row, col, area, text);
    const int x0 = GetColumnX(col, *dc, area, row, true);
    const bool pointer = x != 0 || y != 0;
    // In another cell the text is measured from its first character. In the current cell the old
    // caret is kept for the moment, as it decides which part of a long text is showing.
    if (pointer)
        caret = toCurrent ? m_nCaret : CharIndexAtX(*dc, area, x - x0, text);
    std::string visible = text;
    // This also brings a caret beyond the end of the text back to the end, as happens when the
    // caret of a longer cell is carried over by MoveUp or MoveDown.
    const int first = FitEditText(*dc, area, fieldWidth, visible, caret);
    // The index counts from the first visible character. If the field shows the text from
    // character 3 on and the pointer is over the third visible one, 2 + 3 gives caret 5.
    if (pointer && toCurrent)
        caret = CharIndexAtX(*dc, area, x - x0, visible) + first;
    // Selecting within the cell leaves the anchor where it is; every other
    // move extends the block or, when the user is not selecting, collapses it.
    const bool withinCell =
        IsSelecting() && toCurrent && m_nAnchorRow == row && m_nAnchorCol == col && m_sAnchorArea == area;
    // Without track the anchor is left alone, which lets ClickBelowBody make a cell current
    // without touching the selection.
    if (!withinCell && track)
        UpdateRangeSelection(row, col, caret, area);
    m_nCaret = caret;
    return caret;
}

void CFormEdit::UpdateRangeSelection(int row, int col, int caret, const std::string& area)
{
    const auto dc = WindowMetrics();
    const QRect old =
        GetSelectionRect(*this, *dc, m_nAnchorRow, m_nRow, m_nAnchorCol, m_nCol, m_sAnchorArea, m_sArea);
    const QRect now = GetSelectionRect(*this, *dc, m_nAnchorRow, row, m_nAnchorCol, col, m_sAnchorArea, area);
    const bool selecting = IsSelecting();
    // While selecting, an unchanged rectangle means the pointer is still over the same cells, so
    // the anchor has no reason to move.
    if (selecting && SameRect(old, now))
        return;
    // The anchor's row, column, caret and area change together; a mixture of old and new parts
    // would describe a selection nobody made.
    if (!selecting || now.isEmpty()) {
        m_nAnchorRow = row;
        m_nAnchorCol = col;
        m_nAnchorCaret = caret;
        m_sAnchorArea = area;
    }
}

int CFormEdit::EditFieldWidth(const vo::fw::Metrics& dc, int row, int col, const std::string& area,
                              const std::string& text) const
{
    const int width = GetFieldWidth(col, dc, area, row);
    if (area != "HEAD" && area != "FOOT")
        return width;
    // A head or foot field is as many characters wide as its entry takes,
    // counted in widths of "T"; digits of a proportional font are wider. Its
    // text is drawn whole when not edited, so the edited field shows it
    // whole too (rather than cutting the last digit of a voucher number and
    // painting over half of it).
    return std::max(width, GetTextWidth(text, area, dc));
}

// Cuts the text to what fits while keeping the caret in sight: characters are dropped at the front
// until the part before the caret fits, then at the end until the rest does. With characters 10
// wide, a field of 50, 8 characters and caret 7, first becomes 2; of the 6 left, 5 are shown and
// the caret stands behind them. The caret and the returned index count in the whole text, not in
// the part shown.
int CFormEdit::FitEditText(const vo::fw::Metrics& dc, const std::string& area, int fieldWidth,
                           std::string& text, int& caret) const
{
    caret = std::clamp(caret, 0, CharLen(text));
    int first = 0;
    while (first < caret && GetTextWidth(Chars(text, first, caret - first), area, dc) > fieldWidth)
        ++first;
    const std::string rest = Chars(text, first);
    int shown = CharLen(rest);
    while (shown > 0 && GetTextWidth(Chars(rest, 0, shown), area, dc) > fieldWidth)
        --shown;
    text = Chars(rest, 0, shown);
    return first;
}

// Puts the caret in front of the character the offset falls into, not at the nearest gap. With
// characters 10 wide, offset 25 gives 2, as three characters (30) are the first to reach beyond
// it. Left of the text gives 0, right of it the length.
int CFormEdit::CharIndexAtX(const vo::fw::Metrics& dc, const std::string& area, int offset,
                            const std::string& text) const
{
    if (offset < 0)
        return 0;
    const int length = CharLen(text);
    for (int c = 1; c <= length; ++c) {
        if (GetTextWidth(Chars(text, 0, c), area, dc) > offset)
            return c - 1;
    }
    return length;
}

// Works out where the edited field, its caret and its selected text are to be drawn. False when
// there is nothing to draw: the area has no edit field, the body row is scrolled out of view or
// does not exist, or the cell gives no value.
bool CFormEdit::GetEditCellPlace(const vo::fw::Metrics& dc, EditCellPlace& place)
{
    if (!IsEditArea(m_sArea))
        return false;
    if (m_sArea == "TEXT") {
        const int first = GetScrollTop(dc);
        if (m_nRow < first || m_nRow >= first + GetRowsPerPage(dc) || m_nRow >= m_nBodyRows)
            return false;
    }
    std::string text, type;
    int width = 0, decimals = 0;
    if (!GetCellValue(m_nRow, m_nCol, m_sArea, text, type, width, decimals, 0))
        return false;
    const int fieldWidth = EditFieldWidth(dc, m_nRow, m_nCol, m_sArea, text);
    const int x0 = GetColumnX(m_nCol, dc, m_sArea, m_nRow, true);
    const int y0 = m_sArea == "TEXT" ? GetRowY(m_nRow, dc, m_sArea) : GetFieldTextY(m_nRow, dc, m_sArea);
    const int height = GetAreaLogFont(m_sArea, dc).height;
    // A copy, because FitEditText clamps it and drawing is not to change the caret.
    int caret = m_nCaret;
    place.first = FitEditText(dc, m_sArea, fieldWidth, text, caret);
    place.visible = text;
    place.field = QRect(x0, y0, fieldWidth, height);
    // Turns an index of the whole text into an x position. An index before or after the visible
    // part lands on its edge, so a selection longer than the field is cut off there.
    auto xAt = [&](int index) {
        return x0 +
               GetTextWidth(Chars(text, 0, std::clamp(index - place.first, 0, CharLen(text))), m_sArea, dc);
    };
    place.caretX = xAt(caret);
    place.selection = QRect();
    // A block over several cells leaves this rectangle empty; it is filled in for text selected
    // inside the one cell.
    if (m_nAnchorRow == m_nRow && m_nAnchorCol == m_nCol && m_sAnchorArea == m_sArea &&
        m_nAnchorCaret != m_nCaret) {
        const int from = xAt(std::min(m_nAnchorCaret, m_nCaret));
        const int to = xAt(std::max(m_nAnchorCaret, m_nCaret));
        if (to > from)
            place.selection = QRect(from, y0, to - from, height);
    }
    return true;
}

// ---- scrolling to the cursor ------------------------------------------------------

void CFormEdit::ScrollToCurrentCell()
{
    const int rows = RowsShown();
    QPoint pos = GetScrollPos();
    if (m_sArea == "TEXT") {
        if (m_nRow < pos.y() || m_nRow >= pos.y() + rows) {
            // A body row out of view is placed with two rows below it, or last when fewer than
            // four rows are shown. With 10 rows shown, row 25 gives top 25 - 10 + 3 = 18, so rows
            // 18 to 27 appear.
            int top = rows < 4 ? m_nRow - rows + 1 : m_nRow - rows + 3;
            // Near the end of the body the top is held at m_nBodyRows - rows, so the view does not
            // run past the last row; a body shorter than the view starts at 0.
            top = std::max(0, std::min(top, m_nBodyRows - rows));
            SetScrollPos({pos.x(), top});
            pos = GetScrollPos();
        }
    } else if (!IsEditArea(m_sArea)) {
        return;
    }
    const auto dc = WindowMetrics();
    const int width = WindowSize().width();
    const int rightEnd = std::max(0, GetPageSize(*dc).width() - width);
    if (m_sArea == "TEXT") {
        // The last body column takes the view to the right end of the page and the first one takes
        // it back to 0, so that what lies beside these columns on the page shows as well.
        if (m_nCol == m_nColumns - 1 && width < GetPageSize(*dc).width()) {
            SetScrollPos({rightEnd, pos.y()});
            return;
        }
        if (m_nCol == 0 && pos.x() > 0) {
            SetScrollPos({0, pos.y()});
            return;
        }
    }
    const QRect cell = GetCellRect(m_nRow, m_nCol, m_sArea, *dc);
    // Acts when the cell begins beyond the right edge of the view. A cell that begins inside and
    // runs past the edge is left here; MoveRight scrolls for that case before it moves.
    if (cell.x() > pos.x() + width) {
        SetScrollPos({cell.x() + cell.width() - width, pos.y()});
    } else if (cell.x() < pos.x()) {
        const int target = cell.x() - CharUnit("TEXT", *dc) - GetMargins(*dc).left;
        if (target >= 0)
            SetScrollPos({target, pos.y()});
    }
}

// ---- typing -------------------------------------------------------------------------

void CFormEdit::OnChar(const std::string& typed)
{
    if (!CanEditCell(m_nRow, m_nCol, m_sArea) || RowsShown() < 1 || !m_bEditable)
        return;
    if (typed.empty() || HasControlChar(typed))
        return;
    // A block over several cells takes no typing; the view just goes back to the cursor.
    if (m_sAnchorArea != m_sArea || IsRangeSelected()) {
        ScrollToCurrentCell();
        return;
    }
    // Typing into an ended entry replaces the value as a whole.
    const bool fresh = m_bEntryClosed;
    std::string text;
    GetCellValue(m_nRow, m_nCol, m_sArea, text, m_sEntryType, m_nEntryWidth, m_nEntryDecimals, 0);
    // The Chinese full stop, which an input method gives for the point key, is taken as a decimal
    // point in a number field.
    const std::string insertion = IsNumberType(m_sEntryType) ? StrReplaceAll(typed, "。", ".") : typed;
    // Asked before the selected text is deleted, so a refused character leaves the selection as it
    // was.
    if (!TakesAtCaret(insertion, fresh))
        return;
    // Taken before the deletion below, so that an entry refused later goes back to the text with
    // the selected part still in it.
    const std::string start = TypedRunStart(text);
    if (!fresh && m_nAnchorCaret != m_nCaret) {
        OnDeleteCells();
        GetCellValue(m_nRow, m_nCol, m_sArea, text, m_sEntryType, m_nEntryWidth, m_nEntryDecimals, 0);
    }
    // Holds the text without the selection. DeleteSelectedText has put its own state into the
    // history, so one undo takes the typed text away and a second brings the selected text back.
    const CCellState before{m_nCaret, m_nRow, m_nCol, m_sArea, text};
    const std::string kept = fresh ? std::string() : text;
    // After CloseEntry on a cell holding 12, typing 5 gives 5; without it, and with the caret at
    // the end, 125.
    const int caret = fresh ? 0 : std::clamp(m_nCaret, 0, CharLen(text));
    std::string changed = kept;
    changed.insert(ByteAt(kept, caret), insertion);
    const int after = caret + CharLen(insertion);
    // Set before the move: with Shift held MoveToCell treats it as selecting within the cell and
    // leaves the anchor, so a typed capital letter would end up selected.
    m_nAnchorCaret = after;
    SetCellText(m_nRow, m_nCol, m_sArea, changed);
    NoteTypedWrite(start);
    // A move with track also clears m_bEntryClosed, so the next character is added to this one
    // instead of replacing it.
    MoveToCell(m_nRow, m_nCol, after, m_sArea, 0, 0, true);
    ScrollToCurrentCell();
    m_bModified = 1;
    PushUndo(before);
}

// What Escape does: the cell gets back the text it had when the caret came in. The held cell has
// to be the current one, as m_sEntryText would otherwise belong to another cell. The discarded
// text goes into the undo history, so it can be recovered.
bool CFormEdit::RestoreEntryText()
{
    if (!m_bEditable || m_nHeldRow != m_nRow || m_nHeldCol != m_nCol || m_sHeldArea != m_sArea ||
        !CanEditCell(m_nRow, m_nCol, m_sArea))
        return false;
    std::string text, type;
    int width = 0, decimals = 0;
    GetCellValue(m_nRow, m_nCol, m_sArea, text, type, width, decimals, 0);
    if (text == m_sEntryText)
        return false;
    const CCellState before{m_nCaret, m_nRow, m_nCol, m_sArea, text};
    SetCellText(m_nRow, m_nCol, m_sArea, m_sEntryText);
    const int caret = CharLen(m_sEntryText);
    m_nAnchorCaret = caret;
    MoveToCell(m_nRow, m_nCol, caret, m_sArea, 0, 0, true);
    m_bModified = 1;
    PushUndo(before);
    return true;
}

// Ends the entry without leaving the cell. The mark stays while the focus merely returns to the
// same cell and caret, and the next typed character then replaces the value as a whole.
void CFormEdit::CloseEntry()
{
    if (!m_bEditable || !CanEditCell(m_nRow, m_nCol, m_sArea))
        return;
    m_bEntryClosed = true;
    Redraw();
}

void CFormEdit::DeleteCharAtCaret(int key)
{
    if (!m_bEditable || !CanEditCell(m_nRow, m_nCol, m_sArea))
        return;
    std::string text;
    GetCellValue(m_nRow, m_nCol, m_sArea, text, m_sEntryType, m_nEntryWidth, m_nEntryDecimals, 0);
    const CCellState before{m_nCaret, m_nRow, m_nCol, m_sArea, text};
    int caret = std::clamp(m_nCaret, 0, CharLen(text));
    // Backspace steps back first, and from there both keys delete the character after the caret.
    // In 12345 with caret 3, Backspace removes the 3 and leaves caret 2, while Delete removes the
    // 4 and keeps caret 3.
    if (key == kKeyBack) {
        if (caret == 0)
            return;
        --caret;
    } else if (caret >= CharLen(text)) {
        return;
    }
    // Taken while text is still what the cell holds; after the erase below it would record the
    // shortened text as the start.
    const std::string start = TypedRunStart(text);
    const std::size_t from = ByteAt(text, caret);
    text.erase(from, ByteAt(text, caret + 1) - from);
    SetCellText(m_nRow, m_nCol, m_sArea, text);
    NoteTypedWrite(start);
    MoveToCell(m_nRow, m_nCol, caret, m_sArea, 0, 0, true);
    m_bModified = 1;
    PushUndo(before);
}

// ---- keys ---------------------------------------------------------------------------

bool CFormEdit::OnKeyDown(int key, bool shift, bool ctrl)
{
    // Stored before the key is handled, because the moves below ask for Shift and Ctrl while they
    // run.
    m_bShiftHeld = shift;
    m_bCtrlHeld = ctrl;
    const int rows = RowsShown();
    if (rows < 1)
        return false;
    // Done before the switch, so that Enter takes the whole path of the Down key, with the row
    // that MoveDown may append.
    if (key == kKeyReturn && m_bEnterMovesDown)
        key = kKeyDown;
    switch (key) {
    case kKeyBack:
    case kKeyDelete:
        DeleteCharAtCaret(key);
        break;
    case kKeyTab:
        if (shift)
            MoveLeft(kKeyTab);
        else
            MoveRight(kKeyTab);
        break;
    case kKeyReturn:
        MoveRight(kKeyReturn);
        break;
    case kKeyEscape:
        RestoreEntryText();
        break;
    case kKeyShift:
    case kKeyControl:
        // Shift or Ctrl pressed alone is taken without scrolling, so the view does not jump back
        // to the cursor.
        return true;
    case kKeyPrior:
    case kKeyNext: {
        if (m_sArea != "TEXT")
            return true;
        const int page = std::max(1, rows);
        ScrollRowsBy(key == kKeyPrior ? -page : page);
        // The cursor moves by as many rows as the view. With 10 rows shown and 25 body rows, Page
        // Down in row 18 goes to min(28, 24) = 24.
        const int target =
            key == kKeyPrior ? std::max(m_nRow - rows, 0) : std::min(m_nRow + rows, m_nBodyRows - 1);
        MoveToCell(target, m_nCol, m_nCaret, "TEXT", 0, 0, true);
        break;
    }
    case kKeyEnd:
    case kKeyHome:
        MoveHomeEnd(key);
        break;
    case kKeyLeft:
        MoveLeft(kKeyLeft);
        break;
    case kKeyUp:
        MoveUp();
        break;
    case kKeyRight:
        MoveRight(kKeyRight);
        break;
    case kKeyDown:
        MoveDown();
        break;
    default:
        return false;
    }
    ScrollToCurrentCell();
    return true;
}

// Works on the caret passed in and leaves the grid alone. False says that there was no room to
// move in the cell, which makes Left and Right go on to the neighbouring cell.
bool CFormEdit::MoveCaretInCell(int key, int& caret)
{
    std::string text;
    GetCellValue(m_nRow, m_nCol, m_sArea, text, m_sEntryType, m_nEntryWidth, m_nEntryDecimals, 0);
    const int length = CharLen(text);
    const int before = caret;
    switch (key) {
    case kKeyEnd:
        caret = length;
        break;
    case kKeyHome:
        caret = 0;
        break;
    case kKeyLeft:
        // A caret beyond the text is brought to its end before the step: with 3 characters and
        // caret 7, Left gives 2.
        caret = std::min(caret, length);
        if (caret <= 0) {
            caret = 0;
            return false;
        }
        --caret;
        return true;
    case kKeyRight:
        if (caret >= length)
            return false;
        caret = std::max(caret, 0) + 1;
        return true;
    default:
        return false;
    }
    return caret != before;
}

bool CFormEdit::StepCaret(int key)
{
    int caret = m_nCaret;
    // A sheet that cannot be edited has no steps within a cell, so Left and Right go from cell to
    // cell there.
    if (!m_bEditable || !MoveCaretInCell(key, caret))
        return false;
    MoveToCell(m_nRow, m_nCol, caret, m_sArea, 0, 0, true);
    return true;
}

void CFormEdit::MoveRight(int key)
{
    if (key == kKeyRight && StepCaret(kKeyRight))
        return;
    const int count = CellCount(m_nRow, m_sArea);
    if (count < 1)
        return;
    const int next = std::min(m_nCol + 1, count - 1);
    if (next == m_nCol) {
        // Enter and Tab in the last cell of a row go on to the next row.
        if (key == kKeyReturn || key == kKeyTab) {
            // Passing kKeyReturn takes the cursor to column 0 whether or not the sheet can be
            // edited, so MoveDown then arrives in the first cell of the next row.
            MoveHomeEnd(kKeyReturn);
            MoveDown();
        }
        return;
    }
    const auto dc = WindowMetrics();
    const QPoint pos = GetScrollPos();
    const int width = WindowSize().width();
    const QRect cell = GetCellRect(m_nRow, next, m_sArea, *dc);
    if (cell.x() + cell.width() > pos.x() + width) {
        const bool last = m_sArea == "TEXT" && next == m_nColumns - 1;
        // Other columns scroll just far enough for the right edges to meet: a cell at 450 that is
        // 100 wide in a window of 500 gives x = 50. The last body column goes to the end of the
        // page.
        SetScrollPos({last ? GetPageSize(*dc).width() - width : cell.x() + cell.width() - width, pos.y()});
    }
    MoveToCell(m_nRow, next, 0, m_sArea, 0, 0, true);
}

void CFormEdit::MoveLeft(int key)
{
    if (key == kKeyLeft && StepCaret(kKeyLeft))
        return;
    if (!IsEditArea(m_sArea))
        return;
    const int previous = std::max(m_nCol - 1, 0);
    if (previous == m_nCol) {
        // Shift+Tab in the first cell of a row goes back to the last cell of the row before.
        if (key == kKeyTab) {
            const int row = m_nRow;
            const std::string area = m_sArea;
            MoveUp();
            // MoveUp changes nothing when there is no row above. Without this test Shift+Tab in
            // the very first cell would jump to the end of its own row.
            if (m_nRow != row || m_sArea != area)
                MoveToCell(m_nRow, CellCount(m_nRow, m_sArea) - 1, 0, m_sArea, 0, 0, true);
        }
        return;
    }
    const auto dc = WindowMetrics();
    const QPoint pos = GetScrollPos();
    const QRect cell = GetCellRect(m_nRow, previous, m_sArea, *dc);
    // Going back to column 0 shows the page from its left edge, with whatever stands before the
    // column.
    if (cell.x() < pos.x())
        SetScrollPos({previous == 0 ? 0 : cell.x(), pos.y()});
    MoveToCell(m_nRow, previous, 0, m_sArea, 0, 0, true);
}

void CFormEdit::MoveHomeEnd(int key)
{
    if (IsCtrlHeld() && (key == kKeyHome || key == kKeyEnd)) {
        if (key == kKeyHome) {
            SetScrollPos({0, 0});
            MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
        } else {
            // SetScrollPos clamps both parts, so an oversized position simply means as far as the
            // page goes.
            SetScrollPos({INT_MAX / 2, INT_MAX / 2});
            MoveToCell(m_nBodyRows - 1, m_nColumns - 1, 0, "TEXT", 0, 0, true);
        }
        return;
    }
    // In a sheet that cannot be edited Home and End go to the first and last cell of the row.
    // kKeyReturn comes from MoveRight and needs column 0 where Home would just move the caret.
    if (!m_bEditable || key == kKeyReturn) {
        if (key == kKeyEnd) {
            const int count = CellCount(m_nRow, m_sArea);
            if (count > 0)
                MoveToCell(m_nRow, count - 1, 0, m_sArea, 0, 0, true);
        } else {
            MoveToCell(m_nRow, 0, 0, m_sArea, 0, 0, true);
        }
        return;
    }
    int caret = m_nCaret;
    MoveCaretInCell(key, caret);
    MoveToCell(m_nRow, m_nCol, caret, m_sArea, 0, 0, true);
}

void CFormEdit::MoveUp()
{
    int row = m_nRow;
    int col = m_nCol;
    std::string area = m_sArea;
    // Finds the nearest row above the given one that has fields, since head and foot rows may be
    // empty; -1 when there is none.
    auto lastRowWithFields = [this](const std::string& which, int below) {
        for (int r = below - 1; r >= 0; --r) {
            if (GetFieldCount(r, which) > 0)
                return r;
        }
        return -1;
    };
    if (area == "TEXT") {
        if (row > 0) {
            --row;
            if (row < GetScrollPos().y())
                ScrollRowsBy(-1);
        } else if (const int head = lastRowWithFields("HEAD", m_nHeadRows); head >= 0) {
            area = "HEAD";
            row = head;
            // Rows differ in their number of fields: from column 6 into a head row with 3 fields
            // the cursor goes to column 2.
            col = std::min(col, GetFieldCount(head, "HEAD") - 1);
        }
    } else if (area == "HEAD") {
        if (const int head = lastRowWithFields("HEAD", row); head >= 0) {
            row = head;
            col = std::min(col, GetFieldCount(head, "HEAD") - 1);
        }
    } else if (area == "FOOT") {
        if (const int foot = lastRowWithFields("FOOT", row); foot >= 0) {
            row = foot;
            col = std::min(col, GetFieldCount(foot, "FOOT") - 1);
        } else {
            area = "TEXT";
            // From the foot the cursor enters the lowest body row in view, not the last row of the
            // body. Scrolled to row 5 with 10 shown and 40 body rows, that is min(15, 40) - 1 =
            // 14.
            row = std::min(GetScrollPos().y() + RowsShown(), m_nBodyRows) - 1;
            col = std::min(col, m_nColumns - 1);
        }
    }
    if (row != m_nRow || col != m_nCol || area != m_sArea)
        MoveToCell(row, col, m_nCaret, area, 0, 0, true);
}

void CFormEdit::MoveDown()
{
    int row = m_nRow;
    int col = m_nCol;
    std::string area = m_sArea;
    auto firstRowWithFields = [this](const std::string& which, int from, int rows) {
        for (int r = from; r < rows; ++r) {
            if (GetFieldCount(r, which) > 0)
                return r;
        }
        return -1;
    };
    if (area == "TEXT") {
        const int next = row + 1;
        if (next == m_nBodyRows) {
            // AppendRowIfFilled decides by itself whether a row is added, so the row count before
            // and after tells what happened. The scroll sizes need refreshing only if the body
            // grew.
            const int before = m_nBodyRows;
            AppendRowIfFilled();
            if (m_nBodyRows != before)
                RefreshScrollSizes(false);
        }
        if (next < m_nBodyRows) {
            row = next;
            if (row >= GetScrollPos().y() + RowsShown())
                ScrollRowsBy(1);
        } else if (const int foot = firstRowWithFields("FOOT", 0, m_nFootRows); foot >= 0) {
            area = "FOOT";
            row = foot;
            col = std::min(col, GetFieldCount(foot, "FOOT") - 1);
        }
    } else if (area == "HEAD") {
        if (const int head = firstRowWithFields("HEAD", row + 1, m_nHeadRows); head >= 0) {
            row = head;
            col = std::min(col, GetFieldCount(head, "HEAD") - 1);
        } else {
            area = "TEXT";
            // Coming from the head the cursor enters the topmost row in view, so the body does not
            // scroll back to row 0.
            row = GetScrollPos().y();
            col = std::min(col, m_nColumns - 1);
        }
    } else if (area == "FOOT") {
        if (const int foot = firstRowWithFields("FOOT", row + 1, m_nFootRows); foot >= 0) {
            row = foot;
            col = std::min(col, GetFieldCount(foot, "FOOT") - 1);
        }
    }
    if (row != m_nRow || col != m_nCol || area != m_sArea)
        MoveToCell(row, col, m_nCaret, area, 0, 0, true);
}

// ---- selection, clipboard and deletion -------------------------------------------------

bool CFormEdit::HasSelection() const
{
    // Also true when the anchor lies in another area. Such a selection cannot be copied or deleted
    // as a block, so callers compare the areas as well.
    return IsRangeSelected() || m_sAnchorArea != m_sArea || m_nAnchorCaret != m_nCaret;
}

bool CFormEdit::IsRangeSelected() const
{
    // Compares row and column but not the area: an anchor in head row 0, column 0 and a cursor in
    // body row 0, column 0 are no range here.
    return m_nAnchorRow != m_nRow || m_nAnchorCol != m_nCol;
}

CCellState CFormEdit::CurrentState()
{
    CCellState state{m_nCaret, m_nRow, m_nCol, m_sArea, {}};
    std::string type;
    int width = 0, decimals = 0;
    GetCellValue(m_nRow, m_nCol, m_sArea, state.text, type, width, decimals, 0);
    return state;
}

std::string CFormEdit::GetClipboardField(const std::string& text, int row, int col)
{
    return CHelper().GetGridCellText(text, row, col);
}

bool CFormEdit::OnCopy()
{
    // False tells OnCut that nothing reached the clipboard, so it deletes nothing.
    if (!HasSelection() || m_sAnchorArea != m_sArea)
        return false;
    std::string type;
    int width = 0, decimals = 0;
    if (!IsRangeSelected()) {
        std::string text;
        GetCellValue(m_nRow, m_nCol, m_sArea, text, type, width, decimals, 0);
        const int from = std::min(m_nAnchorCaret, m_nCaret);
        return PutClipboardText(Chars(text, from, std::max(m_nAnchorCaret, m_nCaret) - from));
    }
    std::vector<std::vector<std::string>> rows;
    // The anchor may be any corner of the block, so minimum and maximum give the rows and columns
    // in reading order.
    for (int r = std::min(m_nAnchorRow, m_nRow); r <= std::max(m_nAnchorRow, m_nRow); ++r) {
        auto& cells = rows.emplace_back();
        for (int c = std::min(m_nAnchorCol, m_nCol); c <= std::max(m_nAnchorCol, m_nCol); ++c)
            GetCellValue(r, c, m_sArea, cells.emplace_back(), type, width, decimals, 0);
    }
    return PutClipboardText(MakeGridText(rows));
}

void CFormEdit::OnCut()
{
    // The deletion waits for a successful copy; otherwise a failed clipboard would cost the user
    // the text.
    if (m_bEditable && OnCopy())
        SendCommand(kCmdDelete);
}

// Has three outcomes: without a block the selected text or the character at the caret goes, a body
// block over the full width removes its rows, and any other block is emptied cell by cell with
// protected cells left as they are.
void CFormEdit::OnDeleteCells()
{
    if (!IsRangeSelected()) {
        DeleteSelectedText();
        return;
    }
    if (m_sAnchorArea != m_sArea)
        return;
    const int r1 = std::min(m_nAnchorRow, m_nRow);
    const int r2 = std::max(m_nAnchorRow, m_nRow);
    const int c1 = std::min(m_nAnchorCol, m_nCol);
    const int c2 = std::max(m_nAnchorCol, m_nCol);
    // Only body rows are removed: a block of head or foot fields is cleared
    // even when it spans as many fields as the body has columns.
    if (m_sArea == "TEXT" && c1 == 0 && c2 == m_nColumns - 1) {
        RemoveRows(r1, r2);
        return;
    }
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            if (!CanEditCell(r, c, m_sArea))
                continue;
            SetCellText(r, c, m_sArea, "");
            // These cells are emptied without the caret visiting them, so MoveToCell would not
            // report them; the edit is announced here.
            AfterCellEdit("", r, c, m_sArea);
        }
    }
    // The selection collapses onto the top left cell of the emptied block.
    m_nRow = m_nAnchorRow = r1;
    m_nCol = m_nAnchorCol = c1;
    m_nCaret = m_nAnchorCaret = 0;
    m_bModified = 1;
    Redraw();
}

// Closes the gap by copying: i runs from r1 to the last row and target is the row to be filled
// next. Removing rows 2 to 4 of 10, with nothing protected, copies 5 to 9 onto 2 to 6; kept is 5,
// and 10 - 5 - 2 = 3 rows are dropped at the end.
void CFormEdit::RemoveRows(int r1, int r2)
{
    std::string type;
    int width = 0, decimals = 0;
    int target = r1;
    int kept = 0;
    for (int i = r1; i < m_nBodyRows; ++i) {
        // The cursor follows the first row below the block to its new place. If the block reaches
        // the last row there is no such row, and the minimum further down brings m_nRow into
        // range.
        if (i == r2 + 1)
            m_nRow = target;
        bool keep = false;
        for (int c = 0; c < m_nColumns; ++c) {
            if (i <= r2 && CanEditCell(i, c, "TEXT")) {
                SetCellText(i, c, "TEXT", "");
                AfterCellEdit("", i, c, "TEXT");
                continue;
            }
            // A row that keeps a protected cell stays; the rows below move up.
            std::string text;
            GetCellValue(i, c, "TEXT", text, type, width, decimals, 0);
            SetCellText(target, c, "TEXT", text);
            AfterCellEdit(text, target, c, "TEXT");
            keep = true;
        }
        if (keep) {
            ++target;
            ++kept;
        }
    }
    // At least one body row stays: removing all 5 of 5 rows gives min(5, 4) = 4, and the row left
    // has been emptied.
    const int removed = std::min(m_nBodyRows - kept - r1, m_nBodyRows - 1);
    if (removed > 0) {
        // AddRowsAtEnd leaves the count to its caller, as in OnPaste and OnInsertRow, so
        // m_nBodyRows is adjusted separately.
        AddRowsAtEnd(-removed);
        m_nBodyRows -= removed;
    }
    SettleOnRow(std::min(m_nRow, m_nBodyRows - 1));
    m_bModified = 1;
    Redraw();
}

// Makes the first cell of a row current without MoveToCell. After rows have shifted, the held
// position may contain another row's text, and MoveToCell would report that as an edit.
void CFormEdit::SettleOnRow(int row)
{
    m_nRow = row;
    m_nCol = m_nCaret = m_nAnchorCol = m_nAnchorCaret = 0;
    SaveCurrentCell();
    RefreshScrollSizes(false);
    ScrollToCurrentCell();
    RefreshScrollSizes(true);
}

void CFormEdit::DeleteSelectedText()
{
    if (!CanEditCell(m_nRow, m_nCol, m_sArea))
        return;
    if (m_nAnchorCaret == m_nCaret) {
        DeleteCharAtCaret(kKeyDelete);
        return;
    }
    std::string text;
    GetCellValue(m_nAnchorRow, m_nAnchorCol, m_sAnchorArea, text, m_sEntryType, m_nEntryWidth,
                 m_nEntryDecimals, 0);
    const CCellState before{m_nCaret, m_nRow, m_nCol, m_sArea, text};
    const int from = std::min(m_nAnchorCaret, m_nCaret);
    const int to = std::max(m_nAnchorCaret, m_nCaret);
    // In abcdef with the carets at 1 and 4, bcd goes, aef stays, and the caret lands on 1.
    SetCellText(m_nRow, m_nCol, m_sArea, Chars(text, 0, from) + Chars(text, to));
    MoveToCell(m_nRow, m_nCol, from, m_sArea, 0, 0, true);
    m_bModified = 1;
    PushUndo(before);
}

// Tests the text that would result without changing the cell: the selection is taken out and the
// insertion judged at its start. In 1234 with 23 selected, typing 9 is checked as 9 at position 1
// of 14. With whole set the rest is empty. A refusal is shown here, so callers just return.
bool CFormEdit::TakesAtCaret(const std::string& insertion, bool whole)
{
    std::string text;
    GetCellValue(m_nRow, m_nCol, m_sArea, text, m_sEntryType, m_nEntryWidth, m_nEntryDecimals, 0);
    const int length = CharLen(text);
    const int from = whole ? 0 : std::clamp(std::min(m_nAnchorCaret, m_nCaret), 0, length);
    const int to = whole ? length : std::clamp(std::max(m_nAnchorCaret, m_nCaret), 0, length);
    const std::string kept = Chars(text, 0, from) + Chars(text, to);
    if (CheckTypedText(insertion, kept, from, m_sEntryType, m_nEntryWidth, m_nEntryDecimals))
        return true;
    RefuseInput(TypedRefusalText(insertion, m_sEntryType, m_nEntryWidth, m_nEntryDecimals));
    return false;
}

// Writes a value as the whole text of a cell, as block paste needs it, and announces the edit. A
// protected cell is passed over without a refusal text; a value that does not suit the field
// leaves the cell as it was.
bool CFormEdit::PutCellValue(int row, int col, const std::string& area, const std::string& value,
                             std::string& refusal)
{
    if (!CanEditCell(row, col, area))
        return false;
    std::string text, type;
    int width = 0, decimals = 0;
    GetCellValue(row, col, area, text, type, width, decimals, 0);
    if (!CheckTypedText(value, "", 0, type, width, decimals)) {
        // The first refusal is kept, so a block with many unsuitable fields ends in a single
        // message.
        if (refusal.empty())
            refusal = TypedRefusalText(value, type, width, decimals);
        return false;
    }
    SetCellText(row, col, area, value);
    AfterCellEdit(value, row, col, area);
    return true;
}

void CFormEdit::OnPaste()
{
    if (!m_bEditable)
        return;
    std::string text;
    if (!GetClipboardContent(text) || text.empty())
        return;
    // Pasting at the caret needs one target cell; filling a block is left to OnPasteToBlock.
    if (IsRangeSelected()) {
        ScrollToCurrentCell();
        return;
    }
    int rows = 0, cols = 0;
    CHelper().GetTextGridSize(text, rows, cols);
    if (rows == 1 && cols == 1) {
        if (!CanEditCell(m_nRow, m_nCol, m_sArea))
            return;
        const std::string insertion = GetClipboardField(text, 0, 0);
        if (!TakesAtCaret(insertion, false))
            return;
        std::string cell;
        GetCellValue(m_nRow, m_nCol, m_sArea, cell, m_sEntryType, m_nEntryWidth, m_nEntryDecimals, 0);
        // Taken before the selection is deleted, so that a refused paste brings back the text with
        // the selected part.
        const std::string replaced = cell;
        if (m_nAnchorCaret != m_nCaret) {
            OnDeleteCells();
            GetCellValue(m_nRow, m_nCol, m_sArea, cell, m_sEntryType, m_nEntryWidth, m_nEntryDecimals, 0);
        }
        const int caret = std::clamp(m_nCaret, 0, CharLen(cell));
        const CCellState before{m_nCaret, m_nRow, m_nCol, m_sArea, cell};
        std::string changed = cell;
        changed.insert(ByteAt(cell, caret), insertion);
        SetCellText(m_nRow, m_nCol, m_sArea, changed);
        // A paste over a selection is one write.
        NoteReplacedText(m_nRow, m_nCol, m_sArea, replaced);
        const int length = CharLen(insertion);
        m_nCaret = caret + length;
        // Caret and anchor move by the same length. Equal before, they are equal after, so the
        // pasted text is not left selected even when Shift is held during the move.
        m_nAnchorCaret += length;
        MoveToCell(m_nRow, m_nCol, m_nCaret, m_sArea, 0, 0, true);
        m_bModified = 1;
        PushUndo(before);
        return;
    }
    if (m_sArea != "TEXT" || rows < 1)
        return;
    const int top = m_nRow;
    const int left = m_nCol;
    // Each cell takes its field whole or keeps what it held.
    std::string refusal;
    auto fill = [&](int row, int col) {
        PutCellValue(row, col, "TEXT", GetClipboardField(text, row - top, col - left), refusal);
    };
    if (left != 0 || cols < m_nColumns) {
        // The fields are laid over the cells from the cursor on. What would fall beyond the last
        // column or the last row is left out, and no row is added.
        for (int r = top; r < m_nBodyRows && r < top + rows; ++r) {
            for (int c = left; c < left + cols && c < m_nColumns; ++c)
                fill(r, c);
        }
        m_nCaret = m_nAnchorCaret = 0;
    } else {
        // A block as wide as the sheet pasted at its first column comes in as new rows.
        if (!CanInsertRows())
            return;
        // Room is made at the end first, then the rows from the cursor on move down into it.
        // Pasting 3 rows at row 4 of 10 moves rows 4 to 9 to 7 to 12, and 4 to 6 take the fields.
        // The former last row has to be noted before the count changes.
        const int formerLast = m_nBodyRows - 1;
        AddRowsAtEnd(rows);
        m_nBodyRows += rows;
        MoveRows(top, formerLast, rows);
        for (int r = top; r < top + rows; ++r) {
            for (int c = 0; c < m_nColumns; ++c)
                fill(r, c);
        }
        // The cursor ends on the row it stood in before, which now follows the pasted ones.
        SettleOnRow(std::max(0, std::min(top + rows, m_nBodyRows - 1)));
    }
    m_bModified = 1;
    Redraw();
    if (!refusal.empty())
        RefuseInput(refusal);
}

void CFormEdit::OnCalculator()
{
    std::string text;
    GetCellValue(m_nRow, m_nCol, m_sArea, text, m_sEntryType, m_nEntryWidth, m_nEntryDecimals, 0);
    // The result can go back only into an editable number cell; otherwise the calculator still
    // opens, but just for reckoning.
    const bool sendBack =
        m_bEditable && CanEditCell(m_nRow, m_nCol, m_sArea) && RowsShown() >= 1 && IsNumberType(m_sEntryType);
    const CCellState before{m_nCaret, m_nRow, m_nCol, m_sArea, text};
    std::string expression;
    if (IsRangeSelected()) {
        std::vector<std::string> cells;
        std::string type;
        int width = 0, decimals = 0;
        for (int r = std::min(m_nAnchorRow, m_nRow); r <= std::max(m_nAnchorRow, m_nRow); ++r) {
            for (int c = std::min(m_nAnchorCol, m_nCol); c <= std::max(m_nAnchorCol, m_nCol); ++c)
                GetCellValue(r, c, m_sArea, cells.emplace_back(), type, width, decimals, 0);
        }
        // A block is handed over as the sum of its cells. Text selected within one number cell
        // hands over the whole cell, not the selected digits.
        expression = SumExpression(cells);
    } else if (HasSelection() && IsNumberType(m_sEntryType)) {
        expression = text;
    }
    std::string result;
    if (!RunCalculator(sendBack, expression, result) || !sendBack)
        return;
    m_nAnchorCaret = 0;
    // The result replaces the whole text of the current cell, also when the sum came from a block.
    SetCellText(m_nRow, m_nCol, m_sArea, result);
    MoveToCell(m_nRow, m_nCol, 0, m_sArea, 0, 0, true);
    ScrollToCurrentCell();
    m_bModified = 1;
    PushUndo(before);
}

// ---- undo -------------------------------------------------------------------------------

void CFormEdit::PushUndo(const CCellState& before)
{
    // What the step left is read from the current cell, so callers write and move first. Push
    // drops the state if text, place and caret are all as before.
    m_undo.Push(before, CurrentState());
}

void CFormEdit::UndoRedo(bool undo)
{
    CCellState state;
    if (!m_undo.Take(undo, state))
        return;
    const auto exists = [this](int row, int col, const std::string& area) {
        const int count = area == "HEAD"   ? m_nHeadRows
                          : area == "FOOT" ? m_nFootRows
                          : area == "TEXT" ? m_nBodyRows
                                           : 0;
        return row >= 0 && row < count && col >= 0 && col < CellCount(row, area);
    };
    const auto textOf = [this](int row, int col, const std::string& area) {
        std::string text, type;
        int width = 0, decimals = 0;
        GetCellValue(row, col, area, text, type, width, decimals, 0);
        return text;
    };
    // A cell that rows deleted since have taken away: the state is dropped.
    if (!exists(state.row, state.col, state.area))
        return;
    // Linked cells that no longer exist are left out, while the rest of the step is still
    // restored.
    std::erase_if(state.linked, [&](const CCellText& c) { return !exists(c.row, c.col, c.area); });
    // The present caret belongs to another cell, so the state kept for the opposite command
    // records 0.
    if (state.row != m_nRow || state.col != m_nCol || state.area != m_sArea)
        m_nCaret = 0;
    // Lists the same cells in the same order as the state taken, so that the two can be compared,
    // and has to be read before anything is written back.
    CCellState now{m_nCaret, state.row, state.col, state.area, textOf(state.row, state.col, state.area)};
    for (const CCellText& c : state.linked)
        now.linked.push_back({c.row, c.col, c.area, textOf(c.row, c.col, c.area)});
    if (now == state)
        return;
    m_undo.KeepReplaced(undo, now);
    for (const CCellText& c : state.linked)
        SetCellText(c.row, c.col, c.area, c.text);
    SetCellText(state.row, state.col, state.area, state.text);
    {
        // The assignment yields m_bRestoringCell itself, so flag refers to the member. The
        // destructor clears it at the end of the block, even if MoveToCell throws; until then code
        // called by the move can tell a restore from an edit.
        struct Restoring {
            bool& flag;
            ~Restoring() { flag = false; }
        } restoring{m_bRestoringCell = true};
        MoveToCell(state.row, state.col, state.caret, state.area, 0, 0, true);
    }
    ScrollToCurrentCell();
    m_bModified = 1;
}

// ---- the mouse ----------------------------------------------------------------------------

CGridHit CFormEdit::HitTest(int x, int y)
{
    return GridHitTest(*this, *WindowMetrics(), x, y);
}

void CFormEdit::OnLButtonDown(int x, int y)
{
    if (RowsShown() < 1)
        return;
    const CGridHit hit = HitTest(x, y);
    // A default CGridHit has the area of a click that hit nothing; only then is the free space
    // below the last row tried.
    if (hit.area == CGridHit().area && ClickBelowBody(x, y)) {
        m_nMouseState = 1;
        return;
    }
    if (!SelectByHeader(hit.row, hit.col, hit.area))
        MoveToCell(hit.row, hit.col, 0, hit.area, x, y, true);
    // Set after the move: in state 1 IsSelecting is true, and the click would stretch a block from
    // the old anchor instead of starting anew.
    m_nMouseState = 1;
    // Comes after the line above, because a press on a border changes the state to 2.
    TrackResize(x, y, "DOWN", hit.row, hit.col, hit.area);
}

bool CFormEdit::ClickBelowBody(int x, int y)
{
    if (!m_bEditable || m_nBodyRows < 1)
        return false;
    const auto dc = WindowMetrics();
    const int last = m_nBodyRows - 1;
    // The last body row has to be in view, and the click has to fall between the end of the body
    // and the line of FORMFOOT.
    if (last >= GetScrollTop(*dc) + RowsShown() || y < GetAreaLineY(m_nBodyRows, *dc, "TEXT") ||
        y >= GetAreaLineY(0, *dc, "FORMFOOT"))
        return false;
    int col = -1;
    for (int c = 0; c < m_nColumns && col < 0; ++c) {
        const QRect cell = GetCellRect(last, c, "TEXT", *dc);
        if (x >= cell.left() && x <= cell.right())
            col = c;
    }
    if (col < 0)
        return false;
    // Makes the last row current before AppendRowIfFilled judges it, so an open entry elsewhere is
    // reported first. Without track the selection stays as it is until the final move.
    MoveToCell(last, col, 0, "TEXT", 0, 0, false);
    AppendRowIfFilled();
    if (m_nBodyRows - 1 != last)
        RefreshScrollSizes(false);
    // Goes to the appended row or, if none was added, stays in the last one; track now brings the
    // anchor along.
    MoveToCell(m_nBodyRows - 1, col, 0, "TEXT", 0, 0, true);
    ScrollToCurrentCell();
    return true;
}

void CFormEdit::OnMouseMove(int x, int y)
{
    if (RowsShown() < 1)
        return;
    const CGridHit hit = HitTest(x, y);
    switch (m_nMouseState) {
    case 0:
        m_cursor = GridCursorFor(hit, IsInGridSelection(*this, hit.row, hit.col, hit.area));
        break;
    case 2:
        TrackResize(x, y, "MOVE", hit.row, hit.col, hit.area);
        break;
    // With the button held IsSelecting is true, so these moves stretch the block from the anchor.
    default:
        if (!SelectByHeader(hit.row, hit.col, hit.area))
            MoveToCell(hit.row, hit.col, 0, hit.area, x, y, true);
        break;
    }
}

void CFormEdit::OnLButtonUp(int x, int y)
{
    if (RowsShown() < 1)
        return;
    const CGridHit hit = HitTest(x, y);
    if (m_nMouseState == 2)
        TrackResize(x, y, "UP", hit.row, hit.col, hit.area);
    m_nMouseState = 0;
    Redraw();
}

// Selects a row, a column or the whole body by two moves: first to the far end, where the anchor
// settles, then with selection forced to the near end. In a sheet of 6 columns the header of row 4
// puts the anchor at (4, 5) and the cursor at (4, 0). False for an area that is no header.
bool CFormEdit::SelectByHeader(int row, int col, const std::string& area)
{
    const int lastRow = m_nBodyRows - 1;
    const int lastCol = m_nColumns - 1;
    int farRow = 0, farCol = 0, startRow = 0, startCol = 0;
    if (area == "TEXTL") {
        farRow = startRow = row;
        farCol = lastCol;
    } else if (area == "FORMHEAD") {
        farRow = lastRow;
        farCol = startCol = std::min(col, lastCol);
    } else if (area == "FORMHEADL") {
        farRow = lastRow;
        farCol = lastCol;
    } else {
        return false;
    }
    // Noted before the moves below, which may scroll.
    const bool scrolled = GetScrollPos().y() > 0;
    // While dragging or with Shift held the first move is left out, so the anchor set earlier
    // stays and the block grows from there.
    if (m_nMouseState == 0 && !IsShiftHeld())
        MoveToCell(farRow, farCol, 0, "TEXT", 0, 0, true);
    m_bForcedSelection = 1;
    MoveToCell(startRow, startCol, 0, "TEXT", 0, 0, true);
    ScrollToCurrentCell();
    if (area == "FORMHEAD" && scrolled)
        RefreshScrollSizes(true);
    m_bForcedSelection = 0;
    Redraw();
    return true;
}

void CFormEdit::TrackResize(int x, int y, const std::string& phase, int row, int col, const std::string& area)
{
    if (phase == "DOWN") {
        if (area != "TEXTH" && area != "TEXTV")
            return;
        m_nDragStartX = x;
        m_nDragStartY = y;
        m_nMouseState = 2;
        m_sDragKind = area;
        m_nDragCol = col;
        m_nDragRow = row;
    }
    if (m_sDragKind != "TEXTH" && m_sDragKind != "TEXTV")
        return;
    const auto dc = WindowMetrics();
    const int left = GetColumnLineX(0, *dc, "TEXT", 0);
    const int top = GetAreaLineY(0, *dc, "FORMHEAD");
    const int bottom = GetAreaLineY(0, *dc, "FOOT");
    x = std::max(x, left);
    y = std::max(y, top);
    // The row line is held between the top of the column header and the foot, however far the
    // pointer goes.
    const int lineY = std::min(bottom, y);
    // TEXTH drags the border of a column, TEXTV changes the spacing of the rows.
    const bool columnDrag = m_sDragKind == "TEXTH";
    if (phase != "UP") {
        // The tracking line the window draws while the button is held.
        if (columnDrag)
            m_nTrackX = x;
        else
            m_nTrackY = lineY;
        Redraw();
        return;
    }
    if (columnDrag) {
        // The column before the one hit is changed: a hit on 3 resizes column 2, and a hit on 0 is
        // held at column 0.
        const int column = std::clamp(m_nDragCol - 1, 0, std::max(0, m_nColumns - 1));
        if (x != m_nDragStartX && column < static_cast<int>(m_columnWidths.size())) {
            const int width = ColumnWidthAfterDrag(*this, *dc, column, m_nDragStartX, x);
            m_columnWidths[static_cast<std::size_t>(column)] = width;
            // The width goes into the settings as well as into the grid; the two lists may differ
            // in length, so each index is tested separately.
            if (column < static_cast<int>(m_settings.FieldWidths.size()))
                m_settings.FieldWidths[static_cast<std::size_t>(column)] = width;
            RefreshScrollSizes(true);
        }
    } else if (lineY != m_nDragStartY && DragRowSpacing(*this, *dc, m_nDragStartY, lineY)) {
        RefreshScrollSizes(true);
        // Another row spacing changes how many rows fit, so the view starts again at row 0 and the
        // sizes are set once more for that position.
        SetScrollPos({GetScrollPos().x(), 0});
        RefreshScrollSizes(true);
    }
    m_sDragKind.clear();
    Redraw();
}

// ---- block editing, find and replace ----------------------------------------------------------

void CFormEdit::OnDelete()
{
    // The flag marks a delete the user asked for; OnChar and OnPaste also call OnDeleteCells to
    // make way for new text, without it.
    m_bDeleting = 1;
    OnDeleteCells();
    m_bDeleting = 0;
}

void CFormEdit::OnPasteToBlock()
{
    if (!m_bEditable || m_sAnchorArea != m_sArea)
        return;
    std::string text;
    if (!GetClipboardContent(text) || text.empty())
        return;
    int rows = 0, cols = 0;
    CHelper().GetTextGridSize(text, rows, cols);
    if (rows != 1 || cols != 1)
        return;
    // The field, without the line feed of a copied row.
    const std::string value = GetClipboardField(text, 0, 0);
    std::string refusal;
    for (int r = std::min(m_nAnchorRow, m_nRow); r <= std::max(m_nAnchorRow, m_nRow); ++r) {
        // A single current cell counts as a block of one, and its text is replaced as a whole, not
        // at the caret.
        for (int c = std::min(m_nAnchorCol, m_nCol); c <= std::max(m_nAnchorCol, m_nCol); ++c)
            PutCellValue(r, c, m_sArea, value, refusal);
    }
    m_nCaret = m_nAnchorCaret = 0;
    m_bModified = 1;
    Redraw();
    if (!refusal.empty())
        RefuseInput(refusal);
}

void CFormEdit::OnPasteToColumn()
{
    if (m_sArea != "TEXT" || !m_bEditable || m_nBodyRows < 2)
        return;
    std::string value, type;
    int width = 0, decimals = 0;
    // The value comes from the current cell, not from the clipboard, and goes into the whole
    // column from row 0, above the cursor as well as below it.
    GetCellValue(m_nRow, m_nCol, "TEXT", value, type, width, decimals, 0);
    std::string refusal;
    for (int r = 0; r < m_nBodyRows; ++r) {
        if (!CanEditCell(r, m_nCol, "TEXT"))
            continue;
        // Rows without text in any column are passed over, so that blank rows stay blank. The
        // search stops at the first cell with text.
        bool empty = true;
        for (int c = 0; c < m_nColumns && empty; ++c) {
            std::string text;
            GetCellValue(r, c, "TEXT", text, type, width, decimals, 0);
            empty = text.empty();
        }
        if (!empty)
            PutCellValue(r, m_nCol, "TEXT", value, refusal);
    }
    m_nCaret = m_nAnchorCaret = 0;
    m_bModified = 1;
    Redraw();
    if (!refusal.empty())
        RefuseInput(refusal);
}

void CFormEdit::OnSelectAll()
{
    SelectByHeader(0, 0, "FORMHEADL");
}

void CFormEdit::OnInsertRow(bool after)
{
    if (!CanInsertRows() || !m_bEditable || m_sArea != "TEXT")
        return;
    const int formerLast = m_nBodyRows - 1;
    AddRowsAtEnd(1);
    // With 8 rows and the cursor in row 3, inserting before moves rows 3 to 7 down to 4 to 8;
    // inserting after moves 4 to 7 to 5 to 8. The cursor then stands on the new row in both cases.
    MoveRows(after ? m_nRow + 1 : m_nRow, formerLast, 1);
    ++m_nBodyRows;
    if (after)
        ++m_nRow;
    SaveCurrentCell();
    RefreshScrollSizes(true);
    Redraw();
}

// Gives the selected characters when text within the cell is selected, otherwise the whole text of
// the current cell, also when a block is selected.
std::string CFormEdit::GetSelectedText()
{
    std::string text, type;
    int width = 0, decimals = 0;
    GetCellValue(m_nRow, m_nCol, m_sArea, text, type, width, decimals, 0);
    if (!IsRangeSelected() && m_sAnchorArea == m_sArea && m_nAnchorCaret != m_nCaret) {
        const int from = std::min(m_nAnchorCaret, m_nCaret);
        return Chars(text, from, std::max(m_nAnchorCaret, m_nCaret) - from);
    }
    return text;
}

// The cell passed in is the one before the first to be looked at. The column comes first here and
// in the walk, while MoveToCell takes the row first.
void CFormEdit::FindFrom(int col, int row)
{
    if (m_sFindText.empty())
        return;
    const bool whole = m_bWholeMatch != 0;
    const bool found = FindInRange(m_searchRange, col, row, [&](int c, int r) {
        std::string text, type;
        int width = 0, decimals = 0;
        GetCellValue(r, c, "TEXT", text, type, width, decimals, 0);
        return TextMatches(text, m_sFindText, whole);
    });
    if (!found)
        return;
    MoveToCell(row, col, 0, "TEXT", 0, 0, true);
    SaveCurrentCell();
    // A match below the rows shown is brought into view.
    ScrollToCurrentCell();
    Redraw();
}

void CFormEdit::OnFind()
{
    bool selection = false;
    // Taken before the dialog and stored only after its OK, so a cancelled dialog leaves Find Next
    // with the earlier range.
    const CSearchRange range = GetSearchRange(*this, selection);
    int col = m_nCol;
    int row = m_nRow;
    if (!AskFindText(true))
        return;
    m_searchRange = range;
    if (selection) {
        // The first step lands on the block's first cell.
        col = range.right;
        row = range.bottom;
    }
    FindFrom(col, row);
}

void CFormEdit::OnFindNext()
{
    // Goes on in the range stored by OnFind, even if the selection has changed since.
    FindFrom(m_nCol, m_nRow);
}

void CFormEdit::OnReplace()
{
    bool selection = false;
    const CSearchRange range = GetSearchRange(*this, selection);
    // An empty range has to be turned away, because the loop below ends only when it steps back
    // onto its first cell.
    if (range.Count() < 1 || !AskFindText(false))
        return;
    const int startCol = selection ? range.left : 0;
    const int startRow = selection ? range.top : 0;
    int col = startCol;
    int row = startRow;
    int changed = 0;
    do {
        if (CanEditCell(row, col, "TEXT")) {
            std::string text, type, result;
            int width = 0, decimals = 0;
            GetCellValue(row, col, "TEXT", text, type, width, decimals, 0);
            // A result that does not suit the field is not written; the cell keeps its text and is
            // not counted.
            if (ReplaceCellText(text, m_sReplaceFindText, m_sReplaceText, m_bWholeMatch != 0, result) &&
                CheckTypedText(result, "", 0, type, width, decimals)) {
                SetCellText(row, col, "TEXT", result);
                AfterCellEdit(result, row, col, "TEXT");
                ++changed;
            }
        }
        NextCellInRange(range, col, row);
    } while (col != startCol || row != startRow);
    if (changed > 0) {
        m_nCaret = m_nAnchorCaret = 0;
        m_bModified = 1;
        Redraw();
    }
}

// ---- commands ------------------------------------------------------------------------------

bool CFormEdit::IsEditCommand(int id)
{
    // These are the ids that RunEditCommand carries out, so a new command belongs in both places.
    switch (id) {
    case cmd::EditCut:
    case cmd::EditCopy:
    case cmd::EditPaste:
    case cmd::EditUndo:
    case cmd::EditRedo:
    case cmd::EditSelectAll:
    case cmd::EditFind:
    case cmd::EditFindNext:
    case cmd::EditReplace:
    case kCmdDelete:
    case kCmdCalculator:
    case kCmdPasteToBlock:
    case kCmdPasteToColumn:
    case kCmdInsertRowAt:
    case kCmdInsertRowAfter:
        return true;
    default:
        return false;
    }
}

bool CFormEdit::IsEditCommandEnabled(int id)
{
    const bool editable = m_bEditable != 0;
    const bool sameArea = m_sAnchorArea == m_sArea;
    switch (id) {
    case cmd::EditCopy:
        // The same condition OnCopy tests, so the command is not offered where it would refuse.
        return HasSelection() && sameArea;
    case cmd::EditCut:
        return editable && HasSelection() && sameArea;
    case cmd::EditPaste:
        return editable && ClipboardHasText();
    case kCmdDelete:
        return editable && sameArea;
    case cmd::EditUndo:
        return editable && m_undo.CanUndo();
    case cmd::EditRedo:
        return editable && m_undo.CanRedo();
    case kCmdPasteToBlock:
        return editable && sameArea && ClipboardHasText();
    case kCmdPasteToColumn:
        return editable && m_sArea == "TEXT" && m_nBodyRows >= 2;
    case cmd::EditFindNext:
        return !m_sFindText.empty();
    case cmd::EditReplace:
    case kCmdInsertRowAt:
    case kCmdInsertRowAfter:
        return editable && m_sArea == "TEXT";
    default:
        // Select all, find and the calculator end here, but so does an unknown id; the answer has
        // a meaning only for ids that IsEditCommand accepts.
        return true;
    }
}

void CFormEdit::RunEditCommand(int id)
{
    switch (id) {
    case cmd::EditCopy:
        OnCopy();
        break;
    case cmd::EditCut:
        OnCut();
        break;
    case cmd::EditPaste:
        OnPaste();
        break;
    case kCmdDelete:
        OnDelete();
        break;
    case cmd::EditUndo:
        // UndoRedo does not ask whether the sheet can be edited, so the test stands here and at
        // redo.
        if (m_bEditable)
            UndoRedo(true);
        break;
    case cmd::EditRedo:
        if (m_bEditable)
            UndoRedo(false);
        break;
    case kCmdCalculator:
        OnCalculator();
        break;
    case kCmdPasteToBlock:
        OnPasteToBlock();
        break;
    case kCmdPasteToColumn:
        OnPasteToColumn();
        break;
    case cmd::EditSelectAll:
        OnSelectAll();
        break;
    case cmd::EditFind:
        OnFind();
        break;
    case cmd::EditFindNext:
        OnFindNext();
        break;
    case cmd::EditReplace:
        OnReplace();
        break;
    case kCmdInsertRowAt:
        OnInsertRow(false);
        break;
    case kCmdInsertRowAfter:
        OnInsertRow(true);
        break;
    default:
        break;
    }
}
