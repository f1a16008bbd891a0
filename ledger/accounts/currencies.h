#pragma once

// The foreign currencies of a year data file (WBT: code, name, the account
// that takes the exchange gains and losses) and their exchange rates (WBR:
// from a date on, MY1 units of the currency are worth MY2 in the home
// currency). An account of SUBT or XM with FZ "2" names its currency in FZN.
//
// Every operation works on the database it is given and shows nothing; the
// dialogs show their own refusals. Codes are texts of four digits written by
// the callers, dates YYYYMMDD texts; both are compared as texts. The tables
// have no unique index: the writers below insert or change inside a
// transaction and keep the change only when exactly one row changed and the
// key then occurs once.

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// One WBT row.
struct CCurrencyRecord {
    std::string WNO; // code
    std::string NA;  // name
    std::string HO;  // account of exchange gains and losses

    bool operator==(const CCurrencyRecord& other) const = default;
};
using CCurrencyArray = std::vector<CCurrencyRecord>;

// One rate of a currency: from the date T on, MY1 foreign units are worth MY2.
class CRateRecord {
public:
    void Clear() { *this = CRateRecord(); }
    // Same date, and both amounts within 0.00001.
    bool Equals(const CRateRecord& other) const;
    // MY2 / MY1; 0 when MY1 is 0.
    double Rate() const;

    std::string T;
    double MY1 = 0.0;
    double MY2 = 0.0;
};
using CRateArray = std::vector<CRateRecord>;

// The index of the first record of that code or date; -1 when there is none.
int FindCurrencyIndex(const std::string& code, const CCurrencyArray& currencies);
int FindRateIndex(const std::string& date, const CRateArray& rates);

// Appends every currency in code order; the number appended.
int LoadCurrencyList(CCurrencyArray& currencies, vo::db::Database& db);
// The currency of the code; false (and an emptied record) when there is none.
bool GetWbtRecord(const std::string& code, CCurrencyRecord& currency, vo::db::Database& db);
// The next free code: 1 for an empty table, else the largest code read as a
// number plus one (a code that is not a number counts as 0).
int NextCurrencyCode(vo::db::Database& db);

// Adds the currency; false when its code is taken or the row is refused.
bool InsertCurrency(const CCurrencyRecord& currency, vo::db::Database& db);
// Rewrites the currency of oldCode with the record. A changed code carries
// its rates and every foreign-currency account that names it (SUBT and XM;
// the FZN of a quantity account is its unit, whatever it reads) in the same
// transaction; false, with nothing changed, when the new code is taken, the
// old one is gone or a row is refused.
bool UpdateCurrency(const std::string& oldCode, const CCurrencyRecord& currency, vo::db::Database& db);
// Copies one currency's name and account from another year file; false when
// the source has no such currency or the destination keeps its own of that
// code.
bool CopyCurrency(const std::string& code, vo::db::Database& destination, vo::db::Database& source);
// Removes the currency and its rates; false, with nothing removed, while a
// foreign-currency account of SUBT or XM names it in FZN.
bool DeleteCurrency(vo::db::Database& db, const std::string& code);

// Appends the rates of the currency in date order (the array is not emptied);
// the number appended, 0 for an empty code.
int LoadExchangeRates(const std::string& code, CRateArray& rates, vo::db::Database& db);
// Adds a rate, its amounts rounded to two decimals; false when the currency
// has a rate of that date already or the row is refused.
bool InsertExchangeRate(const std::string& code, const CRateRecord& rate, vo::db::Database& db);
// Replaces the rate of oldDate by the record in one transaction: when the
// new rate is refused the old one stays.
bool ChangeExchangeRate(const std::string& code, const std::string& oldDate, const CRateRecord& rate,
                        vo::db::Database& db);
void DeleteExchangeRate(const std::string& code, const std::string& date, vo::db::Database& db);

// The rate in force at the date for the currency of a lowest-level foreign
// currency account of SUBT (selector 1) or XM (0): that of the latest rate
// date not after it. 0 for anything missing: an unknown or non-lowest
// account, one without currency, no rate up to the date, MY1 = 0.
double GetExchangeRate(const std::string& date, const std::string& account, vo::db::Database& db,
                       int selector);
