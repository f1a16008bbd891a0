/*
 * Turns the typed conditions of a book search into a bound SQL condition, a caption and a list of
 * found rows. Validate parses and checks the texts and stores the condition it counts with.
 * BuildCaptionAndStatement reuses that condition and the parsed months and amounts, so it has to
 * follow a Validate that returned true. RunBookSearch then runs the statement, looks up the
 * account names and adds the total. WriteParams hands the typed texts back in the list layout the
 * constructor reads.
 */
#include "ledger/books/booksearch.h"

#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "ledger/books/bookfilter.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/booksums.h"
#include "platform/db/database.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// Amounts no more than 0.00001 apart, far less than one fen, count as equal.
bool Differ(double a, double b)
{
    return std::fabs(a - b) > 0.00001;
}

bool NonZero(double a)
{
    return std::fabs(a) > 0.00001;
}

// Holds at most 255 bytes and cuts what is longer; the typed summary is appended to the caption
// without it.
std::string Format(const char* format, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

} // namespace

std::string AccountNameOf(const std::string& table, const std::string& code, vo::db::Database& db)
{
    // A table name cannot be bound as a value, so it passes through CheckBookTable before joining
    // the text; the code is bound.
    auto rs = db.Query("Select Rtrim(NA) From " + CheckBookTable(table) + " Where KNO=?",
                       std::vector<vo::db::Value>{code});
    return rs.IsEOF() || rs.IsNull(0) ? std::string() : RightTrimmed(rs.GetText(0));
}

int RunBookSearch(const CVoSql& statement, std::vector<CBookSearchRow>& rows, vo::db::Database& db,
                  const std::string& accountTable)
{
    // Each distinct code is looked up once. A code without a name is kept too, as an empty text,
    // and is not asked for again.
    std::map<std::string, std::string> names;
    long long sumFen = 0;
    int found = 0;
    for (auto rs = db.Query(statement.text, statement.params); !rs.IsEOF(); rs.MoveNext(), ++found) {
        CBookSearchRow row;
        const std::string t = rs.GetText(0);
        // The date is cut by position: "20240315" gives 2024, 03 and 15, while a six-character
        // "202403" leaves the day empty.
        row.sYear = t.substr(0, 4);
        row.sMonth = t.size() > 4 ? t.substr(4, 2) : std::string();
        row.sDay = t.size() > 6 ? t.substr(t.size() - 2) : std::string();
        row.sCer = RightTrimmed(rs.GetText(1));
        row.sCode = RightTrimmed(rs.GetText(2));
        row.sSummary = RightTrimmed(rs.GetText(3));
        auto name = names.find(row.sCode);
        if (name == names.end())
            name = names.emplace(row.sCode, AccountNameOf(accountTable, row.sCode, db)).first;
        row.sName = name->second;
        row.nDirection = static_cast<int>(rs.GetLong(4));
        row.dAmount = rs.GetDouble(5);
        // Debits add and credits subtract: a debit of 100.00 and a credit of 30.00 leave 7000 fen.
        AddOrThrow(sumFen, ToFen(row.dAmount), row.nDirection);
        rows.push_back(std::move(row));
    }
    // A single row would only be repeated by a total. The total row is not part of the returned
    // count.
    if (found > 1) {
        CBookSearchRow total;
        total.sCode = "  合      计";
        // The sign moves into the direction: -7000 fen becomes direction -1 with the amount 70.00,
        // and sums that cancel out give direction 0.
        total.nDirection = sumFen > 0 ? 1 : sumFen < 0 ? -1 : 0;
        // Past the bound of amounts the total shows the sum sentence (CFendoDoc).
        total.dAmount = std::fabs(FenToYuan(sumFen));
        rows.push_back(std::move(total));
    }
    return found;
}

CStrArray CBookSearch::DefaultParams(vo::db::Database& db)
{
    CStrArray params;
    // The slots have to exist before they are set by index. Those not set below stay empty and
    // restrict nothing.
    params.assign(ParamCount, std::string());
    params[YearParam] = std::to_string(YearOfYearFile(db));
    params[MonthFromParam] = "01";
    params[MonthToParam] = "12";
    params[OrderParam] = "0";
    params[DirectionParam] = "3";
    return params;
}

