/*
 * Displays an account balance table and moves it between an account and its sub-accounts. A
 * command first changes the account or an option in the document; then Fill reads the rows again,
 * Relayout rebuilds the layout where it may have changed, and the current cell, scroll sizes and
 * status bar are brought in line with the new rows. Painting and totals read those same document
 * rows, including hidden cells kept behind the data columns. IsCommandEnabled decides the menu
 * state and is asked again by OnDrill, so both apply the same conditions.
 */
#include "ledger/books/widgets/zwfashengeview.h"

#include "foundation/datehelp.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookrows.h"
#include "ledger/books/widgets/bookviewkit.h"
#include "ledger/books/zwfashengedoc.h"
#include "platform/db/value.h"
#include "platform/fw/commands.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/childframe.h"
#include "sheet/views/totalrow.h"

#include <QMenu>
#include <QStatusBar>

#include <cmath>

namespace {

namespace cmd = vo::fw::cmd;
using Doc = CZwFaShengEDoc;

std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

} // namespace

CZwFaShengEView::CZwFaShengEView()
{
    AddCommand(kCmdDrill, [this] { OnDrill(); });
    AddCommand(kCmdBack, [this] { OnBack(); });
    AddCommand(kCmdRefresh, [this] { OnRefresh(); });
    for (int id :
         {kCmdOptA, kCmdOptB, kCmdNextLevel, kCmdAllLevels, kCmdDropZeroBalance, kCmdDropZeroTurnover})
        AddCommand(id, [this, id] { OnOption(id); });
    for (int id : {kCmdDrill, kCmdBack, kCmdRefresh, kCmdOptA, kCmdOptB, kCmdNextLevel, kCmdAllLevels,
                   kCmdDropZeroBalance, kCmdDropZeroTurnover}) {
        // The id is captured by value because the loop variable is gone when the updater runs.
        // Commands that are no option get no check mark, since IsOptionChecked gives false for
        // them.
        AddUpdate(id, [this, id](vo::fw::CommandState& state) {
            state.Enable(IsCommandEnabled(id));
            state.SetCheck(IsOptionChecked(id) ? 1 : 0);
        });
    }
}

CZwFaShengEView::~CZwFaShengEView() = default;

CZwFaShengEDoc* CZwFaShengEView::BalanceDoc() const
{
    return dynamic_cast<CZwFaShengEDoc*>(Doc());
}

// Drilling and going back both depend on this column: OnDrill reads the account code from it, and
// OnBack finds the account it left by it.
bool CZwFaShengEView::CodeColumnShown() const
{
    const CZwFaShengEDoc* doc = BalanceDoc();
    return doc && doc->FindDataColumn(Doc::ColCode) >= 0;
}

// ---- layout and fields ----------------------------------------------------------

void CZwFaShengEView::InitLayout()
{
    const CZwFaShengEDoc* doc = BalanceDoc();
    // Set before the base layout runs, which lays the sheet out with this number of foot rows.
    // Scope "0" lists all lower levels and gets none; another scope, or no document, gets one.
    m_nBodyFootRows = doc && doc->m_sScope == "0" ? 0 : 1;
    CForthView::OnInitLayout();
}

void CZwFaShengEView::OnInitialUpdate()
{
    CForthView::OnInitialUpdate();
    // Comes after the base update, so the check is shown for a view that is already set up.
    ShowCheck();
}

void CZwFaShengEView::AdjustFieldText(CHeadNoteItem& field)
{
    const CZwFaShengEDoc* doc = BalanceDoc();
    if (!doc)
        return;
    if (field.sNote == "账户代码")
        field.sWords = doc->m_sAccount;
    else if (field.sNote == "账户名称")
        field.sWords = doc->m_sAccountName;
    else if (field.sNote == "日期")
        field.sWords = FormatPeriodCaption(doc->m_sStartDate, doc->m_sEndDate);
}

