/*
 * Adds up the rows of a book table into debit, credit and net totals, either over a whole
 * selection or for each key. Both functions run the Select built by Statement and pass F, MY and
 * NU of each row to CBookTotals::Add. The sums are kept in whole numbers, so long runs of rows
 * gather no floating-point error.
 */
#include "ledger/booksums.h"

#include "foundation/strhelp.h"
#include "platform/db/database.h"

#include <map>

namespace zw {

namespace {

// Key columns come first, so with n keys F, MY and NU stand at n, n + 1 and n + 2. The condition's
// parameters are not in the text and must go to Query separately.
std::string Statement(const std::vector<std::string>& keyColumns, const std::string& table,
                      const CVoSql& where)
{
    std::string sql = "Select ";
    for (const std::string& column : keyColumns)
        sql += "Rtrim(" + column + "),";
    sql += "F,MY,NU From " + table;
    if (!where.empty())
        sql += " Where " + where.text;
    return sql;
}

} // namespace

void CBookTotals::Add(long long f, double my, double nu)
{
    const long long fen = ToFen(my);
    const long long units = ToUnits(nu, kQuantityDecimals);
    if (f == 1) {
        debitFen += fen;
        debitUnits += units;
    } else if (f == -1) {
        creditFen += fen;
        creditUnits += units;
    }
    // The sign of f nets the sides: a debit of 500 fen and a credit of 200 leave 300. A row with f
    // = 0 changes nothing.
    netFen += f * fen;
    netUnits += f * units;
}

CBookTotals& CBookTotals::operator+=(const CBookTotals& other)
{
    debitFen += other.debitFen;
    creditFen += other.creditFen;
    netFen += other.netFen;
    debitUnits += other.debitUnits;
    creditUnits += other.creditUnits;
    netUnits += other.netUnits;
    return *this;
}

CBookTotals SumBookRows(vo::db::Database& db, const std::string& table, const CVoSql& where)
{
    CBookTotals totals;
    for (auto rows = db.Query(Statement({}, table, where), where.params); !rows.IsEOF(); rows.MoveNext())
        totals.Add(rows.GetLong(0), rows.GetDouble(1), rows.GetDouble(2));
    return totals;
}

std::vector<std::pair<std::string, CBookTotals>> SumBookRowsByKey(vo::db::Database& db,
                                                                  const std::string& table,
                                                                  const std::vector<std::string>& keyColumns,
                                                                  const CVoSql& where)
{
    std::map<std::string, CBookTotals> byKey;
    const int n = static_cast<int>(keyColumns.size());
    for (auto rows = db.Query(Statement(keyColumns, table, where), where.params); !rows.IsEOF();
         rows.MoveNext()) {
        // Several key parts are joined by a backslash, so "1001" and "A" become 1001\A; a single
        // part stands alone.
        std::string key;
        for (int i = 0; i < n; ++i)
            key += (i ? "\\" : "") + rows.GetText(i);
        byKey[key].Add(rows.GetLong(n), rows.GetDouble(n + 1), rows.GetDouble(n + 2));
    }
    // The map hands the pairs over in ascending order of the key's bytes.
    return {byKey.begin(), byKey.end()};
}

} // namespace zw
