// How the database layer keeps results and files: packed recordsets, cursors
// that stream, private file modes, staged files, the engine's page check,
// compaction and the bulk load with indexes built after the rows.

#include "platform/db/database.h"
#include "platform/db/pagescreen.h"
#include "platform/db/safefile.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using vo::db::Cursor;
using vo::db::Database;
using vo::db::DbError;
using vo::db::Recordset;
using vo::db::Value;

namespace {

using vo::test::FileMode;

// Gives each test a new, empty database in a directory of its own. The members depend on their
// order: path is made from dir and db from path, and destruction runs the other way, so the
// connection goes before the directory object.
struct Storage : ::testing::Test {
    vo::test::TempDir dir;
    std::string path = dir.file("2008.ykd");
    std::unique_ptr<Database> db = Database::Create(path);

    // Creates P0 with its index and the given number of rows, numbered from 0. It creates the
    // table itself, so call it once per file. Row 10, for example, gets KNO '1002-3-1' (10 mod 7,
    // 10 mod 3) and MY 2.5; '1002-1-1' belongs to rows 1, 22, 43 and so on.
    void Fill(int rows)
    {
        db->Execute("CREATE TABLE P0(NO LONG,KNO CHAR(25),MY DOUBLE,ZY CHAR(60))");
        db->Execute("CREATE INDEX P01 ON P0(KNO,NO)");
        // One transaction spans the inserts, so thousands of rows cost one commit instead of one
        // each.
        vo::db::Transaction t(*db);
        for (int i = 0; i < rows; ++i) {
            // In the order of the column list below, since the values are bound by position.
            // Multiples of 0.25 are exact in binary, so doubles can be compared for equality.
            const std::vector<Value> p = {
                Value(static_cast<long long>(i)),
                Value("1002-" + std::to_string(i % 7) + "-" + std::to_string(i % 3)), Value(i * 0.25),
                Value(std::string("收到货款") + std::to_string(i))};
            db->Execute("INSERT INTO P0(NO,KNO,MY,ZY) VALUES(?,?,?,?)", vo::db::kFailOnError, p);
        }
        t.Commit();
    }
};

} // namespace

TEST_F(Storage, PackedRecordsetsGiveBackEveryKindOfValue)
{
    db->Execute("CREATE TABLE T(A LONG,B DOUBLE,C CHAR(250),D MEMO)");
    const std::string big(300 * 1024, 'x'); // larger than a text block
    // The rows mix null with empty text, which must stay apart, keep trailing blanks, and include
    // an integer beyond 32 bits and a double near the end of its range.
    const std::vector<std::vector<Value>> rows = {
        {Value(-7LL), Value(0.1), Value(std::string("现金  ")), Value(big)},
        {Value(), Value(), Value(std::string()), Value(std::string("备注"))},
        {Value(1LL << 40), Value(-1e300), Value(std::string(200, 'y')), Value()},
        // Texts of up to eight bytes are kept in their cell, longer ones in a block.
        {Value(0LL), Value(0.5), Value(std::string("12345678")), Value(std::string("123456789"))},
        {Value(1LL), Value(-0.0), Value(std::string("a")), Value(std::string("九个字节a"))},
    };
    for (const auto& r : rows)
        db->Execute("INSERT INTO T(A,B,C,D) VALUES(?,?,?,?)", vo::db::kFailOnError, r);
    // Without an ORDER BY the comparison below counts on the rows coming back in the order they
    // were inserted.
    Recordset rs = db->Query("SELECT A,B,C,D FROM T");
    ASSERT_EQ(rs.RowCount(), static_cast<long>(rows.size()));
    for (const auto& r : rows) {
        ASSERT_FALSE(rs.IsEOF());
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(rs.Get(c), r[c]) << rs.RowIndex() << "," << c;
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.IsEOF());
    // Past the last row there is no current value, and Get must throw rather than hand back the
    // last one or a null.
    EXPECT_THROW(rs.Get(0), DbError);
}

