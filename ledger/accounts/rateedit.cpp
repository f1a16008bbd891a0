/*
 * Turns a typed date and pair of amounts into an exchange rate of one currency. Load splits the
 * stored rate into the public text fields, and Store parses, checks and writes them in one
 * transaction, then reads the result back. For a change Load must come first, since it keeps the
 * old date by which Store finds the rate to replace.
 */
#include "ledger/accounts/rateedit.h"

#include "admin/logentry.h"
#include "foundation/dbset.h"
#include "foundation/stalecopy.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "platform/db/database.h"

using vo::db::Database;

namespace {

// A part of the date as typed; anything but a number counts as 0.
int Part(const std::string& text)
{
    return StrToInt(TrimChars(text, " "));
}

} // namespace

CRateEdit::CRateEdit(Database& db, const std::string& currency, const CRateRecord& rate, bool isNew)
    : m_db(db), m_strCurrency(currency), m_record(rate), m_bNew(isNew)
{
}

void CRateEdit::Load(int todayMonth, int todayDay)
{
    if (m_bNew) {
        year = std::to_string(YearOfYearFile(m_db));
        month = std::to_string(todayMonth);
        day = std::to_string(todayDay);
        foreign = "100";
        home.clear();
        return;
    }
    m_strOldDate = m_record.T;
    // The date is split by position: 20240315 gives 2024, 03 and 15. The size tests guard substr,
    // which throws when its start lies beyond the end of the text.
    year = m_record.T.substr(0, 4);
    month = m_record.T.size() > 4 ? m_record.T.substr(4, 2) : std::string();
    day = m_record.T.size() > 6 ? m_record.T.substr(6) : std::string();
    foreign = PlainNumber(m_record.MY1, 2, 2);
    home = PlainNumber(m_record.MY2, 2, 2);
}

CRateEdit::Result CRateEdit::Store()
{
    const int y = Part(year);
    const int m = Part(month);
    const int d = Part(day);
    const double my1 = StrToDouble(TrimChars(foreign, " "));
    const double my2 = StrToDouble(TrimChars(home, " "));
    if (y < 1990 || y > 9999)
        return Result::BadYear;
    if (m < 1 || m > 12)
        return Result::BadMonth;
    // Comes after the year and month checks, so DaysInMonth gets valid arguments only: 29 February
    // passes in 2024 and is refused in 2023.
    if (d < 1 || d > DaysInMonth(y, m))
        return Result::BadDay;
    // The rates keep their amounts to the fen: one that rounds to nothing
    // would be stored as 0 and give no rate.
    if (ToFen(my1) <= 0)
        return Result::BadForeign;
    if (ToFen(my2) <= 0)
        return Result::BadHome;
    CRateRecord rate;
    // Fixed widths make the text eight digits, the form that Load splits again: 2024, 3 and 5
    // become 20240305.
    rate.T = IntToPaddedStr(y, 4) + IntToPaddedStr(m, 2) + IntToPaddedStr(d, 2);
    rate.MY1 = my1;
    rate.MY2 = my2;
    // Changed only over the rate as read, in the change's own transaction.
    vo::db::Transaction tx(m_db);
    if (!m_bNew) {
        CRateArray now;
        LoadExchangeRates(m_strCurrency, now, m_db);
        const int at = FindRateIndex(m_strOldDate, now);
        // The whole rate is compared and not just its date, so an amount changed elsewhere is
        // noticed too. The test for a negative index must stay first, as it keeps the subscript
        // from being evaluated.
        if (at < 0 || !now[static_cast<std::size_t>(at)].Equals(m_record)) {
            const std::string what = "外币(" + m_strCurrency + ")在" + m_strOldDate + "的汇率";
            m_strStale = at < 0 ? DeletedElsewhereText(what) : ChangedElsewhereText(what);
            return Result::Stale;
        }
    }
    const bool done = m_bNew ? InsertExchangeRate(m_strCurrency, rate, m_db)
                             : ChangeExchangeRate(m_strCurrency, m_strOldDate, rate, m_db);
    if (!done)
        return Result::Taken;
    // As stored, to the fen.
    CRateArray stored;
    LoadExchangeRates(m_strCurrency, stored, m_db);
    // When the date is not found in the list, the rate keeps the amounts as typed.
    if (const int at = FindRateIndex(rate.T, stored); at >= 0)
        rate = stored[static_cast<std::size_t>(at)];
    tx.Commit();
    // The members move on only after the commit, so an exception before it leaves them describing
    // the old rate. A further change is then compared with the new one.
    m_record = rate;
    m_strOldDate = rate.T;
    CLogEntry(20, (m_bNew ? "设置外币(" : "修改外币(") + m_strCurrency + ")的汇率，时间：" + rate.T);
    return Result::Stored;
}
