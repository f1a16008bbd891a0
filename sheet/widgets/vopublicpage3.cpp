/*
 * Shows the column-head blocks of the shared working layout as a list page. CTopWordList answers
 * the hooks of CLayoutRecordList and passes each change to CTopWordEdit, which works on the layout
 * in CLayoutProperties, so no record is kept here. The page initialises the list before it fills
 * the rows.
 */
#include "sheet/widgets/vopublicpage3.h"

#include "sheet/layoutproperties.h"
#include "sheet/topwordedit.h"
#include "sheet/widgets/topwordeditdlg.h"
#include "ui/widgets/vodlg.h"

#include <QVBoxLayout>

CTopWordList::CTopWordList(CLayoutProperties& props, QWidget* pParent)
    : CLayoutRecordList(props, CTopWordEdit::kClipboardFormat, pParent)
{
    CVoDlg::SetControlId(this, kControlId);
    SetColumns({"栏名", "左上角(栏,行)", "右下角(栏,行)"}, {250, 100, 100});
}

Qt::Alignment CTopWordList::GetColumnFormat(int nColumn)
{
    // The name in column 0 reads as text; the two corner columns hold pairs such as column and row
    // and are centred.
    return nColumn == 0 ? Qt::AlignLeft : Qt::AlignHCenter;
}

int CTopWordList::RecordCount() const
{
    return static_cast<int>(m_props.Layout().m_topWords.size());
}

std::vector<std::string> CTopWordList::RowTexts(int nIndex) const
{
    // A row index is the block's index in the layout; at() throws std::out_of_range for one
    // outside, a negative one included.
    return CTopWordEdit::RowTexts(m_props.Layout().m_topWords.at(static_cast<std::size_t>(nIndex)));
}

std::string CTopWordList::ClipboardText(const std::vector<int>& indexes) const
{
    return CTopWordEdit::ClipboardText(m_props.Layout(), indexes);
}

int CTopWordList::PasteRecords(const std::string& text)
{
    return CTopWordEdit::Paste(m_props.Layout(), text);
}

void CTopWordList::ApplyDefaults()
{
    CTopWordEdit::ApplyDefaults(m_props.Doc(), m_props.Layout());
}

void CTopWordList::DeleteRecord(int nIndex)
{
    CTopWordEdit::Delete(m_props.Layout(), nIndex);
}

bool CTopWordList::EditRecord(int nIndex, bool bNew)
{
    CTopWordEditDlg dlg(m_props.Layout(), nIndex, bNew, window());
    // False for anything but Accepted, so a cancelled dialog does not count as an edit.
    return dlg.exec() == QDialog::Accepted;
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
