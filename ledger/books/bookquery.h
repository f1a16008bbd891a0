#pragma once

// What the book query dialog (870, "账簿余额发生额查询") asks before a
// balance table opens: a date range inside the accounting year, an account
// whose sub-accounts are listed (empty: the top level), the sub-account
// scope, the record-status options of the ledger (general ledger or cash
// journals), the two drop options and the choice between the balance table
// and the balance and turnover table. The dialog shows and edits these
// fields; the rules live here so that they hold without a window, for every
// dialog that reuses them.

#include <string>

namespace vo::db {
class Database;
}

class CBookQuery {
public:
    // Control numbers of dialog 870 that the rules name.
    enum Control : int {
        kBalanceOnly = 1002,
        kWithTurnover = 1003,
        kAccountBrowse = 1029,
        kNextLevel = 1047,
        kAllLevels = 1048,
        kUnreviewed = 1052,
        kOwnBook = 1054,
        kOtherSide = 1057,
        kDropZeroBalance = 1060,
        kDropZeroTurnover = 1061,
        kStartYear = 1072,
        kStartMonth = 1073,
        kStartDay = 1074,
        kEndYear = 1075,
        kEndMonth = 1076,
        kEndDay = 1077,
        kAccount = 1080,
        kYear = 1106,
    };

    // A refusal of the typed values: the text to show and the control that
    // gets the focus (the book search's dialog refuses the same way).
    struct Refusal {
        std::string text;
        int control = 0;
    };

    // Dates are YYYYMMDD; optA sets both the unreviewed box (1052) and the
    // other-side box (1057). The year shown is the year of the database's
    // year file.
    CBookQuery(int generalLedger, vo::db::Database& db, const std::string& startDate,
               const std::string& endDate, const std::string& account, const std::string& scope, int optA,
               int optB, int dropZeroBalance, int dropZeroTurnover, int balanceOnly);

    // False, with the message to show, when the year has no account: the
    // dialog is cancelled at once.
    bool CheckChart(std::string& message) const;
    // The table kind was chosen (and once when the dialog opens): the balance
    // table drops nothing for want of turnover.
    void ApplyTableKind();
    // Whether the start date fields and the drop-zero-turnover box take input.
    bool StartEnabled() const { return m_nBalanceOnly == 0; }
    // Checks the fields as typed; on success the results below are set.
    bool Validate(Refusal& refusal);

    bool IsGeneralLedger() const { return m_nGeneralLedger != 0; }
    vo::db::Database& Database() const { return *m_db; }
    // "Subt" or "XM".
    const char* AccountTable() const;

    // ---- the fields, in the dialog's order ----
    int m_nGeneralLedger = 1;
    std::string m_sYear;
    // Results: YYYYMMDD.
    std::string m_sEndDate;
    std::string m_sStartDate;
    // "1" the next level only, "0" every lower level.
    std::string m_sScope = "1";
    int m_nBalanceOnly = 0;
    std::string m_sStartYear, m_sStartMonth, m_sStartDay;
    std::string m_sEndYear, m_sEndMonth, m_sEndDay;
    std::string m_sAccount;
    // Check box 1052 of the general ledger; for the cash journals the result
    // takes the other-side box.
    int m_nOptA = 0;
    int m_nOptB = 0;
    int m_nOtherSide = 0;
    int m_nDropZeroBalance = 0;
    int m_nDropZeroTurnover = 0;

private:
    vo::db::Database* m_db;
};

// The year of the year file behind the database (SYSTAB); 0 without one.
int YearOfYearFile(vo::db::Database& db);
// The last business month closed (SYSTAB MM), 0 before the first close; and
// the same as two digits, to compare with a voucher's month.
int ClosedMonthOf(vo::db::Database& db);
std::string ClosedMonthTextOf(vo::db::Database& db);
