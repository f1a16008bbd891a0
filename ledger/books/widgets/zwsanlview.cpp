/*
 * Displays an account book, queries it again when its options change, and prints it for one
 * account or for several in a row. A requery is followed by AfterRequery, which rebuilds the
 * layout and keeps the current row within the new rows; callers read the book kind before Requery
 * so that a change of kind can be noticed. For paper, PreparePrintRows puts extra rows into the
 * document and TakeOutInsertedRows removes them, with m_naInsertedRows as the record shared by the
 * two. Both also bring m_nBodyRows in line with the document.
 */
#include "ledger/books/widgets/zwsanlview.h"

#include "admin/rootapp.h"
#include "ledger/books/zwsanldoc.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/fw/widgets/menus.h"
#include "platform/fw/widgets/printer.h"
#include "sheet/formdatatype.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/waitpopup.h"

#include <QDialog>
#include <QMenu>

#include <algorithm>

namespace {

namespace cmd = vo::fw::cmd;

constexpr vo::fw::ColorRef kRuleColor = vo::fw::Rgb(255, 0, 0);

} // namespace

CZwSanLView::CZwSanLView()
{
    AddCommand(kCmdRefresh, [this] { OnRefresh(); });
    AddCommand(kCmdAutoOutput, [this] { OnOutputMode(CZwSanLDoc::AutoOutput); });
    AddCommand(kCmdDetailOutput, [this] { OnOutputMode(CZwSanLDoc::DetailOutput); });
    AddCommand(kCmdMonthOutput, [this] { OnOutputMode(CZwSanLDoc::MonthOutput); });
    AddCommand(kCmdStatusA, [this] { OnToggleStatus(true); });
    AddCommand(kCmdStatusB, [this] { OnToggleStatus(false); });
    AddCommand(kCmdVoucher, [this] { OnOpenVoucher(); });
    AddCommand(kCmdPrintAccounts, [this] { OnPrintAccounts(false); });
    AddCommand(kCmdOverlayAccounts, [this] { OnPrintAccounts(true); });
    // Only these commands have an enabled state of their own to update; one updater serves all
    // four by asking the state for its id.
    for (int id : {kCmdVoucher, kCmdAutoOutput, kCmdDetailOutput, kCmdMonthOutput})
        AddUpdate(id, [this](vo::fw::CommandState& state) { state.Enable(IsCommandEnabled(state.Id())); });
}

CZwSanLView::~CZwSanLView() = default;

CZwSanLDoc* CZwSanLView::Book() const
{
    return dynamic_cast<CZwSanLDoc*>(GetDocument());
}

// ---- layout -------------------------------------------------------------------

void CZwSanLView::InitLayout()
{
    // The recorded row numbers belong to the previous rows. This only forgets them and takes
    // nothing out of the document, so a layout must not be started while inserted rows are still
    // in it.
    m_naInsertedRows.clear();
    OnInitLayout();
    // Must follow the base layout, which sets the m_nColumns that the stored widths are compared
    // with.
    ApplyColumnBookWidths();
}

void CZwSanLView::ApplyColumnBookWidths()
{
    CZwSanLDoc* book = Book();
    if (!book || book->BookKind() != CZwSanLDoc::ColumnBook || !m_pDatabase)
        return;
    CPrintSetup widths;
    try {
        // The widths are stored under 9 plus the number of columns, so a book with 4 columns uses
        // the key "13" and each column count keeps its own set.
        widths.LoadFieldWidths(*m_pDatabase, book->m_nTemplate, std::to_string(9 + book->m_nColumnCount));
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        return;
    }
    // A stored set of another length would put widths on the wrong columns, so it is ignored and
    // the present widths stay.
    if (static_cast<int>(widths.FieldWidths.size()) == m_nColumns) {
        m_settings.FieldWidths = widths.FieldWidths;
        ApplySavedColumnWidths();
    }
}

