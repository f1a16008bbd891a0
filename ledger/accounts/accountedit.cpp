/*
 * Prepares and stores the edit of one account row together with its opening balance. Load fills
 * the public text members with proposals and remembers the opening balance it found; the caller
 * changes those members, and Store reads them back. Store rebuilds the code from the fixed prefix
 * and the edited tail, then writes account and balance in one transaction. For a changed account,
 * Load has to come before Store, because the remembered balance and old name decide whether and
 * what Store may write.
 */
#include "ledger/accounts/accountedit.h"

#include "admin/logentry.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/stalecopy.h"
#include "foundation/strhelp.h"
#include "ledger/books/booksums.h"
#include "ledger/accounts/openingbalance.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

using vo::db::Database;
using vo::db::Value;

namespace {

// The digits of the tail without leading zeros, as "%d" of its number would
// write them; empty when it holds anything else or stands for 0.
std::string NormalTail(const std::string& tail)
{
    // The cast to unsigned char matters: isdigit is undefined for negative values, which the bytes
    // of Chinese text can give as plain char.
    if (tail.empty() ||
        !std::all_of(tail.begin(), tail.end(), [](unsigned char c) { return std::isdigit(c); }))
        return {};
    // "007" becomes "7", while "000" has no first digit to start from and comes back empty like
    // bad input.
    const std::size_t first = tail.find_first_not_of('0');
    return first == std::string::npos ? std::string() : tail.substr(first);
}

} // namespace

// The prefix carries the "-" already, so prefix plus tail is the full code: parent "1001" and tail
// "3" give "1001-3". A top-level account has an empty prefix.
CAccountEdit::CAccountEdit(int selector, Database& db, const std::string& parentCode, const std::string& code,
                           bool isNew)
    : m_nSelector(selector), m_db(db), m_strParent(parentCode),
      m_strPrefix(parentCode.empty() ? std::string() : parentCode + "-"), m_strCode(code), m_bNew(isNew)
{
    tail = code;
}

// Proposes one more than the largest tail among the direct children of the parent. Gaps are not
// filled: children 1, 2 and 10 lead to 11.
std::string CAccountEdit::ProposedTail() const
{
    const std::string table = AccountTable();
    long largest = 0;
    long count = 0;
    if (m_strPrefix.empty()) {
        largest = QueryLong(&m_db, "Select Max(Val(KNO)) From " + table + " Where CLAS=1");
        count = QueryLong(&m_db, "Select Count(*) From " + table + " Where CLAS=1");
    } else {
        // The numeric largest: after 1, 2 and 10 comes 11.
        const std::vector<Value> key{CVoData::LikeLiteral(m_strPrefix) + "*",
                                     static_cast<long long>(CVoData::CountLevels(m_strPrefix))};
        // Mid counts from 1, so the prefix "1001-" of five characters has its tails read from
        // position 6. The CLAS condition keeps deeper accounts such as "1001-1-7" out, whose tails
        // are not plain numbers.
        largest = QueryLong(&m_db,
                            "Select Max(Val(Mid(KNO," + std::to_string(m_strPrefix.size() + 1) + "))) From " +
                                table + " Where KNO Like ? And CLAS=?",
                            key);
        count = QueryLong(&m_db, "Select Count(*) From " + table + " Where KNO Like ? And CLAS=?", key);
    }
    // Max over no rows is Null in SQL, so an empty level is set to 0 explicitly and proposes 1.
    if (count == 0)
        largest = 0;
    // A number too long for the room left becomes all nines: with two digits left, 100 turns into
    // "99". The lower limit of 0 keeps a negative length from becoming a huge unsigned one.
    std::string proposal = std::to_string(largest + 1);
    if (static_cast<int>(proposal.size()) > LongestTail())
        proposal.assign(static_cast<std::size_t>(std::max(0, LongestTail())), '9');
    return proposal;
}

bool CAccountEdit::ParentHasOpeningRowAndNoChild() const
{
    // An account at the top level has no parent whose balance could pass to it.
    if (m_strPrefix.empty())
        return false;
    // The pattern finds descendants at whatever depth, and a single one is enough to answer false.
    if (QueryLong(&m_db, std::string("Select Count(*) From ") + AccountTable() + " Where KNO Like ?",
                  {CVoData::LikeLiteral(m_strPrefix) + "*"}) != 0)
        return false;
    return QueryLong(&m_db,
                     std::string("Select Count(*) From ") + LineTable() + " Where KNO=? And " +
                         COpeningBalance::kIsOpeningRow,
                     {m_strParent}) > 0;
}

