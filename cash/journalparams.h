#pragma once

// The checks of the entry sheets' opening dialogs: 880 (an account and a
// calendar month of the year) and 881 (a date of the year). Each answers the
// refusal text and the field the focus goes to, or an empty text.

#include <string>

namespace vo::db {
class Database;
}

// The start date's fields are Year, Month and Day.
enum class JournalParamField { None, Year, Month, Day, Account, StopYear, StopMonth, StopDay, Rate, Summary };

struct JournalParamRefusal {
    std::string text;
    JournalParamField field = JournalParamField::None;
    bool Refused() const { return !text.empty(); }
};

// Year 1990 to 9999, month 1 to 12, the month inside the year, the account
// existing once without sub-accounts (compared exactly; sub-accounts are the
// code followed by "-").
JournalParamRefusal CheckEntryByAccount(vo::db::Database& db, const std::string& year, const std::string& month,
                                        const std::string& code);
// The month as YYYYMM.
std::string JournalMonthText(const std::string& year, const std::string& month);

// The year inside the business year, month 1 to 12, a day of the month, the
// date inside the business year.
JournalParamRefusal CheckEntryByDate(vo::db::Database& db, const std::string& year, const std::string& month,
                                     const std::string& day);
// The date as YYYYMMDD.
std::string JournalDateText(const std::string& year, const std::string& month, const std::string& day);
// Dialog 882: both dates, the account a lowest-level one (compared exactly)
// with rows this year. A start after the stop is accepted.
JournalParamRefusal CheckReconcileParams(vo::db::Database& db, const std::string& startYear,
                                         const std::string& startMonth, const std::string& startDay,
                                         const std::string& stopYear, const std::string& stopMonth,
                                         const std::string& stopDay, const std::string& code);
// Dialog 866: both dates, the start before the stop, an account that exists
// (when given) in SUBT (ledger) or XM and has sub-accounts, a positive daily rate.
JournalParamRefusal CheckInterestParams(vo::db::Database& db, bool ledger, const std::string& startYear,
                                        const std::string& startMonth, const std::string& startDay,
                                        const std::string& stopYear, const std::string& stopMonth,
                                        const std::string& stopDay, const std::string& code, double dailyRate);
// Dialog 867: a date of the business year and a summary.
JournalParamRefusal CheckPostingParams(vo::db::Database& db, const std::string& year, const std::string& month,
                                       const std::string& day, const std::string& summary);

// Whether the business year lies in one calendar year (then the year is not typed).
bool BusinessYearInOneCalendarYear(vo::db::Database& db);
// Whether the year file has any journal account.
bool HasJournalAccounts(vo::db::Database& db);
