#pragma once

// The attributes of one or several accounts chosen in the account browser:
// auxiliary accounting of a lowest-level account (FZ "1" quantity with its
// unit in FZN, "2" foreign currency with its code in FZN), whether an account
// with sub-accounts keeps a multi-column ledger page (DL), and for the
// sub-accounts of such an account their column side (DLF) and width in
// Chinese characters (DLW). Load gives what the attribute dialog starts
// with; Store writes what the user set.
//
// For one account every attribute is written. For several only what the user
// could set for all of them and did set: a box left undecided (neither ticked
// nor unticked), an auxiliary kind the accounts do not share, an empty unit
// and a width of 0 leave each account's own value.

#include "ledger/accounts/currencies.h"
#include "ledger/accounts/zwsubt.h"

#include <string>
#include <vector>

class CAccountAttributes {
public:
    // States of a check box.
    enum Check { Unticked = 0, Ticked = 1, Undecided = 2 };
    struct Box {
        bool enabled = true;
        int state = Unticked;
        // Whether the box may show Undecided.
        bool threeState = false;
    };
    enum class Result { Stored, Gone, NeedUnit, NeedCurrency };
    inline static const char* const kGoneText = "被选择对象已被删除，无法更新设置！";
    inline static const char* const kNeedUnitText = "你已设置了数量金额式核算，请确定计量单位。";
    inline static const char* const kNeedCurrencyText = "你已设置了外币核算，请选择币种。";
    static constexpr int kMaxWidth = 50;
    static constexpr int kUnitBytes = 10;

    CAccountAttributes(int selector, vo::db::Database& db, const std::string& parentCode,
                       const std::vector<std::string>& codes);

    // Reads the accounts and sets the boxes, unit, currency and width.
    void Load();
    // Writes the attributes to every chosen account that still exists, in
    // one transaction, and logs it. A database failure raises.
    Result Store();

    // 数量金额 (1038), 外币核算 (1039), 需要 (1041) and 借方栏 (1048).
    Box quantity;
    Box currency;
    Box multiColumn;
    Box debitColumn;
    std::string unit;
    // The code of the chosen currency; empty when none is chosen.
    std::string currencyCode;
    int width = 0;
    // Whether the auxiliary accounting may be set at all (lowest-level accounts).
    bool auxEnabled = true;

    const CCurrencyArray& Currencies() const { return m_currencies; }
    bool ParentIsMultiColumn() const { return m_bParentMulti; }

private:
    int LogModule() const { return m_nSelector != 0 ? 1 : 2; }
    void LoadOne();
    void LoadSeveral();

    int m_nSelector;
    vo::db::Database& m_db;
    std::string m_strParent;
    std::vector<std::string> m_codes;
    CCurrencyArray m_currencies;
    bool m_bParentMulti = false;
    // Which columns Store writes for several accounts (texts "1", numbers 1).
    CZwSubt m_mask;
};
