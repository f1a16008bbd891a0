/*
 * Evaluates the functions by which a formula fetches figures from the ledger or from the current
 * voucher entry. Eval() picks the method by name, after splitting off the digits that restrict the
 * entry status. The ledger methods turn their arguments into SQL conditions, select the year file
 * and then add up rows; some functions are instead rewritten as formulas of simpler ones and given
 * back to the calculator. A result is 1 when evaluated, 0 when the name is not one of these
 * functions and -1 on failure, with error codes kept in the calculator.
 */
#include "ledger/ledgerfetch.h"

#include "foundation/caculatechild.h"
#include "foundation/fenbounds.h"
#include "foundation/fieldhelp.h"
#include "foundation/strhelp.h"
#include "ledger/books/booksums.h"
#include "platform/db/database.h"

#include <cmath>
#include <map>

namespace zw {

namespace {

// Characters of an account argument that is taken as written.
constexpr std::string_view kAccountArgChars = "0123456789-\\;*?";
// The columns of the parts of an account argument, in order.
const char* const kPartColumns[] = {"KNO", "KNO0", "KNO1", "DW", "JC"};

constexpr int kTypeMismatch = -14;
constexpr int kOutOfRange = -15;
constexpr int kCodeArgument = -215;
constexpr int kFetchSql = -214;

// " And (bz=? Or bz=?)" of the status digits; empty without digits.
CVoSql StatusFilter(const std::string& digits)
{
    CVoSql filter;
    if (digits.empty())
        return filter;
    // The brackets hold the alternatives together, since And binds tighter than Or in SQL. Digits
    // "13" bind the texts "1" and "3".
    filter += " And (";
    for (std::size_t i = 0; i < digits.size(); ++i)
        filter.Bind(i ? " Or bz=?" : "bz=?", std::string(1, digits[i]));
    filter += ")";
    return filter;
}

} // namespace

std::string FetchNumberText(double value, int minDecimals, int maxDecimals)
{
    return PlainNumber(value, minDecimals, maxDecimals);
}

std::string FetchSumText(long long sum, bool quantity)
{
    // Sums arrive as integers, fen for money and units for quantities, and become decimal text
    // only here.
    if (quantity)
        return FetchNumberText(UnitsToQuantity(sum));
    return FenPlainText(AmountFenOrThrow(sum), 0);
}

int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                      std::string& result, int& type)
{
    return CLedgerFetch(calc).Eval(name, args, result, type);
}

// Returns -1 so that a caller can fail in one statement. A code of 0 leaves the calculator's error
// as it is.
int CLedgerFetch::Fail(int code)
{
    if (code)
        m_calc.SetError(code);
    return -1;
}

int CLedgerFetch::Eval(const std::string& name, const std::string& args, std::string& result, int& type)
{
    try {
        // These names are compared whole, before any digits are split off, so none of them accepts
        // status digits.
        if (name == "pzt")
            return VoucherDate(args, result, type);
        if (name == "p" || name == "jp" || name == "pj")
            return EntryTotal(true, args, result, type);
        if (name == "dp" || name == "pd")
            return EntryTotal(false, args, result, type);
        if (name == "pk")
            return EntryText(args, result, type);

        std::string base = name, digits;
        if (!CCaculateChild::SplitCodeNumber(base, digits))
            return 0;
        // This family gets the digits as text, because it writes them into new function names:
        // "kd1" builds a formula with "nd1(" and "tl1(". The same holds for tll, tp and tpp below,
        // while tl needs them as an SQL condition.
        if (base == "k" || base == "kj" || base == "kd" || base == "jk" || base == "dk")
            return AdjustedTurnover(base, args, digits, result, type);
        const CVoSql status = StatusFilter(digits);
        if (base == "tl")
            return Correspondence(args, status, result, type);
        if (base == "tll")
            return NetCorrespondence(args, digits, result, type);
        if (base == "tp" || base == "tpp")
            return EntryTypeCorrespondence(base == "tpp", args, digits, result, type);

        // Zero from ParseDateKeyword() selects quantities and a positive value money; a negative
        // one means that the name is unknown here. The letters of key are then read by position to
        // tell the functions apart.
        std::string key = base;
        const int lower = CCaculateChild::ParseDateKeyword(key);
        if (lower < 0)
            return 0;
        if (key[0] == 't')
            return AccountTotals(key, lower == 0, args, status, result, type);
        return BalanceOrTurnover(key, lower == 0, args, status, result, type);
    } catch (const vo::db::DbError& e) {
        // A sum too large for an amount; else a year file without the
        // ledger's tables, or one the engine refuses.
        return Fail(e.IsRefusal() ? kCalcSumOutOfBounds : kFetchSql);
    }
}

