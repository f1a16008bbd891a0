/*
 * Applies a whole list in one transaction and logs it in one line. The delete and paste loops
 * collect the codes whose own call reported success, so a code passed over does not stop the rest
 * and appears neither in the answer nor in the log. Logging comes after the commit, so a failure
 * before it leaves no line.
 */
#include "ledger/accounts/currencylistops.h"

#include "admin/logentry.h"
#include "ledger/accounts/currencies.h"
#include "platform/db/database.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Listed(const std::string& title, const std::vector<std::string>& items)
{
    // A space follows every item, the last included: 0001 and 0002 give the title and then "0001
    // 0002 ".
    std::string note = title;
    for (const std::string& item : items)
        note += item + " ";
    return note;
}

} // namespace

std::vector<std::string> DeleteCurrencies(vo::db::Database& db, const std::vector<std::string>& codes)
{
    std::vector<std::string> deleted;
    vo::db::Transaction tx(db);
    for (const std::string& code : codes)
        if (DeleteCurrency(db, code))
            deleted.push_back(code);
    tx.Commit();
    if (!deleted.empty())
        CLogEntry(20, Listed("删除外币科目：", deleted));
    return deleted;
}

bool IsCurrencyCode(const std::string& code)
{
    // "0012" passes, "12" and "12a4" do not. The unsigned char parameter matters: isdigit is
    // undefined for negative values, which bytes above 127 can be as plain char.
    return code.size() == 4 &&
           std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::vector<std::string> PasteCurrencies(vo::db::Database& db, vo::db::Database& source,
                                         const std::vector<std::string>& codes)
{
    std::vector<std::string> copied;
    vo::db::Transaction tx(db);
    for (const std::string& code : codes)
        if (IsCurrencyCode(code) && CopyCurrency(code, db, source))
            copied.push_back(code);
    tx.Commit();
    if (!copied.empty())
        CLogEntry(20, Listed("复制外币科目：", copied));
    return copied;
}

void DeleteRates(vo::db::Database& db, const std::string& currency, const std::vector<std::string>& dates)
{
    // An empty list opens no transaction and logs nothing.
    if (dates.empty())
        return;
    vo::db::Transaction tx(db);
    for (const std::string& date : dates)
        DeleteExchangeRate(currency, date, db);
    tx.Commit();
    CLogEntry(20, Listed("删除科目“" + currency + "”下列时间的汇率：", dates));
}
