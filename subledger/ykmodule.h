#pragma once

// What the project and unit sub-ledgers add to the ledger's answers to the
// module hooks: rights, linked columns of PM, page setups, log operations.
// The module descriptor (CYkType) hands each hook to the ledger first and
// then to these.

#include "foundation/strarray.h"

#include <string>
#include <vector>

class CPrintSetup;
namespace vo::db {
class Database;
}

namespace yk {

inline constexpr int kModuleNumber = 1;
// The menu of the sub-ledger frames and its settings popup.
inline constexpr int kSettingsMenu = 316;
// Right of the pull of a unit's figures ("41" 数据报出载入 of module 1).
inline constexpr const char* kPullRight = "0141";
inline constexpr int kPullLogIndex = 41;

// "40" 数据转换 and "41" 数据报出载入, after the ledger's.
void GetFunctionList(CStrArray& codes, CStrArray& names);
// PM follows operators ("OPR"), deleted vouchers ("CERDIR_DELETE") and
// their review ("CERDIR_UPDATE_MK").
void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns);
// The template whose page setup a layout borrows: 260 reads 102's.
int PageSetupTemplate(int layout);
void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names);
// Rewrites the voucher attachment grid's page set-ups that a year file holds
// exactly as an older program stored them to today's widths
// (ReplaceSupersededDefaults).
void ReplaceSupersededDefaults(vo::db::Database& db);

} // namespace yk
