/*
 * Lists the entry types of the year file and runs the commands on them, including two checks of
 * the selected types. Fill loads m_types and the rows together, so the two share their indexes;
 * adding, changing, deleting and pasting refill both, then restore a selection and call Changed.
 * Copying and the checks work from SelectedTypes, which rebuilds the types from the row texts.
 * OnCommand takes the two check commands itself and leaves the others to the base class.
 */
#include "ledger/vouchers/widgets/entrytypelist.h"

#include "foundation/clipboard.h"
#include "ledger/vouchers/entrytypeedit.h"
#include "ledger/vouchers/widgets/entrytypeeditdlg.h"
#include "platform/db/database.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vodlg.h"
#include "ui/widgets/waitpopup.h"

#include <QMenu>

using namespace vo::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CEntryTypeList::CEntryTypeList(QWidget* parent) : CYearFileList(parent) {}

void CEntryTypeList::Fill()
{
    m_types.clear();
    clear();
    if (m_pDatabase == nullptr)
        return;
    LoadFlxzList(m_types, *m_pDatabase);
    for (const CFlxzRec& type : m_types) {
        QStringList row;
        for (const std::string& text : FlxzRowTexts(type))
            row << Q(text);
        InsertRow(row, type.Use0 == CFlxzRec::kFetch ? 1 : 0);
    }
}

void CEntryTypeList::SelectCode(const std::string& code)
{
    clearSelection();
    FindAndSelect(Q(code), false);
}

CFlxzArray CEntryTypeList::SelectedTypes() const
{
    CFlxzArray types;
    for (int i : GetSelectedIndexes()) {
        std::vector<std::string> texts;
        // Covers the five columns that CEntryTypeDlg sets. A column added there must be read here
        // as well, or copying and both checks would go without its text.
        for (int c = 0; c < 5; ++c)
            texts.push_back(GetItemText(i, c).toStdString());
        types.push_back(FlxzFromRowTexts(texts));
    }
    return types;
}

bool CEntryTypeList::OnCommand(int nId)
{
    switch (nId) {
    case ID_CHECK_VOUCHERS:
        CheckVouchers();
        return true;
    case ID_CHECK_UNIQUENESS:
        CheckUniqueness();
        return true;
    default:
        return CYearFileList::OnCommand(nId);
    }
}

void CEntryTypeList::OnNew()
{
    // Adding goes on until the dialog is cancelled, each time with the
    // texts of the type just added under a new code.
    CFlxzRec proposal;
    for (;;) {
        CEntryTypeEditDlg dlg(true, {}, m_pDatabase, window(), proposal);
        if (dlg.exec() != QDialog::Accepted)
            break;
        proposal = dlg.Record();
        Fill();
        SelectCode(proposal.KNO);
        Changed();
    }
}

void CEntryTypeList::OnOpen()
{
    OnModify();
}

