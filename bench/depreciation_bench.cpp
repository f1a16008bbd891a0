// The month's depreciation of 10,000 asset cards on a year file of 1,000,000
// voucher lines (the year file of books_bench, copied, with the cards added):
// our run (the cards read, the reviewed balances of their accounts, the
// amounts by each card's method, capped in whole fen) against the
// hand-written floor: plain SQLite summing only the reviewed lines of the
// cards' accounts, one aggregate per account over a range of the covering
// index, and the same arithmetic in plain C++. The lines of both are
// checked equal first. Goal: within 2x.
//
//   bench_depreciation_bench [lines] [rounds]

#include "assets/depreciation.h"
#include "bench/bookyear.h"
#include "bench/paired.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace benchbooks;

constexpr int kCards = 10000;
constexpr const char* kMonth = "06";

std::string Summed(const CVoucherLineArray& lines)
{
    long long debit = 0, credit = 0;
    for (const CVoucherLine& l : lines)
        (l.F > 0 ? debit : credit) += ToFen(l.MY);
    return std::to_string(lines.size()) + " lines, debit " + std::to_string(debit) + " fen, credit " +
           std::to_string(credit) + " fen";
}

// The floor: the balances of the cards' accounts only, then the arithmetic.
// Like ours it opens the file for the run, with the engine's own page cache.
std::string Floor(const std::string& path)
{
    sqlite3* db = OpenPlain(path);
    struct Card {
        double residual, life, period;
        std::string code, method, purchased, mo, zo;
    };
    std::vector<Card> cards;
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT zy,uy,zt,rtrim(KNO),rtrim(K),rtrim(BT),rtrim(MO),rtrim(ZO) FROM AST", -1,
                             &st, nullptr),
          db);
    const auto text = [&](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
    while (sqlite3_step(st) == SQLITE_ROW)
        cards.push_back({sqlite3_column_double(st, 0), sqlite3_column_double(st, 1), sqlite3_column_double(st, 2),
                         text(3), text(4), text(5), text(6), text(7)});
    sqlite3_finalize(st);
    // One aggregate per account, made by the engine over the account's range
    // of the covering index up to the month (a grouped query over the
    // accounts of the cards reads more of the year). The status, a digit, is
    // compared byte by byte, not through the collation per row.
    std::map<std::string, long long> balances;
    for (const Card& c : cards)
        for (const std::string* code : {&c.code, &c.mo})
            if (!code->empty())
                balances.emplace(*code, 0);
    Check(sqlite3_prepare_v2(db,
                             "SELECT sum(F*CAST(round(MY*100) AS INTEGER)) FROM P0 "
                             "WHERE KNO=?1 AND TT<=?2 AND MK='4' COLLATE BINARY",
                             -1, &st, nullptr),
          db);
    sqlite3_bind_text(st, 2, kMonth, -1, SQLITE_STATIC);
    for (auto& [code, fen] : balances) {
        sqlite3_bind_text(st, 1, code.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW)
            fen = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    CVoucherLineArray lines;
    for (const Card& c : cards) {
        const long long gross = balances.count(c.code) ? balances[c.code] : 0;
        const long long done = balances.count(c.mo) ? -balances[c.mo] : 0;
        const int py = std::atoi(c.purchased.substr(0, 4).c_str());
        const int pm = std::atoi(c.purchased.substr(4).c_str());
        long long fen = ToFen(RoundTo(ComputePeriodDepreciation(gross / 100.0, c.residual, c.life,
                                                               std::atoi(c.method.c_str()), py + pm / 12,
                                                               pm % 12 + 1, 2024, std::atoi(kMonth), c.period),
                                      2));
        fen = std::min(fen, gross - ToFen(c.residual) - done);
        if (fen < 1)
            continue;
        CVoucherLine line;
        line.KNO = c.zo;
        line.F = 1;
        line.MY = fen / 100.0;
        lines.push_back(line);
        line.KNO = c.mo;
        line.F = -1;
        lines.push_back(line);
    }
    return Summed(lines);
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    QCoreApplication qapp(argc, argv);
    const BenchArgs args = ParseArgs(argc, argv);
    const std::vector<Account> chart = MakeChart();
    const std::string source = EnsureYearFile(chart, args.lines);
    const std::string path = std::filesystem::path(source).parent_path().string() + "/assets.ykd";
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    {
        // Cards on the lowest-level accounts in turn, straight line or sum of
        // the years' digits, their depreciation on accounts of 1405 and 6602.
        auto db = vo::db::Database::Open(path);
        std::vector<std::string> leaves;
        for (const Account& a : chart)
            if (a.clas == 4)
                leaves.push_back(a.code);
        vo::db::Transaction tx(*db);
        for (int i = 0; i < kCards; ++i) {
            CAssetCardRecord card;
            card.m_sCode = leaves[static_cast<std::size_t>(i) % leaves.size()];
            card.m_sAccumulated = leaves[(static_cast<std::size_t>(i) * 7 + 3) % leaves.size()];
            card.m_sExpense = leaves[(static_cast<std::size_t>(i) * 13 + 5) % leaves.size()];
            card.m_sPurchased = i % 2 ? "202212" : "202301";
            card.m_nMethod = i % 3 == 0 ? CAssetCardRecord::kSumOfYears : CAssetCardRecord::kStraightLine;
            card.m_dLife = 5 + i % 10;
            card.m_dPeriod = 1;
            card.m_dQuantity = 1;
            card.m_sUnit = "台";
            InsertAssetCard(card, *db);
        }
        tx.Commit();
    }
    vo::bench::PairedCase c;
    c.name = "depreciation run";
    c.rounds = args.rounds;
    c.goal = 2.0;
    c.ours = [&] {
        auto db = vo::db::Database::Open(path);
        return Summed(GenerateDepreciationLines(*db, kMonth, 2024));
    };
    c.floor = [&] { return Floor(path); };
    vo::bench::RunPaired(c);
    std::printf("\n%d cards, %ld voucher lines, month %s (median of %d alternating rounds):\n", kCards,
                args.lines, kMonth, args.rounds);
    for (const std::string& line : vo::bench::SummaryLines())
        std::printf("  %s\n", line.c_str());
    return vo::bench::ExitStatus();
}