// ---------------------------------------------------------------------------
// Arguments

std::string CLedgerFetch::ArgOr(const std::string& args, int index, const char* fallback)
{
    // A blank argument counts as a missing one, so in "tll(a,b,,f)" the months fall back to "#y"
    // while the file is still f.
    if (CCaculate::CountArguments(args) > index) {
        std::string raw = CCaculate::GetArgument(args, index);
        if (CCaculate::IsNotBlank(raw))
            return raw;
    }
    return fallback;
}

bool CLedgerFetch::AccountFilterOf(const std::string& arg, AccountFilter& filter)
{
    std::string text = arg;
    // Codes must not reach the evaluator, which would take "101-105" as a subtraction. Anything
    // with other characters is a formula whose result gives the codes.
    if (!ContainsOnlyChars(arg, kAccountArgChars)) {
        int t = kCalcText;
        if (!m_calc.EvaluateNested(arg, text, t))
            return false;
    }
    // The limit of five matches kPartColumns, which is indexed by the part number below.
    const int parts = CountFields(text, '\\', '"');
    if (parts < 1 || parts > 5) {
        m_calc.SetError(kCodeArgument);
        return false;
    }
    filter = {};
    for (int i = 0; i < parts; ++i) {
        const std::string part = GetDelimitedField(text, i, '\\', '"');
        // A blank part sets no condition on its column but still counts as a part: "\5" filters
        // KNO0 alone and reads PM.
        if (!CCaculate::IsNotBlank(part))
            continue;
        CVoSql condition;
        if (!m_calc.BuildCodeCondition(part, kPartColumns[i], i == 0 ? "-" : "", condition))
            return false;
        filter.condition += condition;
        // The text is left ending in And, so whoever uses filter.condition must put another
        // condition after it.
        filter.condition += " And ";
    }
    filter.subLedger = parts > 1;
    filter.table = filter.subLedger ? "PM" : "P0";
    return true;
}

bool CLedgerFetch::MonthCondition(const std::string& args, int index, int mode, CVoSql& condition)
{
    return m_calc.BuildMonthCondition(ArgOr(args, index, "#y"), mode, "TT", "CER", condition);
}

// Must succeed before m_pFetchDb is used, as it selects the year file that the query will read.
bool CLedgerFetch::SelectFile(const std::string& args, int index)
{
    std::string file;
    int t = kCalcText;
    if (!m_calc.EvaluateNested(ArgOr(args, index, "#z"), file, t))
        return false;
    return m_calc.UseYearFileOrFail(file);
}

int CLedgerFetch::EvaluateNumber(const std::string& expression, std::string& result, int& type)
{
    result.clear();
    type = kCalcNumber;
    // An empty expression is no error: tp and tpp come here with one when no entry type in their
    // list was found, and the result is then an empty text of number type.
    if (expression.empty())
        return 1;
    int t = kCalcNumber;
    if (!m_calc.EvaluateNested(expression, result, t))
        return -1;
    if (t != kCalcNumber)
        return Fail(kTypeMismatch);
    return 1;
}

// ---------------------------------------------------------------------------
// Entry context

int CLedgerFetch::VoucherDate(const std::string& args, std::string& result, int& type)
{
    if (!m_calc.CheckArgRange(args, 0, 1))
        return -1;
    const CEntryContext& entry = m_calc.m_entry;
    // Without an argument the whole date is returned as text: year 2024, month 3, day 5 give
    // 20240000 + 300 + 5 = "20240305".
    if (!CCaculate::IsNotBlank(args)) {
        result = std::to_string(entry.nYear * 10000 + entry.nMonth * 100 + entry.nDay);
        type = kCalcText;
        return 1;
    }
    std::string text;
    int t = kCalcNumber;
    if (!m_calc.EvaluateArgument(args, 0, text, t))
        return -1;
    if (t != kCalcNumber)
        return Fail(kTypeMismatch);
    // The fraction is dropped first, so 1.9 asks for the month. 0 gives the year, 1 the month and
    // any other value the day.
    const double part = std::trunc(CCaculate::ReadNumber(text));
    const int value = part == 0 ? entry.nYear : part == 1 ? entry.nMonth : entry.nDay;
    result = FetchNumberText(value);
    type = kCalcNumber;
    return 1;
}

int CLedgerFetch::EntryTotal(bool debit, const std::string& args, std::string& result, int& type)
{
    if (!m_calc.CheckArgRange(args, 0, 0))
        return -1;
    result = FetchNumberText(debit ? m_calc.m_entry.dDebit : m_calc.m_entry.dCredit, 2, 0);
    type = kCalcNumber;
    return 1;
}

