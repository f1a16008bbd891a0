/*
 * Answers the application's questions about the general ledger from fixed tables and small
 * functions, which kHooks at the end gathers into one structure. List answers go into parallel
 * arrays, where one position in each belongs to the same entry, so every push to one needs its
 * push to the other. Carry keys listed by GetCarryItems come back to CarryItem split into group
 * and item. Rights registered through AddExtraRight are the one piece of state kept here, and
 * GetExtraRights reads them back. The remaining functions work on the page setup, variable table
 * or database they are handed.
 */
#include "ledger/ledgermodule.h"

#include "admin/rootapp.h"
#include "foundation/dbset.h"
#include "foundation/formulavar.h"
#include "ledger/interface/stdledger.h"
#include "ledger/ledgerfetch.h"
#include "ledger/ledgerschema.h"
#include "ledger/periods/yearcarry.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "platform/text/number.h"
#include "sheet/printsetup.h"

#include <utility>

using vo::db::Database;
using vo::db::Value;

namespace zw {

namespace {

// In the order the rights list shows them.
const vo::module::Right kFunctions[] = {
    {"01", "会计账簿"},
    {"06", "账簿余额及发生额表"},
    {"07", "分类账记录搜索"},
    {"08", "利息表计算"},
    {"09", "会计科目查询、打印"},
    {"11", "会计科目设置"},
    {"12", "年初会计科目余额"},
    {"14", "凭证查询"},
    {"15", "凭证汇总"},
    {"16", "凭证制作"},
    {"17", "凭证复核登账"},
    {"18", "取消凭证复核"},
    {"19", "结账"},
    {"20", "凭证分类设置"},
    {"32", "分录类型"},
    {"21", "凭证分录模板引用"},
    {"22", "凭证分录模板设置"},
    {"23", "分录模板变量表"},
    {"24", "结转汇兑损益"},
    {"25", "用凭证生成器生成凭证"},
    {"26", "设置凭证生成器的数据源文件"},
    {"27", "设置凭证生成器的数据关联"},
    {"28", "选择在使用凭证生成器"},
    {"29", "固定资产卡片查询"},
    {"30", "固定资产卡片编辑"},
    {"31", "计提固定资产折旧"},
};

// An entry has no number of its own but its position, and the log's operation codes rest on that.
// Append new names at the end; one inserted in the middle would put later operations under another
// name in logs already written.
const char* const kLogOperations[] = {
    "会计科目设置",
    "会计科目年初余额",
    "凭证分类设置",
    "分录模板",
    "结账",
    "记账凭证操作",
    "结转汇兑损益",
    "分录模板变量表",
    "用凭证生成器生成凭证",
    "设置凭证生成器的数据源文件",
    "设置凭证生成器的数据关联",
    "选择在使用凭证生成器",
    "导入标准接口数据",
    "导出标准接口数据",
};

// Each key is group x 100 + item and needs a matching case in CarryItem: 101 is group 1, item 1. A
// key without a case would carry nothing and still return an empty failure list.
const vo::module::CarryEntry kCarryItems[] = {
    {100, "外币科目", "Wbt"},      {101, "外币汇率", "Wbr"},        {0, "会计科目", "Subt"},
    {1, "会计凭证类别", "CerCls"}, {2, "分录类型", "Flxz"},         {3, "会计分录模板", "AutDir AutCer"},
    {4, "会计账余额", "P0"},       {5, "凭证生成器", "PzMakerKno"}, {6, "固定资产", "Ast"},
};

// The fonts in nOrd order: title, page head, body text, page foot.
enum { kHeadFont = 1, kTextFont = 2, kTailFont = 3 };

// The narrow form has 8 columns adding up to 88, the wide one 14 adding up to 156, hence the
// smaller body font of the wide form. Its head and foot fonts are set as well, while the narrow
// form keeps those it was given.
void SetBookLayout(CPrintSetup& s, bool narrow)
{
    s.PageBottom = 150;
    s.PageRow = 22;
    if (narrow) {
        s.Fonts[kTextFont].height = -14;
        CPrintSetup::SetFieldWidths(s, {3, 3, 4, 40, 12, 12, 2, 12});
    } else {
        s.Fonts[kHeadFont].height = -12;
        s.Fonts[kTextFont].height = -10;
        s.Fonts[kTailFont].height = -12;
        CPrintSetup::SetFieldWidths(s, {3, 3, 4, 36, 12, 12, 12, 12, 12, 12, 2, 12, 12, 12});
    }
}

} // namespace

void GetFunctionList(CStrArray& codes, CStrArray& names)
{
    vo::module::ListRights(kFunctions, codes, names);
}

namespace {

// Held inside the function so that the list is built at the first call, even if that call comes
// from the start-up code of another module. The reference lets AddExtraRight append to the very
// list that GetExtraRights reads.
std::vector<std::pair<std::string, std::string>>& AddedRights()
{
    static std::vector<std::pair<std::string, std::string>> rights;
    return rights;
}

} // namespace

void GetExtraRights(CStrArray& codes, CStrArray& names)
{
    codes.emplace_back("0002");
    names.emplace_back("外币账户设置");
    for (const auto& [code, name] : AddedRights()) {
        codes.push_back(code);
        names.push_back(name);
    }
}

void AddExtraRight(const std::string& code, const std::string& name)
{
    // The first registration of a code wins: a later call with the same code is ignored even if
    // its name differs.
    for (const auto& added : AddedRights())
        if (added.first == code)
            return;
    AddedRights().emplace_back(code, name);
}

void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names)
{
    vo::module::ListNames(kLogOperations, indexes, names);
}

