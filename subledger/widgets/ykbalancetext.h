#pragma once

// How the sub-ledger's opening-balance lists word a balance: the side of a
// row and of the total, the total line, all from whole fen.

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// "借" above zero, "贷" below, empty at zero.
inline std::string YkRowSideText(long long fen)
{
    return fen > 0 ? "借" : fen < 0 ? "贷" : "";
}

// The total of the listed balances; empty when it is no amount.
inline std::optional<long long> YkBalanceTotal(const std::vector<long long>& fen)
{
    long long total = 0;
    for (long long f : fen)
        if (!CheckedAdd(total, f))
            return std::nullopt;
    return IsFenInBounds(total) ? std::optional(total) : std::nullopt;
}

// The side of a total: "借", "平" or "贷"; none for a total that is no amount.
inline std::string YkTotalSideText(std::optional<long long> fen)
{
    return !fen ? "" : *fen > 0 ? "借" : *fen < 0 ? "贷" : "平";
}

// The absolute total, or the sum sentence in its place.
inline std::string YkTotalAmountText(std::optional<long long> fen)
{
    if (fen && IsFenInBounds(*fen))
        fen = std::llabs(*fen);
    return FenText(fen);
}

// "年初余额合计：" with the side and the absolute total.
inline std::string YkOpeningTotalText(std::optional<long long> fen)
{
    return "年初余额合计：" + YkTotalSideText(fen) + YkTotalAmountText(fen);
}
