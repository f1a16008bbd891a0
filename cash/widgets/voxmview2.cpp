/*
 * Runs a journal sheet that holds one day at a time, with an account on each row. The account
 * column drives much of it: an edit checks the code, entering the cell shows information on the
 * account, and leaving it may change the layout. The account list comes from a picker installed
 * from outside and shared by all views of this class. Stepping to another day saves the current
 * one first, then loads the new date and starts again at the first cell.
 */
#include "cash/widgets/voxmview2.h"

#include "admin/calendar.h"
#include "admin/rootapp.h"
#include "cash/voxmdoc2.h"
#include "ledger/accounts/currencies.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/commandtarget.h"
#include "sheet/infolines.h"
#include "ui/widgets/uienv.h"

#include <QApplication>
#include <QMenu>

using Doc = CVoxmDoc2;

namespace {

CVoxmView2::AccountPicker& Picker()
{
    // Created at first use and empty until SetAccountPicker fills it, which is why OnAccountList
    // tests it before calling.
    static CVoxmView2::AccountPicker picker;
    return picker;
}

} // namespace

CVoxmView2::AccountPicker CVoxmView2::SetAccountPicker(AccountPicker picker)
{
    // The old picker is handed back so that a caller can put it in place again later.
    AccountPicker previous = std::move(Picker());
    Picker() = std::move(picker);
    return previous;
}

CVoxmView2::CVoxmView2()
{
    AddCommand(kCmdAccountList, [this] { OnAccountList(); });
    AddCommand(kCmdPreviousDay, [this] { StepDay(false); });
    AddCommand(kCmdNextDay, [this] { StepDay(true); });
    for (int id : {kCmdAccountList, kCmdPreviousDay, kCmdNextDay})
        AddUpdate(id, [this](vo::fw::CommandState& state) { state.Enable(IsCommandEnabled(state.Id())); });
}

CVoxmDoc2* CVoxmView2::EntryDoc() const
{
    return dynamic_cast<CVoxmDoc2*>(GetDocument());
}

void CVoxmView2::InitLayout()
{
    m_nBodyFootRows = 1;
    CForthView::InitLayout();
}

void CVoxmView2::BeforeLoadSettings()
{
    const CVoxmDoc2* doc = EntryDoc();
    // The field mode is the document's entry number as text, or "0" without a document. It is set
    // ahead of the loading, so the settings are read with the right mode.
    m_settings.sFieldMode = std::to_string(doc ? doc->m_entry.m_nEntry : 0);
}

bool CVoxmView2::CanEditCell(int /*row*/, int col, const std::string& area)
{
    const CVoxmDoc2* doc = EntryDoc();
    if (!doc)
        return false;
    if (area != "TEXT")
        return true;
    const int code = doc->ColumnCodeOf(col);
    // The account name and the columns with codes 5 to 9 cannot be typed; code 10, the first of
    // the figures, can. Areas other than the table body have already been let through above.
    return !(code == Doc::kAccountName || (code >= 5 && code <= 9));
}

