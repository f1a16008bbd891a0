/*
 * Sums the lines of a chosen set of vouchers per account of one level, debit and credit apart. The
 * selection text is split into keys, the keys become temporary rows joined to P0, and one grouped
 * query does the sums. The caller's array is only appended to.
 */
#include "ledger/vouchers/vouchersummary.h"

#include "admin/paramtable.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "ledger/books/bookfilter.h"
#include "ledger/books/booksums.h"
#include "ledger/vouchers/voucherdir.h"
#include "platform/db/database.h"

using vo::db::Database;
using vo::db::Value;

namespace {

constexpr int kSelectionKey = 2000;

} // namespace

int SumSelected(const std::string& selection, const std::string& drillCode, CVoucherLineArray& lines,
                Database& db)
{
    if (!drillCode.empty())
        CheckAccountCode(drillCode);
    std::vector<CParamTable> keys;
    for (const std::string& text : SplitVoucherKeys(selection)) {
        CVoucherKey key;
        if (!key.FromText(text))
            continue;
        CParamTable row;
        row.Set(kSelectionKey, 0, key.CER, key.TT);
        keys.push_back(row);
    }

    // The level's own segment is compared as a number, so 2 sorts before 10. For drill code 1001
    // it starts at 6: four characters, the dash, then Mid's 1-based position.
    const std::string cut = NextLevelCodeOf("KNO", drillCode);
    // Where the level below begins: the rows are in the order of its number.
    const std::string at = std::to_string(drillCode.empty() ? 1 : drillCode.size() + 2);
    std::string sql = "Select " + cut + ",F,Sum(" + zw::FenOf("MY") + "),Sum(" + zw::UnitsOf("NU") +
                      ") From P0,SysCsTab Where ";
    std::vector<Value> params;
    if (!drillCode.empty()) {
        // The dash keeps 10010 out, and lines booked on the drill code itself.
        sql += "KNO Like ? And ";
        params.emplace_back(CVoData::LikeLiteral(drillCode) + "-*");
    }
    sql += "TT=CsVal And CER=CsNa And Cs=2000 Group By " + cut + ",F Order By Val(Mid(" + cut + "," + at +
           ")),-F";

    // The rows exist only inside this transaction, which is never committed.
    vo::db::Transaction tx(db);
    CParamTable(&db).InsertRows(keys, &db);
    int n = 0;
    for (auto rs = db.Query(sql, params); !rs.IsEOF(); rs.MoveNext(), ++n) {
        CVoucherLine line;
        line.KNO = rs.GetText(0);
        line.F = static_cast<std::int32_t>(rs.GetLong(1));
        // Summed as whole fen, handed on as yuan.
        line.MY = FenToYuan(rs.GetLong(2));
        line.NU = zw::UnitsToQuantity(rs.GetLong(3));
        lines.push_back(line);
    }
    // The result set ends with the loop, before its joined rows go.
    tx.Rollback();
    return n;
}
