/*
 * Runs the sheet on which the rows of one account are typed. Edits arrive in AfterCellEdit, which
 * sorts them by column code: figures go to the shared recalculation, the day to its check.
 * Entering a cell shows a warning about the day or fills an empty rate, and leaving it clears the
 * information lines. Database errors raised by these edits and entries end in a message here and
 * do not travel on to the caller.
 */
#include "cash/widgets/voxmview1.h"

#include "admin/rootapp.h"
#include "cash/voxmdoc1.h"
#include "platform/db/value.h"
#include "platform/fw/commands.h"
#include "platform/fw/widgets/menus.h"
#include "sheet/infolines.h"
#include "ui/widgets/uienv.h"

#include <QApplication>
#include <QMenu>

using Doc = CVoxmDoc1;

CVoxmDoc1* CVoxmView1::EntryDoc() const
{
    return dynamic_cast<CVoxmDoc1*>(GetDocument());
}

void CVoxmView1::InitLayout()
{
    m_nBodyFootRows = 1;
    m_sArea = "TEXT";
    CForthView::InitLayout();
}

bool CVoxmView1::CanEditCell(int row, int /*col*/, const std::string& area)
{
    const CVoxmDoc1* doc = EntryDoc();
    return doc && area == "TEXT" && !doc->IsOthersRow(row);
}

void CVoxmView1::CheckDay(int row, const std::string& text)
{
    CVoxmDoc1* doc = EntryDoc();
    const bool valid = doc->IsValidDay(text);
    // A valid day also clears the mark an earlier wrong one left. The wrong text itself stays in
    // the cell, and only the mark and the beep report it.
    doc->SetCellMark(row, Doc::kDay, valid ? '0' : '1');
    if (!valid)
        vo::ui::Beep();
    viewport()->update();
}

void CVoxmView1::AfterCellEdit(const std::string& text, int row, int col, const std::string& area)
{
    CVoxmDoc1* doc = EntryDoc();
    if (!doc || area != "TEXT")
        return;
    try {
        const int code = doc->ColumnCodeOf(col);
        if (code >= 10 && code <= 49)
            RecalcFigures(row, code, text);
        else if (code == Doc::kDay)
            CheckDay(row, text);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

void CVoxmView1::OnEnterCell(int row, int col, const std::string& area)
{
    CVoxmDoc1* doc = EntryDoc();
    // While the information lines are hidden nothing below happens, the filling of the rate
    // included.
    if (!doc || area != "TEXT" || !CInfoLines::IsShown())
        return;
    try {
        const int code = doc->ColumnCodeOf(col);
        if (code == Doc::kDay || code == Doc::kSummary) {
            CInfoLines::Clear();
            const std::string day = doc->CodeCell(row, Doc::kDay);
            if (!day.empty() && !doc->IsValidDay(day))
                CInfoLines::Add("非法日期！");
        } else if (code == Doc::kRate && !doc->ReadOnly() && doc->m_entry.m_nEntry == 2 &&
                   doc->CodeCell(row, Doc::kRate).empty()) {
            // The rate is taken for the day typed in this row, not for a date of the whole sheet.
            // A cell that already holds a rate is never replaced.
            FillRate(row, col, doc->RateOnDay(doc->CodeCell(row, Doc::kDay)));
        }
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

void CVoxmView1::OnLeaveCell(int /*row*/, int /*col*/, const std::string& /*area*/)
{
    CInfoLines::Clear();
}

vo::fw::ColorRef CVoxmView1::GetCellTextColor(int row, int col, const std::string& area)
{
    // Tested before the base, so grey wins over blue when another operator's row also holds a
    // marked cell.
    const CVoxmDoc1* doc = EntryDoc();
    if (doc && area == "TEXT" && doc->IsOthersRow(row))
        return vo::fw::Rgb(192, 192, 192);
    return CJournalView::GetCellTextColor(row, col, area);
}

void CVoxmView1::AddContextMenuItems(QMenu* popup)
{
    InsertContextItems(popup, vo::fw::cmd::EditCut, {{kCmdCheckBook, "查账"}, {0, {}}});
}

bool CVoxmView1::IsCommandEnabled(int id)
{
    if (id == kCmdCheckBook)
        return m_sArea == "TEXT" && HasRightCode("0201");
    return CJournalView::IsCommandEnabled(id);
}

int CVoxmView1::MarkCode() const
{
    return Doc::kMark;
}

int CVoxmView1::CaptionCode() const
{
    return Doc::kSummary;
}

bool CVoxmView1::DocumentFieldText(const std::string& name, std::string& text) const
{
    const CVoxmDoc1* doc = EntryDoc();
    return doc && doc->FieldText(name, text);
}

void CVoxmView1::OnCheckBook()
{
    // The right is asked again here, so a call that does not come through the menu meets the same
    // condition. The account is the sheet's, whichever row the caret is on.
    if (const CVoxmDoc1* doc = EntryDoc(); doc && IsCommandEnabled(kCmdCheckBook))
        OpenBook(doc->m_sAccount);
}
