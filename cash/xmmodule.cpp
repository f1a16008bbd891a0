#include "cash/xmmodule.h"

#include "admin/rootapp.h"
#include "cash/xmfetch.h"
#include "cash/xmschema.h"
#include "foundation/dbset.h"
#include "foundation/formulavar.h"
#include "ledger/ledgermodule.h"
#include "ledger/periods/yearcarry.h"
#include "platform/db/database.h"
#include "sheet/printsetup.h"

#include <utility>

using vo::db::Database;
using vo::db::Value;

namespace xm {

namespace {

const vo::module::Right kFunctions[] = {
    {"01", "会计账簿"}, {"06", "账簿余额及发生额表"}, {"07", "账簿记录搜索"},
    {"08", "计算利息"}, {"09", "账户查询、打印"},     {"11", "账户设置"},
    {"12", "年初账户余额"}, {"13", "数据录入"},       {"14", "余额调节"},
};

const char* const kLogOperations[] = {"账户设置", "账户年初余额", "数据操纵"};

const vo::module::CarryEntry kCarryItems[] = {
    {100, "外币科目", "Wbt"},
    {101, "外币汇率", "Wbr"},
    {0, "单式账科目", "XM"},
    {1, "单式账账簿余额", "PX"},
};

} // namespace

void GetFunctionList(CStrArray& codes, CStrArray& names)
{
    vo::module::ListRights(kFunctions, codes, names);
}

void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names)
{
    vo::module::ListNames(kLogOperations, indexes, names);
}

void GetSetupOperations(std::vector<int>& indexes, CStrArray& names)
{
    indexes.push_back(20);
    names.emplace_back("外币账户设置");
}

void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns)
{
    if (purpose != "OPR")
        return;
    tables.emplace_back("PX");
    columns.emplace_back("opno");
}

void GetDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& s)
{
    // The books, the search, the balance table and the account list are the
    // ledger's documents over the journals: their paper is the ledger's.
    switch (layout) {
    case 120:
        // Amounts wide enough on A4 for thirteen digits, drawn smaller, and a
        // summary of forty characters.
        CPrintSetup::SetFieldWidths(s, {3, 44, 14, 14, 4});
        break;
    case 121:
        CPrintSetup::SetFieldWidths(s, {28, 28, 14, 14, 4});
        break;
    case 122:
    case 126:
    case 127:
    case 130:
        zw::GetDefaultPageSetup(layout - 20 - (layout == 130 ? 1 : 0), fieldMode, s);
        break;
    case 129:
        // Both sides of the statement, each with its dates and thirteen-digit
        // balances, across the page as the books are.
        zw::SetLandscape(s);
        break;
    default:
        break;
    }
}

void GetCarryItems(std::vector<int>& keys, CStrArray& captions, CStrArray& tables)
{
    vo::module::ListCarryItems(kCarryItems, keys, captions, tables);
}

std::vector<std::string> CarryItem(int group, int item, Database& previousYear, Database& openYear,
                                   const StatusSink& status)
{
    std::vector<std::string> failed;
    switch (group * 100 + item) {
    case 0:
        return zw::CarryForwardAccounts(0, previousYear, openYear, status);
    case 1:
        return zw::CarryForwardAccountBalances(0, previousYear, openYear, status);
    case 100:
        zw::CopyTableByKey(previousYear, openYear, "Wbt", {"WNo"}, status, failed);
        break;
    case 101:
        return zw::CarryForwardExchangeRates(previousYear, openYear, status);
    default:
        break;
    }
    return failed;
}

bool CanChangePeriod(Database& db, int /*row*/, const std::string& newDate, const std::string& oldDate)
{
    if (!TableExists(&db, "PX"))
        return true;
    return zw::PeriodHasNoRows(
        db, "Select Count(*) From PX Where Cer<>'' And ((T>=? And T<=?) Or (T>=? And T<=?))", newDate,
        oldDate, "在修改的范围内已有单式账账簿记录，修改失败!");
}

void OnPeriodChanged(Database& db, int row, const std::string& newDate, const std::string& /*oldDate*/)
{
    if (row != 1 || !TableExists(&db, "PX"))
        return;
    // A missing mark is an opening row too: Is Null, never =NULL.
    db.Execute("Update PX Set T=? Where Trim(Cer)='' Or Cer Is Null", vo::db::kFailOnError,
               std::vector<Value>{newDate});
}

void InitNewDataFile(Database& db)
{
    // The module has no formula variables of its own: its list is stored empty.
    CFormulaVarTable variables(kModuleNumber, 0);
    variables.Save(db);
    if (CRootApp* app = GetRootApp())
        app->SaveDefaultPrintSetups(db, {120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130});
}

const vo::module::Hooks kHooks = {
    .module = kModuleNumber,
    .menu = kMenuResource,
    .tabLabel = kTabLabel,
    .checkSchema = CheckCashSchema,
    .initNewDataFile = [](Database& db, int) { InitNewDataFile(db); },
    .functionList = GetFunctionList,
    .extraRights = zw::GetExtraRights,
    .linkedColumns = GetLinkedColumns,
    .defaultPageSetup = GetDefaultPageSetup,
    .carryItems = GetCarryItems,
    .carryItem = CarryItem,
    .canChangePeriod = CanChangePeriod,
    .onPeriodChanged = OnPeriodChanged,
    .evalFetchFunction = EvalFetchFunction,
    .setupOperations = GetSetupOperations,
    .logOperationNames = GetLogOperationNames,
};

} // namespace xm
