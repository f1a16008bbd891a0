/*
 * Reads one level of the account tree for display and runs the browser's checks and changes on
 * single accounts. LoadLevel finds the parent, loads its children and fills four cells per row,
 * either with attributes or, through OpeningCells, with opening balances that also add to the
 * level's debit and credit totals. The other database methods set a code in a fresh CZwSubt and
 * let it do the work, so the methods share just the selector and the database. Successful
 * deletions, moves and copies are logged.
 */
#include "ledger/accounts/accountbrowse.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "foundation/typedinput.h"
#include "ledger/accounts/openingbalance.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"

#include <cmath>
#include <cstdlib>

using vo::db::Database;

CAccountBrowse::CAccountBrowse(int selector, Database& db) : m_nSelector(selector), m_db(db) {}

bool CAccountBrowse::HasEditRight() const
{
    return HasModuleRight(LogModule(), "11");
}

// Debit minus credit in fen: totals of 5000 and 7500 give -2500, a credit balance. Empty when
// either total is empty or the difference leaves the bounds.
std::optional<long long> CAccountBrowse::Level::BalanceFen() const
{
    long long balance = 0;
    if (!debitFen || !creditFen || !AddFenInBounds(balance, *debitFen) ||
        !AddFenInBounds(balance, -*creditFen))
        return std::nullopt;
    return balance;
}

void CAccountBrowse::OpeningCells(const COpeningBalance& balance, Row& row, Level& level)
{
    // With no usable amount for this account the level's totals cannot be right either, so both
    // are emptied; join below never refills an empty total.
    if (balance.m_bSumOutOfBounds) {
        row.cells = {"", "", "", kSumOutOfBounds};
        level.debitFen.reset();
        level.creditFen.reset();
        return;
    }
    const double q = balance.m_dQuantity;
    const double m = balance.m_dAmount;
    const auto join = [](std::optional<long long>& total, long long fen) {
        if (total && !AddFenInBounds(*total, fen))
            total.reset();
    };
    row.cells[0] = FormatNumber(q, 0, 0, 4);
    // A unit price needs a quantity away from zero, which guards the division, and an amount of
    // the same sign: 4 and 10 give 2.5, while 4 and -10 leave the cell blank.
    row.cells[1] = std::fabs(q) > 0.00001 && q * m > 0.00001 ? FormatNumber(m / q, 0, 2, 4) : std::string();
    if (std::fabs(m) <= 1e-6) {
        row.cells[2] = "平";
    } else if (m > 1e-6) {
        row.cells[2] = "借";
        join(level.debitFen, ToFen(m));
    } else {
        row.cells[2] = "贷";
        // Credit amounts are negated first, so both totals grow upwards: -12.5 adds 1250 fen to
        // the credit total.
        join(level.creditFen, ToFen(-m));
    }
    // The sign is dropped because the side already stands in the cell before.
    row.cells[3] = FenText(std::llabs(balance.AmountFen()));
}

CAccountBrowse::Level CAccountBrowse::LoadLevel(const std::string& parent, bool openingFlag) const
{
    Level level;
    // Holds for the top level and for a parent that is gone, whose children then show no column
    // side or width.
    std::string parentDl = "0";
    CZwSubt row(m_nSelector);
    if (!parent.empty()) {
        row.Kno() = parent;
        if (row.Select(&m_db, 0, 0) > 0) {
            level.parentText = parent + "  " + RightTrimmed(row.Na());
            if (!RightTrimmed(row.Dl()).empty())
                parentDl = RightTrimmed(row.Dl());
        } else {
            level.parentText = parent + "  ";
        }
    }
    // The row may still carry the columns of the parent just read; loading the children starts
    // from the code alone.
    row.Clear();
    row.Kno() = parent;
    CVoDataArray children;
    row.LoadAt(&m_db, children, 2);

    std::vector<COpeningBalance> balances;
    // The loop below pairs balances[i] with children[i], so this has to yield one balance per
    // child in the same order.
    if (openingFlag)
        COpeningBalance(m_nSelector).LoadSubtree(parent, children, balances, m_db);

    for (std::size_t i = 0; i < children.size(); ++i) {
        CZwSubt child(m_nSelector);
        child.Copy(children[i]);
        Row out;
        out.code = RightTrimmed(child.Kno());
        out.name = RightTrimmed(child.Na());
        if (openingFlag) {
            OpeningCells(balances[i], out, level);
        } else {
            const std::string fz = RightTrimmed(child.Fz());
            if (fz == "1")
                out.cells[0] = "数量(" + RightTrimmed(child.Fzn()) + ")";
            else if (!CZwSubt::IsFreeMark(fz))
                out.cells[0] = "外币(" + CZwSubt::GetWbtName(RightTrimmed(child.Fzn()), &m_db) + ")";
            if (!CZwSubt::IsFreeMark(child.Dl()))
                out.cells[1] = "多栏账";
            if (parentDl == "1") {
                // Reads DLF as the attribute dialog does: only -1 is the credit side.
                out.cells[2] = child.Dlf() == -1 ? "贷方" : "借方";
                if (child.Dlw() != 0)
                    out.cells[3] = std::to_string(child.Dlw()) + "个汉字";
            }
        }
        level.rows.push_back(std::move(out));
    }
    return level;
}

