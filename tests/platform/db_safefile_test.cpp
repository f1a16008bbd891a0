// Where a file is put in place: the name followed once and judged, the file
// renamed onto exactly that, temporary names that fit beside any name, and
// the pieces a cut-off write left removed at the next write of the name.

#include "platform/db/safefile.h"
#include "platform/db/database.h"
#include "platform/db/pagescreen.h"

#include "bytelock.h"
#include "namechange.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Writes `bytes` beside `name` as every writer does and puts it in place.
std::error_code WriteThrough(const std::string& name, const std::string& bytes)
{
    const std::string staged = vo::db::TemporarySibling(vo::db::RealFilePath(name), vo::db::tmptag::kPart);
    Write(staged, bytes);
    const std::error_code ec = vo::db::PutInPlace(staged, name, vo::db::Placement::Replace);
    if (ec)
        fs::remove(staged);
    return ec;
}

struct SafeFile : ::testing::Test {
    vo::test::TempDir dir;
    std::string report = dir.file("年报.LNR");
    void SetUp() override { Write(report, "protected report"); }
};

TEST_F(SafeFile, ANameChangedBetweenCheckAndPlacementLeavesWhatItNowLeadsToAlone)
{
    // A new name, an old file and a link to a harmless file, each turned into
    // a link to the report after the writer judged and wrote beside it.
    Write(dir.file("old.bak"), "old");
    Write(dir.file("other.pdf"), "other");
    fs::create_symlink(dir.file("other.pdf"), dir.file("via.pdf"));
    for (const char* name : {"新.LNR", "old.bak", "via.pdf"}) {
        SCOPED_TRACE(name);
        vo::test::NameSwappedAtPlacement swap(report);
        const std::error_code ec = WriteThrough(dir.file(name), "written");
        EXPECT_EQ(swap.Swaps(), 1);
        EXPECT_TRUE(vo::db::IsNameMovedError(ec)) << ec.message();
        EXPECT_EQ(Read(report), "protected report");
    }
    EXPECT_EQ(Read(dir.file("other.pdf")), "other");
    // Nothing of the writes stays beside the names.
    for (const std::string& name : vo::test::FileNames(dir.path()))
        EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
}

TEST_F(SafeFile, ANameStillLeadingWhereItLedIsPutInPlaceThere)
{
    fs::create_symlink("年报.LNR", dir.file("link.LNR"));
    fs::create_directory(dir.file("real"));
    fs::create_directory_symlink(dir.file("real"), dir.file("folder"));
    struct Case {
        std::string name, lands;
    } cases[] = {
        {dir.file("link.LNR"), report},                        // the real file, the link stays
        {dir.file("folder/new.pdf"), dir.file("real/new.pdf")}, // through a folder link
        {dir.file("./sub/../plain.txt"), dir.file("plain.txt")},
    };
    fs::create_directory(dir.file("sub"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(WriteThrough(c.name, "new bytes"));
        EXPECT_EQ(Read(c.lands), "new bytes");
    }
    EXPECT_TRUE(fs::is_symlink(dir.file("link.LNR")));
    // A last link leading to no file is the name replaced, not the file made
    // where it points.
    fs::create_symlink(dir.file("nowhere/x.pdf"), dir.file("dangling.pdf"));
    ASSERT_FALSE(WriteThrough(dir.file("dangling.pdf"), "pdf"));
    EXPECT_FALSE(fs::is_symlink(dir.file("dangling.pdf")));
    EXPECT_EQ(Read(dir.file("dangling.pdf")), "pdf");
}

TEST_F(SafeFile, ALinkInAStickyOpenFolderIsFollowedOnlyForItsOwnerOrTheFolders)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to lay another user's link";
    const std::string open = dir.file("shared");
    fs::create_directory(open);
    ASSERT_EQ(::chmod(open.c_str(), 01777), 0);
    ASSERT_EQ(::chown(open.c_str(), 4001, 4001), 0);
    const std::string link = open + "/r.pdf";
    fs::create_symlink(report, link);
    struct Case {
        uid_t linkOwner;
        bool followed;
    } cases[] = {{4002, false}, {4001, true}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linkOwner);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        std::string resolved;
        const std::error_code ec = vo::db::ResolveFilePath(link, resolved);
        if (c.followed) {
            EXPECT_FALSE(ec);
            EXPECT_EQ(resolved, fs::canonical(report).string());
        } else {
            EXPECT_EQ(ec, std::errc::permission_denied);
            EXPECT_TRUE(WriteThrough(link, "pdf"));
            EXPECT_EQ(Read(report), "protected report");
        }
    }
}