// Fills the members in an order that matters: the kind and the allowed flag must be set before
// ShowsBalance is asked, and the direction goes from the remembered one to the account's own side
// to that of the opening row, the last one found winning.
void CAccountEdit::Load(bool openingFlag, int startDirection)
{
    m_bOpening = openingFlag;
    direction = startDirection;
    m_strOldName.clear();
    CZwSubt account(m_nSelector);
    account.Kno() = m_strCode;
    // The account with its sub-accounts, itself first.
    const int rows = m_strCode.empty() ? 0 : account.Select(&m_db, 1, 1);
    if (m_bNew) {
        tail = ProposedTail();
        if (rows > 0)
            name = RightTrimmed(account.Na());
        // The first sub-account of an account with an opening balance would
        // take that balance over; it gets none of its own here.
        m_bBalanceAllowed = !ParentHasOpeningRowAndNoChild();
    } else {
        // One row means the account has no sub-accounts; with more than one, or none, no balance
        // is offered.
        m_bBalanceAllowed = rows == 1;
        if (rows > 0)
            name = m_strOldName = RightTrimmed(account.Na());
        // rfind with position 0 tests only whether the code starts with the prefix. An empty
        // prefix matches too and leaves the whole code as tail.
        tail = m_strCode.rfind(m_strPrefix, 0) == 0 ? m_strCode.substr(m_strPrefix.size()) : m_strCode;
        std::string op = RightTrimmed(account.Op());
        std::transform(op.begin(), op.end(), op.begin(), [](unsigned char c) { return std::tolower(c); });
        m_bKeptByProject = op == "a";
        // A balance not yet entered starts at the account's own side, not at
        // the side last chosen for another account.
        if (rows > 0)
            direction = account.Dlf() < 0 ? -1 : 1;
    }
    // For a new account these come from the account selected in the browser, so they shape only
    // what the dialog proposes; Store writes a new row with FZ "0".
    if (rows > 0) {
        m_strFz = RightTrimmed(account.Fz());
        m_strFzn = RightTrimmed(account.Fzn());
    }
    if (m_strFz.empty())
        m_strFz = "0";

    quantityText.clear();
    priceText.clear();
    amountText.clear();
    if (!ShowsBalance())
        return;
    COpeningBalance opening(m_nSelector);
    const int openingDirection = opening.Load(m_strCode, m_db);
    // Direction, fen and quantity are kept as read, so that Store can tell whether the balance has
    // changed in the meantime.
    m_nReadDirection = openingDirection;
    m_nReadFen = opening.AmountFen();
    m_dReadQuantity = opening.m_dQuantity;
    if (openingDirection != 0)
        direction = openingDirection;
    const double q = opening.m_dQuantity;
    const double m = opening.m_dAmount;
    quantityText = PlainNumber(q, 2, 2);
    amountText = PlainNumber(m, 2, 2);
    // The price is derived from the two texts as shown, not from the stored doubles: 3.00 and
    // 10.00 give 3.3333.
    priceText = UnitPriceText(quantityText, amountText, 2, 4, 0.00001);
}

// An FZ other than "0", "1" or "2" yields 0, and Store then leaves the balance of a changed
// account alone.
int CAccountEdit::BalanceLayout() const
{
    if (!ShowsBalance())
        return 0;
    if (m_strFz == "0")
        return 1;
    return m_strFz == "1" || m_strFz == "2" ? 2 : 0;
}

// FZN has two meanings: for quantity it is the unit itself, for foreign currency a code whose name
// has to be looked up.
std::string CAccountEdit::UnitText() const
{
    if (m_strFz == "1")
        return m_strFzn;
    if (m_strFz == "2")
        return CZwSubt::GetWbtName(m_strFzn, &m_db);
    return {};
}

std::string CAccountEdit::UnitPriceText(const std::string& quantity, const std::string& amount,
                                        int minDecimals, int maxDecimals, double tolerance)
{
    const double q = zw::FigureValue(quantity);
    const double m = zw::FigureValue(amount);
    // The product is positive only when both have the same sign: -2 and -10 give 5, while 2 and
    // -10 give an empty text. The first test keeps the division away from a quantity near 0.
    if (std::fabs(q) <= tolerance || q * m <= tolerance)
        return {};
    return PlainNumber(m / q, minDecimals, maxDecimals);
}

