#include "platform/db/database.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <fstream>

using vo::db::Database;
using vo::db::DbError;
using vo::db::Value;

namespace {

struct DbFixture : ::testing::Test {
    vo::test::TempDir dir;
    std::unique_ptr<Database> db = Database::Create(dir.file("t.ykd"), ";LANGID=0x0409;CP=1252;COUNTRY=0");
};

} // namespace

TEST_F(DbFixture, CreatedFileIsOursAndOpensAgain)
{
    db->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\tCSNA CHAR(200),CSVAL CHAR(200))");
    db->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", 128,
                std::vector<Value>{1LL, 2LL, std::string("a"), std::string("值  ")});
    db->Close();
    EXPECT_TRUE(Database::IsOurFile(dir.file("t.ykd")));
    auto again = Database::Open(dir.file("t.ykd"));
    auto rs = again->Query("Select CsVal From SysCsTab Where Cs=1");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetText("csval"), "值");
    EXPECT_THROW(Database::Create(dir.file("t.ykd")), DbError);
}
