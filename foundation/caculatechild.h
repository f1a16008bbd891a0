#pragma once

// The evaluator every formula of the system runs in (sheet columns, report
// cells, pay sheets, audits, data checks). On top of CCaculate it resolves
// "#" variables from a variable table, offers its own fetch functions (month
// end, report name and paths, report size, the open ledger file, unit
// information, one-value queries) and hands every other function name to the
// application's modules (modulefetch.h). It also keeps the databases and
// reports that fetch functions read and offers the module fetch functions
// their shared services.

#include "foundation/caculate.h"
#include "foundation/formulavar.h"
#include "foundation/reportfileref.h"
#include "foundation/vosql.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A figure read by a fetch function beyond the bound of amounts, and a sum of
// figures that reaches it.
inline constexpr int kCalcAmountOutOfBounds = -216;
inline constexpr int kCalcSumOutOfBounds = -217;

namespace vo::db {
class Database;
}

// What the run of an entry template tells the formulas of the voucher it
// makes: the voucher's date, the running totals of the lines made so far and
// the account text of the template line being evaluated with its parts.
struct CEntryContext {
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
    double dDebit = 0.0;
    double dCredit = 0.0;
    std::string sMain;     // the account text of the line
    std::string sParts[4]; // its parts: account, first project, second project, unit
};

class CCaculateChild : public CCaculate {
public:
    CCaculateChild();
    ~CCaculateChild() override;

    bool GetError(int& code, std::string& text, int& position) const override;
    bool GetVariable(const std::string& name, std::string& result, int& type) override;
    bool CallFunction(const std::string& name, const std::string& args, std::string& result,
                      int& type) override;
    void CopySettingsTo(CCaculate& nested) const override;
    void CopyError(const CCaculate& other) override;
    // Loads the default report named by #d (unless one is loaded already).
    bool Prepare() override;
    std::unique_ptr<CCaculate> NewInstance() const override;

    // The fixed texts of this evaluator's own codes (-200 to -217); empty for others.
    static const char* ChildErrorText(int code);

    // ---- services for fetch functions ----

    // OpenFetchDatabase, setting -206 when it fails; m_pFetchDb is then the
    // database to query.
    bool UseDatabaseOrFail(const std::string& file);
    // The same for the data-file argument of a module's fetch function: the
    // open year file, or a year data file under the current data root; any
    // other path fails with -206 before anything is opened.
    bool UseYearFileOrFail(const std::string& file);
    // Selects the database of a ledger file: the open year file's own, the
    // default one (#z) or another one. Other files are opened read-only, and
    // only when they are year data files.
    bool OpenFetchDatabase(const std::string& file);
    // Month lists ("1;3:5") as a condition on `monthColumn` with the months
    // bound; mode 0 the listed months, 1 before the month, 2 up to and
    // including it. With a blank-test column, mode 0 leaves out and mode 1
    // adds the month's rows where that column is empty. Items are evaluated
    // and must read as a month or a range "a:b" (-207).
    bool BuildMonthCondition(std::string_view list, int mode, const std::string& monthColumn,
                             const std::string& blankColumn, CVoSql& condition);
    // Code lists ("1001;102*") as a condition on `codeColumn` with every code
    // and pattern bound; with a level separator a code selects itself and its
    // descendants, without one it is a prefix. Items that are not plain
    // codes are evaluated; what they give must be a code or a pattern of
    // letters, digits, "-", "*" and "?" (-215).
    bool BuildCodeCondition(std::string_view list, const std::string& codeColumn,
                            const std::string& separator, CVoSql& condition);
    // The same condition as the terms it joins with OR, one or two a code
    // (a code itself, then its descendants), so that a caller can join each
    // with conditions an index serves.
    bool BuildCodeTerms(std::string_view list, const std::string& codeColumn, const std::string& separator,
                        std::vector<CVoSql>& terms);
    // The same conditions as SQL text, the values written in place; the list
    // is replaced by the condition. For callers that still take text.
    bool BuildConditionSql(std::string& list, int mode, const std::string& monthColumn,
                           const std::string& blankColumn);
    bool BuildCodeFilterSql(std::string& list, const std::string& codeColumn, const std::string& separator);
    // A month item "5" or "3:5" (swapped when reversed); -207 when it does not parse.
    bool ParseMonthRange(std::string_view item, int& first, int& second);
    // Normalises a period keyword (F gives fj, y gives yjm ...): -1 when it
    // is invalid, else 1 when it was all lower case and 0 when not.
    static int ParseDateKeyword(std::string& keyword);
    // Splits a name such as kj12 at its first digit; FALSE when the tail is
    // not all digits.
    static bool SplitCodeNumber(std::string& name, std::string& number);
    // Cell references A1 to ZZ999 (0-based results); -200 when they do not parse.
    bool ParseCellRef(std::string_view text, int& col, int& row);
    bool EvalRange(std::string_view text, int& col1, int& row1, int& col2, int& row2);
    // Makes m_refWorking hold the named report (-202 when it cannot be
    // loaded, or when its read password is not the default report's own).
    // A report file named without a folder is looked for beside the default
    // report.
    bool SelectReport(const std::string& name);

    // The variable table formulas read: the owner's own, or for a nested
    // evaluator the one of the evaluator that made it.
    const CFormulaVarTable& VarTable() const { return m_pVars ? *m_pVars : m_varTable; }

    vo::db::Database* m_pFetchDb = nullptr;
    std::unique_ptr<vo::db::Database> m_dbDefault;
    std::unique_ptr<vo::db::Database> m_dbOther;
    CFormulaVarTable m_varTable;
    CReportFileRef m_refDefault;
    CReportFileRef m_refCache[5];
    CReportFileRef m_refWorking;
    int m_nCellRow = 0;
    int m_nCellCol = 0;
    // The cell a group function of the reports (sum, count) is visiting,
    // 0-based; nested evaluators see it, so a condition reads it.
    int m_nGroupCol = 0;
    int m_nGroupRow = 0;
    // Set by the run of an entry template; nested evaluators share it.
    CEntryContext m_entry;

private:
    bool FetchMonthEnd(const std::string& args, std::string& result, int& type);
    bool FetchReportInfo(const std::string& name, const std::string& args, std::string& result, int& type);
    bool FetchUnitInfo(const std::string& args, std::string& result, int& type);
    bool FetchSql(const std::string& args, std::string& result, int& type);
    // The ledger file a fetch names in argument `index`, or #z's when absent or blank.
    bool LedgerFileArg(const std::string& args, int index, std::string& file);
    // Opens the slot on a year data file under the data root; asked keeps the
    // name the file was asked by (the slot's own path is the resolved one).
    bool OpenReadOnly(std::unique_ptr<vo::db::Database>& slot, std::string& asked, const std::string& file);
    // The items of a code list, evaluated where they are not plain codes.
    bool CodeListItems(std::string_view list, std::vector<std::string>& items);
    void CodeItemTerms(const std::string& item, const std::string& codeColumn, const std::string& separator,
                       std::vector<CVoSql>& terms) const;
    void AppendCodeItem(CVoSql& condition, const std::string& item, const std::string& codeColumn,
                        const std::string& separator) const;

    const CFormulaVarTable* m_pVars = nullptr;
    std::string m_sDefaultAsked;
    std::string m_sOtherAsked;
};
