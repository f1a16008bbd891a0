#include "cash/xmfetch.h"

#include "foundation/caculatechild.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/booksums.h"
#include "ledger/ledgerfetch.h"
#include "platform/db/database.h"

namespace xm {

namespace {

constexpr int kFetchSql = -214;

std::string ArgOr(const std::string& args, int index, const char* fallback)
{
    if (CCaculate::CountArguments(args) > index) {
        std::string raw = CCaculate::GetArgument(args, index);
        if (CCaculate::IsNotBlank(raw))
            return raw;
    }
    return fallback;
}

// The counted rows of the accounts, months (in the mode) and file the arguments name.
bool SelectRows(CCaculateChild& calc, const std::string& args, int mode, CVoSql& where)
{
    if (!calc.CheckArgRange(args, 1, 3))
        return false;
    CVoSql accounts, months;
    if (!calc.BuildCodeCondition(CCaculate::GetArgument(args, 0), "KNO", "-", accounts) ||
        !calc.BuildMonthCondition(ArgOr(args, 1, "#y"), mode, "TT", "CER", months))
        return false;
    std::string file;
    int t = kCalcText;
    if (!calc.EvaluateNested(ArgOr(args, 2, "#z"), file, t) || !calc.UseYearFileOrFail(file))
        return false;
    where = {};
    where += "MK='4' And ";
    where += accounts;
    where += " And ";
    where += months;
    return true;
}

} // namespace

int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                      std::string& result, int& type)
{
    if (name.size() < 3 || name.compare(0, 2, "xm") != 0)
        return 0;
    std::string key = name.substr(2);
    const int lower = CCaculateChild::ParseDateKeyword(key);
    if (lower < 0)
        return 0;
    const bool quantity = lower == 0;
    // Turnovers 0, opening balances 1, closing balances 2.
    const int mode = key[0] == 'f' || key[0] == 'n' ? 0 : key[2] == 'c' ? 1 : 2;
    try {
        CVoSql where;
        if (!SelectRows(calc, args, mode, where))
            return -1;
        long long sum = 0;
        if (key[0] == 't') {
            // Each account on its own: its balance counts on the side where it stands.
            const bool debit = key[1] == 'j';
            for (const auto& [code, totals] : zw::SumBookRowsByKey(*calc.m_pFetchDb, "PX", {"KNO"}, where)) {
                const long long balance = quantity ? totals.netUnits : totals.netFen;
                if (debit && balance > 0)
                    AddOrThrow(sum, balance);
                else if (!debit && balance < 0)
                    AddOrThrow(sum, balance, -1);
            }
        } else {
            const zw::CBookTotals totals = zw::SumBookRows(*calc.m_pFetchDb, "PX", where);
            if (key == "fj")
                sum = quantity ? totals.debitUnits : totals.debitFen;
            else if (key == "fd")
                sum = quantity ? totals.creditUnits : totals.creditFen;
            else
                sum = quantity ? totals.netUnits : totals.netFen;
            // Credit balances and net credit turnovers read as positive amounts.
            if (key[0] != 'f' && key[1] == 'd')
                sum = -sum;
        }
        result = zw::FetchSumText(sum, quantity);
        type = kCalcNumber;
        return 1;
    } catch (const vo::db::DbError& e) {
        // A sum too large for an amount; else a year file without the
        // journal tables, or one the engine refuses.
        calc.SetError(e.IsRefusal() ? kCalcSumOutOfBounds : kFetchSql);
        return -1;
    }
}

} // namespace xm