CBookSearch::CBookSearch(const CStrArray& params, int ledger, vo::db::Database& db)
    : m_nLedger(ledger), m_db(&db)
{
    // A list shorter than the enumeration reads as empty texts instead of being read past its end.
    auto param = [&params](int i) { return i < params.GetSize() ? params.GetAt(i) : std::string(); };
    m_sSummary = param(SummaryParam);
    m_sAccount = param(AccountParam);
    m_sAmountFrom = param(AmountFromParam);
    m_sAmountTo = param(AmountToParam);
    m_sYear = param(YearParam);
    m_sMonthFrom = param(MonthFromParam);
    m_sMonthTo = param(MonthToParam);
    // Only the text "0" orders by date; any other, an empty one included, orders by account.
    m_nByAccount = param(OrderParam) != "0" ? 1 : 0;
    m_nByDate = 1 - m_nByAccount;
    // Texts other than "1" and "2" mean either direction, so exactly one of the three flags is
    // set.
    const std::string direction = param(DirectionParam);
    m_nDebit = direction == "1" ? 1 : 0;
    m_nCredit = direction == "2" ? 1 : 0;
    m_nEither = m_nDebit || m_nCredit ? 0 : 1;
}

bool CBookSearch::CanOpen() const
{
    return !m_sSummary.empty() || !m_sAccount.empty() || !m_sAmountFrom.empty() || !m_sAmountTo.empty();
}

void CBookSearch::OnAccountTyped()
{
    m_nByAccount = m_sAccount.empty() ? 0 : 1;
    m_nByDate = 1 - m_nByAccount;
}

// Stops at the first failed check, with the message and the control it concerns in refusal.
// Months, amounts and condition are members renewed on the way, so after a refusal they may stem
// from different runs and should not be used.
bool CBookSearch::Validate(Refusal& refusal)
{
    // An account passes when it exists itself or when one below it does: 1002 is accepted if only
    // 1002-01 is in the table.
    if (!m_sAccount.empty() &&
        QueryLong(m_db, std::string("Select Count(*) From ") + AccountTable() + " Where KNO=? Or KNO Like ?",
                  {m_sAccount, CVoData::LikeLiteral(m_sAccount) + "-*"}) < 1) {
        refusal = {"给定的科代码不存在，请重输!", kAccount};
        return false;
    }
    if (!m_sAmountFrom.empty() && !IsNumericString(m_sAmountFrom)) {
        refusal = {"非法的金额，请重输!", kAmountFrom};
        return false;
    }
    if (!m_sAmountTo.empty() && !IsNumericString(m_sAmountTo)) {
        refusal = {"非法的金额，请重输!", kAmountTo};
        return false;
    }
    m_nFrom = StrToInt(m_sMonthFrom);
    m_nTo = StrToInt(m_sMonthTo);
    // By now each amount text is empty or numeric. An empty one becomes 0, which the order check
    // below ignores.
    m_dFrom = m_sAmountFrom.empty() ? 0 : StrToDouble(m_sAmountFrom);
    m_dTo = m_sAmountTo.empty() ? 0 : StrToDouble(m_sAmountTo);
    if (NonZero(m_dFrom) && NonZero(m_dTo) && m_dFrom - m_dTo > 0.00001) {
        refusal = {"后一个金额应不小于前一个金额", kAmountTo};
        return false;
    }
    if (m_nFrom < 1 || m_nFrom > 12) {
        refusal = {"起始月份不合理，请重输!", kMonthFrom};
        return false;
    }
    if (m_nTo < 1 || m_nTo > 12 || m_nTo < m_nFrom) {
        refusal = {"终止月份不合理，请重输!", kMonthTo};
        return false;
    }
    // Changes the member itself, so the caption and the remembered parameters also show the
    // summary without blanks.
    m_sSummary = RemoveChars(m_sSummary, " ");

    // The text and its values grow together, in the order of the question marks. The month bounds
    // are always present, so every later condition can begin with "And".
    CVoSql where;
    where.Bind("Val(TT)>=?", static_cast<long long>(m_nFrom));
    where.Bind(" And Val(TT)<=?", static_cast<long long>(m_nTo));
    where += " And MK='4'";
    if (m_nDebit)
        where += " And F=1";
    else if (m_nCredit)
        where += " And F=-1";
    if (!m_sSummary.empty())
        where.Bind(" And Instr(1,MRY,?,0)>0", m_sSummary);
    if (!m_sAccount.empty()) {
        where += " And ";
        where += AccountAndBelow("KNO", m_sAccount);
    }
    // Amounts compare in whole fen.
    const std::string fen = zw::FenOf("MY");
    // Two different amounts make a range, otherwise a non-zero one is matched exactly: 100 and 200
    // give >=10000 and <=20000 fen, while 100 alone, or 100 in both fields, gives =10000.
    if (!m_sAmountFrom.empty() && !m_sAmountTo.empty() && Differ(m_dFrom, m_dTo)) {
        where.Bind(" And " + fen + ">=?", ToFen(m_dFrom));
        where.Bind(" And " + fen + "<=?", ToFen(m_dTo));
    } else if (NonZero(m_dFrom)) {
        where.Bind(" And " + fen + "=?", ToFen(m_dFrom));
    } else if (NonZero(m_dTo)) {
        where.Bind(" And " + fen + "=?", ToFen(m_dTo));
    }
    // Stored before counting, so Condition() returns it even when no row matches.
    m_condition = where;
    if (QueryLong(m_db, std::string("Select Count(*) From ") + BookTable() + " Where " + where.text,
                  where.params) == 0) {
        refusal = {"没有满足条件的记录", kSummary};
        return false;
    }
    return true;
}

