#pragma once

// What the report module answers to the application's module hooks: the
// report and report-group tables of every year file, the default formats
// of a new one, its rights, logged operations, year-end carry items and the
// default variables of a report. The module descriptor (CBbDataType) hands
// each hook on to these, so they run and are tested without windows.

#include "admin/modulehooks.h"
#include "foundation/strarray.h"

#include <string>
#include <vector>

class CFormulaVarTable;
namespace vo::db {
class Database;
}

namespace bb {

inline constexpr int kModuleNumber = 3;
inline constexpr int kMenuResource = 304;
inline constexpr const char* kTabLabel = "报表";
inline constexpr const char* kNoReportModule = "没有安装报表处理模块！";
inline constexpr const char* kUpgradeMessage = "需要为“报表的多级化”而升级本年度数据";

// The report module's answers to the descriptor's hooks: those below, the
// fetch functions and the standard interface.
extern const vo::module::Hooks kHooks;

// Creates the report tables and the four group tables in a file without
// them; upgrades a file of the single-level report format (after the
// message) and gives a file without group tables empty ones. Each step is
// one transaction, so a failure leaves the file as the step found it;
// database errors are thrown.
void CheckReportSchema(vo::db::Database& db);

// The formats 年报表 (1) and 月报表 (2) with their keys 年度 and 月份 and
// values: the year of the file and the months 1 to 12. One transaction.
void InitNewDataFile(vo::db::Database& db, int year);

// Rights 01 to 04 with their names.
void GetFunctionList(CStrArray& codes, CStrArray& names);
// The operations the log writes under 300 + index.
void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names);

// 0 报表表样 and 1 报表文件组, with the tables that tell whether they were carried.
void GetCarryItems(std::vector<int>& keys, CStrArray& captions, CStrArray& tables);
// Copies the rows of the item's tables that the open file lacks by key;
// the values of sub-tables (bbInfo6) stay behind. Each item is one
// transaction; the tables that could not be copied are returned.
std::vector<std::string> CarryItem(int group, int item, vo::db::Database& previousYear,
                                   vo::db::Database& openYear, const StatusSink& status);

// The 25 default variables of a report.
void AddFormulaVariables(CFormulaVarTable& table);

} // namespace bb
