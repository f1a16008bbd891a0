#pragma once

// Bounds of amounts and of their sums in whole fen. An amount is stored as
// a DOUBLE and shown with two decimals: below 10,000,000,000,000.00 yuan
// both hold every fen exactly (15 significant digits), so that is the
// largest amount a line, a cell or a formula result may carry. Sums of
// amounts add as 64-bit fen with an overflow check: a total that does not
// fit is refused, never wrapped.

#include "platform/db/value.h"
#include "platform/text/number.h"

#include <cmath>
#include <optional>

// Amounts must lie strictly between -kLargestAmount and kLargestAmount yuan.
inline constexpr double kLargestAmount = 1e13;
inline constexpr const char* kAmountOutOfBounds = "金额超出范围（绝对值须小于10,000,000,000,000.00）！";
inline constexpr const char* kSumOutOfBounds = vo::db::kSumOutOfBoundsText;
// Every amount as typed: a sign, 13 integer digits, a point and two
// decimals ("-9999999999999.99"). A field or cell that takes amounts takes
// this much, so that no amount it may hold is cut while typed.
inline constexpr int kAmountIntDigits = 13;
inline constexpr int kAmountDecimals = 2;
inline constexpr int kAmountTextChars = 1 + kAmountIntDigits + 1 + kAmountDecimals;

// A number that may be stored and shown as an amount.
inline bool IsAmountInBounds(double yuan)
{
    return std::isfinite(yuan) && std::fabs(yuan) < kLargestAmount;
}

// The whole fen of a number that is an amount, rounded half away from zero
// as every amount is; none for a number that is no amount.
inline std::optional<long long> AmountFen(double yuan)
{
    return IsAmountInBounds(yuan) ? std::optional(vo::text::ToUnits(yuan, 2)) : std::nullopt;
}

// sum += factor * value in whole units; false, sum unchanged, when the
// result would not fit in 64 bits.
inline bool CheckedAdd(long long& sum, long long value, long long factor = 1)
{
    long long product = 0;
    long long result = 0;
    if (__builtin_mul_overflow(value, factor, &product) || __builtin_add_overflow(sum, product, &result))
        return false;
    sum = result;
    return true;
}

// A sum in whole fen that may be stored and shown as an amount (below
// kLargestAmount yuan).
inline bool IsFenInBounds(long long fen)
{
    constexpr long long kLargestFen = 1'000'000'000'000'000; // kLargestAmount in fen
    return fen < kLargestFen && fen > -kLargestFen;
}

// sum += fen when the result is still an amount (below kLargestAmount
// yuan); false, sum unchanged, otherwise.
inline bool AddFenInBounds(long long& sum, long long fen)
{
    long long result = sum;
    if (!CheckedAdd(result, fen) || !IsFenInBounds(result))
        return false;
    sum = result;
    return true;
}

// A sum too large for whole fen, raised where a total cannot be refused
// line by line (the books). It is a failure of the database layer's kind,
// as the engine's own Sum raises one on the same overflow, so the handlers
// that show those show it (its sentence, no statement) and the data stays
// as it was.
class CSumOverflow : public vo::db::DbError {
public:
    CSumOverflow() : vo::db::DbError(vo::db::DbError::SumOutOfBounds()) {}
};

// A sum of fen that is shown, compared or stored as an amount: itself when
// it is one (IsFenInBounds), else CSumOverflow is raised.
inline long long AmountFenOrThrow(long long fen)
{
    if (!IsFenInBounds(fen))
        throw CSumOverflow();
    return fen;
}

// Raises CSumOverflow; out of line, so that the adders stay small.
[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowSumOverflow()
{
    throw CSumOverflow();
}

// The same as CheckedAdd, raising CSumOverflow instead of returning false.
// Always inline: the books add every line they read through it.
[[gnu::always_inline]] inline void AddOrThrow(long long& sum, long long value, long long factor = 1)
{
    if (!CheckedAdd(sum, value, factor)) [[unlikely]]
        ThrowSumOverflow();
}
