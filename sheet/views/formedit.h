#pragma once

// The grid's cursor and editing, without a window: making a cell current,
// typing into it, the keys, the clipboard, deletion, undo and redo, the
// calculator's expression, the mouse (what is under it, selecting, dragging
// the column and row lines), and the block, find and replace commands. The
// grid view is this with a window: it hands its events over and draws the
// state these members hold (the edited cell with its caret, the selection,
// the line being dragged).
//
// There is no edit control: the current cell's text is edited in place
// through the cell operations of the grid, and the caret is an index of
// characters into it. Typed-input limits count GBK bytes (a Chinese
// character is two), as the input-type check does.
//
// What needs a window (its size and scroll position, repainting, the
// clipboard, the calculator and find dialogs) is asked of the virtual
// operations at the end; without a window a fixed screen of 800 x 600
// pixels stands in, so the editing is exercised headless.

#include "sheet/views/cellundo.h"
#include "sheet/views/findwalk.h"
#include "sheet/views/formgrid.h"
#include "sheet/views/hittest.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>
#include <string>

class CFormEdit : public CFormGrid {
public:
    // Keys as the key handler numbers them.
    enum Key : int {
        kKeyBack = 8,
        kKeyTab = 9,
        kKeyReturn = 13,
        kKeyShift = 16,
        kKeyControl = 17,
        kKeyEscape = 27,
        kKeyPrior = 33,
        kKeyNext = 34,
        kKeyEnd = 35,
        kKeyHome = 36,
        kKeyLeft = 37,
        kKeyUp = 38,
        kKeyRight = 39,
        kKeyDown = 40,
        kKeyDelete = 46,
    };
    // The commands of the editing, besides the edit commands of every view.
    static constexpr int kCmdDelete = 43007;
    static constexpr int kCmdCalculator = 43002;
    static constexpr int kCmdPasteToBlock = 43401;
    static constexpr int kCmdPasteToColumn = 43402;
    static constexpr int kCmdInsertRowAt = 43403;
    static constexpr int kCmdInsertRowAfter = 43404;

    CFormEdit();
    ~CFormEdit() override;

    // ---- the cursor, typing and keys ----

    // Makes the cell current: tells the derived view when the cell left
    // behind was changed (AfterCellEdit) and that the cursor leaves and
    // enters cells, places the caret (at the pointer, document coordinates,
    // when x or y is not 0) and, with track, extends or collapses the
    // selection. Only "TEXT", "HEAD" and "FOOT" cells can be current; 0 for
    // any other area.
    int MoveToCell(int row, int col, int caret, const std::string& area, int x, int y, bool track);
    // Scrolls so that the current cell is shown.
    void ScrollToCurrentCell();
    // Text typed or composed by an input method, inserted at the caret as
    // one edit (replacing selected text first, or the whole value of an
    // ended entry). "。" becomes "." in number
    // cells. A text the cell's type refuses changes nothing and is refused
    // aloud, with why (RefuseInput).
    void OnChar(const std::string& text);
    // Escape: the current cell gets back the text it had when the cursor
    // entered it, as one edit that can be undone; false when it had not changed.
    bool RestoreEntryText();
    // Ends the entry of the current cell without leaving it (Enter where no
    // cell follows): the cell shows its value as every other cell does, with
    // a frame and no caret, until a key or a click comes; typing then starts
    // a new value in it.
    void CloseEntry();
    bool IsEntryClosed() const { return m_bEntryClosed; }
    // Backspace (kKeyBack) or Delete (kKeyDelete) inside the current cell.
    void DeleteCharAtCaret(int key);
    // A key with the Shift and Ctrl keys as they are held; true when handled.
    bool OnKeyDown(int key, bool shift, bool ctrl);
    void MoveLeft(int key);
    void MoveRight(int key);
    void MoveUp();
    void MoveDown();
    void MoveHomeEnd(int key);
    // Moves the caret one step inside the current cell's text; true when it moved.
    bool MoveCaretInCell(int key, int& caret);

    // The part of the text shown in a field of fieldWidth pixels that keeps
    // the caret in view: the caret is clamped to the text, the text becomes
    // the visible part, and the result is the index of its first character.
    int FitEditText(const vo::fw::Metrics& dc, const std::string& area, int fieldWidth, std::string& text,
                    int& caret) const;
    // The caret before the character at a pixel offset into the text.
    int CharIndexAtX(const vo::fw::Metrics& dc, const std::string& area, int offset,
                     const std::string& text) const;

