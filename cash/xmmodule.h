#pragma once

// What the cash and bank journals answer to the application's module hooks:
// their rights, logged operations, set-up operations, operator columns,
// default page setups, year-end carry items, the calendar guard and the
// default rows of a new year file. The module descriptor (CXmDataType)
// hands each hook on to these, so they run and are tested without windows.

#include "admin/modulehooks.h"
#include "foundation/strarray.h"

#include <string>
#include <vector>

class CPrintSetup;
namespace vo::db {
class Database;
}

namespace xm {

inline constexpr int kModuleNumber = 2;
inline constexpr int kMenuResource = 310;
inline constexpr const char* kTabLabel = "单式账";
// The operation "数据操纵" under which the entry sheets log their saves.
inline constexpr int kLogDataEntry = 2;

// The journals' answers to the descriptor's hooks: those below, the schema,
// the fetch functions and the ledger's "0002" 外币账户设置 right.
extern const vo::module::Hooks kHooks;

// The module's rights as two-digit function codes ("02" + code) with their names.
void GetFunctionList(CStrArray& codes, CStrArray& names);
// The operations the log writes under 200 + index.
void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names);
// Module-0 operation 20 外币账户设置.
void GetSetupOperations(std::vector<int>& indexes, CStrArray& names);
// "OPR": PX.opno; every other purpose nothing.
void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns);
// Adjusts the reset page setup of a layout of one of the module's templates.
void GetDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& setup);

// Rewrites the print set-ups and layouts of the journals and the statement
// that a year file holds exactly as an older program's defaults to today's
// (ReplaceSupersededDefaults): a file made before prints as a new one.
void ReplaceSupersededDefaults(vo::db::Database& db);

// The year-end items: currencies, rates, the journal accounts and their balances.
void GetCarryItems(std::vector<int>& keys, CStrArray& captions, CStrArray& tables);
std::vector<std::string> CarryItem(int group, int item, vo::db::Database& previousYear,
                                   vo::db::Database& openYear, const StatusSink& status);

// A month's start may move only while no entered journal row dates between
// the old and the new date, both included (shown as a refusal otherwise).
bool CanChangePeriod(vo::db::Database& db, int row, const std::string& newDate, const std::string& oldDate);
// A new first day of the year re-dates the opening rows.
void OnPeriodChanged(vo::db::Database& db, int row, const std::string& newDate, const std::string& oldDate);

// The module's default rows of a new year file: its (empty) formula
// variable list and the default page setups of 120 to 130.
void InitNewDataFile(vo::db::Database& db);

} // namespace xm