TEST_F(Storage, ARecordsetTakesLittleMoreThanItsData)
{
    Fill(20000);
    Recordset rs = db->Query("SELECT NO,KNO,MY,ZY FROM P0");
    // Counts 8 bytes for each of the two numbers plus the bytes of both texts. Row 0 gives 16 + 8
    // for '1002-0-0' + 13 for its ZY in UTF-8, so 37; the limit is twice the sum, which leaves
    // room for cells and block ends but not for an object per value.
    std::size_t data = 0;
    for (; !rs.IsEOF(); rs.MoveNext())
        data += 16 + rs.View(1).text.size() + rs.View(3).text.size();
    EXPECT_LT(rs.MemoryBytes(), 2 * data);
}

TEST_F(Storage, ColumnsAreFoundByNameWhateverTheirCaseAndNumber)
{
    std::string create = "CREATE TABLE W(";
    std::string select = "SELECT ";
    for (int i = 0; i < 70; ++i) {
        // The std::string in the middle is needed: two plain literals cannot be added with +.
        create += (i ? "," : "") + std::string("Col") + std::to_string(i) + " LONG";
        select += (i ? "," : "") + std::string("Col") + std::to_string(i);
    }
    db->Execute(create + ")");
    db->Execute("INSERT INTO W(Col0,Col69) VALUES(5,6)");
    // Col0 is selected a second time under another name, so the alias must be found at 70 and the
    // original name still at 0.
    Recordset rs = db->Query(select + ",Col0 AS Twice FROM W");
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(rs.ColumnIndex("COL" + std::to_string(i)), i);
    EXPECT_EQ(rs.GetLong("col69"), 6);
    EXPECT_EQ(rs.ColumnIndex("twice"), 70);
    // Asking for the index of an unknown column answers -1, while reading a value by an unknown
    // name throws.
    EXPECT_EQ(rs.ColumnIndex("Col70"), -1);
    EXPECT_THROW(rs.GetLong("nothing"), DbError);
}

TEST_F(Storage, ACursorReadsWhatARecordsetReads)
{
    Fill(500);
    // ORDER BY puts both readers in the same order, so they can be compared row by row. The
    // pattern takes the rows with NO mod 7 = 3: 3, 10, 17 up to 493, 71 of the 500.
    const std::string sql = "SELECT NO,KNO,MY,ZY FROM P0 WHERE KNO LIKE '1002-3*' ORDER BY NO";
    Recordset rs = db->Query(sql);
    Cursor cursor = db->Stream(sql);
    EXPECT_EQ(cursor.ColumnIndex("kno"), 1);
    long rows = 0;
    // The cursor starts before its first row and needs Next to reach it, while the recordset
    // already stands on its first row. Hence MoveNext comes at the end of the body.
    while (cursor.Next()) {
        ASSERT_FALSE(rs.IsEOF());
        EXPECT_EQ(cursor.GetLong(0), rs.GetLong(0));
        EXPECT_EQ(cursor.GetText(1), rs.GetText(1));
        EXPECT_EQ(cursor.GetDouble(2), rs.GetDouble(2));
        // MY of row 10 is 2.5, a tie that would show two different ways of rounding.
        EXPECT_EQ(cursor.GetLong(2), rs.GetLong(2)); // the same rounding
        EXPECT_EQ(cursor.GetText(3), rs.GetText(3));
        // Views fills one entry per column, so the array has as many as the query selects.
        vo::db::ValueView row[4];
        cursor.Views(row);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(vo::db::ToValue(row[c]), rs.Get(c)) << c;
        rs.MoveNext();
        ++rows;
    }
    EXPECT_TRUE(rs.IsEOF());
    // Without this, a pattern that matched nothing would pass every comparison above.
    EXPECT_GT(rows, 0);
    EXPECT_FALSE(cursor.Next());
    EXPECT_THROW(cursor.View(0), DbError);
    vo::db::ValueView one[1];
    EXPECT_THROW(cursor.Views(one), DbError);
    // The statement went back for the next run, and two may run at once.
    Cursor a = db->Stream(sql);
    // Both cursors are alive on the same text, so they need separate statements; sharing one would
    // let b's first step move a.
    Cursor b = db->Stream(sql);
    ASSERT_TRUE(a.Next() && b.Next());
    EXPECT_EQ(a.GetLong(0), b.GetLong(0));
    // A bad column name is reported when the stream is opened, before a row is asked for.
    EXPECT_THROW(db->Stream("SELECT NOPE FROM P0"), DbError);
}