    // Where the edited cell is drawn, in document coordinates of dc.
    struct EditCellPlace {
        QRect field;         // the text room of the cell, as high as the area's font
        std::string visible; // the part of the text shown
        int first = 0;       // its first character
        int caretX = 0;      // x of the caret
        QRect selection;     // selected text inside the cell, empty when none
    };
    // False when the current cell is not shown (a body row scrolled away).
    bool GetEditCellPlace(const vo::fw::Metrics& dc, EditCellPlace& place);

    // ---- selection, clipboard, deletion, undo and the calculator ----

    // Something is selected: text inside the current cell or a block.
    bool HasSelection() const;
    // The anchor is another cell than the current one.
    bool IsRangeSelected() const;
    // The current cell's state now: caret, cell and text.
    CCellState CurrentState();
    // Records an edit after it was stored, given the state before it.
    void PushUndo(const CCellState& before);
    // Undo (true) or redo the newest edit of its history.
    void UndoRedo(bool undo);
    bool OnCopy();
    void OnCut();
    void OnDeleteCells();
    void DeleteSelectedText();
    // One field goes in at the caret as typed text does, a refused one
    // changing nothing; a block fills the cells from the current one, each
    // taking its field whole or keeping what it held. A refusal is said
    // (RefuseInput).
    void OnPaste();
    void OnCalculator();
    // One field of a clipboard text.
    static std::string GetClipboardField(const std::string& text, int row, int col);

    // ---- the mouse, in document coordinates ----

    CGridHit HitTest(int x, int y);
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    // A click in the row selector, on a column head or on the corner selects
    // the row, the column or the whole body; false for any other area.
    bool SelectByHeader(int row, int col, const std::string& area);
    // Dragging a column line ("TEXTH") or a row line ("TEXTV"); phase
    // "DOWN", "MOVE" or "UP".
    void TrackResize(int x, int y, const std::string& phase, int row, int col, const std::string& area);
    // The pointer shape for the last position the mouse moved to while no button was held.
    CGridCursor CursorShape() const { return m_cursor; }

    // ---- block editing, find and replace ----

    // Deletes the selection; a derived view's CanEditCell may allow any cell
    // while m_bDeleting is set, so that cells kept from typing can be cleared.
    void OnDelete();
    // One clipboard field into every cell of the selected block.
    void OnPasteToBlock();
    // The current cell's text into its column, on every row that holds something.
    void OnPasteToColumn();
    void OnSelectAll();
    // A blank row at the current row, or after it.
    void OnInsertRow(bool after);
    void OnFind();
    void OnFindNext();
    void OnReplace();
    // The current cell's text, or the part of it that is selected.
    std::string GetSelectedText();

    // ---- commands ----

    // The editing commands: cut, copy, paste, delete, undo, redo, the
    // calculator, the block commands, select all, find, find next, replace.
    static bool IsEditCommand(int id);
    bool IsEditCommandEnabled(int id);
    void RunEditCommand(int id);

    // ---- the window ----

    // A device for the window at its scroll position.
    virtual std::unique_ptr<vo::fw::Metrics> WindowMetrics() const;
    // Horizontally pixels, vertically the first body row shown.
    virtual QPoint GetScrollPos() const { return m_scrollPos; }
    // Scrolls there, kept within the sheet.
    virtual void SetScrollPos(QPoint position);
    // The part of the window the sheet is shown in.
    virtual QSize WindowSize() const;
    // The sheet's rows or columns changed.
    virtual void RefreshScrollSizes(bool /*redraw*/) {}
    // The window shows the state again (cursor, selection, texts).
    virtual void Redraw() {}
    virtual bool PutClipboardText(const std::string& text);
    virtual bool GetClipboardContent(std::string& text);
    virtual bool ClipboardHasText();
    // Runs the calculator over the expression; true with the result to write
    // back when the user sent it.
    virtual bool RunCalculator(bool /*sendBack*/, const std::string& /*expression*/, std::string& /*result*/)
    {
        return false;
    }
    // Asks for the find text (findMode) or the texts to replace; true when
    // confirmed, with the texts and the whole-match flag set.
    virtual bool AskFindText(bool /*findMode*/) { return false; }
    // Runs a command as the window would, so that a derived view's own handler serves.
    virtual void SendCommand(int id) { RunEditCommand(id); }
    virtual bool IsShiftHeld() const { return m_bShiftHeld; }
    // Typing the cell could not take, with why (foundation/typedinput.h
    // TypedRefusalText); the window beeps and shows why.
    virtual void RefuseInput(const std::string& /*why*/) { ++m_nRefusedInputs; }
    virtual bool IsCtrlHeld() const { return m_bCtrlHeld; }

