#pragma once

// A query of one row with a count (the first column) and a sum (the
// second): the count, and the sum, which is 0 when nothing was counted.

#include "platform/db/value.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

long QueryCountSum(vo::db::Database& db, const std::string& sql, const std::vector<vo::db::Value>& params,
                   double& sum);
