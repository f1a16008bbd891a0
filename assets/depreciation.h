#pragma once

// The monthly depreciation of the asset cards: the amount of one card for
// one period by its method, and the entry lines of the month's depreciation
// voucher (a debit on each card's expense account, a credit on its
// accumulated-depreciation account). Book values are the reviewed lines up
// to the voucher month, in whole fen; each card is capped so that its
// depreciation never passes its gross value less its residual value.

#include "assets/assetcard.h"
#include "ledger/vouchers/voucher.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// The unrounded depreciation of one card for the period: gross value,
// residual value, life in years (or the total workload), the method (0 to 4),
// the month depreciation starts, the current month and the period's length in
// months (or its workload). Never negative, never NaN or infinite: what has no
// sound amount (a workload card without a total workload, double declining
// balance over less than two years) gives 0.
double ComputePeriodDepreciation(double gross, double residual, double life, int method, int startYear,
                                 int startMonth, int year, int month, double period);
// The same; where it gives 0, why tells the reason ("未给出折旧计提期").
double ComputePeriodDepreciation(double gross, double residual, double life, int method, int startYear,
                                 int startMonth, int year, int month, double period, std::string& why);

// The summary of the month's depreciation lines: "计提03月折旧".
std::string DepreciationSummary(const std::string& month);

// A card the run charges nothing for, and why.
struct CSkippedCard {
    std::string code;
    std::string reason;
    bool operator==(const CSkippedCard&) const = default;
};

// The lines of the month's ("01" to "12") depreciation voucher in the year
// file of the year, in the order of the cards; lines of one account are not
// merged here (the voucher maker does that). Every card left without lines
// is added to skipped when it is given.
CVoucherLineArray GenerateDepreciationLines(vo::db::Database& db, const std::string& month, int year,
                                            std::vector<CSkippedCard>* skipped = nullptr);

// "以下固定资产卡片未计提折旧：" with a line "code reason" a card, the
// first twenty of them and the count of the rest.
std::string SkippedCardsText(const std::vector<CSkippedCard>& skipped);

// Whether the month already has a depreciation voucher, reviewed or not.
bool HasDepreciationVoucher(vo::db::Database& db, const std::string& month);
