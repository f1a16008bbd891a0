#pragma once

// Changes of several currencies or rates at once, as the currencies dialog
// makes them from a multiple selection or a paste: each is one transaction
// and one operation-log line (外币账户设置) naming what really changed.

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// Deletes the currencies no account uses (with their rates) and answers
// the codes deleted; the others stay. A log line only when one went.
std::vector<std::string> DeleteCurrencies(vo::db::Database& db, const std::vector<std::string>& codes);

// Copies the currencies of the codes from another year file; a code taken in
// this file keeps its own currency, and a text that is no currency code
// (four digits) is skipped. Answers the codes copied.
std::vector<std::string> PasteCurrencies(vo::db::Database& db, vo::db::Database& source,
                                         const std::vector<std::string>& codes);

// Whether the text is a currency code as the currencies are stored (four digits).
bool IsCurrencyCode(const std::string& code);

// Deletes the rates of the currency dated at the given dates.
void DeleteRates(vo::db::Database& db, const std::string& currency, const std::vector<std::string>& dates);
