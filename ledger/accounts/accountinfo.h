#pragma once

// What the information box shows of an account code while the caret stands
// on it (in a voucher's lines, in the voucher summary): that it does not
// exist, or whether it is a lowest-level account, its code, its name and
// the name of each level of the code.

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// The lines for the code of the general ledger's chart; none for an empty
// code. The name line holds the levels' names joined by "/" with fullName,
// else the account's own name. count is the number of accounts the code
// names (0 unknown, 1 a lowest-level account).
std::vector<std::string> AccountInfoLines(vo::db::Database* db, const std::string& code, bool fullName,
                                          long& count);