std::string CAccountEdit::AmountText(const std::string& quantity, const std::string& price)
{
    return PlainNumber(zw::FigureValue(quantity) * zw::FigureValue(price), 2, 2);
}

// Checks the input before the transaction opens, then writes the account first and its balance
// second, under the final code. A balance that Save refuses does not undo the account: the commit
// still follows and the result is BalanceRefused.
CAccountEdit::Result CAccountEdit::Store()
{
    tail = NormalTail(tail);
    if (tail.empty())
        return Result::BadCode;
    const std::string code = m_strPrefix + tail;
    const int module = LogModule();
    const double amount = zw::FigureValue(amountText);
    if (!IsAmountInBounds(amount)) {
        vo::fw::ShowMessage(QString::fromUtf8(kAmountOutOfBounds), vo::fw::msg::Ok | vo::fw::msg::IconWarning);
        return Result::Refused;
    }
    // Written once the change is committed.
    std::vector<std::pair<int, std::string>> log;

    // The account and its opening balance are one change.
    vo::db::Transaction tx(m_db);
    bool balance = false;
    double quantity = 0.0;
    if (m_bNew) {
        CZwSubt row(m_nSelector);
        // The level is computed from the new code rather than taken from the selected account,
        // since ProposedTail filters on CLAS.
        row.Clas() = CVoData::CountLevels(code);
        row.Dlf() = 0;
        row.Dlw() = 0;
        row.Kno() = code;
        row.Na() = name;
        row.Op() = "0";
        row.Fz() = "0";
        row.Dl() = "0";
        if (!row.InsertRecord(&m_db, true))
            return Result::Refused;
        log.emplace_back(0, "增加科目：" + name + "(" + code + ")");
        // A zero amount leaves no row to save; the new account has no quantity.
        balance = ShowsBalance() && std::fabs(amount) > 0.0001;
    } else {
        CZwSubt old(m_nSelector);
        old.Kno() = m_strCode;
        // The row is read again because it may have been deleted since Load.
        if (old.Select(&m_db, 0, 0) == 0) {
            vo::fw::ShowMessage(QString::fromStdString("源对象“" + m_strCode + "”已不存在，不能修改！"),
                                vo::fw::msg::Ok | vo::fw::msg::IconWarning);
            return Result::Refused;
        }
        balance = m_bOpening && BalanceLayout() != 0;
        // The balance is written whole: only over the one the dialog read.
        if (balance) {
            // Loaded under the old code, before the rename below moves the account to its new one.
            COpeningBalance now(m_nSelector);
            const int nowDirection = now.Load(m_strCode, m_db);
            if (nowDirection != m_nReadDirection || now.AmountFen() != m_nReadFen ||
                now.m_dQuantity != m_dReadQuantity) {
                // Ends the transaction before the message box waits for the operator.
                tx.Rollback();
                vo::fw::ShowMessage(
                    QString::fromStdString(ChangedElsewhereText("科目“" + m_strCode + "”的期初余额")),
                    vo::fw::msg::Ok | vo::fw::msg::IconWarning);
                return Result::Refused;
            }
        }
        // Starts from the stored row, so columns the dialog does not edit keep their values
        // through the rename.
        CZwSubt changed(old);
        changed.Kno() = code;
        changed.Na() = name;
        if ((code != m_strCode || name != m_strOldName) && !changed.RenameCode(&m_db, old, true))
            return Result::Refused;
        // Only the opening balance changed: that has its own line.
        if (code != m_strCode || name != m_strOldName)
            log.emplace_back(0, "修改科目：" + m_strOldName + "(" + m_strCode + ")成" + name + "(" + code + ")");
        // The kind comes from the row just read, not from the one remembered by Load. An account
        // with a free mark keeps quantity 0.
        if (!CZwSubt::IsFreeMark(old.Fz()))
            quantity = zw::FigureValue(quantityText);
    }
    Result result = Result::Stored;
    if (balance) {
        // Saved under the new code, which exists only now that the insert or rename is done.
        if (!COpeningBalance(m_nSelector).Save(code, direction, quantity, amount, m_db))
            result = Result::BalanceRefused;
        else if (m_bNew)
            log.emplace_back(1, "录入科目" + name + "(" + code + ")的期初余额：" + amountText);
        else
            log.emplace_back(1, "将(" + code + ")的期初余额修改成：" + amountText);
    }
    tx.Commit();
    // Set after the commit, so StoredCode does not name an account that was rolled back.
    m_strStored = code;
    for (const auto& [index, note] : log)
        CLogEntry(module, index, note);
    return result;
}
