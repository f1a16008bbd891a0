/*
 * Holds the choices for a balance table and turns the typed date parts into checked YYYYMMDD
 * dates. The constructor splits the given dates into fields, the dialog may edit them, and
 * Validate puts them together again, testing them against the accounting year and the chart of
 * accounts. Its results count only after it returns true, since a later refusal can follow dates
 * already rewritten.
 */
#include "ledger/books/bookquery.h"

#include "admin/calendar.h"
#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "platform/db/database.h"

namespace {

// Year, month and day of a YYYYMMDD text.
void SplitDate(const std::string& date, std::string& year, std::string& month, std::string& day)
{
    // "20240315" splits into 2024, 03 and 15; "202403" leaves the day empty.
    year = date.substr(0, 4);
    month = date.size() > 4 ? date.substr(4, 2) : std::string();
    day = date.size() > 6 ? date.substr(date.size() - 2) : std::string();
}

// A typed date: year 1990 to 9999, a month and a day of that month. The
// refusal names the first field that does not fit.
bool CheckDate(const std::string& y, const std::string& m, const std::string& d, bool start, int firstControl,
               std::string& date, CBookQuery::Refusal& refusal)
{
    const int year = StrToInt(y), month = StrToInt(m), day = StrToInt(d);
    const char* const which = start ? "起始" : "终止";
    if (year < 1990 || year > 9999) {
        // The refusal points at firstControl, or one or two past it for month and day, so the
        // year, month and day controls must keep consecutive numbers.
        refusal = {std::string(which) + "年度不合理，请重输！", firstControl};
        return false;
    }
    if (month < 1 || month > 12) {
        refusal = {std::string(which) + "月份不合理，请重输！", firstControl + 1};
        return false;
    }
    // Year and month are already in range here, so DaysInMonth gets a real month.
    if (day < 1 || day > DaysInMonth(year, month)) {
        refusal = {std::string(which) + "日不合理，请重输！", firstControl + 2};
        return false;
    }
    date = FormatPeriodDate(year, month, day);
    return true;
}

} // namespace

int YearOfYearFile(vo::db::Database& db)
{
    return static_cast<int>(QueryLong(&db, "Select Max(PY) From SYSTAB"));
}

int ClosedMonthOf(vo::db::Database& db)
{
    return static_cast<int>(QueryLong(&db, "Select Max(MM) From SYSTAB"));
}

std::string ClosedMonthTextOf(vo::db::Database& db)
{
    return IntToPaddedStr(ClosedMonthOf(db), 2);
}

CBookQuery::CBookQuery(int generalLedger, vo::db::Database& db, const std::string& startDate,
                       const std::string& endDate, const std::string& account, const std::string& scope,
                       int optA, int optB, int dropZeroBalance, int dropZeroTurnover, int balanceOnly)
    : m_nGeneralLedger(generalLedger), m_sEndDate(endDate), m_sStartDate(startDate), m_sScope(scope),
      m_nBalanceOnly(balanceOnly), m_sAccount(account), m_nOptA(optA), m_nOptB(optB), m_nOtherSide(optA),
      m_nDropZeroBalance(dropZeroBalance), m_nDropZeroTurnover(dropZeroTurnover), m_db(&db)
{
    SplitDate(startDate, m_sStartYear, m_sStartMonth, m_sStartDay);
    SplitDate(endDate, m_sEndYear, m_sEndMonth, m_sEndDay);
    // The year comes from the database, not from the dates passed in. The object keeps a pointer
    // to that database, which must outlive it.
    m_sYear = std::to_string(YearOfYearFile(db));
}

const char* CBookQuery::AccountTable() const
{
    return IsGeneralLedger() ? "Subt" : "XM";
}

bool CBookQuery::CheckChart(std::string& message) const
{
    if (QueryLong(m_db, std::string("Select Count(*) From ") + AccountTable()) >= 1)
        return true;
    message = "本年度尚未建立会计科目";
    return false;
}

void CBookQuery::ApplyTableKind()
{
    // Choosing the turnover table again does not bring back an option cleared here.
    if (m_nBalanceOnly)
        m_nDropZeroTurnover = 0;
}

bool CBookQuery::Validate(Refusal& refusal)
{
    // The start fields take no input for a balance table, so what they hold is not checked.
    if (!m_nBalanceOnly &&
        !CheckDate(m_sStartYear, m_sStartMonth, m_sStartDay, true, kStartYear, m_sStartDate, refusal))
        return false;
    if (!CheckDate(m_sEndYear, m_sEndMonth, m_sEndDay, false, kEndYear, m_sEndDate, refusal))
        return false;
    // With both dates equal, the year and order tests below work for either table kind.
    if (m_nBalanceOnly)
        m_sStartDate = m_sEndDate;

    // The limits are the first day of period 1 and the last day of period 12. YYYYMMDD texts of
    // equal length sort as dates, so plain string comparison is enough.
    const std::string yearStart = GetPeriodDate(*m_db, 1, false);
    const std::string yearEnd = GetPeriodDate(*m_db, 12, true);
    if (m_sStartDate < yearStart || m_sStartDate > yearEnd || m_sEndDate < yearStart ||
        m_sEndDate > yearEnd) {
        refusal = {"输入时间已不在当前会计年度内，请重输！", kStartYear};
        return false;
    }
    if (m_sStartDate > m_sEndDate) {
        refusal = {"起始时间大于终止时间，请重输！", kStartYear};
        return false;
    }
    if (!m_sAccount.empty()) {
        const long count = QueryLong(
            m_db, std::string("Select Count(*) From ") + AccountTable() + " Where KNO=? Or KNO Like ?",
            {m_sAccount, CVoData::LikeLiteral(m_sAccount) + "-*"});
        // The count includes the account itself: 0 means it does not exist, 1 that nothing lies
        // below it. 1002 with the single sub-account 1002-1 counts 2 and passes.
        if (count <= 1) {
            refusal = {"科目“" + m_sAccount + "”不存在或没有子科目，请重输！", kAccount};
            return false;
        }
    }
    // Done last, so a refused attempt leaves m_nOptA as it was.
    if (!IsGeneralLedger())
        m_nOptA = m_nOtherSide;
    return true;
}
