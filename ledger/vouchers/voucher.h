#pragma once

// The value records through which vouchers travel: a code and its name (a
// voucher class), a voucher head (one CERDIR row), an entry line (one P0 row
// without the columns it takes from its head) and a whole voucher. The
// sub-ledger, asset and generator modules build vouchers from them too.

#include <cstdint>
#include <string>
#include <vector>

struct CCodeName {
    std::string code;
    std::string name;
    bool operator==(const CCodeName&) const = default;
};
using CCodeNameArray = std::vector<CCodeName>;

// A voucher is found by its business month and its number; texts shown to
// the user and passed between documents join them as TT + "_" + CER.
struct CVoucherKey {
    std::string TT;
    std::string CER;
    bool operator==(const CVoucherKey&) const = default;
    std::string Text() const { return TT + "_" + CER; }
    // The key of a 7-character text "MM_NNNN"; false (key emptied) for any other text.
    bool FromText(const std::string& text);
};

struct CVoucherHead {
    std::string T;   // date YYYYMMDD
    std::string TT;  // business month "01" to "12"
    std::string CER; // class letters and sequence, 4 characters
    std::string OPP; // maker
    std::string OPN; // reviewer, empty while not reviewed
    std::int32_t PN = 0;
    std::string LY = "0"; // origin: "0" made in the ledger, else the generator's source kind
    std::string MK = "0"; // "0" not reviewed, "4" reviewed
    std::string bz = "0";

    void Clear() { *this = CVoucherHead(); }
    bool operator==(const CVoucherHead&) const = default;
    CVoucherKey Key() const { return {TT, CER}; }
    bool IsReviewed() const { return !OPN.empty(); }
};
using CVoucherHeadArray = std::vector<CVoucherHead>;

struct CVoucherLine {
    std::string MRY;    // summary
    std::string KNO;    // account
    std::int32_t F = 0; // +1 debit, -1 credit
    double MY = 0;      // amount
    double NU = 0;      // quantity or foreign amount
    std::string OPNO;

    void Clear() { *this = CVoucherLine(); }
    // Texts and direction equal, amounts within 0.000001: how the document
    // tells a changed line.
    bool operator==(const CVoucherLine& other) const;
};
using CVoucherLineArray = std::vector<CVoucherLine>;

struct CVoucher {
    CVoucherHead head;
    CVoucherLineArray lines;
    bool operator==(const CVoucher&) const = default;
};

// Debit less credit in fen (not zero) as the total rows of a voucher and of
// the voucher summary and the refusals of an unbalanced voucher word it:
// "借-贷=" and the figure, grouped or plain with two decimals, then the
// tail; past the bound of amounts the sum sentence alone, which no figure
// or tail would make clearer.
std::string DebitLessCreditText(long long difference, bool grouped, const std::string& tail = {});
