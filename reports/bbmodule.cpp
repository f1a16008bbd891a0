/*
 * Answers the application's hooks for the report module, which reach this code through the kHooks
 * table at the end. CheckReportSchema brings a year file up to the current tables; InitNewDataFile
 * only inserts rows, so the group tables have to exist before it runs. At year end GetCarryItems
 * names the items, and CarryItem copies the tables that CarryTables assigns to the chosen one. The
 * remaining answers are read from constant tables. Nothing changeable is kept between calls: all
 * lasting data is in the Database passed in.
 */
#include "reports/bbmodule.h"

#include "foundation/formulavar.h"
#include "ledger/periods/yearcarry.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "reports/bbfetch.h"
#include "reports/bbstdinterface.h"
#include "reports/data/bbtables.h"

#include <string>
#include <utility>

using vo::db::Database;
using vo::db::Value;

namespace bb {

namespace {

const vo::module::Right kFunctions[] = {
    {"01", "报表文件组格式设置"},
    {"02", "报表文件组的格式指定"},
    {"03", "导出报表"},
    {"04", "载入报表"},
};

// An entry's position is its index, so the second one is logged as 301. Add new operations at the
// end, or the numbers of the existing ones shift.
const char* const kLogOperations[] = {"报表文件组格式设置", "报表文件组的格式指定"};

// The formats form a tree: a FMT2 row belongs to the FMT1 row with its N1, a FMT3 row to the FMT2
// row with its N1 and N2. The statements do not test for existing tables, so CheckReportSchema
// does that before running them.
const char* const kGroupTables[] = {
    "Create Table FMT1(N1 Long,Na Char(100))",
    "Create Table FMT2(N1 Long,N2 Long,Na Char(100))",
    "Create Table FMT3(N1 Long,N2 Long,N3 Long,Na Char(100))",
    "Create Table SheetTab(N1 Long,N2 Long,Na Char(250),pth Char(250))",
};

// From the single-level format, whose bbInfo6 keyed the values of a
// sub-table by a number, to sub-table paths and the catalogue.
const char* const kMultiLevelUpgrade[] = {
    "Create Table bbInfotmp(nNo Long,nSubNo Long,nx Long,ny Long,sValue char(250))",
    "Insert Into bbInfotmp(nNo,nSubNo,nx,ny,sValue) Select nNo,nSubNo,nx,ny,sValue From bbInfo6",
    "Drop Table bbInfo6",
    "Create Table bbInfo6(nNo Long,sSubNo char(15),nx Long,ny Long,sValue char(250))",
    "Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Select nNo,Left(nSubNo,15),nx,ny,sValue From bbInfotmp",
    "Drop Table bbInfotmp",
    "Create Index bbInfo6 On bbInfo6(nNo,sSubNo,nx,ny)",
    "Create Table bbInfo7(nNo Long,sSubNo char(15),sNa Char(60),srptNo Char(20))",
    "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Select nNo,'',sNa,'' From bbInfo",
    "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Select distinct nNo,sSubNo,'月','' From bbInfo6",
    "Create Index bbInfo7 On bbInfo7(nNo,sSubNo)",
};

// The leading number is the key CarryTables selects by. The table names are not the full copy
// list: item 0 names two tables here, while CarryTables gives seven for it.
const vo::module::CarryEntry kCarryItems[] = {
    {0, "报表表样", "bbInfo bbInfo1"},
    {1, "报表文件组", "FMT1 FMT2 FMT3 SheetTab"},
};

// Picks the tables of a carry item, each with the columns that identify a row. The result refers
// to a static list, so it stays valid after the call.
const std::vector<zw::KeyedTable>& CarryTables(int key)
{
    // Everything of a report but the values of its sub-tables (bbInfo6): a
    // new year starts with every report and its catalogue, and empty sub-tables.
    static const std::vector<zw::KeyedTable> layouts = {
        {"bbInfo", {"nNo"}},
        {"bbInfo1", {"nNo"}},
        {"bbInfo2", {"nNo", "sFlg"}},
        {"bbInfo3", {"nNo", "sFlg", "nxy"}},
        {"bbInfo4", {"nNo", "sFlg", "nx", "ny"}},
        {"bbInfo5", {"nNo", "sFlg", "nx", "ny"}},
        {"bbInfo7", {"nNo", "sSubNo"}},
    };
    // Key matching decides what a new year keeps. If InitNewDataFile has already written FMT3
    // (1,1,1) with the new year, the previous year's row with that key is not copied over it.
    static const std::vector<zw::KeyedTable> groups = {
        {"FMT1", {"N1"}},
        {"FMT2", {"N1", "N2"}},
        {"FMT3", {"N1", "N2", "N3"}},
        {"SheetTab", {"N1"}},
    };
    // An unknown key gets this empty list, which CarryItem answers with "no failed tables".
    static const std::vector<zw::KeyedTable> none;
    return key == 0 ? layouts : key == 1 ? groups : none;
}

// Serves files that already have the report tables. A file without those gets its group tables
// inside the larger transaction of CheckReportSchema instead.
void CreateGroupTables(Database& db)
{
    vo::db::Transaction tx(db);
    for (const char* sql : kGroupTables)
        db.Execute(sql);
    tx.Commit();
}

} // namespace

void CheckReportSchema(Database& db)
{
    // bbInfo1 stands for the whole set of report tables. They and the group tables are committed
    // together, so a failure cannot leave a file that passes this test but lacks the rest.
    if (!db.TableExists("bbInfo1")) {
        vo::db::Transaction tx(db);
        CreateReportTables(db);
        for (const char* sql : kGroupTables)
            db.Execute(sql);
        tx.Commit();
        return;
    }
    // bbInfo7 is made only near the end of the upgrade and committed with it, so a file whose
    // upgrade failed still lacks it and is upgraded at the next check. The message comes before
    // the transaction, which therefore does not stay open while the user reads.
    if (!db.TableExists("bbInfo7")) {
        vo::fw::ShowMessage(QString::fromUtf8(kUpgradeMessage), vo::fw::msg::Ok | vo::fw::msg::IconInformation);
        vo::db::Transaction tx(db);
        for (const char* sql : kMultiLevelUpgrade)
            db.Execute(sql);
        tx.Commit();
    }
    // An upgraded file has no group tables, and the group dialogs need them.
    if (!db.TableExists("FMT1"))
        CreateGroupTables(db);
}

void InitNewDataFile(Database& db, int year)
{
    const std::string yearText = std::to_string(year);
    vo::db::Transaction tx(db);
    auto run = [&db](const char* sql, const std::vector<Value>& values) {
        db.Execute(sql, vo::db::kFailOnError, values);
    };
    run("Insert Into FMT1(N1,Na) Values(?,?)", {1LL, std::string("年报表")});
    run("Insert Into FMT1(N1,Na) Values(?,?)", {2LL, std::string("月报表")});
    run("Insert Into FMT2(N1,N2,Na) Values(?,?,?)", {1LL, 1LL, std::string("年度")});
    run("Insert Into FMT2(N1,N2,Na) Values(?,?,?)", {2LL, 1LL, std::string("年度")});
    run("Insert Into FMT2(N1,N2,Na) Values(?,?,?)", {2LL, 2LL, std::string("月份")});
    // Both formats have 年度 as their key 1, so the year is stored under each: (1,1,1) and (2,1,1).
    for (long long format : {1LL, 2LL})
        run("Insert Into FMT3(N1,N2,N3,Na) Values(?,1,1,?)", {format, yearText});
    // Only format 2 has the second key 月份; its values run from (2,2,1) to (2,2,12), with the month
    // number as text.
    for (long long month = 1; month <= 12; ++month)
        run("Insert Into FMT3(N1,N2,N3,Na) Values(2,2,?,?)", {month, std::to_string(month)});
    tx.Commit();
}

void GetFunctionList(CStrArray& codes, CStrArray& names)
{
    vo::module::ListRights(kFunctions, codes, names);
}

void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names)
{
    vo::module::ListNames(kLogOperations, indexes, names);
}

