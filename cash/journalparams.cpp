/*
 * Checks the parameters typed for journal entry, reconciliation, interest and posting against the
 * calendar, the business year and the chart of accounts. Each check tests its fields in order and
 * returns the first refusal, a text with the field it belongs to; an empty refusal lets the
 * parameters pass. Dates are built as padded text and compared with the first and last day of the
 * business year, which may span two calendar years.
 */
#include "cash/journalparams.h"

#include "admin/calendar.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"

#include <cstdio>

namespace {

std::string Digits(int value, int width)
{
    return IntToPaddedStr(value, width);
}

} // namespace

// The fixed widths make text order the same as date order, which the range checks rely on: month 3
// of 2024 gives 202403, while an unpadded 20243 would sort after 202412.
std::string JournalMonthText(const std::string& year, const std::string& month)
{
    return Digits(StrToInt(year), 4) + Digits(StrToInt(month), 2);
}

std::string JournalDateText(const std::string& year, const std::string& month, const std::string& day)
{
    return JournalMonthText(year, month) + Digits(StrToInt(day), 2);
}

JournalParamRefusal CheckEntryByAccount(vo::db::Database& db, const std::string& year, const std::string& month,
                                        const std::string& code)
{
    const int y = StrToInt(year), m = StrToInt(month);
    if (y < 1990 || y > 9999)
        return {"输入年度不合理，请重输！", JournalParamField::Year};
    if (m < 1 || m > 12)
        return {"输入月份不合理，请重输！", JournalParamField::Month};
    const std::string ym = JournalMonthText(year, month);
    // Only year and month are compared, so a month that lies partly in the business year is
    // accepted.
    if (ym < GetPeriodDate(db, 1, false).substr(0, 6) || ym > GetPeriodDate(db, 12, true).substr(0, 6))
        return {"指定月份不在本年度内，请重输！", JournalParamField::Year};
    // Exactly 1 means the account exists and has nothing below it; 0 is an unknown code, and more
    // than 1 an account with sub-accounts.
    if (CZwSubt(0).CountCodeAndBelow(&db, code) != 1)
        return {"账户“" + code + "”不存在或还有子账户，请重输！", JournalParamField::Account};
    return {};
}

JournalParamRefusal CheckEntryByDate(vo::db::Database& db, const std::string& year, const std::string& month,
                                     const std::string& day)
{
    const std::string first = GetPeriodDate(db, 1, false), last = GetPeriodDate(db, 12, true);
    // The year is compared as typed, not as a number, so it needs all four digits: "24" sorts
    // after "2024" and is refused.
    if (year < first.substr(0, 4) || year > last.substr(0, 4))
        return {"你输入的年已不在本年度之内，请重输", JournalParamField::Year};
    const int m = StrToInt(month), d = StrToInt(day);
    if (m < 1 || m > 12)
        return {"非法的月份，请重输", JournalParamField::Month};
    if (d < 1 || d > DaysInMonth(StrToInt(year), m))
        return {"非法的日期，请重输", JournalParamField::Day};
    const std::string date = JournalDateText(year, month, day);
    // Still needed after the year test: in a business year from 20240401 to 20250331, the date
    // 20250401 has an accepted year but lies past the end.
    if (date < first || date > last)
        return {"日期已不在本年度内，请重输", JournalParamField::Day};
    return {};
}

bool BusinessYearInOneCalendarYear(vo::db::Database& db)
{
    // A business year from April 2024 to March 2025 compares 2024 with 2025 and gives false.
    return GetPeriodDate(db, 1, false).substr(0, 4) == GetPeriodDate(db, 12, true).substr(0, 4);
}

bool HasJournalAccounts(vo::db::Database& db)
{
    return db.Query("Select Count(*) From XM").GetLong(0) > 0;
}

namespace {

// The three fields of a date, each refused with its own text.
JournalParamRefusal CheckDateFields(const std::string& year, const std::string& month, const std::string& day,
                                    const std::string& lead, bool stop)
{
    const int y = StrToInt(year), m = StrToInt(month), d = StrToInt(day);
    if (y < 1990 || y > 9999)
        return {lead + "的年度不合理，请重输!", stop ? JournalParamField::StopYear : JournalParamField::Year};
    if (m < 1 || m > 12)
        return {lead + "的月份不合理，请重输!", stop ? JournalParamField::StopMonth : JournalParamField::Month};
    // Comes after the month test because DaysInMonth needs a month from 1 to 12. The stop flag
    // only selects which field the refusal names.
    if (d < 1 || d > DaysInMonth(y, m))
        return {lead + "的日不合理，请重输!", stop ? JournalParamField::StopDay : JournalParamField::Day};
    return {};
}

} // namespace

