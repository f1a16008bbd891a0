// The voucher generator's set-up checks on large data:
//
// (a) completeness: the link check of the stock link type over 20
//     warehouses x 10,000 items (200,000 key pairs) with 1,000 links, one
//     per warehouse and item group. Goal: under 2 s.
// (b) balance comparison: the sheet's rows for 500 stock links against a
//     linked file of 1,000,000 document lines, against the same sums written
//     by hand (one grouped plain SQLite query for the linked side, one for
//     the ledger side, matching in plain C++). Goal: within 2x.
//
//   bench_generator_setup_bench [rounds]

#include "bench/bookyear.h"
#include "bench/generatoryear.h"
#include "bench/paired.h"
#include "generator/balancecompare.h"
#include "generator/vouchergenerator.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "tools/linkedfixture.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using benchbooks::Check;
using benchbooks::OpenPlain;
using benchgen::Two;
using vo::db::Value;

// The group comes first, so the group's own code is the parent of its items: group 7 and item 57
// give 07-0057, which lies under 07. Numbers up to 9999 keep the four digits.
std::string ItemCode(int group, int i)
{
    char b[16];
    std::snprintf(b, sizeof b, "%02d-%04d", group, i);
    return b;
}

// A new year file with the generator's accounts and, for the stock link
// type, one link per warehouse and item group, each account with a balance.
void MakeYearFile(const std::string& path, int warehouses, int groups)
{
    // The callback adds what the comparison needs for each stock account: the account itself and
    // one voucher line for its balance.
    benchgen::MakeGeneratorYearFile(
        path, warehouses, groups, 4, [](vo::db::Database& db, const std::string& account, int g, int w) {
            db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
                       "Values(?,'库存商品',1,'1','0','','0',0,0,'0','0','0')",
                       vo::db::kFailOnError, std::vector<Value>{account});
            // The line has MK 4 and month 01 because the floor's ledger sum takes only such lines
            // up to that month. The amount depends on group and warehouse, so group 3 and
            // warehouse 2 hold 1003.02 and a balance put on the wrong account shows in the result.
            db.Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                       "Values('20240110','0001',1,'购入',?,1,?,0,'4','01','101','0','0')",
                       vo::db::kFailOnError, std::vector<Value>{account, 1000.0 + g + w * 0.01});
        });
}

// The linked file: the directories through the fixture library, the lines
// in bulk through plain SQLite.
std::string MakeLinkedFile(const std::string& folder, int warehouses, int items, int groups, int lines)
{
    genfix::LinkedSet set;
    set.year = 2024;
    // Warehouses count from 1 and groups from 0. The document lines below build their codes in the
    // same way, or they would name keys missing from the directories.
    for (int w = 1; w <= warehouses; ++w)
        set.warehouses.push_back({Two(w), "仓库" + std::to_string(w)});
    for (int g = 0; g < groups; ++g)
        set.items.push_back({Two(g), "类" + std::to_string(g)});
    // The group is the item number modulo the groups. The line loop repeats this rule to reach the
    // same code.
    for (int i = 0; i < items; ++i)
        set.items.push_back({ItemCode(i % groups, i), "存货" + std::to_string(i)});
    const std::string path = genfix::WriteLinkedFile(folder, set);
    sqlite3* db = OpenPlain(path);
    // One transaction for all lines; otherwise SQLite would commit each insert on its own, which
    // is far too slow for a million.
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(
              db,
              "INSERT INTO P3(Yw,GNo,Rn,PTT,TT,CER,CNo,KNo,MRY,FNO,F,Nu,My,Mym,MyPercent,Mys,Tax) "
              "VALUES('0',?,?,'01',?,'0001',?,?,'购进','01',1,1,?,0,0,0,13)",
              -1, &st, nullptr),
          db);
    // With 0 lines the loop is skipped and the file holds the directories only.
    for (int l = 0; l < lines; ++l) {
        char gno[16];
        std::snprintf(gno, sizeof gno, "%06d", l / 5 + 1);
        // The months take turns, so a comparison up to month 01 sums every twelfth line, 83,334 of
        // 1,000,000, and has to pass over the rest.
        const std::string tt = Two(1 + l % 12);
        const std::string cno = Two(1 + (l / 7) % warehouses);
        const int item = (l * 7) % items;
        const std::string kno = ItemCode(item % groups, item);
        // SQLite copies the bound texts here, so they need not outlive this pass of the loop.
        sqlite3_bind_text(st, 1, gno, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, l % 5 + 1);
        sqlite3_bind_text(st, 3, tt.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, cno.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, kno.c_str(), -1, SQLITE_TRANSIENT);
        // Amounts run from 100.00 to 100.96, so that the sums depend on which lines were taken and
        // not just on how many.
        sqlite3_bind_double(st, 6, 100.0 + (l % 97) * 0.01);
        Check(sqlite3_step(st), db);
        // A statement that has been stepped must be reset before it takes new values.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    return path;
}

