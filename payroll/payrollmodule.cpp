/*
 * Answers the application's module hooks for payroll through free functions and constant tables,
 * gathered in kHooks at the end; they keep no state between calls. At year end GetCarryItems
 * offers one item and CarryItem copies it from the previous year's file into the open one.
 * EvalFetchFunction turns a function call in a formula into one query over GzVal and returns the
 * sum as text.
 */
#include "payroll/payrollmodule.h"

#include "admin/rootapp.h"
#include "foundation/caculatechild.h"
#include "ledger/periods/yearcarry.h"
#include "payroll/gzmonthly.h"
#include "payroll/payrollschema.h"
#include "platform/db/database.h"
#include "sheet/printsetup.h"

#include <utility>
#include <vector>

namespace gz {

namespace {

// Codes 04 and 05 return in the sheet templates' rights 0604 and 0605, behind the module number,
// so a code changed here has to change there too.
const std::pair<const char*, const char*> kFunctions[] = {
    {"01", "工资表格式和工资项目"}, {"02", "部门与员工"}, {"03", "员工代码长度"},
    {"04", "工资表编辑"},           {"05", "工资表查询"}, {"06", "工资表汇总"},
    {"07", "复制往月工资信息"},     {"08", "工资发放单"}, {"09", "个人年度工资表"},
};

const std::pair<int, const char*> kLogOperations[] = {
    {kLogFormats, "工资表格式"},
    {kLogItems, "工资项目"},
    {kLogDepartments, "部门管理"},
    {kLogStaff, "员工表"},
};

// The fonts in nOrd order: the third is the body text.
constexpr int kTextFont = 2;

} // namespace

void GetFunctionList(CStrArray& codes, CStrArray& names)
{
    for (const auto& [code, name] : kFunctions) {
        codes.emplace_back(code);
        names.emplace_back(name);
    }
}

void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names)
{
    for (const auto& [index, name] : kLogOperations) {
        indexes.push_back(index);
        names.emplace_back(name);
    }
}

// Layouts 145 to 147, 170 to 172 and 177 to 179 are set wider than long, 148 longer than wide with
// smaller text. Others, such as 173, return early with the setup untouched, PageBottom and PageRow
// included.
void GetDefaultPageSetup(int layout, const std::string& /*fieldMode*/, CPrintSetup& s)
{
    const bool sheet = (layout >= 145 && layout <= 147) || (layout >= 170 && layout <= 172) ||
                       (layout >= 177 && layout <= 179);
    if (sheet) {
        s.PageWidth = 2970;
        s.PageLength = 2100;
        s.PageCopies = 0;
        s.Fonts[kTextFont].height = -12;
    } else if (layout == 148) {
        s.PageWidth = 2100;
        s.PageLength = 2970;
        s.Fonts[kTextFont].height = -10;
    } else {
        return;
    }
    s.PageBottom = 150;
    s.PageRow = 22;
}

void GetCarryItems(std::vector<int>& keys, CStrArray& captions, CStrArray& tables)
{
    keys.push_back(0);
    captions.emplace_back("工资信息");
    tables.emplace_back("GzFmt");
}

std::vector<std::string> CarryItem(int group, int item, vo::db::Database& previousYear,
                                   vo::db::Database& openYear, const StatusSink& status)
{
    std::vector<std::string> failed;
    if (group != 0 || item != 0)
        return failed;
    zw::CopyTableByKey(previousYear, openYear, "GzFmt", {"KNO"}, status, failed);
    zw::CopyTableByKey(previousYear, openYear, "GzCol", {"FMT", "KNO"}, status, failed);
    zw::CopyTableByKey(previousYear, openYear, "GzDw", {"KNO"}, status, failed);
    if (!previousYear.TableExists("GzMen"))
        return failed;
    const std::string key = CGzMenRec::LatestKey(previousYear);
    if (key.empty())
        return failed;
    // The key starts with the two-digit month: a latest key beginning with 11 makes November's
    // staff and values month 01 of the open year.
    const std::string month = key.substr(0, 2);
    if (status)
        status("工资信息: " + month);
    CGzMenRec::CopyMonth(month, "01", previousYear, openYear);
    CGzValRec::CopyCarriedValues(month, "01", previousYear, openYear);
    return failed;
}

