/*
 * Tests the partner rows of the linked file: a tree of codes kept separately for each kind, and
 * the rows in four other tables that refer to a partner by kind and code. Each test adds its own
 * rows, then renames, deletes or lists through CFrd and checks the outcome by counting rows. The
 * same code is used under two kinds to show that a change stays within its own kind.
 */
#include "foundation/strhelp.h"
#include "generator/frd.h"
#include "tests/generator/generator_fixture.h"

#include <gtest/gtest.h>

using gentest::GeneratorFile;

namespace {

// A group gets "0" and a partner "1". ASSERT_TRUE leaves just this helper when it fails; the
// calling test goes on.
void AddPartner(vo::db::Database* db, int kind, const std::string& code, bool group)
{
    CFrd row(kind, code);
    row.Na() = "单位" + code;
    row.IsGoods() = group ? "0" : "1";
    ASSERT_TRUE(row.InsertRecord(db, false)) << code;
}

// One row of each of the four referring tables with the kind and code.
void Refer(GeneratorFile& f, int kind, const std::string& code)
{
    // The kind is a number in the calls but is stored as text in Yw.
    const std::string yw = std::to_string(kind);
    f.RunLinked("Insert Into P3(Yw,GNo,Rn,FNO) Values(?,'900001',1,?)", {yw, code});
    f.RunLinked("Insert Into GdDir(Yw,GNo,FNo) Values(?,'900001',?)", {yw, code});
    f.RunLinked("Insert Into MoneySheetDir(Yw,JNo,FNo) Values(?,'900001',?)", {yw, code});
    f.RunLinked("Insert Into MoneySheet(Yw,JNo,FNo) Values(?,'900001',?)", {yw, code});
}

// Sums over the four tables, so one call of Refer counts as 4 and a table that was passed over
// shows as a smaller number.
long References(GeneratorFile& f, int kind, const std::string& code)
{
    long n = 0;
    for (const char* table : {"P3", "GdDir", "MoneySheetDir", "MoneySheet"})
        n += f.LinkedCount(std::string("Select Count(*) From ") + table + " Where Yw=? And FNO=?",
                           {std::to_string(kind), code});
    return n;
}

} // namespace

TEST(Partners, ARenamedGroupTakesItsSubtreeAndTheReferencesOfItsKindAlong)
{
    GeneratorFile f;
    auto db = f.Linked();
    AddPartner(db.get(), 0, "2", true);
    AddPartner(db.get(), 0, "2-1", true);
    AddPartner(db.get(), 0, "2-1-3", false);
    AddPartner(db.get(), 0, "21", false);
    AddPartner(db.get(), 1, "2", false);
    for (const char* code : {"2", "2-1", "2-1-3", "21"})
        Refer(f, 0, code);
    Refer(f, 1, "2");

    CFrd oldRow;
    ASSERT_TRUE(oldRow.Load(db.get(), 0, "2"));
    // RenameCode needs both rows: the copy carries the new code, and oldRow tells which subtree
    // and references to move.
    CFrd renamed(oldRow);
    renamed.Kno() = "5";
    ASSERT_TRUE(renamed.RenameCode(db.get(), oldRow, false));

    // The leading 2 of each code becomes 5, so 2-1-3 turns into 5-1-3 and stays on level 3. 21
    // shares the digit but lies outside the subtree and keeps its code.
    EXPECT_EQ(f.LinkedCount("Select Count(*) From Frd Where YW='0' And KNO In ('5','5-1','5-1-3','21')"), 4);
    EXPECT_EQ(f.LinkedCount("Select Count(*) From Frd Where YW='0' And KNO Like '2-*'"), 0);
    EXPECT_EQ(f.LinkedCount("Select CLAS From Frd Where YW='0' And KNO='5-1-3'"), 3);
    for (const char* code : {"5", "5-1", "5-1-3", "21"})
        EXPECT_EQ(References(f, 0, code), 4) << code;
    EXPECT_EQ(References(f, 0, "2"), 0);
    // Another kind keeps its own code 2 and its references.
    EXPECT_EQ(f.LinkedCount("Select Count(*) From Frd Where YW='1' And KNO='2'"), 1);
    EXPECT_EQ(References(f, 1, "2"), 4);
}

TEST(Partners, AReferencedPartnerGoesOnlyAsTheSoleRowOfItsGroup)
{
    GeneratorFile f;
    auto db = f.Linked();
    AddPartner(db.get(), 0, "7", true);
    AddPartner(db.get(), 0, "7-1", false);
    AddPartner(db.get(), 0, "7-2", false);
    Refer(f, 0, "7-1");
    // The same code used in another kind does not hold the row.
    Refer(f, 1, "7-2");

    CFrd used;
    ASSERT_TRUE(used.Load(db.get(), 0, "7-1"));
    EXPECT_TRUE(used.IsReferenced(db.get()));
    std::string message;
    // Two things hold 7-1 here: it is referred to, and 7-2 stands beside it in the group. Once 7-2
    // is gone, the same row can be deleted below.
    EXPECT_EQ(used.CanDelete(db.get(), message), 0);
    EXPECT_EQ(message, "“7-1”已被引用，不能删除！");

    CFrd free;
    ASSERT_TRUE(free.Load(db.get(), 0, "7-2"));
    EXPECT_FALSE(free.IsReferenced(db.get()));
    ASSERT_TRUE(free.DeleteRecord(db.get(), false));

    // Now alone in its group: it goes and its references carry the group's code.
    ASSERT_TRUE(used.Load(db.get(), 0, "7-1"));
    ASSERT_TRUE(used.DeleteRecord(db.get(), false));
    EXPECT_EQ(f.LinkedCount("Select Count(*) From Frd Where YW='0' And KNO Like '7-*'"), 0);
    // The four references of 7-1 now name 7, so deleting the partner leaves none pointing at a
    // missing code.
    EXPECT_EQ(References(f, 0, "7"), 4);
    EXPECT_EQ(References(f, 1, "7-2"), 4);
}

TEST(Partners, ChildrenListGroupsFirstThenPartnersByTheirLastLevel)
{
    GeneratorFile f;
    auto db = f.Linked();
    AddPartner(db.get(), 2, "9", true);
    AddPartner(db.get(), 2, "9-10", false);
    AddPartner(db.get(), 2, "9-2", false);
    AddPartner(db.get(), 2, "9-11", true);
    AddPartner(db.get(), 2, "9-3", true);
    CFrd parent(2, "9");
    CVoDataArray rows;
    parent.LoadAt(db.get(), rows, 2);
    std::vector<std::string> codes;
    for (CVoData& r : rows)
        codes.push_back(RightTrimmed(r.m_Texts[CFrd::kKno]));
    // The last level is ordered as a number: 3 comes before 11 and 2 before 10, where text order
    // would turn both pairs round.
    EXPECT_EQ(codes, (std::vector<std::string>{"9-3", "9-11", "9-2", "9-10"}));

    EXPECT_EQ(PartnerName(*db, 0, "01"), "华北钢厂");
    EXPECT_EQ(PartnerName(*db, 1, "02"), ""); // another kind's code
    EXPECT_EQ(PartnerName(*db, 0, "01' Or '1'='1"), "");
    EXPECT_EQ(LinkedOperatorItems(*db), (std::vector<std::string>{"102_张三", "103_李四"}));
}
