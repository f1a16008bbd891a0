/*
 * Reads the four text files into a year's database in the order currencies, accounts, balances,
 * vouchers, since the later steps look up codes the earlier ones stored. Each step opens its file
 * through CStdDataFile and tells the report which lines were taken, unused or skipped and why.
 * Balances and vouchers are first gathered in memory, because a parent account or a voucher can be
 * judged only when all the lines belonging to it are known. Vouchers then get new numbers month by
 * month and go to the store as one batch, repeated without any voucher it refuses.
 */
#include "admin/calendar.h"
#include "admin/operators.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/booksums.h"
#include "ledger/accounts/currencies.h"
#include "ledger/interface/stddatafile.h"
#include "ledger/interface/stdformat.h"
#include "ledger/interface/stdledger.h"
#include "ledger/interface/stdreport.h"
#include "ledger/vouchers/voucherstore.h"
#include "platform/db/database.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

using vo::db::Database;
using vo::db::Value;

namespace zw {

namespace {

// Widths of the columns the import fills, in GBK bytes.
constexpr std::size_t kCurrencyNameWidth = 10;
constexpr std::size_t kAccountNameWidth = 30;
constexpr std::size_t kUnitWidth = 10;
constexpr std::size_t kSummaryWidth = 40;
// The sequence of a voucher number without class letters.
constexpr int kLastVoucherNumber = 9999;

// Vouchers written between two texts of the import's status.
constexpr long kStatusVouchers = 5000;

// The maker and reviewer of every imported voucher.
constexpr const char* kImportMaker = "102";
constexpr const char* kImportReviewer = "103";

// A month field: its first two characters, digits making 1 to 12; else 0.
int ReadMonth(const std::string& field)
{
    // At most two digits reach stoi, so it cannot overflow. "03" gives 3, while "202403" is cut to
    // "20" and gives 0.
    const std::string text = vo::text::CutGbk(TrimStd(field), 2);
    if (text.empty() || !IsAllDigits(text))
        return 0;
    const int month = std::stoi(text);
    return month >= 1 && month <= 12 ? month : 0;
}

// Codes come without trailing blanks, so they can be compared with codes from CheckedAccountCode.
std::set<std::string> AccountCodes(Database& db)
{
    std::set<std::string> codes;
    for (auto rs = db.Query("Select RTrim(KNO) From Subt"); !rs.IsEOF(); rs.MoveNext())
        if (!rs.IsNull(0))
            codes.insert(rs.GetText(0));
    return codes;
}

bool HasSubAccount(const std::set<std::string>& codes, const std::string& code)
{
    // In sorted order the codes beginning with "101-" stand together, so the first one not below
    // "101-" settles the question. The dash keeps "1011" from passing as a sub-account of "101".
    const auto it = codes.lower_bound(code + "-");
    return it != codes.end() && it->compare(0, code.size() + 1, code + "-") == 0;
}

} // namespace

// The order matters: the accounts step turns accounts with an unknown currency into plain ones,
// and balances and vouchers accept only codes already in Subt. A step whose file does not open
// returns, and the next one still runs.
void ImportStdData(Database& db, const std::string& folder, const std::string& formatText, CStdReport& report)
{
    ImportCurrenciesText(db, folder, formatText, report);
    ImportAccountsText(db, folder, formatText, report);
    ImportBalancesText(db, folder, formatText, report);
    ImportStdVouchers(db, folder, formatText, report);
}

void ImportCurrenciesText(Database& db, const std::string& folder, const std::string& formatText,
                          CStdReport& report)
{
    CStdDataFile file;
    if (!file.Open(folder, formatText, {"货币", {"货币代码", "货币名称", "是否本位币"}, {"货币代码"}, 1},
                   report))
        return;
    const std::string& name = file.FileName();
    vo::db::Transaction tx(db);
    while (file.Next(report)) {
        // A file without this column has all its currencies taken as foreign ones.
        if (file.Has("是否本位币")) {
            double home = 0;
            if (!ParseStdNumber(file.Field("是否本位币"), home)) {
                report.Skipped(name, file.Line(), "是否本位币无效");
                continue;
            }
            // The home currency is no foreign currency.
            if (home != 0) {
                report.Unused(name);
                continue;
            }
        }
        CCurrencyRecord currency;
        currency.WNO = NormalizeCurrencyCode(file.Field("货币代码"));
        if (currency.WNO.empty()) {
            report.Skipped(name, file.Line(), "货币代码无效");
            continue;
        }
        currency.NA = vo::text::CutGbk(file.Field("货币名称"), kCurrencyNameWidth);
        // A refused insert is reported as a repeated code, so the first line of a currency is the
        // one that stays.
        if (!InsertCurrency(currency, db)) {
            report.Skipped(name, file.Line(), "货币代码" + currency.WNO + "重复");
            continue;
        }
        report.Taken(name);
        report.RowsWritten("WBT");
    }
    tx.Commit();
}

void ImportAccountsText(Database& db, const std::string& folder, const std::string& formatText,
                        CStdReport& report)
{
    CStdDataFile file;
    if (!file.Open(folder, formatText,
                   {"科目", {"科目代码", "科目名称", "科目单位", "币别"}, {"科目代码"}, 1, true}, report))
        return;
    const std::string& name = file.FileName();
    // Codes already seen in this file. The first line of an account wins here, unlike the
    // balances, where the last one does.
    std::set<std::string> taken;
    vo::db::Transaction tx(db);
    while (file.Next(report)) {
        const std::string code = CheckedAccountCode(TrimStd(file.Field("科目代码")), file.Widths());
        if (code.empty()) {
            report.Skipped(name, file.Line(), "科目代码“" + TrimStd(file.Field("科目代码")) + "”无效");
            continue;
        }
        if (!taken.insert(code).second) {
            report.Skipped(name, file.Line(), "科目代码" + code + "重复");
            continue;
        }
        const std::string unit = vo::text::CutGbk(TrimStd(file.Field("科目单位")), kUnitWidth);
        // An account keeps either quantities or a foreign currency, as FZN has room for one of
        // them. The unit goes first: a line with both 吨 and USD becomes a quantity account and its
        // currency is not used.
        const std::string currency =
            unit.empty() && file.Has("币别") ? NormalizeCurrencyCode(file.Field("币别")) : std::string();
        // The same marks the export reads back: "1" puts the unit in FZN, "2" the currency, and
        // "0" leaves FZN empty.
        const char* fz = !unit.empty() ? "1" : !currency.empty() ? "2" : "0";
        // The level follows from the code and not from the file: "101-1-12" has two dashes and so
        // level 3.
        const long level = static_cast<long>(std::count(code.begin(), code.end(), '-')) + 1;
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
                   "Values(?,?,?,'0',?,?,'0',0,0,'','','')",
                   vo::db::kFailOnError,
                   std::vector<Value>{code, vo::text::CutGbk(file.Field("科目名称"), kAccountNameWidth),
                                      static_cast<long long>(level), std::string(fz),
                                      unit.empty() ? currency : unit});
        report.Taken(name);
        report.RowsWritten("SUBT");
    }
    // An account whose currency did not come is a plain account.
    const long long plain =
        db.Execute("Update SUBT Set FZ='0',FZN='' Where FZ='2' And FZN Not In (Select WNO From Wbt)",
                   vo::db::kFailOnError);
    if (plain > 0)
        report.Note(name + "：" + std::to_string(plain) + "个科目的币别不在导入的货币中，已改为普通科目");
    tx.Commit();
}

