#pragma once

// The ledger's fetch functions: what report cells, sheet columns, entry
// templates and every other formula read of the general ledger. The formula
// evaluator offers each function name it does not know itself to the modules;
// the ledger answers
//   - balances and turnovers of an account, a code list or a sub-ledger key
//     (f, n, y and their direction and period letters: fj, nd, yjc, ydm ...),
//     over the reviewed rows of P0, or of PM when the account argument has
//     project or unit parts;
//   - per-account totals of debit or credit balances (tjc, tjm, tdc, tdm);
//   - the correspondence functions tl, tll, tp, tpp and the k family;
//   - the entry context of a running entry template (pzt, p, dp, pk).
// A digit suffix restricts the rows by their bz flag (fj12: bz 1 or 2); a
// name with an upper-case letter sums NU instead of MY. The month argument
// defaults to #y and the data-file argument to #z; the file may be another
// year data file under the data root, which is read, never written.
//
// Nothing a formula gives is pasted into SQL: codes, patterns, months and
// flags are bound, and sums are exact to the fen (booksums.h).

#include "foundation/vosql.h"

#include <string>

class CCaculateChild;

namespace zw {

// 0: not a ledger function; 1: answered into result and type (4 number,
// 5 text); -1: a ledger function that failed, its error code set on calc.
int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string& args,
                      std::string& result, int& type);

class CLedgerFetch {
public:
    explicit CLedgerFetch(CCaculateChild& calc) : m_calc(calc) {}

    int Eval(const std::string& name, const std::string& args, std::string& result, int& type);

    // What an account argument selects: the condition (each part followed by
    // " And ") and the table, P0 for an account alone, PM with project or
    // unit parts.
    struct AccountFilter {
        CVoSql condition;
        std::string table = "P0";
        bool subLedger = false;
    };

private:
    // Date and totals of the running entry template.
    int VoucherDate(const std::string& args, std::string& result, int& type);
    int EntryTotal(bool debit, const std::string& args, std::string& result, int& type);
    int EntryText(const std::string& args, std::string& result, int& type);
    // fj, fd, nj, nd, yjc, yjm, ydc, ydm.
    int BalanceOrTurnover(const std::string& key, bool quantity, const std::string& args,
                          const CVoSql& status, std::string& result, int& type);
    // tjc, tjm, tdc, tdm.
    int AccountTotals(const std::string& key, bool quantity, const std::string& args, const CVoSql& status,
                      std::string& result, int& type);
    // tl: what the debit side of A took from the credit side of B.
    int Correspondence(const std::string& args, const CVoSql& status, std::string& result, int& type);
    // tll: tl(A,B) - tl(B,A).
    int NetCorrespondence(const std::string& args, const std::string& digits, std::string& result, int& type);
    // tp and tpp: tl and tll over the accounts of entry types.
    int EntryTypeCorrespondence(bool net, const std::string& args, const std::string& digits,
                                std::string& result, int& type);
    // k, kj, jk, kd, dk: a net turnover without the exchanges with another group.
    int AdjustedTurnover(const std::string& name, const std::string& args, const std::string& digits,
                         std::string& result, int& type);

    bool AccountFilterOf(const std::string& arg, AccountFilter& filter);
    // The reviewed rows that the arguments (account, months in the mode,
    // file) and the status filter select, in the selected year file.
    bool ReviewedRows(const std::string& args, int mode, const CVoSql& status, AccountFilter& account,
                      CVoSql& where);
    // The months of argument `index` (#y when absent or blank) in the mode.
    bool MonthCondition(const std::string& args, int index, int mode, CVoSql& condition);
    // Selects the year data file of argument `index` (#z when absent or blank).
    bool SelectFile(const std::string& args, int index);
    // The raw text of an argument, or the default when it is absent or blank.
    static std::string ArgOr(const std::string& args, int index, const char* fallback);
    // Evaluates a formula assembled from the arguments; its value is a number.
    int EvaluateNumber(const std::string& expression, std::string& result, int& type);
    int Fail(int code);

    CCaculateChild& m_calc;
};

// A number as the ledger's fetch functions write it: up to six decimals,
// trailing zeros dropped, no grouping; zero is the empty text.
std::string FetchNumberText(double value, int minDecimals = 0, int maxDecimals = 6);

// A fetched sum as FetchNumberText writes it: fen as yuan, or quantity units
// as a quantity. A sum of fen that is no amount raises CSumOverflow
// (foundation/fenbounds.h) rather than showing a figure.
std::string FetchSumText(long long sum, bool quantity);

} // namespace zw