void CEntryTypeList::OnModify()
{
    const int selected = GetFirstSelectedItem();
    if (selected < 0 || selected >= static_cast<int>(m_types.size()))
        return;
    // Only the code is passed on; the dialog loads the type itself from the database.
    CEntryTypeEditDlg dlg(false, m_types[selected].KNO, m_pDatabase, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    Fill();
    // The row is looked up by the code in the stored record, since the dialog may have changed it
    // and the refill may have moved the row.
    SelectCode(dlg.Record().KNO);
    Changed();
}

void CEntryTypeList::OnDelete()
{
    const int selected = GetFirstSelectedItem();
    if (selected < 0 || selected >= static_cast<int>(m_types.size()) || !MayEditEntryTypes())
        return;
    // The code is read from m_types inside the call, so this has to come before Fill, which clears
    // the array.
    Change([&] { DeleteFlxz(m_types[selected].KNO, *m_pDatabase); });
    Fill();
    if (GetItemCount() > 0) {
        clearSelection();
        // Selects the row that moved into the gap, or the new last one: deleting index 1 of five
        // rows selects 1 again, deleting index 4 leaves four rows and selects 3.
        SelectItem(std::min(selected, GetItemCount() - 1));
    }
    Changed();
}

void CEntryTypeList::OnCopy()
{
    const CFlxzArray types = SelectedTypes();
    // With nothing selected the clipboard keeps its contents.
    if (!types.empty())
        SetClipboardText(FlxzClipboardText(types), GetListNumber());
}

void CEntryTypeList::OnPaste()
{
    std::string text;
    if (m_pDatabase == nullptr || !GetClipboardText(text, GetListNumber()))
        return;
    // Declared outside the call because the codes are needed after the refill, to select the
    // pasted types.
    std::vector<std::string> codes;
    Change([&] { codes = PasteEntryTypes(*m_pDatabase, text); });
    Fill();
    QStringList texts;
    for (const std::string& code : codes)
        texts << Q(code);
    SelectTexts(texts);
    Changed();
}

void CEntryTypeList::CheckVouchers()
{
    const CFlxzArray types = SelectedTypes();
    if (types.empty() || m_pDatabase == nullptr)
        return;
    CWaitPopup wait;
    FlxzCheckResult result = FlxzCheckResult::Correct;
    try {
        result = CheckVouchersAgainstTypes(
            *m_pDatabase, types, [&](const CVoucherHead& head, const CFlxzRec& type) {
                // The wait popup is hidden before a question is asked. The callback returns true
                // only for a Yes.
                wait.Hide();
                return VoMessageBox(this, Q(FlxzBreachText(head, type)), MsgIcon::Question,
                                    MsgButtons::YesNo) == MB_RESULT_YES;
            });
    } catch (const vo::db::DbError& e) {
        wait.Hide();
        ShowDbError(this, e);
        return;
    }
    wait.Hide();
    // A check that ends as Stopped gets no closing message.
    if (result != FlxzCheckResult::Stopped)
        VoMessageBox(this, Q(FlxzCheckDoneText(result)), MsgIcon::Information);
}

void CEntryTypeList::CheckUniqueness()
{
    std::string message;
    // The message is shown for either result; the return value only picks the icon.
    const bool unique = CheckFlxzUniqueness(SelectedTypes(), message);
    VoMessageBox(this, Q(message), unique ? MsgIcon::Information : MsgIcon::Error);
}

void CEntryTypeList::InitPopupMenu(QMenu& menu)
{
    // Puts the two checks in the place of the cut command. With cut at position 3, the checks go
    // in at 3 and 4 and the separator before the action then at 5; if there is none, value gives
    // null and Qt appends the separator at the end. A menu without cut stays unchanged.
    const QList<QAction*> actions = menu.actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (actions[i]->data().toInt() != ID_EDIT_CUT)
            continue;
        menu.removeAction(actions[i]);
        InsertMenuCommand(menu, i, ID_CHECK_VOUCHERS, QStringLiteral("检测凭证"));
        InsertMenuCommand(menu, i + 1, ID_CHECK_UNIQUENESS, QStringLiteral("唯一性检测"));
        menu.insertSeparator(menu.actions().value(i + 2));
        return;
    }
}

bool CEntryTypeList::IsCommandEnabled(int nId)
{
    const int n = static_cast<int>(GetSelectedIndexes().size());
    switch (nId) {
    case ID_LIST_NEW:
        return MayEditEntryTypes();
    case ID_LIST_OPEN:
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
        // OnModify and OnDelete work on the first selected row alone, so exactly one must be
        // selected.
        return n == 1 && MayEditEntryTypes();
    // Pasting adds types as much as 新增 does.
    case ID_EDIT_PASTE:
        return MayEditEntryTypes();
    case ID_CHECK_VOUCHERS:
        return n >= 1;
    case ID_CHECK_UNIQUENESS:
        // Comparing patterns with one another takes at least two types.
        return n >= 2;
    default:
        return CYearFileList::IsCommandEnabled(nId);
    }
}

int CEntryTypeList::GetListNumber()
{
    return 544;
}

void CEntryTypeList::GetIcons(QList<QIcon>& icons)
{
    icons << CVoDlg::ResourceIcon(700) << CVoDlg::ResourceIcon(701);
}
