/*
 * Maintains currencies and their dated exchange rates, and finds the rate that applies to an
 * account on a day. Inserts and currency changes go through one helper that makes the change,
 * counts the key afterwards and commits only if both results are 1, since no unique index does
 * that. Because accounts refer to a currency by its code, changing a code also rewrites those
 * references, and deletion is refused while one exists.
 */
#include "ledger/accounts/currencies.h"

#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"

#include <cmath>
#include <functional>

using vo::db::Database;
using vo::db::Value;

namespace {

using Values = std::vector<Value>;

// Runs a change of one keyed row inside a transaction and keeps it only when
// it changed exactly one row and the key then occurs exactly once; `follow`
// runs in the same transaction before the commit. A row the engine refuses
// (a text too wide, a quote where none may stand) is a refusal too.
bool KeepSingleKeyedRow(Database& db, const std::function<long long()>& change, const std::string& countSql,
                        const Values& key, const std::function<void()>& follow = {})
{
    try {
        vo::db::Transaction tx(db);
        // The count runs after the change and so includes the new row: inserting a code that is
        // already there counts 2 and is refused. Returning without Commit drops the change.
        if (change() != 1 || QueryLong(&db, countSql, key) != 1)
            return false;
        if (follow)
            follow();
        tx.Commit();
        return true;
    } catch (const vo::db::DbError&) {
        // Only database errors become a refusal, including those raised by follow; other
        // exceptions pass through.
        return false;
    }
}

// Account tables that may name a currency: the ledger's and the cash journals'.
const char* const kAccountTables[] = {"Subt", "XM"};

// Goes through whole fen, so 7.1234 is stored as 7.12.
double RoundedAmount(double value)
{
    return FenToYuan(ToFen(value));
}

} // namespace

bool CRateRecord::Equals(const CRateRecord& other) const
{
    return T == other.T && std::fabs(MY1 - other.MY1) < 0.00001 && std::fabs(MY2 - other.MY2) < 0.00001;
}

double CRateRecord::Rate() const
{
    return MY1 == 0.0 ? 0.0 : MY2 / MY1;
}

int FindCurrencyIndex(const std::string& code, const CCurrencyArray& currencies)
{
    for (std::size_t i = 0; i < currencies.size(); ++i)
        if (currencies[i].WNO == code)
            return static_cast<int>(i);
    return -1;
}

// Looks for exactly this date; the rate in force on a day between two rate dates is found by
// GetExchangeRate instead.
int FindRateIndex(const std::string& date, const CRateArray& rates)
{
    for (std::size_t i = 0; i < rates.size(); ++i)
        if (rates[i].T == date)
            return static_cast<int>(i);
    return -1;
}

int LoadCurrencyList(CCurrencyArray& currencies, Database& db)
{
    int n = 0;
    for (auto rows = db.Query("Select Trim(WNO),Trim(NA),Trim(HO) From Wbt Order By WNO"); !rows.IsEOF();
         rows.MoveNext(), ++n)
        currencies.push_back({rows.GetText(0), rows.GetText(1), rows.GetText(2)});
    return n;
}

bool GetWbtRecord(const std::string& code, CCurrencyRecord& currency, Database& db)
{
    // Emptied first, so a failed lookup does not leave the caller with an earlier currency's data.
    currency = {};
    auto rows = db.Query("Select Trim(NA),Trim(HO) From Wbt Where WNO=?", Values{code});
    if (rows.IsEOF())
        return false;
    currency = {code, rows.GetText(0), rows.GetText(1)};
    return true;
}

int NextCurrencyCode(Database& db)
{
    if (QueryLong(&db, "Select Count(*) From Wbt") == 0)
        return 1;
    // Compared as numbers, not texts, and gaps stay unused: "0001" and "0007" give 8. The caller
    // has to write the result as a four-digit text.
    return QueryLong(&db, "Select Max(Val(WNO)) From Wbt") + 1;
}

bool InsertCurrency(const CCurrencyRecord& currency, Database& db)
{
    return KeepSingleKeyedRow(
        db,
        [&] {
            return db.Execute("Insert Into Wbt(WNO,NA,HO) Values(?,?,?)", vo::db::kFailOnError,
                              Values{currency.WNO, currency.NA, currency.HO});
        },
        "Select Count(*) From Wbt Where WNO=?", Values{currency.WNO});
}

bool UpdateCurrency(const std::string& oldCode, const CCurrencyRecord& currency, Database& db)
{
    const std::string& newCode = currency.WNO;
    // The count uses the new code. Changing "0002" to "0005" while "0005" exists counts 2 and is
    // refused; an old code that is gone changes 0 rows and is refused as well.
    return KeepSingleKeyedRow(
        db,
        [&] {
            return db.Execute("Update Wbt Set WNO=?,NA=?,HO=? Where WNO=?", vo::db::kFailOnError,
                              Values{newCode, currency.NA, currency.HO, oldCode});
        },
        "Select Count(*) From Wbt Where WNO=?", Values{newCode},
        [&] {
            // With the code unchanged, rates and accounts already point to the right currency.
            if (newCode == oldCode)
                return;
            // The order follows the placeholders: the new code for Set, the old one for Where.
            const Values codes{newCode, oldCode};
            db.Execute("Update Wbr Set WNO=? Where WNO=?", vo::db::kFailOnError, codes);
            for (const char* table : kAccountTables)
                if (TableExists(&db, table))
                    db.Execute(std::string("Update ") + table + " Set FZN=? Where FZ='2' And FZN=?",
                               vo::db::kFailOnError, codes);
        });
}

