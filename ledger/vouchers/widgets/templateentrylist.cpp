/*
 * Shows the lines of one template and runs the list commands on them. Fill rebuilds m_entries and
 * the rows together in the same order, so a row index serves as an index into m_entries. The
 * changing commands follow one path: store through a dialog or Change, Fill again, select the line
 * concerned, then call Changed. An empty m_strTemplate means no template is shown, and then the
 * list stays empty and its editing commands do nothing.
 */
#include "ledger/vouchers/widgets/templateentrylist.h"

#include "ledger/vouchers/entrytemplateedit.h"
#include "ledger/vouchers/widgets/templateentrydlg.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vodlg.h"

using namespace vo::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CTemplateEntryList::CTemplateEntryList(QWidget* parent) : CYearFileList(parent) {}

void CTemplateEntryList::Fill()
{
    // Both the records and the rows are cleared before the early return, so a list without
    // database or template keeps no stale lines.
    m_entries.clear();
    clear();
    if (m_pDatabase == nullptr || m_strTemplate.empty())
        return;
    LoadTemplateEntries(m_strTemplate, m_entries, *m_pDatabase);
    // Only F equal to -1 is shown as 贷; every other value, 0 included, appears as 借.
    for (const CAutCerRec& e : m_entries)
        InsertRow({Q(e.RN), Q(e.MRY), Q(e.KNO), e.F == -1 ? QStringLiteral("贷") : QStringLiteral("借"),
                   Q(e.FML), Q(e.FMLNU)},
                  0);
}

void CTemplateEntryList::SelectLine(const std::string& lineNumber)
{
    if (m_entries.empty())
        return;
    // The old selection is dropped first, so that only the line looked up ends up selected.
    clearSelection();
    SelectItem(FindTemplateEntryIndex(lineNumber, m_entries));
}

void CTemplateEntryList::OnNew()
{
    if (m_strTemplate.empty())
        return;
    // The new line's dialog starts from the selected line, else from the last one, else from an
    // empty record.
    const int selected = GetFirstSelectedItem();
    CAutCerRec current;
    if (selected >= 0 && selected < static_cast<int>(m_entries.size()))
        current = m_entries[selected];
    else if (!m_entries.empty())
        current = m_entries.back();
    // Adding repeats until the dialog is not accepted. Each stored line becomes the starting
    // record of the next round, so a run of similar lines can be entered in sequence.
    for (;;) {
        CTemplateEntryDlg dlg(m_pDatabase, m_strTemplate, current, true, window());
        if (dlg.exec() != QDialog::Accepted)
            break;
        Fill();
        SelectLine(dlg.Record().RN);
        current = dlg.Record();
        Changed();
    }
    Changed();
}

void CTemplateEntryList::OnOpen()
{
    OnModify();
}

void CTemplateEntryList::OnModify()
{
    // Changing needs exactly one selected row; the bound check keeps the index within m_entries.
    const QList<int> selected = GetSelectedIndexes();
    if (m_strTemplate.empty() || selected.size() != 1 ||
        selected.front() >= static_cast<int>(m_entries.size()))
        return;
    const CAutCerRec current = m_entries[selected.front()];
    CTemplateEntryDlg dlg(m_pDatabase, m_strTemplate, current, false, window());
    // An accepted dialog whose record equals the old one needs no refill.
    if (dlg.exec() != QDialog::Accepted || dlg.Record() == current)
        return;
    Fill();
    SelectLine(dlg.Record().RN);
    Changed();
}

void CTemplateEntryList::OnDelete()
{
    std::vector<std::string> lines;
    for (const QString& n : SelectedTexts())
        lines.push_back(n.toStdString());
    if (lines.empty())
        return;
    Change([&] { DeleteTemplateEntries(*m_pDatabase, m_strTemplate, lines); });
    Fill();
    // The deleted rows are gone after Fill, so the selection moves to the last remaining row, if
    // there is one.
    if (GetItemCount() > 0) {
        clearSelection();
        SelectItem(GetItemCount() - 1);
    }
    Changed();
}

void CTemplateEntryList::OnPaste()
{
    // The source template's number, then its line numbers.
    std::vector<std::string> lines = m_strTemplate.empty() ? std::vector<std::string>() : PastedRows();
    // Fewer than two texts means there is no line to paste. For example, "03", "1", "2" gives
    // source template "03" and lines "1" and "2".
    if (lines.size() < 2)
        return;
    const std::string sourceTemplate = lines.front();
    lines.erase(lines.begin());
    // Lines copied in this year file come from it as they are.
    std::unique_ptr<vo::db::Database> opened;
    // opened is declared outside the lambda so that a database placed in it outlives the copying
    // in Change.
    vo::db::Database* source = PasteSource(opened, true);
    if (!source)
        return;
    Change([&] {
        PasteTemplateEntries(*m_pDatabase, m_strTemplate, *source, GetPasteSource().toStdString(),
                             sourceTemplate, lines);
    });
    Fill();
    SelectLine(lines.back());
    Changed();
}

int CTemplateEntryList::CollectSelectedTexts(QStringList& texts)
{
    // The template goes first: a paste needs to know whose lines these are.
    texts = SelectedTexts();
    if (texts.isEmpty() || m_strTemplate.empty())
        return 0;
    texts.prepend(Q(m_strTemplate));
    // The count includes the template's number: two selected lines give 3.
    return static_cast<int>(texts.size());
}

bool CTemplateEntryList::IsCommandEnabled(int nId)
{
    const int n = static_cast<int>(GetSelectedIndexes().size());
    const bool shown = !m_strTemplate.empty();
    switch (nId) {
    case ID_LIST_NEW:
        return shown && m_bMayEdit;
    case ID_LIST_OPEN:
    case ID_LIST_MODIFY:
        return shown && n == 1 && m_bMayEdit;
    // Deleting and pasting lines change the template as much as the buttons do.
    case ID_LIST_DELETE:
        return shown && n >= 1 && m_bMayEdit;
    case ID_EDIT_PASTE:
        return shown && m_bMayEdit;
    default:
        return CYearFileList::IsCommandEnabled(nId);
    }
}

int CTemplateEntryList::GetListNumber()
{
    return 525;
}

void CTemplateEntryList::GetIcons(QList<QIcon>& icons)
{
    icons << CVoDlg::ResourceIcon(609);
}