void CZwFaShengEView::AddContextMenuItems(QMenu* popup)
{
    const CZwFaShengEDoc* doc = BalanceDoc();
    std::vector<ContextItem> items = {{kCmdDrill, "子目余额"},
                                      {kCmdBack, "后退"},
                                      {},
                                      {kCmdNextLevel, "下级同级账户"},
                                      {kCmdAllLevels, "所有下级账户"},
                                      {}};
    // The same command has two labels: outside the general ledger kCmdOptA stands for the other
    // account's book records, and kCmdOptB is offered beside it. Without a document the general
    // ledger wording is used.
    if (!doc || doc->IsGeneralLedger())
        items.push_back({kCmdOptA, "包含未核凭证"});
    else
        items.insert(items.end(), {{kCmdOptB, "含本账户账簿记录"}, {kCmdOptA, "含对方账户账簿记录"}});
    items.insert(
        items.end(),
        {{kCmdDropZeroBalance, "去掉余额平的账户"}, {kCmdDropZeroTurnover, "去掉零发生额的账户"}, {}});
    InsertContextItems(popup, cmd::EditCut, items);
    InsertContextItems(popup, cmd::EditSelectAll, {{kCmdRefresh, "刷新"}});
}

bool CZwFaShengEView::IsOptionChecked(int id) const
{
    const CZwFaShengEDoc* doc = BalanceDoc();
    if (!doc)
        return false;
    switch (id) {
    case kCmdNextLevel:
        return doc->m_sScope == "1";
    case kCmdAllLevels:
        // Tested as "not 1" rather than as "0", so exactly one of the two scope items is checked
        // whatever the member holds.
        return doc->m_sScope != "1";
    case kCmdOptA:
        return doc->m_nOptA != 0;
    case kCmdOptB:
        // The general ledger menu does not offer this option, so a value left in the member is not
        // reported as checked there.
        return !doc->IsGeneralLedger() && doc->m_nOptB != 0;
    case kCmdDropZeroBalance:
        return doc->m_nDropZeroBalance != 0;
    case kCmdDropZeroTurnover:
        return doc->m_nDropZeroTurnover != 0;
    default:
        return false;
    }
}

bool CZwFaShengEView::IsCommandEnabled(int id)
{
    CZwFaShengEDoc* doc = BalanceDoc();
    if (!doc)
        return false;
    if (id == kCmdBack) {
        std::string code;
        // Passes 0 because this is only a question asked while menus are updated; OnBack passes 1
        // to make the move.
        return m_sArea == "TEXT" && CodeColumnShown() && doc->GetCurrentAccount(code, 0) != 0;
    }
    if (id == kCmdDrill) {
        const int col = doc->FindDataColumn(Doc::ColCode);
        // The row test has to come before m_rows is indexed below, as the current row can lie
        // outside the rows after they change.
        if (m_sArea != "TEXT" || col < 0 || m_nRow < 0 || m_nRow >= doc->GetRowCount())
            return false;
        // As with back, 0 asks whether the account can be entered and OnDrill passes 1 to enter
        // it.
        return doc->SetCurrentAccount(doc->m_rows[Index(m_nRow)].GetAt(col), 0) != 0;
    }
    return CForthView::IsCommandEnabled(id);
}

// ---- painting and totals ----------------------------------------------------------

bool CZwFaShengEView::PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area)
{
    const CZwFaShengEDoc* doc = BalanceDoc();
    // Only the code column is taken over, and only while the name column is not shown. False hands
    // the cell back to the normal drawing.
    if (!doc || area != "TEXT" || col != doc->FindDataColumn(Doc::ColCode) ||
        doc->FindDataColumn(Doc::ColName) >= 0 || row < 0 || row >= doc->GetRowCount())
        return false;
    const CStrArray& cells = doc->m_rows[Index(row)];
    // Hidden cells follow the data cells in each row: with 6 data columns the name is at index 6 +
    // HiddenName. The alignment comes from the layout column, which is numbered separately from
    // the data column.
    DrawCellAt(row, col, dc, cells.GetAt(doc->m_nDataCols + Doc::HiddenName),
               doc->m_aligns.GetAt(doc->LayoutColumn(col)), area, 0);
    return true;
}

