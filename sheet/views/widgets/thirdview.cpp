/*
 * Adds the title, the head and foot texts, odd or even page printing, the context menu and the
 * editing keys to the grid view. Layout copies the form into m_form and sets m_bFieldsEnabled, and
 * the drawing of title and free fields relies on both. In one drawing pass the page parts may draw
 * the free fields before the head and foot step does, and m_bFieldsDrawn keeps that step from
 * repeating them. The print commands switch m_nPageFilter, which OnPrepareDC later uses to turn
 * pages of the job into pages of the sheet. Editing keys become command ids and are run as
 * commands.
 */
#include "sheet/views/widgets/thirdview.h"

#include "admin/yearfile.h"
#include "platform/fw/commands.h"
#include "platform/fw/commandtarget.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/menus.h"
#include "sheet/views/headfootfields.h"
#include "sheet/views/pageplan.h"

#include <QDate>
#include <QKeyEvent>
#include <QMenu>

namespace {

namespace cmd = vo::fw::cmd;

} // namespace

CThirdView::CThirdView()
{
    AddCommand(cmd::FilePrint, [this] { OnFilePrint(); });
    AddCommand(kCmdPrintOddPages, [this] { OnPrintOddPages(); });
    AddCommand(kCmdPrintEvenPages, [this] { OnPrintEvenPages(); });
    // Both check marks are derived from the one filter value, so turning one filter on takes the
    // mark off the other.
    AddUpdate(kCmdPrintOddPages, [this](vo::fw::CommandState& state) { state.SetCheck(m_nPageFilter == 1); });
    AddUpdate(kCmdPrintEvenPages,
              [this](vo::fw::CommandState& state) { state.SetCheck(m_nPageFilter == 2); });
}

CThirdView::~CThirdView() = default;

bool CThirdView::PreCreateWindow()
{
    m_bEnterMovesDown = 0;
    m_bDirectPrint = 0;
    // resizeEvent tests this flag: a resize that arrives before the initial update leaves the
    // scroll sizes and the caret alone.
    m_bInitialised = 0;
    return true;
}

void CThirdView::OnInitialUpdate()
{
    vo::fw::ScrollView::OnInitialUpdate();
    m_nPageFilter = 0;
    m_bInitialised = 1;
    ResetViewState();
    // The scroll range is measured last, so that it reflects the state after the reset.
    UpdateScrollSizes(true);
}

// The base reset must come first, because it loads a fresh menu for ExtendContextMenu to add to.
// Extending the same menu twice would show the added items twice.
void CThirdView::ResetViewState()
{
    m_bDeleting = 0;
    CSecondView::ResetViewState();
    ExtendContextMenu();
}

void CThirdView::ExtendContextMenu()
{
    QMenu* popup = ContextMenu();
    if (!popup)
        return;
    // The old first item anchors the three insertions, so they stand on top in the order odd,
    // even, separator. In an empty menu the anchor is null and Qt appends them instead.
    QAction* first = popup->actions().isEmpty() ? nullptr : popup->actions().front();
    auto item = [popup](int id, const char* text) {
        return vo::fw::MakeCommandAction(id, QString::fromUtf8(text), popup);
    };
    popup->insertAction(first, item(kCmdPrintOddPages, "打印奇数页"));
    popup->insertAction(first, item(kCmdPrintEvenPages, "打印偶数页"));
    popup->insertSeparator(first);
    popup->addAction(item(kCmdPasteToBlock, "在多个单元格内粘贴(&B)\tCtrl+B"));
    popup->addAction(item(kCmdPasteToColumn, "将此单元格内容在整栏粘贴\tCtrl+L"));
    popup->addAction(item(kCmdInsertRowAt, "在当前行处加一空行\tShift+Enter"));
    popup->addAction(item(kCmdInsertRowAfter, "在当前行后加一空行\tCtrl+Enter"));
    popup->addAction(item(kCmdDelete, "删除(D)\tDelete"));
    popup->addAction(item(cmd::EditSelectAll, "全选(&L)\tCtrl+A"));
    popup->addSeparator();
    popup->addAction(item(cmd::EditFind, "查找(&F)...\tCtrl+F"));
    popup->addAction(item(cmd::EditFindNext, "查找下一个(&I)\tF3"));
    popup->addAction(item(cmd::EditReplace, "替换(&E)\tCtrl+H"));
    // Modules come last, when the standard items are in place and can serve as anchors for
    // InsertContextItems.
    AddContextMenuItems(popup);
}

