/*
 * Writes the ledger out as four tab-separated text files and describes their columns in a format
 * text. WriteStdFormat turns the FieldList constants into that description, while the Export
 * functions join their columns by hand, so the two must keep the same column order. ReadAccounts
 * supplies the accounts to three of the four exports, and WriteFile ends each export by recording
 * success or failure in the report. Balances are worked out from sums of reviewed P0 rows and
 * carried from month to month.
 */
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/booksums.h"
#include "ledger/accounts/currencies.h"
#include "ledger/interface/stdformat.h"
#include "ledger/interface/stdledger.h"
#include "ledger/interface/stdreport.h"
#include "ledger/vouchers/voucherstore.h"
#include "platform/db/database.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <map>

using vo::db::Database;

namespace zw {

namespace {

// One section of the format text. The place of a name in fields is its column in the data file, so
// moving or inserting a name needs the same change in the function that writes the rows.
struct FieldList {
    const char* section;
    const char* file;
    std::vector<const char*> fields;
};

const FieldList kAccountFields{
    "科目",
    kStdAccountsFile,
    {"科目代码", "科目级次", "科目名称", "科目类别", "科目方向", "科目单位", "币别"}};
const FieldList kCurrencyFields{"货币", kStdCurrenciesFile, {"货币代码", "货币名称", "是否本位币"}};
// The order is the one in which ExportVouchersText joins its values. 凭证字 is left empty there,
// because the ledger's number goes whole into 凭证号.
const FieldList kVoucherFields{"凭证",
                               kStdVouchersFile,
                               {"期间", "凭证日期", "凭证字", "凭证号", "摘要", "科目代码", "货币代码",
                                "汇率", "原币金额", "借方金额", "贷方金额", "数量", "单价", "制单人",
                                "审核人", "过帐人", "附单据数", "是否已过账"}};
// After four key columns come six groups of three: foreign amount, home amount, quantity. The
// groups run movement debit and credit, closing debit and credit, opening debit and credit, just
// as the write calls in ExportBalancesText do.
const FieldList kBalanceFields{
    "余额", kStdBalancesFile, {"会计年度",     "会计期间",           "科目代码",
                               "货币代码",     "原币本期借方发生额", "本位币本期借方发生额",
                               "本期借方数量", "原币本期贷方发生额", "本位币本期贷方发生额",
                               "本期贷方数量", "原币期末借方余额",   "本位币期末借方余额",
                               "期末借方数量", "原币期末贷方余额",   "本位币期末贷方余额",
                               "期末贷方数量", "原币期初借方余额",   "本位币期初借方余额",
                               "期初借方数量", "原币期初贷方余额",   "本位币期初贷方余额",
                               "期初贷方数量"}};

// The lines of a section after its head: 文件名, then 字段数 and the 字段 lines.
std::string FieldLines(const FieldList& list)
{
    std::string text = "字段数=" + std::to_string(list.fields.size()) + "\n";
    // The column number counts from 0, and the last figure is 1 for 科目级次 alone: 字段=科目级次,1,1 is
    // followed by 字段=科目名称,2,2.
    for (std::size_t i = 0; i < list.fields.size(); ++i)
        text += std::string("字段=") + list.fields[i] + "," + std::to_string(i) + "," +
                (std::string(list.fields[i]) == "科目级次" ? "1" : "2") + "\n";
    return text;
}

// extra stands between the file name and the field count and must bring its own line ends; the
// account section uses it for the code structure.
std::string Section(const FieldList& list, const std::string& extra = {})
{
    return std::string("[") + list.section + "]\n文件名=" + list.file + "\n" + extra + FieldLines(list);
}

// A data file of the folder; a failure is named in the report.
void WriteFile(const std::string& folder, const char* name, const std::string& text, CStdReport& report)
{
    std::string reason;
    // A false result is only recorded, so ExportStdData goes on with its next file.
    if (WriteStdTextFile((std::filesystem::path(folder) / name).string(), text, reason))
        report.Written(name);
    else
        report.NotWritten(name, reason);
}

// Null becomes an empty string and trailing blanks go, so that codes match as map keys and fz can
// be compared with "1" and "2".
std::string Text(const vo::db::Recordset& rs, int column)
{
    return rs.IsNull(column) ? std::string() : RightTrimmed(rs.GetText(column));
}

// An account as stored in Subt. fz decides how fzn is read: with "1" it is the unit of quantity,
// with "2" the currency code, and otherwise it is not exported.
struct Account {
    std::string code;
    long level = 0;
    std::string name;
    std::string fz;
    std::string fzn;
};

std::vector<Account> ReadAccounts(Database& db)
{
    std::vector<Account> accounts;
    for (auto rs = db.Query("Select KNO,CLAS,NA,FZ,FZN From Subt Order By KNO"); !rs.IsEOF(); rs.MoveNext())
        accounts.push_back({Text(rs, 0), rs.IsNull(1) ? 0 : static_cast<long>(rs.GetLong(1)), Text(rs, 2),
                            Text(rs, 3), Text(rs, 4)});
    return accounts;
}

// The account and every account above it: "101-1-12", "101-1", "101".
std::vector<std::string> CodeAndParents(const std::string& code)
{
    std::vector<std::string> codes{code};
    // Searching again from dash - 1 finds the next dash to the left. The test for dash > 0 keeps
    // that subtraction from wrapping round when a code begins with a dash.
    for (std::size_t dash = code.rfind('-'); dash != std::string::npos && dash > 0;
         dash = code.rfind('-', dash - 1))
        codes.push_back(code.substr(0, dash));
    return codes;
}

// A sum in fen as StdNumber writes a number ("%lf"); one past the bound of
// amounts raises CSumOverflow, since no reader takes a figure there.
std::string Yuan(long long fen)
{
    return FenPlainText(AmountFenOrThrow(fen), 6, true);
}

// Takes ten-thousandths, so 25000 units are written as 2.5.
std::string Quantity(long long units)
{
    return StdNumber(UnitsToQuantity(units));
}

} // namespace

std::string WriteStdFormat(Database& db)
{
    std::vector<int> widths;
    const int levels = GetAccountCodeStructure(db, widths);
    std::string structure;
    // The comma goes before every width but the first: widths 3, 2 and 2 give 科目结构=3,2,2.
    for (std::size_t i = 0; i < widths.size(); ++i)
        structure += (i ? "," : "") + std::to_string(widths[i]);
    return Section(kAccountFields, "科目级数=" + std::to_string(levels) + "\n科目结构=" + structure + "\n") +
           Section(kCurrencyFields) + Section(kVoucherFields) + Section(kBalanceFields);
}

// The four exports do not depend on each other: each queries the database itself and writes its
// own file.
void ExportStdData(Database& db, const std::string& folder, CStdReport& report)
{
    ExportAccountsText(db, folder, report);
    ExportCurrenciesText(db, folder, report);
    ExportVouchersText(db, folder, report);
    ExportBalancesText(db, folder, report);
}

void ExportAccountsText(Database& db, const std::string& folder, CStdReport& report)
{
    std::vector<int> widths;
    GetAccountCodeStructure(db, widths);
    std::string text;
    // ReadAccounts fetches no category or direction, so those two columns hold constants; the
    // import does not ask for them. The unit and the currency share fzn, so at most one of the
    // last two columns is filled.
    for (const Account& a : ReadAccounts(db))
        text += AccountCodeToStdCode(a.code, widths) + "\t" + std::to_string(a.level) + "\t" +
                StdFieldText(a.name) + "\t资产\t借\t" + (a.fz == "1" ? StdFieldText(a.fzn) : "") + "\t" +
                (a.fz == "2" ? StdFieldText(a.fzn) : "") + "\n";
    WriteFile(folder, kStdAccountsFile, text, report);
}

void ExportCurrenciesText(Database& db, const std::string& folder, CStdReport& report)
{
    CCurrencyArray currencies;
    LoadCurrencyList(currencies, db);
    std::string text;
    // The closing 0 marks the currency as not the home currency; the import passes over lines with
    // another number there.
    for (const CCurrencyRecord& c : currencies)
        text += StdFieldText(c.WNO) + "\t" + StdFieldText(c.NA) + "\t0\n";
    WriteFile(folder, kStdCurrenciesFile, text, report);
}

void ExportVouchersText(Database& db, const std::string& folder, CStdReport& report)
{
    std::vector<int> widths;
    GetAccountCodeStructure(db, widths);
    std::map<std::string, Account> accounts;
    // The key is copied before the account is moved from, because emplace takes references and a
    // pair builds its first member before its second.
    for (Account& a : ReadAccounts(db))
        accounts.emplace(a.code, std::move(a));

    std::string text;
    for (int m = 1; m <= 12; ++m) {
        const std::string month = IntToPaddedStr(m, 2);
        CVoucherHeadArray heads;
        ReadVoucherHeadsOfMonth(db, month, heads);
        const auto linesOf = ReadVoucherLinesOfMonth(db, month);
        for (const CVoucherHead& head : heads) {
            // Lines are matched to their head by voucher number within the month. A head without
            // lines writes nothing, since each row of the file is a voucher line.
            const auto found = linesOf.find(head.CER);
            if (found == linesOf.end())
                continue;
            for (const CVoucherLine& line : found->second) {
                const long long fen = ToFen(line.MY);
                std::string currency;
                double rate = 0, foreign = 0, quantity = 0, price = 0;
                // NU is the divisor for price and rate below, so a line with practically no
                // quantity keeps zeros in all four figures.
                if (std::fabs(line.NU) > 0.0000001) {
                    const auto it = accounts.find(line.KNO);
                    const std::string fz = it == accounts.end() ? std::string() : it->second.fz;
                    // Signed, debit positive: the reader turns them back by the direction.
                    const double signedNu = line.F < 0 ? -line.NU : line.NU;
                    // NU holds a quantity or a foreign amount, depending on the account. 1000.00
                    // with NU 4 gives price 250 in the first case and rate 250 in the second. An
                    // unknown account has an empty fz and takes neither branch.
                    if (fz == "1") {
                        quantity = signedNu;
                        price = FenToYuan(fen) / line.NU;
                    } else if (fz == "2") {
                        foreign = signedNu;
                        rate = FenToYuan(fen) / line.NU;
                        currency = it->second.fzn;
                    }
                }
                const double debit = line.F > 0 ? FenToYuan(fen) : 0.0;
                const double credit = line.F > 0 ? 0.0 : FenToYuan(fen);
                // The reviewer OPN is written twice, as 审核人 and as 过帐人. The last column is 1 just
                // for vouchers whose MK is "4".
                text += head.TT + "\t" + head.T + "\t\t" + head.CER + "\t" + StdFieldText(line.MRY) + "\t" +
                        AccountCodeToStdCode(line.KNO, widths) + "\t" + StdFieldText(currency) + "\t" +
                        StdNumber(rate) + "\t" + StdNumber(foreign) + "\t" + StdAmount(debit) + "\t" +
                        StdAmount(credit) + "\t" + StdNumber(quantity) + "\t" + StdNumber(price) + "\t" +
                        head.OPP + "\t" + head.OPN + "\t" + head.OPN + "\t" + std::to_string(head.PN) + "\t" +
                        (head.MK == "4" ? "1" : "0") + "\n";
            }
        }
    }
    WriteFile(folder, kStdVouchersFile, text, report);
}

void ExportBalancesText(Database& db, const std::string& folder, CStdReport& report)
{
    const std::vector<Account> accounts = ReadAccounts(db);
    std::vector<int> widths;
    GetAccountCodeStructure(db, widths);
    const long year = YearOfYearFile(db);

    // Per account and month, the reviewed rows of its subtree: opening rows
    // (carried or typed: no voucher number) and the others.
    std::map<std::string, std::size_t> index;
    // An index entry gives the place of an account in both accounts and sums, so the two must stay
    // the same length and order.
    for (std::size_t i = 0; i < accounts.size(); ++i)
        index.emplace(accounts[i].code, i);
    struct Month {
        CBookTotals opening;
        CBookTotals movement;
    };
    std::vector<std::array<Month, 12>> sums(accounts.size());
    // Two passes over P0 fill the same sums, first the opening rows and then the numbered ones, so
    // that a month's movement never includes its opening.
    for (const bool opening : {true, false}) {
        CVoSql where;
        where += opening ? "MK='4' And (Cer='' Or Cer Is Null)" : "MK='4' And Cer<>''";
        for (const auto& [key, totals] : SumBookRowsByKey(db, "P0", {"KNO", "TT"}, where)) {
            // The key joins account code and month with a backslash: 101-1\03 splits into 101-1
            // and month 3. Rows whose month is not 1 to 12 have no place in the array and are left
            // out.
            const std::size_t slash = key.rfind('\\');
            const std::string code = key.substr(0, slash);
            const long month = StrToInt(key.substr(slash + 1));
            if (month < 1 || month > 12)
                continue;
            // A row counts for its own account and for every listed account above it, so a row of
            // 101-1-12 also reaches 101-1 and 101. Parents therefore need no separate summing
            // later.
            for (const std::string& owner : CodeAndParents(code)) {
                const auto it = index.find(owner);
                if (it == index.end())
                    continue;
                Month& m = sums[it->second][static_cast<std::size_t>(month - 1)];
                (opening ? m.opening : m.movement) += totals;
            }
        }
    }

    std::string text;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const Account& a = accounts[i];
        const bool quantities = a.fz == "1";
        const bool foreign = a.fz == "2";
        const std::string prefix = std::to_string(year) + "\t";
        const std::string code = AccountCodeToStdCode(a.code, widths);
        const std::string currency = foreign ? StdFieldText(a.fzn) : std::string();
        // Per month, in fen or 1/10000: opening debit and credit, then the
        // closing side, each as (foreign, home, quantity).
        std::array<long long, 3> openDebit{}, openCredit{};
        for (int m = 0; m < 12; ++m) {
            const Month& sum = sums[i][static_cast<std::size_t>(m)];
            // units is one figure for both uses; the account's fz decides whether it lands in the
            // foreign or the quantity place, and the other stays 0.
            auto triple = [&](long long units, long long fen) {
                return std::array<long long, 3>{foreign ? units : 0, fen, quantities ? units : 0};
            };
            // Only the first month takes its opening from the rows. Later months open with the
            // close before them, so adding their carried rows would count the balance twice.
            if (m == 0) {
                openDebit = triple(sum.opening.debitUnits, sum.opening.debitFen);
                openCredit = triple(sum.opening.creditUnits, sum.opening.creditFen);
            }
            const auto moveDebit = triple(sum.movement.debitUnits, sum.movement.debitFen);
            const auto moveCredit = triple(sum.movement.creditUnits, sum.movement.creditFen);
            std::array<long long, 3> closeDebit{}, closeCredit{};
            for (int k = 0; k < 3; ++k)
                closeDebit[k] = openDebit[k] - openCredit[k] + moveDebit[k] - moveCredit[k];
            // A credit balance in home currency moves all three to the credit side.
            if (closeDebit[1] < 0)
                for (int k = 0; k < 3; ++k) {
                    // The home amount alone picks the side. An opening debit of 10000 fen and a
                    // credit movement of 15000 give -5000, written as a closing credit of 5000; a
                    // quantity left positive turns negative on that side.
                    closeCredit[k] = -closeDebit[k];
                    closeDebit[k] = 0;
                }
            auto write = [&](const std::array<long long, 3>& v) {
                text += "\t" + Quantity(v[0]) + "\t" + Yuan(v[1]) + "\t" + Quantity(v[2]);
            };
            text += prefix + std::to_string(m + 1) + "\t" + code + "\t" + currency;
            write(moveDebit);
            write(moveCredit);
            write(closeDebit);
            write(closeCredit);
            write(openDebit);
            write(openCredit);
            text += "\n";
            // The close becomes the next opening only after the row is written, as the row still
            // shows this month's own opening.
            openDebit = closeDebit;
            openCredit = closeCredit;
        }
    }
    WriteFile(folder, kStdBalancesFile, text, report);
}

} // namespace zw
