// The voucher generator on a month of purchases: a linked data set of
// 10,000 purchase documents with 50,000 lines (10 warehouses, 1,000 items),
// made with the fixture library, and a year file whose 500 stock links tie
// each warehouse and item group to its own stock account.
//
// (a) generation run: the run over all documents (the picker answers every
//     document number), from the reading of each document's lines to the
//     compacted voucher lines, against the hand-written floor: one plain
//     SQLite statement for the lines and one for the links, first-matching
//     link in plain C++ with sums in whole fen. Goals: within 1.5x, under 1 s.
// (b) write-back: the 10,000 documents each take their voucher's month and
//     number (heads and lines), in one transaction, against the same
//     updates as plain prepared SQLite statements in one transaction. Goal:
//     within 2x. Each run works on a fresh copy of the linked file.
//
//   bench_generator_bench [documents] [rounds]   (5 lines per document)

#include "bench/bookyear.h"
#include "bench/generatoryear.h"
#include "bench/paired.h"
#include "foundation/strhelp.h"
#include "generator/inventoryvoucherrun.h"
#include "generator/vouchergenerator.h"
#include "platform/db/database.h"
#include "tools/linkedfixture.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using benchbooks::Check;
using benchbooks::OpenPlain;
using benchgen::Two;
using vo::db::Value;

constexpr int kLinesPerDoc = 5;
constexpr int kItems = 1000;
constexpr int kWarehouses = 10;
constexpr int kItemGroups = 50;

std::string DocNo(int d)
{
    char b[16];
    std::snprintf(b, sizeof b, "%06d", d);
    return b;
}

// The month and number of the voucher made of document d (1-based).
std::string VoucherMonth(int d)
{
    return Two(1 + (d - 1) % 12);
}

std::string VoucherNumber(int d)
{
    char b[16];
    std::snprintf(b, sizeof b, "%04d", 1 + (d - 1) / 12);
    return b;
}

// Answers the document picker with every document.
struct AllDocuments : IInventoryPicker {
    bool PickDocuments(int, const CPickerEntry&, std::vector<std::string>&, vo::db::Database&,
                       std::string& result) override
    {
        result = numbers;
        return true;
    }
    bool PickSettlements(int, const CPickerEntry&, std::vector<std::string>&, vo::db::Database&,
                         std::string&) override
    {
        return false;
    }
    bool PickCostSheet(int, int, const CPickerEntry&, vo::db::Database&, int&) override { return false; }
    std::string numbers;
};

// "account direction fen" of each voucher line, then the totals.
std::string Described(const CVoucherLineArray& lines)
{
    std::string out;
    long long debit = 0, credit = 0;
    for (const CVoucherLine& l : lines) {
        const long long fen = ToFen(l.MY);
        (l.F > 0 ? debit : credit) += fen;
        out += l.KNO + (l.F > 0 ? " D " : " C ") + std::to_string(fen) + "; ";
    }
    return std::to_string(lines.size()) + " lines, debit " + std::to_string(debit) + " credit " +
           std::to_string(credit) + ": " + out;
}

// The year file: the generator's accounts and links with the 500 stock
// links in place of the sample's two, the purchase kind in use.
void MakeYearFile(const std::string& path)
{
    benchgen::MakeGeneratorYearFile(path, kWarehouses, kItemGroups, 3);
}

// ---- the floor of the run ----

bool InSubtree(const std::string& code, const std::string& root)
{
    return root.empty() || code == root ||
           (code.size() > root.size() && code.compare(0, root.size(), root) == 0 && code[root.size()] == '-');
}

struct PlainLine {
    std::string cno, kno;
    long long my, tax;
};

struct PlainLink {
    std::string account, f1, f2;
};