TEST_F(Storage, ACursorMayOutliveItsFileAndTheStatementCache)
{
    Fill(10);
    Cursor cursor = db->Stream("SELECT NO FROM P0");
    ASSERT_TRUE(cursor.Next());
    // Many other statements push the cursor's out of the cache.
    for (int i = 0; i < 600; ++i)
        db->Query("SELECT NO FROM P0 WHERE NO=" + std::to_string(i));
    // The 600 texts differ in their number, so none reuses another's cached statement. The cursor
    // must still go on to its second row.
    EXPECT_TRUE(cursor.Next());
    Cursor open = db->Stream("SELECT NO FROM P0");
    ASSERT_TRUE(open.Next());
    // Both cursors still have rows to give at this point, and both are destroyed only when the
    // test body ends.
    db->Close();
    // Destroyed after the close: finalized without the connection.
}

TEST_F(Storage, NewFilesAreTheirUsersAloneWhateverTheMask)
{
    // With a mask of 0 the system takes no permission bits away, so 0600 on the files made below
    // must come from the mode the database layer asks for. The file at path was made earlier,
    // under the usual mask.
    vo::test::ScopedUmask wide(0);
    auto other = Database::Create(dir.file("2009.ykd"));
    EXPECT_EQ(FileMode(dir.file("2009.ykd")), 0600u);
    EXPECT_EQ(FileMode(path), 0600u);
    auto staged = Database::CreateStaged(dir.file("2010.ykd"));
    staged->Publish();
    EXPECT_EQ(FileMode(dir.file("2010.ykd")), 0600u);
}

