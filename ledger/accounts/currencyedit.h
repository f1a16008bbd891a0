#pragma once

// Adding or changing one foreign currency: its code (1 to 9999, stored with
// four digits), its name and the lowest-level account that takes its
// exchange gains and losses. What the currency edit dialog proposes and what
// its 确认 checks and stores, logged as 外币账户设置.

#include "ledger/accounts/currencies.h"

#include <string>

namespace vo::db {
class Database;
}

class CCurrencyEdit {
public:
    enum class Result { Stored, BadCode, NoName, BadAccount, Taken, Stale };
    inline static const char* const kBadCodeText = "币种代码不能小于1或大于9999，请重输！";
    inline static const char* const kNoNameText = "币名不能为空，请重输!";
    inline static const char* const kBadAccountText = "汇兑损益科目不存在或非最低明细科目，请重输！";
    static constexpr int kNameBytes = 10;
    static constexpr int kCodeChars = 4;
    static constexpr int kAccountBytes = 25;

    // record: the currency to change, or for a new one the currency chosen
    // in the list (its name and account are the proposals).
    CCurrencyEdit(vo::db::Database& db, const CCurrencyRecord& record, bool isNew);

    // A new currency gets the next free code; a change keeps its own.
    void Load();
    // Checks the texts below and stores them; the record then holds what was
    // stored. A currency changed or deleted by another program or window
    // since it was read is left as it is (Stale, StaleText). A database
    // failure raises.
    Result Store();
    const std::string& StaleText() const { return m_strStale; }
    // The refusal of a taken code.
    std::string TakenText() const { return "代码为" + code + "的外币已存在，重新指定代码！"; }

    const CCurrencyRecord& Record() const { return m_record; }
    bool IsNew() const { return m_bNew; }

    std::string code;
    std::string name;
    std::string account;

private:
    vo::db::Database& m_db;
    CCurrencyRecord m_record;
    std::string m_strOldCode;
    std::string m_strStale;
    bool m_bNew;
};
