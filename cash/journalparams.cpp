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
    if (ym < GetPeriodDate(db, 1, false).substr(0, 6) || ym > GetPeriodDate(db, 12, true).substr(0, 6))
        return {"指定月份不在本年度内，请重输！", JournalParamField::Year};
    if (CZwSubt(0).CountCodeAndBelow(&db, code) != 1)
        return {"账户“" + code + "”不存在或还有子账户，请重输！", JournalParamField::Account};
    return {};
}

JournalParamRefusal CheckEntryByDate(vo::db::Database& db, const std::string& year, const std::string& month,
                                     const std::string& day)
{
    const std::string first = GetPeriodDate(db, 1, false), last = GetPeriodDate(db, 12, true);
    if (year < first.substr(0, 4) || year > last.substr(0, 4))
        return {"你输入的年已不在本年度之内，请重输", JournalParamField::Year};
    const int m = StrToInt(month), d = StrToInt(day);
    if (m < 1 || m > 12)
        return {"非法的月份，请重输", JournalParamField::Month};
    if (d < 1 || d > DaysInMonth(StrToInt(year), m))
        return {"非法的日期，请重输", JournalParamField::Day};
    const std::string date = JournalDateText(year, month, day);
    if (date < first || date > last)
        return {"日期已不在本年度内，请重输", JournalParamField::Day};
    return {};
}

bool BusinessYearInOneCalendarYear(vo::db::Database& db)
{
    return GetPeriodDate(db, 1, false).substr(0, 4) == GetPeriodDate(db, 12, true).substr(0, 4);
}

bool HasJournalAccounts(vo::db::Database& db)
{
    return db.Query("Select Count(*) From XM").GetLong(0) > 0;
}
