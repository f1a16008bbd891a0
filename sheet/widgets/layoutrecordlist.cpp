/*
 * Shows layout records as rows and carries out the list commands on them. Row i stands for record
 * i, so selected row indexes go straight to EditRecord, CanDeleteRecord and DeleteRecord. After
 * new, modify, paste and defaults Refill rebuilds the rows, while delete takes out just the one
 * row.
 */
#include "sheet/widgets/layoutrecordlist.h"

#include "foundation/clipboard.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"

using namespace vo::ui;

CLayoutRecordList::CLayoutRecordList(CLayoutProperties& props, int nClipboardFormat, QWidget* pParent)
    : CVoListCtrl(pParent), m_props(props), m_nFormat(nClipboardFormat)
{
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetSingleSelection(false);
}

void CLayoutRecordList::Refill(int nFirst, int nLast)
{
    clear();
    for (int i = 0; i < RecordCount(); ++i) {
        QStringList texts;
        for (const std::string& t : RowTexts(i))
            texts << QString::fromStdString(t);
        InsertRow(texts);
    }
    if (nLast < 0)
        nLast = nFirst;
    // A negative nFirst selects nothing; an nLast past the end stops at the last row.
    for (int row = std::max(nFirst, 0); nFirst >= 0 && row <= nLast && row < GetItemCount(); ++row)
        SelectItem(row);
}

void CLayoutRecordList::InitPopupMenu(QMenu& menu)
{
    RemoveMenuCommands(menu, {ID_LIST_OPEN, ID_EDIT_CUT});
    InsertMenuCommand(menu, 1, kCmdDefaults, QStringLiteral("取默认值(De&f)"));
}

bool CLayoutRecordList::HasCommand(int nId) const
{
    return nId == kCmdDefaults || CVoListCtrl::HasCommand(nId);
}

bool CLayoutRecordList::IsCommandEnabled(int nId)
{
    const QList<int> selected = GetSelectedIndexes();
    switch (nId) {
    case ID_LIST_MODIFY:
        return selected.size() == 1;
    case ID_LIST_DELETE:
        return selected.size() == 1 && CanDeleteRecord(selected.front());
    case ID_EDIT_CUT:
        return false;
    default:
        return true;
    }
}

bool CLayoutRecordList::OnCommand(int nId)
{
    if (nId == kCmdDefaults) {
        ApplyDefaults();
        Refill();
        return true;
    }
    return CVoListCtrl::OnCommand(nId);
}

void CLayoutRecordList::CutCopy(bool bCut)
{
    if (bCut)
        return;
    const QList<int> selected = GetSelectedIndexes();
    SetClipboardText(ClipboardText({selected.begin(), selected.end()}), m_nFormat);
}

void CLayoutRecordList::OnPaste()
{
    std::string text;
    if (!GetClipboardText(text, m_nFormat))
        return;
    const int first = RecordCount();
    const int pasted = PasteRecords(text);
    clearSelection();
    // With 4 records before and 2 pasted, rows 4 to 5 are selected; with none pasted, -1 leaves
    // the list unselected.
    Refill(pasted > 0 ? first : -1, first + pasted - 1);
}

void CLayoutRecordList::OnNew()
{
    // New mode passes -1 as there is no row to edit; the last record is selected afterwards.
    if (EditRecord(-1, true))
        Refill(RecordCount() - 1);
}

void CLayoutRecordList::OnModify()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.size() == 1 && EditRecord(selected.front(), false))
        Refill(selected.front());
}

void CLayoutRecordList::OnDelete()
{
    const QList<int> selected = GetSelectedIndexes();
    // The check is repeated here, so the rule holds even when the command arrives without
    // IsCommandEnabled being asked.
    if (selected.size() != 1 || !CanDeleteRecord(selected.front()))
        return;
    DeleteRecord(selected.front());
    // takeTopLevelItem gives up ownership, so the item must be deleted here.
    delete takeTopLevelItem(selected.front());
}
