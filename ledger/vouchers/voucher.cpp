/*
 * Splits voucher keys, compares lines and words the debit-credit difference.
 */
#include "ledger/vouchers/voucher.h"

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"

#include <cmath>

bool CVoucherKey::FromText(const std::string& text)
{
    if (text.size() != 7 || text[2] != '_') {
        *this = CVoucherKey();
        return false;
    }
    // "03_0012" gives TT "03" and CER "0012"; digits are not checked.
    TT = text.substr(0, 2);
    CER = text.substr(3);
    return true;
}

bool CVoucherLine::operator==(const CVoucherLine& other) const
{
    // The tolerance absorbs binary rounding: 0.1 + 0.2 equals 0.3 here.
    return MRY == other.MRY && KNO == other.KNO && OPNO == other.OPNO && F == other.F &&
           std::fabs(MY - other.MY) < 0.000001 && std::fabs(NU - other.NU) < 0.000001;
}

std::string DebitLessCreditText(long long difference, bool grouped, const std::string& tail)
{
    if (!IsFenInBounds(difference))
        return kSumOutOfBounds;
    return "借-贷=" + (grouped ? FenText(difference) : FenPlainText(difference, 2)) + tail;
}