void GetSetupOperations(std::vector<int>& indexes, CStrArray& names)
{
    indexes.push_back(20);
    names.emplace_back("外币账户设置");
    indexes.push_back(21);
    names.emplace_back("变量表");
}

void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns)
{
    if (purpose != "OPR")
        return;
    // Only the first element spells out std::pair; the type of the list is deduced from it, and
    // the bare braces after it could not supply one.
    for (const auto& [table, column] : {std::pair{"cerdir", "opp"}, {"cerdir", "opn"}, {"P0", "opno"}}) {
        tables.emplace_back(table);
        columns.emplace_back(column);
    }
}

void SetLandscape(CPrintSetup& s)
{
    // Lengths are in tenths of a millimetre: 2970 by 2100 is a sheet 297 mm wide and 210 mm high.
    s.PageWidth = 2970;
    s.PageLength = 2100;
    s.PageCopies = 0;
}

void GetDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& s)
{
    const long long k = vo::text::LeadingLong(fieldMode);
    switch (layout) {
    case 100:
        SetLandscape(s);
        s.PageLeft = 600;
        s.PageTop = 500;
        s.PageRight = 200;
        s.PageBottom = 450;
        s.PageRow = 22;
        s.Fonts[kTextFont].height = -14;
        CPrintSetup::SetFieldWidths(s, {30, 40, 12, 12});
        break;
    case 101:
        SetLandscape(s);
        CPrintSetup::SetFieldWidths(s, {20, 40, 12, 12});
        break;
    case 102:
    case 260:
        SetLandscape(s);
        // Modes 0 and 9 to 12 take the 8-column form; mode 5, for example, takes the 14-column
        // one.
        SetBookLayout(s, k == 0 || (k >= 9 && k <= 12));
        break;
    case 105:
    case 106:
        SetLandscape(s);
        // Integer division groups the modes in fours: 3 / 4 is 0 and gives the narrow form, 4 / 4
        // is 1 and gives the wide one.
        SetBookLayout(s, k / 4 == 0);
        break;
    case 107:
        CPrintSetup::SetFieldWidths(s, {3, 3, 4, 30, 35, 2, 12});
        break;
    case 109:
        CPrintSetup::SetFieldWidths(s, {14, 42, 4, 4, 8, 10});
        break;
    default:
        break;
    }
}

void AddFormulaVariables(CFormulaVarTable& table)
{
    // Fetch functions fall back on #z and #y when an argument is left out, so these names must
    // stay in step with them.
    table.Add(CFormulaVar("#z", "zw()", CFormulaVar::kText, "当前账务数据文件名"));
    table.Add(CFormulaVar("#n", "pzt(0)", CFormulaVar::kNumber, "凭证年"));
    table.Add(CFormulaVar("#y", "pzt(1)", CFormulaVar::kNumber, "凭证月"));
}

void GetCarryItems(std::vector<int>& keys, CStrArray& captions, CStrArray& tables)
{
    vo::module::ListCarryItems(kCarryItems, keys, captions, tables);
}

