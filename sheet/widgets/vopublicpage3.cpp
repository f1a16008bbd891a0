#include "sheet/widgets/vopublicpage3.h"

#include "foundation/clipboard.h"
#include "sheet/layoutproperties.h"
#include "sheet/topwordedit.h"
#include "sheet/widgets/topwordeditdlg.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/vodlg.h"

#include <QVBoxLayout>

using namespace vo::ui;

CTopWordList::CTopWordList(CLayoutProperties& props, QWidget* pParent) : CVoListCtrl(pParent), m_props(props)
{
    CVoDlg::SetControlId(this, kControlId);
    SetColumns({"栏名", "左上角(栏,行)", "右下角(栏,行)"}, {250, 100, 100});
    AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetSingleSelection(false);
}

void CTopWordList::Refill(int nFirst, int nLast)
{
    clear();
    for (const CTopWordItem& block : m_props.Layout().m_topWords) {
        QStringList texts;
        for (const std::string& t : CTopWordEdit::RowTexts(block))
            texts << QString::fromStdString(t);
        InsertRow(texts);
    }
    if (nLast < 0)
        nLast = nFirst;
    for (int row = std::max(nFirst, 0); nFirst >= 0 && row <= nLast && row < GetItemCount(); ++row)
        SelectItem(row);
}

Qt::Alignment CTopWordList::GetColumnFormat(int nColumn)
{
    return nColumn == 0 ? Qt::AlignLeft : Qt::AlignHCenter;
}

int CTopWordList::GetListNumber()
{
    return CTopWordEdit::kClipboardFormat;
}

void CTopWordList::InitPopupMenu(QMenu& menu)
{
    RemoveMenuCommands(menu, {ID_LIST_OPEN, ID_EDIT_CUT});
    InsertMenuCommand(menu, 1, kCmdDefaults, QStringLiteral("取默认值(De&f)"));
}

bool CTopWordList::HasCommand(int nId) const
{
    return nId == kCmdDefaults || CVoListCtrl::HasCommand(nId);
}

bool CTopWordList::IsCommandEnabled(int nId)
{
    switch (nId) {
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
        return GetSelectedIndexes().size() == 1;
    case ID_EDIT_CUT:
        return false;
    default:
        return true;
    }
}

bool CTopWordList::OnCommand(int nId)
{
    if (nId == kCmdDefaults) {
        CTopWordEdit::ApplyDefaults(m_props.Doc(), m_props.Layout());
        Refill();
        return true;
    }
    return CVoListCtrl::OnCommand(nId);
}

void CTopWordList::CutCopy(bool bCut)
{
    if (bCut)
        return;
    const QList<int> selected = GetSelectedIndexes();
    SetClipboardText(CTopWordEdit::ClipboardText(m_props.Layout(), {selected.begin(), selected.end()}),
                     CTopWordEdit::kClipboardFormat);
}

void CTopWordList::OnPaste()
{
    std::string text;
    if (!GetClipboardText(text, CTopWordEdit::kClipboardFormat))
        return;
    const int first = static_cast<int>(m_props.Layout().m_topWords.size());
    const int pasted = CTopWordEdit::Paste(m_props.Layout(), text);
    clearSelection();
    Refill(pasted > 0 ? first : -1, first + pasted - 1);
}

void CTopWordList::OnNew()
{
    CTopWordEditDlg dlg(m_props.Layout(), -1, true, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    Refill(GetItemCount());
}

void CTopWordList::OnModify()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.size() != 1)
        return;
    CTopWordEditDlg dlg(m_props.Layout(), selected.front(), false, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    Refill(selected.front());
}

void CTopWordList::OnDelete()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.size() != 1)
        return;
    CTopWordEdit::Delete(m_props.Layout(), selected.front());
    delete takeTopLevelItem(selected.front());
}

CVoPublicPage3::CVoPublicPage3(CLayoutProperties& props, QWidget* pParent)
    : CVoPropertyPage(855, QStringLiteral("栏头属性"), pParent)
{
    m_pList = new CTopWordList(props, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
}

bool CVoPublicPage3::OnInitDialog()
{
    m_pList->InitList();
    m_pList->Refill();
    return true;
}
