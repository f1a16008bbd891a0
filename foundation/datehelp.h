#pragma once

// Day counts and captions of date ranges. Dates are texts "YYYYMMDD".

#include <string>
#include <string_view>

// Days from one date to another; with thirtyDayMonths every month counts 30
// days (a 31st counts as the 30th). -1 when a text is not 8 characters long
// or from is later than to.
int DaysBetween(std::string_view from, std::string_view to, bool thirtyDayMonths);

// Actual days from the first date to the second (Gregorian calendar).
int DaysBetweenDates(int y1, int m1, int d1, int y2, int m2, int d2);

// "2005年01月～03月" and its sisters: whole months are named as months.
std::string FormatPeriodCaption(std::string_view from, std::string_view to);

// Whether a text is a date YYYYMMDD: 0 when it is; -1 shorter than 8
// characters, -2 a year below 1900, -3 a month outside 1 to 12, -4 a day
// outside its month.
int ValidateDate8(std::string_view text);

// Today's date in local time, "YYYYMMDD".
std::string TodayText();
