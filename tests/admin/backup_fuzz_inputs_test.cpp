// Backup sets kept under tests/fuzz/backup (the fuzzer's seeds and what it
// found): each is rebuilt into a small year-file schema as the fuzz target
// does it and ends either rebuilt or refused with the old rows as they were.

#include "fuzz/backuprebuild.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using vo::db::Database;

namespace {

struct Rebuilt {
    bool rebuilt = false;
    std::string rows; // P0 after the run, one "KNO|F|MY|MRY" a line
};

// Rebuilds the year file 2005.ykd, holding one row of its own, from the set.
Rebuilt RebuildFrom(const vo::test::TempDir& dir, const std::string& bytes)
{
    const std::string set = dir.file("2005_ykd.bak"), target = dir.file("2005.ykd");
    std::ofstream(set, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const backuprebuild::Outcome run = backuprebuild::RebuildFrom(set, target);
    Rebuilt out;
    out.rebuilt = run.rebuilt;
    EXPECT_TRUE(!out.rebuilt || run.closed);
    auto again = Database::Open(target);
    for (auto rs = again->Query("SELECT KNO,F,MY,MRY FROM P0 ORDER BY KNO"); !rs.IsEOF(); rs.MoveNext())
        out.rows += rs.GetText(0) + "|" + rs.GetText(1) + "|" + rs.GetText(2) + "|" + rs.GetText(3) + "\n";
    return out;
}

} // namespace

TEST(BackupFuzzInputs, EveryKeptSetIsRebuiltOrRefusedWithTheOldRowsKept)
{
    const vo::fw::ScopedMessageHandler answers{[](const QString&, int) { return vo::fw::msg::IdYes; }};
    int files = 0;
    for (const auto& entry : fs::directory_iterator(vo::test::FuzzInputs("backup"))) {
        ++files;
        const vo::test::TempDir dir;
        const std::string name = entry.path().filename().string();
        const Rebuilt r = RebuildFrom(dir, vo::test::ReadFuzzInput("backup", name));
        if (!r.rebuilt) {
            EXPECT_EQ(r.rows, "1001|1|5.5|旧\n") << name;
        }
        // Nothing is left beside the year file and the set.
        EXPECT_EQ(vo::test::FileNames(dir.path()), (std::vector<std::string>{"2005.ykd", "2005_ykd.bak"}))
            << name;
    }
    EXPECT_GE(files, 1);
}

TEST(BackupFuzzInputs, TheSeedSetComesBackWithItsRows)
{
    const vo::fw::ScopedMessageHandler answers{[](const QString&, int) { return vo::fw::msg::IdYes; }};
    const vo::test::TempDir dir;
    const Rebuilt r = RebuildFrom(dir, vo::test::ReadFuzzInput("backup", "year_set.bak"));
    EXPECT_TRUE(r.rebuilt);
    // Its texts are GBK in the set ("€" is one byte there).
    EXPECT_EQ(r.rows, "1001|1|100.25|单价€5\n1002-1|-1|-100.25|收款\n");
}
