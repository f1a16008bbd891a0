#pragma once

// The monthly payroll tables of a year file: the employees of each month
// (GzMen: department, format, name and bank account under an employee code)
// and the pay values (GzVal: one amount or text per month, employee, format
// and item). A code stands for one person in every month; an employee's
// values follow his code, department and format. Refusals are shown with the
// error icon and leave the tables as they were.

#include "foundation/exactunits.h"

#include <cstdint>
#include <string>
#include <vector>

struct CGzColRec;
namespace vo::db {
class Database;
}

struct CGzMenRec {
    std::string KNO;
    std::string DW;
    std::string Fmt;
    std::string NA;
    std::string BANK;
    std::string TT;

    bool operator==(const CGzMenRec&) const = default;

    bool Insert(vo::db::Database& db) const;
    // Changes the employee known as oldCode in month TT: bank account (this
    // month), name and code (every month, with the values), department and
    // format (this month, with the values); all or nothing.
    bool Update(const std::string& oldCode, vo::db::Database& db) const;
    // Refused while the month holds values of the employee.
    static bool Delete(const std::string& month, const std::string& code, vo::db::Database& db);
    bool Load(const std::string& month, const std::string& code, vo::db::Database& db);
    // An empty department or format means any.
    static int LoadAll(const std::string& month, const std::string& dept, const std::string& fmt,
                       std::vector<CGzMenRec>& out, vo::db::Database& db);
    static int LoadForDepts(const std::string& month, const std::vector<std::string>& depts,
                            const std::string& fmt, std::vector<CGzMenRec>& out, vo::db::Database& db);
    // Each employee the department ever had, as of his latest month; DW and
    // Fmt are taken from `like`.
    static int LoadDeptStaff(const std::string& dept, std::vector<CGzMenRec>& out, vo::db::Database& db,
                             const CGzMenRec& like);
    static int LoadDeptStaff(const std::string& dept, std::vector<CGzMenRec>& out, vo::db::Database& db);
    static int LoadMonths(std::vector<std::string>& out, vo::db::Database& db);
    // The latest month, its lowest department and that department's lowest
    // format joined (5 characters); empty without employees.
    static std::string LatestKey(vo::db::Database& db);
    // Inserts the source month's employees into the target month, each with
    // the checks of an insert (a refused one is shown and skipped); the number read.
    static int CopyMonth(const std::string& from, const std::string& to, vo::db::Database& source,
                         vo::db::Database& target);
    static std::string NextCode(int width, vo::db::Database& db);
    static void ClearMonthValues(const std::string& code, const std::string& fmt, const std::string& month,
                                 vo::db::Database& db);

    // The employee code length (SysCsTab 9120).
    static int GetCodeLength(vo::db::Database& db);
    // The digits of the largest code of any month; 0 without employees.
    static int MinCodeLength(vo::db::Database& db);
    // Recodes every employee and value to n digits, in one transaction.
    static bool SetCodeLength(int n, vo::db::Database& db);
};

int CountMonthStaff(const std::string& month, const std::string& dept, const std::string& fmt,
                    vo::db::Database& db);

// The month the year file works in, "01" to "12", where the pay dialogs
// start without a choice of their own: the business month a voucher dated
// today takes (today's month and day in the file's year, by its calendar),
// or the first month not yet closed when that is later.
std::string WorkingMonth(vo::db::Database& db);
std::string WorkingMonth(vo::db::Database& db, int todayMonth, int todayDay);

struct CGzValRec {
    std::string KNO;
    std::string DW;
    int COL = 0;
    double My = 0.0;
    std::string Sy;

    bool operator==(const CGzValRec&) const = default;

    static int LoadAll(const std::string& month, const std::string& dept, const std::string& fmt,
                       std::vector<CGzValRec>& out, vo::db::Database& db);
    static int LoadForDepts(const std::string& month, const std::vector<std::string>& depts,
                            const std::string& fmt, std::vector<CGzValRec>& out, vo::db::Database& db);
    // One record per department and item, My holding the sum (exact to the
    // values' own decimals, six at most); KNO from `like`.
    static int LoadDeptSums(const std::string& month, const std::string& fmt, std::vector<CGzValRec>& out,
                            vo::db::Database& db, const CGzValRec& like);
    static int LoadDeptSums(const std::string& month, const std::string& fmt, std::vector<CGzValRec>& out,
                            vo::db::Database& db);
    static void InsertAll(const std::string& month, const std::string& fmt,
                          const std::vector<CGzValRec>& values, vo::db::Database& db);
    // Copies the values of items marked for carrying (and of items no format
    // defines) from one month into another; a value whose month, employee,
    // format and item the target has already is left out.
    static void CopyCarriedValues(const std::string& from, const std::string& to, vo::db::Database& source,
                                  vo::db::Database& target);
    // One employee's twelve months: the distinct items into `items`, and
    // cells[(month - 1) * items + item] as text.
    static void LoadYear(const CGzMenRec& who, std::vector<CGzColRec>& items, std::vector<std::string>& cells,
                         vo::db::Database& db);
};

namespace gz {
// Starts month `to` afresh from month `from` of the same year file: its
// employees and values are deleted, the employees of `from` inserted (a
// refused one is shown and skipped) and the carried values copied; all in
// one transaction, so a failure leaves month `to` as it was.
void ReplaceMonth(const std::string& from, const std::string& to, vo::db::Database& db);
// A value in millionths, the finest the values keep; false when it is not
// finite or beyond the bound of amounts.
bool ToMicro(double value, ExactUnits& micro);
// A sum in millionths as plain text: no groups, no trailing zeros.
std::string MicroText(ExactUnits micro);
} // namespace gz