void CZwSanLView::LoadBookSettings()
{
    LoadStoredSettings();
    // Comes second so that the widths kept for the column count win over those of the general
    // settings.
    ApplyColumnBookWidths();
}

void CZwSanLView::AdjustFieldText(CHeadNoteItem& field)
{
    if (const CZwSanLDoc* book = Book())
        book->GetBookFieldText(field.sNote, field.sWords);
}

// ---- re-query -------------------------------------------------------------------

void CZwSanLView::AfterRequery(int previousKind)
{
    CZwSanLDoc* book = Book();
    InitLayout();
    // Another kind of book has page settings and column widths of its own.
    if (book && book->BookKind() != previousKind)
        LoadBookSettings();
    m_nCol = 0;
    m_nBodyRows = book ? book->GetRowCount() : m_nBodyRows;
    // Keeps the cursor inside a shorter book: row 30 with 20 rows left becomes row 19. The cell is
    // scrolled to and saved only when it had to move.
    if (m_nRow >= m_nBodyRows) {
        m_nRow = m_nBodyRows - 1;
        ScrollToCurrentCell();
        SaveCurrentCell();
    }
    UpdateScrollSizes(true);
}

void CZwSanLView::OnRefresh()
{
    CZwSanLDoc* book = Book();
    if (!book)
        return;
    // Has to be read before Requery, which may turn the book into another kind.
    const int kind = book->BookKind();
    {
        // The block ends the popup's life as soon as the query is done, before the layout is
        // rebuilt.
        CWaitPopup wait;
        book->Requery();
    }
    AfterRequery(kind);
}

void CZwSanLView::OnOutputMode(int mode)
{
    CZwSanLDoc* book = Book();
    if (!book)
        return;
    // The book is queried again only when the document reports that it took the new mode.
    if (book->SetOutputMode(mode))
        OnRefresh();
}

void CZwSanLView::OnToggleStatus(bool statusA)
{
    CZwSanLDoc* book = Book();
    if (!book)
        return;
    // A reference, so that the flip below changes the document's own member, which Requery then
    // reads.
    int& flag = statusA ? book->m_bStatusA : book->m_bStatusB;
    flag = flag ? 0 : 1;
    OnRefresh();
}

// ---- the voucher of a line ------------------------------------------------------------

