#include "assets/depreciation.h"

#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "foundation/vosql.h"
#include "ledger/books/booksums.h"
#include "platform/db/database.h"

#include <cmath>
#include <map>

namespace {

// x + 0.5 cut to its whole part: halves upward.
double RoundHalfUp(double x)
{
    return std::trunc(x + 0.5);
}

// Months from the current month up to the next anniversary of the start
// month, the current month included.
int MonthsToAnniversary(int startMonth, int month)
{
    if (startMonth > month)
        return startMonth - month;
    if (startMonth < month)
        return startMonth - month + 12;
    return 12;
}

double Sound(double amount)
{
    return std::isfinite(amount) && amount > 0 ? amount : 0;
}

} // namespace

double ComputePeriodDepreciation(double gross, double residual, double life, int method, int startYear,
                                 int startMonth, int year, int month, double period)
{
    if (!(gross >= 0.000001))
        return 0;
    const int n = (year - startYear) * 12 - startMonth + month;
    if (n + 1 < 1)
        return 0;
    if (method == 4) {
        if (life >= 3)
            return 0;
        method = CAssetCardRecord::kStraightLine;
    }
    const double base = gross - residual;
    const double life12 = life * 12;
    double p = period;
    switch (method) {
    case CAssetCardRecord::kStraightLine:
        if (n + 1 > life12)
            return 0;
        if (n + p > life12)
            p = life12 - n;
        return Sound(base * p / life12);
    case CAssetCardRecord::kWorkload:
        if (!(life > 0) || p > life)
            return 0;
        return Sound(base * p / life);
    case CAssetCardRecord::kSumOfYears: {
        if (n + 1 > life12)
            return 0;
        const double s = (life + 1) * life * 12;
        if (n + p > life12)
            return Sound(2 * base * (life12 - n) / s);
        const int y = n / 12;
        const double r = RoundHalfUp(life - y);
        const int d = MonthsToAnniversary(startMonth, month);
        const bool crosses = startMonth >= month ? p > d : RoundHalfUp(p) > d;
        if (crosses)
            return Sound(2 * base * (r * d + (r - 1) * (p - d)) / s);
        return Sound(2 * base * r * p / s);
    }
    case CAssetCardRecord::kDoubleDeclining: {
        // Under two years the rate passes 1 and the balance turns negative.
        if (life < 2 || n + 1 > life12)
            return 0;
        const double rate = 2 / life;
        const double q = 1 - rate;
        const double before = (life - 2) * 12;
        double partial = 0;
        if (n + p > before) {
            const double m = n >= before ? p : RoundHalfUp(n + p - before);
            partial = (gross * std::pow(q, life - 2) - residual) * m / 24;
            p -= m;
        }
        const int y = n / 12;
        const int d = MonthsToAnniversary(startMonth, month);
        double declining = 0;
        if (p != 0) {
            if (RoundHalfUp(p) > d)
                declining = gross * rate * (d * std::pow(q, y) + (p - d) * std::pow(q, y + 1)) / 12;
            else
                declining = gross * rate * p * std::pow(q, y) / 12;
        }
        return Sound(partial + declining);
    }
    default:
        return 0;
    }
}

std::string DepreciationSummary(const std::string& month)
{
    return "计提" + month + "月折旧";
}

CVoucherLineArray GenerateDepreciationLines(vo::db::Database& db, const std::string& month, int year)
{
    struct Card {
        double residual, life, period;
        std::string code, method, purchased, accumulated, expense;
    };
    std::vector<Card> cards;
    for (auto rs = db.Query("select zy,uy,zt,Rtrim(kno),Rtrim(k),Rtrim(bt),Rtrim(mo),Rtrim(zo) from ast");
         !rs.IsEOF(); rs.MoveNext())
        cards.push_back({rs.GetDouble(0), rs.GetDouble(1), rs.GetDouble(2), rs.GetText(3), rs.GetText(4),
                         rs.GetText(5), rs.GetText(6), rs.GetText(7)});
    CVoucherLineArray lines;
    if (cards.empty())
        return lines;

    // The reviewed balances of the cards' accounts up to the month, in whole
    // fen: one read per account through the index of account and month,
    // which touches only those accounts' lines of those months (a grouped
    // read of every account reads the whole year).
    std::map<std::string, long long> balances;
    for (const Card& card : cards)
        for (const std::string* code : {&card.code, &card.accumulated})
            if (!code->empty())
                balances.emplace(*code, 0);
    const std::string sql = "Select Sum(F*" + zw::FenOf("MY") + ") From P0 Where KNO=? And TT<=? And MK='4'";
    for (auto& [code, fen] : balances) {
        const vo::db::Value params[] = {vo::db::Value(code), vo::db::Value(month)};
        const auto rs = db.Query(sql, params);
        fen = rs.IsEOF() ? 0 : rs.GetLong(0);
    }
    const auto balance = [&](const std::string& code) { return balances.at(code); };

    const std::string summary = DepreciationSummary(month);
    const int currentMonth = StrToInt(month);
    for (const Card& card : cards) {
        const long long grossFen = card.code.empty() ? 0 : balance(card.code);
        const long long depreciatedFen = card.accumulated.empty() ? 0 : -balance(card.accumulated);
        const int purchaseYear = StrToInt(card.purchased.substr(0, 4));
        const int purchaseMonth = card.purchased.size() > 4 ? StrToInt(card.purchased.substr(4)) : 0;
        // Depreciation starts in the month after the purchase.
        const int startYear = purchaseYear + purchaseMonth / 12;
        const int startMonth = purchaseMonth % 12 + 1;
        const double amount =
            ComputePeriodDepreciation(FenToYuan(grossFen), card.residual, card.life, StrToInt(card.method),
                                      startYear, startMonth, year, currentMonth, card.period);
        long long fen = ToFen(RoundTo(amount, 2));
        const long long room = grossFen - ToFen(card.residual) - depreciatedFen;
        if (room < fen)
            fen = room;
        if (fen < 1)
            continue;
        CVoucherLine debit;
        debit.MRY = summary;
        debit.KNO = card.expense;
        debit.F = 1;
        debit.MY = FenToYuan(fen);
        CVoucherLine credit = debit;
        credit.KNO = card.accumulated;
        credit.F = -1;
        lines.push_back(debit);
        lines.push_back(credit);
    }
    return lines;
}

bool HasDepreciationVoucher(vo::db::Database& db, const std::string& month)
{
    return QueryLong(&db, "Select Count(*) From P0 Where TT=? And MRY=?", {month, DepreciationSummary(month)}) > 0;
}
