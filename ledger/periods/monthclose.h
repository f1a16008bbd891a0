#pragma once

// Month-end closing: the business month due (the number of closed months in
// SYSTAB.MM plus one) becomes final once its vouchers are in order: all
// reviewed, numbered without gaps in each voucher class, debit equal to
// credit to the fen. The voucher functions refuse changes in closed months.
// Only an operator with the right "0119" (结账) or the administrator may close.

#include <functional>
#include <string>

class CRootApp;
namespace vo::db {
class Database;
}

namespace zw {

inline constexpr const char* kMonthCloseRight = "0119";

// Whether the logged-in operator may close months.
bool MayCloseMonth(const CRootApp& app);

class CMonthClose {
public:
    // Asks a question with Yes and No (No the default); true for Yes.
    using Question = std::function<bool(const std::string& text)>;
    enum class Result { Closed, Cancelled, Refused };

    CMonthClose(vo::db::Database& db, CRootApp& app);

    // The month due, 1 to 13 (13 once December is closed), and as two digits.
    int Month() const { return m_month; }
    const std::string& MonthText() const { return m_monthText; }
    bool YearClosed() const { return m_month > 12; }
    // "2024 年 03 月".
    std::string DisplayText() const;

    // Checks the right and the month, asks and closes. Refusals are shown
    // (error icon); a refused or cancelled close changes nothing. A month
    // without vouchers is closed only when the user insists.
    Result Run(const Question& ask);
    // Why the month's vouchers cannot be closed; empty when they are in order.
    std::string CheckVouchers() const;
    // Closes the month, logs it and says so in the information lines.
    void Close();

    inline static const char* const kNoRightText = "您无结账权！";
    inline static const char* const kYearClosedText = "本年度12月份已月结！";
    inline static const char* const kEmptyMonthText =
        "    本月没有处理任何账务，建议不做月结；若要坚持\r\r"
        "进行月结，则月结后将永远不能在本月处理任何账务。\r\r您是否坚持现在就做月结？";
    inline static const char* const kUnreviewedText = "本月尚有未复核的凭证，不能结账!";
    inline static const char* const kGapText = "本月凭证号不连续，不能结账!";
    inline static const char* const kUnbalancedText = "本月账务未平衡，不能结账!";
    inline static const char* const kConfirmText = "结账后，永远不能操纵本月数据。\r\r立即结账吗？";
    inline static const char* const kQuestionCaption = "黄牌警告：";
    // "本月“" + class + "”类凭证号不连续，不能结账!"
    static std::string ClassGapText(const std::string& voucherClass);

private:
    vo::db::Database& m_db;
    CRootApp& m_app;
    int m_month = 1;
    std::string m_monthText;
};

} // namespace zw
