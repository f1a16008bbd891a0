#pragma once

// The set-up commands of the modules' settings menus: the rights each one
// needs and its handler. The dialogs belong to the ledger, voucher and
// voucher-generator modules; a module hands its dialog in with SetDialog when
// it is built, and until then the command stays disabled. The handler tests
// the rule again before it opens anything.

#include "platform/fw/commandtarget.h"
#include "platform/fw/resources.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CRootApp;
class CFormulaVarTable;
namespace vo::db {
class Database;
}

namespace setupcmd {
inline constexpr int Currencies = 43501;
inline constexpr int Accounts = 43502;
inline constexpr int OpeningBalances = 43503;
inline constexpr int VoucherCategories = 43504;
inline constexpr int EntryTemplates = 43505;
inline constexpr int Variables = 43119;
inline constexpr int MonthClose = 43506;
inline constexpr int GenSource = 43708;
inline constexpr int GenLink = 43709;
inline constexpr int GenSelect = 40010;
inline constexpr int EntryTypes = 43715;
inline constexpr int Depreciation = 43714;
inline constexpr int CashAccounts = 43507;
inline constexpr int CashOpeningBalances = 43508;
inline constexpr int PayCodeLength = 44101;
inline constexpr int PayFormats = 44102;
inline constexpr int PayDepartments = 44103;
inline constexpr int PayCopyMonth = 44106;
// The project and unit sub-ledgers' popup "分项目、单位核算".
inline constexpr int SubLedgerProjects = 43802;
inline constexpr int SubLedgerUnits = 43803;
inline constexpr int SubLedgerModes = 43804;
inline constexpr int SubLedgerOpeningByProject0 = 43808;
inline constexpr int SubLedgerOpeningByProject1 = 43809;
inline constexpr int SubLedgerOpeningByUnit = 43810;
inline constexpr int SubLedgerConvert = 43811;
inline constexpr int SubLedgerRevoke = 43812;
inline constexpr int SubLedgerExport = 43813;
inline constexpr int SubLedgerLoad = 43814;
inline constexpr int SubLedgerReported = 43815;
} // namespace setupcmd

struct SetupCommand {
    int id;
    const char* text;
    // The right: a full code ("0112"), a ledger sub-code ("26", module 1) or
    // nothing (always).
    const char* right;
    bool moduleRight;
    bool noDocument;
};

// Whether the logged-in operator may use the set-up command now.
bool IsSetupCommandAllowed(CRootApp& app, int id);

class CSetupCommands : public vo::fw::CommandTarget {
public:
    using DialogRunner = std::function<void(vo::db::Database& yearDb)>;

    explicit CSetupCommands(CRootApp& app);
    ~CSetupCommands() override;

    static const std::vector<SetupCommand>& Commands();
    // The items of the settings menus: the ledger's (module 1), the cash
    // journals' (module 2) and payroll's (module 6).
    static std::vector<vo::fw::MenuItem> MenuItems(int moduleNo);
    // The items of the sub-ledgers' popup "分项目、单位核算".
    static std::vector<vo::fw::MenuItem> SubLedgerMenuItems();

    // The module that owns the command's dialog runs it modally on the year
    // database; without one the command is disabled. available, when given,
    // says whether the open year file holds what the dialog works on.
    using Availability = std::function<bool(vo::db::Database& yearDb)>;
    void SetDialog(int id, DialogRunner runner, Availability available = {});
    bool IsEnabled(int id) const;

    // The ledger's formula variables: saves and logs only a changed table.
    // edit runs the dialog on the table and answers whether it ended with OK.
    static bool EditLedgerVariables(vo::db::Database& db,
                                    const std::function<bool(CFormulaVarTable& working)>& edit);

private:
    void Handle(int id);

    CRootApp& m_app;
    std::map<int, DialogRunner> m_dialogs;
    std::map<int, Availability> m_available;
};
