#include "cash/xmmodule.h"

#include "admin/rootapp.h"
#include "cash/voxmdoc1.h"
#include "cash/voxmdoc2.h"
#include "cash/voxmdoc4.h"
#include "cash/xmfetch.h"
#include "cash/xmschema.h"
#include "foundation/dbset.h"
#include "foundation/formulavar.h"
#include "ledger/ledgermodule.h"
#include "ledger/periods/yearcarry.h"
#include "platform/db/database.h"
#include "sheet/printsetup.h"
#include "sheet/supersededdefaults.h"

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

// The print widths of the entry sheets' plain layouts (key "0"): by account
// day, summary, debit, credit and mark; by date summary, account, debit,
// credit and mark.
const std::vector<int> kByAccountWidths{3, 44, 14, 14, 4};
const std::vector<int> kByDateWidths{28, 28, 14, 14, 4};

template <class Doc> std::vector<CFormulaItem> NewLayoutColumns(int entry)
{
    Doc doc;
    doc.m_entry.m_nEntry = entry;
    CFormStruct layout;
    doc.DefaultColumns(layout);
    return layout.m_formulas;
}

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
        s.FieldWidths = kByAccountWidths;
        break;
    case 121:
        s.FieldWidths = kByDateWidths;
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

void ReplaceSupersededDefaults(Database& db)
{
    // Older programs gave the dates of the statement, the thirteen-digit
    // amounts of the entry sheets and the summary beside quantities less
    // room, and the statement a portrait page. A page set-up confirmed
    // unchanged stored the sheet's column widths of then.
    static const SupersededPrintSetup setups[] = {
        {CVoxmDoc1::kTemplate, "0", {3, 50, 12, 12, 4}, kByAccountWidths},
        {CVoxmDoc1::kTemplate, "1", {2, 30, 10, 10, 12, 12, 4}, {2, 26, 10, 10, 14, 14, 4}},
        {CVoxmDoc1::kTemplate, "2", {2, 30, 10, 10, 12, 12, 4}, {2, 26, 10, 10, 14, 14, 4}},
        {CVoxmDoc2::kTemplate, "0", {30, 40, 12, 12, 4}, kByDateWidths},
        {CVoxmDoc2::kTemplate, "1", {30, 30, 10, 10, 12, 12, 6}, {30, 30, 10, 10, 14, 14, 6}},
        {CVoxmDoc4::kTemplate, "", {}, {}, true},
        {CVoxmDoc4::kTemplate, "", {8, 30, 12, 8, 30, 12}, {10, 30, 12, 10, 30, 12}, true},
    };
    static const SupersededColumns layouts[] = {
        {CVoxmDoc1::kTemplate,
         NewLayoutColumns<CVoxmDoc1>,
         {{CVoxmDoc1::kSummary, 3040}, {CJournalDoc::kDebit, 1214}, {CJournalDoc::kCredit, 1214}}},
        {CVoxmDoc2::kTemplate,
         NewLayoutColumns<CVoxmDoc2>,
         {{CJournalDoc::kDebit, 1214}, {CJournalDoc::kCredit, 1214}}},
        {CVoxmDoc4::kTemplate, NewLayoutColumns<CVoxmDoc4>, {{2, 808}, {4, 808}}},
    };
    ::ReplaceSupersededDefaults(db, setups, layouts);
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
