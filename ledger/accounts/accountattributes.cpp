/*
 * Moves the attributes of the chosen accounts between the account table and a set of check boxes.
 * Load reads the currencies and the parent's ledger kind, then fills the boxes from one account
 * directly or, for several, from the values they share. Store turns the boxes back into one record
 * and writes it to the chosen codes under a mask of columns. For several accounts that mask starts
 * from the one LoadSeveral leaves in m_mask, so Load has to run before Store.
 */
#include "ledger/accounts/accountattributes.h"

#include "admin/logentry.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"

using vo::db::Database;

CAccountAttributes::CAccountAttributes(int selector, Database& db, const std::string& parentCode,
                                       const std::vector<std::string>& codes)
    : m_nSelector(selector), m_db(db), m_strParent(parentCode), m_codes(codes), m_mask(selector)
{
}

void CAccountAttributes::Load()
{
    m_currencies.clear();
    LoadCurrencyList(m_currencies, m_db);
    if (m_currencies.empty())
        currency.enabled = false;
    m_mask.Clear();
    m_bParentMulti = false;
    if (!m_strParent.empty()) {
        CZwSubt parent(m_nSelector);
        parent.Kno() = m_strParent;
        // Stays false for an empty or vanished parent too; the debit column box is then disabled
        // and neither side nor width is read.
        m_bParentMulti = parent.Select(&m_db, 0, 0) > 0 && RightTrimmed(parent.Dl()) == "1";
    }
    debitColumn.enabled = m_bParentMulti;
    if (m_codes.size() == 1)
        LoadOne();
    else if (m_codes.size() > 1)
        LoadSeveral();
}

void CAccountAttributes::LoadOne()
{
    multiColumn.threeState = false;
    debitColumn.threeState = false;
    CZwSubt account(m_nSelector);
    account.Kno() = m_codes.front();
    // The count decides the branch: 0 means the account is gone and the defaults stay, 1 a
    // lowest-level account, more an account with sub-accounts.
    const int rows = account.Select(&m_db, 1, 1);
    if (rows == 0)
        return;
    const std::string fz = RightTrimmed(account.Fz());
    if (rows == 1) {
        if (fz == "1") {
            quantity.state = Ticked;
            unit = RightTrimmed(account.Fzn());
        } else if (fz == "2" && !m_currencies.empty()) {
            currency.state = Ticked;
            currencyCode = RightTrimmed(account.Fzn());
        }
        // A lowest-level account is never a multi-column ledger.
        multiColumn.enabled = false;
    } else {
        // No auxiliary accounting above the lowest level.
        auxEnabled = quantity.enabled = currency.enabled = false;
        multiColumn.state = RightTrimmed(account.Dl()) == "1" ? Ticked : Unticked;
    }
    if (m_bParentMulti) {
        // Only -1 means the credit side; any other stored value, 0 included, shows as debit.
        debitColumn.state = account.Dlf() == -1 ? Unticked : Ticked;
        width = account.Dlw();
    }
}

