/*
 * Checks the project code tree in PRG and the PM lines that refer to it through KNO0 and KNO1. A
 * code is a type digit followed by fixed-length levels, so parent and child are told from the
 * digits alone; inserting, renaming or changing a level length therefore has to rewrite the lines
 * together with the tree. Most tests make one change and read both tables back, and the failure
 * cases expect tables and code structure as they were.
 */
#include "foundation/strhelp.h"
#include "subledger/ykkm.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

using yktest::SubLedgerFile;

namespace {

// Type 3 holds 301 with two children and the childless 302. The two lines sit on lowest codes,
// 30101 and 302.
struct PrgFile : SubLedgerFile {
    PrgFile()
    {
        for (const char* code : {"301", "30101", "30102", "302"})
            AddPrg(code);
        AddSubLedgerAccount("5501", "3", "4", false);
        AddPm({.account = "5501", .kno0 = "30101", .kno1 = "", .dw = "", .amount = 10});
        AddPm({.account = "5501", .kno0 = "302", .kno1 = "", .dw = "", .amount = 20});
    }
    std::string Prg() { return Codes("Select Rtrim(KNO) From PRG Order By KNO"); }
    // Sorted by amount, so each position stays with the same line while its code changes.
    std::string Pm() { return Codes("Select Rtrim(KNO0) From PM Order By MY"); }
};

} // namespace

// Mode 0 selects the code itself, 1 the code with everything below it, 2 its direct children. 3010
// ends inside a level and finds nothing, although 30101 starts with it; the bare type digit 3
// works as a parent without being a row of PRG.
TEST(YkKm, WhereClausesSelectTheCodeItsSubtreeOrItsChildren)
{
    PrgFile f;
    struct Case {
        const char* code;
        int mode;
        const char* codes;
    } cases[] = {
        {"301", 0, "301"},        {"301", 1, "301,30101,30102"}, {"301", 2, "30101,30102"}, {"3", 2, "301,302"},
        {"3010", 1, ""},          {"", 2, ""},                   {"3", 1, "301,30101,30102,302"},
    };
    for (const Case& c : cases) {
        CYkKmArray rows;
        CYkKm(c.code, "").LoadPrgArray(*f.db, rows, c.mode);
        std::string got;
        for (const CYkKm& k : rows)
            got += (got.empty() ? "" : ",") + k.KNO;
        EXPECT_EQ(got, c.codes) << c.code << " mode " << c.mode;
    }
}

TEST(YkKm, AFirstChildTakesItsParentsLinesAndASecondTakesNone)
{
    PrgFile f;
    // 302 stops being a lowest code once it has a child, so its line of 20 moves down to 30201. By
    // the second child there is no line left on 302 to move.
    CYkKm first("30201", "子项目");
    ASSERT_TRUE(first.Insert(*f.db, true));
    EXPECT_EQ(f.Pm(), "30101,30201");
    CYkKm second("30202", "子项目二");
    ASSERT_TRUE(second.Insert(*f.db, true));
    EXPECT_EQ(f.Pm(), "30101,30201");
}

TEST(YkKm, InsertRefusalsChangeNothing)
{
    PrgFile f;
    struct Case {
        const char* code;
        const char* name;
        const char* message;
    } cases[] = {
        {"301", "重复", "产生重码，不能插入！"},
        {"30", "短码", "科目代码 ：“30”不合适！"},
        {"3a1", "字母", "科目代码 ：“3a1”不合适！"},
        {"303", "", "“科目名称”不能为空！"},
    };
    for (const Case& c : cases) {
        f.messages.clear();
        CYkKm k(c.code, c.name);
        EXPECT_FALSE(k.Insert(*f.db, true)) << c.code;
        ASSERT_FALSE(f.messages.empty()) << c.code;
        EXPECT_EQ(f.messages.back(), c.message);
        EXPECT_EQ(f.Prg(), "301,30101,30102,302");
    }
}

TEST(YkKm, RenameCarriesDescendantsAndLines)
{
    PrgFile f;
    f.AddPm({.account = "5501", .kno0 = "", .kno1 = "30102", .dw = "", .amount = 30});
    // The object holds the new code and name, the argument the old code. Descendants keep their
    // own digits behind the new prefix, 30101 becoming 30501.
    CYkKm renamed("305", "新名");
    ASSERT_TRUE(renamed.Rename(*f.db, CYkKm("301", ""), true));
    EXPECT_EQ(f.Prg(), "302,305,30501,30502");
    EXPECT_EQ(f.Text("Select NA From PRG Where KNO='305'"), "新名");
    // The added line has its code in KNO1, so both columns are seen to follow; 302 is outside the
    // subtree and stays.
    EXPECT_EQ(f.Codes("Select Rtrim(KNO0)&'/'&Rtrim(KNO1) From PM Order By MY"), "30501/,302/,/30502");
}

