/*
 * Runs the interest table from its context commands. The constructor binds each id to
 * IsCommandEnabled for its state and to Run for its action; Run changes the document's m_query,
 * and Recompute then reloads, lays out and repaints. Because the options live in the document's
 * query, the check marks, the total row and the next reload read the same values. Posting goes
 * from Run to OnPost, which asks a hooked dialog for date and summary, and a success sets
 * m_bPosted, which keeps the command disabled for this view.
 */
#include "cash/widgets/voxmview3.h"

#include "admin/rootapp.h"
#include "cash/hooks.h"
#include "cash/voxmdoc3.h"
#include "cash/xmmodule.h"
#include "ledger/vouchers/voucherstore.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/commandtarget.h"
#include "platform/fw/message.h"
#include "sheet/formdatatype.h"
#include "sheet/infolines.h"
#include "ui/widgets/uienv.h"

namespace {

constexpr int kSelectAll = 57642;

} // namespace

// The hook is found by its type: OnPost reads it back as HookOf<PostDialog>, and while none is set
// posting ends there without a message.
CVoxmView3::PostDialog CVoxmView3::SetPostDialog(PostDialog dialog)
{
    return ReplaceHook(std::move(dialog));
}

CVoxmView3::CVoxmView3()
{
    // The cast gives the braced list one element type, without which the loop could not deduce it.
    for (int id : {kCmdSubAccounts, kCmdBack, kCmdNextLevel, kCmdAllLevels, kCmdOptionA, kCmdOptionB, kCmdDropZero,
                   kCmdCheckBook, kCmdPost, static_cast<int>(kCmdReload)}) {
        AddCommand(id, [this, id] { Run(id); });
        AddUpdate(id, [this](vo::fw::CommandState& state) {
            state.Enable(IsCommandEnabled(state.Id()));
            const CVoxmDoc3* doc = InterestDoc();
            if (!doc)
                return;
            const CInterestQuery& q = doc->m_query;
            // 下级同级账户 and 所有下级账户 are the two values of one flag, so exactly one of them is checked,
            // while the three options below toggle independently.
            switch (state.Id()) {
            case kCmdNextLevel: state.SetCheck(!q.allSubAccounts); break;
            case kCmdAllLevels: state.SetCheck(q.allSubAccounts); break;
            case kCmdOptionA: state.SetCheck(q.optionA); break;
            case kCmdOptionB: state.SetCheck(q.optionB); break;
            case kCmdDropZero: state.SetCheck(q.dropZero); break;
            default: break;
            }
        });
    }
}

CVoxmDoc3* CVoxmView3::InterestDoc() const
{
    // Null when no document is attached or it is of another class; the callers here test for that
    // before they use it.
    return dynamic_cast<CVoxmDoc3*>(GetDocument());
}

void CVoxmView3::InitLayout()
{
    const CVoxmDoc3* doc = InterestDoc();
    // With every level listed a parent and its children would both be summed.
    m_nBodyFootRows = doc && !doc->m_query.allSubAccounts ? 1 : 0;
    CForthView::InitLayout();
}

void CVoxmView3::ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field)
{
    std::string text;
    // The document answers first; a field name it does not know goes to the base class.
    if (const CVoxmDoc3* doc = InterestDoc(); doc && doc->FieldText(field.sNote, text))
        field.sWords = text;
    else
        CForthView::ResolveSystemField(dc, field);
}

// While the name column is hidden, the code cell shows the account's name. False leaves the cell
// to the normal drawing. The row test also keeps the total row out: with 10 data rows it is row
// 10, past the end of m_rows.
bool CVoxmView3::PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area)
{
    const CVoxmDoc3* doc = InterestDoc();
    if (!doc || area != "TEXT" || doc->FindDataColumn(CVoxmDoc3::kName) >= 0 ||
        col != doc->FindDataColumn(CVoxmDoc3::kCode) || row >= doc->GetRowCount())
        return false;
    // The extra cells follow the data columns in each row, so with 6 data columns the name is cell
    // 6 + kExtraName.
    const CStrArray& cells = doc->m_rows[static_cast<std::size_t>(row)];
    DrawCellAt(row, col, dc, cells.GetAt(doc->m_nDataCols + CVoxmDoc3::kExtraName),
               doc->m_aligns.GetAt(doc->LayoutColumn(col)), "TEXT", 0);
    return true;
}

void CVoxmView3::AddContextMenuItems(QMenu* popup)
{
    const CVoxmDoc3* doc = InterestDoc();
    const bool cash = doc && !doc->IsLedger();
    std::vector<ContextItem> items = {{kCmdSubAccounts, "子目"}, {kCmdBack, "后退"}, {0, {}},
                                      {kCmdNextLevel, "下级同级账户"}, {kCmdAllLevels, "所有下级账户"}, {0, {}}};
    if (cash)
        items.push_back({kCmdOptionB, "含本账户账簿记录"});
    // One flag under two captions: optionA concerns the other account's rows in the cash journals
    // and unaudited vouchers in the ledger. optionB is offered only for cash.
    items.push_back({kCmdOptionA, cash ? "含对方账户账簿记录" : "包含未核凭证"});
    items.push_back({kCmdDropZero, "去掉利息为零的账户"});
    items.push_back({0, {}});
    items.push_back({kCmdCheckBook, "查账"});
    items.push_back({0, {}});
    if (cash) {
        items.push_back({kCmdPost, "记账"});
        items.push_back({0, {}});
    }
    InsertContextItems(popup, vo::fw::cmd::EditCut, items);
    InsertContextItems(popup, kSelectAll, {{kCmdReload, "刷新"}});
}

