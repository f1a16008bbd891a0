/*
 * Checks, counts and captions dates held as texts, which ReadDate cuts into year, month and day
 * numbers. The fields have fixed widths and run from year to day, so comparing two such texts also
 * orders the dates, and DaysBetween relies on this. Only ValidateDate8 tests whether the month and
 * day exist.
 */
#include "foundation/datehelp.h"

#include "foundation/strhelp.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

struct Ymd {
    int y = 0, m = 0, d = 0;
};

// "%4d%2d%2d": fields that hold no number read 0.
Ymd ReadDate(std::string_view t)
{
    // Indexes t without a length test, so t needs at least 8 characters; the callers test the
    // length or pad the text. Leading blanks are skipped and reading stops at the first other
    // character: " 5" gives 5.
    auto field = [&](std::size_t at, std::size_t n) {
        int v = 0;
        bool neg = false;
        std::size_t i = at;
        while (i < at + n && t[i] == ' ')
            ++i;
        if (i < at + n && (t[i] == '-' || t[i] == '+'))
            neg = t[i++] == '-';
        for (; i < at + n && t[i] >= '0' && t[i] <= '9'; ++i)
            v = v * 10 + (t[i] - '0');
        return neg ? -v : v;
    };
    return {field(0, 4), field(4, 2), field(6, 2)};
}

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

} // namespace

int ValidateDate8(std::string_view text)
{
    if (text.size() < 8)
        return -1;
    const Ymd date = ReadDate(text);
    if (date.y < 1900)
        return -2;
    if (date.m < 1 || date.m > 12)
        return -3;
    // The month has passed its check by now, so DaysInMonth is asked only about months 1 to 12.
    if (date.d < 1 || date.d > DaysInMonth(date.y, date.m))
        return -4;
    return 0;
}

int DaysBetween(std::string_view from, std::string_view to, bool thirtyDayMonths)
{
    if (from.size() != 8 || to.size() != 8 || from > to)
        return -1;
    if (from == to)
        return 0;
    Ymd a = ReadDate(from), b = ReadDate(to);
    if (thirtyDayMonths) {
        a.d = a.d > 30 ? 30 : a.d;
        b.d = b.d > 30 ? 30 : b.d;
        // 20240131 to 20240301 counts 2 * 30 + 1 - 30 = 31 days.
        return ((b.y - a.y) * 12 + b.m - a.m) * 30 + b.d - a.d;
    }
    return DaysBetweenDates(a.y, a.m, a.d, b.y, b.m, b.d);
}

int DaysBetweenDates(int y1, int m1, int d1, int y2, int m2, int d2)
{
    int days = 0;
    // A start inside an earlier year is first moved to the next 1 January, so that whole years can
    // be added after it. From 2023-12-30 to 2024-01-02 this gives 1 + 1 = 2 days, and the last
    // line adds 2 - 1, making 3.
    if (y1 != y2 && !(m1 == 1 && d1 == 1)) {
        days += DaysInMonth(y1, m1) - d1;
        for (int m = m1 + 1; m <= 12; ++m)
            days += DaysInMonth(y1, m);
        days += 1;
        ++y1;
        m1 = 1;
        d1 = 1;
    }
    for (int y = y1; y < y2; ++y)
        days += IsLeap(y) ? 366 : 365;
    // The years are equal from here on, so y2 decides the length of February.
    for (int m = m1; m < m2; ++m)
        days += DaysInMonth(y2, m);
    // The day difference may be negative: 2024-01-31 to 2024-03-01 is 31 + 29 + 1 - 31 = 30.
    return days + d2 - d1;
}

std::string FormatPeriodCaption(std::string_view from, std::string_view to)
{
    auto part = [](std::string_view t, std::size_t at, std::size_t n) {
        return at < t.size() ? std::string(t.substr(at, n)) : std::string();
    };
    const std::string fy = part(from, 0, 4), fm = part(from, 4, 2), fd = part(from, 6, 2);
    const std::string ty = part(to, 0, 4), tm = part(to, 4, 2), td = part(to, 6, 2);
    if (from == to)
        return fy + "年" + fm + "月" + fd + "日";
    // Padded to 8 characters for ReadDate; fields missing from a short text read 0.
    const Ymd end = ReadDate(std::string(to) + std::string(8 - std::min<std::size_t>(to.size(), 8), ' '));
    const bool wholeMonths = fd == "01" && end.d == DaysInMonth(end.y, end.m);
    if (wholeMonths) {
        if (fy == ty && fm == tm)
            return fy + "年" + fm + "月";
        if (fy == ty)
            return fy + "年" + fm + "月～" + tm + "月";
        return fy + "年" + fm + "月～" + ty + "年" + tm + "月";
    }
    if (fy == ty && fm == tm)
        return fy + "年" + fm + "月" + fd + "日～" + td + "日";
    if (fy == ty)
        return fy + "年" + fm + "月" + fd + "日～" + tm + "月" + td + "日";
    return fy + "年" + fm + "月" + fd + "日～" + ty + "年" + tm + "月" + td + "日";
}

std::string TodayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[40];
    // tm_year counts from 1900 and tm_mon from 0.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return buf;
}
