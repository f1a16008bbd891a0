/*
 * Closes the month after the highest MM in SysTab by raising that number. Run holds the order of
 * the steps: right, closed year, month without vouchers, voucher checks, question, Close. The
 * month is read once in the constructor, so one object stands for one month and does not move on
 * after closing. Questions go out through the callback given to Run, while refusals are shown
 * directly.
 */
#include "ledger/periods/monthclose.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/booksums.h"
#include "ledger/ledgermodule.h"
#include "ledger/vouchers/voucherclass.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "sheet/infolines.h"

#include <cstdio>
#include <vector>

using vo::db::Value;

namespace zw {

namespace {

constexpr int kLogCloseMonth = 4; // 结账

using Values = std::vector<Value>;

void Refuse(const std::string& text)
{
    vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
}

} // namespace

bool MayCloseMonth(const CRootApp& app)
{
    return app.IsAdministratorOrHasRight(kMonthCloseRight);
}

CMonthClose::CMonthClose(vo::db::Database& db, CRootApp& app) : m_db(db), m_app(app)
{
    // MM 2 gives month 3 and the text "03", the two-digit form in which TT is compared.
    m_month = static_cast<int>(QueryLong(&db, "Select Max(MM)+1 From SysTab"));
    m_monthText = IntToPaddedStr(m_month, 2);
}

std::string CMonthClose::DisplayText() const
{
    char text[64];
    std::snprintf(text, sizeof text, "%4d 年 %s 月", YearOfYearFile(m_db), m_monthText.c_str());
    return text;
}

std::string CMonthClose::ClassGapText(const std::string& voucherClass)
{
    return "本月“" + voucherClass + "”类凭证号不连续，不能结账!";
}

std::string CMonthClose::CheckVouchers() const
{
    const Values month{m_monthText};
    if (QueryLong(&m_db, "Select Count(*) From CerDir Where TT=? And MK<>'4'", month) > 0)
        return kUnreviewedText;

    // Numbers run from 1 to n without a gap in each class.
    std::string gap;
    // The class is named only when CerCls holds a class with a name; otherwise the general text is
    // used.
    if (!VoucherNumbersContiguous(m_db, m_monthText, &gap))
        return QueryLong(&m_db, "Select Count(*) From CerCls Where Trim(CNO)<>''") > 0
                   ? ClassGapText(gap)
                   : std::string(kGapText);

    CVoSql inMonth;
    inMonth.Bind("TT=?", m_monthText);
    // The net is counted in fen, so the comparison with 0 needs no tolerance.
    if (SumBookRows(m_db, "P0", inMonth).netFen != 0)
        return kUnbalancedText;
    return {};
}

CMonthClose::Result CMonthClose::Run(const Question& ask)
{
    if (!MayCloseMonth(m_app)) {
        Refuse(kNoRightText);
        return Result::Refused;
    }
    if (YearClosed()) {
        vo::fw::ShowMessage(QString::fromUtf8(kYearClosedText), vo::fw::msg::Ok);
        return Result::Refused;
    }
    // A month without vouchers has its own, stronger question and goes to Close without the
    // confirmation below.
    if (QueryLong(&m_db, "Select Count(*) From CerDir Where TT=?", Values{m_monthText}) == 0) {
        if (!ask(kEmptyMonthText))
            return Result::Cancelled;
        Close();
        return Result::Closed;
    }
    const std::string refusal = CheckVouchers();
    if (!refusal.empty()) {
        Refuse(refusal);
        return Result::Refused;
    }
    if (!ask(kConfirmText))
        return Result::Cancelled;
    Close();
    return Result::Closed;
}

// Tests nothing itself: the right, the year and the vouchers are checked in Run.
void CMonthClose::Close()
{
    m_db.Execute("Update SysTab Set MM=MM+1", vo::db::kFailOnError);
    CLogEntry(kModuleNumber, kLogCloseMonth, m_monthText + " 月份结账");
    // The dialog closes at once: the box (or a status bar) tells which month went.
    CInfoLines::Clear();
    // m_month is not raised with MM, so the text still names the month just closed.
    CInfoLines::Add(DisplayText() + "已结账");
}

} // namespace zw
