#pragma once

// Entry templates (凭证分录模板): a numbered, named recipe for a voucher in
// AUTDIR and its ordered lines in AUTCER, each a summary formula, an account
// pattern, a direction with a choice of sub-accounts and the formulas of the
// amount and the quantity. Template and line numbers travel as texts (they
// come from lists, the clipboard and other year files); every operation
// takes them only when they are whole numbers and refuses any other text.

#include <cstdint>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CAutDirRec {
public:
    std::string N;       // template number
    std::string NA;      // name
    std::int32_t bz = 0; // fetch flag 0 to 9, carried into the vouchers made from it

    void Clear() { *this = CAutDirRec(); }
    bool operator==(const CAutDirRec&) const = default;
    // Loads the template of the number and returns its name; an empty text
    // (record unchanged) when there is none.
    std::string Load(const std::string& number, vo::db::Database& db);
};

class CAutDirArray : public std::vector<CAutDirRec> {
public:
    // Appends every template in number order; returns the array's size.
    int LoadAll(vo::db::Database& db);
};

class CAutCerRec {
public:
    std::string RN;              // line number
    std::string MRY;             // summary formula
    std::string KNO;             // account patterns separated by ";"
    std::int32_t F = 1;          // 1 debit, -1 credit
    std::int32_t nSubChoice = 0; // 0 all sub-accounts, 1 those in use
    std::string FML;             // amount formula
    std::string FMLNU;           // quantity or foreign-amount formula

    void Clear() { *this = CAutCerRec(); }
    bool operator==(const CAutCerRec&) const = default;
    // The stored F: the direction times (choice + 1).
    std::int32_t StoredF() const { return (nSubChoice + 1) * F; }
};
using CAutCerArray = std::vector<CAutCerRec>;

// Whether a number text is a whole number a template or line can have.
bool IsTemplateNumber(const std::string& number);

// The index of the first record with the number, 0 when none.
int FindTemplateDirIndex(const std::string& number, const CAutDirArray& templates);
// The highest template number plus one.
int NextTemplateNumber(vo::db::Database& db);
// Adds a template; false (nothing changed) when its number is taken or no number.
bool InsertTemplate(const CAutDirRec& record, vo::db::Database& db);
// Changes the template of the old number; a new number takes the lines
// along, in one transaction. False (nothing changed) when the new number is
// taken by another template or a number is no number.
bool UpdateTemplate(const std::string& oldNumber, const CAutDirRec& record, vo::db::Database& db);
// Deletes the template and its lines in one transaction.
void DeleteTemplate(const std::string& number, vo::db::Database& db);
// Copies a template with its lines from another year file under the same
// number, in one transaction; nothing when the source has no such template
// or the number is taken in the target.
void CopyTemplate(const std::string& number, vo::db::Database& target, vo::db::Database& source);

// Appends the lines of the template in line-number order; returns the
// number appended (0 for an empty or no number).
int LoadTemplateEntries(const std::string& number, CAutCerArray& entries, vo::db::Database& db);
// The index of the first line with the number, 0 when none.
int FindTemplateEntryIndex(const std::string& lineNumber, const CAutCerArray& entries);
// The highest line number of the template plus one; 1 without lines.
int NextTemplateEntryNumber(const std::string& number, vo::db::Database& db);
// Adds a line; false (nothing changed) when its number is taken or a number is no number.
bool InsertTemplateEntry(const std::string& number, const CAutCerRec& record, vo::db::Database& db);
// Changes the line of the old line number; false (nothing changed) when the
// new line number is taken or a number is no number.
bool UpdateTemplateEntry(const std::string& number, const std::string& oldLineNumber,
                         const CAutCerRec& record, vo::db::Database& db);
void DeleteTemplateEntry(const std::string& number, const std::string& lineNumber, vo::db::Database& db);
// Copies one line from another year file under its own line number; nothing
// when the source has no such line or the target template has the number.
void CopyTemplateEntry(const std::string& targetNumber, vo::db::Database& target,
                       const std::string& sourceNumber, const std::string& sourceLineNumber,
                       vo::db::Database& source);
