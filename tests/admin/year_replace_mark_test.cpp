// What lies beside a year file, or is left in its header, by a run that
// ended or by a connection that only read: a name that holds no log makes
// no replacement refuse, and a replacement's mark left on the file at its
// name is no change of the file.

#include "admin/compact.h"
#include "admin/mdbbak.h"
#include "admin/yearfile.h"
#include "admin/yearhold.h"
#include "platform/db/database.h"
#include "platform/db/enginewritelock.h"
#include "platform/db/safefile.h"
#include "platform/fw/message.h"
#include "tests/admin/login_fixture.h"
#include "tests/common/childprocess.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using vo::db::Database;
using vo::test::Child;

namespace {

class YearReplaceMark : public ::testing::Test, protected vo::test::TestHome, protected vo::test::KeptMessages {
protected:
    void TearDown() override { ReleaseYearFile(); }

    // "<dir>/<name>/2008.ykd", most of its lines deleted again, so that a
    // compaction puts a new file in place.
    std::string MakeYear(const std::string& name) { return vo::test::MakeThinnedYear(app, dir.path(), name); }
    static long long Count(const std::string& path)
    {
        return Database::Open(path)->Query("SELECT COUNT(*) FROM P0").GetLong(0);
    }

    vo::test::VoucherApp app{3000};
};

} // namespace

// An empty "-wal" (what a connection that only read the file in the log
// leaves as it closes) or a link leading nowhere beside a year file in the
// rollback journal: the engine reads no log from either, and a compaction
// and a restore go ahead.
TEST_F(YearReplaceMark, ANameBesideTheYearFileThatHoldsNoLogMakesNoReplacementRefuse)
{
    for (const bool restore : {false, true})
        for (const bool link : {false, true}) {
            SCOPED_TRACE(std::string(restore ? "restore" : "compaction") + (link ? ", a link" : ", empty"));
            const std::string path = MakeYear(std::string(restore ? "r" : "c") + (link ? "l" : "e"));
            CYearFile& yf = app.YearFile();
            std::string set;
            if (restore) {
                ASSERT_TRUE(yf.Open(path, "101", false, "ykd"));
                set = fs::path(path).parent_path().string() + "/岚衡公司20080101_2008_ykd.bak";
                ASSERT_TRUE(CVoMDBBak(*yf.GetDatabase()).SaveToFile(set));
                yf.Close();
            }
            if (link)
                fs::create_symlink(path + ".nowhere", path + "-wal");
            else
                std::ofstream(path + "-wal").close();
            EXPECT_FALSE(FileBeforeReplacing(path).Changed());
            messages.clear();
            if (restore) {
                ASSERT_TRUE(yf.Open(path, "101", false, "ykd"));
                EXPECT_EQ(RestoreYearFile(yf, set), RestoreOutcome::Restored)
                    << ::testing::PrintToString(messages);
                yf.Close();
            } else {
                const CompactResult r = CompactDatabaseFile(path);
                EXPECT_TRUE(r.ok) << r.message;
                EXPECT_LT(r.after, r.before);
            }
            EXPECT_EQ(Count(path), 200);
            EXPECT_EQ(Database::Open(path)->QuickCheck(), "");
        }
}

// A restore ended after it marked the year file as replaced and before the
// rename: the file at its name is the books it copied, marked. The next
// program that takes the hold puts the copy back without asking (nothing
// was stored since), and the file is written as before.
TEST_F(YearReplaceMark, BooksOfARestoreThatEndedAfterItsMarkGoBackWithoutAsking)
{
    const std::string path = MakeYear("marked");
    const std::string books = path + ".before-restore-0123456789abcdef";
    fs::copy_file(path, books);
    {
        ReleaseYearFile();
        vo::db::CloseKeepingLocks(-1);
        Child restore([&path](Child& child) {
            vo::db::EngineWriteLock lock(path);
            struct stat file {};
            const bool marked = lock.Held() && ::stat(path.c_str(), &file) == 0 &&
                                vo::db::MarkHeldFileReplaced(file.st_dev, file.st_ino);
            child.Report(marked ? "marked" : "not marked");
            child.WaitForGo();
            return 0;
        });
        restore.Go();
        ASSERT_EQ(restore.NextReport(), "marked");
        restore.Kill();
        restore.Wait();
    }
    ASSERT_EQ(static_cast<unsigned char>(vo::db::ReadFileHead(path, 20)[18]), 3);
    std::vector<std::string> told;
    {
        const vo::fw::ScopedMessageHandler answer([&told](const QString& text, int) {
            told.push_back(text.toStdString());
            return vo::fw::msg::IdOk;
        });
        EXPECT_EQ(HoldYearFile(path), "");
    }
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_NE(told[0].find("已将“" + path + "”复原为恢复前的数据"), std::string::npos) << told[0];
    EXPECT_FALSE(fs::exists(books));
    EXPECT_EQ(static_cast<unsigned char>(vo::db::ReadFileHead(path, 20)[18]), 1);
    ReleaseYearFile();
    Database::Open(path)->Execute("DELETE FROM P0 WHERE NO=1");
    EXPECT_EQ(Count(path), 199);
}
