/*
 * Recomputes, by looping over the fixture's rows, the lines a query should return for one
 * BookCase. Admitted filters the rows first; the two Expected...Lines functions then fold earlier
 * rows into an opening line and carry a running balance and year sums through the months. Their
 * BookLine results can be compared directly, or flattened to strings by Texts through Line.
 * Amounts stay whole fen throughout, so comparisons are exact.
 */
#pragma once

// What the detail and month-summary books of the book fixture must show,
// worked out from the fixture's rows in plain loops, without SQL: the engine
// tests and the account books tests compare with these.

#include "tests/ledger/book_fixture.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace booktest {

// The options depend on the table: outside PX, optA admits rows whose mk is not "4" and optB has
// no effect; in PX, optA keeps marks 1 and 2, optB keeps 0, 2 and blank, and both together leave
// only 2.
struct BookCase {
    const char* table;
    const char* codes;
    const char* first;
    const char* last;
    bool optA;
    bool optB;
};

// One line of a book: amounts in fen, the direction of a total line.
struct BookLine {
    std::string date, cer, summary, op;
    long long debit = 0, credit = 0, balance = 0;
    int direction = 0;
};

namespace expect {

// The default calendar of 2024: business months are calendar months.
inline std::string MonthStart(const std::string& mm)
{
    return "2024" + mm + "01";
}

// mm must be "01" to "12", since it indexes the table directly: "02" takes entry 1 and gives
// 20240229.
inline std::string MonthEnd(const std::string& mm)
{
    static const char* const days[] = {"31", "29", "31", "30", "31", "30",
                                       "31", "31", "30", "31", "30", "31"};
    return "2024" + mm + days[std::stoi(mm) - 1];
}

// January's total for 1001 reads "20240131||  本 月 合 计||20000|40000|81000|1".
inline std::string Line(const std::string& date, const std::string& cer, const std::string& summary,
                        const std::string& op, long long debit, long long credit, long long balance,
                        int direction = 0)
{
    char figures[96];
    std::snprintf(figures, sizeof figures, "%lld|%lld|%lld|%d", debit, credit, balance, direction);
    return date + "|" + cer + "|" + summary + "|" + op + "|" + figures;
}

inline std::string Line(const BookLine& l)
{
    return Line(l.date, l.cer, l.summary, l.op, l.debit, l.credit, l.balance, l.direction);
}

inline int Direction(long long fen)
{
    return fen > 0 ? 1 : fen < 0 ? -1 : 0;
}

// The rows of a book: the status and the accounts admit them.
inline std::vector<BookRow> Admitted(const std::vector<BookRow>& rows, const BookCase& c)
{
    std::vector<BookRow> out;
    for (const BookRow& r : rows)
        if (StatusAdmits(c.table, r, c.optA, c.optB) && ListSelects(c.codes, r.kno))
            out.push_back(r);
    return out;
}

// The detail book as the rows give it.
inline std::vector<BookLine> ExpectedDetailLines(const std::vector<BookRow>& all, const BookCase& c)
{
    const std::vector<BookRow> rows = Admitted(all, c);
    std::vector<BookLine> out;
    long long debit = 0, credit = 0, balance = 0;
    int count = 0;
    const BookRow* single = nullptr;
    for (const BookRow& r : rows) {
        // Every opening row counts here whatever its month, so the carried row dated in March is
        // already in a book that starts in January. Months are two digits, so comparing them as
        // text orders them correctly.
        if (r.tt < c.first || IsOpening(r)) {
            ++count;
            single = &r;
            // Opening rows move only the balance. For 1001 from "02", January gives debit 20000
            // and credit 40000, and with openings of 100000 and 1000 the balance is 81000.
            if (!IsOpening(r))
                (r.f > 0 ? debit : credit) += Fen(r.my);
            balance += r.f * Fen(r.my);
        }
    }
    long long yearDebit = 0, yearCredit = 0;
    if (count > 0) {
        // A lone opening row in a book from January keeps its own summary and number; with two or
        // more, or a later start, the line is a collective one.
        const bool own = std::string(c.first) == "01" && count == 1;
        out.push_back({MonthStart(c.first), "", own ? single->mry : "期 初 余 额 汇 总",
                       own ? single->opno : "", debit, credit, balance});
        yearDebit = debit;
        yearCredit = credit;
    }
    std::vector<BookRow> moves;
    for (const BookRow& r : rows)
        if (!IsOpening(r) && r.tt >= c.first && r.tt <= c.last)
            moves.push_back(r);
    const bool ledger = std::string(c.table) == "P0";
    // The ledger orders a day by voucher number, other tables by opno. The grouping below needs
    // rows of one month to be adjacent, so tt must follow the date.
    std::stable_sort(moves.begin(), moves.end(), [&](const BookRow& a, const BookRow& b) {
        return std::tie(a.t, ledger ? a.cer : a.opno, a.rn) < std::tie(b.t, ledger ? b.cer : b.opno, b.rn);
    });
    int months = 0;
    for (std::size_t i = 0; i < moves.size();) {
        const std::string tt = moves[i].tt;
        long long monthDebit = 0, monthCredit = 0;
        std::size_t n = 0;
        for (; i < moves.size() && moves[i].tt == tt; ++i, ++n) {
            const BookRow& r = moves[i];
            const long long d = r.f > 0 ? Fen(r.my) : 0, k = r.f < 0 ? Fen(r.my) : 0;
            balance += d - k;
            monthDebit += d;
            monthCredit += k;
            out.push_back({r.t, r.cer, r.mry, r.opno, d, k, balance});
        }
        // A month with a single movement gets no month total, but still counts for the year total
        // below.
        if (n > 1)
            out.push_back({MonthEnd(tt), "", "  本 月 合 计", "", monthDebit, monthCredit, balance,
                           Direction(balance)});
        yearDebit += monthDebit;
        yearCredit += monthCredit;
        // The first month with movements has no year total, even when the sums already include
        // months before c.first.
        if (months++ > 0)
            out.push_back(
                {MonthEnd(tt), "", "  本 年 累 计", "", yearDebit, yearCredit, balance, Direction(balance)});
    }
    return out;
}

// The month-summary book as the rows give it.
inline std::vector<BookLine> ExpectedSummaryLines(const std::vector<BookRow>& all, const BookCase& c)
{
    const std::vector<BookRow> rows = Admitted(all, c);
    std::vector<BookLine> out;
    long long debit = 0, credit = 0, balance = 0;
    int count = 0;
    for (const BookRow& r : rows) {
        // Unlike the detail book, an opening row of a later month is left to that month.
        if (r.tt < c.first || (r.tt == c.first && IsOpening(r))) {
            ++count;
            if (!IsOpening(r))
                (r.f > 0 ? debit : credit) += Fen(r.my);
            balance += r.f * Fen(r.my);
        }
    }
    long long yearDebit = 0, yearCredit = 0;
    if (count > 0) {
        out.push_back({MonthStart(c.first), "", "期 初 余 额 汇 总", "", debit, credit, balance});
        yearDebit = debit;
        yearCredit = credit;
    }
    std::map<std::string, std::vector<BookRow>> byMonth;
    for (const BookRow& r : rows)
        if ((r.tt > c.first || (r.tt == c.first && !IsOpening(r))) && r.tt <= c.last)
            byMonth[r.tt].push_back(r);
    int k = 0;
    for (const auto& [tt, month] : byMonth) {
        long long d = 0, cr = 0;
        for (const BookRow& r : month) {
            // In March, 1001 has the carried 1000 fen and a movement of 1: the debit shows 1 while
            // the balance rises by 1001.
            if (!IsOpening(r))
                (r.f > 0 ? d : cr) += Fen(r.my);
            balance += r.f * Fen(r.my);
        }
        yearDebit += d;
        yearCredit += cr;
        // The month line leaves direction at 0, whatever the balance; only the year total sets it.
        out.push_back({MonthEnd(tt), "", "本 月 合 计", "", d, cr, balance});
        if (k++ > 0)
            out.push_back(
                {MonthEnd(tt), "", "本 年 累 计", "", yearDebit, yearCredit, balance, Direction(balance)});
    }
    return out;
}

// Keeps the order of the lines, so comparing two results checks their sequence as well as their
// figures.
inline std::vector<std::string> Texts(const std::vector<BookLine>& lines)
{
    std::vector<std::string> out;
    for (const BookLine& l : lines)
        out.push_back(Line(l));
    return out;
}

inline std::vector<std::string> ExpectedDetail(const std::vector<BookRow>& all, const BookCase& c)
{
    return Texts(ExpectedDetailLines(all, c));
}

inline std::vector<std::string> ExpectedSummary(const std::vector<BookRow>& all, const BookCase& c)
{
    return Texts(ExpectedSummaryLines(all, c));
}

} // namespace expect
} // namespace booktest
