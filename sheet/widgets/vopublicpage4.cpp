/*
 * Lists the fields above and below the table as a page of the properties sheet. CHeadNoteList
 * serves the hooks of CLayoutRecordList by calling CHeadNoteEdit on the working layout, which the
 * other pages share. Unlike the column-head list, it decides record by record whether a deletion
 * is allowed.
 */
#include "sheet/widgets/vopublicpage4.h"

#include "sheet/headnoteedit.h"
#include "sheet/layoutproperties.h"
#include "sheet/widgets/headnoteeditdlg.h"
#include "ui/widgets/vodlg.h"

#include <QVBoxLayout>

CHeadNoteList::CHeadNoteList(CLayoutProperties& props, QWidget* pParent)
    : CLayoutRecordList(props, CHeadNoteEdit::kClipboardFormat, pParent)
{
    CVoDlg::SetControlId(this, kControlId);
    SetColumns({"字域提示", "显示内容", "头或尾", "行次", "栏位置", "编辑框长度", "套打吗"},
               {100, 75, 50, 40, 50, 75, 50});
}

Qt::Alignment CHeadNoteList::GetColumnFormat(int nColumn)
{
    // Columns 3 to 5 (line, position, edit width) are set right; text columns 0 to 2 and the last
    // column, 6, stay left.
    return nColumn >= 3 && nColumn <= 5 ? Qt::AlignRight : Qt::AlignLeft;
}

int CHeadNoteList::RecordCount() const
{
    return static_cast<int>(m_props.Layout().m_headNotes.size());
}

std::vector<std::string> CHeadNoteList::RowTexts(int nIndex) const
{
    // The row number is the index in m_headNotes; at() throws std::out_of_range when the two no
    // longer match.
    return CHeadNoteEdit::RowTexts(m_props.Layout().m_headNotes.at(static_cast<std::size_t>(nIndex)));
}

std::string CHeadNoteList::ClipboardText(const std::vector<int>& indexes) const
{
    return CHeadNoteEdit::ClipboardText(m_props.Layout(), indexes);
}

int CHeadNoteList::PasteRecords(const std::string& text)
{
    return CHeadNoteEdit::Paste(m_props.Layout(), text);
}

void CHeadNoteList::ApplyDefaults()
{
    CHeadNoteEdit::ApplyDefaults(m_props.Doc(), m_props.Layout());
}

bool CHeadNoteList::CanDeleteRecord(int nIndex) const
{
    return CHeadNoteEdit::CanDelete(m_props.Layout(), nIndex);
}

void CHeadNoteList::DeleteRecord(int nIndex)
{
    CHeadNoteEdit::Delete(m_props.Layout(), nIndex);
}

bool CHeadNoteList::EditRecord(int nIndex, bool bNew)
{
    // Takes the document as well as the layout, which the column-head dialog does without.
    CHeadNoteEditDlg dlg(m_props.Doc(), m_props.Layout(), nIndex, bNew, window());
    return dlg.exec() == QDialog::Accepted;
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
