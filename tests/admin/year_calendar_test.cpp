/*
 * Checks the accounting calendar of a year: thirteen rows, of which 1 to 12 hold the first day of
 * each business month and 13 holds the last day of the year. DefaultCalendar builds these rows,
 * InsertDefaultCalendar stores them in SysCsTab under CS=4, and ReadCalendar brings them back.
 * Only the year's end is stored, so the end of an earlier month is worked out as the day before
 * the next start. CheckPeriodDate judges a typed date against its neighbours before it replaces a
 * row.
 */
#include "admin/calendar.h"
#include "platform/db/database.h"
#include "tests/common/testutil.h"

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
// The index counts from 0, one less than the stored row number: 0 is the start of January, 11 that
// of December and 12 the end of the year.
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
    // Each date is checked against the same default rows, since an accepted one is not put into
    // them. Only the first start may lie in the previous year and only the year's end in the next.
    // Neighbours must differ by at least a day: for May, 20050401 equals April's start and is
    // refused, while 20050402 is accepted. Month 13 has no length, so its message shows -1.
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

namespace {

// A year file's parameter table holding the default calendar of the year.
std::unique_ptr<vo::db::Database> CalendarFile(const vo::test::TempDir& dir, int year)
{
    auto db = vo::db::Database::Create(dir.file("cal.ykd"));
    db->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    // A row of another group with the same CSN as January. It shows whether the calendar functions
    // keep to CS=4.
    db->Execute("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(9,1,'其他','20991231')");
    InsertDefaultCalendar(*db, year);
    return db;
}

// Changes one stored row directly, without the checks of CheckPeriodDate. The csn runs from 1 to
// 12 for the month starts, and 13 is the end of the year.
void SetStart(vo::db::Database& db, int csn, const std::string& date)
{
    const vo::db::Value v[] = {vo::db::Value(date), vo::db::Value(static_cast<long long>(csn))};
    db.Execute("Update SysCsTab Set CsVal=? Where CS=4 And Csn=?", vo::db::kFailOnError, v);
}

} // namespace

TEST(Calendar, TheStoredDefaultCalendarReplacesEveryEarlierRow)
{
    vo::test::TempDir dir;
    auto db = CalendarFile(dir, 2004);
    InsertDefaultCalendar(*db, 2005);
    CalendarRowArray rows;
    // A leftover entry that ReadCalendar must drop; if it appended instead, the size would be 14.
    rows.push_back({99, "x", "y"});
    ReadCalendar(rows, *db);
    const CalendarRowArray expected = DefaultCalendar(2005);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].nCsN, expected[i].nCsN);
        EXPECT_EQ(rows[i].sCsNa, expected[i].sCsNa);
        EXPECT_EQ(rows[i].sCsVal, expected[i].sCsVal);
    }
    // Replacing the calendar has left the row of group 9 in place.
    EXPECT_EQ(QueryFirstLong("Select Count(*) From SysCsTab Where CS=9", *db), 1);
}

TEST(Calendar, PeriodStartsAndEndsFollowTheStoredRows)
{
    vo::test::TempDir dir;
    auto db = CalendarFile(dir, 2005);
    struct Case {
        int n;
        bool end;
        const char* date;
    } cases[] = {
        {1, false, "20050101"}, {2, true, "20050228"},   {12, true, "20051231"}, {12, false, "20051201"},
        {0, false, "20050101"}, {13, false, "20051201"}, {11, true, "20051130"}, {13, true, "20051231"},
    };
    // Month numbers outside 1 to 12 are drawn to the nearest month: 0 gives the start of January,
    // 13 that of December. The end of month 2 is 20050301 less one day, while the end of month 12
    // is read from row 13 as it stands.
    for (const Case& c : cases)
        EXPECT_EQ(GetPeriodDate(*db, c.n, c.end), c.date) << c.n << c.end;

    InsertDefaultCalendar(*db, 2004);
    EXPECT_EQ(GetPeriodDate(*db, 2, true), "20040229");

    // A first month starting in the previous year.
    SetStart(*db, 1, "20031201");
    SetStart(*db, 2, "20040101");
    // The end follows the stored start of month 2: one day before 20040101 is 20031231, across the
    // turn of the year.
    EXPECT_EQ(GetPeriodDate(*db, 1, true), "20031231");
    EXPECT_EQ(GetPeriodDate(*db, 1, false), "20031201");
}

TEST(Calendar, AMissingRowLeavesTheCallersValues)
{
    vo::test::TempDir dir;
    auto db = CalendarFile(dir, 2005);
    db->Execute("Delete From SysCsTab Where CS=4 And CSN=4");
    int y = 1, m = 2, d = 3;
    GetPeriodDateParts(y, m, d, *db, 4, false);
    EXPECT_EQ(FormatPeriodDate(y, m, d), "00010203");
    // The end of month 3 needs the start of month 4, whose row was deleted, so 1, 2 and 3 remain
    // here too. The end of month 4 depends on row 5 alone and gives 20050501 less one day.
    GetPeriodDateParts(y, m, d, *db, 3, true);
    EXPECT_EQ(FormatPeriodDate(y, m, d), "00010203");
    GetPeriodDateParts(y, m, d, *db, 4, true);
    EXPECT_EQ(FormatPeriodDate(y, m, d), "20050430");
}

TEST(Calendar, TheBusinessMonthOfADateCountsTheStartsBeforeIt)
{
    vo::test::TempDir dir;
    auto db = CalendarFile(dir, 2005);
    struct Case {
        const char* date;
        int period;
    } cases[] = {
        {"20041231", 0},  {"20050101", 1},  {"20050131", 1},  {"20050615", 6},
        {"20051201", 12}, {"20051231", 12}, {"20060101", 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPeriodOfDate(c.date, *db), c.period) << c.date;

    // Business months that end on the 25th.
    for (int i = 1; i <= 12; ++i)
        SetStart(*db, i, FormatPeriodDate(i == 1 ? 2004 : 2005, i == 1 ? 12 : i - 1, 26));
    // The loop has set the starts to 20041226, 20050126 and so on up to 20051126. The year's end
    // must move as well, or 20051226 would still fall in month 12.
    SetStart(*db, 13, "20051225");
    EXPECT_EQ(GetPeriodOfDate("20041226", *db), 1);
    EXPECT_EQ(GetPeriodOfDate("20050125", *db), 1);
    EXPECT_EQ(GetPeriodOfDate("20050126", *db), 2);
    EXPECT_EQ(GetPeriodOfDate("20051225", *db), 12);
    EXPECT_EQ(GetPeriodOfDate("20051226", *db), 13);
    // Month 2 now starts on 20050126, so month 1 ends one day earlier.
    EXPECT_EQ(GetPeriodDate(*db, 1, true), "20050125");
}