void CZwFaShengEView::AccumulateRow(int row, CTotalRow& totals)
{
    const CZwFaShengEDoc* doc = BalanceDoc();
    if (!doc || row < 0 || row >= doc->GetRowCount())
        return;
    const CStrArray& cells = doc->m_rows[Index(row)];
    for (int col = 0; col < totals.Columns(); ++col) {
        // Besides taking part in the totals, a column must have total kind 1 to be added up here.
        if (!totals.TakesPart(col) || totals.TotalKind(col) != 1)
            continue;
        std::string value;
        // Only the last two digits of the type choose the case, so types 3 and 203 are treated
        // alike. The type is looked up by layout column, while the cells are read by data column.
        switch (doc->m_form.m_formulas[Index(doc->LayoutColumn(col))].nType % 100) {
        case Doc::ColOpening:
            // The balance is taken from the hidden cell because that one carries the sign; debit
            // and credit balances must cancel each other in the sum.
            value = cells.GetAt(doc->m_nDataCols + Doc::HiddenOpening);
            break;
        case Doc::ColClosing:
            value = cells.GetAt(doc->m_nDataCols + Doc::HiddenClosing);
            break;
        case Doc::ColDebit:
        case Doc::ColCredit:
            value = cells.GetAt(col);
            break;
        default:
            // Continues the column loop, not the switch, so nothing is added for columns of other
            // types.
            continue;
        }
        totals.AddCell(col, value);
    }
}

void CZwFaShengEView::DrawTotalsRow(const CStrArray& texts, vo::fw::DrawContext& dc)
{
    const CZwFaShengEDoc* doc = BalanceDoc();
    if (!doc) {
        CForthView::DrawTotalsRow(texts, dc);
        return;
    }
    // The signed totals are changed in a copy, which the base class draws at the end; texts itself
    // stays as it was passed in.
    CStrArray netted = texts;
    for (const int side : {Doc::ColOpeningSide, Doc::ColClosingSide}) {
        const int col = doc->FindDataColumn(side);
        // Without its side column a balance is not netted here and keeps its signed total.
        if (col < 0)
            continue;
        const int amountCol =
            doc->FindDataColumn(side == Doc::ColOpeningSide ? Doc::ColOpening : Doc::ColClosing);
        const int qtyCol =
            doc->FindDataColumn(side == Doc::ColOpeningSide ? Doc::ColOpeningQty : Doc::ColClosingQty);
        auto total = [&netted](int c) {
            // A missing column (negative index) or one beyond the texts counts as 0, so the
            // callers need no test of their own.
            return c >= 0 && c < netted.GetSize() ? StrToDouble(netted.GetAt(c)) : 0.0;
        };
        double a = total(amountCol);
        // The amount decides the side, and the quantity only steps in when the amount is
        // practically zero: amount 0 with quantity -3 gives "贷" and a quantity of 3.
        if (std::fabs(a) < 0.000001 && qtyCol >= 0)
            a = total(qtyCol);
        // The small tolerance keeps rounding remainders of the sum from showing a side. A total of
        // -250 gives -1 and "贷", 250 gives 1 and "借".
        const int d = a > 0.0000001 ? 1 : a < -0.0000001 ? -1 : 0;
        DrawCellAt(0, col, dc, d > 0 ? "借" : d < 0 ? "贷" : "", "MID", "FORMFOOT", 0);
        if (d == 0)
            continue;
        for (const int c : {amountCol, qtyCol}) {
            // A total that is no amount keeps its sentence.
            if (c >= 0 && c < netted.GetSize() && netted.GetAt(c) != kSumOutOfBounds)
                netted.SetAt(c, RemoveChars(FormatNumber(total(c) * d, 0, 0, 6), ","));
        }
    }
    CForthView::DrawTotalsRow(netted, dc);
}

void CZwFaShengEView::DrawTotalsCaption(vo::fw::DrawContext& dc)
{
    CZwFaShengEDoc* doc = BalanceDoc();
    const CBalanceCheck check = doc ? doc->CheckTotals() : CBalanceCheck();
    // A check that does not apply, or one that balances, leaves the usual caption in place.
    if (!check.applies || check.Balanced()) {
        CForthView::DrawTotalsCaption(dc);
        return;
    }
    // A negative column means the totals line has no place for a caption, and nothing is drawn.
    const int col = CTotalRow(*doc).CaptionColumn();
    if (col >= 0)
        DrawCellAt(0, col, dc, "借贷不平", "MID", "FORMFOOT", 0);
}

QString CZwFaShengEView::CheckText() const
{
    const CZwFaShengEDoc* doc = BalanceDoc();
    return doc ? QString::fromStdString(doc->CheckTotals().Text()) : QString();
}

void CZwFaShengEView::ShowCheck()
{
    if (vo::fw::ChildFrame* frame = Frame()) {
        const QString text = CheckText();
        // Clearing matters as much as showing: otherwise the outcome for the previous account
        // would stay in the status bar.
        if (text.isEmpty())
            frame->statusBar()->clearMessage();
        else
            frame->statusBar()->showMessage(text);
    }
}