TEST(YkKm, RenameOntoAnExistingCodeOrAFailingLineUpdateChangesNothing)
{
    PrgFile f;
    CYkKm taken("302", "x");
    EXPECT_FALSE(taken.Rename(*f.db, CYkKm("301", ""), true));
    EXPECT_EQ(f.messages.back(), "目标代码“302”产生重码，不能修改！");
    EXPECT_EQ(f.Prg(), "301,30101,30102,302");
    // The lines cannot follow: the rename is undone whole.
    f.Run("Drop Table PM");
    CYkKm moved("305", "x");
    // The unchanged PRG afterwards shows that the rename of the tree and of the lines is a single
    // unit of work.
    EXPECT_THROW(moved.Rename(*f.db, CYkKm("301", ""), true), vo::db::DbError);
    EXPECT_EQ(f.Prg(), "301,30101,30102,302");
}

TEST(YkKm, DeleteIsRefusedForReferencedSubtreesAndEmptyCodes)
{
    PrgFile f;
    f.AddPm({.account = "5501", .kno0 = "", .kno1 = "30102", .dw = "", .amount = 30});
    // No line names 301 itself; those on its children are enough to refuse the deletion.
    CYkKm used("301", "");
    EXPECT_FALSE(used.Delete(*f.db, true));
    EXPECT_EQ(f.messages.back(), "“301”已被引用，不能删除！");
    // Every code begins with an empty prefix, so an empty code must not be taken for the root of a
    // subtree.
    CYkKm empty("", "");
    EXPECT_FALSE(empty.Delete(*f.db, true));
    EXPECT_EQ(f.Prg(), "301,30101,30102,302");
    f.Run("Delete From PM");
    // With the lines gone, 301 is deleted together with 30101 and 30102.
    ASSERT_TRUE(used.Delete(*f.db, true));
    EXPECT_EQ(f.Prg(), "302");
}

TEST(YkKm, NextChildCodeAndParentCode)
{
    PrgFile f;
    // Leaves a gap after 30102: the next code follows the highest child, giving 30108 and not
    // 30103.
    f.AddPrg("30107");
    EXPECT_EQ(CYkKm("301", "").NextChildCode(*f.db), "30108");
    EXPECT_EQ(CYkKm("5", "").NextChildCode(*f.db), "501");
    EXPECT_EQ(CYkKm("3010101", "").NextChildCode(*f.db), "3010101") << "no fourth level by default";
    // The parent drops one whole level; a type digit has none, and 3010 is not a complete code.
    const std::pair<const char*, const char*> parents[] = {{"30102", "301"}, {"301", "3"}, {"3", ""}, {"3010", ""}};
    for (const auto& [code, parent] : parents)
        EXPECT_EQ(GetPrgParentCode(code), parent) << code;
}

TEST(YkKm, LevelLengthChangesRewritePrgAndBothLineColumnsAndTheStructure)
{
    PrgFile f;
    f.AddPm({.account = "5501", .kno0 = "", .kno1 = "30102", .dw = "", .amount = 30});
    // Arguments are type, level counted from 0, old length, new length. Level 1 of 30101 is its
    // last two digits, which grow to 001 and give 301001; 301 and 302 have no such level and stay.
    ASSERT_TRUE(CYkKm::ChangeLevelLength(*f.db, 3, 1, 2, 3));
    EXPECT_EQ(f.Prg(), "301,301001,301002,302");
    EXPECT_EQ(f.Codes("Select Rtrim(KNO0)&'/'&Rtrim(KNO1) From PM Order By MY"), "301001/,302/,/301002");
    EXPECT_EQ(GetYkCodeStructure().GetLevelLength(3, 1), 3);
    // The parameter number is type * 6 + level, here 3 * 6 + 1 = 19.
    EXPECT_EQ(f.Text("Select CSVAL From SYSCSTAB Where CS=9150 And CSN=19"), "3");
    // Back to two digits: every value fits.
    ASSERT_TRUE(CYkKm::ChangeLevelLength(*f.db, 3, 1, 3, 2));
    EXPECT_EQ(f.Prg(), "301,30101,30102,302");
    ASSERT_TRUE(CYkKm::ChangeLevelLength(*f.db, 3, 1, 2, 3));
    // 123 has no leading zero to give up, so going back to two digits would lose a digit and is
    // refused.
    f.Run("Update PRG Set KNO='301123' Where KNO='301001'");
    EXPECT_FALSE(CYkKm::ChangeLevelLength(*f.db, 3, 1, 3, 2));
    EXPECT_EQ(f.messages.back(), "本级代码长度过小！");
}

