/*
 * Shows the project and unit detail table with head texts taken from its document. Rows reach the
 * totals through AccumulateRow, which leaves out group rows.
 */
#include "subledger/books/widgets/ykrptview.h"

#include "platform/fw/commands.h"
#include "sheet/formstruct.h"
#include "sheet/views/totalrow.h"
#include "subledger/books/ykrptdoc.h"

CYkRptView::CYkRptView()
{
    AddCommand(kCmdReload, [this] { OnReload(); });
}

void CYkRptView::AdjustFieldText(CHeadNoteItem& field)
{
    if (const auto* doc = dynamic_cast<const CYkRptDoc*>(Doc()))
        doc->GetRptFieldText(field.sNote, field.sWords);
}

void CYkRptView::AccumulateRow(int row, CTotalRow& totals)
{
    const auto* doc = dynamic_cast<const CYkRptDoc*>(Doc());
    // A heading row would add the amounts of the rows below it a second time.
    if (doc && doc->HeadsFollowingRow(row))
        return;
    CForthView::AccumulateRow(row, totals);
}

void CYkRptView::AddContextMenuItems(QMenu* popup)
{
    InsertContextItems(popup, vo::fw::cmd::EditSelectAll, {{kCmdReload, "刷新"}});
}
