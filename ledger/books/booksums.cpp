/*
 * Builds and runs the SQL that sums book rows in whole fen and quantity units, and converts
 * between shown figures and fen. Statement groups by the direction F besides the keys, so the
 * engine returns one row per key and direction. SumBookRows and SumBookRowsByKey pass these rows
 * to CBookTotals, which sorts them into debit, credit and net.
 */
#include "ledger/books/booksums.h"

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"

#include <map>

namespace zw {

namespace {

// The rows grouped by their key columns and direction, with the sums of
// each group in fen and units.
std::string Statement(const std::vector<std::string>& keyColumns, const std::string& table,
                      const CVoSql& where)
{
    // The key KNO on P0 without a condition gives "Select
    // Rtrim(KNO),F,Sum(vo_units(MY,2)),Sum(vo_units(NU,4)) From P0 Group By KNO,F". Both readers
    // below rely on this column order: keys, F, fen, units.
    std::string sql = "Select ";
    std::string groups;
    for (const std::string& column : keyColumns) {
        sql += "Rtrim(" + column + "),";
        groups += column + ",";
    }
    sql += "F,Sum(" + FenOf("MY") + "),Sum(" + UnitsOf("NU") + ") From " + table;
    if (!where.empty())
        sql += " Where " + where.text;
    return sql + " Group By " + groups + "F";
}

} // namespace

std::string FenOf(const std::string& amount)
{
    return "vo_units(" + amount + ",2)";
}

std::string UnitsOf(const std::string& quantity)
{
    return "vo_units(" + quantity + "," + std::to_string(kQuantityDecimals) + ")";
}

double FigureValue(const std::string& figure)
{
    return StrToDouble(RemoveChars(figure, ","));
}

long long FigureFen(double yuan)
{
    if (!IsAmountInBounds(yuan))
        throw CSumOverflow();
    return ToFen(yuan);
}

std::string AmountFigureText(double yuan, int minDecimals)
{
    return FenPlainText(AmountFen(yuan), minDecimals);
}

void CBookTotals::Add(long long f, double my, double nu)
{
    // An amount of 12.50 with f = -1 adds 1250 to creditFen and takes 1250 from netFen.
    AddSums(f, ToFen(my), ToUnits(nu, kQuantityDecimals));
}

CBookTotals& CBookTotals::operator+=(const CBookTotals& other)
{
    // Added into a copy first: an overflow leaves these totals as they were.
    CBookTotals sum = *this;
    AddOrThrow(sum.debitFen, other.debitFen);
    AddOrThrow(sum.creditFen, other.creditFen);
    AddOrThrow(sum.netFen, other.netFen);
    AddOrThrow(sum.debitUnits, other.debitUnits);
    AddOrThrow(sum.creditUnits, other.creditUnits);
    AddOrThrow(sum.netUnits, other.netUnits);
    return *this = sum;
}

CBookTotals SumBookRows(vo::db::Database& db, const std::string& table, const CVoSql& where)
{
    CBookTotals totals;
    // Without keys the rows group by F alone. When nothing matches, the totals stay zero.
    for (auto rows = db.Query(Statement({}, table, where), where.params); !rows.IsEOF(); rows.MoveNext())
        totals.AddSums(rows.GetLong(0), rows.GetLong(1), rows.GetLong(2));
    return totals;
}

std::vector<std::pair<std::string, CBookTotals>> SumBookRowsByKey(vo::db::Database& db,
                                                                  const std::string& table,
                                                                  const std::vector<std::string>& keyColumns,
                                                                  const CVoSql& where)
{
    // A key returns once per direction, and values differing only in trailing blanks may group
    // apart but trim to one text; the map merges them and keeps the text order.
    std::map<std::string, CBookTotals> byKey;
    const int n = static_cast<int>(keyColumns.size());
    for (auto rows = db.Query(Statement(keyColumns, table, where), where.params); !rows.IsEOF();
         rows.MoveNext()) {
        // Columns 0 to n - 1 are the key parts, F follows at n. The parts 1002 and 01 make the key
        // 1002\01.
        std::string key;
        for (int i = 0; i < n; ++i)
            key += (i ? "\\" : "") + rows.GetText(i);
        byKey[key].AddSums(rows.GetLong(n), rows.GetLong(n + 1), rows.GetLong(n + 2));
    }
    return {byKey.begin(), byKey.end()};
}

} // namespace zw
