#pragma once

// Conversions between sub-accounts and sub-ledger accounting: the
// sub-accounts of an account become project subjects or units and their
// voucher lines the account's PM lines, or one dimension of a sub-ledger
// account becomes sub-accounts again. Every check runs before the first
// change, and each conversion is one transaction: a refusal or an error
// leaves Subt, PRG, YKDW, PM and P0 as they were. Quantities go with the lines.

#include <string>

namespace vo::db {
class Database;
}

namespace yk {

struct ConvertResult {
    bool done = false;
    // The refusal, or "数据转换完毕！" when done.
    std::string message;
};

// The project code of a sub-account of account under type (the type digit,
// then each level's number padded to its length); false with the message
// when a level does not fit.
bool MapSubAccountCode(const std::string& subAccount, const std::string& account, int type, std::string& project,
                       std::string& message);
// The sub-account code of account for a project subject ("-" and each
// level's number); false with the message when longer than 25 characters.
bool MapProjectToAccountCode(const std::string& project, const std::string& account, std::string& code,
                             std::string& message);

ConvertResult ConvertToProject(vo::db::Database& db, const std::string& account, int type);
ConvertResult ConvertToUnit(vo::db::Database& db, const std::string& account);
// dimension: 0 first project, 1 second project, 2 unit.
ConvertResult RevokeDimension(vo::db::Database& db, const std::string& account, int dimension);

} // namespace yk
