/*
 * Checks how SavePeriodDate moves one date of the business calendar. Each test makes and opens a
 * 2005 year file, passes a calendar row with its new and old date, and then reads back what the
 * file holds. What the two fixture modules were asked and told is compared through their logs.
 */
#include "admin/businessmonth.h"
#include "admin/calendar.h"
#include "tests/shell/widgets/admin_fixture.h"

#include <gtest/gtest.h>

using admintest::AdminApp;

namespace {

std::string StoredDate(AdminApp& a, int csn)
{
    const vo::db::Value key[] = {vo::db::Value(static_cast<long long>(csn))};
    return a.Db().Query("SELECT CSVAL FROM SYSCSTAB WHERE CS=4 AND CSN=?", key).GetText(0);
}

} // namespace

TEST(CalendarChange, AModuleThatRefusesStopsTheChangeBeforeAnyModuleIsTold)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    a.cash->allowPeriod = false;

    // Row 5 starts as 20050501. The ledger agrees and cash refuses, so both logs end at "can" and
    // neither holds a "changed" line.
    EXPECT_FALSE(SavePeriodDate(a.app, a.Db(), 5, "20050420", "20050501"));
    EXPECT_EQ(StoredDate(a, 5), "20050501");
    EXPECT_EQ(a.ledger->log, std::vector<std::string>{"can 5 20050420"});
    EXPECT_EQ(a.cash->log, std::vector<std::string>{"can 5 20050420"});
}

TEST(CalendarChange, AnAcceptedChangeIsOfferedAnnouncedAndStored)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    a.ledger->onPeriodChanged = [&] { a.Db().Execute("UPDATE LEDGERT SET NOTE='moved'"); };
    a.Db().Execute("INSERT INTO LEDGERT(OPNO,NOTE) VALUES('101','old')");

    EXPECT_TRUE(SavePeriodDate(a.app, a.Db(), 13, "20060105", "20051231"));
    EXPECT_EQ(StoredDate(a, 13), "20060105");
    EXPECT_EQ(a.ledger->log, (std::vector<std::string>{"can 13 20060105", "changed 13 20060105"}));
    EXPECT_EQ(a.cash->log, (std::vector<std::string>{"can 13 20060105", "changed 13 20060105"}));
    EXPECT_EQ(a.Db().Query("SELECT NOTE FROM LEDGERT").GetText(0), "moved");
    // Row 13 holds the end of the last month: month 12 with true reads the date stored there.
    EXPECT_EQ(GetPeriodDate(a.Db(), 12, true), "20060105");
}

TEST(CalendarChange, AStoreThatFailsLeavesNoModuleMoved)
{
    AdminApp a;
    ASSERT_TRUE(a.Login(a.MakeYearFile(2005)));
    a.ledger->onPeriodChanged = [&] { a.Db().Execute("UPDATE LEDGERT SET NOTE='moved'"); };
    a.Db().Execute("INSERT INTO LEDGERT(OPNO,NOTE) VALUES('101','old')");
    // With row 7 gone the store throws. What the ledger's callback writes must not survive that,
    // and no transaction may stay open.
    a.Db().Execute("DELETE FROM SYSCSTAB WHERE CS=4 AND CSN=7");

    EXPECT_THROW(SavePeriodDate(a.app, a.Db(), 7, "20050705", "20050701"), vo::db::DbError);
    EXPECT_EQ(a.Db().Query("SELECT NOTE FROM LEDGERT").GetText(0), "old");
    EXPECT_EQ(a.Db().TransactionDepth(), 0);
}
