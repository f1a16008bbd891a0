#pragma once

// What payroll answers to the application's module hooks: its rights, logged
// operations, default page setups, the year-end carry of 工资信息 and the
// fetch functions gzb (pay values by department) and gzz (by employee),
// gathered with the schema in gz::kHooks for the module descriptor
// (CGzDataType), so they run and are tested without windows.

#include "admin/modulehooks.h"
#include "admin/vodatatype.h"
#include "foundation/strarray.h"

#include <string>
#include <vector>

class CCaculateChild;
class CPrintSetup;
namespace vo::db {
class Database;
}

namespace gz {

inline constexpr int kModuleNumber = 6;
inline constexpr int kMenuResource = 313;
inline constexpr const char* kTabLabel = "工资";

// Log operations (code 600 + number).
inline constexpr int kLogItems = 0;
inline constexpr int kLogDepartments = 1;
inline constexpr int kLogStaff = 2;
inline constexpr int kLogFormats = 3;

// The answers below and the schema, for the module descriptor.
extern const vo::module::Hooks kHooks;

void GetFunctionList(CStrArray& codes, CStrArray& names);
void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names);
void GetDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& setup);
void GetCarryItems(std::vector<int>& keys, CStrArray& captions, CStrArray& tables);
// Formats, items and departments, then the latest month's employees and
// carried values as month 01 of the open year; the tables that could not be
// copied are returned.
std::vector<std::string> CarryItem(int group, int item, vo::db::Database& previousYear,
                                   vo::db::Database& openYear, const StatusSink& status);
// The default print settings of the pay sheets, summary and slips.
void InitNewDataFile(vo::db::Database& db);
int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                      std::string& result, int& type);

} // namespace gz