void ImportBalancesText(Database& db, const std::string& folder, const std::string& formatText,
                        CStdReport& report)
{
    // The order is relied on below: v[0] to v[2] are the debit side as foreign amount, home amount
    // and quantity, and v[3] to v[5] the credit side in the same order.
    static const char* const kOpening[] = {"原币期初借方余额", "本位币期初借方余额", "期初借方数量",
                                           "原币期初贷方余额", "本位币期初贷方余额", "期初贷方数量"};
    CStdDataFile file;
    CStdDataFile::Layout layout{
        "余额", {"会计年度", "会计期间", "科目代码"}, {"会计期间", "科目代码"}, 2, true};
    layout.fields.insert(layout.fields.end(), std::begin(kOpening), std::end(kOpening));
    if (!file.Open(folder, formatText, layout, report))
        return;
    const std::string& name = file.FileName();
    const std::string firstDay = GetPeriodDate(db, 1, false);
    const long year = YearOfYearFile(db);

    // The opening balance of one account: f is 1 for debit and -1 for credit, fen the amount
    // without its sign, units the quantity or foreign amount seen from side f, and line the place
    // in the file for the report.
    struct Balance {
        long line = 0;
        int f = 1;
        long long fen = 0;
        long long units = 0;
    };
    // Nothing is written while reading. A later line may replace an earlier one, and a parent can
    // be compared with its sub-accounts only at the end.
    std::map<std::string, Balance> balances;
    while (file.Next(report)) {
        if (file.Has("会计年度")) {
            double y = 0;
            if (!ParseStdNumber(file.Field("会计年度"), y) || std::trunc(y) != y) {
                report.Skipped(name, file.Line(), "会计年度无效");
                continue;
            }
            // Lines of other years are in order but not wanted, so they count as unused and not as
            // skipped. A year with a fraction was refused above, before this cast could cut it
            // off.
            if (static_cast<long>(y) != year) {
                report.Unused(name);
                continue;
            }
        }
        // Text that is no number is an error of the line, while a number other than 1 is just
        // another period. Two characters at most keep stoi within range.
        const std::string monthText = vo::text::CutGbk(TrimStd(file.Field("会计期间")), 2);
        if (monthText.empty() || !IsAllDigits(monthText)) {
            report.Skipped(name, file.Line(), "会计期间无效");
            continue;
        }
        // The year's opening balances are those of its first month.
        if (std::stoi(monthText) != 1) {
            report.Unused(name);
            continue;
        }
        const std::string code = CheckedAccountCode(TrimStd(file.Field("科目代码")), file.Widths());
        if (code.empty()) {
            report.Skipped(name, file.Line(), "科目代码“" + TrimStd(file.Field("科目代码")) + "”无效");
            continue;
        }
        // Parsing stops at the first field that fails; the zeros left in the others do no harm, as
        // the line is then dropped.
        double v[6] = {};
        bool numbers = true;
        for (int k = 0; k < 6; ++k)
            numbers = numbers && ParseStdNumber(file.Field(kOpening[k]), v[k]);
        if (!numbers) {
            report.Skipped(name, file.Line(), "余额不是有效的数");
            continue;
        }
        Balance b;
        b.line = file.Line();
        // The balance is an amount, or the import is refused: nothing of it is kept.
        long long net = ToFen(v[1]);
        if (!AddFenInBounds(net, -ToFen(v[4])))
            throw CSumOverflow();
        b.f = net < 0 ? -1 : 1;
        b.fen = b.f * net;
        // Multiplying by f turns the figure to the side of the amount: a credit quantity of 3 on a
        // credit balance comes out positive. A net amount of zero counts as debit, so units may
        // then be negative.
        b.units = b.f * (ToUnits(v[2], kQuantityDecimals) - ToUnits(v[5], kQuantityDecimals));
        // P0 has one column for both figures, so the foreign amount is used only when the
        // quantities come to nothing.
        if (b.units == 0)
            b.units = b.f * (ToUnits(v[0], kQuantityDecimals) - ToUnits(v[3], kQuantityDecimals));
        // A later line of the same account replaces an earlier one.
        if (const auto it = balances.find(code); it != balances.end())
            report.Skipped(name, it->second.line, "科目" + code + "的余额在后面重复，以后者为准");
        // Replaces the whole entry, line number included, so that later messages point at the line
        // that counts.
        balances[code] = b;
    }

    const std::set<std::string> accounts = AccountCodes(db);
    vo::db::Transaction tx(db);
    for (const auto& [code, b] : balances) {
        if (!accounts.count(code)) {
            report.Skipped(name, b.line, "科目" + code + "不存在");
            continue;
        }
        if (HasSubAccount(accounts, code)) {
            // Only lowest-level accounts keep balances; a parent's line is
            // no loss as long as its sub-accounts' lines make it up.
            long long below = 0;
            // Only lowest-level accounts are added, or a middle level would count twice. With
            // 101-1 at 60, its sub-account 101-1-1 at 60 and 101-2 at 40, the sum for 101 is 100.
            // Sub-accounts not in Subt are left out, as their lines are not imported either.
            for (auto it = balances.upper_bound(code + "-");
                 it != balances.end() && it->first.compare(0, code.size() + 1, code + "-") == 0; ++it)
                if (accounts.count(it->first) && !HasSubAccount(accounts, it->first))
                    if (!AddFenInBounds(below, it->second.f * it->second.fen))
                        throw CSumOverflow();
            // Both sides carry their sign, so credit balances below a debit parent reduce the sum.
            // Quantities are not compared.
            if (below == b.f * b.fen)
                report.Unused(name);
            else
                report.Skipped(name, b.line,
                               "科目" + code + "有下级科目，其余额与下级科目余额之和不符，未导入");
            continue;
        }
        // An empty balance needs no opening row; one with a quantity but no amount still gets its
        // row.
        if (b.fen == 0 && b.units == 0) {
            report.Unused(name);
            continue;
        }
        // An opening row: four blanks as its voucher number, reviewed, month 01.
        db.Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                   "Values(?,'    ',0,'年初余额',?,?,?,?,'4','01',?,'0','0')",
                   vo::db::kFailOnError,
                   std::vector<Value>{firstDay, code, static_cast<long long>(b.f), FenToYuan(b.fen),
                                      UnitsToQuantity(b.units), std::string(kImportMaker)});
        report.Taken(name);
        report.RowsWritten("P0");
    }
    tx.Commit();
}

