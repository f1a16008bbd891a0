// The correspondence functions of the ledger's fetch functions: how much
// passed between two groups of accounts within vouchers (tl, tll), the same
// over the accounts of entry types (tp, tpp), and a group's net turnover
// without its exchanges with another group (the k family). Only reviewed
// voucher lines of P0 count.

#include "foundation/caculatechild.h"
#include "foundation/fenbounds.h"
#include "foundation/fieldhelp.h"
#include "foundation/strhelp.h"
#include "ledger/vouchers/flxzrec.h"
#include "ledger/ledgerfetch.h"
#include "platform/db/database.h"

#include <set>

namespace zw {

namespace {

constexpr int kUnapportionable = -210;
constexpr int kCodeArgument = -215;
// What the accounts of an entry type may hold: they are pasted into formulas.
constexpr std::string_view kCodeListChars = "0123456789-;*?";

} // namespace

int CLedgerFetch::Correspondence(const std::string& args, const CVoSql& status, std::string& result,
                                 int& type)
{
    if (!m_calc.CheckArgRange(args, 2, 4))
        return -1;
    CVoSql a, b, months;
    if (!m_calc.BuildCodeCondition(CCaculate::GetArgument(args, 0), "KNO", "-", a) ||
        !m_calc.BuildCodeCondition(CCaculate::GetArgument(args, 1), "KNO", "-", b) ||
        !MonthCondition(args, 2, 0, months) || !SelectFile(args, 3))
        return -1;
    vo::db::Database& db = *m_calc.m_pFetchDb;
    // A debit line of A or a credit line of B.
    CVoSql sides;
    sides += "((";
    sides += a;
    sides += " AND F=1) OR (";
    sides += b;
    sides += " AND F=-1))";

    // The vouchers with a reviewed debit line in A or credit line in B.
    CVoSql candidates;
    candidates += "SELECT TT,T,CER FROM P0 WHERE MK = '4' AND ";
    candidates += months;
    candidates += " AND ";
    candidates += sides;
    candidates += status;
    candidates += " GROUP BY TT,T,CER";
    std::set<std::pair<std::string, std::string>> vouchers;
    std::set<std::string> voucherMonths;
    for (auto rows = db.Query(candidates.text, candidates.params); !rows.IsEOF(); rows.MoveNext()) {
        voucherMonths.insert(rows.GetText(0));
        vouchers.emplace(rows.GetText(1), rows.GetText(2));
    }

    // Their lines, a month at a time, each marked when it is a debit of A or
    // a credit of B.
    long long total = 0;
    for (const std::string& month : voucherMonths) {
        CVoSql lines;
        lines += "SELECT T,CER,iif(";
        lines += sides;
        lines += ",1,0),F,MY FROM P0 WHERE ";
        lines.Bind("TT=?", month) += " Order By T,CER,Rn";
        auto rows = db.Query(lines.text, lines.params);
        while (!rows.IsEOF()) {
            const std::pair<std::string, std::string> voucher{rows.GetText(0), rows.GetText(1)};
            const bool wanted = vouchers.count(voucher) > 0;
            // What passed from B's credit lines to A's debit lines; nothing
            // can be told when other accounts stand on both sides.
            CFlxzRec::Sides entry;
            for (; !rows.IsEOF() && rows.GetText(0) == voucher.first && rows.GetText(1) == voucher.second;
                 rows.MoveNext())
                if (wanted)
                    entry.Add(rows.GetLong(3) >= 0, rows.GetLong(2) == 1, rows.GetDouble(4));
            long long fen = 0;
            if (entry.Amount(fen) == 2)
                return Fail(kUnapportionable);
            AddOrThrow(total, fen);
        }
    }
    result = FetchSumText(total, false);
    type = kCalcNumber;
    return 1;
}

int CLedgerFetch::NetCorrespondence(const std::string& args, const std::string& digits, std::string& result,
                                    int& type)
{
    if (!m_calc.CheckArgRange(args, 2, 4))
        return -1;
    const std::string a = CCaculate::GetArgument(args, 0);
    const std::string b = CCaculate::GetArgument(args, 1);
    const std::string tail = "," + ArgOr(args, 2, "#y") + "," + ArgOr(args, 3, "#z") + ")";
    return EvaluateNumber(
        "tl" + digits + "(" + a + "," + b + tail + "-tl" + digits + "(" + b + "," + a + tail, result, type);
}

int CLedgerFetch::EntryTypeCorrespondence(bool net, const std::string& args, const std::string& digits,
                                          std::string& result, int& type)
{
    if (!m_calc.CheckArgRange(args, 1, 3))
        return -1;
    const std::string tail = "," + ArgOr(args, 1, "#y") + "," + ArgOr(args, 2, "#z") + ")";
    if (!SelectFile(args, 2))
        return -1;
    std::string list;
    int t = kCalcText;
    if (!m_calc.EvaluateArgument(args, 0, list, t))
        return -1;

    std::string expression;
    vo::db::Database& db = *m_calc.m_pFetchDb;
    const int count = CountFields(list, ';', '"');
    for (int i = 0; i < count; ++i) {
        std::string code = GetDelimitedField(list, i, ';', '"');
        if (!CCaculate::IsNotBlank(code))
            continue;
        PaddedStrFromStr(code, 4, true);
        auto rows = db.Query("Select Rtrim(KNOj),Rtrim(KNOd) From Flxz Where KNO=?",
                             std::vector<vo::db::Value>{code});
        if (rows.IsEOF())
            continue; // an entry type that is not there counts nothing
        const std::string debit = rows.GetText(0);
        const std::string credit = rows.GetText(1);
        if (!ContainsOnlyChars(debit, kCodeListChars) || !ContainsOnlyChars(credit, kCodeListChars))
            return Fail(kCodeArgument);
        if (!expression.empty())
            expression += "+";
        expression += "tl" + digits + "(" + debit + "," + credit + tail;
        if (net)
            expression += "-tl" + digits + "(" + credit + "," + debit + tail;
    }
    return EvaluateNumber(expression, result, type);
}

int CLedgerFetch::AdjustedTurnover(const std::string& name, const std::string& args,
                                   const std::string& digits, std::string& result, int& type)
{
    if (!m_calc.CheckArgRange(args, 2, 4))
        return -1;
    const std::string a = CCaculate::GetArgument(args, 0);
    const std::string b = CCaculate::GetArgument(args, 1);
    const std::string months = ArgOr(args, 2, "#y");
    const std::string file = ArgOr(args, 3, "#z");
    // kd: A's net credit turnover; kj: B's net debit turnover; either
    // without the net amount that passed between A and B.
    const bool credit = name.find('d') != std::string::npos;
    const std::string turnover = credit ? "nd" + digits + "(" + a : "n" + digits + "(" + b;
    const std::string tail = "," + months + "," + file + ")";
    return EvaluateNumber(turnover + tail + "+tl" + digits + "(" + a + "," + b + tail + "-tl" + digits + "(" +
                              b + "," + a + tail,
                          result, type);
}

} // namespace zw
