#include "admin/calendar.h"

#include <gtest/gtest.h>

TEST(Calendar, DefaultCalendarStartsEachCalendarMonthAndEndsOnNewYearsEve)
{
    const CalendarRowArray rows = DefaultCalendar(2005);
    ASSERT_EQ(rows.size(), 13u);
    const char* names[] = {"一月起始日",   "二月起始日",   "三月起始日",  "四月起始日", "五月起始日",
                           "六月起始日",   "七月起始日",   "八月起始日",  "九月起始日", "十月起始日",
                           "十一月起始日", "十二月起始日", "十二月结束日"};
    const char* dates[] = {"20050101", "20050201", "20050301", "20050401", "20050501", "20050601", "20050701",
                           "20050801", "20050901", "20051001", "20051101", "20051201", "20051231"};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(rows[i].nCsN, i + 1);
        EXPECT_EQ(rows[i].sCsNa, names[i]);
        EXPECT_EQ(rows[i].sCsVal, dates[i]);
    }
}

TEST(Calendar, PeriodDateAlwaysHasEightDigits)
{
    EXPECT_EQ(FormatPeriodDate(2005, 3, 7), "20050307");
    EXPECT_EQ(FormatPeriodDate(1000, 1, 1), "10000101");
    EXPECT_EQ(FormatPeriodDate(9999, 12, 31), "99991231");
}

TEST(Calendar, SteppingBackCrossesMonthsLeapDaysAndYears)
{
    struct Case {
        int y, m, d, ey, em, ed;
    } cases[] = {
        {2004, 3, 1, 2004, 2, 29}, {2005, 3, 1, 2005, 2, 28},  {2000, 3, 1, 2000, 2, 29},
        {1900, 3, 1, 1900, 2, 28}, {2005, 1, 1, 2004, 12, 31}, {2005, 5, 16, 2005, 5, 15},
        {2005, 5, 1, 2005, 4, 30},
    };
    for (const Case& c : cases) {
        int y = c.y, m = c.m, d = c.d;
        StepBackOneDay(y, m, d);
        EXPECT_EQ(FormatPeriodDate(y, m, d), FormatPeriodDate(c.ey, c.em, c.ed)) << c.y << c.m << c.d;
    }
}

namespace {
struct CheckCase {
    int index;
    const char* date;
    PeriodDateCheck expected;
    const char* message;
};
} // namespace

TEST(Calendar, TypedMonthStartsAreCheckedAgainstYearDayAndNeighbours)
{
    const CalendarRowArray rows = DefaultCalendar(2005);
    const CheckCase cases[] = {
        {0, "2005010", PeriodDateCheck::Refused, "设置无效,时期应为8位数字!"},
        {0, "2005o101", PeriodDateCheck::Refused, "设置无效,时期应为8位数字!"},
        {0, "20050101", PeriodDateCheck::Unchanged, ""},
        {0, "20041226", PeriodDateCheck::Accepted, ""},
        {0, "20031226", PeriodDateCheck::Refused, "所设置的年份无效!"},
        {3, "20060401", PeriodDateCheck::Refused, "所设置的年份无效!"},
        {12, "20060110", PeriodDateCheck::Accepted, ""},
        {12, "20041231", PeriodDateCheck::Refused, "所设置的年份无效!"},
        {1, "20050230", PeriodDateCheck::Refused, "设置无效\n2005年2月份的有效时期范围是1日～28日"},
        {1, "20050200", PeriodDateCheck::Refused, "设置无效\n2005年2月份的有效时期范围是1日～28日"},
        {1, "20051301", PeriodDateCheck::Refused, "设置无效\n2005年13月份的有效时期范围是1日～-1日"},
        {1, "20050301", PeriodDateCheck::Refused, "设置无效\n本月份起始日已大于或等于所设置的下月起始!"},
        {11, "20051231", PeriodDateCheck::Refused, "设置无效\n12月份起始日已大于或等于所设置的年终日!"},
        {12, "20051201", PeriodDateCheck::Refused, "设置无效\n12月结束日已小于或等于12月份起始日!"},
        {11, "20051130", PeriodDateCheck::Accepted, ""},
        // A start must also lie after the previous month's start.
        {4, "20050315", PeriodDateCheck::Refused, "设置无效\n本月份起始日已小于或等于上月起始日!"},
        {4, "20050401", PeriodDateCheck::Refused, "设置无效\n本月份起始日已小于或等于上月起始日!"},
        {4, "20050402", PeriodDateCheck::Accepted, ""},
    };
    for (const CheckCase& c : cases) {
        std::string message;
        EXPECT_EQ(CheckPeriodDate(rows, c.index, c.date, 2005, message), c.expected)
            << c.index << " " << c.date;
        EXPECT_EQ(message, c.message) << c.index << " " << c.date;
    }
}

TEST(Calendar, LeapFebruaryAllowsTheTwentyNinth)
{
    const CalendarRowArray rows = DefaultCalendar(2004);
    std::string message;
    EXPECT_EQ(CheckPeriodDate(rows, 1, "20040229", 2004, message), PeriodDateCheck::Accepted);
    EXPECT_EQ(CheckPeriodDate(rows, 1, "20040230", 2004, message), PeriodDateCheck::Refused);
    EXPECT_EQ(message, "设置无效\n2004年2月份的有效时期范围是1日～29日");
}
