/*
 * Reads a count and a sum from one row, testing for null first because an SQL Sum over no rows
 * gives null.
 */
#include "foundation/countsum.h"

#include "platform/db/database.h"

long QueryCountSum(vo::db::Database& db, const std::string& sql, const std::vector<vo::db::Value>& params,
                   double& sum)
{
    sum = 0;
    auto rs = db.Query(sql, params);
    if (rs.IsEOF() || rs.IsNull(0))
        return 0;
    const long count = static_cast<long>(rs.GetLong(0));
    if (count > 0 && !rs.IsNull(1))
        sum = rs.GetDouble(1);
    return count;
}