bool CAccountBrowse::CodeExists(const std::string& code) const
{
    return CZwSubt(m_nSelector).CodeExists(&m_db, code);
}

bool CAccountBrowse::IsLowestLevel(const std::string& code) const
{
    return CZwSubt(m_nSelector).IsLowestLevel(&m_db, code);
}

bool CAccountBrowse::IsReferenced(const std::string& code) const
{
    CZwSubt row(m_nSelector);
    row.Kno() = code;
    return row.IsReferenced(&m_db);
}

bool CAccountBrowse::CanOpenInto(const std::string& code) const
{
    if (code.size() >= 25)
        return false;
    CZwSubt account(m_nSelector);
    account.Kno() = code;
    const int rows = account.Select(&m_db, 1, 1);
    // A vanished account is refused, and one that already has sub-accounts is accepted at once.
    // Only a lowest-level account goes through the tests that follow.
    if (rows != 1)
        return rows > 1;
    // The table is looked for first, so the count never runs on a database without it.
    if (m_nSelector != 0 && TableExists(&m_db, "AST") &&
        QueryLong(&m_db, "Select Count(*) From AST Where KNO=?", {code}) > 0)
        return false;
    // An account with auxiliary accounting, such as FZ "1" for quantity, cannot be opened into;
    // that kind belongs to lowest-level accounts.
    if (!CZwSubt::IsFreeMark(account.Fz()) || !CZwSubt::IsFreeMark(account.Op()))
        return false;
    CRootApp* app = GetRootApp();
    return app == nullptr || app->ApproveAccountCode(account.AccountTable(), code);
}

int CAccountBrowse::CanDelete(const std::string& code, std::string& message) const
{
    CZwSubt row(m_nSelector);
    row.Kno() = code;
    return row.CanDelete(&m_db, message);
}

void CAccountBrowse::Delete(const std::string& code)
{
    CZwSubt row(m_nSelector);
    row.Kno() = code;
    // The entry is written only when DeleteRecord reports success.
    if (row.DeleteRecord(&m_db, true))
        CLogEntry(LogModule(), 0, "删除科目：" + code);
}

bool CAccountBrowse::IsAccountCode(const std::string& code)
{
    return !code.empty() && CheckTypedText(code, "", 0, "CLASSNOSTRING", 13, 25);
}

// Returns false with targetCode unchanged if either code is malformed or the operation fails. A
// move works within the browser's own database, while a copy also takes the source database to
// read the subtree from.
bool CAccountBrowse::MoveOrCopy(Database& source, const std::string& sourceCode, std::string& targetCode,
                                bool move)
{
    // The codes come from the clipboard, which anything may have written.
    if (!IsAccountCode(sourceCode) || !IsAccountCode(targetCode))
        return false;
    CZwSubt from(m_nSelector);
    from.Kno() = sourceCode;
    from.Select(&source, 0, 0);
    // Starts as a copy of the source record, so only the code differs before the rename or paste.
    CZwSubt to(from);
    to.Kno() = targetCode;
    const bool done =
        move ? to.RenameCode(&m_db, from, true) : to.PasteAccountSubtree(&m_db, &source, from, true);
    if (!done)
        return false;
    // The caller gets the code the record holds after the operation, and the log names the same
    // one.
    targetCode = to.GetCode();
    CLogEntry(LogModule(), 0,
              std::string(move ? "移动：" : "复制：") + "科目：" + sourceCode + "->" + targetCode);
    return true;
}

// Checks the start month before the end month, so with both wrong BadFrom is returned. The
// arguments are rewritten only on Ok: "3" and "11" become "03" and "11", while "5" and "4" give
// ToBeforeFrom and stay as typed. Equal months are accepted.
CAccountBrowse::MonthCheck CAccountBrowse::CheckMonths(std::string& from, std::string& to)
{
    const std::string fromText = TrimChars(from, " ");
    const std::string toText = TrimChars(to, " ");
    const int first = StrToInt(fromText);
    const int last = StrToInt(toText);
    if (fromText.empty() || first < 1 || first > 12)
        return MonthCheck::BadFrom;
    if (toText.empty() || last < 1 || last > 12)
        return MonthCheck::BadTo;
    if (last < first)
        return MonthCheck::ToBeforeFrom;
    from = IntToPaddedStr(first, 2);
    to = IntToPaddedStr(last, 2);
    return MonthCheck::Ok;
}
