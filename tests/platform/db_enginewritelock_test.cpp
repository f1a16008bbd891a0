// The engine's write lock held across a replacement, and the journal a
// file is kept in: a file another program left in the engine's write-ahead
// log is returned to the rollback journal where this program opens it and
// before the lock is taken, so that a writer waiting on the lock is told the
// file moved rather than committing into a log that would lie beside the new
// file and be read over it.

#include "platform/db/database.h"
#include "platform/db/enginewritelock.h"
#include "platform/db/safefile.h"

#include "childprocess.h"
#include "enginewriter.h"
#include "otheruser.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// One of this program's files with a table of voucher lines, `lines` of them.
std::string MakeFile(const vo::test::TempDir& dir, const std::string& name, int lines)
{
    const std::string path = dir.file(name);
    vo::db::Database::Create(path, "")->Close();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE P0(NO INTEGER PRIMARY KEY, KNO TEXT, MY REAL, ZY TEXT)", nullptr, nullptr,
                 nullptr);
    for (int no = 1; no <= lines; ++no)
        sqlite3_exec(db, ("INSERT INTO P0 VALUES(" + std::to_string(no) + ",'1001',1,'x')").c_str(), nullptr,
                     nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

long long Lines(const std::string& path, const std::string& where = "1")
{
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    long long n = -1;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM P0 WHERE " + where).c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The header's write version: 3 while the file is marked as replaced.
int WriteVersion(const std::string& path)
{
    const std::string head = vo::db::ReadFileHead(path, 20);
    return head.size() == 20 ? static_cast<unsigned char>(head[18]) : -1;
}

} // namespace

// A program that keeps the file open in the log keeps the lock from being
// taken; once it is gone the lock returns the file to the rollback journal,
// the log's lines written into it.
TEST(EngineWriteLock, AFileInTheWriteAheadLogIsReturnedBeforeTheLockIsTaken)
{
    vo::test::TempDir dir;
    const std::string path = MakeFile(dir, "2008.ykd", 10);
    ASSERT_TRUE(vo::test::KeepInWriteAheadLog(path));
    EXPECT_TRUE(vo::db::InWriteAheadLog(path));

    vo::test::Child keeper([&path](vo::test::Child& child) {
        sqlite3* db = vo::test::OpenThroughEngine(path, 0, vo::test::Journal::WriteAheadLog);
        const bool stored = vo::test::StoreLine(db, 11);
        child.Report(stored ? "open" : "failed");
        child.WaitForGo();
        sqlite3_close_v2(db);
        return 0;
    });
    keeper.Go();
    ASSERT_EQ(keeper.NextReport(), "open");
    {
        const vo::db::EngineWriteLock kept(path);
        EXPECT_TRUE(kept.KeptInLog());
        EXPECT_FALSE(kept.Held());
    }
    EXPECT_EQ(vo::db::ReturnToRollbackJournal(path), vo::db::LogReturn::Kept);
    // Its line lies in the log, which another process still reads.
    keeper.Go();
    EXPECT_EQ(keeper.Wait(), 0);

    vo::test::KeepInWriteAheadLog(path);
    {
        const vo::db::EngineWriteLock lock(path);
        ASSERT_TRUE(lock.Held());
        EXPECT_TRUE(lock.ReturnedFromLog());
        EXPECT_FALSE(vo::db::InWriteAheadLog(path));
        EXPECT_FALSE(fs::exists(path + "-wal"));
        EXPECT_FALSE(fs::exists(path + "-shm"));
    }
    EXPECT_EQ(Lines(path), 11);
}

// A writer that opened the file while the lock was held, waiting for it,
// and stores after the file was replaced by a rename is refused by the
// engine, whatever journal it keeps: the write-ahead log, in which the lock
// was taken after the file was returned from it, or a rollback journal in
// a file, in memory or none, in which the engine does not look whether the
// file moved. The file at the name is the new one, sound, with no log
// beside it.
TEST(EngineWriteLock, AWriterWaitingOnTheLockStoresNothingIntoTheFileReplaced)
{
    using vo::test::Journal;
    for (const Journal journal : {Journal::Rollback, Journal::WriteAheadLog, Journal::Memory, Journal::Off}) {
        SCOPED_TRACE(static_cast<int>(journal));
        vo::test::TempDir dir;
        const std::string path = MakeFile(dir, "2008.ykd", 10);
        if (journal == Journal::WriteAheadLog) {
            ASSERT_TRUE(vo::test::KeepInWriteAheadLog(path));
        }
        // Made before the lock is taken: a child made after would take this
        // process's locks for its own.
        vo::test::Child writer([&path, journal](vo::test::Child& child) {
            sqlite3* db = vo::test::OpenThroughEngine(path, 2000, Journal::Rollback);
            child.Report("opened");
            vo::test::SetJournal(db, journal);
            const bool stored = vo::test::StoreLine(db, 100);
            sqlite3_close_v2(db);
            child.Report(stored ? "committed" : "refused");
            return 0;
        });
        vo::db::EngineWriteLock lock(path);
        ASSERT_TRUE(lock.Held());
        writer.Go();
        ASSERT_EQ(writer.NextReport(), "opened");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string staged = dir.file("2008.ykd.new");
        fs::copy_file(path, staged);
        fs::rename(staged, path);
        lock.Release();
        EXPECT_EQ(writer.NextReport(), "refused");
        EXPECT_EQ(writer.Wait(), 0);

        EXPECT_FALSE(fs::exists(path + "-wal"));
        EXPECT_EQ(vo::test::IntegrityCheck(path), "ok");
        EXPECT_EQ(Lines(path), 10);
    }
}

// Where this program opens a file another left in the log, it returns the
// file to the rollback journal; a file another program keeps there stays,
// and opens all the same.
TEST(EngineWriteLock, OpeningAFileReturnsItFromTheWriteAheadLog)
{
    vo::test::TempDir dir;
    const std::string path = MakeFile(dir, "2009.ykd", 3);
    ASSERT_TRUE(vo::test::KeepInWriteAheadLog(path));
    {
        sqlite3* other = vo::test::OpenThroughEngine(path, 0, vo::test::Journal::WriteAheadLog);
        ASSERT_TRUE(vo::test::StoreLine(other, 4));
        auto db = vo::db::Database::Open(path);
        EXPECT_EQ(db->Query("SELECT COUNT(*) FROM P0").GetLong(0), 4);
        EXPECT_TRUE(vo::db::InWriteAheadLog(path));
        sqlite3_close_v2(other);
    }
    vo::db::Database::Open(path)->Close();
    EXPECT_FALSE(vo::db::InWriteAheadLog(path));
    EXPECT_EQ(Lines(path), 4);
    // A log left beside a file whose header says otherwise is the engine's
    // all the same: it is read, and written into the file.
    ASSERT_TRUE(vo::test::KeepInWriteAheadLog(path));
    sqlite3* other = vo::test::OpenThroughEngine(path, 0, vo::test::Journal::WriteAheadLog);
    ASSERT_TRUE(vo::test::StoreLine(other, 5));
    const std::string log = path + "-wal";
    fs::copy_file(log, log + ".kept");
    sqlite3_close_v2(other);
    vo::db::Database::Open(path)->Close();
    fs::rename(log + ".kept", log);
    EXPECT_TRUE(vo::db::InWriteAheadLog(path));
    EXPECT_EQ(vo::db::ReturnToRollbackJournal(path), vo::db::LogReturn::Returned);
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(Lines(path), 5);
}

// A file put in place over a database file that another program keeps in
// the log is refused, the database and its log left as they are; once that
// program is gone the database is returned to the rollback journal and
// replaced, and no log of it lies beside the new file.
TEST(EngineWriteLock, NothingIsPutInPlaceOverADatabaseAnotherProgramKeepsInTheLog)
{
    vo::test::TempDir dir;
    const std::string path = MakeFile(dir, "交换.db", 3);
    const std::string bytes = [&dir] {
        std::ifstream in(MakeFile(dir, "new.db", 1), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const auto place = [&] {
        const std::string staged = vo::db::TemporarySibling(path, vo::db::tmptag::kPart);
        vo::db::HeldFile held = vo::db::HeldFile::CreateNew(staged);
        std::ofstream(held.DescriptorPath(), std::ios::binary) << bytes;
        const std::error_code ec =
            vo::db::PutInPlace(held.Descriptor(), staged, path, vo::db::Placement::Replace);
        if (ec)
            fs::remove(staged);
        return ec;
    };
    ASSERT_TRUE(vo::test::KeepInWriteAheadLog(path));
    sqlite3* other = vo::test::OpenThroughEngine(path, 0, vo::test::Journal::WriteAheadLog);
    ASSERT_TRUE(vo::test::StoreLine(other, 4));
    EXPECT_EQ(place(), std::errc::device_or_resource_busy);
    EXPECT_EQ(Lines(path), 4);
    sqlite3_close_v2(other);
    EXPECT_FALSE(place());
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_EQ(vo::test::IntegrityCheck(path), "ok");
    EXPECT_EQ(Lines(path), 1);
}

// The lock is taken or the replacement refused, never left out while the
// file is a database: a file this user may not write, whose replacement
// could not be marked, gives a reason; a file that is no database, which
// nobody stores into through the engine, gives none.
TEST(EngineWriteLock, ALockThatCannotBeTakenSaysWhyUnlessTheFileIsNoDatabase)
{
    vo::test::TempDir dir;
    const std::string path = MakeFile(dir, "2008.ykd", 1);
    const std::string text = dir.file("说明.txt");
    std::ofstream(text) << "no database";
    {
        const vo::db::EngineWriteLock none(text);
        EXPECT_FALSE(none.Held());
        EXPECT_EQ(none.Failure(), "");
        EXPECT_FALSE(none.Busy());
    }
    ::chmod(dir.path().c_str(), 0777);
    ::chmod(path.c_str(), 0644);
    const auto said = vo::test::RunAsUser(65534, [&path] {
        const vo::db::EngineWriteLock lock(path);
        return lock.Held() ? std::string("held") : "failure: " + lock.Failure();
    });
    if (!said)
        GTEST_SKIP() << "needs root to work as another user";
    EXPECT_TRUE(said->rfind("failure: ", 0) == 0 && said->size() > 9) << *said;
}

// A writer opened on the file at a placement and waiting on the lock, its
// journal in memory or none, while the replacing run ends: at the placement,
// after it marked the file it was to replace, or after the rename. A line
// it is told is committed is in the file at the name; the file replaced
// refuses it. A mark left on the file at the name is not taken back while
// the replacing run holds the lock, and is taken back by the next open,
// after which the file is written as before.
TEST(EngineWriteLock, AWriterWaitingAtAPlacementStoresNothingIntoTheFileReplacedWheneverTheRunEnds)
{
    using vo::test::Journal;
    enum class Ends { AtThePlacement, AfterTheMark, AfterTheRename };
    const struct {
        Ends ends;
        const char* told;
        long long lines; // in the file at the name
    } cases[] = {
        {Ends::AtThePlacement, "committed", 11},
        {Ends::AfterTheMark, "refused", 10},
        {Ends::AfterTheRename, "refused", 1},
    };
    for (const Journal journal : {Journal::Memory, Journal::Off})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.ends)) + vo::test::JournalName(journal));
            vo::test::TempDir dir;
            const std::string path = MakeFile(dir, "2008.ykd", 10);
            const std::string bytes = Bytes(MakeFile(dir, "new.ykd", 1));
            vo::test::Child writer([&path, journal](vo::test::Child& child) {
                sqlite3* db = vo::test::OpenThroughEngine(path, 60000, Journal::Rollback);
                child.Report("opened");
                vo::test::SetJournal(db, journal);
                const bool stored = vo::test::StoreLine(db, 100);
                sqlite3_close_v2(db);
                child.Report(stored ? "committed" : "refused");
                return 0;
            });
            vo::test::Child replacer([&](vo::test::Child& child) {
                vo::db::EngineWriteLock lock(path);
                struct stat file {};
                if (!lock.Held() || ::stat(path.c_str(), &file) != 0)
                    return 1;
                vo::db::SetPlacementHook([&](const std::string&, const std::string&) {
                    child.Report("placement");
                    child.WaitForGo();
                    if (c.ends == Ends::AfterTheMark && !vo::db::MarkHeldFileReplaced(file.st_dev, file.st_ino))
                        child.Report("not marked");
                    if (c.ends != Ends::AfterTheRename) {
                        child.Report("ends");
                        child.WaitForGo();
                    }
                });
                const std::string staged = vo::db::TemporarySibling(path, vo::db::tmptag::kPart);
                vo::db::HeldFile held = vo::db::HeldFile::CreateNew(staged);
                std::ofstream(held.DescriptorPath(), std::ios::binary) << bytes;
                const std::error_code ec =
                    vo::db::PutInPlace(held.Descriptor(), staged, path, vo::db::Placement::Replace);
                child.Report(ec ? ec.message() : "ends");
                child.WaitForGo();
                return 0;
            });
            replacer.Go();
            ASSERT_EQ(replacer.NextReport(), "placement");
            writer.Go();
            ASSERT_EQ(writer.NextReport(), "opened");
            replacer.Go();
            ASSERT_EQ(replacer.NextReport(), "ends");
            if (c.ends == Ends::AfterTheMark) {
                // The run holds the lock: its mark stays.
                vo::db::TakeBackLeftMark(path);
                EXPECT_EQ(WriteVersion(path), 3);
            }
            replacer.Kill();
            const std::string told = writer.NextReport();
            EXPECT_EQ(told, c.told);
            EXPECT_EQ(writer.Wait(), 0);

            vo::db::Database::Open(path)->Close();
            EXPECT_EQ(WriteVersion(path), 1);
            EXPECT_EQ(Lines(path, "NO=100"), told == "committed" ? 1 : 0);
            EXPECT_EQ(Lines(path), c.lines);
            EXPECT_EQ(vo::test::IntegrityCheck(path), "ok");
            EXPECT_TRUE(vo::test::StoreThroughEngine(path, 200, 0, journal));
        }
}

