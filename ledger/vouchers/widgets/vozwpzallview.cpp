/*
 * Shows the voucher summary, one account per row, and lets the user drill into an account, go
 * back, refresh or open its ledger. The rows belong to the CVozwpzAllDoc; the view holds only the
 * current cell and the row count. Each command that changes the rows therefore has the document
 * load them and then calls ShowRows, which brings the view in line again. The drawing methods add
 * the totals row and replace some cells.
 */
#include "ledger/vouchers/widgets/vozwpzallview.h"

#include "admin/rootapp.h"
#include "foundation/strhelp.h"
#include "ledger/vouchers/vozwpzalldoc.h"
#include "platform/db/value.h"
#include "platform/fw/commands.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/fw/widgets/menus.h"
#include "sheet/formdatatype.h"
#include "sheet/infolines.h"
#include "sheet/views/totalrow.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/waitpopup.h"

#include <QDialog>
#include <QMenu>

#include <algorithm>

namespace {

namespace cmd = vo::fw::cmd;

// Null as long as there is no application object.
vo::fw::MainFrame* MainWindow()
{
    vo::fw::Application* app = vo::fw::Application::Instance();
    return app ? app->MainWindow() : nullptr;
}

} // namespace

CVozwpzAllView::CVozwpzAllView()
{
    AddCommand(kCmdLedger, [this] { OnOpenLedger(); });
    AddCommand(kCmdDrill, [this] { OnDrill(); });
    AddCommand(kCmdBack, [this] { OnBack(); });
    AddCommand(kCmdRefresh, [this] { OnRefresh(); });
    // Refresh is left out, as IsCommandEnabled sets no condition for it. The handlers of the other
    // three test their condition again themselves.
    for (int id : {kCmdLedger, kCmdDrill, kCmdBack})
        AddUpdate(id, [this](vo::fw::CommandState& state) { state.Enable(IsCommandEnabled(state.Id())); });
}

CVozwpzAllView::~CVozwpzAllView() = default;

// Null when the view has no document or one of another class, so the callers test it first.
CVozwpzAllDoc* CVozwpzAllView::Summary() const
{
    return dynamic_cast<CVozwpzAllDoc*>(GetDocument());
}

void CVozwpzAllView::InitLayout()
{
    m_nBodyFootRows = 1;
    OnInitLayout();
    if (vo::fw::MainFrame* main = MainWindow())
        main->ShowControlBar(kInfoBox, true);
}

void CVozwpzAllView::AdjustFieldText(CHeadNoteItem& field)
{
    if (const CVozwpzAllDoc* summary = Summary())
        summary->GetSummaryFieldText(field.sNote, field.sWords);
}

// ---- the information box --------------------------------------------------------

