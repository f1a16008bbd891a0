/*
 * Works out what the asset cards are charged for a month and turns it into debit and credit lines.
 * GenerateDepreciationLines reads the cards, then the balances of their accounts, and hands a
 * card's gross value to ComputePeriodDepreciation, which answers an unrounded amount, or 0 with a
 * reason. The amount is rounded to fen and held to the room left on the books; a card left with
 * less than one fen gives a reason instead of lines. The summary text ties the lines to
 * HasDepreciationVoucher, which finds a month's voucher by it, so its wording must not drift.
 */
#include "assets/depreciation.h"

#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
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
    // With start month 4, January has 3 months left, November 4 - 11 + 12 = 5, and April a full
    // 12.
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
    std::string why;
    return ComputePeriodDepreciation(gross, residual, life, method, startYear, startMonth, year, month,
                                     period, why);
}

double ComputePeriodDepreciation(double gross, double residual, double life, int method, int startYear,
                                 int startMonth, int year, int month, double period, std::string& why)
{
    const auto none = [&why](const char* reason) {
        why = reason;
        return 0.0;
    };
    const auto sound = [&](double amount) { return Sound(amount) > 0 ? amount : none("本期折旧额为零"); };
    if (!(gross >= 0.000001))
        return none("截至本月没有已复核的原值");
    // Whole months since the start month, 0 in that month itself: start April 2023, now June 2024,
    // gives 12 - 4 + 6 = 14.
    const int n = (year - startYear) * 12 - startMonth + month;
    if (n + 1 < 1)
        return none("购建月的下月起计提折旧，本月尚未开始");
    // Code 4 has no formula of its own: with a life under three years it is charged by the
    // straight line, otherwise refused.
    if (method == 4) {
        if (life >= 3)
            return none("折旧方法不正确");
        method = CAssetCardRecord::kStraightLine;
    }
    const double base = gross - residual;
    const double life12 = life * 12;
    double p = period;
    if (method == CAssetCardRecord::kWorkload) {
        if (!(life > 0))
            return none("未给出总工作量");
        if (!(p > 0))
            return none("本期工作量为零");
        if (p > life)
            return none("本期工作量大于总工作量");
        // Here life and period are amounts of work, and the months passed play no part: a base of
        // 9000 over 1000 units charges 450 for 50.
        return sound(base * p / life);
    }
    if (method < CAssetCardRecord::kStraightLine || method > CAssetCardRecord::kDoubleDeclining)
        return none("折旧方法不正确");
    // The methods over time: the life in years, the period in months.
    if (!(life > 0))
        return none("未给出使用年限");
    if (!(p > 0))
        return none("未给出折旧计提期");
    if (n + 1 > life12)
        return none("已超过使用年限");
    switch (method) {
    case CAssetCardRecord::kStraightLine:
        // A period reaching past the end is cut to the months left: n = 58 and p = 3 of 60 months
        // charge 2.
        if (n + p > life12)
            p = life12 - n;
        return sound(base * p / life12);
    case CAssetCardRecord::kSumOfYears: {
        // Twice the sum of the years' digits, times 12 months, which is why the charges below
        // carry a factor 2. Life 5 gives 360; a base of 3600 is charged 2 * 3600 * 5 / 360 = 100 a
        // month in the first year.
        const double s = (life + 1) * life * 12;
        if (n + p > life12)
            return sound(2 * base * (life12 - n) / s);
        const int y = n / 12;
        const double r = RoundHalfUp(life - y);
        const int d = MonthsToAnniversary(startMonth, month);
        // A period that runs over the anniversary is split: d months at this year's digit, the
        // rest at the next lower one. Start month 4, current month 2 and p = 3 give 2 months at r
        // and 1 at r - 1.
        const bool crosses = startMonth >= month ? p > d : RoundHalfUp(p) > d;
        if (crosses)
            return sound(2 * base * (r * d + (r - 1) * (p - d)) / s);
        return sound(2 * base * r * p / s);
    }
    default: {
        // Double declining balance. Under two years the rate passes 1 and the balance turns negative.
        if (life < 2)
            return none("双倍余额递减法的使用年限不足两年");
        const double rate = 2 / life;
        const double q = 1 - rate;
        const double before = (life - 2) * 12;
        double partial = 0;
        // The last 24 months share evenly the balance reached by then, less the residual. Gross
        // 10000, residual 400 and life 5 put before at 36 and the balance at 10000 * 0.6^3 = 2160,
        // so a month takes 1760 / 24 = 73.33. m is the part of the period that falls there; the
        // rest of p stays declining.
        if (n + p > before) {
            const double m = n >= before ? p : RoundHalfUp(n + p - before);
            partial = (gross * std::pow(q, life - 2) - residual) * m / 24;
            p -= m;
        }
        const int y = n / 12;
        const int d = MonthsToAnniversary(startMonth, month);
        double declining = 0;
        if (p != 0) {
            // The balance steps down at the anniversary, so the months past it use one more power
            // of q. In the same example the first year charges 10000 * 0.4 / 12 = 333.33 a month.
            if (RoundHalfUp(p) > d)
                declining = gross * rate * (d * std::pow(q, y) + (p - d) * std::pow(q, y + 1)) / 12;
            else
                declining = gross * rate * p * std::pow(q, y) / 12;
        }
        return sound(partial + declining);
    }
    }
}

