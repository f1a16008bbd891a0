// Where a file is put in place: the name followed once and judged, the file
// renamed onto exactly that, temporary names that fit beside any name, and
// the pieces a cut-off write left removed at the next write of the name.

#include "platform/db/safefile.h"
#include "platform/db/database.h"
#include "platform/db/pagescreen.h"

#include "bytelock.h"
#include "namechange.h"
#include "otheruser.h"
#include "ownfiles.h"
#include "testutil.h"
#include "unwritablenames.h"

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
std::error_code WriteThrough(const std::string& name, const std::string& bytes,
                             vo::db::Placement placement = vo::db::Placement::Replace)
{
    const std::string staged = vo::db::TemporarySibling(vo::db::RealFilePath(name), vo::db::tmptag::kPart);
    vo::db::HeldFile held = vo::db::HeldFile::CreateNew(staged);
    Write(held.DescriptorPath(), bytes);
    const std::error_code ec = vo::db::PutInPlace(held.Descriptor(), staged, name, placement);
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

// Another user who may write the folder swaps the staged file for a link to
// a file of the writer's own before it is put in place: nothing but the file
// written is given a mode, an owner or a place, and the writer is told.
TEST_F(SafeFile, AStagedNameSwappedForALinkGivesTheLinkedFileNothing)
{
    using Swap = vo::test::StagedSwappedAtPlacement;
    using vo::db::Placement;
    fs::create_directory(dir.file("private"));
    const std::string victim = dir.file("private/年报.LNR");
    Write(victim, "protected report");
    ::chmod(victim.c_str(), 0600);
    struct stat before {};
    ASSERT_EQ(::stat(victim.c_str(), &before), 0);
    const std::string target = dir.file("r.pdf");
    for (const Swap::Kind kind : {Swap::SymbolicLink, Swap::HardLink})
        for (const Placement placement : {Placement::Replace, Placement::Overwrite, Placement::NewOnly}) {
            SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(static_cast<int>(placement)));
            fs::remove(target);
            if (placement != Placement::NewOnly) {
                // Another user's old file of everyone's mode, as in a shared folder.
                Write(target, "old");
                ::chmod(target.c_str(), 0666);
                if (::geteuid() == 0) {
                    ASSERT_EQ(::chown(target.c_str(), 4242, 4242), 0);
                }
            }
            Swap swap(victim, kind);
            const std::error_code ec = WriteThrough(target, "written", placement);
            EXPECT_EQ(swap.Swaps(), 1);
            EXPECT_EQ(ec, vo::db::StagedMovedError()) << ec.message();
            struct stat after {};
            ASSERT_EQ(::stat(victim.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_EQ(Read(victim), "protected report");
            if (placement == Placement::NewOnly) {
                EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
            } else {
                EXPECT_EQ(Read(target), "old");
            }
        }
}

// What no writer of a file the user names may write, whatever module is
// loaded: the files the program keeps for itself, by every name of them,
// and names that cannot be a file, each refused with why.
TEST_F(SafeFile, AWriterOfANamedFileIsToldWhatTheFileIsAndRefused)
{
    vo::test::OwnFiles own(dir.path() / "青禾商贸");
    const std::string year = own.YearFile();
    struct Case {
        std::string path, refusal;
    } cases[] = {
        {year, "“" + year + "”是年度文件，不能覆盖！"},
        {dir.file("青禾商贸/链接.txt"), "“" + dir.file("青禾商贸/链接.txt") + "”是年度文件，不能覆盖！"},
        {dir.file("青禾商贸/硬链接.txt"),
         "“" + dir.file("青禾商贸/硬链接.txt") + "”是数据库文件，不能覆盖！"},
        {dir.file("青禾商贸/2025.ykd"), "“" + dir.file("青禾商贸/2025.ykd") + "”是年度文件，不能覆盖！"},
        {dir.file("青禾商贸/vorn.PST"), "“" + dir.file("青禾商贸/vorn.PST") + "”是设置数据库，不能覆盖！"},
        {dir.file("青禾商贸/2026_ykd.vlg"),
         "“" + dir.file("青禾商贸/2026_ykd.vlg") + "”是日志文件，不能覆盖！"},
        {year + ".lck", "“" + year + ".lck”是年度文件“" + year + "”的锁文件，不能覆盖！"},
        {year + "-journal", "“" + year + "-journal”是年度文件“" + year + "”的回滚日志，不能覆盖！"},
        {year + ".bak", "“" + year + ".bak”是年度文件“" + year + "”卸出的备份件，不能覆盖！"},
        // Not the program's: written as the user asks.
        {dir.file("青禾商贸/2026.ykd.txt"), ""},
        {dir.file("别处.bak"), ""},
        {dir.file("新.pdf"), ""},
        {report, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(vo::db::ForeignWriteRefusal(c.path), c.refusal);
    }
    EXPECT_TRUE(own.Unchanged());

    const std::string longName = dir.file(std::string(258, 'a') + ".pdf");
    const Case names[] = {
        {dir.file("无此文件夹/a.pdf"), "“" + dir.file("无此文件夹") + "”不存在！"},
        {dir.file("out.pdf/"), "“" + dir.file("out.pdf/") + "”是文件夹名，不是文件名！"},
        {dir.file("青禾商贸"), "“" + dir.file("青禾商贸") + "”是文件夹名，不是文件名！"},
        {longName, "文件名“" + longName + "”太长，系统不能建立此文件！"},
        {dir.file("年报.LNR/a.pdf"), "“" + report + "”不是文件夹！"},
        {dir.file(std::string(255 - 4, 'b') + ".pdf"), ""},
        {dir.file("新.pdf"), ""},
        {"相对.pdf", ""},
    };
    for (const Case& c : names) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(vo::db::UnwritableNameRefusal(c.path), c.refusal);
    }
}

// A pipe, a socket or a device is no file a writer may put one in place
// of, nor is a looping link; "x/" is never the file x, and an empty or a
// far too long name is none. Each is refused saying what it is, and so is
// a loop among the folders of a name; a link to a regular file is written.
TEST_F(SafeFile, ANameThatIsNoFileOfItsOwnIsRefusedSayingWhatItIs)
{
    const vo::test::UnwritableNames names(dir.path() / "nodes");
    for (const auto& c : names.Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vo::db::UnwritableNameRefusal(c.name), c.told);
    }
    EXPECT_TRUE(names.Unchanged());
    fs::create_symlink("圈", dir.file("圈"));
    fs::create_symlink(report, dir.file("到年报.pdf"));
    const std::string deep = dir.file("深") + std::string(4200, '/') + "a.pdf";
    struct Case {
        std::string name, told;
    } more[] = {
        {dir.file("圈/a.pdf"), "“" + dir.file("圈") + "”是循环的符号链接，不是文件夹！"},
        {deep, "文件名“" + deep + "”太长，系统不能建立此文件！"},
        {dir.file("到年报.pdf"), ""},
    };
    for (const Case& c : more) {
        SCOPED_TRACE(c.name.substr(0, 200));
        EXPECT_EQ(vo::db::UnwritableNameRefusal(c.name), c.told);
    }
}

// A name holding bytes that are no UTF-8, in the file's name or its
// folder's, or U+FFFD, which stands for such bytes in a name Qt read, is no
// text: written, it would be another file than the one named and shown. It
// is refused before its folder is looked at, also when a file of those
// bytes is there, and shown with U+FFFD for each byte; a name of text is not.
TEST_F(SafeFile, ANameHoldingBytesThatAreNoTextIsRefusedSayingSo)
{
    std::ofstream(dir.file("\xFF\xFE\x80名.pdf")) << "an older pdf";
    fs::create_directory(dir.file("\xFF夹"));
    const auto told = [](const std::string& shown) {
        return "文件名“" + shown + "”含有不是文字的字节，不能写入！";
    };
    struct Case {
        std::string name, told;
    } cases[] = {
        {dir.file("\xFF\xFE\x80名.pdf"), told(dir.file("\uFFFD\uFFFD\uFFFD名.pdf"))},
        {dir.file("\uFFFD\uFFFD\uFFFD名.pdf"), told(dir.file("\uFFFD\uFFFD\uFFFD名.pdf"))},
        {dir.file("\xFF夹/a.pdf"), told(dir.file("\uFFFD夹/a.pdf"))},
        {dir.file("无此\xFF/a.pdf"), told(dir.file("无此\uFFFD/a.pdf"))},
        // A character cut short, an overlong "/" and a surrogate.
        {dir.file("\xE5\x90.pdf"), told(dir.file("\uFFFD\uFFFD.pdf"))},
        {dir.file("a\xC0\xAF.pdf"), told(dir.file("a\uFFFD\uFFFD.pdf"))},
        {dir.file("\xED\xA0\x80.pdf"), told(dir.file("\uFFFD\uFFFD\uFFFD.pdf"))},
        {dir.file("名.pdf"), ""},
        {dir.file("𠀀.pdf"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        EXPECT_EQ(vo::db::UnwritableNameRefusal(c.name), c.told);
        EXPECT_EQ(vo::db::NoTextNameRefusal(c.name), c.told);
    }
    EXPECT_EQ(vo::db::NoTextNameRefusal(dir.file("无此文件夹/a.pdf")), "");
}

// The last look before a file is put in place: whatever lies at the name by
// then that is no regular file (a pipe or a folder laid there meanwhile) is
// left as it is, and a name ending in "/" replaces no file.
TEST_F(SafeFile, NothingIsPutInPlaceOverWhatIsNoFileOrUnderAFoldersName)
{
    Write(dir.file("old.bak"), "old");
    for (const std::string& name : {dir.file("pipe.bak"), dir.file("folder.bak"), dir.file("old.bak/")}) {
        SCOPED_TRACE(name);
        const std::string real = vo::db::RealFilePath(name);
        const std::string staged = vo::db::TemporarySibling(real, vo::db::tmptag::kPart);
        vo::db::HeldFile held = vo::db::HeldFile::CreateNew(staged);
        Write(held.DescriptorPath(), "written");
        // Laid after the name was judged and the file written beside it.
        if (name.ends_with("pipe.bak"))
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
        else if (name.ends_with("folder.bak"))
            fs::create_directory(name);
        EXPECT_TRUE(vo::db::PutInPlace(held.Descriptor(), staged, name, vo::db::Placement::Replace));
        fs::remove(staged);
    }
    EXPECT_TRUE(fs::is_fifo(dir.file("pipe.bak")));
    EXPECT_TRUE(fs::is_directory(dir.file("folder.bak")));
    EXPECT_EQ(Read(dir.file("old.bak")), "old");
}

// In a folder that two users may write (no sticky bit), another user's
// files are the program's own files too, though this user cannot read
// them: a year file (private, as the program makes every file) cannot be
// told by its header, so what this user cannot read is refused saying so,
// and its lock file, log and unloaded set are told by their names beside
// it. Judged by a child process running as the other user.
TEST_F(SafeFile, AnotherUsersFilesThatCannotBeReadAreRefusedSayingWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    constexpr uid_t kX = 4301, kY = 4302;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
    const std::string shared = dir.file("共用");
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const std::string year = shared + "/2026.ykd";
    vo::db::Database::Create(year)->Execute("CREATE TABLE T (A INTEGER)");
    Write(year + ".lck", "4242\nvorn\nvm\n");
    Write(shared + "/2026_ykd.vlg", "log");
    Write(year + ".bak", "set");
    Write(shared + "/别人的.txt", "private");
    Write(shared + "/公开.txt", "public");
    for (const char* name :
         {"2026.ykd", "2026.ykd.lck", "2026_ykd.vlg", "2026.ykd.bak", "别人的.txt", "公开.txt"}) {
        const std::string path = shared + "/" + name;
        ASSERT_EQ(::chown(path.c_str(), kY, kY), 0);
        ASSERT_EQ(::chmod(path.c_str(), std::string(name) == "公开.txt" ? 0644 : 0600), 0);
    }
    // The lock file readable: told by its name beside the year file all the same.
    ASSERT_EQ(::chmod((year + ".lck").c_str(), 0644), 0);
    struct Case {
        std::string path, told;
    } cases[] = {
        {year, "“" + year + "”不能读取，无法判断是什么文件，不能覆盖！"},
        {year + ".lck", "“" + year + ".lck”是年度文件“" + year + "”的锁文件，不能覆盖！"},
        {shared + "/2026_ykd.vlg",
         "“" + shared + "/2026_ykd.vlg”是年度文件“" + year + "”的日志文件，不能覆盖！"},
        {year + ".bak", "“" + year + ".bak”是年度文件“" + year + "”卸出的备份件，不能覆盖！"},
        {shared + "/别人的.txt", "“" + shared + "/别人的.txt”不能读取，无法判断是什么文件，不能覆盖！"},
        {shared + "/公开.txt", ""},
        {shared + "/新.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto told = vo::test::RunAsUser(kX, [&] { return vo::db::ForeignWriteRefusal(c.path); });
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(*told, c.told);
    }
}

// Every look into a file open in the engine (whether it is ours, a screen
// of its pages) gives its descriptor back through one that waits for the
// file: however many there were, the process keeps a few descriptors and
// the year file's own connection still makes its journal and writes.
TEST_F(SafeFile, LookingIntoAnOpenYearFileKeepsAFewDescriptors)
{
    const auto count = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const std::string year = dir.file("2005.ykd");
    vo::db::Database::Create(year).reset();
    auto db = vo::db::Database::Open(year);
    db->Execute("Create Table Probe(x Long)");
    const auto before = count();
    for (int i = 1; i <= 2000; ++i) {
        vo::db::Database::Open(year, vo::db::OpenMode::ReadOnly).reset();
        if (i % 100 == 0) {
            ASSERT_LE(count(), before + 3) << i << " opens";
        }
    }
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(vo::db::ScreenPages(year), "");
    EXPECT_LE(count(), before + 3);
    vo::db::Transaction tx(*db);
    db->Execute("Insert Into Probe Values(1)");
    tx.Commit();
    EXPECT_EQ(db->Query("Select Count(*) From Probe").GetLong(0), 1);
}
