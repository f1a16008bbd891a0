/*
 * Lists the sub-ledger accounts with their modes and lets the user add, change, delete or pick
 * one. The list widget carries out the commands and refills itself after each successful change,
 * while the dialog around it supplies the database, the columns and the buttons. m_nMode decides
 * what opening a row means: 1 picks the account and closes the dialog, otherwise the row's mode is
 * edited. The dialog sets mode and database before the first Fill, which needs both the columns
 * and the connection.
 */
#include "subledger/widgets/ykmodelistdlg.h"

#include "admin/rootapp.h"
#include "platform/db/database.h"
#include "ledger/widgets/setuphelp.h"
#include "subledger/widgets/ykmodeeditdlg.h"
#include "subledger/ykkm.h"
#include "subledger/ykmode.h"
#include "subledger/ykmodule.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vo::ui;

namespace {

constexpr int kDialog = 952;
constexpr int kListControl = 1000;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The right needed for adding, changing and deleting; picking an account in mode 1 does without
// it.
bool MayEditModes()
{
    return HasModuleRight(yk::kModuleNumber, "11");
}

} // namespace

CYkModeList::CYkModeList(QWidget* parent) : CYearFileList(parent) {}

// m_codes is filled in the order the rows are inserted, and SelectedCode uses the row number as
// its index, so the two must change together. Without a database both stay empty.
void CYkModeList::Fill()
{
    m_codes.clear();
    clear();
    if (m_pDatabase == nullptr)
        return;
    const std::vector<std::string> types = CYkKm::GetPrgTypeNames(*m_pDatabase);
    CVoDataArray rows;
    CZwSubt(1).ListSubLedgerAccounts(m_pDatabase, rows);
    for (const CVoData& row : rows) {
        CZwSubt account(1);
        // Copies only the CVoData part of the row into account, so that the CZwSubt accessors
        // below read that row's fields.
        static_cast<CVoData&>(account) = row;
        m_codes.push_back(account.Kno());
        InsertRow({Q(account.Kno()), Q(account.Na()), Q(CYkModeEdit::ModeText(account, types)),
                   Q(CYkModeEdit::SideText(account.Dlf()))},
                  0);
    }
}

void CYkModeList::SelectCode(const std::string& code)
{
    clearSelection();
    FindAndSelect(Q(code), false);
}

// With several rows selected the first one counts. An empty string means no selection or a row
// without a code, and callers test for it.
std::string CYkModeList::SelectedCode() const
{
    const int selected = GetFirstSelectedItem();
    return selected >= 0 && selected < static_cast<int>(m_codes.size()) ? m_codes[selected] : std::string();
}

void CYkModeList::OnNew()
{
    // Adding goes on until the dialog is cancelled, each time from the
    // selected row's code.
    for (;;) {
        // SelectedCode is read anew in each round. SelectCode has just moved the selection to the
        // added account, so the next dialog starts from that code.
        CYkModeEditDlg dlg(true, SelectedCode(), m_pDatabase, window());
        if (dlg.exec() != QDialog::Accepted)
            break;
        Fill();
        SelectCode(dlg.Code());
        Changed();
    }
}

void CYkModeList::OnOpen()
{
    // When picking, the choice goes to the surrounding dialog, whose OnOK loads the account; in
    // another window nothing happens.
    if (m_nMode == 1) {
        if (auto* dlg = qobject_cast<CYkModeListDlg*>(window()))
            dlg->PressOk();
        return;
    }
    OnModify();
}

void CYkModeList::OnModify()
{
    const std::string code = SelectedCode();
    if (code.empty())
        return;
    CYkModeEditDlg dlg(false, code, m_pDatabase, window());
    if (dlg.exec() != QDialog::Accepted)
        return;
    Fill();
    // The old code still finds the row, because the edit dialog keeps the account field disabled
    // in this mode.
    SelectCode(code);
    Changed();
}

void CYkModeList::OnDelete()
{
    // The row number is taken before the deletion, since Fill rebuilds the list and loses the
    // selection.
    const int selected = GetFirstSelectedItem();
    const std::string code = SelectedCode();
    if (code.empty() || !MayEditModes())
        return;
    // Stays false unless ClearSubLedgerAccount ran and reported success, in which case alone the
    // list is refilled.
    bool freed = false;
    Change([&] {
        CZwSubt account(1);
        account.Kno() = code;
        freed = account.ClearSubLedgerAccount(m_pDatabase);
    });
    if (!freed)
        return;
    Fill();
    if (GetItemCount() > 0) {
        clearSelection();
        // Selects the row that moved into the gap, or the new last row. Deleting index 1 of 5
        // selects index 1 again; deleting index 4 leaves 4 rows, and min(4, 3) selects index 3.
        SelectItem(std::min(selected, GetItemCount() - 1));
    }
    Changed();
}

