/*
 * Displays a directory of accounts one level at a time and moves down into sub-accounts and up
 * again. The document holds the level and its rows; after a successful move or refill TakeRows
 * copies the row count into the view, and only then can the current cell be placed and the scroll
 * sizes updated. A failed read leaves the handler before TakeRows.
 */
#include "ledger/books/widgets/zwsubtprnview.h"

#include "ledger/books/bookrows.h"
#include "ledger/books/widgets/bookviewkit.h"
#include "ledger/books/zwsubtprndoc.h"
#include "platform/fw/commands.h"

#include <QDate>

#include <algorithm>
#include <cstdio>

namespace {

namespace cmd = vo::fw::cmd;

} // namespace

CZwSubtPrnView::CZwSubtPrnView()
{
    AddCommand(kCmdForward, [this] { OnForward(); });
    AddCommand(kCmdBack, [this] { OnBack(); });
    AddCommand(kCmdRefresh, [this] { OnRefresh(); });
    for (int id : {kCmdForward, kCmdBack})
        AddUpdate(id, [this, id](vo::fw::CommandState& state) { state.Enable(IsCommandEnabled(id)); });
}

CZwSubtPrnView::~CZwSubtPrnView() = default;

CZwSubtPrnDoc* CZwSubtPrnView::DirectoryDoc() const
{
    return dynamic_cast<CZwSubtPrnDoc*>(Doc());
}

void CZwSubtPrnView::AdjustFieldText(CHeadNoteItem& field)
{
    if (field.sNote != "日期")
        return;
    const QDate today = QDate::currentDate();
    char text[64];
    // Month and day are written without leading zeros, as in "2024 年 5 月 7 日".
    std::snprintf(text, sizeof text, "%d 年 %d 月 %d 日", today.year(), today.month(), today.day());
    field.sWords = text;
}

void CZwSubtPrnView::AddContextMenuItems(QMenu* popup)
{
    InsertContextItems(popup, cmd::EditCut, {{kCmdForward, "前进"}, {kCmdBack, "后退"}, {}});
    InsertContextItems(popup, cmd::EditSelectAll, {{kCmdRefresh, "刷新"}});
}

bool CZwSubtPrnView::IsCommandEnabled(int id)
{
    const CZwSubtPrnDoc* doc = DirectoryDoc();
    if (!doc)
        return false;
    // An empty parent code marks the top level, from which there is no way up.
    if (id == kCmdBack)
        return !doc->m_sParentCode.empty();
    if (id == kCmdForward)
        return m_sArea == "TEXT" && doc->HasSubAccounts(doc->CodeOfRow(m_nRow));
    return CForthView::IsCommandEnabled(id);
}

void CZwSubtPrnView::TakeRows()
{
    if (const CZwSubtPrnDoc* doc = DirectoryDoc())
        m_nBodyRows = std::max(1, doc->GetRowCount());
    bookview::ClearChoiceList();
}

void CZwSubtPrnView::OnForward()
{
    CZwSubtPrnDoc* doc = DirectoryDoc();
    if (!doc || !IsCommandEnabled(kCmdForward))
        return;
    // Read before the cursor goes to row 0, since the code belongs to the row the user chose.
    const std::string code = doc->CodeOfRow(m_nRow);
    m_nRow = 0;
    ScrollToCurrentCell();
    if (!bookview::Guarded([&] { doc->MoveDown(code); }))
        return;
    TakeRows();
    SaveCurrentCell();
    UpdateScrollSizes(true);
}

void CZwSubtPrnView::OnBack()
{
    CZwSubtPrnDoc* doc = DirectoryDoc();
    // The code column is required as well, because the account left is searched for in it after
    // the move.
    if (!doc || doc->m_sParentCode.empty() || doc->FindDataColumn(CZwSubtPrnDoc::ColCode) < 0)
        return;
    std::string left;
    if (!bookview::Guarded([&] { left = doc->MoveUp(); }))
        return;
    TakeRows();
    // The cursor returns to the account the user came up from, or to the first row if that account
    // is not listed.
    m_nRow = std::max(0, RowWithCell(*doc, CZwSubtPrnDoc::ColCode, left));
    m_sArea = "TEXT";
    ScrollToCurrentCell();
    SaveCurrentCell();
    UpdateScrollSizes(true);
}

void CZwSubtPrnView::OnRefresh()
{
    CZwSubtPrnDoc* doc = DirectoryDoc();
    if (!doc || !bookview::Guarded([doc] { doc->FillDirectoryRows(); }))
        return;
    TakeRows();
    // After a refill with fewer rows the cursor moves to the last one: row 14 with 10 rows left
    // becomes row 9.
    if (m_nRow >= m_nBodyRows) {
        m_nRow = m_nBodyRows - 1;
        ScrollToCurrentCell();
        SaveCurrentCell();
    }
    UpdateScrollSizes(true);
}