int CLedgerFetch::EntryText(const std::string& args, std::string& result, int& type)
{
    if (!m_calc.CheckArgRange(args, 0, 1))
        return -1;
    type = kCalcText;
    if (!CCaculate::IsNotBlank(args)) {
        result = m_calc.m_entry.sMain;
        return 1;
    }
    std::string text;
    int t = kCalcNumber;
    if (!m_calc.EvaluateArgument(args, 0, text, t))
        return -1;
    const double h = std::trunc(CCaculate::ReadNumber(text));
    // The check protects the index into sParts. It follows the truncation, so 3.9 still reads part
    // 3 and -0.5 part 0, while 4 fails.
    if (h < 0 || h > 3)
        return Fail(kOutOfRange);
    result = m_calc.m_entry.sParts[static_cast<int>(h)];
    return 1;
}

// ---------------------------------------------------------------------------
// Balances and turnovers

bool CLedgerFetch::ReviewedRows(const std::string& args, int mode, const CVoSql& status,
                                AccountFilter& account, CVoSql& where)
{
    // Shared by the balance and turnover functions: checks the arguments, selects the file and
    // builds the row condition. The pieces join only in this order, because the account condition
    // ends in And, the months close it and the status filter begins with its own And. On false,
    // where is left untouched.
    CVoSql months;
    if (!m_calc.CheckArgRange(args, 1, 3) || !AccountFilterOf(CCaculate::GetArgument(args, 0), account) ||
        !MonthCondition(args, 1, mode, months) || !SelectFile(args, 2))
        return false;
    where = {};
    where += "Mk = '4' And ";
    where += account.condition;
    where += months;
    where += status;
    return true;
}

int CLedgerFetch::BalanceOrTurnover(const std::string& key, bool quantity, const std::string& args,
                                    const CVoSql& status, std::string& result, int& type)
{
    AccountFilter account;
    CVoSql where;
    // Keys starting with y use month mode 1 if their third letter is c, otherwise mode 2; the
    // remaining keys use mode 0.
    if (!ReviewedRows(args, key[0] == 'y' ? (key[2] == 'c' ? 1 : 2) : 0, status, account, where))
        return -1;
    const CBookTotals totals = SumBookRows(*m_calc.m_pFetchDb, account.table, where);
    // fj and fd take one side's total as it stands. Other keys take the net, where debit is
    // positive, and a second letter d turns the sign: a net of -500 is returned as 500.
    long long sum = 0;
    if (key == "fj")
        sum = quantity ? totals.debitUnits : totals.debitFen;
    else if (key == "fd")
        sum = quantity ? totals.creditUnits : totals.creditFen;
    else
        sum = quantity ? totals.netUnits : totals.netFen;
    // Credit balances and net credit turnovers are read as positive amounts.
    if (key[0] != 'f' && key[1] == 'd')
        sum = -sum;
    result = FetchSumText(sum, quantity);
    type = kCalcNumber;
    return 1;
}

// Adds up balances of one side without letting accounts cancel each other, where
// BalanceOrTurnover() would net them. Sub-ledger balances are kept apart by KNO, KNO0, KNO1 and
// DW; JC can filter rows but does not split a balance.
int CLedgerFetch::AccountTotals(const std::string& key, bool quantity, const std::string& args,
                                const CVoSql& status, std::string& result, int& type)
{
    AccountFilter account;
    CVoSql where;
    if (!ReviewedRows(args, key[2] == 'c' ? 1 : 2, status, account, where))
        return -1;
    // Each account, or each sub-ledger key, is taken on its own: its balance
    // counts on the side where it stands.
    const std::vector<std::string> keyColumns = account.subLedger
                                                    ? std::vector<std::string>{"KNO", "KNO0", "KNO1", "DW"}
                                                    : std::vector<std::string>{"KNO"};
    // For accounts standing at 300, -200 and 500, a key with j as second letter gives 800, and
    // otherwise the result is 200. The factor -1 makes credit balances add up as a positive total,
    // and a zero balance counts on neither side.
    const bool debit = key[1] == 'j';
    long long total = 0;
    for (const auto& [code, totals] :
         SumBookRowsByKey(*m_calc.m_pFetchDb, account.table, keyColumns, where)) {
        const long long balance = quantity ? totals.netUnits : totals.netFen;
        if (debit && balance > 0)
            AddOrThrow(total, balance);
        else if (!debit && balance < 0)
            AddOrThrow(total, balance, -1);
    }
    result = FetchSumText(total, quantity);
    type = kCalcNumber;
    return 1;
}

} // namespace zw
