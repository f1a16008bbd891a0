/*
 * Decides when each set-up command is enabled and runs it, all driven by one static table of ids,
 * menu texts and rights. The constructor registers a handler and an update routine for each row,
 * and both go through IsEnabled, so the menu state and the execution follow the same rule. Modules
 * supply their dialogs through SetDialog, keyed by command id; only the variable table is edited
 * here. The menu builders filter the same table, so its row order is also the menu order.
 */
#include "shell/widgets/setupcommands.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/formulavar.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "ui/widgets/variabletabledlg.h"

#include <algorithm>

namespace {

// Returns a pointer into the static table, which lives as long as the program, or null for an id
// that has no row.
const SetupCommand* Find(int id)
{
    const auto& all = CSetupCommands::Commands();
    const auto it = std::find_if(all.begin(), all.end(), [id](const SetupCommand& c) { return c.id == id; });
    return it == all.end() ? nullptr : &*it;
}

// Relies on the sub-ledger ids forming one block, 43802 to 43815. A new command numbered inside it
// leaves the settings menus and appears in the sub-ledger popup.
bool IsSubLedgerCommand(int id)
{
    return id >= setupcmd::SubLedgerProjects && id <= setupcmd::SubLedgerReported;
}

} // namespace

// The tests run from general to specific: an unknown id or a closed year file refuses, then an
// open document window where the row forbids one. A row without a right is then allowed to
// everybody, but only after those tests.
bool IsSetupCommandAllowed(CRootApp& app, int id)
{
    const SetupCommand* command = Find(id);
    if (!command || !app.YearFile().IsOpen())
        return false;
    if (command->noDocument && app.HasOpenDocumentWindow())
        return false;
    if (!command->right || !*command->right)
        return true;
    // The table holds only a sub-code such as "26" for these rows, so it is expanded for module 1,
    // while "0112" is passed on as it stands.
    const std::string code = command->moduleRight ? ModuleRightCode(1, command->right) : command->right;
    // The administrator closes months too.
    if (id == setupcmd::MonthClose)
        return app.IsAdministratorOrHasRight(code);
    return app.HasRight(code);
}

CSetupCommands::CSetupCommands(CRootApp& app) : m_app(app)
{
    for (const auto& c : Commands()) {
        // The id is copied into both lambdas because they outlive the loop.
        const int id = c.id;
        AddCommand(id, [this, id] { Handle(id); });
        AddUpdate(id, [this, id](vo::fw::CommandState& state) { state.Enable(IsEnabled(id)); });
    }
}

CSetupCommands::~CSetupCommands() = default;

const std::vector<SetupCommand>& CSetupCommands::Commands()
{
    static const std::vector<SetupCommand> commands = {
        {setupcmd::Currencies, "外币科目设置...", "0002", false, false},
        {setupcmd::Accounts, "会计科目(&S)...", nullptr, false, false},
        {setupcmd::OpeningBalances, "年初科目余额...", "0112", false, false},
        {setupcmd::VoucherCategories, "凭证分类设置...", "0120", false, false},
        {setupcmd::EntryTemplates, "分录模板...", "0121", false, false},
        {setupcmd::Variables, "变量表...", "0123", false, false},
        {setupcmd::MonthClose, "结账...", "0119", false, false},
        {setupcmd::GenSource, "凭证生成器的数据源文件", "26", true, true},
        {setupcmd::GenLink, "凭证生成器的数据关联", "27", true, true},
        {setupcmd::GenSelect, "选择当前在使用凭证生成器", "28", true, false},
        {setupcmd::EntryTypes, "分录类型 ...", "32", true, false},
        {setupcmd::Depreciation, "计提固定资产折旧...", "31", true, false},
        {setupcmd::CashAccounts, "设置账户...", nullptr, false, false},
        {setupcmd::CashOpeningBalances, "年初账户余额...", "0212", false, false},
        {setupcmd::PayFormats, "格式和项目 ...", "0601", false, true},
        {setupcmd::PayDepartments, "部门和员工 ...", "0602", false, true},
        {setupcmd::PayCodeLength, "员工代码长度...", "0603", false, true},
        {setupcmd::PayCopyMonth, "复制往月工资信息", "0607", false, true},
        {setupcmd::SubLedgerProjects, "项目科目 ...", nullptr, false, false},
        {setupcmd::SubLedgerUnits, "单位或部门 ...", nullptr, false, false},
        {setupcmd::SubLedgerModes, "设置核算模式 ...", nullptr, false, false},
        {setupcmd::SubLedgerOpeningByProject0, "按第一项目录入期初余额 ...", "12", true, false},
        {setupcmd::SubLedgerOpeningByProject1, "按第二项目录入期初余额 ...", "12", true, false},
        {setupcmd::SubLedgerOpeningByUnit, "按单位录入期初余额 ...", "12", true, false},
        {setupcmd::SubLedgerConvert, "将会计科目的子目项目化或单位化 ...", "40", true, false},
        {setupcmd::SubLedgerRevoke, "撤销会计科目的分项目、单位核算模式 ...", "40", true, false},
        {setupcmd::SubLedgerExport, "报出数据 ...", "41", true, true},
        {setupcmd::SubLedgerLoad, "载入报入数据 ...", "41", true, true},
        {setupcmd::SubLedgerReported, "报入数据管理 ...", "41", true, true},
    };
    return commands;
}