void GetCarryItems(std::vector<int>& keys, CStrArray& captions, CStrArray& tables)
{
    vo::module::ListCarryItems(kCarryItems, keys, captions, tables);
}

std::vector<std::string> CarryItem(int group, int item, Database& previousYear, Database& openYear,
                                   const StatusSink& status)
{
    // Group 0 gives the keys 0 and 1 used in kCarryItems. Group 1 with item 0 would give 100,
    // which has no tables, so nothing is copied.
    const std::vector<zw::KeyedTable>& tables = CarryTables(group * 100 + item);
    if (tables.empty())
        return {};
    // A layout without its formats or its catalogue is worse than none.
    return zw::CopyTablesTogether(previousYear, openYear, tables, status);
}

// The expressions are handed over as text and build on each other: #d1 uses #z1, which uses #n. #n
// takes the first four of the last eight characters of zw(), so a path ending in "2024.abc" gives
// 2024. For #y2, dirn() = 2 gives 3*(2-1)+1 = 4 and 3*2 = 6, hence "4:6".
void AddFormulaVariables(CFormulaVarTable& table)
{
    constexpr int N = CFormulaVar::kNumber;
    constexpr int T = CFormulaVar::kText;
    constexpr int A = CFormulaVar::kAuto;
    const struct {
        const char* name;
        const char* expression;
        int type;
        const char* note;
    } variables[] = {
        {"#z", "zw()", T, "当前年度文件名"},
        {"#z1", "zw()+\"\\..\\\"+str(#n-1)+right(zw(),4)", T, "上年年度文件名"},
        {"#z2", "\"账套路径\"+right(zw(),9)", T, "某一账套的当前年度文件名"},
        {"#d", "dir()", T, "当前报表名"},
        {"#d1", "#z1+str(dir(),len(zw()))", T, "上年此表名(数据库格式的报表用)"},
        {"#c", "col()", N, "当前表栏"},
        {"#r", "row()", N, "当前表行"},
        {"#n", "val(left(right(zw(),8),4))", N, "当前年"},
        {"#y", "dirn()", N, "当前月(此级表序号为月份数)"},
        {"#h", "dirn(1)", N, "当前表号(一级子表用)"},
        {"#m", "day(#n,#y)", N, "当前月的月末日"},
        {"#ymd", "str(#n)+\"年 \"+#y+\"月 \"+#m+日", T, "年、月、月末日，常用于负债表"},
        {"#ym", "str(#n)+\"年 \"+#y+月", T, "年、月，常用于月报表的报告期"},
        {"#u", "char(col())+row()", T, "当前单元格坐标"},
        {"#t", "get(#u)", A, "当前单元格内容"},
        {"#tc", "get(参照栏号+row())", A, "取参照栏中对应单元格的内容"},
        {"#tr", "get(char(col())+参照行号)", A, "取参照行中对应单元格的内容"},
        {"#sr", "sum(char(col())+起始行号+:+char(col())+终止行号)", N, "起止行固定纵向求和"},
        {"#sc", "sum(起始栏号+row()+:+终止栏号+row())", N, "起止栏固定横向求和"},
        {"#v", "char(horz())+vert()", T, "组函数当前单元格坐标"},
        {"#k", "len(trim(get(#v)))=0", N, "组函数当前单元格内容为空"},
        {"#y1", "\"1:\"+dirt()", T, "第一期至当期(取累计数时常用于作报告期)"},
        {"#y2", "str(3*(dirn()-1)+1)+\":\"+str(3*dirn())", T, "季报报告期变量(当前表号为季数)"},
        {"#ty", "iif(#y<10,num(#y),iif(#y=10,\"十\",\"十\"+right(num(#y),2)))", T, "月份转换变量"},
        {"#jc", "iif(dir(2)=zw(),1,iif(dir(3)=zw(),2,iif(dir(4)=zw(),3,4)))", N, "子表级次(1、2、3、4)"},
    };
    for (const auto& v : variables)
        table.Add(CFormulaVar(v.name, v.expression, v.type, v.note));
}

// The designated initializers must keep the member order of Hooks. The extern declaration in the
// header gives this const object external linkage; without it the name would be local to this
// source file.
const vo::module::Hooks kHooks = {
    .module = kModuleNumber,
    .menu = kMenuResource,
    .tabLabel = kTabLabel,
    .checkSchema = CheckReportSchema,
    .initNewDataFile = InitNewDataFile,
    .functionList = GetFunctionList,
    .carryItems = GetCarryItems,
    .carryItem = CarryItem,
    .evalFetchFunction = EvalFetchFunction,
    .writeStdFormat = WriteStdFormat,
    .exportStdData = ExportStdData,
    .importStdData = ImportStdData,
    .addFormulaVariables = AddFormulaVariables,
    .logOperationNames = GetLogOperationNames,
};

} // namespace bb
