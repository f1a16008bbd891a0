#pragma once

// Adding one account under a parent, or changing the code and name of one,
// together with its opening balance: what the account edit dialog proposes
// when it opens and what its 确认 stores. The code is edited as its last part
// only (the digits after the parent's code and "-"); the parent part stays.
//
// Works on SUBT with the opening rows of P0 (selector 1) or on XM with those
// of PX (selector 0). Every change is logged under module 1 or 2.

#include <string>

namespace vo::db {
class Database;
}

class CAccountEdit {
public:
    // What Store did; the dialog shows the texts below for the refusals that
    // are its own (the account row's refusals show their own messages).
    enum class Result {
        BadCode,        // the code tail is empty or not a number of at least 1
        Refused,        // the account row refused the insert or the change of code
        Stored,         // the account and, where shown, its opening balance
        BalanceRefused, // the account is stored, the balance not (no business calendar)
    };

    static constexpr int kLongestCode = 25;
    inline static const char* const kBadCodeText = "账户代码不能为空值或小于1！";
    inline static const char* const kNoCalendarText = "请先设置业务月，否则不能保存期初余额。";

    // parentCode: the browser's current parent (empty at the top level);
    // code: the account to change, or for a new one the account selected in
    // the browser (its name, kind and balance are the proposals), or empty.
    CAccountEdit(int selector, vo::db::Database& db, const std::string& parentCode, const std::string& code,
                 bool isNew);

    // Reads the proposals of a new account or the account to change and, with
    // the opening-balance flag, its opening row. direction is the browser's
    // remembered one (1 debit, -1 credit), kept for a new account; an account
    // changed starts at its own side (DLF); the opening row's replaces both.
    void Load(bool openingFlag, int direction);

    // Stores the members below as they stand; a database failure raises and
    // leaves the year file as it was. The opening balance is written only
    // over the one read: one changed by another program or window since is
    // refused with its message, and nothing is stored.
    Result Store();

    // Whether the balance rows are offered, and whether they may be changed
    // (not for an account kept by project or unit).
    bool ShowsBalance() const { return m_bOpening && m_bBalanceAllowed; }
    bool BalanceReadOnly() const { return !ShowsBalance() || m_bKeptByProject; }
    // 0 no balance rows (or the dialog's own labels), 1 the amount only, 2
    // quantity, unit price and amount (or foreign amount, rate and amount).
    int BalanceLayout() const;
    // The account's auxiliary kind: "0" none, "1" quantity, "2" foreign currency.
    const std::string& AuxKind() const { return m_strFz; }
    // The unit of quantity, or the name of the currency.
    std::string UnitText() const;
    const std::string& Prefix() const { return m_strPrefix; }
    int LongestTail() const { return kLongestCode - static_cast<int>(m_strPrefix.size()); }
    bool IsNew() const { return m_bNew; }
    // The full code after Store.
    const std::string& StoredCode() const { return m_strStored; }

    // The unit price of a quantity and an amount (texts as typed, empty for
    // 0): m / q with the decimals given, empty unless q and m lie on the same
    // side of zero.
    static std::string UnitPriceText(const std::string& quantity, const std::string& amount, int minDecimals,
                                     int maxDecimals, double tolerance);
    // quantity x price with exactly two decimals.
    static std::string AmountText(const std::string& quantity, const std::string& price);

    // The edit's values: code tail, name, direction and the balance texts.
    std::string tail;
    std::string name;
    int direction = 1;
    std::string quantityText;
    std::string priceText;
    std::string amountText;

private:
    std::string ProposedTail() const;
    bool ParentHasOpeningRowAndNoChild() const;
    int LogModule() const { return m_nSelector != 0 ? 1 : 2; }
    const char* AccountTable() const { return m_nSelector != 0 ? "Subt" : "XM"; }
    const char* LineTable() const { return m_nSelector != 0 ? "P0" : "PX"; }

    int m_nSelector;
    vo::db::Database& m_db;
    std::string m_strParent;
    std::string m_strPrefix;
    std::string m_strCode;
    bool m_bNew;
    bool m_bOpening = false;
    bool m_bBalanceAllowed = false;
    bool m_bKeptByProject = false;
    std::string m_strFz = "0";
    std::string m_strFzn;
    std::string m_strOldName;
    std::string m_strStored;
    // The opening row of the account as read: its direction (0 none), fen and quantity.
    int m_nReadDirection = 0;
    long long m_nReadFen = 0;
    double m_dReadQuantity = 0.0;
};