void CAccountAttributes::LoadSeveral()
{
    CVoDataArray rows;
    CZwSubt(m_nSelector).MakeRowsForCodes(m_codes, rows);
    CZwSubt equal(m_nSelector);
    CZwSubt common(m_nSelector);
    // After this call a column of equal holding 1 means the accounts agree on it, and common then
    // holds the shared value.
    CZwSubt(m_nSelector).LoadCommonValues(&m_db, equal, common, rows);
    if (rows.empty())
        return;
    const bool sameFz = equal.Fz() == "1";
    const std::string fz = RightTrimmed(common.Fz());
    quantity.enabled = sameFz;
    if (sameFz && fz == "1") {
        quantity.state = Ticked;
        if (equal.Fzn() == "1")
            unit = RightTrimmed(common.Fzn());
    }
    if (!m_currencies.empty()) {
        // Set only when there are currencies, so that the box Load disabled for an empty list is
        // not enabled again.
        currency.enabled = sameFz;
        if (sameFz && fz == "2") {
            currency.state = Ticked;
            if (equal.Fzn() == "1")
                currencyCode = RightTrimmed(common.Fzn());
        }
    }
    if (equal.Dl() == "1") {
        multiColumn.state = RightTrimmed(common.Dl()) == "1" ? Ticked : Unticked;
        multiColumn.threeState = false;
    } else {
        multiColumn.state = Undecided;
        multiColumn.threeState = true;
    }
    if (m_bParentMulti) {
        if (equal.Dlf() == 1) {
            debitColumn.state = common.Dlf() == 1 ? Ticked : Unticked;
            debitColumn.threeState = false;
        } else {
            debitColumn.state = Undecided;
            debitColumn.threeState = true;
        }
        if (equal.Dlw() == 1)
            width = common.Dlw();
    }
    // A kind the accounts do not share, or foreign currency with no currency
    // to choose, cannot be set for all of them.
    const bool fzSettable = sameFz && !(fz == "2" && m_currencies.empty());
    m_mask.Fz() = fzSettable ? "1" : "0";
    m_mask.Fzn() = m_mask.Fz();
    m_mask.Dl() = "1";
    m_mask.Dlf() = m_mask.Dlw() = m_bParentMulti ? 1 : 0;
}

CAccountAttributes::Result CAccountAttributes::Store()
{
    if (m_codes.empty())
        return Result::Gone;
    CZwSubt first(m_nSelector);
    first.Kno() = m_codes.front();
    if (first.Select(&m_db, 0, 0) == 0)
        return Result::Gone;

    CZwSubt values(m_nSelector);
    values.Dlw() = width;
    values.Fz() = quantity.state == Ticked ? "1" : currency.state == Ticked ? "2" : "0";
    // The first account's unit or currency counts only if its kind is the one now ticked. With
    // units 吨 and 件 the unit field starts empty; firstFzn is 吨, so no unit is demanded, and the
    // empty value masks FZN out below.
    const std::string firstFzn =
        values.Fz() == RightTrimmed(first.Fz()) ? RightTrimmed(first.Fzn()) : std::string();
    const bool single = m_codes.size() == 1;
    if (single || firstFzn.empty()) {
        if (quantity.state == Ticked && unit.empty())
            return Result::NeedUnit;
        if (currency.state == Ticked && currencyCode.empty())
            return Result::NeedCurrency;
    }
    values.Fzn() = quantity.state == Ticked ? unit : currency.state == Ticked ? currencyCode : std::string();
    // 2 here and the empty DL below stand for an undecided box; for several accounts the mask
    // drops both columns.
    values.Dlf() = debitColumn.state == Ticked ? 1 : debitColumn.state == Unticked ? -1 : 2;
    values.Dl() = multiColumn.state == Ticked ? "1" : multiColumn.state == Unticked ? "0" : "";

    CZwSubt mask(m_nSelector);
    if (single) {
        mask.Fz() = mask.Fzn() = mask.Dl() = "1";
        mask.Dlf() = mask.Dlw() = 1;
    } else {
        // The steps after the copy only switch columns off, so nothing LoadSeveral ruled out can
        // be written.
        mask.Copy(m_mask);
        if (values.Fz() == "0" || values.Fzn().empty())
            mask.Fzn() = "0";
        if (multiColumn.state == Undecided)
            mask.Dl() = "0";
        if (debitColumn.state == Undecided)
            mask.Dlf() = 0;
        if (width == 0)
            mask.Dlw() = 0;
    }

    CVoDataArray rows;
    CZwSubt(m_nSelector).MakeRowsForCodes(m_codes, rows);
    vo::db::Transaction tx(m_db);
    CZwSubt(m_nSelector).ApplyCommonValues(&m_db, mask, values, rows);
    tx.Commit();

    std::string note = "修改科目：" + m_codes.front();
    if (!single)
        note += "、" + m_codes[1] + "等";
    // Logged after the commit, so a write that raises leaves no entry. Codes 101 and 102 give
    // "修改科目：101、102等的属性。".
    CLogEntry(LogModule(), 0, note + "的属性。");
    return Result::Stored;
}
