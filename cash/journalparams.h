#pragma once

// The checks of the entry sheets' opening dialogs: 880 (an account and a
// calendar month of the year) and 881 (a date of the year). Each answers the
// refusal text and the field the focus goes to, or an empty text.

#include <string>

namespace vo::db {
class Database;
}

enum class JournalParamField { None, Year, Month, Day, Account };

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
// Whether the business year lies in one calendar year (then the year is not typed).
bool BusinessYearInOneCalendarYear(vo::db::Database& db);
// Whether the year file has any journal account.
bool HasJournalAccounts(vo::db::Database& db);
