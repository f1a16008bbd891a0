#pragma once

// The walk shared by the detail books (amount and quantity): the movement
// lines of a range arrive in date order, and every month of them ends with
// its month total (for a month of more than one line) and, from the second
// month of the range on, its year total. Lines and totals go to the caller's
// array; the month and year lines are the caller's, so that they start from
// the opening line.

#include "admin/calendar.h"
#include "ledger/books/ledgertextrow.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vo::db {
class Database;
}

// Year, month and day texts of a line from a YYYYMMDD text.
inline void SplitBookDate(std::string_view date, std::string& year, std::string& month, std::string& day)
{
    year.assign(date.substr(0, 4));
    month.assign(date.size() > 4 ? date.substr(4, 2) : std::string_view());
    day.assign(date.size() > 6 ? date.substr(6, 2) : std::string_view());
}

// The last day of a business month, read from the calendar once per month.
class CMonthEnds {
public:
    explicit CMonthEnds(vo::db::Database& db) : m_db(db) {}
    const std::string& Of(const std::string& month)
    {
        const int n = CLedgerTextRow::MonthNumber(month);
        auto it = m_ends.find(n);
        if (it == m_ends.end())
            it = m_ends.emplace(n, GetPeriodDate(m_db, n, true)).first;
        return it->second;
    }

private:
    vo::db::Database& m_db;
    std::map<int, std::string> m_ends;
};

// The totals add the lines' figures as whole fen (AddTurnoverTo) and show
// the sums (PutTurnover), so that a total past the bound of amounts is told
// as such and one within it is exact, whatever sums it passed through.
template <class Row> class CMonthWalk {
public:
    // opening: the turnover the year line starts from (the opening line's).
    CMonthWalk(std::vector<Row>& out, Row& month, Row& year, CMonthEnds& ends,
               const zw::CBookTotals& opening = {})
        : m_out(out), m_month(month), m_year(year), m_ends(ends), m_yearSums(opening)
    {
    }
    // A walk whose lines stay where the caller put them: only the totals go
    // to out, each with the number of lines before it in at (PlaceTotals
    // then puts them among the lines).
    CMonthWalk(std::vector<Row>& out, std::vector<std::size_t>& at, Row& month, Row& year, CMonthEnds& ends,
               const zw::CBookTotals& opening = {})
        : m_out(out), m_month(month), m_year(year), m_ends(ends), m_at(&at), m_yearSums(opening)
    {
    }

    // The next movement line, of business month tt (taken over: a book of
    // a busy account moves its lines rather than copy their texts).
    void Add(std::string_view tt, Row&& line)
    {
        Count(tt, line);
        if (!m_at)
            m_out.push_back(std::move(line));
    }
    void Add(std::string_view tt, const Row& line)
    {
        if (m_at)
            Count(tt, line);
        else
            Add(tt, Row(line));
    }

    void Finish()
    {
        if (m_rows > 0)
            Close();
    }

private:
    void Count(std::string_view tt, const Row& line)
    {
        if (tt != m_tt && m_rows > 0)
            Close();
        if (tt != m_tt)
            m_tt.assign(tt);
        ++m_rows;
        ++m_lines;
        line.AddTurnoverTo(m_monthSums);
        m_month.PutTurnover(m_monthSums, line);
    }

    void Close()
    {
        const std::string& end = m_ends.Of(m_tt);
        m_year.ClearText();
        m_year.SetDate(end);
        m_year.sSummary = bookcaption::kYearTotal;
        if (m_rows > 1) {
            m_month.ClearText();
            m_month.SetDate(end);
            m_month.sSummary = bookcaption::kMonthTotal;
            Put(m_month);
        }
        m_yearSums += m_monthSums;
        m_year.PutTurnover(m_yearSums, m_month);
        if (m_closed > 0)
            Put(m_year);
        m_month.Clear();
        m_monthSums = {};
        m_rows = 0;
        ++m_closed;
    }

    void Put(const Row& total)
    {
        m_out.push_back(total);
        if (m_at)
            m_at->push_back(m_lines);
    }

    std::vector<Row>& m_out;
    Row& m_month;
    Row& m_year;
    CMonthEnds& m_ends;
    std::vector<std::size_t>* m_at = nullptr;
    zw::CBookTotals m_monthSums, m_yearSums;
    std::size_t m_lines = 0;
    std::string m_tt;
    int m_rows = 0;
    int m_closed = 0;
};

// Puts the totals of a walk whose lines stayed in rows (from `from` on)
// among them: totals[k] after at[k] lines. One pass from the end moves
// each line once, into room the array already holds.
template <class Row>
void PlaceTotals(std::vector<Row>& rows, std::size_t from, std::vector<Row>& totals, const std::vector<std::size_t>& at)
{
    std::size_t line = rows.size() - from; // the lines not yet moved
    rows.resize(rows.size() + totals.size());
    std::size_t to = rows.size();
    for (std::size_t k = totals.size(); k-- > 0;) {
        while (line > at[k])
            rows[--to] = std::move(rows[from + --line]);
        rows[--to] = std::move(totals[k]);
    }
}
