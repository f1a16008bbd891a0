#pragma once

// The book record search (模糊账页条件, dialog 871): the posted book rows
// (MK '4') of the open year that hold a text in their summary, belong to an
// account or one below it, carry an amount or an amount within a range, fall
// into a range of business months and have a direction. The ledger searches
// its voucher lines (P0, accounts of SUBT), the cash and bank journals their
// journal rows (PX, accounts of XM). What the user types is checked here and
// bound to the statements: no typed text becomes SQL. Amounts compare in
// whole fen, and the total of the rows found adds whole fen.

#include "foundation/strarray.h"
#include "foundation/vosql.h"
#include "ledger/books/bookquery.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// One row found, or the total row after them.
struct CBookSearchRow {
    std::string sYear, sMonth, sDay;
    std::string sCer;
    std::string sSummary;
    std::string sCode;
    std::string sName;
    int nDirection = 0;
    double dAmount = 0;

    void Clear() { *this = CBookSearchRow(); }
    bool operator==(const CBookSearchRow&) const = default;
};

// The name of an account of the table ("Subt" or "XM"); empty when there is none.
std::string AccountNameOf(const std::string& table, const std::string& code, vo::db::Database& db);

// Appends the rows the statement selects (T, CER, KNO, MRY, F, MY) and, when
// more than one was found, a total row: the code "  合      计", the side of
// the netted amounts and their absolute value. Returns the rows found.
int RunBookSearch(const CVoSql& statement, std::vector<CBookSearchRow>& rows, vo::db::Database& db,
                  const std::string& accountTable);

class CBookSearch {
public:
    // The nine texts of the template's parameter list.
    enum Param {
        SummaryParam,
        AccountParam,
        AmountFromParam,
        AmountToParam,
        YearParam,
        MonthFromParam,
        MonthToParam,
        OrderParam,
        DirectionParam,
        ParamCount
    };
    // Control numbers of dialog 871.
    enum Control : int {
        kYear = 1005,
        kSummary = 1018,
        kAccount = 1019,
        kAmountTo = 1105,
        kMonthFrom = 1112,
        kMonthTo = 1113,
        kDebit = 1183,
        kCredit = 1184,
        kEither = 1185,
        kAmountFrom = 1187,
        kOpen = 1188,
        kByDate = 1190,
        kByAccount = 1191,
        kBrowse = 1192,
    };
    using Refusal = CBookQuery::Refusal;

    // The nine defaults (the year the database's).
    static CStrArray DefaultParams(vo::db::Database& db);

    // From the template's parameters; ledger 1 searches P0 and SUBT, 0 PX and XM.
    CBookSearch(const CStrArray& params, int ledger, vo::db::Database& db);

    // "打开" takes input once a summary, an account or an amount is typed;
    // the order is chosen only for an account.
    bool CanOpen() const;
    bool OrderEnabled() const { return !m_sAccount.empty(); }
    // A typed account orders by account, none by date.
    void OnAccountTyped();

    // Checks the conditions in the dialog's order and counts the rows they
    // find; true when there are some. The summary loses its blanks.
    bool Validate(Refusal& refusal);
    // After Validate: the caption of the conditions and the statement of the
    // rows in the chosen order.
    void BuildCaptionAndStatement(std::string& caption, CVoSql& statement) const;
    // The parameters to remember (the year stays as it was).
    void WriteParams(CStrArray& params) const;

    const char* BookTable() const { return m_nLedger ? "P0" : "PX"; }
    const char* AccountTable() const { return m_nLedger ? "Subt" : "XM"; }
    vo::db::Database& Database() const { return *m_db; }
    // The condition the last Validate counted with (after "Where ").
    const CVoSql& Condition() const { return m_condition; }

    int m_nLedger = 1;
    int m_nDebit = 0, m_nCredit = 0, m_nEither = 1;
    int m_nByDate = 1, m_nByAccount = 0;
    std::string m_sMonthFrom, m_sAmountFrom, m_sYear, m_sMonthTo, m_sAccount, m_sSummary, m_sAmountTo;

private:
    vo::db::Database* m_db;
    CVoSql m_condition;
    // Of the last Validate.
    int m_nFrom = 0, m_nTo = 0;
    double m_dFrom = 0, m_dTo = 0;
};
