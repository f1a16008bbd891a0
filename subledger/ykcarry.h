#pragma once

// The sub-ledger's part of the year-end transfer, run after the ledger's
// carry of the same item: with "会计科目" (key 0) the project subjects and
// the units, with "会计账余额" (key 4) the reviewed sub-ledger lines as
// opening lines of the new year, from which the ledger openings of the
// sub-ledger accounts are rebuilt. Each runs in one transaction on the new
// year's file; the code-structure cache describes that file afterwards.
// Each answers what it passed over (subjects or units of another code
// structure, balances whose account, project or unit has no place in the new
// year), also named in the progress window and the operation log.

#include "admin/vodatatype.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

namespace yk {

// Nothing when a level length differs between the files.
std::vector<std::string> CarryProjectSubjects(vo::db::Database& source, vo::db::Database& target,
                                              const StatusSink& status);
// Only when the files agree in the whole code structure.
std::vector<std::string> CarryUnits(vo::db::Database& source, vo::db::Database& target, const StatusSink& status);
std::vector<std::string> CarrySubLedgerBalances(vo::db::Database& source, vo::db::Database& target,
                                                const StatusSink& status);
// The dispatch of one carry item (group x 100 + item): 0 and 4; others nothing.
std::vector<std::string> CarryItem(int key, vo::db::Database& source, vo::db::Database& target,
                                   const StatusSink& status);

} // namespace yk
