#pragma once

// Adding or changing one exchange rate of a currency: the date from which it
// applies and the pair of amounts (so many units of the currency are worth so
// much in the home currency). What the rate edit dialog proposes and what
// its 确认 checks and stores, logged as 外币账户设置.

#include "ledger/accounts/currencies.h"

#include <string>

namespace vo::db {
class Database;
}

class CRateEdit {
public:
    enum class Result { Stored, BadYear, BadMonth, BadDay, BadForeign, BadHome, Taken, Stale };
    inline static const char* const kBadYearText = "设置的年份不合理，输入一数!";
    inline static const char* const kBadMonthText = "设置的月份不合理，输入一数!";
    inline static const char* const kBadDayText = "设置的日期不合理，输入一数!";
    inline static const char* const kBadForeignText = "外币数不合理，输入一数!";
    inline static const char* const kBadHomeText = "本位币数不合理，输入一数!";
    inline static const char* const kTakenText = "当前设置日期的汇率已存在，重新指定一个日期！";

    // rate: the rate to change, or for a new one the rate chosen in the list.
    CRateEdit(vo::db::Database& db, const std::string& currency, const CRateRecord& rate, bool isNew);

    // A new rate starts at the given month and day of the year file's year,
    // for 100 units of the currency; a change shows the rate's own values.
    void Load(int month, int day);
    // Checks the texts below, in the order of the fields, and stores them; a
    // refused date leaves the stored rates as they were. The record then
    // holds what was stored. A rate changed or deleted by another program or
    // window since it was read is left as it is (Stale, StaleText). A
    // database failure raises.
    Result Store();
    const std::string& StaleText() const { return m_strStale; }

    const CRateRecord& Record() const { return m_record; }
    bool IsNew() const { return m_bNew; }

    std::string year;
    std::string month;
    std::string day;
    std::string foreign;
    std::string home;

private:
    vo::db::Database& m_db;
    std::string m_strCurrency;
    CRateRecord m_record;
    std::string m_strOldDate;
    std::string m_strStale;
    bool m_bNew;
};