void CVozwpzAllView::OnEnterCell(int row, int col, const std::string& area)
{
    const CVozwpzAllDoc* summary = Summary();
    if (!summary || area != "TEXT")
        return;
    // Only the code and name cells bring up the account's details. A column missing from the
    // layout has a negative number and so matches no cell.
    if (col != summary->FindDataColumn(CVozwpzAllDoc::ColCode) &&
        col != summary->FindDataColumn(CVozwpzAllDoc::ColName))
        return;
    try {
        summary->ShowAccountDetails(row);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

// ---- commands ---------------------------------------------------------------------

void CVozwpzAllView::ShowRows(int row)
{
    // To be called after each change of the document's rows, also after a failed one, since row
    // count and current cell may no longer fit.
    CVozwpzAllDoc* summary = Summary();
    if (!summary)
        return;
    // One blank row keeps the row count above zero; otherwise the clamp below would get an upper
    // bound of -1, under its lower one.
    if (summary->m_rows.empty())
        summary->AppendEmptyRow();
    m_nBodyRows = summary->GetRowCount();
    // With 5 rows a wanted row 7 becomes 4, the last one.
    m_nRow = std::clamp(row, 0, m_nBodyRows - 1);
    m_sArea = "TEXT";
    ScrollToCurrentCell();
    SaveCurrentCell();
    UpdateScrollSizes(true);
    // The details shown belong to a row that may be gone.
    CInfoLines::Clear();
}

void CVozwpzAllView::OnOpenLedger()
{
    const CVozwpzAllDoc* summary = Summary();
    if (!summary || !IsCommandEnabled(kCmdLedger))
        return;
    const std::string code = summary->RowCode(m_nRow);
    // The row's account code goes along as the last argument. When the module is not found or is
    // of another type, nothing opens.
    if (auto* module = dynamic_cast<CFormDataType*>(FindModuleType(summary->m_nModule)))
        module->OpenEntry(kBooksTemplate, 0, CStrArray{"01", "12", code});
}

void CVozwpzAllView::OnDrill()
{
    CVozwpzAllDoc* summary = Summary();
    if (!summary || !IsCommandEnabled(kCmdDrill))
        return;
    try {
        CWaitPopup wait;
        summary->DrillInto(m_nRow);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
    // The rows are other accounts now, so the old position means nothing: start at the top.
    ShowRows(0);
}

void CVozwpzAllView::OnBack()
{
    CVozwpzAllDoc* summary = Summary();
    // An empty drill code means the summary is at its top level, with nothing to go back to.
    if (!summary || summary->m_sDrillCode.empty())
        return;
    // DrillBack says which row to return to; if it throws, the first row is used.
    int row = 0;
    try {
        CWaitPopup wait;
        row = summary->DrillBack();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
    ShowRows(row);
}

void CVozwpzAllView::OnRefresh()
{
    CVozwpzAllDoc* summary = Summary();
    if (!summary)
        return;
    try {
        CWaitPopup wait;
        summary->LoadRows();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
    // The current row is kept by number, not by account, and is moved up if fewer rows came back.
    ShowRows(m_nRow);
}

// ---- context menu -----------------------------------------------------------------

void CVozwpzAllView::AddContextMenuItems(QMenu* popup)
{
    InsertContextItems(popup, cmd::EditCut,
                       {{kCmdLedger, "查分类账"}, {}, {kCmdDrill, "按子目汇总"}, {kCmdBack, "后退"}, {}});
    InsertContextItems(popup, cmd::EditSelectAll, {{kCmdRefresh, "刷新"}});
}

bool CVozwpzAllView::IsCommandEnabled(int id)
{
    const CVozwpzAllDoc* summary = Summary();
    if (!summary)
        return CForthView::IsCommandEnabled(id);
    switch (id) {
    case kCmdLedger:
        // The blank row of an empty summary has no account to open.
        return m_sArea == "TEXT" && !summary->RowCode(m_nRow).empty();
    case kCmdDrill:
        // The check may need the database. An error only disables the command, without a message,
        // because this is asked each time the command's state is updated.
        try {
            return m_sArea == "TEXT" && summary->CanDrillInto(m_nRow);
        } catch (const vo::db::DbError&) {
            return false;
        }
    case kCmdBack:
        return !summary->m_sDrillCode.empty();
    default:
        return CForthView::IsCommandEnabled(id);
    }
}

// ---- drawing ----------------------------------------------------------------------

bool CVozwpzAllView::PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area)
{
    // True means the cell is dealt with here and gets no standard drawing; false leaves it to the
    // view's normal way.
    const CVozwpzAllDoc* summary = Summary();
    if (!summary)
        return false;
    if (area == "TEXT") {
        // In a layout without a name column the code column shows the account's name instead of
        // its code.
        const int code = summary->FindDataColumn(CVozwpzAllDoc::ColCode);
        if (col != code || summary->FindDataColumn(CVozwpzAllDoc::ColName) >= 0)
            return false;
        DrawCellAt(row, col, dc, summary->RowName(row), summary->m_aligns.GetAt(summary->LayoutColumn(col)),
                   area, 0);
        return true;
    }
    // Head and foot cells are special only on paper; on screen they are drawn as usual.
    if (!dc.IsPrinting())
        return false;
    // A field cell named 凭证号 stays off the paper.
    const auto& index = area == "HEAD" ? summary->m_headIndex : summary->m_footIndex;
    // The index has its own number of cells in each row, so the column is tested against the row
    // it belongs to.
    if (row < 0 || row >= static_cast<int>(index.size()) || col < 0 ||
        col >= static_cast<int>(index[static_cast<std::size_t>(row)].size()))
        return false;
    const int field = index[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    // Answering true without having drawn anything is what leaves the cell blank.
    return summary->m_form.m_headNotes.at(static_cast<std::size_t>(field)).sNote == "凭证号";
}

void CVozwpzAllView::DrawTotalsCaption(vo::fw::DrawContext& dc)
{
    const CVozwpzAllDoc* summary = Summary();
    // -1 stands for a missing summary as well as for a missing code column; in both cases no
    // caption is drawn.
    const int code = summary ? summary->FindDataColumn(CVozwpzAllDoc::ColCode) : -1;
    if (code >= 0)
        DrawCellAt(0, code, dc, "合      计", "MID", "FORMFOOT", 0);
}

void CVozwpzAllView::DrawTotalColumnLines(vo::fw::DrawContext& dc)
{
    const CVozwpzAllDoc* summary = Summary();
    if (!summary)
        return;
    // Columns that the layout does not have are passed over.
    for (int id : {CVozwpzAllDoc::ColCode, CVozwpzAllDoc::ColDebit, CVozwpzAllDoc::ColCredit}) {
        const int col = summary->FindDataColumn(id);
        if (col >= 0)
            DrawTotalColumnLine(col, dc);
    }
}

// Sums the rows anew at each drawing, so the totals follow the rows without being stored.
void CVozwpzAllView::DrawTotals(vo::fw::DrawContext& dc)
{
    CVozwpzAllDoc* summary = Summary();
    if (!summary)
        return;
    // The smaller count is taken, so that no row is summed that either the view or the document
    // does not have.
    const int rowCount = std::min(m_nBodyRows, summary->GetRowCount());
    const bool perPage = summary->m_entry.m_nMarker != 0;
    // The printed page passes its own number of rows, the screen the whole row count. Together
    // with perPage this decides whether a page or the full summary is added up.
    const auto [first, end] = CTotalRow::RowRange(dc.IsPrinting(), perPage, GetScrollTop(dc),
                                                  dc.IsPrinting() ? GetRowsPerPage(dc) : rowCount, rowCount);
    const CVozwpzAllDoc::Totals totals = summary->SumRows(first, end);
    const int debit = summary->FindDataColumn(CVozwpzAllDoc::ColDebit);
    const int credit = summary->FindDataColumn(CVozwpzAllDoc::ColCredit);
    const int name = summary->FindDataColumn(CVozwpzAllDoc::ColName);
    if (debit >= 0)
        DrawCellAt(0, debit, dc, FenText(totals.debit), "RIGHT", "FORMFOOT", 0);
    if (credit >= 0)
        DrawCellAt(0, credit, dc, FenText(totals.credit), "RIGHT", "FORMFOOT", 0);
    // A difference goes under the name column, which has no total of its own; an empty text leaves
    // that cell untouched.
    const std::string difference = CVozwpzAllDoc::DifferenceText(totals);
    if (name >= 0 && !difference.empty())
        DrawCellAt(0, name, dc, difference, "MID", "FORMFOOT", 0);
}
