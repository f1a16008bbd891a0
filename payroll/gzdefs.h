#pragma once

// The payroll definitions of a year file: pay formats (GzFmt, "1" to "9"),
// the pay items of each format (gzCol, "01" to "96", with name, value type,
// carry mark and column formula) and departments (gzDw, two digits). A
// changed number is carried into the monthly tables (GzMen, GzVal) and into
// the stored layouts of the payroll documents in the same transaction;
// a number in use cannot be deleted. Refusals are shown with the error icon
// and leave every table as it was.

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

struct CGzFmtRec {
    std::string KNO;
    std::string NA;

    bool operator==(const CGzFmtRec&) const = default;

    bool Insert(vo::db::Database& db) const;
    // Renumbers and renames format oldNo; its items, employees, values and
    // stored layouts follow the number.
    bool Update(const std::string& oldNo, vo::db::Database& db) const;
    // Refused while items or employees use the format; its stored layouts go with it.
    static bool Delete(const std::string& no, vo::db::Database& db);
    bool Load(const std::string& no, vo::db::Database& db);
    static int LoadAll(std::vector<CGzFmtRec>& out, vo::db::Database& db);
    // "number name" per format, for a combo box.
    static std::vector<std::string> ComboTexts(vo::db::Database& db);
};

struct CGzColRec {
    std::string KNO;
    std::string NA;
    std::string FMT;
    std::string FLA;
    std::string COPY;
    int bStr = 0; // 1 a text item

    bool operator==(const CGzColRec&) const = default;

    // The item's column is inserted in place into the stored layouts of its format.
    bool Insert(vo::db::Database& db) const;
    // Renumbers item oldNo of FMT; its values and layout columns follow.
    bool Update(const std::string& oldNo, vo::db::Database& db) const;
    // Refused while values exist; its layout columns go with it.
    bool Delete(const std::string& no, vo::db::Database& db) const;
    bool Load(const std::string& fmt, const std::string& no, vo::db::Database& db);
    static int LoadAll(const std::string& fmt, std::vector<CGzColRec>& out, vo::db::Database& db);
    // Every item number in use, described by the lowest format that defines it.
    static int LoadDistinct(std::vector<CGzColRec>& out, vo::db::Database& db);
    // Deletes the item's values of every month.
    void ClearValues(const std::string& no, vo::db::Database& db) const;
    // The proposed number of a new item of the format (1 to 96).
    static int ProposedNumber(const std::string& fmt, vo::db::Database& db);
};

struct CGzDwRec {
    std::string KNO;
    std::string NA;

    bool operator==(const CGzDwRec&) const = default;

    bool Insert(vo::db::Database& db) const;
    bool Update(const std::string& oldCode, vo::db::Database& db) const;
    // Refused while any month has employees of the department.
    static bool Delete(const std::string& code, vo::db::Database& db);
    bool Load(const std::string& code, vo::db::Database& db);
    // With a format, only the departments with employees of that format in the month.
    static int LoadAll(std::vector<CGzDwRec>& out, vo::db::Database& db, const std::string& fmt = {},
                       const std::string& month = {});
    static void ClearMonthValues(const std::string& dept, const std::string& fmt, const std::string& month,
                                 vo::db::Database& db);
    // Code and name without a separator, per department.
    static std::vector<std::string> ComboTexts(vo::db::Database& db);
    // One above the highest code; after 99 the first free code, empty when none is free.
    static std::string NextCode(vo::db::Database& db);
};
