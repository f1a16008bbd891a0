#pragma once

// What the general ledger answers to the application's module hooks: its
// rights, logged operations, set-up operations, key columns, default page
// setups, year-end carry items, calendar checks, formula variables and the
// default rows of a new year file. The module descriptor (CZwDataType) hands
// each hook on to these, so they run and are tested without windows.

#include "admin/modulehooks.h"
#include "foundation/strarray.h"

#include <string>
#include <vector>

class CFormulaVarTable;
class CPrintSetup;
namespace vo::db {
class Database;
}

namespace zw {

inline constexpr int kModuleNumber = 1;
inline constexpr int kMenuResource = 309;
inline constexpr const char* kTabLabel = "复式账";

// The ledger's answers to the descriptor's hooks, all of them below.
extern const vo::module::Hooks kHooks;

// The ledger's rights as two-digit function codes with their names.
void GetFunctionList(CStrArray& codes, CStrArray& names);
// "0002" 外币账户设置.
void GetExtraRights(CStrArray& codes, CStrArray& names);
// Rights of modules above the ledger that the ledger's rights list offers
// (the generator's directories of the linked data set); once per code.
void AddExtraRight(const std::string& code, const std::string& name);
// The operations the log writes under 100 + index.
void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names);
// Module-0 operations the ledger adds: 20 外币账户设置, 21 变量表.
void GetSetupOperations(std::vector<int>& indexes, CStrArray& names);
// The ledger's columns that hold operator numbers (purpose "OPR"); no other
// purpose is answered.
void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns);
// Adjusts the reset page setup of a layout of one of the ledger's templates;
// fieldMode is the entry number as text. Other templates are left alone.
void GetDefaultPageSetup(int layout, const std::string& fieldMode, CPrintSetup& setup);
// A4 across: the paper of the books and of every sheet as wide as they are.
void SetLandscape(CPrintSetup& setup);
// #z, #n and #y.
void AddFormulaVariables(CFormulaVarTable& table);

// The items a year-end transfer offers: code (group x 100 + item), caption
// and the tables it fills, separated by blanks.
void GetCarryItems(std::vector<int>& keys, CStrArray& captions, CStrArray& tables);
// Carries one item from the previous year's file into the open one; the
// tables that could not be copied are returned (a table the previous file
// does not hold is no failure).
std::vector<std::string> CarryItem(int group, int item, vo::db::Database& previousYear,
                                   vo::db::Database& openYear, const StatusSink& status);

// Whether a date of the business calendar may change: the year end may move
// later; any other move is refused (with a message) once a voucher dates
// between the old and the new date, both included.
bool CanChangePeriod(vo::db::Database& db, int row, const std::string& newDate, const std::string& oldDate);
// Whether the count (a statement that binds the new date, the old one, the
// old and the new for a range in either order) finds no row dated in the
// range; otherwise the refusal is shown and false answered.
bool PeriodHasNoRows(vo::db::Database& db, const char* countSql, const std::string& newDate,
                     const std::string& oldDate, const char* refusal);
// A new first day of the year moves the carried and opening rows to it.
void OnPeriodChanged(vo::db::Database& db, int row, const std::string& newDate, const std::string& oldDate);

// The ledger's default rows of a new year file: its formula variables and
// the default page setups of templates 100 to 109.
void InitNewDataFile(vo::db::Database& db);

} // namespace zw