void CBookSearch::BuildCaptionAndStatement(std::string& caption, CVoSql& statement) const
{
    caption.clear();
    if (!m_sAccount.empty())
        caption = "账户：" + AccountNameOf(AccountTable(), m_sAccount, *m_db);
    if (m_nFrom == m_nTo)
        caption += Format("  %s 年 %d 月", m_sYear.c_str(), m_nFrom);
    else
        caption += Format("  %s 年 %d 月 至 %d 月", m_sYear.c_str(), m_nFrom, m_nTo);
    // The branches mirror those of Validate, so that the caption tells the amount condition really
    // in force; a change to one belongs in the other.
    if (!m_sAmountFrom.empty() && !m_sAmountTo.empty() && Differ(m_dFrom, m_dTo))
        caption += Format(" 金额在[%.2f ～ %.2f]内", m_dFrom, m_dTo);
    else if (NonZero(m_dFrom))
        caption += Format(" 限制金额 = %.2f", m_dFrom);
    else if (NonZero(m_dTo))
        caption += Format(" 限制金额 = %.2f", m_dTo);
    if (m_nDebit)
        caption += "(借方)";
    else if (m_nCredit)
        caption += "(贷方)";
    if (!m_sSummary.empty())
        caption += " 摘要包含“" + m_sSummary + "”";

    // RunBookSearch reads these six columns by position, so their order must stay as it is.
    statement.text = std::string("Select T,CER,KNO,MRY,F,MY From ") + BookTable() + " Where ";
    statement.params.clear();
    statement += m_condition;
    // The chosen order counts only for the ledger; the journals always sort by date, account and
    // RN.
    if (!m_nLedger)
        statement += " Order By T,KNO,RN";
    else if (m_nByAccount)
        statement += " Order By KNO,T,CER";
    else
        statement += " Order By T,CER";
}

void CBookSearch::WriteParams(CStrArray& params) const
{
    // A short list grows to full length before it is indexed; a longer one keeps its extra texts.
    if (params.GetSize() < ParamCount)
        params.SetSize(ParamCount);
    params[SummaryParam] = m_sSummary;
    params[AccountParam] = m_sAccount;
    params[AmountFromParam] = m_sAmountFrom;
    params[AmountToParam] = m_sAmountTo;
    params[MonthFromParam] = m_sMonthFrom;
    params[MonthToParam] = m_sMonthTo;
    params[OrderParam] = m_nByAccount ? "1" : "0";
    params[DirectionParam] = m_nDebit ? "1" : m_nCredit ? "2" : "3";
}
