#pragma once

// The grid view every sheet view derives from: the sheet's grid (CFormGrid)
// in a scrolling window. Rows scroll by whole body rows (the vertical scroll
// position is the first body row shown), columns by pixels. It paints the
// grid lines, the head and foot fields and the body through its drawing
// operations, which derived views fill with the cells of their document;
// keys, typing, the mouse, focus and the editing commands arrive at the
// virtual handlers below, which the editing views fill in.

#include "platform/fw/fontrecord.h"
#include "platform/fw/widgets/scrollview.h"
#include "sheet/views/formedit.h"

#include <QPoint>

#include <memory>

class QMenu;

namespace vo::fw {
class CommandState;
class DrawContext;
} // namespace vo::fw

class CVoFormView : public vo::fw::ScrollView, public CFormEdit {
    Q_OBJECT
public:
    static constexpr int kContextMenu = 306;
    // What a cell is cleared with, and a hidden cell frame drawn in.
    static constexpr vo::fw::ColorRef kWindowColor = vo::fw::Rgb(255, 255, 255);

    CVoFormView();
    ~CVoFormView() override;

    // ---- the grid in a window ----

    // The grid's reset, and the context menu loaded again from menu 306.
    void ResetViewState() override;
    // The grid's release, and the context menu deleted.
    void ReleaseLayout() override;
    bool HasFrame() const override;

    // The popup of menu 306 (剪切, 复制, 粘贴); derived views insert their
    // items. Null after ReleaseLayout.
    QMenu* ContextMenu() const { return m_contextMenu.get(); }

    // ---- the window of the editing (voformview_edit.cpp) ----

    std::unique_ptr<vo::fw::Metrics> WindowMetrics() const override;
    QPoint GetScrollPos() const override { return ScrollPosition(); }
    void SetScrollPos(QPoint position) override { ScrollToPosition(position); }
    QSize WindowSize() const override;
    void RefreshScrollSizes(bool redraw) override { UpdateScrollSizes(redraw); }
    void Redraw() override;
    // The calculator dialog 800 and the find dialog 851.
    bool RunCalculator(bool sendBack, const std::string& expression, std::string& result) override;
    bool AskFindText(bool findMode) override;
    void SendCommand(int id) override { RunCommand(id); }
    // Typing or a paste the cell refused: a beep, and why in the first pane
    // of the frame's status bar until typing or a paste is taken again.
    void RefuseInput(const std::string& why) override;
    // Over the sheet: the edited cell with its caret and selected text, and
    // the line being dragged.
    void DrawEditing(vo::fw::DrawContext& dc);

    // ---- drawing, in the order derived views know it ----

    // Before the head fields are painted.
    virtual void DrawHeadFoot(vo::fw::DrawContext& /*dc*/) {}
    // One cell's content.
    virtual void PaintCell(vo::fw::DrawContext& /*dc*/, int /*row*/, int /*col*/, const std::string& /*area*/)
    {
    }
    // The visible body rows, cell by cell, and the frame of the current cell.
    virtual void DrawBody(vo::fw::DrawContext& dc);
    // The grid lines in the FormLine colour and the thick frame in the OutBox colour.
    virtual void DrawGridLines(vo::fw::DrawContext& dc);
    // A text across the table width in a row of an area ("MID", "LEFT", else right-aligned).
    virtual void DrawCellText(int row, vo::fw::DrawContext& dc, const std::string& text,
                              const std::string& align, const std::string& area);
    virtual void DrawCell(int /*row*/, int /*col*/, vo::fw::DrawContext& /*dc*/, const std::string& /*text*/,
                          const std::string& /*align*/, const std::string& /*area*/, int /*offset*/)
    {
    }
    // The cell cursor frame: OutBox colour when shown, the window colour when
    // not; nothing on a printer. Without a context the cell is repainted.
    void DrawCellFrame(int row, int col, const std::string& area, vo::fw::DrawContext* dc, bool show);

