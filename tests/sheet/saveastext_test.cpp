#include "platform/db/database.h"
#include "sheet/saveastext.h"
#include "tests/common/keptfiles.h"
#include "tests/common/namechange.h"
#include "tests/common/ownfiles.h"
#include "tests/common/unwritablenames.h"
#include "tests/sheet/layoutdoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using vo::db::Database;
using vo::test::Cells;
using vo::test::LayoutDoc;

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct SaveAsTextTest : ::testing::Test {
    vo::test::TempDir dir;
    std::unique_ptr<Database> db = vo::test::LayoutDocYearFile(dir);
    LayoutDoc doc{db.get(), nullptr, 2};

    void SetUp() override
    {
        doc.Open();
        doc.m_rows = {Cells({"2008-01-05", "收到货款", "1200.50", "", "1200.50"}),
                      Cells({"2008-01-06", "", "", "3", ""})};
    }
    std::string Remembered() const
    {
        auto rs = db->Query("Select CsVal From SysCsTab Where Cs=1358 And CsN=300 And CsNa='2'");
        return rs.IsEOF() ? std::string() : rs.GetText(0);
    }
};

} // namespace

TEST_F(SaveAsTextTest, TheFileHoldsTheChosenColumnsInGbkWithTabsCrLfAndZeroForEmptyNumbers)
{
    CSaveAsText text(doc);
    const std::string path = dir.file("现金.TXT");
    ASSERT_FALSE(text.Save(path, {3, 1, 2}));
    EXPECT_EQ(ReadBytes(path), "\xca\xd5\xb5\xbd\xbb\xf5\xbf\xee\t1200.50\t0\r\n"
                               "\t0\t3\r\n");
    EXPECT_EQ(Remembered(), " 3 1 2"); // the CHAR column drops the trailing blank
    // The preview is the same text with the screen's line ends.
    EXPECT_EQ(text.Text({0, 4}, "\n"), "2008-01-05\t1200.50\n2008-01-06\t0\n");

    // Saving again replaces the file and the choice whole.
    ASSERT_FALSE(text.Save(path, {0}));
    EXPECT_EQ(ReadBytes(path), "2008-01-05\r\n2008-01-06\r\n");
    EXPECT_EQ(Remembered(), " 0");
    EXPECT_EQ(db->Query("Select Count(*) From SysCsTab Where Cs=1358").GetLong(0), 1);
}

TEST_F(SaveAsTextTest, TheListShowsTheDataColumnsAndTicksTheRememberedChoice)
{
    CSaveAsText text(doc);
    EXPECT_EQ(text.RememberedChoice(), "");
    db->Execute("Update VoFormFormula Set nType=2 Where nFlag=300 And nCol=1"); // hidden: no row
    doc.BuildStructure();
    ASSERT_EQ(text.DataColumnCount(), 4);
    const auto rows = text.ColumnRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "金额", "", "固定栏", "数值", "居右", "14", "12", "2",
                                                 "2", "原数"}));

    text.RememberChoice({0, 2, 3});
    const std::string choice = text.RememberedChoice();
    EXPECT_EQ(choice, " 0 2 3");
    const bool ticked[] = {true, false, true, true, false};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(CSaveAsText::IsChosen(choice, c), ticked[c]) << c;
    EXPECT_FALSE(CSaveAsText::IsChosen(" 12 ", 1));
    EXPECT_TRUE(CSaveAsText::IsChosen("12", 12));
}

