#include "cash/interest.h"

#include "admin/calendar.h"
#include "admin/rootapp.h"
#include "foundation/datehelp.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/booksums.h"
#include "ledger/books/ledgertextrow.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"

#include <cmath>
#include <string_view>
#include <unordered_map>

using vo::db::Value;

double ShownRate(double daily, int type)
{
    if (type == kMonthlyRate)
        return daily * 30;
    if (type == kYearlyRate)
        return daily * 30 * 12;
    return daily;
}

double DailyRate(double shown, int type)
{
    if (type == kMonthlyRate)
        return shown * (1.0 / 30);
    if (type == kYearlyRate)
        return shown * (1.0 / 30) * (1.0 / 12);
    return shown;
}

int InterestDays(const std::string& from, const std::string& to, bool thirtyDayMonths)
{
    const int days = DaysBetween(from, to, thirtyDayMonths);
    return days < 0 ? 0 : days;
}

std::string InterestFigure(double value)
{
    return FenPlainText(ToFen(value));
}

namespace {

// Fen-days of each code's own rows, by the code as the comparisons of codes
// see it (trailing blanks cut, ASCII case ignored).
using FenDays = std::unordered_map<std::string, long long>;

std::string CodeKey(std::string_view code)
{
    while (!code.empty() && code.back() == ' ')
        code.remove_suffix(1);
    return vo::db::UpperAscii(code);
}

// 积数 of the rows below the query's account, read in one pass over the
// table instead of three statements for every account: each entered row
// counts for the days from its date (the start for a row before it) to the
// stop, an opening row for the whole period. The status filter keeps the
// entered rows only; rows after the stop count nothing.
FenDays ReadFenDays(const CInterestQuery& q, const std::string& table, vo::db::Database& db)
{
    CVoSql scope;
    if (!q.account.empty()) {
        scope.Bind(" And (KNO=?", q.account);
        scope.Bind(" Or KNO Like ?)", CVoData::LikeLiteral(q.account) + "-*");
    }
    const std::string status = CLedgerTextRow(table).GetStatusFilter(q.optionA, q.optionB);
    const long long wholePeriod = InterestDays(q.start, q.stop, q.thirtyDayMonths);
    FenDays fenDays;
    // The rows come in table order: the last code's sum is kept at hand.
    std::string lastCode;
    long long* sum = nullptr;
    auto sumOf = [&](std::string_view code) -> long long& {
        if (sum == nullptr || code != lastCode) {
            lastCode.assign(code);
            sum = &fenDays[CodeKey(code)];
        }
        return *sum;
    };

    // One pass: the opening rows and the entered rows the status keeps.
    const std::string opening = "(Cer='' Or Cer Is Null)";
    CVoSql read;
    read += "Select KNO,T,F*" + zw::FenOf("MY") + ",iif(" + opening + ",1,0) From " + table;
    read += status.empty() ? std::string(" Where 1=1") : " Where (" + opening + " Or (Cer<>'' And " + status + "))";
    read += scope;
    std::unordered_map<std::string, long long> daysOf;
    for (auto rows = db.Stream(read.text, read.params); rows.Next();) {
        long long days = wholePeriod;
        if (rows.GetLong(3) == 0) {
            const vo::db::ValueView t = rows.View(1);
            if (t.kind != vo::db::ValueView::Text)
                continue; // an undated row compares with no date
            std::string date(t.text);
            while (!date.empty() && date.back() == ' ')
                date.pop_back();
            if (date > q.stop)
                continue;
            auto found = daysOf.find(date);
            if (found == daysOf.end())
                found = daysOf.emplace(date, date < q.start ? wholePeriod
                                                            : InterestDays(date, q.stop, q.thirtyDayMonths))
                            .first;
            days = found->second;
        }
        const vo::db::ValueView code = rows.View(0);
        AddOrThrow(sumOf(code.kind == vo::db::ValueView::Text ? code.text : std::string_view()), rows.GetLong(2),
                   days);
    }
    return fenDays;
}

} // namespace

int CalcInterest(const CInterestQuery& q, CInterestRowArray& rows, vo::db::Database& db,
                 const std::function<void(int index, int count)>& progress)
{
    const bool ledger = q.table == "P0";
    const std::string table = ledger ? "P0" : "PX";
    CZwSubt chart(ledger ? 1 : 0);
    chart.Kno() = q.account;
    CVoDataArray accounts;
    if (q.allSubAccounts)
        chart.EnumSubtree(&db, accounts);
    else
        chart.LoadAt(&db, accounts, 2);
    const int count = static_cast<int>(accounts.size());
    if (progress)
        progress(-1, count);
    if (accounts.empty())
        return static_cast<int>(rows.size());

    // An account's 积数 is that of its own rows and of every code below it:
    // each code's sum goes to the code and to each code before a "-" of it.
    FenDays below;
    for (const auto& [code, fenDays] : ReadFenDays(q, table, db)) {
        AddOrThrow(below[code], fenDays);
        for (std::size_t cut = code.rfind('-'); cut != std::string::npos && cut > 0;
             cut = code.rfind('-', cut - 1))
            AddOrThrow(below[code.substr(0, cut)], fenDays);
    }

    int index = 0;
    for (const CVoData& account : accounts) {
        if (progress)
            progress(index++, count);
        const std::string code = RightTrimmed(account.m_Texts[CZwSubt::kKno]);
        const auto found = below.find(CodeKey(code));
        double jishu = FenToYuan(found == below.end() ? 0 : found->second);
        if (q.dropZero && std::fabs(jishu) < 0.001)
            continue;
        if (!q.debitSide)
            jishu = -jishu;
        CInterestRow row;
        row.code = code;
        row.name = account.m_Texts[CZwSubt::kNa];
        row.jishu = jishu;
        row.interest = jishu * q.dailyRate * 0.001;
        rows.push_back(std::move(row));
    }
    return static_cast<int>(rows.size());
}

bool PostInterest(vo::db::Database& db, const std::string& date, const std::string& summary,
                  const std::vector<std::string>& codes, const std::vector<std::string>& interests,
                  const std::string& table, bool debitSide, const std::string& op)
{
    if (!HasRightCode("0213"))
        return false;
    const std::string tt = IntToPaddedStr(GetPeriodOfDate(date, db), 2);
    const long long f = debitSide ? 1 : -1;
    const std::string accounts = table == "P0" ? "Subt" : "XM";
    vo::db::Transaction tx(db);
    for (std::size_t i = 0; i < codes.size() && i < interests.size(); ++i) {
        const std::string code = RightTrimmed(codes[i]);
        if (code.empty())
            continue;
        // Only lowest-level accounts take rows.
        if (QueryLong(&db, "Select Count(*) From " + accounts + " Where KNO Like ?",
                      {CVoData::LikeLiteral(code) + "-*"}) > 0)
            continue;
        const double amount = StrToDouble(RemoveChars(interests[i], ","));
        if (std::fabs(amount) < 0.0001)
            continue;
        const long long rn =
            QueryLong(&db, "Select iif(Count(*)>0,Max(RN),0) From " + table + " Where KNO=? And T=?", {code, date}) +
            1;
        db.Execute("Insert Into " + table +
                       "(T,MRY,CER,KNO,F,MY,NU,MK,RN,TT,OPNO,LY,bz) Values(?,?,'0',?,?,?,0,'4',?,?,?,'0','0')",
                   vo::db::kFailOnError,
                   std::vector<Value>{date, summary, code, f, FenToYuan(ToFen(amount)), rn, tt, op});
    }
    tx.Commit();
    return true;
}