    // ---- state ----

    CCellUndo m_undo;
    // The modifier keys as the window last saw them.
    bool m_bShiftHeld = false;
    bool m_bCtrlHeld = false;
    // Typed texts refused so far.
    int m_nRefusedInputs = 0;
    // Set while the delete command runs.
    int m_bDeleting = 0;
    // Set while undo or redo puts a cell back and moves onto it: what the
    // views fill in on entering a cell must not fill it again.
    bool m_bRestoringCell = false;
    // Enter moves down instead of right.
    int m_bEnterMovesDown = 0;
    // The current cell's entry was ended in place (CloseEntry).
    bool m_bEntryClosed = false;
    // Find and replace: the texts of the last confirmation and the range of the last find.
    std::string m_sFindText;
    std::string m_sReplaceFindText;
    std::string m_sReplaceText;
    int m_bWholeMatch = 0;
    CSearchRange m_searchRange;

protected:
    static bool IsEditArea(const std::string& area);
    // Rows of the body shown in the window.
    int RowsShown() const;
    // What a cell held before a write (the views' SetCellText note it), for
    // PutBackRefusedEdit.
    void NoteReplacedText(int row, int col, const std::string& area, std::string text);
    // An edit that AfterCellEdit refuses: the cell gets back what it held
    // before the write that put the text in (keys typed one after another,
    // and a paste or a key over a selection, count as one write), else what
    // it held when the caret came in, else nothing.
    void PutBackRefusedEdit(int row, int col, const std::string& area);
    // An amount typed or written into an amount cell that is no amount
    // (foundation/fenbounds.h) is refused when the cell is left, with the
    // message the sheet's save gives: the cell gets back what it held. True
    // when refused. Kept, the figure could only be shown rounded.
    bool RefuseAmountPastBound(const std::string& text, int row, int col, const std::string& area);
    // The user extends a selection: a header click, the button held or Shift.
    bool IsSelecting() const;
    // The cells of a row ("TEXT": the columns; "HEAD", "FOOT": the fields).
    int CellCount(int row, const std::string& area) const;
    // Scrolls the body by rows (negative: up).
    void ScrollRowsBy(int rows);
    // After rows came or went: the cursor on the first cell of the row, nothing selected.
    void SettleOnRow(int row);

private:
    // Moves the caret inside the current cell of an editable view; false when it cannot.
    bool StepCaret(int key);
    // Places the caret of a cell being made current and follows the selection.
    int PlaceCaret(int row, int col, int caret, const std::string& area, int x, int y, bool track,
                   bool toCurrent);
    void UpdateRangeSelection(int row, int col, int caret, const std::string& area);
    // The room of a cell being edited, in pixels, for its text.
    int EditFieldWidth(const vo::fw::Metrics& dc, int row, int col, const std::string& area,
                       const std::string& text) const;
    void RemoveRows(int firstRow, int lastRow);
    // Writes a value into a cell that may be edited and whose type admits it;
    // the first value a type refuses gives refusal its why.
    bool PutCellValue(int row, int col, const std::string& area, const std::string& value,
                      std::string& refusal);
    // Whether insertion may go into the current cell at the caret in place
    // of its selected text (with whole, of its whole text); else refused
    // aloud. Judged before the selection is deleted: a refusal changes nothing.
    bool TakesAtCaret(const std::string& insertion, bool whole);
    void FindFrom(int col, int row);
    // A key typed into the current cell, which holds now: what the cell held
    // before the keys typed into it one after another.
    std::string TypedRunStart(const std::string& now) const;
    // After a key wrote the current cell, the run's start is what it replaced.
    void NoteTypedWrite(std::string start);
    // A click on the empty lines under the last body row: the cursor goes to
    // the first empty row (a filled last row gets a row after it, as ↓
    // gives one) in the column clicked. False when the point is not there.
    bool ClickBelowBody(int x, int y);

    QPoint m_scrollPos;
    CGridCursor m_cursor = kCursorArrow;
    // The cell last written and what it held before.
    struct Replaced {
        int row = -1;
        int col = -1;
        std::string area;
        std::string text;
    } m_replaced;
    // m_replaced is the start of the keys typed into its cell.
    bool m_bTypedRun = false;
};
