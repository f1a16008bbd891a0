#pragma once

// How the sub-ledger's opening-balance lists word a balance: the side of a
// row and of the total, the total line, all from whole fen.

#include "foundation/strhelp.h"

#include <cstdlib>
#include <string>

// "借" above zero, "贷" below, empty at zero.
inline std::string YkRowSideText(long long fen)
{
    return fen > 0 ? "借" : fen < 0 ? "贷" : "";
}

// "年初余额合计：" with "借", "平" or "贷" and the absolute total.
inline std::string YkOpeningTotalText(long long fen)
{
    const char* side = fen > 0 ? "借" : fen < 0 ? "贷" : "平";
    return std::string("年初余额合计：") + side + FormatNumber(FenToYuan(std::llabs(fen)), 0, 2, 2);
}
