#include "ledger/accounts/rateedit.h"

#include "admin/logentry.h"
#include "foundation/dbset.h"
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
    if (d < 1 || d > DaysInMonth(y, m))
        return Result::BadDay;
    // The rates keep their amounts to the fen: one that rounds to nothing
    // would be stored as 0 and give no rate.
    if (ToFen(my1) <= 0)
        return Result::BadForeign;
    if (ToFen(my2) <= 0)
        return Result::BadHome;
    CRateRecord rate;
    rate.T = IntToPaddedStr(y, 4) + IntToPaddedStr(m, 2) + IntToPaddedStr(d, 2);
    rate.MY1 = my1;
    rate.MY2 = my2;
    const bool done = m_bNew ? InsertExchangeRate(m_strCurrency, rate, m_db)
                             : ChangeExchangeRate(m_strCurrency, m_strOldDate, rate, m_db);
    if (!done)
        return Result::Taken;
    m_record = rate;
    CLogEntry(20, (m_bNew ? "设置外币(" : "修改外币(") + m_strCurrency + ")的汇率，时间：" + rate.T);
    return Result::Stored;
}