// ---- commands -------------------------------------------------------------------

bool CZwFaShengEView::Fill()
{
    CZwFaShengEDoc* doc = BalanceDoc();
    return doc && bookview::Guarded([doc] { doc->FillRows(); });
}

void CZwFaShengEView::Relayout()
{
    // The layout comes first, since the stored settings are applied to the columns it sets up.
    InitLayout();
    LoadStoredSettings();
}

void CZwFaShengEView::OnDrill()
{
    CZwFaShengEDoc* doc = BalanceDoc();
    if (!doc || m_sArea != "TEXT" || !CodeColumnShown() || !IsCommandEnabled(kCmdDrill))
        return;
    // The code must be read before the current row is reset and the rows are replaced, as both
    // would lose the account chosen.
    const std::string code = doc->m_rows[Index(m_nRow)].GetAt(doc->FindDataColumn(Doc::ColCode));
    if (!doc->SetCurrentAccount(code, 1))
        return;
    m_nRow = m_nCol = 0;
    ScrollToCurrentCell();
    // Remembered before Fill, which can switch the document to another entry; only then is the
    // layout built again.
    const int entry = doc->m_entry.m_nEntry;
    Fill();
    if (doc->m_entry.m_nEntry != entry)
        Relayout();
    // Follows Fill and a possible Relayout, so that the scroll sizes below are computed from the
    // new row count.
    m_nBodyRows = doc->GetRowCount();
    SaveCurrentCell();
    UpdateScrollSizes(true);
    ShowCheck();
}

void CZwFaShengEView::OnBack()
{
    CZwFaShengEDoc* doc = BalanceDoc();
    std::string left;
    // The call moves the document up and puts the code of the account being left into left, which
    // is needed below to find its row.
    if (!doc || !CodeColumnShown() || !doc->GetCurrentAccount(left, 1))
        return;
    const int entry = doc->m_entry.m_nEntry;
    Fill();
    if (doc->m_entry.m_nEntry != entry)
        Relayout();
    m_nBodyRows = doc->GetRowCount();
    m_nCol = 0;
    // Puts the cursor back on the account the user came from. If it is not among the new rows, for
    // instance because an option drops it, the first row is taken.
    m_nRow = std::max(0, RowWithCell(*doc, Doc::ColCode, left));
    m_sArea = "TEXT";
    ScrollToCurrentCell();
    SaveCurrentCell();
    UpdateScrollSizes(true);
    ShowCheck();
}

void CZwFaShengEView::OnRefresh()
{
    CZwFaShengEDoc* doc = BalanceDoc();
    if (!doc)
        return;
    Fill();
    // Done on each refresh, not only when the entry changes, because a new scope also changes the
    // number of foot rows set in InitLayout.
    Relayout();
    m_nCol = 0;
    // Fewer rows may come back than before: with the cursor on row 15 and 12 rows left, it moves
    // to row 11.
    if (m_nRow >= m_nBodyRows) {
        m_nRow = m_nBodyRows - 1;
        ScrollToCurrentCell();
        SaveCurrentCell();
    }
    UpdateScrollSizes(true);
    ShowCheck();
}

// The two scope commands set a fixed value, so choosing one twice changes nothing; the others flip
// between 0 and 1. An unknown id returns without a refresh.
void CZwFaShengEView::OnOption(int id)
{
    CZwFaShengEDoc* doc = BalanceDoc();
    if (!doc)
        return;
    switch (id) {
    case kCmdNextLevel:
        doc->m_sScope = "1";
        break;
    case kCmdAllLevels:
        doc->m_sScope = "0";
        break;
    case kCmdOptA:
        doc->m_nOptA = doc->m_nOptA ? 0 : 1;
        break;
    case kCmdOptB:
        doc->m_nOptB = doc->m_nOptB ? 0 : 1;
        break;
    case kCmdDropZeroBalance:
        doc->m_nDropZeroBalance = doc->m_nDropZeroBalance ? 0 : 1;
        break;
    case kCmdDropZeroTurnover:
        doc->m_nDropZeroTurnover = doc->m_nDropZeroTurnover ? 0 : 1;
        break;
    default:
        return;
    }
    OnRefresh();
}