// The items keep the order of the vector, since they are all inserted before the same anchor: A,
// separator, B put before X reads A, separator, B, X. If several actions carry the command, the
// first one is the anchor.
void CThirdView::InsertContextItems(QMenu* popup, int beforeId, const std::vector<ContextItem>& items)
{
    QAction* before = nullptr;
    for (QAction* action : popup->actions()) {
        if (vo::fw::CommandIdOf(action) == beforeId) {
            before = action;
            break;
        }
    }
    for (const ContextItem& item : items) {
        if (item.id == 0)
            popup->insertSeparator(before);
        else
            popup->insertAction(before,
                                vo::fw::MakeCommandAction(item.id, QString::fromStdString(item.text), popup));
    }
}

// ---- layout -----------------------------------------------------------------

void CThirdView::LayoutHeadRows()
{
    const CFormStruct* form = GetFormStruct();
    // A view without a form gets the base layout and leaves m_form and m_bFieldsEnabled as they
    // were.
    if (!form) {
        CSecondView::InitLayout();
        return;
    }
    m_bFieldsEnabled = 1;
    m_bFullHeightLines = 0;
    // Drawing works from this copy, so a later change to the form shows up only after the next
    // layout.
    m_form = *form;
    // The copy and the flags are already set at this point, so a form with nTopNum below 1 can
    // still have its title and free fields drawn, while the area counts and cells stay as they
    // were.
    if (m_form.nTopNum < 1)
        return;
    m_nLayoutNumber = m_form.nFlag;
    m_settings.sFieldMode = std::to_string(m_form.nForm);
    const int footRows = m_form.GetHeadFootRowCount(true, true);
    const int headRows = m_form.GetHeadFootRowCount(false, true);
    // The two body counts are passed back unchanged; the other three come from the form.
    SetAreaCounts(m_nBodyRows, m_form.nTopNum, m_nBodyFootRows, headRows, footRows);
    for (bool foot : {true, false}) {
        const std::vector<CAreaRowFields> rows =
            CHeadFootFields::RowCells(m_form, foot, foot ? footRows : headRows);
        for (std::size_t j = 0; j < rows.size(); ++j) {
            if (!rows[j].empty())
                SetAreaFields(foot ? "FOOT" : "HEAD", static_cast<int>(j), rows[j]);
        }
    }
}

// ---- drawing ----------------------------------------------------------------

void CThirdView::OnDraw(vo::fw::DrawContext& dc)
{
    // Cleared before the pass so that the fields are drawn anew, and again after it so that a
    // DrawHeadFoot call outside a pass is not held back by the last one.
    m_bFieldsDrawn = false;
    CSecondView::OnDraw(dc);
    m_bFieldsDrawn = false;
}

// When fields are off or no row fits the page, this returns with m_bFieldsDrawn still false. The
// flag is set only once the fields are really drawn, which is what DrawHeadFoot relies on.
void CThirdView::LayoutPage(vo::fw::DrawContext& dc)
{
    if (!m_bFieldsEnabled || GetRowsPerPage(dc) < 1)
        return;
    DrawCellTextAt(0, dc, m_form.sFna, "MID", "TOPIC");
    DrawHeadFootFields(dc);
    m_bFieldsDrawn = true;
    DrawColumnHeads(dc, "FORMHEAD", "MID");
}

void CThirdView::DrawHeadFoot(vo::fw::DrawContext& dc)
{
    // The page parts drew the free fields already in this pass; drawing them
    // twice on top of each other would only thicken them.
    if (m_bFieldsEnabled && !m_bFieldsDrawn)
        DrawHeadFootFields(dc);
}