// The lock takes back its mark where the placement fails: the file stays
// at its name, byte for byte as before but for its change counter, counted
// up with each of the two changes of its head, and is written as before.
TEST(EngineWriteLock, AMarkIsTakenBackWhereThePlacementFails)
{
    vo::test::TempDir dir;
    const std::string path = MakeFile(dir, "2008.ykd", 3);
    const std::string before = Bytes(path);
    {
        vo::db::EngineWriteLock lock(path);
        ASSERT_TRUE(lock.Held());
        struct stat file {};
        ASSERT_EQ(::stat(path.c_str(), &file), 0);
        ASSERT_TRUE(vo::db::MarkHeldFileReplaced(file.st_dev, file.st_ino));
        EXPECT_EQ(WriteVersion(path), 3);
        EXPECT_FALSE(vo::db::MarkHeldFileReplaced(file.st_dev, file.st_ino + 1));
    }
    const std::string after = Bytes(path);
    const auto counter = [](const std::string& bytes) {
        return (static_cast<unsigned char>(bytes[26]) << 8) | static_cast<unsigned char>(bytes[27]);
    };
    EXPECT_EQ(counter(after), counter(before) + 2);
    const auto content = [](std::string bytes) { return bytes.replace(24, 4, 4, '\0').replace(92, 4, 4, '\0'); };
    EXPECT_TRUE(content(after) == content(before)) << "the file as before the mark";
    EXPECT_TRUE(vo::test::StoreThroughEngine(path, 4, 0));
}