void CYkModeList::InitPopupMenu(QMenu& menu)
{
    // actions() returns its own list, so removing entries from the menu does not disturb the loop.
    for (QAction* action : menu.actions()) {
        const int id = action->data().toInt();
        if (id == ID_EDIT_CUT || id == ID_EDIT_COPY || id == ID_EDIT_PASTE)
            menu.removeAction(action);
    }
}

// Opening, changing and deleting need exactly one selected row, adding needs none. The clipboard
// commands are refused here too, because taking them out of the popup menu does not cover other
// ways of calling them.
bool CYkModeList::IsCommandEnabled(int nId)
{
    const int n = static_cast<int>(GetSelectedIndexes().size());
    switch (nId) {
    case ID_LIST_NEW:
        return MayEditModes();
    case ID_LIST_OPEN:
        return n == 1 && (m_nMode == 1 || MayEditModes());
    case ID_LIST_MODIFY:
    case ID_LIST_DELETE:
        return n == 1 && MayEditModes();
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
        return false;
    default:
        return CYearFileList::IsCommandEnabled(nId);
    }
}

void CYkModeList::GetIcons(QList<QIcon>& icons)
{
    icons << CVoDlg::ResourceIcon(623);
}

// m_list is a member and also a child widget of the dialog. As a member it is destroyed before the
// QObject base deletes the remaining children, so it is not deleted twice.
CYkModeListDlg::CYkModeListDlg(int mode, const std::string& code, vo::db::Database* db, QWidget* parent)
    : CVoDlg(kDialog, parent), m_list(this), m_startCode(code)
{
    m_bEnterMovesFocus = false;
    setWindowTitle(QStringLiteral("设置核算模式"));
    m_list.m_nMode = mode;
    m_list.m_pDatabase = db;
    SetControlId(&m_list, kListControl);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(&m_list);
    QHBoxLayout* buttons = MakeListButtons(this, m_list,
                                           {{QStringLiteral("&A.新增"), kNewButton, ID_LIST_NEW},
                                            {QStringLiteral("&M.修改"), kModifyButton, ID_LIST_MODIFY},
                                            {QStringLiteral("&D.删除"), kDeleteButton, ID_LIST_DELETE},
                                            {QStringLiteral("&O.打开"), kOpenButton, ID_LIST_OPEN}});
    auto* close = MakeDlgButton(this, QStringLiteral("&X.关闭"), kCloseButton);
    BindCancel(close);
    buttons->addWidget(close);
    pLayout->addLayout(buttons);
    resize(540, 320);
}

CYkModeListDlg::~CYkModeListDlg() = default;

void CYkModeListDlg::Run(vo::db::Database& db)
{
    CYkModeListDlg dlg(0, {}, &db);
    dlg.exec();
}

bool CYkModeListDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    m_list.InitList();
    m_list.AddExtendedStyle(CVoListCtrl::LVS_EX_GRIDLINES | CVoListCtrl::LVS_EX_FULLROWSELECT);
    // The four columns match the order of the texts that Fill inserts, so a change to one needs
    // the same change in the other.
    m_list.SetColumns({QStringLiteral("会计科目"), QStringLiteral("名称"), QStringLiteral("核算方式"),
                       QStringLiteral("余额方向")},
                      {90, 180, 160, 60});
    try {
        m_list.Fill();
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    // The start code can be selected only once Fill has created the rows.
    if (!m_startCode.empty())
        m_list.SelectCode(m_startCode);
    return true;
}

// In mode 0 OK edits the selected row and leaves the dialog open. Otherwise it accepts the dialog,
// but only after the selected account has been loaded.
void CYkModeListDlg::OnOK()
{
    if (m_list.m_nMode == 0) {
        if (m_list.IsCommandAvailable(ID_LIST_MODIFY))
            m_list.OnCommand(ID_LIST_MODIFY);
        return;
    }
    if (!m_list.IsCommandAvailable(ID_LIST_OPEN))
        return;
    CZwSubt account(1);
    if (!account.LoadSubLedgerAccount(m_list.SelectedCode(), m_list.m_pDatabase))
        return;
    // Set only after a successful load and before the dialog closes, so an accepted dialog holds a
    // complete account.
    m_account = account;
    CVoDlg::OnOK();
}