void CThirdView::DrawHeadFootFields(vo::fw::DrawContext& dc)
{
    const bool overlay = IsOverlayPrinting(dc);
    for (const CHeadNoteItem& stored : m_form.m_headNotes) {
        // The text is resolved in a copy because it belongs to this page and this moment. Written
        // back into m_form, a page number would become the starting text of the next page.
        CHeadNoteItem field = stored;
        ResolveSystemField(dc, field);
        AdjustFieldText(field);
        // Tested after the two calls above, since they may change the text. In overlay printing a
        // field also needs bIsUse to be drawn.
        if (field.sWords.empty() || field.bIsSystem || (overlay && !field.bIsUse))
            continue;
        // The operators apply from left to right, so the last two digits of nColPecent are scaled
        // by ten: 25 gives 250 and 130 gives 300.
        DrawCellAt(field.nRow, field.nColPecent % 100 * 10, dc, field.sWords, "PERCENT",
                   field.bIsTail ? "FOOT" : "HEAD", 0);
    }
}

void CThirdView::ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field)
{
    // Both page number notes depend on the page being drawn and need the context; the other notes
    // are answered from the year file and today's date.
    if (field.sNote == "页码" || field.sNote == "套打页码") {
        ResolvePageNumber(dc, field);
        return;
    }
    CHeadFootFields::Values values;
    // Without a year file the names, the operator number and the fiscal year keep the defaults of
    // Values, while the date is still filled in below.
    if (m_pYearFile) {
        values.unitName = m_pYearFile->GetUnitName();
        values.managerName = m_pYearFile->GetManagerName();
        values.operatorName = m_pYearFile->GetOperatorName();
        values.operatorNo = m_pYearFile->GetOperatorNo();
        values.fiscalYear = m_pYearFile->GetYear();
    }
    const QDate today = QDate::currentDate();
    values.year = today.year();
    values.month = today.month();
    values.day = today.day();
    field.sWords = CHeadFootFields::SystemText(field.sNote, field.sWords, values);
}

void CThirdView::ResolvePageNumber(vo::fw::DrawContext& dc, CHeadNoteItem& field)
{
    // Rows per page matter on paper only; on screen 0 is passed along with the printing flag.
    const int rows = dc.IsPrinting() ? GetRowsPerPage(dc) : 0;
    field.sWords = CPagePlan::PageNumberText(field.sNote, field.sWords, dc.IsPrinting(), m_bOverlay != 0,
                                             GetScrollTop(dc), rows, m_nBodyRows);
}

// ---- printing ---------------------------------------------------------------

void CThirdView::OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info)
{
    // Without a filter, or away from a print job, the chain's own paging applies.
    if (!dc.IsPrinting() || m_nPageFilter == 0 || !info) {
        CSecondView::OnPrepareDC(dc, info);
        return;
    }
    // The filtered path takes just the scroll view's preparation, because the page origin is
    // worked out below and not by the chain.
    vo::fw::ScrollView::OnPrepareDC(dc, info);
    if (!info->continuePrinting)
        return;
    // With a filter, currentPage counts through the job and is not the page of the sheet. The plan
    // translates it within the chosen range.
    const CPagePlan plan(m_nPageFilter, info->fromPage, info->toPage, info->minPage, info->maxPage);
    const int page = plan.PageOfJob(plan.JobIndex(info->currentPage));
    // Page 0 means the plan has no page left for this step, and that ends the job.
    if (page == 0) {
        info->continuePrinting = false;
        return;
    }
    // The origin is counted in rows: with 20 rows a page, page 1 gives 0 and page 3 gives 20 * (1
    // - 3) = -40, which moves past the 40 rows of the two pages before it.
    dc.SetViewportOrigin(QPoint(0, GetRowsPerPage(dc) * (1 - page)));
}

void CThirdView::OnFilePrint()
{
    FilePrint(false);
    viewport()->update();
}

// Choosing the active filter again clears it, and choosing this one while even pages are set
// replaces that: 0 becomes 1, 1 becomes 0, 2 becomes 1.
void CThirdView::OnPrintOddPages()
{
    m_nPageFilter = m_nPageFilter == 1 ? 0 : 1;
}

void CThirdView::OnPrintEvenPages()
{
    m_nPageFilter = m_nPageFilter == 2 ? 0 : 2;
}

void CThirdView::OnUpdateFind(vo::fw::CommandState& state)
{
    state.Enable(IsCommandEnabled(kCmdFindInDocument));
}