std::string DepreciationSummary(const std::string& month)
{
    return "计提" + month + "月折旧";
}

CVoucherLineArray GenerateDepreciationLines(vo::db::Database& db, const std::string& month, int year,
                                            std::vector<CSkippedCard>* skipped)
{
    struct Card {
        double residual, life, period;
        std::string code, method, purchased, accumulated, expense;
    };
    std::vector<Card> cards;
    // The rows fill Card by position, so the select list and the order of its members must change
    // together.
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
    // The months are compared as text and must have two digits: "3" would sort after "12".
    const std::string sql = "Select Sum(F*" + zw::FenOf("MY") + ") From P0 Where KNO=? And TT<=? And MK='4'";
    for (auto& [code, fen] : balances) {
        const vo::db::Value params[] = {vo::db::Value(code), vo::db::Value(month)};
        const auto rs = db.Query(sql, params);
        fen = rs.IsEOF() ? 0 : rs.GetLong(0);
    }
    // at throws for a code not gathered above, so an empty code is ruled out before each call.
    const auto balance = [&](const std::string& code) { return balances.at(code); };

    const std::string summary = DepreciationSummary(month);
    const int currentMonth = StrToInt(month);
    for (const Card& card : cards) {
        const long long grossFen = card.code.empty() ? 0 : balance(card.code);
        // Credits make the accumulated account's balance negative, so it is taken with -1. Gross
        // 10000.00, residual 500.00 and a balance of -9450.00 leave a room of 50.00, or 5000 fen.
        long long depreciatedFen = 0, room = grossFen;
        // The book values and the room left between them are sums of money: a
        // card whose sums pass the bound of amounts is charged nothing and is
        // named with the sum sentence.
        const bool amounts =
            (card.accumulated.empty() || CheckedAdd(depreciatedFen, balance(card.accumulated), -1)) &&
            IsFenInBounds(grossFen) && IsFenInBounds(depreciatedFen) &&
            CheckedAdd(room, ToFen(card.residual), -1) && CheckedAdd(room, depreciatedFen, -1);
        if (!amounts) {
            if (skipped)
                skipped->push_back({card.code, kSumOutOfBounds});
            continue;
        }
        const int purchaseYear = StrToInt(card.purchased.substr(0, 4));
        const int purchaseMonth = card.purchased.size() > 4 ? StrToInt(card.purchased.substr(4)) : 0;
        // Depreciation starts in the month after the purchase.
        const int startYear = purchaseYear + purchaseMonth / 12;
        // December 2023 gives the year 2023 + 12 / 12 = 2024 and the month 12 % 12 + 1 = 1.
        const int startMonth = purchaseMonth % 12 + 1;
        std::string why;
        const double amount =
            ComputePeriodDepreciation(FenToYuan(grossFen), card.residual, card.life, StrToInt(card.method),
                                      startYear, startMonth, year, currentMonth, card.period, why);
        long long fen = ToFen(RoundTo(amount, 2));
        if (room < fen)
            fen = room;
        if (fen < 1) {
            if (skipped) {
                // The formula's own reason comes first. Without one, either the books leave no
                // room or the amount rounded to less than a fen, as 0.004 does.
                if (why.empty())
                    why = room < 1 ? "已提足折旧" : "本期折旧额不足0.01";
                skipped->push_back({card.code, why});
            }
            continue;
        }
        CVoucherLine debit;
        debit.MRY = summary;
        debit.KNO = card.expense;
        debit.F = 1;
        debit.MY = FenToYuan(fen);
        // Copied from the finished debit, so the two carry the same summary and amount and the
        // pair balances.
        CVoucherLine credit = debit;
        credit.KNO = card.accumulated;
        credit.F = -1;
        lines.push_back(debit);
        lines.push_back(credit);
    }
    return lines;
}

std::string SkippedCardsText(const std::vector<CSkippedCard>& skipped)
{
    constexpr std::size_t kShown = 20;
    std::string text = "以下固定资产卡片未计提折旧：";
    for (std::size_t i = 0; i < skipped.size() && i < kShown; ++i)
        text += "\n" + skipped[i].code + " " + skipped[i].reason;
    if (skipped.size() > kShown)
        text += "\n……另有" + std::to_string(skipped.size() - kShown) + "张卡片";
    return text;
}

bool HasDepreciationVoucher(vo::db::Database& db, const std::string& month)
{
    return QueryLong(&db, "Select Count(*) From P0 Where TT=? And MRY=?", {month, DepreciationSummary(month)}) > 0;
}
