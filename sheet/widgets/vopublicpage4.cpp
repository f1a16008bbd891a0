#include "sheet/widgets/vopublicpage4.h"

#include "foundation/clipboard.h"
#include "sheet/headnoteedit.h"
#include "sheet/layoutproperties.h"
#include "sheet/widgets/headnoteeditdlg.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/vodlg.h"

#include <QVBoxLayout>

using namespace vo::ui;

CHeadNoteList::CHeadNoteList(CLayoutProperties& props, QWidget* pParent)
    : CVoListCtrl(pParent), m_props(props)
{
    CVoDlg::SetControlId(this, kControlId);
    SetColumns({"字域提示", "显示内容", "头或尾", "行次", "栏位置", "编辑框长度", "套打吗"},
               {100, 75, 50, 40, 50, 75, 50});
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetSingleSelection(false);
}

void CHeadNoteList::Refill(int nFirst, int nLast)
{
    clear();
    for (const CHeadNoteItem& field : m_props.Layout().m_headNotes) {
        QStringList texts;
        for (const std::string& t : CHeadNoteEdit::RowTexts(field))
            texts << QString::fromStdString(t);
        InsertRow(texts);
    }
    if (nLast < 0)
        nLast = nFirst;
    for (int row = std::max(nFirst, 0); nFirst >= 0 && row <= nLast && row < GetItemCount(); ++row)
        SelectItem(row);
}

Qt::Alignment CHeadNoteList::GetColumnFormat(int nColumn)
{
    return nColumn >= 3 && nColumn <= 5 ? Qt::AlignRight : Qt::AlignLeft;
}

int CHeadNoteList::GetListNumber()
{
    return CHeadNoteEdit::kClipboardFormat;
}

void CHeadNoteList::InitPopupMenu(QMenu& menu)
{
    RemoveMenuCommands(menu, {ID_LIST_OPEN, ID_EDIT_CUT});
    InsertMenuCommand(menu, 1, kCmdDefaults, QStringLiteral("取默认值(De&f)"));
}

bool CHeadNoteList::HasCommand(int nId) const
{
    return nId == kCmdDefaults || CVoListCtrl::HasCommand(nId);
}

bool CHeadNoteList::IsCommandEnabled(int nId)
{
    const QList<int> selected = GetSelectedIndexes();
    switch (nId) {
    case ID_LIST_MODIFY:
        return selected.size() == 1;
    case ID_LIST_DELETE:
        return selected.size() == 1 && CHeadNoteEdit::CanDelete(m_props.Layout(), selected.front());
    case ID_EDIT_CUT:
        return false;
    default:
        return true;
    }
}

bool CHeadNoteList::OnCommand(int nId)
{
    if (nId == kCmdDefaults) {
        CHeadNoteEdit::ApplyDefaults(m_props.Doc(), m_props.Layout());
        Refill();
        return true;
    }
    return CVoListCtrl::OnCommand(nId);
}

void CHeadNoteList::CutCopy(bool bCut)
{
    if (bCut)
        return;
    const QList<int> selected = GetSelectedIndexes();
    SetClipboardText(CHeadNoteEdit::ClipboardText(m_props.Layout(), {selected.begin(), selected.end()}),
                     CHeadNoteEdit::kClipboardFormat);
}

void CHeadNoteList::OnPaste()
{
    std::string text;
    if (!GetClipboardText(text, CHeadNoteEdit::kClipboardFormat))
        return;
    const int first = static_cast<int>(m_props.Layout().m_headNotes.size());
    const int pasted = CHeadNoteEdit::Paste(m_props.Layout(), text);
    clearSelection();
    Refill(pasted > 0 ? first : -1, first + pasted - 1);
}

void CHeadNoteList::OnNew()
{
    CHeadNoteEditDlg dlg(m_props.Doc(), m_props.Layout(), -1, true, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    Refill(GetItemCount());
}

void CHeadNoteList::OnModify()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.size() != 1)
        return;
    CHeadNoteEditDlg dlg(m_props.Doc(), m_props.Layout(), selected.front(), false, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    Refill(selected.front());
}

void CHeadNoteList::OnDelete()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.size() != 1 || !CHeadNoteEdit::CanDelete(m_props.Layout(), selected.front()))
        return;
    CHeadNoteEdit::Delete(m_props.Layout(), selected.front());
    delete takeTopLevelItem(selected.front());
}

CVoPublicPage4::CVoPublicPage4(CLayoutProperties& props, QWidget* pParent)
    : CVoPropertyPage(857, QStringLiteral("表头表尾属性"), pParent)
{
    m_pList = new CHeadNoteList(props, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
}

bool CVoPublicPage4::OnInitDialog()
{
    m_pList->InitList();
    m_pList->Refill();
    return true;
}