TEST(YkKm, CodesNeverGrowPastFifteenDigits)
{
    PrgFile f;
    // Three levels of five digits make fifteen; a sixth digit on level 0 would make sixteen.
    f.SetParam(9150, 6 * 4 + 0, "5");
    f.SetParam(9150, 6 * 4 + 1, "5");
    f.SetParam(9150, 6 * 4 + 2, "5");
    // The structure is held in memory, so parameters written straight to the table count only
    // after it is loaded again.
    GetYkCodeStructure().LoadCodeStructure(*f.db);
    EXPECT_FALSE(CYkKm::ChangeLevelLength(*f.db, 4, 0, 5, 6));
    EXPECT_EQ(f.messages.back(), "代码长度超界！");
}

TEST(YkKm, AFailedLevelChangeLeavesTablesAndStructure)
{
    PrgFile f;
    f.Run("Drop Table PM");
    EXPECT_THROW(CYkKm::ChangeLevelLength(*f.db, 3, 1, 2, 3), vo::db::DbError);
    EXPECT_EQ(f.Prg(), "301,30101,30102,302");
    // No parameter row existed before, so none may remain from the failed change, and the length
    // in memory is still 2.
    EXPECT_EQ(f.Count("Select Count(*) From SYSCSTAB Where CS=9150"), 0);
    EXPECT_EQ(GetYkCodeStructure().GetLevelLength(3, 1), 2);
}

TEST(YkKm, TypesAreShownAsDigitAndName)
{
    PrgFile f;
    CYkKm::SetProjectType(2, 1, "设备", *f.db);
    const auto names = CYkKm::GetPrgTypeNames(*f.db);
    EXPECT_EQ(names[2], "2设备");
    // A type without a name is shown as its digit alone.
    EXPECT_EQ(names[7], "7");
    int flag = 0;
    std::string name;
    CYkKm::GetPrgTypeInfo(2, flag, name, *f.db);
    EXPECT_EQ(flag, 1);
}

TEST(YkKm, OnlyLeafAndCopyOfASubtreeWithinTheFile)
{
    PrgFile f;
    CYkKm leaf;
    // Type 3 has three codes without children, yet the answer is 2, so it is no full count of
    // them. With exactly one, the answer is 1 and the code is put into KNO.
    EXPECT_EQ(leaf.GetOnlyLeaf(3, *f.db), 2);
    EXPECT_EQ(leaf.GetOnlyLeaf(5, *f.db), 0);
    f.AddPrg("501", "唯一");
    EXPECT_EQ(leaf.GetOnlyLeaf(5, *f.db), 1);
    EXPECT_EQ(leaf.KNO, "501");
    // Pasting 301 under 3 in the same file makes a copy with the next code.
    ASSERT_TRUE(CYkKm::CopyFromOtherFile(*f.db, *f.db, "3", "301"));
    EXPECT_EQ(f.Codes("Select Rtrim(KNO) From PRG Where KNO Like '303*' Order By KNO"), "303,30301,30302");
    EXPECT_EQ(f.Text("Select NA From PRG Where KNO='303'"), "复件：项目");
}

TEST(YkKm, ChildBalancesSumTheOpeningLinesBelowEachChild)
{
    PrgFile f;
    CYkKm::SetProjectType(3, 1, "工程", *f.db);
    using Pm = SubLedgerFile::Pm;
    // Only opening lines with 401 in KNO1 count: 0.1 and 0.2 lie on two children of 301 and add up
    // there, the 5 counts as -5 by its direction, and the 9 belongs to 402.
    f.AddPm(Pm{.account = "5501", .kno0 = "30101", .kno1 = "401", .dw = "", .amount = 0.1, .cer = "", .nu = 1});
    f.AddPm(Pm{.account = "5501", .kno0 = "30102", .kno1 = "401", .dw = "", .amount = 0.2, .cer = ""});
    f.AddPm(Pm{.account = "5501", .kno0 = "302", .kno1 = "401", .dw = "", .amount = 5, .cer = "", .f = -1});
    f.AddPm(Pm{.account = "5501", .kno0 = "302", .kno1 = "402", .dw = "", .amount = 9, .cer = ""});
    CYkKmArray children;
    std::vector<double> amounts, quantities;
    int flag = 0;
    ASSERT_EQ(CYkKm("3", "").LoadChildBalances("5501", "401", "", 0, *f.db, children, amounts, quantities, flag), 2);
    // The flag set for type 3 above comes back along with the balances.
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(children[0].KNO, "301");
    EXPECT_EQ(ToFen(amounts[0]), 30);
    EXPECT_EQ(quantities[0], 1);
    EXPECT_EQ(ToFen(amounts[1]), -500);
}