// The totals cover all rows, while only the first eight are spelled out, which keeps the text
// short for 500 links. Those eight depend on the row order, so both sides must list the links in
// the same order.
std::string Described(const std::vector<CBalanceRow>& rows)
{
    std::string out;
    long long ledger = 0, linked = 0;
    for (const CBalanceRow& r : rows) {
        ledger += r.ledgerFen;
        linked += r.linkedFen;
    }
    out = std::to_string(rows.size()) + " rows, ledger " + std::to_string(ledger) + " linked " +
          std::to_string(linked) + ":";
    for (std::size_t i = 0; i < rows.size() && i < 8; ++i)
        out += " " + rows[i].account + "=" + std::to_string(rows[i].ledgerFen) + "/" +
               std::to_string(rows[i].linkedFen);
    return out;
}

// NULL becomes an empty text, which as a key of a link means that any warehouse or item fits.
std::string ColumnText(sqlite3_stmt* st, int c)
{
    const auto* t = sqlite3_column_text(st, c);
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

// The floor: the links, the ledger's and the linked sums by grouped plain
// queries, and each link's linked sum from the groups inside its keys.
std::string FloorCompare(const std::string& yearPath, const std::string& linkedPath)
{
    struct Link {
        std::string account, cno, kno;
    };
    std::vector<Link> links;
    std::map<std::string, long long> ledgerSums;
    sqlite3* year = OpenPlain(yearPath);
    sqlite3_stmt* st = nullptr;
    // The order by account fixes the order of the result rows.
    Check(sqlite3_prepare_v2(
              year,
              "SELECT trim(ZWNO),trim(FNO1),trim(FNO2) FROM PzMakerKno WHERE Fn=0 AND Rn=0 ORDER BY ZWNO", -1,
              &st, nullptr),
          year);
    while (sqlite3_step(st) == SQLITE_ROW)
        links.push_back({ColumnText(st, 0), ColumnText(st, 1), ColumnText(st, 2)});
    sqlite3_finalize(st);
    // Each amount is rounded to whole fen before it is summed, so 1003.02 enters as 100302 and no
    // fractions build up. Months are two-digit texts, which compare in the order of their numbers.
    Check(sqlite3_prepare_v2(
              year,
              "SELECT KNO,SUM(F*CAST(round(MY*100) AS INTEGER)) FROM P0 WHERE MK='4' AND TT<='01' "
              "GROUP BY KNO",
              -1, &st, nullptr),
          year);
    while (sqlite3_step(st) == SQLITE_ROW)
        ledgerSums[ColumnText(st, 0)] = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(year);

    struct Group {
        std::string cno, kno;
        long long fen;
    };
    std::vector<Group> groups;
    sqlite3* linked = OpenPlain(linkedPath);
    // The test for an empty TT is needed because an empty text sorts before 01 and would pass the
    // month limit.
    Check(sqlite3_prepare_v2(
              linked,
              "SELECT CNO,KNO,SUM(F*CAST(round(My*100) AS INTEGER)) FROM P3 WHERE TT<='01' AND TT<>'' "
              "GROUP BY CNO,KNO",
              -1, &st, nullptr),
          linked);
    while (sqlite3_step(st) == SQLITE_ROW)
        groups.push_back({ColumnText(st, 0), ColumnText(st, 1), sqlite3_column_int64(st, 2)});
    sqlite3_finalize(st);
    sqlite3_close(linked);

    std::vector<CBalanceRow> rows;
    for (const Link& l : links) {
        CBalanceRow r;
        r.account = l.account;
        // An account without ledger lines gets 0 here, as the map adds a missing key with that
        // value.
        r.ledgerFen = ledgerSums[l.account];
        // A group counts if the warehouse is equal and the item is the link's own or lies below
        // it. Link 07 takes 07-0057 but not 070-0001, since the character after the prefix must be
        // a dash. The length test comes first, so that this character exists.
        for (const Group& g : groups)
            if ((l.cno.empty() || g.cno == l.cno) &&
                (l.kno.empty() || g.kno == l.kno ||
                 (g.kno.size() > l.kno.size() && g.kno.compare(0, l.kno.size(), l.kno) == 0 &&
                  g.kno[l.kno.size()] == '-')))
                r.linkedFen += g.fen;
        rows.push_back(r);
    }
    return Described(rows);
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    QCoreApplication qapp(argc, argv);
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    std::vector<std::string> messages;
    // Messages are collected and answered with OK, so the run needs nobody at the screen and a
    // failed check can print the first text.
    vo::fw::ScopedMessageHandler handler{[&](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    }};
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "vorn-generator-setup-bench";
    // Clears what an earlier run left, such as one that ended early at the completeness check.
    std::filesystem::remove_all(root);

    // (a) completeness: 20 warehouses, 10,000 items in 50 groups, 1,000 links.
    std::filesystem::create_directories(root / "a");
    const std::string yearA = (root / "a" / "2024.YKD").string();
    MakeYearFile(yearA, 20, 50);
    // No document lines: the 200,000 key pairs come from the directories alone, 20 warehouses
    // times 10,000 items.
    const std::string linkedA = MakeLinkedFile((root / "a").string(), 20, 10000, 50, 0);
    std::vector<double> checks;
    bool complete = true;
    for (int round = 0; round < rounds; ++round) {
        // Opened before the clock starts, so only the check itself is timed, unlike in the
        // comparison below.
        benchgen::GeneratorFiles files(yearA, linkedA);
        messages.clear();
        const auto start = std::chrono::steady_clock::now();
        // The call stands before the &&, so the check runs in each round even after an earlier one
        // failed.
        complete = files.generator.CheckCompleteness(0, 0, *files.linked) && complete;
        checks.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Times of a check that found gaps would say nothing about the goal, so the program ends here
    // with an error.
    if (!complete) {
        std::fprintf(stderr, "the links were not found complete: %s\n",
                     messages.empty() ? "" : messages[0].c_str());
        return 1;
    }

    // (b) comparison: 10 warehouses x 50 groups = 500 links, 1,000,000 lines.
    std::filesystem::create_directories(root / "b");
    const std::string yearB = (root / "b" / "2024.YKD").string();
    MakeYearFile(yearB, 10, 50);
    const std::string linkedB = MakeLinkedFile((root / "b").string(), 10, 1000, 50, 1000000);
    vo::bench::PairedCase compare;
    compare.name = "balance comparison";
    compare.rounds = rounds;
    compare.goal = 2.0;
    compare.ours = [&] {
        // Both sides open the year file and the linked file inside the timer.
        benchgen::GeneratorFiles files(yearB, linkedB);
        // Kind 0, link type 0 and month 1 are the same choice that the floor's statements have
        // written in as Fn=0, Rn=0 and 01. Change both together.
        return Described(BuildBalanceRows(files.generator, 0, 0, 1, *files.linked));
    };
    compare.floor = [&] { return FloorCompare(yearB, linkedB); };
    const vo::bench::PairedFigures figures = vo::bench::RunPaired(compare);

    std::printf("\nlink completeness, 20 warehouses x 10,000 items, 1,000 links: median %.3f s, min %.3f s "
                "(%d rounds)\n",
                vo::bench::Median(checks), *std::min_element(checks.begin(), checks.end()), rounds);
    for (const std::string& line : vo::bench::SummaryLines())
        std::printf("  %.400s\n", line.c_str());
    // The verdict rests on the median, so a single slow round does not decide it; the minimum is
    // only printed.
    std::printf("\n  completeness under 2 s: %s\n", vo::bench::Verdict(vo::bench::Median(checks) < 2.0));
    std::printf("  balance comparison within 2x of the floor: %s (ratio %.2f)\n",
                vo::bench::Verdict(figures.ratioMedian <= 2.0), figures.ratioMedian);
    std::filesystem::remove_all(root);
    return vo::bench::ExitStatus();
}
