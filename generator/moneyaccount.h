#pragma once

// The money accounts of the linked data set (MoneyDir): the cash and bank
// accounts settlement lines (MoneySheet.KNo) name by a four-digit code.
// Every change is one transaction on the linked file opened for writing.

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

struct CThreeStrings {
    std::string KNo, Na, MNo;
};
using CThreeStringsArray = std::vector<CThreeStrings>;

namespace gen {
inline constexpr int kSettlementModule = 8;
inline constexpr int kMoneyAccountLogIndex = 2;
} // namespace gen

// Appends the accounts in code order; the number of rows.
int LoadMoneyAccounts(CThreeStringsArray& rows, vo::db::Database& db);
// The position of the first row of the code, 0 when there is none.
int FindMoneyAccount(const std::string& code, const CThreeStringsArray& rows);
// "1" for no accounts, else the largest code plus 1, at most 9999.
std::string NextMoneyAccountCode(vo::db::Database& db);
// False, with nothing stored, when the code would then be held twice.
bool InsertMoneyAccount(const std::string& code, const std::string& name, const std::string& mno,
                        vo::db::Database& db);
// A changed code moves the settlement lines with it in the same step;
// false, with nothing changed, when the new code is taken.
bool UpdateMoneyAccount(const std::string& oldCode, const std::string& code, const std::string& name,
                        const std::string& mno, vo::db::Database& db);
// False when a settlement line names the account.
bool DeleteMoneyAccount(const std::string& code, vo::db::Database& db);
