#pragma once

// Storing one date of the accounting calendar. A change is offered to every
// module (the first refusal wins), announced to every module so that it can
// move its own data, and stored, all in one transaction of the year file: a
// failed store leaves neither the calendar nor any module moved.

#include <string>

class CRootApp;
namespace vo::db {
class Database;
}

// Calendar row csn (1 to 13) from oldDate to newDate. False when a module
// refused; a database failure rolls everything back and is thrown.
bool SavePeriodDate(CRootApp& app, vo::db::Database& db, int csn, const std::string& newDate,
                    const std::string& oldDate);

// The log line of a stored change (operation 7, 设置业务月).
void LogPeriodDateChange(const std::string& oldDate, const std::string& newDate);
