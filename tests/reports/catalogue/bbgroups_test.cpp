/*
 * Checks report groups, the formats they refer to and the file paths built from a format's keys.
 * The fixture prepares a year file with the default formats for 2003. Formats, their keys and the
 * values of a key form three levels, each addressed by the numbers of the levels above it. The
 * tests expand path formats, then save, renumber and delete entries and read the tables back to
 * see what followed along.
 */
#include "reports/bbmodule.h"
#include "reports/catalogue/bbgroups.h"
#include "tests/reports/report_fixture.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

// A year file with the default formats: 1 年报表 (key 1 年度: 2003), 2 月报表
// (key 1 年度, key 2 月份: 1 to 12).
class ReportGroups : public ::testing::Test {
protected:
    ReportGroups() : db(vo::test::MakeYearFile(dir.file("2003.ykd")))
    {
        bb::CheckReportSchema(*db);
        bb::InitNewDataFile(*db, 2003);
    }
    std::vector<std::string> Numbers(int level, int format = 0, int key = 0)
    {
        // Level 0 lists the formats, level 1 the keys of a format and level 2 the values of a key.
        // Number and name are joined without a separator, as in "1年度".
        std::vector<std::string> out;
        for (const BbFormatItem& i : BbLoadFormatItems(level, format, key, *db))
            out.push_back(std::to_string(i.number) + i.name);
        return out;
    }
    vo::test::TempDir dir;
    vo::test::MessageLog log;
    std::unique_ptr<vo::db::Database> db;
};

TEST_F(ReportGroups, EveryCombinationOfChosenValuesGivesOnePathTheFirstKeyVaryingSlowest)
{
    std::vector<BbGroupKey> keys = BbLoadGroupKeys(2, *db);
    ASSERT_EQ(keys.size(), 2U);
    ASSERT_EQ(keys[1].values.size(), 12U);
    // The second year is added in memory only, to give the first key two values to combine; the
    // year file still knows 2003 alone.
    keys[0].values.push_back({2, "2004"});
    const std::string format = "/data/<1>/<2>.BSJ";
    struct Case {
        std::string format;
        std::vector<std::vector<int>> chosen;
        std::vector<std::string> paths;
    };
    // Choices are positions in the value list, not values: position 11 of the months gives 12. Two
    // years and two months make 2 x 2 = 4 paths, both months of 2003 first. A placeholder whose
    // key has nothing chosen yields no path, while a format without placeholders yields itself
    // once.
    const Case cases[] = {
        {format, {{0}, {0, 1}}, {"/data/2003/1.BSJ", "/data/2003/2.BSJ"}},
        {format, {{0, 1}, {0, 1}}, {"/data/2003/1.BSJ", "/data/2003/2.BSJ", "/data/2004/1.BSJ", "/data/2004/2.BSJ"}},
        {"/data/fixed.LNR", {{}, {}}, {"/data/fixed.LNR"}},
        {format, {{0}, {}}, {}},
        {"/<2>/<2>.BSJ", {{0}, {11}}, {"/12/12.BSJ"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BbGroupPaths(c.format, keys, c.chosen), c.paths) << c.format;
}

TEST_F(ReportGroups, GroupsRefuseATakenNumberAndPathFormatsWithRefusedCharacters)
{
    std::string message;
    BbGroup g{1, 2, "月报", "/data/<1>/<2>.BSJ", {}};
    // The second argument is the number the group had before, with -1 for a new group.
    EXPECT_EQ(BbSaveGroup(g, -1, *db, message), BbGroupResult::Saved);
    EXPECT_EQ(BbSaveGroup(g, -1, *db, message), BbGroupResult::NumberTaken);
    g.number = 2;
    g.name = "Tom's";
    EXPECT_EQ(BbSaveGroup(g, -1, *db, message), BbGroupResult::Saved);
    ASSERT_EQ(BbLoadGroups(*db, true).size(), 2U);
    EXPECT_EQ(BbLoadGroups(*db, true)[1].name, "Tom's");
    EXPECT_EQ(BbSaveGroup(g, 2, *db, message), BbGroupResult::Saved); // unchanged number
    g.number = 1;
    EXPECT_EQ(BbSaveGroup(g, 2, *db, message), BbGroupResult::NumberTaken);
    for (const char* bad : {"C:\\data\\<1>.BSJ", "/a*.BSJ", "/a'.BSJ", "/a|b"}) {
        // The group still has the taken number 1 and is saved as new. Getting Refused and not
        // NumberTaken shows that the path format is judged before the number.
        g.pathFormat = bad;
        EXPECT_EQ(BbSaveGroup(g, -1, *db, message), BbGroupResult::Refused) << bad;
    }
    EXPECT_EQ(BbLoadGroups(*db, false).size(), 2U);
    BbDeleteGroup(1, *db);
    BbDeleteGroup(2, *db);
    EXPECT_TRUE(BbLoadGroups(*db, false).empty());
}

TEST_F(ReportGroups, RenumberingAFormatOrKeyCarriesWhatDependsOnItAndDeletingCascades)
{
    std::string message;
    ASSERT_EQ(BbSaveGroup({1, 2, "月报", "/<1>/<2>.BSJ", {}}, -1, *db, message), BbGroupResult::Saved);
    EXPECT_EQ(BbSaveFormatItem(0, 0, 0, {1, "重复"}, 2, *db), BbGroupResult::NumberTaken);
    EXPECT_EQ(Numbers(0), (std::vector<std::string>{"1年报表", "2月报表"}));
    // Format 2 becomes 5, and its keys, their twelve values and the group pointing at it must all
    // move to the new number, as the next three checks show.
    ASSERT_EQ(BbSaveFormatItem(0, 0, 0, {5, "月报表"}, 2, *db), BbGroupResult::Saved);
    EXPECT_EQ(Numbers(1, 5), (std::vector<std::string>{"1年度", "2月份"}));
    EXPECT_EQ(Numbers(2, 5, 2).size(), 12U);
    EXPECT_EQ(BbLoadGroups(*db, false)[0].format, 5);
    ASSERT_EQ(BbSaveFormatItem(1, 5, 0, {3, "月"}, 2, *db), BbGroupResult::Saved);
    EXPECT_EQ(Numbers(2, 5, 3).size(), 12U);
    EXPECT_EQ(BbSaveFormatItem(2, 5, 3, {1, "一月"}, 2, *db), BbGroupResult::NumberTaken);

    // The group saved above now refers to format 5 and blocks its deletion. Format 1 has no group
    // and can be deleted further down.
    EXPECT_FALSE(BbDeleteFormatItem(0, 0, 0, 5, *db, message));
    EXPECT_EQ(message, "该报表组格式已被引用！");
    EXPECT_TRUE(BbDeleteFormatItem(1, 5, 0, 3, *db, message));
    EXPECT_EQ(Numbers(1, 5), (std::vector<std::string>{"1年度"}));
    // The values are counted in the table itself, since listing the keys would not show values
    // left behind by the deleted key.
    EXPECT_EQ(vo::test::Count(*db, "Select Count(*) From Fmt3 Where N1=5 And N2=3"), 0);
    EXPECT_TRUE(BbDeleteFormatItem(0, 0, 0, 1, *db, message));
    EXPECT_EQ(Numbers(0), (std::vector<std::string>{"5月报表"}));
}

} // namespace
