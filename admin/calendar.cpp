/*
 * Builds, checks, stores and looks up the thirteen dates that divide a year file into business
 * months. Dates travel as eight-digit texts, so plain string comparison orders them, and are split
 * into numbers only for year, day and step-back arithmetic. CheckPeriodDate works on rows the
 * caller holds, while the period lookups query the file on each call. GetPeriodOfDate counts
 * starts, so it needs the strictly rising order that CheckPeriodDate demands.
 */
#include "admin/calendar.h"

#include "admin/paramtable.h"
#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"

#include <algorithm>
#include <cstdio>

namespace {

const char* const kNumerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};

} // namespace

std::string CalendarRowName(int csn)
{
    if (csn == 13)
        return "十二月结束日";
    if (csn < 1 || csn > 12)
        return {};
    return std::string(kNumerals[csn - 1]) + "月起始日";
}

CalendarRowArray DefaultCalendar(int year)
{
    CalendarRowArray rows;
    for (int i = 1; i <= 12; ++i)
        rows.push_back({i, CalendarRowName(i), std::to_string(year * 100 + i) + "01"});
    rows.push_back({13, CalendarRowName(13), std::to_string(year) + "1231"});
    return rows;
}

// For example 2024, 3, 5 prints as "2024 3 5" and becomes "20240305".
std::string FormatPeriodDate(int year, int month, int day)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%4d%2d%2d", year, month, day);
    std::string s = buf;
    for (char& c : s)
        if (c == ' ')
            c = '0';
    return s;
}

// The outputs change only when all three numbers are read: "202403" yields two and leaves them
// alone.
bool ParsePeriodDate(const std::string& date, int& year, int& month, int& day)
{
    int y = 0, m = 0, d = 0;
    if (std::sscanf(date.c_str(), "%4d%2d%2d", &y, &m, &d) != 3)
        return false;
    year = y;
    month = m;
    day = d;
    return true;
}

void StepBackOneDay(int& year, int& month, int& day)
{
    if (day > 1) {
        --day;
        return;
    }
    if (month > 1) {
        --month;
    } else {
        month = 12;
        --year;
    }
    // Month and year are already stepped back here, so 1 March 2024 gives 29 February, and 1
    // January gives 31 December of the year before.
    day = DaysInMonth(year, month);
}

PeriodDateCheck CheckPeriodDate(const CalendarRowArray& rows, int index, const std::string& date,
                                int fileYear, std::string& message)
{
    message.clear();
    if (index < 0 || index >= static_cast<int>(rows.size()))
        return PeriodDateCheck::Refused;
    if (date.size() != 8 || !IsAllDigits(date)) {
        message = "设置无效,时期应为8位数字!";
        return PeriodDateCheck::Refused;
    }
    const CalendarRow& row = rows[index];
    if (date == row.sCsVal)
        return PeriodDateCheck::Unchanged;

    int y = 0, m = 0, d = 0;
    // Eight digits are assured above, so the scan yields all three numbers and its result needs no
    // test.
    ParsePeriodDate(date, y, m, d);
    // The first month may start in the year before, and the year may end in the next one: in a
    // 2024 file row 1 accepts 2023 and 2024, row 13 accepts 2024 and 2025, the others 2024 alone.
    const int lowYear = index == 0 ? fileYear - 1 : fileYear;
    const int highYear = row.nCsN == 13 ? fileYear + 1 : fileYear;
    if (y < lowYear || y > highYear) {
        message = "所设置的年份无效!";
        return PeriodDateCheck::Refused;
    }
    const int days = DaysInMonth(y, m);
    if (d < 1 || d > days) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "设置无效\n%d年%d月份的有效时期范围是1日～%d日", y, m, days);
        message = buf;
        return PeriodDateCheck::Refused;
    }

    // Each start must lie after the one before it as well as before the next
    // one; otherwise a month could start before its predecessor and the
    // period of a date would be counted wrongly.
    const CalendarRow* prev = index > 0 ? &rows[index - 1] : nullptr;
    const CalendarRow* next = index + 1 < static_cast<int>(rows.size()) ? &rows[index + 1] : nullptr;
    if (row.nCsN == 13) {
        if (prev && date <= prev->sCsVal) {
            message = "设置无效\n12月结束日已小于或等于12月份起始日!";
            return PeriodDateCheck::Refused;
        }
        return PeriodDateCheck::Accepted;
    }
    if (next && date >= next->sCsVal) {
        message = row.nCsN == 12 ? "设置无效\n12月份起始日已大于或等于所设置的年终日!"
                                 : "设置无效\n本月份起始日已大于或等于所设置的下月起始!";
        return PeriodDateCheck::Refused;
    }
    if (prev && date <= prev->sCsVal) {
        message = "设置无效\n本月份起始日已小于或等于上月起始日!";
        return PeriodDateCheck::Refused;
    }
    return PeriodDateCheck::Accepted;
}

void ReadCalendar(CalendarRowArray& rows, vo::db::Database& db)
{
    rows.clear();
    CParamRowArray params;
    CParamTable().ReadRows(4, params, &db);
    for (const CParamRow& p : params)
        rows.push_back({p.CsN, p.CsNa, p.CsVal});
}

void GetPeriodDateParts(int& year, int& month, int& day, vo::db::Database& db, int n, bool end)
{
    n = std::clamp(n, 1, 12);
    CParamRow row;
    if (CParamTable().ReadRow(4, end ? n + 1 : n, row, &db) != 1 || row.CsVal.empty())
        return;
    int y = year, m = month, d = day;
    // Like the scan it stands for, a short text fills only what it holds.
    std::sscanf(row.CsVal.c_str(), "%4d%2d%2d", &y, &m, &d);
    // The end of month 3 is read from row 4: 20240401 steps back to 20240331. Row 13 already holds
    // a last day, so month 12 is taken as it stands.
    if (end && n < 12)
        StepBackOneDay(y, m, d);
    year = y;
    month = m;
    day = d;
}

std::string GetPeriodDate(vo::db::Database& db, int n, bool end)
{
    int y = 0, m = 0, d = 0;
    GetPeriodDateParts(y, m, d, db, n, end);
    return FormatPeriodDate(y, m, d);
}

// Counts the calendar dates not later than the given one. With the default 2024 calendar, 20240315
// reaches three starts and gives 3; 20241231 reaches all 13 rows but equals the last, giving 12;
// 20250101 gives 13.
int GetPeriodOfDate(const std::string& date, vo::db::Database& db)
{
    const std::vector<vo::db::Value> param{vo::db::Value(date)};
    const long n = QueryLong(&db, "Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)<=?", param);
    if (n < 13)
        return static_cast<int>(n);
    // The year end itself still belongs to the twelfth month.
    return QueryLong(&db, "Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)=?", param) == 1 ? 12 : 13;
}

void InsertDefaultCalendar(vo::db::Database& db, int year)
{
    const CParamTable table(&db);
    CParamRowArray rows;
    for (const CalendarRow& row : DefaultCalendar(year)) {
        rows.emplace_back();
        rows.back().Set(4, row.nCsN, row.sCsNa, row.sCsVal);
    }
    vo::db::Transaction trans(db);
    // The old rows go in the same transaction as the insert, so a failed insert keeps the former
    // calendar.
    table.DeleteRows(4);
    table.InsertRows(rows);
    trans.Commit();
}

long QueryFirstLong(const std::string& sql, vo::db::Database& db)
{
    return QueryLong(&db, sql);
}
