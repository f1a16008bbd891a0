#pragma once

// The third class of the sheet view chain: the head and foot rows built from
// the layout's fields (a field the document fills is a cell of its row; the
// others are free texts), the fields the view fills itself (page number,
// overlay page number, unit name, manager, operator, the current time),
// printing of odd or even pages only, the print command, the view's context
// menu and the editing keys.

#include "sheet/views/widgets/secondview.h"

class CThirdView : public CSecondView {
    Q_OBJECT
public:
    static constexpr int kCmdPrintOddPages = 43412;
    static constexpr int kCmdPrintEvenPages = 43413;
    static constexpr int kCmdFindInDocument = 43111;

    CThirdView();
    ~CThirdView() override;

    // 0 every page, 1 odd pages only, 2 even pages only (CPagePlan's filters).
    int PageFilter() const { return m_nPageFilter; }

    // ---- the chain's operations ----

    // Clears the flags; the layout is made at the initial update.
    bool PreCreateWindow() override;
    // On paper with a page filter: the job's pages become the odd or the
    // even pages of the range, and the job ends after the last of them.
    void OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info) override;
    void OnInitialUpdate() override;
    void InitLayout() override { LayoutHeadRows(); }
    void DrawHeadFoot(vo::fw::DrawContext& dc) override;
    // Also extends the context menu (it is loaded afresh by the reset).
    void ResetViewState() override;
    void DrawPageParts(vo::fw::DrawContext& dc) override { LayoutPage(dc); }
    void OnDraw(vo::fw::DrawContext& dc) override;

    // ---- what derived views change ----

    virtual void DrawCellTextAt(int row, vo::fw::DrawContext& dc, const std::string& text,
                                const std::string& align, const std::string& area)
    {
        CSecondView::DrawCellText(row, dc, text, align, area);
    }
    virtual void DrawCellAt(int row, int col, vo::fw::DrawContext& dc, const std::string& text,
                            const std::string& align, const std::string& area, int offset)
    {
        CSecondView::DrawCell(row, col, dc, text, align, area, offset);
    }
    // A module appends its own commands to the context menu.
    virtual void AddContextMenuItems(QMenu* /*popup*/) {}
    // One item a module puts into the context menu; id 0 is a separator.
    struct ContextItem {
        int id = 0;
        std::string text;
    };
    // Puts the items in front of the item of the command (at the end when
    // the menu has none).
    static void InsertContextItems(QMenu* popup, int beforeId, const std::vector<ContextItem>& items);
    // Whether a command of the context menu (and of a module's update handlers) may run.
    virtual bool IsCommandEnabled(int /*id*/) { return true; }
    // The layout the head and foot rows are built from; none here.
    virtual const CFormStruct* GetFormStruct() const { return nullptr; }
    // True when a module handled a plain Enter.
    virtual bool OnEnterKey() { return false; }
    // Fills a free field's text: page numbers, the unit, the manager, the operator, the time.
    virtual void ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field);
    virtual void ResolvePageNumber(vo::fw::DrawContext& dc, CHeadNoteItem& field);
    // The free head and foot texts.
    virtual void DrawHeadFootFields(vo::fw::DrawContext& dc);

    // The head and foot rows and their cells from the layout.
    void LayoutHeadRows();
    // Title, free fields and column heads of the page.
    void LayoutPage(vo::fw::DrawContext& dc);

    // Commands 57607, 43412 and 43413.
    void OnFilePrint();
    void OnPrintOddPages();
    void OnPrintEvenPages();
    // The update handler of module views' command 43111.
    void OnUpdateFind(vo::fw::CommandState& state);

protected:
    void OnContextMenu(const QPoint& globalPos) override;
    bool OnKeyDown(QKeyEvent& event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Whether the context menu's item may be chosen, by the view's own rules.
    bool IsContextItemEnabled(int id);

private:
    void ExtendContextMenu();
    // Runs a command along the usual road, this view first.
    void Send(int id);

    int m_nPageFilter = 0;
    int m_bInitialised = 0;
    // The free fields of this drawing pass were drawn with the page parts.
    bool m_bFieldsDrawn = false;
};