void ImportStdVouchers(Database& db, const std::string& folder, const std::string& formatText,
                       CStdReport& report)
{
    CStdDataFile file;
    if (!file.Open(folder, formatText,
                   {"凭证",
                    {"期间", "凭证日期", "凭证字", "凭证号", "摘要", "科目代码", "原币金额", "借方金额",
                     "贷方金额", "数量", "制单人", "审核人", "附单据数", "是否已过账"},
                    {"期间", "凭证号", "科目代码"},
                    3,
                    true},
                   report))
        return;
    const std::string& name = file.FileName();
    const std::set<std::string> accounts = AccountCodes(db);
    // A voucher without a date is dated the first day of its month; a date
    // must lie in its month of the imported calendar.
    std::string monthStart[13], monthEnd[13];
    for (int m = 1; m <= 12; ++m) {
        monthStart[m] = GetPeriodDate(db, m, false);
        monthEnd[m] = GetPeriodDate(db, m, true);
    }

    // The vouchers by the identity the file gives them: month, 凭证字, 凭证号.
    struct Gathered {
        std::string cer0, cer1;
        CVoucher voucher;
        bool headSet = false;
        // The file line of each entry in voucher.lines, at the same index. The two are filled and
        // cleared together, because a refusal naming a voucher line is translated through this
        // list.
        std::vector<long> lines;
        long badLine = 0; // the first line that could not be taken
    };
    std::vector<Gathered> gathered;
    // Holds places in gathered and not pointers, since the vector moves its elements as it grows.
    // The lines of a voucher need not stand together in the file.
    std::map<std::tuple<std::string, std::string, std::string>, std::size_t> byIdentity;

    while (file.Next(report)) {
        const int month = ReadMonth(file.Field("期间"));
        // Without a month the line names no voucher, so only the line itself is reported.
        if (month == 0) {
            report.Skipped(name, file.Line(), "期间无效");
            continue;
        }
        const std::string tt = IntToPaddedStr(month, 2);
        // The identity is the whole value: a peer may number "2024-03-0001".
        const std::string cer0 = TrimStd(file.Field("凭证字"));
        const std::string cer1 = TrimStd(file.Field("凭证号"));
        const auto key = std::make_tuple(tt, cer0, cer1);
        auto found = byIdentity.find(key);
        if (found == byIdentity.end()) {
            found = byIdentity.emplace(key, gathered.size()).first;
            Gathered g;
            g.cer0 = cer0;
            g.cer1 = cer1;
            g.voucher.head.TT = tt;
            gathered.push_back(std::move(g));
        }
        // Taken only after the push_back above, which may move the elements and would leave an
        // earlier reference dangling.
        Gathered& g = gathered[found->second];

        // Reports the line and marks its voucher, which is dropped as a whole after reading. Later
        // bad lines are reported too, but the first one stays the one named.
        auto bad = [&](const std::string& reason) {
            report.Skipped(name, file.Line(), reason);
            if (g.badLine == 0)
                g.badLine = file.Line();
        };
        std::string date = monthStart[month];
        if (file.Has("凭证日期")) {
            date = vo::text::CutGbk(TrimStd(file.Field("凭证日期")), 8);
            if (!IsStdDate(date)) {
                bad("凭证日期无效");
                continue;
            }
            // The dates are compared as text, so the file's date and the calendar's must have the
            // same year-first form.
            if (date < monthStart[month] || date > monthEnd[month]) {
                bad("凭证日期" + date + "不在第" + tt + "期间内");
                continue;
            }
        }
        const std::string stdCode = TrimStd(file.Field("科目代码"));
        const std::string code = CheckedAccountCode(stdCode, file.Widths());
        if (code.empty()) {
            bad("科目代码“" + stdCode + "”无效");
            continue;
        }
        if (!accounts.count(code)) {
            bad("科目" + code + "不存在");
            continue;
        }
        // posted starts at 1, so vouchers from a file without 是否已过账 come in as reviewed.
        double foreign = 0, debit = 0, credit = 0, quantity = 0, attachments = 0, posted = 1;
        if (!ParseStdNumber(file.Field("原币金额"), foreign) ||
            !ParseStdNumber(file.Field("借方金额"), debit) ||
            !ParseStdNumber(file.Field("贷方金额"), credit) ||
            !ParseStdNumber(file.Field("数量"), quantity)) {
            bad("金额或数量不是有效的数");
            continue;
        }
        // The limits also keep the later cast to a 32-bit integer in range.
        if (!ParseStdNumber(file.Field("附单据数"), attachments) || std::trunc(attachments) != attachments ||
            attachments < 0 || attachments > 999999) {
            bad("附单据数无效");
            continue;
        }
        if (file.Has("是否已过账") && !ParseStdNumber(file.Field("是否已过账"), posted)) {
            bad("是否已过账无效");
            continue;
        }

        CVoucherLine line;
        // A credit amount decides the side, whatever its sign. With no credit the line is a debit,
        // also when both amounts are zero.
        if (std::fabs(credit) > 0.00001) {
            line.F = -1;
            line.MY = credit;
        } else {
            line.F = 1;
            line.MY = debit;
        }
        // Undoes the sign the export gives, which is positive for debit: a credit line with
        // quantity -5 has F -1 and gets NU 5.
        line.NU = line.F * quantity;
        // A line without a quantity may carry a foreign amount, which takes the same place with
        // the same turn of sign.
        if (std::fabs(line.NU) < 0.0000001)
            line.NU = line.F * foreign;
        // The store leaves out a line of no amount and no quantity.
        if (ToFen(line.MY) == 0 && ToUnits(line.NU, kQuantityDecimals) == 0) {
            report.Unused(name);
            continue;
        }
        line.MRY = vo::text::CutGbk(file.Field("摘要"), kSummaryWidth);
        line.KNO = code;
        line.OPNO = kImportMaker;
        // The first line kept sets the head. On later lines the date, attachments and posted mark
        // are still checked, but their values are not used.
        if (!g.headSet) {
            CVoucherHead& head = g.voucher.head;
            head.T = date;
            head.PN = static_cast<std::int32_t>(attachments);
            head.MK = posted != 0 ? "4" : "0";
            head.OPP = kImportMaker;
            // Only a reviewed voucher has a reviewer: an open one stays the
            // maker's to change and delete.
            head.OPN = posted != 0 ? kImportReviewer : "";
            g.headSet = true;
        }
        g.voucher.lines.push_back(std::move(line));
        g.lines.push_back(file.Line());
    }

    report.Status("正在检查凭证……");
    // A voucher missing one of its lines would not balance: none of it is taken.
    auto dropVoucher = [&](Gathered& g, const std::string& reason) {
        for (long line : g.lines)
            report.Skipped(name, line, reason);
        g.lines.clear();
        g.voucher.lines.clear();
    };
    // Then the checks of a save on each whole voucher (the store makes them
    // again on the batch): balanced in whole fen, lowest-level accounts.
    const CVoucherChecks checks(db);
    for (Gathered& g : gathered) {
        // Tested before the full check, so the message names the line at fault and not the
        // imbalance its absence may cause.
        if (g.badLine != 0) {
            dropVoucher(g, "所在凭证的第" + std::to_string(g.badLine) + "行有错误，整张凭证未导入");
            continue;
        }
        const CVoucherRefusal refused = checks.Check(g.voucher);
        if (refused.text.empty())
            continue;
        const std::size_t at = static_cast<std::size_t>(refused.line) - 1;
        dropVoucher(g, refused.line > 0 && at < g.lines.size()
                           ? "所在凭证的第" + std::to_string(g.lines[at]) + "行：" + refused.text + "整张凭证未导入"
                           : "所在凭证" + refused.text + "整张凭证未导入");
    }

    // Each month's vouchers are numbered in the text order of their identity,
    // which a table of the new file keeps while it is needed: written and
    // dropped in one transaction, not a commit a voucher.
    vo::db::Transaction numbering(db);
    db.Execute("Create Table StdCerId(TT Char(2),CER0 Memo,CER1 Memo,N Long)", vo::db::kFailOnError);
    // N leads back from a sorted row to its place in gathered. Dropped vouchers, and those whose
    // lines were all unused, have no lines and get no row.
    for (std::size_t i = 0; i < gathered.size(); ++i)
        if (!gathered[i].voucher.lines.empty())
            db.Execute("Insert Into StdCerId(TT,CER0,CER1,N) Values(?,?,?,?)", vo::db::kFailOnError,
                       std::vector<Value>{gathered[i].voucher.head.TT, gathered[i].cer0, gathered[i].cer1,
                                          static_cast<long long>(i)});
    std::vector<std::size_t> order;
    for (int m = 1; m <= 12; ++m) {
        int k = 0;
        // The order is that of text and not of numbers: within one 凭证字, "10" comes before "2", so
        // these become 0001 and 0002.
        for (auto rs = db.Query("Select N From StdCerId Where TT=? Order By CER0,CER1",
                                std::vector<Value>{IntToPaddedStr(m, 2)});
             !rs.IsEOF(); rs.MoveNext()) {
            Gathered& g = gathered[static_cast<std::size_t>(rs.GetLong(0))];
            // The new number has four digits, so the 10000th voucher of a month and those after it
            // are dropped and reported.
            if (++k > kLastVoucherNumber) {
                dropVoucher(g, IntToPaddedStr(m, 2) + "月的凭证超过" + std::to_string(kLastVoucherNumber) +
                                   "张");
                continue;
            }
            g.voucher.head.CER = IntToPaddedStr(k, 4);
            // Keeps the place in gathered for each voucher of the batch, in the same sequence as
            // vouchers below.
            order.push_back(static_cast<std::size_t>(rs.GetLong(0)));
        }
    }
    db.Execute("Drop Table StdCerId", vo::db::kFailOnError);
    numbering.Commit();

    // One batch; a voucher the store refuses is left out and the rest written.
    std::vector<CVoucher> vouchers;
    vouchers.reserve(order.size());
    // Only the voucher moves out; the file lines stay in gathered, where a refusal by the store
    // still needs them.
    for (std::size_t i : order)
        vouchers.push_back(std::move(gathered[i].voucher));
    const std::string total = "张，共" + std::to_string(vouchers.size()) + "张";
    long written = 0;
    // Called as a step of the writing; it reports progress every 5000 vouchers and returns true to
    // let the writing go on.
    const VoucherWriteStep tell = [&](Database&, const CVoucherHead&, const CVoucherLineArray&) {
        if (++written % kStatusVouchers == 0)
            report.Status("正在写入凭证……已写入" + std::to_string(written) + total);
        return true;
    };
    // Each round offers all vouchers still left, so the count starts again from 0. A refusal
    // removes one voucher, so the loop must end. The others keep their numbers: if 0002 is
    // refused, 0001 and 0003 remain.
    for (;;) {
        CVoucherRefusal refusal;
        int failed = -1;
        written = 0;
        if (InsertVouchers(db, vouchers, &refusal, &failed, tell))
            break;
        // A failure that points at no voucher cannot be cured by leaving one out, and the index
        // would be outside both lists, so the import stops here.
        if (failed < 0 || failed >= static_cast<int>(vouchers.size()))
            throw std::runtime_error("凭证导入失败：" + refusal.Message());
        Gathered& g = gathered[order[static_cast<std::size_t>(failed)]];
        dropVoucher(g, "凭证未能保存：" + refusal.Message());
        vouchers.erase(vouchers.begin() + failed);
        // Removed together with the entry in vouchers, or the next failed index would lead to the
        // wrong file lines.
        order.erase(order.begin() + failed);
    }
    // Counted only now, from the vouchers that were really written, so lines dropped on the way
    // are not reported as taken.
    long lines = 0;
    for (const CVoucher& v : vouchers)
        lines += static_cast<long>(v.lines.size());
    report.Taken(name, lines);
    report.RowsWritten("CERDIR", static_cast<long>(vouchers.size()));
    report.RowsWritten("P0", lines);
    report.Note(name + "：导入凭证" + std::to_string(vouchers.size()) + "张");

    COperatorRec reviewer;
    // Reviewed vouchers name this operator, so the record is added if the database has none. An
    // existing one is left as it is.
    if (!LookupOperator(kImportReviewer, reviewer, db)) {
        db.Execute("Insert Into OPR(OPNO,NA,PSD) Values(?,'复核员',?)", vo::db::kFailOnError,
                   std::vector<Value>{std::string(kImportReviewer), std::string(kLockedPassword)});
        report.RowsWritten("OPR");
    }
}

// Depends on ImportStdVouchers reporting the row under the same name "OPR"; no entry for that
// table means the reviewer was already there or the step did not get that far.
bool ReviewerWasAdded(const CStdReport& report)
{
    const auto it = report.TableRows().find("OPR");
    return it != report.TableRows().end() && it->second > 0;
}

} // namespace zw
