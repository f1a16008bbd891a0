// The document picker's list filled headless: a linked data set of 10,000
// purchase documents with 10 note columns (made with the fixture library),
// all listed with every filter empty, from the head statement to the cell
// texts of each row. Against the plain floor: one prepared SQLite statement
// reading the same columns into the same cells. Goals: under 0.5 s and
// within 3x of the floor.
//
//   bench_generator_picker_bench [documents] [rounds]

#include "bench/bookyear.h"
#include "bench/paired.h"
#include "generator/sourcelists.h"
#include "platform/db/database.h"
#include "tools/linkedfixture.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using benchbooks::Check;
using benchbooks::OpenPlain;

// The floor's column list and row width and the fixture's note counts and captions all follow this
// number. With 10 notes a floor row has 6 + 10 = 16 cells.
constexpr int kNotes = 10;

// Boils a list down to one short text, so that the two sides can be compared without holding
// 160,000 cells side by side. The byte total reacts to a lost or untrimmed text, the last row to a
// different order at the end. A row must have at least one cell; an empty list is allowed.
std::string Described(const std::vector<std::vector<std::string>>& rows)
{
    std::size_t cells = 0, bytes = 0;
    for (const auto& r : rows)
        for (const std::string& c : r) {
            ++cells;
            bytes += c.size();
        }
    return std::to_string(rows.size()) + " rows, " + std::to_string(cells) + " cells, " +
           std::to_string(bytes) + " bytes, last " +
           (rows.empty() ? std::string() : rows.back().front() + "/" + rows.back().back());
}

// NULL becomes an empty text, and trailing blanks are cut so that padding in a column does not
// count as cell text.
std::string ColumnText(sqlite3_stmt* st, int c)
{
    const auto* t = sqlite3_column_text(st, c);
    std::string s = t ? reinterpret_cast<const char*>(t) : std::string();
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string Floor(const std::string& path)
{
    sqlite3* db = OpenPlain(path);
    sqlite3_stmt* st = nullptr;
    // The cells below are read by position: 0 to 6 are these columns, the notes start at 7.
    std::string sql = "Select GNo,PT,FNo,Op0,Op1,TT,Cer";
    for (int i = 0; i < kNotes; ++i)
        sql += ",Nt" + std::to_string(i);
    Check(sqlite3_prepare_v2(db, (sql + " From GdDir Where Yw='0' Order By GNo").c_str(), -1, &st, nullptr),
          db);
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> r;
        // Seven columns make six cells, because TT and Cer share one.
        r.reserve(6 + kNotes);
        r.push_back(ColumnText(st, 0));
        const std::string pt = ColumnText(st, 1);
        // A date such as 20240110 becomes 2024_01_10. Texts of six characters or fewer stay as
        // they are, which also keeps substr within the text.
        r.push_back(pt.size() > 6 ? pt.substr(0, 4) + "_" + pt.substr(4, 2) + "_" + pt.substr(6) : pt);
        r.push_back(ColumnText(st, 2));
        r.push_back(ColumnText(st, 3));
        r.push_back(ColumnText(st, 4));
        const std::string tt = ColumnText(st, 5);
        // TT 01 and Cer 0001 give 01_0001. An empty TT leaves the cell empty, whatever Cer holds.
        r.push_back(tt.empty() ? std::string() : tt + "_" + ColumnText(st, 6));
        for (int i = 0; i < kNotes; ++i)
            r.push_back(ColumnText(st, 7 + i));
        rows.push_back(std::move(r));
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return Described(rows);
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    QCoreApplication qapp(argc, argv);
    // An argument that is no number reads as 0 and is raised to the minimum.
    const int documents = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "vorn-generator-picker-bench";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);

    // One line per document is enough, since the list shows heads only.
    genfix::LinkedSet set = genfix::BulkPurchases(2024, documents, 1, 100, 2);
    set.noteCounts = {{40, kNotes}};
    std::vector<std::string> captions;
    for (int i = 0; i < kNotes; ++i)
        captions.push_back("备注" + std::to_string(i + 1));
    set.captions = {{40, captions}};
    for (std::size_t d = 0; d < set.docs.size(); ++d) {
        for (int i = 0; i < kNotes; ++i)
            set.docs[d].notes.push_back("合同" + std::to_string(d) + "-" + std::to_string(i));
        // Documents 0, 3, 6 and so on carry a voucher, so the list has both filled and empty
        // voucher cells.
        if (d % 3 == 0) {
            set.docs[d].tt = "01";
            set.docs[d].cer = "0001";
        }
    }
    const std::string path = genfix::WriteLinkedFile(root.string(), set);

    vo::bench::PairedCase fill;
    fill.name = "document picker list, " + std::to_string(documents) + " documents x 10 notes";
    fill.rounds = rounds;
    fill.goal = 3.0;
    fill.ours = [&] {
        auto linked = vo::db::Database::Open(path, vo::db::OpenMode::ReadOnly);
        CGoodsDocList list(0);
        // The columns are built before the fill and inside the timer, as the floor also puts its
        // column list together there.
        list.BuildColumns(*linked);
        list.Fill({"", "", "", "", "", "0", "0"}, nullptr, *linked);
        return Described(list.rows);
    };
    fill.floor = [&] { return Floor(path); };
    const vo::bench::PairedFigures figures = vo::bench::RunPaired(fill);
    for (const std::string& line : vo::bench::SummaryLines())
        std::printf("  %.400s\n", line.c_str());
    std::printf("\n  document picker list under 0.5 s: %s (median %.3f s)\n",
                vo::bench::Verdict(figures.oursMedian < 0.5), figures.oursMedian);
    std::filesystem::remove_all(root);
    return vo::bench::ExitStatus();
}