TEST_F(SaveAsTextTest, ADocumentWithoutRowsWritesAnEmptyFile)
{
    doc.m_rows.clear();
    const std::string path = dir.file("空.TXT");
    ASSERT_FALSE(CSaveAsText(doc).Save(path, {0}));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(SaveAsTextTest, ABadNameOrAFileThatCannotBeWrittenIsReportedAndNothingIsRemembered)
{
    CSaveAsText text(doc);
    const CLayoutRefusal colon = text.Save(dir.file("a:b.TXT"), {0});
    EXPECT_EQ(colon.text, "文件名不能包含以下字母！\n\n\t/?*|<>\"");
    EXPECT_TRUE(colon.error);
    EXPECT_EQ(text.Save("", {0}).text, "文件名为空！");

    // A read-only folder: the failure is reported and no file, whole or partial, is left.
    const fs::path folder = dir.path() / "只读";
    fs::create_directory(folder);
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    CLayoutRefusal refused;
    {
        vo::test::AsOrdinaryUser user;
        refused = text.Save((folder / "现金.TXT").string(), {0, 1});
    }
    EXPECT_EQ(refused.text, "文件“" + (folder / "现金.TXT").string() + "”不能写入！");
    EXPECT_TRUE(refused.error);
    EXPECT_TRUE(fs::is_empty(folder));

    // A character GBK cannot hold is reported, never dropped.
    doc.m_rows[0].SetAt(1, "收到\xF0\x9F\x98\x80");
    const CLayoutRefusal emoji = text.Save(dir.file("表情.TXT"), {1});
    EXPECT_TRUE(emoji.error);
    EXPECT_NE(emoji.text.find("GBK"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("表情.TXT")));

    EXPECT_EQ(Remembered(), "");
    fs::permissions(folder, fs::perms::owner_all);
}

// A pipe, a socket, a device, a looping link, "x/", an empty and a far too
// long name: each is refused saying why, left as it was, and the choice of
// columns is not remembered.
TEST_F(SaveAsTextTest, ANameThatIsNoFileOfItsOwnIsRefusedSayingWhy)
{
    const vo::test::UnwritableNames names(dir.path() / "nodes", ".TXT");
    for (const auto& c : names.Cases()) {
        SCOPED_TRACE(c.name.substr(0, 200));
        EXPECT_EQ(CSaveAsText(doc).Save(c.name, {0, 1}).text, c.told);
        EXPECT_TRUE(names.Unchanged());
    }
    EXPECT_EQ(Remembered(), "");
}

TEST_F(SaveAsTextTest, AReadOnlyFileIsNotReplaced)
{
    const fs::path path = dir.path() / "旧.TXT";
    std::ofstream(path) << "old";
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CLayoutRefusal refused;
    {
        vo::test::AsOrdinaryUser user;
        refused = CSaveAsText(doc).Save(path.string(), {0});
    }
    EXPECT_TRUE(refused.error);
    EXPECT_EQ(ReadBytes(path), "old");
}

TEST_F(SaveAsTextTest, AFileKeptForItsOwnWriterIsNotReplacedAndTheGuardSaysWhy)
{
    const fs::path path = dir.path() / "年报.LNR";
    std::ofstream(path) << "report";
    const vo::test::KeptFiles kept(".LNR");
    const CLayoutRefusal refused = CSaveAsText(doc).Save(path.string(), {0});
    EXPECT_EQ(refused.text, path.string() + "\n\n该文件名无效!");
    EXPECT_EQ(ReadBytes(path), "report");
    EXPECT_EQ(Remembered(), "");
    EXPECT_FALSE(CSaveAsText(doc).Save(dir.file("年报.TXT"), {0}));
}

// Text saved over a file the program keeps for itself: the year file the
// sheet shows by its name and by links, and every such file of an account
// set. Each is refused saying what it is, and nothing is written.
TEST_F(SaveAsTextTest, TextIsNeverSavedOverAFileTheProgramKeepsForItself)
{
    vo::test::OwnFiles own(dir.path() / "账套", ".TXT");
    own.AddOpenYearFile(db->Path(), dir.path(), ".TXT");
    for (const std::string& target : own.Targets()) {
        SCOPED_TRACE(target);
        const CLayoutRefusal refused = CSaveAsText(doc).Save(target, {0, 1});
        EXPECT_TRUE(vo::test::OwnFiles::SaysWhatItIs(refused.text, target)) << refused.text;
        EXPECT_TRUE(own.Unchanged());
        EXPECT_EQ(Remembered(), "");
    }
}

// While the text is put in place, its name or the staged file's name is
// made a link to a file of the user's own in another folder: that file
// keeps its bytes, mode and owner, the older text stays, and the save fails.
TEST_F(SaveAsTextTest, ANameMadeALinkWhileWritingLeavesTheLinkedFileAlone)
{
    const vo::test::VictimFile victim(dir.path() / "private", "年报.LNR", "report");
    const std::string path = dir.file("现金.TXT");
    for (const vo::test::SwapAtPlacement how : vo::test::kEverySwap) {
        SCOPED_TRACE(vo::test::SwapName(how));
        vo::test::OthersOldFile(path, "older text");
        CLayoutRefusal refused;
        EXPECT_EQ(
            vo::test::WhileSwapped(how, victim.Path(), [&] { refused = CSaveAsText(doc).Save(path, {0}); }),
            1);
        EXPECT_TRUE(refused.error);
        EXPECT_EQ(refused.text, "文件“" + path + "”不能写入！");
        EXPECT_TRUE(victim.Unchanged());
        if (how != vo::test::SwapAtPlacement::Target) {
            EXPECT_FALSE(fs::is_symlink(path));
            EXPECT_EQ(ReadBytes(path), "older text");
        }
        for (const std::string& name : vo::test::FileNames(dir.path()))
            EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
    }
}
