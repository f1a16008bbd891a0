/*
 * Reads, sums and replaces the opening rows of accounts in the line table that the selector
 * chooses. The three operations find their rows by the same condition, kIsOpeningRow, so what Save
 * writes has to satisfy it. Sums run in whole fen and whole quantity units and become doubles only
 * when they are put into a record. Save settles everything that can refuse it before its
 * transaction deletes the old row.
 */
#include "ledger/accounts/openingbalance.h"

#include "admin/paramtable.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/booksums.h"
#include "ledger/vouchers/voucherstore.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"

#include <filesystem>

using vo::db::Database;
using vo::db::Value;

namespace {

using zw::kQuantityDecimals;
using zw::UnitsToQuantity;

// True for the account itself and for accounts below it. For "101" the rows "101" and "101-02"
// match, but "1011" does not, because a "-" must follow the prefix.
bool BelongsTo(const std::string& rowCode, const std::string& account)
{
    return rowCode == account ||
           (rowCode.size() > account.size() && rowCode.compare(0, account.size(), account) == 0 &&
            rowCode[account.size()] == '-');
}

// Whether the year file of the year before lies beside this one.
bool PreviousYearFileExists(Database& db)
{
    // For 2024 this looks in the same directory for 2023 with this file's own extension. The
    // error_code form of exists makes a failed look-up count as no file instead of throwing.
    const int year = YearOfYearFile(db);
    if (year <= 0)
        return false;
    const std::filesystem::path path(db.Path());
    std::error_code ec;
    return std::filesystem::exists(
        path.parent_path() / (std::to_string(year - 1) + path.extension().string()), ec);
}

} // namespace

void COpeningBalance::Clear()
{
    m_dQuantity = 0.0;
    m_dAmount = 0.0;
    m_bSumOutOfBounds = false;
}

long long COpeningBalance::AmountFen() const
{
    return ToFen(m_dAmount);
}

int COpeningBalance::Load(const std::string& code, Database& db)
{
    Clear();
    auto rows =
        db.Query(std::string("Select F,MY,NU From ") + LineTable() + " Where KNO=? And " + kIsOpeningRow,
                 std::vector<Value>{code});
    if (rows.IsEOF())
        return 0;
    // The round trip through whole fen removes any stray digits of the stored double.
    m_dAmount = FenToYuan(ToFen(rows.GetDouble(1)));
    m_dQuantity = UnitsToQuantity(ToUnits(rows.GetDouble(2), kQuantityDecimals));
    return static_cast<int>(rows.GetLong(0));
}

void COpeningBalance::LoadSubtree(const std::string& code, const CVoDataArray& accounts,
                                  std::vector<COpeningBalance>& records, Database& db) const
{
    // The new records go behind those already in the vector, so account i of the list is found at
    // first + i.
    const std::size_t first = records.size();
    records.resize(first + accounts.size(), COpeningBalance(m_nSelector));
    std::vector<long long> fen(accounts.size(), 0), units(accounts.size(), 0);
    std::vector<char> outOfBounds(accounts.size(), 0);
    // Trimmed once: every row is matched against every account of the list.
    std::vector<std::string> codes;
    codes.reserve(accounts.size());
    for (const CVoData& account : accounts)
        codes.push_back(RightTrimmed(account.m_Texts.at(CZwSubt::kKno)));

    std::string sql = std::string("Select KNO,F,MY,NU From ") + LineTable() + " Where ";
    std::vector<Value> params;
    if (!code.empty()) {
        // The pattern ends in "-*", so "101" brings in "101-02" but not "1011".
        sql += "(KNO=? Or KNO Like ?) And ";
        params = {code, CVoData::LikeLiteral(code) + "-*"};
    }
    sql += std::string(kIsOpeningRow) + " Order By KNO";
    for (auto rows = db.Query(sql, params); !rows.IsEOF(); rows.MoveNext()) {
        const std::string rowCode = RightTrimmed(rows.GetText(0));
        const double direction = rows.GetDouble(1);
        // The direction turns a credit negative: a debit of 80.00 and a credit of 50.00 add up as
        // 8000 - 5000 = 3000 fen.
        const long long rowFen = ToFen(direction * rows.GetDouble(2));
        const long long rowUnits = ToUnits(direction * rows.GetDouble(3), kQuantityDecimals);
        // A row counts for every listed account above it as well: with "101" and "101-02" both in
        // the list, a row of "101-02" enters both sums.
        for (std::size_t i = 0; i < accounts.size(); ++i) {
            if (!BelongsTo(rowCode, codes[i]) || outOfBounds[i])
                continue;
            // Once a sum has left its range, later rows could bring it back to a plausible but
            // wrong figure, so the account is marked and takes no more rows.
            if (!AddFenInBounds(fen[i], rowFen) || !CheckedAdd(units[i], rowUnits))
                outOfBounds[i] = 1;
        }
    }
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        COpeningBalance& r = records[first + i];
        if (outOfBounds[i]) {
            r.m_bSumOutOfBounds = true;
            continue;
        }
        r.m_dAmount = FenToYuan(fen[i]);
        // An account with the free mark may have gathered units from its sub-accounts; they are
        // dropped here, while its amount stays.
        r.m_dQuantity =
            CZwSubt::IsFreeMark(accounts[i].m_Texts.at(CZwSubt::kFz)) ? 0.0 : UnitsToQuantity(units[i]);
    }
}

bool COpeningBalance::Save(const std::string& code, int direction, double quantity, double amount,
                           Database& db) const
{
    // The calendar is read first: a refused save must not have removed the
    // balance it was to replace.
    const std::string firstDay = RightTrimmed(CParamTable(&db).ReadValue(4, 1));
    // The first day is stored as eight characters, such as 20240101. Anything of another length
    // ends the save before the delete below.
    if (firstDay.size() != 8)
        return false;
    const std::string table = LineTable();
    const std::string summary = PreviousYearFileExists(db) ? "上 年 结 转" : "期 初 余 额";
    const long long fen = ToFen(amount);
    const long long units = ToUnits(quantity, kQuantityDecimals);

    vo::db::Transaction tx(db);
    const std::string drop = "Delete From " + table + " Where KNO=? And " + kIsOpeningRow;
    db.Execute(drop, vo::db::kFailOnError, std::vector<Value>{code});
    const std::string parent = CVoData::ParentOf(code);
    if (!parent.empty())
        db.Execute(drop, vo::db::kFailOnError, std::vector<Value>{parent});
    // Tested on the rounded integers: an amount of 0.001 counts as zero, while a quantity with no
    // amount still keeps a row.
    if (fen != 0 || units != 0) {
        // The four blanks for CER are what kIsOpeningRow compares. With any other text Load would
        // not find the row and the next Save would not remove it.
        db.Execute("Insert Into " + table +
                       "(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                       "Values(?,'    ',0,?,?,?,?,?,'4','01',?,'0','0')",
                   vo::db::kFailOnError,
                   std::vector<Value>{firstDay, summary, code, static_cast<long long>(direction),
                                      FenToYuan(fen), UnitsToQuantity(units), LoggedOperator()});
    }
    tx.Commit();
    return true;
}
