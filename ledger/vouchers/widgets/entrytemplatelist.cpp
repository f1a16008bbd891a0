/*
 * Fills the list with the year file's entry templates and carries out the commands on them. Fill
 * loads m_templates and the rows together, so a row index serves as an index into the array, and a
 * handler that changes the directory refills both before it selects a row. Adding and changing go
 * through CTemplateEditDlg, while deleting and pasting run inside Change. IsCommandEnabled ties
 * the commands to the edit flag, the run mode and the number of selected rows.
 */
#include "ledger/vouchers/widgets/entrytemplatelist.h"

#include "ledger/vouchers/entrytemplateedit.h"
#include "ledger/vouchers/widgets/templateeditdlg.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vodlg.h"

#include <QMenu>

using namespace vo::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CEntryTemplateList::CEntryTemplateList(QWidget* parent) : CYearFileList(parent) {}

void CEntryTemplateList::Fill()
{
    // Array and rows are emptied before the database test, so without a database no old row or
    // record stays behind.
    m_templates.clear();
    clear();
    if (m_pDatabase == nullptr)
        return;
    m_templates.LoadAll(*m_pDatabase);
    for (const CAutDirRec& t : m_templates)
        InsertRow({Q(t.N), Q(t.NA), QString::number(t.bz)}, 0);
}

void CEntryTemplateList::SelectNumber(const std::string& number)
{
    if (m_templates.empty())
        return;
    clearSelection();
    SelectItem(FindTemplateDirIndex(number, m_templates));
}

void CEntryTemplateList::OnNew()
{
    // The first selected row is the pattern for the new template. With none selected the last
    // record is used, so of three templates the third; an empty list gives a blank record.
    const int selected = GetFirstSelectedItem();
    CAutDirRec current;
    if (selected >= 0 && selected < static_cast<int>(m_templates.size()))
        current = m_templates[selected];
    else if (!m_templates.empty())
        current = m_templates.back();
    // Adding goes on until the dialog is cancelled.
    for (;;) {
        CTemplateEditDlg dlg(m_pDatabase, current, true, window());
        if (dlg.exec() != QDialog::Accepted)
            break;
        Fill();
        SelectNumber(dlg.Record().N);
        // The next round starts from the record just accepted, not from the row selected at the
        // start.
        current = dlg.Record();
        Changed();
    }
    if (selected < 0)
        Changed();
}

void CEntryTemplateList::OnOpen()
{
    if (m_bRunMode && m_onChoose)
        m_onChoose();
    else
        OnModify();
}

void CEntryTemplateList::OnModify()
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.size() != 1 || selected.front() >= static_cast<int>(m_templates.size()))
        return;
    const CAutDirRec current = m_templates[selected.front()];
    CTemplateEditDlg dlg(m_pDatabase, current, false, window());
    // An accepted dialog whose record equals the old one counts as no change: no refill and no
    // call of Changed.
    if (dlg.exec() != QDialog::Accepted || dlg.Record() == current)
        return;
    Fill();
    SelectNumber(dlg.Record().N);
    Changed();
}

void CEntryTemplateList::OnDelete()
{
    // The numbers are collected first, because Fill clears the rows they are read from.
    std::vector<std::string> numbers;
    for (const QString& n : SelectedTexts())
        numbers.push_back(n.toStdString());
    if (numbers.empty())
        return;
    Change([&] { DeleteTemplates(*m_pDatabase, numbers); });
    Fill();
    // With no row left, m_onEmptied takes the place of the selection and of Changed.
    if (GetItemCount() == 0) {
        if (m_onEmptied)
            m_onEmptied();
        return;
    }
    clearSelection();
    SelectItem(std::min(static_cast<int>(numbers.size()), GetItemCount() - 1));
    Changed();
}

void CEntryTemplateList::OnPaste()
{
    const std::vector<std::string> numbers = PastedRows();
    // Declared out here so that a database placed in it lives until PasteTemplates has read from
    // source. No pasted rows means no source, and the return below then also keeps numbers.back()
    // from running on an empty vector.
    std::unique_ptr<vo::db::Database> opened;
    vo::db::Database* source = numbers.empty() ? nullptr : PasteSource(opened);
    if (!source)
        return;
    Change([&] { PasteTemplates(*m_pDatabase, *source, GetPasteSource().toStdString(), numbers); });
    Fill();
    SelectNumber(numbers.back());
    Changed();
}

void CEntryTemplateList::InitPopupMenu(QMenu& menu)
{
    CYearFileList::InitPopupMenu(menu);
    if (!m_bRunMode)
        return;
    // The item is found by the command number in its data, so its place and text in the base menu
    // don't matter.
    for (QAction* action : menu.actions())
        if (action->data().toInt() == ID_LIST_OPEN)
            action->setText(QStringLiteral("利用模板生成凭证(&O)"));
}

bool CEntryTemplateList::IsCommandEnabled(int nId)
{
    const int n = static_cast<int>(GetSelectedIndexes().size());
    switch (nId) {
    case ID_LIST_NEW:
        return m_bMayEdit;
    case ID_LIST_OPEN:
        // Run mode opens a row without the edit flag, since OnOpen then hands it to m_onChoose if
        // that is set.
        return n == 1 && (m_bMayEdit || m_bRunMode);
    case ID_LIST_MODIFY:
        return m_bMayEdit && n == 1;
    case ID_LIST_DELETE:
        return m_bMayEdit && n >= 1;
    case ID_EDIT_PASTE:
        return m_bMayEdit;
    default:
        return CYearFileList::IsCommandEnabled(nId);
    }
}

int CEntryTemplateList::GetListNumber()
{
    return 524;
}

void CEntryTemplateList::GetIcons(QList<QIcon>& icons)
{
    icons << CVoDlg::ResourceIcon(600);
}
