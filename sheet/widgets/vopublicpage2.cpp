/*
 * Lists the columns of the working layout and lets the user add, change, delete, show or hide
 * them, or restore the defaults. The list keeps no copy of the data: commands change the layout
 * through CColumnEdit or the edit dialog, then Refill rebuilds the rows, so a row number is also
 * an index into m_formulas. Ticks travel the other way through OnItemChanged, and m_bFilling tells
 * the user's ticks from those set by code.
 */
#include "sheet/widgets/vopublicpage2.h"

#include "sheet/columnedit.h"
#include "sheet/layoutproperties.h"
#include "sheet/widgets/columneditdlg.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/vodlg.h"

#include <QVBoxLayout>

using namespace vo::ui;

CColumnList::CColumnList(CLayoutProperties& props, QWidget* pParent) : CVoListCtrl(pParent), m_props(props)
{
    CVoDlg::SetControlId(this, kControlId);
    SetColumns({"栏序", "栏名称", "栏公式", "栏类型", "值类型", "对齐方式", "显示宽度", "编辑宽度",
                "至少小数位", "至多小数位", "放缩因子", "合计栏"},
               {50, 100, 100, 50, 50, 60, 60, 60, 75, 75, 75, 70});
    AddExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetSingleSelection(true);
    connect(this, &QTreeWidget::itemChanged, this, &CColumnList::OnItemChanged);
}

void CColumnList::Refill(int nSelect)
{
    m_bFilling = true;
    CFormStruct& layout = m_props.Layout();
    // Runs before the rows are read, so the list shows the layout as this call leaves it.
    CColumnEdit::ApplyListStates(m_props.Doc(), layout);
    clear();
    for (std::size_t i = 0; i < layout.m_formulas.size(); ++i) {
        QStringList texts;
        for (const std::string& t : ColumnRowTexts(layout.m_formulas[i], static_cast<int>(i) + 1))
            texts << QString::fromStdString(t);
        InsertRow(texts);
        // A type of 100 or more counts as shown: 99 leaves the box empty, 100 ticks it.
        SetCheck(static_cast<int>(i), layout.m_formulas[i].nType >= 100);
    }
    m_bFilling = false;
    if (nSelect >= 0 && nSelect < GetItemCount())
        SelectItem(nSelect);
}

void CColumnList::OnItemChanged(QTreeWidgetItem* pItem, int nColumn)
{
    if (m_bFilling || nColumn != 0)
        return;
    const int row = indexOfTopLevelItem(pItem);
    CFormStruct& layout = m_props.Layout();
    // indexOfTopLevelItem gives -1 for an item that is not a top-level row.
    if (row < 0 || row >= static_cast<int>(layout.m_formulas.size()))
        return;
    const bool checked = pItem->checkState(0) == Qt::Checked;
    if (checked == (layout.m_formulas[static_cast<std::size_t>(row)].nType >= 100))
        return;
    if (!CColumnEdit::SetShown(m_props.Doc(), layout, row, checked)) {
        // The document decides this column: the box goes back.
        m_bFilling = true;
        // This raises itemChanged again at once; the flag makes the nested call return instead of
        // taking it for a new tick.
        pItem->setCheckState(0, checked ? Qt::Unchecked : Qt::Checked);
        m_bFilling = false;
    }
}

Qt::Alignment CColumnList::GetColumnFormat(int nColumn)
{
    return nColumn < 3 ? Qt::AlignLeft : Qt::AlignHCenter;
}

void CColumnList::InitPopupMenu(QMenu& menu)
{
    RemoveMenuCommands(
        menu, {ID_LIST_OPEN, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL, ID_LIST_INVERT});
    // Inserted after the removals, so position 1 counts in the shortened menu.
    InsertMenuCommand(menu, 1, kCmdDefaults, QStringLiteral("取默认值(De&f)"));
}

bool CColumnList::HasCommand(int nId) const
{
    return nId == kCmdDefaults || CVoListCtrl::HasCommand(nId);
}

bool CColumnList::IsCommandEnabled(int nId)
{
    const QList<int> selected = GetSelectedIndexes();
    switch (nId) {
    case ID_LIST_MODIFY:
        return selected.size() == 1;
    case ID_LIST_DELETE:
        return selected.size() == 1 && CColumnEdit::CanDelete(m_props.Layout(), selected.front());
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        return false;
    default:
        return true;
    }
}

bool CColumnList::OnCommand(int nId)
{
    if (nId == kCmdDefaults) {
        CColumnEdit::ApplyDefaults(m_props.Doc(), m_props.Layout());
        Refill();
        return true;
    }
    return CVoListCtrl::OnCommand(nId);
}

void CColumnList::RunEdit(int nIndex, bool bNew)
{
    CColumnEditDlg dlg(m_props.Doc(), m_props.Layout(), nIndex, bNew, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The dialog is asked for the position because the column may end up in another row than
    // nIndex. A cancelled dialog leaves the list and its selection alone.
    Refill(dlg.NewPosition());
}

void CColumnList::OnNew()
{
    const int row = GetFirstSelectedItem();
    // With row 3 selected the dialog gets index 3; with nothing selected, -1 becomes 0.
    RunEdit(row < 0 ? 0 : row, true);
}

void CColumnList::OnModify()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.size() == 1)
        RunEdit(selected.front(), false);
}

void CColumnList::OnDelete()
{
    const QList<int> selected = GetSelectedIndexes();
    // Repeats the test of IsCommandEnabled, so a protected column stays even if the command
    // arrives without that check.
    if (selected.size() != 1 || !CColumnEdit::CanDelete(m_props.Layout(), selected.front()))
        return;
    // Delete returns the row to select once the list is rebuilt.
    Refill(CColumnEdit::Delete(m_props.Layout(), selected.front()));
}

CVoPublicPage2::CVoPublicPage2(CLayoutProperties& props, QWidget* pParent)
    : CVoPropertyPage(853, QStringLiteral("栏 属 性  "), pParent)
{
    m_pList = new CColumnList(props, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
}

bool CVoPublicPage2::OnInitDialog()
{
    m_pList->InitList();
    m_pList->Refill();
    return true;
}