TEST_F(Storage, AStagedFileAppearsUnderItsNameOnlyWhenPublished)
{
    const std::string target = dir.file("2009.ykd");
    {
        auto staged = Database::CreateStaged(target);
        EXPECT_NE(staged->Path(), target);
        EXPECT_EQ(staged->FinalPath(), target);
        // The check takes the bare file name, not the path. It is what lets a leftover staged file
        // be told from a real one.
        EXPECT_TRUE(vo::db::IsStaleTemporaryName(fs::path(staged->Path()).filename().string()));
        staged->Execute("CREATE TABLE SYSTAB(PY LONG)");
        vo::db::Transaction t(*staged);
        staged->Execute("INSERT INTO SYSTAB(PY) VALUES(2009)");
        t.Commit();
        // Committing makes the rows lasting in the temporary file; it does not give that file its
        // final name.
        EXPECT_FALSE(fs::exists(target));
        // Dropped unpublished: nothing stays.
    }
    // The one entry is the fixture's own 2008.ykd. Counting the directory also catches side files
    // that a look for the temporary name would miss.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    auto staged = Database::CreateStaged(target);
    staged->Execute("CREATE TABLE SYSTAB(PY LONG)");
    staged->Execute("INSERT INTO SYSTAB(PY) VALUES(2009)");
    const std::string temporary = staged->Path();
    staged->Publish();
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(Database::Open(target)->Query("SELECT PY FROM SYSTAB").GetLong(0), 2009);

    // Never over a file that took the name meanwhile.
    auto late = Database::CreateStaged(dir.file("2011.ykd"));
    // The unnamed stream is closed at the end of the statement, so its text is on disk before
    // Publish is tried.
    std::ofstream(dir.file("2011.ykd")) << "someone else's";
    EXPECT_THROW(late->Publish(), DbError);
    std::ifstream kept(dir.file("2011.ykd"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's");
    // The files are 2008, 2009 and 2011. late still exists here, so the count also says that the
    // refused Publish left no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

TEST_F(Storage, TheEngineCheckFindsADamagedPage)
{
    Fill(3000);
    EXPECT_EQ(db->QuickCheck(), "");
    // Closed before the file is overwritten from outside, so that no open connection holds pages
    // of its own or writes them back.
    db->Close();
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 20480 is the sixth page of 4096 bytes. The first page, with the file header,
        // stays whole so that Open succeeds and the check is what finds the damage.
        f.seekp(4096 * 5);
        const std::string junk(4096, '\x5A');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    auto damaged = Database::Open(path);
    EXPECT_NE(damaged->QuickCheck(), "");
}

// The screen of the pages passes sound files of every shape this program
// makes (overflow pages of long texts, free pages, indexes of several
// levels) and none that the engine's check finds damaged in its pages.
TEST_F(Storage, ThePageScreenPassesSoundFilesAndNoDamagedOne)
{
    Fill(3000);
    EXPECT_EQ(vo::db::ScreenPages(path), "");
    // rfind with position 0 tests for a prefix. The lower-case name also shows that the lookup
    // ignores case; an unknown table gives an empty text.
    EXPECT_EQ(db->TableSql("p0").rfind("CREATE TABLE \"P0\"", 0), 0u) << db->TableSql("p0");
    EXPECT_EQ(db->TableSql("NONE"), "");
    db->Execute("CREATE TABLE MEMO(NO LONG,TX MEMO)");
    for (int i = 0; i < 40; ++i) {
        // Lengths run from 0 to 38883 bytes. From the sixth row on (4985) a text is longer than a
        // page and must spill into overflow pages.
        const Value p[] = {Value(static_cast<long long>(i)), Value(std::string(std::size_t(i) * 997, 'a' + i % 26))};
        db->Execute("INSERT INTO MEMO(NO,TX) VALUES(?,?)", vo::db::kFailOnError, p);
    }
    EXPECT_EQ(vo::db::ScreenPages(path), "");
    // Deletes a third of the rows throughout and the whole tail, which leaves both thinly filled
    // pages and free ones.
    db->Execute("DELETE FROM P0 WHERE NO Mod 3 = 0 OR NO > 2000");
    db->Execute("DELETE FROM MEMO WHERE NO Mod 2 = 0");
    EXPECT_EQ(db->QuickCheck(), "");
    EXPECT_EQ(vo::db::ScreenPages(path), "");
    db->Close();

    std::string sound;
    {
        std::ifstream in(path, std::ios::binary);
        sound.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t pages = sound.size() / 4096;
    // A fixed seed with the generator's own numbers, whose sequence the standard defines, repeats
    // the same damage in each run on the same file.
    std::mt19937 random(20081231);
    int damaged = 0;
    for (int trial = 0; trial < 150; ++trial) {
        std::string bytes = sound;
        const std::size_t page = 1 + random() % (pages - 1); // the header's page is the engine's to judge
        const std::size_t at = page * 4096;
        // The 150 trials fall into five kinds of 30 each.
        switch (trial % 5) {
        case 0: // a run of junk
        {
            // A run that reaches the page's end is cut there: from 4090 with n = 16 changes bytes
            // 4090 to 4095, and the next page stays as it was.
            const std::size_t from = random() % 4096, n = 1 + random() % 16;
            for (std::size_t i = from; i < std::min<std::size_t>(4096, from + n); ++i)
                bytes[at + i] = static_cast<char>(random());
            break;
        }
        case 1: // one bit
            bytes[at + random() % 4096] ^= static_cast<char>(1 << (random() % 8));
            break;
        case 2: // a page of junk
            for (std::size_t i = 0; i < 4096; ++i)
                bytes[at + i] = static_cast<char>(random());
            break;
        case 3: // a page of zeros
            std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + 4096), '\0');
            break;
        default: // two pages exchanged
        {
            // May pick the same page again; the bytes then stay as they were, and the trial is
            // simply not counted as damaged.
            const std::size_t other = (1 + random() % (pages - 1)) * 4096;
            for (std::size_t i = 0; i < 4096; ++i)
                std::swap(bytes[at + i], bytes[other + i]);
            break;
        }
        }
        const std::string copy = dir.file("damaged" + std::to_string(trial) + ".ykd");
        std::ofstream(copy, std::ios::binary) << bytes;
        std::string engine;
        // Opening can already fail on such a file, so the error's text is taken as the engine's
        // verdict as well. Read-only keeps the check from changing the copy before the screen
        // reads it.
        try {
            engine = Database::Open(copy, vo::db::OpenMode::ReadOnly)->QuickCheck();
        } catch (const DbError& e) {
            engine = e.what();
        }
        // What the engine finds in the rows (their values, a record it
        // cannot read) is for the reader of every row to find; what it finds
        // in the pages it lists under the file's name.
        const bool inPages = engine.find("*** in database main ***") != std::string::npos;
        // The demand runs one way: what the engine finds in the pages the screen must find too.
        // Nothing is asked where the engine is content or complains of rows alone.
        if (inPages) {
            ++damaged;
            EXPECT_NE(vo::db::ScreenPages(copy), "") << trial << ": " << engine;
        }
        fs::remove(copy);
    }
    // Guards the loop against proving nothing, as it would if hardly any trial produced page
    // damage.
    EXPECT_GT(damaged, 30);
}

TEST_F(Storage, CompactionWritesTheSameRowsIntoASmallerFile)
{
    Fill(3000);
    // Leaves rows 0 to 100, hence the count of 101 below. The deleted rows' pages stay in the file
    // as free space, which the copy does without.
    db->Execute("DELETE FROM P0 WHERE NO>100");
    const std::string copy = dir.file("copy");
    db->VacuumInto(copy);
    EXPECT_LT(fs::file_size(copy), fs::file_size(path));
    auto compacted = Database::Open(copy);
    EXPECT_EQ(compacted->Query("SELECT COUNT(*),SUM(MY) FROM P0").GetLong(0), 101);
    // The plan naming the index shows that it came along into the copy and is usable there.
    EXPECT_NE(compacted->QueryPlan("SELECT NO FROM P0 WHERE KNO='1002-1-1'").find("P0$P01"),
              std::string::npos);
    // An open transaction must make the compaction refuse; the rollback then ends it.
    db->BeginTrans();
    EXPECT_THROW(db->VacuumInto(dir.file("copy2")), DbError);
    db->Rollback();
}

TEST_F(Storage, IndexesDroppedForALoadComeBackAsTheyWere)
{
    Fill(10);
    db->Execute("CREATE TABLE U(K CHAR(5))");
    db->Execute("CREATE UNIQUE INDEX U1 ON U(K)");
    // Taken while the index is in place, as the measure for the rebuilt one at the end.
    const std::string plan = db->QueryPlan("SELECT NO FROM P0 WHERE KNO='1002-1-1'");
    // Returns what BuildIndexes needs to make the dropped indexes again, so the caller must keep
    // it through the load. Just P01 is listed, since U1 is unique and is left alone.
    const std::vector<std::string> indexes = db->DropIndexesForLoad();
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(db->QueryPlan("SELECT NO FROM P0 WHERE KNO='1002-1-1'").find("P0$P01"), std::string::npos);
    // The unique one stays and still refuses a second row of the same key.
    db->Execute("INSERT INTO U(K) VALUES('a')");
    // 'a' and 'A' count as the same key, so this insert fails on U1.
    EXPECT_THROW(db->Execute("INSERT INTO U(K) VALUES('A')"), DbError);
    db->BuildIndexes(indexes);
    EXPECT_EQ(db->QueryPlan("SELECT NO FROM P0 WHERE KNO='1002-1-1'"), plan);
}
