#pragma once

// Operators of a year file (table OPR) and their rights (table PWR): the
// shared queries every part uses to read operators, and the changes the
// operator dialogs make. Changes that touch several tables run in one
// transaction; the log line follows only a change that took effect.

#include <set>
#include <string>
#include <vector>

class CRootApp;
namespace vo::db {
class Database;
}

// Width of OPR.NA in GBK bytes.
inline constexpr int kOperatorNameBytes = 8;
inline constexpr const char* kAdministratorNo = "101";

class COperatorRec {
public:
    COperatorRec() = default;
    COperatorRec(std::string no, std::string name, std::string password)
        : OPNO(std::move(no)), NA(std::move(name)), PSD(std::move(password))
    {
    }

    std::string OPNO;
    std::string NA;
    std::string PSD; // the stored form (a hash, or empty)
};
using COperatorArray = std::vector<COperatorRec>;

// True and the record filled when the number exists.
bool LookupOperator(const std::string& number, COperatorRec& rec, vo::db::Database& db);
// Appends the operators in number order; without includeAdmin "101" is
// skipped. Returns the number appended.
int ListOperators(COperatorArray& list, vo::db::Database& db, bool includeAdmin);
long CountOperatorRight(vo::db::Database& db, const std::string& number, const std::string& code);
// The right codes an operator holds, read in one query.
std::set<std::string> ReadOperatorRights(vo::db::Database& db, const std::string& number);
// Index of the first record with the number; 0 when none.
int FindOperatorIndex(const std::string& number, const COperatorArray& list);

// The number an added operator is offered: the largest number in the list
// (a non-numeric one counts as 0) plus 1, three digits.
std::string SuggestOperatorNumber(const COperatorArray& list);

// The check of dialog 811 before saving. On a refusal, message holds the
// text and field the control to focus (1042 number, 1043 name).
bool CheckOperatorEdit(vo::db::Database& db, bool add, const std::string& number, const std::string& name,
                       const std::string& openNumber, std::string& message, int& field);

// Inserts a new operator without rights and logs it.
void AddOperator(vo::db::Database& db, const std::string& number, const std::string& name);

// Changes an operator's number and name. A new number is carried into PWR
// and into every module column linked to "OPR"; all of it is one
// transaction. Returns false when nothing changed.
bool ModifyOperator(vo::db::Database& db, CRootApp& app, const std::string& oldNumber,
                    const std::string& newNumber, const std::string& name);

enum class OperatorDeleteResult { Deleted, Refused, InUse };
// Deletes an operator with his rights; the administrator is refused and an
// operator whose number a module table holds is in use.
OperatorDeleteResult DeleteOperator(vo::db::Database& db, CRootApp& app, const std::string& number,
                                    const std::string& name);
inline constexpr const char* kOperatorInUseText = "该操作员已有操作记录，不能删除！";

// Grants or revokes one right; the administrator's rights are not changed
// here (false). rightName is the catalogue name shown in the log.
bool SetOperatorRight(vo::db::Database& db, const std::string& number, const std::string& code, bool grant,
                      const std::string& rightName);

// Stores a new password (empty: none) as its hash and logs the change;
// returns the stored form.
std::string SetOperatorPassword(vo::db::Database& db, const std::string& number, const std::string& plain);
