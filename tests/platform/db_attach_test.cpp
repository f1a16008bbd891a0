// Another file of this system attached to a connection: its tables named
// with the schema in every kind of statement, one transaction over both
// files, and no file created or taken that is not one of ours.

#include "platform/db/database.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using vo::db::Database;
using vo::db::DbError;

namespace {

struct TwoFiles {
    TwoFiles()
    {
        main = Database::Create(dir.file("main.db"));
        main->Execute("CREATE TABLE A(K CHAR(4))");
        auto other = Database::Create(otherPath);
        other->Execute("CREATE TABLE B(K CHAR(4),N LONG)");
        other->Execute("INSERT INTO B(K,N) VALUES('x',1)");
    }
    long long Count(const std::string& table)
    {
        return main->Query("Select Count(*) From " + table).GetLong(0);
    }
    vo::test::TempDir dir;
    std::string otherPath = dir.file("other.db");
    std::unique_ptr<Database> main;
};

} // namespace

TEST(AttachedFile, OneTransactionWritesBothFilesOrNeither)
{
    TwoFiles f;
    f.main->Attach(f.otherPath, "o");
    {
        vo::db::Transaction tx(*f.main);
        f.main->Execute("Insert Into A(K) Values('a')");
        f.main->Execute("Update o.B Set N=2 Where K=?", vo::db::kFailOnError, std::vector<vo::db::Value>{"x"});
        f.main->Execute("Insert Into o.B(K,N) Values('y',3)");
        f.main->Execute("Delete From o.B Where K='x'");
    } // rolled back
    EXPECT_EQ(f.Count("A"), 0);
    EXPECT_EQ(f.Count("o.B Where K='x' And N=1"), 1);
    // The widths of the attached file's columns hold.
    EXPECT_THROW(f.main->Execute("Insert Into o.B(K,N) Values('toolong',1)"), DbError);
    {
        vo::db::Transaction tx(*f.main);
        f.main->Execute("Insert Into A(K) Values('a')");
        f.main->Execute("Update o.B Set N=2 Where K='x'");
        tx.Commit();
    }
    f.main->Detach("o");
    EXPECT_THROW(f.main->Query("Select Count(*) From o.B"), DbError);
    auto other = Database::Open(f.otherPath, vo::db::OpenMode::ReadOnly);
    EXPECT_EQ(other->Query("Select N From B").GetLong(0), 2);
    EXPECT_EQ(f.Count("A"), 1);
}

TEST(AttachedFile, OnlyAnExistingFileOfOursOutsideATransaction)
{
    TwoFiles f;
    EXPECT_THROW(f.main->Attach(f.dir.file("missing.db"), "o"), DbError);
    EXPECT_FALSE(std::filesystem::exists(f.dir.file("missing.db")));
    std::ofstream(f.dir.file("plain.txt")) << "not a database";
    EXPECT_THROW(f.main->Attach(f.dir.file("plain.txt"), "o"), DbError);
    vo::db::Transaction tx(*f.main);
    EXPECT_THROW(f.main->Attach(f.otherPath, "o"), DbError);
}