std::string ColumnText(sqlite3_stmt* st, int i)
{
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

std::string FloorRun(const std::string& yearPath, const std::string& linkedPath, bool taxLine,
                     bool taxInPayable)
{
    std::vector<PlainLink> links[7];
    sqlite3* year = OpenPlain(yearPath);
    sqlite3_stmt* st = nullptr;
    Check(
        sqlite3_prepare_v2(year,
                           "SELECT Rn,trim(ZWNO),trim(FNO1),trim(FNO2) FROM PzMakerKno WHERE Fn=0 AND Rn IN "
                           "(0,4,6) ORDER BY Rn,ZWNO",
                           -1, &st, nullptr),
        year);
    while (sqlite3_step(st) == SQLITE_ROW)
        links[sqlite3_column_int(st, 0)].push_back({ColumnText(st, 1), ColumnText(st, 2), ColumnText(st, 3)});
    sqlite3_finalize(st);
    sqlite3_close(year);

    std::vector<PlainLine> lines;
    sqlite3* linked = OpenPlain(linkedPath);
    Check(sqlite3_prepare_v2(linked, "SELECT trim(CNo),trim(KNo),My,Tax FROM P3 WHERE Yw='0'", -1, &st,
                             nullptr),
          linked);
    while (sqlite3_step(st) == SQLITE_ROW)
        lines.push_back({ColumnText(st, 0), ColumnText(st, 1), ToFen(sqlite3_column_double(st, 2)),
                         ToFen(sqlite3_column_double(st, 3))});
    sqlite3_finalize(st);
    sqlite3_close(linked);

    CVoucherLineArray out;
    const auto add = [&](int type, int direction, auto amount, bool byStock) {
        std::vector<long long> sums(links[type].size(), 0);
        for (const PlainLine& l : lines)
            for (std::size_t i = 0; i < links[type].size(); ++i) {
                const PlainLink& k = links[type][i];
                if (byStock ? InSubtree(l.kno, k.f2) && InSubtree(l.cno, k.f1) : InSubtree(l.kno, k.f1)) {
                    sums[i] += amount(l);
                    break;
                }
            }
        for (std::size_t i = 0; i < sums.size(); ++i) {
            if (sums[i] == 0)
                continue;
            auto same = std::find_if(out.begin(), out.end(), [&](const CVoucherLine& v) {
                return v.KNO == links[type][i].account && v.F == direction;
            });
            if (same != out.end()) {
                same->MY = FenToYuan(ToFen(same->MY) + sums[i]);
                continue;
            }
            CVoucherLine v;
            v.KNO = links[type][i].account;
            v.F = direction;
            v.MY = FenToYuan(sums[i]);
            out.push_back(std::move(v));
        }
    };
    add(
        0, 1, [](const PlainLine& l) { return l.my; }, true);
    if (taxLine)
        add(
            4, 1, [](const PlainLine& l) { return l.tax; }, false);
    add(
        6, -1, [&](const PlainLine& l) { return l.my + (taxInPayable ? l.tax : 0); }, false);
    return Described(out);
}

// ---- the write-back ----

std::string WrittenBack(const std::string& path)
{
    sqlite3* db = OpenPlain(path);
    std::string out;
    for (const char* table : {"GdDir", "P3"}) {
        sqlite3_stmt* st = nullptr;
        const std::string sql =
            std::string("SELECT count(*),sum(CAST(TT AS INTEGER)*10000+CAST(CER AS INTEGER)) "
                        "FROM ") +
            table + " WHERE Yw='0' AND TT<>''";
        Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db);
        Check(sqlite3_step(st), db);
        out += std::string(table) + " " + std::to_string(sqlite3_column_int64(st, 0)) + " marked, key sum " +
               std::to_string(sqlite3_column_int64(st, 1)) + "; ";
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

void FloorWriteBack(const std::string& path, int documents)
{
    sqlite3* db = OpenPlain(path);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* head = nullptr;
    sqlite3_stmt* lines = nullptr;
    Check(sqlite3_prepare_v2(db, "UPDATE GdDir SET TT=?,CER=? WHERE Yw='0' AND GNO=?", -1, &head, nullptr),
          db);
    Check(sqlite3_prepare_v2(db, "UPDATE P3 SET TT=?,CER=? WHERE Yw='0' AND GNO=?", -1, &lines, nullptr), db);
    for (int d = 1; d <= documents; ++d) {
        const std::string month = VoucherMonth(d), number = VoucherNumber(d), gno = DocNo(d);
        for (sqlite3_stmt* st : {head, lines}) {
            sqlite3_bind_text(st, 1, month.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, number.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, gno.c_str(), -1, SQLITE_STATIC);
            Check(sqlite3_step(st), db);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(head);
    sqlite3_finalize(lines);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void FreshCopy(const std::string& from, const std::string& to)
{
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    QCoreApplication qapp(argc, argv);
    const int documents = argc > 1 ? std::max(12, std::atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn-generator-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string linkedPath = genfix::WriteLinkedFile(
        dir.string(), genfix::BulkPurchases(2024, documents, kLinesPerDoc, kItems, kWarehouses));
    const std::string yearPath = (dir / "2024.YKD").string();
    MakeYearFile(yearPath);

    auto ledger = vo::db::Database::Open(yearPath);
    AllDocuments picker;
    for (int d = 1; d <= documents; ++d)
        picker.numbers += DocNo(d);

    // The options the run reads from the linked file decide the tax lines.
    bool taxLine = false, taxInPayable = false;
    {
        auto linked = vo::db::Database::Open(linkedPath, vo::db::OpenMode::ReadOnly);
        CLedgerLink link;
        link.m_nYear = 2024;
        link.Load(*linked);
        link.Complete(*linked);
        taxLine = link.m_nOptions[2] == 0;
        taxInPayable = link.m_nOptions[2] == 0 && link.m_nOptions[7] != 0;
    }

    vo::bench::PairedCase run;
    run.name = "generation run";
    run.rounds = rounds;
    run.goal = 1.5;
    run.ours = [&] {
        // Both sides open the year file and the linked file inside the timer.
        benchgen::GeneratorFiles files(yearPath, linkedPath);
        files.generator.m_nKindInUse = 0;
        CInventoryVoucherRun r(files.generator, *files.linked, picker);
        if (r.Run() != 1) {
            std::fprintf(stderr, "the run made nothing\n");
            std::exit(1);
        }
        return Described(r.m_lines);
    };
    run.floor = [&] { return FloorRun(yearPath, linkedPath, taxLine, taxInPayable); };
    const vo::bench::PairedFigures runFigures = vo::bench::RunPaired(run);

    // Where the run's time goes: the reading of the picked documents' lines
    // alone, for the figures' note.
    std::vector<double> readings;
    for (int round = 0; round < rounds; ++round) {
        CVoucherGenerator generator;
        generator.Load(*ledger);
        auto linked = vo::db::Database::Open(linkedPath, vo::db::OpenMode::ReadOnly);
        CInventoryVoucherRun r(generator, *linked, picker);
        r.m_sSources = picker.numbers;
        std::vector<CInventoryVoucherRun::SourceLine> lines;
        const auto start = std::chrono::steady_clock::now();
        r.LoadDocumentLines(lines);
        readings.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }

    const std::string oursCopy = (dir / "ours.CHD").string();
    const std::string floorCopy = (dir / "floor.CHD").string();
    vo::bench::PairedCase back;
    back.name = "write-back";
    back.rounds = rounds;
    back.goal = 2.0;
    back.prepareOurs = [&] { FreshCopy(linkedPath, oursCopy); };
    back.prepareFloor = [&] { FreshCopy(linkedPath, floorCopy); };
    back.ours = [&] {
        CVoucherGenerator generator;
        auto linked = vo::db::Database::Open(oursCopy);
        vo::db::Transaction tx(*linked);
        for (int d = 1; d <= documents; ++d)
            if (!generator.WriteBackVoucherNoIn(*linked, "", 0, DocNo(d), VoucherMonth(d),
                                                VoucherNumber(d))) {
                std::fprintf(stderr, "write-back refused\n");
                std::exit(1);
            }
        tx.Commit();
        return std::string();
    };
    back.floor = [&] {
        FloorWriteBack(floorCopy, documents);
        return std::string();
    };
    back.oursResult = [&] { return WrittenBack(oursCopy); };
    back.floorResult = [&] { return WrittenBack(floorCopy); };
    const vo::bench::PairedFigures backFigures = vo::bench::RunPaired(back);

    std::printf("\n%d purchase documents, %d lines, %d stock links (median of %d alternating rounds):\n",
                documents, documents * kLinesPerDoc, kItemGroups * kWarehouses, rounds);
    for (const std::string& line : vo::bench::SummaryLines())
        std::printf("  %.400s\n", line.c_str());
    const bool runWithin = runFigures.ratioMedian <= run.goal;
    const bool runUnder = runFigures.oursMedian < 1.0;
    const bool backWithin = backFigures.ratioMedian <= 2.0;
    std::printf("\n  generation run within 1.5x of the floor: %s (ratio %.2f)\n", vo::bench::Verdict(runWithin),
                runFigures.ratioMedian);
    std::printf("  generation run under 1 s: %s (median %.3f s)\n", vo::bench::Verdict(runUnder),
                runFigures.oursMedian);
    std::printf("  (of the run, reading the documents' lines: median %.3f s)\n", vo::bench::Median(readings));
    std::printf("  write-back within 2x of the floor: %s (ratio %.2f)\n", vo::bench::Verdict(backWithin),
                backFigures.ratioMedian);
    std::filesystem::remove_all(dir);
    return vo::bench::ExitStatus();
}