std::vector<std::string> CarryItem(int group, int item, Database& previousYear, Database& openYear,
                                   const StatusSink& status)
{
    std::vector<std::string> failed;
    auto copy = [&](const char* table, const std::vector<std::string>& keys) {
        CopyTableByKey(previousYear, openYear, table, keys, status, failed);
    };
    // Rebuilds the key of kCarryItems, so item must stay below 100: group 0 with item 100 would
    // land on the currency accounts of group 1.
    switch (group * 100 + item) {
    case 0:
        return CarryForwardAccounts(1, previousYear, openYear, status);
    case 1:
        copy("CerCls", {"CNo"});
        break;
    case 2:
        copy("Flxz", {"KNO"});
        break;
    case 3:
        // A template without its lines is worse than none: both tables or neither.
        return CopyTablesTogether(previousYear, openYear, {{"AUTDIR", {"N"}}, {"AUTCER", {"N", "RN"}}},
                                  status);
    case 4:
        return CarryForwardAccountBalances(1, previousYear, openYear, status);
    case 5:
        copy("PzMakerKno", {"Fn", "Rn", "FNO1", "FNO2", "FNO3", "FNO4", "FNO5"});
        break;
    case 6:
        copy("Ast", {"KNO"});
        break;
    case 100:
        copy("Wbt", {"WNo"});
        break;
    case 101:
        return CarryForwardExchangeRates(previousYear, openYear, status);
    default:
        break;
    }
    return failed;
}

bool CanChangePeriod(Database& db, int row, const std::string& newDate, const std::string& oldDate)
{
    // Dates are eight-character text, year first, so comparing the strings compares the days. Row
    // 13 is the year end: moving it from 20231231 to 20240131 passes without a count, while moving
    // it back goes through the query.
    if (row == 13 && newDate > oldDate)
        return true;
    return PeriodHasNoRows(db, "Select Count(*) From CerDir Where (T>=? And T<=?) Or (T>=? And T<=?)",
                           newDate, oldDate, "在修改的范围内已有会计记录，修改失败!");
}

bool PeriodHasNoRows(Database& db, const char* countSql, const std::string& newDate,
                     const std::string& oldDate, const char* refusal)
{
    // The bind order serves a range given either way round. With new 20240105 and old 20240101 the
    // first half of the condition matches nothing and the second covers the five days. Any
    // countSql passed in must have its four placeholders in this order.
    if (QueryLong(&db, countSql, {newDate, oldDate, oldDate, newDate}) <= 0)
        return true;
    vo::fw::ShowMessage(QString::fromUtf8(refusal), vo::fw::msg::Ok);
    return false;
}

void OnPeriodChanged(Database& db, int row, const std::string& newDate, const std::string& /*oldDate*/)
{
    if (row != 1)
        return;
    // Carried rows have an empty voucher number, opening rows four blanks:
    // the text comparison takes both for ''. A missing number is Is Null,
    // never =NULL.
    vo::db::Transaction tx(db);
    for (const char* table : {"P0", "PM"})
        if (TableExists(&db, table))
            db.Execute(std::string("Update ") + table + " Set T=? Where Cer='' Or Cer Is Null",
                       vo::db::kFailOnError, std::vector<Value>{newDate});
    tx.Commit();
}

void InitNewDataFile(Database& db)
{
    CFormulaVarTable variables(kModuleNumber, 0);
    AddFormulaVariables(variables);
    variables.Save(db);
    // Without an application object the formula variables are still saved and just the page setups
    // are left out.
    if (CRootApp* app = GetRootApp())
        app->SaveDefaultPrintSetups(db, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109});
}

// Designated initialisers must follow the order in which Hooks declares its members. The extern
// declaration in the header gives this const object external linkage; without it the name would be
// local to this source file. The lambda drops an integer that InitNewDataFile does not take.
const vo::module::Hooks kHooks = {
    .module = kModuleNumber,
    .menu = kMenuResource,
    .tabLabel = kTabLabel,
    .checkSchema = CheckLedgerSchema,
    .initNewDataFile = [](Database& db, int) { InitNewDataFile(db); },
    .functionList = GetFunctionList,
    .extraRights = GetExtraRights,
    .linkedColumns = GetLinkedColumns,
    .defaultPageSetup = GetDefaultPageSetup,
    .carryItems = GetCarryItems,
    .carryItem = CarryItem,
    .canChangePeriod = CanChangePeriod,
    .onPeriodChanged = OnPeriodChanged,
    .evalFetchFunction = EvalFetchFunction,
    .writeStdFormat = WriteStdFormat,
    .exportStdData = ExportStdData,
    .importStdData = ImportStdData,
    .addFormulaVariables = AddFormulaVariables,
    .setupOperations = GetSetupOperations,
    .logOperationNames = GetLogOperationNames,
};

} // namespace zw
