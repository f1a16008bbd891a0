/*
 * Carries data from the previous year's file (source) into the new year's file (target): tables by
 * key, the chart of accounts, balances and exchange rates. In the three CarryForward routines a
 * table missing in the source ends the work with nothing failed, while one missing in the target
 * is answered as failed. Order matters between them: balances go only to codes the target's chart
 * already holds, so the accounts must be carried first, and rates go only to currencies already in
 * the target's Wbt.
 */
#include "ledger/periods/yearcarry.h"

#include "admin/paramtable.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/booksums.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"

using vo::db::Database;
using vo::db::Value;

namespace zw {

namespace {

using Values = std::vector<Value>;

// Hands the key values of each copied row to the status text.
class StatusProgress : public CopyProgress {
public:
    explicit StatusProgress(const StatusSink& status) : m_status(status) {}
    void Step() override {}
    void SetText(const std::string& text) override { Tell(m_status, text); }

    static void Tell(const StatusSink& status, const std::string& text)
    {
        // The test lets a caller pass an empty sink when no progress is wanted.
        if (status)
            status(text);
    }

private:
    // Held by reference, so the sink must outlive this object; CopyTableByKey uses it only within
    // its own call.
    const StatusSink& m_status;
};

// The first day of the new year: the new file's calendar, else the old
// file's, else 1 January of the new file's year.
std::string OpeningDate(Database& source, Database& target)
{
    for (Database* db : {&target, &source}) {
        const std::string day = RightTrimmed(CParamTable(db).ReadValue(4, 1));
        if (!day.empty())
            return day;
    }
    // A new file of the year 2025 gives "20250101".
    return std::to_string(YearOfYearFile(target)) + "0101";
}

} // namespace

std::string CarryOpeningDate(Database& source, Database& target)
{
    return OpeningDate(source, target);
}

void CopyTableByKey(Database& source, Database& target, const char* table,
                    const std::vector<std::string>& keys, const StatusSink& status,
                    std::vector<std::string>& failed)
{
    if (!TableExists(&source, table))
        return;
    StatusProgress progress(status);
    // A refusal is noted in the list and not raised, so CopyTablesTogether goes on to its next
    // table.
    if (!CopyTableRows(&source, &target, table, &progress, keys))
        failed.emplace_back(table);
}

std::vector<std::string> CopyTablesTogether(Database& source, Database& target,
                                            const std::vector<KeyedTable>& tables, const StatusSink& status)
{
    std::vector<std::string> failed;
    vo::db::Transaction tx(target);
    for (const KeyedTable& t : tables)
        CopyTableByKey(source, target, t.table, t.keys, status, failed);
    if (failed.empty()) {
        tx.Commit();
        return failed;
    }
    // The transaction ends here without Commit, which also undoes the tables that copied well.
    // With three tables and one refusal, the answer therefore names all three.
    failed.clear();
    for (const KeyedTable& t : tables)
        failed.emplace_back(t.table);
    return failed;
}

std::vector<std::string> CarryForwardAccounts(int selector, Database& source, Database& target,
                                              const StatusSink& status)
{
    std::vector<std::string> failed;
    CZwSubt reader(selector);
    const char* accounts = reader.AccountTable();
    if (!TableExists(&source, accounts))
        return failed;
    if (!TableExists(&target, accounts) || !TableExists(&target, reader.LineTable())) {
        failed.emplace_back(accounts);
        return failed;
    }
    // The rows written by CarryForwardAccountBalances are lines of this table, so a run after a
    // balance has been carried takes the row-by-row way below.
    if (QueryLong(&target, std::string("Select Count(*) From ") + reader.LineTable()) == 0) {
        CopyTableByKey(source, target, accounts, {"KNo"}, status, failed);
        return failed;
    }
    // Parents come before their sub-accounts: the rows are read in code order.
    CVoDataArray rows;
    reader.LoadAt(&source, rows, 1);
    vo::db::Transaction tx(target);
    for (const CVoData& row : rows) {
        CZwSubt account(selector);
        account.Copy(row);
        StatusProgress::Tell(status, RightTrimmed(account.Kno()));
        // The result is not used: a code that is not taken is passed over and does not make the
        // table count as failed.
        account.InsertRecord(&target, false);
    }
    tx.Commit();
    return failed;
}

std::vector<std::string> CarryForwardAccountBalances(int selector, Database& source, Database& target,
                                                     const StatusSink& status)
{
    std::vector<std::string> failed;
    const CZwSubt kind(selector);
    const std::string accounts = kind.AccountTable();
    const std::string lines = kind.LineTable();
    if (!TableExists(&source, lines))
        return failed;
    if (!TableExists(&target, lines) || !TableExists(&target, accounts)) {
        failed.push_back(lines);
        return failed;
    }
    const std::string opening = OpeningDate(source, target);
    CVoSql reviewed;
    reviewed += "mk='4'";
    // The sum runs over all months and includes the source's own "上年结转" rows, which carry MK '4',
    // so balances build up from year to year.
    const auto balances = SumBookRowsByKey(source, lines, {"KNo"}, reviewed);
    // A balance that is no amount cannot be carried as one: the carry is
    // refused before the new year is touched.
    for (const auto& [code, totals] : balances)
        AmountFenOrThrow(totals.netFen);

    vo::db::Transaction tx(target);
    // For code 1002 the count below takes in 1002 and codes such as 1002-01. A count of 0 means
    // the new chart lacks the code, 2 or more that it has sub-accounts there; in both cases the
    // target's rows for it stay as they are.
    for (const auto& [code, totals] : balances) {
        StatusProgress::Tell(status, "结转分类账余额：" + code);
        // Only an account that stands in the new chart without sub-accounts
        // can take the balance.
        if (QueryLong(&target, "Select Count(*) From " + accounts + " Where KNo=? Or KNo Like ?",
                      Values{code, CVoData::LikeLiteral(code) + "-*"}) != 1)
            continue;
        // Earlier carried rows (no voucher number) and typed opening rows
        // (four blanks, equal to '' in text comparison) give way.
        target.Execute("Delete From " + lines + " Where (Cer='' Or Cer Is Null) And KNo=?",
                       vo::db::kFailOnError, Values{code});
        // Tested after the delete, so a balance that has come to nil since an earlier run also
        // loses its old row. A quantity left without an amount still needs a row.
        if (totals.netFen == 0 && totals.netUnits == 0)
            continue;
        // The empty CER is what the delete above looks for on the next run, and MK '4' makes the
        // row count as reviewed. With F fixed at 1, the sign of MY and NU tells the side: a credit
        // balance of 500.00 is stored as -500.00.
        target.Execute("Insert Into " + lines +
                           "(TT,T,CER,RN,MRY,KNO,OPNO,F,MY,NU,MK,LY,bz) "
                           "Values('01',?,'',0,'上年结转',?,'',1,?,?,'4','0','0')",
                       vo::db::kFailOnError,
                       Values{opening, code, FenToYuan(totals.netFen), UnitsToQuantity(totals.netUnits)});
    }
    tx.Commit();
    return failed;
}

std::vector<std::string> CarryForwardExchangeRates(Database& source, Database& target,
                                                   const StatusSink& status)
{
    std::vector<std::string> failed;
    if (!TableExists(&source, "Wbr"))
        return failed;
    if (!TableExists(&target, "Wbr") || !TableExists(&target, "Wbt")) {
        failed.emplace_back("Wbr");
        return failed;
    }
    // One row for each currency with its last date. The grouping cannot bring along My1 and My2 of
    // that date, so the loop reads them with a second query.
    auto latest = source.Query("Select Rtrim(WNo),Rtrim(Max(T)) From Wbr Group By WNo");
    vo::db::Transaction tx(target);
    for (; !latest.IsEOF(); latest.MoveNext()) {
        const std::string code = latest.GetText(0);
        const std::string date = latest.GetText(1);
        StatusProgress::Tell(status, "结转外币汇率：" + code);
        // A currency the new year does not know is passed over without counting as failed.
        if (QueryLong(&target, "Select Count(*) From Wbt Where WNo=?", Values{code}) <= 0)
            continue;
        auto rate = source.Query("Select My1,My2 From Wbr Where WNo=? And T=?", Values{code, date});
        if (rate.IsEOF())
            continue;
        // Replaces a rate already standing under the same date, so a second run makes no
        // duplicate; the target's rates of other dates stay.
        target.Execute("Delete From Wbr Where WNo=? And T=?", vo::db::kFailOnError, Values{code, date});
        target.Execute("Insert Into Wbr(WNO,T,MY1,MY2) Values(?,?,?,?)", vo::db::kFailOnError,
                       Values{code, date, rate.GetDouble(0), rate.GetDouble(1)});
    }
    tx.Commit();
    return failed;
}

} // namespace zw