    // ---- the window ----

    // Runs ResetViewState before the view joins its frame and document.
    bool PreCreateWindow() override;
    // The framework's update, then the scroll sizes with a redraw.
    void OnInitialUpdate() override;
    // Title, head fields, body and foot fields (nothing when no row fits).
    void OnDraw(vo::fw::DrawContext& dc) override;

    // ---- printing ----

    // On paper the body is paged: page n shows the body rows from
    // (n - 1) x rows per page on, under the same title, heads and column heads.
    void OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info) override;
    // Prepares the printer for the layout's paper (upright; a landscape
    // layout is printed turned), warns of margins the printer cannot print,
    // sets the scales to the printer's resolution and counts the pages.
    // False (with the message) without a printer or when no row fits.
    bool OnPreparePrinting(vo::fw::PrintInfo& info) override;
    // The document's hint to enter the current cell again (its layout
    // changed) reaches ReenterCurrentCell; any other change repaints.
    void OnUpdate(vo::fw::View* sender, long hint, QObject* hintObject) override;

    // Total, page and line steps from the rows that fit: vertically a page
    // is the rows shown and a line one row; horizontally a page is a quarter
    // of the client width and a line three quarters.
    void UpdateScrollSizes(bool redraw);
    // Scrolls the body by rows (negative: up); the first row shown stays within the rows.
    void ScrollRows(int rows);
    // The first body row shown.
    int FirstVisibleRow() const { return ScrollPosition().y(); }

protected:
    // What follows the grid lines in OnDraw, in every view of the chain: the
    // head and foot hook, the head fields, the body, the foot fields and the
    // edited cell, with the caret hidden around the fields.
    void DrawFieldsAndBody(vo::fw::DrawContext& dc);
    // Every field of the first `rows` rows of an area ("HEAD", "FOOT").
    void PaintFields(vo::fw::DrawContext& dc, int rows, const std::string& area);

    // ---- handlers the editing, mouse and printing views fill in ----

    // Shows or hides the caret where the view shows one.
    virtual void ShowCaretIfVisible(bool show);
    // The view enters its current cell again; here it holds the cell and repaints.
    virtual void ReenterCurrentCell();
    // True when the key was taken; typed text arrives at OnChar afterwards
    // unless the key was taken.
    virtual bool OnKeyDown(QKeyEvent& event);
    virtual void OnKeyUp(QKeyEvent& /*event*/) {}
    // Typed or composed text, one insertion.
    virtual void OnChar(const QString& text);
    virtual void OnLButtonDown(QMouseEvent& event);
    virtual void OnLButtonUp(QMouseEvent& event);
    virtual void OnLButtonDblClk(QMouseEvent& /*event*/) {}
    virtual void OnMouseMove(QMouseEvent& event);
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    // The context menu at a screen point: its items follow their update
    // handlers with this view first, the chosen command runs.
    virtual void OnContextMenu(const QPoint& globalPos);
    // The editing commands (CFormEdit::IsEditCommand) and their update rules.
    virtual void OnEditCommand(int id);
    virtual void OnUpdateEditCommand(vo::fw::CommandState& state);
    // Command 57605, the page setup: dialog 850 over a copy of the settings;
    // OK takes the copy, stores it under the layout and logs the change.
    virtual void OnPageSetup();
    // The fonts may have changed (after the page setup): the caret follows.
    virtual void OnFontsChanged() {}

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // Tab and Shift+Tab move between cells, not between windows.
    bool focusNextPrevChild(bool /*next*/) override { return false; }
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadContextMenu();
    // The editing commands beyond those of every view, and the pointer's shapes.
    void AddEditCommands();
    // Input ran that refused nothing since refused inputs were counted: a
    // refusal shown is no longer news.
    void InputTakenSince(int refused);

    std::unique_ptr<QMenu> m_contextMenu;
    // The refusal the status bar shows, cleared by the next typing or paste taken.
    QString m_refusalShown;
};
