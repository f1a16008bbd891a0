#include "cash/interest.h"

#include "admin/calendar.h"
#include "admin/rootapp.h"
#include "foundation/datehelp.h"
#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/booksums.h"
#include "ledger/books/ledgertextrow.h"
#include "platform/db/database.h"

#include <cmath>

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
    const long long fen = ToFen(value);
    return fen == 0 ? std::string() : RemoveChars(FormatNumber(FenToYuan(fen), 0, 2, 2), ",");
}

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

    const std::string status = CLedgerTextRow(table).GetStatusFilter(q.optionA, q.optionB);
    const int wholePeriod = InterestDays(q.start, q.stop, q.thirtyDayMonths);
    const int count = static_cast<int>(accounts.size());
    if (progress)
        progress(-1, count);
    int index = 0;
    for (const CVoData& account : accounts) {
        if (progress)
            progress(index++, count);
        const std::string code = RightTrimmed(account.m_Texts[CZwSubt::kKno]);
        CVoSql mine;
        mine.Bind(" And (KNO=?", code);
        mine.Bind(" Or KNO Like ?)", CVoData::LikeLiteral(code) + "-*");
        CVoSql withStatus = mine;
        if (!status.empty())
            withStatus += " And " + status;

        // 积数 in fen-days: each day's movements for the days left to the
        // stop, the balance before the start and the opening rows for the
        // whole period.
        long long fenDays = 0;
        CVoSql moved;
        moved.Bind("Select T,Sum(F*" + zw::FenOf("MY") + ") From " + table + " Where Cer<>'' And T>=?", q.start);
        moved.Bind(" And T<=?", q.stop);
        moved += withStatus;
        moved += " Group By T";
        auto rs = db.Query(moved.text, moved.params);
        for (; !rs.IsEOF(); rs.MoveNext())
            fenDays += InterestDays(RightTrimmed(rs.GetText(0)), q.stop, q.thirtyDayMonths) * rs.GetLong(1);
        CVoSql before;
        before.Bind("Cer<>'' And T<?", q.start);
        before += withStatus;
        CVoSql opening;
        opening += "(Cer='' Or Cer Is Null)";
        opening += mine;
        fenDays += wholePeriod *
                   (zw::SumBookRows(db, table, before).netFen + zw::SumBookRows(db, table, opening).netFen);

        double jishu = FenToYuan(fenDays);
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