TEST_F(SafeFile, ALongNameGetsASiblingThatFitsAndIsWritten)
{
    // 80 Chinese characters and ".pdf": 244 bytes, and 250 bytes.
    std::string chinese;
    for (int i = 0; i < 80; ++i)
        chinese += "报";
    for (const std::string& name : {chinese + ".pdf", chinese + "123456.pdf", std::string(255, 'a')}) {
        SCOPED_TRACE(name.size());
        const std::string path = dir.file(name);
        const std::string staged = vo::db::TemporarySibling(path, vo::db::tmptag::kPart);
        EXPECT_LE(fs::path(staged).filename().string().size(), 255u);
        EXPECT_TRUE(vo::db::IsTemporarySiblingOf(staged, path));
        ASSERT_FALSE(WriteThrough(path, "pages"));
        EXPECT_EQ(Read(path), "pages");
    }
    // Two long names cut alike keep apart.
    const std::string a = dir.file(std::string(250, 'b') + "1.pdf"), b = dir.file(std::string(250, 'b') + "2.pdf");
    EXPECT_FALSE(vo::db::IsTemporarySiblingOf(vo::db::TemporarySibling(a, vo::db::tmptag::kPart), b));
    EXPECT_LE(fs::path(vo::db::SiblingPath(a, ".saving")).filename().string().size(), 255u);
}

TEST_F(SafeFile, APartACutOffWriteLeftGoesAtTheNextWriteOfTheName)
{
    const std::string name = dir.file("r.pdf");
    const std::string left = vo::db::TemporarySibling(name, vo::db::tmptag::kPart);
    Write(left, "half a pdf");
    const std::string busy = vo::db::TemporarySibling(name, vo::db::tmptag::kPart);
    Write(busy, "being written");
    const int held = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    Write(dir.file("r.pdf.part-notours"), "kept");
    ASSERT_FALSE(WriteThrough(name, "whole"));
    ::close(held);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(busy)); // another writer's, still at work
    EXPECT_TRUE(fs::exists(dir.file("r.pdf.part-notours")));
    EXPECT_EQ(Read(name), "whole");
}

} // namespace

// Closing any descriptor of a file drops every classic lock this process
// holds on it, the engine's among them, and another program could then
// write the year file under a transaction or a backup's read: asking
// whether it is in use or ours, and screening its pages, leave them.
TEST_F(SafeFile, AskingAboutAFileOpenInTheEngineLeavesItsLocksInPlace)
{
    using vo::test::ByteLocked;
    const std::string year = dir.file("2005.ykd");
    vo::db::Database::Create(year).reset();
    auto db = vo::db::Database::Open(year);
    db->Execute("Create Table Probe(x Long)");
    {
        vo::db::Transaction tx(*db);
        db->Execute("Insert Into Probe Values(1)");
        ASSERT_TRUE(ByteLocked(year, vo::test::kEngineReservedByte));
        EXPECT_TRUE(vo::db::IsFileInUse(year));
        EXPECT_TRUE(vo::db::Database::IsOurFile(year));
        EXPECT_TRUE(ByteLocked(year, vo::test::kEngineReservedByte));
        tx.Commit();
    }
    {
        vo::db::Transaction tx(*db);
        EXPECT_EQ(db->Query("Select Count(*) From Probe").GetLong(0), 1);
        ASSERT_TRUE(ByteLocked(year, vo::test::kEngineSharedBytes, vo::test::kEngineSharedCount));
        EXPECT_EQ(vo::db::ScreenPages(year), "");
        EXPECT_TRUE(ByteLocked(year, vo::test::kEngineSharedBytes, vo::test::kEngineSharedCount));
        tx.Commit();
    }
    db.reset();
    EXPECT_FALSE(ByteLocked(year, vo::test::kEngineSharedBytes, vo::test::kEngineSharedCount));
    EXPECT_FALSE(vo::db::IsFileInUse(year));
}

// A descriptor closed keeping the locks waits only while its file is open
// elsewhere in the process, and not for a descriptor that holds
// open-file-description locks alone (the year file's hold), which no other
// close drops.
TEST_F(SafeFile, ADescriptorWaitsOnlyWhileAnotherCouldLoseItsLocks)
{
    const std::string file = dir.file("2005.ykd");
    Write(file, "year");
    auto open = [&] { return ::open(file.c_str(), O_RDONLY | O_CLOEXEC); };
    auto isOpen = [](int fd) { return ::fcntl(fd, F_GETFD) != -1; };
    const int engine = open();
    const int asked = open();
    ASSERT_GE(asked, 0);
    vo::db::CloseKeepingLocks(asked);
    EXPECT_TRUE(isOpen(asked));
    vo::db::CloseKeepingLocks(-1, {engine});
    EXPECT_FALSE(isOpen(asked));

    const int again = open();
    vo::db::CloseKeepingLocks(again);
    EXPECT_TRUE(isOpen(again));
    ::close(engine);
    vo::db::CloseKeepingLocks(-1);
    EXPECT_FALSE(isOpen(again));
}
