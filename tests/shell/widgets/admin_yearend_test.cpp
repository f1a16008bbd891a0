/*
 * Tests the carrying of balances and shared data from the previous year file into the open one.
 * CYearEnd is used in a fixed order: Open finds the source file, LoadItems gathers the items the
 * modules offer, Carry runs the chosen ones by index, and FailedTables tells afterwards what was
 * not copied. CarryCore is hooked into the ledger module so that rows really move between two
 * files, while each module's log shows which module was called.
 */
#include "admin/yearend.h"
#include "tests/shell/widgets/admin_fixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using admintest::AdminApp;

namespace {

// The carry of the core items of a test ledger: its own rows (group 0) and
// the operators (the shared item, group 1).
void CarryCore(int group, int number, vo::db::Database& previous, vo::db::Database& open)
{
    (void)number;
    const bool own = group == 0;
    const char* table = own ? "LEDGERT" : "OPR";
    // Emptying the target first replaces the new file's default operators and keeps a repeated
    // carry from doubling rows.
    open.Execute(std::string("DELETE FROM ") + table);
    for (auto rs = previous.Query(std::string("SELECT * FROM ") + table); !rs.IsEOF(); rs.MoveNext()) {
        // Columns are taken by position, and a null second column stays null. The third value
        // serves only the insert into OPR.
        const vo::db::Value row[] = {vo::db::Value(rs.GetText(0)),
                                     rs.IsNull(1) ? vo::db::Value() : vo::db::Value(rs.GetText(1)),
                                     own ? vo::db::Value() : vo::db::Value(std::string())};
        // The LEDGERT statement has two placeholders, so only the first two of the three values
        // are bound.
        if (own)
            open.Execute("INSERT INTO LEDGERT(OPNO,NOTE) VALUES(?,?)", vo::db::kFailOnError,
                         std::span(row, 2));
        else
            open.Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES(?,?,?)", vo::db::kFailOnError, row);
    }
}

} // namespace

TEST(YearEnd, TheCoreItemsOfThePreviousYearAreCarriedIntoTheNewYearFile)
{
    AdminApp a;
    const std::string old = a.MakeYearFile(2005);
    {
        auto db = vo::db::Database::Open(old);
        db->Execute("INSERT INTO LEDGERT(OPNO,NOTE) VALUES('102','年初数')");
        db->Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('120','老会计','')");
    }
    ASSERT_TRUE(a.Login(a.MakeYearFile(2006)));
    a.ledger->carryItems = {{1, "科目余额", "LEDGERT"}, {101, "操作员", "OPR PWR"}};
    a.cash->carryItems = {{101, "操作员", "OPR"}, {1, "账户", "CASHT"}};
    a.ledger->onCarry = CarryCore;

    CYearEnd carry(a.app);
    ASSERT_TRUE(carry.Open());
    EXPECT_EQ(carry.SourceYear(), "2005");
    EXPECT_EQ(carry.TargetYear(), "2006");
    carry.LoadItems();
    const auto& items = carry.Items();
    ASSERT_EQ(items.size(), 3u); // the shared item once, by the first module
    // The keys run as 1000 per module plus the item number: items 1 and 101 of the ledger give
    // 1001 and 1101, item 1 of the cash module gives 2001.
    EXPECT_EQ(items[0].key, 1001);
    EXPECT_FALSE(items[0].hasData);
    EXPECT_EQ(items[1].key, 1101);
    EXPECT_TRUE(items[1].hasData); // the new file has its default operators
    EXPECT_EQ(items[2].key, 2001);

    std::vector<std::string> status;
    EXPECT_FALSE(carry.Carry({}, nullptr));
    // The numbers are indices into Items(), not keys. An empty choice, as in the line before, is
    // refused.
    ASSERT_TRUE(carry.Carry({0, 1}, [&](const std::string& s) { status.push_back(s); }));
    // Item 101 reaches the module split into group 1 and number 1, item 1 as group 0 and number 1.
    EXPECT_EQ(a.ledger->log, (std::vector<std::string>{"carry 0 1", "carry 1 1"}));
    EXPECT_TRUE(a.cash->log.empty());
    // One text per item, then an empty one that clears the display.
    EXPECT_EQ(status, (std::vector<std::string>{"结转1", "结转1", ""}));
    EXPECT_EQ(a.Count("SELECT COUNT(*) FROM LEDGERT WHERE OPNO='102' AND NOTE='年初数'"), 1);
    EXPECT_EQ(a.Count("SELECT COUNT(*) FROM OPR WHERE OPNO='120' AND NA='老会计'"), 1);
    // Carry refreshes hasData by itself; LoadItems is not called again.
    EXPECT_TRUE(carry.Items()[0].hasData);
    EXPECT_TRUE(carry.FailedTables().empty());

    // A table an item could not copy is reported, not passed over.
    a.ledger->carryFailures = {"LEDGERT"};
    // Carry still returns true when a table failed, so a caller has to look at FailedTables as
    // well.
    ASSERT_TRUE(carry.Carry({0, 2}, nullptr));
    EXPECT_EQ(carry.FailedTables(), std::vector<std::string>{"LEDGERT"});
}

TEST(YearEnd, ThePreviousFileIsTheNearestOfTenYearsThatOpensAsAYearFile)
{
    AdminApp a;
    a.MakeYearFile(2003);
    const std::string y2005 = a.MakeYearFile(2005);
    {
        // The nearest earlier year by name, but its content is plain text, so the search must pass
        // over it and go on to 2005.
        std::ofstream(a.dir.file("2007.ykd")) << "not a year file";
    }
    ASSERT_TRUE(a.Login(a.MakeYearFile(2008)));
    EXPECT_EQ(CYearEnd::FindPreviousYearFile(a.app.YearFile()), y2005);

    // Nothing within ten years before 2016.
    ASSERT_TRUE(a.Login(a.MakeYearFile(2016)));
    // 2008 lies eight years before 2016 and is therefore found.
    EXPECT_EQ(CYearEnd::FindPreviousYearFile(a.app.YearFile()), a.dir.file("2008.ykd"));
    ASSERT_TRUE(a.Login(a.MakeYearFile(2019)));
    std::filesystem::remove(a.dir.file("2016.ykd"));
    std::filesystem::remove(a.dir.file("2008.ykd"));
    // The nearest year file left is 2005, fourteen years before 2019 and so out of reach.
    EXPECT_EQ(CYearEnd::FindPreviousYearFile(a.app.YearFile()), "");
    CYearEnd carry(a.app);
    EXPECT_FALSE(carry.Open());
}