JournalParamRefusal CheckReconcileParams(vo::db::Database& db, const std::string& startYear,
                                         const std::string& startMonth, const std::string& startDay,
                                         const std::string& stopYear, const std::string& stopMonth,
                                         const std::string& stopDay, const std::string& code)
{
    // Both dates are checked before the loop starts, but a refusal of the start date is returned
    // first.
    for (const JournalParamRefusal& r : {CheckDateFields(startYear, startMonth, startDay, "起始时间", false),
                                         CheckDateFields(stopYear, stopMonth, stopDay, "终止时间", true)})
        if (r.Refused())
            return r;
    if (JournalDateText(startYear, startMonth, startDay) < GetPeriodDate(db, 1, false))
        return {"起始时间小于本年度的年初日，请重输!", JournalParamField::Year};
    if (JournalDateText(stopYear, stopMonth, stopDay) > GetPeriodDate(db, 12, true))
        return {"终止时间大于本年度的年末日，请重输!", JournalParamField::StopYear};
    if (code.empty())
        return {"指定账户不能为空，请重输!", JournalParamField::Account};
    if (CZwSubt(0).CountCodeAndBelow(&db, code) != 1)
        return {"指定账户不存在或非明细账户，请重输!", JournalParamField::Account};
    if (db.Query("Select Count(*) From PX Where KNO=?", std::vector<vo::db::Value>{code}).GetLong(0) <= 0)
        return {"指定账户本年度无任何数据，请重新指定其他账户！", JournalParamField::Account};
    return {};
}

JournalParamRefusal CheckInterestParams(vo::db::Database& db, bool ledger, const std::string& startYear,
                                        const std::string& startMonth, const std::string& startDay,
                                        const std::string& stopYear, const std::string& stopMonth,
                                        const std::string& stopDay, const std::string& code, double dailyRate)
{
    for (const JournalParamRefusal& r : {CheckDateFields(startYear, startMonth, startDay, "起息日", false),
                                         CheckDateFields(stopYear, stopMonth, stopDay, "止息日", true)})
        if (r.Refused())
            return r;
    // The start must be strictly earlier; a period that starts and stops on the same day is
    // refused too.
    if (!(JournalDateText(startYear, startMonth, startDay) < JournalDateText(stopYear, stopMonth, stopDay)))
        return {"止息日不合理，请重输!", JournalParamField::StopYear};
    // The table lists the accounts below the one given: one without
    // sub-accounts would give an empty table.
    const long count = code.empty() ? -1 : CZwSubt(ledger ? 1 : 0).CountCodeAndBelow(&db, code);
    // An empty code was given -1 above, so it passes both account tests and stands for the whole
    // chart.
    if (count == 0)
        return {"指定账户不存在，请重输!", JournalParamField::Account};
    if (count == 1)
        return {
            "账户“" + code +
                "”没有下级账户，利息计算表列出所选账户的下级账户；请输入其上级账户代码，或不输入账户代码。",
            JournalParamField::Account};
    // The rate is per mille a day: CalcInterest multiplies by 0.001, so 100000 at a rate of 0.3
    // gives 30. This bound refuses zero and negative rates as well.
    if (dailyRate < 0.000001)
        return {"日利率是一个千分数，且不得小于或等“0”，请重输!", JournalParamField::Rate};
    return {};
}

JournalParamRefusal CheckPostingParams(vo::db::Database& db, const std::string& year, const std::string& month,
                                       const std::string& day, const std::string& summary)
{
    if (const JournalParamRefusal r = CheckDateFields(year, month, day, "记账日期", false); r.Refused())
        return r;
    const std::string date = JournalDateText(year, month, day);
    // The fields are known to form a real date by now, so this only has to hold it within the
    // business year, where PostInterest looks up its period.
    if (date < GetPeriodDate(db, 1, false) || date > GetPeriodDate(db, 12, true))
        return {"记账日期已不在当前注册年度内，请重输!", JournalParamField::Year};
    if (summary.empty())
        return {"摘要不能为空，请重输!", JournalParamField::Summary};
    return {};
}