// ---- context menu, keys, size -------------------------------------------------

bool CThirdView::IsContextItemEnabled(int id)
{
    // The editing items follow the grid's rules; the printing ones are always there.
    return !IsEditCommand(id) || IsEditCommandEnabled(id);
}

void CThirdView::OnContextMenu(const QPoint& globalPos)
{
    QMenu* popup = ContextMenu();
    if (!popup)
        return;
    vo::fw::Application* app = vo::fw::Application::Instance();
    // exec blocks until the menu closes, so the view owns the popup just for that time and is
    // taken off again afterwards.
    vo::fw::SetMenuOwner(popup, this);
    if (app)
        app->UpdateMenu(popup, this);
    // This loop runs after the application's menu update and sets the enabled state anew, so the
    // view's rules have the last word.
    for (QAction* action : popup->actions()) {
        const int id = vo::fw::CommandIdOf(action);
        if (id == 0)
            continue;
        // An action has to be checkable before it can show a mark.
        if (id == kCmdPrintOddPages || id == kCmdPrintEvenPages) {
            action->setCheckable(true);
            action->setChecked(m_nPageFilter == (id == kCmdPrintOddPages ? 1 : 2));
        }
        action->setEnabled(IsContextItemEnabled(id) && IsCommandEnabled(id));
    }
    popup->exec(globalPos);
    vo::fw::SetMenuOwner(popup, nullptr);
}

// Without an application the view runs the command itself, so the editing keys still work.
void CThirdView::Send(int id)
{
    if (vo::fw::Application* app = vo::fw::Application::Instance())
        app->ExecuteCommand(id, this);
    else
        RunCommand(id);
}

// An id of 0 after the switch means the key is not taken and goes on to the base class. In a view
// that is not editable the whole table is skipped, copy and find included.
bool CThirdView::OnKeyDown(QKeyEvent& event)
{
    if (m_bEditable) {
        // The mask drops the keypad flag, so Enter on the number pad still counts as plain. The
        // comparisons are exact: Ctrl+Shift+V is neither shift nor ctrl and yields no command.
        const auto mods = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const bool plain = mods == Qt::NoModifier;
        const bool shift = mods == Qt::ShiftModifier;
        const bool ctrl = mods == Qt::ControlModifier;
        int id = 0;
        switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // An Enter that no module handles leaves id at 0 and reaches the base class, as does
            // Enter with a modifier.
            if (plain && OnEnterKey())
                return true;
            break;
        case Qt::Key_Delete:
            id = plain ? kCmdDelete : shift ? cmd::EditCut : 0;
            break;
        case Qt::Key_F3:
            id = plain ? cmd::EditFindNext : 0;
            break;
        case Qt::Key_Insert:
            id = shift ? cmd::EditPaste : ctrl ? cmd::EditCopy : 0;
            break;
        case Qt::Key_V:
            id = ctrl ? cmd::EditPaste : 0;
            break;
        case Qt::Key_X:
            id = ctrl ? cmd::EditCut : 0;
            break;
        case Qt::Key_C:
            id = ctrl ? cmd::EditCopy : 0;
            break;
        case Qt::Key_A:
            id = ctrl ? cmd::EditSelectAll : 0;
            break;
        case Qt::Key_F:
            id = ctrl ? cmd::EditFind : 0;
            break;
        case Qt::Key_H:
            id = ctrl ? cmd::EditReplace : 0;
            break;
        case Qt::Key_Z:
            id = ctrl ? cmd::EditUndo : 0;
            break;
        case Qt::Key_Y:
            id = ctrl ? cmd::EditRedo : 0;
            break;
        default:
            break;
        }
        if (id != 0) {
            Send(id);
            // The key counts as handled whatever the command did, so it does not also reach the
            // grid as ordinary input.
            return true;
        }
    }
    return CSecondView::OnKeyDown(event);
}

void CThirdView::resizeEvent(QResizeEvent* event)
{
    vo::fw::ScrollView::resizeEvent(event);
    if (m_bInitialised) {
        UpdateScrollSizes(true);
        ShowCaretIfVisible(true);
    }
}
