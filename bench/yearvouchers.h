#pragma once

// The vouchers of a bench's year: voucher i of n falls in the months in
// order, numbered from 0001 in each month, with the two amounts its lines
// balance with.

#include "ledger/vouchers/voucherstore.h"

#include <cstdio>

namespace vo::bench {

// Voucher i of n of the year with its date, month and number, made by
// operator 102; no lines yet.
inline CVoucher NumberedVoucher(int i, int n, int year)
{
    const int month = 1 + static_cast<int>(static_cast<long long>(i) * 12 / n);
    const int first = static_cast<int>((static_cast<long long>(month - 1) * n + 11) / 12);
    char text[32];
    CVoucher v;
    std::snprintf(text, sizeof text, "%d%02d%02d", year, month, 1 + i % 28);
    v.head.T = text;
    std::snprintf(text, sizeof text, "%02d", month);
    v.head.TT = text;
    std::snprintf(text, sizeof text, "%04d", i - first + 1);
    v.head.CER = text;
    v.head.OPP = "102";
    v.head.PN = i % 4;
    return v;
}

// The two amounts in fen of voucher i: debits a and b, credits a + b - 1 and 1.
struct VoucherAmounts {
    long long a, b;
};

inline VoucherAmounts AmountsOf(int i)
{
    return {1000 + (i * 7919LL) % 9999900, 50 + (i * 104729LL) % 99900};
}

} // namespace vo::bench