bool CopyCurrency(const std::string& code, Database& destination, Database& source)
{
    CCurrencyRecord currency;
    // Only the currency row is copied; its rates stay behind in the source.
    return GetWbtRecord(code, currency, source) && InsertCurrency(currency, destination);
}

bool DeleteCurrency(Database& db, const std::string& code)
{
    // Both account tables are checked before anything is deleted. The FZ condition is needed
    // because FZN of a quantity account holds a unit that could read like a code.
    for (const char* table : kAccountTables)
        if (TableExists(&db, table) &&
            QueryLong(&db, std::string("Select Count(*) From ") + table + " Where FZ='2' And FZN=?",
                      Values{code}) > 0)
            return false;
    // One transaction for both tables, so no rates are left without their currency.
    vo::db::Transaction tx(db);
    db.Execute("Delete From Wbt Where WNO=?", vo::db::kFailOnError, Values{code});
    db.Execute("Delete From Wbr Where WNO=?", vo::db::kFailOnError, Values{code});
    tx.Commit();
    return true;
}

int LoadExchangeRates(const std::string& code, CRateArray& rates, Database& db)
{
    if (code.empty())
        return 0;
    int n = 0;
    for (auto rows = db.Query("Select Trim(T),MY1,MY2 From Wbr Where WNO=? Order By T", Values{code});
         !rows.IsEOF(); rows.MoveNext(), ++n) {
        CRateRecord rate;
        rate.T = rows.GetText(0);
        rate.MY1 = rows.GetDouble(1);
        rate.MY2 = rows.GetDouble(2);
        rates.push_back(std::move(rate));
    }
    return n;
}

bool InsertExchangeRate(const std::string& code, const CRateRecord& rate, Database& db)
{
    return KeepSingleKeyedRow(
        db,
        [&] {
            return db.Execute("Insert Into Wbr(WNO,T,MY1,MY2) Values(?,?,?,?)", vo::db::kFailOnError,
                              Values{code, rate.T, RoundedAmount(rate.MY1), RoundedAmount(rate.MY2)});
        },
        "Select Count(*) From Wbr Where WNO=? And T=?", Values{code, rate.T});
}

bool ChangeExchangeRate(const std::string& code, const std::string& oldDate, const CRateRecord& rate,
                        Database& db)
{
    try {
        vo::db::Transaction tx(db);
        // The old rate must go first: when only the amounts change, the date stays the same, and
        // the insert would count two rows for it and refuse. If the insert fails, this outer
        // transaction is not committed and the old rate stays.
        DeleteExchangeRate(code, oldDate, db);
        if (!InsertExchangeRate(code, rate, db))
            return false;
        tx.Commit();
        return true;
    } catch (const vo::db::DbError&) {
        return false;
    }
}

void DeleteExchangeRate(const std::string& code, const std::string& date, Database& db)
{
    db.Execute("Delete From Wbr Where WNO=? And T=?", vo::db::kFailOnError, Values{code, date});
}

// Works from account to currency to latest rate date to rate, and gives 0 as soon as one step
// finds nothing, so callers cannot tell a missing rate from a rate of 0.
double GetExchangeRate(const std::string& date, const std::string& account, Database& db, int selector)
{
    if (account.empty())
        return 0.0;
    CZwSubt row(selector);
    if (!TableExists(&db, row.AccountTable()) || !TableExists(&db, "Wbr"))
        return 0.0;
    row.Kno() = account;
    // Exactly one row: the account exists and has no sub-accounts.
    if (row.Select(&db, 1, 0) != 1 || RightTrimmed(row.Fz()) != "2")
        return 0.0;
    const std::string currency = RightTrimmed(row.Fzn());
    // YYYYMMDD texts sort like the dates they stand for, so Max finds the latest one: with rates
    // from January and March, a day in February takes January's. An aggregate query returns a row
    // even without matches, hence the separate count.
    auto latest =
        db.Query("Select Rtrim(Max(T)),Count(*) From Wbr Where WNO=? And T<=?", Values{currency, date});
    if (latest.IsEOF() || latest.GetLong(1) == 0)
        return 0.0;
    // The division is done in the query, with iif covering MY1 = 0: 100 and 712 give 7.12.
    return QueryDouble(&db, "Select iif(My1=0,0,My2/My1) From Wbr Where WNO=? And T=?",
                       Values{currency, latest.GetText(0)});
}
