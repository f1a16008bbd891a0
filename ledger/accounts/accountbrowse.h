#pragma once

// What the account browser shows and does, one level of the code tree at a
// time, on SUBT (selector 1, the general ledger) or XM (selector 0, the cash
// and bank journals): the rows of a level with their auxiliary kinds and
// multi-column settings or with their opening balances and the level's
// totals, whether the user may go down into an account, and the deletion,
// move and copy of accounts with their operation-log lines.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}
class COpeningBalance;

class CAccountBrowse {
public:
    // One row: code, name and the four further columns.
    struct Row {
        std::string code;
        std::string name;
        std::array<std::string, 4> cells;
    };
    struct Level {
        // The parent's code, two blanks and its name; empty at the top.
        std::string parentText;
        std::vector<Row> rows;
        // Opening balances of the rows on each side, in fen; none when the
        // sum is no amount (an account's own sum or the side's).
        std::optional<long long> debitFen = 0;
        std::optional<long long> creditFen = 0;
        // Debit less credit; none when either side or the difference is no amount.
        std::optional<long long> BalanceFen() const;
    };
    // The query months did not pass.
    enum class MonthCheck { Ok, BadFrom, BadTo, ToBeforeFrom };
    inline static const char* const kBadFromText = "起始月份必须在1～12之内，请重输！";
    inline static const char* const kBadToText = "终止月份必须在1～12之内，请重输！";
    inline static const char* const kToBeforeFromText = "终止月份不得小于起始月份，请重输！";

    CAccountBrowse(int selector, vo::db::Database& db);

    int Selector() const { return m_nSelector; }
    // The operator's right to change accounts: 0111 (ledger) or 0211 (cash journals).
    bool HasEditRight() const;

    // The children of the parent (the top level for an empty one) in code order.
    Level LoadLevel(const std::string& parent, bool openingFlag) const;
    // Columns 2 to 5 of an account with its opening balance (debit
    // positive); its amount joins the side's total. A balance that is no
    // amount shows the sum sentence and leaves both totals without a figure.
    static void OpeningCells(const COpeningBalance& balance, Row& row, Level& level);

    bool CodeExists(const std::string& code) const;
    bool IsLowestLevel(const std::string& code) const;
    bool IsReferenced(const std::string& code) const;
    // Whether the list may go down into the account: one with sub-accounts,
    // or a lowest-level one that may take its first (no quantity or currency
    // accounting, no project or unit mark, no fixed-asset card, not too long).
    bool CanOpenInto(const std::string& code) const;
    // Above 0 when the account may go; else the refusal in message.
    int CanDelete(const std::string& code, std::string& message) const;
    // Deletes the account (and its sub-accounts where the delete test asks
    // for it) and logs it. A database failure raises.
    void Delete(const std::string& code);
    // A pasted account: moved within the year file (a cut) or copied with its
    // subtree from source under targetCode, which then holds the code
    // stored. Codes that are no account codes are refused. The account row
    // shows its own refusals.
    bool MoveOrCopy(vo::db::Database& source, const std::string& sourceCode, std::string& targetCode,
                    bool move);
    // Whether the text is an account code as the account row takes them.
    static bool IsAccountCode(const std::string& code);

    // The months of the query form, rewritten as two digits when they pass.
    static MonthCheck CheckMonths(std::string& from, std::string& to);

private:
    int LogModule() const { return m_nSelector != 0 ? 1 : 2; }

    int m_nSelector;
    vo::db::Database& m_db;
};