// Used for the menu state and again by Run before it acts. A database error during a check counts
// as disabled, so a failed lookup also stops the command itself.
bool CVoxmView3::IsCommandEnabled(int id)
{
    CVoxmDoc3* doc = InterestDoc();
    if (!doc)
        return CForthView::IsCommandEnabled(id);
    const bool onCode = m_sArea == "TEXT" && doc->FindDataColumn(CVoxmDoc3::kCode) >= 0;
    try {
        switch (id) {
        case kCmdSubAccounts:
            return onCode && doc->HasSubAccounts(m_nRow);
        case kCmdBack:
            return onCode;
        case kCmdCheckBook:
            return m_sArea == "TEXT" && HasRightCode(doc->IsLedger() ? "0101" : "0201");
        // Posting needs the code and the interest columns in the layout, the data entry right, and
        // a view that has not posted yet; the ledger's table cannot post.
        case kCmdPost:
            return !doc->IsLedger() && !m_bPosted && doc->FindDataColumn(CVoxmDoc3::kCode) >= 0 &&
                   doc->FindDataColumn(CVoxmDoc3::kInterest) >= 0 && HasRightCode("0213");
        default:
            return CForthView::IsCommandEnabled(id);
        }
    } catch (const vo::db::DbError&) {
        return false;
    }
}

void CVoxmView3::Recompute()
{
    // The reload comes first because the layout and the scroll sizes are worked out from the new
    // rows. A database error passes through to the caller; Run shows it.
    OnReload();
    InitLayout();
    UpdateScrollSizes(true);
    viewport()->update();
}

// The option commands and 刷新 break out of the switch to the shared Recompute at the end. 后退, 查账
// and 记账 return on their own.
void CVoxmView3::Run(int id)
{
    CVoxmDoc3* doc = InterestDoc();
    if (!doc || !IsCommandEnabled(id))
        return;
    CInterestQuery& q = doc->m_query;
    try {
        switch (id) {
        case kCmdNextLevel: q.allSubAccounts = false; break;
        case kCmdAllLevels: q.allSubAccounts = true; break;
        case kCmdOptionA: q.optionA = !q.optionA; break;
        case kCmdOptionB: q.optionB = !q.optionB; break;
        case kCmdDropZero: q.dropZero = !q.dropZero; break;
        case kCmdSubAccounts:
            // The code must be read before m_nRow goes back to 0, or the first row's account would
            // be opened instead of the chosen one.
            q.account = doc->RowCode(m_nRow);
            m_nRow = 0;
            CInfoLines::Clear();
            break;
        case kCmdBack: {
            std::string left;
            if (!doc->StepUp(m_nRow, left))
                return;
            // The table is computed before RowOf, since the account just left has to be found
            // among the rows of the upper level. The result is held within the body: row 12 of 10
            // rows becomes 9, and an empty table gives 0.
            Recompute();
            m_nRow = std::min(doc->RowOf(left), std::max(0, m_nBodyRows - 1));
            CInfoLines::Clear();
            viewport()->update();
            return;
        }
        case kCmdCheckBook: {
            const std::string code = doc->RowCode(m_nRow);
            auto* module = dynamic_cast<CFormDataType*>(FindModuleType(doc->m_nModule));
            if (!code.empty() && module) {
                CStrArray params;
                params.assign({"01", "12", code});
                // Opens the account books for the row's code, 102 in the ledger and 122 in the
                // cash journals. A row without a code, or a module that is no CFormDataType, opens
                // nothing.
                module->OpenEntry(doc->IsLedger() ? 102 : 122, 0, params);
            }
            return;
        }
        case kCmdPost:
            OnPost();
            return;
        default:
            break;
        }
        Recompute();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

// The dialog starts from the query's stop date. Cancelling it, a false answer from PostInterest or
// a database error leaves m_bPosted unset, so the user can try again.
void CVoxmView3::OnPost()
{
    CVoxmDoc3* doc = InterestDoc();
    if (!doc || !doc->m_pDatabase || !HookOf<PostDialog>())
        return;
    std::string date, summary;
    if (!HookOf<PostDialog>()(*doc->m_pDatabase, doc->m_query.stop, date, summary))
        return;
    std::vector<std::string> codes, interests;
    doc->PostingLists(codes, interests);
    if (codes.empty() && doc->FindDataColumn(CVoxmDoc3::kCode) < 0)
        return;
    try {
        if (!PostInterest(*doc->m_pDatabase, date, summary, codes, interests, "PX", doc->m_query.debitSide,
                          LoggedOperator()))
            return;
    } catch (const vo::db::DbError& e) {
        // Nothing was posted: the view may post again.
        vo::ui::ShowDbError(nullptr, e, true);
        return;
    }
    vo::fw::ShowMessage(QStringLiteral("记账完毕！"), vo::fw::msg::Ok | vo::fw::msg::IconInformation);
    m_bPosted = true;
}