// Each row has one owner: 2 for the two cash commands, 6 for payroll, otherwise 1. A moduleNo
// other than 2 or 6 is treated as 1, so asking for module 5 returns the ledger's items.
std::vector<vo::fw::MenuItem> CSetupCommands::MenuItems(int moduleNo)
{
    std::vector<vo::fw::MenuItem> items;
    for (const auto& c : Commands()) {
        const bool cash = c.id == setupcmd::CashAccounts || c.id == setupcmd::CashOpeningBalances;
        if (IsSubLedgerCommand(c.id))
            continue;
        // A range test over 44101 to 44106; the bounds are the lowest and highest payroll ids, not
        // the first and last payroll rows of the table.
        const bool payroll = c.id >= setupcmd::PayCodeLength && c.id <= setupcmd::PayCopyMonth;
        const int owner = cash ? 2 : payroll ? 6 : 1;
        if (owner == (moduleNo == 2 || moduleNo == 6 ? moduleNo : 1))
            items.push_back(vo::fw::MenuItem::Command(c.id, QString::fromUtf8(c.text)));
    }
    return items;
}

std::vector<vo::fw::MenuItem> CSetupCommands::SubLedgerMenuItems()
{
    std::vector<vo::fw::MenuItem> items;
    for (const auto& c : Commands())
        if (IsSubLedgerCommand(c.id))
            items.push_back(vo::fw::MenuItem::Command(c.id, QString::fromUtf8(c.text)));
    return items;
}

// A second call for the same id replaces both entries, so leaving out available also removes a
// condition set earlier.
void CSetupCommands::SetDialog(int id, DialogRunner runner, Availability available)
{
    m_dialogs[id] = std::move(runner);
    m_available[id] = std::move(available);
}

bool CSetupCommands::IsEnabled(int id) const
{
    // Variables needs no runner because Handle edits it directly.
    const bool handled = id == setupcmd::Variables || m_dialogs.count(id) > 0;
    if (!handled || !IsSetupCommandAllowed(m_app, id))
        return false;
    const auto it = m_available.find(id);
    vo::db::Database* db = m_app.GetYearDatabase();
    // A missing or empty condition counts as fulfilled; a real one is asked only when there is a
    // year database to pass to it.
    return it == m_available.end() || !it->second || (db != nullptr && it->second(*db));
}

void CSetupCommands::Handle(int id)
{
    // Tested again at execution, since the state may have changed after the menu was last updated.
    if (!IsEnabled(id))
        return;
    vo::db::Database* db = m_app.GetYearDatabase();
    if (!db)
        return;
    // Errors from the dialogs and from saving end here as a message box, so a failed command
    // returns normally to its caller.
    try {
        if (id == setupcmd::Variables) {
            EditLedgerVariables(*db, [](CFormulaVarTable& working) {
                CVariableTableDlg dlg(working);
                if (dlg.exec() != QDialog::Accepted)
                    return false;
                // The dialog's table is copied back only after OK; on cancel the false answer
                // makes EditLedgerVariables skip the save.
                working = dlg.WorkingTable();
                return true;
            });
            return;
        }
        const auto it = m_dialogs.find(id);
        if (it != m_dialogs.end() && it->second)
            it->second(*db);
    } catch (const vo::db::DbError& e) {
        vo::fw::ShowMessage(QString::fromStdString(e.UserMessage()),
                            vo::fw::msg::Ok | vo::fw::msg::IconError);
    } catch (const std::exception& e) {
        vo::fw::ShowMessage(QString::fromUtf8(e.what()), vo::fw::msg::Ok | vo::fw::msg::IconError);
    }
}

bool CSetupCommands::EditLedgerVariables(vo::db::Database& db,
                                         const std::function<bool(CFormulaVarTable& working)>& edit)
{
    // The loaded table stays untouched as the reference, and edit changes only the copy. Pressing
    // OK without a change therefore writes nothing and returns false.
    CFormulaVarTable loaded(1, 0);
    loaded.Load(db);
    CFormulaVarTable working(loaded);
    if (!edit(working) || working.IsEqual(loaded))
        return false;
    working.Save(db);
    // Logged after Save, so a save that throws leaves no entry about a change that did not happen.
    CLogEntry(1, 7, "修改分录模板变量表");
    return true;
}