void CZwSanLView::OnOpenVoucher()
{
    CZwSanLDoc* book = Book();
    if (!book || !IsCommandEnabled(kCmdVoucher))
        return;
    std::string key;
    try {
        // After a database error the key is still empty, so the test below also ends the failed
        // case.
        key = book->VoucherKeyOfRow(m_nRow);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
    if (key.empty())
        return;
    if (auto* module = dynamic_cast<CFormDataType*>(FindModuleType(book->m_nModule)))
        module->OpenEntryWithParam(kVoucherTemplate, 0, key);
    vo::fw::Application* app = vo::fw::Application::Instance();
    if (vo::fw::MainFrame* main = app ? app->MainWindow() : nullptr)
        main->ShowControlBar(kInfoBox, false);
}

// ---- the books of several accounts ----------------------------------------------------

void CZwSanLView::OnPrintAccounts(bool overlay)
{
    CZwSanLDoc* book = Book();
    if (!book || !book->m_pDatabase)
        return;
    // Switched on before the query form opens; each way out from here on has to switch it off
    // again, as the cancelled form does below.
    SetPrintMode(true);
    // Kept because the loop below puts each printed account into the document in turn.
    const std::string remembered = book->m_sAccount;
    CZwSanLDoc::Query query;
    query.generalLedger = book->IsGeneralLedger() ? 1 : 0;
    query.yearAndMonths = book->m_sYearText + book->m_sFromMonth + book->m_sToMonth;
    query.account = book->m_sAccount;
    query.statusA = book->m_bStatusA;
    query.statusB = book->m_bStatusB;
    query.multiColumn = book->m_bMultiColumn;
    query.hideEmptyColumns = book->m_bHideEmptyColumns;
    // Lets the form return several accounts in query.chosen, which AccountsToPrint turns into the
    // list to print.
    query.multiSelect = true;
    if (!CZwSanLDoc::RunQueryDialog(*book->m_pDatabase, query)) {
        SetPrintMode(false);
        return;
    }
    // The months and status options chosen in the form stay in the book after printing; only the
    // account is put back.
    book->m_sFromMonth = query.fromMonth;
    book->m_sToMonth = query.toMonth;
    book->m_bStatusA = query.statusA;
    book->m_bStatusB = query.statusB;
    m_nCol = 0;
    std::vector<std::string> accounts;
    try {
        // If this fails the list stays empty, so nothing is printed, but the code below still
        // restores the book and the print mode.
        accounts = book->AccountsToPrint(query.chosen);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
    for (const std::string& account : accounts) {
        book->m_sAccount = account;
        const int kind = book->BookKind();
        // An account whose query gives no rows, or fails with a negative result, is passed over
        // without a page.
        if (book->Requery() <= 0)
            continue;
        // The layout must fit this account's book before it is printed, as its kind and columns
        // can differ from those of the account before.
        AfterRequery(kind);
        if (overlay)
            OnOverlayPrint();
        else
            OnFilePrint();
    }
    book->m_sAccount = remembered;
    // Runs after the account is restored, so the screen shows the user's own book again instead of
    // the last one printed.
    OnRefresh();
    SetPrintMode(false);
}

// ---- on paper -------------------------------------------------------------------

void CZwSanLView::PreparePrintRows()
{
    CZwSanLDoc* book = Book();
    vo::fw::Application* app = vo::fw::Application::Instance();
    if (!book || !app || !book->m_bDetail)
        return;
    // The printer's metrics are used, not the screen's, because the places of the extra rows
    // depend on how many rows fit on a sheet of paper. The row numbers go into m_naInsertedRows
    // for the later removal.
    book->InsertCarriedRows(GetRowsPerPage(app->Printer().PrintMetrics()), m_naInsertedRows);
    m_nBodyRows = book->GetRowCount();
}

void CZwSanLView::TakeOutInsertedRows()
{
    CZwSanLDoc* book = Book();
    if (!book)
        return;
    book->RemoveInsertedRows(m_naInsertedRows);
    // The view must drop the extra rows from its own count too, or it would go on working with
    // rows that are no longer there.
    m_nBodyRows = book->GetRowCount();
}

bool CZwSanLView::OnPreparePrinting(vo::fw::PrintInfo& info)
{
    CZwSanLDoc* book = Book();
    if (!CForthView::OnPreparePrinting(info)) {
        TakeOutInsertedRows();
        return false;
    }
    if (book)
        m_nBodyRows = book->GetRowCount();
    return true;
}

void CZwSanLView::OnEndPrinting(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info)
{
    // A preview ends its drawing here as well, but its rows are left for OnEndPrintPreview to take
    // out.
    if (!info.preview)
        TakeOutInsertedRows();
    CForthView::OnEndPrinting(dc, info);
}

void CZwSanLView::OnEndPrintPreview(vo::fw::PrintInfo& info)
{
    TakeOutInsertedRows();
    CForthView::OnEndPrintPreview(info);
}

void CZwSanLView::OnDraw(vo::fw::DrawContext& dc)
{
    // The sheet is drawn first, so the red rules lie on top of it.
    CForthView::OnDraw(dc);
    CZwSanLDoc* book = Book();
    if (!book || !dc.IsPrinting() || !book->m_bDetail)
        return;
    const int rows = GetRowsPerPage(dc);
    if (rows < 1)
        return;
    const int first = GetScrollTop(dc);
    // The last page may be only partly filled: from row 40 with 20 rows a page and 50 rows in the
    // book, rows 40 to 49 are ruled.
    const int last = std::min(first + rows, book->GetRowCount());
    const int x0 = GetColumnLineX(0, dc, "TEXT", 0);
    const int xn = GetColumnLineX(m_nColumns, dc, "TEXT", 0);
    // The rules lie on the row's bottom line across the whole table, a
    // second one just under it: the text of neither row is crossed (half
    // the spacing separates a line from the texts beside it).
    const int step = std::max(2, GetScaledHeight(dc) / 5);
    for (int r = first; r < last; ++r) {
        const int rules = book->RuleCount(r);
        // The line of row r + 1 is the bottom of row r. With a step of 4, a row with two rules
        // gets them at y and y + 4; a row with none gets nothing.
        const int y = GetAreaLineY(r + 1, dc, "TEXT");
        for (int k = 0; k < rules; ++k)
            dc.Line(x0, y + k * step, xn, y + k * step, kRuleColor, 1);
    }
}

// ---- context menu -----------------------------------------------------------------

void CZwSanLView::AddContextMenuItems(QMenu* popup)
{
    const CZwSanLDoc* book = Book();
    const bool ledger = !book || book->IsGeneralLedger();
    InsertContextItems(popup, cmd::EditCut,
                       {{kCmdAutoOutput, "自动选择输出方式"},
                        {kCmdDetailOutput, "输出明细记录"},
                        {kCmdMonthOutput, "输出汇总记录"},
                        {kCmdVoucher, "查凭证"},
                        {},
                        {kCmdStatusB, "含本账户账簿记录"},
                        {kCmdStatusA, ledger ? "包含未核凭证" : "含对方账户账簿记录"},
                        {},
                        {kCmdPrintAccounts, "打印多个账户账页"},
                        {kCmdOverlayAccounts, "套打多个账户账页"},
                        {}});
    InsertContextItems(popup, cmd::EditSelectAll, {{kCmdRefresh, "刷新"}});
}

void CZwSanLView::OnContextMenu(const QPoint& globalPos)
{
    QMenu* popup = ContextMenu();
    const CZwSanLDoc* book = Book();
    if (popup && book) {
        const int kind = book->BookKind();
        const bool outputs = kind == CZwSanLDoc::AmountBook || kind == CZwSanLDoc::ColumnBook;
        // Set each time the menu opens, because a requery can change the book kind and the
        // commands can flip the status flags in between.
        for (QAction* action : popup->actions()) {
            switch (vo::fw::CommandIdOf(action)) {
            case kCmdAutoOutput:
            case kCmdDetailOutput:
            case kCmdMonthOutput:
                action->setVisible(outputs);
                break;
            case kCmdVoucher:
                action->setVisible(book->IsGeneralLedger());
                break;
            case kCmdStatusB:
                action->setVisible(!book->IsGeneralLedger());
                action->setCheckable(true);
                action->setChecked(book->m_bStatusB != 0);
                break;
            case kCmdStatusA:
                action->setCheckable(true);
                action->setChecked(book->m_bStatusA != 0);
                break;
            default:
                break;
            }
        }
    }
    CForthView::OnContextMenu(globalPos);
}

bool CZwSanLView::IsCommandEnabled(int id)
{
    const CZwSanLDoc* book = Book();
    if (!book)
        return CForthView::IsCommandEnabled(id);
    switch (id) {
    case kCmdAutoOutput:
    case kCmdDetailOutput:
    case kCmdMonthOutput:
        // Disables the mode already in use. The command ids run in the order of the modes, so
        // 43510 - 43509 = 1 is compared with the mode; a new mode must keep both sequences in
        // step.
        return book->m_nOutputMode != id - kCmdAutoOutput;
    case kCmdVoucher:
        // The cheap conditions come first, and the row is looked up only when the cursor is in the
        // table itself.
        return book->IsGeneralLedger() && HasModuleRight(book->m_nModule, "14") && m_sArea == "TEXT" &&
               book->HasVoucherNumber(m_nRow);
    default:
        return CForthView::IsCommandEnabled(id);
    }
}