void CVoxmView2::AfterCellEdit(const std::string& text, int row, int col, const std::string& area)
{
    CVoxmDoc2* doc = EntryDoc();
    if (!doc || area != "TEXT")
        return;
    try {
        const int code = doc->ColumnCodeOf(col);
        if (code == Doc::kAccount) {
            // The check stands first in the condition so that it also runs for an emptied cell,
            // and the row follows the removal. Only the beep depends on there being a text.
            if (doc->CheckAccountCell(row, text) != 1 && !text.empty())
                vo::ui::Beep();
            viewport()->update();
        } else if (code == Doc::kMark) {
            // The repaint lets the word drawn for the mark follow the code just typed.
            viewport()->update();
        } else if (code >= 10 && code <= 49) {
            RecalcFigures(row, code, text);
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

void CVoxmView2::ShowAccountInfo(const std::string& code)
{
    bool beep = false;
    const std::vector<std::string> lines = EntryDoc()->AccountInfo(code, beep);
    ShowInfoLines(lines, beep);
}

void CVoxmView2::OnEnterCell(int row, int col, const std::string& area)
{
    CVoxmDoc2* doc = EntryDoc();
    if (!doc || area != "TEXT" || !CInfoLines::IsShown())
        return;
    try {
        const int code = doc->ColumnCodeOf(col);
        // The name column shows the same information as the code column, since both describe the
        // row's account. The rate depends on the row too: its kind must be "2" and the rate is
        // that of its account, but the date is the sheet's.
        if (code == Doc::kAccount || code == Doc::kAccountName)
            ShowAccountInfo(doc->CodeCell(row, Doc::kAccount));
        else if (code == Doc::kRate && !doc->ReadOnly() && doc->Extra(row, Doc::kExtraKind) == "2" &&
                 doc->CodeCell(row, Doc::kRate).empty() && doc->m_pDatabase)
            FillRate(row, col,
                     GetExchangeRate(doc->m_sDate, doc->CodeCell(row, Doc::kAccount), *doc->m_pDatabase, 0));
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

void CVoxmView2::OnLeaveCell(int /*row*/, int col, const std::string& area)
{
    // Cleared before the tests below, so the lines go away whichever column or area is left.
    CInfoLines::Clear();
    CVoxmDoc2* doc = EntryDoc();
    if (!doc || area != "TEXT" || doc->ColumnCodeOf(col) != Doc::kAccount || doc->ReadOnly())
        return;
    try {
        // A change of layout waits until the account cell is left, so the columns do not move
        // while a code is being typed. Relayout runs only when the document reports a change.
        if (doc->ApplyLayoutChange())
            Relayout();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

void CVoxmView2::AddContextMenuItems(QMenu* popup)
{
    InsertContextItems(popup, vo::fw::cmd::EditCut,
                       {{kCmdAccountList, "账户目录...(&S)\tF2"},
                        {kCmdCheckBook, "查账"},
                        {0, {}},
                        {kCmdPreviousDay, "上一天\tCtrl+PaUp"},
                        {kCmdNextDay, "下一天\tCtrl+PaDn"},
                        {0, {}}});
}

bool CVoxmView2::IsCommandEnabled(int id)
{
    CVoxmDoc2* doc = EntryDoc();
    if (!doc || !doc->m_pDatabase)
        return CJournalView::IsCommandEnabled(id);
    // The limits are strict, so each command goes off on the last day it could step to. With a
    // year from "20240101" to "20241231", "20240101" turns off the previous day and "20241231" the
    // next. The texts compare like dates because the year comes first and the width is fixed. A
    // database error disables the command without a message, since this is also asked whenever the
    // state of a command is updated.
    try {
        switch (id) {
        case kCmdPreviousDay:
            return doc->m_sDate > GetPeriodDate(*doc->m_pDatabase, 1, false);
        case kCmdNextDay:
            return doc->m_sDate < GetPeriodDate(*doc->m_pDatabase, 12, true);
        case kCmdCheckBook:
            return m_sArea == "TEXT" && HasRightCode("0201");
        default:
            return CJournalView::IsCommandEnabled(id);
        }
    } catch (const vo::db::DbError&) {
        return false;
    }
}

bool CVoxmView2::OnEnterKey()
{
    CVoxmDoc2* doc = EntryDoc();
    if (!doc)
        return false;
    // The base gets two functions: one counts the codes that match the typed text or lie below it,
    // the other opens the account list.
    return EnterOnCodeCell(
        Doc::kAccount, [doc](const std::string& text) { return CZwSubt(0).CountCodeAndBelow(doc->m_pDatabase, text); },
        [this] { OnAccountList(); });
}

bool CVoxmView2::PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area)
{
    const CVoxmDoc2* doc = EntryDoc();
    if (!doc || area != "TEXT")
        return false;
    if (doc->ColumnCodeOf(col) == Doc::kAccount && ColumnOf(Doc::kAccountName) < 0 &&
        !(row == m_nRow && col == m_nCol && m_sArea == "TEXT")) {
        // Without the name column the code cell shows the name while the caret is elsewhere.
        DrawCellAt(row, col, dc, doc->Extra(row, Doc::kExtraName), doc->m_aligns.GetAt(doc->LayoutColumn(col)),
                   "TEXT", 0);
        return true;
    }
    // The account cell under the caret also ends here; the base returns false for it, so the code
    // itself is painted and can be edited.
    return CJournalView::PaintCellCustom(dc, row, col, area);
}

int CVoxmView2::MarkCode() const
{
    return Doc::kMark;
}

int CVoxmView2::CaptionCode() const
{
    return Doc::kSummary;
}

bool CVoxmView2::DocumentFieldText(const std::string& name, std::string& text) const
{
    const CVoxmDoc2* doc = EntryDoc();
    // False for any other name sends ResolveSystemField on to the base's own fields.
    if (!doc || name != "时间")
        return false;
    text = doc->m_sTitle;
    return true;
}

void CVoxmView2::OnCheckBook()
{
    const CVoxmDoc2* doc = EntryDoc();
    if (doc && IsCommandEnabled(kCmdCheckBook))
        OpenBook(doc->CodeCell(m_nRow, Doc::kAccount));
}

void CVoxmView2::OnAccountList()
{
    CVoxmDoc2* doc = EntryDoc();
    if (!doc || !doc->m_pDatabase || !Picker())
        return;
    // Only an editable account cell takes the choice. Elsewhere the list still opens, but with an
    // empty code, and what is chosen there is dropped.
    const bool pick = m_sArea == "TEXT" && doc->ColumnCodeOf(m_nCol) == Doc::kAccount && !doc->ReadOnly();
    std::string code = pick ? doc->CodeCell(m_nRow, Doc::kAccount) : std::string();
    bool chosen = false;
    try {
        chosen = Picker()(*doc->m_pDatabase, code, pick, this);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        return;
    }
    if (chosen && pick)
        TakeCurrentCell(code);
}

void CVoxmView2::StepDay(bool next)
{
    CVoxmDoc2* doc = EntryDoc();
    if (!doc)
        return;
    try {
        // An empty date means there is no day to step to. The save comes before SetDate because
        // the sheet's rows belong to the old date until then, and a save that returns false keeps
        // the sheet on its day.
        const std::string date = doc->SteppedDate(next);
        if (date.empty() || !doc->SaveModified())
            return;
        doc->SetDate(date);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        return;
    }
    // Reached only when the new day was set, so a database error leaves the caret and the modified
    // flag alone. The flag is cleared last, so that going to the first cell cannot leave the new
    // day marked as edited.
    RestartAtFirstCell();
    m_bModified = 0;
}