void InitNewDataFile(vo::db::Database& db)
{
    if (CRootApp* app = GetRootApp())
        app->SaveDefaultPrintSetups(db, {145, 146, 147, 148});
}

// Returns 0 for a name that is not its own, -1 after an error and 1 with the result set. The order
// of the steps matters, since the year file has to be chosen before m_pFetchDb is read.
int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                      std::string& result, int& type)
{
    if (name != "gzb" && name != "gzz")
        return 0;
    if (!calc.CheckArgRange(args, 2, 4))
        return -1;
    const int count = CCaculate::CountArguments(args);
    std::string months = count > 2 ? CCaculate::GetArgument(args, 2) : std::string();
    std::string file = count > 3 ? CCaculate::GetArgument(args, 3) : std::string();
    // gzb with two arguments is evaluated as if #y and #z had been written as the third and
    // fourth; a blank argument counts as left out.
    if (!CCaculate::IsNotBlank(months))
        months = "#y";
    if (!CCaculate::IsNotBlank(file))
        file = "#z";
    std::string path;
    int pathType = kCalcText;
    if (!calc.EvaluateNested(file, path, pathType) || !calc.UseYearFileOrFail(path))
        return -1;
    std::vector<CVoSql> codes;
    CVoSql items, periods;
    if (!calc.BuildCodeTerms(CCaculate::GetArgument(args, 0), name == "gzb" ? "DW" : "KNO", "-", codes) ||
        !calc.BuildMonthCondition(CCaculate::GetArgument(args, 1), 0, "COL", "", items) ||
        !calc.BuildMonthCondition(months, 0, "TT", "", periods))
        return -1;
    // Each code term joined with the months, so that the engine reads every
    // term through the index of month and department (or employee) and
    // takes each row once.
    CVoSql sql;
    // With two code terms A and B the condition reads: items AND ((A AND periods) OR (B AND
    // periods)). The outer brackets keep the OR from escaping the item condition.
    sql += "Select My From GzVal Where ";
    sql += items;
    sql += " AND (";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        sql += i == 0 ? "(" : " OR (";
        sql += codes[i];
        sql += " AND ";
        sql += periods;
        sql += ")";
    }
    sql += ")";
    // Summing in whole millionths avoids binary rounding: 0.1 and 0.2 add as 100000 and 200000
    // units. A null value adds nothing, and too large a value or sum ends with its own error.
    ExactUnits micro = 0;
    try {
        auto rows = calc.m_pFetchDb->Stream(sql.text, sql.params);
        while (rows.Next()) {
            ExactUnits value = 0;
            const vo::db::ValueView my = rows.View(0);
            if (my.kind != vo::db::ValueView::Null && !ToMicro(vo::db::ValueToDouble(my), value)) {
                calc.SetError(kCalcAmountOutOfBounds);
                return -1;
            }
            if (!AddUnitsInBounds(micro, value, 6)) {
                calc.SetError(kCalcSumOutOfBounds);
                return -1;
            }
        }
    } catch (const vo::db::DbError&) {
        // A year file without the payroll tables, or one the engine refuses.
        calc.SetError(-214);
        return -1;
    }
    result = micro == 0 ? std::string() : MicroText(micro); // zero travels as the empty text
    type = kCalcNumber;
    return 1;
}

// Designated initialisers have to follow the order of the fields in Hooks. The lambda drops the
// second argument, which InitNewDataFile does not take.
const vo::module::Hooks kHooks = {
    .module = kModuleNumber,
    .menu = kMenuResource,
    .tabLabel = kTabLabel,
    .checkSchema = CheckPayrollSchema,
    .initNewDataFile = [](vo::db::Database& db, int) { InitNewDataFile(db); },
    .functionList = GetFunctionList,
    .defaultPageSetup = GetDefaultPageSetup,
    .carryItems = GetCarryItems,
    .carryItem = CarryItem,
    .evalFetchFunction = EvalFetchFunction,
    .logOperationNames = GetLogOperationNames,
};

} // namespace gz
