/*
 * Checks CompactDatabaseFile on year files and on files that cannot be compacted. The tests fill a
 * file, in some cases delete rows so that there is space to win, and compare contents, size,
 * modification time or folder listing before and after. Dump turns a database into text for that
 * comparison. A run must either put a smaller file with the same rows in place or leave the old
 * one as it was, and it must leave no copy of its own behind.
 */
#include "admin/compact.h"
#include "tests/common/namechange.h"
#include "tests/shell/widgets/admin_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using admintest::AdminApp;
namespace fs = std::filesystem;

namespace {

// Every row of every table, as text, in a fixed order.
std::string Dump(const std::string& path)
{
    // Read-only, because size and modification time of the same file are compared around these
    // calls.
    auto db = vo::db::Database::Open(path, vo::db::OpenMode::ReadOnly);
    std::string out;
    for (const auto& table : db->TableNames()) {
        out += "[" + table + "]\n";
        const auto fields = db->Fields(table);
        // Sorting by the whole field list, such as "OPNO,NOTE", makes the text independent of the
        // order in which rows are stored, which a compacted copy need not keep.
        std::string order;
        for (std::size_t i = 0; i < fields.size(); ++i)
            order += (i ? "," : "") + fields[i].name;
        for (auto rs = db->Query("SELECT * FROM " + table + " ORDER BY " + order); !rs.IsEOF();
             rs.MoveNext()) {
            // A null is written differently from an empty text, so the comparison notices if one
            // becomes the other.
            for (int c = 0; c < static_cast<int>(fields.size()); ++c)
                out += (rs.IsNull(c) ? std::string("<null>") : rs.GetText(c)) + "|";
            out += "\n";
        }
    }
    return out;
}

} // namespace

TEST(Compaction, AYearFileWithDataKeepsEveryRowAndValueAndShrinks)
{
    AdminApp a;
    const std::string path = a.MakeYearFile(2005);
    {
        auto db = vo::db::Database::Open(path);
        vo::db::Transaction t(*db);
        // OPNO runs from 100 to 999 and starts over. The delete below removes 100 to 499: 1200
        // rows from the three full rounds and the last 300 rows, so 1500 of the 3000 stay.
        for (int i = 0; i < 3000; ++i) {
            const vo::db::Value row[] = {vo::db::Value(std::to_string(100 + i % 900)),
                                         vo::db::Value("摘要" + std::to_string(i))};
            db->Execute("INSERT INTO LEDGERT(OPNO,NOTE) VALUES(?,?)", vo::db::kFailOnError, row);
        }
        db->Execute("INSERT INTO VOVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) VALUES(1,0,'#甲','1.25*3','',4)");
        t.Commit();
        db->Execute("DELETE FROM LEDGERT WHERE OPNO<'500'");
    }
    // Taken after the block has closed its connection, so text and size describe the finished
    // file.
    const std::string before = Dump(path);
    const auto sizeBefore = fs::file_size(path);

    const CompactResult r = CompactDatabaseFile(path);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.before, sizeBefore);
    EXPECT_LT(r.after, r.before);
    EXPECT_EQ(fs::file_size(path), r.after);
    EXPECT_EQ(Dump(path), before);
    EXPECT_TRUE(vo::db::Database::IsOurFile(path));
    EXPECT_EQ(vo::test::FileNames(a.dir.path()), std::vector<std::string>{"2005.ykd"});
    // The year file still opens as one and logs in.
    EXPECT_TRUE(a.Login(path));

    const std::string report = CompactReportText("年度", path, r);
    EXPECT_NE(report.find("当前年度文件：“" + path + "”\n\t整理前："), std::string::npos);
    EXPECT_NE(report.find("\t压缩了：" + std::to_string(r.before - r.after) + "个字节"), std::string::npos);
}

// While the compacted copy is put in place, its name is made a link to a
// file of the user's own in another folder by another user who may write
// the year file's folder: that file keeps its bytes, mode and owner, the
// year file stays as it was, and the compaction says it failed.
TEST(Compaction, ACopyWhoseNameIsMadeALinkLeavesTheLinkedFileAndTheYearFileAlone)
{
    AdminApp a;
    const std::string path = a.MakeYearFile(2005);
    {
        auto db = vo::db::Database::Open(path);
        vo::db::Transaction t(*db);
        for (int i = 0; i < 2000; ++i)
            db->Execute("INSERT INTO LEDGERT(OPNO,NOTE) VALUES('101',?)", vo::db::kFailOnError,
                        std::vector<vo::db::Value>{"摘要" + std::to_string(i)});
        t.Commit();
        db->Execute("DELETE FROM LEDGERT");
    }
    const vo::test::TempDir elsewhere;
    const vo::test::VictimFile victim(elsewhere.path(), "年报.LNR", "protected report");
    // Raw bytes and not Dump: a failed compaction must not rewrite the file even with equal rows.
    std::ifstream in(path, std::ios::binary);
    const std::string before(std::istreambuf_iterator<char>(in), {});
    for (const vo::test::SwapAtPlacement how : vo::test::kStagedSwaps) {
        SCOPED_TRACE(vo::test::SwapName(how));
        CompactResult r;
        EXPECT_EQ(vo::test::WhileSwapped(how, victim.Path(), [&] { r = CompactDatabaseFile(path); }), 1);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "更新数据库文件“" + path + "” 失败！");
        EXPECT_TRUE(victim.Unchanged());
        std::ifstream now(path, std::ios::binary);
        // Compared inside EXPECT_TRUE, so a difference does not print two whole binary files.
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(now), {}) == before);
        EXPECT_EQ(vo::test::FileNames(a.dir.path()), std::vector<std::string>{"2005.ykd"});
    }
    // Without the swap the same file compacts, so the failures above came from the swap.
    EXPECT_TRUE(CompactDatabaseFile(path).ok);
}

TEST(Compaction, AFileThatDoesNotShrinkStaysAsItWasAndNoCopyRemains)
{
    AdminApp a;
    const std::string path = a.MakeYearFile(2005);
    {
        auto db = vo::db::Database::Open(path);
        db->Execute("INSERT INTO LEDGERT(OPNO,NOTE) VALUES('101','x')");
    }
    ASSERT_TRUE(CompactDatabaseFile(path).ok); // now tight
    const std::string before = Dump(path);
    const auto time = fs::last_write_time(path);

    // The first run took what there was to take, so this one gains nothing. The unchanged
    // modification time shows that the file was not replaced by an equal copy.
    const CompactResult r = CompactDatabaseFile(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.after, r.before);
    EXPECT_EQ(fs::last_write_time(path), time);
    EXPECT_EQ(Dump(path), before);
    EXPECT_EQ(vo::test::FileNames(a.dir.path()), std::vector<std::string>{"2005.ykd"});
}

TEST(Compaction, AFileThatIsNotADatabaseIsLeftAloneWithAMessage)
{
    vo::test::TempDir dir;
    const std::string path = dir.file("2005.ykd");
    {
        std::ofstream(path) << "not a database at all, but somebody's data";
    }
    // A leftover of an old run does not stand in the way either.
    std::ofstream(path + "_voCopy") << "";
    const CompactResult r = CompactDatabaseFile(path);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.empty());
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "not a database at all, but somebody's data");
    // The leftover is still there, and the failed run has added no name.
    EXPECT_EQ(vo::test::FileNames(dir.path()), (std::vector<std::string>{"2005.ykd", "2005.ykd_voCopy"}));

    // A missing file is reported through ok as well, not by an exception.
    EXPECT_FALSE(CompactDatabaseFile(dir.file("1999.ykd")).ok);
}