// A log beside a file in the rollback journal counts only where the engine
// would read it over the file: a name leading nowhere, an empty file, a
// header alone or a first frame that is not sound hold no log, and nothing
// is returned from one; a log with a frame counts, also through a link.
TEST(EngineWriteLock, ANameBesideTheFileHoldsALogOnlyWhereTheEngineReadsOne)
{
    vo::test::TempDir dir;
    const std::string path = MakeFile(dir, "2008.ykd", 3);
    ASSERT_TRUE(vo::test::KeepInWriteAheadLog(path));
    sqlite3* other = vo::test::OpenThroughEngine(path, 0, vo::test::Journal::WriteAheadLog);
    ASSERT_TRUE(vo::test::StoreLine(other, 4));
    const std::string log = path + "-wal";
    const std::string real = Bytes(log);
    sqlite3_close_v2(other);
    vo::db::Database::Open(path)->Close();
    ASSERT_FALSE(vo::db::InWriteAheadLog(path));
    ASSERT_GT(real.size(), 32u + 24u + 512u);

    std::string badFrame = real;
    badFrame[32 + 24 + 100] ^= 1;
    const std::string aside = dir.file("aside");
    const struct {
        const char* what;
        std::string bytes; // of the file at `aside`, laid at the name or linked to
        bool link;
        bool holds;
    } cases[] = {
        {"an empty file", "", false, false},
        {"a link leading nowhere", "", true, false},
        {"a link to an empty file", "", true, false},
        {"a header alone", real.substr(0, 32), false, false},
        {"a first frame not sound", badFrame, false, false},
        {"no log at all", std::string(5000, 'x'), false, false},
        {"a log", real, false, true},
        {"a link to a log", real, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) != "a link leading nowhere")
            std::ofstream(aside, std::ios::binary) << c.bytes;
        if (c.link)
            fs::create_symlink(aside, log);
        else
            fs::rename(aside, log);
        EXPECT_EQ(vo::db::InWriteAheadLog(path), c.holds);
        if (!c.holds) {
            EXPECT_EQ(vo::db::ReturnToRollbackJournal(path), vo::db::LogReturn::NotInLog);
            EXPECT_TRUE(vo::db::EngineWriteLock(path).Held());
        }
        fs::remove(log);
        fs::remove(aside);
    }
    EXPECT_EQ(Lines(path), 4);
    EXPECT_EQ(vo::test::IntegrityCheck(path), "ok");
}
