/*
 * Reads and edits the rows of MoneyDir and keeps MoneySheet in step with them. The loader fills an
 * array that the lookup then searches without the database. Insert and update write first and
 * count the code afterwards inside the same transaction, while delete looks for settlement lines
 * before it writes. A function that returns false leaves its transaction uncommitted.
 */
#include "generator/moneyaccount.h"

#include "foundation/dbset.h"
#include "platform/db/database.h"

#include <algorithm>

using vo::db::Database;
using vo::db::Value;

namespace {

long CountCode(Database& db, const std::string& code)
{
    return QueryLong(&db, "Select Count(*) From MoneyDir Where KNO=?", {code});
}

} // namespace

int LoadMoneyAccounts(CThreeStringsArray& rows, Database& db)
{
    // The codes are trimmed here because FindMoneyAccount compares them exactly.
    auto rs = db.Query("Select Trim(KNO),RTrim(NA),Trim(MNO) From MoneyDir Order By KNo,MNo");
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
        CThreeStrings r;
        r.KNo = rs.IsNull(0) ? std::string() : rs.GetText(0);
        r.Na = rs.IsNull(1) ? std::string() : rs.GetText(1);
        r.MNo = rs.IsNull(2) ? std::string() : rs.GetText(2);
        rows.push_back(std::move(r));
    }
    return n;
}

int FindMoneyAccount(const std::string& code, const CThreeStringsArray& rows)
{
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const CThreeStrings& r) { return r.KNo == code; });
    // 0 also means the first row, so the caller must compare that row's code to tell a match from
    // none.
    return it == rows.end() ? 0 : static_cast<int>(it - rows.begin());
}

std::string NextMoneyAccountCode(Database& db)
{
    // Max over no rows gives Null, so the empty table is handled before it is asked.
    if (QueryLong(&db, "Select Count(*) From MoneyDir") == 0)
        return "1";
    const double top = QueryDouble(&db, "Select Max(Val(KNO)) From MoneyDir");
    // 12 gives "13"; 9999 gives "9999" again, which InsertMoneyAccount then refuses as held twice.
    return std::to_string(std::min(9999L, static_cast<long>(top) + 1));
}

bool InsertMoneyAccount(const std::string& code, const std::string& name, const std::string& mno,
                        Database& db)
{
    vo::db::Transaction tx(db);
    db.Execute("Insert Into MoneyDir(KNo,Na,MNo) Values(?,?,?)", vo::db::kDenyWrite,
               std::vector<Value>{code, name, mno});
    // The new row counts too, so 1 means that nobody else holds the code.
    if (CountCode(db, code) != 1)
        return false;
    tx.Commit();
    return true;
}

bool UpdateMoneyAccount(const std::string& oldCode, const std::string& code, const std::string& name,
                        const std::string& mno, Database& db)
{
    vo::db::Transaction tx(db);
    db.Execute("Update MoneyDir Set KNo=?,Na=?,MNo=? Where KNo=?", vo::db::kDenyWrite,
               std::vector<Value>{code, name, mno, oldCode});
    // An unchanged code needs neither the move of the lines nor the count.
    if (code != oldCode) {
        db.Execute("Update MoneySheet Set KNo=? Where KNo=?", vo::db::kDenyWrite,
                   std::vector<Value>{code, oldCode});
        if (CountCode(db, code) != 1)
            return false;
    }
    tx.Commit();
    return true;
}

bool DeleteMoneyAccount(const std::string& code, Database& db)
{
    vo::db::Transaction tx(db);
    if (QueryLong(&db, "Select Count(*) From MoneySheet Where KNO=?", {code}) != 0)
        return false;
    db.Execute("Delete From MoneyDir Where KNO=?", vo::db::kFailOnError, std::vector<Value>{code});
    tx.Commit();
    return true;
}
