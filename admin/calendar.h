#pragma once

// The accounting calendar of a year file: SysCsTab rows with Cs 4, CsN 1 to
// 12 the first day of each business month and CsN 13 the last day of the
// year, all as YYYYMMDD texts (text order is date order).

#include <string>
#include <vector>

struct CalendarRow {
    int nCsN = 0;
    std::string sCsNa;
    std::string sCsVal;
};
using CalendarRowArray = std::vector<CalendarRow>;

// The rows of the default calendar of a year: month i starts on the first
// of calendar month i, the year ends on 31 December.
CalendarRowArray DefaultCalendar(int year);

// The name of calendar row 1 to 13 ("一月起始日" ... "十二月结束日").
std::string CalendarRowName(int csn);

// Year, month and day as YYYYMMDD: "%4d%2d%2d" with blanks turned into "0".
std::string FormatPeriodDate(int year, int month, int day);

// Reads "%4d%2d%2d"; false when the text does not start with three numbers.
bool ParsePeriodDate(const std::string& date, int& year, int& month, int& day);

// The day before the given date (the end of a business month is the day
// before the next month's start).
void StepBackOneDay(int& year, int& month, int& day);

// The check of a typed date for calendar row index (0 for CsN 1 ... 12 for
// CsN 13) of a file of the given year, against the rows held.
enum class PeriodDateCheck { Accepted, Unchanged, Refused };
PeriodDateCheck CheckPeriodDate(const CalendarRowArray& rows, int index, const std::string& date,
                                int fileYear, std::string& message);

namespace vo::db {
class Database;
}

// Empties rows, then appends every calendar row of the file in CsN order.
void ReadCalendar(CalendarRowArray& rows, vo::db::Database& db);

// The start date of business month n (clamped to 1..12), or its end date
// when end is set. A missing row leaves the outputs as the caller set them.
void GetPeriodDateParts(int& year, int& month, int& day, vo::db::Database& db, int n, bool end);
std::string GetPeriodDate(vo::db::Database& db, int n, bool end);

// The business month of a YYYYMMDD date: 1 to 12, 0 before the first
// month's start, 13 after the year end.
int GetPeriodOfDate(const std::string& date, vo::db::Database& db);

// Replaces the calendar rows by the default calendar of the year.
void InsertDefaultCalendar(vo::db::Database& db, int year);

// The first column of the first row of an aggregate select.
long QueryFirstLong(const std::string& sql, vo::db::Database& db);
